// Loading Qt's translations, and the memory policy of the program.
#include "startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__GLIBC__) && defined(__linux__)
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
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
#endif
}

void StartWithLargePages(char** argv) {
#if defined(__GLIBC__) && defined(__linux__)
    static constexpr char kLargePages[] = "glibc.malloc.hugetlb=1";
    static constexpr char kStartedAgain[] = "TAVRIN_LARGE_PAGES";
    static constexpr char kTunablesBefore[] = "TAVRIN_GLIBC_TUNABLES_BEFORE";
    if (std::getenv(kStartedAgain) != nullptr) {
        // The second start: the C library has read the setting; the programs this one starts
        // get the environment as the user left it.
        if (const char* before = std::getenv(kTunablesBefore))
            setenv("GLIBC_TUNABLES", before, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        unsetenv(kTunablesBefore);
        unsetenv(kStartedAgain);
        return;
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.hugetlb") != nullptr)
        return; // the user's own choice
    const std::string before = tunables != nullptr ? tunables : "";
    const std::string value = before.empty() ? kLargePages : before + ':' + kLargePages;
    if (tunables != nullptr)
        setenv(kTunablesBefore, tunables, 1);
    setenv(kStartedAgain, "1", 1);
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not started again: run as it is, with the environment as it was.
    if (tunables != nullptr)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(kTunablesBefore);
    unsetenv(kStartedAgain);
#else
    (void)argv;
#endif
}

} // namespace tavrin
