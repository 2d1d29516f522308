// The fairness check of a record of a million words, over a thousand numbers and over two
// billion, beside what a press without repeats does with the same record when it reads it again
// (the no-repeat pool built from its words) and a plain hash-map count of the words.
#include "drawpool.h"
#include "engine.h"
#include "fairness.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kWords = 1'000'000;

tavrin::DrawSet Set(const char* maximum) {
    return tavrin::AdmissibleSet("1", maximum, "1").set();
}

// A record of kWords numbers drawn from 1 .. maximum, as its words.
struct Record {
    std::vector<std::string> texts;
    std::vector<std::string_view> words;
    explicit Record(int maximum) {
        std::mt19937 generator(7);
        std::uniform_int_distribution<int> draw(1, maximum);
        texts.reserve(kWords);
        for (std::size_t i = 0; i < kWords; ++i)
            texts.push_back(std::to_string(draw(generator)));
        words.assign(texts.begin(), texts.end());
    }
};

const Record& Thousand() {
    static const Record record(1000);
    return record;
}
const Record& TwoBillion() {
    static const Record record(2'000'000'000);
    return record;
}

void FairnessThousandNumbers(benchmark::State& state) {
    const tavrin::DrawSet set = Set("1000");
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::CheckFairness(set, Thousand().words));
}
BENCHMARK(FairnessThousandNumbers)->Unit(benchmark::kMillisecond);

void FairnessTwoBillionNumbers(benchmark::State& state) {
    const tavrin::DrawSet set = Set("2000000000");
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::CheckFairness(set, TwoBillion().words));
}
BENCHMARK(FairnessTwoBillionNumbers)->Unit(benchmark::kMillisecond);

// Yardsticks: the no-repeat pool of the same record, and counting its words in a hash map.
void PoolThousandNumbers(benchmark::State& state) {
    const tavrin::DrawSet set = Set("1000");
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::NoRepeatPool(set, Thousand().words));
}
BENCHMARK(PoolThousandNumbers)->Unit(benchmark::kMillisecond);

void PoolTwoBillionNumbers(benchmark::State& state) {
    const tavrin::DrawSet set = Set("2000000000");
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::NoRepeatPool(set, TwoBillion().words));
}
BENCHMARK(PoolTwoBillionNumbers)->Unit(benchmark::kMillisecond);

void HashCountTwoBillionNumbers(benchmark::State& state) {
    for (auto _ : state) {
        std::unordered_map<std::string_view, int> counts;
        for (const std::string_view word : TwoBillion().words)
            ++counts[word];
        benchmark::DoNotOptimize(counts.size());
    }
}
BENCHMARK(HashCountTwoBillionNumbers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
