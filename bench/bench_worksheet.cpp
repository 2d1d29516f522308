// A worksheet of 500 problems: drawing the page alone, and drawing it in the worksheet window
// and showing it (the 换一批 button through to the repainted window), at a small and at the
// widest operand range.
#include "dialogs.h"
#include "worksheet.h"
#include "worksheetwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

tavrin::WorksheetSettings Settings(bool wide) {
    tavrin::WorksheetSettings settings;
    settings.problemCount = 500;
    if (wide) {
        settings.multiplication = true;
        settings.division = true;
        settings.threeOperands = true;
        settings.smallestOperand = 0;
        settings.largestOperand = 10000;
        settings.largestResult.reset();
    }
    return settings;
}

const char* Label(bool wide) {
    return wide ? "+ - x / and chains, 0 to 10000" : "+ and - within 20";
}

void DrawPage(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    const tavrin::WorksheetSettings settings = Settings(wide);
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::DrawNewWorksheet(settings));
    state.SetLabel(Label(wide));
}
BENCHMARK(DrawPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DrawAndShowPage(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    const auto dialogs = tavrin::MakeSystemDialogs();
    tavrin::WorksheetWindow window(*dialogs);
    const auto spin = [&](const char* name, int value) {
        window.findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(value);
    };
    spin("countbox", 500);
    spin("columnsbox", 5);
    if (wide) {
        for (const char* box : {"timesbox", "dividebox", "threebox"})
            window.findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(true);
        window.findChild<QCheckBox*>(QStringLiteral("limitbox"))->setChecked(false);
        spin("smallest", 0);
        spin("largest", 10000);
    }
    window.show();
    QApplication::processEvents();
    auto* redraw = window.findChild<QPushButton*>(QStringLiteral("redraw"));
    for (auto _ : state) {
        redraw->click();
        window.repaint();
    }
    state.SetLabel(Label(wide));
}
BENCHMARK(DrawAndShowPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
