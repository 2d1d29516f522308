// Worksheets: the counted problem space against a brute-force enumeration, the rules every drawn
// problem keeps, distinct problems on a page, uniformity over all operations, and the pages that
// cannot be filled as asked.
#include "chisquare.h"
#include "fixedgenerator.h"
#include "worksheet.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::WorksheetSettings)
Q_DECLARE_METATYPE(tavrin::Problem)

namespace {

// Settings from a short description: the operations as "+-*/", "3" for three operands.
WorksheetSettings Settings(const char* operations, int smallest, int largest,
                           std::optional<int> largestResult, int count = 50) {
    const std::string ops(operations);
    WorksheetSettings s;
    s.addition = ops.find('+') != std::string::npos;
    s.subtraction = ops.find('-') != std::string::npos;
    s.multiplication = ops.find('*') != std::string::npos;
    s.division = ops.find('/') != std::string::npos;
    s.threeOperands = ops.find('3') != std::string::npos;
    s.smallestOperand = smallest;
    s.largestOperand = largest;
    s.largestResult = largestResult;
    s.problemCount = count;
    return s;
}

long long Limit(const WorksheetSettings& s) {
    return s.largestResult ? *s.largestResult : (1LL << 62);
}

// Every allowed problem, found by trying every choice of operands and operators.
std::vector<Problem> Enumerate(const WorksheetSettings& s) {
    std::vector<Problem> all;
    const long long limit = Limit(s);
    const auto keep = [&](Problem p) { all.push_back(p); };
    std::vector<Operator> plusMinus;
    if (s.addition)
        plusMinus.push_back(Operator::Plus);
    if (s.subtraction)
        plusMinus.push_back(Operator::Minus);
    const auto apply = [](Operator op, long long a, long long b) {
        return op == Operator::Plus ? a + b : a - b;
    };
    for (int a = s.smallestOperand; a <= s.largestOperand; ++a) {
        for (int b = s.smallestOperand; b <= s.largestOperand; ++b) {
            if (s.threeOperands) {
                for (int c = s.smallestOperand; c <= s.largestOperand; ++c) {
                    for (Operator first : plusMinus) {
                        for (Operator second : plusMinus) {
                            const long long v = apply(first, a, b);
                            const long long w = apply(second, v, c);
                            if (v >= 0 && v <= limit && w >= 0 && w <= limit)
                                keep({{a, b, c}, {first, second}, 3, int(w)});
                        }
                    }
                }
            } else {
                if (s.addition && a + b <= limit)
                    keep({{a, b, 0}, {Operator::Plus, Operator::Plus}, 2, a + b});
                if (s.subtraction && a >= b && a - b <= limit)
                    keep({{a, b, 0}, {Operator::Minus, Operator::Plus}, 2, a - b});
            }
            if (s.multiplication && (long long)a * b <= limit)
                keep({{a, b, 0}, {Operator::Times, Operator::Plus}, 2, a * b});
            if (s.division && b != 0 && a % b == 0 && a / b <= limit)
                keep({{a, b, 0}, {Operator::Divide, Operator::Plus}, 2, a / b});
        }
    }
    return all;
}

// Why a problem breaks the settings, or an empty text when it keeps them.
QString Broken(const Problem& p, const WorksheetSettings& s) {
    const long long limit = Limit(s);
    const Operator first = p.operators[0];
    for (int i = 0; i < p.operandCount; ++i) {
        if (p.operands[i] < s.smallestOperand || p.operands[i] > s.largestOperand)
            return QStringLiteral("operand out of range");
    }
    const bool threeWanted =
        s.threeOperands && (first == Operator::Plus || first == Operator::Minus);
    if (p.operandCount != (threeWanted ? 3 : 2))
        return QStringLiteral("wrong number of operands");
    long long value = p.operands[0];
    for (int i = 1; i < p.operandCount; ++i) {
        const Operator op = p.operators[i - 1];
        const long long x = p.operands[i];
        const bool chosen =
            (op == Operator::Plus && s.addition) || (op == Operator::Minus && s.subtraction) ||
            (op == Operator::Times && s.multiplication) || (op == Operator::Divide && s.division);
        if (!chosen)
            return QStringLiteral("operation not chosen");
        switch (op) {
        case Operator::Plus:
            value += x;
            break;
        case Operator::Minus:
            value -= x;
            break;
        case Operator::Times:
            value *= x;
            break;
        case Operator::Divide:
            if (x == 0 || value % x != 0)
                return QStringLiteral("division not even");
            value /= x;
            break;
        }
        if (value < 0)
            return QStringLiteral("below zero");
        if (value > limit)
            return QStringLiteral("above the largest result");
    }
    if (value != p.answer)
        return QStringLiteral("wrong answer");
    return QString();
}

} // namespace

class TestWorksheet : public QObject {
    Q_OBJECT

private slots:
    // Small spaces, where every problem can be listed: the space holds each allowed problem
    // exactly once and nothing else.
    void spaceHoldsExactlyTheAllowedProblems_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::newRow("addition, no limit") << Settings("+", 0, 10, {});
        QTest::newRow("addition within 10") << Settings("+", 1, 10, 10);
        QTest::newRow("subtraction, results up to 5") << Settings("-", 0, 12, 5);
        QTest::newRow("multiplication up to 30") << Settings("*", 0, 12, 30);
        QTest::newRow("division with 0 in range") << Settings("/", 0, 24, 6);
        QTest::newRow("division, operands from 5") << Settings("/", 5, 40, {});
        QTest::newRow("all four within 9") << Settings("+-*/", 0, 9, 9);
        QTest::newRow("range 0 to 0") << Settings("+-*/", 0, 0, {});
        QTest::newRow("largest result 0") << Settings("+-", 0, 5, 0);
        QTest::newRow("largest result below every sum") << Settings("+", 5, 10, 9);
        QTest::newRow("three operands, + and -") << Settings("+-3", 0, 8, 10);
        QTest::newRow("three operands, + only") << Settings("+3", 1, 6, 12);
        QTest::newRow("three operands, - only, no limit") << Settings("-3", 0, 9, {});
        QTest::newRow("three operands beside * and /") << Settings("+-*/3", 2, 7, 20);
        QTest::newRow("three operands, range 0 to 0") << Settings("+-3", 0, 0, 0);
    }
    void spaceHoldsExactlyTheAllowedProblems() {
        QFETCH(WorksheetSettings, settings);
        const ProblemSpace space(settings);
        std::set<std::string> listed;
        for (std::size_t s = 0; s < space.shapeCount(); ++s) {
            for (std::uint64_t i = 0; i < space.shapeSize(s); ++i) {
                const Problem p = space.problem(s, i);
                QVERIFY2(Broken(p, settings).isEmpty(), qPrintable(Broken(p, settings)));
                QVERIFY2(listed.insert(ProblemText(p)).second, ProblemText(p).c_str());
            }
        }
        std::set<std::string> allowed;
        for (const Problem& p : Enumerate(settings))
            allowed.insert(ProblemText(p));
        QCOMPARE(listed, allowed);
        QCOMPARE(space.size(), std::uint64_t(listed.size()));
    }

    // Drawn pages, on large ranges too: every problem keeps the rules, and a page repeats no
    // problem unless the space is smaller than the page, and then only after all have come.
    void pagesKeepTheRules_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<int>("pages");
        QTest::newRow("defaults") << WorksheetSettings{} << 200;
        QTest::newRow("addition to 10000, 500 a page") << Settings("+", 0, 10000, {}, 500) << 20;
        QTest::newRow("subtraction, results up to 100") << Settings("-", 0, 10000, 100, 500) << 20;
        QTest::newRow("multiplication, no limit") << Settings("*", 0, 10000, {}, 500) << 20;
        QTest::newRow("division to 10000") << Settings("/", 0, 10000, {}, 500) << 20;
        QTest::newRow("division, quotients up to 9") << Settings("/", 1, 81, 9, 100) << 50;
        QTest::newRow("three operands to 10000") << Settings("+-3", 0, 10000, 10000, 500) << 20;
        QTest::newRow("three operands within 20") << Settings("+-3", 1, 20, 20, 100) << 100;
        QTest::newRow("everything within 100") << Settings("+-*/3", 0, 100, 100, 300) << 50;
        QTest::newRow("range 0 to 0") << Settings("+-*/", 0, 0, {}, 7) << 20;
        QTest::newRow("space just above the page") << Settings("+", 0, 4, 4, 14) << 200;
        QTest::newRow("space just below the page") << Settings("+", 0, 4, 4, 16) << 200;
    }
    void pagesKeepTheRules() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(int, pages);
        PressGenerator generator = FixedGenerator(20240601u);
        const std::uint64_t possible = ProblemSpace(settings).size();
        for (int page = 0; page < pages; ++page) {
            PressGenerator generator = FixedGenerator(6u);
        const Worksheet sheet = DrawWorksheet(settings, generator);
            QCOMPARE(sheet.possible, possible);
            QCOMPARE(int(sheet.problems.size()), settings.problemCount);
            QCOMPARE(WorksheetNotice(settings, sheet).empty(),
                     possible >= std::uint64_t(settings.problemCount));
            std::map<std::string, int> seen;
            for (std::size_t i = 0; i < sheet.problems.size(); ++i) {
                const Problem& p = sheet.problems[i];
                QVERIFY2(Broken(p, settings).isEmpty(),
                         qPrintable(Broken(p, settings) + u' ' + ProblemText(p).c_str()));
                // Each pass through the space finishes before the next begins.
                const int times = ++seen[ProblemText(p)];
                QVERIFY2(std::uint64_t(times) == i / possible + 1, ProblemText(p).c_str());
            }
        }
    }

    // A page of one problem, drawn many times: every problem is equally likely, whatever its
    // operation, so an operation comes up in proportion to its problems.
    void problemsAreEquallyLikely_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::newRow("one shape") << Settings("+", 0, 3, 3, 1);
        QTest::newRow("two shapes of unequal size") << Settings("+/", 0, 3, 3, 1);
        QTest::newRow("three operands") << Settings("+-3", 0, 2, 3, 1);
    }
    void problemsAreEquallyLikely() {
        QFETCH(WorksheetSettings, settings);
        const std::vector<Problem> all = Enumerate(settings);
        const int draws = 1000 * int(all.size());
        std::map<std::string, int> seen;
        PressGenerator generator = FixedGenerator(4242u);
        for (int i = 0; i < draws; ++i)
            ++seen[ProblemText(DrawWorksheet(settings, generator).problems.at(0))];
        std::vector<double> observed, expected;
        for (const Problem& p : all) {
            observed.push_back(seen[ProblemText(p)]);
            expected.push_back(double(draws) / double(all.size()));
        }
        QCOMPARE(int(seen.size()), int(all.size()));
        const double statistic = ChiSquare(observed, expected);
        QVERIFY2(statistic < Critical(int(all.size()) - 1), QByteArray::number(statistic));
    }

    // Pages of 3 out of 10 problems: all 120 sets are equally likely, and so is each problem in
    // the first place.
    void pagesAreEquallyLikelySets() {
        const WorksheetSettings settings = Settings("+", 0, 3, 3, 3);
        const std::vector<Problem> all = Enumerate(settings);
        QCOMPARE(int(all.size()), 10);
        const int pages = 120 * 300;
        std::map<std::vector<std::string>, int> sets;
        std::map<std::string, int> first;
        PressGenerator generator = FixedGenerator(777u);
        for (int i = 0; i < pages; ++i) {
            std::vector<std::string> texts;
            for (const Problem& p : DrawWorksheet(settings, generator).problems)
                texts.push_back(ProblemText(p));
            ++first[texts[0]];
            std::sort(texts.begin(), texts.end());
            ++sets[texts];
        }
        QCOMPARE(int(sets.size()), 120);
        std::vector<double> observed, expected;
        for (const auto& [set, count] : sets) {
            observed.push_back(count);
            expected.push_back(pages / 120.0);
        }
        QVERIFY2(ChiSquare(observed, expected) < Critical(119),
                 QByteArray::number(ChiSquare(observed, expected)));
        observed.clear();
        expected.clear();
        for (const auto& [text, count] : first) {
            observed.push_back(count);
            expected.push_back(pages / 10.0);
        }
        QCOMPARE(int(observed.size()), 10);
        QVERIFY2(ChiSquare(observed, expected) < Critical(9),
                 QByteArray::number(ChiSquare(observed, expected)));
    }

    // Fewer problems than asked: every one of them is on the page, the page is full, and the
    // window is told why problems repeat.
    void fewerProblemsThanAsked_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<QString>("notice");
        QTest::newRow("addition within 1")
            << Settings("+", 0, 1, 1, 10)
            << QString("符合设置的题目只有 3 道，少于题数 10 道：每道题都出过一次后才会重复。");
        QTest::newRow("range 0 to 0, every operation")
            << Settings("+-*/", 0, 0, {}, 7)
            << QString("符合设置的题目只有 3 道，少于题数 7 道：每道题都出过一次后才会重复。");
        QTest::newRow("three operands within 1")
            << Settings("+-3", 0, 1, 1, 20)
            << QString("符合设置的题目只有 18 道，少于题数 20 道：每道题都出过一次后才会重复。");
        QTest::newRow("one problem, the most problems")
            << Settings("*", 0, 0, {}, 500)
            << QString("符合设置的题目只有 1 道，少于题数 500 道：每道题都出过一次后才会重复。");
    }
    void fewerProblemsThanAsked() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(QString, notice);
        PressGenerator generator = FixedGenerator(5u);
        const Worksheet sheet = DrawWorksheet(settings, generator);
        QCOMPARE(int(sheet.problems.size()), settings.problemCount);
        std::set<std::string> onPage;
        for (const Problem& p : sheet.problems)
            onPage.insert(ProblemText(p));
        std::set<std::string> all;
        for (const Problem& p : Enumerate(settings))
            all.insert(ProblemText(p));
        QCOMPARE(onPage, all);
        QCOMPARE(sheet.possible, std::uint64_t(all.size()));
        QCOMPARE(QString::fromStdString(WorksheetNotice(settings, sheet)), notice);
    }

    void nonePossible_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::newRow("sums above the largest result") << Settings("+", 5, 10, 9);
        QTest::newRow("products above the largest result") << Settings("*", 2, 5, 3);
        QTest::newRow("division with only 0") << Settings("/", 0, 0, {});
        QTest::newRow("three operands going below zero") << Settings("-3", 1, 1, {});
    }
    void nonePossible() {
        QFETCH(WorksheetSettings, settings);
        PressGenerator generator = FixedGenerator(6u);
        const Worksheet sheet = DrawWorksheet(settings, generator);
        QCOMPARE(sheet.possible, std::uint64_t(0));
        QVERIFY(sheet.problems.empty());
        QCOMPARE(QString::fromStdString(WorksheetNotice(settings, sheet)),
                 QString("没有符合设置的题目，请放宽数的范围或得数的上限。"));
    }

    void settingsFaults_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<int>("fault"); // -1: none
        const auto f = [](SettingsFault fault) { return int(fault); };
        QTest::newRow("no operation") << Settings("", 1, 20, 20) << f(SettingsFault::NoOperation);
        QTest::newRow("three operands with × only")
            << Settings("*3", 1, 20, 20)
            << f(SettingsFault::ThreeOperandsNeedAdditionOrSubtraction);
        QTest::newRow("operand above 10000")
            << Settings("+", 0, 10001, {}) << f(SettingsFault::OperandOutOfRange);
        QTest::newRow("negative operand")
            << Settings("+", -1, 5, {}) << f(SettingsFault::OperandOutOfRange);
        QTest::newRow("smallest above largest")
            << Settings("+", 6, 5, {}) << f(SettingsFault::SmallestAboveLargest);
        QTest::newRow("negative largest result")
            << Settings("+", 1, 5, -1) << f(SettingsFault::ResultLimitOutOfRange);
        QTest::newRow("largest result above 10000 × 10000")
            << Settings("+", 1, 5, 100'000'001) << f(SettingsFault::ResultLimitOutOfRange);
        QTest::newRow("no problems")
            << Settings("+", 1, 5, {}, 0) << f(SettingsFault::CountOutOfRange);
        QTest::newRow("501 problems")
            << Settings("+", 1, 5, {}, 501) << f(SettingsFault::CountOutOfRange);
        QTest::newRow("widest settings") << Settings("+-*/3", 0, 10000, 100'000'000, 500) << -1;
        QTest::newRow("narrowest settings") << Settings("/", 0, 0, 0, 1) << -1;
    }
    void settingsFaults() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(int, fault);
        const std::optional<SettingsFault> found = CheckSettings(settings);
        QCOMPARE(found ? int(*found) : -1, fault);
        if (!found)
            return;
        QVERIFY(!SettingsFaultMessage(*found).empty());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ProblemSpace{settings});
        PressGenerator generator = FixedGenerator(7u);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawWorksheet(settings, generator));
    }

    // The texts the page, the clipboard and the printout are made of.
    void texts_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        using O = Operator;
        QTest::newRow("+") << Problem{{7, 5, 0}, {O::Plus, O::Plus}, 2, 12} << "7 + 5 ="
                           << "7 + 5 = 12";
        QTest::newRow("×") << Problem{{6, 7, 0}, {O::Times, O::Plus}, 2, 42} << "6 × 7 ="
                           << "6 × 7 = 42";
        QTest::newRow("÷") << Problem{{8, 2, 0}, {O::Divide, O::Plus}, 2, 4} << "8 ÷ 2 ="
                           << "8 ÷ 2 = 4";
        QTest::newRow("three operands")
            << Problem{{12, 4, 3}, {O::Minus, O::Plus}, 3, 11} << "12 − 4 + 3 ="
            << "12 − 4 + 3 = 11";
    }
    void texts() {
        QFETCH(Problem, problem);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QCOMPARE(QString::fromStdString(ProblemText(problem)), text);
        QCOMPARE(QString::fromStdString(AnswerText(problem)), answer);
    }
};

QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
