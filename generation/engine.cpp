// The generation engine: the checks in their order and the three admissible sets they lead to:
// the multiples of a whole precision, decimal steps in exact scaled integers, and decimal steps
// in binary floating point where the exact form does not apply; floating-point failures are
// taken from the exception flags.
#include "engine.h"

#include "failures.h"
#include "fpflags.h"
#include "numbertext.h"
#include "random.h"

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
    }
    return {};
}

namespace {

bool Missing(std::string_view text, std::string_view placeholder) {
    return text.empty() || text == placeholder;
}

// Throws for the first failure among the floating-point flags raised since they were last
// cleared. Underflow, denormals and inexact results pass silently.
void CheckFlags() {
    const int raised = fpflags::Raised();
    if (raised & fpflags::kInvalid)
        throw EInvalidOp();
    if (raised & fpflags::kZeroDivide)
        throw EZeroDivide();
    if (raised & fpflags::kOverflow)
        throw EOverflow();
}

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

constexpr auto kPowersOfTen = [] {
    std::array<std::int64_t, 16> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();
// Exact decimal sets keep every scaled value below this, so each number has at most 15
// significant digits and distinct scaled values give distinct texts.
constexpr std::int64_t kExactLimit = kPowersOfTen[15];

// significand x 10^shift as an integer below kExactLimit in magnitude, if it is one.
std::optional<std::int64_t> Scaled(std::int64_t significand, int shift) {
    if (significand == 0)
        return 0;
    if (significand >= kExactLimit || significand <= -kExactLimit || shift < -15 || shift > 15)
        return std::nullopt;
    const std::int64_t power = kPowersOfTen[static_cast<std::size_t>(shift < 0 ? -shift : shift)];
    if (shift < 0)
        return significand % power == 0 ? std::optional(significand / power) : std::nullopt;
    if (significand >= kExactLimit / power || significand <= -kExactLimit / power)
        return std::nullopt;
    return significand * power;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a word of the form the general format writes: an optional "-", digits, optionally the
// separator and digits, optionally "E", an optional "-" and digits. Leading zeros are allowed
// here; the caller confirms the word against the text of the index it leads to.
std::optional<DecimalValue> ReadShownDecimal(std::string_view word, std::string_view separator) {
    std::size_t i = 0;
    const std::size_t n = word.size();
    const bool negative = i < n && word[i] == '-';
    if (negative)
        ++i;
    std::int64_t significand = 0;
    int digits = 0;
    int exponent = 0;
    auto take = [&](bool fraction) {
        const std::size_t from = i;
        while (i < n && IsDigit(word[i])) {
            if (significand != 0 || word[i] != '0') {
                if (++digits > 15)
                    return false;
                significand = significand * 10 + (word[i] - '0');
            }
            if (fraction)
                --exponent;
            ++i;
        }
        return i > from;
    };
    if (!take(false))
        return std::nullopt;
    if (!separator.empty() && word.substr(i).starts_with(separator)) {
        i += separator.size();
        if (!take(true))
            return std::nullopt;
    }
    if (i < n && word[i] == 'E') {
        ++i;
        const bool negativeExponent = i < n && word[i] == '-';
        if (negativeExponent)
            ++i;
        int value = 0;
        const std::size_t from = i;
        while (i < n && IsDigit(word[i]) && i - from < 4)
            value = value * 10 + (word[i++] - '0');
        if (i == from)
            return std::nullopt;
        exponent += negativeExponent ? -value : value;
    }
    if (i != n)
        return std::nullopt;
    return DecimalValue{negative ? -significand : significand, exponent};
}

// A whole number exactly as FormatInt64 writes it: "-" only before a non-zero value, no leading
// zeros, no "+", no blanks.
std::optional<std::int64_t> ReadCanonicalInteger(std::string_view word) {
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    if (digits.empty() || digits.size() > 18 ||
        (digits[0] == '0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

// Builds the three kinds of set; the only code that sees DrawSet's fields besides its methods.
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
        DrawSet set;
        set.kind_ = DrawSet::Kind::Multiples;
        set.size_ = static_cast<std::uint64_t>(last - first + 1);
        set.separator_ = separator;
        set.first_ = first;
        set.step_ = step;
        return {std::move(set)};
    }

    // The decimal values the three entries show, scaled to their common number of decimal
    // places: when the step divides the span, the set is minimum + k x step exactly. No set
    // when it does not divide or the scaled values leave the exact range.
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
        if (span % *stride != 0)
            return std::nullopt;
        const std::int64_t count = span / *stride + 1;
        if (count > std::numeric_limits<std::int32_t>::max())
            throw EConvertError("'" + FormatInt64(count) + "' is not a valid integer value");
        DrawSet set;
        set.kind_ = DrawSet::Kind::ExactDecimal;
        set.size_ = static_cast<std::uint64_t>(count);
        set.separator_ = separator;
        set.first_ = *low;
        set.step_ = *stride;
        set.exponent_ = -places;
        return set;
    }

    // minimum + k x step in binary floating point, with the count read back from its text.
    // The failure flags are clear on entry.
    static DrawSet BinaryDecimal(double d, double e, double f, std::string_view separator) {
        const double step = std::fabs(f); // a negative precision counts as positive
        const double q = Kept(static_cast<double>(1.0L / step));
        CheckFlags(); // an overflowing q would turn into an invalid operation below
        const long double dq = Kept(static_cast<long double>(d) * q);
        const long double m = Kept(static_cast<long double>(e) * q - dq + 1);
        CheckFlags();
        const std::int32_t count = ParseInt32(FormatGeneral(m, separator));

        DrawSet set;
        set.kind_ = DrawSet::Kind::BinaryDecimal;
        // e >= d and q > 0 give m >= 1, so the count is positive.
        set.size_ = static_cast<std::uint32_t>(count);
        set.separator_ = separator;
        set.scaledMinimum_ = dq;
        set.reciprocal_ = q;
        // Consecutive values lie about one step apart; when that is well above the spacing of
        // 15-digit decimals at the largest magnitude (at most 1e-14 of it), their texts differ.
        const long double largest = std::max(std::fabs(static_cast<long double>(d)),
                                             std::fabs(static_cast<long double>(e))) +
                                    step;
        set.distinct_ = step >= largest * 1e-13L;
        return set;
    }

    static long double BinaryIndexGuess(const DrawSet& set, long double value) {
        return value * set.reciprocal_ - set.scaledMinimum_;
    }
};

std::string DrawSet::text(std::uint64_t index) const {
    if (index >= size_)
        throw std::out_of_range("draw index beyond the set");
    switch (kind_) {
    case Kind::Multiples:
        return FormatInt64((first_ + static_cast<std::int64_t>(index)) * step_);
    case Kind::ExactDecimal:
        return FormatDecimal(first_ + static_cast<std::int64_t>(index) * step_, exponent_,
                             separator_);
    case Kind::BinaryDecimal:
        break;
    }
    fpflags::Clear();
    const auto k = static_cast<std::int32_t>(index); // below 2^31: the count was a 32-bit integer
    const double value = Kept(static_cast<double>((k + scaledMinimum_) / reciprocal_));
    CheckFlags();
    return FormatGeneral(value, separator_);
}

std::uint64_t DrawSet::drawIndex() const {
    return DrawBelow64(size_);
}

DrawSet::IndexRange DrawSet::sameText(std::uint64_t index) const {
    if (index >= size_)
        throw std::out_of_range("draw index beyond the set");
    if (distinct_)
        return {index, index + 1};
    // Texts grow with the index: gallop outwards while the text stays, then bisect the step
    // where it changes.
    const std::string shown = text(index);
    auto edge = [&](bool downwards) {
        std::uint64_t same = index; // text(same) == shown
        std::uint64_t other = 0;    // the nearest known index beyond, or none
        bool found = false;
        for (std::uint64_t stride = 1;; stride *= 2) {
            const std::uint64_t room = downwards ? same : size_ - 1 - same;
            if (room == 0)
                break;
            const std::uint64_t probe =
                downwards ? same - std::min(stride, room) : same + std::min(stride, room);
            if (text(probe) != shown) {
                other = probe;
                found = true;
                break;
            }
            same = probe;
        }
        if (!found)
            return same;
        while (same > other ? same - other > 1 : other - same > 1) {
            const std::uint64_t middle =
                same > other ? other + (same - other) / 2 : same + (other - same) / 2;
            (text(middle) == shown ? same : other) = middle;
        }
        return same;
    };
    return {edge(true), edge(false) + 1};
}

std::optional<std::uint64_t> DrawSet::indexOf(std::string_view word) const {
    switch (kind_) {
    case Kind::Multiples: {
        const std::optional<std::int64_t> value = ReadCanonicalInteger(word);
        if (!value)
            return std::nullopt;
        // One division, none for a step of 1: records of a million words come through here.
        const std::int64_t multiple = step_ == 1 ? *value : *value / step_;
        if (multiple * step_ != *value)
            return std::nullopt;
        const std::int64_t k = multiple - first_;
        if (k < 0 || static_cast<std::uint64_t>(k) >= size_)
            return std::nullopt;
        return static_cast<std::uint64_t>(k);
    }
    case Kind::ExactDecimal: {
        const std::optional<DecimalValue> shown = ReadShownDecimal(word, separator_);
        if (!shown)
            return std::nullopt;
        const std::optional<std::int64_t> scaled =
            Scaled(shown->significand, shown->exponent - exponent_);
        if (!scaled || (*scaled - first_) % step_ != 0)
            return std::nullopt;
        const std::int64_t k = (*scaled - first_) / step_;
        if (k < 0 || static_cast<std::uint64_t>(k) >= size_ ||
            text(static_cast<std::uint64_t>(k)) != word)
            return std::nullopt;
        return static_cast<std::uint64_t>(k);
    }
    case Kind::BinaryDecimal:
        break;
    }
    const std::optional<IndexRange> range = sameText(word);
    if (!range)
        return std::nullopt;
    return range->first;
}

std::optional<DrawSet::IndexRange> DrawSet::sameText(std::string_view word) const {
    if (kind_ != Kind::BinaryDecimal) {
        const std::optional<std::uint64_t> index = indexOf(word);
        if (!index)
            return std::nullopt;
        return IndexRange{*index, *index + 1};
    }

    // A candidate from the word's value, confirmed against the texts around it.
    if (word.empty() || word.size() > 40 || !(IsDigit(word[0]) || word[0] == '-'))
        return std::nullopt;
    const std::optional<long double> value = TryParseDecimal(word, separator_);
    if (!value)
        return std::nullopt;
    const long double guess = DrawSetMaker::BinaryIndexGuess(*this, *value);
    const std::uint64_t last = size_ - 1;
    std::uint64_t candidate = 0;
    if (guess >= static_cast<long double>(last))
        candidate = last;
    else if (guess > 0)
        candidate = static_cast<std::uint64_t>(std::llrintl(guess));
    for (std::uint64_t k : {candidate, candidate - 1, candidate + 1})
        if (k <= last && text(k) == word)
            return sameText(k);
    if (distinct_)
        return std::nullopt;
    // Where many indices share a text the guess may land beside its range: bisect for the
    // first index whose shown value reaches the word's.
    std::uint64_t low = 0;
    std::uint64_t high = size_;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (*TryParseDecimal(text(middle), separator_) < *value)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < size_ && text(low) == word)
        return sameText(low);
    return std::nullopt;
}

PrepareOutcome PrepareDraw(std::string_view minimumText, std::string_view maximumText,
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

    fpflags::Clear();
    const double d = Kept(static_cast<double>(minimum));
    const double e = Kept(static_cast<double>(maximum));
    const double f = Kept(static_cast<double>(precision));
    CheckFlags();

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

std::vector<std::string> DrawNumbers(const DrawSet& set, std::size_t count) {
    std::vector<std::string> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(set.text(set.drawIndex()));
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
