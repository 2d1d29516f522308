// The settings file.
#include "settings.h"

namespace tavrin::records {

std::unique_ptr<QSettings> OpenSettings() {
#if defined(Q_OS_WIN)
    // A file rather than the registry, so that the settings go with a copied profile.
    constexpr QSettings::Format kFormat = QSettings::IniFormat;
#else
    constexpr QSettings::Format kFormat = QSettings::NativeFormat;
#endif
    return std::make_unique<QSettings>(kFormat, QSettings::UserScope, QStringLiteral("Tavrin"),
                                       QStringLiteral("Tavrin"));
}

} // namespace tavrin::records
