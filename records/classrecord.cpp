// Where a class's record lives, and the remembered lists.
#include "classrecord.h"

#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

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
    // The base name gets what is left of 255 bytes after the 14-byte tail, which is 241 UTF-8
    // bytes.
    constexpr qsizetype kRoom = kLongestFileName - kNameTail;
    if (base.toUtf8().size() <= kRoom)
        return base;
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < base.size();) {
        // A surrogate pair is taken as one character, so the cut never splits it. A high surrogate
        // in the last place is taken alone.
        const qsizetype units = base[at].isHighSurrogate() && at + 1 < base.size() ? 2 : 1;
        const qsizetype size = base.sliced(at, units).toUtf8().size();
        // The loop stops at the first character that would overflow. For a name of three-byte
        // Chinese characters, 80 of them fit (240 bytes), and an 81st would make 243.
        if (bytes + size > kRoom)
            break;
        cut += base.sliced(at, units);
        bytes += size;
        at += units;
    }
    return cut;
}

// The class note sits beside the record: "x.rand" has its note at "x.rand.class".
QString ClassNotePath(const QString& recordPath) {
    return recordPath + QStringLiteral(".class");
}

} // namespace

QString RecordsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/records");
}

// The record is named by the base name after the last suffix ("a.b" for "a.b.xlsx") and the first
// 8 hex digits of the SHA-256 of the absolute path. Two lists of one name in different folders
// therefore get different records.
QString ClassRecordPath(const QString& listPath) {
    const QFileInfo list(listPath);
    const QByteArray digest =
        QCryptographicHash::hash(list.absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return RecordsFolder() + u'/' + FittingBaseName(list.completeBaseName()) + u'-' +
           QString::fromLatin1(digest.toHex().left(8)) + QStringLiteral(".rand");
}

ListSettings ReadListSettings() {
    const auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("lists"));
    ListSettings lists;
    lists.current = settings->value(QStringLiteral("current")).toString();
    // Empty paths and repeats are dropped, and at most kRecentListsKept are kept, the first ones
    // met.
    for (const QString& path : settings->value(QStringLiteral("recent")).toStringList())
        if (!path.isEmpty() && !lists.recent.contains(path) &&
            lists.recent.size() < kRecentListsKept)
            lists.recent << path;
    return lists;
}

void WriteListSettings(const ListSettings& lists) {
    auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("lists"));
    // An empty current list removes the key rather than storing an empty value.
    if (lists.current.isEmpty())
        settings->remove(QStringLiteral("current"));
    else
        settings->setValue(QStringLiteral("current"), lists.current);
    settings->setValue(QStringLiteral("recent"), lists.recent);
    SaveSettings(std::move(settings));
}

// The path moves to the front with no other copy left, and the oldest entries beyond
// kRecentListsKept are dropped.
QStringList WithRecentList(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentListsKept)
        recent.removeLast();
    return recent;
}

QString ListContentKey(const std::vector<std::pair<QString, QString>>& students) {
    std::vector<std::pair<QString, QString>> sorted = students;
    // Sorting makes the key depend only on the set of pairs, not on their order in the file. The
    // same students in another order give the same key.
    std::sort(sorted.begin(), sorted.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [number, name] : sorted)
        hash.addData((number + u'\t' + name + u'\n').toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void WriteRecordClass(const QString& recordPath, const QString& key) {
    const QString note = ClassNotePath(recordPath);
    QFile file(note);
    // An unchanged note is not rewritten, so its time stays as it was.
    if (file.open(QIODevice::ReadOnly) && file.read(128) == key.toLatin1())
        return;
    file.close();
    QDir().mkpath(QFileInfo(note).absolutePath());
    // QSaveFile writes beside the note and replaces it only on commit, so a failed write leaves
    // the old note whole.
    QSaveFile out(note);
    if (out.open(QIODevice::WriteOnly) && out.write(key.toLatin1()) == key.size())
        out.commit();
}

QStringList RecordsOfClass(const QString& key, const QString& except) {
    QFileInfoList found;
    const QDir folder(RecordsFolder());
    // The notes are listed by time here, but `found` is sorted again by its records' times below.
    for (const QFileInfo& note :
         folder.entryInfoList({QStringLiteral("*.rand.class")}, QDir::Files, QDir::Time)) {
        QFile file(note.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly) || file.read(128) != key.toLatin1())
            continue;
        // Chopping ".class" (6 characters) gives the record's path.
        const QString record = note.absoluteFilePath().chopped(6);
        // The record named by `except` is left out, and so is any note whose record is gone.
        if (QFileInfo(record).absoluteFilePath() != QFileInfo(except).absoluteFilePath() &&
            QFileInfo(record).isFile())
            found << QFileInfo(record);
    }
    // The newest record comes first.
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& record : found)
        paths << record.absoluteFilePath();
    return paths;
}

// The folder is returned in full-width parentheses only when another list has the same file name
// in another folder, so the two can be told apart; otherwise the result is empty.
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

// A folder or an unreadable existing file gets its own message; otherwise the caller's `failure`
// is returned.
QString ClassRecordProblem(const QString& path, const QString& failure) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("这是一个文件夹");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("没有读取它的权限");
    return failure;
}

} // namespace tavrin::records
