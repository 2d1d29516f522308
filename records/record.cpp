// The record text rules and the record files: writing through QSaveFile, reading with POSIX calls
// so that a failure can be told by its errno.
#include "record.h"

#include "failures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::records {

namespace {

constexpr char kCtrlZ = '\x1a';

bool isBlankOrBreak(QChar c) {
    return c == u' ' || c == u'\n';
}

// The record with each "\n" as CR LF; one pass.
QString withCrLf(const QString& record) {
    const qsizetype breaks = record.count(u'\n');
    if (breaks == 0) {
        return record;
    }
    QString out;
    out.reserve(record.size() + breaks);
    for (const QChar c : record) {
        if (c == u'\n') {
            out += u'\r';
        }
        out += c;
    }
    return out;
}

// Cuts the bytes at the first Ctrl-Z, turns CR LF into LF and drops a CR not followed by LF; one
// pass, in place. Working on the bytes is safe because the system encoding keeps CR, LF and
// Ctrl-Z as their ASCII bytes and never uses those byte values inside a multi-byte character.
void normalizeLineEnds(QByteArray& bytes) {
    char* const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        const char c = data[in];
        if (c == kCtrlZ) {
            break;
        }
        if (c == '\r') {
            continue; // a CR LF keeps only its LF, a lone CR goes
        }
        data[out++] = c;
    }
    bytes.truncate(out);
}

// Every record text survives a save and a read, a leading U+FEFF included: the decoder keeps an
// initial byte-order mark as a character, and a stateless decoder turns an incomplete character
// at the end into U+FFFD instead of holding it back.
QString decode(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless |
                                                         QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QByteArray encode(const QString& text) {
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    return encoder(text);
}

// The errno the system would give for a name it refuses, found before anything is opened; 0 when
// the name may be tried. QSaveFile would take a NUL as the end of the name (and write to the
// shortened one), and on Linux it creates an unnamed file in the folder and gives it its name
// only at commit, so a name too long would otherwise pass open() and fail only at the end.
int refusedName(const QString& path) {
    if (path.isEmpty()) {
        return ENOENT;
    }
    if (path.contains(QChar(u'\0'))) {
        return EINVAL;
    }
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (native.size() >= PATH_MAX) {
        return ENAMETOOLONG;
    }
    for (const QByteArray& part : native.split('/')) {
        if (part.size() > NAME_MAX) {
            return ENAMETOOLONG;
        }
    }
    return 0;
}

// The full path for a message; a NUL would cut the message short, it is shown as U+FFFD.
QString shownPath(QString path) {
    path.replace(QChar(u'\0'), QChar::ReplacementCharacter);
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void throwCreateFailure(const QString& path, const QString& reason) {
    throw EFCreateError((QStringLiteral("Cannot create file \"") + shownPath(path) +
                         QStringLiteral("\". ") + reason)
                            .toStdString());
}

// The system's text for an open() of the save file that failed. QSaveFile words an existing file
// it may not write in its own way; that case gets the system's text here. Otherwise its error
// string is the system's text for the failed create of the temporary file, e.g. "No such file or
// directory".
QString openFailureReason(const QString& path, const QSaveFile& file) {
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        return qt_error_string(errno);
    }
    return file.errorString();
}

// The I/O error code a user is told for a failed read, from the system's errno.
int inOutCode(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return 2; // File not found
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EILSEQ:
        return 3; // Invalid filename
    case EMFILE:
    case ENFILE:
        return 4; // Too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5; // File access denied
    case ENOSPC:
    case EDQUOT:
        return 101; // Disk full
    default:
        break;
    }
    // Any other errno is passed on as the code ("I/O error 9"), except the few whose numbers are
    // codes of other failures (EIO is 5, "File access denied"): those are passed on raised by
    // 1000, so EIO reads "I/O error 1005".
    switch (error) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 100:
    case 101:
    case 106:
        return 1000 + error;
    default:
        return error;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }

private:
    int fd_;
};

// The file's bytes, read to its end.
QByteArray readAll(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        throw EInOutError(3);
    }
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // O_NONBLOCK: opening a FIFO must not wait for a writer; regular files ignore it.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw EInOutError(inOutCode(errno));
    }
    const Descriptor file(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw EInOutError(inOutCode(errno));
    }
    // A folder opens for reading on Linux; it and devices, pipes, sockets are no record files
    // (reading /dev/zero would never end).
    if (!S_ISREG(info.st_mode)) {
        throw EInOutError(inOutCode(S_ISDIR(info.st_mode) ? EISDIR : EACCES));
    }

    QByteArray bytes;
    // One byte more than the size, so that a file at its size ends with the first read.
    qsizetype capacity = static_cast<qsizetype>(info.st_size) + 1;
    bytes.resize(capacity);
    qsizetype size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2; // the file grew while being read
            bytes.resize(capacity);
        }
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(capacity - size));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError(inOutCode(errno));
        }
        if (got == 0) {
            break;
        }
        size += got;
    }
    bytes.truncate(size);
    return bytes;
}

} // namespace

QString AppendNumber(const QString& record, const QString& number) {
    return record + number + u' ';
}

QString AddText(const QString& record, const QString& fileText) {
    if (!record.isEmpty() && !isBlankOrBreak(record.back()) && !fileText.isEmpty() &&
        !isBlankOrBreak(fileText.front())) {
        return record + u' ' + fileText;
    }
    return record + fileText;
}

void WriteRecordFile(const QString& path, const QString& record) {
    const QByteArray bytes = encode(withCrLf(record));

    if (const int error = refusedName(path)) {
        throwCreateFailure(path, qt_error_string(error));
    }
    if (QFileInfo(path).isDir()) {
        throwCreateFailure(path, qt_error_string(EISDIR));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throwCreateFailure(path, openFailureReason(path, file));
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting(); // the temporary file goes, the old file stays
        throw EWriteError();
    }
    if (!file.commit()) { // a failed commit removes the temporary file
        throw EWriteError();
    }
}

QString ReadRecordFile(const QString& path) {
    QByteArray bytes = readAll(path);
    normalizeLineEnds(bytes);
    return decode(bytes);
}

} // namespace tavrin::records
