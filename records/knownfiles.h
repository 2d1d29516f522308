// The record files this run read or saved, as they were on disk then, so that a save over one
// that another program (or a second copy of this one) has changed since can say so first.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace tavrin::records {

class KnownFiles {
public:
    // The file at `path` as it is now, after this run read or wrote it.
    void remember(const QString& path);
    // Whether the file was remembered and is no longer as it was: another size, modification or
    // change time, or gone and made again. A file never remembered, or gone, has not changed.
    bool changedSince(const QString& path) const;

private:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp stampOf(const QString& path, bool* exists);
    QHash<QString, Stamp> stamps_;
};

} // namespace tavrin::records
