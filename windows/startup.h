// Start-up pieces of the program that main() puts together.
#pragma once

class QCoreApplication;

namespace tavrin {

// Installs Qt's own Simplified Chinese translations, so that standard buttons and the file
// dialogs speak the language of the rest of the tool. False when they are not installed; the
// program then runs with Qt's English texts.
bool InstallToolkitTranslations(QCoreApplication& application);

// Hands the memory that large work freed back to the system. The C library keeps freed memory
// at the top of its heap for reuse; a tool that stays open all day should not hold on to what
// one press of a million numbers needed.
void GiveBackFreedMemory();

// Starts the program once more with the C library asking the system for transparent huge pages
// for its heap, unless it already does; returns when that is done or cannot be. Large work
// (a press of a million numbers, a 256 MiB record) touches tens of megabytes of memory that
// GiveBackFreedMemory() has handed back, and with 4 KiB pages faulting them in again costs more
// than the work itself. The C library reads the setting only at process start, so it is set in
// the environment before anything else runs. Call it first in main().
void StartWithLargePages(char** argv);

} // namespace tavrin
