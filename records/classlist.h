// Class lists: the teacher's own file of 学号 and names, read and never written. Text and CSV
// files are decoded by the rule of textcodec.h; .xlsx workbooks are read from their first
// visible worksheet that holds a list, and .xls workbooks (Excel 97–2003) through FreeXL where
// the build has it.
#pragma once

#include "workbook.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavrin::records {

// The largest list file that is read: 8 MB. A larger one is refused before any of it is read.
inline constexpr qint64 kClassListLimit = qint64{8} * 1024 * 1024;

// The most students a list may have.
inline constexpr qsizetype kMostStudents = 100'000;

// One student: the 学号 as the list writes it and the name. A 学号 is a label: a whole number
// (written as digits, "007" as 7, "1.0" as 1) or a code of letters and digits ("S001").
struct ClassEntry {
    QString number;
    QString name;

    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

// How a list file's bytes are read.
enum class ListFormat { Text, Csv, Xlsx, Xls };

// The format a file name's suffix stands for (case does not matter); nothing for any other.
std::optional<ListFormat> ListFormatOf(const QString& fileName);

class ClassList {
public:
    ClassList() = default;
    // Entries with distinct 学号 and names that are not empty, read from `sheet` when that is a
    // later worksheet than the first visible one; `replaced` places of the file could not be read
    // as text.
    ClassList(QString name, std::vector<ClassEntry> entries, QString sheet = {},
              qsizetype replaced = 0);

    // The list's display name: the file's base name ("三年二班" for "三年二班.xlsx").
    const QString& name() const { return name_; }
    // The students in the order of the file.
    const std::vector<ClassEntry>& entries() const { return entries_; }
    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    // How many places of a text list could not be read and became U+FFFD in its names.
    qsizetype replaced() const { return replaced_; }

    // The worksheet read, when it is not the workbook's first visible one (a cover sheet came
    // first); empty otherwise.
    const QString& laterSheet() const { return sheet_; }
    // The list as the main window names it: "三年二班 45 人", with the sheet read when it is a
    // later one: "三年二班（工作表“名单”）45 人".
    QString caption() const;

    // The name of the student with this 学号 as the list writes it; nothing when it has none.
    std::optional<QString> nameOf(QStringView number) const;
    // Whether every 学号 is a whole number that the number fields take (32 bits): a press then
    // draws through the entries as without a list. Other lists are drawn by their labels.
    bool numeric() const { return numeric_; }
    // The smallest and the largest 学号 of a numeric list (0 for another).
    qint64 smallest() const { return smallest_; }
    qint64 largest() const { return largest_; }

private:
    QString name_;
    std::vector<ClassEntry> entries_;
    QString sheet_;
    QHash<QString, qsizetype> byNumber_;
    bool numeric_ = true;
    qint64 smallest_ = 0;
    qint64 largest_ = 0;
    qsizetype replaced_ = 0;
};

// Reads the list file at `path` by its suffix (.txt, .csv, .xlsx, .xls).
//
// A header row that names its columns (学号, 考号, 编号, 序号 …; 姓名, 名字 …) gives the columns of
// the 学号 and the name, in any order among others, and every row above it (a title, a
// subtitle) is skipped. Without one, rows are either "学号 姓名" (the 学号, then the name,
// separated by a tab, a comma, "，" or blanks; in a workbook the first two columns of the table)
// or the name alone, when the 学号 is the row's place among the names, from 1; up to two title
// rows above the first 学号 are skipped. Blank rows and comments ("#…", "注：…") are skipped;
// names are trimmed and keep their inner blanks.
//
// Throws EClassList for a file that is missing, unreadable, larger than kClassListLimit, of
// another kind, a damaged workbook, one without a student, one with formulas whose results it
// does not hold, or one whose rows break the rules (a repeated 学号, a 学号 that is neither a
// whole number nor a code, a row with no name), naming the sheet and the row.
ClassList ReadClassList(const QString& path);
// The same asking `progress` every kRowsPerStep rows; nothing when it said stop.
std::optional<ClassList> ReadClassList(const QString& path, const ListProgress& progress);

// The same for bytes already read. `fileName` is the name the messages give the file, and its
// base name is the list's name. FreeXL reads only files: a .xls is read from a temporary copy.
ClassList ParseClassList(QByteArrayView bytes, ListFormat format, const QString& fileName);

} // namespace tavrin::records
