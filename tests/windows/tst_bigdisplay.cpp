// The big display: the grid its numbers stand in, the screen it opens on beside the main window,
// its keys and button, and its texts. Runs on an offscreen platform with two screens, a laptop
// and a projector to its right.
#include "bigdisplay.h"
#include "fakedialogs.h"
#include "fonts.h"
#include "groupspage.h"
#include "numbergrid.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using tavrin::BigDisplay;
using tavrin::NumberGrid;
using tavrin::records::NumberList;

namespace {

// The smallest pixel size the layout is given; VerifyGrid takes it as the floor unless a test
// passes its own.
constexpr int kMinimum = 40;
// Height asked for the note on numbers not shown; longPress expects the note to have exactly this
// height.
constexpr int kNoteHeight = 36;
// A fixed area of 1280 by 860 pixels, starting 70 down, in which most grids are laid out with no
// window at all.
const QRect kScreenArea(0, 70, 1280, 860);

NumberList List(const QStringList& numbers) {
    return NumberList::FromTexts(numbers);
}

// The font the layout starts from, 100 pixels unless given; VerifyGrid measures ink with the same
// face at the size the grid chose.
QFont Hei(int pixels = 100) {
    return tavrin::PixelFont(tavrin::Face::Hei, pixels);
}

// `count` numbers of a press over 1 .. `top`, in a scattered order.
QStringList Press(qsizetype count, qint64 top, qint64 first = 1) {
    QStringList numbers;
    numbers.reserve(count);
    // Stepping by 7919 modulo top scatters the numbers: with top 50 and first 1 the press starts
    // 1, 20, 39. Numbers repeat once count exceeds top, as in a million drawn from 1 to 100.
    for (qsizetype i = 0; i < count; ++i)
        numbers.append(QString::number(first + (i * 7919) % top));
    return numbers;
}

// What holds for every grid: each shown number's ink lies inside its cell and the cell inside
// the area, no two cells and no cell and the note overlap, neighbours stand apart, and every
// number is shown or counted.
void VerifyGrid(const NumberGrid& grid, const NumberList& numbers, const QRect& area,
                int minimum = kMinimum) {
    // Shown cells stand for one run of the list: cells[i] holds numbers.at(first + i), and the
    // rest are counted in hidden.
    QCOMPARE(grid.cells.size() + grid.hidden, numbers.size());
    // The note appears exactly when something is hidden, and must fit inside the area like the
    // cells.
    if (grid.hidden > 0) {
        QVERIFY(!grid.note.isEmpty());
        QVERIFY(area.contains(grid.note));
    } else {
        QVERIFY(grid.note.isEmpty());
    }
    // A grid with nothing shown has no size or cells to check; noRoomForOne ends here.
    if (grid.cells.isEmpty())
        return;
    // minimum is kMinimum unless the caller passes its own floor: 1 for a long name, the grid's
    // own size for the screens of a press.
    QVERIFY2(grid.pixelSize >= minimum, qPrintable(QString::number(grid.pixelSize)));
    const QFontMetrics metrics(Hei(grid.pixelSize));
    for (qsizetype i = 0; i < grid.cells.size(); ++i) {
        const QRect cell = grid.cells[i];
        const QString number = numbers.at(grid.first + i).toString();
        QVERIFY2(area.contains(cell), qPrintable(number));
        // The ink is the number's tight glyph box at the grid's size, moved to the origin
        // NumberOrigin gives from the cell and the shared baseline.
        const QRect ink = metrics.tightBoundingRect(number).translated(
            tavrin::NumberOrigin(cell, grid.baseline, metrics, number));
        QVERIFY2(cell.contains(ink), qPrintable(number));
        QVERIFY(!cell.intersects(grid.note));
        if (i > 0) {
            const QRect before = grid.cells[i - 1];
            // A cell with the same top as the one before is its row neighbour and needs a gap of
            // over a quarter of the size (more than 10 pixels at 40); otherwise it starts a row
            // and must sit more than an eighth (5 pixels) lower.
            if (before.top() == cell.top())
                QVERIFY2(cell.left() - before.right() > grid.pixelSize / 4, qPrintable(number));
            else
                QVERIFY2(cell.top() - before.bottom() > grid.pixelSize / 8, qPrintable(number));
        }
        // Each later cell is checked against this one, so every pair is compared once and both
        // numbers are printed on overlap.
        for (qsizetype j = i + 1; j < grid.cells.size(); ++j)
            QVERIFY2(!cell.intersects(grid.cells[j]),
                     qPrintable(number + u' ' + numbers.at(grid.first + j).toString()));
    }
}

// The smallest rectangle holding every cell; an empty list gives a null rectangle.
QRect Bounds(const QList<QRect>& cells) {
    QRect bounds;
    for (const QRect& cell : cells)
        bounds |= cell;
    return bounds;
}

// The offscreen platform's screens, from a configuration it reads at start-up.
const char kTwoScreens[] = R"({"screens": [
    {"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96},
    {"name": "projector", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}
]})";

} // namespace

class TestBigDisplay : public QObject {
    Q_OBJECT

private:
    // One fake for the whole suite, so its log and answers carry over from test to test.
    FakeDialogs dialogs;
    std::unique_ptr<QWidget> mainWindow;
    BigDisplay* display = nullptr;

    // A row's -1 becomes a null screen, standing for a main window's screen not known or for no
    // choice; other indices must be 0 or 1.
    QScreen* screenAt(int index) const {
        return index < 0 ? nullptr : QGuiApplication::screens().at(index);
    }
    // Puts the stand-in main window on a screen, then opens the display beside it.
    bool openBeside(int mainScreen) {
        // The window is centred on the chosen screen so the platform places it there; the check
        // after exposure fails the open rather than letting a row run with the main window on the
        // wrong screen.
        const QRect screen = screenAt(mainScreen)->geometry();
        mainWindow->move(screen.center() - mainWindow->rect().center());
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get()) ||
            mainWindow->screen() != screenAt(mainScreen))
            return false;
        // The display gets the screen the main window is actually on, and picks its own from that.
        display->open(mainWindow->screen());
        return QTest::qWaitForWindowExposed(display);
    }
    template <class T> T* child(const char* name) const {
        // Looks among the display's descendants only; qFatal stops the whole suite, not just the
        // current test.
        T* found = display->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no %s", name);
        return found;
    }

private slots:
    // The screen configuration written in main must have given both screens; the tests that use
    // screen 1 rely on it.
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    void init() {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(418, 294);
        display = new BigDisplay(dialogs, mainWindow.get());
    }
    void cleanup() { mainWindow.reset(); }

    void gridHoldsEveryNumber_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QRect>("area");
        QTest::newRow("one") << QStringList{"7"} << kScreenArea;
        QTest::newRow("two") << QStringList{"12", "49"} << kScreenArea;
        QTest::newRow("ten") << Press(10, 50) << kScreenArea;
        QTest::newRow("a hundred") << Press(100, 100) << kScreenArea;
        // Widths range from one character to fifteen digits, with exponent and negative forms
        // among them.
        QTest::newRow("widths mixed")
            << QStringList{"5", "-0.000001", "1E-7", "123456789012345", "-2.45", "0"}
            << kScreenArea;
        QTest::newRow("area away from the corner") << Press(30, 50) << QRect(150, 300, 900, 500);
        // Numbers of up to seven digits in a narrow, tall area, where columns are scarce and rows
        // plentiful.
        QTest::newRow("narrow and tall") << Press(12, 1000000) << QRect(0, 0, 400, 1000);
    }
    void gridHoldsEveryNumber() {
        QFETCH(QStringList, numbers);
        QFETCH(QRect, area);
        const NumberGrid grid =
            tavrin::LayoutNumberGrid(area, List(numbers), Hei(), kMinimum, kNoteHeight);
        VerifyGrid(grid, List(numbers), area);
        // A failed QVERIFY inside VerifyGrid returns only from VerifyGrid, so the failure is
        // checked here before the cells are read.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(grid.hidden, 0);
        // As large as the area allows, whatever the count: the cells, each as large as the
        // widest and tallest number's ink, cover a good share of it. One column of ten covers a
        // twentieth.
        const QSize cell = grid.cells.first().size();
        const qreal share = qreal(cell.width()) * cell.height() * numbers.size() /
                            (qreal(area.width()) * area.height());
        // For kScreenArea, 1280 by 860 is 1,100,800 pixels, so a quarter needs about 275,200
        // pixels of cells.
        QVERIFY2(share >= 0.25, qPrintable(QString::number(share)));
    }

    // Groups as the groups window sends them: 45 students in 2 to 10 groups all stand on one
    // screen, 100 on as few as need be, no line too wide to be shown.
    void groupsOfAClass_data() {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("screens"); // the most that may be needed
        for (int g = 2; g <= 10; ++g)
            QTest::addRow("45 in %d", g) << 45 << g << 1;
        for (int g : {2, 5, 10})
            QTest::addRow("100 in %d", g) << 100 << g << 2;
    }
    void groupsOfAClass() {
        QFETCH(int, people);
        QFETCH(int, groups);
        QFETCH(int, screens);
        // Student i goes to group i % groups; the name is the first 2 + i % 3 characters of 欧阳娜娜
        // plus the last digit of i, so student 7 is 欧阳娜7.
        std::vector<QStringList> members(static_cast<std::size_t>(groups));
        for (int i = 0; i < people; ++i) // names of two to four characters
            members[static_cast<std::size_t>(i % groups)]
                << QStringLiteral("欧阳娜娜").left(2 + i % 3) + QString::number(i % 10);
        // Each group becomes one line, and the lines are laid out as the numbers of a press would
        // be.
        const QStringList lines = tavrin::GroupDisplayLines(members);
        const NumberList list = List(lines);
        const NumberGrid grid =
            tavrin::LayoutNumberGrid(kScreenArea, list, Hei(), kMinimum, kNoteHeight);
        QVERIFY(!grid.cells.isEmpty());
        QVERIFY2(grid.pages <= screens, qPrintable(QString::number(grid.pages)));
        // On one screen nothing is hidden; on more, hidden counts every line beyond the first
        // screen's cells.
        QCOMPARE(grid.hidden, grid.pages == 1 ? 0 : lines.size() - grid.cells.size());
        // Names are read back after the full-width colon and split at 、, and the count of names
        // read back must equal the number of students.
        QStringList shown;
        for (const QString& line : lines)
            shown << line.section(u'：', 1).split(u'、');
        QCOMPARE(shown.size(), people);
    }

    void oneNumberFarLargerThanAHundred() {
        // One number laid out alone must get at least five times the pixel size of a hundred
        // numbers from 1 to 99.
        const int one =
            tavrin::LayoutNumberGrid(kScreenArea, List({"42"}), Hei(), kMinimum, kNoteHeight)
                .pixelSize;
        const int hundred = tavrin::LayoutNumberGrid(kScreenArea, List(Press(100, 99)), Hei(),
                                                     kMinimum, kNoteHeight)
                                .pixelSize;
        QVERIFY2(one >= 5 * hundred, qPrintable(QStringLiteral("%1 %2").arg(one).arg(hundred)));
    }

    void longPress_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("minimum");
        // A million numbers, far more than any screen holds, with values from 1 to 100 repeating.
        QTest::newRow("a million of 1 to 100") << Press(1000000, 100) << kScreenArea << kMinimum;
        // Starting at 1,000,000 with top 9,000,000 gives values 1,000,000 to 9,999,999, all seven
        // digits.
        QTest::newRow("a million of seven digits")
            << Press(1000000, 9000000, 1000000) << kScreenArea << kMinimum;
        // First 10 and top 90 give values 10 to 99, all two digits, in a 600 by 400 area.
        QTest::newRow("three hundred in a small area")
            << Press(300, 90, 10) << QRect(40, 40, 600, 400) << kMinimum;
        // Seven digits at 41 pixels are a pixel narrower than seven single digits: the exact
        // width has room for a seventh column where the estimate has six.
        QTest::newRow("one column more than estimated")
            << Press(1000, 9000000, 1000000) << QRect(0, 0, 1333, 600) << 41;
    }
    // Numbers of one width, so that every place in the grid can take the next.
    void longPress() {
        QFETCH(QStringList, numbers);
        QFETCH(QRect, area);
        QFETCH(int, minimum);
        const NumberGrid grid =
            tavrin::LayoutNumberGrid(area, List(numbers), Hei(), minimum, kNoteHeight);
        VerifyGrid(grid, List(numbers), area, minimum);
        if (QTest::currentTestFailed())
            return;
        // These presses overflow, so the size falls to the minimum and the note takes exactly its
        // height.
        QVERIFY(grid.hidden > 0);
        QCOMPARE(grid.pixelSize, minimum);
        QCOMPARE(grid.note.height(), kNoteHeight);
        // As many as fit: every row is full, and there is no room for one more column or row.
        const QList<QRect>& cells = grid.cells;
        // Columns are the cells sharing the first cell's top, which is the first row.
        const qsizetype columns = std::count_if(cells.cbegin(), cells.cend(), [&](const QRect& c) {
            return c.top() == cells[0].top();
        });
        QVERIFY(columns > 1 && cells.size() > columns);
        // A cell count that divides evenly by the columns means the last row is full too.
        QCOMPARE(cells.size() % columns, 0);
        const QRect bounds = Bounds(cells);
        // One more column pitch (the gap between the first two cells' left edges) added to the
        // bounds would pass the area's width; one more row pitch would pass the height left after
        // the note.
        QVERIFY(bounds.width() + (cells[1].left() - cells[0].left()) > area.width());
        QVERIFY(bounds.height() + (cells[columns].top() - cells[0].top()) >
                area.height() - kNoteHeight);
    }

    void noRoomForOne() {
        // Sixty pixels less the 36-pixel note leaves 24, under the 40-pixel minimum, and all five
        // numbers are expected hidden.
        const NumberList numbers = List(Press(5, 100));
        const QRect area(0, 0, 300, 60);
        const NumberGrid grid =
            tavrin::LayoutNumberGrid(area, numbers, Hei(), kMinimum, kNoteHeight);
        VerifyGrid(grid, numbers, area);
        QVERIFY(grid.cells.isEmpty());
        QCOMPARE(grid.hidden, 5);
    }

    // A name too wide for the area at the smallest size does not blank the display: every name
    // is shown smaller, each inside its cell.
    void aLongNameIsShownSmaller() {
        // Nine short names, each after an ideographic space, then one of 32 长 after the same space
        // is inserted at index 4, making ten.
        QStringList names;
        for (int i = 0; i < 9; ++i)
            names << QStringLiteral("\u3000张三%1").arg(i);
        names.insert(4, QStringLiteral("\u3000") + QString(32, u'长'));
        const NumberGrid grid =
            tavrin::LayoutNumberGrid(kScreenArea, List(names), Hei(), kMinimum, kNoteHeight);
        QVERIFY(!grid.cells.isEmpty());
        // A floor of 1 lets VerifyGrid accept a size below kMinimum, which the next line requires.
        VerifyGrid(grid, List(names), kScreenArea, 1);
        QVERIFY2(grid.pixelSize < kMinimum, qPrintable(QString::number(grid.pixelSize)));
    }

    void screenChoice_data() {
        QTest::addColumn<QList<int>>("screens");
        QTest::addColumn<int>("mainScreen"); // -1: not known
        QTest::addColumn<int>("expected");   // -1: none
        // The display takes a screen other than the main window's when there is one; with the main
        // window's screen unknown it takes screen 0, and with no screens it gets null.
        QTest::newRow("one screen") << QList<int>{0} << 0 << 0;
        QTest::newRow("main window on the laptop") << QList<int>{0, 1} << 0 << 1;
        QTest::newRow("main window on the projector") << QList<int>{0, 1} << 1 << 0;
        QTest::newRow("main window's screen not known") << QList<int>{0, 1} << -1 << 0;
        QTest::newRow("no screen") << QList<int>{} << -1 << -1;
    }
    void screenChoice() {
        QFETCH(QList<int>, screens);
        QFETCH(int, mainScreen);
        QFETCH(int, expected);
        QList<QScreen*> given;
        for (int index : screens)
            given.append(screenAt(index));
        QCOMPARE(tavrin::BigDisplayScreen(given, screenAt(mainScreen)), screenAt(expected));
    }

    void opensBesideTheMainWindow_data() {
        QTest::addColumn<int>("mainScreen");
        QTest::addColumn<int>("displayScreen");
        QTest::newRow("main window on the laptop") << 0 << 1;
        QTest::newRow("main window on the projector") << 1 << 0;
    }
    void opensBesideTheMainWindow() {
        QFETCH(int, mainScreen);
        QFETCH(int, displayScreen);
        // The third argument is the count still to draw, shown on the remaining label.
        display->showNumbers(List(Press(30, 50)), QStringLiteral("1 – 50，精确度 1"), 20);
        QVERIFY(openBeside(mainScreen));
        QVERIFY(display->isFullScreen());
        QCOMPARE(display->screen(), screenAt(displayScreen));
        // Polled until the full-screen geometry matches the chosen screen, since it may settle
        // after the window is exposed.
        QTRY_COMPARE(display->geometry(), screenAt(displayScreen)->geometry());
        // All thirty shown, clear of the texts above and the button below.
        const NumberGrid grid = display->grid();
        QCOMPARE(grid.cells.size(), 30);
        const QRect numbers = Bounds(grid.cells);
        QVERIFY(display->rect().contains(numbers));
        // The entries label, the remaining count and the draw button must each lie inside the
        // display and off the numbers.
        for (const char* name : {"entries", "remaining", "drawbutton"}) {
            const QWidget* control = child<QWidget>(name);
            QVERIFY2(!control->geometry().intersects(numbers), name);
            QVERIFY2(display->rect().contains(control->geometry()), name);
        }
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("draws");
        QTest::addColumn<bool>("closes");
        const int none = Qt::NoModifier;
        // Space, Return and keypad Enter each ask for one draw and leave the display open.
        QTest::newRow("Space") << int(Qt::Key_Space) << none << " " << false << 1 << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << false << 1 << false;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << false << 1 << false;
        // An auto-repeated Space asks for nothing, so holding the key down does not draw again.
        QTest::newRow("Space held down") << int(Qt::Key_Space) << none << " " << true << 0 << false;
        // Esc and F5 both close the display; F5 carries no text.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << false << 0 << true;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << "" << false << 0 << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << none << "a" << false << 0 << false;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, autoRepeat);
        QFETCH(int, draws);
        QFETCH(bool, closes);
        display->showNumbers(List({"17"}), QString(), std::nullopt);
        QVERIFY(openBeside(0));
        // The display must have taken keyboard focus on opening; this is waited for rather than
        // assumed.
        QTRY_COMPARE(QApplication::focusWidget(), display);
        QSignalSpy drawn(display, &BigDisplay::drawRequested);
        QSignalSpy closed(display, &BigDisplay::closed);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // A press and its release, both carrying the same auto-repeat flag.
        QTest::simulateEvent(display, true, key, mods, text, autoRepeat);
        QTest::simulateEvent(display, false, key, mods, text, autoRepeat);
        QCOMPARE(drawn.size(), draws);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        // A closing key leaves the display hidden; the other keys leave it shown.
        QCOMPARE(display->isVisible(), !closes);
        // The main window stays as it was.
        QVERIFY(mainWindow->isVisible());
        QVERIFY(!mainWindow->isMinimized());
    }

    void buttonDrawsAndLeavesTheKeyboard() {
        display->showNumbers(List({"17"}), QString(), std::nullopt);
        QVERIFY(openBeside(0));
        QSignalSpy drawn(display, &BigDisplay::drawRequested);
        QTest::mouseClick(child<QPushButton>("drawbutton"), Qt::LeftButton);
        QCOMPARE(drawn.size(), 1);
        // After the click the focus is still on the display, so the Space that follows draws a
        // second time.
        QCOMPARE(QApplication::focusWidget(), display);
        QTest::simulateEvent(display, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                             false);
        QTest::simulateEvent(display, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                             false);
        QCOMPARE(drawn.size(), 2);
    }

    void windowManagerCloseHidesAndKeepsThePress() {
        display->showNumbers(List(Press(10, 50)), QStringLiteral("1 – 50，精确度 1"), std::nullopt);
        QVERIFY(openBeside(0));
        QSignalSpy closed(display, &BigDisplay::closed);
        // A close from outside succeeds but only hides the display, and closed is emitted once.
        QVERIFY(display->close());
        QVERIFY(display->isHidden());
        QCOMPARE(closed.size(), 1);
        QVERIFY(display->close()); // already hidden: nothing more to report
        QCOMPARE(closed.size(), 1);
        QVERIFY(mainWindow->isVisible());
        // Reopened, the display still holds the ten numbers shown before the close.
        display->open(mainWindow->screen());
        QVERIFY(QTest::qWaitForWindowExposed(display));
        QCOMPARE(display->grid().cells.size(), 10);
    }

    // Opened with no press: there are no cells, and the note and remaining labels stay hidden.
    void opensBeforeAnyPress() {
        QVERIFY(openBeside(0));
        QVERIFY(display->grid().cells.isEmpty());
        QVERIFY(child<QLabel>("notshown")->isHidden());
        QVERIFY(child<QLabel>("remaining")->isHidden());
    }

    void texts_data() {
        // A -1 in a row becomes nullopt (drawing with repeats), which hides the remaining label.
        QTest::addColumn<qint64>("remaining"); // -1: drawing with repeats
        QTest::addColumn<QString>("remainingText");
        QTest::newRow("no repeats, some left") << qint64{45} << "还剩 45 个";
        QTest::newRow("no repeats, none left") << qint64{0} << "还剩 0 个";
        QTest::newRow("with repeats") << qint64{-1} << "";
    }
    void texts() {
        QFETCH(qint64, remaining);
        QFETCH(QString, remainingText);
        // A different count first, so that a stale text or visibility shows.
        display->showNumbers(List({"1"}), QStringLiteral("0 – 9，精确度 1"), 7);
        const QString entries = QStringLiteral("1 – 50，精确度 1");
        // The count is passed only for rows without repeats; 45 and 0 show 还剩 45 个 and 还剩 0 个.
        display->showNumbers(List(Press(5, 50)), entries,
                             remaining < 0 ? std::nullopt
                                           : std::optional<std::uint64_t>(remaining));
        QVERIFY(openBeside(0));
        QCOMPARE(child<QLabel>("entries")->text(), entries);
        const auto* count = child<QLabel>("remaining");
        QCOMPARE(count->isVisible(), remaining >= 0);
        if (remaining >= 0)
            QCOMPARE(count->text(), remainingText);
    }

    // Numbers that do not fit are shown a screen at a time: Page Down and Page Up turn the
    // screens, every number is on exactly one, in press order, and the note counts them.
    void screensOfAPress_data() {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qint64>("top");
        QTest::newRow("a few screens") << qsizetype{2000} << qint64{1000000};
        QTest::newRow("widths mixed") << qsizetype{1500} << qint64{100000};
    }
    void screensOfAPress() {
        QFETCH(qsizetype, count);
        QFETCH(qint64, top);
        // Opened first, so each grid is laid out in the full-screen display and checked against
        // its rect.
        QVERIFY(openBeside(0));
        const auto* note = child<QLabel>("notshown");
        const NumberList numbers = List(Press(count, top));
        display->showNumbers(numbers, QString(), std::nullopt);
        const qsizetype pages = display->grid().pages;
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        qsizetype next = 0;
        for (qsizetype page = 0; page < pages; ++page) {
            const NumberGrid grid = display->grid();
            // Each screen starts where the one before ended, so first equals the running count of
            // numbers shown.
            QCOMPARE(grid.page, page);
            QCOMPARE(grid.first, next);
            // With the grid's own size as the floor, VerifyGrid checks placement only, not size.
            VerifyGrid(grid, numbers, display->rect(), grid.pixelSize);
            QVERIFY(note->isVisible());
            QCOMPARE(note->text(), QStringLiteral("第 %1/%2 屏（Page Down 下一屏，Page Up 上一屏）")
                                       .arg(page + 1)
                                       .arg(pages));
            next += grid.cells.size();
            QTest::keyClick(display, Qt::Key_PageDown);
        }
        // Every number was shown on some screen, and none twice, since the runs follow on without
        // overlap.
        QCOMPARE(next, count);
        QCOMPARE(display->grid().page, pages - 1); // no screen after the last
        QTest::keyClick(display, Qt::Key_PageUp);
        QCOMPARE(display->grid().page, pages - 2);
        // More Page Up presses than there are screens stop at the first screen.
        for (qsizetype page = 0; page < pages; ++page)
            QTest::keyClick(display, Qt::Key_PageUp);
        QCOMPARE(display->grid().page, 0);
        // A new press starts on its first screen; one that fits hides the note.
        QTest::keyClick(display, Qt::Key_PageDown);
        display->showNumbers(numbers, QString(), std::nullopt);
        QCOMPARE(display->grid().page, 0);
        display->showNumbers(List({"3", "14", "15"}), QString(), std::nullopt);
        QVERIFY(note->isHidden());
        QCOMPARE(display->grid().pages, 1);
        QCOMPARE(display->grid().hidden, 0);
    }

    void backspaceTakesThePressBack() {
        display->showNumbers(List({"17"}), QString(), std::nullopt);
        QVERIFY(openBeside(0));
        QSignalSpy undone(display, &BigDisplay::undoRequested);
        QTest::keyClick(display, Qt::Key_Backspace);
        // Backspace asks once to take the press back and leaves the display open.
        QCOMPARE(undone.size(), 1);
        QVERIFY(display->isVisible());
    }

    void paintsEachNumberInItsCell() {
        display->showNumbers(List(Press(12, 50)), QString(), std::nullopt);
        QVERIFY(openBeside(0));
        const NumberGrid grid = display->grid();
        const QRect view = child<QWidget>("numbers")->geometry();
        // Converted to RGB32 so each pixel compares directly with an opaque qRgb value.
        const QImage shot = display->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<qsizetype> inCells(grid.cells.size(), 0);
        qsizetype outside = 0;
        for (int y = view.top(); y <= view.bottom(); ++y) {
            for (int x = view.left(); x <= view.right(); ++x) {
                // Only pure black pixels count as ink; grey edges from antialiasing are ignored.
                if (shot.pixel(x, y) != qRgb(0, 0, 0))
                    continue;
                const auto cell = std::find_if(grid.cells.cbegin(), grid.cells.cend(),
                                               [&](const QRect& c) { return c.contains(x, y); });
                if (cell == grid.cells.cend())
                    ++outside;
                else
                    ++inCells[cell - grid.cells.cbegin()];
            }
        }
        QCOMPARE(outside, 0);
        const QSize cell = grid.cells.first().size();
        // In each cell, black must cover more than a tenth of its area, so none is left blank.
        for (qsizetype i = 0; i < inCells.size(); ++i)
            QVERIFY2(inCells[i] * 10 > qsizetype{cell.width()} * cell.height(),
                     qPrintable(QString::number(i)));
        // Just inside the view's corner the background has the palette's window colour.
        QCOMPARE(shot.pixelColor(view.left() + 1, view.top() + 1),
                 display->palette().color(QPalette::Window));
    }
};

int main(int argc, char* argv[]) {
    // Named relative to the working folder: the platform's arguments are separated by ':', which
    // a Windows path has after its drive letter.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("tst_bigdisplay-XXXXXX")));
    const QString config =
        QDir::current().relativeFilePath(folder.filePath(QStringLiteral("screens.json")));
    QFile file(config);
    // Written before QApplication exists, since the platform reads its configuration when the
    // application starts.
    if (!file.open(QIODevice::WriteOnly) || file.write(kTwoScreens) < 0)
        qFatal("cannot write the screen configuration");
    file.close();
    // The offscreen platform and its configuration are chosen through the environment, which must
    // be set before QApplication is made.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication application(argc, argv);
    TestBigDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bigdisplay.moc"
