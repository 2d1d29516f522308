// The admissible sets' numbers as text and back: the text of an index, how many different texts
// a range shows, and the index or indices a record's word stands for.
#include "engine.h"

#include "arith.h"
#include "fpflags.h"
#include "numbertext.h"
#include "random.h"
#include "scaled.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tavrin {

namespace {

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

namespace {

// The value of index k of a binary set, as its text shows it. The flags are cleared first and
// checked after.
double BinaryValue(const DrawSet::BinaryDecimal& form, std::uint64_t index) {
    fpflags::Clear();
    const auto k = static_cast<std::int32_t>(index); // below 2^31: the count was a 32-bit integer
    const double value =
        ThroughVolatile(static_cast<double>((k + form.scaledMinimum) / form.reciprocal));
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

// The index-th multiple of a whole set.
std::int64_t MultipleAt(const DrawSet::Multiples& multiples, std::uint64_t index) {
    return (multiples.first + static_cast<std::int64_t>(index)) * multiples.step;
}

// A whole number's text takes at most 19 digits and a sign.
constexpr std::size_t kLongestWhole = std::numeric_limits<std::int64_t>::digits10 + 2;

// Writes the text of `value` at `at`, which has room for kLongestWhole bytes; returns its end.
char* WriteWhole(std::int64_t value, char* at) {
    return std::to_chars(at, at + kLongestWhole, value).ptr;
}

// Calls job(0) .. job(parts - 1), each but the first on a thread of its own where one can be
// started, and waits for them all; the first failure of a job is thrown again here.
template <class Job> void RunParts(std::size_t parts, const Job& job) {
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t k) {
        try {
            job(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers; // joined when the block ends
        workers.reserve(parts);
        for (std::size_t k = 1; k < parts; ++k) {
            try {
                workers.emplace_back(run, k);
            } catch (const std::system_error&) {
                run(k); // no thread to be had: this one runs the part
            }
        }
        run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

std::string DrawSet::text(std::uint64_t index) const {
    if (index >= size_)
        throw std::out_of_range("draw index beyond the set");
    if (const auto* multiples = std::get_if<Multiples>(&form_))
        return FormatInt64(MultipleAt(*multiples, index));
    if (const auto* exact = std::get_if<ExactDecimal>(&form_))
        return FormatDecimal(exact->first + static_cast<std::int64_t>(index) * exact->step,
                             exact->exponent, separator_);
    return FormatGeneral(BinaryValue(std::get<BinaryDecimal>(form_), index), separator_);
}

void DrawSet::appendText(std::uint64_t index, NumberTexts& out) const {
    const auto* multiples = std::get_if<Multiples>(&form_);
    if (multiples == nullptr || index >= size_) {
        out.push_back(text(index));
        return;
    }
    const std::int64_t value = MultipleAt(*multiples, index);
    out.write(kLongestWhole, [value](char* at) { return WriteWhole(value, at); });
}

void DrawSet::appendTexts(std::span<const std::uint32_t> indices, NumberTexts& out) const {
    // Starting a thread costs tens of microseconds; a hundred thousand texts take milliseconds.
    constexpr std::size_t kShared = 100'000;
    constexpr unsigned kMostThreads = 4;
    const auto* multiples = std::get_if<Multiples>(&form_);
    const unsigned threads = std::min(kMostThreads, std::thread::hardware_concurrency());
    if (multiples == nullptr || indices.size() < kShared || threads < 2) {
        for (const std::uint32_t index : indices)
            appendText(index, out);
        return;
    }
    for (const std::uint32_t index : indices)
        if (index >= size_)
            throw std::out_of_range("DrawSet::appendTexts: index beyond the set");
    // The first and the last number are the longest texts on either side of 0. This thread
    // writes the first part, one more thread each of the others.
    out.writeInParts(
        indices.size(), textLengthGuess(), threads,
        [&](std::size_t i, char* at) { return WriteWhole(MultipleAt(*multiples, indices[i]), at); },
        [](std::size_t parts, const auto& job) { RunParts(parts, job); });
}

std::size_t DrawSet::textLengthGuess() const {
    const auto* multiples = std::get_if<Multiples>(&form_);
    if (multiples == nullptr)
        return 8;
    char digits[kLongestWhole];
    const auto length = [&](std::uint64_t index) {
        return static_cast<std::size_t>(WriteWhole(MultipleAt(*multiples, index), digits) - digits);
    };
    return std::max(length(0), length(size_ - 1));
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

} // namespace tavrin
