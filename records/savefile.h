// Saving a file the user chose, for records and for PDFs alike: replaced atomically where its
// folder allows, written in place otherwise, and never left half written without saying so.
#pragma once

#include "failures.h"

#include <QByteArray>
#include <QString>

namespace tavrin::records {

// Writes exactly `bytes` to `path`.
//
// The file is replaced atomically (a temporary file in the same folder, renamed over it once the
// whole content is written), so a failed save leaves the old file as it was. When the folder
// refuses the temporary file but the file itself may be written (a user's own file in a folder
// he cannot write to), the file is written in place; its old bytes are kept in memory first, and
// a write that fails on the way puts them back.
//
// Throws EFCreateError ("Cannot create file \"<full path>\". <the system's reason>") when the
// file cannot be created or opened for writing, and EWriteError when writing fails: "Stream
// write error" with the old file as it was, followed by kOldContentRestored or kFileDamaged when
// it was written in place.
void SaveFile(const QString& path, const QByteArray& bytes);

// Appends `bytes` to the file at `path`, made when missing, and syncs it to the disk before it
// returns. Throws EFCreateError when it cannot be opened for writing and EWriteError when the
// write or the sync fails (a part of the bytes may then stand at the end).
void AppendSynced(const QString& path, const QByteArray& bytes);

inline constexpr char kOldContentRestored[] = ". The file was written in place and its old "
                                              "content has been put back";
inline constexpr char kFileDamaged[] = ". The file was written in place and is now damaged: its "
                                       "old content could not be put back";

// The full path of a file as a failure message shows it.
QString ShownPath(QString path);

} // namespace tavrin::records
