// The generation engine: the checks in their order and the three admissible sets they lead to:
// the multiples of a whole precision, decimal steps in exact scaled integers, and decimal steps
// in binary floating point where the exact form does not apply; floating-point failures are
// taken from the exception flags.
#include "engine.h"

#include "pages.h"

#include "arith.h"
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
    case WarningKind::NoListNumberInRange:
        return "名单上没有在最小值和最大值之间、且是精确度整数倍的学号！";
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

// Exact decimal sets keep every scaled value below this in magnitude, clear of overflow when
// two of them are subtracted.
constexpr std::int64_t kScaledLimit = kPowersOfTen[18];
// A number shows in 15 significant digits exactly when its scaled value has at most 15 digits
// once its trailing zeros are gone.
constexpr int kShownDigits = 15;

// significand x 10^shift as an integer below kScaledLimit in magnitude, if it is one.
std::optional<std::int64_t> Scaled(std::int64_t significand, int shift) {
    if (significand == 0)
        return 0;
    if (significand >= kScaledLimit || significand <= -kScaledLimit || shift < -18 || shift > 18)
        return std::nullopt;
    const std::int64_t power = kPowersOfTen[static_cast<std::size_t>(shift < 0 ? -shift : shift)];
    if (shift < 0)
        return significand % power == 0 ? std::optional(significand / power) : std::nullopt;
    if (significand >= kScaledLimit / power || significand <= -kScaledLimit / power)
        return std::nullopt;
    return significand * power;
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
        const double q = Kept(static_cast<double>(1.0L / step));
        CheckFlags(); // an overflowing q would turn into an invalid operation below
        const long double dq = Kept(static_cast<long double>(d) * q);
        const long double m = Kept(static_cast<long double>(e) * q - dq + 1);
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

// The value of index k of a binary set, as its text shows it. The flags are cleared first and
// checked after.
double BinaryValue(const DrawSet::BinaryDecimal& form, std::uint64_t index) {
    fpflags::Clear();
    const auto k = static_cast<std::int32_t>(index); // below 2^31: the count was a 32-bit integer
    const double value = Kept(static_cast<double>((k + form.scaledMinimum) / form.reciprocal));
    CheckFlags();
    return value;
}

// Where a shown decimal stands on the grid of 15-digit decimals of its decade: its decade (the
// exponent E of 0.d1d2... x 10^E) and its place on the grid, a 15-digit whole number.
struct GridPoint {
    int decade = 0;
    std::int64_t place = 0; // negative for negative values
};

GridPoint OnGrid(const DecimalValue& value) {
    std::uint64_t magnitude = value.significand < 0
                                  ? 0 - static_cast<std::uint64_t>(value.significand)
                                  : static_cast<std::uint64_t>(value.significand);
    int digits = 0;
    for (std::uint64_t rest = magnitude; rest != 0; rest /= 10)
        ++digits;
    const auto place = static_cast<std::int64_t>(
        magnitude *
        static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(kShownDigits - digits)]));
    return {digits + value.exponent, value.significand < 0 ? -place : place};
}

} // namespace

std::string DrawSet::text(std::uint64_t index) const {
    if (index >= size_)
        throw std::out_of_range("draw index beyond the set");
    if (const auto* multiples = std::get_if<Multiples>(&form_))
        return FormatInt64((multiples->first + static_cast<std::int64_t>(index)) * multiples->step);
    if (const auto* exact = std::get_if<ExactDecimal>(&form_))
        return FormatDecimal(exact->first + static_cast<std::int64_t>(index) * exact->step,
                             exact->exponent, separator_);
    return FormatGeneral(BinaryValue(std::get<BinaryDecimal>(form_), index), separator_);
}

std::uint64_t DrawSet::drawIndex() const {
    return DrawBelow64(size_);
}

bool DrawSet::distinctTexts() const {
    const auto* binary = std::get_if<BinaryDecimal>(&form_);
    return binary == nullptr || binary->distinct;
}

std::uint64_t DrawSet::textCount() const {
    return distinctTexts() ? size_ : textsBetween(0, size_ - 1);
}

std::uint64_t DrawSet::textsBetween(std::uint64_t first, std::uint64_t last) const {
    // Texts never decrease with the index. Within one decade they lie on a grid of spacing s:
    // a step well below s reaches every grid point between the two ends, and one well above it
    // gives every index a text of its own (double rounding is at most a tenth of s). Elsewhere
    // (a decade boundary, a step close to s) the range is halved.
    const auto& form = std::get<BinaryDecimal>(form_);
    const double low = BinaryValue(form, first);
    const double high = BinaryValue(form, last);
    const DecimalValue lowShown = GeneralDecimal(low);
    const DecimalValue highShown = GeneralDecimal(high);
    if (lowShown == highShown)
        return 1;
    const std::uint64_t indices = last - first + 1;
    const GridPoint a = OnGrid(lowShown);
    const GridPoint b = OnGrid(highShown);
    if (a.decade == b.decade && lowShown.significand != 0 && highShown.significand != 0 &&
        (a.place > 0) == (b.place > 0)) {
        const long double ratio = std::pow(10.0L, kShownDigits - a.decade) / form.reciprocal;
        if (ratio <= 0.75L)
            return static_cast<std::uint64_t>(b.place - a.place) + 1;
        if (ratio >= 1.25L)
            return indices;
    }
    if (indices <= 64) {
        std::uint64_t texts = 1;
        std::string previous = text(first);
        for (std::uint64_t k = first + 1; k <= last; ++k) {
            std::string shown = text(k);
            if (shown != previous)
                ++texts;
            previous = std::move(shown);
        }
        return texts;
    }
    const std::uint64_t middle = first + (last - first) / 2;
    return textsBetween(first, middle) + textsBetween(middle + 1, last) -
           (text(middle) == text(middle + 1) ? 1 : 0);
}

DrawSet::IndexRange DrawSet::sameText(std::uint64_t index) const {
    if (index >= size_)
        throw std::out_of_range("draw index beyond the set");
    if (distinctTexts())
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
    if (const auto* multiples = std::get_if<Multiples>(&form_)) {
        const std::optional<std::int64_t> value = ReadCanonicalInteger(word);
        if (!value)
            return std::nullopt;
        // One division, none for a step of 1: records of a million words come through here.
        const std::int64_t step = multiples->step;
        const std::int64_t multiple = step == 1 ? *value : *value / step;
        if (multiple * step != *value)
            return std::nullopt;
        const std::int64_t k = multiple - multiples->first;
        if (k < 0 || static_cast<std::uint64_t>(k) >= size_)
            return std::nullopt;
        return static_cast<std::uint64_t>(k);
    }
    if (const auto* exact = std::get_if<ExactDecimal>(&form_)) {
        const std::optional<DecimalValue> shown = ReadShownDecimal(word, separator_);
        if (!shown)
            return std::nullopt;
        const std::optional<std::int64_t> scaled =
            Scaled(shown->significand, shown->exponent - exact->exponent);
        if (!scaled || (*scaled - exact->first) % exact->step != 0)
            return std::nullopt;
        const std::int64_t k = (*scaled - exact->first) / exact->step;
        if (k < 0 || static_cast<std::uint64_t>(k) >= size_ ||
            text(static_cast<std::uint64_t>(k)) != word)
            return std::nullopt;
        return static_cast<std::uint64_t>(k);
    }
    const std::optional<IndexRange> range = sameText(word);
    if (!range)
        return std::nullopt;
    return range->first;
}

std::optional<DrawSet::IndexRange> DrawSet::sameText(std::string_view word) const {
    const auto* binary = std::get_if<BinaryDecimal>(&form_);
    if (binary == nullptr) {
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
    const long double guess = *value * binary->reciprocal - binary->scaledMinimum;
    const std::uint64_t last = size_ - 1;
    std::uint64_t candidate = 0;
    if (guess >= static_cast<long double>(last))
        candidate = last;
    else if (guess > 0)
        candidate = static_cast<std::uint64_t>(std::llrintl(guess));
    for (std::uint64_t k : {candidate, candidate - 1, candidate + 1})
        if (k <= last && text(k) == word)
            return sameText(k);
    if (binary->distinct)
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
    const double d = Kept(static_cast<double>(minimum));
    const double e = Kept(static_cast<double>(maximum));
    const double f = Kept(static_cast<double>(precision));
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

std::vector<std::uint64_t> ListedIndices(const DrawSet& set, std::span<const std::int64_t> roster) {
    std::vector<std::uint64_t> indices;
    indices.reserve(roster.size());
    for (const std::int64_t number : roster)
        if (const std::optional<std::uint64_t> index = set.indexOf(FormatInt64(number)))
            indices.push_back(*index);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::vector<std::string> DrawNumbers(const DrawSet& set, std::size_t count,
                                     PressGenerator& generator) {
    std::vector<std::string> numbers;
    numbers.reserve(count);
    AdviseLargePages(numbers.data(), count * sizeof(std::string));
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(set.text(generator.below(set.size())));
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
