// The cells of a workbook's worksheets, as the class-list reader takes them: .xlsx through
// libzip and QXmlStreamReader, .xls through FreeXL. Also the refusal every list reader throws and
// the limits that keep a crafted workbook small.
#pragma once

#include "failures.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace tavrin::records {

// A list that cannot be read, or that breaks the row rules. The message is the Chinese text the
// user is shown; it names the file and, where there is one, the sheet and the row.
class EClassList : public Failure {
public:
    using Failure::Failure;
};

// `text` in the quotation marks the messages put around a file, sheet or cell: “text”.
inline QString Quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// The most bytes one part of a workbook may unpack to. A class list of thousands of names is a
// few hundred kilobytes of XML; this keeps a crafted file that unpacks to gigabytes from
// exhausting the memory.
inline constexpr qint64 kWorkbookPartLimit = qint64{64} * 1024 * 1024;
// The most characters of one cell that are kept; a longer one is cut there (and is no name).
inline constexpr qsizetype kCellLimit = 1000;
// The most cells of one row that are kept, the first ones by column.
inline constexpr int kRowCellLimit = 64;
// The most rows with anything in them that a sheet (or a text list) may have: a whole school's
// list with its header. A larger one is refused as soon as the reader gets there.
inline constexpr qint64 kListRowLimit = 100'010;

// Asked now and then while a long list is read: how much of how much is done; false to stop.
using ListProgress = std::function<bool(qint64 done, qint64 total)>;
// Thrown by the readers when the progress said stop.
struct ListReadStopped {};
// How many rows are read between two questions to the progress.
inline constexpr qint64 kRowsPerStep = 8192;

struct SheetCell {
    int column = 0; // from 0 for column A
    // The cell as text: a text cell's text, a number as Excel shows it in the general format.
    QString text;
    // The value of a number cell.
    std::optional<double> number;
    // A formula whose result the file does not hold (openpyxl writes them so).
    bool formulaWithoutValue = false;
};

struct SheetRow {
    qint64 row = 0;               // as the sheet numbers it, from 1
    std::vector<SheetCell> cells; // by column, none of them empty, at most kRowCellLimit
};

struct Sheet {
    QString name; // as its tab shows it
    std::vector<SheetRow> rows;
};

// The kind of a workbook's bytes by their first bytes.
enum class WorkbookKind {
    Zip,      // an Office Open XML workbook, or another zip archive
    Compound, // an OLE compound file: an Excel 97–2003 workbook, or an encrypted .xlsx
    Markup,   // a web page or an XML table that was given a workbook's suffix
    Unknown,
};
WorkbookKind SniffWorkbook(QByteArrayView bytes);

// Whether the build reads .xlsx workbooks: TAVRIN_WITH_XLSX (libzip).
bool XlsxSupported();
// The worksheets that are not hidden, in the order of their tabs, each with its rows that have a
// cell that is not empty. `fileName` names the file in the messages. Throws EClassList for a
// damaged, encrypted or oversized workbook, one with a DTD, and when the build has no libzip.
std::vector<Sheet> ReadXlsxSheets(QByteArrayView bytes, const QString& fileName,
                                  const ListProgress& progress = {});

// Whether the build reads .xls workbooks: TAVRIN_WITH_FREEXL.
bool XlsSupported();
// The same from an .xls file; throws EClassList also when the build has no FreeXL. FreeXL runs
// in a process of its own: the program started with kReadXlsOption.
std::vector<Sheet> ReadXlsSheets(const QString& path, const QString& fileName);

// The hidden option that makes the program read an .xls for ReadXlsSheets:
// `tavrin --read-xls PATH NAME` writes the sheets, or the refusal, to its standard output.
inline constexpr char kReadXlsOption[] = "--read-xls";
// Runs that option when it is the command line's (the program's entry asks before any window
// exists): the exit code; nothing for another command line.
std::optional<int> RunXlsReaderCommand(int argc, char** argv);
// The program ReadXlsSheets starts: this program itself unless set (a test sets its own).
void SetXlsReaderProgram(const QString& program);

// Refuses a workbook that cannot be read: damaged, encrypted, or not a workbook at all.
[[noreturn]] void ThrowDamagedWorkbook(const QString& fileName);
// Refuses a list with more than kListRowLimit rows.
[[noreturn]] void ThrowTooManyRows(const QString& fileName);

// A number as Excel shows it in the general format: whole numbers in full up to 15 digits,
// others to 15 significant digits.
QString GeneralNumberText(double value);

} // namespace tavrin::records
