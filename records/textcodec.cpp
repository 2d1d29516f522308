// Weighing bytes as UTF-8, and decoding and encoding with Qt's converters; GB18030 through the
// converter Qt offers by name, or on Windows without it through the system's code page.
#include "textcodec.h"

#include <QStringConverter>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>

namespace tavrin::records {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomSize = sizeof kUtf8Bom - 1;
// U+FEFF in GB18030, its byte-order mark.
constexpr char kGb18030Bom[] = "\x84\x31\x95\x33";
constexpr qsizetype kGb18030BomSize = sizeof kGb18030Bom - 1;

// Any U+FEFF left after a dropped mark is kept as a character: ConvertInitialBom stops the
// decoders from taking it for a mark.
constexpr auto kDecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

qsizetype CountReplacements(QStringView text) {
    return text.count(QChar::ReplacementCharacter);
}

} // namespace

Utf8Evidence WeighUtf8(QByteArrayView bytes) {
    Utf8Evidence evidence;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at != end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The continuation bytes the lead asks for, and the range of the first of them, which
        // rules out overlong forms, surrogates and values beyond U+10FFFF.
        int needed = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            ++evidence.invalidPlaces;
            ++at;
            continue;
        }
        const auto* next = at + 1;
        bool valid = true;
        for (int i = 0; i < needed; ++i, ++next) {
            const unsigned char lowest = i == 0 ? low : 0x80;
            const unsigned char highest = i == 0 ? high : 0xBF;
            if (next == end || *next < lowest || *next > highest) {
                valid = false;
                break;
            }
        }
        // An invalid sequence is one place up to the byte that broke it, which starts afresh.
        if (valid)
            ++evidence.validSequences;
        else
            ++evidence.invalidPlaces;
        at = next;
    }
    return evidence;
}

QString IsolatedText(QStringView text) {
    QString shown;
    shown.reserve(text.size() + 2);
    shown += QChar(0x2068);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
                             u == 0x200E || u == 0x200F || u == 0x061C;
        if (!control)
            shown += c;
    }
    shown += QChar(0x2069);
    return shown;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// GB18030 through Qt where Qt has it (its ICU support); on Windows without it, through the
// system's own code page: 54936 (GB18030) where the system has it, else 936 (GBK, what
// Notepad writes as "ANSI" on Simplified Chinese Windows).
bool QtHasGb18030() {
    static const bool available = QStringDecoder("GB18030").isValid();
    return available;
}

#if defined(Q_OS_WIN)
UINT GbCodePage() {
    static const UINT page = IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

QString DecodeGbBySystem(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return QString();
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(GbCodePage(), 0, bytes.data(), size, nullptr, 0);
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(GbCodePage(), 0, bytes.data(), size,
                        reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

QByteArray EncodeGbBySystem(QStringView text) {
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(GbCodePage(), 0, wide, size, nullptr, 0, nullptr, nullptr);
    QByteArray encoded(bytes, Qt::Uninitialized);
    WideCharToMultiByte(GbCodePage(), 0, wide, size, encoded.data(), bytes, nullptr, nullptr);
    return encoded;
}
#endif

} // namespace

bool Gb18030Available() {
#if defined(Q_OS_WIN)
    return true;
#else
    return QtHasGb18030();
#endif
}

bool Gb18030Complete() {
#if defined(Q_OS_WIN)
    return QtHasGb18030() || GbCodePage() == 54936;
#else
    return QtHasGb18030();
#endif
}

namespace {

// How much is decoded at a time.
constexpr qsizetype kDecodePiece = qsizetype{8} * 1024 * 1024;

// Where a piece may end: after a byte below 0x30, which is never part of a UTF-8 or GB18030
// character of several bytes, so the pieces decode as the whole would. The whole rest when no
// such byte comes soon enough.
qsizetype PieceEnd(QByteArrayView bytes, qsizetype from) {
    if (bytes.size() - from <= kDecodePiece)
        return bytes.size();
    const qsizetype reach = std::min(bytes.size(), from + 2 * kDecodePiece);
    for (qsizetype at = from + kDecodePiece; at < reach; ++at)
        if (static_cast<unsigned char>(bytes[at - 1]) < 0x30)
            return at;
    return bytes.size();
}

// A whole piece of GB18030 bytes as text, U+FFFD where they cannot be read.
QString DecodeGb(QByteArrayView piece) {
#if defined(Q_OS_WIN)
    if (!QtHasGb18030())
        return DecodeGbBySystem(piece);
#endif
    // The ICU decoder keeps an incomplete character at the end of its input back, waiting for
    // more; a final LF makes it give U+FFFD for those bytes, and is then taken off.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(piece);
    text += decoder(QByteArrayView("\n", 1));
    text.chop(1);
    return text;
}

} // namespace

std::optional<TextEncoding> Utf16Encoding(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView("\xFF\xFE", 2)))
        return TextEncoding::Utf16Le;
    if (bytes.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return TextEncoding::Utf16Be;
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype zeroFirst = 0; // zero bytes first in their unit (the high byte in big-endian)
    qsizetype zeroSecond = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        zeroFirst += bytes[at] == '\0';
        zeroSecond += bytes[at + 1] == '\0';
    }
    const qsizetype units = bytes.size() / 2;
    const auto pattern = [units](qsizetype high, qsizetype low) {
        return high >= 2 && 4 * high >= units && 16 * low <= high;
    };
    if (pattern(zeroSecond, zeroFirst))
        return TextEncoding::Utf16Le;
    if (pattern(zeroFirst, zeroSecond))
        return TextEncoding::Utf16Be;
    return std::nullopt;
}

namespace {

// U+0000 is no character of a text: each becomes U+FFFD and counts as a place not read.
qsizetype ReplaceNuls(QString& text, qsizetype from) {
    qsizetype replaced = 0;
    QChar* const data = text.data();
    for (qsizetype at = from; at < text.size(); ++at) {
        if (data[at].isNull()) {
            data[at] = QChar::ReplacementCharacter;
            ++replaced;
        }
    }
    return replaced;
}

// The U+FFFD units the UTF-16 bytes hold as characters of their own.
qsizetype Utf16Replacements(QByteArrayView bytes, bool littleEndian) {
    qsizetype count = 0;
    const char first = littleEndian ? '\xFD' : '\xFF';
    const char second = littleEndian ? '\xFF' : '\xFD';
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
        count += bytes[at] == first && bytes[at + 1] == second;
    return count;
}

std::optional<DecodedText> DecodeUtf16(QByteArrayView bytes, TextEncoding encoding,
                                       const DecodeProgress& progress) {
    const bool littleEndian = encoding == TextEncoding::Utf16Le;
    DecodedText decoded;
    decoded.encoding = encoding;
    if (bytes.startsWith(littleEndian ? QByteArrayView("\xFF\xFE", 2)
                                      : QByteArrayView("\xFE\xFF", 2)))
        bytes = bytes.sliced(2);
    decoded.text.reserve(bytes.size() / 2);
    qsizetype from = 0;
    do {
        // Pieces of whole units that never end between the two halves of a surrogate pair.
        qsizetype end = std::min(bytes.size(), from + kDecodePiece);
        if (end < bytes.size()) {
            const unsigned char high =
                static_cast<unsigned char>(bytes[littleEndian ? end - 1 : end - 2]);
            if (high >= 0xD8 && high <= 0xDB)
                end -= 2;
        }
        const QByteArrayView piece = bytes.sliced(from, end - from);
        const qsizetype before = decoded.text.size();
        QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               kDecoderFlags);
        decoded.text += decoder(piece); // U+FFFD for an odd last byte
        // Qt passes a surrogate without its other half through; it is no character.
        QChar* const units = decoded.text.data();
        for (qsizetype at = before; at < decoded.text.size(); ++at) {
            if (units[at].isHighSurrogate() && at + 1 < decoded.text.size() &&
                units[at + 1].isLowSurrogate())
                ++at;
            else if (units[at].isSurrogate())
                units[at] = QChar::ReplacementCharacter;
        }
        decoded.replaced += CountReplacements(QStringView(decoded.text).sliced(before)) -
                            Utf16Replacements(piece, littleEndian);
        decoded.replaced += ReplaceNuls(decoded.text, before);
        from = end;
        if (progress && !progress(from, bytes.size()))
            return std::nullopt;
    } while (from < bytes.size());
    return decoded;
}

// Decodes `bytes` as UTF-8 or GB18030 into `decoded`, in pieces; false when `progress` said stop.
bool DecodeAs(bool utf8, QByteArrayView bytes, DecodedText& decoded,
              const DecodeProgress& progress) {
    decoded.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    decoded.text.clear();
    decoded.text.reserve(bytes.size());
    decoded.replaced = 0;
    // Replacement characters that were in the file as characters are no loss; only those the
    // decoding made are counted.
    const QByteArrayView replacement =
        utf8 ? QByteArrayView("\xEF\xBF\xBD", 3) : QByteArrayView("\x84\x31\xA4\x37", 4);
    qsizetype from = 0;
    do {
        const qsizetype end = PieceEnd(bytes, from);
        const QByteArrayView piece = bytes.sliced(from, end - from);
        const qsizetype before = decoded.text.size();
        if (utf8) {
            QStringDecoder decoder(QStringConverter::Utf8, kDecoderFlags);
            decoded.text += decoder(piece);
        } else {
            decoded.text += DecodeGb(piece);
        }
        decoded.replaced +=
            CountReplacements(QStringView(decoded.text).sliced(before)) - piece.count(replacement);
        decoded.replaced += ReplaceNuls(decoded.text, before);
        from = end;
        if (progress && !progress(from, bytes.size()))
            return false;
    } while (from < bytes.size());
    return true;
}

} // namespace

DecodedText DecodeText(QByteArrayView bytes) {
    return *DecodeText(bytes, {});
}

std::optional<DecodedText> DecodeText(QByteArrayView bytes, const DecodeProgress& progress) {
    DecodedText decoded;
    decoded.byteOrderMark = bytes.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomSize));
    if (decoded.byteOrderMark)
        bytes = bytes.sliced(kUtf8BomSize);
    else if (const std::optional<TextEncoding> utf16 = Utf16Encoding(bytes))
        return DecodeUtf16(bytes, *utf16, progress);
    // GB18030's own mark, which EncodeText writes where the evidence alone would mistake the
    // bytes for UTF-8.
    const bool gbMark = !decoded.byteOrderMark && Gb18030Available() &&
                        bytes.startsWith(QByteArrayView(kGb18030Bom, kGb18030BomSize));
    if (gbMark)
        bytes = bytes.sliced(kGb18030BomSize);
    const Utf8Evidence evidence = WeighUtf8(bytes);
    const bool utf8 =
        !gbMark &&
        (decoded.byteOrderMark || evidence.invalidPlaces == 0 ||
         evidence.validSequences >= kUtf8Evidence * evidence.invalidPlaces || !Gb18030Available());
    if (!DecodeAs(utf8, bytes, decoded, progress))
        return std::nullopt;
    // Bytes that GB18030 reads no better than UTF-8 are UTF-8 with a few stray bytes.
    if (!utf8 && !gbMark && decoded.replaced - bytes.count('\0') >= evidence.invalidPlaces)
        DecodeAs(true, bytes, decoded, {});
    return decoded;
}

namespace {

QByteArray EncodeGb18030(QStringView text) {
    if (QtHasGb18030()) {
        QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
        return encoder(text);
    }
#if defined(Q_OS_WIN)
    return EncodeGbBySystem(text);
#else
    return QByteArray();
#endif
}

} // namespace

QByteArray EncodeText(QStringView text, TextEncoding encoding) {
    if (encoding == TextEncoding::Gb18030 && Gb18030Available()) {
        QByteArray bytes = EncodeGb18030(text);
        // A text with "\uFFFD" in it, or starting with U+FEFF, can encode to bytes that the
        // evidence reads as UTF-8 or that start with the mark: then the mark goes first, so that
        // the file reads back as the text it was saved from.
        const DecodedText back = DecodeText(bytes);
        if (back.encoding == TextEncoding::Gb18030 && back.text == text)
            return bytes;
        bytes.prepend(kGb18030Bom, kGb18030BomSize);
        // With GBK standing in, the text may hold characters that it has no bytes for: then the
        // text is written in UTF-8.
        if (Gb18030Complete() || DecodeText(bytes).text == text)
            return bytes;
    }
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder(text);
}

} // namespace tavrin::records
