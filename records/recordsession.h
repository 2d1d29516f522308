// What the main window keeps about its record: where it came from and in which encoding, whether
// a file keeps it, the presses it may still be taken back by, and the record as the memory of
// presses without repeats. Reading, adding, saving and taking back a press go through it; the
// text itself stays in the record box, which the session reaches through RecordStore.
#pragma once

#include "knownfiles.h"
#include "numberlist.h"
#include "press.h"
#include "textcodec.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

namespace tavrin::records {

// The record text as a box holds it (the main window's record box; a plain text in the tests).
class RecordStore {
public:
    // Called between the pieces of a long text: how many characters are in and of how many.
    // Returning false stops the work.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    virtual QString recordText() const = 0;
    virtual QChar lastRecordCharacter() const = 0;
    virtual void setRecordText(const QString& text) = 0;
    virtual void appendRecordText(const QString& text) = 0;
    // The same in pieces, asking `progress` after each; false when it said stop, and then the
    // record is as it was.
    virtual bool setRecordText(const QString& text, const Progress& progress) = 0;
    virtual bool appendRecordText(const QString& text, const Progress& progress) = 0;
    // Takes `tail` off the end; false, changing nothing, when the record does not end with it.
    virtual bool removeRecordTail(const QString& tail) = 0;
    virtual void clearRecord() = 0;

protected:
    ~RecordStore() = default;
};

// An edit of the record, told after it: from `at` (a record offset) the text `added` stands in
// place of what was there, and the record is now `length` long.
struct RecordEdit {
    qsizetype at = 0;
    QString added;
    qsizetype length = 0;
};

class RecordSession : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordSession)

public:
    // Files larger than this are read and added under a progress dialog.
    static constexpr qint64 kProgressFileSize = qint64{8} * 1024 * 1024;
    // How many presses can be taken back one after the other.
    static constexpr std::size_t kPressesKept = 100;

    // A press on the record, with its entries as the big display names them.
    struct PressMark {
        NumberList numbers;
        QString entries;
    };

    // What a read or an added file gave.
    struct Loaded {
        // The text that went into the record.
        QString text;
        // How many places of the file could not be read.
        qsizetype replaced = 0;
    };

    // `store` must outlive the session.
    explicit RecordSession(RecordStore& store, QObject* parent = nullptr);
    ~RecordSession() override;

    // The record as the memory of presses without repeats.
    RecordMemory& memory() { return memory_; }

    // The record holds nothing that no file keeps: it is empty, was read from a file, saved, or
    // belongs to an open list's class.
    bool isKept() const { return kept_; }
    // The record changed: it is no longer what a file keeps. False (and nothing changes) while
    // the session itself puts a class's record in.
    bool noteChange();

    // The user edited the record: the memory follows the words the edit took out and put in.
    void edited(const RecordEdit& edit);
    // Gives back the memory of presses without repeats; it is built again when next needed.
    void releaseMemory();

    // Whether a file at `path` is read under a progress dialog.
    static bool ReadsWithProgress(const QString& path);
    // Reads the record file at `path` into the record, replacing it or appended to it, asking
    // `progress` (when given) how far the whole work is and whether to go on; nothing when it
    // said stop. Throws the failures of reading the file.
    std::optional<Loaded> load(const QString& path, bool append,
                               const std::function<bool(qint64 done, qint64 total)>& progress);
    // Whether a save to `path` would write places that could not be read when it was read.
    bool savesLossily(const QString& path) const;
    // Whether the file at `path`, read or saved in this run, has changed on disk since (another
    // program or a second copy of this one wrote it).
    bool changedOnDisk(const QString& path) const;
    // Writes the record to `path`, in GB18030 when the file was read in it, in UTF-8 otherwise.
    void save(const QString& path);

    // Puts a class's record in, the memory and the presses starting afresh; a class file keeps
    // it.
    void setClassRecord(const QString& text);
    // Empties the record.
    void clear();

    // Appends a press's numbers to the record and keeps them to be taken back.
    void keepPress(const NumberList& numbers, QString entries);
    // The last press kept; nothing when there is none.
    const PressMark* lastPress() const;
    // Takes the last press off the end of the record; nothing, changing nothing, when there is
    // none or the record no longer ends with it.
    std::optional<PressMark> undoPress();

private:
    // The record text as the memory last read it, followed since through every change, so
    // that an edit can tell which words it took out; nothing while shadowed_ is false.
    void shadow(const QString& text);
    void unshadow();
    // The shadow with the texts appended since it was last needed put on its end.
    const QString& shadowText();

    RecordStore& store_;
    QString shadow_;
    // Texts appended to the record after shadow_, in order: each shared with what appended it.
    QStringList shadowTail_;
    bool shadowed_ = false;
    // The memory was read since it was last given back: a record read in is shadowed at once.
    bool memoryWanted_ = false;
    RecordMemory memory_;
    bool kept_ = true;
    // Set while the session itself puts a class's record into the store.
    bool settingClassRecord_ = false;
    // The presses whose numbers the record may still end with, the last one last.
    std::deque<PressMark> presses_;
    // Record files read or added in this run, by the name they are known by: the encoding they
    // were read in, and those where some places could not be read (a save over them asks first).
    QHash<QString, TextEncoding> fileEncodings_;
    QSet<QString> lossyFiles_;
    // The record files read or saved in this run, as they were then.
    KnownFiles knownFiles_;
};

} // namespace tavrin::records
