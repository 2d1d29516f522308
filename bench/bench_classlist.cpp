// Opening a class list of 5,000 students in each format the reader takes (GBK text, UTF-8 CSV,
// .xlsx, .xls), beside a plain reading of the same text list (decoded, split into lines and
// columns, the 学号 read) and beside reading a record file of the same size. The goal is a list
// opened in well under 200 ms.
#include "classlist.h"
#include "record.h"
#include "textcodec.h"
#include "workbook.h"
#include "xlsxparts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStudents = 5000;

QString Name(int i) {
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    QString name = surnames[i % surnames.size()];
    name += given[(i / 20) % given.size()];
    if (i % 3 != 0)
        name += given[(i / 7) % given.size()];
    return name;
}

qint64 Number(int i) {
    return 20230000 + i + 1;
}

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

bool Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray TextList() {
    QString text = QStringLiteral("学号\t姓名\r\n");
    for (int i = 0; i < kStudents; ++i)
        text += QString::number(Number(i)) + u'\t' + Name(i) + QStringLiteral("\r\n");
    return tavrin::records::EncodeText(text, tavrin::records::TextEncoding::Gb18030);
}

QByteArray CsvList() {
    QString text = QStringLiteral("\uFEFF学号,姓名,性别\r\n");
    for (int i = 0; i < kStudents; ++i)
        text += QString::number(Number(i)) + u',' + Name(i) +
                (i % 2 ? QStringLiteral(",男\r\n") : QStringLiteral(",女\r\n"));
    return text.toUtf8();
}

QByteArray XlsxList() {
    QByteArray rows;
    QByteArray strings;
    for (int i = 0; i < kStudents; ++i) {
        const QByteArray r = QByteArray::number(i + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(Number(i)) +
                "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(i) +
                "</v></c></row>";
        strings += "<si><t>" + Name(i).toUtf8() + "</t></si>";
    }
    return ZipParts(WorkbookParts(rows, strings));
}

// An .xls written by xlwt, when python3-xlwt is there.
bool WriteXlsList(const QString& path) {
    QString script = QStringLiteral("import sys, xlwt\nb = xlwt.Workbook(encoding='utf-8')\n"
                                    "s = b.add_sheet('list')\nrows = [");
    for (int i = 0; i < kStudents; ++i)
        script += QStringLiteral("(%1, '%2'),").arg(Number(i)).arg(Name(i));
    script += QStringLiteral("]\nfor r, (n, name) in enumerate(rows):\n"
                             "    s.write(r, 0, n); s.write(r, 1, name)\nb.save(sys.argv[1])\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-"), path});
    python.write(script.toUtf8());
    python.closeWriteChannel();
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

void OpenList(benchmark::State& state, const QString& fileName, const QByteArray& bytes) {
    const QString path = Folder().filePath(fileName);
    if (!bytes.isNull() && !Put(path, bytes)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    if (!QFile::exists(path)) {
        state.SkipWithError("no list to open (python3-xlwt writes the .xls)");
        return;
    }
    qsizetype size = 0;
    for (auto _ : state)
        size = tavrin::records::ReadClassList(path).size();
    if (size != kStudents)
        state.SkipWithError("the list did not read whole");
    state.SetLabel(QString::number(QFile(path).size()).toStdString() + " bytes");
}

void OpenTextList(benchmark::State& state) {
    OpenList(state, QStringLiteral("三年级.txt"), TextList());
}
void OpenCsvList(benchmark::State& state) {
    OpenList(state, QStringLiteral("三年级.csv"), CsvList());
}
void OpenXlsxList(benchmark::State& state) {
    OpenList(state, QStringLiteral("三年级.xlsx"), XlsxList());
}
void OpenXlsList(benchmark::State& state) {
    // The reader the program starts as itself is, here, the reader alone.
    tavrin::records::SetXlsReaderProgram(QStringLiteral(TAVRIN_XLS_READER));
    const QString path = Folder().filePath(QStringLiteral("三年级.xls"));
    if (!QFile::exists(path))
        WriteXlsList(path);
    OpenList(state, QStringLiteral("三年级.xls"), QByteArray());
}

// The yardstick: a record file as large as the text list, of numbers.
void ReadRecordOfTheSameSize(benchmark::State& state) {
    const qsizetype size = TextList().size();
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(Number(i)) + (i % 16 == 15 ? "\r\n" : " ");
    const QString path = Folder().filePath(QStringLiteral("record.txt"));
    if (!Put(path, bytes.left(size))) {
        state.SkipWithError("cannot write the record file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::records::ReadRecordFile(path));
    state.SetLabel(QString::number(size).toStdString() + " bytes");
}

// The yardstick of the same work as the text list's: the same file read from disk and decoded
// from GBK, split into lines and each line at its tab into a 学号 read as a whole number and a
// name, the header skipped, with Qt's own calls and no checks beyond those.
void ReadTheSameListPlainly(benchmark::State& state) {
    const QString path = Folder().filePath(QStringLiteral("plain.txt"));
    if (!Put(path, TextList())) {
        state.SkipWithError("cannot write the list");
        return;
    }
    qsizetype size = 0;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QString text = tavrin::records::DecodeText(file.readAll()).text;
        QList<std::pair<qint64, QString>> students;
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype tab = lines[i].indexOf(u'\t');
            bool ok = false;
            const qint64 number = QStringView(lines[i]).left(tab).toLongLong(&ok);
            if (ok)
                students.append({number, lines[i].mid(tab + 1)});
        }
        size = students.size();
    }
    if (size != kStudents)
        state.SkipWithError("the list did not read whole");
}

BENCHMARK(OpenTextList)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTheSameListPlainly)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCsvList)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenXlsxList)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenXlsList)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRecordOfTheSameSize)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
