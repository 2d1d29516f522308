// Centring the main window, placing the tool windows beside it, and a window at the foot of the
// big display.
#include "placement.h"

#include "guard.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tavrin {

namespace {

// Watches the window until it is shown, then its native window until the first exposure, when
// the frame is known and the frame is centred.
class FrameCentring final : public QObject {
public:
    // Parented to the window, so the filter is deleted with it; CentreOnDesktop allocates it with
    // new for that reason.
    FrameCentring(QWidget& window, DialogSeam& dialogs)
        : QObject(&window), window_(window), dialogs_(dialogs) {
        window.installEventFilter(this);
    }

protected:
    // The native window exists once the widget is shown, so the filter moves from the widget to
    // it. On its first exposure the filter removes itself and centres once. The event always
    // passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        Guarded(dialogs_, &window_, [&] {
            QWindow* handle = window_.windowHandle();
            if (watched == &window_ && event->type() == QEvent::Show && handle != nullptr) {
                window_.removeEventFilter(this);
                handle->installEventFilter(this);
            } else if (watched == handle && event->type() == QEvent::Expose) {
                handle->removeEventFilter(this);
                centreFrame(*handle);
            }
        });
        return QObject::eventFilter(watched, event);
    }

private:
    void centreFrame(const QWindow& handle) {
        const QScreen* desktop = window_.screen();
        // With no screen, or frame margins still zero, the window stays where CentreOnDesktop put
        // it. The filter is already removed, so there is no retry.
        if (desktop == nullptr || handle.frameMargins().isNull())
            return;
        const QRect frame(QPoint(), window_.frameGeometry().size());
        // Puts the frame's centre on the centre of the screen's available area, taskbars excluded.
        window_.move(desktop->availableGeometry().center() - frame.center());
    }

    QWidget& window_;
    DialogSeam& dialogs_;
};

} // namespace

void CentreOnDesktop(QWidget& window, DialogSeam& dialogs) {
    // A first centring from the client rectangle alone, before the frame is known; FrameCentring
    // corrects it for the frame later.
    if (const QScreen* desktop = window.screen())
        window.move(desktop->availableGeometry().center() - window.rect().center());
    new FrameCentring(window, dialogs);
}

void ShowBeside(QWidget& window, const QWidget& anchor, bool& placed) {
    // `placed` makes only the first call position the window; later calls just bring it forward
    // where the user left it.
    if (!placed) {
        placed = true;
        const QRect beside = anchor.frameGeometry();
        const QScreen* screen = anchor.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        const QSize size = window.frameGeometry().size();
        const int gap = 8;
        // Prefers the right of the anchor, then the left, with an 8-pixel gap and the top kept on
        // screen. If neither side fits, the window is not moved.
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
    // Shown first, so the frame size below includes the frame. The window is then centred across
    // the display and its bottom aligned with the display's bottom.
    window.show();
    const QRect room = display.geometry();
    const QSize size = window.frameGeometry().size();
    window.move(room.center().x() - size.width() / 2, room.bottom() - size.height());
    window.raise();
    window.activateWindow();
}

} // namespace tavrin
