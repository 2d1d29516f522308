// Splitting a record into its words: one pass over its UTF-8 bytes.
#include "words.h"

#include <cstddef>

namespace tavrin {

namespace {

// The width in bytes of the separator that starts at `at`, or 0 when none does. U+2028 and
// U+2029 are E2 80 A8 and E2 80 A9; E2 starts no other separator.
std::size_t SeparatorWidth(const unsigned char* at, const unsigned char* end) {
    switch (*at) {
    case ' ':
    case '\n':
    case '\r':
        return 1;
    case 0xE2:
        return end - at >= 3 && at[1] == 0x80 && (at[2] == 0xA8 || at[2] == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

} // namespace

std::vector<std::string_view> SplitWords(std::string_view text) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    std::vector<std::string_view> words;
    // Room for a word every 4 bytes: a drawn record has one every 3 to 8, and a vector grown
    // from empty would copy its views some twenty times for a million words.
    words.reserve(text.size() / 4 + 1);
    const auto* word = begin;
    const auto take = [&](const unsigned char* wordEnd) {
        if (wordEnd != word)
            words.emplace_back(reinterpret_cast<const char*>(word),
                               static_cast<std::size_t>(wordEnd - word));
    };
    for (const auto* at = begin; at != end;) {
        const std::size_t width = SeparatorWidth(at, end);
        if (width == 0) {
            ++at;
            continue;
        }
        take(at);
        at += width;
        word = at;
    }
    take(end);
    return words;
}

} // namespace tavrin
