// The open class list and its record file.
#include "classsession.h"

#include "classrecord.h"
#include "failures.h"
#include "record.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <exception>

namespace tavrin::records {

namespace {

// The lock files this process holds. One that names this process's id and is not among them was
// left by an earlier run that had the same id (a fresh Wine gives every run the same one, and
// Windows reuses ids), and is taken over.
QSet<QString>& HeldHere() {
    static QSet<QString> held;
    return held;
}

} // namespace

void ClassSession::ReleaseLock::operator()(QLockFile* lock) const {
    HeldHere().remove(lock->fileName());
    delete lock;
}

// Holds the class record for this window while its list is open, through a lock file: a second
// window (another run of the program, or another window of this one) that opens the same list is
// refused, so that the two never draw a student twice between them nor write over each other's
// draws. A lock left by a run that ended without closing is taken over. Nothing when no lock file
// can be made at all.
ClassSession::HeldLock ClassSession::LockRecord(const QString& recordPath,
                                                const QString& listName) {
    // In the temporary folder, not beside the record: Windows lets no one remove a folder that
    // holds an open file, and the records folder is the teacher's.
    const QByteArray digest = QCryptographicHash::hash(
        QFileInfo(recordPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    HeldLock lock(new QLockFile(QDir::tempPath() + QStringLiteral("/tavrin-") +
                                QString::fromLatin1(digest.toHex().left(16)) +
                                QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    const auto take = [&lock] {
        if (!lock->tryLock(0))
            return false;
        HeldHere().insert(lock->fileName());
        return true;
    };
    if (take())
        return lock;
    if (lock->error() != QLockFile::LockFailedError)
        return nullptr;
    qint64 pid = 0;
    QString host;
    QString application;
    lock->getLockInfo(&pid, &host, &application);
    if (pid == QCoreApplication::applicationPid() && !HeldHere().contains(lock->fileName()) &&
        lock->removeStaleLockFile() && take())
        return lock;
    throw records::EClassList(
        QStringLiteral("名单“%1”已经在另一个 Tavrin 窗口中打开（进程 %2）：两个窗口同时按这份名单"
                       "抽取，会重复抽到学生。请在那个窗口中抽取，或者先在那里关闭名单。")
            .arg(listName)
            .arg(pid)
            .toStdString());
}

ClassSession::ClassSession(std::function<QString()> recordText, QObject* parent)
    : QObject(parent), recordText_(std::move(recordText)) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(kWriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, [this] { write(); });
}

ClassSession::~ClassSession() = default;

std::optional<QString> ClassSession::open(const QString& path, const ListProgress& progress) {
    const std::optional<records::ClassList> read = records::ReadClassList(path, progress);
    if (!read)
        return std::nullopt;
    records::ClassList list = *read;
    // The class's record: the one of this path, or else the one noted for the same students
    // (the list moved, renamed or reached through another path); asked when there are several.
    QString recordPath = records::ClassRecordPath(path);
    std::vector<std::pair<QString, QString>> students;
    students.reserve(list.entries().size());
    for (const records::ClassEntry& entry : list.entries())
        students.emplace_back(entry.number, entry.name);
    const QString key = records::ListContentKey(students);
    if (!QFileInfo::exists(recordPath)) {
        const QStringList same = records::RecordsOfClass(key, recordPath);
        if (same.size() == 1 ||
            (same.size() > 1 && ask_ &&
             ask_(QStringLiteral("班级记录"),
                  QStringLiteral("有 %1 份记录属于学生与名单“%2”相同的班级。接着用最近的一份"
                                 "“%3”吗？\n选“否”则为这份名单另开一份记录。")
                      .arg(same.size())
                      .arg(list.name(), QDir::toNativeSeparators(same.first())))))
            recordPath = same.first();
    }
    // The list open here already keeps its lock.
    HeldLock lock =
        lock_ && recordPath == recordPath_ ? std::move(lock_) : LockRecord(recordPath, list.name());
    QString record;
    QString problem;
    if (QFileInfo::exists(recordPath)) {
        try {
            record = records::ReadRecordFile(recordPath).text;
        } catch (const Failure& failure) {
            problem =
                records::ClassRecordProblem(recordPath, QString::fromStdString(failure.message()));
        }
    }
    if (isOpen())
        close();
    std::vector<std::int64_t> roster;
    std::vector<std::string> labels;
    for (const records::ClassEntry& entry : list.entries()) {
        if (list.numeric())
            roster.push_back(entry.number.toLongLong());
        else
            labels.push_back(entry.number.toStdString());
    }
    list_ = std::move(list);
    path_ = path;
    recordPath_ = recordPath;
    lock_ = std::move(lock);
    roster_ = std::move(roster);
    labels_ = std::move(labels);
    failureShown_ = false;
    // An unreadable record is left as it is, not written over: the list opens without it.
    recordUnread_ = !problem.isEmpty();
    if (!recordUnread_)
        records::WriteRecordClass(recordPath, key);
    if (recordUnread_)
        emit warning(
            QStringLiteral("班级记录"),
            QStringLiteral("班级“%1”的记录文件“%2”无法读取：%3。\n名单已经打开，但这次抽到的学生"
                           "不会记入班级记录，不重复抽取也不会接着上次的记录。请修好或移走这个文件"
                           "后再打开名单。")
                .arg(list_->name(), QDir::toNativeSeparators(recordPath), problem));

    ListSettings settings = ReadListSettings();
    settings.current = path;
    settings.recent = WithRecentList(settings.recent, path);
    WriteListSettings(settings);
    if (list_->replaced() > 0)
        emit warning(QStringLiteral("打开名单"),
                     QStringLiteral("名单“%1”中有 %2 处无法读取，已显示为“\uFFFD”。")
                         .arg(list_->name())
                         .arg(list_->replaced()));
    return record;
}

void ClassSession::close() {
    writePending();
    writeTimer_.stop();
    pending_ = false;
    list_.reset();
    lock_.reset();
    path_.clear();
    recordPath_.clear();
    roster_.clear();
    labels_.clear();
    ListSettings settings = ReadListSettings();
    settings.current.clear();
    WriteListSettings(settings);
}

QStringList ClassSession::recentLists() const {
    return ReadListSettings().recent;
}

void ClassSession::forgetRecentList(const QString& path) {
    ListSettings settings = ReadListSettings();
    settings.recent.removeAll(path);
    WriteListSettings(settings);
}

QString ClassSession::lastList() const {
    return ReadListSettings().current;
}

void ClassSession::forgetLastList() {
    ListSettings settings = ReadListSettings();
    settings.current.clear();
    WriteListSettings(settings);
}

void ClassSession::recordChanged() {
    if (!isOpen())
        return;
    pending_ = true;
    writeTimer_.start();
}

bool ClassSession::writePending() {
    if (!pending_)
        return true;
    writeTimer_.stop();
    return write();
}

bool ClassSession::write() {
    if (!isOpen() || recordUnread_)
        return true;
    pending_ = false;
    try {
        if (!QDir().mkpath(QFileInfo(recordPath_).absolutePath()))
            throw EFCreateError(
                "Cannot create folder \"" +
                QDir::toNativeSeparators(QFileInfo(recordPath_).absolutePath()).toStdString() +
                "\"");
        WriteRecordFile(recordPath_, recordText_());
        failureShown_ = false;
        return true;
    } catch (const std::exception& failure) {
        // Nothing leaves the timer's slot: the window says it.
        if (!failureShown_) {
            failureShown_ = true;
            emit writeFailed(
                QStringLiteral("班级“%1”的记录没有能保存到“%2”：%3\n记录再改变时会再试一次。")
                    .arg(list_->name(), QDir::toNativeSeparators(recordPath_),
                         QString::fromUtf8(failure.what())));
        }
        return false;
    }
}

std::optional<QString> ClassSession::nameOf(QStringView number) const {
    if (!list_)
        return std::nullopt;
    return list_->nameOf(number);
}

QStringList ClassSession::members() const {
    QStringList names;
    if (list_) {
        for (const ClassEntry& entry : list_->entries())
            names << entry.name;
    }
    return names;
}

QStringList ClassSession::names(const NumberList& numbers) const {
    QStringList names;
    names.reserve(numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i)
        names << records::IsolatedText(nameOf(numbers.at(i)).value_or(numbers.at(i).toString()));
    return names;
}

ClassSession::Shown ClassSession::shown(const NumberList& numbers) const {
    QStringList names = this->names(numbers);
    QStringList labels;
    labels.reserve(numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        labels << numbers.at(i).toString();
        names[i].prepend(QStringLiteral("\u3000"));
    }
    return {NumberList::FromTexts(names), NumberList::FromTexts(labels)};
}

QString ClassSession::namedText(const NumberList& numbers, qsizetype maxLength) const {
    QString shown;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        QString entry = numbers.at(i).toString();
        if (const std::optional<QString> name = nameOf(numbers.at(i)))
            entry += u' ' + records::IsolatedText(*name);
        if (shown.size() + (shown.isEmpty() ? 0 : 2) + entry.size() > maxLength)
            break;
        if (!shown.isEmpty())
            shown += QStringLiteral("  ");
        shown += entry;
    }
    return shown;
}

} // namespace tavrin::records
