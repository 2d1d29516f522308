// Reading the worksheets of a workbook: the package's relationships lead from the workbook to
// its sheets and its shared strings, read with QXmlStreamReader from the parts libzip unpacks
// (a DTD refused, so that no entity is expanded); an .xls is handed to FreeXL whole.
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#if TAVRIN_WITH_XLSX
#include <QLibrary>

#include <zip.h>
#endif

#if TAVRIN_WITH_FREEXL
#include <freexl.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstring>

#if defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#endif
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tavrin::records {

namespace {

#if TAVRIN_WITH_XLSX || TAVRIN_WITH_FREEXL
// Compiled only when a workbook reader is built, as its sole callers are.
[[noreturn]] void ThrowDamaged(const QString& fileName) {
    ThrowDamagedWorkbook(fileName);
}
#endif

// The cells of one row that are not empty, the first kRowCellLimit in column order, each cut
// at kCellLimit characters and one past it, so that a cut cell is seen to be too long.
class RowCells {
public:
    // The row number is 1-based, as in the sheet.
    explicit RowCells(qint64 row) { row_.row = row; }

    // A cell counts as empty when it has no number, no formula lacking a value, and only blank
    // text; such a cell is dropped. Text longer than kCellLimit keeps kCellLimit + 1 characters,
    // so the cut still shows as too long.
    void add(SheetCell cell) {
        if (!cell.number && !cell.formulaWithoutValue && cell.text.trimmed().isEmpty())
            return;
        if (cell.text.size() > kCellLimit)
            cell.text.truncate(kCellLimit + 1);
        // The cell is inserted after every cell whose column is not greater, so cells stay sorted
        // and a repeated column keeps the earlier one first.
        auto& cells = row_.cells;
        auto at = cells.begin();
        while (at != cells.end() && at->column <= cell.column)
            ++at;
        // When the row is full, a cell that would land past the end is dropped. Otherwise it is
        // inserted and the last cell removed. Example with a limit of 3 and columns 1, 4, 7:
        // adding column 2 gives 1, 2, 4, 7, and 7 is popped.
        if (at == cells.end() && cells.size() == std::size_t{kRowCellLimit})
            return;
        cells.insert(at, std::move(cell));
        if (cells.size() > std::size_t{kRowCellLimit})
            cells.pop_back();
    }
    bool isEmpty() const { return row_.cells.empty(); }
    // Moves the row out; the RowCells is not used after this.
    SheetRow take() { return std::move(row_); }

private:
    SheetRow row_;
};

// ---- .xlsx ----
#if TAVRIN_WITH_XLSX

// libzip, loaded when the first workbook is read rather than at every start: with the
// cryptography library it brings, loading it took a millisecond or two before the window showed.
struct ZipLibrary {
    // Each pointer has the exact type of the libzip function it stands for, so calls through it
    // are checked as if linked directly.
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
};

// The library with every function found; nothing when it cannot be loaded. Loaded once, and
// never unloaded.
const ZipLibrary* Zip() {
    // A function-local static, initialised once even with several threads. The QLibrary object
    // going out of scope does not unload the library, so the resolved pointers stay valid.
    static const std::optional<ZipLibrary> library = []() -> std::optional<ZipLibrary> {
        QLibrary file(QStringLiteral(TAVRIN_LIBZIP_FILE));
        if (!file.load())
            return std::nullopt;
        ZipLibrary zip;
        bool found = true;
        // Resolves one symbol into a field of its own pointer type. `found` stays false once any
        // symbol is missing, and then the whole library counts as absent.
        const auto get = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            found = found && function != nullptr;
        };
        get(zip.errorInit, "zip_error_init");
        get(zip.errorFini, "zip_error_fini");
        get(zip.sourceBufferCreate, "zip_source_buffer_create");
        get(zip.sourceFree, "zip_source_free");
        get(zip.openFromSource, "zip_open_from_source");
        get(zip.discard, "zip_discard");
        get(zip.nameLocate, "zip_name_locate");
        get(zip.fopenIndex, "zip_fopen_index");
        get(zip.fread, "zip_fread");
        get(zip.fclose, "zip_fclose");
        if (!found)
            return std::nullopt;
        return zip;
    }();
    // The pointer refers to the static optional and so lives as long as the program; XlsxSupported
    // uses its null value.
    return library ? &*library : nullptr;
}

// The workbook's package, with the size of what each part unpacks to held down.
class Package {
public:
    // `library_` is set by its member initialiser before this body runs. With freep 0, libzip
    // reads `bytes` in place and never frees them, so they must stay valid while the package is
    // used.
    Package(QByteArrayView bytes, const QString& fileName) : fileName_(fileName) {
        if (library_ == nullptr)
            throw EClassList(
                QString(QStringLiteral("无法读取名单") + Quoted(fileName_) +
                        QStringLiteral("：找不到读取 .xlsx 文件的 " TAVRIN_LIBZIP_FILE
                                       "。请在 Excel 中把名单另存为 .csv 文件后再打开。"))
                    .toStdString());
        zip_error_t error;
        library_->errorInit(&error);
        zip_source_t* source = library_->sourceBufferCreate(
            bytes.data(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
        if (source != nullptr) {
            zip_ = library_->openFromSource(source, ZIP_RDONLY, &error);
            // When opening from the source fails, the source is still the caller's and is freed
            // here. When it succeeds, the zip archive owns it.
            if (zip_ == nullptr)
                library_->sourceFree(source);
        }
        library_->errorFini(&error);
        if (zip_ == nullptr)
            ThrowDamaged(fileName_);
    }
    // Reached only after a successful constructor, so zip_ is never null here. zip_discard closes
    // the archive without writing anything.
    ~Package() { library_->discard(zip_); }
    // Copying would discard the same archive twice.
    Q_DISABLE_COPY_MOVE(Package)

    // The part's bytes; nothing when there is no such part.
    std::optional<QByteArray> part(const QString& name) {
        if (name.isEmpty())
            return std::nullopt;
        // Names are matched without regard to case.
        const zip_int64_t index =
            library_->nameLocate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        // An encrypted part, or one packed in a way libzip cannot unpack, does not open.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            library_->fopenIndex(zip_, static_cast<zip_uint64_t>(index), 0), library_->fclose);
        // A part that exists but cannot be opened means a damaged workbook, unlike a missing part,
        // which gives nothing.
        if (file == nullptr)
            ThrowDamaged(fileName_);
        QByteArray bytes;
        char chunk[64 * 1024];
        for (;;) {
            // Reading to the end checks the part against its CRC.
            const zip_int64_t got = library_->fread(file.get(), chunk, sizeof chunk);
            if (got < 0)
                ThrowDamaged(fileName_);
            if (got == 0)
                break;
            // Checked before appending, so the buffer never exceeds kWorkbookPartLimit. A part
            // that unpacks far beyond its packed size is refused before it is fully held.
            if (bytes.size() + got > kWorkbookPartLimit)
                throw EClassList(QString(QStringLiteral("无法读取名单") + Quoted(fileName_) +
                                         QStringLiteral("：工作表解压后太大。"))
                                     .toStdString());
            bytes.append(chunk, static_cast<qsizetype>(got));
        }
        return bytes;
    }

private:
    const ZipLibrary* library_ = Zip();
    zip_t* zip_ = nullptr;
    QString fileName_;
};

// A relationship already resolved: `target` is a full part name, never the raw attribute.
struct Relationship {
    QString id;
    QString type;
    QString target; // the part's name in the package
};

// The folder of a part's name, with its trailing slash; empty for the package's root.
QString FolderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: relative to the folder of the part it belongs to,
// or from the package's root when it starts with "/".
QString ResolveTarget(const QString& sourceFolder, QString target) {
    // Backslashes become slashes before the path is cleaned. For example, "worksheets/sheet1.xml"
    // from folder "xl/" gives "/xl/worksheets/sheet1.xml", which cleans to
    // "xl/worksheets/sheet1.xml".
    target.replace(u'\\', u'/');
    const QString path = target.startsWith(u'/') ? target : u'/' + sourceFolder + target;
    QString clean = QDir::cleanPath(path);
    // Part names inside the package have no leading slash, so every one is stripped.
    while (clean.startsWith(u'/'))
        clean.remove(0, 1);
    return clean;
}

// The relationships part of `part`: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
QString RelationshipsOf(const QString& part) {
    // With no slash, `slash` is −1: the left part is empty and the mid part is the whole name, so
    // "workbook.xml" gives "_rels/workbook.xml.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// Called after a parsing loop ends, so malformed XML or a part cut short throws instead of
// yielding partial results.
void CheckXml(const QXmlStreamReader& reader, const QString& fileName) {
    if (reader.hasError())
        ThrowDamaged(fileName);
}

// The next token of a part. A DTD is refused: no writer of workbooks puts one in, and the
// entities it declares could make a few bytes into gigabytes.
QXmlStreamReader::TokenType NextToken(QXmlStreamReader& reader, const QString& fileName) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD)
        throw EClassList(
            QString(QStringLiteral("无法读取名单") + Quoted(fileName) +
                    QStringLiteral("：工作簿中有 DTD 声明，Excel 和 WPS 写的工作簿不会有它。"
                                   "请在 Excel 中把它另存为新的 .xlsx 文件后再打开。"))
                .toStdString());
    return token;
}

// Only Relationship elements are read, matched by local name alone. External targets are skipped
// because they name no part of the package. Targets resolve against the folder of `sourcePart`; an
// empty `sourcePart` means the package root.
std::vector<Relationship> ParseRelationships(const QByteArray& xml, const QString& sourcePart,
                                             const QString& fileName) {
    std::vector<Relationship> relationships;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (NextToken(reader, fileName) != QXmlStreamReader::StartElement ||
            reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        relationships.push_back(
            {attributes.value(QLatin1String("Id")).toString(),
             attributes.value(QLatin1String("Type")).toString(),
             ResolveTarget(FolderOf(sourcePart),
                           attributes.value(QLatin1String("Target")).toString())});
    }
    CheckXml(reader, fileName);
    return relationships;
}

// Returns the first relationship with this id, or null.
const Relationship* FindById(const std::vector<Relationship>& relationships, QStringView id) {
    for (const Relationship& r : relationships) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Matches on the end of the Type URI, so any prefix before the given ending is accepted; the first
// match wins.
const Relationship* FindByType(const std::vector<Relationship>& relationships,
                               QStringView typeEnd) {
    for (const Relationship& r : relationships) {
        if (r.type.endsWith(typeEnd))
            return &r;
    }
    return nullptr;
}

struct SheetEntry {
    QString id; // of its relationship
    QString name;
};

// The workbook's sheets that are not hidden, in the order of their tabs.
std::vector<SheetEntry> VisibleSheets(const QByteArray& xml, const QString& fileName) {
    std::vector<SheetEntry> sheets;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (NextToken(reader, fileName) != QXmlStreamReader::StartElement ||
            reader.name() != u"sheet")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView state = attributes.value(QLatin1String("state"));
        if (state == u"hidden" || state == u"veryHidden")
            continue;
        SheetEntry sheet;
        sheet.name = attributes.value(QLatin1String("name")).toString();
        // The relationship id is the "id" attribute in the relationships namespace (r:id).
        for (const QXmlStreamAttribute& attribute : attributes) {
            // An unprefixed "id" has no namespace and is passed over; the first namespaced "id" is
            // taken. A sheet without one keeps an empty id.
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty()) {
                sheet.id = attribute.value().toString();
                break;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    CheckXml(reader, fileName);
    return sheets;
}

// The text of a shared string or an inline string: its <t> elements, run after run, without
// the phonetic guides (<rPh>) that East Asian editions add over names.
QString ReadRichText(QXmlStreamReader& reader) {
    QString text;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"t")
                text += reader.readElementText();
            else if (reader.name() == u"rPh" || reader.name() == u"phoneticPr")
                reader.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return text;
}

// A string's index is the position of its <si>, which cells of type "s" refer to.
std::vector<QString> ParseSharedStrings(const QByteArray& xml, const QString& fileName) {
    std::vector<QString> strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (NextToken(reader, fileName) == QXmlStreamReader::StartElement && reader.name() == u"si")
            strings.push_back(ReadRichText(reader));
    }
    CheckXml(reader, fileName);
    return strings;
}

// The column of a cell reference ("C7" is 2); nothing when it does not start with a column.
std::optional<int> ColumnOf(QStringView reference) {
    int column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'A' && u <= u'Z')
            digit = u - u'A' + 1;
        else if (u >= u'a' && u <= u'z')
            digit = u - u'a' + 1;
        else
            break;
        if (++letters > 3)
            return std::nullopt; // beyond column XFD
        column = column * 26 + digit;
    }
    if (letters == 0)
        return std::nullopt;
    return column - 1;
}

// One <c> element, read to its end.
SheetCell ReadCell(QXmlStreamReader& reader, int column, const std::vector<QString>& strings,
                   const QString& fileName) {
    const QString type = reader.attributes().value(QLatin1String("t")).toString();
    QString value;
    QString inlineText;
    bool hasInline = false;
    bool hasFormula = false;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"v") {
                value = reader.readElementText();
            } else if (reader.name() == u"is") {
                inlineText = ReadRichText(reader);
                hasInline = true;
            } else {
                // <f> is noted before being skipped, so a formula with no cached result can be
                // told apart from an empty cell.
                hasFormula = hasFormula || reader.name() == u"f";
                reader.skipCurrentElement(); // a formula, or an extension
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    CheckXml(reader, fileName);

    SheetCell cell;
    cell.column = column;
    // Such a cell has no text, yet RowCells still keeps it, so the row is not treated as empty.
    if (hasFormula && value.isEmpty() && !hasInline) {
        cell.formulaWithoutValue = true;
        return cell;
    }
    if (type == u"s") {
        bool ok = false;
        const qlonglong index = value.trimmed().toLongLong(&ok);
        // An index that is not a number or falls outside the shared strings, including when the
        // workbook has none, means damage.
        if (!ok || index < 0 || index >= static_cast<qlonglong>(strings.size()))
            ThrowDamaged(fileName);
        cell.text = strings[static_cast<std::size_t>(index)];
    } else if (type == u"inlineStr") {
        cell.text = hasInline ? inlineText : value;
    } else if (type == u"b") {
        cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == u"str" || type == u"e" || type == u"d") {
        cell.text = value;
    } else if (!value.trimmed().isEmpty()) { // "n", or no type: a number
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // Inf or NaN also count as damage, so every number kept is finite.
        if (!ok || !std::isfinite(number))
            ThrowDamaged(fileName);
        cell.number = number;
        cell.text = GeneralNumberText(number);
    }
    return cell;
}

// Rows come back in file order. Only rows with at least one kept cell are returned. Cells outside
// any <row> are read but dropped.
std::vector<SheetRow> ParseSheet(const QByteArray& xml, const std::vector<QString>& strings,
                                 const QString& fileName, const ListProgress& progress) {
    std::vector<SheetRow> rows;
    QXmlStreamReader reader(xml);
    std::optional<RowCells> row;
    qint64 nextRow = 1;
    int nextColumn = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = NextToken(reader, fileName);
        if (token == QXmlStreamReader::StartElement && reader.name() == u"row") {
            bool ok = false;
            const qint64 number = reader.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // A missing or non-positive r attribute gives one past the previous row: a row 3
            // followed by a row without r becomes 4.
            row.emplace(ok && number > 0 ? number : nextRow);
            nextColumn = 0;
        } else if (token == QXmlStreamReader::StartElement && reader.name() == u"c") {
            const std::optional<int> column =
                ColumnOf(reader.attributes().value(QLatin1String("r")));
            // A cell whose reference has no column takes the one after the previous cell; each new
            // row starts again at column 0.
            const int at = column.value_or(nextColumn);
            nextColumn = at + 1;
            SheetCell cell = ReadCell(reader, at, strings, fileName);
            if (row)
                row->add(std::move(cell));
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"row" && row) {
            SheetRow done = row->take();
            nextRow = done.row + 1;
            if (!done.cells.empty()) {
                // Throws before the row over kListRowLimit would be added.
                if (static_cast<qint64>(rows.size()) == kListRowLimit)
                    ThrowTooManyRows(fileName);
                rows.push_back(std::move(done));
                // Progress is reported every kRowsPerStep kept rows. A false answer stops the read
                // with ListReadStopped.
                if (progress && rows.size() % kRowsPerStep == 0 &&
                    !progress(reader.characterOffset(), xml.size()))
                    throw ListReadStopped{};
            }
            row.reset();
        }
    }
    CheckXml(reader, fileName);
    return rows;
}
#endif // TAVRIN_WITH_XLSX

} // namespace

// The two archive signatures give Zip and the other fixed signature gives Compound; these are
// tested on the raw bytes before any byte-order mark is skipped.
WorkbookKind SniffWorkbook(QByteArrayView bytes) {
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return WorkbookKind::Zip;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return WorkbookKind::Compound;
    // A web page or an XML spreadsheet, perhaps after a byte-order mark and blanks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype at = 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    // Empty input, or input that is all blanks, ends here as Unknown.
    if (at < bytes.size() && bytes[at] == '<')
        return WorkbookKind::Markup;
    return WorkbookKind::Unknown;
}

#if TAVRIN_WITH_XLSX

// The first call loads libzip.
bool XlsxSupported() {
    return Zip() != nullptr;
}

// The steps run in order: the package, its top relationships, the workbook, the workbook's
// relationships, its visible sheets, the shared strings, and then each sheet in tab order. Every
// later step needs the part names found by the earlier ones.
std::vector<Sheet> ReadXlsxSheets(QByteArrayView bytes, const QString& fileName,
                                  const ListProgress& progress) {
    Package package(bytes, fileName);

    // The package's relationships name the workbook; most writers put it at xl/workbook.xml.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const std::optional<QByteArray> rels = package.part(QStringLiteral("_rels/.rels"))) {
        // An empty source part makes the top relationships resolve from the package root.
        const std::vector<Relationship> top = ParseRelationships(*rels, QString(), fileName);
        if (const Relationship* office = FindByType(top, u"/officeDocument"))
            workbookPart = office->target;
    }
    const std::optional<QByteArray> workbook = package.part(workbookPart);
    if (!workbook)
        ThrowDamaged(fileName);
    std::vector<Relationship> relationships;
    if (const std::optional<QByteArray> rels = package.part(RelationshipsOf(workbookPart)))
        relationships = ParseRelationships(*rels, workbookPart, fileName);

    // The visible sheets that are worksheets (not chart sheets).
    std::vector<std::pair<QString, QString>> parts; // name, part
    for (const SheetEntry& entry : VisibleSheets(*workbook, fileName)) {
        const Relationship* sheet = FindById(relationships, entry.id);
        // Chart sheets and sheets whose id matches no relationship are passed over by this type
        // test.
        if (sheet != nullptr && sheet->type.endsWith(u"/worksheet"))
            parts.emplace_back(entry.name, sheet->target);
    }
    // A workbook without relationships falls back to worksheets/sheet1.xml beside it, with an
    // empty sheet name. If relationships exist but name no visible worksheet, the workbook is
    // damaged.
    if (parts.empty() && relationships.empty())
        parts.emplace_back(QString(),
                           FolderOf(workbookPart) + QStringLiteral("worksheets/sheet1.xml"));
    if (parts.empty())
        ThrowDamaged(fileName);

    std::vector<QString> strings;
    const Relationship* shared = FindByType(relationships, u"/sharedStrings");
    // A missing shared-strings part is no error; any cell of type "s" then fails its index check.
    const QString sharedPart =
        shared ? shared->target : FolderOf(workbookPart) + QStringLiteral("sharedStrings.xml");
    if (const std::optional<QByteArray> xml = package.part(sharedPart))
        strings = ParseSharedStrings(*xml, fileName);
    std::vector<Sheet> sheets;
    for (const auto& [name, part] : parts) {
        const std::optional<QByteArray> sheet = package.part(part);
        if (!sheet)
            ThrowDamaged(fileName);
        sheets.push_back({name, ParseSheet(*sheet, strings, fileName, progress)});
    }
    return sheets;
}

#else

// This build has no .xlsx reader; callers are expected to ask this first.
bool XlsxSupported() {
    return false;
}

// Always throws, suggesting .csv instead.
std::vector<Sheet> ReadXlsxSheets(QByteArrayView, const QString& fileName, const ListProgress&) {
    throw EClassList(
        QString(QStringLiteral("这个版本的 Tavrin 不能读取 .xlsx 文件：请在 Excel 中把名单") +
                Quoted(fileName) + QStringLiteral("另存为 .csv 文件后再打开。"))
            .toStdString());
}

#endif // TAVRIN_WITH_XLSX

void ThrowTooManyRows(const QString& fileName) {
    throw EClassList(
        QString(QStringLiteral("名单") + Quoted(fileName) +
                QStringLiteral("超过 100000 行，没有打开：一份名单最多有 100000 名学生。"))
            .toStdString());
}

void ThrowDamagedWorkbook(const QString& fileName) {
    throw EClassList(QString(QStringLiteral("无法读取名单") + Quoted(fileName) +
                             QStringLiteral("：文件已损坏、受密码保护，或不是 Excel 工作簿。"))
                         .toStdString());
}

QString GeneralNumberText(double value) {
    // Whole numbers below 1e15 in size print as integers, so 42.0 gives "42". Other values use 15
    // significant digits: 0.1 gives "0.1" and 1e15 gives "1e+15".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

#if TAVRIN_WITH_FREEXL

namespace {

// The sheets as FreeXL reads them, in this process.
std::vector<Sheet> ReadXlsHere(const QString& path, const QString& fileName) {
    // The handle is filled by freexl_open even on failure, and the deleter below closes it on
    // every way out, throws included.
    const void* handle = nullptr;
#if defined(Q_OS_WIN)
    // FreeXL's Windows build opens files by their UTF-8 names (tools/freexl-windows/).
    const int opened = freexl_open(path.toUtf8().constData(), &handle);
#else
    // Outside Windows the name is in the local 8-bit file-name encoding.
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
#endif
    // FreeXL wants its handle closed even when opening failed.
    const std::unique_ptr<const void, void (*)(const void*)> closing(
        handle, [](const void* h) { freexl_close(h); });
    if (opened != FREEXL_OK)
        ThrowDamaged(fileName);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw EClassList(
            QString(QStringLiteral("名单") + Quoted(fileName) +
                    QStringLiteral("受密码保护，无法读取：请在 Excel 中取消密码后再打开。"))
                .toStdString());
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK ||
        sheetCount == 0)
        ThrowDamaged(fileName);

    std::vector<Sheet> sheets;
    qint64 kept = 0;
    // Each sheet must first be selected before its dimensions and cells can be read.
    for (unsigned short s = 0; s < sheetCount; ++s) {
        Sheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name != nullptr)
            sheet.name = QString::fromUtf8(name);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
            ThrowDamaged(fileName);
        for (unsigned int r = 0; r < rowCount; ++r) {
            // FreeXL counts rows from 0; the sheet counts from 1.
            RowCells cells(qint64{r} + 1);
            int found = 0;
            // Scanning stops once kRowCellLimit non-empty cells are found, so a very wide row does
            // not cost a read of every column.
            for (unsigned short c = 0; c < columnCount && found < kRowCellLimit; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    ThrowDamaged(fileName);
                SheetCell cell;
                cell.column = c;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.number = value.value.int_value;
                    cell.text = GeneralNumberText(*cell.number);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.number = value.value.double_value;
                    cell.text = GeneralNumberText(*cell.number);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (value.value.text_value != nullptr)
                        cell.text = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    // Other cell types, empty cells among them, continue the column loop without
                    // being added.
                    continue;
                }
                if (cell.number || !cell.text.trimmed().isEmpty())
                    ++found;
                cells.add(std::move(cell));
            }
            if (!cells.isEmpty()) {
                // `kept` counts rows across all sheets together, so the limit holds for the whole
                // workbook.
                if (++kept > kListRowLimit)
                    ThrowTooManyRows(fileName);
                sheet.rows.push_back(cells.take());
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// FreeXL is not safe on every damaged file: a crafted .xls makes it read past its own buffers.
// So it runs in a process of its own, this program started again with kReadXlsOption, which
// writes the sheets (or the refusal) to its standard output; a reader that crashes, hangs or
// says nothing sound leaves only the message that the file cannot be read.
constexpr int kXlsMilliseconds = 5000;
// The first byte of the child's answer: R for sheets, F for a refusal message.
constexpr quint8 kRowsTag = 'R';
constexpr quint8 kRefusalTag = 'F';

// Empty until SetXlsReaderProgram is called; ReadXlsApart then falls back to this application's
// own file.
QString& ReaderProgram() {
    static QString program;
    return program;
}

// The layout is: the tag, the sheet count, then for each sheet its name and row count; for each
// row its number (qint64) and cell count (quint8); for each cell its column, text, whether it is a
// number, and the number (0 when none). ReadXlsApart reads it back field for field.
QByteArray Answer(const QString& path, const QString& fileName) {
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    try {
        const std::vector<Sheet> sheets = ReadXlsHere(path, fileName);
        stream << kRowsTag << quint64(sheets.size());
        for (const Sheet& sheet : sheets) {
            stream << sheet.name << quint64(sheet.rows.size());
            for (const SheetRow& row : sheet.rows) {
                stream << qint64(row.row) << quint8(row.cells.size());
                for (const SheetCell& cell : row.cells)
                    stream << qint32(cell.column) << cell.text << bool(cell.number)
                           << cell.number.value_or(0);
            }
        }
    } catch (const EClassList& refusal) {
        // A refusal replaces anything already written. The buffer is cleared and holds only the
        // tag and the message bytes.
        QDataStream refused(&out, QIODevice::WriteOnly | QIODevice::Truncate);
        out.clear();
        refused << kRefusalTag << QByteArray(refusal.what());
    }
    return out;
}

// Starts this program again as a reader and decodes its answer. A failure to start, a timeout, an
// abnormal exit, a non-zero code or a malformed answer all become the damaged-workbook message.
std::vector<Sheet> ReadXlsApart(const QString& path, const QString& fileName) {
    QString program = ReaderProgram();
    if (program.isEmpty() && QCoreApplication::instance() != nullptr)
        program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        ThrowDamaged(fileName);
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is thrown away and standard input is the null device, so the child can
    // neither fill an unread pipe nor wait for input.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setStandardInputFile(QProcess::nullDevice());
    // The arguments match what RunXlsReaderCommand expects: the option, the path, then the name
    // shown in messages.
    reader.start(program, {QString::fromLatin1(kReadXlsOption), path, fileName});
    if (!reader.waitForStarted(kXlsMilliseconds))
        ThrowDamaged(fileName);
    QByteArray answer;
    QDeadlineTimer deadline(kXlsMilliseconds);
    // Output is drained while the child runs, so a full pipe cannot block it. One 5-second
    // deadline covers the whole read, and each wait lasts at least 1 ms.
    while (reader.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        reader.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        answer += reader.readAllStandardOutput();
    }
    // A child still running at the deadline is killed and waited for, so no reader is left behind.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(kXlsMilliseconds);
        ThrowDamaged(fileName);
    }
    // Collects whatever was written between the last read and the exit.
    answer += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        ThrowDamaged(fileName);

    QDataStream stream(answer);
    quint8 tag = 0;
    stream >> tag;
    // The child's refusal message is thrown as it stands; an empty or unreadable one falls back to
    // the generic text.
    if (tag == kRefusalTag) {
        QByteArray message;
        stream >> message;
        if (stream.status() == QDataStream::Ok && !message.isEmpty())
            throw EClassList(message.toStdString());
        ThrowDamaged(fileName);
    }
    quint64 sheetCount = 0;
    stream >> sheetCount;
    if (tag != kRowsTag || stream.status() != QDataStream::Ok)
        ThrowDamaged(fileName);
    std::vector<Sheet> sheets;
    qint64 kept = 0;
    // The loops stop as soon as the stream fails, so an inflated count cannot run on over missing
    // data.
    for (quint64 s = 0; s < sheetCount && stream.status() == QDataStream::Ok; ++s) {
        Sheet sheet;
        quint64 count = 0;
        stream >> sheet.name >> count;
        for (quint64 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            // The row limit is checked again on what the child sent, across all sheets together.
            if (++kept > kListRowLimit)
                ThrowDamaged(fileName);
            SheetRow row;
            qint64 number = 0;
            quint8 cells = 0;
            stream >> number >> cells;
            row.row = number;
            // The cell count from the stream is capped at kRowCellLimit.
            for (quint8 c = 0; c < cells && c < kRowCellLimit; ++c) {
                SheetCell cell;
                qint32 column = 0;
                bool isNumber = false;
                double value = 0;
                stream >> column >> cell.text >> isNumber >> value;
                cell.column = column;
                if (isNumber)
                    cell.number = value;
                row.cells.push_back(std::move(cell));
            }
            sheet.rows.push_back(std::move(row));
        }
        sheets.push_back(std::move(sheet));
    }
    // The answer must decode cleanly and be used up entirely; missing or trailing bytes both mean
    // damage.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        ThrowDamaged(fileName);
    return sheets;
}

} // namespace

bool XlsSupported() {
    return true;
}

// Reading always goes through the separate process; ReadXlsHere runs only inside the child.
std::vector<Sheet> ReadXlsSheets(const QString& path, const QString& fileName) {
    return ReadXlsApart(path, fileName);
}

void SetXlsReaderProgram(const QString& program) {
    ReaderProgram() = program;
}

// Returns nothing unless the raw argv[1] is the option, so any other command line goes on as
// usual. Exit codes: 2 for wrong arguments, 4 when the answer cannot be written. A refusal still
// exits 0, since the answer itself carries it.
std::optional<int> RunXlsReaderCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kReadXlsOption) != 0)
        return std::nullopt;
    // Program, option, path and shown name: exactly four.
    if (argc != 4)
        return 2;
    // The arguments as Qt reads them: on Windows from the wide command line, as the names of
    // files in any language are only there.
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
#if defined(Q_OS_WIN)
    // The answer is bytes: no line ends are to be changed on their way.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1)
        return 4;
#endif
    // argv index 2 is the path to open; index 3 is the name used only in messages.
    const QByteArray answer = Answer(arguments.at(2), arguments.at(3));
    return std::fwrite(answer.constData(), 1, static_cast<std::size_t>(answer.size()), stdout) ==
                       static_cast<std::size_t>(answer.size()) &&
                   std::fflush(stdout) == 0
               ? 0
               : 4;
}

#else

bool XlsSupported() {
    return false;
}

void SetXlsReaderProgram(const QString&) {}

std::optional<int> RunXlsReaderCommand(int argc, char** argv) {
    // The option is still recognised, so a parent that starts this build gets exit code 2 and
    // reports the file as damaged.
    if (argc < 2 || std::string_view(argv[1]) != kReadXlsOption)
        return std::nullopt;
    return 2;
}

// XlsxSupported may load libzip here, so that .xlsx is offered only when this build can read it.
std::vector<Sheet> ReadXlsSheets(const QString&, const QString& fileName) {
    throw EClassList(
        QString(QStringLiteral("这个版本的 Tavrin 不能读取 .xls 文件：请在 Excel 中把名单") +
                Quoted(fileName) +
                (XlsxSupported() ? QStringLiteral("另存为 .xlsx 或 .csv 文件后再打开。")
                                 : QStringLiteral("另存为 .csv 文件后再打开。")))
            .toStdString());
}

#endif

} // namespace tavrin::records
