// Placeholder and key-filter rules of the input fields.
#include "fields.h"

#include "arith.h"

namespace tavrin {

// The comparison is exact, so a user who typed text identical to the placeholder also sees the
// field cleared on entering; any other text gives nullopt and stays as it is.
std::optional<FieldUpdate> PlaceholderEnter(std::string_view text, std::string_view placeholder) {
    if (text == placeholder)
        return FieldUpdate{std::string(), false};
    return std::nullopt;
}

// Only a truly empty field gets the placeholder back; a field holding just spaces is left alone.
std::optional<FieldUpdate> PlaceholderExit(std::string_view text, std::string_view placeholder) {
    if (text.empty())
        return FieldUpdate{std::string(placeholder), true};
    return std::nullopt;
}

namespace {
bool Contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}
} // namespace

// A '-' or '.' passes only while the whole text lacks one; since `text` includes any selection,
// typing over a selected '-' is still refused. Where the '-' lands is not checked, so it may
// follow digits.
char32_t NumberKeyFilter(std::string_view text, char32_t key) {
    if (key == U'-')
        return Contains(text, '-') ? 0 : key;
    if (key == U'.')
        return Contains(text, '.') ? 0 : key;
    if (key == kEnterKey || key == kBackspaceKey || IsDigit(key))
        return key;
    return 0;
}

// Like NumberKeyFilter, except that '-' is always discarded, so a precision cannot be typed
// negative.
char32_t PrecisionKeyFilter(std::string_view text, char32_t key) {
    if (key == U'.')
        return Contains(text, '.') ? 0 : key;
    if (key == kEnterKey || key == kBackspaceKey || IsDigit(key))
        return key;
    return 0;
}

} // namespace tavrin
