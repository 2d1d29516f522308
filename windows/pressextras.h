// What a press may show and say besides its numbers: the 抽取 menu's 揭晓动画 (the rolling reveal
// on the big display and the floating button's card) and its passing frames, kept in the
// settings.
#pragma once

#include "dialogs.h"
#include "press.h"
#include "revealrun.h"

#include <QObject>

class QAction;
class QMenu;

namespace tavrin {

namespace records {
class ClassSession;
class NumberList;
} // namespace records

class PressExtras final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PressExtras)

public:
    // Adds its commands to `drawMenu` before its first separator, checked as last kept.
    PressExtras(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu);

    // The passing frames for a press of `numbers` drawn with `request`, names from `list` when it
    // is open and the card's texts at most `cardLength` long; none while 揭晓动画 is off.
    RevealRoll roll(const PressRequest& request, const records::NumberList& numbers,
                    const records::ClassSession& list, qsizetype cardLength) const;

private:
    DialogSeam& dialogs_;
    QWidget& main_;
    QAction* reveal_;
};

} // namespace tavrin
