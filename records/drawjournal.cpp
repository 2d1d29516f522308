// The journal file: read whole (it grows by a line or two a draw), appended a line at a time and
// synced, under a lock file so that two runs never give two certificates one number; the key and
// the kept draws' files written through the save helper.
#include "drawjournal.h"

#include "classrecord.h"
#include "regularfile.h"
#include "savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace tavrin::records {

namespace {

// Far above any journal: some 200 bytes a draw.
constexpr qint64 kMostJournalBytes = 64LL * 1024 * 1024;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Every journal error leaves as JournalFailure. The catch blocks below rethrow it unchanged, so
// its message is not wrapped a second time.
[[noreturn]] void Fail(const QString& text) {
    throw JournalFailure(text.toStdString());
}

QString FailureText(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

// Holds the journal's lock for one read and write.
class JournalLock {
public:
    // The lock is a file "<journal>.lock" beside the journal. The folder is made first because the
    // lock file cannot be created without it.
    explicit JournalLock(const QString& journal) : lock_(journal + QStringLiteral(".lock")) {
        if (!QDir().mkpath(QFileInfo(journal).absolutePath()))
            Fail(QStringLiteral("无法建立公证抽取日志的文件夹“%1”。")
                     .arg(Shown(QFileInfo(journal).absolutePath())));
        // A lock file older than 30 seconds counts as left by a run that ended without unlocking,
        // and is taken over. Otherwise this waits up to 10 seconds for the other run to finish
        // before failing.
        lock_.setStaleLockTime(30000);
        if (!lock_.tryLock(10000))
            Fail(QStringLiteral("公证抽取日志“%1”正被另一个 Tavrin 使用，或者它的文件夹不能写入。")
                     .arg(Shown(journal)));
    }

private:
    QLockFile lock_;
};

QString Hex(const notary::Digest& digest) {
    return QString::fromStdString(notary::Hex(digest));
}

} // namespace

// Formats the UTC offset from its absolute value in whole minutes, with the sign in front. For
// example, +28800 seconds gives 480 minutes, written "+08:00". And -12600 seconds gives 210
// minutes, written "-03:30".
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

// An empty folder means the class records' folder.
DrawJournal::DrawJournal(QString folder)
    : folder_(folder.isEmpty() ? RecordsFolder() : std::move(folder)) {}

QString DrawJournal::path() const {
    return folder_ + QStringLiteral("/notary-journal.txt");
}

QString DrawJournal::keyPath() const {
    return folder_ + QStringLiteral("/notary.key");
}

QString DrawJournal::keptPath(const notary::Digest& commitment) const {
    return folder_ + QStringLiteral("/kept-draws/") + Hex(commitment) + QStringLiteral(".txt");
}

// A missing journal reads as the empty state of a fresh installation. Any other refusal fails,
// including a file larger than kMostJournalBytes.
notary::JournalState DrawJournal::read() const {
    const RegularFileBytes bytes = ReadRegularFile(path(), kMostJournalBytes);
    if (bytes.refusal == FileRefusal::Missing)
        return {};
    if (bytes.refusal != FileRefusal::None)
        Fail(QStringLiteral("无法读取公证抽取日志“%1”。%2").arg(Shown(path()), RefusalText(bytes)));
    return notary::ReadJournal(std::string_view(bytes.bytes.constData(), bytes.bytes.size()));
}

// Takes no lock itself: shown, abandoned, certify and keep each hold a JournalLock around it. An
// absent or empty file first gets the title line. If the last byte is not a line end, a line end
// is put first. If the file cannot be opened or seeked, nothing is put first.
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
    // All entries go out in a single synced append, so they are written together in one call.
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

// The lock is held until the entry has been appended.
void DrawJournal::shown(const notary::Digest& commitment) {
    const JournalLock lock(path());
    append({notary::JournalEntry::Kind::Shown, TimeWithOffset(), commitment});
}

void DrawJournal::abandoned(const notary::Digest& commitment) {
    const JournalLock lock(path());
    append({notary::JournalEntry::Kind::Abandoned, TimeWithOffset(), commitment});
}

// The state is read, the chain number taken and the entries appended under one lock. So two runs
// cannot both read the same last entry and give out the same number.
void DrawJournal::certify(notary::Certificate& certificate) {
    const JournalLock lock(path());
    const notary::JournalState state = read();
    certificate.chain = notary::NextChain(state, certificate.commitment);
    const std::string time = TimeWithOffset();
    std::vector<notary::JournalEntry> entries;
    // Commitments this certificate gives up are marked abandoned, with the same time, before the
    // certified entry.
    for (const notary::Digest& given : notary::GivenUpBy(state, certificate.commitment))
        entries.push_back({notary::JournalEntry::Kind::Abandoned, time, given});
    entries.push_back({notary::JournalEntry::Kind::Certified, time, certificate.commitment,
                       certificate.chain->number, notary::CertificateHash(certificate)});
    try {
        append(entries);
    } catch (...) {
        // A certificate whose entry never reached the journal carries no chain place.
        certificate.chain.reset();
        throw;
    }
    // The kept file is removed only after the certified entry is written. If the draw was never
    // kept, there is nothing to remove.
    QFile::remove(keptPath(certificate.commitment));
}

void DrawJournal::keep(const notary::Inputs& inputs, const notary::Digest& secret,
                       const QString& entries) {
    const JournalLock lock(path());
    notary::KeptDraw draw;
    draw.time = TimeWithOffset();
    // Line breaks become spaces, so the entries text holds no line break.
    draw.entries = QString(entries).replace(u'\n', u' ').replace(u'\r', u' ').toStdString();
    draw.inputs = inputs;
    draw.commitment =
        notary::Commitment(notary::Sha256(notary::InputText(inputs)), secret, notary::Version::Two);
    try {
        notary::SealKey key{};
        // The key file is read up to 1024 bytes. If it is missing, a new key is made, saved, and
        // restricted to the owner. If present, it must be exactly twice key.size() hex characters
        // that decode to key.size() bytes. Anything else fails.
        const RegularFileBytes stored = ReadRegularFile(keyPath(), 1024);
        const std::string keyText = stored.bytes.trimmed().toStdString();
        if (stored.refusal == FileRefusal::Missing) {
            key = notary::MakeSealKey();
            if (!QDir().mkpath(folder_))
                Fail(QStringLiteral("无法建立文件夹“%1”。").arg(Shown(folder_)));
            SaveFile(keyPath(), QByteArray::fromStdString(notary::Hex(key) + '\n'));
            QFile::setPermissions(keyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (const auto read = QByteArray::fromHex(QByteArray::fromStdString(keyText));
                   stored.refusal == FileRefusal::None && read.size() == qsizetype(key.size()) &&
                   keyText.size() == 2 * key.size()) {
            std::copy(read.begin(), read.end(), key.begin());
        } else {
            Fail(
                QStringLiteral("保留抽取用的钥匙文件“%1”无法读取或已损坏。").arg(Shown(keyPath())));
        }
        draw.sealed = notary::Seal(secret, key);
        // The kept file is saved before the journal names the draw as kept. A failure here leaves
        // no Kept entry.
        QDir().mkpath(QFileInfo(keptPath(draw.commitment)).absolutePath());
        SaveFile(keptPath(draw.commitment), QByteArray::fromStdString(notary::WriteKeptDraw(draw)));
    } catch (const JournalFailure&) {
        throw;
    } catch (const Failure& failure) {
        Fail(QStringLiteral("无法保存保留的抽取（%1）。").arg(FailureText(failure)));
    }
    append({notary::JournalEntry::Kind::Kept, draw.time, draw.commitment});
}

// Each commitment the journal holds as kept is looked up in its own file, read up to 512 MiB.
std::vector<DrawJournal::Kept> DrawJournal::kept() const {
    std::vector<Kept> kept;
    for (const notary::Digest& commitment : read().kept) {
        Kept one{commitment, std::nullopt};
        const RegularFileBytes bytes = ReadRegularFile(keptPath(commitment), 512LL * 1024 * 1024);
        if (bytes.refusal == FileRefusal::None)
            one.draw = notary::ReadKeptDraw(
                std::string_view(bytes.bytes.constData(), std::size_t(bytes.bytes.size())));
        // A file whose commitment differs from the one in its name is treated as damaged. It can
        // then only be given up.
        if (one.draw && one.draw->commitment != commitment)
            one.draw.reset();
        kept.push_back(std::move(one));
    }
    return kept;
}

std::optional<notary::Digest> DrawJournal::secretOf(const notary::KeptDraw& draw) const {
    const RegularFileBytes stored = ReadRegularFile(keyPath(), 1024);
    const QByteArray key = QByteArray::fromHex(stored.bytes.trimmed());
    notary::SealKey sealKey{};
    // Any refusal, or a key that does not decode to the seal key's size, yields nothing instead of
    // failing.
    if (stored.refusal != FileRefusal::None || key.size() != qsizetype(sealKey.size()))
        return std::nullopt;
    std::copy(key.begin(), key.end(), sealKey.begin());
    return notary::OpenKeptDraw(draw, sealKey);
}

void DrawJournal::giveUp(const notary::Digest& commitment) {
    // The abandoned entry is written under the lock first. The file is removed afterwards, outside
    // the lock.
    abandoned(commitment);
    QFile::remove(keptPath(commitment));
}

} // namespace tavrin::records
