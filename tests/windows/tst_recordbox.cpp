// The record box: the record text stays exact however the box splits it into paragraphs, on
// loading, appending, typing, the clipboard and undo.
#include "recordbox.h"

#include <QApplication>
#include <QClipboard>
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

// Every paragraph the box added starts right after a blank, so no number is split on screen.
bool BoundariesFollowBlanks(const RecordBox& box) {
    for (QTextBlock block = box.document()->begin().next(); block.isValid(); block = block.next())
        if (block.blockFormat().boolProperty(QTextFormat::UserProperty + 1) &&
            !block.previous().text().endsWith(u' '))
            return false;
    return true;
}

} // namespace

class TestRecordBox : public QObject {
    Q_OBJECT

private:
    RecordBox* box = nullptr;

    // Puts the caret at the start of the first paragraph the box added.
    void caretAtFirstBoundary() {
        QTextBlock block = box->document()->begin().next();
        QVERIFY(block.isValid());
        QTextCursor cursor(block);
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
        QTest::addColumn<bool>("split"); // long enough to be held in several paragraphs
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("short record") << QString("12 7 33 ") << false;
        QTest::newRow("line breaks") << QString("1 2 \n3 \n\n4 ") << false;
        QTest::newRow("only line breaks") << QString("\n\n") << false;
        QTest::newRow("trailing break") << QString("5 \n") << false;
        QTest::newRow("long drawn record") << Drawn(5000) << true;
        QTest::newRow("long record with breaks") << Drawn(900) + "\n" + Drawn(900) + "\n" << true;
        QTest::newRow("one long word") << QString(10000, u'9') << false;
        QTest::newRow("non-BMP characters") << QString("𝟙 ").repeated(3000) << true;
    }
    void loadKeepsTheText() {
        QFETCH(QString, text);
        QFETCH(bool, split);
        box->setRecordText(text);
        QCOMPARE(box->recordText(), text);
        QCOMPARE(box->document()->blockCount() > text.count(u'\n') + 1, split);
        QVERIFY(BoundariesFollowBlanks(*box));
    }

    void appendsKeepTheText() {
        QString expected;
        for (int i = 0; i < 3000; ++i) {
            const QString number = QString::number(i * 37) + u' ';
            box->appendRecordText(number);
            expected += number;
        }
        QCOMPARE(box->recordText(), expected);
        QVERIFY(box->document()->blockCount() > 5);
        QVERIFY(BoundariesFollowBlanks(*box));
        // Appending after a typed line break and after an added file's text.
        box->appendRecordText("\n4 ");
        box->appendRecordText(Drawn(2000));
        QCOMPARE(box->recordText(), expected + "\n4 " + Drawn(2000));
    }

    // The editing keys act on the record as if it were one long paragraph.
    void keysAtABoundary_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("atEndOfPrevious"); // caret before the boundary, else after
        QTest::addColumn<QString>("change"); // what happens at the boundary position
        QTest::newRow("backspace removes the blank before") << int(Qt::Key_Backspace)
                                                            << int(Qt::NoModifier) << 0
                                                            << QString("remove before");
        QTest::newRow("delete removes the digit after") << int(Qt::Key_Delete)
                                                        << int(Qt::NoModifier) << 1
                                                        << QString("remove after");
        QTest::newRow("enter breaks the line") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0
                                               << QString("break");
        QTest::newRow("shift enter breaks the line") << int(Qt::Key_Return)
                                                     << int(Qt::ShiftModifier) << 0
                                                     << QString("break");
        QTest::newRow("a digit is inserted") << int(Qt::Key_5) << int(Qt::NoModifier) << 0
                                             << QString("insert 5");
    }
    void keysAtABoundary() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, atEndOfPrevious);
        QFETCH(QString, change);
        const QString record = Drawn(2000);
        box->setRecordText(record);
        caretAtFirstBoundary();
        const int at = box->document()->begin().length() - 1; // record offset of the boundary
        if (atEndOfPrevious) {
            QTextCursor cursor = box->textCursor();
            cursor.movePosition(QTextCursor::PreviousCharacter);
            box->setTextCursor(cursor);
        }
        QString expected = record;
        if (change == "remove before")
            expected.remove(at - 1, 1);
        else if (change == "remove after")
            expected.remove(at, 1);
        else if (change == "break")
            expected.insert(at, u'\n');
        else
            expected.insert(at, u'5');
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box->recordText(), expected);
        // A typed line break stays one when the box is loaded with the record again.
        box->setRecordText(box->recordText());
        QCOMPARE(box->recordText(), expected);
    }

    void clipboardCarriesTheRecordText() {
        const QString record = Drawn(1500) + "\n" + Drawn(10);
        box->setRecordText(record);
        box->selectAll();
        box->copy();
        QCOMPARE(QApplication::clipboard()->text(), record);
        box->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText("5\r\n6 " + Drawn(1000));
        box->paste();
        QCOMPARE(box->recordText(), record + "5\n6 " + Drawn(1000));
        QVERIFY(BoundariesFollowBlanks(*box));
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
};

QTEST_MAIN(TestRecordBox)
#include "tst_recordbox.moc"
