// The record: the running text of drawn numbers, and the record files it is saved to and read
// from. In memory a line break is "\n"; in a file it is CR LF. Files are read in UTF-8 or GB18030
// (textcodec.h) and written in UTF-8, or back in GB18030 when that is what they were read in.
#pragma once

#include "failures.h"
#include "textcodec.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tavrin::records {

// The largest record file that is read or added: 256 MiB. A larger file is refused before any
// of it is read, so that choosing a huge file by mistake cannot exhaust the memory.
inline constexpr qint64 kRecordFileLimit = qint64{256} * 1024 * 1024;

// Whether a record file of `size` bytes is read.
constexpr bool IsReadableSize(qint64 size) {
    return size <= kRecordFileLimit;
}

// A record file larger than kRecordFileLimit.
class EFileTooLarge : public Failure {
public:
    using Failure::Failure;
};

// The record followed by the number and one blank.
QString AppendNumber(const QString& record, const QString& number);

// The text a run of draws appends to an empty record, or one ending in a blank or a line break:
// each number (UTF-8) followed by one blank, in order. AppendNumber(record, n) == record +
// NumbersText(one-element span of n). NumberList (numberlist.h) gives what a press appends to
// any record.
QString NumbersText(std::span<const std::string> numbers);

// The record extended by a file's text. When the record is not empty and ends in something
// other than a blank or a line break, and the file's text starts with something other than a
// blank or a line break, one blank is put between them so that two numbers never run together.
QString AddText(const QString& record, const QString& fileText);

// What AddText appends to a record whose last character is `last` (QChar() for an empty record):
// the file's text, with the one blank in front when AddText puts one. AddText(record, fileText)
// == record + AddedText(last character of record, fileText).
QString AddedText(QChar last, const QString& fileText);

// Writes the record to `path` through SaveFile (savefile.h), in UTF-8 or, for a file that was read
// as GB18030, in GB18030: line breaks become CR LF and nothing is added. In UTF-8 leading U+FEFF
// characters are left out, so that the file never starts with a byte-order mark.
//
// Throws EFCreateError ("Cannot create file \"<full path>\". <reason>") or EWriteError.
void WriteRecordFile(const QString& path, const QString& record,
                     TextEncoding encoding = TextEncoding::Utf8);

// A record file's text, the encoding it was read in and how many places could not be read.
struct RecordFileText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    qsizetype replaced = 0;
};

// The whole text of a record file: CR LF and LF become "\n", a CR not followed by LF is dropped,
// a Ctrl-Z byte ends the text. The text up to the Ctrl-Z is decoded by the rule of textcodec.h,
// with U+FFFD for every place that cannot be read. Throws EFileTooLarge for a file larger than
// kRecordFileLimit, before reading it, and EInOutError with the code of any other failure.
RecordFileText ReadRecordFile(const QString& path);

// Called between the pieces of the work: how much of it is done, of how much. Returning false
// stops the read.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;
// The same read and decoded in pieces, asking `progress` after each; nothing when it said stop.
std::optional<RecordFileText> ReadRecordFile(const QString& path, const ReadProgress& progress);

} // namespace tavrin::records
