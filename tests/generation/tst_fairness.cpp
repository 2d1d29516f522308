// The fairness check on fixed counts: chi-square, degrees of freedom and p against values
// computed independently (SciPy's scipy.stats.chisquare on the merged counts), the verdict
// bands, the merging of neighbours into test groups and bars, the most and least drawn
// numbers and the line for counts that differ by at most one.
#include "engine.h"
#include "fairness.h"

#include <QTest>

#include <string>
#include <string_view>
#include <vector>

using namespace tavrin;

// Registers both types with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// them as data columns.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(FairnessVerdict)

namespace {

// Every caller needs a real set to continue, so any other outcome from AdmissibleSet ends the
// whole test run through qFatal instead of failing only one row.
DrawSet Set(const char* minimum, const char* maximum, const char* precision) {
    const PrepareOutcome outcome = AdmissibleSet(minimum, maximum, precision);
    if (!outcome.isSet())
        qFatal("entries without a set");
    return outcome.set();
}

// A record holding set.text(i) counts[i] times, and the words of it.
struct Record {
    // texts owns the strings and words holds views into them, so words stays valid only while
    // texts is not changed and the Record itself is not moved or copied.
    std::vector<std::string> texts;
    std::vector<std::string_view> words;

    // counts is indexed like the set, so counts {2, 0, 1} over the numbers 1 to 3 gives the texts
    // "1", "1", "3". The extra words go after these and are not tied to any index.
    Record(const DrawSet& set, const std::vector<int>& counts,
           const std::vector<std::string>& extra = {}) {
        for (std::size_t i = 0; i < counts.size(); ++i)
            for (int k = 0; k < counts[i]; ++k)
                texts.push_back(set.text(i));
        texts.insert(texts.end(), extra.begin(), extra.end());
        // The views are taken only after texts has stopped growing. Earlier, a reallocation could
        // move the strings and leave the views dangling.
        for (const std::string& text : texts)
            words.emplace_back(text);
    }
};

// Cycles pattern until it has size entries, so pattern must not be empty. For example, Repeat({1,
// 2, 0}, 5) gives {1, 2, 0, 1, 2}, and over 100 numbers the same pattern sums to 100.
std::vector<int> Repeat(std::vector<int> pattern, std::size_t size) {
    std::vector<int> counts;
    while (counts.size() < size)
        counts.push_back(pattern[counts.size() % pattern.size()]);
    return counts;
}

} // namespace

// QTest runs the private slots in the order they are declared, and it feeds each name_data slot's
// rows to the slot of the same name.
class TestFairness : public QObject {
    Q_OBJECT

private slots:
    void againstReference_data();
    void againstReference();
    void verdictBands_data();
    void verdictBands();
    void evenCounts_data();
    void evenCounts();
    void mostAndLeast();
    void barsMergeNeighbours_data();
    void barsMergeNeighbours();
    void wordsThatAreNotNumbers();
    void sharedTextsCountOnce();
    void classListNumbersOnly();
    void hugeSetStaysSparse();
    void sixDigits_data();
    void sixDigits();
    void lines();
    void entriesReadOnce_data();
    void entriesReadOnce();
};

// Each row: the entries, the counts per admissible number in increasing order, and what the
// reference gave for the counts merged as the check merges them.
void TestFairness::againstReference_data() {
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("precision");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<int>("groups");
    QTest::addColumn<double>("chiSquare");
    QTest::addColumn<int>("freedom");
    QTest::addColumn<double>("p");
    QTest::addColumn<FairnessVerdict>("verdict");

    // Sixty draws over six numbers expect 10 each. The squared gaps 0, 4, 1, 1, 4, 0 sum to 10,
    // and 10/10 gives a chi-square of 1.0 on 5 degrees of freedom.
    QTest::newRow("six numbers, fair") << "1"
                                       << "6"
                                       << "1" << std::vector{10, 12, 9, 11, 8, 10} << 6 << 1.0 << 5
                                       << 0.9625657732472964 << FairnessVerdict::Consistent;
    // 120 draws expect 30 per number, and (0 + 100 + 25 + 225)/30 = 11.67 on 3 degrees of freedom.
    // A p of 0.0086 falls in the unusual band.
    QTest::newRow("four decimals, unusual")
        << "0.1"
        << "0.4"
        << "0.1" << std::vector{30, 20, 25, 45} << 4 << 11.666666666666668 << 3
        << 0.008616778497902072 << FairnessVerdict::Unusual;
    // 100 draws expect 50 each, so (900 + 900)/50 = 36 on one degree of freedom.
    QTest::newRow("two numbers, very unusual")
        << "1"
        << "2"
        << "1" << std::vector{80, 20} << 2 << 36.0 << 1 << 1.9731752900753933e-09
        << FairnessVerdict::VeryUnusual;
    // 20 draws over 10 numbers expect 2 each: runs of 3, 3 and 4 numbers expect 6, 6 and 8.
    QTest::newRow("merged into three")
        << "1"
        << "10"
        << "1" << std::vector{5, 3, 1, 0, 1, 1, 2, 3, 3, 1} << 3 << 4.291666666666666 << 2
        << 0.11697052098392471 << FairnessVerdict::Consistent;
    // 112 draws over 100 numbers: 20 runs of 5.
    QTest::newRow("merged into twenty, unusual") << "1"
                                                 << "100"
                                                 << "1" <<
        [] {
            // The cycle contributes 100 draws and the extra 12 on the first number bring the total
            // to 112. The first run of five then holds 13 + 2 + 0 + 1 + 2 = 18 against an expected
            // 5.6.
            std::vector<int> counts = Repeat({1, 2, 0}, 100);
            counts[0] += 12;
            return counts;
        }() << 20 << 31.21428571428571 << 19 << 0.03823923937915978
                                                 << FairnessVerdict::Unusual;
    // 8 draws over 10 numbers: two halves would expect 4 each; the figures are theirs.
    QTest::newRow("too few") << "1"
                             << "10"
                             << "1" << std::vector{1, 2, 1, 1, 1, 0, 0, 1, 1, 0} << 2 << 2.0 << 1
                             << 0.15729920705028105 << FairnessVerdict::TooFewDraws;
    // With no draws the figures still come out as two groups, a chi-square of 0 and a p of 1, so
    // nothing divides by a zero total.
    QTest::newRow("nothing drawn")
        << "1"
        << "10"
        << "1" << std::vector<int>(10, 0) << 2 << 0.0 << 1 << 1.0 << FairnessVerdict::TooFewDraws;
}

void TestFairness::againstReference() {
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, precision);
    QFETCH(std::vector<int>, counts);
    QFETCH(int, groups);
    QFETCH(double, chiSquare);
    QFETCH(int, freedom);
    QFETCH(double, p);
    QFETCH(FairnessVerdict, verdict);

    const DrawSet set = Set(qPrintable(minimum), qPrintable(maximum), qPrintable(precision));
    // Guards the row itself: counts must give exactly one entry per admissible number, or Record
    // would index past the set.
    QCOMPARE(set.size(), counts.size());
    const Record record(set, counts);
    const FairnessStats stats = CheckFairness(set, record.words);
    QCOMPARE(stats.drawn, record.words.size());
    QCOMPARE(int(stats.groups.size()), groups);
    // The smallest expected count per group is checked only when a real verdict is given. The
    // too-few rows fall short of it, as in the halves that expect only 4.
    for (const CountGroup& group : stats.groups)
        if (verdict != FairnessVerdict::TooFewDraws)
            QVERIFY(group.expected >= kLeastExpected);
    // The tolerance is relative to chi-square but never below an absolute 1e-12, so the zero
    // chi-square of the empty row still compares.
    QVERIFY(qAbs(stats.chiSquare - chiSquare) <= 1e-12 * qMax(1.0, chiSquare));
    QCOMPARE(int(stats.freedom), freedom);
    // The 1e-300 term keeps the bound from being zero when p is 0. On failure, the computed p is
    // printed with 17 significant digits.
    QVERIFY2(qAbs(stats.p - p) <= 1e-9 * p + 1e-300, qPrintable(QString::number(stats.p, 'g', 17)));
    QCOMPARE(stats.verdict, verdict);
}

// Each boundary belongs to the milder band. A p of exactly 0.05 is consistent and exactly 0.001 is
// unusual, while anything below 0.001 is very unusual.
void TestFairness::verdictBands_data() {
    QTest::addColumn<double>("p");
    QTest::addColumn<FairnessVerdict>("verdict");
    QTest::newRow("1") << 1.0 << FairnessVerdict::Consistent;
    QTest::newRow("0.05") << 0.05 << FairnessVerdict::Consistent;
    QTest::newRow("just below 0.05") << 0.0499999 << FairnessVerdict::Unusual;
    QTest::newRow("0.001") << 0.001 << FairnessVerdict::Unusual;
    QTest::newRow("just below 0.001") << 0.000999999 << FairnessVerdict::VeryUnusual;
    QTest::newRow("0") << 0.0 << FairnessVerdict::VeryUnusual;
}

void TestFairness::verdictBands() {
    QFETCH(double, p);
    QFETCH(FairnessVerdict, verdict);
    QCOMPARE(VerdictForP(p), verdict);
}

// Even means the counts differ by at most one and something was drawn. {0, 1, 0, 1, 1} passes, {2,
// 0, 1, 1, 1} spans two, and all zeros fail despite spanning none.
void TestFairness::evenCounts_data() {
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<bool>("even");
    QTest::newRow("one full round") << std::vector{1, 1, 1, 1, 1} << true;
    QTest::newRow("a round and a part") << std::vector{2, 1, 2, 2, 1} << true;
    QTest::newRow("a part of a round") << std::vector{0, 1, 0, 1, 1} << true;
    QTest::newRow("apart by two") << std::vector{2, 0, 1, 1, 1} << false;
    QTest::newRow("nothing drawn") << std::vector{0, 0, 0, 0, 0} << false;
}

void TestFairness::evenCounts() {
    QFETCH(std::vector<int>, counts);
    QFETCH(bool, even);
    const DrawSet set = Set("1", "5", "1");
    const Record record(set, counts);
    QCOMPARE(CheckFairness(set, record.words).evenCounts, even);
}

// Ties go to the lowest number. Counts of 5 fall on 2 and 4, so most is "2" with alike 2, and
// counts of 1 fall on 3 and 5, so least is "3".
void TestFairness::mostAndLeast() {
    const DrawSet set = Set("1", "6", "1");
    {
        const Record record(set, {2, 5, 1, 5, 1, 3});
        const FairnessStats stats = CheckFairness(set, record.words);
        QCOMPARE(stats.most.text, std::string("2"));
        QCOMPARE(stats.most.count, 5u);
        QCOMPARE(stats.most.alike, 2u);
        QCOMPARE(stats.least.text, std::string("3"));
        QCOMPARE(stats.least.count, 1u);
        QCOMPARE(stats.least.alike, 2u);
    }
    {
        // The lowest number the record lacks, behind a run of drawn ones.
        const Record record(set, {1, 1, 4, 0, 2, 0});
        // A count of 0 on both 4 and 6 makes least "4" with alike 2, and the single 4 on the third
        // number makes most "3".
        const FairnessStats stats = CheckFairness(set, record.words);
        QCOMPARE(stats.least.text, std::string("4"));
        QCOMPARE(stats.least.count, 0u);
        QCOMPARE(stats.least.alike, 2u);
        QCOMPARE(stats.most.text, std::string("3"));
    }
}

// The rows agree with at most 60 bars, each as wide as the set's size divided by 60 and rounded
// up. For example, 61 numbers take width 2 and 31 bars, and 1000 numbers take width 17 and 59
// bars.
void TestFairness::barsMergeNeighbours_data() {
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("width");
    QTest::newRow("60 numbers, one each") << "60" << 60 << 1;
    QTest::newRow("61 numbers, two each") << "61" << 31 << 2;
    QTest::newRow("1000 numbers") << "1000" << 59 << 17;
    QTest::newRow("3 numbers") << "3" << 3 << 1;
}

// Each bar must start where the last one ended, be no wider than width, and together the bars must
// cover the set and every draw. Only the first bar must be exactly width wide.
void TestFairness::barsMergeNeighbours() {
    QFETCH(QString, maximum);
    QFETCH(int, bars);
    QFETCH(int, width);
    const DrawSet set = Set("1", qPrintable(maximum), "1");
    const Record record(set, Repeat({1, 0, 2}, set.size()));
    const FairnessStats stats = CheckFairness(set, record.words);
    QCOMPARE(int(stats.bars.size()), bars);
    std::uint64_t counted = 0;
    std::uint64_t next = 0;
    for (const CountGroup& bar : stats.bars) {
        QCOMPARE(bar.first, next);
        QVERIFY(bar.end - bar.first <= std::uint64_t(width));
        next = bar.end;
        counted += bar.count;
    }
    QCOMPARE(next, set.size());
    QCOMPARE(counted, stats.drawn);
    QCOMPARE(stats.bars.front().end - stats.bars.front().first, std::uint64_t(width));
}

void TestFairness::wordsThatAreNotNumbers() {
    const DrawSet set = Set("1", "10", "1");
    // Out of range, not a multiple, not the number's text, not a number.
    const Record record(set, std::vector<int>(10, 1), {"11", "0", "05", "5.0", "abc", "+5"});
    const FairnessStats stats = CheckFairness(set, record.words);
    // drawn counts only the ten admissible words. The six others go to notAdmissible and do not
    // spoil evenCounts.
    QCOMPARE(stats.drawn, 10u);
    QCOMPARE(stats.notAdmissible, 6u);
    QVERIFY(stats.evenCounts);
}

void TestFairness::sharedTextsCountOnce() {
    // Precision finer than the 15 digits the texts show: neighbours share a text, and the test
    // still sees every draw once, in runs that start where a text does.
    const DrawSet set = Set("1000000000000000", "1000000000000010", "0.5");
    QVERIFY(!set.distinctTexts());
    std::vector<std::string> texts;
    for (int k = 0; k < 40; ++k)
        texts.push_back(set.text(std::uint64_t(k) % set.size()));
    std::vector<std::string_view> words(texts.begin(), texts.end());
    const FairnessStats stats = CheckFairness(set, words);
    QCOMPARE(stats.drawn, 40u);
    // numbers counts distinct texts, not indices, because draws of neighbours that print alike
    // cannot be told apart.
    QCOMPARE(stats.numbers, set.textCount());
    std::uint64_t counted = 0;
    for (const CountGroup& group : stats.groups) {
        // sameText gives the run of indices sharing a text. Requiring each group to start at its
        // run's first index means no shared text is split across two groups.
        QCOMPARE(set.sameText(group.first).first, group.first);
        counted += group.count;
    }
    QCOMPARE(counted, 40u);
}

void TestFairness::classListNumbersOnly() {
    // With a list open a press draws its numbers the entries admit, each equally likely: the
    // others, drawn or not, are not the check's numbers.
    const DrawSet set = Set("1", "50", "1");
    // Only 3, 5, 7 and 9 count. 60 is outside 1 to 50 and the second 5 adds nothing, which gives
    // four numbers.
    const std::vector<std::int64_t> roster{9, 5, 7, 3, 60, 5};
    std::vector<std::string> texts;
    for (const auto& [number, times] : {std::pair{"3", 10}, {"5", 10}, {"7", 10}, {"9", 30}})
        texts.insert(texts.end(), std::size_t(times), number);
    // "4" lies in the set but not in the roster, and "60" lies in neither. Both count as not
    // admissible.
    texts.insert(texts.end(), {"4", "60"});
    const std::vector<std::string_view> words(texts.begin(), texts.end());
    const FairnessStats stats = CheckFairness(set, words, roster);
    QCOMPARE(stats.numbers, 4u);
    QCOMPARE(stats.drawn, 60u);
    QCOMPARE(stats.notAdmissible, 2u);
    QCOMPARE(stats.most.text, std::string("9"));
    QCOMPARE(stats.least.text, std::string("3"));
    QCOMPARE(stats.groups.size(), 4u);
    // Sixty draws over four numbers expect 15 each, so (25 + 25 + 25 + 225)/15 = 20 on 3 degrees
    // of freedom.
    QCOMPARE(stats.chiSquare, 20.0);
    QVERIFY(qAbs(stats.p - 0.00016974243555282632) <= 1e-9 * stats.p);
    QCOMPARE(stats.verdict, FairnessVerdict::VeryUnusual);
    QCOMPARE(stats.bars.size(), 4u);

    const std::vector<std::int64_t> outside{60, 70};
    // A roster with no number inside the set leaves the check with no numbers at all.
    QCOMPARE(CheckFairness(set, words, outside).numbers, 0u);
}

void TestFairness::hugeSetStaysSparse() {
    // 2^32 numbers and three draws: no count per number is kept.
    const DrawSet set = Set("-2147483648", "2147483647", "1");
    std::vector<std::string_view> words{"7", "2147483647", "7"};
    const FairnessStats stats = CheckFairness(set, words);
    // The count of numbers is 2^32, larger than any 32-bit unsigned value.
    QCOMPARE(stats.numbers, 4294967296u);
    QCOMPARE(stats.most.text, std::string("7"));
    QCOMPARE(stats.most.count, 2u);
    QCOMPARE(stats.least.text, std::string("-2147483648"));
    // Every number but 7 and 2147483647 was drawn zero times, which makes 2^32 - 2 numbers tie for
    // least. The lowest of them is reported.
    QCOMPARE(stats.least.alike, 4294967296u - 2);
    QCOMPARE(stats.verdict, FairnessVerdict::TooFewDraws);
    // Not even, since 7 was drawn twice while most numbers were drawn never, a gap of two.
    QVERIFY(!stats.evenCounts);
    QCOMPARE(int(stats.bars.size()), 60);
}

// The rows follow six significant digits with trailing zeros dropped. Exponent form appears for
// 1e6 and above and below 1e-4, while 0.0086 stays in fixed form.
void TestFairness::sixDigits_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 36.0 << "36";
    QTest::newRow("rounded") << 11.666666666666668 << "11.6667";
    QTest::newRow("small") << 0.008616778497902072 << "0.00861678";
    QTest::newRow("tiny") << 1.9731752900753933e-09 << "1.97318e-09";
    QTest::newRow("large") << 1234567.0 << "1.23457e+06";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("one") << 1.0 << "1";
}

void TestFairness::sixDigits() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(SixDigits(value)), text);
}

void TestFairness::lines() {
    const DrawSet set = Set("1", "4", "1");
    // The extra "x" is not admissible, so the count line shows 120 and the other figures match the
    // four-decimals reference row.
    const Record record(set, {30, 20, 25, 45}, {"x"});
    const std::vector<std::string> lines = FairnessLines(CheckFairness(set, record.words));
    const std::vector<std::string> expected{
        "数的个数 = 120", "χ² = 11.6667", "自由度 = 3", "p = 0.00861678",
        "有些不寻常；不过公平抽取时，大约每 20 次检查也会有 1 次这样"};
    QCOMPARE(lines, expected);
}

// The entries of a check give their set, their warning or their failure, never throwing.
void TestFairness::entriesReadOnce_data() {
    QTest::addColumn<QByteArray>("minimum");
    QTest::addColumn<QByteArray>("maximum");
    QTest::addColumn<QByteArray>("precision");
    QTest::addColumn<qulonglong>("size");
    QTest::addColumn<int>("warning");
    QTest::addColumn<QByteArray>("failure");
    // The size 0 and warning -1 columns act as markers that tell entriesReadOnce which alternative
    // the row expects. Here 1 to 2 in steps of 0.5 gives three numbers.
    QTest::newRow("a set") << QByteArray("1") << QByteArray("2") << QByteArray("0.5") << 3ULL << -1
                           << QByteArray();
    QTest::newRow("a warning") << QByteArray("") << QByteArray("2") << QByteArray("1") << 0ULL
                               << static_cast<int>(WarningKind::MinimumMissing) << QByteArray();
    QTest::newRow("a failure") << QByteArray("1e400") << QByteArray("1e401") << QByteArray("1")
                               << 0ULL << -1 << QByteArray("Floating point overflow");
}

void TestFairness::entriesReadOnce() {
    QFETCH(QByteArray, minimum);
    QFETCH(QByteArray, maximum);
    QFETCH(QByteArray, precision);
    QFETCH(qulonglong, size);
    QFETCH(int, warning);
    QFETCH(QByteArray, failure);
    const FairnessEntries read =
        ReadFairnessEntries(minimum.toStdString(), maximum.toStdString(), precision.toStdString());
    // std::get throws if read.value holds a different alternative, so a row with the wrong kind of
    // result fails instead of comparing.
    if (size > 0)
        QCOMPARE(std::get<DrawSet>(read.value).size(), size);
    else if (warning >= 0)
        QCOMPARE(std::get<WarningKind>(read.value), static_cast<WarningKind>(warning));
    else
        QCOMPARE(std::get<Failure>(read.value).message(), failure.toStdString());
}

// Builds main without an application object. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestFairness)
#include "tst_fairness.moc"
