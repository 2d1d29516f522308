// The record's files, encodings, kept state, presses to take back and memory.
#include "recordsession.h"

#include "record.h"
#include "words.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrin::records {

namespace {

// The name a file is known by in this run: its canonical path where it exists.
QString FileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

RecordSession::RecordSession(RecordStore& store, QObject* parent)
    : QObject(parent), store_(store), memory_([this] {
          memoryWanted_ = true;
          if (!shadowed_)
              shadow(store_.recordText());
          return shadowText().toStdString();
      }) {}

RecordSession::~RecordSession() = default;

void RecordSession::shadow(const QString& text) {
    shadow_ = text;
    shadowTail_.clear();
    shadowed_ = true;
}

void RecordSession::unshadow() {
    shadow_ = QString();
    shadowTail_.clear();
    shadowed_ = false;
}

const QString& RecordSession::shadowText() {
    if (!shadowTail_.isEmpty()) {
        qsizetype size = shadow_.size();
        for (const QString& text : std::as_const(shadowTail_))
            size += text.size();
        shadow_.reserve(size);
        for (const QString& text : std::as_const(shadowTail_))
            shadow_ += text;
        shadowTail_.clear();
    }
    return shadow_;
}

namespace {

// The characters that part the record's words (as SplitWords reads them).
bool PartsWords(QChar c) {
    return c == u' ' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace

void RecordSession::edited(const RecordEdit& edit) {
    shadowText();
    const qsizetype removed = shadow_.size() + edit.added.size() - edit.length;
    if (!shadowed_ || removed < 0 || edit.at < 0 || edit.at + removed > shadow_.size()) {
        unshadow();
        memory_.changed();
        return;
    }
    // The words the edit touched: from the word it starts in to the word it ends in.
    qsizetype start = edit.at;
    while (start > 0 && !PartsWords(shadow_[start - 1]))
        --start;
    qsizetype end = edit.at + removed;
    while (end < shadow_.size() && !PartsWords(shadow_[end]))
        ++end;
    const std::string before =
        QStringView(shadow_).sliced(start, end - start).toString().toStdString();
    shadow_.replace(edit.at, removed, edit.added);
    end += edit.added.size() - removed;
    const std::string after =
        QStringView(shadow_).sliced(start, end - start).toString().toStdString();
    memory_.edited(SplitWords(before), SplitWords(after));
}

void RecordSession::releaseMemory() {
    memory_.release();
    unshadow();
    memoryWanted_ = false;
}

bool RecordSession::noteChange() {
    if (settingClassRecord_)
        return false;
    kept_ = false;
    return true;
}

bool RecordSession::ReadsWithProgress(const QString& path) {
    return QFileInfo(path).size() > kProgressFileSize;
}

std::optional<RecordSession::Loaded>
RecordSession::load(const QString& path, bool append,
                    const std::function<bool(qint64 done, qint64 total)>& progress) {
    // Reading the file is the first half of the work, putting its text into the box the second.
    constexpr qint64 kHalf = 1000;
    std::optional<RecordFileText> file;
    if (progress) {
        file = ReadRecordFile(path, [&](qint64 done, qint64 total) {
            return progress(kHalf * done / std::max<qint64>(total, 1), 2 * kHalf);
        });
        if (!file)
            return std::nullopt;
    } else {
        file = ReadRecordFile(path);
    }
    const auto inBox = [&](qsizetype done, qsizetype total) {
        return progress(kHalf + kHalf * done / std::max<qsizetype>(total, 1), 2 * kHalf);
    };
    const QString text = append ? AddedText(store_.lastRecordCharacter(), file->text) : file->text;
    if (append) {
        if (progress ? !store_.appendRecordText(text, inBox)
                     : (store_.appendRecordText(text), false))
            return std::nullopt;
        if (shadowed_)
            shadowTail_.append(text);
        memory_.appended(text.toStdString());
    } else {
        // The memory reads the new record on a thread of its own while the box takes it.
        if (memoryWanted_)
            memory_.changing([text] { return text.toStdString(); });
        if (progress ? !store_.setRecordText(text, inBox) : (store_.setRecordText(text), false)) {
            memory_.changed(); // the record stays as it was; so does what the memory read of it
            return std::nullopt;
        }
        // The text read is the record: the memory is read from it, not from the box again.
        if (memoryWanted_) {
            shadow(text);
        } else {
            unshadow();
            memory_.changed();
        }
        presses_.clear();
        kept_ = true;
    }
    const QString key = FileKey(path);
    knownFiles_.remember(key);
    fileEncodings_.insert(key, file->encoding);
    if (file->replaced > 0)
        lossyFiles_.insert(key);
    return Loaded{text, file->replaced};
}

bool RecordSession::changedOnDisk(const QString& path) const {
    return knownFiles_.changedSince(FileKey(path));
}

bool RecordSession::savesLossily(const QString& path) const {
    return lossyFiles_.contains(FileKey(path));
}

void RecordSession::save(const QString& path) {
    const QString key = FileKey(path);
    // A file read as GB18030 is written back in it: older tools read nothing else.
    WriteRecordFile(path, store_.recordText(), fileEncodings_.value(key, TextEncoding::Utf8));
    lossyFiles_.remove(key);
    knownFiles_.remember(key);
    kept_ = true;
}

void RecordSession::setClassRecord(const QString& text) {
    settingClassRecord_ = true;
    store_.setRecordText(text);
    settingClassRecord_ = false;
    kept_ = true;
    unshadow();
    memory_.changed();
    presses_.clear();
}

void RecordSession::clear() {
    store_.clearRecord();
    shadow(QString());
    memory_.cleared();
    presses_.clear();
}

void RecordSession::keepPress(const NumberList& numbers, QString entries) {
    store_.appendRecordText(numbers.text());
    if (shadowed_)
        shadowTail_.append(numbers.text()); // shared with the press, until an edit needs it
    presses_.push_back({numbers, std::move(entries)});
    if (presses_.size() > kPressesKept)
        presses_.pop_front();
}

const RecordSession::PressMark* RecordSession::lastPress() const {
    return presses_.empty() ? nullptr : &presses_.back();
}

std::optional<RecordSession::PressMark> RecordSession::undoPress() {
    if (presses_.empty() || !store_.removeRecordTail(presses_.back().numbers.text()))
        return std::nullopt;
    PressMark taken = std::move(presses_.back());
    presses_.pop_back();
    unshadow();
    memory_.changed();
    return taken;
}

} // namespace tavrin::records
