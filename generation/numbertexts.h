// The texts of a press's numbers in the order drawn, held in one buffer: each text followed by
// one blank, as the record takes them, and where each text starts. Two allocations for the
// press, however many numbers it draws, and each text written in place.
#pragma once

#include "pages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class NumberTexts {
public:
    NumberTexts() = default;
    NumberTexts(NumberTexts&&) noexcept = default;
    NumberTexts& operator=(NumberTexts&&) noexcept = default;
    NumberTexts(const NumberTexts& other) : starts_(other.starts_) {
        room(other.used_);
        std::copy(other.bytes_.get(), other.bytes_.get() + other.used_, bytes_.get());
        used_ = other.used_;
    }
    NumberTexts& operator=(const NumberTexts& other) {
        if (this != &other)
            *this = NumberTexts(other);
        return *this;
    }
    explicit NumberTexts(std::span<const std::string> texts) {
        std::size_t bytes = 0;
        for (const std::string& text : texts)
            bytes += text.size() + 1;
        room(bytes);
        starts_.reserve(texts.size());
        for (const std::string& text : texts)
            push_back(text);
    }

    // Room for `count` texts of `length` bytes each, so that a press of a million numbers grows
    // no buffer while it draws.
    void reserve(std::size_t count, std::size_t length) {
        room(count * (length + 1));
        starts_.reserve(count);
        AdviseLargePages(starts_.data(), count * sizeof(std::uint32_t));
    }

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The i-th text, below size().
    std::string_view view(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : used_;
        return bytes().substr(starts_[i], end - 1 - starts_[i]);
    }
    std::string operator[](std::size_t i) const { return std::string(view(i)); }
    std::string front() const { return (*this)[0]; }
    std::vector<std::string> strings() const { return {begin(), end()}; }

    void push_back(std::string_view text) {
        write(text.size(), [text](char* out) { return std::copy(text.begin(), text.end(), out); });
    }
    // A text of at most `longest` bytes that `write` puts at the place it is given, returning
    // where the text ends: the texts of a press are written straight into the buffer.
    template <class Write> void write(std::size_t longest, Write&& write) {
        if (capacity_ - used_ < longest + 1)
            room(std::max(2 * capacity_, used_ + longest + 1));
        starts_.push_back(static_cast<std::uint32_t>(used_));
        char* const begin = bytes_.get() + used_;
        char* end = write(begin);
        *end++ = ' ';
        used_ += static_cast<std::size_t>(end - begin);
    }

    // `count` texts of at most `longest` bytes each, the i-th put at the place it is given by
    // `write(i, place)`, which returns where it ends. The texts are written in `parts` runs of
    // consecutive i, each into a region of the buffer of its own, so that `runParts(parts,
    // job)` may call job(0) .. job(parts - 1) at once on several threads; the runs are then
    // moved together.
    template <class Write, class RunParts>
    void writeInParts(std::size_t count, std::size_t longest, std::size_t parts, Write&& write,
                      RunParts&& runParts) {
        const std::size_t base = used_;
        const std::size_t first = starts_.size();
        const std::size_t slot = longest + 1;
        room(base + count * slot);
        starts_.resize(first + count);
        const std::size_t per = parts == 0 ? count : (count + parts - 1) / parts;
        const auto runOf = [&](std::size_t k) {
            const std::size_t from = std::min(count, k * per);
            return std::pair{from, std::min(count, from + per)};
        };
        std::vector<std::size_t> written(parts);
        runParts(parts, [&](std::size_t k) {
            const auto [from, to] = runOf(k);
            char* const region = bytes_.get() + base + from * slot;
            char* at = region;
            for (std::size_t i = from; i < to; ++i) {
                starts_[first + i] = static_cast<std::uint32_t>(at - region);
                at = write(i, at);
                *at++ = ' ';
            }
            written[k] = static_cast<std::size_t>(at - region);
        });
        std::size_t end = base;
        for (std::size_t k = 0; k < parts; ++k) {
            const auto [from, to] = runOf(k);
            char* const region = bytes_.get() + base + from * slot;
            std::copy(region, region + written[k], bytes_.get() + end); // never forwards
            for (std::size_t i = from; i < to; ++i)
                starts_[first + i] += static_cast<std::uint32_t>(end);
            end += written[k];
        }
        used_ = end;
    }

    // Every text followed by one blank.
    std::string_view bytes() const { return {bytes_.get(), used_}; }
    // Where each text starts in bytes().
    std::span<const std::uint32_t> starts() const { return starts_; }
    // The same, taken out: the texts are left empty.
    std::vector<std::uint32_t> takeStarts() && {
        std::vector<std::uint32_t> taken = std::move(starts_);
        starts_.clear();
        used_ = 0;
        return taken;
    }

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
    // The buffer holds at least `size` bytes, advised before anything touches them.
    void room(std::size_t size) {
        if (size <= capacity_)
            return;
        auto bigger = std::make_unique_for_overwrite<char[]>(size);
        AdviseLargePages(bigger.get(), size);
        std::copy(bytes_.get(), bytes_.get() + used_, bigger.get());
        bytes_ = std::move(bigger);
        capacity_ = size;
    }

    std::unique_ptr<char[]> bytes_; // used_ bytes of texts, then room for more
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> starts_;
};

} // namespace tavrin
