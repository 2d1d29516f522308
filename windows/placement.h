// Where the windows open: the main window centred on the desktop, a tool window beside the
// main window, once; or at the foot of the big display.
#pragma once

class QWidget;

namespace tavrin {

class DialogSeam;

// Centres `window` on its screen now, as well as can be before the window manager has framed it,
// and again, frame and all, when it is first exposed with its frame known. A failure is shown
// through `dialogs`, which must outlive the window.
void CentreOnDesktop(QWidget& window, DialogSeam& dialogs);

// Shows `window`, raised and active. The first time (`placed` false, then set) it goes to the
// right of `anchor`, else to its left, where the screen has room; otherwise the window manager
// places it. Later it opens where the user left it.
void ShowBeside(QWidget& window, const QWidget& anchor, bool& placed);

// Shows `window` over `display` (full screen), at the middle of its lower edge, raised and active.
void ShowAtBottom(QWidget& window, const QWidget& display);

} // namespace tavrin
