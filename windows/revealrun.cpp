// The rolling reveal's player: a single-shot timer through the schedule's waits.
#include "revealrun.h"

#include "reveal.h"

#include <algorithm>
#include <utility>

namespace tavrin {

RevealRun::RevealRun(QObject* parent) : QObject(parent), delays_(RevealDelays()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RevealRun::next);
}

void RevealRun::start(qsizetype frames, std::function<void(qsizetype)> frame,
                      std::function<void()> result) {
    skip();
    frames_ = std::min(frames, static_cast<qsizetype>(delays_.size()));
    shown_ = 0;
    frame_ = std::move(frame);
    result_ = std::move(result);
    next();
}

void RevealRun::next() {
    if (shown_ == frames_) {
        skip();
        return;
    }
    frame_(shown_);
    timer_.start(delays_.at(static_cast<std::size_t>(shown_)));
    ++shown_;
}

void RevealRun::skip() {
    timer_.stop();
    if (!result_)
        return;
    // Cleared before it runs, so that what it shows may start the next roll.
    const std::function<void()> result = std::exchange(result_, nullptr);
    frame_ = nullptr;
    result();
}

} // namespace tavrin
