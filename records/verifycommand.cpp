// The certificate check of a file and the command-line mode, which writes its verdict through
// commandoutput.h.
#include "verifycommand.h"

#include "commandoutput.h"
#include "notary.h"
#include "regularfile.h"

#include <QCoreApplication>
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

std::optional<QString> VerifyCertificateFile(const QString& path, QString* why) {
    // An ordinary file only: a FIFO would wait for a writer for ever.
    const RegularFileBytes read = ReadRegularFile(path, kCertificateLimit);
    if (read.refusal != FileRefusal::None) {
        if (why != nullptr)
            *why = RefusalText(read);
        return std::nullopt;
    }
    return CertificateVerdict(read.bytes);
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
    QString why;
    const std::optional<QString> verdict = VerifyCertificateFile(arguments[2], &why);
    if (!verdict) {
        WriteLine(QStringLiteral("无法读取证书文件：") + arguments[2] + QStringLiteral("。") + why);
        return 2;
    }
    WriteLine(*verdict);
    return *verdict == QString::fromUtf8(kCertificateValid) ? 0 : 1;
}

} // namespace tavrin::records
