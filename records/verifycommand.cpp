// The certificate check of a file and the command-line mode, which writes its verdict through
// commandoutput.h.
#include "verifycommand.h"

#include "commandoutput.h"
#include "notary.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstring>
#include <string_view>

namespace tavrin::records {

namespace {

void WriteLine(const QString& line) {
    WriteText(Stream::Output, line + u'\n');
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
