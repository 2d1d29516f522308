// The generator: a 32-bit seed advanced by a Weyl step and passed through an avalanche mix,
// so seeds a few clock ticks apart give unrelated draws; bounded draws by rejection.
#include "random.h"

#include <ctime>

namespace tavrin {

namespace {

std::uint32_t gSeed = 0;

std::uint32_t Next32() {
    gSeed += 0x9E3779B9u; // odd, so the seed runs through all 2^32 values
    std::uint32_t x = gSeed;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

} // namespace

void Reseed() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    gSeed = static_cast<std::uint32_t>(nanoseconds);
}

void SetSeed(std::uint32_t seed) { gSeed = seed; }

std::uint32_t Seed() { return gSeed; }

std::uint32_t DrawBelow(std::uint32_t n) {
    if (n == 0)
        return 0;
    // Accept only the largest multiple of n below 2^32, so every residue is equally likely.
    const std::uint32_t rejected = static_cast<std::uint32_t>(-n) % n; // 2^32 mod n
    for (;;) {
        const std::uint32_t x = Next32();
        if (x >= rejected)
            return x % n;
    }
}

std::uint64_t DrawBelow64(std::uint64_t n) {
    if (n <= 0xFFFFFFFFu)
        return DrawBelow(static_cast<std::uint32_t>(n));
    const std::uint64_t rejected = static_cast<std::uint64_t>(-n) % n; // 2^64 mod n
    for (;;) {
        const std::uint64_t x = (static_cast<std::uint64_t>(Next32()) << 32) | Next32();
        if (x >= rejected)
            return x % n;
    }
}

} // namespace tavrin
