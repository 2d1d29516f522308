// The press: the checks, the draw from the right generator, and the pool the record memory keeps.
#include "press.h"

#include "arith.h"
#include "failures.h"
#include "numbertext.h"
#include "words.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <unordered_set>
#include <utility>

namespace tavrin {

std::optional<std::size_t> ReadDrawCount(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 7)
        return std::nullopt;
    std::size_t count = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    if (count < kFewestPerPress || count > kMostPerPress)
        return std::nullopt;
    return count;
}

RecordMemory::RecordMemory(std::function<std::string()> recordText)
    : recordText_(std::move(recordText)) {}

namespace {

// The key of every word of `record` that names a number of `set`, in the record's order.
std::vector<std::uint32_t> KeysOf(const DrawSet& set, std::string_view record) {
    std::vector<std::uint32_t> keys;
    keys.reserve(record.size() / 4 + 1); // a drawn record has a word every 3 to 8 bytes
    ForEachWord(record, [&](std::string_view word) {
        if (const std::optional<std::uint32_t> key = NoRepeatPool::KeyOf(set, word))
            keys.push_back(*key);
    });
    keys.shrink_to_fit();
    return keys;
}

} // namespace

void RecordMemory::changed() {
    current_ = false;
    keys_ = {};
    nextKeys_ = {}; // waits for a reading still under way
    nextSet_.reset();
}

void RecordMemory::changing(std::function<std::string()> recordText) {
    changed();
    if (!pool_)
        return;
    nextSet_ = pool_->set();
    nextKeys_ = std::async(std::launch::async, [set = *nextSet_, text = std::move(recordText)] {
        std::vector<std::uint32_t> keys = KeysOf(set, text());
        NoRepeatPool pool = NoRepeatPool::FromKeys(set, keys);
        return Read{std::move(keys), std::move(pool)};
    });
}

void RecordMemory::addKeys(std::span<const std::string_view> words) {
    const DrawSet& set = pool_->set();
    for (const std::string_view word : words)
        if (const std::optional<std::uint32_t> key = NoRepeatPool::KeyOf(set, word))
            keys_.push_back(*key);
    keysSorted_ = false;
}

void RecordMemory::appended(std::string_view text) {
    if (!pool_ || !current_)
        return;
    const std::vector<std::string_view> words = SplitWords(text);
    pool_->exclude(words);
    addKeys(words);
}

void RecordMemory::drawn(std::span<const std::uint32_t> keys) {
    if (!pool_ || !current_)
        return;
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    keysSorted_ = false;
}

void RecordMemory::edited(std::span<const std::string_view> removed,
                          std::span<const std::string_view> added) {
    if (!pool_ || !current_)
        return;
    if (!keysSorted_) {
        SortIndices(keys_);
        keysSorted_ = true;
    }
    const DrawSet set = pool_->set(); // a copy: the pool may be built anew below
    const auto keysOf = [&](std::span<const std::string_view> words) {
        std::vector<std::uint32_t> keys;
        for (const std::string_view word : words)
            if (const std::optional<std::uint32_t> key = NoRepeatPool::KeyOf(set, word))
                keys.push_back(*key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<std::uint32_t> in = keysOf(added);
    const std::vector<std::uint32_t> out = keysOf(removed);
    if (!in.empty()) {
        pool_->exclude(added);
        std::vector<std::uint32_t> merged(keys_.size() + in.size());
        std::merge(keys_.begin(), keys_.end(), in.begin(), in.end(), merged.begin());
        keys_.swap(merged);
    }
    if (out.empty())
        return;
    // One occurrence of each removed key comes out.
    std::vector<std::uint32_t> left;
    left.reserve(keys_.size());
    std::set_difference(keys_.begin(), keys_.end(), out.begin(), out.end(),
                        std::back_inserter(left));
    if (left.size() + out.size() != keys_.size()) {
        changed(); // the words removed were not all in the memory: read the record again
        return;
    }
    keys_.swap(left);
    // A number whose last word went is free again: the pool is built anew from the keys.
    if (std::any_of(out.begin(), out.end(), [&](std::uint32_t key) {
            return !std::binary_search(keys_.begin(), keys_.end(), key);
        }))
        pool_.emplace(NoRepeatPool::FromKeys(set, keys_));
}

void RecordMemory::cleared() {
    if (pool_) {
        const DrawSet set = pool_->set(); // emplace ends the old pool before it builds the new
        pool_.emplace(set, std::span<const std::string_view>());
    }
    current_ = pool_.has_value();
    keys_ = {};
    keysSorted_ = true;
}

void RecordMemory::release() {
    pool_.reset();
    current_ = false;
    keys_ = {};
}

NoRepeatPool& RecordMemory::pool(const DrawSet& set) {
    if (!pool_ || !current_ || !(pool_->set() == set)) {
        pool_.reset(); // its memory goes before the new pool takes as much
        keys_ = {};
        if (nextKeys_.valid() && nextSet_ == set) {
            Read read = nextKeys_.get();
            keys_ = std::move(read.keys);
            pool_.emplace(std::move(read.pool));
        } else {
            nextKeys_ = {};
            keys_ = KeysOf(set, recordText_());
            pool_.emplace(NoRepeatPool::FromKeys(set, keys_));
        }
        nextSet_.reset();
        keysSorted_ = false;
        current_ = true;
    }
    return *pool_;
}

std::vector<std::size_t> RecordMemory::freeLabels(std::span<const std::string> labels) const {
    const std::string record = recordText_();
    const std::vector<std::string_view> words = SplitWords(record);
    const std::unordered_set<std::string_view> drawn(words.begin(), words.end());
    std::vector<std::size_t> free;
    free.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!drawn.contains(labels[i]))
            free.push_back(i);
    return free;
}

namespace {

// A press over a list drawn by its labels: uniform over them, without those in the record when
// no repeats are drawn.
PressOutcome LabelPress(const PressRequest& request, RecordMemory& memory,
                        PressGenerator& generator) {
    const std::span<const std::string> labels = request.labels;
    NumberTexts numbers;
    if (!request.noRepeat) {
        numbers.reserve(request.count, labels.front().size());
        for (std::size_t i = 0; i < request.count; ++i)
            numbers.push_back(labels[generator.below(labels.size())]);
        return {PressNumbers{std::move(numbers), std::nullopt}};
    }
    std::vector<std::size_t> free = memory.freeLabels(labels);
    if (free.empty())
        return {AllDrawn{}};
    // The first picks of a Fisher-Yates shuffle of what is left: every order equally likely.
    const std::size_t picks = std::min(request.count, free.size());
    numbers.reserve(picks, labels.front().size());
    for (std::size_t i = 0; i < picks; ++i) {
        std::swap(free[i], free[i + generator.below(free.size() - i)]);
        numbers.push_back(labels[free[i]]);
    }
    return {PressNumbers{std::move(numbers), free.size() - picks}};
}

// A press over a class list: uniform over the list's numbers the entries admit, without those
// in the record when no repeats are drawn.
PressOutcome ListPress(const PressRequest& request, const DrawSet& set, RecordMemory& memory,
                       PressGenerator& generator) {
    std::vector<std::uint64_t> indices = ListedIndices(set, request.roster);
    if (indices.empty())
        return {WarningKind::NoListNumberInRange};
    NumberTexts numbers;
    numbers.reserve(request.noRepeat ? std::min(request.count, indices.size()) : request.count,
                    set.textLengthGuess());
    if (!request.noRepeat) {
        for (std::size_t i = 0; i < request.count; ++i)
            set.appendText(indices[generator.below(indices.size())], numbers);
        return {PressNumbers{std::move(numbers), std::nullopt}};
    }
    NoRepeatPool& pool = memory.pool(set);
    std::vector<std::uint64_t> free = pool.freeAmong(indices);
    if (free.empty())
        return {AllDrawn{}};
    // The first picks of a Fisher-Yates shuffle of what is left: every order equally likely.
    const std::size_t picks = std::min(request.count, free.size());
    for (std::size_t i = 0; i < picks; ++i)
        std::swap(free[i], free[i + generator.below(free.size() - i)]);
    const std::uint64_t left = free.size() - picks;
    free.resize(picks);
    std::vector<std::uint32_t> keys;
    keys.reserve(free.size());
    for (const std::uint64_t index : free) {
        set.appendText(index, numbers);
        keys.push_back(static_cast<std::uint32_t>(set.sameText(index).first));
    }
    pool.takeOut(free);
    memory.drawn(keys);
    return {PressNumbers{std::move(numbers), left}};
}

} // namespace

namespace {

PressOutcome DrawPress(const PressRequest& request, RecordMemory& memory, PressGenerator* given) {
    if (!request.labels.empty()) {
        std::optional<PressGenerator> fresh;
        if (given == nullptr)
            fresh.emplace(PressGenerator::FromEntropy());
        return LabelPress(request, memory, given != nullptr ? *given : *fresh);
    }
    // The one-number press is the engine's own draw, from the clock-seeded generator.
    if (request.roster.empty() && !request.noRepeat && request.count == 1) {
        GenerateOutcome one =
            GenerateNumber(request.minimum, request.maximum, request.precision, request.separator);
        if (!one.isNumber())
            return {one.warning()};
        NumberTexts number;
        number.push_back(std::get<std::string>(one.value));
        return {PressNumbers{std::move(number), std::nullopt}};
    }
    const PrepareOutcome prepared =
        PrepareDraw(request.minimum, request.maximum, request.precision, request.separator);
    if (!prepared.isSet())
        return {prepared.warning()};
    const DrawSet& set = prepared.set();

    std::optional<PressGenerator> fresh;
    if (given == nullptr)
        fresh.emplace(PressGenerator::FromEntropy());
    PressGenerator& generator = given != nullptr ? *given : *fresh;
    if (!request.roster.empty())
        return ListPress(request, set, memory, generator);
    if (!request.noRepeat)
        return {PressNumbers{DrawNumbers(set, request.count, generator), std::nullopt}};
    NoRepeatPool& pool = memory.pool(set);
    if (pool.remaining() == 0)
        return {AllDrawn{}};
    std::vector<std::uint32_t> keys;
    NumberTexts numbers = pool.draw(request.count, generator, &keys);
    memory.drawn(keys);
    return {PressNumbers{std::move(numbers), pool.remaining()}};
}

} // namespace

PressOutcome Press(const PressRequest& request, RecordMemory& memory) {
    return DrawPress(request, memory, nullptr);
}

PressOutcome Press(const PressRequest& request, RecordMemory& memory, PressGenerator& generator) {
    return DrawPress(request, memory, &generator);
}

std::optional<std::uint64_t> RemainingCount(const PressRequest& request, RecordMemory& memory) {
    if (!request.labels.empty())
        return memory.freeLabels(request.labels).size();
    try {
        const PrepareOutcome prepared =
            AdmissibleSet(request.minimum, request.maximum, request.precision, request.separator);
        if (!prepared.isSet())
            return std::nullopt;
        if (request.roster.empty())
            return memory.pool(prepared.set()).remaining();
        const std::vector<std::uint64_t> indices = ListedIndices(prepared.set(), request.roster);
        if (indices.empty())
            return std::nullopt;
        return memory.pool(prepared.set()).freeAmong(indices).size();
    } catch (const Failure&) {
        return std::nullopt; // the press would report it
    }
}

} // namespace tavrin
