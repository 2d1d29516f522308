// The record box as the record grows: one append (with the repaint that shows it) and loading a
// whole record, at 1,000 to 1,000,000 numbers, beside a plain QPlainTextEdit holding the record
// as one paragraph.
#include "record.h"
#include "recordbox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

QString Drawn(int count) {
    QString record;
    record.reserve(count * 7);
    for (int i = 0; i < count; ++i)
        record += QString::number(100000 + (qint64{i} * 7919) % 900000) + u' ';
    return record;
}

template <class Box> void Show(Box& box) {
    box.resize(369, 65);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.show();
    QApplication::processEvents();
}

void RecordBoxAppend(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(Drawn(static_cast<int>(state.range(0))));
    Show(box);
    for (auto _ : state) {
        box.appendRecordText(QStringLiteral("123456 "));
        box.moveCursor(QTextCursor::End);
        box.viewport()->repaint();
    }
}
BENCHMARK(RecordBoxAppend)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void PlainEditAppend(benchmark::State& state) {
    QPlainTextEdit box;
    box.setPlainText(Drawn(static_cast<int>(state.range(0))));
    Show(box);
    for (auto _ : state) {
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("123456 "));
        box.moveCursor(QTextCursor::End);
        box.viewport()->repaint();
    }
}
BENCHMARK(PlainEditAppend)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void RecordBoxLoad(benchmark::State& state) {
    tavrin::RecordBox box;
    Show(box);
    const QString record = Drawn(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        box.setRecordText(record);
        box.viewport()->repaint();
    }
}
BENCHMARK(RecordBoxLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(1500000)
    ->Unit(benchmark::kMillisecond);

void RecordBoxReadBack(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(Drawn(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(box.recordText());
}
BENCHMARK(RecordBoxReadBack)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reading and adding a 10 MB record file, as the read and add commands do it.
void ReadAndAddFile(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("record.rand"));
    QString record = Drawn(1'450'000); // 7 characters a number: about 10 MB
    tavrin::records::WriteRecordFile(path, record);
    tavrin::RecordBox box;
    Show(box);
    const bool add = state.range(0) != 0;
    for (auto _ : state) {
        box.setRecordText(QStringLiteral("1 2 3 "));
        const QString fileText = tavrin::records::ReadRecordFile(path);
        if (add) {
            const QString current = box.recordText();
            box.appendRecordText(tavrin::records::AddText(current, fileText).mid(current.size()));
        } else {
            box.setRecordText(fileText);
        }
        box.viewport()->repaint();
    }
    state.SetLabel(add ? "add" : "read");
}
BENCHMARK(ReadAndAddFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
