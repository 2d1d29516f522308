// The settings the tool remembers between runs, in one file of the user's: Tavrin.conf in
// ~/.config/Tavrin on Linux (or under $XDG_CONFIG_HOME), Tavrin.ini in %APPDATA%\Tavrin on
// Windows. Each feature keeps its values in a group of its own.
#pragma once

#include <QSettings>

#include <memory>

namespace tavrin::records {

std::unique_ptr<QSettings> OpenSettings();

} // namespace tavrin::records
