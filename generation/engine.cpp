// The generation engine: the checks in their order and the three admissible sets they lead to:
// the multiples of a whole precision, decimal steps in exact scaled integers, and decimal steps
// in binary floating point where the exact form does not apply; floating-point failures are
// taken from the exception flags. The sets' texts and their lookup are in drawset.cpp.
#include "engine.h"

#include "pages.h"

#include "arith.h"
#include "failures.h"
#include "fpflags.h"
#include "numbertext.h"
#include "random.h"
#include "scaled.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tavrin {

std::string_view WarningMessage(WarningKind kind) {
    switch (kind) {
    case WarningKind::MinimumMissing:
        return "最小值不能为空！";
    case WarningKind::MaximumMissing:
        return "最大值不能为空！";
    case WarningKind::PrecisionMissing:
        return "请输入精确度！";
    case WarningKind::MinimumAboveMaximum:
        return "最小值不可大于最大值！";
    case WarningKind::PrecisionFractionAboveOne:
        return "精确度不能为大于1的小数！";
    case WarningKind::PrecisionZero:
        return "精确度不能为0！";
    case WarningKind::WholePrecisionNeedsWholeBounds:
        return "当精确值为整数时，最小值和最大值必须为整数！";
    case WarningKind::NoMultipleInRange:
        return "最小值和最大值之间没有精确度的整数倍！";
    case WarningKind::NoListNumberInRange:
        return "名单上没有在最小值和最大值之间、且是精确度整数倍的学号！";
    }
    return {};
}

namespace {

bool Missing(std::string_view text, std::string_view placeholder) {
    return text.empty() || text == placeholder;
}

// Whether every value low + k x stride from low to high (high - low a multiple of stride) of
// 10^15 and more has at most 15 significant digits: in [10^D, 10^(D+1)) a value must be a
// multiple of 10^(D-14).
bool LargeValuesShow(std::int64_t low, std::int64_t high, std::int64_t stride) {
    for (int d = kShownDigits; d < 18; ++d) {
        const std::int64_t bottom = kPowersOfTen[static_cast<std::size_t>(d)];
        const std::int64_t top = kPowersOfTen[static_cast<std::size_t>(d) + 1] - 1;
        if (high < bottom || low > top)
            continue;
        const std::int64_t first =
            low >= bottom ? low : low + CeilDiv(bottom - low, stride) * stride;
        const std::int64_t last = high <= top ? high : low + FloorDiv(top - low, stride) * stride;
        if (first > last)
            continue;
        const std::int64_t unit = kPowersOfTen[static_cast<std::size_t>(d - kShownDigits + 1)];
        if (first % unit != 0 || (last != first && stride % unit != 0))
            return false;
    }
    return true;
}

// Whether every number low + k x stride of the set shows in 15 significant digits.
bool AllShowExactly(std::int64_t low, std::int64_t high, std::int64_t stride) {
    return LargeValuesShow(low, high, stride) && LargeValuesShow(-high, -low, stride);
}

} // namespace

// Builds the three kinds of set.
class DrawSetMaker {
public:
    static PrepareOutcome Multiples(double d, double e, double f, std::string_view separator) {
        // The bounds and the step pass through their text, so values outside 32 bits or of 16
        // and more digits fail as integers.
        const std::int32_t o = ParseInt32(FormatGeneral(d, separator));
        const std::int32_t r = ParseInt32(FormatGeneral(e, separator));
        const std::int32_t t = ParseInt32(FormatGeneral(f, separator));
        if (t == 0)
            throw EZeroDivide(); // a precision that vanished in double precision
        // Every multiple of |t| from the minimum to the maximum, each equally likely.
        const std::int64_t step = t < 0 ? -static_cast<std::int64_t>(t) : t;
        const std::int64_t first = CeilDiv(o, step);
        const std::int64_t last = FloorDiv(r, step);
        if (first > last)
            return {WarningKind::NoMultipleInRange};
        return {DrawSet(DrawSet::Multiples{first, step},
                        static_cast<std::uint64_t>(last - first + 1), separator)};
    }

    // The decimal values the three entries show, scaled to their common number of decimal
    // places: when the step divides the span and every number of the set shows in 15
    // significant digits, the set is minimum + k x step exactly. No set otherwise.
    static std::optional<DrawSet> ExactDecimal(double d, double e, double f,
                                               std::string_view separator) {
        const DecimalValue minimum = GeneralDecimal(d);
        const DecimalValue maximum = GeneralDecimal(e);
        const DecimalValue step = GeneralDecimal(std::fabs(f));
        const int places = std::max({0, -minimum.exponent, -maximum.exponent, -step.exponent});
        const auto low = Scaled(minimum.significand, minimum.exponent + places);
        const auto high = Scaled(maximum.significand, maximum.exponent + places);
        const auto stride = Scaled(step.significand, step.exponent + places);
        if (!low || !high || !stride || *stride <= 0 || *high < *low)
            return std::nullopt;
        const std::int64_t span = *high - *low;
        if (span % *stride != 0 || !AllShowExactly(*low, *high, *stride))
            return std::nullopt;
        const std::int64_t count = span / *stride + 1;
        if (count > std::numeric_limits<std::int32_t>::max())
            throw EConvertError("'" + FormatInt64(count) + "' is not a valid integer value");
        return DrawSet(DrawSet::ExactDecimal{*low, *stride, -places},
                       static_cast<std::uint64_t>(count), separator);
    }

    // minimum + k x step in binary floating point, with the count read back from its text.
    // The failure flags are clear on entry.
    static DrawSet BinaryDecimal(double d, double e, double f, std::string_view separator) {
        const double step = std::fabs(f); // a negative precision counts as positive
        const double q = ThroughVolatile(static_cast<double>(1.0L / step));
        CheckFlags(); // an overflowing q would turn into an invalid operation below
        const long double dq = ThroughVolatile(static_cast<long double>(d) * q);
        const long double m = ThroughVolatile(static_cast<long double>(e) * q - dq + 1);
        CheckFlags();
        const std::int32_t count = ParseInt32(FormatGeneral(m, separator));
        // Consecutive values lie about one step apart; when that is well above the spacing of
        // 15-digit decimals at the largest magnitude (at most 1e-14 of it), their texts differ.
        const long double largest = std::max(std::fabs(static_cast<long double>(d)),
                                             std::fabs(static_cast<long double>(e))) +
                                    step;
        // e >= d and q > 0 give m >= 1, so the count is positive.
        return DrawSet(DrawSet::BinaryDecimal{dq, q, step >= largest * 1e-13L},
                       static_cast<std::uint32_t>(count), separator);
    }
};

namespace {

// The checks and the set; `reseed` reseeds the clock-seeded generator where the checks pass.
PrepareOutcome Prepare(std::string_view minimumText, std::string_view maximumText,
                       std::string_view precisionText, std::string_view separator, bool reseed) {
    if (Missing(minimumText, kMinimumPlaceholder))
        return {WarningKind::MinimumMissing};
    if (Missing(maximumText, kMaximumPlaceholder))
        return {WarningKind::MaximumMissing};
    if (Missing(precisionText, kPrecisionPlaceholder))
        return {WarningKind::PrecisionMissing};

    const long double minimum = ParseDecimal(minimumText, separator);
    const long double maximum = ParseDecimal(maximumText, separator);
    if (minimum > maximum)
        return {WarningKind::MinimumAboveMaximum};
    const long double precision = ParseDecimal(precisionText, separator);
    if (precision != Truncate(precision) && precision > 1.0L)
        return {WarningKind::PrecisionFractionAboveOne};
    if (precision == 0.0L)
        return {WarningKind::PrecisionZero};

    fpflags::Clear();
    const double d = ThroughVolatile(static_cast<double>(minimum));
    const double e = ThroughVolatile(static_cast<double>(maximum));
    const double f = ThroughVolatile(static_cast<double>(precision));
    CheckFlags();

    if (reseed)
        Reseed();

    const bool whole = d == static_cast<long double>(RoundToInt64(d)) &&
                       e == static_cast<long double>(RoundToInt64(e)) &&
                       f == static_cast<long double>(RoundToInt64(f));
    if (whole)
        return DrawSetMaker::Multiples(d, e, f, separator);
    if ((d != Truncate(d) || e != Truncate(e)) && f == Truncate(f))
        return {WarningKind::WholePrecisionNeedsWholeBounds};
    if (std::optional<DrawSet> exact = DrawSetMaker::ExactDecimal(d, e, f, separator))
        return {std::move(*exact)};
    return {DrawSetMaker::BinaryDecimal(d, e, f, separator)};
}

} // namespace

PrepareOutcome PrepareDraw(std::string_view minimumText, std::string_view maximumText,
                           std::string_view precisionText, std::string_view separator) {
    return Prepare(minimumText, maximumText, precisionText, separator, true);
}

PrepareOutcome AdmissibleSet(std::string_view minimumText, std::string_view maximumText,
                             std::string_view precisionText, std::string_view separator) {
    return Prepare(minimumText, maximumText, precisionText, separator, false);
}

NumberTexts DrawNumbers(const DrawSet& set, std::size_t count, PressGenerator& generator) {
    NumberTexts numbers;
    numbers.reserve(count, set.textLengthGuess());
    for (std::size_t i = 0; i < count; ++i)
        set.appendText(generator.below(set.size()), numbers);
    return numbers;
}

GenerateOutcome GenerateNumber(std::string_view minimumText, std::string_view maximumText,
                               std::string_view precisionText, std::string_view separator) {
    const PrepareOutcome prepared = PrepareDraw(minimumText, maximumText, precisionText, separator);
    if (!prepared.isSet())
        return {prepared.warning()};
    const DrawSet& set = prepared.set();
    return {set.text(set.drawIndex())};
}

} // namespace tavrin
