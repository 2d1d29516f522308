// A small .xlsx package made in memory from the parts given, with libzip, so that a test or the
// fuzz target can put any sheet XML into an otherwise sound workbook. A build without libzip
// (TAVRIN_WITH_XLSX=0) makes no package.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#if TAVRIN_WITH_XLSX
#include <zip.h>

#include <cstdio>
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

// The zip archive of the parts; an empty array when libzip could not write it.
inline QByteArray ZipParts([[maybe_unused]] const QMap<QString, QByteArray>& parts) {
#if !TAVRIN_WITH_XLSX
    return {};
#else
    // The archive is written into a buffer source kept past the archive's closing, then read
    // back from it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (out == nullptr)
        return {};
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, nullptr);
    bool written = zip != nullptr;
    for (auto it = parts.cbegin(); written && it != parts.cend(); ++it) {
        zip_source_t* part = zip_source_buffer(zip, it.value().constData(),
                                               static_cast<zip_uint64_t>(it.value().size()), 0);
        written = part != nullptr &&
                  zip_file_add(zip, it.key().toUtf8().constData(), part, ZIP_FL_ENC_UTF_8) >= 0;
        if (part != nullptr && !written)
            zip_source_free(part);
    }
    if (zip != nullptr) {
        if (written)
            written = zip_close(zip) == 0;
        else
            zip_discard(zip);
    }
    QByteArray bytes;
    if (written && zip_source_open(out) == 0) {
        if (zip_source_seek(out, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(out);
            if (size >= 0 && zip_source_seek(out, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<qsizetype>(size));
                if (zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size)) != size)
                    bytes.clear();
            }
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return bytes;
#endif
}
