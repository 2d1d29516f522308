// Text the command-line modes write: UTF-8 on standard output or standard error, and on Windows,
// whose build is a GUI program, to the console it was started from when there is no redirection.
#pragma once

#include <QString>

namespace tavrin::records {

enum class Stream { Output, Error };

// Writes `text` as it is (line ends included) and flushes it.
void WriteText(Stream stream, const QString& text);

} // namespace tavrin::records
