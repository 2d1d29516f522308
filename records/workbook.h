// The cells of a workbook's first worksheet, as the class-list reader takes them: .xlsx through
// QuaZip and QXmlStreamReader, .xls through FreeXL. Of each row only its first two cells that are
// not empty are kept; that is all a list needs of it, and a sheet of many columns stays small.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavrin::records {

struct SheetCell {
    int column = 0; // from 0 for column A
    // The cell as text: a text cell's text, a number as Excel shows it in the general format.
    QString text;
    // The value of a number cell.
    std::optional<double> number;
};

struct SheetRow {
    qint64 row = 0;               // as the sheet numbers it, from 1
    std::vector<SheetCell> cells; // at most two, by column, none of them empty
};

// The kind of a workbook's bytes by their first bytes.
enum class WorkbookKind {
    Zip,      // an Office Open XML workbook, or another zip archive
    Compound, // an OLE compound file: an Excel 97–2003 workbook, or an encrypted .xlsx
    Markup,   // a web page or an XML table that was given a workbook's suffix
    Unknown,
};
WorkbookKind SniffWorkbook(QByteArrayView bytes);

// Whether the build reads .xlsx workbooks: TAVRIN_WITH_XLSX (QuaZip).
bool XlsxSupported();
// The rows of the first worksheet that have a cell that is not empty, in the sheet's order.
// `fileName` names the file in the messages. Throws EClassList for a damaged, encrypted or
// oversized workbook, and when the build has no QuaZip.
std::vector<SheetRow> ReadXlsxRows(QByteArrayView bytes, const QString& fileName);

// Whether the build reads .xls workbooks: TAVRIN_WITH_FREEXL.
bool XlsSupported();
// The same from an .xls file; throws EClassList also when the build has no FreeXL.
std::vector<SheetRow> ReadXlsRows(const QString& path, const QString& fileName);

// Refuses a workbook that cannot be read: damaged, encrypted, or not a workbook at all.
[[noreturn]] void ThrowDamagedWorkbook(const QString& fileName);

// A number as Excel shows it in the general format: whole numbers in full up to 15 digits,
// others to 15 significant digits.
QString GeneralNumberText(double value);

} // namespace tavrin::records
