// The words of a record: its blank- or line-separated parts as UTF-8, for the draws that must not
// give a number the record already holds.
#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <string_view>
#include <vector>

namespace tavrin::records {

// The record's words as UTF-8 views into bytes the object holds, in the record's order. Words are
// separated by the blank, "\n", "\r", U+2028 (line separator) and U+2029 (paragraph separator);
// every other character, a tab or the ideographic space U+3000 too, belongs to a word. A run of
// separators makes no empty words.
//
// The views stay valid while the object lives, and across a move; it cannot be copied, so no
// copy's views can point into another object's bytes, and a temporary gives none.
class RecordWords {
public:
    explicit RecordWords(const QString& record);
    RecordWords(const RecordWords&) = delete;
    RecordWords& operator=(const RecordWords&) = delete;
    RecordWords(RecordWords&&) noexcept = default;
    RecordWords& operator=(RecordWords&&) noexcept = default;
    ~RecordWords() = default;

    std::span<const std::string_view> words() const& { return words_; }
    // The views of a temporary would be gone by the time they are read (as in a range-for over
    // RecordWords(record).words()).
    std::span<const std::string_view> words() const&& = delete;

private:
    QByteArray bytes_; // a move hands its buffer over, so the views move with it
    std::vector<std::string_view> words_;
};

} // namespace tavrin::records
