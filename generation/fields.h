// The rules of the three input fields: placeholders that clear on entering and return on
// leaving empty, and the key filters that let only the characters of a number through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// What a field becomes when a rule applies: its new text and whether it shows the grey
// placeholder colour (otherwise black).
struct FieldUpdate {
    std::string text;
    bool grey;
    bool operator==(const FieldUpdate&) const = default;
};

// On entering a field: a field holding exactly its placeholder becomes empty and black.
std::optional<FieldUpdate> PlaceholderEnter(std::string_view text, std::string_view placeholder);
// On leaving a field: an empty field gets its placeholder back, in grey.
std::optional<FieldUpdate> PlaceholderExit(std::string_view text, std::string_view placeholder);

// Key filters for a typed character: return the character to let it through, or 0 to discard
// it. `text` is the field's whole current text (UTF-8), selection included.
inline constexpr char32_t kEnterKey = 13;
inline constexpr char32_t kBackspaceKey = 8;
char32_t NumberKeyFilter(std::string_view text, char32_t key);
char32_t PrecisionKeyFilter(std::string_view text, char32_t key);

// The fixed choices of the precision list, in order.
inline constexpr std::string_view kPrecisionChoices[] = {
    "1",         "10",  "100",  "1000",  "10000",  "100000",  "1000000",  "10000000",
    "100000000", "0.1", "0.01", "0.001", "0.0001", "0.00001", "0.000001", "0.0000001"};

} // namespace tavrin
