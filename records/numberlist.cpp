// Building a press's text and its number positions in one pass.
#include "numberlist.h"

#include "pages.h"

#include <QStringDecoder>

#include <algorithm>

namespace tavrin::records {

NumberList::NumberList(QChar last, std::span<const std::string> numbers) {
    // The texts are valid UTF-8: digits, signs and the locale's separator, or names. Other than
    // ASCII, joined as bytes and decoded once: one allocation. Not QString::fromUtf8, which
    // would drop a U+FEFF at the start of the first number.
    const bool blankFirst = !last.isNull() && last != u' ' && last != u'\n' && !numbers.empty();
    std::size_t size = blankFirst ? 1 : 0;
    unsigned char seen = 0; // the bits of every byte: ASCII texts leave the top one clear
    for (const std::string& number : numbers) {
        size += number.size() + 1;
        for (const char byte : number)
            seen |= static_cast<unsigned char>(byte);
    }
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->reserve(numbers.size());
    AdviseLargePages(starts->data(), numbers.size() * sizeof(std::uint32_t));
    if (seen < 0x80) {
        // ASCII, as every number is: each byte is its own UTF-16 unit, written straight into the
        // text with no bytes joined first and no decoder.
        text_ = QString(static_cast<qsizetype>(size), Qt::Uninitialized);
        AdviseLargePages(text_.data(), size * sizeof(QChar));
        char16_t* out = reinterpret_cast<char16_t*>(text_.data());
        char16_t* const begin = out;
        if (blankFirst)
            *out++ = u' ';
        for (const std::string& number : numbers) {
            starts->push_back(static_cast<std::uint32_t>(out - begin));
            out = std::copy(number.begin(), number.end(), out);
            *out++ = u' ';
        }
        starts_ = std::move(starts);
        return;
    }
    std::string bytes;
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), size);
    if (blankFirst)
        bytes += ' ';
    for (const std::string& number : numbers) {
        starts->push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += number;
        bytes += ' ';
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Into a buffer of the right size: UTF-8 never decodes to more UTF-16 units than it has bytes.
    text_ = QString(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    AdviseLargePages(text_.data(), bytes.size() * sizeof(QChar));
    const QChar* end = decoder.appendToBuffer(
        text_.data(), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    text_.truncate(end - text_.constData());
    if (text_.size() < text_.capacity() / 2)
        text_.squeeze(); // names: three bytes a character

    {
        // Where each text starts in UTF-16 rather than in bytes: one unit for each byte that
        // starts a character, two for one beyond the Basic Multilingual Plane (a four-byte lead).
        std::uint32_t at = blankFirst ? 1 : 0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            (*starts)[i] = at;
            for (const char byte : numbers[i]) {
                const auto b = static_cast<unsigned char>(byte);
                at += (b & 0xC0) != 0x80 ? 1 : 0;
                at += b >= 0xF0 ? 1 : 0;
            }
            ++at; // the blank after it
        }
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
