// What a press may show and say besides its numbers: the 抽取 menu's 揭晓动画 (the rolling reveal
// on the big display and the floating button's card) with its passing frames, and 朗读结果 (the
// press spoken), both kept in the settings.
#pragma once

#include "dialogs.h"
#include "press.h"
#include "revealrun.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;

namespace tavrin {

namespace records {
class ClassSession;
class NumberList;
} // namespace records

class Speaker;

class PressExtras final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PressExtras)

public:
    // Adds its commands to `drawMenu` before its first separator, checked as last kept.
    PressExtras(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu);

    ~PressExtras() override;

    // A press of `numbers` drawn with `request` is to show: while 朗读结果 is on it is spoken
    // (once the roll has passed); gives the passing frames, none while 揭晓动画 is off, named from
    // `list` when it is open, the card's texts at most `cardLength` long.
    RevealRoll pressed(const PressRequest& request, const records::NumberList& numbers,
                       const records::ClassSession& list, qsizetype cardLength);

    // The voice to speak with instead of the system's (tests).
    void setSpeaker(std::unique_ptr<Speaker> speaker);

private:
    // The system's voice, made when first needed (朗读结果 turned on, or a press while it is on);
    // from then on the command says when there is no voice.
    Speaker& speaker();
    void readAloudToggled(bool on);

    DialogSeam& dialogs_;
    QWidget& main_;
    QAction* reveal_;
    QAction* readAloud_;
    std::unique_ptr<Speaker> speaker_;
    QString spoken_;
    QTimer speakLater_;
};

} // namespace tavrin
