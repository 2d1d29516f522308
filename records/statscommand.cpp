// Reads the command line and the record file, runs the check of the generation library and
// writes its lines (commandoutput.h).
#include "statscommand.h"

#include "commandoutput.h"
#include "engine.h"
#include "fairness.h"
#include "numbertext.h"
#include "record.h"
#include "recordwords.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace tavrin::records {

namespace {

constexpr char kStatsOption[] = "--stats";

int Refuse(const QString& message) {
    WriteText(Stream::Error, message + u'\n');
    return 1;
}

const QString kUsage =
    QStringLiteral("用法：tavrin --stats 记录文件 --min 最小值 --max 最大值 --precision 精确度");

// Why a record file could not be read, in the user's words.
QString ReadFailureText(const QString& path, const Failure& failure) {
    const QString shown = QDir::toNativeSeparators(path);
    if (dynamic_cast<const EFileTooLarge*>(&failure) != nullptr)
        return QStringLiteral("记录文件“%1”太大，超过 256 MiB，不读取。").arg(shown);
    if (const auto* io = dynamic_cast<const EInOutError*>(&failure)) {
        if (io->errorCode() == 2 || io->errorCode() == 3)
            return QStringLiteral("找不到记录文件“%1”。").arg(shown);
        if (io->errorCode() == 5 && QFileInfo(path).exists() && !QFileInfo(path).isFile())
            return QStringLiteral("记录文件“%1”不是普通文件（是管道、设备或套接字），不读取。")
                .arg(shown);
        if (io->errorCode() == 5)
            return QStringLiteral("没有权限读取记录文件“%1”。").arg(shown);
    }
    if (const auto* io = dynamic_cast<const EInOutError*>(&failure))
        return QStringLiteral("无法读取记录文件“%1”（输入输出错误 %2）。")
            .arg(shown)
            .arg(io->errorCode());
    return QStringLiteral("无法读取记录文件“%1”。").arg(shown);
}

// Why the entries could not be read or computed with, naming the entry where one is to blame.
QString EntryFailureText(const QString (&entries)[3], const std::string& separator,
                         const Failure& failure) {
    static const QString kNames[3] = {QStringLiteral("最小值"), QStringLiteral("最大值"),
                                      QStringLiteral("精确度")};
    std::optional<long double> values[3];
    for (std::size_t i = 0; i < 3; ++i) {
        values[i] = TryParseDecimal(entries[i].toStdString(), separator);
        if (!values[i])
            return QStringLiteral("%1“%2”不是一个数。").arg(kNames[i], entries[i]);
    }
    for (std::size_t i = 0; i < 3; ++i)
        if (!std::isfinite(static_cast<double>(*values[i])))
            return QStringLiteral("%1“%2”太大，超出了能计算的范围。").arg(kNames[i], entries[i]);
    if (dynamic_cast<const EZeroDivide*>(&failure) != nullptr)
        return QStringLiteral("精确度“%1”太小，无法计算。").arg(entries[2]);
    if (dynamic_cast<const EOverflow*>(&failure) != nullptr)
        return QStringLiteral("最小值、最大值和精确度超出了能计算的范围。");
    if (dynamic_cast<const EInvalidOp*>(&failure) != nullptr)
        return QStringLiteral("最小值、最大值和精确度无法一起计算：无效的浮点运算。");
    return QStringLiteral("最小值、最大值和精确度无法一起计算。");
}

int RunStats(const QStringList& arguments) {
    // The arguments after the program's name: --stats FILE, then the three entries in any order.
    if (arguments.size() != 9)
        return Refuse(kUsage);
    const QString path = arguments[2];
    QString entries[3];
    const QString names[3] = {QStringLiteral("--min"), QStringLiteral("--max"),
                              QStringLiteral("--precision")};
    bool given[3] = {false, false, false};
    for (qsizetype i = 3; i + 1 < arguments.size(); i += 2) {
        const auto* name = std::find(std::begin(names), std::end(names), arguments[i]);
        if (name == std::end(names))
            return Refuse(kUsage);
        const auto which = static_cast<std::size_t>(name - std::begin(names));
        if (given[which])
            return Refuse(kUsage);
        given[which] = true;
        entries[which] = arguments[i + 1];
    }
    if (path.isEmpty() || QFileInfo(path).isDir())
        return Refuse(QStringLiteral("找不到记录文件“%1”。").arg(QDir::toNativeSeparators(path)));

    // The entries as the main window judges them, with the locale's separator.
    const std::string separator = LocaleDecimalSeparator();
    const std::string minimum = entries[0].toStdString();
    const std::string maximum = entries[1].toStdString();
    const std::string precision = entries[2].toStdString();
    std::optional<PrepareOutcome> prepared;
    try {
        prepared = AdmissibleSet(minimum, maximum, precision, separator);
    } catch (const Failure& failure) {
        return Refuse(EntryFailureText(entries, separator, failure));
    }
    if (!prepared->isSet())
        return Refuse(FromUtf8(WarningMessage(prepared->warning())));

    // A FIFO, a device or a socket is no record file; the reader refuses it as it would a
    // file it may not read, which would name the wrong cause.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Refuse(QStringLiteral("记录文件“%1”不是普通文件，不读取。")
                          .arg(QDir::toNativeSeparators(path)));
    RecordFileText file;
    try {
        file = ReadRecordFile(path);
    } catch (const Failure& failure) {
        return Refuse(ReadFailureText(path, failure));
    }
    const RecordWords words(file.text);
    const FairnessStats stats = CheckFairness(prepared->set(), words.words());
    QString out;
    for (const std::string& line : FairnessLines(stats))
        out += QString::fromStdString(line) + u'\n';
    WriteText(Stream::Output, out);
    return 0;
}

} // namespace

std::optional<int> RunStatsCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kStatsOption) != 0)
        return std::nullopt;
    // The application object reads the arguments as the system gives them (UTF-16 on Windows)
    // and, on Unix, sets the C locale up from the environment as the windows' one does.
    QCoreApplication application(argc, argv);
    try {
        return RunStats(QCoreApplication::arguments());
    } catch (const std::exception& error) {
        return Refuse(QString::fromUtf8(error.what()));
    }
}

} // namespace tavrin::records
