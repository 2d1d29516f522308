// Worksheets of 500 problems: drawing the page alone (of every kind, and of two groups), and
// drawing it in the worksheet window and showing it (the 换一批 button through to the repainted
// window), with the default rules beside every option on over the widest ranges; and exporting one
// sheet beside 50 copies as a PDF.
#include "dialogs.h"
#include "worksheet.h"
#include "worksheetpage.h"
#include "worksheetwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Every option on: + − × ÷ with chains over 0 .. 10000, × ÷ over 0 .. 10000, carrying and
// borrowing required, blanks and results mixed, remainders, plain problems left out, the page
// shared equally.
tavrin::WorksheetSettings Settings(bool everything, int count = 500) {
    tavrin::WorksheetSettings settings;
    settings.problemCount = count;
    if (everything) {
        settings.multiplication = true;
        settings.division = true;
        settings.threeOperands = true;
        settings.smallestOperand = 0;
        settings.largestOperand = 10000;
        settings.largestResult.reset();
        settings.smallestFactor = 0;
        settings.largestFactor = 10000;
        settings.carry = tavrin::DigitRule::Require;
        settings.borrow = tavrin::DigitRule::Require;
        settings.form = tavrin::Form::Mixed;
        settings.remainder = true;
    }
    return settings;
}

const char* Label(bool everything) {
    return everything ? "every option, 0 to 10000" : "defaults: + and - within 20 (yardstick)";
}

void DrawPage(benchmark::State& state) {
    const bool everything = state.range(0) != 0;
    const tavrin::WorksheetSettings settings = Settings(everything);
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::DrawNewWorksheet(settings));
    state.SetLabel(Label(everything));
}
BENCHMARK(DrawPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The kinds of three numbers at their widest (乘加 and 乘减 with factors to 100, 带括号 over
// 0 .. 10000, no limit), and a sheet of two groups (400 within 20, then 100 within 10000), beside
// the default page of DrawPage.
void DrawMixedPage(benchmark::State& state) {
    tavrin::WorksheetSettings settings = Settings(false);
    settings.addition = settings.subtraction = false;
    settings.multiplyAdd = settings.multiplySubtract = settings.brackets = true;
    settings.smallestOperand = settings.smallestFactor = 0;
    settings.largestOperand = 10000;
    settings.largestFactor = tavrin::kLargestMixedFactor;
    settings.largestResult.reset();
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::DrawNewWorksheet(settings));
    state.SetLabel("乘加, 乘减, 带括号 at their widest");
}
BENCHMARK(DrawMixedPage)->Unit(benchmark::kMillisecond);

void DrawTwoGroups(benchmark::State& state) {
    tavrin::WorksheetSettings first = Settings(false, 400);
    tavrin::WorksheetSettings second = Settings(false, 100);
    second.largestOperand = 10000;
    second.largestResult = 10000;
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::DrawNewGroups({first, second}));
    state.SetLabel("two groups: 400 within 20, 100 within 10000");
}
BENCHMARK(DrawTwoGroups)->Unit(benchmark::kMillisecond);

void DrawAndShowPage(benchmark::State& state) {
    const bool everything = state.range(0) != 0;
    // The window writes its choice at every change: into a folder of the benchmark's own, not
    // the user's settings.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    const auto dialogs = tavrin::MakeSystemDialogs();
    tavrin::WorksheetWindow window(*dialogs);
    const auto spin = [&](const char* name, int value) {
        window.findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(value);
    };
    const auto list = [&](const char* name, int index) {
        window.findChild<QComboBox*>(QString::fromLatin1(name))->setCurrentIndex(index);
    };
    spin("countbox", 500);
    spin("columnsbox", 5);
    if (everything) {
        for (const char* box : {"timesbox", "dividebox", "threebox", "remainderbox"})
            window.findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(true);
        window.findChild<QCheckBox*>(QStringLiteral("limitbox"))->setChecked(false);
        spin("smallest", 0);
        spin("largest", 10000);
        spin("factorsmallest", 0);
        spin("factorlargest", 10000);
        list("carrybox", 1);
        list("borrowbox", 1);
        list("formbox", 2);
    }
    window.show();
    QApplication::processEvents();
    auto* redraw = window.findChild<QPushButton*>(QStringLiteral("redraw"));
    for (auto _ : state) {
        redraw->click();
        window.repaint();
    }
    state.SetLabel(Label(everything));
}
BENCHMARK(DrawAndShowPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Copies of 50 problems with every option on, each drawn afresh, written as one PDF.
void ExportCopies(benchmark::State& state) {
    const auto copies = static_cast<int>(state.range(0));
    const tavrin::WorksheetSettings settings = Settings(true, 50);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.pdf"));
    for (auto _ : state) {
        tavrin::PrintedWorksheet printed{{}, 5, QDate::currentDate()};
        for (int copy = 0; copy < copies; ++copy)
            printed.sheets.push_back(tavrin::DrawNewWorksheet(settings).problems);
        tavrin::WriteWorksheetPdf(path, printed);
    }
    state.SetLabel(copies == 1 ? "one sheet (yardstick)" : "50 copies");
}
BENCHMARK(ExportCopies)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
