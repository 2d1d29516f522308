// One press of the generate button: the entries, how many numbers it draws and whether it may
// repeat one, with the record as the memory of what was drawn, give the press's numbers and
// how many are left. The memory keeps the no-repeat pool from press to press.
#pragma once

#include "drawpool.h"
#include "engine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin {

// How many numbers one press may draw.
inline constexpr std::size_t kFewestPerPress = 1;
inline constexpr std::size_t kMostPerPress = 1'000'000;

// The count typed into the dialog that asks for it: a whole number from kFewestPerPress to
// kMostPerPress in decimal digits, blanks around it allowed; nothing for any other text.
std::optional<std::size_t> ReadDrawCount(std::string_view text);

struct PressRequest {
    // The three entries exactly as the fields hold them (UTF-8), and the locale's separator.
    std::string minimum;
    std::string maximum;
    std::string precision;
    std::string separator = ".";
    std::size_t count = 1;
    // Draw only numbers the record does not hold yet.
    bool noRepeat = false;
    // With a class list open, its 学号: only those the entries admit are drawn, each equally
    // likely. Empty without a list.
    std::vector<std::int64_t> roster;
    // With a list whose 学号 are not all such numbers (codes, 12-digit numbers), its 学号 as
    // written: the press draws among them whatever the entries say, each equally likely, and
    // without repeats leaves out those that are words of the record. Empty otherwise.
    std::vector<std::string> labels;
};

// A press's numbers in the order drawn and, while no repeats are drawn, how many different
// numbers are left after it.
struct PressNumbers {
    NumberTexts numbers;
    std::optional<std::uint64_t> remaining;
};

// A press without repeats found every number of the entries in the record already.
struct AllDrawn {
    friend bool operator==(AllDrawn, AllDrawn) = default;
};

struct PressOutcome {
    std::variant<PressNumbers, WarningKind, AllDrawn> value;
};

// The record as a press without repeats reads it: a pool of the numbers it does not hold, for
// the set last asked about, kept up to date while the record only grows, and built again from
// the record's text, once, when it changed otherwise.
class RecordMemory {
public:
    // `recordText` gives the whole record (UTF-8) when the memory has to read it again.
    explicit RecordMemory(std::function<std::string()> recordText);

    // The record changed other than by growing at its end (typing, a read, an undo).
    void changed();
    // The record is being replaced by the text `recordText` gives (a call that may run on
    // another thread): the memory is read from it at once, beside the caller's own work, for
    // the set last asked about, and taken when pool() next asks for that set. changed() drops
    // it.
    void changing(std::function<std::string()> recordText);
    // `text` was appended to the record without running into its last word.
    void appended(std::string_view text);
    // An edit anywhere in the record took the words `removed` out of it and put `added` in.
    // The memory follows it without reading the record again, when it holds the record as it
    // was.
    void edited(std::span<const std::string_view> removed, std::span<const std::string_view> added);
    // The record was emptied.
    void cleared();
    // Gives back the memory the pool holds; the record is read again when next needed.
    void release();

    // The pool of `set` less the record's numbers.
    NoRepeatPool& pool(const DrawSet& set);
    // Of `labels`, the indices of those that are not words of the record, ascending.
    std::vector<std::size_t> freeLabels(std::span<const std::string> labels) const;

    // The numbers a press drew from pool() went onto the record, by their keys.
    void drawn(std::span<const std::uint32_t> keys);

private:
    void addKeys(std::span<const std::string_view> words);

    std::function<std::string()> recordText_;
    std::optional<NoRepeatPool> pool_;
    bool current_ = false; // the pool holds the record as it is
    // While current: the key of every word of the record that names a number of the pool's set,
    // as often as the record holds it, so that an edit knows whether a word it removed was the
    // last of its number. Sorted when keysSorted_.
    std::vector<std::uint32_t> keys_;
    bool keysSorted_ = false;
    // What changing() is reading: the record's keys and its pool, for nextSet_.
    struct Read {
        std::vector<std::uint32_t> keys;
        NoRepeatPool pool;
    };
    std::future<Read> nextKeys_;
    std::optional<DrawSet> nextSet_;
};

// One press. The one-number press with repeats allowed and no list draws from the clock-seeded
// generator; every other press from a press generator seeded afresh from the system's entropy.
// Without repeats the numbers drawn count as appended to the record (the caller appends them).
// Throws the engine's failures.
PressOutcome Press(const PressRequest& request, RecordMemory& memory);
// The same drawing from `generator` where a fresh press generator would be used (tests).
PressOutcome Press(const PressRequest& request, RecordMemory& memory, PressGenerator& generator);

// How many different numbers a press without repeats could still draw with these entries, or
// nothing when they would give a warning or a failure. Leaves the generators alone.
std::optional<std::uint64_t> RemainingCount(const PressRequest& request, RecordMemory& memory);

} // namespace tavrin
