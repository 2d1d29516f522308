// The rolling reveal as a window plays it: the passing frames one after another on the schedule
// of the generation library, then the result; a skip shows the result at once.
#pragma once

#include "numberlist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace tavrin {

// One passing frame of the big display: its texts and, for names, their 学号.
struct RollFrame {
    records::NumberList texts;
    records::NumberList labels;
};

// The passing frames of one press, for the floating button's card and for the big display.
struct RevealRoll {
    QStringList card;
    QList<RollFrame> display;
};

class RevealRun final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RevealRun)

public:
    explicit RevealRun(QObject* parent);

    // Shows frame 0 .. frames-1 through `frame`, each for its wait of the schedule, then calls
    // `result`. A roll still running is ended with its result first. No frames: `result` at once.
    void start(qsizetype frames, std::function<void(qsizetype)> frame,
               std::function<void()> result);
    // Ends the roll now with its result; nothing while none runs.
    void skip();
    bool isRolling() const { return result_ != nullptr; }

private:
    void next();

    QTimer timer_;
    std::vector<int> delays_;
    qsizetype frames_ = 0;
    qsizetype shown_ = 0;
    std::function<void(qsizetype)> frame_;
    std::function<void()> result_;
};

} // namespace tavrin
