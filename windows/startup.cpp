// Loading Qt's translations, and the memory policy of the program.
#include "startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#if defined(__GLIBC__) || defined(Q_OS_WIN)
#include <malloc.h>
#endif

namespace tavrin {

bool InstallToolkitTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(Q_OS_WIN)
    // The run-time's heap gives its free pages back to the system.
    _heapmin();
#endif
}

} // namespace tavrin
