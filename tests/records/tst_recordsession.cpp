// The record session without widgets: a plain text stands for the record box. What a read file
// is saved back in, the question before a lossy save, whether a file keeps the record, and
// taking presses back.
#include "numberlist.h"
#include "recordsession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tavrin;
using namespace tavrin::records;

namespace {

// The record box as a text; every change is reported as the box reports its own.
class TextStore final : public RecordStore {
public:
    QString text;
    std::function<void()> changed = [] {};

    QString recordText() const override { return text; }
    QChar lastRecordCharacter() const override { return text.isEmpty() ? QChar() : text.back(); }
    void setRecordText(const QString& replacement) override {
        text = replacement;
        changed();
    }
    void appendRecordText(const QString& added) override {
        text += added;
        changed();
    }
    bool setRecordText(const QString& replacement, const Progress& progress) override {
        if (!progress(0, replacement.size()))
            return false;
        setRecordText(replacement);
        return true;
    }
    bool appendRecordText(const QString& added, const Progress& progress) override {
        if (!progress(0, added.size()))
            return false;
        appendRecordText(added);
        return true;
    }
    bool removeRecordTail(const QString& tail) override {
        if (!text.endsWith(tail))
            return false;
        text.chop(tail.size());
        changed();
        return true;
    }
    void clearRecord() override {
        text.clear();
        changed();
    }
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// UTF-8 with one byte that is not: read as UTF-8 with one place replaced, on every platform.
const QByteArray
    kOneBadByte("3 5 \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD 7 \xE9");

NumberList Numbers(const QStringList& texts) {
    return NumberList::FromTexts(texts);
}

} // namespace

class TestRecordSession : public QObject {
    Q_OBJECT

private slots:
    void savedInTheEncodingRead_data();
    void savedInTheEncodingRead();
    void lossyFileAsksOnceUnderAnyName();
    void keptFollowsFilesAndEdits();
    void stoppedReadChangesNothing();
    void pressesTakenBackInTurn();
};

// A file is saved in the encoding it was read in, under whatever name it is chosen again; a file
// not read in this run is written in UTF-8.
void TestRecordSession::savedInTheEncodingRead_data() {
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<bool>("saveToOther");
    QTest::addColumn<QByteArray>("savedBytes");
    const QByteArray gbk("\xC4\xE3\xBA\xC3 12 "); // 你好 12 in GBK
    const QByteArray utf8("\xE4\xBD\xA0\xE5\xA5\xBD 12 ");
    QTest::newRow("GBK file saved over itself") << gbk << false << gbk;
    QTest::newRow("UTF-8 file saved over itself") << utf8 << false << utf8;
    QTest::newRow("GBK file's text saved to a new file") << gbk << true << utf8;
}

void TestRecordSession::savedInTheEncodingRead() {
    QFETCH(QByteArray, fileBytes);
    QFETCH(bool, saveToOther);
    QFETCH(QByteArray, savedBytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.rand"));
    WriteAll(path, fileBytes);
    TextStore store;
    RecordSession session(store);
    QVERIFY(session.load(path, false, {}));
    // The same file by another spelling of its path.
    const QString again = saveToOther ? dir.filePath(QStringLiteral("other.rand"))
                                      : dir.path() + QStringLiteral("/./record.rand");
    session.save(again);
    QCOMPARE(ReadAll(again), savedBytes);
}

// A read that replaced places makes the next save over that file ask, once, by any path
// spelling; a save over another file does not ask.
void TestRecordSession::lossyFileAsksOnceUnderAnyName() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.rand"));
    WriteAll(path, kOneBadByte);
    TextStore store;
    RecordSession session(store);
    const std::optional<RecordSession::Loaded> loaded = session.load(path, false, {});
    QVERIFY(loaded);
    QVERIFY(loaded->replaced > 0);
    QCOMPARE(loaded->text, store.text);
    const QString otherSpelling = dir.path() + QStringLiteral("/./broken.rand");
    QVERIFY(session.savesLossily(otherSpelling));
    QVERIFY(!session.savesLossily(dir.filePath(QStringLiteral("new.rand"))));
    session.save(otherSpelling);
    QVERIFY(!session.savesLossily(path));
}

// The record is kept while a file (or the class file) holds it: an edit unkeeps it, a read,
// a save or a class's record keeps it, and putting in a class's record is no edit.
void TestRecordSession::keptFollowsFilesAndEdits() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.txt"));
    WriteAll(path, "1 2 ");
    TextStore store;
    RecordSession session(store);
    int edits = 0;
    store.changed = [&] { edits += session.noteChange() ? 1 : 0; };
    QVERIFY(session.isKept());
    session.keepPress(Numbers({QStringLiteral("7")}), QString());
    QVERIFY(!session.isKept());
    QVERIFY(session.load(path, false, {}));
    QVERIFY(session.isKept());
    QVERIFY(session.load(path, true, {}));
    QCOMPARE(store.text, QStringLiteral("1 2 1 2 "));
    QVERIFY(!session.isKept());
    session.save(dir.filePath(QStringLiteral("saved.txt")));
    QVERIFY(session.isKept());
    session.clear();
    QVERIFY(!session.isKept());
    const int before = edits;
    session.setClassRecord(QStringLiteral("3 4 "));
    QCOMPARE(edits, before);
    QVERIFY(session.isKept());
    QVERIFY(!session.lastPress());
}

// A read or an addition the progress stops leaves the record, its presses and its files alone.
void TestRecordSession::stoppedReadChangesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.rand"));
    WriteAll(path, kOneBadByte);
    TextStore store;
    RecordSession session(store);
    session.keepPress(Numbers({QStringLiteral("5")}), QString());
    const auto stop = [](qint64, qint64) { return false; };
    QVERIFY(!session.load(path, false, stop));
    QVERIFY(!session.load(path, true, stop));
    QCOMPARE(store.text, QStringLiteral("5 "));
    QVERIFY(session.lastPress());
    QVERIFY(!session.savesLossily(path));
}

// Presses come back off the record's end last first, at most kPressesKept of them, and not
// once the record no longer ends with the press.
void TestRecordSession::pressesTakenBackInTurn() {
    TextStore store;
    RecordSession session(store);
    QVERIFY(!session.undoPress());
    const auto count = static_cast<int>(RecordSession::kPressesKept);
    for (int i = 0; i <= count; ++i)
        session.keepPress(Numbers({QString::number(i), QString::number(i + 1000)}),
                          QStringLiteral("1 – 2000，精确度 1"));
    QCOMPARE(session.lastPress()->entries, QStringLiteral("1 – 2000，精确度 1"));
    for (int i = count; i >= 1; --i) {
        const std::optional<RecordSession::PressMark> taken = session.undoPress();
        QVERIFY(taken);
        QCOMPARE(taken->numbers.text(), QStringLiteral("%1 %2 ").arg(i).arg(i + 1000));
    }
    // The first press fell out of the history, and stays on the record.
    QVERIFY(!session.undoPress());
    QCOMPARE(store.text, QStringLiteral("0 1000 "));

    session.keepPress(Numbers({QStringLiteral("8")}), QString());
    store.text += QStringLiteral("typed");
    QVERIFY(!session.undoPress());
    QCOMPARE(store.text, QStringLiteral("0 1000 8 typed"));
}

QTEST_GUILESS_MAIN(TestRecordSession)
#include "tst_recordsession.moc"
