// Where a tool window opens: beside the main window, once; or at the foot of the big display.
#pragma once

class QWidget;

namespace tavrin {

// Shows `window`, raised and active. The first time (`placed` false, then set) it goes to the
// right of `anchor`, else to its left, where the screen has room; otherwise the window manager
// places it. Later it opens where the user left it.
void ShowBeside(QWidget& window, const QWidget& anchor, bool& placed);

// Shows `window` over `display` (full screen), at the middle of its lower edge, raised and active.
void ShowAtBottom(QWidget& window, const QWidget& display);

} // namespace tavrin
