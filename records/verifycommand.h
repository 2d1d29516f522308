// Checking a certificate of a verifiable draw from a file: the verdict text the window shows, and
// the command-line mode `tavrin --verify FILE`, which runs before any window exists.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tavrin::records {

inline constexpr char kCertificateValid[] = "证书有效";
inline constexpr char kCertificateInvalid[] = "证书无效：";
inline constexpr char kCertificateNotUtf8[] = "证书文件不是 UTF-8 文本";

// No certificate reaches this: its result holds at most 1,000,000 numbers and its excluded
// numbers come from a record, which is read up to 256 MiB.
inline constexpr qint64 kMostCertificateBytes = 320LL * 1024 * 1024;

// A verdict and the exit status of `--verify` that goes with it.
struct CertificateVerdictText {
    enum Status { Valid = 0, Invalid = 1, Unchecked = 2 };
    Status status = Unchecked;
    QString text;
};

// "证书有效"; "证书无效：" and the name of the first field that does not hold; or, for bytes
// that are no UTF-8 text (UTF-16, GB18030), "证书文件不是 UTF-8 文本", unchecked.
CertificateVerdictText CertificateVerdict(const QByteArray& bytes);
// The verdict on the file at `path`; unchecked, with the reason in Chinese, when it is missing,
// no regular file (a FIFO, a device), larger than any certificate or cannot be read.
CertificateVerdictText VerifyCertificateFile(const QString& path);

// The check of every certificate (each .txt file that begins with the certificate's title) in a
// folder and of the chain the numbered ones make: a line for each file with its verdict and its
// number, then each gap (a missing number, two certificates of one number, a previous hash that
// is not the hash of the certificate before, commitments given up between two certificates), or
// that the chain is whole. Valid when every certificate holds and the chain has no gap, Invalid
// otherwise, Unchecked when the folder holds no certificate or cannot be read.
struct CertificateFolderVerdict {
    CertificateVerdictText::Status status = CertificateVerdictText::Unchecked;
    QStringList lines;
};
CertificateFolderVerdict VerifyCertificateFolder(const QString& folder);

// With "--verify FILE" (or "--verify FOLDER") as the first arguments: checks the file, prints the
// verdict on standard output in UTF-8 and gives the exit status (0 valid, 1 invalid, 2 when the
// file cannot be read or checked, or is not named). Nothing for any other command line, which
// starts the windows.
std::optional<int> RunVerifyCommand(int argc, char** argv);

} // namespace tavrin::records
