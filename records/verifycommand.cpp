// The certificate check of a file and the command-line mode, which writes its verdict through
// commandoutput.h.
#include "verifycommand.h"

#include "certificatecheck.h"
#include "commandoutput.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstring>
#include <string_view>

namespace tavrin::records {

namespace {

void WriteLine(const QString& line) {
    WriteText(Stream::Output, line + u'\n');
}

CertificateVerdictText Unchecked(const QString& text) {
    return {CertificateVerdictText::Unchecked, text};
}

} // namespace

CertificateVerdictText CertificateVerdict(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    if (!notary::IsUtf8Text(text))
        return Unchecked(QString::fromUtf8(kCertificateNotUtf8));
    const std::optional<std::string_view> bad = notary::CheckCertificate(text);
    if (!bad)
        return {CertificateVerdictText::Valid, QString::fromUtf8(kCertificateValid)};
    return {CertificateVerdictText::Invalid,
            QString::fromUtf8(kCertificateInvalid) +
                QString::fromUtf8(bad->data(), qsizetype(bad->size()))};
}

CertificateVerdictText VerifyCertificateFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // An ordinary file only, opened without waiting: a FIFO would wait for a writer for ever, a
    // device never ends. Read up to the limit, so that a file grown since it was measured stops
    // there too.
    const RegularFileBytes read = ReadRegularFile(path, kMostCertificateBytes);
    if (read.refusal == FileRefusal::TooLarge)
        return Unchecked(QStringLiteral("“%1”太大，超过 320 MiB，不是证书文件。").arg(shown));
    if (read.refusal != FileRefusal::None)
        return Unchecked(QStringLiteral("无法读取证书文件：%1。%2").arg(shown, RefusalText(read)));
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
    const CertificateVerdictText verdict = VerifyCertificateFile(arguments[2]);
    WriteLine(verdict.text);
    return verdict.status;
}

} // namespace tavrin::records
