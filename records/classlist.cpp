// The class-list reader: the file's bytes become rows (lines of text, or a worksheet's first
// cells), and the row rules turn the rows into students or into the message that says which row
// is wrong.
#include "classlist.h"

#include "regularfile.h"
#include "textcodec.h"
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::records {

namespace {

QString Quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// A cell's text as a message quotes it: long texts are cut.
QString Shown(const QString& text) {
    constexpr qsizetype kLongest = 24;
    return Quoted(text.size() > kLongest ? text.left(kLongest) + QStringLiteral("…") : text);
}

[[noreturn]] void Refuse(const QString& text) {
    throw EClassList(text.toStdString());
}

QString InList(const QString& fileName) {
    return QStringLiteral("名单") + Quoted(fileName);
}

QString AtRow(const QString& fileName, qint64 line) {
    return InList(fileName) + QStringLiteral("第 %1 行").arg(line);
}

[[noreturn]] void RefuseTooLarge(const QString& fileName) {
    Refuse(InList(fileName) + QStringLiteral("大于 8 MB，没有打开。"));
}

// One row of the list as the rules take it.
struct ListRow {
    qint64 line = 0; // the line of a text file, the row of a worksheet
    // The cell that holds the 学号 when the rows are "学号 姓名", and its value when it is a
    // number cell of a worksheet.
    QString numberText;
    std::optional<double> numberValue;
    // The name when the rows are "学号 姓名", and when they are names alone.
    QString numberedName;
    QString aloneName;
};

enum class Whole { Yes, No, TooLarge };
struct WholeNumber {
    Whole kind = Whole::No;
    qint64 value = 0;
};

int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'０' && u <= u'９') // full-width digits, as a Chinese input method types them
        return u - u'０';
    return -1;
}

// Digits, with a minus sign in front or not.
WholeNumber ParseWhole(QStringView text) {
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.sliced(1);
    if (text.isEmpty())
        return {};
    // The magnitude may reach 2^63 for the most negative value.
    constexpr quint64 kMost = quint64{1} << 63;
    quint64 magnitude = 0;
    bool tooLarge = false;
    for (const QChar c : text) {
        const int digit = DigitValue(c);
        if (digit < 0)
            return {};
        if (!tooLarge && magnitude > (kMost - static_cast<quint64>(digit)) / 10)
            tooLarge = true;
        else if (!tooLarge)
            magnitude = magnitude * 10 + static_cast<quint64>(digit);
    }
    if (tooLarge || (!negative && magnitude == kMost))
        return {Whole::TooLarge, 0};
    const qint64 value =
        negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return {Whole::Yes, value};
}

WholeNumber ReadNumber(const ListRow& row) {
    if (!row.numberValue)
        return ParseWhole(row.numberText);
    const double value = *row.numberValue;
    if (value != std::floor(value))
        return {};
    // 2^63, exactly representable: the values below it and from -2^63 up fit 64 bits.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit || value < -kLimit)
        return {Whole::TooLarge, 0};
    return {Whole::Yes, static_cast<qint64>(value)};
}

bool IsBlank(QChar c) {
    return c.isSpace();
}

bool IsDelimiter(QChar c) {
    return c == u'\t' || c == u',' || c == u'，';
}

// The row made of its first cell and the next one: a first cell "3 张三" is the 学号 and the
// name apart by blanks (as is "x 张三" when nothing follows it, so that a message can quote
// the wrong 学号 alone); a quoted first cell is one cell whatever it holds.
ListRow MakeRow(qint64 line, const QString& first, bool quoted, const QString& second) {
    ListRow row;
    row.line = line;
    row.aloneName = first;
    if (!quoted) {
        const auto blank = std::find_if(first.begin(), first.end(), IsBlank);
        if (blank != first.end()) {
            const qsizetype at = blank - first.begin();
            const QString token = first.left(at);
            if (ParseWhole(token).kind != Whole::No || second.isEmpty()) {
                row.numberText = token;
                row.numberedName = first.mid(at).trimmed();
                return row;
            }
        }
    }
    row.numberText = first;
    row.numberedName = second;
    return row;
}

struct TextCell {
    QString text;
    bool quoted = false;
};

// A line's cells, apart at tabs, commas and "，". A cell in double quotes, as spreadsheets write
// CSV, may hold those; "" in it is one quote.
std::vector<TextCell> SplitLine(QStringView line) {
    std::vector<TextCell> cells;
    qsizetype at = 0;
    const qsizetype end = line.size();
    for (;;) {
        while (at < end && IsBlank(line[at]) && !IsDelimiter(line[at]))
            ++at;
        TextCell cell;
        if (at < end && line[at] == u'"') {
            cell.quoted = true;
            ++at;
            while (at < end) {
                if (line[at] == u'"') {
                    if (at + 1 < end && line[at + 1] == u'"') {
                        cell.text += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                cell.text += line[at++];
            }
        }
        const qsizetype start = at;
        while (at < end && !IsDelimiter(line[at]))
            ++at;
        cell.text += line.sliced(start, at - start);
        cell.text = cell.text.trimmed();
        cells.push_back(std::move(cell));
        if (at == end)
            break;
        ++at; // the delimiter
    }
    return cells;
}

// The rows of a text list; `replaced` is how many places could not be read as text.
std::vector<ListRow> TextRows(QByteArrayView bytes, qsizetype& replaced) {
    const DecodedText decoded = DecodeText(bytes);
    replaced = decoded.replaced;
    const QString& text = decoded.text;
    std::vector<ListRow> rows;
    qint64 line = 0;
    qsizetype at = 0;
    while (at <= text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++line;
        const std::vector<TextCell> cells = SplitLine(QStringView(text).sliced(at, end - at));
        const bool blank = std::all_of(cells.begin(), cells.end(),
                                       [](const TextCell& c) { return c.text.isEmpty(); });
        if (!blank)
            rows.push_back(MakeRow(line, cells[0].text, cells[0].quoted,
                                   cells.size() > 1 ? cells[1].text : QString()));
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        at = end + 1;
    }
    return rows;
}

// The worksheet's rows from the first column that has anything in it: a table that starts in
// column B is read as from A.
std::vector<ListRow> SheetRows(const std::vector<SheetRow>& sheet) {
    int firstColumn = std::numeric_limits<int>::max();
    for (const SheetRow& row : sheet) {
        if (!row.cells.empty())
            firstColumn = std::min(firstColumn, row.cells.front().column);
    }
    std::vector<ListRow> rows;
    for (const SheetRow& sheetRow : sheet) {
        const SheetCell* first = nullptr;
        const SheetCell* second = nullptr;
        for (const SheetCell& cell : sheetRow.cells) {
            if (cell.column == firstColumn)
                first = &cell;
            else if (cell.column == firstColumn + 1)
                second = &cell;
        }
        if (first == nullptr && second == nullptr)
            continue;
        const QString firstText = first ? first->text.trimmed() : QString();
        const QString secondText = second ? second->text.trimmed() : QString();
        if (first != nullptr && first->number) {
            ListRow row;
            row.line = sheetRow.row;
            row.numberText = firstText;
            row.numberValue = first->number;
            row.numberedName = secondText;
            row.aloneName = firstText;
            rows.push_back(std::move(row));
        } else {
            rows.push_back(MakeRow(sheetRow.row, firstText, false, secondText));
        }
    }
    return rows;
}

// A heading over names alone.
bool IsHeadingWord(const QString& text) {
    static const QStringList kWords = {
        QStringLiteral("姓名"),     QStringLiteral("名字"), QStringLiteral("学生"),
        QStringLiteral("学生姓名"), QStringLiteral("名单"), QStringLiteral("学号"),
        QStringLiteral("序号"),     QStringLiteral("编号"), QStringLiteral("name")};
    return kWords.contains(text, Qt::CaseInsensitive);
}

std::vector<ClassEntry> ApplyRules(const std::vector<ListRow>& rows, const QString& fileName) {
    // The rows are "学号 姓名" when one of the first three starts with a whole number; the
    // rows above it are the header: a heading row, perhaps under a title row. A title is a
    // lone cell; under a first row of two cells, the second row is no title but a student whose
    // 学号 is wrong.
    constexpr std::size_t kHeaderRows = 2;
    std::optional<std::size_t> firstNumbered;
    for (std::size_t i = 0; i < std::min(rows.size(), kHeaderRows + 1); ++i) {
        if (ReadNumber(rows[i]).kind != Whole::No) {
            firstNumbered = i;
            break;
        }
    }
    if (firstNumbered == kHeaderRows && !rows[0].numberedName.isEmpty())
        firstNumbered = 1;

    std::vector<ClassEntry> entries;
    if (firstNumbered) {
        QHash<qint64, qint64> lineOf;
        for (std::size_t i = *firstNumbered; i < rows.size(); ++i) {
            const ListRow& row = rows[i];
            const WholeNumber number = ReadNumber(row);
            if (number.kind == Whole::No)
                Refuse(AtRow(fileName, row.line) + QStringLiteral("：学号") +
                       Shown(row.numberText) + QStringLiteral("不是整数。"));
            if (number.kind == Whole::TooLarge)
                Refuse(AtRow(fileName, row.line) + QStringLiteral("：学号") +
                       Shown(row.numberText) + QStringLiteral("太大。"));
            if (row.numberedName.isEmpty())
                Refuse(AtRow(fileName, row.line) + QStringLiteral("没有姓名。"));
            if (const auto seen = lineOf.constFind(number.value); seen != lineOf.cend())
                Refuse(AtRow(fileName, row.line) +
                       QStringLiteral("：学号 %1 与第 %2 行重复。").arg(number.value).arg(*seen));
            lineOf.insert(number.value, row.line);
            entries.push_back({number.value, row.numberedName});
        }
    } else {
        std::size_t first = 0;
        for (std::size_t i = 0; i < std::min(rows.size(), kHeaderRows); ++i) {
            if (IsHeadingWord(rows[i].aloneName))
                first = i + 1;
        }
        qint64 number = 0;
        for (std::size_t i = first; i < rows.size(); ++i) {
            if (rows[i].aloneName.isEmpty())
                Refuse(AtRow(fileName, rows[i].line) + QStringLiteral("没有姓名。"));
            entries.push_back({++number, rows[i].aloneName});
        }
    }
    if (entries.empty())
        Refuse(InList(fileName) + QStringLiteral("中没有学生。"));
    return entries;
}

std::vector<SheetRow> WorkbookRows(QByteArrayView bytes, const QString& fileName,
                                   const QString& path) {
    switch (SniffWorkbook(bytes)) {
    case WorkbookKind::Zip:
        return ReadXlsxRows(bytes, fileName);
    case WorkbookKind::Compound: {
        if (!path.isEmpty() || !XlsSupported())
            return ReadXlsRows(path, fileName);
        // FreeXL reads only files.
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/tavrin-list-XXXXXX.xls"));
        if (!copy.open() || copy.write(bytes.data(), bytes.size()) != bytes.size() || !copy.flush())
            Refuse(QStringLiteral("无法读取名单") + Quoted(fileName) +
                   QStringLiteral("：不能写临时文件。"));
        return ReadXlsRows(copy.fileName(), fileName);
    }
    case WorkbookKind::Markup:
        Refuse(QStringLiteral("无法读取名单") + Quoted(fileName) +
               QStringLiteral("：它不是 Excel 工作簿，而是网页或 XML 格式的表格。请在 Excel 中"
                              "把它另存为 .xlsx 文件后再打开。"));
    case WorkbookKind::Unknown:
        break;
    }
    ThrowDamagedWorkbook(fileName);
}

ClassList Parse(QByteArrayView bytes, ListFormat format, const QString& fileName,
                const QString& path) {
    const bool text = format == ListFormat::Text || format == ListFormat::Csv;
    qsizetype replaced = 0;
    const std::vector<ListRow> rows =
        text ? TextRows(bytes, replaced) : SheetRows(WorkbookRows(bytes, fileName, path));
    return ClassList(QFileInfo(fileName).completeBaseName(), ApplyRules(rows, fileName), replaced);
}

} // namespace

std::optional<ListFormat> ListFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"txt")
        return ListFormat::Text;
    if (suffix == u"csv")
        return ListFormat::Csv;
    if (suffix == u"xlsx")
        return ListFormat::Xlsx;
    if (suffix == u"xls")
        return ListFormat::Xls;
    return std::nullopt;
}

bool CanReadXls() {
    return XlsSupported();
}

bool CanReadXlsx() {
    return XlsxSupported();
}

ClassList::ClassList(QString name, std::vector<ClassEntry> entries, qsizetype replaced)
    : name_(std::move(name)), entries_(std::move(entries)), replaced_(replaced) {
    byNumber_.reserve(static_cast<qsizetype>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const qint64 number = entries_[i].number;
        byNumber_.insert(number, static_cast<qsizetype>(i));
        smallest_ = i == 0 ? number : std::min(smallest_, number);
        largest_ = i == 0 ? number : std::max(largest_, number);
    }
}

std::optional<QString> ClassList::nameOf(qint64 number) const {
    const auto found = byNumber_.constFind(number);
    if (found == byNumber_.cend())
        return std::nullopt;
    return entries_[static_cast<std::size_t>(*found)].name;
}

ClassList ReadClassList(const QString& path) {
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const std::optional<ListFormat> format = ListFormatOf(fileName);
    if (!format)
        Refuse(QStringLiteral("无法识别名单") + Quoted(fileName) +
               QStringLiteral("的格式：名单应是 .xlsx、.xls、.csv 或 .txt 文件。"));
    if (!info.exists())
        Refuse(QStringLiteral("找不到名单") + Quoted(fileName) + QStringLiteral("：") +
               QDir::toNativeSeparators(info.absoluteFilePath()) + QStringLiteral(" 不存在。"));
    if (info.isDir())
        Refuse(QStringLiteral("无法读取名单") + Quoted(fileName) +
               QStringLiteral("：这是一个文件夹。"));
    if (info.size() > kClassListLimit)
        RefuseTooLarge(fileName);
    // Read as an ordinary file only: a FIFO would wait for a writer for ever.
    const RegularFileBytes read = ReadRegularFile(path, kClassListLimit);
    if (read.refusal == FileRefusal::TooLarge)
        RefuseTooLarge(fileName);
    if (read.refusal != FileRefusal::None)
        Refuse(QStringLiteral("无法读取名单") + Quoted(fileName) + QStringLiteral("：") +
               RefusalText(read));
    return Parse(read.bytes, *format, fileName, info.absoluteFilePath());
}

ClassList ParseClassList(QByteArrayView bytes, ListFormat format, const QString& fileName) {
    if (bytes.size() > kClassListLimit)
        RefuseTooLarge(fileName);
    return Parse(bytes, format, fileName, QString());
}

} // namespace tavrin::records
