// Arbitrary bytes as a class list. The first byte chooses how the rest is read: as a text file,
// a CSV file, an .xlsx workbook, an .xls workbook, or as worksheet XML and shared-strings XML
// (apart at the first NUL) put into an otherwise sound .xlsx package; worksheet XML that starts
// with "<!" or "<?" is the whole worksheet part, so that it may carry a DTD. Reading must not
// crash; a list it gives has students with distinct 学号 and trimmed names that are not empty, and
// any refusal is an EClassList whose message names the file.
#include "classlist.h"
#include "xlsxparts.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_classlist: %s\n", what);
    std::abort();
}

void check(const tavrin::records::ClassList& list) {
    if (list.isEmpty())
        fail("an empty list was read");
    QHash<QString, int> seen;
    for (const tavrin::records::ClassEntry& entry : list.entries()) {
        if (entry.name.isEmpty() || entry.name != entry.name.trimmed())
            fail("a name is empty or not trimmed");
        if (seen.contains(entry.number))
            fail("a 学号 is repeated");
        seen.insert(entry.number, 1);
        if (list.nameOf(entry.number) != entry.name)
            fail("the name of a 学号 is not its entry's");
        if (entry.number.isEmpty() || entry.number.contains(u' '))
            fail("a 学号 is empty or holds a blank");
        if (list.numeric() && (entry.number.toLongLong() < list.smallest() ||
                               entry.number.toLongLong() > list.largest()))
            fail("a 学号 outside the smallest and the largest");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FreeXL reads a temporary copy of each .xls: keep those in memory where there is tmpfs.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        setenv("TMPDIR", "/dev/shm", 1);
    tavrin::records::SetXlsReaderProgram(QStringLiteral(TAVRIN_XLS_READER));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tavrin::records::ListFormat;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    QByteArray bytes = rest;
    ListFormat format = ListFormat::Text;
    QString name = QStringLiteral("名单.txt");
    switch (data[0] % 5) {
    case 0:
        break;
    case 1:
        format = ListFormat::Csv;
        name = QStringLiteral("名单.csv");
        break;
    case 2:
        format = ListFormat::Xlsx;
        name = QStringLiteral("名单.xlsx");
        break;
    case 3:
        format = ListFormat::Xls;
        name = QStringLiteral("名单.xls");
        break;
    default: {
        const qsizetype nul = rest.indexOf('\0');
        const QByteArray sheet = rest.left(nul < 0 ? rest.size() : nul);
        QMap<QString, QByteArray> parts =
            WorkbookParts(sheet, nul < 0 ? QByteArray() : rest.mid(nul + 1));
        if (sheet.startsWith("<!") || sheet.startsWith("<?"))
            parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet;
        bytes = ZipParts(parts);
        if (bytes.isEmpty())
            fail("the workbook could not be made");
        format = ListFormat::Xlsx;
        name = QStringLiteral("名单.xlsx");
    }
    }

    try {
        check(tavrin::records::ParseClassList(bytes, format, name));
    } catch (const tavrin::records::EClassList& refusal) {
        const QString message = QString::fromStdString(refusal.message());
        if (!message.contains(QStringLiteral("“") + name + QStringLiteral("”")))
            fail("a refusal does not name the file");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fuzz_classlist: %s\n", error.what());
        fail("a failure that is not a refusal");
    }
    return 0;
}
