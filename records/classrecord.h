// A class list's own record file, and the lists the tool remembers between runs: the one open
// at the end of the last run and the last ones opened.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tavrin::records {

// How many lists 最近的名单 offers.
inline constexpr qsizetype kRecentListsKept = 8;

// The folder of the class records, <AppDataLocation>/records, where the journal of the
// verifiable draws lies too.
QString RecordsFolder();

// The record file of the class whose list is at `listPath`:
// <AppDataLocation>/records/<the list's base name>-<the first 8 hex digits of the SHA-256 of
// its absolute path, in UTF-8>.rand. Two lists of the same name in two folders get two files.
// A base name too long for the record's name to fit the system's limit is cut short.
QString ClassRecordPath(const QString& listPath);

// What tells one class from another wherever its list lies: the SHA-256 (hex) of its students,
// "学号\t姓名" lines in the order of their 学号 as text. A list moved, renamed or reached
// through another path keeps it; two lists of one file name with other students do not.
QString ListContentKey(const std::vector<std::pair<QString, QString>>& students);
// Notes beside the record file which class it is the record of (`<record>.class`).
void WriteRecordClass(const QString& recordPath, const QString& key);
// The class records in the records folder other than `except` that were noted for `key`,
// the newest first.
QStringList RecordsOfClass(const QString& key, const QString& except);

// Why the class record at `path` cannot be read, in Chinese ("这是一个文件夹", "没有读取它的权限"),
// given the failure's own message for another cause.
QString ClassRecordProblem(const QString& path, const QString& failure);

// The lists in Tavrin.conf, group "lists": "current" (the list open when the last run ended, or
// empty) and "recent" (newest first, at most kRecentListsKept).
struct ListSettings {
    QString current;
    QStringList recent;
};
ListSettings ReadListSettings();
void WriteListSettings(const ListSettings& settings);

// What tells the list at `path` from another of `lists` with the same file name in another
// folder: "（D:\2026春）", that folder; empty when no other has that name.
QString ListFolderNote(const QString& path, const QStringList& lists);

// `recent` with `path` put first, without repeats, cut to kRecentListsKept.
QStringList WithRecentList(QStringList recent, const QString& path);

} // namespace tavrin::records
