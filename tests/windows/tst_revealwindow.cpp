// The rolling reveal and 朗读结果 at the main window: 揭晓动画 kept in the settings, the press on
// the record before the roll starts and shown when it ends, the skips, presses as uniform with the
// roll as without it; the press spoken through a fake voice, after the roll, and a machine
// without a voice said so.
#include "../generation/chisquare.h"
#include "Unit1.h"
#include "bigdisplay.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"
#include "pressextras.h"
#include "reveal.h"
#include "settings.h"
#include "speaker.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>
#include <vector>

using tavrin::BigDisplay;

namespace {

// A voice that writes down what it is given.
struct FakeSpeaker final : tavrin::Speaker {
    QString missingText;
    QStringList* said;
    FakeSpeaker(QString missing, QStringList* log) : missingText(std::move(missing)), said(log) {}
    QString missing() const override { return missingText; }
    void say(const QString& text) override { *said << text; }
};

struct Program : MainWindowDriver {
    QAction* reveal = Child<QAction>(&randomform, "reveal");
    QAction* readAloud = Child<QAction>(&randomform, "readaloud");
    QStringList said;

    explicit Program(const QString& missing = {}) {
        Child<tavrin::PressExtras>(&randomform, "pressextras")
            ->setSpeaker(std::make_unique<FakeSpeaker>(missing, &said));
    }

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
    // The settings file of the suite, wherever the platform keeps it.
    void cleanup() { tavrin::records::OpenSettings()->clear(); }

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

    // Each press is spoken in order, at once without the roll; 朗读结果 is kept for the next run.
    void readsEachPressAloud_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("one") << 1 << QStringLiteral("7");
        QTest::newRow("several in order") << 3 << QStringLiteral("7；7；7");
    }
    void readsEachPressAloud() {
        QFETCH(int, count);
        QFETCH(QString, spoken);
        {
            Program p;
            QVERIFY(p.start("7", "7", "1"));
            p.press();
            QVERIFY(p.said.isEmpty()); // off at first
            p.readAloud->trigger();
            QVERIFY(p.readAloud->isChecked());
            p.dialogs->countAnswer = QString::number(count);
            QTest::keyClick(&p.randomform, Qt::Key_F7);
            p.press();
            p.press();
            QCOMPARE(p.said, (QStringList{spoken, spoken}));
            QVERIFY(p.dialogs->messages.isEmpty());
        }
        Program again;
        QVERIFY(again.readAloud->isChecked());
    }

    // With the roll the voice waits for it, so that it does not tell the press before it shows.
    void speaksOnceTheRollHasPassed() {
        Program p;
        QVERIFY(p.start("1", "1000", "1"));
        p.reveal->trigger();
        p.readAloud->trigger();
        BigDisplay* display = p.openDisplay();
        QVERIFY(display != nullptr);
        p.press();
        QVERIFY(p.said.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(p.said, p.recorded(), 5000);
    }

    // Without a voice, turning 朗读结果 on says so and leaves it off; the command says it too.
    void withoutAVoiceSaysSo() {
        const QString missing = QStringLiteral("这台电脑没有中文语音：请安装 espeak-ng。");
        Program p(missing);
        QVERIFY(p.start("1", "9", "1"));
        QCOMPARE(p.readAloud->text(), QStringLiteral("朗读结果（没有可用的语音）"));
        QCOMPARE(p.readAloud->toolTip(), missing);
        p.readAloud->trigger();
        QVERIFY(!p.readAloud->isChecked());
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("朗读结果"));
        QCOMPARE(p.dialogs->messages[0].text, missing);
        p.press();
        QVERIFY(p.said.isEmpty());
        Program again;
        QVERIFY(!again.readAloud->isChecked());
    }

private:
    QTemporaryDir home_;
};

QTEST_MAIN(TestRevealWindow)
#include "tst_revealwindow.moc"
