// The record text rules and the record files: writing through the save helper, reading with
// POSIX calls so that a failure can be told by its errno.
#include "record.h"

#include "numberlist.h"
#include "savefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(Q_OS_WIN)
#include <io.h>
#endif

namespace tavrin::records {

namespace {

constexpr char kCtrlZ = '\x1a';
// How much a read with progress takes at a time.
constexpr qsizetype kReadChunk = qsizetype{4} * 1024 * 1024;

bool isBlankOrBreak(QChar c) {
    return c == u' ' || c == u'\n';
}

// Whether text after a record ending in `last` would start a word of its own.
bool endsWord(QChar last) {
    return !last.isNull() && !isBlankOrBreak(last);
}

// Whether adding the text to a record ending in `last` would run two words together.
bool needsBlank(QChar last, const QString& fileText) {
    return endsWord(last) && !fileText.isEmpty() && !isBlankOrBreak(fileText.front());
}

QChar lastOf(const QString& record) {
    return record.isEmpty() ? QChar() : record.back();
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
// pass, in place. Working on the bytes is safe because UTF-8 and GB18030 both keep CR, LF and
// Ctrl-Z as their ASCII bytes and never use those byte values inside a multi-byte character; a
// leading byte-order mark holds none of them either.
// `progress` is asked every few megabytes; false from it stops the work, and the bytes are then
// left half done.
bool normalizeBytes(QByteArray& bytes, const ReadProgress& progress) {
    char* const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (progress && in % kReadChunk == kReadChunk - 1 && !progress(in, size)) {
            return false;
        }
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
    return true;
}

[[noreturn]] void throwTooLarge(const QString& path) {
    throw EFileTooLarge(QString(QStringLiteral("Cannot read file \"") + ShownPath(path) +
                                QStringLiteral("\". The file is larger than %1 MiB")
                                    .arg(kRecordFileLimit / (1024 * 1024)))
                            .toStdString());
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
#if defined(EDQUOT) // no quotas in the Windows run-time's numbers
    case EDQUOT:
#endif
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

// The file opened for reading, not inherited by child processes; -1 and errno on failure.
int openForReading(const QString& path) {
#if defined(Q_OS_WIN)
    // By its UTF-16 name: the ANSI code page may lack the name's characters. In binary mode, so
    // that the run-time neither turns CR LF into LF nor stops at Ctrl+Z.
    return ::_wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // O_NONBLOCK: opening a FIFO must not wait for a writer; regular files ignore it.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
#endif
}

// The kind and size of an open file; false and errno on failure.
struct FileKind {
    bool regular = false;
    bool folder = false;
    qint64 size = 0;
};
bool kindOf(int fd, FileKind& kind) {
#if defined(Q_OS_WIN)
    struct _stat64 info {}; // the plain stat's size is 32 bits there
    if (::_fstat64(fd, &info) != 0) {
        return false;
    }
#else
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
#endif
    kind.regular = S_ISREG(info.st_mode);
    kind.folder = S_ISDIR(info.st_mode);
    kind.size = static_cast<qint64>(info.st_size);
    return true;
}

// The file's bytes, read to its end; nothing when `progress` asks to stop.
std::optional<QByteArray> readAll(const QString& path, const ReadProgress& progress) {
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        throw EInOutError(3);
    }
#if defined(Q_OS_WIN)
    // Windows reports a name part past its 255 UTF-16 units as a file not found; it is an invalid
    // name, as Linux says.
    for (const QStringView part : QStringView(QFileInfo(path).absoluteFilePath()).split(u'/')) {
        if (part.size() > 255) {
            throw EInOutError(3);
        }
    }
#endif
    const int fd = openForReading(path);
    if (fd < 0) {
        throw EInOutError(inOutCode(errno));
    }
    const Descriptor file(fd);

    FileKind info;
    if (!kindOf(fd, info)) {
        throw EInOutError(inOutCode(errno));
    }
    // A folder opens for reading on Linux; it and devices, pipes, sockets are no record files
    // (reading /dev/zero would never end).
    if (!info.regular) {
        throw EInOutError(inOutCode(info.folder ? EISDIR : EACCES));
    }

    if (!IsReadableSize(info.size)) {
        throwTooLarge(path);
    }

    QByteArray bytes;
    // One byte more than the size, so that a file at its size ends with the first read.
    qsizetype capacity = static_cast<qsizetype>(info.size) + 1;
    bytes.resize(capacity);
    qsizetype size = 0;
    for (;;) {
        if (size == capacity) {
            // The file grew while being read; it may not grow past the limit.
            if (!IsReadableSize(size)) {
                throwTooLarge(path);
            }
            capacity = std::min(capacity * 2, kRecordFileLimit + 1);
            bytes.resize(capacity);
        }
        const qsizetype chunk = progress ? std::min(capacity - size, kReadChunk) : capacity - size;
#if defined(Q_OS_WIN)
        const int got = ::_read(fd, bytes.data() + size, static_cast<unsigned>(chunk));
#else
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(chunk));
#endif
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
        if (progress && !progress(size, info.size)) {
            return std::nullopt;
        }
    }
    bytes.truncate(size);
    return bytes;
}

// The text of a file's bytes; `progress` hears of the work as two halves of the bytes' size, the
// line ends and then the decoding.
std::optional<RecordFileText> decodeRecord(QByteArray& bytes, const ReadProgress& progress) {
    const qint64 size = bytes.size();
    if (Utf16Encoding(bytes)) {
        // Its CR, LF and Ctrl-Z are units of two bytes: the line ends are taken from the text.
        std::optional<DecodedText> decoded =
            DecodeText(bytes, progress ? [&](qint64 done, qint64) { return progress(done, size); }
                                       : DecodeProgress());
        bytes = QByteArray();
        if (!decoded) {
            return std::nullopt;
        }
        QString& text = decoded->text;
        qsizetype replaced = decoded->replaced;
        if (const qsizetype end = text.indexOf(QChar(char16_t(kCtrlZ))); end >= 0) {
            text.truncate(end);
            // Places after the Ctrl-Z are no longer in the text: at most its U+FFFD count.
            replaced = std::min(replaced, text.count(QChar::ReplacementCharacter));
        }
        text.remove(u'\r');
        return RecordFileText{std::move(text), decoded->encoding, replaced};
    }
    if (!normalizeBytes(bytes, progress
                                   ? [&](qint64 done, qint64) { return progress(done, 2 * size); }
                                   : ReadProgress())) {
        return std::nullopt;
    }
    const qint64 left = bytes.size();
    std::optional<DecodedText> decoded = DecodeText(
        bytes, progress ? [&](qint64 done, qint64) {
            return progress(size + done * size / std::max<qint64>(left, 1), 2 * size);
        } : DecodeProgress());
    bytes = QByteArray(); // its memory goes back before the text is used
    if (!decoded) {
        return std::nullopt;
    }
    return RecordFileText{std::move(decoded->text), decoded->encoding, decoded->replaced};
}

} // namespace

QString AppendNumber(const QString& record, const QString& number) {
    return record + number + u' ';
}

QString NumbersText(std::span<const std::string> numbers) {
    return NumberList(QChar(), numbers).text();
}

QString AddText(const QString& record, const QString& fileText) {
    if (needsBlank(lastOf(record), fileText)) {
        return record + u' ' + fileText;
    }
    return record + fileText;
}

QString AddedText(QChar last, const QString& fileText) {
    if (needsBlank(last, fileText)) {
        return QChar(u' ') + fileText;
    }
    return fileText;
}

void WriteRecordFile(const QString& path, const QString& record, TextEncoding encoding) {
    // A leading U+FEFF would read as a byte-order mark in UTF-8, and readers (this one too) drop
    // it: the invisible characters are left out.
    QStringView text(record);
    while (encoding != TextEncoding::Gb18030 && !text.isEmpty() && text.front() == QChar(0xFEFF)) {
        text = text.sliced(1);
    }
    SaveFile(path, EncodeText(withCrLf(text.toString()), encoding));
}

RecordFileText ReadRecordFile(const QString& path) {
    std::optional<QByteArray> bytes = readAll(path, {});
    return *decodeRecord(*bytes, {});
}

std::optional<RecordFileText> ReadRecordFile(const QString& path, const ReadProgress& progress) {
    // Reading the bytes is the first third of the work, their line ends and decoding the rest.
    std::optional<QByteArray> bytes =
        readAll(path, [&](qint64 done, qint64 total) { return progress(done, 3 * total); });
    if (!bytes) {
        return std::nullopt;
    }
    const qint64 read = bytes->size();
    return decodeRecord(*bytes,
                        [&](qint64 done, qint64) { return progress(read + done, 3 * read); });
}

} // namespace tavrin::records
