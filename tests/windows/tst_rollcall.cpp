// Drawing for a roll call at the main window: several numbers per press, no repeats with the
// record as the memory, and the big display opened, driven and closed from the main window.
#include "Unit1.h"
#include "bigdisplay.h"
#include "fakedialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using tavrin::BigDisplay;
using tavrin::Trandomform;

namespace {

template <class T> T* Child(QObject* root, const char* name) {
    T* child = root->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

// The main window with its dialogs answered by a fake, shown, the entries typed in.
struct Program {
    FakeDialogs* dialogs;
    Trandomform randomform;
    QLineEdit* randomvalue;
    QPlainTextEdit* randrecord;
    QGroupBox* rand;

    Program() : Program(std::make_unique<FakeDialogs>()) {}

    bool start(const QString& minimum, const QString& maximum, const QString& precision) {
        randomform.show();
        if (!QTest::qWaitForWindowActive(&randomform))
            return false;
        for (const auto& [name, text] : {std::pair{"smallvalue", minimum}, {"bigvalue", maximum}}) {
            auto* field = Child<QLineEdit>(&randomform, name);
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(field, text);
        }
        auto* precisiont = Child<QComboBox>(&randomform, "precisiont");
        precisiont->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(precisiont, precision);
        return true;
    }
    void setCount(int count) {
        dialogs->countAnswer = count;
        QTest::keyClick(&randomform, Qt::Key_F7);
    }
    void press() { QTest::mouseClick(Child<QPushButton>(&randomform, "Button1"), Qt::LeftButton); }
    QAction* action(const char* name) { return Child<QAction>(&randomform, name); }
    QStringList recorded() { return randomform.record().split(u' ', Qt::SkipEmptyParts); }
    BigDisplay* bigdisplay() { return randomform.findChild<BigDisplay*>(); }

private:
    explicit Program(std::unique_ptr<FakeDialogs> fake)
        : dialogs(fake.get()), randomform(std::move(fake)),
          randomvalue(Child<QLineEdit>(&randomform, "randomvalue")),
          randrecord(Child<QPlainTextEdit>(&randomform, "randrecord")),
          rand(Child<QGroupBox>(&randomform, "rand")) {}
};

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
        QVERIFY(shown.size() <= p.randomvalue->maxLength());
        QVERIFY(shown.size() > p.randomvalue->maxLength() - 7);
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

        // Clearing the record starts afresh; turning no repeats off names the box as before.
        QTest::keyClick(&p.randomform, Qt::Key_F9);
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
};

QTEST_MAIN(TestRollCall)
#include "tst_rollcall.moc"
