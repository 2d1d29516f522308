// The files' stamps, from their metadata.
#include "knownfiles.h"

#include <QDateTime>
#include <QFileInfo>

namespace tavrin::records {

KnownFiles::Stamp KnownFiles::stampOf(const QString& path, bool* exists) {
    const QFileInfo info(path);
    *exists = info.exists();
    Stamp stamp;
    if (!*exists)
        return stamp;
    stamp.size = info.size();
    stamp.modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    // The change time also moves when a file is replaced by another of the same size and time.
    stamp.changed = info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch();
    return stamp;
}

void KnownFiles::remember(const QString& path) {
    bool exists = false;
    const Stamp stamp = stampOf(path, &exists);
    if (exists)
        stamps_.insert(path, stamp);
    else
        stamps_.remove(path);
}

bool KnownFiles::changedSince(const QString& path) const {
    const auto known = stamps_.constFind(path);
    if (known == stamps_.cend())
        return false;
    bool exists = false;
    const Stamp now = stampOf(path, &exists);
    return exists && !(now == *known);
}

} // namespace tavrin::records
