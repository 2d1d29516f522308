// The certificate check of a file and the command-line mode, which writes its verdict through
// commandoutput.h.
#include "verifycommand.h"

#include "certificatecheck.h"
#include "commandoutput.h"
#include "notaryjournal.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <string_view>

namespace tavrin::records {

namespace {

// Each verdict line gets its own newline here, so the folder mode prints one line per entry
// through WriteText on standard output.
void WriteLine(const QString& line) {
    WriteText(Stream::Output, line + u'\n');
}

// Builds an Unchecked verdict, the status that also becomes exit code 2 in RunVerifyCommand.
CertificateVerdictText Unchecked(const QString& text) {
    return {CertificateVerdictText::Unchecked, text};
}

} // namespace

// The bytes must pass the UTF-8 test before notary::CheckCertificate sees them, so the checker
// only ever gets UTF-8 text. An empty result from the checker means Valid. Otherwise the returned
// field name is appended to the invalid prefix: if it returned "previous", the text would be
// "证书无效：previous".
CertificateVerdictText CertificateVerdict(const QByteArray& bytes) {
    // A view over the array's own bytes, valid only while `bytes` lives; no QString is built for
    // the check.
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

// The path is shown with native separators in every message, so Windows users see backslashes.
CertificateVerdictText VerifyCertificateFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // An ordinary file only, opened without waiting: a FIFO would wait for a writer for ever, a
    // device never ends. Read up to the limit, so that a file grown since it was measured stops
    // there too.
    const RegularFileBytes read = ReadRegularFile(path, kMostCertificateBytes);
    // TooLarge gets its own message naming the limit (kMostCertificateBytes, 320 MiB). Every other
    // refusal uses the generic text with RefusalText's reason.
    if (read.refusal == FileRefusal::TooLarge)
        return Unchecked(QStringLiteral("“%1”太大，超过 320 MiB，不是证书文件。").arg(shown));
    if (read.refusal != FileRefusal::None)
        return Unchecked(QStringLiteral("无法读取证书文件：%1。%2").arg(shown, RefusalText(read)));
    return CertificateVerdict(read.bytes);
}

// Lists the folder's .txt files, hidden ones included and sorted by name, so the per-file lines
// come out in name order. Each certificate is judged alone; the chained valid ones are gathered
// into `links`, and notary::CheckChain then reports the gaps among them.
CertificateFolderVerdict VerifyCertificateFolder(const QString& folder) {
    CertificateFolderVerdict verdict;
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
    std::vector<notary::ChainLink> links;
    bool allValid = true;
    // Counts readable files that begin with the title, and also every unreadable .txt file, since
    // those cannot be ruled out.
    qsizetype certificates = 0;
    for (const QFileInfo& file : files) {
        const RegularFileBytes read = ReadRegularFile(file.filePath(), kMostCertificateBytes);
        // The view points into read.bytes, which stays alive for this loop pass. It is used again
        // below for the chain and its hash.
        const std::string_view text(read.bytes.constData(), std::size_t(read.bytes.size()));
        // Only what begins as a certificate does: notes and other texts in the folder are no
        // part of the chain.
        const std::vector<std::string> lines =
            read.refusal == FileRefusal::None && notary::IsUtf8Text(text)
                ? notary::CertificateLines(text.substr(0, 4096))
                : std::vector<std::string>();
        // A readable file whose first line is not the certificate title is skipped silently. An
        // unreadable file is not skipped, so its refusal still shows up as a line and makes the
        // folder Invalid.
        if (read.refusal == FileRefusal::None &&
            (lines.empty() || lines.front() != notary::kCertificateTitle))
            continue;
        ++certificates;
        // Readable files reuse the bytes already read. A refused file goes through
        // VerifyCertificateFile again, only to get the refusal's wording.
        const CertificateVerdictText one = read.refusal == FileRefusal::None
                                               ? CertificateVerdict(read.bytes)
                                               : VerifyCertificateFile(file.filePath());
        QString line = file.fileName() + QStringLiteral("：") + one.text;
        if (one.status == CertificateVerdictText::Valid) {
            // Only valid certificates are placed in the chain. One without chain fields is listed
            // as older than the chain; it is kept out of `links` but does not make the folder
            // invalid.
            if (const std::optional<notary::Chain> chain = notary::CertificateChain(text)) {
                line += QStringLiteral("，第 %1 号").arg(chain->number);
                links.push_back(
                    {file.fileName().toStdString(), *chain, notary::CertificateTextHash(text)});
            } else {
                line += QStringLiteral("，不在证书链上（链出现以前的证书）");
            }
        } else {
            // Any Invalid or Unchecked file makes the whole folder Invalid, even when the chain
            // itself has no gap.
            allValid = false;
        }
        verdict.lines << line;
    }
    // Without a single certificate the folder is Unchecked. The message separates an existing,
    // readable folder that simply holds none from one that cannot be read.
    if (certificates == 0) {
        verdict.status = CertificateVerdictText::Unchecked;
        verdict.lines << (dir.exists() && dir.isReadable()
                              ? QStringLiteral("文件夹“%1”里没有证书（.txt）。")
                              : QStringLiteral("无法读取文件夹“%1”。"))
                             .arg(QDir::toNativeSeparators(folder));
        return verdict;
    }
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    // Each finding becomes one "缺口" line after all the per-file lines, in the order CheckChain
    // gives them.
    const std::vector<notary::ChainFinding> findings = notary::CheckChain(links);
    for (const notary::ChainFinding& finding : findings) {
        switch (finding.kind) {
        case notary::ChainFinding::Kind::Missing:
            // A run of missing numbers is one finding: number 4 with last 4 prints a single
            // number, while 4 with last 6 prints the range 4 to 6.
            verdict.lines << (finding.number == finding.last
                                  ? QStringLiteral("缺口：缺少第 %1 号证书").arg(finding.number)
                                  : QStringLiteral("缺口：缺少第 %1 到第 %2 号证书")
                                        .arg(finding.number)
                                        .arg(finding.last));
            break;
        case notary::ChainFinding::Kind::Twice:
            verdict.lines << QStringLiteral("缺口：第 %1 号有两份不同的证书：%2 和 %3")
                                 .arg(finding.number)
                                 .arg(name(finding.name), name(finding.other));
            break;
        case notary::ChainFinding::Kind::WrongPrevious:
            // `other` is the file holding number − 1, whose SHA-256 the `previous` field should
            // have matched.
            verdict.lines << QStringLiteral("缺口：第 %1 号证书（%2）的 previous 不是第 %3 号证书"
                                            "（%4）的 SHA-256")
                                 .arg(finding.number)
                                 .arg(name(finding.name))
                                 .arg(finding.number - 1)
                                 .arg(name(finding.other));
            break;
        case notary::ChainFinding::Kind::Abandoned:
            // Number 1 means the given-up commitments came before the first certificate. For
            // number 5 with count 2, the line says 2 were given up between certificates 4 and 5.
            verdict.lines << (finding.number == 1
                                  ? QStringLiteral("缺口：第 1 号证书之前，有 %1 个承诺公布后没有"
                                                   "完成抽取（放弃）")
                                        .arg(finding.count)
                                  : QStringLiteral("缺口：第 %1 号和第 %2 号证书之间，有 %3 个承诺"
                                                   "公布后没有完成抽取（放弃）")
                                        .arg(finding.number - 1)
                                        .arg(finding.number)
                                        .arg(finding.count));
            break;
        }
    }
    // The highest chain number held. The "whole chain" line claims 1 to this number and is written
    // only when there is at least one link and CheckChain found nothing.
    std::uint64_t last = 0;
    for (const notary::ChainLink& link : links)
        last = std::max(last, link.chain.number);
    if (!links.empty() && findings.empty())
        verdict.lines << QStringLiteral("证书链完整：第 1 到第 %1 号，没有缺口").arg(last);
    // Valid needs both conditions: every file valid and no chain finding.
    verdict.status = allValid && findings.empty() ? CertificateVerdictText::Valid
                                                  : CertificateVerdictText::Invalid;
    return verdict;
}

// argv[1] is tested before any QCoreApplication exists, so every other command line returns
// nothing and leaves the window start untouched.
std::optional<int> RunVerifyCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--verify") != 0)
        return std::nullopt;
    // Only for the arguments as the system gives them (UTF-16 on Windows): no window, no display.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly the program, "--verify" and one path; anything else prints the usage and exits 2,
    // the unchecked status.
    if (arguments.size() != 3) {
        WriteLine(QStringLiteral("用法：tavrin --verify 证书文件或证书文件夹"));
        return 2;
    }
    // A directory gets the folder check with all its lines printed. Anything else, a missing path
    // included, takes the single-file path, whose refusal yields status 2.
    if (QFileInfo(arguments[2]).isDir()) {
        const CertificateFolderVerdict verdict = VerifyCertificateFolder(arguments[2]);
        for (const QString& line : verdict.lines)
            WriteLine(line);
        // The Status enum values are the exit codes: 0 valid, 1 invalid, 2 unchecked.
        return verdict.status;
    }
    const CertificateVerdictText verdict = VerifyCertificateFile(arguments[2]);
    WriteLine(verdict.text);
    return verdict.status;
}

} // namespace tavrin::records
