// Counts the record's words per admissible number and merges neighbours into bars and into the
// groups of the chi-square test. The counts are kept per text (a run of indices sharing one
// text, one index in every set whose texts are distinct), sparse where the set is larger than
// the record.
#include "fairness.h"

#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace tavrin {

namespace {

__extension__ using Wide = unsigned __int128;

// One number's text: its indices and how often the record holds it.
struct Tally {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t count = 0;
};

// The admissible numbers in increasing order: the set's, or those of a class list's numbers
// the set holds. A place is a set index without a list and a place in the list's admissible
// numbers with one.
class Numbers {
public:
    Numbers(const DrawSet& set, std::span<const std::int64_t> roster)
        : set_(set), list_(!roster.empty()), listed_(ListedIndices(set, roster)) {}

    std::uint64_t size() const { return list_ ? listed_.size() : set_.size(); }
    bool distinctTexts() const { return list_ || set_.distinctTexts(); }
    // How many different texts the places show.
    std::uint64_t textCount() const { return list_ ? listed_.size() : set_.textCount(); }
    std::string text(std::uint64_t place) const {
        return set_.text(list_ ? listed_[place] : place);
    }
    // Every place whose text is that of `place`.
    DrawSet::IndexRange sameText(std::uint64_t place) const {
        if (distinctTexts())
            return {place, place + 1};
        return set_.sameText(place);
    }
    // Every place whose text is exactly `word`, if any.
    std::optional<DrawSet::IndexRange> sameText(std::string_view word) const {
        if (!list_)
            return set_.sameText(word);
        const std::optional<std::uint64_t> index = set_.indexOf(word);
        if (!index)
            return std::nullopt;
        const auto at = std::lower_bound(listed_.begin(), listed_.end(), *index);
        if (at == listed_.end() || *at != *index)
            return std::nullopt;
        const auto place = static_cast<std::uint64_t>(at - listed_.begin());
        return DrawSet::IndexRange{place, place + 1};
    }

private:
    const DrawSet& set_;
    bool list_ = false;
    std::vector<std::uint64_t> listed_;
};

// The first place of the text `place` shows.
std::uint64_t TextStart(const Numbers& set, std::uint64_t place) {
    return set.distinctTexts() ? place : set.sameText(place).first;
}

// The counts of the texts the record holds, by increasing index.
std::vector<Tally> CountWords(const Numbers& set, std::span<const std::string_view> words,
                              std::uint64_t& drawn, std::uint64_t& notAdmissible) {
    const std::uint64_t size = set.size();
    std::vector<Tally> tallies;
    if (set.distinctTexts() && size <= std::max<std::uint64_t>(words.size(), 1024)) {
        // As many numbers as words or fewer: a count for each.
        std::vector<std::uint32_t> counts(size); // 2^32 words would not fit in memory as views
        for (const std::string_view word : words) {
            if (const std::optional<DrawSet::IndexRange> range = set.sameText(word)) {
                ++counts[range->first];
                ++drawn;
            } else {
                ++notAdmissible;
            }
        }
        for (std::uint64_t i = 0; i < size; ++i)
            if (counts[i] != 0)
                tallies.push_back({i, i + 1, counts[i]});
        return tallies;
    }
    std::vector<std::uint64_t> firsts;
    firsts.reserve(words.size());
    for (const std::string_view word : words) {
        if (const std::optional<DrawSet::IndexRange> range = set.sameText(word))
            firsts.push_back(range->first);
        else
            ++notAdmissible;
    }
    drawn = firsts.size();
    std::sort(firsts.begin(), firsts.end());
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < firsts.size(); ++i)
        distinct += i == 0 || firsts[i] != firsts[i - 1] ? 1 : 0;
    tallies.reserve(distinct);
    for (std::size_t i = 0; i < firsts.size();) {
        std::size_t j = i;
        while (j < firsts.size() && firsts[j] == firsts[i])
            ++j;
        const std::uint64_t end = set.distinctTexts() ? firsts[i] + 1 : set.sameText(firsts[i]).end;
        tallies.push_back({firsts[i], end, j - i});
        i = j;
    }
    return tallies;
}

// Groups of neighbours between the given first indices (ascending, the first 0), each up to the
// next or the end of the set, with their counts and what `drawn` fair draws would give them.
std::vector<CountGroup> GroupsAt(const std::vector<std::uint64_t>& starts, std::uint64_t size,
                                 const std::vector<Tally>& tallies, std::uint64_t drawn) {
    std::vector<CountGroup> groups;
    auto tally = tallies.begin();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        CountGroup group;
        group.first = starts[i];
        group.end = i + 1 < starts.size() ? starts[i + 1] : size;
        if (group.end <= group.first)
            continue;
        while (tally != tallies.end() && tally->first < group.end) {
            group.count += tally->count;
            ++tally;
        }
        group.expected = static_cast<double>(static_cast<long double>(drawn) *
                                             static_cast<long double>(group.end - group.first) /
                                             static_cast<long double>(size));
        groups.push_back(group);
    }
    return groups;
}

// The set split into `parts` runs of neighbours as even as the texts allow: run j starts at the
// text holding index floor(j x size / parts). Runs a text swallows whole are left out.
std::vector<std::uint64_t> EvenStarts(const Numbers& set, std::uint64_t parts) {
    std::vector<std::uint64_t> starts;
    for (std::uint64_t j = 0; j < parts; ++j) {
        const auto at = static_cast<std::uint64_t>(Wide{j} * set.size() / parts);
        const std::uint64_t start = TextStart(set, at);
        if (starts.empty() || start > starts.back())
            starts.push_back(start);
    }
    return starts;
}

double LeastExpected(const std::vector<CountGroup>& groups) {
    double least = std::numeric_limits<double>::infinity();
    for (const CountGroup& group : groups)
        least = std::min(least, group.expected);
    return least;
}

// The groups of the test: the most runs of neighbours of which each expects kLeastExpected
// draws; none when two groups cannot.
std::vector<CountGroup> TestGroups(const Numbers& set, std::uint64_t texts,
                                   const std::vector<Tally>& tallies, std::uint64_t drawn) {
    const std::uint64_t size = set.size();
    if (drawn == 0 || texts < 2)
        return {};
    // Even runs of floor(size / parts) or more indices each expect at least 5 exactly when
    // floor(size / parts) >= ceil(5 x size / drawn).
    const auto least = static_cast<std::uint64_t>((Wide{5} * size + drawn - 1) / drawn);
    std::uint64_t parts = std::min(size / least, texts);
    while (parts >= 2) {
        std::vector<CountGroup> groups = GroupsAt(EvenStarts(set, parts), size, tallies, drawn);
        if (groups.size() >= 2 && LeastExpected(groups) >= kLeastExpected)
            return groups;
        // Only where texts are shared can the runs come out uneven.
        parts = parts > 1000 ? parts - parts / 32 : parts - 1;
    }
    return {};
}

// Two halves, for the figures shown when the draws are too few for the test.
std::vector<CountGroup> Halves(const Numbers& set, const std::vector<Tally>& tallies,
                               std::uint64_t drawn) {
    std::uint64_t middle = TextStart(set, set.size() / 2);
    if (middle == 0)
        middle = set.sameText(std::uint64_t{0}).end;
    return GroupsAt({0, middle}, set.size(), tallies, drawn);
}

std::string TextOf(const Numbers& set, std::uint64_t place) {
    return set.text(place);
}

} // namespace

std::string_view FairnessVerdictText(FairnessVerdict verdict) {
    switch (verdict) {
    case FairnessVerdict::TooFewDraws:
        return "次数太少，还看不出什么";
    case FairnessVerdict::Consistent:
        return "与公平抽取相符";
    case FairnessVerdict::Unusual:
        return "有些不寻常；不过公平抽取时，大约每 20 次检查也会有 1 次这样";
    case FairnessVerdict::VeryUnusual:
        return "很不寻常：公平抽取时出现这样结果的机会不到千分之一";
    }
    return {};
}

FairnessEntries ReadFairnessEntries(std::string_view minimum, std::string_view maximum,
                                    std::string_view precision, std::string_view separator) {
    try {
        PrepareOutcome prepared = AdmissibleSet(minimum, maximum, precision, separator);
        if (!prepared.isSet())
            return {prepared.warning()};
        return {std::move(std::get<DrawSet>(prepared.value))};
    } catch (const Failure& failure) {
        return {Failure(failure.message())};
    }
}

FairnessVerdict VerdictForP(double p) {
    if (p >= 0.05)
        return FairnessVerdict::Consistent;
    if (p >= 0.001)
        return FairnessVerdict::Unusual;
    return FairnessVerdict::VeryUnusual;
}

FairnessStats CheckFairness(const DrawSet& drawSet, std::span<const std::string_view> recordWords,
                            std::span<const std::int64_t> roster) {
    FairnessStats stats;
    const Numbers set(drawSet, roster);
    if (set.size() == 0)
        return stats;
    const std::uint64_t size = set.size();
    stats.numbers = set.textCount();
    stats.lowest = set.text(0);
    stats.highest = set.text(set.size() - 1);
    const std::vector<Tally> tallies =
        CountWords(set, recordWords, stats.drawn, stats.notAdmissible);

    // The most drawn: the highest count, the lowest number of those having it.
    const Tally* top = nullptr;
    for (const Tally& tally : tallies) {
        if (top == nullptr || tally.count > top->count)
            top = &tally;
    }
    const bool allDrawn = tallies.size() == stats.numbers;
    if (top == nullptr) {
        stats.most = {TextOf(set, 0), 0, stats.numbers};
    } else {
        stats.most = {TextOf(set, top->first), top->count,
                      static_cast<std::uint64_t>(
                          std::count_if(tallies.begin(), tallies.end(), [top](const Tally& tally) {
                              return tally.count == top->count;
                          }))};
    }
    // The least drawn: a number the record lacks, the lowest one, if any.
    if (!allDrawn) {
        std::uint64_t gap = 0;
        for (const Tally& tally : tallies) {
            if (tally.first > gap)
                break;
            gap = tally.end;
        }
        stats.least = {TextOf(set, gap), 0, stats.numbers - tallies.size()};
    } else {
        const Tally* bottom = &tallies.front();
        for (const Tally& tally : tallies)
            if (tally.count < bottom->count)
                bottom = &tally;
        stats.least = {TextOf(set, bottom->first), bottom->count,
                       static_cast<std::uint64_t>(std::count_if(
                           tallies.begin(), tallies.end(),
                           [bottom](const Tally& tally) { return tally.count == bottom->count; }))};
    }
    stats.evenCounts = stats.drawn > 0 && stats.most.count - stats.least.count <= 1;

    // Bars of ceil(size / kMostBars) indices, each starting at a text of its own.
    const std::uint64_t width = (size + kMostBars - 1) / kMostBars;
    std::vector<std::uint64_t> starts;
    for (std::uint64_t at = 0; at < size; at += width) {
        const std::uint64_t start = TextStart(set, at);
        if (starts.empty() || start > starts.back())
            starts.push_back(start);
    }
    stats.bars = GroupsAt(starts, size, tallies, stats.drawn);

    stats.groups = TestGroups(set, stats.numbers, tallies, stats.drawn);
    const bool enough = !stats.groups.empty();
    if (!enough) {
        if (stats.numbers < 2) {
            // One number: every draw gives it, and nothing can be unusual.
            stats.groups = GroupsAt({0}, size, tallies, stats.drawn);
        } else {
            stats.groups = Halves(set, tallies, stats.drawn);
        }
    }
    long double sum = 0;
    for (const CountGroup& group : stats.groups) {
        if (group.expected > 0) {
            const long double difference =
                static_cast<long double>(group.count) - static_cast<long double>(group.expected);
            sum += difference * difference / static_cast<long double>(group.expected);
        }
    }
    stats.chiSquare = static_cast<double>(sum);
    stats.freedom = stats.groups.size() - 1;
    stats.p = stats.freedom == 0 || stats.drawn == 0
                  ? 1.0
                  : ChiSquareUpperTail(stats.chiSquare, static_cast<double>(stats.freedom));
    if (enough)
        stats.verdict = VerdictForP(stats.p);
    else if (stats.numbers < 2 && static_cast<double>(stats.drawn) >= kLeastExpected)
        stats.verdict = FairnessVerdict::Consistent;
    else
        stats.verdict = FairnessVerdict::TooFewDraws;
    return stats;
}

std::string SixDigits(double value) {
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer.data(), result.ptr);
}

std::vector<std::string> FairnessLines(const FairnessStats& stats) {
    return {
        "数的个数 = " + std::to_string(stats.drawn),     "χ² = " + SixDigits(stats.chiSquare),
        "自由度 = " + std::to_string(stats.freedom),     "p = " + SixDigits(stats.p),
        std::string(FairnessVerdictText(stats.verdict)),
    };
}

} // namespace tavrin
