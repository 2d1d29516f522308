// GenerateNumber for an integer and a decimal draw, beside a baseline of a plain bounded draw
// written with std::to_chars, in the same run; then presses of a million numbers, independent
// and without repeats, and a no-repeat press over a record of a million words, each beside a
// plain standard-library baseline of the same work; the verifiable draw of a million numbers
// without repeats over the whole 32-bit range, and the check of its certificate, beside them.
#include "certificatecheck.h"
#include "drawpool.h"
#include "engine.h"
#include "notary.h"
#include "numbertext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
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
        benchmark::DoNotOptimize(tavrin::DrawNumbers(prepared.set(), kMillion, generator).data());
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
        benchmark::DoNotOptimize(pool.draw(kMillion, generator).data());
    }
}
BENCHMARK(PoolDrawsMillion)->Unit(benchmark::kMillisecond);

// A million numbers without repeats from the 2^32 whole numbers of 32 bits, with their texts:
// only the swapped places are stored.
const tavrin::notary::Inputs kWholeRange{-2147483648LL, 2147483647LL, 1, kMillion, false, {}};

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

void PoolFromMillionWordRecord(benchmark::State& state) {
    const MillionWordRecord record;
    const tavrin::PrepareOutcome prepared = tavrin::PrepareDraw("1", "2000000", "1");
    for (auto _ : state) {
        tavrin::NoRepeatPool pool(prepared.set(), record.words);
        tavrin::PressGenerator generator = tavrin::PressGenerator::FromEntropy();
        benchmark::DoNotOptimize(pool.draw(1, generator).data());
    }
}
BENCHMARK(PoolFromMillionWordRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
