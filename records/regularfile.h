// Reading the whole of a small file that must be an ordinary file (a class list, a certificate):
// a FIFO, a device or a folder is refused before a byte is read, and opening never waits for a
// writer, so that choosing one cannot freeze the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tavrin::records {

enum class FileRefusal {
    None,
    Missing,    // no such file, or a folder on the way is missing
    Folder,     // a folder
    NotRegular, // a FIFO, a device, a socket
    TooLarge,   // larger than the limit given
    Unreadable, // the system refused to open or read it
};

struct RegularFileBytes {
    QByteArray bytes;
    FileRefusal refusal = FileRefusal::None;
    // The system's words for an Unreadable file.
    QString reason;
};

// The bytes of the ordinary file at `path`, at most `limit` of them; the refusal instead for
// anything else.
RegularFileBytes ReadRegularFile(const QString& path, qint64 limit);

// Why a file could not be read, in Chinese, as the end of a message ("这不是普通文件……").
QString RefusalText(const RegularFileBytes& read);

} // namespace tavrin::records
