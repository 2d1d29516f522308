// The words of a record text in UTF-8: the parts between blanks and line breaks, which a press
// without repeats reads as the numbers already drawn.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin {

// The words of `text` as views into it, in order. Words are separated by the blank, "\n", "\r",
// U+2028 (line separator) and U+2029 (paragraph separator); every other character, a tab or
// the ideographic space U+3000 too, belongs to a word. A run of separators makes no empty words.
std::vector<std::string_view> SplitWords(std::string_view text);

namespace detail {

// The width in bytes of the separator that starts at `at`, or 0 when none does. U+2028 and
// U+2029 are E2 80 A8 and E2 80 A9; E2 starts no other separator.
inline std::size_t SeparatorWidth(const unsigned char* at, const unsigned char* end) {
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

} // namespace detail

// Calls `take` with each word of `text` (those SplitWords gives), in order, with no list of them
// made: a record of a million words is read without one.
template <class F> void ForEachWord(std::string_view text, F&& take) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const auto* word = begin;
    for (const auto* at = begin; at != end;) {
        const std::size_t width = detail::SeparatorWidth(at, end);
        if (width == 0) {
            ++at;
            continue;
        }
        if (at != word)
            take(std::string_view(reinterpret_cast<const char*>(word),
                                  static_cast<std::size_t>(at - word)));
        at += width;
        word = at;
    }
    if (end != word)
        take(std::string_view(reinterpret_cast<const char*>(word),
                              static_cast<std::size_t>(end - word)));
}

} // namespace tavrin
