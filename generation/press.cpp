// The press: the checks, the draw from the right generator, and the pool the record memory keeps.
#include "press.h"

#include "arith.h"
#include "failures.h"
#include "words.h"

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

void RecordMemory::changed() {
    current_ = false;
}

void RecordMemory::appended(std::string_view text) {
    if (pool_ && current_)
        pool_->exclude(SplitWords(text));
}

void RecordMemory::cleared() {
    if (pool_)
        pool_.emplace(pool_->set(), std::span<const std::string_view>());
    current_ = pool_.has_value();
}

void RecordMemory::release() {
    pool_.reset();
    current_ = false;
}

NoRepeatPool& RecordMemory::pool(const DrawSet& set) {
    if (!pool_ || !current_ || !(pool_->set() == set)) {
        pool_.reset(); // its memory goes before the new pool takes as much
        const std::string record = recordText_();
        const std::vector<std::string_view> words = SplitWords(record);
        pool_.emplace(set, words);
        current_ = true;
    }
    return *pool_;
}

PressOutcome Press(const PressRequest& request, RecordMemory& memory) {
    const PrepareOutcome prepared =
        PrepareDraw(request.minimum, request.maximum, request.precision, request.separator);
    if (!prepared.isSet())
        return {prepared.warning()};
    const DrawSet& set = prepared.set();
    if (!request.noRepeat && request.count == 1)
        return {PressNumbers{{set.text(set.drawIndex())}, std::nullopt}};

    PressGenerator generator = PressGenerator::FromEntropy();
    if (!request.noRepeat)
        return {PressNumbers{DrawNumbers(set, request.count, generator), std::nullopt}};
    NoRepeatPool& pool = memory.pool(set);
    if (pool.remaining() == 0)
        return {AllDrawn{}};
    std::vector<std::string> numbers = pool.draw(request.count, generator);
    return {PressNumbers{std::move(numbers), pool.remaining()}};
}

std::optional<std::uint64_t> RemainingCount(const PressRequest& request, RecordMemory& memory) {
    try {
        const PrepareOutcome prepared = AdmissibleSet(request.minimum, request.maximum,
                                                      request.precision, request.separator);
        if (!prepared.isSet())
            return std::nullopt;
        return memory.pool(prepared.set()).remaining();
    } catch (const Failure&) {
        return std::nullopt; // the press would report it
    }
}

} // namespace tavrin
