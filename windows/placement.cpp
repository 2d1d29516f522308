// Placing the tool windows beside the main window, and a window at the foot of the big display.
#include "placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavrin {

void ShowBeside(QWidget& window, const QWidget& anchor, bool& placed) {
    if (!placed) {
        placed = true;
        const QRect beside = anchor.frameGeometry();
        const QScreen* screen = anchor.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        const QSize size = window.frameGeometry().size();
        const int gap = 8;
        if (beside.right() + gap + size.width() <= room.right())
            window.move(beside.right() + gap, std::max(room.top(), beside.top()));
        else if (beside.left() - gap - size.width() >= room.left())
            window.move(beside.left() - gap - size.width(), std::max(room.top(), beside.top()));
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowAtBottom(QWidget& window, const QWidget& display) {
    window.show();
    const QRect room = display.geometry();
    const QSize size = window.frameGeometry().size();
    window.move(room.center().x() - size.width() / 2, room.bottom() - size.height());
    window.raise();
    window.activateWindow();
}

} // namespace tavrin
