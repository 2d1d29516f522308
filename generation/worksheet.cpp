// Counting, numbering and drawing worksheet problems. Each shape is counted over one quantity
// (the first operand, the divisor, or the intermediate result of three operands) for which the
// remaining choices form whole intervals, or such intervals cut by a carry rule, so a prefix sum
// over that quantity both counts the shape and finds the problem of a given number by binary
// search. Whether a step carries or borrows is a matter of its digits alone: a + b carries in no
// column exactly when every digit of b is at most 9 minus that of a, so the operands that keep a
// rule form a box of digits, counted and searched digit by digit.
#include "worksheet.h"

#include "arith.h"
#include "random.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace tavrin {

namespace {

// A run of whole numbers lo .. hi, empty when hi < lo.
struct Span {
    std::int64_t lo;
    std::int64_t hi;

    std::uint64_t size() const { return hi < lo ? 0 : static_cast<std::uint64_t>(hi - lo + 1); }
};

// Far beyond any result, yet clear of overflow when operands are subtracted from it.
constexpr std::int64_t kNoLimit = std::int64_t{1} << 40;

// Every number a step of + or − meets is below 10^kDigits (operands up to 10000, sums of two).
constexpr int kDigits = 6;

// The numbers whose decimal digit i (0: the units) is at most most[i].
struct DigitBox {
    std::array<int, kDigits> most{};

    // The box of b with a + b carrying in no column, when `flip`; else that of b with a − b
    // borrowing in no column (each digit of b at most that of a).
    static DigitBox Of(std::int64_t a, bool flip) {
        DigitBox box;
        for (int i = 0; i < kDigits; ++i, a /= 10) {
            const int digit = static_cast<int>(a % 10);
            box.most[static_cast<std::size_t>(i)] = flip ? 9 - digit : digit;
        }
        return box;
    }

    // How many numbers 0 .. n lie in the box.
    std::uint64_t upTo(std::int64_t n) const {
        if (n < 0)
            return 0;
        if (n >= kPowersOfTen[kDigits])
            n = kPowersOfTen[kDigits] - 1;
        std::array<std::uint64_t, kDigits + 1> below{1}; // numbers of i digits in the box
        for (std::size_t i = 0; i < kDigits; ++i)
            below[i + 1] = below[i] * static_cast<std::uint64_t>(most[i] + 1);
        std::uint64_t count = 0;
        for (int i = kDigits - 1; i >= 0; --i) {
            const auto at = static_cast<std::size_t>(i);
            const int digit = static_cast<int>(n / kPowersOfTen[at] % 10);
            count += static_cast<std::uint64_t>(std::min(digit, most[at] + 1)) * below[at];
            if (digit > most[at])
                return count;
        }
        return count + 1; // n itself
    }
    std::uint64_t in(Span span) const {
        return span.hi < span.lo ? 0 : upTo(span.hi) - upTo(span.lo - 1);
    }
};

// The numbers of one step that keep a rule: all of the span, those in the box, or those out.
enum class Part : std::uint8_t { All, In, Out };

struct Step {
    Span span;
    DigitBox box;
    // A number of the span left out (the other operand, when the two must differ); -1: none.
    std::int64_t skip = -1;

    std::uint64_t size(Part part) const { return whole(part) - (skipped(part) ? 1 : 0); }
    // The number `k` (below size(part)) of the part, in increasing order.
    std::int64_t nth(Part part, std::uint64_t k) const {
        const std::int64_t at = nthOfWhole(part, k);
        return skipped(part) && at >= skip ? nthOfWhole(part, k + 1) : at;
    }

private:
    std::uint64_t whole(Part part) const {
        switch (part) {
        case Part::All:
            return span.size();
        case Part::In:
            return box.in(span);
        case Part::Out:
            return span.size() - box.in(span);
        }
        return 0;
    }
    // Whether the part holds the number left out.
    bool skipped(Part part) const {
        if (skip < span.lo || skip > span.hi)
            return false;
        return part == Part::All || (box.in({skip, skip}) == 1) == (part == Part::In);
    }
    std::int64_t nthOfWhole(Part part, std::uint64_t k) const {
        if (part == Part::All)
            return span.lo + static_cast<std::int64_t>(k);
        // The least x whose part of span.lo .. x holds more than k numbers.
        std::int64_t lo = span.lo;
        std::int64_t hi = span.hi;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            const std::uint64_t inside = box.in({span.lo, mid});
            const std::uint64_t held =
                part == Part::In ? inside : static_cast<std::uint64_t>(mid - span.lo + 1) - inside;
            if (held > k)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
};

// The parts of each step a rule keeps, as a union of disjoint products (one for each step).
struct Piece {
    Part first;
    Part second;
};
struct Pieces {
    std::array<Piece, 2> piece{};
    int count = 1;
};

Part PartOf(DigitRule rule) {
    switch (rule) {
    case DigitRule::Any:
        return Part::All;
    case DigitRule::Require:
        return Part::Out;
    case DigitRule::Forbid:
        return Part::In;
    }
    return Part::All;
}

// Two steps under one rule: it forbids carrying (borrowing) in both, or requires it in at least
// one: the first carries, or it does not and the second does.
Pieces SameRule(DigitRule rule) {
    if (rule == DigitRule::Require)
        return {{Piece{Part::Out, Part::All}, Piece{Part::In, Part::Out}}, 2};
    return {{Piece{PartOf(rule), PartOf(rule)}, {}}, 1};
}

// `count` distinct numbers below n (count <= n), uniform over all such sets, with exactly
// `count` draws (Floyd's sampling), so no rejection loop depends on how full the set gets.
std::vector<std::uint64_t> DistinctBelow(std::uint64_t count, std::uint64_t n,
                                         PressGenerator& generator) {
    std::vector<std::uint64_t> picked;
    picked.reserve(count);
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(count);
    for (std::uint64_t j = n - count; j < n; ++j) {
        const std::uint64_t t = generator.below(j + 1);
        const std::uint64_t pick = seen.insert(t).second ? t : j;
        if (pick == j)
            seen.insert(j);
        picked.push_back(pick);
    }
    return picked;
}

template <class T> void Shuffle(std::vector<T>& items, PressGenerator& generator) {
    for (std::size_t i = items.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(generator.below(i));
        std::swap(items[i - 1], items[j]);
    }
}

std::int64_t Apply(Operator op, std::int64_t a, std::int64_t b) {
    switch (op) {
    case Operator::Plus:
        return a + b;
    case Operator::Minus:
        return a - b;
    case Operator::Times:
        return a * b;
    case Operator::Divide:
        return a / b;
    }
    return 0;
}

std::vector<int> Blanks(Form form, int operands) {
    std::vector<int> blanks;
    if (form != Form::Unknown)
        blanks.push_back(-1);
    if (form != Form::Result) {
        for (int i = 0; i < operands; ++i)
            blanks.push_back(i);
    }
    return blanks;
}

} // namespace

namespace {

// The steps of + and − at the counted-over quantity `x` of a shape (the first operand of two,
// else the intermediate result), and the parts of them the carry and borrow rules keep.
// Two operands: the one step is the second operand. Three, a op b op c = w with a op b = v: the
// first step is a for a + b (with b = v − a) or b for a − b (with a = v + b), the second is c.
struct PlusMinus {
    std::array<Step, 2> steps{};
    Pieces pieces;
};

// The bounds every step of + and − keeps: the largest and the smallest results, and whether
// the two operands of a problem of two must differ.
struct Bounds {
    std::int64_t limit;
    std::int64_t floorPlus;
    std::int64_t floorMinus;
    bool different;
};

PlusMinus StepsAt(std::array<Operator, 2> operators, int operandCount, std::int64_t lo,
                  std::int64_t hi, const Bounds& bounds, DigitRule carry, DigitRule borrow,
                  std::int64_t x) {
    PlusMinus out;
    const std::int64_t limit = bounds.limit;
    const auto ruleOf = [&](Operator op) { return op == Operator::Plus ? carry : borrow; };
    if (operandCount == 2) {
        if (operators[0] == Operator::Plus)
            out.steps[0] = {{std::max(lo, bounds.floorPlus - x), std::min(hi, limit - x)},
                            DigitBox::Of(x, true)};
        else
            out.steps[0] = {{std::max(lo, x - limit), std::min(hi, x - bounds.floorMinus)},
                            DigitBox::Of(x, false)};
        if (bounds.different)
            out.steps[0].skip = x;
        out.pieces = {{Piece{PartOf(ruleOf(operators[0])), Part::All}, {}}, 1};
        return out;
    }
    const std::int64_t v = x;
    // a + b = v carries nowhere when each digit of a is at most that of v; a − b = v borrows
    // nowhere when b + v carries nowhere.
    if (operators[0] == Operator::Plus)
        out.steps[0] = {{std::max(lo, v - hi), std::min(hi, v - lo)}, DigitBox::Of(v, false)};
    else
        out.steps[0] = {{lo, hi - v}, DigitBox::Of(v, true)};
    if (operators[1] == Operator::Plus)
        out.steps[1] = {{std::max(lo, bounds.floorPlus - v), std::min(hi, limit - v)},
                        DigitBox::Of(v, true)};
    else
        out.steps[1] = {{lo, std::min(hi, v - bounds.floorMinus)}, DigitBox::Of(v, false)};
    if (operators[0] == operators[1])
        out.pieces = SameRule(ruleOf(operators[0]));
    else
        out.pieces = {{Piece{PartOf(ruleOf(operators[0])), PartOf(ruleOf(operators[1]))}, {}}, 1};
    return out;
}

// How many problems the pieces hold, and the numbers of the steps of problem `offset`.
std::uint64_t PiecesSize(const PlusMinus& pm, int operandCount) {
    std::uint64_t total = 0;
    for (int i = 0; i < pm.pieces.count; ++i) {
        const Piece& p = pm.pieces.piece[static_cast<std::size_t>(i)];
        const std::uint64_t first = pm.steps[0].size(p.first);
        total += operandCount == 2 ? first : first * pm.steps[1].size(p.second);
    }
    return total;
}

std::pair<std::int64_t, std::int64_t> PiecesAt(const PlusMinus& pm, int operandCount,
                                               std::uint64_t offset) {
    for (int i = 0; i < pm.pieces.count; ++i) {
        const Piece& p = pm.pieces.piece[static_cast<std::size_t>(i)];
        const std::uint64_t first = pm.steps[0].size(p.first);
        const std::uint64_t second = operandCount == 2 ? 1 : pm.steps[1].size(p.second);
        if (offset < first * second) {
            const std::int64_t t = pm.steps[0].nth(p.first, offset / second);
            const std::int64_t u =
                operandCount == 2 ? 0 : pm.steps[1].nth(p.second, offset % second);
            return {t, u};
        }
        offset -= first * second;
    }
    throw std::out_of_range("problem number beyond its quantity");
}

// The second factor of ×, or the quotient of ÷, at the counted-over quantity `outer` (the first
// factor, the divisor): lo2 .. hi2, leaving out a second factor equal to the first, and the
// quotient 1 of a ÷ a, when the two operands must differ.
Step SecondFactors(Operator op, int lo2, int hi2, std::int64_t outer, bool different,
                   bool remainder) {
    Step step{{lo2, hi2}, {}};
    if (different)
        step.skip = op == Operator::Times ? outer : (remainder ? -1 : 1);
    return step;
}

} // namespace

std::string_view OperatorSymbol(Operator op) {
    switch (op) {
    case Operator::Plus:
        return "+";
    case Operator::Minus:
        return "\u2212";
    case Operator::Times:
        return "\u00D7";
    case Operator::Divide:
        return "\u00F7";
    }
    return "?";
}

std::string_view KindName(Kind kind) {
    switch (kind) {
    case Kind::Add:
        return "加法";
    case Kind::Subtract:
        return "减法";
    case Kind::Multiply:
        return "乘法";
    case Kind::Divide:
        return "除法";
    case Kind::ChainAdd:
        return "连加";
    case Kind::ChainSubtract:
        return "连减";
    case Kind::ChainMixed:
        return "加减混合";
    case Kind::MultiplyAdd:
        return "乘加";
    case Kind::MultiplySubtract:
        return "乘减";
    case Kind::Brackets:
        return "带括号";
    }
    return "";
}

namespace {

std::string ResultText(const Problem& problem) {
    std::string text = std::to_string(problem.answer);
    if (problem.withRemainder)
        text += std::string(kRemainderMark) + std::to_string(problem.remainder);
    return text;
}

// The problem with the asked-for numbers blank, or with them all in place.
std::string Equation(const Problem& problem, bool filled) {
    const auto operand = [&](int i) {
        return !filled && problem.blank == i
                   ? std::string(kBlank)
                   : std::to_string(problem.operands[static_cast<std::size_t>(i)]);
    };
    const bool brackets = InBrackets(problem);
    std::string text = operand(0);
    for (int i = 1; i < problem.operandCount; ++i) {
        text += ' ';
        text += OperatorSymbol(problem.operators[static_cast<std::size_t>(i - 1)]);
        text += ' ';
        if (brackets && i == 1)
            text += '(';
        text += operand(i);
    }
    if (brackets)
        text += ')';
    text += " = ";
    if (filled || problem.blank != -1)
        return text + ResultText(problem);
    text += kBlank;
    if (problem.withRemainder)
        text += std::string(kRemainderMark) + std::string(kBlank);
    return text;
}

} // namespace

bool InBrackets(const Problem& problem) {
    const Operator second = problem.operators[1];
    return problem.operandCount == 3 && problem.rightFirst &&
           (second == Operator::Plus || second == Operator::Minus);
}

std::optional<ColumnForm> ColumnFormOf(const Problem& problem) {
    if (problem.operandCount != 2 || problem.blank != -1 || problem.withRemainder)
        return std::nullopt;
    const int a = problem.operands[0];
    const int b = problem.operands[1];
    switch (problem.operators[0]) {
    case Operator::Plus:
    case Operator::Minus:
        return ColumnForm{a, problem.operators[0], b};
    case Operator::Times:
        if (b <= 9)
            return ColumnForm{a, Operator::Times, b};
        if (a <= 9)
            return ColumnForm{b, Operator::Times, a};
        return std::nullopt;
    case Operator::Divide:
        return std::nullopt;
    }
    return std::nullopt;
}

bool FitColumnForm(const std::vector<std::vector<Problem>>& sheets) {
    bool any = false;
    for (const auto& sheet : sheets) {
        for (const Problem& p : sheet) {
            if (!ColumnFormOf(p))
                return false;
            any = true;
        }
    }
    return any;
}

std::string ProblemText(const Problem& problem) {
    return Equation(problem, false);
}

std::string AnswerText(const Problem& problem) {
    return Equation(problem, true);
}

std::string MissingText(const Problem& problem) {
    if (problem.blank == -1)
        return ResultText(problem);
    return std::to_string(problem.operands[static_cast<std::size_t>(problem.blank)]);
}

namespace {

// One drill: its name, its operations, its ranges (the second operand's when it has its own)
// and its rules.
struct Preset {
    std::string_view name;
    bool add, subtract, multiply, divide;
    int lo, hi;
    std::optional<std::pair<int, int>> second;
    std::optional<int> largestResult;
    int factorLo, factorHi;
    DigitRule carry, borrow;
    bool remainder;
    bool tens = false;
    bool oneDigit = false;
};

constexpr DigitRule kAny = DigitRule::Any;
const Preset kPresets[] = {
    {"20以内进位加法",
     true,
     false,
     false,
     false,
     1,
     9,
     {},
     20,
     1,
     9,
     DigitRule::Require,
     kAny,
     false},
    {"十几减几（退位）", false, true, false, false, 11, 19, std::pair{1, 9}, 20, 1, 9, kAny,
     DigitRule::Require, false},
    {"两位数加一位数", true, false, false, false, 10, 99, std::pair{1, 9}, 100, 1, 9, kAny, kAny,
     false},
    {"两位数减一位数", false, true, false, false, 10, 99, std::pair{1, 9}, 100, 1, 9, kAny, kAny,
     false},
    {"100以内加减", true, true, false, false, 1, 100, {}, 100, 1, 9, kAny, kAny, false},
    {"整十数加减", true, true, false, false, 10, 90, {}, 100, 1, 9, kAny, kAny, false, true},
    {"表内乘法", false, false, true, false, 1, 20, {}, 20, 1, 9, kAny, kAny, false},
    {"两位数乘一位数",
     false,
     false,
     true,
     false,
     1,
     20,
     {},
     20,
     10,
     99,
     kAny,
     kAny,
     false,
     false,
     true},
    {"表内除法", false, false, false, true, 1, 20, {}, 20, 1, 9, kAny, kAny, false},
    {"有余数除法", false, false, false, true, 1, 20, {}, 20, 1, 9, kAny, kAny, true},
};

} // namespace

std::vector<std::string_view> PresetNames() {
    std::vector<std::string_view> names;
    for (const Preset& preset : kPresets)
        names.push_back(preset.name);
    return names;
}

WorksheetSettings WithPreset(WorksheetSettings s, std::size_t preset) {
    const Preset& p = kPresets[preset];
    s.addition = p.add;
    s.subtraction = p.subtract;
    s.multiplication = p.multiply;
    s.division = p.divide;
    s.threeOperands = false;
    s.smallestOperand = p.lo;
    s.largestOperand = p.hi;
    s.secondRange = p.second.has_value();
    if (p.second) {
        s.smallestSecond = p.second->first;
        s.largestSecond = p.second->second;
    }
    s.largestResult = p.largestResult;
    s.smallestResult = 0;
    s.differentOperands = false;
    s.wholeTens = p.tens;
    s.oneDigitFactor = p.oneDigit;
    s.smallestFactor = p.factorLo;
    s.largestFactor = p.factorHi;
    s.carry = p.carry;
    s.borrow = p.borrow;
    s.remainder = p.remainder;
    return s;
}

std::optional<SettingsFault> CheckSettings(const WorksheetSettings& s) {
    if (!s.addition && !s.subtraction && !s.multiplication && !s.division && !s.multiplyAdd &&
        !s.multiplySubtract && !s.brackets)
        return SettingsFault::NoOperation;
    if (s.threeOperands && !s.addition && !s.subtraction)
        return SettingsFault::ThreeOperandsNeedAdditionOrSubtraction;
    const auto inRange = [](int v) { return v >= 0 && v <= kLargestOperandLimit; };
    if (!inRange(s.smallestOperand) || !inRange(s.largestOperand))
        return SettingsFault::OperandOutOfRange;
    if (s.smallestOperand > s.largestOperand)
        return SettingsFault::SmallestAboveLargest;
    if (s.secondRange && (!inRange(s.smallestSecond) || !inRange(s.largestSecond)))
        return SettingsFault::SecondOutOfRange;
    if (s.secondRange && s.smallestSecond > s.largestSecond)
        return SettingsFault::SmallestSecondAboveLargest;
    if (s.largestResult && (*s.largestResult < 0 || *s.largestResult > kLargestResultLimit))
        return SettingsFault::ResultLimitOutOfRange;
    if (s.smallestResult < 0 || s.smallestResult > kLargestResultLimit)
        return SettingsFault::SmallestResultOutOfRange;
    if (s.largestResult && s.smallestResult > *s.largestResult)
        return SettingsFault::SmallestResultAboveLargest;
    if (!inRange(s.smallestFactor) || !inRange(s.largestFactor))
        return SettingsFault::FactorOutOfRange;
    if (s.smallestFactor > s.largestFactor)
        return SettingsFault::SmallestFactorAboveLargest;
    if ((s.multiplyAdd || s.multiplySubtract) && s.largestFactor > kLargestMixedFactor)
        return SettingsFault::MixedFactorOutOfRange;
    if (s.problemCount < 1 || s.problemCount > kMostProblems)
        return SettingsFault::CountOutOfRange;
    return std::nullopt;
}

std::string_view SettingsFaultMessage(SettingsFault fault) {
    switch (fault) {
    case SettingsFault::NoOperation:
        return "请至少选择一种运算。";
    case SettingsFault::ThreeOperandsNeedAdditionOrSubtraction:
        return "连加连减要选择加法或减法。";
    case SettingsFault::OperandOutOfRange:
        return "数的范围须在 0 到 10000 之间。";
    case SettingsFault::SmallestAboveLargest:
        return "数的范围：最小的数不能大于最大的数。";
    case SettingsFault::SecondOutOfRange:
        return "第二个数的范围须在 0 到 10000 之间。";
    case SettingsFault::SmallestSecondAboveLargest:
        return "第二个数的范围：最小的数不能大于最大的数。";
    case SettingsFault::ResultLimitOutOfRange:
        return "得数上限须在 0 到 100000000 之间。";
    case SettingsFault::SmallestResultOutOfRange:
        return "得数下限须在 0 到 100000000 之间。";
    case SettingsFault::SmallestResultAboveLargest:
        return "得数的下限不能大于上限。";
    case SettingsFault::FactorOutOfRange:
        return "乘除范围须在 0 到 10000 之间。";
    case SettingsFault::SmallestFactorAboveLargest:
        return "乘除范围：最小的数不能大于最大的数。";
    case SettingsFault::MixedFactorOutOfRange:
        return "乘加、乘减的乘数不能大于 100，请缩小乘除范围。";
    case SettingsFault::CountOutOfRange:
        return "题数须在 1 到 500 之间。";
    }
    return "";
}

namespace {

// The whole tens of a bound: those at or above a lower one, at or below an upper one.
std::int64_t TensFrom(std::int64_t lo) {
    return (lo + 9) / 10;
}
std::int64_t TensUpTo(std::int64_t hi) {
    return hi / 10;
}

} // namespace

ProblemSpace::ProblemSpace(const WorksheetSettings& settings)
    : limit_(settings.largestResult ? *settings.largestResult : kNoLimit),
      floorPlus_(settings.smallestResult),
      floorMinus_(std::max(settings.smallestResult, settings.noTrivial ? 1 : 0)), rawLimit_(limit_),
      rawFloorPlus_(floorPlus_), rawFloorMinus_(floorMinus_),
      different_(settings.differentOperands), scale_(settings.wholeTens ? 10 : 1),
      carry_(settings.carry), borrow_(settings.borrow), remainder_(settings.remainder) {
    if (CheckSettings(settings))
        throw std::invalid_argument("worksheet settings out of range");
    const bool plain = settings.noTrivial;
    int lo = plain ? std::max(settings.smallestOperand, 1) : settings.smallestOperand;
    int hi = settings.largestOperand;
    // The second operand's range, which two operands may have of their own.
    const bool ownSecond = settings.secondRange && !settings.threeOperands;
    int secondLo = !ownSecond ? lo
                   : plain    ? std::max(settings.smallestSecond, 1)
                              : settings.smallestSecond;
    int secondHi = ownSecond ? settings.largestSecond : hi;
    // Whole tens are counted as their tens, every bound of + and − with them.
    if (settings.wholeTens) {
        lo = static_cast<int>(TensFrom(lo));
        hi = static_cast<int>(TensUpTo(hi));
        secondLo = static_cast<int>(TensFrom(secondLo));
        secondHi = static_cast<int>(TensUpTo(secondHi));
        if (settings.largestResult)
            limit_ = TensUpTo(limit_);
        floorPlus_ = TensFrom(floorPlus_);
        floorMinus_ = TensFrom(floorMinus_);
    }
    const auto plusMinus = [&](Kind kind, Operator first, Operator second, int operands) {
        addShape(kind, {{first, second},
                        operands,
                        lo,
                        hi,
                        secondLo,
                        secondHi,
                        Blanks(settings.form, operands),
                        0,
                        {}});
    };
    if (settings.threeOperands) {
        if (settings.addition)
            plusMinus(Kind::ChainAdd, Operator::Plus, Operator::Plus, 3);
        if (settings.subtraction)
            plusMinus(Kind::ChainSubtract, Operator::Minus, Operator::Minus, 3);
        if (settings.addition && settings.subtraction) {
            plusMinus(Kind::ChainMixed, Operator::Plus, Operator::Minus, 3);
            plusMinus(Kind::ChainMixed, Operator::Minus, Operator::Plus, 3);
        }
    } else {
        if (settings.addition)
            plusMinus(Kind::Add, Operator::Plus, Operator::Plus, 2);
        if (settings.subtraction)
            plusMinus(Kind::Subtract, Operator::Minus, Operator::Plus, 2);
    }

    const int factorLo = plain ? std::max(settings.smallestFactor, 2) : settings.smallestFactor;
    const int factorHi = settings.largestFactor;
    const std::vector<int> blanks = Blanks(settings.form, 2);
    // A blank operand must have one answer: ____ × 0 = 0 and 12 ÷ ____ = 0……12 have many, so
    // there the other factor, or the quotient, is at least 1.
    const auto split = [&](Kind kind, Operator op, int lo1, int lo2, int hi2, int needsFirst,
                           int needsSecond) {
        std::vector<int> free;
        for (const int blank : blanks) {
            if (blank == needsFirst && lo1 < 1)
                addShape(kind, {{op, Operator::Plus}, 2, 1, factorHi, lo2, hi2, {blank}, 0, {}});
            else if (blank == needsSecond && lo2 < 1)
                addShape(kind, {{op, Operator::Plus}, 2, lo1, factorHi, 1, hi2, {blank}, 0, {}});
            else
                free.push_back(blank);
        }
        if (!free.empty())
            addShape(kind, {{op, Operator::Plus}, 2, lo1, factorHi, lo2, hi2, free, 0, {}});
    };
    // 乘一位数: the second factor a single digit whatever the range of the first.
    if (settings.multiplication && settings.oneDigitFactor)
        split(Kind::Multiply, Operator::Times, factorLo, plain ? 2 : 1, 9, 1, 0);
    else if (settings.multiplication)
        split(Kind::Multiply, Operator::Times, factorLo, factorLo, factorHi, 1, 0);
    if (settings.division) {
        // Without a remainder 0 ÷ a and a ÷ a are as plain as × 0 and × 1; 7 ÷ 5 = 1……2 is not.
        const int quotientLo = plain ? std::max(settings.smallestFactor, settings.remainder ? 1 : 2)
                                     : settings.smallestFactor;
        split(Kind::Divide, Operator::Divide, std::max(factorLo, 1), quotientLo, factorHi, -2, 1);
    }

    // 乘加 and 乘减: the factors as those of ×, the number added or taken away as an operand of
    // + and −, whole tens or not.
    const int addedLo = plain ? std::max(settings.smallestOperand, 1) : settings.smallestOperand;
    const auto product = [&](Kind kind, Operator op) {
        addShape(kind, {{Operator::Times, op},
                        3,
                        factorLo,
                        factorHi,
                        addedLo,
                        settings.largestOperand,
                        {-1},
                        0,
                        {},
                        Mix::ProductFirst});
        addShape(kind, {{op, Operator::Times},
                        3,
                        factorLo,
                        factorHi,
                        addedLo,
                        settings.largestOperand,
                        {-1},
                        0,
                        {},
                        Mix::ProductLast});
    };
    if (settings.multiplyAdd)
        product(Kind::MultiplyAdd, Operator::Plus);
    if (settings.multiplySubtract)
        product(Kind::MultiplySubtract, Operator::Minus);
    if (settings.brackets) {
        for (const auto& [first, second] : {std::pair{Operator::Plus, Operator::Minus},
                                            std::pair{Operator::Minus, Operator::Plus},
                                            std::pair{Operator::Minus, Operator::Minus}})
            addShape(Kind::Brackets,
                     {{first, second}, 3, lo, hi, lo, hi, {-1}, 0, {}, Mix::Bracket});
    }
}

void ProblemSpace::addShape(Kind kind, Shape shape) {
    if (kinds_.empty() || kinds_.back().kind != kind)
        kinds_.push_back({kind, {}});
    kinds_.back().shapes.push_back(shapes_.size());
    Span outer{shape.lo, shape.hi};
    if (shape.mix == Mix::Bracket) {
        // Counted over the number in the brackets: a sum of two operands, or a difference.
        if (shape.operators[1] == Operator::Plus)
            outer = {std::max(floorPlus_, 2 * std::int64_t{shape.lo}),
                     std::min(limit_, 2 * std::int64_t{shape.hi})};
        else
            outer = {floorMinus_, std::min(limit_, std::int64_t{shape.hi} - shape.lo)};
    } else if (shape.mix == Mix::None && shape.operandCount == 3) {
        if (shape.operators[0] == Operator::Plus)
            outer = {std::max(floorPlus_, 2 * std::int64_t{shape.lo}),
                     std::min(limit_, 2 * std::int64_t{shape.hi})};
        else
            outer = {floorMinus_, std::min(limit_, std::int64_t{shape.hi} - shape.lo)};
    }
    shape.outerFirst = static_cast<int>(outer.lo);
    shape.prefix.assign(1, 0);
    shape.prefix.reserve(outer.size() + 1);
    for (std::int64_t x = outer.lo; x <= outer.hi; ++x)
        shape.prefix.push_back(shape.prefix.back() + count(shape, x));
    shapes_.push_back(std::move(shape));
}

namespace {

// The numbers c of c ± p or p ± c, for a product p, that keep the results in limit: at least
// floorPlus for a sum and floorMinus for a difference, at most limit.
Span AddedToProduct(bool plus, bool productFirst, std::int64_t p, std::int64_t lo, std::int64_t hi,
                    std::int64_t limit, std::int64_t floorPlus, std::int64_t floorMinus) {
    if (plus)
        return {std::max(lo, floorPlus - p), std::min(hi, limit - p)};
    if (productFirst)
        return {std::max(lo, p - limit), std::min(hi, p - floorMinus)};
    return {std::max(lo, p + floorMinus), std::min(hi, p + limit)};
}

// The first number b of the pairs b + c or b − c in lo .. hi whose sum or difference is v.
Span PairsOf(bool plus, std::int64_t v, std::int64_t lo, std::int64_t hi) {
    if (plus)
        return {std::max(lo, v - hi), std::min(hi, v - lo)};
    return {lo + v, hi};
}

// The numbers a of a + v and a − v in lo .. hi that keep the result in limit.
Span BeforeBrackets(bool plus, std::int64_t v, std::int64_t lo, std::int64_t hi, std::int64_t limit,
                    std::int64_t floorPlus, std::int64_t floorMinus) {
    if (plus)
        return {std::max(lo, floorPlus - v), std::min(hi, limit - v)};
    return {std::max(lo, v + floorMinus), std::min(hi, v + limit)};
}

} // namespace

// A shape of 乘加 or 乘减 is counted over the first factor, each second factor in turn; one of
// 带括号 over the number in the brackets, whose pairs and the numbers before it are intervals.
std::uint64_t ProblemSpace::countMixed(const Shape& shape, std::int64_t outer) const {
    if (shape.mix == Mix::Bracket) {
        const Span pairs = PairsOf(shape.operators[1] == Operator::Plus, outer, shape.lo, shape.hi);
        const Span before = BeforeBrackets(shape.operators[0] == Operator::Plus, outer, shape.lo,
                                           shape.hi, limit_, floorPlus_, floorMinus_);
        return pairs.size() * before.size();
    }
    const bool first = shape.mix == Mix::ProductFirst;
    const bool plus = shape.operators[first ? 1 : 0] == Operator::Plus;
    std::uint64_t total = 0;
    for (std::int64_t b = shape.lo; b <= shape.hi; ++b)
        total += AddedToProduct(plus, first, outer * b, shape.lo2, shape.hi2, rawLimit_,
                                rawFloorPlus_, rawFloorMinus_)
                     .size();
    return total;
}

Problem ProblemSpace::decodeMixed(const Shape& shape, int outer, std::uint64_t offset) const {
    Problem problem;
    problem.operandCount = 3;
    problem.operators = shape.operators;
    if (shape.mix == Mix::Bracket) {
        const bool innerPlus = shape.operators[1] == Operator::Plus;
        const bool outerPlus = shape.operators[0] == Operator::Plus;
        const Span pairs = PairsOf(innerPlus, outer, shape.lo, shape.hi);
        const Span before =
            BeforeBrackets(outerPlus, outer, shape.lo, shape.hi, limit_, floorPlus_, floorMinus_);
        const std::int64_t a = before.lo + static_cast<std::int64_t>(offset / pairs.size());
        const std::int64_t b = pairs.lo + static_cast<std::int64_t>(offset % pairs.size());
        const std::int64_t c = innerPlus ? outer - b : b - outer;
        const auto scaled = [&](std::int64_t n) { return static_cast<int>(n * scale_); };
        problem.operands = {scaled(a), scaled(b), scaled(c)};
        problem.answer = scaled(outerPlus ? a + outer : a - outer);
        problem.rightFirst = true;
        return problem;
    }
    const bool first = shape.mix == Mix::ProductFirst;
    const bool plus = shape.operators[first ? 1 : 0] == Operator::Plus;
    for (std::int64_t b = shape.lo; b <= shape.hi; ++b) {
        const std::int64_t p = outer * b;
        const Span added = AddedToProduct(plus, first, p, shape.lo2, shape.hi2, rawLimit_,
                                          rawFloorPlus_, rawFloorMinus_);
        if (offset >= added.size()) {
            offset -= added.size();
            continue;
        }
        const std::int64_t c = added.lo + static_cast<std::int64_t>(offset);
        const std::int64_t answer = plus ? p + c : (first ? p - c : c - p);
        problem.operands =
            first ? std::array<int, 3>{outer, static_cast<int>(b), static_cast<int>(c)}
                  : std::array<int, 3>{static_cast<int>(c), outer, static_cast<int>(b)};
        problem.answer = static_cast<int>(answer);
        problem.rightFirst = !first;
        return problem;
    }
    throw std::out_of_range("problem number beyond its quantity");
}

std::uint64_t ProblemSpace::count(const Shape& shape, std::int64_t outer) const {
    if (shape.mix != Mix::None)
        return countMixed(shape, outer);
    switch (shape.operators[0]) {
    case Operator::Times:
        return SecondFactors(shape.operators[0], shape.lo2, shape.hi2, outer, different_,
                             remainder_)
            .size(Part::All);
    case Operator::Divide:
        return SecondFactors(shape.operators[0], shape.lo2, shape.hi2, outer, different_,
                             remainder_)
                   .size(Part::All) *
               static_cast<std::uint64_t>(remainder_ ? outer - 1 : 1);
    default:
        return PiecesSize(StepsAt(shape.operators, shape.operandCount, shape.lo2, shape.hi2,
                                  Bounds{limit_, floorPlus_, floorMinus_, different_}, carry_,
                                  borrow_, outer),
                          shape.operandCount);
    }
}

std::uint64_t ProblemSpace::shapeSize(std::size_t shape) const {
    const Shape& s = shapes_[shape];
    return s.prefix.back() * s.blanks.size();
}

std::uint64_t ProblemSpace::size() const {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < shapes_.size(); ++s)
        total += shapeSize(s);
    return total;
}

std::uint64_t ProblemSpace::kindSize(std::size_t k) const {
    std::uint64_t total = 0;
    for (const std::size_t s : kinds_[k].shapes)
        total += shapeSize(s);
    return total;
}

Problem ProblemSpace::kindProblem(std::size_t k, std::uint64_t index) const {
    for (const std::size_t s : kinds_.at(k).shapes) {
        if (index < shapeSize(s))
            return problem(s, index);
        index -= shapeSize(s);
    }
    throw std::out_of_range("problem number beyond its kind");
}

Problem ProblemSpace::problem(std::size_t shape, std::uint64_t index) const {
    const Shape& chosen = shapes_.at(shape);
    if (index >= shapeSize(shape))
        throw std::out_of_range("problem number beyond its shape");
    const std::uint64_t forms = chosen.blanks.size();
    const std::uint64_t base = index / forms;
    // The last prefix at or below the number: its quantity holds the problem.
    const auto at = std::upper_bound(chosen.prefix.begin(), chosen.prefix.end(), base) - 1;
    const auto step = at - chosen.prefix.begin();
    Problem problem = decode(chosen, chosen.outerFirst + static_cast<int>(step), base - *at);
    problem.blank = chosen.blanks[static_cast<std::size_t>(index % forms)];
    return problem;
}

Problem ProblemSpace::decode(const Shape& shape, int outer, std::uint64_t offset) const {
    if (shape.mix != Mix::None)
        return decodeMixed(shape, outer, offset);
    Problem problem;
    problem.operandCount = shape.operandCount;
    problem.operators = shape.operators;
    const auto off = static_cast<std::int64_t>(offset);
    switch (shape.operators[0]) {
    case Operator::Times: {
        const std::int64_t b =
            SecondFactors(shape.operators[0], shape.lo2, shape.hi2, outer, different_, remainder_)
                .nth(Part::All, offset);
        problem.operands = {outer, static_cast<int>(b), 0};
        problem.answer = static_cast<int>(outer * b);
        return problem;
    }
    case Operator::Divide: {
        const std::int64_t per = remainder_ ? outer - 1 : 1;
        const std::int64_t q =
            SecondFactors(shape.operators[0], shape.lo2, shape.hi2, outer, different_, remainder_)
                .nth(Part::All, static_cast<std::uint64_t>(off / per));
        const std::int64_t r = remainder_ ? 1 + off % per : 0;
        problem.operands = {static_cast<int>(q * outer + r), outer, 0};
        problem.answer = static_cast<int>(q);
        problem.withRemainder = remainder_;
        problem.remainder = static_cast<int>(r);
        return problem;
    }
    default:
        break;
    }
    const PlusMinus pm =
        StepsAt(shape.operators, shape.operandCount, shape.lo2, shape.hi2,
                Bounds{limit_, floorPlus_, floorMinus_, different_}, carry_, borrow_, outer);
    const auto [t, u] = PiecesAt(pm, shape.operandCount, offset);
    const auto scaled = [&](std::int64_t n) { return static_cast<int>(n * scale_); };
    if (shape.operandCount == 2) {
        problem.operands = {scaled(outer), scaled(t), 0};
        problem.answer = scaled(Apply(shape.operators[0], outer, t));
        return problem;
    }
    const std::int64_t v = outer;
    const std::int64_t a = shape.operators[0] == Operator::Plus ? t : v + t;
    const std::int64_t b = shape.operators[0] == Operator::Plus ? v - t : t;
    problem.operands = {scaled(a), scaled(b), scaled(u)};
    problem.answer = scaled(Apply(shape.operators[1], v, u));
    return problem;
}

namespace {

// The equations (AnswerText) of the problems of the earlier groups of a sheet.
using Equations = std::unordered_set<std::string>;

// `count` problems numbered below n (count <= n), none twice. When `distinct`, no two are the
// same equation (the numbers asked for aside), nor one of `before`, while the numbers hold enough
// equations: drawn at random, a problem whose equation is on the page already is passed over; a
// small space is shuffled whole and the problems passed over fill what the others leave.
template <class ProblemAt>
std::vector<Problem> DrawDistinct(std::uint64_t count, std::uint64_t n, bool distinct,
                                  const ProblemAt& problemAt, PressGenerator& generator,
                                  const Equations& before) {
    std::vector<Problem> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    if (!distinct) {
        for (const std::uint64_t number : DistinctBelow(count, n, generator))
            drawn.push_back(problemAt(number));
        return drawn;
    }
    Equations equations = before;
    // A problem of a large space shares its equation with at most a few others (one for each
    // number that may be asked for, and a shape beside it), so random draws soon find new ones.
    constexpr std::uint64_t kLargeSpace = 8;
    if (n > kLargeSpace * (count + before.size())) {
        std::unordered_set<std::uint64_t> tried;
        while (drawn.size() < count) {
            const std::uint64_t number = generator.below(n);
            if (!tried.insert(number).second)
                continue;
            const Problem p = problemAt(number);
            if (equations.insert(AnswerText(p)).second)
                drawn.push_back(p);
        }
        return drawn;
    }
    std::vector<std::uint64_t> order(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    Shuffle(order, generator);
    std::vector<Problem> passed;
    for (const std::uint64_t number : order) {
        if (drawn.size() == count)
            break;
        const Problem p = problemAt(number);
        if (equations.insert(AnswerText(p)).second)
            drawn.push_back(p);
        else
            passed.push_back(p);
    }
    for (std::size_t i = 0; drawn.size() < count; ++i)
        drawn.push_back(passed[i]);
    return drawn;
}

// Every problem equally likely among all, in rounds through the whole space when it is smaller
// than the page.
void DrawUniform(const ProblemSpace& space, std::uint64_t asked, bool distinct,
                 PressGenerator& generator, Worksheet& sheet, const Equations& before) {
    std::vector<std::uint64_t> starts; // the number of each shape's first problem
    std::uint64_t start = 0;
    for (std::size_t s = 0; s < space.shapeCount(); ++s) {
        starts.push_back(start);
        start += space.shapeSize(s);
    }
    const auto problemAt = [&](std::uint64_t number) {
        const auto s = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), number) - starts.begin() - 1);
        // Shapes without problems share their start with the next one; upper_bound passes them.
        return space.problem(s, number - starts[s]);
    };
    std::uint64_t remaining = asked;
    while (remaining > 0) {
        const std::uint64_t count = std::min(remaining, sheet.possible);
        std::vector<Problem> round =
            DrawDistinct(count, sheet.possible, distinct, problemAt, generator, before);
        Shuffle(round, generator);
        sheet.problems.insert(sheet.problems.end(), round.begin(), round.end());
        remaining -= count;
    }
}

// The page shared among the kinds: those with fewer problems than an equal share of what is
// left give all they have, until every kind left has more; these share the rest equally, the
// odd problems going to kinds chosen at random.
void DrawEqual(const ProblemSpace& space, std::uint64_t asked, bool distinct,
               PressGenerator& generator, Worksheet& sheet, const Equations& before) {
    const std::size_t kinds = space.kindCount();
    for (std::size_t k = 0; k < kinds; ++k)
        sheet.kinds.push_back({space.kind(k), space.kindSize(k), asked / kinds, 0});
    std::vector<std::size_t> open(kinds);
    for (std::size_t k = 0; k < kinds; ++k)
        open[k] = k;
    std::uint64_t remaining = asked;
    while (!open.empty()) {
        const std::uint64_t share = remaining / open.size();
        const auto small = std::stable_partition(open.begin(), open.end(), [&](std::size_t k) {
            return sheet.kinds[k].possible > share;
        });
        if (small != open.end()) {
            for (auto it = small; it != open.end(); ++it) {
                sheet.kinds[*it].given = sheet.kinds[*it].possible;
                remaining -= sheet.kinds[*it].possible;
            }
            open.erase(small, open.end());
            continue;
        }
        for (const std::size_t k : open)
            sheet.kinds[k].given = share;
        for (const std::uint64_t extra :
             DistinctBelow(remaining % open.size(), open.size(), generator))
            ++sheet.kinds[open[static_cast<std::size_t>(extra)]].given;
        break;
    }
    for (std::size_t k = 0; k < kinds; ++k) {
        const auto problemAt = [&](std::uint64_t number) { return space.kindProblem(k, number); };
        for (const Problem& p : DrawDistinct(sheet.kinds[k].given, sheet.kinds[k].possible,
                                             distinct, problemAt, generator, before))
            sheet.problems.push_back(p);
    }
    Shuffle(sheet.problems, generator);
}

// A page, or a group after those whose equations are `before`.
Worksheet DrawAfter(const WorksheetSettings& settings, PressGenerator& generator,
                    const Equations& before) {
    const ProblemSpace space(settings);
    Worksheet sheet;
    sheet.possible = space.size();
    sheet.share = settings.share;
    const auto asked = static_cast<std::uint64_t>(settings.problemCount);
    sheet.problems.reserve(static_cast<std::size_t>(asked));
    // Only a page that asks for operands can give one problem's answer away in another; a later
    // group can repeat an earlier one's problem whatever it asks for.
    const bool distinct = settings.form != Form::Result || !before.empty();
    if (settings.share == Share::Equal)
        DrawEqual(space, asked, distinct, generator, sheet, before);
    else if (sheet.possible > 0)
        DrawUniform(space, asked, distinct, generator, sheet, before);
    return sheet;
}

} // namespace

Worksheet DrawWorksheet(const WorksheetSettings& settings, PressGenerator& generator) {
    return DrawAfter(settings, generator, {});
}

std::optional<std::pair<std::size_t, SettingsFault>>
CheckGroups(const std::vector<WorksheetSettings>& groups) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (const std::optional<SettingsFault> fault = CheckSettings(groups[g]))
            return std::pair{g, *fault};
    }
    return std::nullopt;
}

std::vector<Worksheet> DrawGroups(const std::vector<WorksheetSettings>& groups,
                                  PressGenerator& generator) {
    if (groups.empty() || groups.size() > kMostSheetGroups || CheckGroups(groups))
        throw std::invalid_argument("worksheet groups out of range");
    std::vector<Worksheet> drawn;
    Equations before;
    for (const WorksheetSettings& settings : groups) {
        drawn.push_back(DrawAfter(settings, generator, before));
        for (const Problem& p : drawn.back().problems)
            before.insert(AnswerText(p));
    }
    return drawn;
}

std::vector<Worksheet> DrawNewGroups(const std::vector<WorksheetSettings>& groups) {
    PressGenerator generator = PressGenerator::FromEntropy();
    return DrawGroups(groups, generator);
}

Worksheet JoinGroups(const std::vector<Worksheet>& groups) {
    if (groups.size() == 1)
        return groups.front();
    Worksheet sheet;
    sheet.share = Share::Uniform;
    for (const Worksheet& group : groups) {
        sheet.problems.insert(sheet.problems.end(), group.problems.begin(), group.problems.end());
        sheet.possible += group.possible;
    }
    return sheet;
}

std::string GroupsNotice(const std::vector<WorksheetSettings>& settings,
                         const std::vector<Worksheet>& groups) {
    if (groups.size() == 1)
        return WorksheetNotice(settings.front(), groups.front());
    std::string text;
    for (std::size_t g = 0; g < groups.size() && g < settings.size(); ++g) {
        const std::string notice = WorksheetNotice(settings[g], groups[g]);
        if (notice.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += "第 " + std::to_string(g + 1) + " 组：" + notice;
    }
    return text;
}

Worksheet DrawNewWorksheet(const WorksheetSettings& settings) {
    PressGenerator generator = PressGenerator::FromEntropy();
    return DrawWorksheet(settings, generator);
}

std::string WorksheetNotice(const WorksheetSettings& settings, const Worksheet& sheet) {
    if (sheet.possible == 0)
        return "没有符合设置的题目，请放宽数的范围或得数的上限。";
    const auto asked = static_cast<std::uint64_t>(settings.problemCount);
    if (sheet.share == Share::Uniform) {
        if (sheet.possible < asked) {
            return "符合设置的题目只有 " + std::to_string(sheet.possible) + " 道，少于题数 " +
                   std::to_string(asked) + " 道：每道题都出过一次后才会重复。";
        }
        return "";
    }
    std::string text;
    if (sheet.possible < asked) {
        text = "符合设置的题目只有 " + std::to_string(sheet.possible) + " 道，少于题数 " +
               std::to_string(asked) + " 道：每道题各出一次。";
    }
    for (const KindShare& kind : sheet.kinds) {
        if (kind.possible >= kind.share)
            continue;
        if (!text.empty())
            text += '\n';
        text += std::string(KindName(kind.kind)) + "题只有 " + std::to_string(kind.possible) +
                " 道，少于平均分到的 " + std::to_string(kind.share) + " 道";
        text += sheet.possible < asked ? "。" : "，其余由别的运算补上。";
    }
    return text;
}

} // namespace tavrin
