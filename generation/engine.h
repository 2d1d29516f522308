// The generation engine: checks a minimum, maximum and precision text and draws one number.
#pragma once

#include <string>
#include <string_view>
#include <variant>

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

// Checks the three texts (UTF-8, exactly as the fields hold them) and draws a number. Conversion
// and arithmetic failures are thrown as the Failure kinds of failures.h. `separator` is the
// locale's decimal separator; "." is always accepted as well.
GenerateOutcome GenerateNumber(std::string_view minimumText, std::string_view maximumText,
                               std::string_view precisionText, std::string_view separator = ".");

} // namespace tavrin
