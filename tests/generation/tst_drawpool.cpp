// The no-repeat pool: drawing a set to exhaustion over one or many presses, the record's words as
// its memory (exact texts only, duplicates once), uniformity of the first draw and of a press's
// order, and huge sets with small records.
#include "chisquare.h"
#include "drawpool.h"
#include "engine.h"
#include "fixedgenerator.h"
#include "random.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace tavrin;

namespace {

// Builds the set a pool draws from through PrepareDraw, as a press would. It throws
// std::logic_error when the entries give a warning instead of a set, so a mistyped row stops the
// slot rather than passing an empty set on. The separator defaults to a dot.
DrawSet SetOf(const QByteArray& minimum, const QByteArray& maximum, const QByteArray& precision,
              const QByteArray& separator = ".") {
    const PrepareOutcome prepared = PrepareDraw(minimum.toStdString(), maximum.toStdString(),
                                                precision.toStdString(), separator.toStdString());
    if (!prepared.isSet())
        throw std::logic_error("the entries admit no set");
    return prepared.set();
}

// Record words as the window passes them: views into texts it keeps.
struct Record {
    // Every word is copied into texts before any view is taken. A push_back could reallocate texts
    // and move short strings, which would leave views taken earlier dangling. Duplicates and empty
    // words are kept as given, one view per word, in order.
    explicit Record(const QStringList& words) {
        for (const QString& word : words)
            texts.push_back(word.toStdString());
        for (const std::string& text : texts)
            views.push_back(text);
    }
    // Owns the UTF-8 copies the views point into, so a Record must outlive every use of its views.
    std::vector<std::string> texts;
    // Handed to NoRepeatPool as the record, in the same order as the words.
    std::vector<std::string_view> views;
};

// Gives the text of each value from from to to inclusive, rising by step, which must be positive.
// Numbers(2, 200000, 2) gives the 100000 even numbers "2" to "200000".
QStringList Numbers(int from, int to, int step = 1) {
    QStringList numbers;
    for (int v = from; v <= to; v += step)
        numbers << QString::number(v);
    return numbers;
}

// Calls text() once for each index from 0 to size() - 1, so indices that share a shown text count
// once. A pool with an empty record is expected to start with this many texts.
QSet<QString> DistinctTexts(const DrawSet& set) {
    QSet<QString> texts;
    for (std::uint64_t k = 0; k < set.size(); ++k)
        texts.insert(QString::fromStdString(set.text(k)));
    return texts;
}

} // namespace

// The slots share no state: each makes its own set, record, pool and generator.
class TestDrawPool : public QObject {
    Q_OBJECT

private slots:
    // Every number comes up exactly once, however the presses are cut; then nothing is left.
    void drawsToExhaustion_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QList<int>>("presses");

        // Adds one row. presses lists the sizes of successive draws on a single pool, and
        // separator defaults to a dot.
        auto row = [](const char* name, const char* min, const char* max, const char* prec,
                      const QList<int>& presses, const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << presses;
        };
        // One press of 100 on the five numbers 1 to 5 returns just those five, because a press
        // gives at most what is left.
        row("whole, one press", "1", "5", "1", {100});
        // Ten presses of one on nine numbers: the tenth finds the pool empty and returns nothing.
        row("whole, one at a time", "1", "9", "1", QList<int>(10, 1));
        // The multiples of 3 from -9 to 9 are seven numbers, and presses of 2, 1 and 4 take
        // exactly seven.
        row("multiples, uneven presses", "-10", "10", "3", {2, 1, 4});
        // 0.1 to 1.5 by 0.1 is 15 numbers: the first press takes 3, and the second asks for 20 and
        // gets the remaining 12.
        row("exact decimal", "0.1", "1.5", "0.1", {3, 20});
        // -0,5 to 0,5 by 0,1 is 11 numbers, so the third press of 4 gets only 3.
        row("exact, comma", "-0,5", "0,5", "0,1", {4, 4, 4}, ",");
        // Four numbers, 0 and three steps of 0.333333333333333, so the fifth single press comes
        // back empty.
        row("binary", "0", "1", "0.333333333333333", {1, 1, 1, 1, 1});
        // Long presses of whole numbers are written by several threads at once.
        row("whole, long presses", "-150000", "149999", "1", {250000, 40000, 20000});
        // The multiples of 20 from -3000000 to 3000000 are 300001 numbers, and one press of 400000
        // returns them all.
        row("multiples, long press", "-3000000", "3000000", "20", {400000});
        // 1e8 + k x 2^-24 and 1e8 + k x 2^-20: 129 numbers showing 9 and 123 texts.
        row("binary, shared texts", "100000000", "100000000.00000762939453125",
            "0.000000059604644775390625", {2, 10});
        // The pool counts texts, not numbers. With 9 texts, the presses of 2 and 10 above end with
        // 7. Here presses of 50, 50 and 50 over 123 texts end with 23.
        row("binary, some shared", "100000000", "100000000.0001220703125", "0.00000095367431640625",
            {50, 50, 50});
    }
    // Runs each press on one pool with an empty record. It checks each press's count and the fall
    // in remaining(). At the end, the texts drawn, duplicates included, must be exactly the set's
    // distinct texts.
    void drawsToExhaustion() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(QList<int>, presses);
        const DrawSet set = SetOf(minimum, maximum, precision, separator);
        const QSet<QString> all = DistinctTexts(set);
        // With an empty record the pool starts with every distinct text, which is fewer than
        // set.size() in the shared-text rows.
        NoRepeatPool pool(set, {});
        PressGenerator generator = FixedGenerator(1);
        QCOMPARE(quint64(pool.remaining()), quint64(all.size()));
        QStringList drawn;
        for (int press : presses) {
            const std::uint64_t before = pool.remaining();
            const std::vector<std::string> numbers =
                pool.draw(std::size_t(press), generator).strings();
            // A press returns what it asks for or all that is left, whichever is smaller. In
            // "exact decimal" the second press asks for 20 with 12 left and gets 12.
            QCOMPARE(qsizetype(numbers.size()),
                     std::min<qsizetype>(press, all.size() - drawn.size()));
            // remaining() must fall by the count returned, not the count asked.
            QCOMPARE(quint64(pool.remaining()), quint64(before - numbers.size()));
            for (const std::string& number : numbers)
                drawn << QString::fromStdString(number);
        }
        // Equal sizes together with equal sets: a text drawn twice would make drawn longer than
        // all.
        QCOMPARE(drawn.size(), all.size());
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()), all);
        QCOMPARE(quint64(pool.remaining()), quint64(0));
        // A press on an exhausted pool returns an empty result instead of failing.
        QVERIFY(pool.draw(5, generator).empty());
    }

    // A number is in the record when a word is exactly its text; other words do nothing.
    void recordIsTheMemory_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<quint64>("remaining");

        // Adds one row. remaining is the pool's count right after construction, before any draw.
        auto row = [](const char* name, const char* min, const char* max, const char* prec,
                      const QStringList& words, const QStringList& excluded, quint64 remaining,
                      const char* separator = ".") {
            QTest::newRow(name) << QByteArray(min) << QByteArray(max) << QByteArray(prec)
                                << QByteArray(separator) << words << excluded << remaining;
        };
        // Of 1 to 10, only "3" and "10" match a text exactly. Zero-padded, signed, padded, empty,
        // non-numeric and out-of-range words match nothing, and the second "3" removes nothing
        // more, so 10 - 2 = 8 remain.
        row("whole", "1", "10", "1",
            {"3", "3", "05", "5.0", "+5", " 5", "5 ", "", "abc", "11", "0", "-3", "10", "3"},
            {"3", "10"}, 8);
        // 0.01 to 0.1 is ten numbers. A trailing zero, a missing leading zero, exponent form and a
        // comma all miss, leaving 10 - 2 = 8.
        row("hundredths", "0.01", "0.1", "0.01", {"0.05", "0.050", ".05", "5E-2", "0.1", "0,02"},
            {"0.05", "0.1"}, 8);
        // Five numbers from 0,1 to 0,5. Under the comma separator "0.3" and "0,30" are not texts,
        // leaving 5 - 2 = 3.
        row("comma", "0,1", "0,5", "0,1", {"0,3", "0.3", "0,30", "0,5"}, {"0,3", "0,5"}, 3, ",");
        // Eleven numbers from 0 to 1E-6, whose texts use exponent form with a capital E.
        // "0.0000005" and "1e-6" therefore miss, leaving 11 - 3 = 8.
        row("exponent form", "0", "0.000001", "0.0000001",
            {"5E-7", "0.0000005", "1E-6", "1e-6", "0"}, {"5E-7", "1E-6", "0"}, 8);
        // The upper texts end in 0.666666666666666 and 0.999999999999999, so the rounded
        // "0.666666666666667" and "1" match nothing, leaving 4 - 1 = 3.
        row("binary", "0", "1", "0.333333333333333",
            {"0.333333333333333", "0.666666666666667", "1"}, {"0.333333333333333"}, 3);
        // One shown text stands for 17 neighbouring numbers: all of them are in the record, and
        // 8 of the 9 texts are left.
        row("binary, shared text", "100000000", "100000000.00000762939453125",
            "0.000000059604644775390625",
            {"100000000.000001", "100000000.0000010", "100000000.000001"}, {"100000000.000001"}, 8);
    }
    // Checks the pool's starting count, then draws set.size() in one press, which covers every
    // text left. Each text not excluded must come exactly once.
    void recordIsTheMemory() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QByteArray, separator);
        QFETCH(QStringList, words);
        QFETCH(QStringList, excluded);
        QFETCH(quint64, remaining);
        const DrawSet set = SetOf(minimum, maximum, precision, separator);
        // record is declared before pool, so it is destroyed after it and its views stay valid for
        // the pool's whole life.
        const Record record(words);
        NoRepeatPool pool(set, record.views);
        PressGenerator generator = FixedGenerator(2);
        QCOMPARE(quint64(pool.remaining()), remaining);
        // remove() returning false fails the row, so every excluded text must really be one of the
        // set's texts.
        QSet<QString> expected = DistinctTexts(set);
        for (const QString& text : excluded)
            QVERIFY(expected.remove(text));
        QSet<QString> drawn;
        for (const std::string& number : pool.draw(std::size_t(set.size()), generator)) {
            const QString text = QString::fromStdString(number);
            QVERIFY2(!drawn.contains(text), qPrintable(text));
            drawn.insert(text);
        }
        QCOMPARE(drawn, expected);
    }

    // With a fixed part of the set in the record, the first number of a press is uniform over
    // the rest.
    void firstDrawIsUniform() {
        const DrawSet set = SetOf("1", "20", "1");
        PressGenerator generator = FixedGenerator(3);
        const Record record({"1", "2", "3", "4", "5", "10"});
        // The 20 numbers less the six in the record.
        const int free = 14;
        QHash<QString, int> counts;
        const int total = free * 1000;
        // A fresh pool each time makes every draw the first of a press. The one generator runs on
        // across pools, so the draws differ.
        for (int i = 0; i < total; ++i)
            ++counts[QString::fromStdString(
                NoRepeatPool(set, record.views).draw(1, generator).front())];
        // All 14 free numbers must come up, and no excluded one may.
        QCOMPARE(counts.size(), free);
        for (const char* word : {"1", "2", "3", "4", "5", "10"})
            QVERIFY(!counts.contains(QString(word)));
        // 13 degrees of freedom: 34.53 is the 0.999 quantile.
        QVERIFY2(ChiSquare(counts.values(), total) < 34.53,
                 qPrintable(QString::number(ChiSquare(counts.values(), total))));
    }

    // Every order of a press's numbers is equally likely, whether the press rejects its own
    // picks, lists what is left, or the presses do one after the other.
    void pressOrderIsUniform_data() {
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<int>("orders");
        QTest::addColumn<double>("limit"); // 0.999 quantile of chi-square with orders-1 d.o.f.

        // 1..maximum without 2 and 5.
        QTest::newRow("most of the rest, listed")
            << QByteArray("6") << QList<int>{4} << 24 << 49.73;
        // 1 to 8 without 2 and 5 leaves six numbers. A press of two gives 6 x 5 = 30 ordered
        // pairs, so 29 degrees of freedom.
        QTest::newRow("few of many, rejected") << QByteArray("8") << QList<int>{2} << 30 << 58.30;
        // 1 to 6 without 2 and 5 leaves 1, 3, 4 and 6. A press of 1 then a press of 3 order all
        // four, giving 4! = 24 orders, as the first row's single press does.
        QTest::newRow("rejected, then listed")
            << QByteArray("6") << QList<int>{1, 3} << 24 << 49.73;
    }
    // Each run uses a fresh pool and joins the texts of all its presses, each followed by a space,
    // into one key for the whole order. total expects 400 runs per order, and the number of
    // distinct keys must equal the number of possible orders.
    void pressOrderIsUniform() {
        QFETCH(QByteArray, maximum);
        QFETCH(QList<int>, presses);
        QFETCH(int, orders);
        QFETCH(double, limit);
        const DrawSet set = SetOf("1", maximum, "1");
        PressGenerator generator = FixedGenerator(4);
        const Record record({"2", "5"});
        QHash<QString, int> counts;
        const int total = orders * 400;
        for (int i = 0; i < total; ++i) {
            NoRepeatPool pool(set, record.views);
            QString order;
            for (int press : presses)
                for (const std::string& number : pool.draw(std::size_t(press), generator))
                    order += QString::fromStdString(number) + ' ';
            ++counts[order];
        }
        QCOMPARE(counts.size(), orders);
        QVERIFY2(ChiSquare(counts.values(), total) < limit,
                 qPrintable(QString::number(ChiSquare(counts.values(), total))));
    }

    // Many excluded ranges: every number drawn lies between them, and what is left is listed
    // exactly.
    void manyRangesInTheRecord() {
        const DrawSet set = SetOf("1", "200000", "1");
        // Every even number is in the record, so the 100000 free numbers are the odd ones, each
        // alone between two excluded ones.
        const Record record(Numbers(2, 200000, 2));
        NoRepeatPool pool(set, record.views);
        PressGenerator generator = FixedGenerator(5);
        QCOMPARE(quint64(pool.remaining()), quint64(100000));
        QSet<QString> drawn;
        // Presses of 10 and 1000, then one asking 200000 that gets the 98990 left.
        for (int press : {10, 1000, 200000})
            for (const std::string& number : pool.draw(std::size_t(press), generator)) {
                QVERIFY(std::stoi(number) % 2 == 1);
                drawn.insert(QString::fromStdString(number));
            }
        QCOMPARE(drawn.size(), 100000);
        QCOMPARE(quint64(pool.remaining()), quint64(0));
    }

    // A set of 2^31 - 1 numbers with a few in the record: memory follows the record and the
    // press, not the range.
    void hugeSetSmallRecord_data() {
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<QByteArray>("precision");
        QTest::addColumn<QStringList>("words");
        // 1 to 2147483647. "1" and "2147483647" are the ends, "1000" is listed twice but counts
        // once, "05" is not a text and "0" lies below the set: three numbers are excluded.
        QTest::newRow("whole") << QByteArray("2147483647") << QByteArray("1")
                               << QStringList{"1", "2147483647", "1000", "1000", "05", "0"};
        // 1E-7 to 214.7483647 by 1E-7 is again 2147483647 numbers. The smallest shows as "1E-7",
        // and "0.0001" appears twice, so three are excluded once more.
        QTest::newRow("decimal") << QByteArray("214.7483647") << QByteArray("0.0000001")
                                 << QStringList{"1E-7", "214.7483647", "0.0001", "0.0001", "0"};
    }
    // The minimum equals the precision, so each set starts at its first positive step. A press of
    // 100000 must give distinct texts of the set that are none of the words.
    void hugeSetSmallRecord() {
        QFETCH(QByteArray, maximum);
        QFETCH(QByteArray, precision);
        QFETCH(QStringList, words);
        const DrawSet set = SetOf(precision, maximum, precision);
        QCOMPARE(quint64(set.size()), quint64(2147483647));
        const Record record(words);
        NoRepeatPool pool(set, record.views);
        // 2^31 - 1 less the three excluded numbers of each row.
        const std::uint64_t left = 2147483647u - 3;
        QCOMPARE(quint64(pool.remaining()), quint64(left));
        PressGenerator generator = FixedGenerator(6);
        QSet<QString> drawn;
        for (const std::string& number : pool.draw(100000, generator)) {
            const QString text = QString::fromStdString(number);
            // An optional in a boolean context tests presence, so index 0 counts as found.
            QVERIFY(set.indexOf(number) && !words.contains(text) && !drawn.contains(text));
            drawn.insert(text);
        }
        QCOMPARE(drawn.size(), 100000);
        QCOMPARE(quint64(pool.remaining()), quint64(left - 100000));
    }
};

QTEST_APPLESS_MAIN(TestDrawPool)
#include "tst_drawpool.moc"
