// Splitting a record into its words: one pass over its UTF-8 bytes.
#include "words.h"

#include <cstddef>

namespace tavrin {

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    // Room for a word every 4 bytes: a drawn record has one every 3 to 8, and a vector grown
    // from empty would copy its views some twenty times for a million words.
    words.reserve(text.size() / 4 + 1);
    ForEachWord(text, [&](std::string_view word) { words.push_back(word); });
    return words;
}

} // namespace tavrin
