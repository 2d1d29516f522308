// Arbitrary bytes as a certificate file, as `tavrin --verify` checks one: the verdict is valid,
// invalid with the name of one of the certificate's fields (the chain's among them) or no UTF-8
// text, never a crash, a sanitizer report or a hang; a valid one's place in the chain is read.
#include "certificatecheck.h"
#include "verifycommand.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    using tavrin::records::CertificateVerdictText;
    const CertificateVerdictText outcome = tavrin::records::CertificateVerdict(bytes);
    const QString& verdict = outcome.text;
    const QString invalid = QString::fromUtf8(tavrin::records::kCertificateInvalid);
    if (outcome.status == CertificateVerdictText::Valid &&
        verdict == QString::fromUtf8(tavrin::records::kCertificateValid)) {
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        if (const auto chain = tavrin::notary::CertificateChain(text); chain && chain->number == 0)
            std::abort();
        tavrin::notary::CertificateTextHash(text);
        return 0;
    }
    if (outcome.status == CertificateVerdictText::Unchecked &&
        verdict == QString::fromUtf8(tavrin::records::kCertificateNotUtf8))
        return 0;
    if (outcome.status != CertificateVerdictText::Invalid)
        std::abort();
    if (!verdict.startsWith(invalid))
        std::abort();
    const QByteArray field = verdict.mid(invalid.size()).toUtf8();
    const std::string_view name(field.constData(), std::size_t(field.size()));
    const auto names = tavrin::notary::FieldNames();
    const auto chain = tavrin::notary::ChainFieldNames();
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        std::find(chain.begin(), chain.end(), name) == chain.end())
        std::abort();
    return 0;
}
