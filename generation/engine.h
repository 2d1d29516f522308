// The generation engine: checks a minimum, maximum and precision text, fixes the set of numbers
// they admit, and draws from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
    enum class Kind {
        Multiples,     // whole entries: the multiples of |precision| from minimum to maximum
        ExactDecimal,  // minimum + k x |precision|, in exact decimal arithmetic
        BinaryDecimal, // the same in binary floating point, where the exact form does not apply
    };
    // The indices first .. end-1.
    struct IndexRange {
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        friend bool operator==(const IndexRange&, const IndexRange&) = default;
    };

    Kind kind() const { return kind_; }
    // How many admissible numbers; at least 1, at most 2^32.
    std::uint64_t size() const { return size_; }
    // The number text for an index below size(). A binary set may throw its arithmetic failures
    // here. Throws std::out_of_range for an index beyond the set.
    std::string text(std::uint64_t index) const;
    // The lowest index whose text is exactly `word`.
    std::optional<std::uint64_t> indexOf(std::string_view word) const;
    // One uniformly drawn index, from the process-wide generator.
    std::uint64_t drawIndex() const;

    // False for a binary set whose precision is finer than the 15 digits its texts show:
    // neighbouring indices may then share a text.
    bool distinctTexts() const { return distinct_; }
    // Every index whose text is text(index); a contiguous range, since texts grow with the index.
    IndexRange sameText(std::uint64_t index) const;
    // Every index whose text is exactly `word`, if any.
    std::optional<IndexRange> sameText(std::string_view word) const;

private:
    friend class DrawSetMaker;
    DrawSet() = default;

    Kind kind_ = Kind::Multiples;
    std::uint64_t size_ = 1;
    bool distinct_ = true;
    std::string separator_;
    // Multiples: text(k) = (first_ + k) x step_.
    // ExactDecimal: text(k) = (first_ + k x step_) x 10^exponent_.
    std::int64_t first_ = 0;
    std::int64_t step_ = 1;
    int exponent_ = 0;
    // BinaryDecimal: text(k) = (k + minimum x reciprocal) / reciprocal, rounded to double.
    long double scaledMinimum_ = 0;
    double reciprocal_ = 1;
};

// Either the set the entries admit or the first warning.
struct PrepareOutcome {
    std::variant<DrawSet, WarningKind> value;

    bool isSet() const { return std::holds_alternative<DrawSet>(value); }
    const DrawSet& set() const { return std::get<DrawSet>(value); }
    WarningKind warning() const { return std::get<WarningKind>(value); }
};

// Runs the checks on the three texts (UTF-8, exactly as the fields hold them) in their order,
// reseeds the generator once they pass, and fixes the admissible set. Conversion and arithmetic
// failures are thrown as the Failure kinds of failures.h. `separator` is the locale's decimal
// separator; "." is always accepted as well, and the number texts use `separator`.
PrepareOutcome PrepareDraw(std::string_view minimumText, std::string_view maximumText,
                           std::string_view precisionText, std::string_view separator = ".");

// `count` independent draws from the set, in the order drawn.
std::vector<std::string> DrawNumbers(const DrawSet& set, std::size_t count);

// PrepareDraw and one draw: the number of one press.
GenerateOutcome GenerateNumber(std::string_view minimumText, std::string_view maximumText,
                               std::string_view precisionText, std::string_view separator = ".");

} // namespace tavrin
