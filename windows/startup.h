// Start-up pieces of the program that main() puts together.
#pragma once

#include <QString>
#include <QStringList>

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

// The record file named on the command line (`tavrin FILE`, as a file manager or Explorer starts
// the program for a file it opens), as an absolute path; empty when none is named. The first
// argument that is not an option names it, or the one after "--". `arguments` are the
// application's, the program's own name first, the toolkit's options already taken out.
QString RecordFileArgument(const QStringList& arguments);

} // namespace tavrin
