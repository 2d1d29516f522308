// Class lists: the teacher's own file of 学号 and names, read and never written. Text and CSV
// files are decoded by the rule of textcodec.h; .xlsx workbooks are read from their first
// worksheet, and .xls workbooks (Excel 97–2003) through FreeXL where the build has it.
#pragma once

#include "failures.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavrin::records {

// The largest list file that is read: 8 MB. A larger one is refused before any of it is read.
inline constexpr qint64 kClassListLimit = qint64{8} * 1024 * 1024;

// The most bytes one part of a workbook may unpack to. A class list of thousands of names is a
// few hundred kilobytes of XML; this keeps a crafted file that unpacks to gigabytes from
// exhausting the memory.
inline constexpr qint64 kWorkbookPartLimit = qint64{64} * 1024 * 1024;

// One student: the 学号 and the name as the list gives them.
struct ClassEntry {
    qint64 number = 0;
    QString name;

    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

// A list that cannot be read, or that breaks the row rules. The message is the Chinese text the
// user is shown; it names the file and, where there is one, the row.
class EClassList : public Failure {
public:
    using Failure::Failure;
};

// How a list file's bytes are read.
enum class ListFormat { Text, Csv, Xlsx, Xls };

// The format a file name's suffix stands for (case does not matter); nothing for any other.
std::optional<ListFormat> ListFormatOf(const QString& fileName);

// Whether this build reads .xls files (it does when it was built with FreeXL).
bool CanReadXls();
// Whether this build reads .xlsx files (it does when it was built with QuaZip).
bool CanReadXlsx();

class ClassList {
public:
    ClassList() = default;
    // Entries with distinct 学号 and names that are not empty; `replaced` places of the file
    // could not be read as text.
    ClassList(QString name, std::vector<ClassEntry> entries, qsizetype replaced = 0);

    // The list's display name: the file's base name ("三年二班" for "三年二班.xlsx").
    const QString& name() const { return name_; }
    // The students in the order of the file.
    const std::vector<ClassEntry>& entries() const { return entries_; }
    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    // How many places of a text list could not be read and became U+FFFD in its names.
    qsizetype replaced() const { return replaced_; }

    // The name of the student with this 学号; nothing when the list has none.
    std::optional<QString> nameOf(qint64 number) const;
    // The smallest and the largest 学号 (0 for an empty list).
    qint64 smallest() const { return smallest_; }
    qint64 largest() const { return largest_; }

private:
    QString name_;
    std::vector<ClassEntry> entries_;
    QHash<qint64, qsizetype> byNumber_;
    qint64 smallest_ = 0;
    qint64 largest_ = 0;
    qsizetype replaced_ = 0;
};

// Reads the list file at `path` by its suffix (.txt, .csv, .xlsx, .xls).
//
// Rows are either "学号 姓名" (a whole number, then the name, separated by a tab, a comma, "，"
// or blanks; in a workbook the first two columns) or the name alone, when the 学号 is the row's
// place among the names, from 1. A first row whose first cell is not a whole number while the
// next one's is, is a header and is skipped, and so is a title of one cell above it; over names
// alone a first or second row of a heading word such as "姓名" is skipped with the rows above it.
// Blank rows are skipped; names are trimmed and keep their inner blanks.
//
// Throws EClassList for a file that is missing, unreadable, larger than kClassListLimit, of
// another kind, a damaged workbook, one without a student, or one whose rows break the rules
// (a repeated 学号, a 学号 that is not a whole number, a row with no name).
ClassList ReadClassList(const QString& path);

// The same for bytes already read. `fileName` is the name the messages give the file, and its
// base name is the list's name. FreeXL reads only files: a .xls is read from a temporary copy.
ClassList ParseClassList(QByteArrayView bytes, ListFormat format, const QString& fileName);

} // namespace tavrin::records
