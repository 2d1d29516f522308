// The words of a record text in UTF-8: the parts between blanks and line breaks, which a press
// without repeats reads as the numbers already drawn.
#pragma once

#include <string_view>
#include <vector>

namespace tavrin {

// The words of `text` as views into it, in order. Words are separated by the blank, "\n", "\r",
// U+2028 (line separator) and U+2029 (paragraph separator); every other character, a tab or
// the ideographic space U+3000 too, belongs to a word. A run of separators makes no empty words.
std::vector<std::string_view> SplitWords(std::string_view text);

} // namespace tavrin
