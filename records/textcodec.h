// The encodings of text files the tool reads (record files, class lists): UTF-8, GB18030, the
// superset of GBK that Notepad on Simplified Chinese Windows writes as "ANSI", and UTF-16 (what
// Notepad and Excel call "Unicode"), with or without its byte-order mark. Which one a file is in
// is decided on the evidence of its bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <string_view>

namespace tavrin::records {

enum class TextEncoding { Utf8, Gb18030, Utf16Le, Utf16Be };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    // How many places of the bytes could not be read as text and became U+FFFD: bytes of no
    // character, and NUL characters, which no text holds.
    qsizetype replaced = 0;
    // Whether the bytes started with the UTF-8 byte-order mark (which is not in the text).
    bool byteOrderMark = false;
};

// How a run of bytes reads as UTF-8: the multi-byte sequences that are valid, and the places
// that are not (each maximal invalid part counts once, as a decoder gives one U+FFFD for it).
struct Utf8Evidence {
    qsizetype validSequences = 0;
    qsizetype invalidPlaces = 0;
};
Utf8Evidence WeighUtf8(QByteArrayView bytes);

// A file is read as UTF-8 when it starts with the byte-order mark, or when it has no invalid
// place, or when its valid multi-byte sequences outnumber its invalid places at least this many
// times to one. GBK text reads as UTF-8 by chance in about one valid sequence for every four
// invalid places, and in no run of more than three characters passes this bar; a UTF-8 file
// with a stray or cut-off byte among its Chinese characters does. Otherwise it is GB18030.
inline constexpr qsizetype kUtf8Evidence = 4;

// The UTF-16 byte order of bytes that are UTF-16: by their byte-order mark, or without one by
// the pattern of their zero bytes (the high bytes of Latin characters, digits, blanks and line
// ends: at least a quarter of the units and two of them have one on the same side, and the other
// side has hardly any). Nothing for other bytes.
std::optional<TextEncoding> Utf16Encoding(QByteArrayView bytes);

// The text of a file's bytes: UTF-16 when Utf16Encoding says so; else by the UTF-8 rule above,
// except that bytes the rule gives to GB18030 are read as UTF-8 when GB18030 could not read
// more of them (a UTF-8 text with a stray byte and few Chinese characters). U+FFFD for every
// place that cannot be read, and for every NUL.
DecodedText DecodeText(QByteArrayView bytes);

// Called between the pieces of a long decoding: how many bytes are done, of how many. Returning
// false stops it.
using DecodeProgress = std::function<bool(qint64 done, qint64 total)>;
// The same decoded in pieces, asking `progress` after each; nothing when it said stop.
std::optional<DecodedText> DecodeText(QByteArrayView bytes, const DecodeProgress& progress);

// The bytes of `text` in the encoding: UTF-8 without a byte-order mark, or GB18030. Text read
// as UTF-16 is written in UTF-8. A text that
// GB18030 as converted here cannot hold (a system with GBK alone) is written in UTF-8, which
// holds every character, so that nothing of it is lost.
QByteArray EncodeText(QStringView text, TextEncoding encoding);

// Whether GB18030 can be read and written here: with Qt's ICU support, and on Windows, where
// the system's code page 54936 (or 936, GBK, where it lacks that one) stands in.
bool Gb18030Available();
// Whether the whole of GB18030 converts here, its four-byte characters and the places it cannot
// read (as U+FFFD) included: not where GBK stands in (Wine has no code page 54936).
bool Gb18030Complete();

// A name as it is shown among others (a student's beside the next one's number): without its
// direction controls (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C), and isolated
// between U+2068 and U+2069, so that its direction never turns its neighbours around.
QString IsolatedText(QStringView text);

// The UTF-8 texts of the generation library as Qt text.
QString FromUtf8(std::string_view text);

} // namespace tavrin::records
