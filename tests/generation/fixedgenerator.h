// A press generator with a key fixed by a number, so that a test draws the same on every run.
#pragma once

#include "random.h"

#include <cstdint>

inline tavrin::PressGenerator FixedGenerator(std::uint32_t seed) {
    tavrin::PressGenerator::Key key{};
    for (int i = 0; i < 4; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed >> (8 * i));
    return tavrin::PressGenerator(key);
}
