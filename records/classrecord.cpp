// Where a class's record lives, and the remembered lists.
#include "classrecord.h"

#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin::records {

namespace {

// The longest name a file may have: 255 bytes on Linux, 255 UTF-16 units on Windows; in UTF-8
// bytes both hold.
constexpr qsizetype kLongestFileName = 255;
// What the record's name adds to the list's: "-", eight hex digits and ".rand".
constexpr qsizetype kNameTail = 1 + 8 + 5;

// The list's base name cut after whole characters, so that the record's name is never too long
// for the system; the hash of the path keeps two cut names apart.
QString FittingBaseName(const QString& base) {
    constexpr qsizetype kRoom = kLongestFileName - kNameTail;
    if (base.toUtf8().size() <= kRoom)
        return base;
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < base.size();) {
        const qsizetype units = base[at].isHighSurrogate() && at + 1 < base.size() ? 2 : 1;
        const qsizetype size = base.sliced(at, units).toUtf8().size();
        if (bytes + size > kRoom)
            break;
        cut += base.sliced(at, units);
        bytes += size;
        at += units;
    }
    return cut;
}

} // namespace

QString ClassRecordPath(const QString& listPath) {
    const QFileInfo list(listPath);
    const QByteArray digest =
        QCryptographicHash::hash(list.absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/records");
    return folder + u'/' + FittingBaseName(list.completeBaseName()) + u'-' +
           QString::fromLatin1(digest.toHex().left(8)) + QStringLiteral(".rand");
}

ListSettings ReadListSettings() {
    const auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("lists"));
    ListSettings lists;
    lists.current = settings->value(QStringLiteral("current")).toString();
    for (const QString& path : settings->value(QStringLiteral("recent")).toStringList())
        if (!path.isEmpty() && !lists.recent.contains(path) &&
            lists.recent.size() < kRecentListsKept)
            lists.recent << path;
    return lists;
}

void WriteListSettings(const ListSettings& lists) {
    auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("lists"));
    if (lists.current.isEmpty())
        settings->remove(QStringLiteral("current"));
    else
        settings->setValue(QStringLiteral("current"), lists.current);
    settings->setValue(QStringLiteral("recent"), lists.recent);
    SaveSettings(std::move(settings));
}

QStringList WithRecentList(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentListsKept)
        recent.removeLast();
    return recent;
}

} // namespace tavrin::records
