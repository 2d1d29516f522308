// The big display's layout and paint as the press grows: the grid alone for 1 to 1,000,000
// numbers, making the window, and a whole press shown on a full-screen window and painted.
#include "bigdisplay.h"
#include "fonts.h"
#include "numbergrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

tavrin::records::NumberList Drawn(qsizetype count) {
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        numbers.push_back(std::to_string(1 + (i * 7919) % 1000000));
    return tavrin::records::NumberList(QChar(), numbers);
}

void LayoutGrid(benchmark::State& state) {
    const tavrin::records::NumberList numbers = Drawn(state.range(0));
    const QFont font = tavrin::PixelFont(tavrin::Face::Hei, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tavrin::LayoutNumberGrid(QRect(0, 60, 1280, 880), numbers, font, 40, 36));
}
BENCHMARK(LayoutGrid)->Arg(1)->Arg(30)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The window is made when it is first opened, so its making is part of the first F5.
void CreateDisplay(benchmark::State& state) {
    auto dialogs = tavrin::MakeSystemDialogs();
    for (auto _ : state) {
        tavrin::BigDisplay display(*dialogs);
        benchmark::DoNotOptimize(&display);
    }
}
BENCHMARK(CreateDisplay)->Unit(benchmark::kMicrosecond);

void ShowPress(benchmark::State& state) {
    auto dialogs = tavrin::MakeSystemDialogs();
    tavrin::BigDisplay display(*dialogs);
    display.resize(1280, 1024);
    display.show();
    QApplication::processEvents();
    const tavrin::records::NumberList numbers = Drawn(state.range(0));
    for (auto _ : state) {
        display.showNumbers(numbers, QStringLiteral("1 – 1000000，精确度 1"), std::nullopt);
        display.repaint();
    }
}
BENCHMARK(ShowPress)->Arg(1)->Arg(30)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
