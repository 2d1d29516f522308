// The texts of a press's numbers in the order drawn, held in one buffer: each text followed by
// one blank, as the record takes them, and where each text starts. Two allocations for the
// press, however many numbers it draws.
#pragma once

#include "pages.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class NumberTexts {
public:
    NumberTexts() = default;
    explicit NumberTexts(std::span<const std::string> texts) {
        std::size_t bytes = 0;
        for (const std::string& text : texts)
            bytes += text.size() + 1;
        bytes_.reserve(bytes);
        starts_.reserve(texts.size());
        for (const std::string& text : texts)
            push_back(text);
    }

    // Room for `count` texts of `length` bytes each, so that a press of a million numbers grows
    // no buffer while it draws.
    void reserve(std::size_t count, std::size_t length) {
        bytes_.reserve(count * (length + 1));
        AdviseLargePages(bytes_.data(), bytes_.capacity());
        starts_.reserve(count);
        AdviseLargePages(starts_.data(), count * sizeof(std::uint32_t));
    }

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The i-th text, below size().
    std::string_view view(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
        return std::string_view(bytes_).substr(starts_[i], end - 1 - starts_[i]);
    }
    std::string operator[](std::size_t i) const { return std::string(view(i)); }
    std::string front() const { return (*this)[0]; }
    std::vector<std::string> strings() const { return {begin(), end()}; }

    void push_back(std::string_view text) {
        append([text](std::string& bytes) { bytes += text; });
    }
    // A text that `write` appends to the string it is given.
    template <class Write> void append(Write&& write) {
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        write(bytes_);
        bytes_ += ' ';
    }

    // Every text followed by one blank.
    const std::string& bytes() const { return bytes_; }
    // Where each text starts in bytes().
    std::span<const std::uint32_t> starts() const { return starts_; }

    // The texts as strings, for reading them one by one.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        Iterator() = default;
        Iterator(const NumberTexts* texts, std::size_t i) : texts_(texts), i_(i) {}
        std::string operator*() const { return (*texts_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++i_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

    private:
        const NumberTexts* texts_ = nullptr;
        std::size_t i_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

} // namespace tavrin
