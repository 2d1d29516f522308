// Loading Qt's translations, the record file named on the command line, and the memory policy
// of the program.
#include "startup.h"

#include <QCoreApplication>
#include <QFileInfo>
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

QString RecordFileArgument(const QStringList& arguments) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(u'-')))
            continue;
        return QFileInfo(argument).absoluteFilePath();
    }
    return QString();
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
