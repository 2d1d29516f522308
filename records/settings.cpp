// The settings file, and the check of each write of it.
#include "settings.h"

#include "failures.h"
#include "savefile.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tavrin::records {

namespace {

// The file's bytes; nothing when it cannot be read (it may not exist yet).
std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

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

void SaveSettings(std::unique_ptr<QSettings> settings) {
    const QString path = settings->fileName();
    const std::optional<QByteArray> before = FileBytes(path);
    settings->sync();
    const QSettings::Status status = settings->status();
    while (!settings->group().isEmpty())
        settings->endGroup();
    const bool empty = settings->allKeys().isEmpty();
    // Gone before the file is checked: its destructor may write once more.
    settings.reset();
    // Every line the writer puts down ends in a line break: a file cut short at a block of the
    // disk does not, and one with values in it is never empty.
    const std::optional<QByteArray> after = FileBytes(path);
    const bool whole = status == QSettings::NoError &&
                       (after ? after->endsWith('\n') || (after->isEmpty() && empty) : empty);
    if (whole)
        return;
    QString kept;
    if (before && after == before) {
        kept = QStringLiteral("原来的设置已保留。");
    } else if (before) {
        try {
            SaveFile(path, *before);
            kept = QStringLiteral("原来的设置已保留。");
        } catch (const Failure&) {
            kept = QStringLiteral("原来的设置也没有能恢复。");
        }
    }
    throw Failure(QStringLiteral("设置没有能保存到“%1”，磁盘可能已满或不可写。%2")
                      .arg(QDir::toNativeSeparators(path), kept)
                      .toStdString());
}

} // namespace tavrin::records
