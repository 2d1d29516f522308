// The record: the running text of drawn numbers, and the record files it is saved to and read
// from. In memory a line break is "\n"; in a file it is CR LF. Files are written in UTF-8; they
// are read as UTF-8 when they are valid UTF-8 and as GB18030 (which covers GBK, the code page of
// Simplified Chinese Windows) otherwise.
#pragma once

#include "failures.h"

#include <QString>
#include <QtGlobal>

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

// The text a run of draws appends to the record: each number (UTF-8) followed by one blank, in
// order. AppendNumber(record, n) == record + NumbersText(one-element span of n).
QString NumbersText(std::span<const std::string> numbers);

// The record extended by a file's text. When the record is not empty and ends in something
// other than a blank or a line break, and the file's text starts with something other than a
// blank or a line break, one blank is put between them so that two numbers never run together.
QString AddText(const QString& record, const QString& fileText);

// What AddText appends to the record: the file's text, with the one blank in front when AddText
// puts one. AddText(record, fileText) == record + AddedText(record, fileText).
QString AddedText(const QString& record, const QString& fileText);

// Writes the record to `path` in UTF-8: line breaks become CR LF, leading U+FEFF characters are
// left out so that the file never starts with a byte-order mark, and nothing is added.
//
// The file is replaced atomically (a temporary file in the same folder, renamed over it once the
// whole text is written), so a failed save leaves the old file as it was. When the folder
// refuses the temporary file but the file itself may be written (a user's own file in a folder
// he cannot write to), the file is written in place instead; a failure in the middle of such a
// save is still reported, but the old text is lost.
//
// Throws EFCreateError ("Cannot create file \"<full path>\". <reason>") or EWriteError.
void WriteRecordFile(const QString& path, const QString& record);

// The whole text of a record file: a leading UTF-8 byte-order mark is dropped, CR LF and LF
// become "\n", a CR not followed by LF is dropped, a Ctrl-Z byte ends the text. The text up to
// the Ctrl-Z is decoded as a whole: as UTF-8 when it is valid UTF-8, else as GB18030, where only
// bytes that are no GB18030 either become U+FFFD. Throws EFileTooLarge for a file larger than
// kRecordFileLimit, before reading it, and EInOutError with the code of any other failure.
QString ReadRecordFile(const QString& path);

} // namespace tavrin::records
