// Placing the tool windows beside the main window.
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

} // namespace tavrin
