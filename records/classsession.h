// The class list open in the main window: the list, the class's record file written back a
// second after the record last changed and when the window closes, the lists remembered for the
// next run, and a press's numbers with the students' names.
#pragma once

#include "classlist.h"
#include "numberlist.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLockFile;

namespace tavrin::records {

class ClassSession : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSession)

public:
    // How long after the record last changed its class file is written.
    static constexpr int kWriteDelayMs = 1000;

    // `recordText` gives the record as it stands.
    explicit ClassSession(std::function<QString()> recordText, QObject* parent = nullptr);
    ~ClassSession() override;

    bool isOpen() const { return list_.has_value(); }
    const ClassList& list() const { return *list_; }
    // The list file's path as it was opened; empty without a list.
    const QString& path() const { return path_; }
    // The class's record file.
    const QString& recordPath() const { return recordPath_; }
    // The list's 学号, for the press: as numbers when the list is numeric, otherwise as the
    // labels the press draws among (UTF-8); the other one is empty.
    const std::vector<std::int64_t>& roster() const { return roster_; }
    const std::vector<std::string>& labels() const { return labels_; }

    // Opens the list at `path` (throws EClassList with the message to show) and
    // remembers it as the current and newest recent list. Returns the class's record as its file
    // holds it, or an empty text when the class has none yet. A list open before is written back
    // and closed first, but only once the new one has been read. A long list is read under a
    // progress dialog that `progress` stands for; nothing when the user stopped it there (and
    // nothing changed).
    std::optional<QString> open(const QString& path, const ListProgress& progress = {});
    // Asks the user `question` under `title`, for a choice the session cannot make alone (which
    // of several records is the class's); without it, the session takes none of them.
    void setAsk(std::function<bool(const QString& title, const QString& question)> ask) {
        ask_ = std::move(ask);
    }
    // Writes what is pending, forgets the list and that it was open.
    void close();

    // The lists opened lately, newest first, and forgetting one that is gone.
    QStringList recentLists() const;
    void forgetRecentList(const QString& path);
    // The list open when the last run ended (empty for none), and forgetting it.
    QString lastList() const;
    void forgetLastList();

    // The record changed: its class file is written kWriteDelayMs later.
    void recordChanged();
    // Writes the class file now when a write is pending (the window closes); false when it
    // failed.
    bool writePending();

    // A press as `randomvalue` shows it with a list open: each number with its name,
    // "2 李四  17 王五", at most `maxLength` characters, cut after a whole entry.
    QString namedText(const NumberList& numbers, qsizetype maxLength) const;
    // The names of the list's students in the list's order.
    QStringList members() const;
    // The names of a press's numbers in press order (the number itself where the list has none).
    QStringList names(const NumberList& numbers) const;
    // A press as the big display shows it with a list open: the names, each after two leading
    // blanks, and the 学号 as the labels that stand small in that room.
    struct Shown {
        NumberList names;
        NumberList labels;
    };
    Shown shown(const NumberList& numbers) const;

signals:
    // Writing the class file failed, the first time since a write last succeeded: the message
    // to show.
    void writeFailed(const QString& message);
    // Something the user should know about the list or its record (places that could not be
    // read, a record that cannot be read): the title and the message to show.
    void warning(const QString& title, const QString& message);

public:
    // The name of the student whose 学号 is this text; nothing for another text.
    std::optional<QString> nameOf(QStringView number) const;

private:
    bool write();

    std::function<QString()> recordText_;
    std::function<bool(const QString&, const QString&)> ask_;
    std::optional<ClassList> list_;
    QString path_;
    QString recordPath_;
    // Unlocks the lock file and lets this process take it again.
    struct ReleaseLock {
        void operator()(QLockFile* lock) const;
    };
    using HeldLock = std::unique_ptr<QLockFile, ReleaseLock>;
    static HeldLock LockRecord(const QString& recordPath, const QString& listName);

    HeldLock lock_;
    std::vector<std::int64_t> roster_;
    std::vector<std::string> labels_;
    QTimer writeTimer_;
    bool pending_ = false;
    // The class record could not be read when the list was opened: it is not written.
    bool recordUnread_ = false;
    // A failed write was reported; the next failures are not, until a write succeeds.
    bool failureShown_ = false;
};

} // namespace tavrin::records
