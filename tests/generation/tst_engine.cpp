// The generation engine: the checks and their order, the failures with their messages, the
// admissible sets reaching exactly their values (decimal steps without binary residue), the
// texts read back to their indices, several draws per press, and the generator's uniformity
// and seeding.
#include "chisquare.h"
#include "engine.h"
#include "failurekind.h"
#include "fixedgenerator.h"
#include "random.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace tavrin;

// Lets QTest data columns and QFETCH carry these enum types.
Q_DECLARE_METATYPE(tavrin::WarningKind)
Q_DECLARE_METATYPE(tavrin::DrawSet::Kind)

namespace {

// The placeholder texts as byte arrays, so rows can enter a field's placeholder as typed; the
// warnings rows show that such an entry counts as missing.
const QByteArray kMin = QByteArray::fromStdString(std::string(kMinimumPlaceholder));
const QByteArray kMax = QByteArray::fromStdString(std::string(kMaximumPlaceholder));
const QByteArray kPrec = QByteArray::fromStdString(std::string(kPrecisionPlaceholder));

// Prepare and Generate only turn the byte-array entries into std::string for PrepareDraw and
// GenerateNumber. The separator defaults to a dot.
PrepareOutcome Prepare(const QByteArray& minimum, const QByteArray& maximum,
                       const QByteArray& precision, const QByteArray& separator = ".") {
    return PrepareDraw(minimum.toStdString(), maximum.toStdString(), precision.toStdString(),
                       separator.toStdString());
}

GenerateOutcome Generate(const QByteArray& minimum, const QByteArray& maximum,
                         const QByteArray& precision, const QByteArray& separator = ".") {
    return GenerateNumber(minimum.toStdString(), maximum.toStdString(), precision.toStdString(),
                          separator.toStdString());
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the order of the checks. A missing field is reported although other entries
    // cannot be parsed, and the bounds are compared before the precision is read, so "zzz" never
    // fails in "minimum above maximum".
    void warnings_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<WarningKind>("warning");
        QTest::addColumn<QString>("message");

        using W = WarningKind;
        // An empty minimum is missing. A blank one reaches parsing instead and fails there, as in
        // the failures rows.
        QTest::newRow("minimum empty") << QByteArray("") << QByteArray("5") << QByteArray("1")
                                       << W::MinimumMissing << QString("最小值不能为空！");
        QTest::newRow("minimum is its placeholder")
            << kMin << QByteArray("5") << QByteArray("1") << W::MinimumMissing
            << QString("最小值不能为空！");
        // The minimum "x" cannot be parsed, yet the missing maximum is reported. It wins over the
        // missing precision too.
        QTest::newRow("maximum placeholder, all unparsed")
            << QByteArray("x") << kMax << kPrec << W::MaximumMissing << QString("最大值不能为空！");
        QTest::newRow("precision missing before parsing")
            << QByteArray("abc") << QByteArray("-") << QByteArray("") << W::PrecisionMissing
            << QString("请输入精确度！");
        // 6 above 5 warns, although "zzz" cannot be parsed.
        QTest::newRow("minimum above maximum")
            << QByteArray("6") << QByteArray("5") << QByteArray("zzz") << W::MinimumAboveMaximum
            << QString("最小值不可大于最大值！");
        // 2.5 warns here, while -2.5 is accepted in the draws rows.
        QTest::newRow("fraction above one")
            << QByteArray("1") << QByteArray("5") << QByteArray("2.5")
            << W::PrecisionFractionAboveOne << QString("精确度不能为大于1的小数！");
        QTest::newRow("zero") << QByteArray("1") << QByteArray("5") << QByteArray("0")
                              << W::PrecisionZero << QString("精确度不能为0！");
        // "0.0" and a lone "." read as zero, with the same warning as "0".
        QTest::newRow("zero with a fraction")
            << QByteArray("1") << QByteArray("5") << QByteArray("0.0") << W::PrecisionZero
            << QString("精确度不能为0！");
        QTest::newRow("lone separator is zero")
            << QByteArray("1") << QByteArray("5") << QByteArray(".") << W::PrecisionZero
            << QString("精确度不能为0！");
        QTest::newRow("whole precision, fractional bound")
            << QByteArray("1.5") << QByteArray("3") << QByteArray("1")
            << W::WholePrecisionNeedsWholeBounds
            << QString("当精确值为整数时，最小值和最大值必须为整数！");
        // 1e-400 is 0 as a double. It passes the zero check that "0", "0.0" and "." fail, yet
        // counts as whole, so the bound 0.5 warns. With whole bounds the same precision fails with
        // a division by zero.
        QTest::newRow("precision vanishing in double, fractional bound")
            << QByteArray("0.5") << QByteArray("1") << QByteArray("1e-400")
            << W::WholePrecisionNeedsWholeBounds
            << QString("当精确值为整数时，最小值和最大值必须为整数！");
        // 5 to 5 holds no multiple of 2, and -9 to -7 none of 10, since 0 and -10 lie outside.
        QTest::newRow("no multiple between the bounds")
            << QByteArray("5") << QByteArray("5") << QByteArray("2") << W::NoMultipleInRange
            << QString("最小值和最大值之间没有精确度的整数倍！");
        QTest::newRow("no multiple, negative range")
            << QByteArray("-9") << QByteArray("-7") << QByteArray("10") << W::NoMultipleInRange
            << QString("最小值和最大值之间没有精确度的整数倍！");
    }
    // The outcome carries the row's warning and no number, and WarningMessage maps that kind to
    // the row's exact message.
    void warnings() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(WarningKind, warning);
        QFETCH(QString, message);
        const GenerateOutcome outcome = Generate(minimum, maximum, precision);
        QVERIFY(!outcome.isNumber());
        QCOMPARE(outcome.warning(), warning);
        QCOMPARE(QString::fromStdString(std::string(WarningMessage(warning))), message);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("message");

        const QString convert("EConvertError");
        // A minus sign may only lead a number; inside one, the text is not a floating point value.
        QTest::newRow("minus inside the number")
            << QByteArray("5-3") << QByteArray("9") << QByteArray("1") << convert
            << QByteArray("'5-3' is not a valid floating point value");
        // Both bounds fail to parse, and the message names the minimum, so it is read first.
        QTest::newRow("minimum parsed before maximum")
            << QByteArray("-") << QByteArray("x") << QByteArray("1") << convert
            << QByteArray("'-' is not a valid floating point value");
        // Unlike an empty entry, a blank reaches parsing and fails there.
        QTest::newRow("a blank is not missing")
            << QByteArray(" ") << QByteArray("5") << QByteArray("1") << convert
            << QByteArray("' ' is not a valid floating point value");
        QTest::newRow("precision parsed last")
            << QByteArray("1") << QByteArray("5") << QByteArray("word") << convert
            << QByteArray("'word' is not a valid floating point value");
        // A whole precision sends the bounds through a 32-bit integer conversion, and 3000000000
        // exceeds 2147483647.
        QTest::newRow("beyond 32 bits")
            << QByteArray("3000000000") << QByteArray("3000000001") << QByteArray("1") << convert
            << QByteArray("'3000000000' is not a valid integer value");
        // 1000000000000000 becomes the text "1E15" before the integer conversion, so the message
        // quotes that form.
        QTest::newRow("16 digits go to exponent form")
            << QByteArray("1") << QByteArray("1000000000000000") << QByteArray("1") << convert
            << QByteArray("'1E15' is not a valid integer value");
        // The count is span / precision + 1: 1 / 0.3 + 1 = 4.33333333333333 in 15 digits. It is
        // not whole, so its conversion fails.
        QTest::newRow("precision does not divide the span")
            << QByteArray("0") << QByteArray("1") << QByteArray("0.3") << convert
            << QByteArray("'4.33333333333333' is not a valid integer value");
        // 214.7483648 / 0.0000001 + 1 = 2147483649, beyond the 2147483647 a 32-bit integer holds.
        QTest::newRow("step divides, count beyond 32 bits")
            << QByteArray("0") << QByteArray("214.7483648") << QByteArray("0.0000001") << convert
            << QByteArray("'2147483649' is not a valid integer value");
        // Scaled to whole steps, these bounds need more than 15 digits. The count therefore stays
        // the binary quotient (1000 - 0.1234567890123) / 1e-13 + 1, written in exponent form.
        QTest::newRow("scaled bounds beyond 15 digits keep the binary count")
            << QByteArray("0.1234567890123") << QByteArray("1000") << QByteArray("0.0000000000001")
            << convert << QByteArray("'9.99876543210988E15' is not a valid integer value");
        // A comma in the precision makes failures() pass the comma separator, and the count text
        // is written with it.
        QTest::newRow("count text under a comma locale")
            << QByteArray("0") << QByteArray("1") << QByteArray("0,3") << convert
            << QByteArray("'4,33333333333333' is not a valid integer value");
        QTest::newRow("beyond double")
            << QByteArray("1e400") << QByteArray("1e401") << QByteArray("1") << QString("EOverflow")
            << QByteArray("Floating point overflow");
        // The bounds fit, but 1 / 5e-324 exceeds the double range.
        QTest::newRow("quotient overflows")
            << QByteArray("0") << QByteArray("1") << QByteArray("5e-324") << QString("EOverflow")
            << QByteArray("Floating point overflow");
        // The bounds fit a double, but they cannot become 64-bit whole numbers.
        QTest::newRow("whole beyond 64 bits")
            << QByteArray("1e300") << QByteArray("1e301") << QByteArray("1")
            << QString("EInvalidOp") << QByteArray("Invalid floating point operation");
        // 1e-400 reads as 0, so dividing the span by it fails.
        QTest::newRow("precision zero in double")
            << QByteArray("0") << QByteArray("1") << QByteArray("1e-400") << QString("EZeroDivide")
            << QByteArray("Floating point division by zero");
    }
    // The separator follows the precision's text. Only a Failure is caught, and it is compared by
    // kind name and what(); a call that returns normally reaches QFAIL.
    void failures() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QString, kind);
        QFETCH(QByteArray, message);
        try {
            Generate(minimum, maximum, precision, precision.contains(',') ? "," : ".");
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(FailureKind(failure), kind);
            QCOMPARE(QByteArray(failure.what()), message);
        }
    }

    // Every admissible value comes up and nothing else does.
    void draws_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QStringList>("values");

        auto row = [](const char* name, const char* min, const char* max, const char* prec,
                      const QStringList& values, const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << values;
        };
        // 5 is the only multiple of 1 from 5 to 5.
        row("single value", "5", "5", "1", {"5"});
        // "1.0" acts as a whole precision, and the texts show no fraction.
        row("whole precision 1.0", "2", "4", "1.0", {"2", "3", "4"});
        QStringList tens;
        for (int v = 10; v <= 190; v += 10)
            tens << QString::number(v);
        // 198 is not a multiple of 10, so the largest value is 190.
        row("multiples of ten", "10", "198", "10", tens);
        // 0 is a multiple of 10 but lies below 1, so the values start at 10.
        row("never below the minimum", "1", "47", "10", {"10", "20", "30", "40"});
        row("negative range", "-10", "-1", "3", {"-9", "-6", "-3"});
        // A negative precision gives the same multiples as its absolute value.
        row("negative precision", "-10", "-1", "-3", {"-9", "-6", "-3"});
        row("range across zero", "-3", "3", "2", {"-2", "0", "2"});
        // -2^31 to 2^31 - 1 by 2^30 gives four multiples across the full span of the 32-bit
        // bounds.
        row("span of 2^32", "-2147483648", "2147483647", "1073741824",
            {"-2147483648", "-1073741824", "0", "1073741824"});
        row("halves", "1.5", "3", "0.5", {"1.5", "2", "2.5", "3"});
        // From a whole minimum, the halves start at the minimum itself.
        row("halves from a whole minimum", "1", "2", "0.5", {"1", "1.5", "2"});
        row("negative fractional precision", "1", "2", "-0.5", {"1", "1.5", "2"});
        QStringList hundredths;
        // Builds "0.01" to "0.47" with trailing zeros stripped. For k = 10, "0.10" becomes "0.1",
        // the form the texts use.
        for (int k = 1; k <= 47; ++k)
            hundredths << (k < 10 ? QString("0.0%1").arg(k) : QString("0.%1").arg(k))
                              .replace(QRegularExpression("0+$"), QString());
        row("hundredths", "0.01", "0.47", "0.01", hundredths);
        // Values from 1E-7 to 1E-6 show in exponent form with a capital E, while zero shows as
        // "0".
        row("exponent form results", "0", "0.000001", "0.0000001",
            {"0", "1E-7", "2E-7", "3E-7", "4E-7", "5E-7", "6E-7", "7E-7", "8E-7", "9E-7", "1E-6"});
        row("negative decimals", "-0.3", "-0.1", "0.1", {"-0.3", "-0.2", "-0.1"});
        // The maximum written with a dot is accepted under the comma separator, while the results
        // use a comma.
        row("comma locale", "0,5", "1.5", "0,5", {"0,5", "1", "1,5"}, ",");
        // Steps that binary arithmetic misses: a residue for zero, a count just below whole.
        row("up to zero", "-0.3", "0", "0.1", {"-0.3", "-0.2", "-0.1", "0"});
        // In binary, (-2.45 + 2.8) / 0.05 need not come to exactly 7. All eight values must still
        // appear, ending at -2.45.
        row("eight twentieths", "-2.8", "-2.45", "0.05",
            {"-2.8", "-2.75", "-2.7", "-2.65", "-2.6", "-2.55", "-2.5", "-2.45"});
        row("three twentieths", "-2.3", "-2.2", "0.05", {"-2.3", "-2.25", "-2.2"});
        // -0.0000003 plus three steps must show "0", not a residue in exponent form.
        row("negative exponent form", "-0.0000003", "0", "0.0000001",
            {"-3E-7", "-2E-7", "-1E-7", "0"});
        // A negative step across zero gives the same values as a positive one.
        row("across zero in exponent form", "-0.0000002", "0.0000001", "-0.0000001",
            {"-2E-7", "-1E-7", "0", "1E-7"});
        // -2.5 is accepted, where 2.5 warns.
        row("negative fractional step above one", "0", "10", "-2.5",
            {"0", "2.5", "5", "7.5", "10"});
    }
    // Makes 40 presses per value plus 200, e.g. 19 x 40 + 200 = 960 for the tens row. Each press
    // must give an admissible text, and together they must show all of them.
    void draws() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(QStringList, values);
        const QSet<QString> admissible(values.begin(), values.end());
        QSet<QString> seen;
        for (int i = 0; i < 40 * int(values.size()) + 200; ++i) {
            const GenerateOutcome outcome = Generate(minimum, maximum, precision, separator);
            QVERIFY(outcome.isNumber());
            const QString number = QString::fromStdString(outcome.number());
            QVERIFY2(admissible.contains(number), qPrintable(number));
            seen.insert(number);
        }
        QCOMPARE(seen, admissible);
    }

    // The set a press draws from: its kind, its size and the text of chosen indices.
    void setTexts_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<DrawSet::Kind>("kind");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<QList<quint64>>("indices");
        QTest::addColumn<QStringList>("texts");

        using K = DrawSet::Kind;
        // size is the set's count of numbers, and indices and texts pair by position.
        auto row = [](const char* name, const char* min, const char* max, const char* prec, K kind,
                      quint64 size, const QList<quint64>& indices, const QStringList& texts,
                      const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << kind << size << indices << texts;
        };
        // 19 multiples from 10 to 190; index 18 is the last.
        row("multiples", "10", "198", "10", K::Multiples, 19, {0, 18}, {"10", "190"});
        // 2^32 numbers, more than a 32-bit count holds; index 2^31 is 0.
        row("span of 2^32", "-2147483648", "2147483647", "1", K::Multiples, 4294967296u,
            {0, 2147483648u, 4294967295u}, {"-2147483648", "0", "2147483647"});
        // Index k shows -100.01 + 0.01 k: 9902 gives -0.99, 10001 gives 0 and 20002 the maximum.
        row("hundredths across zero", "-100.01", "100.01", "0.01", K::ExactDecimal, 20003,
            {0, 9902, 10001, 10002, 20002}, {"-100.01", "-0.99", "0", "0.01", "100.01"});
        // 0.3 divides the span 6 exactly, giving 21 numbers; index 16 is -5 + 4.8 = -0.2.
        row("thirds of a tenth", "-5", "1", "0.3", K::ExactDecimal, 21, {16, 17, 20},
            {"-0.2", "0.1", "1"});
        // The largest count a 32-bit draw takes, with texts in both forms.
        row("2^31 - 1 numbers", "0", "214.7483646", "0.0000001", K::ExactDecimal, 2147483647u,
            {0, 1, 10, 10000, 2147483646u}, {"0", "1E-7", "1E-6", "0.001", "214.7483646"});
        // Sets that end at a power of ten: every number still shows in 15 digits.
        row("up to one", "0.999999999999995", "1", "0.000000000000001", K::ExactDecimal, 6,
            {0, 4, 5}, {"0.999999999999995", "0.999999999999999", "1"});
        // 10^13 - 0.02 to 10^13 by 0.01 is three numbers of at most 15 digits.
        row("up to 10^13", "9999999999999.98", "10000000000000", "0.01", K::ExactDecimal, 3,
            {0, 1, 2}, {"9999999999999.98", "9999999999999.99", "10000000000000"});
        // -1 to -0.999999999999998 by 1e-15 is three numbers.
        row("down to minus one", "-1", "-0.999999999999998", "0.000000000000001", K::ExactDecimal,
            3, {0, 2}, {"-1", "-0.999999999999998"});
        // Past it, the numbers need 16 digits: the binary draw, whose texts coincide. 1 - 2^-46
        // .. 1 + 2^-46 by 2^-50.
        row("past one", "0.9999999999999857891452847979962825775146484375",
            "1.0000000000000142108547152020037174224853515625",
            "0.00000000000000088817841970012523233890533447265625", K::BinaryDecimal, 33,
            {0, 16, 17, 32}, {"0.999999999999986", "1", "1", "1.00000000000001"});
        // Two numbers with 15 digits each, still exact.
        row("fifteen digits", "99999999999999.8", "99999999999999.9", "0.1", K::ExactDecimal, 2,
            {0, 1}, {"99999999999999.8", "99999999999999.9"});
        // 0,5 to 1,5 by 0,25 is five numbers; index 1 is 0,75.
        row("comma", "0,5", "1,5", "0,25", K::ExactDecimal, 5, {1, 2, 4}, {"0,75", "1", "1,5"},
            ",");
        // Steps that do not divide the span to the shown digits keep the binary draw.
        row("binary thirds", "0", "1", "0.333333333333333", K::BinaryDecimal, 4, {1, 3},
            {"0.333333333333333", "0.999999999999999"});
        // 10000001 numbers, drawn in binary because the scaled bounds exceed 15 digits.
        row("binary, beyond 15 scaled digits", "123456789", "123456790", "0.0000001",
            K::BinaryDecimal, 10000001, {0, 10000000}, {"123456789", "123456790"});
    }
    // Compares the kind, the size and the chosen texts. text(size), one past the last index, must
    // throw std::out_of_range.
    void setTexts() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(DrawSet::Kind, kind);
        QFETCH(quint64, size);
        QFETCH(QList<quint64>, indices);
        QFETCH(QStringList, texts);
        const PrepareOutcome prepared = Prepare(minimum, maximum, precision, separator);
        QVERIFY(prepared.isSet());
        const DrawSet& set = prepared.set();
        QCOMPARE(set.kind(), kind);
        QCOMPARE(quint64(set.size()), size);
        for (qsizetype i = 0; i < indices.size(); ++i)
            QCOMPARE(QString::fromStdString(set.text(indices[i])), texts[i]);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, set.text(size));
    }

    // A word stands for a number only when it is exactly the number's text.
    void indexOf_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<qint64>("index"); // -1: no number has this text

        auto row = [](const char* name, const char* min, const char* max, const char* prec,
                      const char* word, qint64 index, const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << QByteArray(word) << index;
        };
        // "5" is the fifth number of 1 to 10, so its index is 4.
        row("whole", "1", "10", "1", "5", 4);
        // Zero-padded, decimal, signed, padded, empty, exponent and out-of-range forms all fail to
        // name a number.
        for (const char* word : {"05", "5.0", "+5", " 5", "5 ", "", "-", "5E0", "11", "0"})
            row(qPrintable(QString("whole, '%1'").arg(word)), "1", "10", "1", word, -1);
        // 7 is in range but not a multiple of 2; 8 is the fifth multiple, index 4.
        row("not a multiple", "0", "10", "2", "7", -1);
        row("multiple", "0", "10", "2", "8", 4);
        // In -3 to 3, "0" is index 3, while "-0" is not a text.
        row("zero", "-3", "3", "1", "0", 3);
        row("minus zero", "-3", "3", "1", "-0", -1);
        row("negative", "-3", "3", "1", "-3", 0);
        // A word too large for 64 bits gives no index rather than a failure.
        row("beyond 64 bits", "-3", "3", "1", "99999999999999999999999", -1);
        // 0.01 is index 0, so 0.05 is index 4.
        row("decimal", "0.01", "0.47", "0.01", "0.05", 4);
        for (const char* word : {"0.050", ".05", "00.05", "5E-2", "0,05", "-0.05", "0.5"})
            row(qPrintable(QString("decimal, '%1'").arg(word)), "0.01", "0.47", "0.01", word, -1);
        // 0 is index 0 and 1E-7 index 1. Only the capital, unpadded exponent form matches.
        row("exponent form", "0", "0.000001", "0.0000001", "1E-7", 1);
        for (const char* word : {"0.0000001", "1e-7", "1.0E-7", "1E-07", "10E-8", "1E+7"})
            row(qPrintable(QString("exponent form, '%1'").arg(word)), "0", "0.000001", "0.0000001",
                word, -1);
        // Under a comma separator the texts use a comma, so the dotted form matches nothing.
        row("comma", "0", "1", "0.5", "0,5", 1, ",");
        row("dot under comma", "0", "1", "0.5", "0.5", -1, ",");
        // The third of four binary numbers shows 0.666666666666666. A trailing zero, the rounded
        // neighbour, a value past the maximum and a huge exponent all give no index.
        row("binary", "0", "1", "0.333333333333333", "0.666666666666666", 2);
        row("binary, trailing zero", "0", "1", "0.333333333333333", "0.6666666666666660", -1);
        row("binary, neighbour", "0", "1", "0.333333333333333", "0.666666666666667", -1);
        row("binary, beyond the maximum", "0", "1", "0.333333333333333", "1.33333333333333", -1);
        row("binary, huge", "0", "1", "0.333333333333333", "1E4000", -1);
        // Ten neighbours show "123456789.5"; the lowest stands for them.
        row("binary, a shared text", "123456789", "123456790", "0.0000001", "123456789.5", 4999996);
    }
    // An empty optional becomes -1, to compare with the row.
    void indexOf() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(QByteArray, word);
        QFETCH(qint64, index);
        const PrepareOutcome prepared = Prepare(minimum, maximum, precision, separator);
        QVERIFY(prepared.isSet());
        const std::optional<std::uint64_t> found = prepared.set().indexOf(word.toStdString());
        QCOMPARE(found ? qint64(*found) : qint64(-1), index);
    }

    // Every text leads back to the indices that show it. Where the step is finer than the
    // shown digits, neighbouring indices share a text, and the whole run counts.
    void everyTextReadsBack_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<bool>("distinct");
        QTest::addColumn<int>("texts"); // how many different texts

        auto row = [](const char* name, const char* min, const char* max, const char* prec,
                      bool distinct, int texts, const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << distinct << texts;
        };
        // -45 to 45 by 3 is 31 numbers, each with its own text.
        row("multiples across zero", "-47", "47", "3", true, 31);
        // (0.001 + 0.00001) / 1e-7 + 1 = 10101 numbers, written partly in exponent form and partly
        // plain, all distinct.
        row("exact, both forms", "-0.00001", "0.001", "0.0000001", true, 10101);
        // -1 to 1 by 0.01 is 201 numbers.
        row("exact, comma", "-1", "1", "0,01", true, 201, ",");
        row("binary", "0", "1", "0.333333333333333", true, 4);
        // 1e8 + k x 2^-20 and 1e8 + k x 2^-24: exact in binary, finer than the shown 1e-6.
        row("binary, some shared", "100000000", "100000000.0001220703125", "0.00000095367431640625",
            false, 123);
        // Here 2^-17 / 2^-24 + 1 = 129 numbers fall into 9 texts. In the row above, 2^-13 / 2^-20
        // + 1 = 129 numbers show 123.
        row("binary, mostly shared", "100000000", "100000000.00000762939453125",
            "0.000000059604644775390625", false, 9);
        // 1e8 - 2^-20 .. 1e8 + 2^-20 by 2^-24: the shown digits step by 1e-7 below 1e8, by 1e-6
        // from it on.
        row("binary, across a power of ten", "99999999.9999990463256836",
            "100000000.00000095367431640625", "0.000000059604644775390625", false, 12);
    }
    // Walks the set run by run. Each run must start at k and end past it, and every index in it
    // must show the same text and the same run. The run must be maximal and found again from its
    // text.
    void everyTextReadsBack() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(bool, distinct);
        QFETCH(int, texts);
        const PrepareOutcome prepared = Prepare(minimum, maximum, precision, separator);
        QVERIFY(prepared.isSet());
        const DrawSet& set = prepared.set();
        QCOMPARE(set.distinctTexts(), distinct);
        int runs = 0;
        // k jumps to range.end, so each k visited is the first index of a run.
        for (std::uint64_t k = 0; k < set.size();) {
            const std::string text = set.text(k);
            const DrawSet::IndexRange range = set.sameText(k);
            QCOMPARE(range.first, k);
            QVERIFY(range.end > k && range.end <= set.size());
            for (std::uint64_t i = k; i < range.end; ++i)
                QVERIFY(set.text(i) == text && set.sameText(i) == range);
            // The index after a run shows another text, so no run can be extended.
            if (range.end < set.size())
                QVERIFY(set.text(range.end) != text);
            // Reading the text back as a word gives the same run, and indexOf gives its lowest
            // index.
            const std::optional<DrawSet::IndexRange> byWord = set.sameText(text);
            QVERIFY(byWord && *byWord == range);
            QCOMPARE(set.indexOf(text), std::optional<std::uint64_t>(k));
            k = range.end;
            ++runs;
        }
        QCOMPARE(runs, texts);
        QCOMPARE(quint64(set.textCount()), quint64(texts));
    }

    // The texts of a large set are counted without visiting them: 1e8 .. 1e8 + 1 by 2^-24 is
    // 2^24 + 1 numbers showing 1,000,001 texts, one every 1e-6; 1 .. 1 + 2^-23 by 2^-50 is
    // 2^27 + 1 numbers showing 1.00000000000000 to 1.00000011920929, one every 1e-14.
    void textCountOfLargeSets_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("texts");
        QTest::newRow("a million texts") << QByteArray("100000000") << QByteArray("100000001")
                                         << QByteArray("0.000000059604644775390625")
                                         << quint64((1 << 24) + 1) << quint64(1000001);
        QTest::newRow("twelve million texts")
            << QByteArray("1") << QByteArray("1.00000011920928955078125")
            << QByteArray("0.00000000000000088817841970012523233890533447265625")
            << quint64((1 << 27) + 1) << quint64(11920930);
    }
    // Only size() and textCount() are compared, so no text of these sets is built.
    void textCountOfLargeSets() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(quint64, size);
        QFETCH(quint64, texts);
        const PrepareOutcome prepared = Prepare(minimum, maximum, precision, ".");
        QVERIFY(prepared.isSet());
        QCOMPARE(quint64(prepared.set().size()), size);
        QCOMPARE(quint64(prepared.set().textCount()), texts);
    }

    // Preparing gives the same warning or failure as one press, and the press's number is in
    // the prepared set.
    void prepareMatchesGenerate_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        // The rows cover each warning kind, parse and range failures, a non-whole count and each
        // kind of admissible set.
        for (const auto& [min, max, prec] :
             std::vector<std::array<const char*, 3>>{{"", "5", "1"},
                                                     {"6", "5", "1"},
                                                     {"1", "5", "2.5"},
                                                     {"1", "5", "0"},
                                                     {"1.5", "3", "1"},
                                                     {"5", "5", "2"},
                                                     {"x", "5", "1"},
                                                     {"1", "5", "y"},
                                                     {"3000000000", "3000000001", "1"},
                                                     {"1e300", "1e301", "1"},
                                                     {"0", "1", "1e-400"},
                                                     {"0", "1", "5e-324"},
                                                     {"0", "1", "0.3"},
                                                     {"0", "214.7483648", "0.0000001"},
                                                     {"1", "100", "1"},
                                                     {"-10", "-1", "-3"},
                                                     {"-2.8", "-2.45", "0.05"},
                                                     {"0", "1", "0.333333333333333"},
                                                     {"123456789", "123456790", "0.0000001"}})
            QTest::newRow(qPrintable(QString("%1 %2 %3").arg(min, max, prec)))
                << QByteArray(min) << QByteArray(max) << QByteArray(prec);
    }
    void prepareMatchesGenerate() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        // Runs a call and turns a Failure into "kind: message", so a throwing path and a returning
        // one reduce to comparable strings.
        auto outcomeOf = [](auto&& call) -> QString {
            try {
                return call();
            } catch (const Failure& failure) {
                return FailureKind(failure) + ": " + QString::fromStdString(failure.message());
            }
        };
        // prepared stays empty when Prepare throws. A number from Generate then reads as "stray
        // number", and the comparison fails.
        std::optional<PrepareOutcome> prepared;
        const QString preparedOutcome = outcomeOf([&] {
            prepared = Prepare(minimum, maximum, precision);
            return prepared->isSet() ? QString("set")
                                     : QString("warning %1").arg(int(prepared->warning()));
        });
        const QString generated = outcomeOf([&] {
            const GenerateOutcome outcome = Generate(minimum, maximum, precision);
            if (!outcome.isNumber())
                return QString("warning %1").arg(int(outcome.warning()));
            // indexOf's optional is tested for presence, so index 0 counts as in the set.
            return prepared && prepared->set().indexOf(outcome.number()) ? QString("set")
                                                                         : QString("stray number");
        });
        QCOMPARE(generated, preparedOutcome);
    }

    // Independent draws: each equally likely, and each draw unrelated to the one before.
    void drawNumbersAreIndependent() {
        const PrepareOutcome prepared = Prepare("1", "10", "1");
        PressGenerator generator = FixedGenerator(4711);
        // 20000 draws from 1 to 10: 2000 per value and 200 per ordered pair.
        const int total = 100 * 200;
        const std::vector<std::string> numbers =
            DrawNumbers(prepared.set(), total, generator).strings();
        QCOMPARE(int(numbers.size()), total);
        // single counts each value; pairs counts each ordered pair of consecutive draws.
        std::vector<int> single(10);
        std::vector<int> pairs(100);
        for (int i = 0; i < total; ++i) {
            const int v = std::stoi(numbers[std::size_t(i)]) - 1;
            QVERIFY(v >= 0 && v < 10);
            ++single[std::size_t(v)];
            if (i > 0)
                ++pairs[std::size_t(10 * (std::stoi(numbers[std::size_t(i - 1)]) - 1) + v)];
        }
        // 0.999 quantiles: 27.88 for 9 degrees of freedom, 148.23 for 99.
        QVERIFY2(ChiSquare(single, total) < 27.88,
                 qPrintable(QString::number(ChiSquare(single, total))));
        // There are total - 1 consecutive pairs.
        QVERIFY2(ChiSquare(pairs, total - 1) < 148.23,
                 qPrintable(QString::number(ChiSquare(pairs, total - 1))));
        // A count of zero gives an empty result.
        QVERIFY(DrawNumbers(prepared.set(), 0, generator).empty());
    }

    // Each multiple is drawn equally often: the end points too.
    void integerDrawIsUniform() {
        // One cell per multiple, 19 in all, and 2000 expected draws each.
        std::vector<int> counts(19);
        const int total = 19 * 2000;
        for (int i = 0; i < total; ++i) {
            const int v = std::stoi(Generate("10", "198", "10").number());
            // v / 10 - 1 maps 10 to cell 0 and 190 to cell 18.
            ++counts[std::size_t(v / 10 - 1)];
        }
        // Every draw reseeds from the clock, so no seed can be fixed. 18 degrees of freedom: 61.9
        // is the 1 - 10^-6 quantile, so a run fails by chance about once in a million.
        QVERIFY2(ChiSquare(counts, total) < 61.9,
                 qPrintable(QString::number(ChiSquare(counts, total))));
    }

    void drawBelowIsUniform_data() {
        QTest::addColumn<quint32>("n");
        QTest::addColumn<double>("limit"); // 0.999 quantile of chi-square with n-1 d.o.f.
        QTest::newRow("2") << quint32(2) << 10.83;
        QTest::newRow("3") << quint32(3) << 13.82;
        QTest::newRow("10") << quint32(10) << 27.88;
        QTest::newRow("100") << quint32(100) << 148.23;
    }
    void drawBelowIsUniform() {
        QFETCH(quint32, n);
        QFETCH(double, limit);
        // Sets a known seed before the n x 1000 draws.
        SetSeed(12345);
        std::vector<int> counts(n);
        const int total = int(n) * 1000;
        for (int i = 0; i < total; ++i) {
            const std::uint32_t v = DrawBelow(n);
            QVERIFY(v < n);
            ++counts[v];
        }
        QVERIFY2(ChiSquare(counts, total) < limit,
                 qPrintable(QString::number(ChiSquare(counts, total))));
    }

    // A bound just above 2^31 leaves almost half of the 32-bit values to reject: a modulo or a
    // multiply-shift without rejection would favour the low half heavily.
    void drawBelowRejectsTheRemainder() {
        SetSeed(99);
        // n is 2^31 + 1, and n / 2 is 2^30 in integer division, so about half of the draws should
        // fall below it.
        const std::uint32_t n = 0x80000001u;
        int low = 0;
        const int total = 20000;
        for (int i = 0; i < total; ++i)
            low += DrawBelow(n) < n / 2 ? 1 : 0;
        // The tolerance of 400 is about 5.7 standard deviations of the count, sqrt(20000) / 2 ≈
        // 70.7.
        QVERIFY2(std::abs(low - total / 2) < 400, qPrintable(QString::number(low)));
        // The bounds 0 and 1 both give 0.
        QCOMPARE(DrawBelow(0), 0u);
        QCOMPARE(DrawBelow(1), 0u);
    }

    // Seeds a few ticks apart give unrelated first draws.
    void neighbouringSeedsAreUnrelated() {
        // 8000 consecutive seeds with one draw below 16 each: 500 per cell, and 37.7 is the 0.999
        // quantile for 15 degrees of freedom.
        std::vector<int> counts(16);
        const int total = 16 * 500;
        for (int s = 0; s < total; ++s) {
            SetSeed(std::uint32_t(1000000 + s));
            ++counts[DrawBelow(16)];
        }
        QVERIFY2(ChiSquare(counts, total) < 37.7,
                 qPrintable(QString::number(ChiSquare(counts, total))));
        SetSeed(7);
        // Seeds 7 and 8 must give different first full-range draws.
        const std::uint32_t a = DrawBelow(0xFFFFFFFFu);
        SetSeed(8);
        QVERIFY(a != DrawBelow(0xFFFFFFFFu));
    }

    void everyDrawReseeds() {
        // Seed 0 first, so a nonzero Seed() afterwards comes from the press; the second press must
        // change it again.
        SetSeed(0);
        Generate("1", "6", "1");
        const std::uint32_t first = Seed();
        QVERIFY(first != 0);
        Generate("1", "6", "1");
        QVERIFY(Seed() != first);
        // A warning before the draw leaves the seed alone.
        SetSeed(42);
        // Precision "0" stops with PrecisionZero before anything is drawn.
        Generate("1", "6", "0");
        QCOMPARE(Seed(), 42u);
    }
};

QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
