// The no-repeat pool: the numbers of a draw set that are not yet in the record, drawn without
// replacement, exactly uniformly, in time and memory bounded by the record and the press.
#pragma once

#include "engine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Sorts indices of a set (or any 32-bit values) in ascending order, in a few linear passes.
void SortIndices(std::vector<std::uint32_t>& values);

class NoRepeatPool {
public:
    // A number counts as in the record when one of `recordWords` is exactly its text; words
    // that match nothing are ignored, and a number present several times counts once.
    NoRepeatPool(const DrawSet& set, std::span<const std::string_view> recordWords);
    // The same from the record's keys (see KeyOf), in any order, each as often as it likes.
    static NoRepeatPool FromKeys(const DrawSet& set, std::vector<std::uint32_t> recordKeys);

    // The key of `word` in `set`: the first index of the numbers whose text it is, or nothing
    // when it is the text of none.
    static std::optional<std::uint32_t> KeyOf(const DrawSet& set, std::string_view word);

    const DrawSet& set() const { return set_; }

    // How many different number texts are neither in the record nor drawn from this pool.
    std::uint64_t remaining() const;

    // Takes the numbers whose texts are among `words` out of the pool, as words appended to
    // the record do.
    void exclude(std::span<const std::string_view> words);

    // Of `indices` (ascending), those still in the pool.
    std::vector<std::uint64_t> freeAmong(std::span<const std::uint64_t> indices);
    // Takes these indices, all in the pool, out of it, as if they had been drawn.
    void takeOut(std::span<const std::uint64_t> indices);

    // Up to `count` numbers not in the record nor drawn before, in the order drawn, each
    // sequence equally likely; fewer only when the pool runs out. Where several numbers share
    // a text (see DrawSet::distinctTexts), drawing one takes all of them out of the pool.
    // The key of each number drawn goes onto `keys` when given.
    NumberTexts draw(std::size_t count, PressGenerator& generator,
                     std::vector<std::uint32_t>* keys = nullptr);

private:
    using IndexRange = DrawSet::IndexRange;

    explicit NoRepeatPool(const DrawSet& set);

    // Indices outside the excluded ranges.
    std::uint64_t unexcluded() const { return set_.size() - excludedBelow_.back(); }
    std::uint64_t select(std::uint64_t rank) const;
    void excludeIndices(std::vector<std::uint32_t>& indices);
    void clearExcluded(std::size_t expected);
    void addExcluded(const IndexRange& range);
    std::vector<IndexRange> excludedRanges() const;
    void foldPicks();
    void listFree();
    void unlist();
    bool excluded(std::uint64_t index) const;
    bool picked(std::uint64_t index) const;
    void markPicked(std::uint64_t index);
    void addPick(const IndexRange& range);

    DrawSet set_;
    // How many texts the set shows, and how many of them the excluded ranges hold.
    std::uint64_t texts_ = 0;
    std::uint64_t excludedTexts_ = 0;
    // The excluded ranges, sorted and apart, kept as what selecting the r-th free index needs:
    // the free indices below each range, and the excluded ones below it (one more entry, the
    // total).
    std::vector<std::uint64_t> freeBelow_;
    std::vector<std::uint64_t> excludedBelow_;

    // Picks since they were last folded into the excluded ranges: an open-addressing set of
    // the first index of each pick's range (empty slots hold kEmpty), and the ranges.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::vector<std::uint64_t> slots_;
    std::vector<IndexRange> picks_;
    std::uint64_t pickedIndices_ = 0;

    // Once a press takes most of what is left: every free index, drawn by swap-and-pop.
    bool listed_ = false;
    std::vector<std::uint32_t> list_; // a set has at most 2^32 numbers
};

} // namespace tavrin
