// The record box: the record text stays exact however the box splits it into paragraphs, on
// loading, appending, typing, the clipboard and undo, and its paragraphs stay short with or
// without blanks.
#include "recordbox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTextBlock>

using tavrin::RecordBox;

namespace {

// A record as drawing builds it: each number followed by one blank.
QString Drawn(int count, int first = 1) {
    QString record;
    for (int i = 0; i < count; ++i)
        record += QString::number(first + i * 7919 % 100000) + u' ';
    return record;
}

// A run of digits with no blank, such as a long number typed or read from a file.
QString Digits(int count) {
    QString run(count, u'0');
    for (int i = 0; i < count; ++i)
        run[i] = QChar(u'0' + (i * 7) % 10);
    return run;
}

// Characters outside the BMP: each a surrogate pair. After a leading "9" every high surrogate
// sits at an odd offset, so a cut at an even length would split a pair.
QString Wide(int count, bool leadingDigit = false) {
    return (leadingDigit ? QStringLiteral("9") : QString()) + QStringLiteral("𝟙").repeated(count);
}

constexpr QChar kLineSeparator(0x2028);
constexpr QChar kParagraphSeparator(0x2029);

// The longest paragraph the box makes of inserted text: one more than its cut where a pair
// arrived in two appends.
constexpr int kLongest = RecordBox::kParagraphLength + RecordBox::kParagraphReach + 1;

// The first fault found in the box's paragraphs, or an empty text: a paragraph longer than
// `longest`, a surrogate pair split by an added boundary, or an added boundary not after a
// blank where a blank came within reach.
QString ParagraphFault(const RecordBox& box, int longest = kLongest) {
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() > longest)
            return QStringLiteral("paragraph %1 holds %2 characters")
                .arg(block.blockNumber())
                .arg(text.size());
        if (!RecordBox::isAddedBoundary(block))
            continue;
        const QString before = block.previous().text();
        if (!before.isEmpty() && before.back().isHighSurrogate() && !text.isEmpty() &&
            text.front().isLowSurrogate())
            return QStringLiteral("paragraph %1 splits a pair").arg(block.blockNumber());
        if (!before.endsWith(u' ') && before.indexOf(u' ', RecordBox::kParagraphLength - 1) >= 0)
            return QStringLiteral("paragraph %1 ends past a blank").arg(block.blockNumber() - 1);
    }
    return {};
}

// A key pressed and released as X11 delivers it, with the text X11 gives the key.
void Type(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QString text;
    if (key == Qt::Key_Delete)
        text = QStringLiteral("\x7f");
    else if (key == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    else if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    else if (key >= Qt::Key_0 && key <= Qt::Key_Z)
        text = QChar(key).toLower();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The length of the character (one or two UTF-16 units) that ends at `end` or starts at `at`.
int UnitsBefore(const QString& text, int end) {
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
}
int UnitsAfter(const QString& text, int at) {
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// The records the boundary tests run on, by name: their first paragraph ends after a blank,
// inside a run of digits, and between two surrogate pairs.
QList<std::pair<QString, QString>> BoundaryRecords() {
    return {{"blanks", Drawn(2000)}, {"digits", Digits(10000)}, {"pairs", Wide(3000, true)}};
}

} // namespace

class TestRecordBox : public QObject {
    Q_OBJECT

private:
    RecordBox* box = nullptr;

    // The record offset of the first boundary the box added, which is also its document
    // position at the end of the first paragraph.
    int firstBoundary() const {
        const QTextBlock second = box->document()->begin().next();
        return second.isValid() && RecordBox::isAddedBoundary(second) ? second.position() - 1 : -1;
    }
    void select(int anchor, int position) {
        QTextCursor cursor(box->document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }

private slots:
    void init() {
        box = new RecordBox;
        box->resize(369, 65);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setFocus();
    }
    void cleanup() {
        delete box;
        box = nullptr;
    }

    void loadKeepsTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("short record") << QString("12 7 33 ");
        QTest::newRow("line breaks") << QString("1 2 \n3 \n\n4 ");
        QTest::newRow("only line breaks") << QString("\n\n");
        QTest::newRow("trailing break") << QString("5 \n");
        QTest::newRow("long drawn record") << Drawn(5000);
        QTest::newRow("long record with breaks") << Drawn(900) + "\n" + Drawn(900) + "\n";
        QTest::newRow("one long word") << Digits(10000);
        QTest::newRow("word longer than the reach") << Drawn(290) + Digits(3000) + " 5 ";
        QTest::newRow("non-BMP characters") << QString("𝟙 ").repeated(3000);
        QTest::newRow("non-BMP without blank") << Wide(3000);
        QTest::newRow("non-BMP after a digit") << Wide(3000, true);
        QTest::newRow("line separators")
            << "1 " + QString(kLineSeparator) + "2 " + QString(kLineSeparator).repeated(3000);
        QTest::newRow("paragraph separators")
            << "1 " + QString(kParagraphSeparator) + "2 \n" + QString(kParagraphSeparator) + "\n";
        QTest::newRow("carriage returns and frame marks")
            << QString("1\r2\r\n3") + QChar(0xFDD0) + "4" + QChar(0xFDD1) + "\r";
        QString spread; // each boundary character at every distance from the one before
        for (int at = 0; at < 40; ++at)
            for (const QChar boundary :
                 {QChar(u'\n'), QChar(u'\r'), kParagraphSeparator, QChar(0xFDD0), QChar(0xFDD1)})
                spread += Digits(at) + boundary + QString::fromUtf8("名单 ") + kLineSeparator;
        QTest::newRow("boundaries at every distance") << spread;
    }
    void loadKeepsTheText() {
        QFETCH(QString, text);
        box->setRecordText(text);
        QCOMPARE(box->recordText(), text);
        const QString fault = ParagraphFault(*box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A read with progress builds a document of its own: each one replaces the last, and the
    // record before it is not kept alive beside it.
    void readsWithProgressKeepOneDocument() {
        const auto always = [](qsizetype, qsizetype) { return true; };
        QPointer<QTextDocument> first;
        for (int read = 0; read < 3; ++read) {
            QVERIFY(box->setRecordText(Drawn(2000 + read), always));
            QCOMPARE(box->recordText(), Drawn(2000 + read));
            if (read == 0)
                first = box->document();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(box->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    void appendsKeepTheText_data() {
        QTest::addColumn<QStringList>("pieces");
        QStringList drawn;
        for (int i = 0; i < 3000; ++i)
            drawn << QString::number(i * 37) + u' ';
        QTest::newRow("drawn numbers") << drawn;
        QTest::newRow("digits without blank") << QStringList(3000, QStringLiteral("123456"));
        QStringList units; // a pair may arrive in two appends, and reach the end of a paragraph
        for (const QChar unit : Wide(3000, true))
            units << QString(unit);
        QTest::newRow("one code unit at a time") << units;
        QTest::newRow("separators")
            << QStringList{"1 ",  QString(kLineSeparator),      "2 " + QString(kParagraphSeparator),
                           "3\r", QString(kParagraphSeparator), Digits(5000)};
    }
    void appendsKeepTheText() {
        QFETCH(QStringList, pieces);
        QString expected;
        for (const QString& piece : pieces) {
            box->appendRecordText(piece);
            expected += piece;
        }
        QCOMPARE(box->recordText(), expected);
        QString fault = ParagraphFault(*box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Appending after a typed line break and after an added file's text.
        box->appendRecordText("\n4 ");
        box->appendRecordText(Drawn(2000));
        QCOMPARE(box->recordText(), expected + "\n4 " + Drawn(2000));
        fault = ParagraphFault(*box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The editing keys act on the record as if it were one long paragraph.
    void keysAtABoundary_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("beforeBoundary"); // caret at the end of the first paragraph
        QTest::addColumn<QString>("change");      // what happens at the boundary
        struct Key {
            const char* tag;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool before;
            const char* change;
        };
        const Key keys[] = {
            {"backspace", Qt::Key_Backspace, Qt::NoModifier, false, "remove before"},
            {"shift backspace", Qt::Key_Backspace, Qt::ShiftModifier, false, "remove before"},
            {"delete", Qt::Key_Delete, Qt::NoModifier, true, "remove after"},
            {"enter", Qt::Key_Return, Qt::NoModifier, false, "break"},
            {"shift enter", Qt::Key_Return, Qt::ShiftModifier, true, "break"},
            {"digit after", Qt::Key_5, Qt::NoModifier, false, "insert 5"},
            {"digit before", Qt::Key_5, Qt::NoModifier, true, "insert 5"},
        };
        for (const Key& key : keys)
            for (const auto& [name, record] : BoundaryRecords())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(key.tag, name)))
                    << record << int(key.key) << int(key.modifiers) << key.before
                    << QString(key.change);
    }
    void keysAtABoundary() {
        QFETCH(QString, record);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, beforeBoundary);
        QFETCH(QString, change);
        box->setRecordText(record);
        const int at = firstBoundary();
        QVERIFY(at > 0);
        select(at + (beforeBoundary ? 0 : 1), at + (beforeBoundary ? 0 : 1));
        QString expected = record;
        if (change == "remove before")
            expected.remove(at - UnitsBefore(record, at), UnitsBefore(record, at));
        else if (change == "remove after")
            expected.remove(at, UnitsAfter(record, at));
        else if (change == "break")
            expected.insert(at, u'\n');
        else
            expected.insert(at, u'5');
        Type(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box->recordText(), expected);
        // A typed line break stays one when the box is loaded with the record again.
        box->setRecordText(box->recordText());
        QCOMPARE(box->recordText(), expected);
    }

    // The word keys delete the word beyond an added boundary, not just the boundary.
    void wordKeysAtABoundary_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("beforeBoundary");
        QTest::newRow("ctrl backspace, blanks") << Drawn(2000) << int(Qt::Key_Backspace) << false;
        QTest::newRow("ctrl backspace, digits") << Digits(10000) << int(Qt::Key_Backspace) << false;
        QTest::newRow("ctrl delete, blanks") << Drawn(2000) << int(Qt::Key_Delete) << true;
    }
    void wordKeysAtABoundary() {
        QFETCH(QString, record);
        QFETCH(int, key);
        QFETCH(bool, beforeBoundary);
        box->setRecordText(record);
        const int at = firstBoundary();
        QVERIFY(at > 0);
        select(at + (beforeBoundary ? 0 : 1), at + (beforeBoundary ? 0 : 1));
        Type(box, Qt::Key(key), Qt::ControlModifier);
        // A word with the blanks after it, as Qt's word keys take it.
        QString expected = record;
        if (key == Qt::Key_Backspace) {
            const int start = record.lastIndexOf(u' ', at - 2) + 1;
            expected.remove(start, at - start);
        } else {
            expected.remove(at, record.indexOf(u' ', at) + 1 - at);
        }
        QCOMPARE(box->recordText(), expected);
    }

    // Deleting next to an empty line removes the line break the key is at, not its neighbour.
    void keysAtLineBreaks_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const QString pn = QString("5") + kParagraphSeparator + "\n6";
        QTest::newRow("delete in an empty line")
            << pn << 2 << 2 << int(Qt::Key_Delete) << QString("5") + kParagraphSeparator + "6";
        QTest::newRow("backspace after an empty line")
            << pn << 3 << 3 << int(Qt::Key_Backspace) << QString("5") + kParagraphSeparator + "6";
        const QString np = QString("5\n") + kParagraphSeparator + "6";
        QTest::newRow("delete after a line break")
            << np << 2 << 2 << int(Qt::Key_Delete) << QString("5\n6");
        QTest::newRow("selection from a line start")
            << QString("1") + kParagraphSeparator + "23\n45" << 2 << 5 << int(Qt::Key_Delete)
            << QString("1") + kParagraphSeparator + "45";
        QTest::newRow("typing over lines")
            << QString("1") + kParagraphSeparator + "23\r45" << 2 << 6 << int(Qt::Key_7)
            << QString("1") + kParagraphSeparator + "75";
    }
    void keysAtLineBreaks() {
        QFETCH(QString, record);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(QString, expected);
        box->setRecordText(record);
        select(anchor, position);
        Type(box, Qt::Key(key));
        QCOMPARE(box->recordText(), expected);
    }

    // Replacing a selection that crosses an added boundary, by a key or by a paste.
    void selectionAcrossABoundary_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("action"); // a key, or "paste" of the text below
        QTest::addColumn<QString>("replacement");
        for (const auto& [name, record] : BoundaryRecords()) {
            const auto row = [&name = name](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(tag, name)));
            };
            row("delete") << record << "delete" << QString();
            row("backspace") << record << "backspace" << QString();
            row("typed digit") << record << "7" << QString("7");
            row("enter") << record << "enter" << QString("\n");
            row("paste") << record << "paste"
                         << QString("8") + kParagraphSeparator + "9" + kLineSeparator;
            row("paste of a long word") << record << "paste" << Digits(6000);
        }
    }
    void selectionAcrossABoundary() {
        QFETCH(QString, record);
        QFETCH(QString, action);
        QFETCH(QString, replacement);
        box->setRecordText(record);
        const int at = firstBoundary();
        QVERIFY(at > 0);
        // Two units either side keep the pairs of the "pairs" record whole.
        select(at - 2, at + 1 + 2);
        if (action == "delete")
            Type(box, Qt::Key_Delete);
        else if (action == "backspace")
            Type(box, Qt::Key_Backspace);
        else if (action == "enter")
            Type(box, Qt::Key_Return);
        else if (action == "paste") {
            QApplication::clipboard()->setText(replacement);
            box->paste();
        } else
            Type(box, Qt::Key_7);
        QString expected = record;
        expected.replace(at - 2, 4, replacement);
        QCOMPARE(box->recordText(), expected);
        const QString fault = ParagraphFault(*box, RecordBox::kLongestEditedParagraph);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Deleting across a boundary again and again joins one paragraph with the next each time;
    // it is split again, and each deletion is still undone in one step.
    void repeatedJoinsAreSplitAgain() {
        const QString record = Digits(30000);
        box->setRecordText(record);
        QString expected = record;
        for (int i = 0; i < 6; ++i) {
            const int at = firstBoundary();
            QVERIFY(at > 0);
            select(at - 2, at + 1 + 2);
            Type(box, Qt::Key_Delete);
            expected.remove(at - 2, 4);
            QCOMPARE(box->recordText(), expected);
            const QString fault = ParagraphFault(*box, RecordBox::kLongestEditedParagraph);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        for (int i = 0; i < 6; ++i)
            box->undo();
        QCOMPARE(box->recordText(), record);
    }

    // A paste in the middle of a paragraph or at the end of the record, undone and redone.
    void pasteKeepsTheText_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<QString>("pasted");
        const QString lines = "5\r\n6 " + QString(kParagraphSeparator) + Drawn(700) +
                              kLineSeparator + Digits(3000) + "\n";
        QTest::newRow("long word into numbers") << Drawn(2000) << false << Digits(6000);
        QTest::newRow("long word into digits") << Digits(10000) << false << Digits(6000);
        QTest::newRow("long word at the end") << Digits(10000) << true << Digits(6000);
        QTest::newRow("pairs into digits") << Digits(10000) << false << Wide(3000, true);
        QTest::newRow("lines into digits") << Digits(10000) << false << lines;
        QTest::newRow("lines at the end") << Drawn(2000) << true << lines;
        QTest::newRow("short word into digits") << Digits(10000) << false << QString("77");
    }
    void pasteKeepsTheText() {
        QFETCH(QString, record);
        QFETCH(bool, atEnd);
        QFETCH(QString, pasted);
        box->setRecordText(record);
        const int at = atEnd ? record.size() : 1000;
        select(atEnd ? box->document()->characterCount() - 1 : at,
               atEnd ? box->document()->characterCount() - 1 : at);
        QApplication::clipboard()->setText(pasted);
        box->paste();
        QString expected = record;
        expected.insert(at, QString(pasted).replace("\r\n", "\n"));
        QCOMPARE(box->recordText(), expected);
        const QString fault = ParagraphFault(*box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The caret follows what was pasted.
        Type(box, Qt::Key_3);
        const QString typed = QString(expected).insert(at + expected.size() - record.size(), u'3');
        QCOMPARE(box->recordText(), typed);
        // Qt may undo the typed digit with the paste, so both are undone and redone to the end.
        while (box->document()->isUndoAvailable())
            box->undo();
        QCOMPARE(box->recordText(), record);
        while (box->document()->isRedoAvailable())
            box->redo();
        QCOMPARE(box->recordText(), typed);
    }

    void clipboardCarriesTheRecordText() {
        const QString record =
            Drawn(1500) + kLineSeparator + Digits(5000) + "\n" + kParagraphSeparator + Drawn(10);
        box->setRecordText(record);
        box->selectAll();
        box->copy();
        QCOMPARE(QApplication::clipboard()->text(), record);
        box->moveCursor(QTextCursor::End);
        const QString pasted = "6 " + QString(kLineSeparator) + "7 " + kParagraphSeparator + "8 ";
        QApplication::clipboard()->setText("5\r\n" + pasted + Drawn(1000));
        box->paste();
        QCOMPARE(box->recordText(), record + "5\n" + pasted + Drawn(1000));
        const QString fault = ParagraphFault(*box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Shift+Enter types a line break of the record, beside the record's own line separators.
    void shiftEnterTypesALineBreak() {
        const QString record = "1 " + QString(kLineSeparator) + "2 ";
        box->setRecordText(record);
        box->moveCursor(QTextCursor::End);
        Type(box, Qt::Key_Return, Qt::ShiftModifier);
        Type(box, Qt::Key_3);
        QCOMPARE(box->recordText(), record + "\n3");
    }

    void undoAndRedoKeepTheBoundariesSoft() {
        const QString record = Drawn(400);
        box->setRecordText(record);
        const int blocks = box->document()->blockCount();
        box->appendRecordText(Drawn(400, 5));
        QVERIFY(box->document()->blockCount() > blocks);
        box->undo();
        QCOMPARE(box->recordText(), record);
        box->redo();
        QCOMPARE(box->recordText(), record + Drawn(400, 5));
    }

    // Each clearing is undone with Ctrl+Z, but only the last: the records cleared before it
    // and the history under them are gone, so their text is not kept.
    void onlyTheLastClearedRecordComesBack() {
        box->setRecordText(Drawn(3000));
        box->clearRecord();
        box->appendRecordText(Drawn(3000, 5));
        box->clearRecord();
        QCOMPARE(box->recordText(), QString());
        Type(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->recordText(), Drawn(3000, 5));
        Type(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->recordText(), Drawn(3000, 5));
        QVERIFY(!box->document()->isUndoAvailable());
        QCOMPARE(ParagraphFault(*box), QString());
        box->redo();
        QCOMPARE(box->recordText(), QString());
        box->undo();
        QCOMPARE(box->recordText(), Drawn(3000, 5));
    }
};

QTEST_MAIN(TestRecordBox)
#include "tst_recordbox.moc"
