// Counting, numbering and drawing worksheet problems. Each shape is counted over one quantity
// (the first operand, the divisor, or the intermediate result of three operands) for which the
// remaining choices form whole intervals, so a prefix sum over that quantity both counts the
// shape and finds the problem of a given number by binary search.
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

// The range of the counted-over quantity of a shape.
Span OuterSpan(std::array<Operator, 2> operators, int operandCount, std::int64_t smallest,
               std::int64_t largest, std::int64_t limit) {
    if (operandCount == 3) {
        if (operators[0] == Operator::Plus)
            return {2 * smallest, std::min(limit, 2 * largest)};
        return {0, std::min(limit, largest - smallest)};
    }
    if (operators[0] == Operator::Divide)
        return {std::max<std::int64_t>(smallest, 1), largest};
    return {smallest, largest};
}

// Two operands: the second operand for the first one (+, −, ×), or the quotient for the
// divisor (÷), so that the result stays within 0 .. limit.
Span InnerSpan(Operator op, std::int64_t outer, std::int64_t smallest, std::int64_t largest,
               std::int64_t limit) {
    switch (op) {
    case Operator::Plus:
        return {smallest, std::min(largest, limit - outer)};
    case Operator::Minus:
        return {std::max(smallest, outer - limit), std::min(largest, outer)};
    case Operator::Times:
        return {smallest, outer == 0 ? largest : std::min(largest, limit / outer)};
    case Operator::Divide:
        return {CeilDiv(smallest, outer), std::min(largest / outer, limit)};
    }
    return {0, -1};
}

// Three operands a op b op c with intermediate result v: the first operand a for which b lies
// in range, and the last operand c that keeps the final result within 0 .. limit.
Span FirstSpan(Operator op, std::int64_t v, std::int64_t smallest, std::int64_t largest) {
    if (op == Operator::Plus)
        return {std::max(smallest, v - largest), std::min(largest, v - smallest)};
    return {v + smallest, largest}; // b = a − v ≤ largest holds since a ≤ largest
}

Span LastSpan(Operator op, std::int64_t v, std::int64_t smallest, std::int64_t largest,
              std::int64_t limit) {
    if (op == Operator::Plus)
        return {smallest, std::min(largest, limit - v)};
    return {smallest, std::min(largest, v)};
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

std::string ProblemText(const Problem& problem) {
    std::string text = std::to_string(problem.operands[0]);
    for (int i = 1; i < problem.operandCount; ++i) {
        text += ' ';
        text += OperatorSymbol(problem.operators[static_cast<std::size_t>(i - 1)]);
        text += ' ';
        text += std::to_string(problem.operands[static_cast<std::size_t>(i)]);
    }
    return text + " =";
}

std::string AnswerText(const Problem& problem) {
    return ProblemText(problem) + ' ' + std::to_string(problem.answer);
}

std::optional<SettingsFault> CheckSettings(const WorksheetSettings& s) {
    if (!s.addition && !s.subtraction && !s.multiplication && !s.division)
        return SettingsFault::NoOperation;
    if (s.threeOperands && !s.addition && !s.subtraction)
        return SettingsFault::ThreeOperandsNeedAdditionOrSubtraction;
    const auto inRange = [](int v) { return v >= 0 && v <= kLargestOperandLimit; };
    if (!inRange(s.smallestOperand) || !inRange(s.largestOperand))
        return SettingsFault::OperandOutOfRange;
    if (s.smallestOperand > s.largestOperand)
        return SettingsFault::SmallestAboveLargest;
    if (s.largestResult && (*s.largestResult < 0 || *s.largestResult > kLargestResultLimit))
        return SettingsFault::ResultLimitOutOfRange;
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
    case SettingsFault::ResultLimitOutOfRange:
        return "得数上限须在 0 到 100000000 之间。";
    case SettingsFault::CountOutOfRange:
        return "题数须在 1 到 500 之间。";
    }
    return "";
}

ProblemSpace::ProblemSpace(const WorksheetSettings& settings)
    : smallest_(settings.smallestOperand), largest_(settings.largestOperand),
      limit_(settings.largestResult ? *settings.largestResult : kNoLimit) {
    if (CheckSettings(settings))
        throw std::invalid_argument("worksheet settings out of range");
    if (settings.threeOperands) {
        for (const Operator first : {Operator::Plus, Operator::Minus}) {
            for (const Operator second : {Operator::Plus, Operator::Minus}) {
                const bool wanted = (settings.addition && first == Operator::Plus) ||
                                    (settings.subtraction && first == Operator::Minus);
                const bool wantedToo = (settings.addition && second == Operator::Plus) ||
                                       (settings.subtraction && second == Operator::Minus);
                if (wanted && wantedToo)
                    addShape({first, second}, 3);
            }
        }
    } else {
        if (settings.addition)
            addShape({Operator::Plus, Operator::Plus}, 2);
        if (settings.subtraction)
            addShape({Operator::Minus, Operator::Plus}, 2);
    }
    if (settings.multiplication)
        addShape({Operator::Times, Operator::Plus}, 2);
    if (settings.division)
        addShape({Operator::Divide, Operator::Plus}, 2);
}

void ProblemSpace::addShape(std::array<Operator, 2> operators, int operandCount) {
    const Span outer = OuterSpan(operators, operandCount, smallest_, largest_, limit_);
    Shape shape{operators, operandCount, static_cast<int>(outer.lo), {0}};
    shape.prefix.reserve(outer.size() + 1);
    for (std::int64_t x = outer.lo; x <= outer.hi; ++x) {
        std::uint64_t count = 0;
        if (operandCount == 3) {
            count = FirstSpan(operators[0], x, smallest_, largest_).size() *
                    LastSpan(operators[1], x, smallest_, largest_, limit_).size();
        } else {
            count = InnerSpan(operators[0], x, smallest_, largest_, limit_).size();
        }
        shape.prefix.push_back(shape.prefix.back() + count);
    }
    shapes_.push_back(std::move(shape));
}

std::uint64_t ProblemSpace::size() const {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < shapes_.size(); ++s)
        total += shapeSize(s);
    return total;
}

Problem ProblemSpace::problem(std::size_t shape, std::uint64_t index) const {
    const Shape& chosen = shapes_.at(shape);
    if (index >= chosen.prefix.back())
        throw std::out_of_range("problem number beyond its shape");
    // The last prefix at or below the index: its quantity holds the problem.
    const auto at = std::upper_bound(chosen.prefix.begin(), chosen.prefix.end(), index) - 1;
    const auto step = at - chosen.prefix.begin();
    return decode(chosen, chosen.outerFirst + static_cast<int>(step), index - *at);
}

Problem ProblemSpace::decode(const Shape& shape, int outer, std::uint64_t offset) const {
    Problem problem;
    problem.operandCount = shape.operandCount;
    problem.operators = shape.operators;
    const auto off = static_cast<std::int64_t>(offset);
    if (shape.operandCount == 3) {
        const std::int64_t v = outer;
        const Span first = FirstSpan(shape.operators[0], v, smallest_, largest_);
        const Span last = LastSpan(shape.operators[1], v, smallest_, largest_, limit_);
        const auto lastSize = static_cast<std::int64_t>(last.size());
        const std::int64_t a = first.lo + off / lastSize;
        const std::int64_t b = shape.operators[0] == Operator::Plus ? v - a : a - v;
        const std::int64_t c = last.lo + off % lastSize;
        problem.operands = {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)};
        problem.answer = static_cast<int>(Apply(shape.operators[1], v, c));
        return problem;
    }
    const Span inner = InnerSpan(shape.operators[0], outer, smallest_, largest_, limit_);
    const std::int64_t y = inner.lo + off;
    if (shape.operators[0] == Operator::Divide) {
        problem.operands = {static_cast<int>(y * outer), outer, 0};
        problem.answer = static_cast<int>(y);
    } else {
        problem.operands = {outer, static_cast<int>(y), 0};
        problem.answer = static_cast<int>(Apply(shape.operators[0], outer, y));
    }
    return problem;
}

Worksheet DrawWorksheet(const WorksheetSettings& settings, PressGenerator& generator) {
    const ProblemSpace space(settings);
    Worksheet sheet;
    sheet.possible = space.size();
    if (sheet.possible == 0)
        return sheet;
    // The problems of all shapes are numbered one after the other, so every problem is equally
    // likely whatever its operation.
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

    sheet.problems.reserve(static_cast<std::size_t>(settings.problemCount));
    auto remaining = static_cast<std::uint64_t>(settings.problemCount);
    // One round per pass through the whole space: every problem comes once before any comes
    // again, and the page has no repeats at all when the space is large enough.
    while (remaining > 0) {
        const std::uint64_t count = std::min(remaining, sheet.possible);
        std::vector<Problem> round;
        round.reserve(count);
        for (const std::uint64_t number : DistinctBelow(count, sheet.possible, generator))
            round.push_back(problemAt(number));
        Shuffle(round, generator);
        sheet.problems.insert(sheet.problems.end(), round.begin(), round.end());
        remaining -= count;
    }
    return sheet;
}

Worksheet DrawNewWorksheet(const WorksheetSettings& settings) {
    PressGenerator generator = PressGenerator::FromEntropy();
    return DrawWorksheet(settings, generator);
}

std::string WorksheetNotice(const WorksheetSettings& settings, const Worksheet& sheet) {
    if (sheet.possible == 0)
        return "没有符合设置的题目，请放宽数的范围或得数的上限。";
    const auto asked = static_cast<std::uint64_t>(settings.problemCount);
    if (sheet.possible < asked) {
        return "符合设置的题目只有 " + std::to_string(sheet.possible) + " 道，少于题数 " +
               std::to_string(asked) + " 道：每道题都出过一次后才会重复。";
    }
    return "";
}

} // namespace tavrin
