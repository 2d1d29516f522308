// The record's words, split from its UTF-8 bytes.
#include "recordwords.h"

#include "words.h"

namespace tavrin::records {

RecordWords::RecordWords(const QString& record)
    : bytes_(record.toUtf8()), words_(SplitWords(std::string_view(
                                   bytes_.constData(), static_cast<std::size_t>(bytes_.size())))) {}

} // namespace tavrin::records
