// The generation engine: the checks and their order, the failures with their messages, both
// draws reaching exactly their admissible values, and the generator's uniformity and seeding.
#include "engine.h"
#include "failurekind.h"
#include "random.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <vector>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::WarningKind)

namespace {

const QByteArray kMin = QByteArray::fromStdString(std::string(kMinimumPlaceholder));
const QByteArray kMax = QByteArray::fromStdString(std::string(kMaximumPlaceholder));
const QByteArray kPrec = QByteArray::fromStdString(std::string(kPrecisionPlaceholder));

GenerateOutcome Generate(const QByteArray& minimum, const QByteArray& maximum,
                         const QByteArray& precision, const QByteArray& separator = ".") {
    return GenerateNumber(minimum.toStdString(), maximum.toStdString(), precision.toStdString(),
                          separator.toStdString());
}

// Pearson's statistic of observed counts against a uniform expectation.
double ChiSquare(const std::vector<int>& counts, int total) {
    const double expected = double(total) / double(counts.size());
    double sum = 0;
    for (int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    void warnings_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<WarningKind>("warning");
        QTest::addColumn<QString>("message");

        using W = WarningKind;
        QTest::newRow("minimum empty") << QByteArray("") << QByteArray("5") << QByteArray("1")
                                       << W::MinimumMissing << QString("最小值不能为空！");
        QTest::newRow("minimum is its placeholder") << kMin << QByteArray("5") << QByteArray("1")
                                                    << W::MinimumMissing << QString("最小值不能为空！");
        QTest::newRow("maximum placeholder, all unparsed") << QByteArray("x") << kMax << kPrec
                                                           << W::MaximumMissing << QString("最大值不能为空！");
        QTest::newRow("precision missing before parsing") << QByteArray("abc") << QByteArray("-")
                                                          << QByteArray("") << W::PrecisionMissing
                                                          << QString("请输入精确度！");
        QTest::newRow("minimum above maximum") << QByteArray("6") << QByteArray("5")
                                               << QByteArray("zzz") << W::MinimumAboveMaximum
                                               << QString("最小值不可大于最大值！");
        QTest::newRow("fraction above one") << QByteArray("1") << QByteArray("5") << QByteArray("2.5")
                                            << W::PrecisionFractionAboveOne
                                            << QString("精确度不能为大于1的小数！");
        QTest::newRow("zero") << QByteArray("1") << QByteArray("5") << QByteArray("0")
                              << W::PrecisionZero << QString("精确度不能为0！");
        QTest::newRow("zero with a fraction") << QByteArray("1") << QByteArray("5")
                                              << QByteArray("0.0") << W::PrecisionZero
                                              << QString("精确度不能为0！");
        QTest::newRow("lone separator is zero") << QByteArray("1") << QByteArray("5")
                                                << QByteArray(".") << W::PrecisionZero
                                                << QString("精确度不能为0！");
        QTest::newRow("whole precision, fractional bound")
            << QByteArray("1.5") << QByteArray("3") << QByteArray("1")
            << W::WholePrecisionNeedsWholeBounds
            << QString("当精确值为整数时，最小值和最大值必须为整数！");
        QTest::newRow("precision vanishing in double, fractional bound")
            << QByteArray("0.5") << QByteArray("1") << QByteArray("1e-400")
            << W::WholePrecisionNeedsWholeBounds
            << QString("当精确值为整数时，最小值和最大值必须为整数！");
        QTest::newRow("no multiple between the bounds")
            << QByteArray("5") << QByteArray("5") << QByteArray("2") << W::NoMultipleInRange
            << QString("最小值和最大值之间没有精确度的整数倍！");
        QTest::newRow("no multiple, negative range")
            << QByteArray("-9") << QByteArray("-7") << QByteArray("10") << W::NoMultipleInRange
            << QString("最小值和最大值之间没有精确度的整数倍！");
    }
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
        QTest::newRow("minus inside the number") << QByteArray("5-3") << QByteArray("9")
                                                 << QByteArray("1") << convert
                                                 << QByteArray("'5-3' is not a valid floating point value");
        QTest::newRow("minimum parsed before maximum") << QByteArray("-") << QByteArray("x")
                                                       << QByteArray("1") << convert
                                                       << QByteArray("'-' is not a valid floating point value");
        QTest::newRow("a blank is not missing") << QByteArray(" ") << QByteArray("5")
                                                << QByteArray("1") << convert
                                                << QByteArray("' ' is not a valid floating point value");
        QTest::newRow("precision parsed last") << QByteArray("1") << QByteArray("5")
                                               << QByteArray("word") << convert
                                               << QByteArray("'word' is not a valid floating point value");
        QTest::newRow("beyond 32 bits") << QByteArray("3000000000") << QByteArray("3000000001")
                                        << QByteArray("1") << convert
                                        << QByteArray("'3000000000' is not a valid integer value");
        QTest::newRow("16 digits go to exponent form")
            << QByteArray("1") << QByteArray("1000000000000000") << QByteArray("1") << convert
            << QByteArray("'1E15' is not a valid integer value");
        QTest::newRow("precision does not divide the span")
            << QByteArray("0") << QByteArray("1") << QByteArray("0.3") << convert
            << QByteArray("'4.33333333333333' is not a valid integer value");
        QTest::newRow("count text under a comma locale")
            << QByteArray("0") << QByteArray("1") << QByteArray("0,3") << convert
            << QByteArray("'4,33333333333333' is not a valid integer value");
        QTest::newRow("beyond double") << QByteArray("1e400") << QByteArray("1e401")
                                       << QByteArray("1") << QString("EOverflow")
                                       << QByteArray("Floating point overflow");
        QTest::newRow("quotient overflows") << QByteArray("0") << QByteArray("1")
                                            << QByteArray("5e-324") << QString("EOverflow")
                                            << QByteArray("Floating point overflow");
        QTest::newRow("whole beyond 64 bits") << QByteArray("1e300") << QByteArray("1e301")
                                              << QByteArray("1") << QString("EInvalidOp")
                                              << QByteArray("Invalid floating point operation");
        QTest::newRow("precision zero in double") << QByteArray("0") << QByteArray("1")
                                                  << QByteArray("1e-400") << QString("EZeroDivide")
                                                  << QByteArray("Floating point division by zero");
    }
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
        row("single value", "5", "5", "1", {"5"});
        row("whole precision 1.0", "2", "4", "1.0", {"2", "3", "4"});
        QStringList tens;
        for (int v = 10; v <= 190; v += 10)
            tens << QString::number(v);
        row("multiples of ten", "10", "198", "10", tens);
        row("never below the minimum", "1", "47", "10", {"10", "20", "30", "40"});
        row("negative range", "-10", "-1", "3", {"-9", "-6", "-3"});
        row("negative precision", "-10", "-1", "-3", {"-9", "-6", "-3"});
        row("range across zero", "-3", "3", "2", {"-2", "0", "2"});
        row("span of 2^32", "-2147483648", "2147483647", "1073741824",
            {"-2147483648", "-1073741824", "0", "1073741824"});
        row("halves", "1.5", "3", "0.5", {"1.5", "2", "2.5", "3"});
        row("halves from a whole minimum", "1", "2", "0.5", {"1", "1.5", "2"});
        row("negative fractional precision", "1", "2", "-0.5", {"1", "1.5", "2"});
        QStringList hundredths;
        for (int k = 1; k <= 47; ++k)
            hundredths << (k < 10 ? QString("0.0%1").arg(k) : QString("0.%1").arg(k))
                              .replace(QRegularExpression("0+$"), QString());
        row("hundredths", "0.01", "0.47", "0.01", hundredths);
        row("exponent form results", "0", "0.000001", "0.0000001",
            {"0", "1E-7", "2E-7", "3E-7", "4E-7", "5E-7", "6E-7", "7E-7", "8E-7", "9E-7", "1E-6"});
        row("negative decimals", "-0.3", "-0.1", "0.1", {"-0.3", "-0.2", "-0.1"});
        row("comma locale", "0,5", "1.5", "0,5", {"0,5", "1", "1,5"}, ",");
    }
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

    // Each multiple is drawn equally often: the end points too.
    void integerDrawIsUniform() {
        std::vector<int> counts(19);
        const int total = 19 * 2000;
        for (int i = 0; i < total; ++i) {
            const int v = std::stoi(Generate("10", "198", "10").number());
            ++counts[std::size_t(v / 10 - 1)];
        }
        // 18 degrees of freedom: 42.3 is the 0.999 quantile.
        QVERIFY2(ChiSquare(counts, total) < 42.3, qPrintable(QString::number(ChiSquare(counts, total))));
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
        SetSeed(12345);
        std::vector<int> counts(n);
        const int total = int(n) * 1000;
        for (int i = 0; i < total; ++i) {
            const std::uint32_t v = DrawBelow(n);
            QVERIFY(v < n);
            ++counts[v];
        }
        QVERIFY2(ChiSquare(counts, total) < limit, qPrintable(QString::number(ChiSquare(counts, total))));
    }

    // A bound just above 2^31 leaves almost half of the 32-bit values to reject: a modulo or a
    // multiply-shift without rejection would favour the low half heavily.
    void drawBelowRejectsTheRemainder() {
        SetSeed(99);
        const std::uint32_t n = 0x80000001u;
        int low = 0;
        const int total = 20000;
        for (int i = 0; i < total; ++i)
            low += DrawBelow(n) < n / 2 ? 1 : 0;
        QVERIFY2(std::abs(low - total / 2) < 400, qPrintable(QString::number(low)));
        QCOMPARE(DrawBelow(0), 0u);
        QCOMPARE(DrawBelow(1), 0u);
    }

    // Seeds a few ticks apart give unrelated first draws.
    void neighbouringSeedsAreUnrelated() {
        std::vector<int> counts(16);
        const int total = 16 * 500;
        for (int s = 0; s < total; ++s) {
            SetSeed(std::uint32_t(1000000 + s));
            ++counts[DrawBelow(16)];
        }
        QVERIFY2(ChiSquare(counts, total) < 37.7, qPrintable(QString::number(ChiSquare(counts, total))));
        SetSeed(7);
        const std::uint32_t a = DrawBelow(0xFFFFFFFFu);
        SetSeed(8);
        QVERIFY(a != DrawBelow(0xFFFFFFFFu));
    }

    void everyDrawReseeds() {
        SetSeed(0);
        Generate("1", "6", "1");
        const std::uint32_t first = Seed();
        QVERIFY(first != 0);
        Generate("1", "6", "1");
        QVERIFY(Seed() != first);
        // A warning before the draw leaves the seed alone.
        SetSeed(42);
        Generate("1", "6", "0");
        QCOMPARE(Seed(), 42u);
    }
};

QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
