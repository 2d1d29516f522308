// Start-up pieces of the program that main() puts together.
#pragma once

class QCoreApplication;

namespace tavrin {

// Installs Qt's own Simplified Chinese translations, so that standard buttons and the file
// dialogs speak the language of the rest of the tool. False when they are not installed; the
// program then runs with Qt's English texts.
bool InstallToolkitTranslations(QCoreApplication& application);

} // namespace tavrin
