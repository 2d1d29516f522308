// Arithmetic worksheets: the settings of a page, the problems they allow, and drawing a page of
// distinct problems.
#pragma once

#include "random.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

enum class Operator : std::uint8_t { Plus, Minus, Times, Divide };

// The sign a problem is written with (UTF-8): "+", "−" (U+2212), "×", "÷".
std::string_view OperatorSymbol(Operator op);

// One problem, such as 7 + 5 or 12 − 4 + 3. Two problems are the same when their operands and
// operators are the same in the same order, so 7 + 5 and 5 + 7 differ.
struct Problem {
    std::array<int, 3> operands{};
    std::array<Operator, 2> operators{}; // only the first is used with two operands
    int operandCount = 2;
    int answer = 0;

    friend bool operator==(const Problem&, const Problem&) = default;
};

// "7 + 5 =", and with the answer "7 + 5 = 12" (UTF-8).
std::string ProblemText(const Problem& problem);
std::string AnswerText(const Problem& problem);

inline constexpr int kLargestOperandLimit = 10000;
inline constexpr int kLargestResultLimit = 100'000'000; // the largest product of two operands
inline constexpr int kMostProblems = 500;

struct WorksheetSettings {
    bool addition = true;
    bool subtraction = true;
    bool multiplication = false;
    bool division = false;
    // Addition and subtraction with three operands (a ± b ± c); × and ÷ keep two.
    bool threeOperands = false;
    // Every operand lies in smallestOperand .. largestOperand.
    int smallestOperand = 1;
    int largestOperand = 20;
    // When set, every result, the intermediate one of three operands too, is at most this.
    std::optional<int> largestResult = 20;
    int problemCount = 50;
};

// What makes settings unusable, in the order they are checked.
enum class SettingsFault {
    NoOperation,
    ThreeOperandsNeedAdditionOrSubtraction,
    OperandOutOfRange,
    SmallestAboveLargest,
    ResultLimitOutOfRange,
    CountOutOfRange,
};

std::optional<SettingsFault> CheckSettings(const WorksheetSettings& settings);
// The message the worksheet window shows for a fault (UTF-8).
std::string_view SettingsFaultMessage(SettingsFault fault);

// Every problem the settings allow, grouped by shape (the sequence of operators: +, −, ×, ÷, or
// two of + and − with three operands), each shape counted exactly and numbered from 0, so that
// a problem can be drawn by its number. Building it takes time and memory in proportion to the
// operand range, never to the number of problems.
class ProblemSpace {
public:
    // Throws std::invalid_argument when CheckSettings finds a fault.
    explicit ProblemSpace(const WorksheetSettings& settings);

    std::size_t shapeCount() const { return shapes_.size(); }
    // How many problems a shape has; 0 when the settings leave it none.
    std::uint64_t shapeSize(std::size_t shape) const { return shapes_[shape].prefix.back(); }
    // How many problems there are in all.
    std::uint64_t size() const;
    // The problem numbered `index` (below shapeSize(shape)) of a shape.
    Problem problem(std::size_t shape, std::uint64_t index) const;

private:
    struct Shape {
        std::array<Operator, 2> operators;
        int operandCount;
        int outerFirst; // the value of the counted-over quantity at prefix[0]
        // prefix[i]: the problems whose counted-over quantity is below outerFirst + i.
        std::vector<std::uint64_t> prefix;
    };

    void addShape(std::array<Operator, 2> operators, int operandCount);
    Problem decode(const Shape& shape, int outer, std::uint64_t offset) const;

    int smallest_;
    int largest_;
    std::int64_t limit_; // the largest result; beyond every result when none is set
    std::vector<Shape> shapes_;
};

struct Worksheet {
    std::vector<Problem> problems;
    // How many different problems the settings allow.
    std::uint64_t possible = 0;
};

// A page as the settings ask for it, every problem equally likely among all the problems the
// settings allow, whatever its operation. No problem comes twice unless
// the settings allow fewer problems than the page asks for: then every possible problem appears
// once before any appears again. The page is in random order. Draws from `generator`; throws
// std::invalid_argument when CheckSettings finds a fault.
Worksheet DrawWorksheet(const WorksheetSettings& settings, PressGenerator& generator);
// The same from a press generator seeded afresh from the system's entropy, once per page.
Worksheet DrawNewWorksheet(const WorksheetSettings& settings);

// What the window says about a drawn page (UTF-8): that no problem fits the settings, or that
// fewer do than were asked for; empty when the page is as asked.
std::string WorksheetNotice(const WorksheetSettings& settings, const Worksheet& sheet);

} // namespace tavrin
