// The certificate check of a file and the command-line mode. The program is a GUI-subsystem
// executable on Windows: its standard output has no handle unless it was redirected, and then
// the verdict goes to the console of the command prompt that started it.
#include "verifycommand.h"

#include "notary.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(Q_OS_WIN)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tavrin::records {

namespace {

// Writes one line of output. On Windows, a standard output without a handle borrows the parent
// console, whose text goes in UTF-16; a redirected one takes the UTF-8 bytes as they are.
void WriteLine(const QString& line) {
#if defined(Q_OS_WIN)
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return; // started without a console and without redirection: nowhere to write
        out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out == nullptr || out == INVALID_HANDLE_VALUE)
            out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return;
    }
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const QString text = line + QStringLiteral("\r\n");
        DWORD written = 0;
        WriteConsoleW(out, reinterpret_cast<const wchar_t*>(text.utf16()),
                      static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = (line + u'\n').toUtf8();
    DWORD written = 0;
    WriteFile(out, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
#else
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
#endif
}

} // namespace

QString CertificateVerdict(const QByteArray& bytes) {
    const std::optional<std::string_view> bad =
        notary::CheckCertificate(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!bad)
        return QString::fromUtf8(kCertificateValid);
    return QString::fromUtf8(kCertificateInvalid) +
           QString::fromUtf8(bad->data(), qsizetype(bad->size()));
}

std::optional<QString> VerifyCertificateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return CertificateVerdict(bytes);
}

std::optional<int> RunVerifyCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--verify") != 0)
        return std::nullopt;
    // Only for the arguments as the system gives them (UTF-16 on Windows): no window, no display.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        WriteLine(QStringLiteral("用法：tavrin --verify 证书文件"));
        return 2;
    }
    const std::optional<QString> verdict = VerifyCertificateFile(arguments[2]);
    if (!verdict) {
        WriteLine(QStringLiteral("无法读取证书文件：") + arguments[2]);
        return 2;
    }
    WriteLine(*verdict);
    return *verdict == QString::fromUtf8(kCertificateValid) ? 0 : 1;
}

} // namespace tavrin::records
