// Checking a certificate of a verifiable draw from a file: the verdict text the window shows, and
// the command-line mode `tavrin --verify FILE`, which runs before any window exists.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavrin::records {

inline constexpr char kCertificateValid[] = "证书有效";
inline constexpr char kCertificateInvalid[] = "证书无效：";

// "证书有效", or "证书无效：" and the name of the first field that does not hold.
QString CertificateVerdict(const QByteArray& bytes);
// The largest certificate file that is read: one of a million results is about 12 MB.
inline constexpr qint64 kCertificateLimit = qint64{64} * 1024 * 1024;

// The verdict on the file at `path`; nothing when it cannot be read (a FIFO, a device or a
// folder is not read at all), with the reason in `why` when it is given.
std::optional<QString> VerifyCertificateFile(const QString& path, QString* why = nullptr);

// With "--verify FILE" as the first arguments: checks the file, prints the verdict on standard
// output in UTF-8 and gives the exit status (0 valid, 1 invalid, 2 when the file cannot be read
// or is not named). Nothing for any other command line, which starts the windows.
std::optional<int> RunVerifyCommand(int argc, char** argv);

} // namespace tavrin::records
