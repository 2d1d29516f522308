// One press of the generate button at the main window, drawing and recording many numbers, beside
// GNU shuf doing the same work as a whole program in the same run: a million numbers from 1 to
// 100 with repeats, a million from 1 to 1,000,000 without. One number without repeats from a
// record that already holds a million, beside the same press on an empty record. And the memory
// the program holds after a press of a million numbers and 清除, beside what it held at start.
// A 公证抽取 of a million numbers at its window beside the draw alone, and its certificate saved.
#include "Unit1.h"
#include "notary.h"
#include "notarywindow.h"
#include "recordbox.h"
#include "savefile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

extern char** environ;

namespace {

// Answers the count dialog with a fixed count and every other dialog with a cancel; a message
// box would mean the press did not draw, which fails the benchmark.
class BenchDialogs final : public tavrin::DialogSeam {
public:
    explicit BenchDialogs(int count) : count_(count) {}
    QString getSaveFileName(QWidget*) override { return {}; }
    QString getOpenFileName(QWidget*) override { return {}; }
    void showMessage(QWidget*, QMessageBox::Icon, const QString& title,
                     const QString& text) override {
        qFatal("bench_press: %s: %s", qUtf8Printable(title), qUtf8Printable(text));
    }
    bool ask(QWidget*, const QString&, const QString&) override { return true; }
    Choice askOrCancel(QWidget*, const QString&, const QString&) override { return Choice::Cancel; }
    Choice askToSave(QWidget*, const QString&, const QString&) override { return Choice::Cancel; }
    QString getListFileName(QWidget*) override { return {}; }
    std::optional<QString> getDrawCount(QWidget*, int) override { return QString::number(count_); }
    std::unique_ptr<Progress> startProgress(QWidget*, const QString&, const QString&) override {
        return nullptr;
    }
    QString getPdfSaveFileName(QWidget*, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&, int) override { return false; }
    QString getImageSaveFileName(QWidget*, const QString&) override { return {}; }
    QString getCertificateFileName(QWidget*) override { return {}; }

private:
    int count_;
};

template <class T> T* Child(QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The main window as a user leaves it before pressing: the entries typed, the count and the
// no-repeat choice made.
struct Window {
    tavrin::Trandomform randomform;
    QPushButton* button;
    tavrin::RecordBox* record;

    Window(const char* minimum, const char* maximum, int count, bool noRepeats)
        : randomform(std::make_unique<BenchDialogs>(count)),
          button(Child<QPushButton>(&randomform, "Button1")),
          record(Child<tavrin::RecordBox>(&randomform, "randrecord")) {
        randomform.show();
        QApplication::processEvents();
        Child<QLineEdit>(&randomform, "smallvalue")->setText(QString::fromLatin1(minimum));
        Child<QLineEdit>(&randomform, "bigvalue")->setText(QString::fromLatin1(maximum));
        Child<QComboBox>(&randomform, "precisiont")->setEditText(QStringLiteral("1"));
        Child<QAction>(&randomform, "countper")->trigger();
        Child<QAction>(&randomform, "norepeat")->setChecked(noRepeats);
    }
    // One press, with the repaint that shows it.
    void press() {
        button->click();
        randomform.repaint();
    }
    void clear() { Child<QAction>(&randomform, "clearing")->trigger(); }
};

// One press timed as the user waits for it: from the click to the window answering again, the
// events the press left behind (the memory handed back among them) run.
void Press(benchmark::State& state, const char* maximum, bool noRepeats) {
    Window window("1", maximum, 1'000'000, noRepeats);
    for (auto _ : state) {
        window.press();
        QApplication::processEvents();
        state.PauseTiming();
        window.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The resident memory in MB, from /proc.
double ResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// First, while the process is fresh: what the program holds at start (the yardstick), after the
// first press of a million numbers without repeats, and within 2 s of the sixth round of such a
// press and 清除, once the events of those seconds have run. 清除 keeps the last record cleared
// to be brought back with Ctrl+Z, and no record before it.
void MemoryAfterSixMillionsAndClears(benchmark::State& state) {
    constexpr int kRounds = 6;
    for (auto _ : state) {
        Window window("1", "1000000", 1'000'000, true);
        QApplication::processEvents();
        const double start = ResidentMegabytes();
        double pressed = 0;
        for (int round = 0; round < kRounds; ++round) {
            window.press();
            QApplication::processEvents();
            if (round == 0)
                pressed = ResidentMegabytes();
            window.clear();
            QApplication::processEvents();
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        const double cleared = ResidentMegabytes();
        state.counters["start_MB"] = start;
        state.counters["pressed_MB"] = pressed;
        state.counters["cleared_MB"] = cleared;
        state.counters["cleared_minus_start_MB"] = cleared - start;
    }
}
BENCHMARK(MemoryAfterSixMillionsAndClears)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs a program to its end with its output written to a file, as the press writes its numbers
// into the record.
void Run(benchmark::State& state, std::vector<const char*> arguments) {
    arguments.push_back(nullptr);
    QTemporaryDir dir;
    const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("numbers.txt")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, arguments[0], &actions, nullptr,
                         const_cast<char* const*>(arguments.data()), environ) != 0) {
            state.SkipWithError("shuf could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void ShufRepeats(benchmark::State& state) {
    Run(state, {"shuf", "-r", "-i", "1-100", "-n", "1000000"});
}
BENCHMARK(ShufRepeats)->Unit(benchmark::kMillisecond)->UseRealTime();

void PressRepeats(benchmark::State& state) {
    Press(state, "100", false);
}
BENCHMARK(PressRepeats)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShufNoRepeats(benchmark::State& state) {
    Run(state, {"shuf", "-i", "1-1000000"});
}
BENCHMARK(ShufNoRepeats)->Unit(benchmark::kMillisecond)->UseRealTime();

void PressNoRepeats(benchmark::State& state) {
    Press(state, "1000000", true);
}
BENCHMARK(PressNoRepeats)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record of `count` numbers a read record file of every other number of 1 .. 2 × count gives.
QString EveryOtherNumber(std::int64_t count) {
    QString record;
    record.reserve(16'000'000);
    for (std::int64_t n = 1; n <= 2 * count; n += 2)
        record += QString::number(n) + u' ';
    return record;
}

// One number without repeats, press after press, on an empty record and while the record holds
// a million: every other number of 1 .. 2,000,000, as a read record file would give them. The
// first press reads the record into the memory; the ones timed only draw.
void PressNoRepeatsOnARecord(benchmark::State& state) {
    Window window("1", "2000000", 1, true);
    if (state.range(0) > 0)
        window.record->setRecordText(EveryOtherNumber(state.range(0)));
    window.press();
    for (auto _ : state)
        window.press();
}
BENCHMARK(PressNoRepeatsOnARecord)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A keystroke typed into the record while no repeats are drawn, and the pause after it in which
// the count of numbers left is shown again: on an empty record, and on one of a million numbers
// (every other number of 1 .. 2,000,000). The keys alternate a digit at the end and Backspace,
// so the record stays as long; the CPU column is the work of a keystroke and its pause.
void TypingPause(benchmark::State& state) {
    Window window("1", "2000000", 1, true);
    if (state.range(0) > 0)
        window.record->setRecordText(EveryOtherNumber(state.range(0)));
    window.press(); // the count and the memory, read once
    window.record->setFocus();
    window.record->moveCursor(QTextCursor::End);
    bool digit = true;
    for (auto _ : state) {
        const Qt::Key key = digit ? Qt::Key_5 : Qt::Key_Backspace;
        const QString text = digit ? QStringLiteral("5") : QStringLiteral("\b");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.record, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.record, &release);
        digit = !digit;
        QEventLoop pause; // asleep until the count's timer and the 300 ms are over
        QTimer::singleShot(300, &pause, &QEventLoop::quit);
        pause.exec();
    }
}
BENCHMARK(TypingPause)->Arg(0)->Arg(1'000'000)->Iterations(8)->Unit(benchmark::kMillisecond);

// 读取 of a record file of a million numbers (every other number of 1 .. 2,000,000, 7.9 MB) at
// the main window, the count of numbers left shown after it: with 不重复抽取 on (Arg 1), which
// also builds the memory of the record, beside the same read with it off (Arg 0).
void ReadRecordFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("million.rand"));
    {
        QByteArray bytes;
        bytes.reserve(8'000'000);
        for (int n = 1; n <= 2'000'000; n += 2)
            bytes += QByteArray::number(n) + ' ';
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the record file could not be written");
            return;
        }
    }
    Window window("1", "2000000", 1, state.range(0) != 0);
    for (auto _ : state) {
        window.randomform.openRecordFile(path);
        QApplication::processEvents();
        window.randomform.repaint();
    }
}
BENCHMARK(ReadRecordFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 公证抽取 of a million numbers from 1 .. 1,000,000 without repeats through the window: the
// window opened, the participant's text typed, 抽取 pressed, the numbers shown and recorded (the
// save dialog cancelled); beside the draw alone, and the saving of its certificate as text and
// PDF. The window's draw writes its journal lines too.
constexpr tavrin::notary::Inputs kMillion{1, 1'000'000, 1, 1'000'000, false, {}};

void NotaryDrawAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::notary::Notarize(kMillion, tavrin::notary::Digest{1},
                                                          "2026", "2026-12-17T10:00:00+08:00"));
}
BENCHMARK(NotaryDrawAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void NotaryDrawAtTheWindow(benchmark::State& state) {
    // The journal each draw writes to, synced, in a folder of the run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Window window("1", "1000000", 1'000'000, true);
    for (auto _ : state) {
        Child<QAction>(&window.randomform, "notarydraw")->trigger();
        auto* notary = window.randomform.findChild<tavrin::NotaryWindow*>();
        Child<QLineEdit>(notary, "input")->setText(QStringLiteral("2026"));
        Child<QPushButton>(notary, "drawbutton")->click();
        notary->repaint();
        window.randomform.repaint();
        state.PauseTiming();
        window.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(NotaryDrawAtTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void NotaryCertificateSaved(benchmark::State& state) {
    const tavrin::notary::Certificate certificate = tavrin::notary::Notarize(
        kMillion, tavrin::notary::Digest{1}, "2026", "2026-12-17T10:00:00+08:00");
    QTemporaryDir dir;
    for (auto _ : state) {
        tavrin::records::SaveFile(
            dir.filePath(QStringLiteral("c.txt")),
            QByteArray::fromStdString(tavrin::notary::WriteCertificate(certificate)));
        tavrin::WriteCertificatePdf(dir.filePath(QStringLiteral("c.pdf")), certificate);
    }
}
BENCHMARK(NotaryCertificateSaved)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
