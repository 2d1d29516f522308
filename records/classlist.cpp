// The class-list reader: the file's bytes become rows (lines of text, or a worksheet's cells),
// a header or the first 学号 say where the columns are, and the row rules turn the rows into
// students or into the message that says which sheet and row is wrong and why.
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

[[noreturn]] void RefuseTooLarge(const QString& fileName) {
    Refuse(InList(fileName) + QStringLiteral("大于 8 MB，没有打开。"));
}

// One cell of a row as the rules take it.
struct Cell {
    int column = 0;               // from 0: the place in a line of text, the column of a worksheet
    QString text;                 // trimmed
    std::optional<double> number; // the value of a worksheet's number cell
    bool quoted = false;          // a text cell in double quotes
    bool formula = false;         // a formula whose result the file does not hold
};

// One row of the list: a line of a text file, or a worksheet's row.
struct ListRow {
    qint64 line = 0;
    std::vector<Cell> cells; // by column; a line's empty cells too
    bool text = false;       // a line of a text file
};

bool IsBlank(QChar c) {
    return c.isSpace();
}

bool IsDelimiter(QChar c) {
    return c == u'\t' || c == u',' || c == u'，';
}

QChar AsciiDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') // full-width digits, as a Chinese input method types them
        return QChar(u'0' + (u - u'０'));
    return c;
}

enum class Whole { Yes, No, TooLarge };
struct WholeNumber {
    Whole kind = Whole::No;
    qint64 value = 0;
};

// Digits, with a minus sign in front or not.
WholeNumber ParseWhole(QStringView text) {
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
        const char16_t u = AsciiDigit(c).unicode();
        if (u < u'0' || u > u'9')
            return {};
        const auto digit = static_cast<quint64>(u - u'0');
        if (!tooLarge && magnitude > (kMost - digit) / 10)
            tooLarge = true;
        else if (!tooLarge)
            magnitude = magnitude * 10 + digit;
    }
    if (tooLarge || (!negative && magnitude == kMost))
        return {Whole::TooLarge, 0};
    const qint64 value =
        negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return {Whole::Yes, value};
}

// A 学号 as a code: letters, digits, "-" and "_", with a digit among them ("S001",
// "G1101012016", a number too long for 64 bits).
constexpr qsizetype kLongestCode = 32;
bool IsCode(QStringView text) {
    if (text.isEmpty() || text.size() > kLongestCode)
        return false;
    bool digit = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        digit = digit || (u >= u'0' && u <= u'9');
        const bool letter = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!letter && !(u >= u'0' && u <= u'9') && u != u'-' && u != u'_')
            return false;
    }
    return digit;
}

enum class LabelKind { Label, NotWhole, NotLabel };
struct Label {
    LabelKind kind = LabelKind::NotLabel;
    QString text;
};

// The 学号 a cell gives: a whole number as its digits ("007" is 7, and "1.0", as pandas writes
// whole numbers, is 1), a code as written (full-width digits as ASCII ones).
Label LabelOf(const Cell& cell) {
    if (cell.number) {
        const double value = *cell.number;
        // 2^63, exactly representable: the values below it and from -2^63 up fit 64 bits.
        constexpr double kLimit = 9223372036854775808.0;
        if (value != std::floor(value) || value >= kLimit || value < -kLimit)
            return {LabelKind::NotWhole, {}};
        return {LabelKind::Label, QString::number(static_cast<qint64>(value))};
    }
    QString text;
    text.reserve(cell.text.size());
    for (const QChar c : cell.text)
        text += AsciiDigit(c);
    QStringView whole = text;
    if (const qsizetype point = text.indexOf(u'.'); point > 0) {
        const QStringView fraction = QStringView(text).sliced(point + 1);
        if (!fraction.isEmpty() &&
            std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
            whole = QStringView(text).left(point);
    }
    const WholeNumber number = ParseWhole(whole);
    if (number.kind == Whole::Yes)
        return {LabelKind::Label, QString::number(number.value)};
    if (number.kind == Whole::TooLarge && !whole.startsWith(u'-') && whole.size() <= kLongestCode)
        return {LabelKind::Label, whole.toString()};
    if (IsCode(text))
        return {LabelKind::Label, text};
    bool decimal = false;
    text.toDouble(&decimal);
    return {decimal ? LabelKind::NotWhole : LabelKind::NotLabel, {}};
}

bool IsLabel(const Cell& cell) {
    return !cell.formula && LabelOf(cell).kind != LabelKind::NotLabel;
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
std::vector<ListRow> TextRows(QByteArrayView bytes, const QString& fileName,
                              const ListProgress& progress, qsizetype& replaced) {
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
        if (!blank) {
            if (static_cast<qint64>(rows.size()) == kListRowLimit)
                ThrowTooManyRows(fileName);
            ListRow row;
            row.line = line;
            row.text = true;
            for (std::size_t i = 0; i < cells.size() && i < std::size_t{kRowCellLimit}; ++i)
                row.cells.push_back(
                    {static_cast<int>(i), cells[i].text, std::nullopt, cells[i].quoted, false});
            rows.push_back(std::move(row));
            if (progress && rows.size() % kRowsPerStep == 0 && !progress(at, text.size()))
                throw ListReadStopped{};
        }
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        at = end + 1;
    }
    return rows;
}

// A worksheet's rows, its columns from the first that has anything in it: a table that starts
// in column B is read as from A.
std::vector<ListRow> SheetRows(const std::vector<SheetRow>& sheet) {
    int firstColumn = std::numeric_limits<int>::max();
    for (const SheetRow& row : sheet) {
        if (!row.cells.empty())
            firstColumn = std::min(firstColumn, row.cells.front().column);
    }
    std::vector<ListRow> rows;
    rows.reserve(sheet.size());
    for (const SheetRow& sheetRow : sheet) {
        ListRow row;
        row.line = sheetRow.row;
        for (const SheetCell& cell : sheetRow.cells)
            row.cells.push_back({cell.column - firstColumn, cell.text.trimmed(), cell.number, false,
                                 cell.formulaWithoutValue});
        rows.push_back(std::move(row));
    }
    return rows;
}

// The row with its first cell apart at blanks, "3 张三" as "3" and "张三", into at most
// `pieces` cells, the last of them the rest; the later cells move right. Only an unquoted text
// cell is parted, and only when it stands alone or, in a text file, starts with a 学号
// (`always` parts it whatever it starts with, as a header is).
std::vector<Cell> Parted(const ListRow& row, int pieces, bool always = false) {
    if (row.cells.empty() || row.cells[0].quoted || row.cells[0].number || pieces < 2)
        return row.cells;
    const QString& first = row.cells[0].text;
    std::vector<Cell> parts;
    qsizetype at = 0;
    while (at < first.size() && static_cast<int>(parts.size()) < pieces - 1) {
        qsizetype end = at;
        while (end < first.size() && !IsBlank(first[end]))
            ++end;
        if (end == first.size())
            break;
        parts.push_back(
            {static_cast<int>(parts.size()), first.mid(at, end - at), std::nullopt, false, false});
        at = end;
        while (at < first.size() && IsBlank(first[at]))
            ++at;
    }
    if (parts.empty())
        return row.cells;
    const bool alone = std::all_of(row.cells.begin() + 1, row.cells.end(),
                                   [](const Cell& c) { return c.text.isEmpty() && !c.number; });
    if (!always && !alone && !(row.text && IsLabel(parts[0])))
        return row.cells;
    parts.push_back({static_cast<int>(parts.size()), first.mid(at), std::nullopt, false, false});
    const int shift = static_cast<int>(parts.size()) - 1;
    for (std::size_t i = 1; i < row.cells.size(); ++i) {
        Cell moved = row.cells[i];
        moved.column += shift;
        parts.push_back(std::move(moved));
    }
    return parts;
}

const Cell* CellAt(const std::vector<Cell>& cells, int column) {
    for (const Cell& cell : cells) {
        if (cell.column == column)
            return cell.text.isEmpty() && !cell.number && !cell.formula ? nullptr : &cell;
    }
    return nullptr;
}

// Header words: those of the 学号's column, the likeliest first (a 学号 column wins over a
// 序号 beside it), and those of the name's.
int NumberWordRank(const QString& text) {
    static const QStringList kWords = {
        QStringLiteral("学号"),     QStringLiteral("学籍号"), QStringLiteral("考号"),
        QStringLiteral("准考证号"), QStringLiteral("编号"),   QStringLiteral("号码"),
        QStringLiteral("座号"),     QStringLiteral("序号"),   QStringLiteral("id"),
        QStringLiteral("no"),       QStringLiteral("no.")};
    return static_cast<int>(kWords.indexOf(text.toLower()));
}

bool IsNameWord(const QString& text) {
    static const QStringList kWords = {QStringLiteral("姓名"),     QStringLiteral("名字"),
                                       QStringLiteral("学生姓名"), QStringLiteral("学生"),
                                       QStringLiteral("名单"),     QStringLiteral("name")};
    return kWords.contains(text, Qt::CaseInsensitive);
}

// A comment: a line that starts with "#" or "//", or a lone note ("注：…", "合计 45 人").
bool IsComment(const ListRow& row) {
    const Cell* first = nullptr;
    int filled = 0;
    for (const Cell& cell : row.cells) {
        if (cell.text.isEmpty() && !cell.number)
            continue;
        if (first == nullptr)
            first = &cell;
        ++filled;
    }
    if (first == nullptr || first->number)
        return false;
    if (first->text.startsWith(u'#') || first->text.startsWith(QStringLiteral("//")))
        return true;
    static const QStringList kNotes = {QStringLiteral("注："), QStringLiteral("注:"),
                                       QStringLiteral("备注"), QStringLiteral("说明"),
                                       QStringLiteral("合计"), QStringLiteral("总计"),
                                       QStringLiteral("共计"), QStringLiteral("以上")};
    return filled == 1 && std::any_of(kNotes.begin(), kNotes.end(), [first](const QString& note) {
               return first->text.startsWith(note);
           });
}

// Where the list's columns are and where its students start.
struct Layout {
    std::size_t first = 0; // the first row of students
    int number = -1;       // the 学号's column; -1 for names alone, numbered by their place
    int name = 0;
    bool header = false; // found by a header row that names its columns
};

constexpr std::size_t kHeaderSearch = 10;

std::optional<Layout> HeaderLayout(const std::vector<ListRow>& rows) {
    for (std::size_t i = 0; i < std::min(rows.size(), kHeaderSearch); ++i) {
        const std::vector<Cell> cells = Parted(rows[i], kRowCellLimit, true);
        int number = -1;
        int rank = std::numeric_limits<int>::max();
        int name = -1;
        for (const Cell& cell : cells) {
            if (cell.number)
                continue;
            const int r = NumberWordRank(cell.text);
            if (r >= 0 && r < rank) {
                rank = r;
                number = cell.column;
            }
            if (name < 0 && IsNameWord(cell.text))
                name = cell.column;
        }
        if (number < 0 && name < 0)
            continue;
        if (name < 0) { // the name's column unnamed: the one after the 学号's
            name = number + 1;
            for (const Cell& cell : cells) {
                if (cell.column > number && !cell.text.isEmpty()) {
                    name = cell.column;
                    break;
                }
            }
        }
        return Layout{i + 1, number, name, true};
    }
    return std::nullopt;
}

Layout FindLayout(const std::vector<ListRow>& rows) {
    if (const std::optional<Layout> header = HeaderLayout(rows))
        return *header;
    // The rows are "学号 姓名" when one of the first three starts with a 学号; the rows above it
    // are a heading row, perhaps under a title row. A title is a lone cell; under a first row of
    // two cells, the second row is no title but a student whose 学号 is wrong.
    constexpr std::size_t kHeaderRows = 2;
    for (std::size_t i = 0; i < std::min(rows.size(), kHeaderRows + 1); ++i) {
        const std::vector<Cell> cells = Parted(rows[i], 2);
        if (const Cell* first = CellAt(cells, 0); first != nullptr && IsLabel(*first)) {
            if (i == kHeaderRows && CellAt(Parted(rows[0], 2), 1) != nullptr)
                i = 1;
            return Layout{i, 0, 1, false};
        }
    }
    return Layout{0, -1, 0, false};
}

struct Place {
    const QString& fileName;
    const QString& sheet; // empty for a text file
};

QString AtRow(const Place& place, qint64 line) {
    QString at = InList(place.fileName);
    if (!place.sheet.isEmpty())
        at += QStringLiteral("工作表") + Quoted(place.sheet);
    return at + QStringLiteral("第 %1 行").arg(line);
}

[[noreturn]] void RefuseFormula(const Place& place, qint64 line) {
    Refuse(AtRow(place, line) +
           QStringLiteral("是公式，但文件中没有保存公式的结果（用程序写出的表格常会这样）。请在 "
                          "Excel 或 WPS 中打开名单，确认结果都已算出后保存一次；或者把这些单元格"
                          "复制后“选择性粘贴”为“数值”，再保存并打开。"));
}

QString NameAt(const std::vector<Cell>& cells, int column, const Place& place, qint64 line) {
    const Cell* cell = CellAt(cells, column);
    if (cell != nullptr && cell->formula)
        RefuseFormula(place, line);
    if (cell == nullptr || cell->text.isEmpty())
        Refuse(AtRow(place, line) + QStringLiteral("没有姓名。"));
    if (cell->text.size() > kCellLimit)
        Refuse(AtRow(place, line) +
               QStringLiteral("的姓名太长（超过 %1 个字符）。").arg(kCellLimit));
    return cell->text;
}

// The students of the rows; an empty list when they hold none.
std::vector<ClassEntry> ApplyRules(const std::vector<ListRow>& rows, const Place& place,
                                   const Layout& layout, const ListProgress& progress) {
    std::vector<ClassEntry> entries;
    const auto keep = [&](ClassEntry entry) {
        if (static_cast<qsizetype>(entries.size()) == kMostStudents)
            ThrowTooManyRows(place.fileName);
        entries.push_back(std::move(entry));
        if (progress && entries.size() % kRowsPerStep == 0 &&
            !progress(static_cast<qint64>(entries.size()), static_cast<qint64>(rows.size())))
            throw ListReadStopped{};
    };
    if (layout.number < 0) {
        qint64 number = 0;
        for (std::size_t i = layout.first; i < rows.size(); ++i) {
            const ListRow& row = rows[i];
            if (IsComment(row))
                continue;
            if (layout.header && CellAt(row.cells, layout.name) == nullptr &&
                std::none_of(row.cells.begin(), row.cells.end(), [&](const Cell& c) {
                    return c.column < layout.name && !c.text.isEmpty();
                }))
                continue; // only other columns filled: notes beside the list
            keep({QString::number(++number), NameAt(row.cells, layout.name, place, row.line)});
        }
        return entries;
    }
    QHash<QString, qint64> lineOf;
    for (std::size_t i = layout.first; i < rows.size(); ++i) {
        const ListRow& row = rows[i];
        if (IsComment(row))
            continue;
        const std::vector<Cell> cells = Parted(row, std::max(layout.number, layout.name) + 1);
        const Cell* numberCell = CellAt(cells, layout.number);
        const Cell* nameCell = CellAt(cells, layout.name);
        if (numberCell == nullptr && nameCell == nullptr)
            continue; // only other columns filled
        if (numberCell != nullptr && numberCell->formula)
            RefuseFormula(place, row.line);
        if (numberCell == nullptr)
            Refuse(AtRow(place, row.line) + QStringLiteral("没有学号。"));
        const Label label = LabelOf(*numberCell);
        if (label.kind == LabelKind::NotLabel && nameCell == nullptr)
            Refuse(AtRow(place, row.line) + QStringLiteral("只有") + Shown(numberCell->text) +
                   QStringLiteral("，没有学号。"));
        if (label.kind == LabelKind::NotWhole)
            Refuse(AtRow(place, row.line) + QStringLiteral("：学号") + Shown(numberCell->text) +
                   QStringLiteral("不是整数。"));
        if (label.kind == LabelKind::NotLabel)
            Refuse(AtRow(place, row.line) + QStringLiteral("：学号") + Shown(numberCell->text) +
                   QStringLiteral("既不是整数，也不是由字母和数字组成的编号。"));
        const QString name = NameAt(cells, layout.name, place, row.line);
        if (const auto seen = lineOf.constFind(label.text); seen != lineOf.cend())
            Refuse(AtRow(place, row.line) +
                   QStringLiteral("：学号 %1 与第 %2 行重复。").arg(label.text).arg(*seen));
        lineOf.insert(label.text, row.line);
        keep({label.text, name});
    }
    return entries;
}

[[noreturn]] void RefuseEmpty(const QString& fileName) {
    Refuse(InList(fileName) + QStringLiteral("中没有学生。"));
}

std::vector<Sheet> WorkbookSheets(QByteArrayView bytes, const QString& fileName,
                                  const QString& path, const ListProgress& progress) {
    switch (SniffWorkbook(bytes)) {
    case WorkbookKind::Zip:
        return ReadXlsxSheets(bytes, fileName, progress);
    case WorkbookKind::Compound: {
        if (!path.isEmpty() || !XlsSupported())
            return ReadXlsSheets(path, fileName);
        // FreeXL reads only files.
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/tavrin-list-XXXXXX.xls"));
        if (!copy.open() || copy.write(bytes.data(), bytes.size()) != bytes.size() || !copy.flush())
            Refuse(QStringLiteral("无法读取名单") + Quoted(fileName) +
                   QStringLiteral("：不能写临时文件。"));
        return ReadXlsSheets(copy.fileName(), fileName);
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

// A sheet of a few rows under no header: perhaps a cover sheet before the list.
constexpr std::size_t kLongestCover = 5;

// The progress of reading (the first half) and of the row rules (the second).
struct Halves {
    ListProgress reading;
    ListProgress rules;
};
Halves Halved(const ListProgress& progress) {
    if (!progress)
        return {};
    constexpr qint64 kHalf = 1000;
    return {[progress](qint64 done, qint64 total) {
                return progress(kHalf * done / std::max<qint64>(total, 1), 2 * kHalf);
            },
            [progress](qint64 done, qint64 total) {
                return progress(kHalf + kHalf * done / std::max<qint64>(total, 1), 2 * kHalf);
            }};
}

ClassList ReadWorkbook(QByteArrayView bytes, const QString& fileName, const QString& path,
                       const Halves& halves) {
    const QString listName = QFileInfo(fileName).completeBaseName();
    const std::vector<Sheet> sheets = WorkbookSheets(bytes, fileName, path, halves.reading);
    // The first visible sheet with a list. One without students, or one that may be a cover
    // (a few rows under no header), gives way to a later sheet with a header.
    std::optional<ClassList> cover;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const std::vector<ListRow> rows = SheetRows(sheets[s].rows);
        const Layout layout = FindLayout(rows);
        const bool weak = !layout.header;
        if (cover && weak)
            continue;
        std::vector<ClassEntry> entries =
            ApplyRules(rows, Place{fileName, sheets[s].name}, layout, halves.rules);
        if (entries.empty())
            continue;
        ClassList list(listName, std::move(entries), s == 0 ? QString() : sheets[s].name);
        if (!weak || list.size() > qsizetype{kLongestCover})
            return list;
        cover = std::move(list);
    }
    if (cover)
        return *cover;
    RefuseEmpty(fileName);
}

ClassList Parse(QByteArrayView bytes, ListFormat format, const QString& fileName,
                const QString& path, const ListProgress& progress = {}) {
    const Halves halves = Halved(progress);
    if (format != ListFormat::Text && format != ListFormat::Csv)
        return ReadWorkbook(bytes, fileName, path, halves);
    qsizetype replaced = 0;
    const std::vector<ListRow> rows = TextRows(bytes, fileName, halves.reading, replaced);
    std::vector<ClassEntry> entries =
        ApplyRules(rows, Place{fileName, QString()}, FindLayout(rows), halves.rules);
    if (entries.empty())
        RefuseEmpty(fileName);
    return ClassList(QFileInfo(fileName).completeBaseName(), std::move(entries), QString(),
                     replaced);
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

ClassList::ClassList(QString name, std::vector<ClassEntry> entries, QString sheet,
                     qsizetype replaced)
    : name_(std::move(name)), entries_(std::move(entries)), sheet_(std::move(sheet)),
      replaced_(replaced) {
    byNumber_.reserve(static_cast<qsizetype>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        byNumber_.insert(entries_[i].number, static_cast<qsizetype>(i));
        const WholeNumber number = ParseWhole(entries_[i].number);
        if (!numeric_ || number.kind != Whole::Yes ||
            number.value < std::numeric_limits<std::int32_t>::min() ||
            number.value > std::numeric_limits<std::int32_t>::max()) {
            numeric_ = false;
            continue;
        }
        smallest_ = i == 0 ? number.value : std::min(smallest_, number.value);
        largest_ = i == 0 ? number.value : std::max(largest_, number.value);
    }
    if (!numeric_)
        smallest_ = largest_ = 0;
}

QString ClassList::caption() const {
    const QString sheet =
        sheet_.isEmpty() ? QString() : QStringLiteral("（工作表") + Quoted(sheet_) + u'）';
    return QStringLiteral("%1%2 %3 人").arg(name_, sheet).arg(size());
}

std::optional<QString> ClassList::nameOf(QStringView number) const {
    const auto found = byNumber_.constFind(number.toString());
    if (found == byNumber_.cend())
        return std::nullopt;
    return entries_[static_cast<std::size_t>(*found)].name;
}

namespace {

ClassList ReadListFile(const QString& path, const ListProgress& progress) {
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
    return Parse(read.bytes, *format, fileName, info.absoluteFilePath(), progress);
}

} // namespace

ClassList ReadClassList(const QString& path) {
    return ReadListFile(path, {});
}

std::optional<ClassList> ReadClassList(const QString& path, const ListProgress& progress) {
    try {
        return ReadListFile(path, progress);
    } catch (const ListReadStopped&) {
        return std::nullopt;
    }
}

ClassList ParseClassList(QByteArrayView bytes, ListFormat format, const QString& fileName) {
    if (bytes.size() > kClassListLimit)
        RefuseTooLarge(fileName);
    return Parse(bytes, format, fileName, QString());
}

} // namespace tavrin::records
