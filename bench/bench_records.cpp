// The record text at a million numbers: the text a run of draws appends, splitting the record into
// its words, and reading a 10 MB record file in UTF-8 and in GBK.
#include "record.h"
#include "recordwords.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Numbers(int count) {
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers.push_back(std::to_string(100000 + (std::int64_t{i} * 7919) % 900000));
    return numbers;
}

void NumbersText(benchmark::State& state) {
    const std::vector<std::string> numbers = Numbers(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::records::NumbersText(numbers));
}
BENCHMARK(NumbersText)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void RecordWords(benchmark::State& state) {
    const QString record = tavrin::records::NumbersText(Numbers(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const tavrin::records::RecordWords words(record);
        benchmark::DoNotOptimize(words.words().data());
    }
    state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(RecordWords)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// 1,450,000 numbers of 6 digits, 16 to a line: about 10 MB. The GBK file puts a two-byte
// character before each line break, so it is no valid UTF-8 and is read as GB18030.
void ReadRecordFile(benchmark::State& state) {
    const bool gbk = state.range(0) != 0;
    QByteArray bytes;
    bytes.reserve(10'500'000);
    for (int i = 0; i < 1'450'000; ++i) {
        bytes += QByteArray::number(100000 + (std::int64_t{i} * 7919) % 900000);
        if (i % 16 == 15)
            bytes += gbk ? "\xD6\xD0\r\n" : "\r\n";
        else
            bytes += ' ';
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("record.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the record file");
        return;
    }
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::records::ReadRecordFile(path));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(gbk ? "GBK" : "UTF-8");
}
BENCHMARK(ReadRecordFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
