// Number text: the decimal reader against the C library's correctly rounded reading, the
// 15-digit general writer on its boundaries and the exact decimal behind its texts, the integer
// reader and the whole-number tests.
#include "failures.h"
#include "numbertext.h"

#include <QTest>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <optional>

using namespace tavrin;

namespace {
// The reference reading: strtold in the C locale, which the C library rounds correctly.
// ParseDecimal must match it bit for bit.
long double Canonical(const QByteArray& text) {
    return std::strtold(text.constData(), nullptr);
}
} // namespace

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void parseDecimal_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("separator");
        // Each row pairs a text and separator with the canonical text strtold reads to the same
        // long double.
        QTest::addColumn<QByteArray>("canonical"); // the same value for strtold in the C locale

        QTest::newRow("zero") << QByteArray("0") << QByteArray(".") << QByteArray("0");
        QTest::newRow("blanks around")
            << QByteArray("  12  ") << QByteArray(".") << QByteArray("12");
        QTest::newRow("plus") << QByteArray("+5") << QByteArray(".") << QByteArray("5");
        QTest::newRow("minus") << QByteArray("-5.25") << QByteArray(".") << QByteArray("-5.25");
        QTest::newRow("lone separator") << QByteArray(".") << QByteArray(".") << QByteArray("0");
        // Minus with a lone separator reads as negative zero; parseDecimal tells it from +0 by its
        // sign bit.
        QTest::newRow("minus separator") << QByteArray("-.") << QByteArray(".") << QByteArray("-0");
        QTest::newRow("trailing separator")
            << QByteArray("7.") << QByteArray(".") << QByteArray("7");
        QTest::newRow("leading separator")
            << QByteArray(".5") << QByteArray(".") << QByteArray("0.5");
        QTest::newRow("exponent") << QByteArray("1.5e+2") << QByteArray(".") << QByteArray("150");
        QTest::newRow("negative exponent")
            << QByteArray("1E-3") << QByteArray(".") << QByteArray("0.001");
        // A separator followed by an exponent, with no digits, reads as 0.
        QTest::newRow("separator then exponent")
            << QByteArray(".e5") << QByteArray(".") << QByteArray("0");
        QTest::newRow("one tenth, extended")
            << QByteArray("0.1") << QByteArray(".") << QByteArray("0.1");
        QTest::newRow("0.47") << QByteArray("0.47") << QByteArray(".") << QByteArray("0.47");
        // 19 digits still fit in a 64-bit integer, whereas 30 digits do not. Both must round
        // exactly as strtold does.
        QTest::newRow("19 digits") << QByteArray("1234567890123456789") << QByteArray(".")
                                   << QByteArray("1234567890123456789");
        QTest::newRow("30 digits")
            << QByteArray("123456789012345678901234567891") << QByteArray(".")
            << QByteArray("123456789012345678901234567891");
        QTest::newRow("long fraction") << QByteArray("0.000000000000000000000000000000123456789")
                                       << QByteArray(".") << QByteArray("1.23456789e-31");
        // 1e4000 overflows double but is expected to fit the long double range.
        QTest::newRow("beyond double, within extended")
            << QByteArray("1e4000") << QByteArray(".") << QByteArray("1e4000");
        // Underflow is accepted and gives 0, whereas overflow ("1e5000" in the refusals) is an
        // error.
        QTest::newRow("underflows to zero")
            << QByteArray("1e-6000") << QByteArray(".") << QByteArray("0");
        QTest::newRow("locale comma") << QByteArray("0,5") << QByteArray(",") << QByteArray("0.5");
        // A dot is still read as the separator when the locale separator is a comma.
        QTest::newRow("dot under comma locale")
            << QByteArray("0.5") << QByteArray(",") << QByteArray("0.5");
        // The literal is split after the escapes because \x consumes every following hex digit,
        // and '5' would otherwise join the last escape.
        QTest::newRow("multi-byte separator") << QByteArray("2\xd9\xab"
                                                            "5")
                                              << QByteArray("\xd9\xab") << QByteArray("2.5");
    }
    void parseDecimal() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, separator);
        QFETCH(QByteArray, canonical);
        const long double value = ParseDecimal(text.toStdString(), separator.toStdString());
        const long double expected = Canonical(canonical);
        // value == expected alone would accept +0 for -0, so the sign bits are compared as well.
        // On failure the message shows the value read.
        QVERIFY2(value == expected && std::signbit(value) == std::signbit(expected),
                 qPrintable(QString::fromStdString(FormatGeneral(value))));
        const std::optional<long double> tried =
            TryParseDecimal(text.toStdString(), separator.toStdString());
        // The non-throwing reader must give the identical value and sign.
        QVERIFY(tried && *tried == value && std::signbit(*tried) == std::signbit(value));
    }

    void parseDecimalRefuses_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("separator");
        // All read with "." as separator, so "1,5" is refused there. Blanks are accepted around a
        // number but tabs are not, and INF and NAN texts are refused.
        for (const char* text :
             {"",     " ",   "-",   "+",   "e5",  "1e",  "1e+", "5-3",    "1..2", "1.2.3",
              "0x10", "1 2", "\t1", "1\t", "--1", "INF", "NAN", "1e5000", "abc",  "1,5"})
            QTest::newRow(text) << QByteArray(text) << QByteArray(".");
        // With a comma separator, a second comma is still refused.
        QTest::newRow("comma twice") << QByteArray("1,2,3") << QByteArray(",");
    }
    void parseDecimalRefuses() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, separator);
        QVERIFY(!TryParseDecimal(text.toStdString(), separator.toStdString()));
        // The throwing reader must refuse the same texts and raise EConvertError with the text
        // quoted in its message.
        try {
            ParseDecimal(text.toStdString(), separator.toStdString());
            QFAIL("accepted");
        } catch (const EConvertError& failure) {
            QCOMPARE(QByteArray(failure.what()),
                     "'" + text + "' is not a valid floating point value");
        }
    }

    void formatGeneral_data() {
        QTest::addColumn<QByteArray>("canonical");
        QTest::addColumn<bool>("extended"); // read as long double, otherwise as double
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QByteArray>("expected");

        // Values are read with strtod by default, so the row tests the double nearest the text.
        // "extended" reads the full long double instead.
        auto row = [](const char* name, const char* value, const char* expected,
                      bool extended = false, const char* separator = ".") {
            QTest::newRow(name) << QByteArray(value) << extended << QByteArray(separator)
                                << QByteArray(expected);
        };
        row("zero", "0", "0");
        row("negative zero", "-0", "0");
        row("0.05", "0.05", "0.05");
        // Here E is the exponent with the digits written as 0.d..., so 0.0001 = 0.1×10^-3 gives E
        // = -3 and stays fixed. 0.00005 = 0.5×10^-4 gives E = -4 and takes exponent form.
        row("E = -3 stays fixed", "0.0001", "0.0001");
        row("E = -3 with digits", "0.00012345", "0.00012345");
        row("E = -4 goes to exponent", "0.00005", "5E-5");
        row("exponent with digits", "0.000012345", "1.2345E-5");
        row("large exponent", "1.5e20", "1.5E20");
        row("15 digits stay fixed", "999999999999999", "999999999999999");
        // 1e15 = 0.1×10^16 gives E = 16, beyond the fixed range, whereas 999999999999999 has E =
        // 15 and stays fixed.
        row("E = 16", "1e15", "1E15");
        // Only 15 significant digits are kept: the 16th digit 6 rounds the 15th up to 6.
        row("16 digits round", "1234567890123456", "1.23456789012346E15");
        row("fixed with fraction", "123456.75", "123456.75");
        row("negative", "-2.5", "-2.5");
        row("one third", "0.333333333333333333", "0.333333333333333");
        row("two thirds", "0.666666666666666666", "0.666666666666667");
        // The double's binary noise lies beyond the 15th digit, so rounding leaves 0.3.
        row("binary noise dropped", "0.30000000000000004", "0.3");
        // The .5 is exact in a double at this size. The tie rounds away from zero to
        // 100000000000001, and to -100000000000001 for the negative value.
        row("half away from zero", "100000000000000.5", "100000000000001");
        row("negative half away from zero", "-100000000000000.5", "-100000000000001");
        // Rounding to 15 digits carries through every 9, so the exponent rises and the text
        // becomes 1E23.
        row("carry into the exponent", "9.9999999999999999e22", "1E23");
        row("carry to one", "0.99999999999999999", "1");
        row("extended count text", "4.333333333333333333", "4.33333333333333", true);
        // The long double just below 47 rounds at 15 digits to 47 exactly.
        row("extended near whole", "46.99999999999999822", "47", true);
        row("extended beyond double", "1.25e4000", "1.25E4000", true);
        row("smallest normal", "2.2250738585072014e-308", "2.2250738585072E-308");
        row("comma", "1.5", "1,5", false, ",");
        row("comma in exponent form", "1.5e-5", "1,5E-5", false, ",");
        row("comma leading zeros", "0.001", "0,001", false, ",");
    }
    // Besides the text itself, the decimal that GeneralDecimal reports must write back, through
    // FormatDecimal, to the same text.
    void formatGeneral() {
        QFETCH(QByteArray, canonical);
        QFETCH(bool, extended);
        QFETCH(QByteArray, separator);
        QFETCH(QByteArray, expected);
        const long double value = extended
                                      ? Canonical(canonical)
                                      : static_cast<long double>(std::strtod(canonical, nullptr));
        QCOMPARE(QByteArray::fromStdString(FormatGeneral(value, separator.toStdString())),
                 expected);
        // The decimal behind the text writes the same text.
        const DecimalValue shown = GeneralDecimal(value);
        QCOMPARE(QByteArray::fromStdString(
                     FormatDecimal(shown.significand, shown.exponent, separator.toStdString())),
                 expected);
    }

    // The decimal the general format shows, exactly, with no trailing zeros in the significand.
    void generalDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("significand");
        QTest::addColumn<int>("exponent");
        QTest::newRow("zero") << 0.0 << qint64(0) << 0;
        QTest::newRow("whole with zeros") << 1500.0 << qint64(15) << 2;
        QTest::newRow("0.05") << 0.05 << qint64(5) << -2;
        QTest::newRow("negative") << -0.000123 << qint64(-123) << -6;
        QTest::newRow("15 digits") << 123456789012345.0 << qint64(123456789012345) << 0;
        // 1234567890123456 rounds to 15 digits: 123456789012346 × 10^1.
        QTest::newRow("16 digits round") << 1234567890123456.0 << qint64(123456789012346) << 1;
        // 0.1 + 0.2 is slightly above 0.3 as a double, yet the shown decimal is exactly 3 × 10^-1.
        QTest::newRow("binary noise") << 0.1 + 0.2 << qint64(3) << -1;
        QTest::newRow("two thirds") << 2.0 / 3.0 << qint64(666666666666667) << -15;
        // The significand carries no trailing zeros, so 1e-300 is 1 × 10^-300.
        QTest::newRow("tiny") << 1e-300 << qint64(1) << -300;
    }
    void generalDecimal() {
        QFETCH(double, value);
        QFETCH(qint64, significand);
        QFETCH(int, exponent);
        QCOMPARE(GeneralDecimal(value), (DecimalValue{significand, exponent}));
    }

    void formatDecimal_data() {
        QTest::addColumn<qint64>("significand");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QByteArray>("expected");
        // The value written is significand × 10^exponent.
        auto row = [](const char* name, qint64 significand, int exponent, const char* expected,
                      const char* separator = ".") {
            QTest::newRow(name) << significand << exponent << QByteArray(separator)
                                << QByteArray(expected);
        };
        // Zero writes as "0" whatever the exponent.
        row("zero at any scale", 0, -7, "0");
        // 5000 × 10^-4 = 0.5; trailing zeros of the significand never show.
        row("trailing zeros dropped", 5000, -4, "0.5");
        row("whole from a fraction scale", 200, -2, "2");
        row("whole with zeros", 15, 2, "1500");
        row("negative fraction", -99, -2, "-0.99");
        // -5 × 10^-4 = -0.5 × 10^-3, so E = -3 and the text stays fixed. 5 × 10^-5 = 0.5 × 10^-4
        // has E = -4 and takes exponent form.
        row("E = -3 stays fixed", -5, -4, "-0.0005");
        row("E = -4 goes to exponent", 5, -5, "5E-5");
        // 12 × 10^-8 = 1.2 × 10^-7, shown as 1.2E-7.
        row("exponent form with digits", 12, -8, "1.2E-7");
        row("15 digits", 999999999999999, 0, "999999999999999");
        row("E = 16", 1, 15, "1E15");
        row("comma", 25, -1, "2,5", ",");
        row("comma in exponent form", -15, -7, "-1,5E-6", ",");
    }
    void formatDecimal() {
        QFETCH(qint64, significand);
        QFETCH(int, exponent);
        QFETCH(QByteArray, separator);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(
                     FormatDecimal(significand, exponent, separator.toStdString())),
                 expected);
    }

    // NaN and infinities are written as NAN, INF and -INF, which TryParseDecimal refuses to read
    // back.
    void formatGeneralSpecials() {
        const long double inf = std::numeric_limits<long double>::infinity();
        QCOMPARE(FormatGeneral(std::numeric_limits<long double>::quiet_NaN()), std::string("NAN"));
        QCOMPARE(FormatGeneral(inf), std::string("INF"));
        QCOMPARE(FormatGeneral(-inf), std::string("-INF"));
    }

    void parseInt32_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero") << QByteArray("0") << true << 0;
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int, so
        // -2147483648 would negate a wider type.
        QTest::newRow("lowest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
        QTest::newRow("highest") << QByteArray("2147483647") << true << 2147483647;
        // Leading blanks are accepted but a trailing blank is refused.
        QTest::newRow("leading blanks") << QByteArray("  12") << true << 12;
        QTest::newRow("plus") << QByteArray("+7") << true << 7;
        QTest::newRow("above") << QByteArray("2147483648") << false << 0;
        QTest::newRow("below") << QByteArray("-2147483649") << false << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
        QTest::newRow("exponent form") << QByteArray("1E15") << false << 0;
        QTest::newRow("trailing blank") << QByteArray("12 ") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0;
        QTest::newRow("letters") << QByteArray("1a") << false << 0;
        QTest::newRow("twenty digits") << QByteArray("99999999999999999999") << false << 0;
    }
    void parseInt32() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, expected);
        // Valid rows must return the value. Invalid ones must throw EConvertError quoting the
        // text; no value is returned for them.
        try {
            const int value = ParseInt32(text.toStdString());
            QVERIFY(valid);
            QCOMPARE(value, expected);
        } catch (const EConvertError& failure) {
            QVERIFY(!valid);
            QCOMPARE(QByteArray(failure.what()), "'" + text + "' is not a valid integer value");
        }
    }

    void formatInt64() {
        QCOMPARE(FormatInt64(0), std::string("0"));
        QCOMPARE(FormatInt64(-190), std::string("-190"));
        // The lowest int64 has no positive counterpart, so its digits cannot come from negating it
        // first.
        QCOMPARE(FormatInt64(std::numeric_limits<std::int64_t>::min()),
                 std::string("-9223372036854775808"));
    }

    void wholeNumberTests() {
        QCOMPARE(Truncate(-1.7L), -1.0L);
        QCOMPARE(Truncate(2.9L), 2.0L);
        // RoundToInt64 rounds ties to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        // FloorToInt32 rounds toward minus infinity, so -0.5 gives -1.
        QCOMPARE(RoundToInt64(2.5L), std::int64_t{2});
        QCOMPARE(RoundToInt64(3.5L), std::int64_t{4});
        QCOMPARE(RoundToInt64(-2.5L), std::int64_t{-2});
        QCOMPARE(FloorToInt32(-0.5L), -1);
        QCOMPARE(FloorToInt32(7.99L), 7);
        // 9223372036854775808 is 2^63, one past the largest int64, so it is refused with
        // EInvalidOp. Likewise 2147483648 is one past the largest int32.
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, RoundToInt64(9223372036854775808.0L));
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, RoundToInt64(-1e19L));
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, FloorToInt32(2147483648.0L));
    }

    // With FE_OVERFLOW raised beforehand, a failing conversion must still throw, leave FE_OVERFLOW
    // raised and leave FE_INVALID clear. The flags are cleared at the end so later tests start
    // without them.
    void roundingLeavesOtherFlagsAlone() {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(FE_OVERFLOW);
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, RoundToInt64(1e30L));
        QVERIFY(std::fetestexcept(FE_OVERFLOW));
        QVERIFY(!std::fetestexcept(FE_INVALID));
        std::feclearexcept(FE_ALL_EXCEPT);
    }
};

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
