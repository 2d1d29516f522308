// The press as the main window runs it: warnings, the count of numbers, no repeats with the
// record as the memory kept from press to press, the record read again after other changes,
// and the count dialog's reading.
#include "fixedgenerator.h"
#include "press.h"
#include "random.h"

#include <QSet>
#include <QString>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

// A record the memory reads through its callback, counting the reads.
struct Record {
    std::string text;
    int reads = 0;
    RecordMemory memory{[this] {
        ++reads;
        return text;
    }};

    // What the window does after a press: the numbers go onto the record.
    void append(const NumberTexts& numbers) {
        for (const std::string& number : numbers)
            text += number + ' ';
    }
};

PressRequest Request(const char* minimum, const char* maximum, std::size_t count, bool noRepeat) {
    return {minimum, maximum, "1", ".", count, noRepeat, {}, {}};
}

const PressNumbers& Numbers(const PressOutcome& outcome) {
    return std::get<PressNumbers>(outcome.value);
}

QSet<std::string> Distinct(const std::string& record) {
    QSet<std::string> words;
    std::size_t from = 0;
    for (std::size_t blank; (blank = record.find(' ', from)) != std::string::npos; from = blank + 1)
        if (blank > from)
            words.insert(record.substr(from, blank - from));
    return words;
}

} // namespace

class TestPress : public QObject {
    Q_OBJECT

private slots:
    void warningsAndCounts_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("noRepeat");
        QTest::addColumn<int>("warning"); // -1: numbers
        QTest::addColumn<int>("drawn");
        QTest::newRow("one, the clock's draw")
            << QByteArray("1") << QByteArray("6") << 1 << false << -1 << 1;
        QTest::newRow("several") << QByteArray("1") << QByteArray("6") << 50 << false << -1 << 50;
        QTest::newRow("no repeats, fewer left than asked")
            << QByteArray("1") << QByteArray("6") << 50 << true << -1 << 6;
        QTest::newRow("warning") << QByteArray("9") << QByteArray("6") << 3 << true
                                 << int(WarningKind::MinimumAboveMaximum) << 0;
    }
    void warningsAndCounts() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        QFETCH(int, count);
        QFETCH(bool, noRepeat);
        QFETCH(int, warning);
        QFETCH(int, drawn);
        Record record;
        const PressOutcome outcome =
            Press(Request(minimum.constData(), maximum.constData(), std::size_t(count), noRepeat),
                  record.memory);
        if (warning >= 0) {
            QCOMPARE(int(std::get<WarningKind>(outcome.value)), warning);
            return;
        }
        const PressNumbers& numbers = Numbers(outcome);
        QCOMPARE(int(numbers.numbers.size()), drawn);
        for (const std::string& number : numbers.numbers)
            QVERIFY(std::stoi(number) >= 1 && std::stoi(number) <= 6);
        QCOMPARE(numbers.remaining.has_value(), noRepeat);
        if (noRepeat)
            QCOMPARE(quint64(*numbers.remaining), quint64(0));
    }

    // Press after press, the memory keeps its pool: the record is read once, never a number
    // twice, the count goes down, and at the end every number is drawn.
    void pressesKeepThePool() {
        Record record;
        record.text = "3 x 17 ";
        const PressRequest request = Request("1", "20", 4, true);
        for (int press = 0; press < 4; ++press) {
            const PressNumbers numbers = Numbers(Press(request, record.memory));
            QCOMPARE(quint64(*numbers.remaining), quint64(18 - 4 * (press + 1)));
            record.append(numbers.numbers);
        }
        QCOMPARE(record.reads, 1);
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(2));
        record.append(Numbers(Press(request, record.memory)).numbers);
        QCOMPARE(Distinct(record.text).size(), 21); // 1..20 and the x
        QVERIFY(std::holds_alternative<AllDrawn>(Press(request, record.memory).value));
        QCOMPARE(record.reads, 1);
    }

    // What the window tells the memory: appended text joins the pool; any other change makes it
    // read the record again, once; clearing needs no reading; other entries build a new pool.
    void memoryFollowsTheRecord() {
        Record record;
        const PressRequest request = Request("1", "10", 1, true);
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(10));
        QCOMPARE(record.reads, 1);

        record.text += "4 5 ";
        record.memory.appended("4 5 ");
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(8));
        QCOMPARE(record.reads, 1);

        record.text = "4 ";
        record.memory.changed();
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(9));
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(9));
        QCOMPARE(record.reads, 2);

        record.text.clear();
        record.memory.cleared();
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(10));
        QCOMPARE(record.reads, 2);

        QCOMPARE(quint64(*RemainingCount(Request("1", "20", 1, true), record.memory)), quint64(20));
        QCOMPARE(record.reads, 3);
        record.memory.release();
        QCOMPARE(quint64(*RemainingCount(Request("1", "20", 1, true), record.memory)), quint64(20));
        QCOMPARE(record.reads, 4);
    }

    // The count leaves both generators alone and gives nothing where a press would warn or fail.
    void countWithoutDrawing_data() {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("maximum");
        QTest::newRow("warning") << QByteArray("") << QByteArray("5");
        QTest::newRow("failure") << QByteArray("1-2") << QByteArray("5");
        QTest::newRow("beyond 32 bits") << QByteArray("1") << QByteArray("99999999999");
    }
    void countWithoutDrawing() {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, maximum);
        Record record;
        SetSeed(12345);
        QVERIFY(!RemainingCount(Request(minimum.constData(), maximum.constData(), 1, true),
                                record.memory));
        QVERIFY(RemainingCount(Request("1", "5", 1, true), record.memory));
        QCOMPARE(Seed(), 12345u);
    }

    // Over a class list only its 学号 are drawn, uniformly: 1..40 without 13 never gives 13,
    // and the first number of a press is spread evenly over the other 39.
    void listDrawsOnlyItsNumbers() {
        std::vector<std::int64_t> roster;
        for (std::int64_t n = 40; n >= 1; --n)
            if (n != 13)
                roster.push_back(n);
        Record record;
        PressRequest request = Request("1", "40", 3, false);
        request.roster = roster;
        PressGenerator generator = FixedGenerator(2026);
        std::vector<int> counts(41);
        const int presses = 39 * 400;
        for (int i = 0; i < presses; ++i) {
            const PressNumbers numbers = Numbers(Press(request, record.memory, generator));
            QCOMPARE(numbers.numbers.size(), std::size_t(3));
            ++counts[std::size_t(std::stoi(numbers.numbers.front()))];
            for (const std::string& number : numbers.numbers)
                QVERIFY(number != "13" && std::stoi(number) >= 1 && std::stoi(number) <= 40);
        }
        double chi = 0;
        for (int n = 1; n <= 40; ++n)
            if (n != 13)
                chi += (counts[std::size_t(n)] - 400.0) * (counts[std::size_t(n)] - 400.0) / 400.0;
        // 38 degrees of freedom: 70.70 is the 0.999 quantile.
        QVERIFY2(chi < 70.70, qPrintable(QString::number(chi)));
    }

    // Without repeats a list is drawn to its end in presses of 7, every 学号 once; the entries
    // narrow it, and entries that leave none of it give their own warning.
    void listWithoutRepeats() {
        const std::vector<std::int64_t> roster{3, 5, 8, 13, 21, 34, 55, 89, 144, 233};
        Record record;
        record.text = "8 99 ";
        PressRequest request = Request("1", "1000", 7, true);
        request.roster = roster;
        PressGenerator generator = FixedGenerator(7);
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(9));
        const PressNumbers first = Numbers(Press(request, record.memory, generator));
        QCOMPARE(first.numbers.size(), std::size_t(7));
        QCOMPARE(quint64(*first.remaining), quint64(2));
        record.append(first.numbers);
        const PressNumbers second = Numbers(Press(request, record.memory, generator));
        QCOMPARE(second.numbers.size(), std::size_t(2));
        QCOMPARE(quint64(*second.remaining), quint64(0));
        record.append(second.numbers);
        QVERIFY(std::holds_alternative<AllDrawn>(Press(request, record.memory, generator).value));
        QSet<std::string> words = Distinct(record.text);
        words.remove("99");
        QCOMPARE(words,
                 (QSet<std::string>{"3", "5", "8", "13", "21", "34", "55", "89", "144", "233"}));
        QCOMPARE(record.reads, 1);

        // Narrowed by the entries: 20..100 holds 21, 34, 55, 89.
        record.text.clear();
        record.memory.cleared();
        PressRequest narrowed = Request("20", "100", 10, true);
        narrowed.roster = roster;
        QStringList drawn;
        const PressOutcome outcome = Press(narrowed, record.memory, generator);
        for (const std::string& n : Numbers(outcome).numbers)
            drawn << QString::fromStdString(n);
        drawn.sort();
        QCOMPARE(drawn, (QStringList{"21", "34", "55", "89"}));
        PressRequest none = Request("300", "400", 1, false);
        none.roster = roster;
        QCOMPARE(std::get<WarningKind>(Press(none, record.memory, generator).value),
                 WarningKind::NoListNumberInRange);
        QVERIFY(!RemainingCount(none, record.memory));
    }

    // A list drawn by its labels: the entries do not matter (a code or a 12-digit 学号 is no
    // number they take); without repeats the list is drawn to its end, each label once, the
    // record matched as written ("s001" is not "S001").
    void listOfLabelsWithoutRepeats() {
        const std::vector<std::string> labels{"S001", "S002", "202603010101", "202603010102",
                                              "110101201001011234"};
        Record record;
        record.text = "s001 S002 ";
        PressRequest request = Request("在这里输入最小值", "x", 2, true);
        request.labels = labels;
        PressGenerator generator = FixedGenerator(11);
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(4));
        QSet<std::string> drawn;
        for (int press = 0; press < 2; ++press) {
            const PressNumbers numbers = Numbers(Press(request, record.memory, generator));
            QCOMPARE(numbers.numbers.size(), std::size_t(2));
            record.append(numbers.numbers);
            for (const std::string& n : numbers.numbers)
                drawn.insert(n);
        }
        QCOMPARE(drawn,
                 (QSet<std::string>{"S001", "202603010101", "202603010102", "110101201001011234"}));
        QVERIFY(std::holds_alternative<AllDrawn>(Press(request, record.memory, generator).value));
        QCOMPARE(quint64(*RemainingCount(request, record.memory)), quint64(0));
    }

    // With repeats each label is equally likely.
    void listOfLabelsIsUniform() {
        std::vector<std::string> labels;
        for (int i = 0; i < 20; ++i)
            labels.push_back(QStringLiteral("G%1").arg(1000 + i).toStdString());
        Record record;
        PressRequest request = Request("1", "2", 1, false);
        request.labels = labels;
        PressGenerator generator = FixedGenerator(2027);
        std::map<std::string, int> counts;
        const int presses = 20 * 500;
        for (int i = 0; i < presses; ++i)
            ++counts[Numbers(Press(request, record.memory, generator)).numbers.front()];
        QCOMPARE(counts.size(), labels.size());
        double chi = 0;
        for (const auto& [label, count] : counts)
            chi += (count - 500.0) * (count - 500.0) / 500.0;
        // 19 degrees of freedom: 43.82 is the 0.999 quantile.
        QVERIFY2(chi < 43.82, qPrintable(QString::number(chi)));
    }

    void readDrawCount_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("count"); // 0: refused
        QTest::newRow("one") << QByteArray("1") << 1;
        QTest::newRow("the most") << QByteArray("1000000") << 1000000;
        QTest::newRow("blanks around") << QByteArray("  42 ") << 42;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("one beyond") << QByteArray("1000001") << 0;
        QTest::newRow("many digits") << QByteArray("10000000000000000000000") << 0;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("sign") << QByteArray("+5") << 0;
        QTest::newRow("negative") << QByteArray("-5") << 0;
        QTest::newRow("decimal") << QByteArray("2.0") << 0;
        QTest::newRow("inner blank") << QByteArray("1 0") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x95") << 0;
    }
    void readDrawCount() {
        QFETCH(QByteArray, typed);
        QFETCH(int, count);
        const std::optional<std::size_t> read = ReadDrawCount(typed.toStdString());
        QCOMPARE(read.has_value(), count != 0);
        if (read)
            QCOMPARE(int(*read), count);
    }

    // An edit told word by word is followed without reading the record: the count is what a
    // fresh reading of the edited record gives, a word removed freeing its number only when it
    // was the number's last, and the presses after it repeat nothing.
    void editsAreFollowed_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("removed"); // "drawn": the first number a press drew
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<QByteArray>("after"); // "drawn" stands for that number here too
        QTest::newRow("last word of a number")
            << QByteArray("1 5 7 ") << QByteArray("5") << QByteArray() << QByteArray("1 7 ");
        QTest::newRow("one of two words")
            << QByteArray("1 5 5 7 ") << QByteArray("5") << QByteArray() << QByteArray("1 5 7 ");
        QTest::newRow("word changed")
            << QByteArray("1 5 7 ") << QByteArray("5") << QByteArray("58") << QByteArray("1 58 7 ");
        QTest::newRow("words joined")
            << QByteArray("1 2 7 ") << QByteArray("1 2") << QByteArray("12") << QByteArray("12 7 ");
        QTest::newRow("words added")
            << QByteArray("1 ") << QByteArray() << QByteArray("2 3 3") << QByteArray("1 2 3 3 ");
        QTest::newRow("no number")
            << QByteArray("1 x 7 ") << QByteArray("x") << QByteArray() << QByteArray("1 7 ");
        QTest::newRow("a drawn number")
            << QByteArray("1 ") << QByteArray("drawn") << QByteArray() << QByteArray("1 ");
    }
    void editsAreFollowed() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, removed);
        QFETCH(QByteArray, added);
        QFETCH(QByteArray, after);
        const PressRequest request = Request("1", "10", 2, true);
        Record record;
        record.text = before.toStdString();
        QVERIFY(RemainingCount(request, record.memory).has_value());
        PressGenerator generator = FixedGenerator(3);
        const NumberTexts drawn = Numbers(Press(request, record.memory, generator)).numbers;
        record.append(drawn);
        // The record after the edit, with the press's numbers where they were.
        std::string edited = record.text;
        const std::string removedText = removed == "drawn" ? drawn[0] : removed.toStdString();
        if (removed == "drawn") {
            edited.replace(edited.find(drawn[0] + ' '), drawn[0].size() + 1, "");
        } else {
            edited = after.toStdString() + edited.substr(before.size());
        }
        record.text = edited;
        const auto words = [](const std::string& text) {
            std::vector<std::string_view> split;
            for (std::size_t from = 0, blank; from < text.size(); from = blank + 1) {
                blank = std::min(text.find(' ', from), text.size());
                if (blank > from)
                    split.push_back(std::string_view(text).substr(from, blank - from));
            }
            return split;
        };
        const std::string addedText = added.toStdString();
        record.memory.edited(words(removedText), words(addedText));
        Record fresh;
        fresh.text = edited;
        QCOMPARE(RemainingCount(request, record.memory), RemainingCount(request, fresh.memory));
        QCOMPARE(record.reads, 1);
        const QSet<std::string> held = Distinct(edited);
        while (true) {
            const PressOutcome outcome = Press(request, record.memory, generator);
            if (std::holds_alternative<AllDrawn>(outcome.value))
                break;
            for (const std::string& number : Numbers(outcome).numbers)
                QVERIFY2(!held.contains(number), number.c_str());
            record.append(Numbers(outcome).numbers);
        }
        // Drawn to the end: every number is in the record once the pool says so.
        const QSet<std::string> all = Distinct(record.text);
        for (int n = 1; n <= 10; ++n)
            QVERIFY2(all.contains(std::to_string(n)), std::to_string(n).c_str());
        QCOMPARE(record.reads, 1);
    }

    // A record being replaced is read aside for the set last asked about, and taken from there;
    // for another set, or once dropped, the record itself is read.
    void replacedRecordIsReadAside() {
        const PressRequest request = Request("1", "10", 1, true);
        Record record;
        record.text = "1 2 ";
        QCOMPARE(RemainingCount(request, record.memory), std::uint64_t{8});
        record.memory.changing([] { return std::string("3 4 5 "); });
        record.text = "3 4 5 ";
        QCOMPARE(RemainingCount(request, record.memory), std::uint64_t{7});
        QCOMPARE(record.reads, 1);
        record.memory.changing([] { return std::string("3 "); });
        record.text = "3 ";
        QCOMPARE(RemainingCount(Request("1", "20", 1, true), record.memory), std::uint64_t{19});
        QCOMPARE(record.reads, 2);
        record.memory.changing([] { return std::string("wrong "); });
        record.memory.changed();
        QCOMPARE(RemainingCount(Request("1", "20", 1, true), record.memory), std::uint64_t{19});
        QCOMPARE(record.reads, 3);
    }

    // The press generator: one key gives one sequence, and keys from the system's entropy differ;
    // bounded draws stay below the bound over the whole 64-bit range.
    void pressGenerator() {
        PressGenerator a = FixedGenerator(7);
        PressGenerator b = FixedGenerator(7);
        PressGenerator c = FixedGenerator(8);
        std::vector<std::uint64_t> fromA(64), fromB(64), fromC(64);
        std::generate(fromA.begin(), fromA.end(), std::ref(a));
        std::generate(fromB.begin(), fromB.end(), std::ref(b));
        std::generate(fromC.begin(), fromC.end(), std::ref(c));
        QVERIFY(fromA == fromB);
        QVERIFY(fromA != fromC);
        PressGenerator d = PressGenerator::FromEntropy();
        PressGenerator e = PressGenerator::FromEntropy();
        QVERIFY(d() != e() || d() != e());
        QCOMPARE(a.below(0), std::uint64_t{0});
        QCOMPARE(a.below(1), std::uint64_t{0});
        const std::uint64_t huge = (std::uint64_t{1} << 63) + 12345;
        for (int i = 0; i < 1000; ++i)
            QVERIFY(a.below(huge) < huge);
    }
};

QTEST_APPLESS_MAIN(TestPress)
#include "tst_press.moc"
