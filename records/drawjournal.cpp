// The journal file: read whole (it grows by a line or two a draw), appended a line at a time and
// synced, under a lock file so that two runs never give two certificates one number.
#include "drawjournal.h"

#include "classrecord.h"
#include "regularfile.h"
#include "savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace tavrin::records {

namespace {

// Far above any journal: some 200 bytes a draw.
constexpr qint64 kMostJournalBytes = 64LL * 1024 * 1024;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void Fail(const QString& text) {
    throw JournalFailure(text.toStdString());
}

QString FailureText(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

// Holds the journal's lock for one read and write.
class JournalLock {
public:
    explicit JournalLock(const QString& journal) : lock_(journal + QStringLiteral(".lock")) {
        if (!QDir().mkpath(QFileInfo(journal).absolutePath()))
            Fail(QStringLiteral("无法建立公证抽取日志的文件夹“%1”。")
                     .arg(Shown(QFileInfo(journal).absolutePath())));
        lock_.setStaleLockTime(30000);
        if (!lock_.tryLock(10000))
            Fail(QStringLiteral("公证抽取日志“%1”正被另一个 Tavrin 使用，或者它的文件夹不能写入。")
                     .arg(Shown(journal)));
    }

private:
    QLockFile lock_;
};

} // namespace

std::string TimeWithOffset() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QString(now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
                   (offset < 0 ? u'-' : u'+') +
                   QStringLiteral("%1:%2")
                       .arg(minutes / 60, 2, 10, QChar(u'0'))
                       .arg(minutes % 60, 2, 10, QChar(u'0')))
        .toStdString();
}

DrawJournal::DrawJournal(QString folder)
    : folder_(folder.isEmpty() ? RecordsFolder() : std::move(folder)) {}

QString DrawJournal::path() const {
    return folder_ + QStringLiteral("/notary-journal.txt");
}

notary::JournalState DrawJournal::read() const {
    const RegularFileBytes bytes = ReadRegularFile(path(), kMostJournalBytes);
    if (bytes.refusal == FileRefusal::Missing)
        return {};
    if (bytes.refusal != FileRefusal::None)
        Fail(QStringLiteral("无法读取公证抽取日志“%1”。%2").arg(Shown(path()), RefusalText(bytes)));
    return notary::ReadJournal(std::string_view(bytes.bytes.constData(), bytes.bytes.size()));
}

void DrawJournal::append(const std::vector<notary::JournalEntry>& entries) {
    QByteArray text;
    QFile file(path());
    if (!file.exists() || file.size() == 0) {
        text = QByteArray::fromStdString(std::string(notary::kJournalTitle)) + '\n';
    } else if (file.open(QIODevice::ReadOnly) && file.seek(file.size() - 1) &&
               file.read(1) != "\n") {
        text = "\n"; // a line a crash cut short stays a line of its own
    }
    file.close();
    for (const notary::JournalEntry& entry : entries)
        text += QByteArray::fromStdString(notary::JournalLine(entry));
    try {
        if (!QDir().mkpath(folder_))
            Fail(QStringLiteral("无法建立文件夹“%1”。").arg(Shown(folder_)));
        AppendSynced(path(), text);
    } catch (const JournalFailure&) {
        throw;
    } catch (const Failure& failure) {
        Fail(QStringLiteral("无法写入公证抽取日志“%1”（%2）。")
                 .arg(Shown(path()), FailureText(failure)));
    }
}

void DrawJournal::append(const notary::JournalEntry& entry) {
    append(std::vector{entry});
}

void DrawJournal::shown(const notary::Digest& commitment) {
    const JournalLock lock(path());
    append({notary::JournalEntry::Kind::Shown, TimeWithOffset(), commitment});
}

void DrawJournal::abandoned(const notary::Digest& commitment) {
    const JournalLock lock(path());
    append({notary::JournalEntry::Kind::Abandoned, TimeWithOffset(), commitment});
}

void DrawJournal::certify(notary::Certificate& certificate) {
    const JournalLock lock(path());
    const notary::JournalState state = read();
    certificate.chain = notary::NextChain(state, certificate.commitment);
    const std::string time = TimeWithOffset();
    std::vector<notary::JournalEntry> entries;
    for (const notary::Digest& given : notary::GivenUpBy(state, certificate.commitment))
        entries.push_back({notary::JournalEntry::Kind::Abandoned, time, given});
    entries.push_back({notary::JournalEntry::Kind::Certified, time, certificate.commitment,
                       certificate.chain->number, notary::CertificateHash(certificate)});
    try {
        append(entries);
    } catch (...) {
        certificate.chain.reset();
        throw;
    }
}

} // namespace tavrin::records
