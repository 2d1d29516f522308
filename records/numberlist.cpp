// Building a press's text and its number positions in one pass.
#include "numberlist.h"

#include "pages.h"

#include <QStringDecoder>

#include <algorithm>

namespace tavrin::records {

NumberList::NumberList(QChar last, std::span<const std::string> numbers)
    : NumberList(last, NumberTexts(numbers)) {}

NumberList::NumberList(QChar last, NumberTexts numbers) {
    // The texts are valid UTF-8: digits, signs and the locale's separator, or names, each
    // followed by its blank already. Not QString::fromUtf8, which would drop a U+FEFF at the
    // start of the first number.
    const bool blankFirst = !last.isNull() && last != u' ' && last != u'\n' && !numbers.empty();
    const std::string_view bytes = numbers.bytes();
    const std::size_t size = bytes.size() + (blankFirst ? 1 : 0);
    // UTF-8 never decodes to more UTF-16 units than it has bytes.
    text_ = QString(static_cast<qsizetype>(size), Qt::Uninitialized);
    AdviseLargePages(text_.data(), size * sizeof(QChar));
    char16_t* const begin = reinterpret_cast<char16_t*>(text_.data());
    char16_t* out = begin;
    if (blankFirst)
        *out++ = u' ';
    // Qt's decoder widens ASCII many bytes at a time.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out),
                               QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (end - text_.constData() == static_cast<qsizetype>(size)) {
        // A unit for every byte: ASCII, as every number is (valid UTF-8 takes more bytes than
        // units for any other character), so each text starts where its bytes do.
        std::vector<std::uint32_t> starts = std::move(numbers).takeStarts();
        if (blankFirst)
            for (std::uint32_t& start : starts)
                ++start;
        starts_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(starts));
        return;
    }
    text_.truncate(end - text_.constData());
    if (text_.size() < text_.capacity() / 2)
        text_.squeeze(); // names: three bytes a character

    // Where each text starts in UTF-16 rather than in bytes: one unit for each byte that starts
    // a character, two for one beyond the Basic Multilingual Plane (a four-byte lead).
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->reserve(numbers.size());
    std::uint32_t at = blankFirst ? 1 : 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        starts->push_back(at);
        for (const char byte : numbers.view(i)) {
            const auto b = static_cast<unsigned char>(byte);
            at += (b & 0xC0) != 0x80 ? 1 : 0;
            at += b >= 0xF0 ? 1 : 0;
        }
        ++at; // the blank after it
    }
    starts_ = std::move(starts);
}

NumberList NumberList::FromTexts(const QStringList& numbers) {
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(numbers.size()));
    for (const QString& number : numbers)
        bytes.push_back(number.toStdString());
    return NumberList(QChar(), bytes);
}

QStringView NumberList::at(qsizetype i) const {
    const qsizetype start = (*starts_)[static_cast<std::size_t>(i)];
    const qsizetype end =
        i + 1 < size() ? (*starts_)[static_cast<std::size_t>(i) + 1] - 1 : text_.size() - 1;
    return QStringView(text_).sliced(start, end - start);
}

QString NumberList::leading(qsizetype maxLength) const {
    if (isEmpty())
        return QString();
    const qsizetype from = (*starts_)[0];
    QStringView shown = QStringView(text_).sliced(from).chopped(1); // the blank after the last
    if (shown.size() > maxLength) {
        const qsizetype cut = shown.first(maxLength + 1).lastIndexOf(u' ');
        shown = shown.first(std::max<qsizetype>(cut, 0));
    }
    return shown.toString();
}

} // namespace tavrin::records
