// Reading a certificate of the verifiable draw back: its lines whatever their ends, and the check
// of every line against its form and against the recomputation from the lines above it.
#pragma once

#include "notary.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::notary {

// The field names of the certificate's lines in their order; the first line is "title". A
// chained certificate has four lines more after "time": "number", "previous", "abandoned" and
// "kept" (notary.h, Chain).
std::span<const std::string_view> FieldNames();
// The names of the chain's four lines.
std::span<const std::string_view> ChainFieldNames();

// Whether the bytes are UTF-8 text: valid UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without a NUL byte, which UTF-16 text has in nearly every character.
bool IsUtf8Text(std::string_view bytes);

// A line of the certificate's PDF that begins with this mark continues the line above it; no
// line of a certificate begins with it.
inline constexpr char kContinuationMark = '>';
// The heading of the notes below the certificate in its PDF: it and what follows are not read.
inline constexpr std::string_view kNotesHeading = "说明（不属于证书，不在任何哈希之内）";

// The lines of a certificate text as a copy through another system or editor, or out of its PDF,
// leaves them: a UTF-8 byte-order mark at the start left out; "\r\n", "\r" and "\n" each ending a
// line, the last with or without its end; a form feed (a page break) at the start of a line and
// the blank lines before it left out; a line that begins with the continuation mark joined to the
// one above without the mark; the notes heading and what follows it left out, and so are the blank
// lines at the end (empty, or only spaces and tabs). No hash covers these bytes.
std::vector<std::string> CertificateLines(std::string_view text);

// Checks a certificate text: first that its fifteen lines (nineteen when chained) are there in
// their order, each valid
// UTF-8 and named, then every value in its form and every derived value against its
// recomputation from the lines above it. Nothing when it holds; otherwise the name of the first
// field that does not.
std::optional<std::string_view> CheckCertificate(std::string_view text);

// The place in the chain of a certificate that CheckCertificate accepts; nothing for one made
// before the chain or one that does not hold.
std::optional<Chain> CertificateChain(std::string_view text);
// SHA-256 of the certificate's lines as CertificateLines reads them, each followed by "\n": for a
// certificate that holds, its CertificateHash, whatever its copy did to its line ends.
Digest CertificateTextHash(std::string_view text);

} // namespace tavrin::notary
