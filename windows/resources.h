// The window icons compiled into the windows library.
#pragma once

namespace tavrin {

// Registers the icons; a static library's resources are not registered on their own. Safe to
// call more than once.
void RegisterWindowResources();

} // namespace tavrin
