// Building a press's text and its number positions in one pass.
#include "numberlist.h"

#include <QStringDecoder>

#include <algorithm>

namespace tavrin::records {

NumberList::NumberList(QChar last, std::span<const std::string> numbers) {
    // Joined as bytes and decoded once: one allocation, and the decoder's ASCII fast path. Not
    // QString::fromUtf8, which would drop a U+FEFF at the start of the first number.
    const bool blankFirst = !last.isNull() && last != u' ' && last != u'\n' && !numbers.empty();
    std::size_t size = blankFirst ? 1 : 0;
    for (const std::string& number : numbers)
        size += number.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    if (blankFirst)
        bytes += ' ';
    for (const std::string& number : numbers) {
        bytes += number;
        bytes += ' ';
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    text_ = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));

    // Number texts are ASCII but for the separator; the positions are read off the decoded text,
    // where each number is followed by its blank.
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->reserve(numbers.size());
    qsizetype at = blankFirst ? 1 : 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        starts->push_back(static_cast<std::uint32_t>(at));
        at = text_.indexOf(u' ', at) + 1;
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
    const qsizetype end = i + 1 < size() ? (*starts_)[static_cast<std::size_t>(i) + 1] - 1
                                         : text_.size() - 1;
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
