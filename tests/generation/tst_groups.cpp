// Random groups: their number and sizes, and that every division is equally likely, shown on
// small classes with fixed-key generators.
#include "chisquare.h"
#include "fixedgenerator.h"
#include "groups.h"

#include "failures.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace tavrin;

Q_DECLARE_METATYPE(GroupingMode)

class TestGroups : public QObject {
    Q_OBJECT

private slots:
    // Who is grouped without a list: the entries' numbers in order, up to the limit, or why not.
    void setMembers_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QStringList>("members");
        // A row expects a warning when this holds a WarningKind cast to int, and -1 means no
        // warning is expected; tooMany is 0 unless the outcome must be a TooManyToGroup carrying
        // exactly that count.
        QTest::addColumn<int>("warning");
        QTest::addColumn<qulonglong>("tooMany");
        // An empty list for rows whose members are never compared, because setMembers takes the
        // warning or refusal branch first.
        const QStringList none;
        QTest::newRow("whole numbers") << QByteArray("3") << QByteArray("7") << QByteArray("1")
                                       << QStringList{"3", "4", "5", "6", "7"} << -1 << 0ULL;
        // The separator "," passed to SetMembers lets "-0,5" parse, and the members come back
        // written with it: -0.5 to 0.5 in steps of 0.25 gives the five values listed.
        QTest::newRow("decimal steps, separator of the locale")
            << QByteArray("-0,5") << QByteArray("0,5") << QByteArray("0,25")
            << QStringList{"-0,5", "-0,25", "0", "0,25", "0,5"} << -1 << 0ULL;
        // 1 to 1000 in steps of 1 is 1000 numbers, which this row expects to equal kMostGrouped;
        // the empty list sends setMembers to check only the size and both ends.
        QTest::newRow("exactly the most grouped") << QByteArray("1") << QByteArray("1000")
                                                  << QByteArray("1") << QStringList() << -1 << 0ULL;
        // 0 to 1000 is 1001 numbers, one past the limit, so the refusal must report 1001.
        QTest::newRow("one more than the most grouped")
            << QByteArray("0") << QByteArray("1000") << QByteArray("1") << none << -1 << 1001ULL;
        // The refusal carries the full count of 2,000,000, not a capped one, so the size is
        // computed rather than counted member by member.
        QTest::newRow("a large range is refused by its size")
            << QByteArray("1") << QByteArray("2000000") << QByteArray("1") << none << -1
            << 2'000'000ULL;
        // A minimum of 9 above a maximum of 2 comes back as the entries' warning rather than an
        // empty list.
        QTest::newRow("the entries' warning")
            << QByteArray("9") << QByteArray("2") << QByteArray("1") << none
            << static_cast<int>(WarningKind::MinimumAboveMaximum) << 0ULL;
    }
    void setMembers() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QStringList, members);
        QFETCH(int, warning);
        QFETCH(qulonglong, tooMany);
        const SetMembersOutcome outcome =
            SetMembers(minimum.toStdString(), maximum.toStdString(), precision.toStdString(), ",");
        // The branches run in a fixed order: warning, then refusal, then list. std::get throws
        // std::bad_variant_access when the outcome holds another alternative, so the wrong kind of
        // outcome fails the row instead of passing it.
        if (warning >= 0) {
            QCOMPARE(std::get<WarningKind>(outcome), static_cast<WarningKind>(warning));
        } else if (tooMany > 0) {
            QCOMPARE(std::get<TooManyToGroup>(outcome).numbers, tooMany);
        } else {
            const auto& got = std::get<std::vector<std::string>>(outcome);
            if (members.isEmpty()) {
                QCOMPARE(got.size(), kMostGrouped);
                QCOMPARE(got.front(), "1");
                QCOMPARE(got.back(), "1000");
            } else {
                QCOMPARE(got.size(), static_cast<std::size_t>(members.size()));
                for (qsizetype i = 0; i < members.size(); ++i)
                    QCOMPARE(QString::fromStdString(got[i]), members[i]);
            }
        }
    }

    void setMembersPassOnFailures() {
        // 1e400 lies beyond the range of a double, so parsing the entries overflows; SetMembers is
        // called without a separator and must let EOverflow escape rather than fold it into an
        // outcome.
        QVERIFY_THROWS_EXCEPTION(EOverflow, SetMembers("1e400", "1e401", "1"));
    }

    void countsAndSizes_data() {
        QTest::addColumn<GroupingMode>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("people");
        QTest::addColumn<std::vector<std::size_t>>("sizes");
        // In Groups mode count is the number of groups; in Size mode it is the largest size a
        // group may have.
        const auto groups = GroupingMode::Groups;
        const auto size = GroupingMode::Size;
        QTest::newRow("40 in 4") << groups << 4 << 40 << std::vector<std::size_t>{10, 10, 10, 10};
        // 41 = 4 × 10 + 1, so the one left over goes to the first group and the larger groups come
        // first.
        QTest::newRow("41 in 4") << groups << 4 << 41 << std::vector<std::size_t>{11, 10, 10, 10};
        // 43 = 4 × 10 + 3, so the first three groups take one extra each.
        QTest::newRow("43 in 4") << groups << 4 << 43 << std::vector<std::size_t>{11, 11, 11, 10};
        QTest::newRow("5 in 8: as many groups as people")
            << groups << 8 << 5 << std::vector<std::size_t>{1, 1, 1, 1, 1};
        // No people yields no groups at all, not four empty ones.
        QTest::newRow("none") << groups << 4 << 0 << std::vector<std::size_t>{};
        // 40 people by at most 6 needs ⌈40/6⌉ = 7 groups; 40 = 7 × 5 + 5, so five groups get 6 and
        // two keep 5.
        QTest::newRow("40 by 6: none larger than 6")
            << size << 6 << 40 << std::vector<std::size_t>{6, 6, 6, 6, 6, 5, 5};
        QTest::newRow("12 by 4") << size << 4 << 12 << std::vector<std::size_t>{4, 4, 4};
        QTest::newRow("3 by 10: one group") << size << 10 << 3 << std::vector<std::size_t>{3};
        QTest::newRow("3 by 1") << size << 1 << 3 << std::vector<std::size_t>{1, 1, 1};
    }
    // The sizes, and groups formed to them that hold everyone once.
    void countsAndSizes() {
        QFETCH(GroupingMode, mode);
        QFETCH(int, count);
        QFETCH(int, people);
        QFETCH(std::vector<std::size_t>, sizes);
        // GroupCount turns the mode and count into a number of groups, and GroupSizes spreads the
        // people over them. The same group count then drives FormGroups, so its sizes must match
        // the expected ones position by position.
        const std::size_t groups = GroupCount(mode, std::size_t(count), std::size_t(people));
        QCOMPARE(GroupSizes(std::size_t(people), groups), sizes);

        // A fixed key makes each run form the same groups; the sizes checked do not depend on it.
        PressGenerator generator = FixedGenerator(7);
        const auto formed = FormGroups(std::size_t(people), groups, generator);
        QCOMPARE(formed.size(), sizes.size());
        std::vector<std::size_t> everyone;
        for (std::size_t g = 0; g < formed.size(); ++g) {
            QCOMPARE(formed[g].size(), sizes[g]);
            QVERIFY(std::is_sorted(formed[g].begin(), formed[g].end()));
            everyone.insert(everyone.end(), formed[g].begin(), formed[g].end());
        }
        // After sorting, everyone[i] == i for every i shows that each person 0 .. people-1 appears
        // exactly once, with no duplicate and no gap.
        std::sort(everyone.begin(), everyone.end());
        for (std::size_t i = 0; i < everyone.size(); ++i)
            QCOMPARE(everyone[i], i);
        // This also covers the empty row, where the loop above checks nothing.
        QCOMPARE(int(everyone.size()), people);
    }

    // 5 people in 2 labelled groups of 3 and 2: all C(5,3) = 10 divisions equally often.
    void everyDivisionEquallyLikely() {
        PressGenerator generator = FixedGenerator(15);
        std::map<std::vector<std::size_t>, int> seen;
        constexpr int kRounds = 20000;
        for (int i = 0; i < kRounds; ++i)
            ++seen[FormGroups(5, 2, generator)[0]];
        // All ten three-member subsets of 5 must turn up; a missing one fails before the statistic
        // is computed.
        QCOMPARE(int(seen.size()), 10);
        std::vector<int> counts;
        for (const auto& [group, count] : seen)
            counts.push_back(count);
        // Ten cells give 9 degrees of freedom, hence Critical(9). Each cell should hold about
        // 20000 / 10 = 2000, and the message prints the statistic when the bound is broken.
        QVERIFY2(ChiSquare(counts, kRounds) < Critical(9),
                 qPrintable(QString::number(ChiSquare(counts, kRounds))));
    }

    // 12 people in 3 groups of 4: each pair shares a group with probability 3/11, and each
    // person is in each group with probability 1/3.
    void pairsAndPlacesOfTwelveInThree() {
        PressGenerator generator = FixedGenerator(12);
        constexpr int kPeople = 12;
        constexpr int kRounds = 30000;
        // together is symmetric and also counts each person with itself on the diagonal, but only
        // the pairs with a < b are read.
        int together[kPeople][kPeople] = {};
        // places[a * 3 + g] counts the rounds that put person a in group g.
        std::vector<int> places(kPeople * 3, 0);
        for (int round = 0; round < kRounds; ++round) {
            const auto formed = FormGroups(kPeople, 3, generator);
            for (std::size_t g = 0; g < formed.size(); ++g) {
                for (const std::size_t a : formed[g]) {
                    ++places[a * 3 + g];
                    for (const std::size_t b : formed[g])
                        ++together[a][b];
                }
            }
        }
        // Each pair's count is binomial; no pair may stray beyond the one-in-a-million bound
        // shared out over the 66 pairs (|z| < 5.9).
        const double p = 3.0 / 11.0;
        // A person shares a group of 4 with 3 of the 11 others, hence p = 3/11. The mean is 30000
        // × 3/11 ≈ 8182, and the spread is √(30000 × 3/11 × 8/11) ≈ 77.1.
        const double mean = kRounds * p;
        const double spread = std::sqrt(kRounds * p * (1 - p));
        double farthest = 0;
        // Starting b at a + 1 visits each of the 12 × 11 / 2 = 66 pairs once.
        for (int a = 0; a < kPeople; ++a) {
            for (int b = a + 1; b < kPeople; ++b)
                farthest = std::max(farthest, std::fabs(together[a][b] - mean) / spread);
        }
        QVERIFY2(farthest < 5.9, qPrintable(QString::number(farthest)));
        // Each person's three places, 2 degrees of freedom each, summed over the twelve.
        double places2 = 0;
        // Each person should land in each group about 30000 / 3 = 10000 times.
        for (int a = 0; a < kPeople; ++a)
            places2 += ChiSquare(
                std::vector<int>(places.begin() + a * 3, places.begin() + a * 3 + 3), kRounds);
        QVERIFY2(places2 < Critical(2 * kPeople), qPrintable(QString::number(places2)));
    }
};

// Builds main without creating a QApplication, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestGroups)
#include "tst_groups.moc"
