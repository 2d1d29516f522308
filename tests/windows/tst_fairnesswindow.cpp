// The fairness window opened from the main window on the offscreen platform: the check of the
// record against the entries, following both while it shows, warnings, the bars it paints,
// copying its figures and exporting it as a PNG through the dialog seam.
#include "Unit1.h"
#include "classrecord.h"
#include "fairnesschart.h"
#include "fairnesswindow.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using tavrin::FairnessChart;
using tavrin::FairnessWindow;

namespace {

// `word` `times` times, each followed by a blank.
QString Repeated(const QString& word, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += word + u' ';
    return text;
}

// 60 draws of 1..6 counted 10, 12, 9, 11, 8 and 10, and one word that is no number.
QString FairRecord() {
    return Repeated("1", 10) + Repeated("2", 12) + u'\n' + Repeated("3", 9) + Repeated("4", 11) +
           Repeated("5", 8) + Repeated("6", 10) + QStringLiteral("周一");
}

// The main window driven as a user does; the entries are typed over what the fields hold.
struct Program : MainWindowDriver {
    bool start(const QString& minimum, const QString& maximum, const QString& precision) {
        randomform.show();
        if (!QTest::qWaitForWindowActive(&randomform))
            return false;
        type("smallvalue", minimum);
        type("bigvalue", maximum);
        auto* precisiont = Child<QComboBox>(&randomform, "precisiont");
        precisiont->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(precisiont, precision);
        return true;
    }
    void type(const char* field, const QString& text) {
        auto* edit = Child<QLineEdit>(&randomform, field);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void setRecord(const QString& text) {
        Child<QPlainTextEdit>(&randomform, "randrecord")->setPlainText(text);
    }
    void openCheck() { QTest::keySequence(&randomform, QKeySequence(QStringLiteral("Ctrl+T"))); }
    void press() { QTest::mouseClick(Child<QPushButton>(&randomform, "Button1"), Qt::LeftButton); }
    // The fairness window, once made.
    FairnessWindow* window() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* fairness = qobject_cast<FairnessWindow*>(top))
                return fairness;
        return nullptr;
    }
    QString label(const char* name) { return Child<QLabel>(window(), name)->text(); }
};

} // namespace

class TestFairnessWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(home_.isValid());
        KeepSettingsIn(home_.path());
    }
    void cleanup() {
        // No list is open at the next test's start.
        tavrin::records::WriteListSettings({QString(), {}});
    }

    void menuItem() {
        Program p;
        auto* action = Child<QAction>(&p.randomform, "fairness");
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QVERIFY(!action->toolTip().isEmpty());
        QVERIFY(Child<QMenu>(&p.randomform, "drawing")->actions().contains(action));
    }

    // The figures the reference gives for these counts (see the generation suite).
    void checksTheRecord() {
        Program p;
        QVERIFY(p.start("1", "6", "1"));
        p.setRecord(FairRecord());
        p.openCheck();
        FairnessWindow* window = p.window();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("统计与公平性"));
        QVERIFY(p.dialogs->messages.isEmpty());
        QCOMPARE(p.label("figures"),
                 QStringLiteral("可抽的数：6 个\n"
                                "记录中是这些数的：60 个；不是这些数的词：1 个\n"
                                "抽中最多：2，12 次\n"
                                "抽中最少：5，8 次\n"
                                "χ² = 1，自由度 = 5，p = 0.962566"));
        QCOMPARE(p.label("verdict"), QStringLiteral("结论：与公平抽取相符"));
        QVERIFY(!Child<QLabel>(window, "evenline")->isVisible());
        const auto* chart = Child<FairnessChart>(window, "chart");
        QCOMPARE(chart->bars().size(), 6u);
        QCOMPARE(chart->bars()[1].count, 12u);
        QCOMPARE(chart->bars()[1].expected, 10.0);
    }

    void warningsKeepTheWindowShut() {
        Program p;
        QVERIFY(p.start("9", "6", "1"));
        p.openCheck();
        QCOMPARE(p.dialogs->log, QStringList{"警告"});
        QCOMPARE(p.dialogs->messages.constFirst().text, QStringLiteral("最小值不可大于最大值！"));
        QVERIFY(p.window() == nullptr || !p.window()->isVisible());
    }

    // While it shows, the window follows the presses and the entries a moment later; a round
    // without repeats says that the counts differ by at most one.
    void followsTheRecordAndEntries() {
        Program p;
        QVERIFY(p.start("1", "6", "1"));
        Child<QAction>(&p.randomform, "norepeat")->setChecked(true);
        p.openCheck();
        FairnessWindow* window = p.window();
        QVERIFY(window != nullptr);
        QCOMPARE(window->stats()->drawn, 0u);
        QCOMPARE(p.label("verdict"), QStringLiteral("结论：次数太少，还看不出什么"));
        for (int i = 0; i < 8; ++i) {
            p.press();
            if (i == 5)
                Child<QAction>(&p.randomform, "norepeat")->setChecked(false);
        }
        QTRY_COMPARE(window->stats()->drawn, 8u);
        QVERIFY(p.dialogs->messages.isEmpty());
        if (window->stats()->most.count == 2) {
            // The two presses with repeats drew different numbers.
            QVERIFY(window->stats()->evenCounts);
        }
        p.setRecord(QStringLiteral("1 2 3 4 5 6 1 2 "));
        QTRY_VERIFY(window->stats()->evenCounts);
        QVERIFY(Child<QLabel>(window, "evenline")->isVisible());
        QCOMPARE(p.label("evenline"), QStringLiteral("每个数被抽中的次数相差不超过 1"));

        p.type("bigvalue", "0");
        QTRY_VERIFY(!window->stats().has_value());
        QCOMPARE(p.label("verdict"), QStringLiteral("最小值不可大于最大值！"));
        QVERIFY(!Child<QPushButton>(window, "copying")->isEnabled());
        QVERIFY(!Child<QPushButton>(window, "exporting")->isEnabled());
        QVERIFY(p.dialogs->messages.isEmpty());
        p.type("bigvalue", "3");
        QTRY_VERIFY(window->stats().has_value());
        QCOMPARE(window->stats()->numbers, 3u);
        QCOMPARE(window->stats()->notAdmissible, 3u);
    }

    // With a class list open a press draws only its numbers: they are the ones checked.
    void classListNumbersOnly() {
        Program p;
        QVERIFY(p.start("1", "10", "1"));
        const QString list = home_.filePath(QStringLiteral("三年二班.txt"));
        QVERIFY(QFile::copy(QStringLiteral(TAVRIN_LIST_FIXTURES "/三年二班.txt"), list));
        p.dialogs->listAnswer = list;
        Child<QAction>(&p.randomform, "openlist")->trigger();
        QVERIFY2(p.dialogs->messages.isEmpty(), qPrintable(p.dialogs->messages.value(0).text));
        // The list's 学号 run from 1 to 16; of 1 to 10 it has 8.
        p.type("smallvalue", "1");
        p.type("bigvalue", "10");
        p.setRecord(QStringLiteral("1 2 3 5 6 8 9 10 4 7 "));
        p.openCheck();
        QVERIFY(p.window() != nullptr);
        QCOMPARE(p.window()->stats()->numbers, 8u);
        QCOMPARE(p.window()->stats()->drawn, 8u);
        QCOMPARE(p.window()->stats()->notAdmissible, 2u);
        QVERIFY(p.window()->stats()->evenCounts);
        QVERIFY(p.label("entries").contains(QStringLiteral("名单")));
        // The figures name the students: 8 (阿卜杜热合曼·买买提) among the eight drawn once.
        p.setRecord(QStringLiteral("8 8 1 2 3 5 6 9 10 "));
        QTRY_VERIFY2(
            p.label("figures").contains(QStringLiteral("抽中最多：8 阿卜杜热合曼·买买提，2 次")),
            qPrintable(p.label("figures")));

        p.type("smallvalue", "30");
        p.type("bigvalue", "40");
        QTRY_VERIFY(!p.window()->stats().has_value());
        QCOMPARE(p.label("verdict"),
                 QStringLiteral("名单上没有在最小值和最大值之间、且是精确度整数倍的学号！"));
    }

    void copyGivesTheFigures() {
        Program p;
        QVERIFY(p.start("1", "2", "1"));
        p.setRecord(Repeated("1", 80) + Repeated("2", 20));
        p.openCheck();
        QTest::mouseClick(Child<QPushButton>(p.window(), "copying"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("范围：1 – 2，精确度 1\n"
                                "可抽的数：2 个\n"
                                "记录中是这些数的：100 个；不是这些数的词：0 个\n"
                                "抽中最多：1，80 次\n"
                                "抽中最少：2，20 次\n"
                                "χ² = 36，自由度 = 1，p = 1.97318e-09\n"
                                "结论：很不寻常：公平抽取时出现这样结果的机会不到千分之一\n"));
    }

    void exportWritesAPicture() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        QVERIFY(p.start("1", "100", "1"));
        p.setRecord(Repeated("7", 30) + Repeated("50", 5));
        p.openCheck();
        auto* exporting = Child<QPushButton>(p.window(), "exporting");

        // Cancelled: nothing written, nothing said.
        QTest::mouseClick(exporting, Qt::LeftButton);
        QCOMPARE(p.dialogs->log, QStringList{"image"});
        QVERIFY(p.dialogs->imageSuggested.startsWith(QStringLiteral("统计与公平性-")));
        QVERIFY(p.dialogs->imageSuggested.endsWith(QStringLiteral(".png")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

        p.dialogs->imageAnswer = dir.filePath(QStringLiteral("检查.png"));
        QTest::mouseClick(exporting, Qt::LeftButton);
        QImage picture;
        QVERIFY(picture.load(p.dialogs->imageAnswer, "PNG"));
        const QWidget* report = Child<QWidget>(p.window(), "report");
        QCOMPARE(picture.size(), report->size() * report->devicePixelRatio());
        QVERIFY(p.label("notice").contains(QDir::toNativeSeparators(p.dialogs->imageAnswer)));
        QVERIFY(p.dialogs->messages.isEmpty());

        // A folder that is not there: the failure report of the save helper, as for a PDF.
        p.dialogs->imageAnswer = dir.filePath(QStringLiteral("无此文件夹/检查.png"));
        QTest::mouseClick(exporting, Qt::LeftButton);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages.constFirst().title, QStringLiteral("Tavrin"));
        QVERIFY2(p.dialogs->messages.constFirst().text.startsWith(
                     QStringLiteral("Cannot create file \"") +
                     QDir::toNativeSeparators(p.dialogs->imageAnswer)),
                 qPrintable(p.dialogs->messages.constFirst().text));
    }

    // The bars stand where the counts are, and the expected height is drawn across them.
    void chartPaintsTheCounts() {
        FairnessChart chart;
        chart.resize(400, 200);
        chart.setBars({{0, 1, 0, 5.0}, {1, 2, 10, 5.0}}, QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(chart.scaleTop(), 10.0);
        const QImage image = chart.grab().toImage();
        const QColor bar(70, 120, 190);
        int leftBar = 0, rightBar = 0, expectedLine = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour == bar)
                    ++(x < image.width() / 2 ? leftBar : rightBar);
                if (colour.red() > 150 && colour.green() < 100 && colour.blue() < 100)
                    ++expectedLine;
            }
        }
        QCOMPARE(leftBar, 0);
        QVERIFY(rightBar > 100 * 50);
        QVERIFY(expectedLine > 100);
    }

private:
    QTemporaryDir home_;
};

QTEST_MAIN(TestFairnessWindow)
#include "tst_fairnesswindow.moc"
