// The save helper: QSaveFile for the atomic replacement, QFile for the in-place write and for
// putting the old bytes back. Both write unbuffered and sync before they say a save succeeded, so
// that a full disk is known before the old file is replaced.
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#if defined(Q_OS_WIN)
#include <io.h>
#endif

namespace tavrin::records {

namespace {

// The errno the system would give for a name it refuses, found before anything is opened; 0 when
// the name may be tried. QSaveFile would take a NUL as the end of the name (and write to the
// shortened one), and on Linux it creates an unnamed file in the folder and gives it its name
// only at commit, so a name too long would otherwise pass open() and fail only at the end.
int RefusedName(const QString& path) {
    if (path.isEmpty())
        return ENOENT;
    if (path.contains(QChar(u'\0')))
        return EINVAL;
#if defined(Q_OS_WIN)
    // Each part of a name holds at most 255 UTF-16 units; Qt reaches paths past MAX_PATH through
    // their long form, so the whole has no limit of its own.
    constexpr qsizetype kNameMax = 255;
    for (const QStringView part : QStringView(QFileInfo(path).absoluteFilePath()).split(u'/')) {
        if (part.size() > kNameMax)
            return ENAMETOOLONG;
    }
#else
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (native.size() >= PATH_MAX)
        return ENAMETOOLONG;
    for (const QByteArray& part : native.split('/')) {
        if (part.size() > NAME_MAX)
            return ENAMETOOLONG;
    }
#endif
    return 0;
}

// The C run-time's words for an errno value. Qt's qt_error_string() takes the number for a
// Windows error code there (EISDIR would read "Not ready."), so the run-time is asked directly.
QString ErrnoText(int error) {
#if defined(Q_OS_WIN)
    return QString::fromLocal8Bit(std::strerror(error));
#else
    return qt_error_string(error);
#endif
}

[[noreturn]] void ThrowCreateFailure(const QString& path, const QString& reason) {
    throw EFCreateError(QString(QStringLiteral("Cannot create file \"") + ShownPath(path) +
                                QStringLiteral("\". ") + reason)
                            .toStdString());
}

// 0 when the user may write the file, else the system's reason.
int WriteRefusal(const QString& path) {
#if defined(Q_OS_WIN)
    // By its UTF-16 name; Windows tells only the read-only attribute this way.
    constexpr int kWriteAccess = 2;
    return ::_waccess(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                      kWriteAccess) == 0
               ? 0
               : errno;
#else
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
#endif
}

// Whether the bytes written to the open file reached the disk. A file system that cannot sync
// (EINVAL, EROFS, ENOTSUP) counts as done; an error of the disk (ENOSPC, EDQUOT, EIO) does not.
// Windows' save file flushes its buffers itself.
bool SyncedToDisk([[maybe_unused]] const QFileDevice& file) {
#if defined(Q_OS_WIN)
    return true;
#else
    const int fd = file.handle();
    if (fd < 0)
        return true;
    int synced;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    return synced == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
#endif
}

// Writes the whole of `bytes` over the file's content; false on any failure.
bool Overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && SyncedToDisk(file);
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// The file in a folder that refuses new files: its old bytes are read first, so that a failed
// write can put them back.
void SaveInPlace(const QString& path, const QByteArray& bytes) {
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        ThrowCreateFailure(path, old.errorString());
    const QByteArray before = old.readAll();
    const bool readWhole = old.error() == QFileDevice::NoError;
    old.close();
    if (!readWhole)
        ThrowCreateFailure(path, old.errorString());

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        ThrowCreateFailure(path, file.errorString());
    const bool written = file.write(bytes) == bytes.size() && file.flush() && SyncedToDisk(file);
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return;
    throw EWriteError(Overwrite(path, before) ? kOldContentRestored : kFileDamaged);
}

} // namespace

QString ShownPath(QString path) {
    // A NUL would cut the message short; it is shown as U+FFFD.
    path.replace(QChar(u'\0'), QChar::ReplacementCharacter);
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

void SaveFile(const QString& path, const QByteArray& bytes) {
    if (const int error = RefusedName(path))
        ThrowCreateFailure(path, ErrnoText(error));
    const QFileInfo info(path);
    if (info.isDir())
        ThrowCreateFailure(path, ErrnoText(EISDIR));
    QSaveFile file(path);
    // Unbuffered: QSaveFile trusts the writes it saw fail, and a buffered write that fails only
    // when the buffer is flushed at commit would go unseen and the short file replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile words an existing file it may not write in its own way; the system's text
        // says it here. Otherwise its error string is the system's text for the temporary file
        // it could not create, e.g. "No such file or directory".
        if (const int refusal = info.exists() ? WriteRefusal(path) : 0)
            ThrowCreateFailure(path, ErrnoText(refusal));
        if (info.exists() && info.isFile() && QFileInfo(info.absolutePath()).isDir())
            return SaveInPlace(path, bytes);
        ThrowCreateFailure(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError || !SyncedToDisk(file)) {
        file.cancelWriting(); // the temporary file goes and the old file stays
        throw EWriteError();
    }
    if (!file.commit()) // a failed commit removes the temporary file
        throw EWriteError();
}

void AppendSynced(const QString& path, const QByteArray& bytes) {
    if (const int error = RefusedName(path))
        ThrowCreateFailure(path, ErrnoText(error));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        ThrowCreateFailure(path, file.errorString());
    bool synced = file.write(bytes) == bytes.size() && file.flush();
#if defined(Q_OS_WIN)
    // The save file's commit flushes Windows' buffers; an append asks the run-time to.
    if (synced && file.handle() >= 0)
        synced = ::_commit(file.handle()) == 0;
#else
    synced = synced && SyncedToDisk(file);
#endif
    file.close();
    if (!synced || file.error() != QFileDevice::NoError)
        throw EWriteError();
}

} // namespace tavrin::records
