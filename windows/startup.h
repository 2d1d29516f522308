// Start-up pieces of the program that main() puts together.
#pragma once

class QCoreApplication;

namespace tavrin {

// Installs Qt's own Simplified Chinese translations, so that standard buttons and the file
// dialogs speak the language of the rest of the tool. False when they are not installed; the
// program then runs with Qt's English texts.
bool InstallToolkitTranslations(QCoreApplication& application);

// Keeps the memory of a large record's buffers for the next command instead of handing it back
// to the system at once. A press without repeats on a record of a million numbers goes through
// some 80 MB of short-lived buffers; fetching them fresh from the system every time costs more
// in page faults (about 130 ms here) than all the work on them. Call first thing in main().
void KeepFreedMemoryForReuse();

} // namespace tavrin
