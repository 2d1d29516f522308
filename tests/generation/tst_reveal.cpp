// The rolling reveal: its schedule slows down over about 1.5 s, its passing texts come from the
// press's set alone, and making them leaves the press's generators alone.
#include "fixedgenerator.h"
#include "reveal.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace tavrin;

// Registers PressRequest with Qt's metatype system, which QTest::addColumn and QFETCH need before
// a data row can carry a whole request.
Q_DECLARE_METATYPE(tavrin::PressRequest)

class TestReveal : public QObject {
    Q_OBJECT

private slots:
    // The delays must be at least ten steps, add up to exactly kRevealMs, never get shorter from
    // one step to the next, start at 20 ms or more, and end at least four times longer than they
    // began, so the roll visibly slows down.
    void slowsDownOverTheRoll() {
        const std::vector<int> delays = RevealDelays();
        QVERIFY(delays.size() >= 10);
        QCOMPARE(std::accumulate(delays.cbegin(), delays.cend(), 0), kRevealMs);
        QVERIFY(std::ranges::is_sorted(delays));
        QVERIFY(delays.front() >= 20);
        QVERIFY(delays.back() >= 4 * delays.front());
    }

    // Each row gives a request, the count of numbers a press would show, and the texts that may
    // pass. In the roster row 12 lies outside 1..10, so only 3 and 7 may pass. In the labels row
    // the entries 1..10 are ignored and the labels are shown as written.
    void passesTextsOfTheSet_data() {
        QTest::addColumn<PressRequest>("request");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("set");
        const auto numbers = [](const char* min, const char* max, const char* precision) {
            return PressRequest{min, max, precision, ".", 1, false, {}, {}};
        };
        QTest::newRow("whole numbers")
            << numbers("1", "5", "1") << 1 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("several, one short line")
            << numbers("1", "5", "1") << 40 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("decimals") << numbers("0", "0.3", "0.1") << 2
                                  << QStringList{"0", "0.1", "0.2", "0.3"};
        PressRequest roster = numbers("1", "10", "1");
        roster.roster = {3, 7, 12};
        QTest::newRow("the list's numbers the entries admit")
            << roster << 1 << QStringList{"3", "7"};
        PressRequest labels = numbers("1", "10", "1");
        labels.labels = {"A01", "B02"};
        QTest::newRow("the list's 学号 as written") << labels << 5 << QStringList{"A01", "B02"};
    }
    void passesTextsOfTheSet() {
        QFETCH(PressRequest, request);
        QFETCH(int, count);
        QFETCH(QStringList, set);
        PressGenerator generator = FixedGenerator(26);
        // 200 frames are asked for. Each frame then shows count texts, capped at kRevealLine, so a
        // count of 40 still gives one short line.
        const auto frames = RevealFrames(request, static_cast<std::size_t>(count), 200, generator);
        QCOMPARE(frames.size(), std::size_t{200});
        std::set<QString> seen;
        for (const std::vector<std::string>& frame : frames) {
            QCOMPARE(frame.size(), std::min(static_cast<std::size_t>(count), kRevealLine));
            for (const std::string& text : frame)
                seen.insert(QString::fromStdString(text));
        }
        // Every text of the set passes, and nothing else.
        QCOMPARE(QStringList(seen.cbegin(), seen.cend()), QStringList(set));
    }

    // A minimum above the maximum would make a press warn, and a roster of {40} has nothing inside
    // 1..5. Both give no frames at all.
    void nothingPassesWithoutASet() {
        const PressRequest warned{"5", "1", "1", ".", 1, false, {}, {}};
        QVERIFY(RevealFrames(warned, 1, 10).empty());
        const PressRequest none{"1", "5", "1", ".", 1, false, {40}, {}};
        QVERIFY(RevealFrames(none, 1, 10).empty());
    }

    // The clock-seeded generator of the one-number press is neither reseeded nor advanced.
    void leavesThePressGeneratorsAlone() {
        // With the seed set first, reading it back after 18 frames shows the reveal did not reseed
        // the clock-seeded generator.
        SetSeed(123456);
        const PressRequest one{"1", "100", "1", ".", 1, false, {}, {}};
        QCOMPARE(RevealFrames(one, 1, 18).size(), std::size_t{18});
        QCOMPARE(Seed(), std::uint32_t{123456});
    }
};

QTEST_APPLESS_MAIN(TestReveal)
#include "tst_reveal.moc"
