// Ordinary files read with POSIX calls (the Windows run-time's on Windows): opened without
// waiting, looked at through the descriptor, read to the end.
#include "regularfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavrin::records {

namespace {

// Gives a descriptor, or -1 with errno set by the open call; on POSIX an open cut short by a
// signal is tried again, and on Windows the name is passed as UTF-16 with native separators,
// opened in binary mode and not inherited.
int OpenWithoutWaiting(const QString& path) {
#if defined(Q_OS_WIN)
    return ::_wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    int fd;
    do {
        // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; files ignore it.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
#endif
}

// The result carries no bytes; the system's reason is filled in only when a nonzero errno is
// given, so Missing, Folder, NotRegular and TooLarge leave it empty.
RegularFileBytes Refused(FileRefusal refusal, int error = 0) {
    RegularFileBytes read;
    read.refusal = refusal;
    // The run-time's words: on Windows Qt would take the errno for a Windows error code.
    if (error != 0)
        read.reason = QString::fromLocal8Bit(std::strerror(error));
    return read;
}

// Type and size are taken from the descriptor already open, so what is checked is what gets read.
RegularFileBytes FromOpenFile(int fd, qint64 limit) {
#if defined(Q_OS_WIN)
    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0)
        return Refused(FileRefusal::Unreadable, errno);
#else
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Refused(FileRefusal::Unreadable, errno);
#endif
    if (S_ISDIR(info.st_mode))
        return Refused(FileRefusal::Folder);
    if (!S_ISREG(info.st_mode))
        return Refused(FileRefusal::NotRegular);
    if (info.st_size > limit)
        return Refused(FileRefusal::TooLarge);
    RegularFileBytes read;
    // One byte past the limit tells a file that grew past it.
    read.bytes.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size, limit) + 1));
    qsizetype size = 0;
    for (;;) {
        // A file that reports size 0 but has content starts with a 1-byte buffer that doubles (2,
        // 4, …, 64) and is then capped at limit + 1, here 101; once 101 bytes are in, it is
        // refused.
        if (size == read.bytes.size()) {
            if (size > limit)
                return Refused(FileRefusal::TooLarge);
            read.bytes.resize(static_cast<qsizetype>(std::min<qint64>(2 * size, limit + 1)));
        }
        const qsizetype room = read.bytes.size() - size;
#if defined(Q_OS_WIN)
        const int got = ::_read(fd, read.bytes.data() + size, static_cast<unsigned>(room));
#else
        const ssize_t got = ::read(fd, read.bytes.data() + size, static_cast<size_t>(room));
#endif
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(FileRefusal::Unreadable, errno);
        if (got == 0)
            break;
        size += got;
    }
    if (size > limit)
        return Refused(FileRefusal::TooLarge);
    read.bytes.truncate(size);
    return read;
}

} // namespace

RegularFileBytes ReadRegularFile(const QString& path, qint64 limit) {
    if (path.isEmpty())
        return Refused(FileRefusal::Missing);
    // A native name would end at the NUL and open a different file, so the path is refused first.
    if (path.contains(QChar(u'\0')))
        return Refused(FileRefusal::Unreadable, EINVAL);
    const int fd = OpenWithoutWaiting(path);
    if (fd < 0) {
        // errno is taken at once, before any other call can change it; ENOTDIR means a part of the
        // path is not a folder.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Refused(FileRefusal::Missing);
        if (error == EISDIR)
            return Refused(FileRefusal::Folder);
        return Refused(FileRefusal::Unreadable, error);
    }
    // The descriptor is closed whatever FromOpenFile returned.
    RegularFileBytes read = FromOpenFile(fd, limit);
#if defined(Q_OS_WIN)
    ::_close(fd);
#else
    ::close(fd);
#endif
    return read;
}

// None gives an empty string; Unreadable adds a full stop to the system's reason.
QString RefusalText(const RegularFileBytes& read) {
    switch (read.refusal) {
    case FileRefusal::None:
        return QString();
    case FileRefusal::Missing:
        return QStringLiteral("文件不存在。");
    case FileRefusal::Folder:
        return QStringLiteral("这是一个文件夹。");
    case FileRefusal::NotRegular:
        return QStringLiteral("这不是普通文件（是管道、设备或套接字），没有打开。");
    case FileRefusal::TooLarge:
        return QStringLiteral("文件太大，没有打开。");
    case FileRefusal::Unreadable:
        return read.reason + QStringLiteral("。");
    }
    return QString();
}

} // namespace tavrin::records
