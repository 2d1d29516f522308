// Drawing for a roll call at the main window: several numbers per press, no repeats with the
// record as the memory, and the big display opened, driven and closed from the main window.
#include "Unit1.h"
#include "bigdisplay.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <clocale>
#include <memory>
#include <optional>

using tavrin::BigDisplay;

namespace {

// The main window driven as a user does, with its fields at hand.
struct Program : MainWindowDriver {
    QLineEdit* randomvalue = Child<QLineEdit>(&randomform, "randomvalue");
    QPlainTextEdit* randrecord = Child<QPlainTextEdit>(&randomform, "randrecord");
    QGroupBox* rand = Child<QGroupBox>(&randomform, "rand");

    // Answers the count dialog with `count`, or cancels it for 0.
    void setCount(int count) {
        setCount(count == 0 ? std::nullopt : std::optional(QString::number(count)));
    }
    void setCount(const std::optional<QString>& typed) {
        dialogs->countAnswer = typed;
        QTest::keyClick(&randomform, Qt::Key_F7);
    }
    void press() { QTest::mouseClick(Child<QPushButton>(&randomform, "Button1"), Qt::LeftButton); }
    QAction* action(const char* name) { return Child<QAction>(&randomform, name); }
    QStringList recorded() { return randomform.record().split(u' ', Qt::SkipEmptyParts); }
    BigDisplay* bigdisplay() { return randomform.findChild<BigDisplay*>(); }
};

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestRollCall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    // Each press draws the count asked for, appends each number with its blank in the order
    // drawn and shows the press's numbers with a blank between them.
    void severalNumbersPerPress_data() {
        QTest::addColumn<QString>("precision");
        QTest::addColumn<int>("count");
        QTest::newRow("whole") << "1" << 7;
        QTest::newRow("decimal") << "0.5" << 12;
        QTest::newRow("cancelled dialog keeps one") << "1" << 0;
    }
    void severalNumbersPerPress() {
        QFETCH(QString, precision);
        QFETCH(int, count);
        Program p;
        QVERIFY(p.start("1", "50", precision));
        p.setCount(count);
        QCOMPARE(p.dialogs->log, QStringList{"count"});
        const int drawn = count == 0 ? 1 : count;
        QString record;
        for (int press = 0; press < 3; ++press) {
            p.press();
            const QStringList numbers = p.randomvalue->text().split(u' ');
            QCOMPARE(numbers.size(), drawn);
            for (const QString& number : numbers) {
                bool ok = false;
                const double value = number.toDouble(&ok);
                QVERIFY2(ok && value >= 1 && value <= 50, qPrintable(number));
            }
            record += p.randomvalue->text() + u' ';
            QCOMPARE(p.randomform.record(), record);
        }
        QCOMPARE(p.rand->title(), QStringLiteral("随机数"));
    }

    // A press longer than the latest-number field holds shows as many whole numbers as fit;
    // the record has them all.
    void aLongPressShowsWholeNumbers() {
        Program p;
        QVERIFY(p.start("100000", "999999", "1"));
        p.setCount(20000);
        p.press();
        const QString shown = p.randomvalue->text();
        QVERIFY(shown.size() <= tavrin::Trandomform::kLatestLength);
        QVERIFY(shown.size() > tavrin::Trandomform::kLatestLength - 7);
        QCOMPARE(p.recorded().size(), 20000);
        QVERIFY(p.randomform.record().startsWith(shown + u' '));
    }

    // Without repeats a small set is drawn to the end, every number once, the caption counting
    // down; then a warning, and nothing changes.
    void noRepeatsDrawsTheSetToTheEnd() {
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        p.action("norepeat")->trigger();
        p.setCount(3);
        const QStringList captions{"随机数（还剩 7 个）", "随机数（还剩 4 个）",
                                   "随机数（还剩 1 个）", "随机数（还剩 0 个）"};
        for (const QString& caption : captions) {
            p.press();
            QCOMPARE(p.rand->title(), caption);
        }
        QStringList numbers = p.recorded();
        QCOMPARE(numbers.size(), 10);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 10);
        QCOMPARE(p.randomvalue->text(), numbers.last()); // the last press drew what was left
        QVERIFY(p.dialogs->messages.isEmpty());

        const QString record = p.randomform.record();
        p.press();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("警告"));
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("所有的数都已抽完！"));
        QCOMPARE(p.randomform.record(), record);
        QCOMPARE(p.randomvalue->text(), numbers.last());

        // Clearing the record, once confirmed, starts afresh and says so at once; turning no
        // repeats off names the box as before.
        p.dialogs->askAnswer = true;
        QTest::keyClick(&p.randomform, Qt::Key_F9);
        QCOMPARE(p.randomform.record(), QString());
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 10 个）"));
        p.press();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 7 个）"));
        p.action("norepeat")->trigger();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数"));
    }

    // The record is the memory: numbers read from a file or typed by hand are not drawn again,
    // a word counts only when it is exactly a number's text, and deleting a number by hand puts
    // it back.
    void theRecordIsTheMemory() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteFile(dir.filePath("lesson.rand"), "3 5 05 7.0 +8 "));
        Program p;
        p.dialogs->openAnswer = dir.filePath("lesson.rand");
        QVERIFY(p.start("1", "9", "1"));
        QTest::keyClick(&p.randomform, Qt::Key_F1);
        p.randrecord->moveCursor(QTextCursor::End);
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.randrecord, Qt::Key_Return);
        QTest::keyClicks(p.randrecord, "9 ");
        p.action("norepeat")->trigger();
        p.setCount(100);
        p.press();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 0 个）"));
        QStringList drawn = p.randomvalue->text().split(u' ');
        drawn.sort();
        QCOMPARE(drawn, (QStringList{"1", "2", "4", "6", "7", "8"}));

        // The user deletes the 5 read from the file: it is the one number left.
        const QString record = p.randomform.record();
        p.randrecord->setPlainText(QString(record).replace(QStringLiteral("3 5 "), "3 "));
        p.press();
        QCOMPARE(p.randomvalue->text(), QStringLiteral("5"));
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 0 个）"));
    }

    // A press never runs into the record's last word, however the record came to end in one, so
    // the memory sees every word: 1..10 in presses of 9 after a "5" gives every number once.
    void pressKeepsOffTheLastWord_data() {
        QTest::addColumn<QString>("how"); // "typed", "read", "added"
        QTest::newRow("typed by hand") << "typed";
        QTest::newRow("read from a file") << "read";
        QTest::newRow("added from a file") << "added";
    }
    void pressKeepsOffTheLastWord() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteFile(dir.filePath("five.txt"), "5"));
        Program p;
        p.dialogs->openAnswer = dir.filePath("five.txt");
        QVERIFY(p.start("1", "10", "1"));
        if (how == "typed") {
            p.randrecord->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(p.randrecord, "5");
        } else {
            QTest::keyClick(&p.randomform, how == "read" ? Qt::Key_F1 : Qt::Key_F4);
        }
        QCOMPARE(p.randomform.record(), QStringLiteral("5"));
        p.action("norepeat")->trigger();
        p.setCount(9);
        p.press();
        QVERIFY2(p.randomform.record().startsWith(QStringLiteral("5 ")),
                 qPrintable(p.randomform.record()));
        QStringList words = p.recorded();
        QCOMPARE(words.size(), 10);
        words.sort();
        QCOMPARE(words, (QStringList{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 0 个）"));
    }

    // While no repeats are drawn the count always fits the entries and the record: at once when
    // switched on, read, added or cleared; once typing stops, with no press; plain "随机数" for
    // entries that would give a warning. The refresh after typing waits 200 ms; the bound here is
    // wider, since a loaded machine or Wine may take longer than that to run the timer.
    void countStaysCurrent() {
        constexpr int kSettled = 5000; // ms
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteFile(dir.filePath("three.rand"), "1 2 3 "));
        Program p;
        p.dialogs->openAnswer = dir.filePath("three.rand");
        QVERIFY(p.start("1", "10", "1"));
        p.press();
        p.randrecord->setPlainText(QStringLiteral("1 2 "));
        p.action("norepeat")->trigger();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 8 个）"));
        QTest::keyClick(&p.randomform, Qt::Key_F1);
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 7 个）"));
        QTest::keyClick(&p.randomform, Qt::Key_F4);
        QCOMPARE(p.randomform.record(), QStringLiteral("1 2 3 1 2 3 "));
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 7 个）"));

        // Typing into the record and the entries.
        p.randrecord->moveCursor(QTextCursor::End);
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(p.randrecord, "10 9 ");
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), QStringLiteral("随机数（还剩 5 个）"), kSettled);
        auto* bigvalue = Child<QLineEdit>(&p.randomform, "bigvalue");
        bigvalue->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bigvalue, Qt::Key_Backspace);
        QTest::keyClick(bigvalue, Qt::Key_Backspace);
        QTest::keyClicks(bigvalue, "20");
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), QStringLiteral("随机数（还剩 15 个）"),
                                  kSettled);
        QTest::keyClicks(Child<QLineEdit>(&p.randomform, "smallvalue"), "00"); // 100 > 20
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), QStringLiteral("随机数"), kSettled);

        p.dialogs->askAnswer = true;
        QTest::keyClick(&p.randomform, Qt::Key_F9);
        QCOMPARE(p.rand->title(), QStringLiteral("随机数"));
        auto* smallvalue = Child<QLineEdit>(&p.randomform, "smallvalue");
        smallvalue->setText(QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), QStringLiteral("随机数（还剩 20 个）"),
                                  kSettled);
        QVERIFY(p.dialogs->messages.isEmpty());
    }

    // The count follows every kind of edit of a long record, split into the box's paragraphs:
    // after each, it is what a fresh reading of the whole record gives.
    void countFollowsEveryEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("digit typed into a number") << "digit";
        QTest::newRow("blank typed into a number") << "split";
        QTest::newRow("blank between two numbers deleted") << "join";
        QTest::newRow("number selected and deleted") << "delete";
        QTest::newRow("number written twice deleted once") << "twice";
        QTest::newRow("paste over a selection") << "paste";
        QTest::newRow("selection cut") << "cut";
        QTest::newRow("paste undone") << "undo";
        QTest::newRow("paste undone and redone") << "redo";
        QTest::newRow("everything selected and typed over") << "all";
        QTest::newRow("clearing undone") << "cleared";
    }
    void countFollowsEveryEdit() {
        QFETCH(QString, edit);
        constexpr int kLargest = 3000;
        Program p;
        QVERIFY(p.start("1", QString::number(kLargest), "1"));
        p.action("norepeat")->trigger();
        p.setCount(2000);
        p.press();
        auto* box = p.randrecord;
        box->setFocus(Qt::TabFocusReason);
        const auto select = [&](int from, int to) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
        };
        // The document position of the record's word `index`, and of its end.
        const auto word = [&](int index) {
            const QString text = box->toPlainText();
            int at = 0;
            for (int i = 0; i < index; ++i)
                at = text.indexOf(u' ', at) + 1;
            return std::pair{at, int(text.indexOf(u' ', at))};
        };
        // Across a boundary the box added, where there is one.
        const int middle = box->document()->begin().next().position() - 3;
        QVERIFY(middle > 0);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("17 17 "));
        if (edit == "digit") {
            select(word(5).second, word(5).second);
            QTest::keyClick(box, Qt::Key_3);
        } else if (edit == "split") {
            select(word(9).first + 1, word(9).first + 1);
            QTest::keyClick(box, Qt::Key_Space);
        } else if (edit == "join") {
            select(word(9).second + 1, word(9).second + 1);
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (edit == "delete") {
            select(word(3).first, word(3).second);
            QTest::keyClick(box, Qt::Key_Delete);
        } else if (edit == "twice") {
            box->moveCursor(QTextCursor::End);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (edit == "paste" || edit == "undo" || edit == "redo") {
            QApplication::clipboard()->setText(QStringLiteral("5 2999 6"));
            select(middle - 20, middle + 20);
            QTest::keySequence(box, QKeySequence::Paste);
            if (edit != "paste")
                QTest::keySequence(box, QKeySequence::Undo);
            if (edit == "redo")
                QTest::keySequence(box, QKeySequence::Redo);
        } else if (edit == "cut") {
            select(middle - 30, middle + 10);
            QTest::keySequence(box, QKeySequence::Cut);
        } else if (edit == "all") {
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("12 3"));
        } else if (edit == "cleared") {
            p.dialogs->askAnswer = true;
            QTest::keyClick(&p.randomform, Qt::Key_F9);
            QCOMPARE(p.randomform.record(), QString());
            box->setFocus(Qt::TabFocusReason);
            QTest::keySequence(box, QKeySequence::Undo);
            QVERIFY(!p.randomform.record().isEmpty());
        }
        // What a fresh reading gives: the different numbers 1 .. kLargest written as such.
        QSet<int> drawn;
        static const QRegularExpression kParts(QStringLiteral("[ \\n\\r\\x{2028}\\x{2029}]"));
        for (const QString& w : p.randomform.record().split(kParts, Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = w.toInt(&ok);
            if (ok && n >= 1 && n <= kLargest && QString::number(n) == w)
                drawn.insert(n);
        }
        const QString expected =
            QStringLiteral("随机数（还剩 %1 个）").arg(kLargest - drawn.size());
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), expected, 5000);
        // The next press draws what is left: every number the record does not hold, once.
        const qsizetype before = p.randomform.record().size();
        p.setCount(kLargest - int(drawn.size()));
        p.press();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 0 个）"));
        const QStringList pressed =
            p.randomform.record().mid(before).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(pressed.size(), kLargest - drawn.size());
        for (const QString& n : pressed)
            QVERIFY2(!drawn.contains(n.toInt()) && n.toInt() >= 1 && n.toInt() <= kLargest,
                     qPrintable(n));
        QCOMPARE(QSet<QString>(pressed.begin(), pressed.end()).size(), pressed.size());
    }

    // Numbers whose texts coincide count once: 1e8 + k x 2^-24 for 129 k shows 9 texts.
    void countIsOfTexts() {
        Program p;
        QVERIFY(p.start("100000000", "100000000.00000762939453125", "0.000000059604644775390625"));
        p.action("norepeat")->trigger();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 9 个）"));
        p.setCount(3);
        p.press();
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 6 个）"));
    }

    // While no repeats are drawn a 清除 asks first, 否 the default; a confirmed one is one undo
    // step. Drawing with repeats, it clears at once, as it always did.
    void clearAsksWhileTheRecordIsTheMemory() {
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        p.randrecord->setPlainText(QStringLiteral("3 7 "));
        const QString record = p.randomform.record();
        QTest::keyClick(&p.randomform, Qt::Key_F9);
        QVERIFY(p.dialogs->questions.isEmpty());
        QCOMPARE(p.randomform.record(), QString());
        p.randrecord->undo();
        QCOMPARE(p.randomform.record(), record);

        p.action("norepeat")->trigger();
        QTest::keyClick(&p.randomform, Qt::Key_F9);
        QCOMPARE(p.dialogs->questions.size(), 1);
        QCOMPARE(p.dialogs->questions[0].text,
                 QStringLiteral("清除记录后，所有的数都可以再次抽到。确定清除吗？"));
        QCOMPARE(p.randomform.record(), record);
        p.dialogs->askAnswer = true;
        QTest::keyClick(&p.randomform, Qt::Key_F9);
        QCOMPARE(p.randomform.record(), QString());
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.randrecord, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.randomform.record(), record);
        QTRY_COMPARE_WITH_TIMEOUT(p.rand->title(), QStringLiteral("随机数（还剩 8 个）"), 5000);
    }

    // F12 takes the last press off the end of the record while the record ends with it, press
    // after press, as one undo step each; otherwise it says there is nothing to take back.
    void undoTakesThePressBack() {
        Program p;
        QVERIFY(p.start("1", "100", "1"));
        p.action("norepeat")->trigger();
        p.setCount(3);
        p.press();
        const QString first = p.randomform.record();
        const QString firstShown = p.randomvalue->text();
        p.press();
        const QString both = p.randomform.record();
        QTest::keyClick(&p.randomform, Qt::Key_F12);
        QCOMPARE(p.randomform.record(), first);
        QCOMPARE(p.randomvalue->text(), firstShown);
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 97 个）"));
        p.randrecord->undo();
        QCOMPARE(p.randomform.record(), both);
        p.randrecord->redo();
        QTest::keyClick(&p.randomform, Qt::Key_F12);
        QCOMPARE(p.randomform.record(), QString());
        QCOMPARE(p.randomvalue->text(), QString());
        QCOMPARE(p.rand->title(), QStringLiteral("随机数（还剩 100 个）"));
        QVERIFY(p.dialogs->messages.isEmpty());
        QTest::keyClick(&p.randomform, Qt::Key_F12);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("没有可以撤销的抽取"));

        // A record edited after the press no longer ends with it.
        p.press();
        p.randrecord->moveCursor(QTextCursor::End);
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(p.randrecord, "x");
        const QString edited = p.randomform.record();
        QTest::keyClick(&p.randomform, Qt::Key_F12);
        QCOMPARE(p.randomform.record(), edited);
        QCOMPARE(p.dialogs->messages.size(), 2);
    }

    // The count dialog takes 1 to 1,000,000; anything else gets a message naming the range and
    // changes nothing.
    void countDialogRefusesOutOfRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("drawn"); // numbers a press draws afterwards
        QTest::newRow("in range") << " 25 " << 25;
        QTest::newRow("one beyond") << "1000001" << 4;
        QTest::newRow("zero") << "0" << 4;
        QTest::newRow("not a number") << "1e3" << 4;
        QTest::newRow("empty") << "" << 4;
    }
    void countDialogRefusesOutOfRange() {
        QFETCH(QString, typed);
        QFETCH(int, drawn);
        Program p;
        QVERIFY(p.start("1", "50", "1"));
        p.setCount(4);
        p.setCount(std::optional(typed));
        if (drawn == 4) {
            QCOMPARE(p.dialogs->messages.size(), 1);
            QCOMPARE(p.dialogs->messages[0].text,
                     QStringLiteral("每次抽取个数必须是 1 到 1000000 之间的整数。"));
        } else {
            QVERIFY(p.dialogs->messages.isEmpty());
        }
        p.press();
        QCOMPARE(p.recorded().size(), drawn);
    }

    // The big display is made when first opened, shows the last press, draws again through the
    // generate handler with its warnings over it, and closes with Esc or F5.
    void bigDisplayFollowsThePresses() {
        Program p;
        QVERIFY(p.start("1", "3", "1"));
        p.action("norepeat")->trigger();
        p.press();
        QVERIFY(p.bigdisplay() == nullptr);

        QTest::keyClick(&p.randomform, Qt::Key_F5);
        BigDisplay* display = p.bigdisplay();
        QVERIFY(display != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(display));
        QCOMPARE(display->grid().cells.size(), 1);
        QCOMPARE(Child<QLabel>(display, "entries")->text(), QStringLiteral("1 – 3，精确度 1"));
        QCOMPARE(Child<QLabel>(display, "remaining")->text(), QStringLiteral("还剩 2 个"));
        QTest::keyClick(display, Qt::Key_Space, Qt::NoModifier);
        QTest::keyClick(display, Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(p.recorded().size(), 3);
        QCOMPARE(Child<QLabel>(display, "remaining")->text(), QStringLiteral("还剩 0 个"));
        QTest::keyClick(display, Qt::Key_Space, Qt::NoModifier);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].parent, display);
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("所有的数都已抽完！"));

        QTest::keyClick(display, Qt::Key_Escape);
        QVERIFY(!display->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&p.randomform));
        QCOMPARE(p.recorded().size(), 3);
        // F5 opens the same display again, and from it F5 closes it.
        QTest::keyClick(&p.randomform, Qt::Key_F5);
        QCOMPARE(p.bigdisplay(), display);
        QVERIFY(display->isVisible());
        QTest::keyClick(display, Qt::Key_F5);
        QVERIFY(!display->isVisible());
        // A warning of a press at the main window shows over the main window.
        p.press();
        QCOMPARE(p.dialogs->messages.size(), 2);
        QCOMPARE(p.dialogs->messages[1].parent, &p.randomform);
    }

    // The roll call's commands work from the big display, their dialogs over it: F6 turns no
    // repeats on and off, F7 asks for the count, F9 asks and clears, F12 and Backspace take the
    // last press back, which shows the press before.
    void commandsWorkOnTheBigDisplay() {
        Program p;
        QVERIFY(p.start("1", "30", "1"));
        QTest::keyClick(&p.randomform, Qt::Key_F5);
        BigDisplay* display = p.bigdisplay();
        QVERIFY(QTest::qWaitForWindowActive(display));
        QTRY_COMPARE(QApplication::activeWindow(), display); // the keys go to its shortcuts
        const auto remaining = [&] { return Child<QLabel>(display, "remaining"); };

        QTest::keyClick(display, Qt::Key_F6);
        QVERIFY(p.action("norepeat")->isChecked());
        QVERIFY(remaining()->isVisible());
        QCOMPARE(remaining()->text(), QStringLiteral("还剩 30 个"));
        p.dialogs->countAnswer = QStringLiteral("4");
        QTest::keyClick(display, Qt::Key_F7);
        QTest::keyClick(display, Qt::Key_Space);
        QTest::keyClick(display, Qt::Key_Space);
        QCOMPARE(display->grid().cells.size(), 4);
        QCOMPARE(remaining()->text(), QStringLiteral("还剩 22 个"));
        const QStringList second = p.recorded().mid(4);

        QTest::keyClick(display, Qt::Key_F12);
        QCOMPARE(p.recorded().size(), 4);
        QCOMPARE(remaining()->text(), QStringLiteral("还剩 26 个"));
        QTest::keyClick(display, Qt::Key_Backspace);
        QCOMPARE(p.recorded().size(), 0);
        QVERIFY(display->grid().cells.isEmpty());
        QTest::keyClick(display, Qt::Key_F12);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].parent, display);

        QTest::keyClick(display, Qt::Key_Space);
        p.dialogs->askAnswer = true;
        QTest::keyClick(display, Qt::Key_F9);
        QCOMPARE(p.dialogs->questions.size(), 1);
        QCOMPARE(p.dialogs->questions[0].parent, display);
        QCOMPARE(p.randomform.record(), QString());
        QCOMPARE(remaining()->text(), QStringLiteral("还剩 30 个"));
        QTest::keyClick(display, Qt::Key_F6);
        QVERIFY(!p.action("norepeat")->isChecked());
        QVERIFY(remaining()->isHidden());
        QCOMPARE(p.dialogs->log.count(QStringLiteral("count")), 1);
        QVERIFY(display->isVisible());
    }

    // Files over 8 MB are read and added under a progress dialog; 取消 leaves the record as it
    // was, and without it the whole file comes in.
    void largeFilesShowProgress_data() {
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("cancelAfter");
        QTest::newRow("read") << false << -1;
        QTest::newRow("read, stopped while reading") << false << 1;
        QTest::newRow("read, stopped while filling the box") << false << 4;
        QTest::newRow("add") << true << -1;
        QTest::newRow("add, stopped while filling the box") << true << 4;
    }
    void largeFilesShowProgress() {
        QFETCH(bool, append);
        QFETCH(int, cancelAfter);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray bytes = QByteArray("1234567 ").repeated(9 * 1024 * 1024 / 8 + 1);
        QVERIFY(WriteFile(dir.filePath("large.rand"), bytes));
        QVERIFY(WriteFile(dir.filePath("small.rand"), "1 2 3 "));
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        p.randrecord->setPlainText(QStringLiteral("4 5"));
        p.dialogs->openAnswer = dir.filePath("small.rand");
        QTest::keyClick(&p.randomform, Qt::Key_F4);
        QCOMPARE(p.dialogs->progressShown, 0);
        const QString before = p.randomform.record();

        p.dialogs->openAnswer = dir.filePath("large.rand");
        p.dialogs->cancelAfter = cancelAfter;
        QTest::keyClick(&p.randomform, append ? Qt::Key_F4 : Qt::Key_F1);
        QCOMPARE(p.dialogs->progressShown, 1);
        const QList<qint64>& steps = p.dialogs->progressSteps;
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        if (cancelAfter >= 0) {
            QCOMPARE(steps.size(), cancelAfter + 1);
            QCOMPARE(p.randomform.record(), before);
        } else {
            QVERIFY(steps.size() > 4);
            const QString file = QString::fromLatin1(bytes);
            QCOMPARE(p.randomform.record(), append ? before + file : file);
        }
        QVERIFY(p.dialogs->messages.isEmpty());
    }

    // A read that had to replace bytes says how many places; a save over that file asks first,
    // once. A file read as GBK is saved back in GBK, byte for byte; other files are UTF-8.
    void fileEncodingsAreKept() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray broken =
            "3 5 \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD 7 \xE9";
        const QByteArray gbk = "3 \xD6\xD0\xCE\xC4 7 \r\n9 ";
        QVERIFY(WriteFile(dir.filePath("broken.txt"), broken));
        QVERIFY(WriteFile(dir.filePath("gbk.txt"), gbk));
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        p.dialogs->openAnswer = dir.filePath("broken.txt");
        QTest::keyClick(&p.randomform, Qt::Key_F1);
        QCOMPARE(p.randomform.record(), QStringLiteral("3 5 备注：你好 7 \uFFFD"));
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].text,
                 QStringLiteral("文件中有 1 处无法读取，已显示为“\uFFFD”；保存记录时，这些地方会"
                                "写成“\uFFFD”。"));
        p.dialogs->saveAnswer = dir.filePath("broken.txt");
        QTest::keyClick(&p.randomform, Qt::Key_F2);
        QCOMPARE(p.dialogs->questions.size(), 1);
        QCOMPARE(ReadBytes(dir.filePath("broken.txt")), broken); // 否: nothing written
        p.dialogs->askAnswer = true;
        QTest::keyClick(&p.randomform, Qt::Key_F2);
        QCOMPARE(ReadBytes(dir.filePath("broken.txt")),
                 QByteArray("3 5 \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD 7 "
                            "\xEF\xBF\xBD"));
        QTest::keyClick(&p.randomform, Qt::Key_F2);
        QCOMPARE(p.dialogs->questions.size(), 2); // asked once more, not a third time

        p.dialogs->openAnswer = dir.filePath("gbk.txt");
        QTest::keyClick(&p.randomform, Qt::Key_F1);
        QCOMPARE(p.randomform.record(), QStringLiteral("3 中文 7 \n9 "));
        p.dialogs->saveAnswer = dir.filePath("gbk.txt");
        QTest::keyClick(&p.randomform, Qt::Key_F2);
        QCOMPARE(ReadBytes(dir.filePath("gbk.txt")), gbk);
        p.dialogs->saveAnswer = dir.filePath("new.txt");
        QTest::keyClick(&p.randomform, Qt::Key_F2);
        QCOMPARE(ReadBytes(dir.filePath("new.txt")),
                 QByteArray("3 \xE4\xB8\xAD\xE6\x96\x87 7 \r\n9 "));
        QCOMPARE(p.dialogs->questions.size(), 2);
    }
};

QTEST_MAIN(TestRollCall)
#include "tst_rollcall.moc"
