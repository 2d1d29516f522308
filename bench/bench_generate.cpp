// GenerateNumber for an integer and a decimal draw, beside a yardstick doing the same work (the
// entries read and checked, a bounded draw written with std::to_chars); then presses of a
// million numbers, independent and without repeats, and a no-repeat press over a record of a
// million words (beside a bitmap of the record's numbers), each beside a plain standard-library
// yardstick of the same work; the verifiable draw of a million numbers without repeats over the
// whole 32-bit range (beside a sparse shuffle over the same range), and the check of its
// certificate.
#include "certificatecheck.h"
#include "drawpool.h"
#include "engine.h"
#include "notary.h"
#include "numbertext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

void Baseline(benchmark::State& state) {
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> draw(1, 100);
    char buffer[16];
    for (auto _ : state) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, draw(generator));
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(written.ptr);
    }
}
BENCHMARK(Baseline);

// The same work as GenerateNumber's: the three entries read and checked (whole numbers, the
// precision positive, the range not empty), then the draw and its text.
void BaselineReadAndDraw(benchmark::State& state) {
    std::mt19937 generator(12345);
    const std::string_view entries[3] = {"1", "100", "1"};
    char buffer[16];
    for (auto _ : state) {
        long long values[3] = {};
        bool valid = true;
        for (int i = 0; i < 3; ++i) {
            const std::string_view entry = entries[i];
            const auto read = std::from_chars(entry.data(), entry.data() + entry.size(), values[i]);
            valid = valid && read.ec == std::errc() && read.ptr == entry.data() + entry.size();
        }
        valid = valid && values[2] > 0 && values[0] <= values[1];
        benchmark::DoNotOptimize(valid);
        const long long steps = (values[1] - values[0]) / values[2];
        std::uniform_int_distribution<long long> draw(0, steps);
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, values[0] + draw(generator) * values[2]);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(written.ptr);
    }
}
BENCHMARK(BaselineReadAndDraw);

void IntegerDraw(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::GenerateNumber("1", "100", "1"));
}
BENCHMARK(IntegerDraw);

void DecimalDraw(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::GenerateNumber("0.01", "0.47", "0.01"));
}
BENCHMARK(DecimalDraw);

// The parts of a decimal draw, to see where its time goes.
void FormatDouble(benchmark::State& state) {
    volatile double value = 0.05;
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::FormatGeneral(value));
}
BENCHMARK(FormatDouble);

void FormatExtended(benchmark::State& state) {
    volatile long double value = 0.47L * 100 - 0.01L * 100 + 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::FormatGeneral(value));
}
BENCHMARK(FormatExtended);

void ParseFraction(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::ParseDecimal("0.47"));
}
BENCHMARK(ParseFraction);

constexpr std::size_t kMillion = 1'000'000;

// A million independent numbers from 1..100 with their texts: std::mt19937 and to_chars.
void BaselineMillion(benchmark::State& state) {
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> draw(1, 100);
    for (auto _ : state) {
        std::vector<std::string> numbers;
        numbers.reserve(kMillion);
        char buffer[16];
        for (std::size_t i = 0; i < kMillion; ++i) {
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, draw(generator));
            numbers.emplace_back(buffer, written.ptr);
        }
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BaselineMillion)->Unit(benchmark::kMillisecond);

void DrawNumbersMillion(benchmark::State& state) {
    for (auto _ : state) {
        const tavrin::PrepareOutcome prepared = tavrin::PrepareDraw("1", "100", "1");
        tavrin::PressGenerator generator = tavrin::PressGenerator::FromEntropy();
        benchmark::DoNotOptimize(
            tavrin::DrawNumbers(prepared.set(), kMillion, generator).bytes().data());
    }
}
BENCHMARK(DrawNumbersMillion)->Unit(benchmark::kMillisecond);

// 1..1,000,000 in a random order with their texts: std::shuffle and to_chars.
void BaselineShuffleMillion(benchmark::State& state) {
    std::mt19937 generator(12345);
    for (auto _ : state) {
        std::vector<int> order(kMillion);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), generator);
        std::vector<std::string> numbers;
        numbers.reserve(kMillion);
        char buffer[16];
        for (int v : order) {
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
            numbers.emplace_back(buffer, written.ptr);
        }
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BaselineShuffleMillion)->Unit(benchmark::kMillisecond);

void PoolDrawsMillion(benchmark::State& state) {
    for (auto _ : state) {
        const tavrin::PrepareOutcome prepared = tavrin::PrepareDraw("1", "1000000", "1");
        tavrin::NoRepeatPool pool(prepared.set(), {});
        tavrin::PressGenerator generator = tavrin::PressGenerator::FromEntropy();
        benchmark::DoNotOptimize(pool.draw(kMillion, generator).bytes().data());
    }
}
BENCHMARK(PoolDrawsMillion)->Unit(benchmark::kMillisecond);

// A million numbers without repeats from the 2^32 whole numbers of 32 bits, with their texts:
// only the swapped places are stored.
const tavrin::notary::Inputs kWholeRange{-2147483648LL, 2147483647LL, 1, kMillion, false, {}};

// The yardstick of the same work: a million distinct places of the 2^32 drawn by a sparse
// Fisher-Yates shuffle, its swapped places in a hash map, with their texts.
void BaselineSparseShuffleMillion(benchmark::State& state) {
    std::mt19937_64 generator(12345);
    constexpr std::uint64_t kWhole = std::uint64_t{1} << 32;
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, std::uint64_t> swapped;
        swapped.reserve(2 * kMillion);
        std::vector<std::string> numbers;
        numbers.reserve(kMillion);
        char buffer[24];
        for (std::uint64_t i = 0; i < kMillion; ++i) {
            const std::uint64_t j =
                i + std::uniform_int_distribution<std::uint64_t>(0, kWhole - 1 - i)(generator);
            const auto at = [&](std::uint64_t k) {
                const auto found = swapped.find(k);
                return found == swapped.end() ? k : found->second;
            };
            const std::uint64_t picked = at(j);
            swapped[j] = at(i);
            const long long value = static_cast<long long>(picked) - 2147483648LL;
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
            numbers.emplace_back(buffer, written.ptr);
        }
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BaselineSparseShuffleMillion)->Unit(benchmark::kMillisecond);

void NotaryDrawsMillion(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::int64_t> drawn =
            tavrin::notary::Draw(kWholeRange, tavrin::notary::DrawSecret());
        std::vector<std::string> numbers;
        numbers.reserve(drawn.size());
        for (const std::int64_t n : drawn)
            numbers.push_back(tavrin::FormatInt64(n));
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(NotaryDrawsMillion)->Unit(benchmark::kMillisecond);

// The same from 1..1,000,000, as the pool's press above: the array itself is shuffled.
void NotaryDrawsAllOfMillion(benchmark::State& state) {
    const tavrin::notary::Inputs inputs{1, 1'000'000, 1, kMillion, false, {}};
    for (auto _ : state) {
        const std::vector<std::int64_t> drawn =
            tavrin::notary::Draw(inputs, tavrin::notary::DrawSecret());
        std::vector<std::string> numbers;
        numbers.reserve(drawn.size());
        for (const std::int64_t n : drawn)
            numbers.push_back(tavrin::FormatInt64(n));
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(NotaryDrawsAllOfMillion)->Unit(benchmark::kMillisecond);

// Its certificate read and every value recomputed, the draw included.
void NotaryChecksMillion(benchmark::State& state) {
    const std::string certificate = tavrin::notary::WriteCertificate(tavrin::notary::Notarize(
        kWholeRange, tavrin::notary::DrawSecret(), "2718", "2026-12-17T09:00:00+08:00"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::notary::CheckCertificate(certificate));
}
BENCHMARK(NotaryChecksMillion)->Unit(benchmark::kMillisecond);

// The record of a press after a million numbers: every other number of 1..2,000,000, as the
// window passes its words.
struct MillionWordRecord {
    MillionWordRecord() {
        std::vector<int> numbers(kMillion);
        for (std::size_t i = 0; i < kMillion; ++i)
            numbers[i] = static_cast<int>(2 * i + 1);
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
        for (int v : numbers)
            text += std::to_string(v) + ' ';
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t blank = text.find(' ', from);
            words.emplace_back(text.data() + from, blank - from);
            from = blank + 1;
        }
    }
    std::string text;
    std::vector<std::string_view> words;
};

// The same record into a sorted, unique std::vector<int> with std::from_chars and std::sort.
void BaselineSortRecord(benchmark::State& state) {
    const MillionWordRecord record;
    for (auto _ : state) {
        std::vector<int> values;
        values.reserve(record.words.size());
        for (std::string_view word : record.words) {
            int v = 0;
            std::from_chars(word.data(), word.data() + word.size(), v);
            values.push_back(v);
        }
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BaselineSortRecord)->Unit(benchmark::kMillisecond);

// The same work as the pool's: each word read as a number of 1..2,000,000, marked in a bitmap
// of the set, and the free numbers counted; then one of them drawn.
void BaselineBitmapRecord(benchmark::State& state) {
    const MillionWordRecord record;
    std::mt19937_64 generator(12345);
    constexpr std::size_t kSet = 2'000'000;
    for (auto _ : state) {
        std::vector<std::uint64_t> bits((kSet + 63) / 64);
        for (std::string_view word : record.words) {
            unsigned v = 0;
            const auto read = std::from_chars(word.data(), word.data() + word.size(), v);
            if (read.ec == std::errc() && read.ptr == word.data() + word.size() && v >= 1 &&
                v <= kSet)
                bits[(v - 1) / 64] |= std::uint64_t{1} << ((v - 1) % 64);
        }
        std::size_t taken = 0;
        for (const std::uint64_t word : bits)
            taken += static_cast<std::size_t>(std::popcount(word));
        std::uniform_int_distribution<std::size_t> rank(0, kSet - taken - 1);
        benchmark::DoNotOptimize(rank(generator));
    }
}
BENCHMARK(BaselineBitmapRecord)->Unit(benchmark::kMillisecond);

void PoolFromMillionWordRecord(benchmark::State& state) {
    const MillionWordRecord record;
    const tavrin::PrepareOutcome prepared = tavrin::PrepareDraw("1", "2000000", "1");
    for (auto _ : state) {
        tavrin::NoRepeatPool pool(prepared.set(), record.words);
        tavrin::PressGenerator generator = tavrin::PressGenerator::FromEntropy();
        benchmark::DoNotOptimize(pool.draw(1, generator).bytes().data());
    }
}
BENCHMARK(PoolFromMillionWordRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
