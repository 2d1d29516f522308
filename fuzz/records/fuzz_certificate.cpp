// Arbitrary bytes as a certificate file, as `tavrin --verify` checks one: the verdict is valid
// or invalid with the name of one of the certificate's fields, never a crash, a sanitizer report
// or a hang.
#include "notary.h"
#include "verifycommand.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString verdict = tavrin::records::CertificateVerdict(bytes);
    const QString invalid = QString::fromUtf8(tavrin::records::kCertificateInvalid);
    if (verdict == QString::fromUtf8(tavrin::records::kCertificateValid))
        return 0;
    if (!verdict.startsWith(invalid))
        std::abort();
    const QByteArray field = verdict.mid(invalid.size()).toUtf8();
    const auto names = tavrin::notary::FieldNames();
    if (std::find(names.begin(), names.end(),
                  std::string_view(field.constData(), std::size_t(field.size()))) == names.end())
        std::abort();
    return 0;
}
