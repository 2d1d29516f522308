// The generation engine: checks a minimum, maximum and precision text, fixes the set of numbers
// they admit, and draws from it.
#pragma once

#include "numbertexts.h"
#include "random.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin {

// The hints the three input fields show while they hold no entry (UTF-8).
inline constexpr std::string_view kMinimumPlaceholder = "在这里输入最小值";
inline constexpr std::string_view kMaximumPlaceholder = "在这里输入最大值";
inline constexpr std::string_view kPrecisionPlaceholder = "请输入精确度";

// Problems with the user's entries, in the order they are checked.
enum class WarningKind {
    MinimumMissing,
    MaximumMissing,
    PrecisionMissing,
    MinimumAboveMaximum,
    PrecisionFractionAboveOne,
    PrecisionZero,
    WholePrecisionNeedsWholeBounds,
    NoMultipleInRange,
    NoListNumberInRange,
};

// The text shown in the warning box (UTF-8).
std::string_view WarningMessage(WarningKind kind);
// The title of the warning box.
inline constexpr std::string_view kWarningTitle = "警告";

// Either the drawn number's text or the first warning.
struct GenerateOutcome {
    std::variant<std::string, WarningKind> value;

    bool isNumber() const { return std::holds_alternative<std::string>(value); }
    const std::string& number() const { return std::get<std::string>(value); }
    WarningKind warning() const { return std::get<WarningKind>(value); }
};

// The numbers one press may draw, fixed by the checks. Index k stands for the k-th admissible
// number in increasing order; text(k) is what the draw shows for it.
class DrawSet {
public:
    // Whole entries: text(k) = (first + k) x step, the multiples of |precision| from minimum to
    // maximum.
    struct Multiples {
        std::int64_t first = 0;
        std::int64_t step = 1;
        friend bool operator==(const Multiples&, const Multiples&) = default;
    };
    // minimum + k x |precision| in exact decimal arithmetic: text(k) = (first + k x step) x
    // 10^exponent. Every number of such a set shows in 15 significant digits, so distinct
    // indices have distinct texts.
    struct ExactDecimal {
        std::int64_t first = 0;
        std::int64_t step = 1;
        int exponent = 0;
        friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
    };
    // The same in binary floating point, where the exact form does not apply: text(k) = (k +
    // minimum x reciprocal) / reciprocal, rounded to double. Unless `distinct`, neighbouring
    // indices may share a text.
    struct BinaryDecimal {
        long double scaledMinimum = 0;
        double reciprocal = 1;
        bool distinct = true;
        friend bool operator==(const BinaryDecimal&, const BinaryDecimal&) = default;
    };
    using Form = std::variant<Multiples, ExactDecimal, BinaryDecimal>;
    enum class Kind { Multiples, ExactDecimal, BinaryDecimal }; // the order of Form

    // The indices first .. end-1.
    struct IndexRange {
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        friend bool operator==(const IndexRange&, const IndexRange&) = default;
    };

    const Form& form() const { return form_; }
    Kind kind() const { return static_cast<Kind>(form_.index()); }
    // How many admissible numbers; at least 1, at most 2^32.
    std::uint64_t size() const { return size_; }
    // The number text for an index below size(). A binary set may throw its arithmetic failures
    // here. Throws std::out_of_range for an index beyond the set.
    std::string text(std::uint64_t index) const;
    // The same text added to `out` as its next text, a whole number written in place: a press
    // of a million numbers writes them all into one buffer.
    void appendText(std::uint64_t index, NumberTexts& out) const;
    // The texts of `indices`, each below size(), added to `out` in their order. A long run of
    // whole numbers is written by several threads at once, each into a part of its own.
    void appendTexts(std::span<const std::uint32_t> indices, NumberTexts& out) const;
    // About how many bytes a text takes, to size a press's buffer: exact for the longest whole
    // number, a guess for other sets.
    std::size_t textLengthGuess() const;
    // The lowest index whose text is exactly `word`.
    std::optional<std::uint64_t> indexOf(std::string_view word) const;
    // One uniformly drawn index, from the process-wide clock-seeded generator.
    std::uint64_t drawIndex() const;

    // False for a binary set whose precision is finer than the 15 digits its texts show:
    // neighbouring indices may then share a text.
    bool distinctTexts() const;
    // How many different texts the set's numbers show: size() unless neighbours share texts.
    std::uint64_t textCount() const;
    // Every index whose text is text(index); a contiguous range, since texts grow with the index.
    IndexRange sameText(std::uint64_t index) const;
    // Every index whose text is exactly `word`, if any.
    std::optional<IndexRange> sameText(std::string_view word) const;

    // The same numbers with the same texts.
    friend bool operator==(const DrawSet&, const DrawSet&) = default;

private:
    friend class DrawSetMaker;
    DrawSet(Form form, std::uint64_t size, std::string_view separator)
        : form_(form), size_(size), separator_(separator) {}

    std::uint64_t textsBetween(std::uint64_t first, std::uint64_t last) const;

    Form form_;
    std::uint64_t size_ = 1;
    std::string separator_;
};

// Either the set the entries admit or the first warning.
struct PrepareOutcome {
    std::variant<DrawSet, WarningKind> value;

    bool isSet() const { return std::holds_alternative<DrawSet>(value); }
    const DrawSet& set() const { return std::get<DrawSet>(value); }
    WarningKind warning() const { return std::get<WarningKind>(value); }
};

// Runs the checks on the three texts (UTF-8, exactly as the fields hold them) in their order,
// reseeds the clock-seeded generator once they pass, and fixes the admissible set. Conversion and
// arithmetic failures are thrown as the Failure kinds of failures.h. `separator` is the locale's
// decimal separator; "." is always accepted as well, and the number texts use `separator`.
PrepareOutcome PrepareDraw(std::string_view minimumText, std::string_view maximumText,
                           std::string_view precisionText, std::string_view separator = ".");

// The same checks and set, leaving the generator alone: for what a press would draw from,
// without drawing.
PrepareOutcome AdmissibleSet(std::string_view minimumText, std::string_view maximumText,
                             std::string_view precisionText, std::string_view separator = ".");

// The indices of the set whose numbers are on a class list (`roster`, its 学号), ascending and
// each once; numbers the set does not hold are left out.
std::vector<std::uint64_t> ListedIndices(const DrawSet& set, std::span<const std::int64_t> roster);

// `count` independent draws from the set, in the order drawn.
NumberTexts DrawNumbers(const DrawSet& set, std::size_t count, PressGenerator& generator);

// PrepareDraw and one draw: the number of one press.
GenerateOutcome GenerateNumber(std::string_view minimumText, std::string_view maximumText,
                               std::string_view precisionText, std::string_view separator = ".");

} // namespace tavrin
