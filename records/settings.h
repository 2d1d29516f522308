// The settings the tool remembers between runs, in one file of the user's: Tavrin.conf in
// ~/.config/Tavrin on Linux (or under $XDG_CONFIG_HOME), Tavrin.ini in %APPDATA%\Tavrin on
// Windows. Each feature keeps its values in a group of its own.
#pragma once

#include <QSettings>

#include <memory>

namespace tavrin::records {

std::unique_ptr<QSettings> OpenSettings();

// Writes what was set to the file now, and closes it. Qt's writer can replace the file with a short
// one when the disk fills up and still report no error, so the file is checked afterwards: a file
// that did not come out whole gets its old bytes back (the space of the old file is free again) and
// Failure says, in Chinese, that the settings were not saved.
void SaveSettings(std::unique_ptr<QSettings> settings);

} // namespace tavrin::records
