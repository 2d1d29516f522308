// Exact decimals as scaled whole numbers, which the engine's checks and its sets' lookup share.
#pragma once

#include "arith.h"

#include <cstdint>
#include <optional>

namespace tavrin {

// Exact decimal sets keep every scaled value below this in magnitude, clear of overflow when
// two of them are subtracted.
inline constexpr std::int64_t kScaledLimit = kPowersOfTen[18];
// A number shows in 15 significant digits exactly when its scaled value has at most 15 digits
// once its trailing zeros are gone.
inline constexpr int kShownDigits = 15;

// significand x 10^shift as an integer below kScaledLimit in magnitude, if it is one.
inline std::optional<std::int64_t> Scaled(std::int64_t significand, int shift) {
    if (significand == 0)
        return 0;
    if (significand >= kScaledLimit || significand <= -kScaledLimit || shift < -18 || shift > 18)
        return std::nullopt;
    const std::int64_t power = kPowersOfTen[static_cast<std::size_t>(shift < 0 ? -shift : shift)];
    if (shift < 0)
        return significand % power == 0 ? std::optional(significand / power) : std::nullopt;
    if (significand >= kScaledLimit / power || significand <= -kScaledLimit / power)
        return std::nullopt;
    return significand * power;
}

} // namespace tavrin
