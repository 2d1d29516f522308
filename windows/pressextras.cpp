// The 揭晓动画 command and the passing frames of a press, named from the open list.
#include "pressextras.h"

#include "classsession.h"
#include "floatingplace.h"
#include "guard.h"
#include "numberlist.h"
#include "reveal.h"

#include <QAction>
#include <QMenu>

namespace tavrin {

namespace {

QAction* FirstSeparator(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            return action;
    }
    return nullptr;
}

} // namespace

PressExtras::PressExtras(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu)
    : QObject(&mainWindow), dialogs_(dialogs), main_(mainWindow),
      reveal_(new QAction(QStringLiteral("揭晓动画"), &drawMenu)) {
    setObjectName(QStringLiteral("pressextras"));
    reveal_->setObjectName(QStringLiteral("reveal"));
    reveal_->setCheckable(true);
    reveal_->setChecked(records::ReadFloatingChoice(records::FloatingChoice::Reveal));
    reveal_->setToolTip(
        QStringLiteral("在大屏显示和悬浮按钮的结果卡片上，先滚动约 1.5 秒再停在结果上"));
    drawMenu.insertAction(FirstSeparator(drawMenu), reveal_);
    connect(reveal_, &QAction::toggled, this, [this](bool on) {
        Guarded(dialogs_, &main_,
                [on] { records::WriteFloatingChoice(records::FloatingChoice::Reveal, on); });
    });
}

RevealRoll PressExtras::roll(const PressRequest& request, const records::NumberList& numbers,
                             const records::ClassSession& list, qsizetype cardLength) const {
    RevealRoll roll;
    if (!reveal_->isChecked() || numbers.isEmpty())
        return roll;
    const auto frames =
        RevealFrames(request, static_cast<std::size_t>(numbers.size()), RevealDelays().size());
    for (const std::vector<std::string>& frame : frames) {
        QStringList texts;
        for (const std::string& text : frame)
            texts << QString::fromStdString(text);
        const records::NumberList passing = records::NumberList::FromTexts(texts);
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
