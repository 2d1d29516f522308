// Arbitrary text into the number reader, the writer and the engine: failures are allowed,
// crashes and sanitizer reports are not; the writer's text reads back to the same text, a draw
// set's texts lead back to their indices and only exact texts do, and a no-repeat pool never
// repeats.
#include "drawpool.h"
#include "engine.h"
#include "failures.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckRoundTrip(long double x, std::string_view separator) {
    if (!std::isnormal(x))
        return;
    const std::string once = tavrin::FormatGeneral(x, separator);
    const std::string twice =
        tavrin::FormatGeneral(tavrin::ParseDecimal(once, separator), separator);
    if (once != twice)
        std::abort();
}

// `pick` chooses the indices to look at.
void CheckSet(const tavrin::DrawSet& set, std::string_view word, std::uint64_t pick) {
    for (const std::uint64_t k : {std::uint64_t{0}, set.size() - 1, pick % set.size()}) {
        const std::string text = set.text(k);
        const tavrin::DrawSet::IndexRange range = set.sameText(k);
        const std::optional<std::uint64_t> found = set.indexOf(text);
        if (!(range.first <= k && k < range.end) || !found || *found != range.first)
            std::abort();
    }
    if (const std::optional<std::uint64_t> found = set.indexOf(word))
        if (set.text(*found) != word)
            std::abort();

    if (set.size() > 64)
        return;
    const std::string taken = set.text(pick % set.size());
    const std::string_view words[] = {word, taken, taken};
    tavrin::NoRepeatPool pool(set, words);
    const std::uint64_t remaining = pool.remaining();
    tavrin::PressGenerator generator{tavrin::PressGenerator::Key{}};
    const std::vector<std::string> drawn =
        pool.draw(static_cast<std::size_t>(pick % 70), generator).strings();
    const std::set<std::string> distinct(drawn.begin(), drawn.end());
    if (distinct.size() != drawn.size() || distinct.count(taken) != 0 ||
        pool.remaining() != remaining - drawn.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the separator; the rest is split into three texts at NUL bytes.
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view parts[3];
    std::string_view rest = input;
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = rest.find('\0');
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }

    try {
        CheckRoundTrip(tavrin::ParseDecimal(parts[0], separator), separator);
    } catch (const tavrin::Failure&) {
    }
    // The raw bytes as a value of each width, so every bit pattern reaches the writer.
    if (input.size() >= sizeof(double)) {
        double d;
        std::memcpy(&d, input.data(), sizeof d);
        CheckRoundTrip(d, separator);
    }
    if (input.size() >= 10) {
        long double x = 0;
        std::memcpy(&x, input.data(), 10);
        CheckRoundTrip(x, separator);
    }
    try {
        tavrin::GenerateNumber(parts[0], parts[1], parts[2], separator);
    } catch (const tavrin::Failure&) {
    }
    try {
        const tavrin::PrepareOutcome prepared =
            tavrin::PrepareDraw(parts[0], parts[1], parts[2], separator);
        if (prepared.isSet()) {
            std::uint64_t pick = 0;
            std::memcpy(&pick, data, std::min(size, sizeof pick));
            CheckSet(prepared.set(), parts[0], pick);
        }
    } catch (const tavrin::Failure&) {
    }
    return 0;
}
