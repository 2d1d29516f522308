// Arithmetic worksheets: the settings of a page, the problems they allow, grouped by kind and
// counted exactly, and drawing a page of distinct problems from them.
#pragma once

#include "random.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {

enum class Operator : std::uint8_t { Plus, Minus, Times, Divide };

// The sign a problem is written with (UTF-8): "+", "−" (U+2212), "×", "÷".
std::string_view OperatorSymbol(Operator op);

// One problem, such as 7 + 5 or 12 − 4 + 3, with the number the child is asked for: the result,
// or one of the operands. Two problems are the same when their operands, operators and asked-for
// number are the same, so 7 + 5 and 5 + 7 differ, and so do 7 + 5 = ____ and 7 + ____ = 12.
struct Problem {
    std::array<int, 3> operands{};
    std::array<Operator, 2> operators{}; // only the first is used with two operands
    int operandCount = 2;
    int answer = 0;
    // A division with a remainder: 17 ÷ 5 = 3……2 has answer 3 and remainder 2.
    bool withRemainder = false;
    int remainder = 0;
    // -1 when the result is asked for, else the operand left blank (0 for the first).
    int blank = -1;
    // With three operands, whether the second operation is done first: c + a × b, and in
    // brackets a − (b + c); else the first: a × b + c, a + b − c.
    bool rightFirst = false;

    friend bool operator==(const Problem&, const Problem&) = default;
};

// The blank a child writes in, as the copied text shows it.
inline constexpr std::string_view kBlank = "____";
// Between the quotient and the remainder: "……".
inline constexpr std::string_view kRemainderMark = "\u2026\u2026";

// The problem as it is set: "7 + 5 = ____", "7 + ____ = 12", "17 ÷ 5 = ____……____",
// "3 × 4 + 5 = ____", "20 − (8 + 5) = ____" (UTF-8).
std::string ProblemText(const Problem& problem);
// Whether the last two numbers of the problem stand in brackets: a − (b + c).
bool InBrackets(const Problem& problem);
// The whole equation with the asked-for numbers in place: "7 + 5 = 12", "17 ÷ 5 = 3……2".
std::string AnswerText(const Problem& problem);
// The asked-for number alone: "12", "3……2".
std::string MissingText(const Problem& problem);

// A problem as column arithmetic (竖式) sets it: the top number, then the operation and the
// number under it, right-aligned digit by digit, the result to be written under a rule.
struct ColumnForm {
    int top;
    Operator op;
    int bottom;
};
// The column form of a problem of two numbers that asks for the result: every + and −, and ×
// by one digit (the longer factor on top); none for the others.
std::optional<ColumnForm> ColumnFormOf(const Problem& problem);
// Whether every problem of the sheets has a column form.
bool FitColumnForm(const std::vector<std::vector<Problem>>& sheets);

inline constexpr int kLargestOperandLimit = 10000;
inline constexpr int kLargestResultLimit = 100'000'000; // the largest product of two operands
inline constexpr int kMostProblems = 500;
// The largest factor of 乘加 and 乘减.
inline constexpr int kLargestMixedFactor = 100;

// How a page is shared among its kinds of problem.
enum class Share : std::uint8_t {
    Equal,   // each chosen kind gets the same number of problems, give or take one
    Uniform, // every possible problem is equally likely, whatever its kind
};

// Carrying in an addition, or borrowing in a subtraction, in any column.
enum class DigitRule : std::uint8_t { Any, Require, Forbid };

// What a problem asks for.
enum class Form : std::uint8_t { Result, Unknown, Mixed };

// The kinds of problem a page is shared among.
enum class Kind : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    ChainAdd,
    ChainSubtract,
    ChainMixed,
    MultiplyAdd,
    MultiplySubtract,
    Brackets
};

// "加法", "减法", "乘法", "除法", "连加", "连减", "加减混合", "乘加", "乘减", "带括号" (UTF-8).
std::string_view KindName(Kind kind);

struct WorksheetSettings {
    bool addition = true;
    bool subtraction = true;
    bool multiplication = false;
    bool division = false;
    // Addition and subtraction with three operands (a ± b ± c); × and ÷ keep two.
    bool threeOperands = false;
    // Kinds of three numbers and two operations, done in the usual order, each asking for the
    // result: 乘加 (a × b + c, c + a × b), 乘减 (a × b − c, c − a × b), with the factors from the
    // range of × and c from that of + and −, and 带括号 (a + (b − c), a − (b + c), a − (b − c))
    // with every number from the range of + and −. Every result of + and −, the bracket's too,
    // keeps the result limits; 进位, 退位 and 两个数不同 do not apply to them.
    bool multiplyAdd = false;
    bool multiplySubtract = false;
    bool brackets = false;
    // Every operand of + and − lies in smallestOperand .. largestOperand.
    int smallestOperand = 1;
    int largestOperand = 20;
    // When set, the second operand of + and − with two operands lies in smallestSecond ..
    // largestSecond instead, and the first keeps smallestOperand .. largestOperand: 两位数加一位数,
    // 十几减几.
    bool secondRange = false;
    int smallestSecond = 1;
    int largestSecond = 9;
    // When set, every result of + and −, the intermediate one of three operands too, is at most
    // this.
    std::optional<int> largestResult = 20;
    // Every result of + and −, the intermediate one of three operands too, is at least this.
    int smallestResult = 0;
    // The two operands of a problem of two are never the same number: no 5 + 5, 12 − 12, 3 × 3
    // or 6 ÷ 6.
    bool differentOperands = false;
    // Every operand of + and − is a whole ten (整十数: 30 + 40, 90 − 60), and so every result.
    bool wholeTens = false;
    // Both factors of ×, and the divisor and the quotient of ÷, lie in this range.
    int smallestFactor = 1;
    int largestFactor = 9;
    // 乘一位数: the second factor of × is a single digit, 1 .. 9 (2 .. 9 under 不出简单题),
    // whatever the range; the first keeps the range (两位数乘一位数: 10 .. 99).
    bool oneDigitFactor = false;
    int problemCount = 50;
    Share share = Share::Equal;
    // Leaves out × 0, × 1, ÷ 1, a ÷ a, 0 ÷ a, + 0, − 0 and a − a: every operand of + and − is at
    // least 1 and so is every result of −, both factors and the divisor at least 2, the quotient
    // at least 2 (1 with a remainder).
    bool noTrivial = true;
    // Whether an addition (or a subtraction) carries (borrows) in some column of some step.
    DigitRule carry = DigitRule::Any;
    DigitRule borrow = DigitRule::Any;
    Form form = Form::Result;
    // Divisions leave a remainder, never 0: the dividend is quotient × divisor + 1 .. divisor − 1.
    bool remainder = false;
};

// The usual drills of grades 1 to 3, each setting the operations, the ranges and the rules of a
// page in one step: "20以内进位加法", "十几减几（退位）", "两位数加一位数", "两位数减一位数",
// "100以内加减", "整十数加减", "表内乘法", "两位数乘一位数", "表内除法", "有余数除法" (UTF-8).
std::vector<std::string_view> PresetNames();
// `settings` with preset `preset` (below PresetNames().size()) applied: the operations, the
// ranges, the result limits and the carry, borrow and remainder rules are the drill's; the number
// of problems, the share, the form and 不出简单题 stay as they are.
WorksheetSettings WithPreset(WorksheetSettings settings, std::size_t preset);

// What makes settings unusable, in the order they are checked.
enum class SettingsFault {
    NoOperation,
    ThreeOperandsNeedAdditionOrSubtraction,
    OperandOutOfRange,
    SmallestAboveLargest,
    SecondOutOfRange,
    SmallestSecondAboveLargest,
    ResultLimitOutOfRange,
    SmallestResultOutOfRange,
    SmallestResultAboveLargest,
    FactorOutOfRange,
    SmallestFactorAboveLargest,
    MixedFactorOutOfRange,
    CountOutOfRange,
};

std::optional<SettingsFault> CheckSettings(const WorksheetSettings& settings);
// The message the worksheet window shows for a fault (UTF-8).
std::string_view SettingsFaultMessage(SettingsFault fault);

// Every problem the settings allow, grouped by kind and within a kind by shape (the operators,
// the range of the operands and the numbers that may be asked for), each shape counted exactly
// and numbered from 0, so that a problem can be drawn by its number. Carrying and borrowing are
// counted digit by digit. Building it takes time and memory in proportion to the operand range,
// never to the number of problems.
class ProblemSpace {
public:
    // Throws std::invalid_argument when CheckSettings finds a fault.
    explicit ProblemSpace(const WorksheetSettings& settings);

    std::size_t shapeCount() const { return shapes_.size(); }
    // How many problems a shape has; 0 when the settings leave it none.
    std::uint64_t shapeSize(std::size_t shape) const;
    // How many problems there are in all.
    std::uint64_t size() const;
    // The problem numbered `index` (below shapeSize(shape)) of a shape.
    Problem problem(std::size_t shape, std::uint64_t index) const;

    // The chosen kinds, in the order of Kind.
    std::size_t kindCount() const { return kinds_.size(); }
    Kind kind(std::size_t k) const { return kinds_[k].kind; }
    std::uint64_t kindSize(std::size_t k) const;
    // The problem numbered `index` (below kindSize(k)) of a kind, its shapes one after another.
    Problem kindProblem(std::size_t k, std::uint64_t index) const;

private:
    // How a shape of three numbers is done: as the others, a × b ± c, c ± a × b, or a ± (b ± c).
    enum class Mix : std::uint8_t { None, ProductFirst, ProductLast, Bracket };
    struct Shape {
        std::array<Operator, 2> operators;
        int operandCount;
        // The ranges of the operands; for × the two factors, for ÷ the divisor and the quotient.
        int lo;
        int hi;
        int lo2;
        int hi2;
        // The numbers that may be asked for (-1: the result); each problem comes once for each.
        std::vector<int> blanks;
        int outerFirst; // the value of the counted-over quantity at prefix[0]
        // prefix[i]: the problems, each counted once, whose counted-over quantity is below
        // outerFirst + i.
        std::vector<std::uint64_t> prefix;
        Mix mix = Mix::None;
    };
    struct KindShapes {
        Kind kind;
        std::vector<std::size_t> shapes;
    };

    void addShape(Kind kind, Shape shape);
    std::uint64_t count(const Shape& shape, std::int64_t outer) const;
    std::uint64_t countMixed(const Shape& shape, std::int64_t outer) const;
    Problem decodeMixed(const Shape& shape, int outer, std::uint64_t offset) const;
    Problem decode(const Shape& shape, int outer, std::uint64_t offset) const;

    std::int64_t limit_; // the largest result of + and −; beyond every result when none is set
    std::int64_t floorPlus_;  // the smallest result of +
    std::int64_t floorMinus_; // the smallest result of −
    // The same bounds as the settings give them, for the kinds with × that whole tens leave as
    // they are.
    std::int64_t rawLimit_;
    std::int64_t rawFloorPlus_;
    std::int64_t rawFloorMinus_;
    bool different_;
    // What the numbers of + and − counted here are multiplied by on the page: 10 for whole
    // tens, whose sums carry, and differences borrow, exactly when those of their tens do.
    int scale_;
    DigitRule carry_;
    DigitRule borrow_;
    bool remainder_;
    std::vector<Shape> shapes_;
    std::vector<KindShapes> kinds_;
};

// How one kind fared on a page shared equally.
struct KindShare {
    Kind kind;
    std::uint64_t possible = 0; // its problems
    std::uint64_t share = 0;    // what an equal share would have given it
    std::uint64_t given = 0;    // how many are on the page
};

struct Worksheet {
    std::vector<Problem> problems;
    // How many different problems the settings allow.
    std::uint64_t possible = 0;
    Share share = Share::Equal;
    std::vector<KindShare> kinds; // with Share::Equal
};

// A page as the settings ask for it, in random order, with no problem twice, and no problem that
// gives another's answer away: two problems are the same equation with different numbers asked
// for only when the settings allow too few equations to fill the page otherwise.
// Share::Equal: the page is shared among the chosen kinds so that their counts differ by at most
// one, which kinds get one more chosen at random; a kind with fewer problems than its share gives
// all it has and the others share the rest, and when all kinds together have fewer problems than
// the page asks for, the page is that much shorter. Within a kind every set of problems is
// equally likely.
// Share::Uniform: every problem equally likely among all the problems the settings allow,
// whatever its kind; when they are fewer than the page asks for, every possible problem appears
// once before any appears again.
// Draws from `generator`; throws std::invalid_argument when CheckSettings finds a fault.
Worksheet DrawWorksheet(const WorksheetSettings& settings, PressGenerator& generator);
// The same from a press generator seeded afresh from the system's entropy, once per page.
Worksheet DrawNewWorksheet(const WorksheetSettings& settings);

// What the window says about a drawn page (UTF-8): that no problem fits the settings, that
// fewer do than were asked for, or which kinds gave fewer than their share; empty when the page
// is as asked.
std::string WorksheetNotice(const WorksheetSettings& settings, const Worksheet& sheet);

// The most groups one sheet holds.
inline constexpr std::size_t kMostSheetGroups = 8;

// A sheet of several groups (80 problems within 20, then 20 within 100), each drawn from its own
// settings as DrawWorksheet draws a page, the groups in the order given. A problem of a later
// group is never one of an earlier group's equations, however asked, while its own settings
// hold enough others; among those others every set is as likely as DrawWorksheet makes it. One
// group is drawn exactly as DrawWorksheet draws it. Throws std::invalid_argument when a group's
// settings have a fault, or there are no groups or more than kMostSheetGroups.
std::vector<Worksheet> DrawGroups(const std::vector<WorksheetSettings>& groups,
                                  PressGenerator& generator);
// The same from a press generator seeded afresh from the system's entropy, once per sheet.
std::vector<Worksheet> DrawNewGroups(const std::vector<WorksheetSettings>& groups);
// The groups as one page: their problems one group after another, the problems they allow
// added up.
Worksheet JoinGroups(const std::vector<Worksheet>& groups);
// What the window says about the groups of a sheet: WorksheetNotice for one group; for several,
// each group's notice after "第 N 组：", one line each.
std::string GroupsNotice(const std::vector<WorksheetSettings>& settings,
                         const std::vector<Worksheet>& groups);
// The first fault of the groups' settings, with the number of its group (from 0).
std::optional<std::pair<std::size_t, SettingsFault>>
CheckGroups(const std::vector<WorksheetSettings>& groups);

} // namespace tavrin
