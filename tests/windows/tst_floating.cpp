// The floating button at the main window: shown from 抽取 without taking the keyboard, its click
// pressing as the generate button does, the result card, its menu, docking and its place kept.
#include "Unit1.h"
#include "bigdisplay.h"
#include "fakedialogs.h"
#include "floatingbutton.h"
#include "floatingcontrol.h"
#include "floatingplace.h"
#include "mainwindowdriver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using tavrin::FloatingButton;
using tavrin::ResultCard;
using tavrin::records::ScreenEdge;

namespace {

template <class T> T* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget);
            found != nullptr && widget->objectName() == QLatin1String(name))
            return found;
    }
    return nullptr;
}

struct Program : MainWindowDriver {
    QLineEdit* randomvalue = Child<QLineEdit>(&randomform, "randomvalue");
    QAction* floating = Child<QAction>(&randomform, "floating");

    FloatingButton* button() { return TopLevel<FloatingButton>("floatingbutton"); }
    ResultCard* card() { return TopLevel<ResultCard>("resultcard"); }
    QStringList recorded() { return randomform.record().split(u' ', Qt::SkipEmptyParts); }
    void click() { QTest::mouseClick(button(), Qt::LeftButton, {}, QPoint(20, 20)); }
    // The command of the button's right-click menu named `text`.
    void command(const QString& text) {
        auto* menu = TopLevel<QMenu>("floatingmenu");
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        QFAIL(qPrintable(text));
    }
};

} // namespace

class TestFloating : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(home_.isValid());
        KeepSettingsIn(home_.path());
    }
    void cleanup() { QFile::remove(home_.path() + QStringLiteral("/config/Tavrin/Tavrin.conf")); }

    // Nothing of it exists until asked for; then a frameless window above others that the
    // window system never gives the keyboard, and neither does its card. (The offscreen platform
    // activates every window it shows: that the keyboard stays where it was is checked on a real
    // X server, by check_floating_keyboard.sh.)
    void showsWithoutTakingTheKeyboard() {
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1")));
        QVERIFY(program.button() == nullptr);
        program.floating->trigger();
        FloatingButton* button = program.button();
        QVERIFY(button != nullptr && button->isVisible());
        program.click();
        QVERIFY(program.card()->isVisible());
        for (QWidget* window :
             {static_cast<QWidget*>(button), static_cast<QWidget*>(program.card())}) {
            const Qt::WindowFlags flags = window->windowFlags();
            QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
            QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
            QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
        }
        program.floating->trigger();
        QVERIFY(!button->isVisible());
    }

    // A click presses with the main window's entries and modes; the record, the latest-number
    // field, the card and the undo step all have it as from the generate button.
    void clickPressesAsTheMainWindow_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("noRepeat");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("four without repeats") << 4 << true;
    }
    void clickPressesAsTheMainWindow() {
        QFETCH(int, count);
        QFETCH(bool, noRepeat);
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("1")));
        if (noRepeat)
            Child<QAction>(&program.randomform, "norepeat")->setChecked(true);
        program.dialogs->countAnswer = QString::number(count);
        QTest::keyClick(&program.randomform, Qt::Key_F7);
        program.floating->trigger();
        program.click();
        const QStringList first = program.recorded();
        QCOMPARE(first.size(), count);
        QCOMPARE(program.card()->text(), program.randomvalue->text());
        QCOMPARE(program.randomvalue->text(), first.join(QStringLiteral(" ")));
        program.click();
        QCOMPARE(program.recorded().size(), 2 * count);
        if (noRepeat) {
            // The memory spans both presses: eight numbers, each once.
            const QStringList both = program.recorded();
            QCOMPARE(QSet<QString>(both.begin(), both.end()).size(), both.size());
        }
        program.command(QStringLiteral("撤销上一次"));
        QCOMPARE(program.recorded(), first);
        QVERIFY(!program.card()->isVisible());
    }

    // 大屏显示 from the menu opens the big display, which then shows the button's presses.
    void bigDisplayFollowsTheButton() {
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        program.floating->trigger();
        program.command(QStringLiteral("大屏显示"));
        auto* display = program.randomform.findChild<tavrin::BigDisplay*>();
        QVERIFY(display != nullptr && display->isVisible());
        program.click();
        QCOMPARE(display->grid().cells.size(), 1);
        QCOMPARE(program.recorded().size(), 1);
    }

    // 隐藏悬浮按钮 turns the command off, and the next run starts without the button; 退出
    // closes the main window as its close button does.
    void hideAndQuitFromTheMenu() {
        {
            Program program;
            QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
            program.floating->trigger();
            program.command(QStringLiteral("隐藏悬浮按钮"));
            QVERIFY(!program.floating->isChecked());
            QVERIFY(!program.button()->isVisible());
            program.command(QStringLiteral("退出"));
            QVERIFY(!program.randomform.isVisible());
        }
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        QTest::qWait(50);
        QVERIFY(!program.floating->isChecked());
        QVERIFY(program.button() == nullptr);
    }

    // 启动时只显示悬浮按钮 is kept: the next run shows the button, though it was hidden, and the
    // main window only when asked for; hidden while the main window is, the button brings it
    // back, so that something of the program stays on the screen.
    void startsWithTheButtonAlone() {
        {
            Program program;
            QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
            QVERIFY(!tavrin::StartsWithButtonOnly());
            program.floating->trigger();
            program.command(QStringLiteral("启动时只显示悬浮按钮"));
            program.command(QStringLiteral("隐藏悬浮按钮"));
        }
        QVERIFY(tavrin::StartsWithButtonOnly());
        Program program; // not shown, as the program starts then
        QTRY_VERIFY(program.button() != nullptr && program.button()->isVisible());
        QVERIFY(!program.randomform.isVisible());
        program.command(QStringLiteral("显示主窗口"));
        QVERIFY(program.randomform.isVisible());
        program.randomform.hide();
        program.command(QStringLiteral("隐藏悬浮按钮"));
        QVERIFY(program.randomform.isVisible());
        QVERIFY(!program.button()->isVisible());
        program.command(QStringLiteral("启动时只显示悬浮按钮"));
        QVERIFY(!tavrin::StartsWithButtonOnly());
    }

    // The warnings of a press from the button, and 撤销上一次's note, stand over the button, which
    // never takes the keyboard (the real boxes then leave it too: check_floating_keyboard.sh).
    void messagesStandOverTheButton() {
        Program program;
        QVERIFY(program.start(QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("1")));
        program.floating->trigger();
        program.click();
        program.command(QStringLiteral("撤销上一次"));
        QCOMPARE(program.dialogs->messages.size(), 2);
        QCOMPARE(program.dialogs->messages[0].text, QStringLiteral("最小值不可大于最大值！"));
        for (const auto& message : program.dialogs->messages)
            QCOMPARE(message.parent, program.button());
        // From the main window they stand over it, as before.
        QTest::mouseClick(Child<QPushButton>(&program.randomform, "Button1"), Qt::LeftButton);
        QCOMPARE(program.dialogs->messages.size(), 3);
        QCOMPARE(program.dialogs->messages[2].parent, &program.randomform);
    }

    // The card goes on a click, or by itself after a few seconds.
    void cardFades() {
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        program.floating->trigger();
        program.click();
        QVERIFY(program.card()->isVisible());
        QTest::mouseClick(program.card(), Qt::LeftButton);
        QVERIFY(!program.card()->isVisible());
        program.click();
        QVERIFY(program.card()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!program.card()->isVisible(),
                                 ResultCard::kShownMs + ResultCard::kFadeMs + 2000);
    }

    // With 揭晓动画 the card rolls after the press is kept: a click on the card or on the button
    // stops it on the press and draws nothing more; left alone it stops on the press too.
    void cardRollsToThePress_data() {
        QTest::addColumn<bool>("clickButton");
        QTest::newRow("card clicked") << false;
        QTest::newRow("button clicked") << true;
    }
    void cardRollsToThePress() {
        QFETCH(bool, clickButton);
        Program program;
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("1")));
        Child<QAction>(&program.randomform, "reveal")->trigger();
        program.floating->trigger();
        program.click();
        QCOMPARE(program.recorded().size(), 1);
        QVERIFY(program.card()->isVisible());
        const int passing = program.card()->text().toInt();
        QVERIFY(passing >= 1 && passing <= 500);
        if (clickButton)
            program.click();
        else
            QTest::mouseClick(program.card(), Qt::LeftButton);
        QCOMPARE(program.recorded().size(), 1);
        QVERIFY(program.card()->isVisible());
        QCOMPARE(program.card()->text(), program.recorded().constLast());
        program.click();
        QCOMPARE(program.recorded().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(program.card()->text(), program.recorded().constLast(), 5000);
    }

    // Let go near the right edge it docks as a tab there; a click brings it out without a press;
    // the next run finds it where it was left.
    void docksAndIsFoundAgain() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            Program program;
            QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
            program.floating->trigger();
            FloatingButton* button = program.button();
            const QPoint grab(10, 10);
            QTest::mousePress(button, Qt::LeftButton, {}, grab);
            // Moves of a real drag: to the right edge, less than the reach away.
            const QPoint target(area.right() - button->width() - 5, area.center().y());
            QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(target + grab), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(button, &move);
            QTest::mouseRelease(button, Qt::LeftButton, {}, grab);
            QCOMPARE(button->place().edge, ScreenEdge::Right);
            QVERIFY(button->width() < button->height());
            QCOMPARE(button->geometry().right(), area.right());
            QVERIFY(program.recorded().isEmpty());
        }
        Program program;
        program.randomform.show();
        // The button was on when the last run ended: it shows again, docked where it was.
        QTRY_VERIFY(program.button() != nullptr && program.button()->isVisible());
        program.randomform.activateWindow();
        QVERIFY(program.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        QVERIFY(program.floating->isChecked());
        FloatingButton* button = program.button();
        QCOMPARE(button->place().edge, ScreenEdge::Right);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(button->place().edge, ScreenEdge::None);
        QCOMPARE(button->width(), button->height());
        QVERIFY(program.recorded().isEmpty());
        program.click();
        QCOMPARE(program.recorded().size(), 1);
    }

private:
    QTemporaryDir home_;
};

QTEST_MAIN(TestFloating)
#include "tst_floating.moc"
