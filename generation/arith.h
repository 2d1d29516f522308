// The small integer helpers the generation modules share: decimal digits, powers of ten and
// division rounded up or down.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrin {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// a / b rounded up and down; b > 0.
constexpr std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return a / b + ((a % b) > 0 ? 1 : 0);
}
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b) < 0 ? 1 : 0);
}

// 10^0 .. 10^18, every power of ten a signed 64-bit integer holds.
inline constexpr auto kPowersOfTen = [] {
    std::array<std::int64_t, 19> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

} // namespace tavrin
