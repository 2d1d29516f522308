// The record text rules and the record files: writing through QSaveFile, reading with POSIX calls
// so that a failure can be told by its errno, and the choice between UTF-8 and GB18030 on reading.
#include "record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

#include <algorithm>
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

// Whether adding the text to the record would run two words together.
bool needsBlank(const QString& record, const QString& fileText) {
    return !record.isEmpty() && !isBlankOrBreak(record.back()) && !fileText.isEmpty() &&
           !isBlankOrBreak(fileText.front());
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

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomSize = sizeof kUtf8Bom - 1;

// Drops a leading UTF-8 byte-order mark, cuts the bytes at the first Ctrl-Z, turns CR LF into LF
// and drops a CR not followed by LF; one pass, in place. Working on the bytes is safe because
// UTF-8 and GB18030 both keep CR, LF and Ctrl-Z as their ASCII bytes and never use those byte
// values inside a multi-byte character.
void normalizeBytes(QByteArray& bytes) {
    char* const data = bytes.data();
    const qsizetype size = bytes.size();
    const qsizetype from = QByteArrayView(bytes).startsWith(kUtf8Bom) ? kUtf8BomSize : 0;
    qsizetype out = 0;
    for (qsizetype in = from; in < size; ++in) {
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

// The text of the normalized bytes: UTF-8 when they are valid UTF-8, which is what this program
// writes and what a file of plain digits and blanks is; otherwise GB18030, the superset of GBK
// that record files written on Simplified Chinese Windows are in. The UTF-8 decoding doubles as
// the validity check, so a UTF-8 file is decoded once. Any U+FEFF left after the dropped mark is
// kept as a character: ConvertInitialBom stops the decoders from taking it for a second mark.
QString decode(QByteArray& bytes) {
    constexpr auto flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder utf8(QStringConverter::Utf8, flags);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder gb18030("GB18030", flags);
    if (!gb18030.isValid()) {
        return text; // a Qt without ICU: the UTF-8 reading, with U+FFFD for what it could not read
    }
    text = QString(); // its memory goes back before the second reading takes as much
    // The ICU decoder silently drops an incomplete character at the end of its input even when
    // stateless; a final LF makes it give U+FFFD for those bytes, and is then taken off again.
    bytes.append('\n');
    text = gb18030(bytes);
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    return text;
}

// UTF-8 without a byte-order mark: a leading U+FEFF would be one, and readers (this one too)
// would drop it, so the invisible characters are left out here.
QByteArray encode(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QChar(0xFEFF)) {
        ++start;
    }
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder(QStringView(text).sliced(start));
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

[[noreturn]] void throwTooLarge(const QString& path) {
    throw EFileTooLarge(
        (QStringLiteral("Cannot read file \"") + shownPath(path) +
         QStringLiteral("\". The file is larger than %1 MiB").arg(kRecordFileLimit / (1024 * 1024)))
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

    if (!IsReadableSize(info.st_size)) {
        throwTooLarge(path);
    }

    QByteArray bytes;
    // One byte more than the size, so that a file at its size ends with the first read.
    qsizetype capacity = static_cast<qsizetype>(info.st_size) + 1;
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

QString NumbersText(std::span<const std::string> numbers) {
    // Joined as bytes and decoded once: one allocation, and the decoder's ASCII fast path.
    std::size_t size = 0;
    for (const std::string& number : numbers) {
        size += number.size() + 1;
    }
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& number : numbers) {
        bytes += number;
        bytes += ' ';
    }
    // Not QString::fromUtf8, which would drop a U+FEFF at the start of the first number.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString AddText(const QString& record, const QString& fileText) {
    if (needsBlank(record, fileText)) {
        return record + u' ' + fileText;
    }
    return record + fileText;
}

QString AddedText(const QString& record, const QString& fileText) {
    if (needsBlank(record, fileText)) {
        return QChar(u' ') + fileText;
    }
    return fileText;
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
    // A folder that refuses the temporary file (EACCES) may still hold a file the user may write:
    // that file is then written in place, and the failure of a write can no longer be undone.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        throwCreateFailure(path, openFailureReason(path, file));
    }
    if (file.write(bytes) != bytes.size()) {
        // The temporary file goes and the old file stays; written in place, the old text is lost.
        file.cancelWriting();
        throw EWriteError();
    }
    if (!file.commit()) { // a failed commit removes the temporary file
        throw EWriteError();
    }
}

QString ReadRecordFile(const QString& path) {
    QByteArray bytes = readAll(path);
    normalizeBytes(bytes);
    return decode(bytes);
}

} // namespace tavrin::records
