// The record box as the record grows: one append (with the repaint that shows it) and loading a
// whole record, at 1,000 to 1,000,000 numbers, beside a plain QPlainTextEdit holding the record
// as one paragraph; and a 10 MB record with and without blanks read, appended to, typed and
// pasted into, and read back.
#include "record.h"
#include "recordbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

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
BENCHMARK(RecordBoxAppend)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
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
BENCHMARK(PlainEditAppend)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(20)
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
BENCHMARK(RecordBoxLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(1500000)
    ->Unit(benchmark::kMillisecond);

void RecordBoxReadBack(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(Drawn(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(box.recordText());
}
BENCHMARK(RecordBoxReadBack)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A 10 MB record (one byte a character in its file): drawn numbers, each with its blank, or
// one run of digits with no blank at all.
const QString& TenMegabytes(bool blanks) {
    static const QString drawn = Drawn(1'450'000);
    static const QString digits = [] {
        QString run(10'150'000, u'0');
        for (qsizetype i = 0; i < run.size(); ++i)
            run[i] = QChar(int(u'0' + (i * 7) % 10));
        return run;
    }();
    return blanks ? drawn : digits;
}

const char* Kind(const benchmark::State& state) {
    return state.range(0) != 0 ? "numbers with blanks" : "digits, no blank";
}

// Reading a 10 MB record file and showing it, as the read command does.
void TenMegabytesRead(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("record.rand"));
    tavrin::records::WriteRecordFile(path, TenMegabytes(state.range(0) != 0));
    tavrin::RecordBox box;
    Show(box);
    for (auto _ : state) {
        box.setRecordText(tavrin::records::ReadRecordFile(path).text);
        box.viewport()->repaint();
    }
    state.SetLabel(Kind(state));
}
BENCHMARK(TenMegabytesRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One drawn number appended to a 10 MB record, scrolled to and shown.
void TenMegabytesAppend(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(TenMegabytes(state.range(0) != 0));
    Show(box);
    for (auto _ : state) {
        box.appendRecordText(QStringLiteral("123456 "));
        box.moveCursor(QTextCursor::End);
        box.viewport()->repaint();
    }
    state.SetLabel(Kind(state));
}
BENCHMARK(TenMegabytesAppend)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One digit typed into a 10 MB record, in the middle (range 1) or at the end, and shown.
void TenMegabytesTypedKey(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(TenMegabytes(state.range(0) != 0));
    Show(box);
    box.setFocus();
    QTextCursor caret(box.document());
    caret.setPosition(state.range(1) != 0 ? box.document()->characterCount() / 2
                                          : box.document()->characterCount() - 1);
    box.setTextCursor(caret);
    box.ensureCursorVisible();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(&box, &press);
        box.viewport()->repaint();
    }
    state.SetLabel(std::string(Kind(state)) + (state.range(1) != 0 ? ", middle" : ", end"));
}
BENCHMARK(TenMegabytesTypedKey)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// A 1 MB word pasted into the middle of a 10 MB record and shown; undone between rounds.
void TenMegabytesPasteWord(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(TenMegabytes(state.range(0) != 0));
    Show(box);
    QApplication::clipboard()->setText(TenMegabytes(false).first(1'000'000));
    const int middle = box.document()->characterCount() / 2;
    for (auto _ : state) {
        QTextCursor caret(box.document());
        caret.setPosition(middle);
        box.setTextCursor(caret);
        box.paste();
        box.viewport()->repaint();
        state.PauseTiming();
        box.undo();
        state.ResumeTiming();
    }
    state.SetLabel(Kind(state));
}
BENCHMARK(TenMegabytesPasteWord)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

// The record text of a 10 MB record, as the draw without repeats asks for it on every press.
void TenMegabytesReadBack(benchmark::State& state) {
    tavrin::RecordBox box;
    box.setRecordText(TenMegabytes(state.range(0) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(box.recordText());
    state.SetLabel(Kind(state));
}
BENCHMARK(TenMegabytesReadBack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
        const QString fileText = tavrin::records::ReadRecordFile(path).text;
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

// Reading and adding a 256 MiB record file in pieces, as the commands do for files over 8 MB:
// the whole time, and the longest stretch without a piece done, during which the window
// cannot repaint (the progress dialog runs the event loop between pieces).
void LargestFileInPieces(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("record.rand"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray block = Drawn(150'000).toLatin1();
        while (file.size() + block.size() <= tavrin::records::kRecordFileLimit)
            file.write(block);
    }
    tavrin::RecordBox box;
    Show(box);
    const bool add = state.range(0) != 0;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    const auto piece = [&](qint64, qint64) {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        return true;
    };
    for (auto _ : state) {
        box.setRecordText(QStringLiteral("1 2 3 "));
        clock.start();
        last = 0;
        longest = 0;
        const std::optional<tavrin::records::RecordFileText> file =
            tavrin::records::ReadRecordFile(path, piece);
        if (add)
            box.appendRecordText(tavrin::records::AddedText(u' ', file->text), piece);
        else
            box.setRecordText(file->text, piece);
        longest = std::max(longest, clock.elapsed() - last);
        box.viewport()->repaint();
    }
    state.counters["longest_stretch_ms"] = double(longest);
    state.SetLabel(add ? "add" : "read");
}
BENCHMARK(LargestFileInPieces)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
