// The no-repeat pool. The record's numbers become sorted excluded index ranges, so the r-th
// free index is found by bisection and a uniform rank gives a uniform free number. A press
// rejects its own earlier picks while they are few (each try succeeds with probability at least
// one half); a press that takes at least half of what is left lists the free indices once and
// draws from the list by a partial Fisher-Yates shuffle.
#include "drawpool.h"

#include "pages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <numeric>
#include <span>
#include <utility>

namespace tavrin {

namespace {

std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 17) & mask;
}

// A hint that the memory at `p` is read soon; nothing where the compiler takes no such hint.
void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace

// Sorts by 11-bit digits, least significant first, skipping the digits every value leaves zero:
// a record of a million words sorts in two or three passes.
void SortIndices(std::vector<std::uint32_t>& values) {
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::uint32_t largest = 0;
    for (std::uint32_t v : values)
        largest |= v;
    std::vector<std::uint32_t> buffer(values.size());
    std::vector<std::size_t> counts(kBuckets);
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += kBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::uint32_t v : values)
            ++counts[(v >> shift) & (kBuckets - 1)];
        std::size_t position = 0;
        for (std::size_t& c : counts)
            position += std::exchange(c, position);
        for (std::uint32_t v : values)
            buffer[counts[(v >> shift) & (kBuckets - 1)]++] = v;
        values.swap(buffer);
    }
}

NoRepeatPool::NoRepeatPool(const DrawSet& set, std::span<const std::string_view> recordWords)
    : set_(set), texts_(set.textCount()) {
    if (set_.distinctTexts()) {
        // A set has at most 2^32 numbers, so its indices fit in 32 bits.
        std::vector<std::uint32_t> indices;
        indices.reserve(recordWords.size());
        for (std::string_view word : recordWords)
            if (const std::optional<std::uint64_t> index = set_.indexOf(word))
                indices.push_back(static_cast<std::uint32_t>(*index));
        excludeIndices(indices);
    } else {
        std::vector<IndexRange> ranges;
        for (std::string_view word : recordWords)
            if (const std::optional<IndexRange> range = set_.sameText(word))
                ranges.push_back(*range);
        std::sort(ranges.begin(), ranges.end(),
                  [](const IndexRange& a, const IndexRange& b) { return a.first < b.first; });
        // Each range is one text; the same text may come several times.
        ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
        clearExcluded(ranges.size());
        for (const IndexRange& range : ranges)
            addExcluded(range);
        excludedTexts_ = ranges.size();
    }
}

NoRepeatPool::NoRepeatPool(const DrawSet& set) : set_(set), texts_(set.textCount()) {}

NoRepeatPool NoRepeatPool::FromKeys(const DrawSet& set, std::vector<std::uint32_t> recordKeys) {
    NoRepeatPool pool(set);
    if (set.distinctTexts()) {
        pool.excludeIndices(recordKeys);
        return pool;
    }
    SortIndices(recordKeys);
    recordKeys.erase(std::unique(recordKeys.begin(), recordKeys.end()), recordKeys.end());
    pool.clearExcluded(recordKeys.size());
    for (const std::uint32_t key : recordKeys)
        pool.addExcluded(set.sameText(key));
    pool.excludedTexts_ = recordKeys.size();
    return pool;
}

std::optional<std::uint32_t> NoRepeatPool::KeyOf(const DrawSet& set, std::string_view word) {
    if (set.distinctTexts()) {
        const std::optional<std::uint64_t> index = set.indexOf(word);
        return index ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*index))
                     : std::nullopt;
    }
    const std::optional<IndexRange> range = set.sameText(word);
    return range ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(range->first))
                 : std::nullopt;
}

void NoRepeatPool::excludeIndices(std::vector<std::uint32_t>& indices) {
    clearExcluded(indices.size());
    if (set_.size() / 64 <= indices.size()) {
        // A bitmap of the set is no larger than the indices themselves: mark them, then read
        // the ranges off in order, duplicates gone.
        std::vector<std::uint64_t> bits(static_cast<std::size_t>((set_.size() + 63) / 64));
        for (std::uint32_t index : indices)
            bits[index / 64] |= std::uint64_t{1} << (index % 64);
        for (std::size_t at = 0; at < bits.size(); ++at) {
            std::uint64_t word = bits[at];
            while (word != 0) {
                const int start = std::countr_zero(word);
                const int length = std::countr_one(word >> start);
                const std::uint64_t first = std::uint64_t{at} * 64 + static_cast<unsigned>(start);
                addExcluded({first, first + static_cast<unsigned>(length)});
                if (start + length == 64)
                    break;
                word &= ~(((std::uint64_t{1} << length) - 1) << start);
            }
        }
    } else {
        SortIndices(indices);
        for (std::uint32_t index : indices)
            addExcluded({index, std::uint64_t{index} + 1});
    }
    excludedTexts_ = excludedBelow_.back();
}

std::uint64_t NoRepeatPool::remaining() const {
    return listed_ ? list_.size() : texts_ - excludedTexts_ - picks_.size();
}

void NoRepeatPool::exclude(std::span<const std::string_view> words) {
    if (listed_)
        unlist();
    for (std::string_view word : words) {
        const std::optional<IndexRange> range = set_.sameText(word);
        if (range && !excluded(range->first) && !picked(range->first))
            addPick(*range);
    }
}

std::vector<std::uint64_t> NoRepeatPool::freeAmong(std::span<const std::uint64_t> indices) {
    if (listed_)
        unlist();
    std::vector<std::uint64_t> free;
    free.reserve(indices.size());
    for (std::uint64_t index : indices) {
        const IndexRange range = set_.sameText(index);
        if (!excluded(range.first) && !picked(range.first))
            free.push_back(index);
    }
    return free;
}

void NoRepeatPool::takeOut(std::span<const std::uint64_t> indices) {
    if (listed_)
        unlist();
    for (std::uint64_t index : indices)
        addPick(set_.sameText(index));
}

NumberTexts NoRepeatPool::draw(std::size_t count, PressGenerator& generator,
                               std::vector<std::uint32_t>* keys) {
    NumberTexts numbers;
    numbers.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining())),
                    set_.textLengthGuess());
    while (numbers.size() < count && remaining() > 0) {
        if (listed_) {
            // Move the picks to the back first, each uniform among the indices not yet moved,
            // then write them: the shuffle's scattered reads overlap rather than each waiting
            // behind a text.
            const std::size_t picks = static_cast<std::size_t>(
                std::min<std::uint64_t>(count - numbers.size(), list_.size()));
            const std::size_t size = list_.size();
            // The places to swap with are drawn a batch ahead and their memory asked for, so
            // that the scattered reads of a large list wait together rather than one by one.
            constexpr std::size_t kBatch = 64;
            std::array<std::size_t, kBatch> places;
            for (std::size_t done = 0; done < picks; done += kBatch) {
                const std::size_t batch = std::min(kBatch, picks - done);
                for (std::size_t b = 0; b < batch; ++b) {
                    const std::size_t i = done + b + 1;
                    places[b] = static_cast<std::size_t>(generator.below(size - i + 1));
                    Prefetch(&list_[places[b]]);
                }
                for (std::size_t b = 0; b < batch; ++b)
                    std::swap(list_[places[b]], list_[size - (done + b + 1)]);
            }
            // In the order drawn: the last moved first.
            const auto drawn = list_.end() - static_cast<std::ptrdiff_t>(picks);
            std::reverse(drawn, list_.end());
            set_.appendTexts(std::span(drawn, list_.end()), numbers);
            if (keys != nullptr) // only sets with distinct texts are listed
                keys->insert(keys->end(), drawn, list_.end());
            list_.resize(size - picks);
            continue;
        }
        const std::uint64_t rest = count - numbers.size();
        if (set_.distinctTexts() && rest >= remaining() - remaining() / 2) {
            listFree();
            continue;
        }
        // Picks from earlier calls may have grown past half of the free indices: fold them
        // into the excluded ranges so that each try succeeds again with probability >= 1/2.
        if (pickedIndices_ > unexcluded() / 2) {
            foldPicks();
            continue;
        }
        const std::uint64_t index = select(generator.below(unexcluded()));
        const IndexRange range = set_.sameText(index);
        if (picked(range.first))
            continue;
        addPick(range);
        set_.appendText(index, numbers);
        if (keys != nullptr)
            keys->push_back(static_cast<std::uint32_t>(range.first));
    }
    return numbers;
}

std::uint64_t NoRepeatPool::select(std::uint64_t rank) const {
    // The ranges whose free indices below them are at most `rank` all lie below the answer.
    const auto above = std::upper_bound(freeBelow_.begin(), freeBelow_.end(), rank);
    return rank + excludedBelow_[static_cast<std::size_t>(above - freeBelow_.begin())];
}

void NoRepeatPool::clearExcluded(std::size_t expected) {
    freeBelow_.clear();
    freeBelow_.reserve(expected);
    excludedBelow_.assign(1, 0);
    excludedBelow_.reserve(expected + 1);
}

void NoRepeatPool::addExcluded(const IndexRange& range) {
    const std::size_t count = freeBelow_.size();
    if (count != 0) {
        // Ranges come in order of their first index; join one that overlaps or touches the last.
        const std::uint64_t lastFirst = freeBelow_.back() + excludedBelow_[count - 1];
        const std::uint64_t lastEnd =
            lastFirst + (excludedBelow_[count] - excludedBelow_[count - 1]);
        if (range.first <= lastEnd) {
            if (range.end > lastEnd)
                excludedBelow_[count] += range.end - lastEnd;
            return;
        }
    }
    const std::uint64_t excluded = excludedBelow_.back();
    freeBelow_.push_back(range.first - excluded);
    excludedBelow_.push_back(excluded + (range.end - range.first));
}

std::vector<DrawSet::IndexRange> NoRepeatPool::excludedRanges() const {
    std::vector<IndexRange> ranges;
    ranges.reserve(freeBelow_.size());
    for (std::size_t j = 0; j < freeBelow_.size(); ++j) {
        const std::uint64_t first = freeBelow_[j] + excludedBelow_[j];
        ranges.push_back({first, first + (excludedBelow_[j + 1] - excludedBelow_[j])});
    }
    return ranges;
}

void NoRepeatPool::foldPicks() {
    std::sort(picks_.begin(), picks_.end(),
              [](const IndexRange& a, const IndexRange& b) { return a.first < b.first; });
    const std::vector<IndexRange> excluded = excludedRanges();
    std::vector<IndexRange> all(excluded.size() + picks_.size());
    std::merge(excluded.begin(), excluded.end(), picks_.begin(), picks_.end(), all.begin(),
               [](const IndexRange& a, const IndexRange& b) { return a.first < b.first; });
    clearExcluded(all.size());
    for (const IndexRange& range : all)
        addExcluded(range);
    excludedTexts_ += picks_.size();
    picks_.clear();
    slots_.clear();
    pickedIndices_ = 0;
}

void NoRepeatPool::listFree() {
    list_.reserve(static_cast<std::size_t>(remaining()));
    std::uint64_t from = 0;
    auto take = [&](std::uint64_t end) {
        if (slots_.empty()) { // nothing picked: the whole run
            const std::size_t at = list_.size();
            list_.resize(at + static_cast<std::size_t>(end - from));
            std::iota(list_.begin() + static_cast<std::ptrdiff_t>(at), list_.end(),
                      static_cast<std::uint32_t>(from));
            return;
        }
        for (std::uint64_t index = from; index < end; ++index)
            if (!picked(index))
                list_.push_back(static_cast<std::uint32_t>(index));
    };
    for (const IndexRange& range : excludedRanges()) {
        take(range.first);
        from = range.end;
    }
    take(set_.size());
    picks_ = {};
    slots_ = {};
    pickedIndices_ = 0;
    // The list is all that is read from now on; the ranges' memory goes back.
    freeBelow_ = {};
    excludedBelow_ = {0};
    listed_ = true;
}

void NoRepeatPool::unlist() {
    // What is left of a listed pool: the listed indices, in order; all else is excluded.
    std::vector<std::uint32_t> free;
    free.swap(list_);
    SortIndices(free);
    clearExcluded(free.size() + 1);
    std::uint64_t from = 0;
    for (std::uint32_t index : free) {
        if (index > from)
            addExcluded({from, index});
        from = std::uint64_t{index} + 1;
    }
    if (from < set_.size())
        addExcluded({from, set_.size()});
    excludedTexts_ = set_.size() - free.size(); // only sets with distinct texts are listed
    listed_ = false;
}

bool NoRepeatPool::excluded(std::uint64_t index) const {
    // The last range that starts at or below the index.
    std::size_t low = 0;
    std::size_t high = freeBelow_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (freeBelow_[middle] + excludedBelow_[middle] <= index)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return false;
    const std::size_t j = low - 1;
    const std::uint64_t first = freeBelow_[j] + excludedBelow_[j];
    return index < first + (excludedBelow_[j + 1] - excludedBelow_[j]);
}

void NoRepeatPool::addPick(const IndexRange& range) {
    markPicked(range.first);
    picks_.push_back(range);
    pickedIndices_ += range.end - range.first;
}

bool NoRepeatPool::picked(std::uint64_t index) const {
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = SlotOf(index, mask);; slot = (slot + 1) & mask) {
        if (slots_[slot] == index)
            return true;
        if (slots_[slot] == kEmpty)
            return false;
    }
}

void NoRepeatPool::markPicked(std::uint64_t index) {
    // At most half full, so probes stay short and an empty slot always ends them.
    if ((picks_.size() + 1) * 2 > slots_.size()) {
        std::vector<std::uint64_t> old(std::max<std::size_t>(16, slots_.size() * 2), kEmpty);
        old.swap(slots_);
        for (std::uint64_t key : old)
            if (key != kEmpty)
                markPicked(key);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = SlotOf(index, mask);
    while (slots_[slot] != kEmpty)
        slot = (slot + 1) & mask;
    slots_[slot] = index;
}

} // namespace tavrin
