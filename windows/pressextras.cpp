// The 揭晓动画 and 朗读结果 commands, the passing frames of a press named from the open list, and
// the press spoken.
#include "pressextras.h"

#include "classsession.h"
#include "floatingplace.h"
#include "guard.h"
#include "numberlist.h"
#include "reveal.h"
#include "speaker.h"
#include "spokentext.h"

#include <QAction>
#include <QMenu>

namespace tavrin {

namespace {

// Returns the menu's first separator, or nullptr when it has none. QMenu::insertAction with a null
// `before` appends, so each command goes in before the first separator, or else at the end.
QAction* FirstSeparator(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            return action;
    }
    return nullptr;
}

} // namespace

// The object is parented to the main window, so Qt deletes it with that window. Both actions are
// children of drawMenu.
PressExtras::PressExtras(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu)
    : QObject(&mainWindow), dialogs_(dialogs), main_(mainWindow),
      reveal_(new QAction(QStringLiteral("揭晓动画"), &drawMenu)),
      readAloud_(new QAction(QStringLiteral("朗读结果"), &drawMenu)) {
    setObjectName(QStringLiteral("pressextras"));
    reveal_->setObjectName(QStringLiteral("reveal"));
    reveal_->setCheckable(true);
    // Each command starts checked as its setting was last written. Each toggle writes the setting
    // back inside Guarded, with dialogs_ and main_.
    reveal_->setChecked(records::ReadFloatingChoice(records::FloatingChoice::Reveal));
    reveal_->setToolTip(
        QStringLiteral("在大屏显示和悬浮按钮的结果卡片上，先滚动约 1.5 秒再停在结果上"));
    // Both inserts use the separator found at that moment, so 揭晓动画 comes first and 朗读结果 follows
    // it, directly before that separator.
    drawMenu.insertAction(FirstSeparator(drawMenu), reveal_);
    connect(reveal_, &QAction::toggled, this, [this](bool on) {
        Guarded(dialogs_, &main_,
                [on] { records::WriteFloatingChoice(records::FloatingChoice::Reveal, on); });
    });

    readAloud_->setObjectName(QStringLiteral("readaloud"));
    readAloud_->setCheckable(true);
    readAloud_->setChecked(records::ReadFloatingChoice(records::FloatingChoice::ReadAloud));
    readAloud_->setToolTip(QStringLiteral("用普通话读出每次抽取的结果"));
    drawMenu.insertAction(FirstSeparator(drawMenu), readAloud_);
    connect(readAloud_, &QAction::toggled, this,
            [this](bool on) { Guarded(dialogs_, &main_, [this, on] { readAloudToggled(on); }); });
    // The timer is single shot and lasts kRevealMs, so a spoken press waits out the roll. It says
    // spoken_ as it stands at timeout. A new press before then replaces the text and restarts the
    // running timer.
    speakLater_.setSingleShot(true);
    speakLater_.setInterval(kRevealMs);
    connect(&speakLater_, &QTimer::timeout, this,
            [this] { Guarded(dialogs_, &main_, [this] { speaker().say(spoken_); }); });
}

PressExtras::~PressExtras() = default;

// Replaces any voice held before. An empty missing() means the voice is usable; otherwise the
// command's text is marked and missing() becomes its tooltip.
void PressExtras::setSpeaker(std::unique_ptr<Speaker> speaker) {
    speaker_ = std::move(speaker);
    const QString missing = speaker_->missing();
    readAloud_->setText(missing.isEmpty() ? QStringLiteral("朗读结果")
                                          : QStringLiteral("朗读结果（没有可用的语音）"));
    readAloud_->setToolTip(missing.isEmpty() ? QStringLiteral("用普通话读出每次抽取的结果")
                                             : missing);
}

Speaker& PressExtras::speaker() {
    if (!speaker_)
        setSpeaker(MakeSystemSpeaker());
    return *speaker_;
}

// Turning on with no voice unchecks the command. That emits toggled(false) at once, which stops
// the timer and writes off; the return then keeps on from ever being written.
void PressExtras::readAloudToggled(bool on) {
    if (on) {
        if (const QString missing = speaker().missing(); !missing.isEmpty()) {
            // Said instead of failing silently at every press; the choice stays off.
            readAloud_->setChecked(false);
            dialogs_.showMessage(&main_, QMessageBox::Information, QStringLiteral("朗读结果"),
                                 missing);
            return;
        }
    } else {
        // Turning off cancels a voice still waiting for the roll to end.
        speakLater_.stop();
    }
    records::WriteFloatingChoice(records::FloatingChoice::ReadAloud, on);
}

// An empty press says nothing and gives an empty roll. So does any press while 揭晓动画 is off.
RevealRoll PressExtras::pressed(const PressRequest& request, const records::NumberList& numbers,
                                const records::ClassSession& list, qsizetype cardLength) {
    RevealRoll roll;
    if (readAloud_->isChecked() && !numbers.isEmpty()) {
        // Each number is named from the list only while it is open, else std::nullopt.
        spoken_ = records::SpokenPress(numbers, [&list](QStringView number) {
            return list.isOpen() ? list.nameOf(number) : std::nullopt;
        });
        // After the roll, so that the voice does not tell the press before it shows.
        if (reveal_->isChecked())
            speakLater_.start();
        else
            speaker().say(spoken_);
    }
    if (!reveal_->isChecked() || numbers.isEmpty())
        return roll;
    const auto frames =
        RevealFrames(request, static_cast<std::size_t>(numbers.size()), RevealDelays().size());
    // Each frame's texts are parsed back into a NumberList, so both the card and the display show
    // a frame as they would show a press.
    for (const std::vector<std::string>& frame : frames) {
        QStringList texts;
        for (const std::string& text : frame)
            texts << QString::fromStdString(text);
        const records::NumberList passing = records::NumberList::FromTexts(texts);
        // With a list open, the card gets named text cut to cardLength and the display gets names
        // with labels. Otherwise the card gets the leading cardLength numbers and the display gets
        // the bare numbers.
        if (list.isOpen()) {
            roll.card << list.namedText(passing, cardLength);
            const records::ClassSession::Shown shown = list.shown(passing);
            roll.display << RollFrame{shown.names, shown.labels};
        } else {
            roll.card << passing.leading(cardLength);
            roll.display << RollFrame{passing, {}};
        }
    }
    return roll;
}

} // namespace tavrin
