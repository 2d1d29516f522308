// GenerateNumber for an integer and a decimal draw, beside a baseline of a plain bounded draw
// written with std::to_chars, in the same run.
#include "engine.h"
#include "numbertext.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>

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

} // namespace

BENCHMARK_MAIN();
