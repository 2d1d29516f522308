// Where a class's record lives, and the remembered lists.
#include "classrecord.h"

#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin::records {

QString ClassRecordPath(const QString& listPath) {
    const QFileInfo list(listPath);
    const QByteArray digest =
        QCryptographicHash::hash(list.absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/records");
    return folder + u'/' + list.completeBaseName() + u'-' +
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
    const auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("lists"));
    if (lists.current.isEmpty())
        settings->remove(QStringLiteral("current"));
    else
        settings->setValue(QStringLiteral("current"), lists.current);
    settings->setValue(QStringLiteral("recent"), lists.recent);
}

QStringList WithRecentList(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentListsKept)
        recent.removeLast();
    return recent;
}

QString ListFolderNote(const QString& path, const QStringList& lists) {
    const QFileInfo info(path);
    for (const QString& other : lists) {
        const QFileInfo otherInfo(other);
        if (otherInfo.fileName() == info.fileName() &&
            otherInfo.absoluteFilePath() != info.absoluteFilePath())
            return QStringLiteral("（") + QDir::toNativeSeparators(info.absolutePath()) +
                   QStringLiteral("）");
    }
    return QString();
}

QString ClassRecordProblem(const QString& path, const QString& failure) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("这是一个文件夹");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("没有读取它的权限");
    return failure;
}

} // namespace tavrin::records
