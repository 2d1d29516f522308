// Tests of the class-list reader: the committed list files (tests/records/lists/, written by
// make-lists.py with real spreadsheet writers) and what each reads as or the message it gets,
// the row rules on small texts, worksheet XML as other writers put it, and the size limits.
#include "classlist.h"
#include "textcodec.h"
#include "xlsxparts.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#if !defined(Q_OS_WIN)
#include <sys/stat.h>
#endif

using namespace tavrin::records;

namespace {

// Folder of the committed list files, taken from a build-time define; every fixture row is joined
// to it with "/" before reading.
const QString kLists = QStringLiteral(TAVRIN_LIST_FIXTURES);

// The entries as "学号 name" joined by "|", after the sheet read when it is a later one.
QString Shown(const ClassList& list) {
    // Each entry becomes "number name", so the expected strings show both parts and the order
    // entries were read in.
    QStringList shown;
    for (const ClassEntry& entry : list.entries())
        shown << entry.number + u' ' + entry.name;
    // An empty laterSheet means the first sheet was read and no prefix is added; a list read from
    // sheet 学生 gives "[学生] 1 张三|2 李四".
    const QString sheet =
        list.laterSheet().isEmpty() ? QString() : QStringLiteral("[%1] ").arg(list.laterSheet());
    return sheet + shown.join(u'|');
}

// What reading gives: the entries, or "!" and the message.
template <class Read> QString Outcome(Read&& read) {
    // Only EClassList is turned into text; any other exception escapes and fails the test instead
    // of matching an expected string.
    try {
        return Shown(read());
    } catch (const EClassList& refusal) {
        // The leading "!" is how every expected string marks a refusal, and fixtures() relies on
        // it to skip the name check.
        return u'!' + QString::fromStdString(refusal.message());
    }
}

// The default file name is the one quoted in the rowRules and textEncodings messages, so those
// rows must not pass another name.
QString FromText(const QByteArray& bytes, const QString& fileName = QStringLiteral("名单.txt")) {
    return Outcome([&] { return ParseClassList(bytes, ListFormat::Text, fileName); });
}

QString Damaged(const QString& fileName) {
    return QStringLiteral("!无法读取名单“%1”：文件已损坏、受密码保护，或不是 Excel 工作簿。")
        .arg(fileName);
}

// True only when the file opened and every byte was written; Truncate keeps no tail of an earlier,
// longer file.
bool PutFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

// Runs under QTEST_GUILESS_MAIN below; data slots feed the test slot of the same name, one run per
// row.
class TestClassList : public QObject {
    Q_OBJECT

private slots:
    // The .xls reader the program starts as itself is, for this suite, the reader alone.
    void initTestCase() { SetXlsReaderProgram(QStringLiteral(TAVRIN_XLS_READER)); }

    void fixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("outcome");
        // The file name serves both as the data tag and as the file column, so each row is
        // reported under its own file name.
        const auto row = [](const char* file, const QString& outcome) {
            QTest::newRow(file) << QString::fromUtf8(file) << outcome;
        };
        row("三年二班.txt", "1 张三|2 李四|3 王五|5 赵六|6 欧阳 娜娜|8 阿卜杜热合曼·买买提|9 孙悦|"
                            "10 周杰|11 吴敏|12 郑爽|14 王芳|15 冯雪|16 陈晨");
        row("四年一班.csv", "1 张三|2 李 四|3 王\"五\"|10 赵六");
        row("一列姓名.txt", "1 张三|2 李四|3 王五");
        row("姓名表头.csv", "1 张三|2 李四");
        // A build without libzip or FreeXL refuses those workbooks, saying what to save them as.
        const bool xlsx = XlsxSupported();
        // Without workbook support the expected text for that row becomes the request to save the
        // named file as .csv, whatever the workbook holds.
        const auto orNoXlsx = [xlsx](const char* file, const QString& outcome) {
            return xlsx ? outcome
                        : QStringLiteral(
                              "!这个版本的 Tavrin 不能读取 .xlsx 文件：请在 Excel 中把名单"
                              "“%1”另存为 .csv 文件后再打开。")
                              .arg(QString::fromUtf8(file));
        };
        row("五年三班.xlsx",
            orNoXlsx("五年三班.xlsx", "1 张三|2 李 四|5 王五|40 阿卜杜热合曼·买买提"));
        row("六年一班.xlsx", orNoXlsx("六年一班.xlsx", "3 张三|7 李四|12 王五"));
        // The advice names .xlsx only when .xlsx can be read; %1 is filled in per row with the
        // .xls file's name.
        const QString noXls =
            QStringLiteral(
                "!这个版本的 Tavrin 不能读取 .xls 文件：请在 Excel 中把名单“%1”另存为 ") +
            (xlsx ? QStringLiteral(".xlsx 或 .csv 文件后再打开。")
                  : QStringLiteral(".csv 文件后再打开。"));
        const bool xls = XlsSupported();
        // The .xls fixture's 学号 20230105 comes back as an integer, not in exponent form.
        row("二年级一班.xls", xls ? QStringLiteral("1 张三|2 李四|4 欧阳娜娜|20230105 王五")
                                  : noXls.arg("二年级一班.xls"));

        // Columns by their header words, a title and a subtitle above it, notes below.
        row("序号学号姓名.xlsx",
            orNoXlsx("序号学号姓名.xlsx", "20260328 张三|20260301 李四|20260315 王五"));
        row("姓名在前.csv", "12 张三|7 李四|30 王五");
        row("标题行.xlsx", orNoXlsx("标题行.xlsx", "1 张三|2 李四"));
        row("标题行.txt", "1 张三|2 李四");
        // The first visible sheet; a later one after a cover sheet, which the list names.
        row("隐藏工作表.xlsx", orNoXlsx("隐藏工作表.xlsx", "5 张三|6 李四"));
        row("封面.xlsx", orNoXlsx("封面.xlsx", "[学生] 1 张三|2 李四"));
        // 学号 are labels, kept as written; pandas's "1.0" is 1.
        row("编号学号.xlsx",
            orNoXlsx("编号学号.xlsx", "S001 张三|G1101012016 李四|202603010101 王五|"
                                      "110101201001011234 赵六"));
        // The .csv holds numbers written as "1.0" and "2.0", which read as whole 学号 1 and 2.
        row("小数点零.csv", "1 张三|2 李四");

        row("公式.xlsx",
            orNoXlsx(
                "公式.xlsx",
                "!名单“公式.xlsx”工作表“Sheet”第 3 行是公式，但文件中没有保存公式的结果（用程序"
                "写出的表格常会这样）。请在 Excel 或 WPS 中打开名单，确认结果都已算出后保存一"
                "次；或者把这些单元格复制后“选择性粘贴”为“数值”，再保存并打开。"));
        row("工作表中学号不对.xlsx",
            orNoXlsx("工作表中学号不对.xlsx",
                     "!名单“工作表中学号不对.xlsx”工作表“学生”第 3 行：学号“1 2”既不是整数，也不"
                     "是由字母和数字组成的编号。"));
        row("实体.xlsx",
            orNoXlsx("实体.xlsx",
                     "!无法读取名单“实体.xlsx”：工作簿中有 DTD 声明，Excel 和 WPS 写"
                     "的工作簿不会有它。请在 Excel 中把它另存为新的 .xlsx 文件后再打开。"));
        // A duplicate is reported on the later row, with the row of the first use quoted.
        row("重复学号.txt", "!名单“重复学号.txt”第 4 行：学号 2 与第 2 行重复。");
        row("学号不是整数.csv", "!名单“学号不是整数.csv”第 3 行：学号“2.5”不是整数。");
        // Too long for 64 bits, it is a label still.
        row("学号太大.txt", "1 张三|99999999999999999999 李四");
        row("小数学号.xlsx",
            orNoXlsx("小数学号.xlsx",
                     "!名单“小数学号.xlsx”工作表“Sheet”第 2 行：学号“2.5”不是整数。"));
        row("没有姓名.txt", "!名单“没有姓名.txt”第 2 行没有姓名。");
        row("没有姓名.xls", xls ? QStringLiteral("!名单“没有姓名.xls”工作表“名单”第 2 行没有姓名。")
                                : noXls.arg("没有姓名.xls"));
        row("空名单.txt", "!名单“空名单.txt”中没有学生。");
        row("只有表头.csv", "!名单“只有表头.csv”中没有学生。");
        row("空工作表.xlsx", orNoXlsx("空工作表.xlsx", "!名单“空工作表.xlsx”中没有学生。"));
        row("损坏.xlsx", orNoXlsx("损坏.xlsx", Damaged("损坏.xlsx")));
        row("损坏.xls", xls ? Damaged("损坏.xls") : noXls.arg("损坏.xls"));
        row("不是工作簿.xlsx", orNoXlsx("不是工作簿.xlsx", Damaged("不是工作簿.xlsx")));
        // Found by fuzz_classlist: FreeXL reads past a buffer of its own on this file. Under the
        // sanitizers that ends the process FreeXL runs in, which must not be the caller's.
        row("畸形.xls", xls ? Damaged("畸形.xls") : noXls.arg("畸形.xls"));
        // No support check here: this file is refused with the same message whether or not .xls
        // can be read.
        row("网页.xls", "!无法读取名单“网页.xls”：它不是 Excel 工作簿，而是网页或 XML 格式的表格。"
                        "请在 Excel 中把它另存为 .xlsx 文件后再打开。");
    }
    // Each file read from disk and from its bytes alike, and named by its base name.
    void fixtures() {
        QFETCH(QString, file);
        QFETCH(QString, outcome);
        // Both reads below must give the same outcome, so reading from disk adds nothing but the
        // file checks.
        const QString path = kLists + u'/' + file;
        QCOMPARE(Outcome([&] { return ReadClassList(path); }), outcome);
        QFile bytes(path);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        // The format comes from the file name's extension; every fixture name has one the reader
        // knows, so the optional is dereferenced directly.
        QCOMPARE(
            Outcome([&] { return ParseClassList(bytes.readAll(), *ListFormatOf(file), file); }),
            outcome);
        // completeBaseName drops only the last suffix, so "三年二班.txt" names the list "三年二班".
        if (!outcome.startsWith(u'!'))
            QCOMPARE(ReadClassList(path).name(), QFileInfo(file).completeBaseName());
    }

    void rowRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("header apart by blanks")
            << QByteArray("学号 姓名\n1 张三\n2 李四\n") << "1 张三|2 李四";
        // Once a header row is found, a bad value under 学号 is reported as such rather than the row
        // being taken for a title.
        QTest::newRow("a wrong 学号 under the header is no title")
            << QByteArray("学号,姓名\nx,张三\n3,李四\n")
            << "!名单“名单.txt”第 2 行：学号“x”既不是整数，也不是由字母和数字组成的编号。";
        // A single title line above the header is passed over, and the header still picks the
        // columns.
        QTest::newRow("title row over the header")
            << QByteArray("三年二班名单\n学号,姓名\n3,张三\n") << "3 张三";
        // Past two rows above it the first numbered row no longer makes a header.
        QTest::newRow("three rows before the first number")
            << QByteArray("甲\n乙\n丙\n4 丁\n") << "1 甲|2 乙|3 丙|4 4 丁";
        // After a numbered first row, a row with only a name is refused and its text is quoted
        // back.
        QTest::newRow("a later row without a number")
            << QByteArray("1 张三\n李四\n") << "!名单“名单.txt”第 2 行只有“李四”，没有学号。";
        QTest::newRow("the wrong 学号 quoted alone")
            << QByteArray("1 张三\n2.x 李四\n")
            << "!名单“名单.txt”第 2 行：学号“2.x”既不是整数，也不是由字母和数字组成的编号。";
        // Two blanks inside "欧阳  娜娜" stay; after the name, a comma or tab ends it, so "男" and "女"
        // are dropped.
        QTest::newRow("inner blanks kept, cells after the name left")
            << QByteArray("1 欧阳  娜娜\n2 张三,男\n3\t李四\t女\n") << "1 欧阳  娜娜|2 张三|3 李四";
        // "１２" in full-width digits reads as 12, "007" as 7, and "-3" keeps its sign.
        QTest::newRow("full-width digits, leading zeros, negative")
            << QByteArray("１２ 张三\n007 李四\n-3 王五\n") << "12 张三|7 李四|-3 王五";
        // Both ends of the signed 64-bit range are read as numbers.
        QTest::newRow("64-bit limits")
            << QByteArray("9223372036854775807 甲\n-9223372036854775808 乙\n")
            << "9223372036854775807 甲|-9223372036854775808 乙";
        // One past the largest 64-bit value is kept as a label with its digits unchanged, not
        // refused.
        QTest::newRow("just past 64 bits, a label as written")
            << QByteArray("1 甲\n9223372036854775808 乙\n") << "1 甲|9223372036854775808 乙";
        // A lone CR, a lone LF and CR LF each end a line; a blank line and a last line with no
        // break are both accepted.
        QTest::newRow("CR, LF and CR LF line breaks")
            << QByteArray("1 甲\r2 乙\n3 丙\r\n\r\n4 丁") << "1 甲|2 乙|3 丙|4 丁";
        // CR LF counts as one break: "1 甲" is row 1, the two blank lines rows 2 and 3, so "1 乙" is
        // row 4.
        QTest::newRow("row numbers count blank lines")
            << QByteArray("1 甲\r\n\r\n\r\n1 乙\r\n")
            << "!名单“名单.txt”第 4 行：学号 1 与第 1 行重复。";
        // A row whose first cell is empty while a later one holds text is refused as having no
        // name.
        QTest::newRow("a name alone with no first cell")
            << QByteArray("张三\n,李四\n") << "!名单“名单.txt”第 2 行没有姓名。";
        // A number followed by a comma and nothing else has an empty name cell and is refused.
        QTest::newRow("a number with a comma and nothing after it")
            << QByteArray("1,张三\n2,\n") << "!名单“名单.txt”第 2 行没有姓名。";
        // With 序号, 学号 and 姓名 named, the 学号 column is used, and the last column keeps its inner
        // blank, giving "欧阳 娜娜".
        QTest::newRow("columns named apart by blanks")
            << QByteArray("序号 学号 姓名\n1 S07 张三\n2 S03 欧阳 娜娜\n")
            << "S07 张三|S03 欧阳 娜娜";
        // Letters, digits and a hyphen make a code that is kept as written, including its case.
        QTest::newRow("codes without a header")
            << QByteArray("S001 张三\ns-002,李四\n") << "S001 张三|s-002 李四";
        // Lines beginning with "#" or "//", and the closing total line, give no entry and no
        // refusal.
        QTest::newRow("comments and notes are skipped, not blamed")
            << QByteArray("# 三年二班\n1 张三\n// 转来的\n2 李四\n合计：2 人\n") << "1 张三|2 李四";
        // Under a header, an empty 学号 cell is refused with its own message.
        QTest::newRow("a 学号 column left empty")
            << QByteArray("学号,姓名\n1,张三\n,李四\n") << "!名单“名单.txt”第 3 行没有学号。";
        QTest::newRow("notes beside names alone")
            << QByteArray("姓名,备注\n张三,\n,转学\n李四,\n") << "1 张三|2 李四";
        // Codes are compared as written: "s1" differs from "S1", so only the third row clashes
        // with row 1.
        QTest::newRow("a repeated code as written")
            << QByteArray("S1 甲\ns1 乙\nS1 丙\n")
            << "!名单“名单.txt”第 3 行：学号 S1 与第 1 行重复。";
        // 1001 characters is one over the 1000 the message names.
        QTest::newRow("a name too long")
            << QByteArray("1 ") + QByteArray(1001, 'a')
            << "!名单“名单.txt”第 1 行的姓名太长（超过 1000 个字符）。";
        // The quote never closes, so the field runs to the line's end and the comma inside it
        // stays in the name.
        QTest::newRow("an unclosed quote runs to the line's end")
            << QByteArray("1,\"张,三\n") << "1 张,三";
    }
    void rowRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QCOMPARE(FromText(bytes), outcome);
    }

    // Text lists in the encodings other tools save: UTF-16 (Excel's "Unicode 文本" is UTF-16 LE
    // with its mark, apart by tabs), and UTF-8 with a place that is no text, counted.
    void textEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("replaced");
        // Tab-separated with CR LF breaks and a header, the layout the comment above describes.
        const QString excel = QStringLiteral("学号\t姓名\r\n1\t张三\r\n2\t李四\r\n");
        // WriteBom puts the byte order mark first; the Bare encoders give the same text with no
        // mark.
        QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QStringEncoder leBare(QStringConverter::Utf16LE);
        QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QStringEncoder beBare(QStringConverter::Utf16BE);
        QTest::newRow("UTF-16 LE with its mark") << QByteArray(le(excel)) << "1 张三|2 李四" << 0;
        QTest::newRow("UTF-16 LE, no mark") << QByteArray(leBare(excel)) << "1 张三|2 李四" << 0;
        QTest::newRow("UTF-16 BE with its mark") << QByteArray(be(excel)) << "1 张三|2 李四" << 0;
        // With no mark and no header, the byte order is still found and the names are numbered 1
        // and 2.
        QTest::newRow("UTF-16 BE, no mark, names alone")
            << QByteArray(beBare(QStringLiteral("张三\n李四\n"))) << "1 张三|2 李四" << 0;
        // The 0xFF byte cannot be decoded, becomes U+FFFD, and replaced() counts that one place.
        QTest::newRow("UTF-8, a stray byte after few Chinese")
            << QByteArray("1 张三\n2 李\xFF\n") << "1 张三|2 李\uFFFD" << 1;
        // The explicit length 19 keeps the bytes past the NUL: "1 张三\n" is 9 bytes, "2 李" 5, the
        // NUL 1, "四" 3 and "\n" 1.
        QTest::newRow("UTF-8, a NUL byte")
            << QByteArray("1 张三\n2 李\0四\n", 19) << "1 张三|2 李\uFFFD四" << 1;
    }
    void textEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QFETCH(int, replaced);
        // Only this row depends on Gb18030Complete(); it is skipped when that reports false.
        if (QTest::currentDataTag() == QByteArray("UTF-8, a stray byte after few Chinese") &&
            !Gb18030Complete())
            QSKIP("this system converts GBK only, and gives \"?\" for what it cannot read");
        QCOMPARE(FromText(bytes), outcome);
        // A second parse, since the outcome string above does not show how many places were
        // replaced.
        QCOMPARE(
            int(ParseClassList(bytes, ListFormat::Text, QStringLiteral("名单.txt")).replaced()),
            replaced);
    }

    // Worksheet XML as other writers than the fixtures' put it.
    void sheetXml_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QString>("outcome");
        // The runs "张" and "三" are joined; the text in rPh and the phoneticPr element add nothing
        // to the name.
        QTest::newRow("phonetic guides left out, rich runs joined")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>")
            << QByteArray(
                   "<si><r><t>张</t></r><r><t xml:space=\"preserve\">三</t></r>"
                   "<rPh sb=\"0\" eb=\"1\"><t>zhang</t></rPh><phoneticPr fontId=\"1\"/></si>")
            << "1 张三";
        // With no r attributes, cells and rows are placed in order; an inline string and a
        // formula's stored value 乙 both serve as names.
        QTest::newRow("cells and rows without references")
            << QByteArray("<row><c><v>4</v></c><c t=\"inlineStr\"><is><t>甲</t></is></c></row>"
                          "<row><c><v>5</v></c><c t=\"str\"><f>A1</f><v>乙</v></c></row>")
            << QByteArray() << "4 甲|5 乙";
        // "2.0230105E7" in the 学号 column reads as 20230105; the 0.5 in the name column is shown as
        // "0.5".
        QTest::newRow("numbers as Excel writes them")
            << QByteArray("<row r=\"2\"><c r=\"A2\"><v>2.0230105E7</v></c><c "
                          "r=\"B2\"><v>0.5</v></c></row>")
            << QByteArray() << "20230105 0.5";
        // A1 and C1 leave B1 empty, so the name cell is empty and the row is refused, though C1
        // holds a value.
        QTest::newRow("an empty cell between is no name")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\" t=\"b\"><v>1</v></c></row>")
            << QByteArray() << "!名单“名单.xlsx”工作表“Sheet1”第 1 行没有姓名。";
        // Index 7 points past the single shared string given, and the workbook is treated as
        // damaged.
        QTest::newRow("a shared string that is not there")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")
            << QByteArray("<si><t>甲</t></si>") << Damaged("名单.xlsx");
        // "1x" cannot be read as a number, which also counts as damage, not as a bad 学号.
        QTest::newRow("a number that is not one")
            << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1x</v></c></row>") << QByteArray()
            << Damaged("名单.xlsx");
        // XML that ends inside an element counts as damage.
        QTest::newRow("XML cut short")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>甲")
            << QByteArray() << Damaged("名单.xlsx");
    }
    void sheetXml() {
        if (!XlsxSupported())
            QSKIP("This build reads no .xlsx workbooks (built without libzip).");
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, strings);
        QFETCH(QString, outcome);
        // The sheet and shared strings are packed into a workbook archive; an empty result means
        // packing failed, checked before parsing.
        const QByteArray bytes = ZipParts(WorkbookParts(sheet, strings));
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(Outcome([&] {
                     return ParseClassList(bytes, ListFormat::Xlsx, QStringLiteral("名单.xlsx"));
                 }),
                 outcome);
    }

    // The first tab that is a worksheet is read, found through the package's relationships
    // wherever its parts are.
    void firstWorksheetThroughTheRelationships() {
        if (!XlsxSupported())
            QSKIP("This build reads no .xlsx workbooks (built without libzip).");
        // The relationships namespace; the Type values below are built from it.
        const QByteArray rel =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        QMap<QString, QByteArray> parts;
        // The package root points at the workbook with an absolute target, so the workbook lives
        // in book/ rather than the usual place.
        parts[QStringLiteral("_rels/.rels")] =
            "<Relationships><Relationship Id=\"a\" Type=\"" + rel +
            "/officeDocument\" Target=\"/book/main.xml\"/></Relationships>";
        // The sheets are listed as the chartsheet c, then w2, then w1, and this order, not the
        // relationships' order, decides which is first.
        parts[QStringLiteral("book/main.xml")] =
            "<workbook xmlns:r=\"" + rel +
            "\"><sheets><sheet r:id=\"c\"/><sheet r:id=\"w2\"/>"
            "<sheet r:id=\"w1\"/></sheets></workbook>";
        // c is a chartsheet and is passed over; w2's target "../Sheets/Two.xml" is resolved
        // against book/ to Sheets/Two.xml.
        parts[QStringLiteral("book/_rels/main.xml.rels")] =
            "<Relationships><Relationship Id=\"c\" Type=\"" + rel +
            "/chartsheet\" Target=\"charts/c.xml\"/><Relationship Id=\"w1\" Type=\"" + rel +
            "/worksheet\" Target=\"one.xml\"/><Relationship Id=\"w2\" Type=\"" + rel +
            "/worksheet\" Target=\"../Sheets/Two.xml\"/></Relationships>";
        // w1 comes first among the relationships but third among the sheets, so its "错的" must not
        // be read.
        parts[QStringLiteral("book/one.xml")] =
            "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>错的</t></is></c></row>"
            "</sheetData></worksheet>";
        parts[QStringLiteral("sheets/two.xml")] = // part names ignore case
            "<worksheet><sheetData><row><c><v>8</v></c><c t=\"inlineStr\"><is><t>对的</t></is>"
            "</c></row></sheetData></worksheet>";
        const QByteArray bytes = ZipParts(parts);
        // "8 对的" shows the chartsheet skipped, the sheet order kept, the relative target resolved
        // and the name matched without case.
        QCOMPARE(Outcome([&] {
                     return ParseClassList(bytes, ListFormat::Xlsx, QStringLiteral("a.xlsx"));
                 }),
                 QStringLiteral("8 对的"));
    }

    // A part that unpacks to more than the limit is refused, not unpacked.
    void workbookThatUnpacksTooLarge() {
        if (!XlsxSupported())
            QSKIP("This build reads no .xlsx workbooks (built without libzip).");
        // The padding is spaces, which pack small, so the archive stays under the file limit while
        // the sheet unpacks past kWorkbookPartLimit.
        QByteArray sheet("<row><c><v>1</v></c><c t=\"inlineStr\"><is><t>甲</t></is></c></row>");
        sheet.append(QByteArray(kWorkbookPartLimit, ' '));
        const QByteArray bytes = ZipParts(WorkbookParts(sheet));
        // This check makes sure the refusal below comes from the unpacked size, not from the size
        // of the file.
        QVERIFY(bytes.size() < kClassListLimit);
        QCOMPARE(Outcome([&] {
                     return ParseClassList(bytes, ListFormat::Xlsx, QStringLiteral("大.xlsx"));
                 }),
                 QStringLiteral("!无法读取名单“大.xlsx”：工作表解压后太大。"));
    }

    // The files that are not read at all, and the size limit at its edge.
    void filesNotRead() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto read = [&](const QString& name) {
            return Outcome([&] { return ReadClassList(dir.filePath(name)); });
        };
        // A missing file's message quotes the full path in the platform's own separators.
        QCOMPARE(read(QStringLiteral("没有.txt")),
                 QStringLiteral("!找不到名单“没有.txt”：%1 不存在。")
                     .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("没有.txt")))));
        // The content is a valid text list, but the .docx extension alone leads to refusal.
        QVERIFY(PutFile(dir.filePath(QStringLiteral("名单.docx")), "1 张三"));
        QCOMPARE(read(QStringLiteral("名单.docx")),
                 QStringLiteral("!无法识别名单“名单.docx”的格式：名单应是 .xlsx、.xls、.csv 或 "
                                ".txt 文件。"));
        // A folder with a list's extension is refused as a folder, not read as a list.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("夹.csv")));
        QCOMPARE(read(QStringLiteral("夹.csv")),
                 QStringLiteral("!无法读取名单“夹.csv”：这是一个文件夹。"));
#if !defined(Q_OS_WIN)
        // Refused at once: opening it for reading would wait for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("管道.txt"))), 0600), 0);
        // The FIFO made above is refused by its file type; there is no writer, so opening it for
        // reading would block.
        QCOMPARE(read(QStringLiteral("管道.txt")),
                 QStringLiteral("!无法读取名单“管道.txt”：这不是普通文件（是管道、设备或套接字），"
                                "没有打开。"));
#endif

        // The file is exactly kClassListLimit bytes: one entry padded with blanks, and it is read.
        QByteArray full("1 张三\n");
        full.append(QByteArray(kClassListLimit - full.size(), ' '));
        QVERIFY(PutFile(dir.filePath(QStringLiteral("满.txt")), full));
        QCOMPARE(read(QStringLiteral("满.txt")), QStringLiteral("1 张三"));
        // One byte more is refused before reading.
        QVERIFY(PutFile(dir.filePath(QStringLiteral("超.txt")), full + ' '));
        QCOMPARE(read(QStringLiteral("超.txt")),
                 QStringLiteral("!名单“超.txt”大于 8 MB，没有打开。"));
        // The same bytes given straight to the parser meet the same limit, so it is not checked
        // only on disk.
        QCOMPARE(FromText(full + ' ', QStringLiteral("超.txt")),
                 QStringLiteral("!名单“超.txt”大于 8 MB，没有打开。"));
    }

    // A whole school's list is read; a larger one is refused when the reader gets there.
    void rowLimit() {
        QByteArray rows("学号 姓名\n");
        // kMostStudents numbered rows under a header, which must all be read.
        for (int i = 1; i <= kMostStudents; ++i)
            rows += QByteArray::number(i) + " 某\n";
        QCOMPARE(ParseClassList(rows, ListFormat::Text, QStringLiteral("全校.txt")).size(),
                 kMostStudents);
        // Comment rows give no students but count as rows, bringing the list up to kListRowLimit.
        for (qint64 i = kMostStudents; i < kListRowLimit; ++i)
            rows += "# \n";
        // The row limit message comes first, so the "x" row, which would be refused for its
        // missing 学号, is never judged.
        QCOMPARE(FromText(rows + "x\n", QStringLiteral("全校.txt")),
                 QStringLiteral("!名单“全校.txt”超过 100000 行，没有打开：一份名单最多有 100000 "
                                "名学生。"));
    }

    // A long list asks its progress as it goes, in order, and stops when told to.
    void progressAndStop() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray rows;
        for (int i = 1; i <= 40000; ++i)
            rows += QByteArray::number(i) + " 某\n";
        const QString path = dir.filePath(QStringLiteral("全校.txt"));
        QVERIFY(PutFile(path, rows));
        QList<qint64> steps;
        // The callback gets done and total and answers whether to go on; a false answer ends the
        // read, as the second read below shows.
        const std::optional<ClassList> whole = ReadClassList(path, [&](qint64 done, qint64 total) {
            steps << done;
            // A whole list back therefore means every call reported a total of 2000.
            return total == 2000;
        });
        QVERIFY(whole && whole->size() == 40000);
        // 40000 rows give at least four calls, and done never goes down between them.
        QVERIFY(steps.size() >= 4);
        QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
        int asked = 0;
        // The third call answers false, the read gives no list, and asked staying at 3 shows no
        // call came after it.
        QVERIFY(!ReadClassList(path, [&](qint64, qint64) { return ++asked < 3; }));
        QCOMPARE(asked, 3);
        // A short one is not asked about at all.
        QVERIFY(ReadClassList(kLists + QStringLiteral("/三年二班.txt"),
                              [](qint64, qint64) { return false; }));
    }

    void lookUpByNumber() {
        const ClassList list =
            ParseClassList("5 甲\n-2 乙\n9 丙\n", ListFormat::Text, QStringLiteral("初一.1班.txt"));
        // Only the last suffix is dropped, so the dot inside "初一.1班" stays in the name.
        QCOMPARE(list.name(), QStringLiteral("初一.1班"));
        QVERIFY(list.numeric());
        // smallest and largest come from the numbers, not from row order: -2 on row 2 and 9 on row
        // 3.
        QCOMPARE(list.smallest(), -2);
        QCOMPARE(list.largest(), 9);
        // Lookup is by the 学号 as text; 6 is absent and gives nullopt.
        QCOMPARE(list.nameOf(u"9"), std::optional<QString>(QStringLiteral("丙")));
        QCOMPARE(list.nameOf(u"6"), std::nullopt);
        // The caption is the list's name followed by the count of students and 人.
        QCOMPARE(list.caption(), QStringLiteral("初一.1班 3 人"));
        // Past 32 bits, or with a code, a list is drawn by its labels.
        QVERIFY(!ParseClassList("2147483648 甲\n", ListFormat::Text, QStringLiteral("a.txt"))
                     .numeric());
        const ClassList codes =
            ParseClassList("S1 甲\n2 乙\n", ListFormat::Text, QStringLiteral("a.txt"));
        // One code among numbers makes the whole list non-numeric.
        QVERIFY(!codes.numeric());
        QCOMPARE(codes.nameOf(u"S1"), std::optional<QString>(QStringLiteral("甲")));
        // Codes are matched as written, so "s1" does not find "S1".
        QCOMPARE(codes.nameOf(u"s1"), std::nullopt);
    }
};

// Runs the suite with a non-GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestClassList)
#include "tst_classlist.moc"
