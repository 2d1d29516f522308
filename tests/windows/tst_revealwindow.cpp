// The rolling reveal at the main window: 揭晓动画 kept in the settings, the press on the record
// before the roll starts and shown when it ends, the skips, and presses as uniform with the roll
// as without it.
#include "../generation/chisquare.h"
#include "Unit1.h"
#include "bigdisplay.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"
#include "reveal.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <vector>

using tavrin::BigDisplay;

namespace {

struct Program : MainWindowDriver {
    QAction* reveal = Child<QAction>(&randomform, "reveal");

    void press() { QTest::mouseClick(Child<QPushButton>(&randomform, "Button1"), Qt::LeftButton); }
    QStringList recorded() { return randomform.record().split(u' ', Qt::SkipEmptyParts); }
    // The big display, opened with F5.
    BigDisplay* openDisplay() {
        QTest::keyClick(&randomform, Qt::Key_F5);
        auto* display = randomform.findChild<BigDisplay*>();
        return display != nullptr && QTest::qWaitForWindowActive(display) ? display : nullptr;
    }
};

QStringList Texts(const tavrin::records::NumberList& numbers) {
    QStringList texts;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        texts << numbers.at(i).toString();
    return texts;
}

} // namespace

class TestRevealWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(home_.isValid());
        KeepSettingsIn(home_.path());
    }
    void cleanup() { QFile::remove(home_.path() + QStringLiteral("/config/Tavrin/Tavrin.conf")); }

    // Off at first; on, it stays on for the next run.
    void theChoiceIsKept() {
        {
            Program p;
            QVERIFY(!p.reveal->isChecked());
            p.reveal->trigger();
        }
        Program again;
        QVERIFY(again.reveal->isChecked());
    }

    // The press is on the record as the roll starts; the roll passes texts of the set, a short
    // line of them for a press of several, and stops on the press.
    void rollsAfterThePressIsKept_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 7;
    }
    void rollsAfterThePressIsKept() {
        QFETCH(int, count);
        Program p;
        QVERIFY(p.start("1", "20", "1"));
        p.reveal->trigger();
        p.dialogs->countAnswer = QString::number(count);
        QTest::keyClick(&p.randomform, Qt::Key_F7);
        BigDisplay* display = p.openDisplay();
        QVERIFY(display != nullptr);
        p.press();
        const QStringList press = p.recorded();
        QCOMPARE(press.size(), count);
        QVERIFY(display->isRolling());
        const QStringList passing = Texts(display->shownTexts());
        QCOMPARE(passing.size(), std::min<qsizetype>(count, tavrin::kRevealLine));
        for (const QString& text : passing)
            QVERIFY2(text.toInt() >= 1 && text.toInt() <= 20, qPrintable(text));
        QTRY_VERIFY_WITH_TIMEOUT(!display->isRolling(), 5000);
        QCOMPARE(Texts(display->shownTexts()), press);
        QCOMPARE(p.recorded(), press);
    }

    // A click, Space, Enter or the display's button ends the roll on the press, and draws nothing
    // more; once it has ended, Space draws again.
    void skips_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Space") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("click") << 2;
        QTest::newRow("button") << 3;
    }
    void skips() {
        QFETCH(int, how);
        Program p;
        QVERIFY(p.start("1", "1000", "1"));
        p.reveal->trigger();
        BigDisplay* display = p.openDisplay();
        QVERIFY(display != nullptr);
        p.press();
        QVERIFY(display->isRolling());
        switch (how) {
        case 0:
            QTest::keyClick(display, Qt::Key_Space);
            break;
        case 1:
            QTest::keyClick(display, Qt::Key_Return);
            break;
        case 2:
            QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(40, display->height() / 2));
            break;
        default:
            QTest::mouseClick(Child<QPushButton>(display, "drawbutton"), Qt::LeftButton);
        }
        QVERIFY(!display->isRolling());
        QCOMPARE(Texts(display->shownTexts()), p.recorded());
        QTest::keyClick(display, Qt::Key_Space);
        QCOMPARE(p.recorded().size(), 2);
    }

    // 1,000 presses over 1 .. 10 pass the same uniformity check on the record with the roll as
    // without it, and after each the display shows the number the record has.
    void uniformWithTheRollAsWithout_data() {
        QTest::addColumn<bool>("rolling");
        QTest::newRow("without the roll") << false;
        QTest::newRow("with the roll") << true;
    }
    void uniformWithTheRollAsWithout() {
        QFETCH(bool, rolling);
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        if (rolling)
            p.reveal->trigger();
        BigDisplay* display = p.openDisplay();
        QVERIFY(display != nullptr);
        constexpr int kPresses = 1000;
        std::vector<int> counts(10);
        for (int i = 0; i < kPresses; ++i) {
            p.press();
            QCOMPARE(display->isRolling(), rolling);
            // The next press ends a roll still passing; here Space ends it first.
            if (rolling)
                QTest::keyClick(display, Qt::Key_Space);
            const QString last = p.recorded().constLast();
            QCOMPARE(Texts(display->shownTexts()), QStringList{last});
        }
        const QStringList recorded = p.recorded();
        QCOMPARE(recorded.size(), kPresses);
        for (const QString& number : recorded)
            ++counts.at(static_cast<std::size_t>(number.toInt() - 1));
        QVERIFY2(ChiSquare(counts, kPresses) < Critical(9),
                 qPrintable(QString::number(ChiSquare(counts, kPresses))));
    }

private:
    QTemporaryDir home_;
};

QTEST_MAIN(TestRevealWindow)
#include "tst_revealwindow.moc"
