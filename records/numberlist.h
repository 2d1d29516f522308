// The numbers of one press as the record gets them: one text holding each number followed by a
// blank, with one blank first when the press keeps off the record's last word, and where each
// number starts. Copies share the text, so the record, the list of presses and the big display
// hold one.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "numbertexts.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavrin::records {

class NumberList {
public:
    NumberList() = default;
    // The press of `numbers` (valid UTF-8) after a record whose last
    // character is `last` (QChar() for an empty record): each number followed by one blank, with
    // one blank in front when the record ends in anything other than a blank or a line break, so
    // that its first number never runs into the record's last word.
    NumberList(QChar last, NumberTexts numbers);
    NumberList(QChar last, std::span<const std::string> numbers);
    // The texts themselves (numbers, or names to show), after an empty record.
    static NumberList FromTexts(const QStringList& numbers);

    // Exactly what the press appends to the record.
    const QString& text() const { return text_; }
    qsizetype size() const { return starts_ ? static_cast<qsizetype>(starts_->size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    // The i-th number, below size().
    QStringView at(qsizetype i) const;
    // The numbers from the first, one blank between them, as many whole ones as fit in
    // `maxLength` characters.
    QString leading(qsizetype maxLength) const;

private:
    QString text_;
    // Where each number starts in the text; it runs to the blank before the next one.
    std::shared_ptr<const std::vector<std::uint32_t>> starts_;
};

} // namespace tavrin::records
