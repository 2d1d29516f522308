// The record: the running text of drawn numbers, and the record files it is saved to and read
// from. In memory a line break is "\n"; in a file it is CR LF, in the system's 8-bit encoding.
#pragma once

#include <QString>

namespace tavrin::records {

// The record followed by the number and one blank.
QString AppendNumber(const QString& record, const QString& number);

// The record extended by a file's text. When the record is not empty and ends in something
// other than a blank or a line break, and the file's text starts with something other than a
// blank or a line break, one blank is put between them so that two numbers never run together.
QString AddText(const QString& record, const QString& fileText);

// Writes the record to `path`, replacing the file only once the whole text is written: line
// breaks become CR LF, the text is encoded in the system's encoding, no byte-order mark.
// Throws EFCreateError ("Cannot create file \"<full path>\". <reason>") or EWriteError; on
// either the old file is left as it was.
void WriteRecordFile(const QString& path, const QString& record);

// The whole text of a record file: CR LF and LF become "\n", a CR not followed by LF is
// dropped, a Ctrl-Z byte ends the text. Throws EInOutError with the code of the failure.
QString ReadRecordFile(const QString& path);

} // namespace tavrin::records
