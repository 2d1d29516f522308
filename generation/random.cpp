// The generators. The 32-bit one advances its seed by a Weyl step and passes it through an
// avalanche mix, so seeds a few clock ticks apart give unrelated draws. The press generator
// asks libsodium for the key and for the ChaCha20 key stream; its refills are numbered by the
// nonce, so no two refills of one key share a stream.
#include "random.h"

#include <sodium.h>

#include <cstring>
#include <ctime>
#include <stdexcept>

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

void StartSodium() {
    static const bool started = sodium_init() >= 0;
    if (!started)
        throw std::runtime_error("The random number library could not start");
}

void Reseed() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    gSeed = static_cast<std::uint32_t>(nanoseconds);
}

void SetSeed(std::uint32_t seed) {
    gSeed = seed;
}

std::uint32_t Seed() {
    return gSeed;
}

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

PressGenerator PressGenerator::FromEntropy() {
    StartSodium();
    Key key;
    randombytes_buf(key.data(), key.size());
    PressGenerator generator(key);
    sodium_memzero(key.data(), key.size());
    return generator;
}

PressGenerator::PressGenerator(const Key& key) : key_(key) {
    StartSodium();
}

PressGenerator::~PressGenerator() {
    sodium_memzero(key_.data(), key_.size());
}

PressGenerator::PressGenerator(PressGenerator&& other) noexcept
    : key_(other.key_), block_(other.block_), buffer_(other.buffer_), used_(other.used_) {}

PressGenerator& PressGenerator::operator=(PressGenerator&& other) noexcept {
    key_ = other.key_;
    block_ = other.block_;
    buffer_ = other.buffer_;
    used_ = other.used_;
    return *this;
}

void PressGenerator::refill() {
    static_assert(crypto_stream_chacha20_KEYBYTES == sizeof(Key));
    static_assert(crypto_stream_chacha20_NONCEBYTES == sizeof(std::uint64_t));
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES];
    for (std::size_t i = 0; i < sizeof nonce; ++i)
        nonce[i] = static_cast<unsigned char>(block_ >> (8 * i));
    ++block_;
    unsigned char bytes[kWords * sizeof(std::uint64_t)];
    crypto_stream_chacha20(bytes, sizeof bytes, nonce, key_.data());
    std::memcpy(buffer_.data(), bytes, sizeof bytes);
    used_ = 0;
}

std::uint64_t PressGenerator::below(std::uint64_t n) {
    if (n == 0)
        return 0;
    // Lemire's multiply-and-shift: the high half of x * n is uniform over 0 .. n-1 once the low
    // halves below 2^64 mod n are rejected, and the division is needed only when one may be.
    __extension__ typedef unsigned __int128 u128;
    u128 product = static_cast<u128>((*this)()) * n;
    auto low = static_cast<std::uint64_t>(product);
    if (low < n) {
        const std::uint64_t rejected = static_cast<std::uint64_t>(-n) % n; // 2^64 mod n
        while (low < rejected) {
            product = static_cast<u128>((*this)()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

} // namespace tavrin
