// A small .xlsx package made in memory from the parts given, with QuaZip, so that a test or the
// fuzz target can put any sheet XML into an otherwise sound workbook. A build without QuaZip
// (TAVRIN_WITH_XLSX=0) makes no package.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QMap>
#include <QString>

#if TAVRIN_WITH_XLSX
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#endif

// The parts of a workbook with one worksheet and shared strings, as Excel names them.
inline QMap<QString, QByteArray> WorkbookParts(const QByteArray& sheetData,
                                               const QByteArray& sharedStrings = {}) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QMap<QString, QByteArray> parts;
    parts[QStringLiteral("_rels/.rels")] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/workbook.xml")] =
        "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
        "\"><sheets>"
        "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        rel +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] =
        "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
    if (!sharedStrings.isNull())
        parts[QStringLiteral("xl/sharedStrings.xml")] =
            "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>";
    return parts;
}

// The zip archive of the parts; an empty array when QuaZip could not write it.
inline QByteArray ZipParts([[maybe_unused]] const QMap<QString, QByteArray>& parts) {
#if !TAVRIN_WITH_XLSX
    return {};
#else
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key())) ||
            file.write(it.value()) != it.value().size())
            return {};
        file.close();
        if (file.getZipError() != 0)
            return {};
    }
    zip.close();
    return zip.getZipError() == 0 ? bytes : QByteArray();
#endif
}
