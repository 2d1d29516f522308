// The generators: the process-wide 32-bit generator of the one-number press, seeded from the
// clock, and the press generator every other draw uses, a ChaCha20 key stream under a 256-bit
// key fresh from the system's entropy source. Both draw bounded numbers exactly uniformly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tavrin {

// Starts libsodium once, for its generators and hashes; throws std::runtime_error when it cannot.
void StartSodium();

// Sets the seed to the low 32 bits of the monotonic high-resolution clock in nanoseconds.
void Reseed();
// Sets the seed directly (tests, benchmarks).
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

// A uniformly distributed integer in 0 .. n-1; 0 when n is 0.
std::uint32_t DrawBelow(std::uint32_t n);
// The same over a 64-bit range.
std::uint64_t DrawBelow64(std::uint64_t n);

// A generator with 256 bits of key and a 64-bit block counter: libsodium's ChaCha20, read in
// blocks. A uniform random bit generator, so the standard algorithms take it as well.
class PressGenerator {
public:
    using Key = std::array<std::uint8_t, 32>;
    using result_type = std::uint64_t;

    // A key drawn from the operating system's entropy source (getrandom on Linux). Throws
    // std::runtime_error when the cryptographic library cannot start.
    static PressGenerator FromEntropy();
    // A fixed key: the same key gives the same draws (tests, benchmarks).
    explicit PressGenerator(const Key& key);
    ~PressGenerator();
    PressGenerator(const PressGenerator&) = delete;
    PressGenerator& operator=(const PressGenerator&) = delete;
    PressGenerator(PressGenerator&&) noexcept;
    PressGenerator& operator=(PressGenerator&&) noexcept;

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() {
        if (used_ == buffer_.size())
            refill();
        return buffer_[used_++];
    }

    // A uniformly distributed integer in 0 .. n-1; 0 when n is 0.
    std::uint64_t below(std::uint64_t n);

private:
    void refill();

    Key key_;
    std::uint64_t block_ = 0;
    static constexpr std::size_t kWords = 64; // 512 bytes, eight ChaCha20 blocks per refill
    std::array<std::uint64_t, kWords> buffer_{};
    std::size_t used_ = kWords;
};

} // namespace tavrin
