// The process-wide pseudo-random generator: seeded from the clock, drawing exactly uniformly.
#pragma once

#include <cstdint>

namespace tavrin {

// Sets the seed to the low 32 bits of the monotonic high-resolution clock in nanoseconds.
void Reseed();
// Sets the seed directly (tests, benchmarks).
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

// A uniformly distributed integer in 0 .. n-1; 0 when n is 0.
std::uint32_t DrawBelow(std::uint32_t n);
// The same over a 64-bit range.
std::uint64_t DrawBelow64(std::uint64_t n);

} // namespace tavrin
