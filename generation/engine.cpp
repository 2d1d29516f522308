// The generation engine: the checks in their order, the integer draw among the multiples of the
// precision, and the decimal draw in steps of the precision, with floating-point failures taken
// from the exception flags.
#include "engine.h"

#include "failures.h"
#include "fpflags.h"
#include "numbertext.h"
#include "random.h"

#include <cmath>
#include <cstdint>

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
    }
    return {};
}

namespace {

bool Missing(std::string_view text, std::string_view placeholder) {
    return text.empty() || text == placeholder;
}

// Collects the floating-point exception flags of the operations since construction; check()
// throws for the first failure raised. A check that passes leaves the failure flags clear, so
// one watch serves a whole generation. Underflow, denormals and inexact results pass silently.
class FlagWatch {
public:
    FlagWatch() { fpflags::Clear(); }
    void check() const {
        const int raised = fpflags::Raised();
        if (raised & fpflags::kInvalid)
            throw EInvalidOp();
        if (raised & fpflags::kZeroDivide)
            throw EZeroDivide();
        if (raised & fpflags::kOverflow)
            throw EOverflow();
    }
};

// Stored through a volatile so the compiler keeps the operation where it stands, between the
// clearing and the reading of the flags.
template <class T> T Kept(T value) {
    volatile T kept = value;
    return kept;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return q + ((a % b) > 0 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return q - ((a % b) < 0 ? 1 : 0);
}

GenerateOutcome IntegerDraw(double d, double e, double f, std::string_view separator) {
    // The bounds and the step pass through their text, so values outside 32 bits or of 16 and
    // more digits fail as integers.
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
    const auto count = static_cast<std::uint64_t>(last - first + 1);
    const std::int64_t v = first + static_cast<std::int64_t>(DrawBelow64(count));
    return {FormatInt64(v * step)};
}

// `flags` has been checked: the failure flags are clear on entry.
GenerateOutcome DecimalDraw(double d, double e, double f, std::string_view separator,
                            const FlagWatch& flags) {
    if ((d != Truncate(d) || e != Truncate(e)) && f == Truncate(f))
        return {WarningKind::WholePrecisionNeedsWholeBounds};
    const double step = std::fabs(f); // a negative precision counts as positive

    const double q = Kept(static_cast<double>(1.0L / step));
    flags.check(); // an overflowing q would turn into an invalid operation below
    const long double m = Kept(static_cast<long double>(e) * q - static_cast<long double>(d) * q + 1);
    flags.check();

    const std::int32_t count = ParseInt32(FormatGeneral(m, separator));
    const auto k = static_cast<std::int32_t>(DrawBelow(static_cast<std::uint32_t>(count)));
    const double value =
        Kept(static_cast<double>((k + static_cast<long double>(d) * q) / q));
    flags.check();
    return {FormatGeneral(value, separator)};
}

} // namespace

GenerateOutcome GenerateNumber(std::string_view minimumText, std::string_view maximumText,
                               std::string_view precisionText, std::string_view separator) {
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

    FlagWatch flags;
    const double d = Kept(static_cast<double>(minimum));
    const double e = Kept(static_cast<double>(maximum));
    const double f = Kept(static_cast<double>(precision));
    flags.check();

    Reseed();

    const bool whole = d == static_cast<long double>(RoundToInt64(d)) &&
                       e == static_cast<long double>(RoundToInt64(e)) &&
                       f == static_cast<long double>(RoundToInt64(f));
    return whole ? IntegerDraw(d, e, f, separator) : DecimalDraw(d, e, f, separator, flags);
}

} // namespace tavrin
