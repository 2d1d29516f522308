// The groups window driven through its controls and shortcuts on the offscreen platform: its
// first groups, its settings in Tavrin.conf, new groups, copying, the big display, and the PDF
// and the printout read back with pdftotext; and the layout of the groups' lines.
#include "dialogs.h"
#include "fakedialogs.h"
#include "groupspage.h"
#include "groupsview.h"
#include "groupswindow.h"
#include "pdfreader.h"
#include "startup.h"
#include "worksheetpage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

using tavrin::GroupingMode;
using tavrin::GroupsWindow;

// Registers GroupingMode with Qt's meta-type system, so that a QVariant can hold it, as a test
// value or a data column can need.
Q_DECLARE_METATYPE(GroupingMode)

namespace {

// Searches every descendant of root by object name, not just direct children. A missing widget
// stops the whole run through qFatal rather than returning null, so callers use the result without
// a check.
template <class T> T* Child(QObject* root, const QString& name) {
    T* child = root->findChild<T*>(name);
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// The first twenty names come from the fixed pool, in order; any beyond that are numbered from
// one, so Names(22) ends with 学生21 and 学生22. Names(0) is empty. Only one pool name is longer than
// six characters, which linesInCells relies on when it checks which names take more than one cell.
QStringList Names(int count) {
    static const QStringList pool = {"张三",
                                     "李四",
                                     "王五",
                                     "赵六",
                                     "欧阳娜娜",
                                     "孙悦",
                                     "周杰",
                                     "吴敏",
                                     "郑爽",
                                     "王芳",
                                     "冯雪",
                                     "陈晨",
                                     "阿卜杜热合曼·买买提",
                                     "褚英",
                                     "卫东",
                                     "蒋丽",
                                     "沈括",
                                     "韩梅",
                                     "杨洋",
                                     "朱迪"};
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << (i < pool.size() ? pool[i] : QStringLiteral("学生%1").arg(i + 1));
    return names;
}

// This must be the file the window's settings land in: initTestCase points XDG_CONFIG_HOME at the
// temporary folder, and StoreSettings and settingsAreRemembered both go through this path.
QString ConfPath() {
#if defined(Q_OS_WIN)
    // Windows keeps user settings files under the folder QSettings::setPath names, as .ini.
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
           QStringLiteral("/Tavrin/Tavrin.ini");
#else
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
           QStringLiteral("/Tavrin/Tavrin.conf");
#endif
}

// Clearing first makes each case start from only the keys given here. An invalid QVariant leaves
// its key absent, so StoreSettings(QVariant(), QVariant(3)) stores groups/count = 3 and no mode.
// QSettings writes the file out when conf is destroyed at the end of the function.
void StoreSettings(const QVariant& mode, const QVariant& count) {
    QSettings conf(ConfPath(), QSettings::IniFormat);
    conf.clear();
    if (mode.isValid())
        conf.setValue(QStringLiteral("groups/mode"), mode);
    if (count.isValid())
        conf.setValue(QStringLiteral("groups/count"), count);
}

// Everyone once, in the groups as the window holds them.
bool EveryoneOnce(const GroupsWindow& window, int people) {
    // Gathers the member indices of all groups and sorts them. Everyone appears once exactly when
    // the sorted list is 0, 1, …, people−1: a duplicate such as {0, 0, 2} fails at position 1, and
    // a missing index fails on the size. With zero people, an empty list passes.
    std::vector<std::size_t> all;
    for (const auto& group : window.groups())
        all.insert(all.end(), group.begin(), group.end());
    std::sort(all.begin(), all.end());
    if (int(all.size()) != people)
        return false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != i)
            return false;
    }
    return true;
}

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString& path) {
    // With -layout, pdftotext keeps columns in place; "-" sends the text to standard output
    // instead of a file.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // It waits at most 30 seconds. A failed start, a timeout or a non-zero exit gives an empty
    // list, which pdfAndPrintout reports as the reader being needed.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    // Pages are split at form feeds. A blank piece after the last one is dropped, so the size of
    // the list is the page count.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The text without blanks, so that lines set in columns read as the plain lines.
QString Packed(QString text) {
    // Removes every whitespace character, newlines included, so a line padded into columns by
    // -layout still matches the plain text of groupLines.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

class TestGroupsWindow : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        // Before any QSettings: the window's settings go to a file of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
#if defined(Q_OS_WIN)
        // On Windows, the IniFormat user-scope folder is moved into the same temporary directory,
        // matching the .ini path that ConfPath gives there.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_.path());
#endif
        // The test stops here if installing the toolkit translations fails.
        QVERIFY(tavrin::InstallToolkitTranslations(*QCoreApplication::instance()));
    }

    // Sizes differ by at most one, with the larger groups first. For example, 10 people by size 4
    // makes 3 groups of 4, 3 and 3. A count of 51 falls back to 4 groups, so 9 people give 3, 2,
    // 2, 2. Asking for 8 groups of 5 people gives 5 groups of one.
    void opensWithGroupsFormed_data() {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<int>("people");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("notice");
        QTest::newRow("defaults, a list")
            << QVariant() << QVariant() << 12 << "三年二班" << QList<int>{3, 3, 3, 3}
            << "三年二班 共 12 人，分成 4 组，每组 3 人。";
        QTest::newRow("by size, numbers")
            << QVariant("size") << QVariant(4) << 10 << "" << QList<int>{4, 3, 3}
            << "共 10 人，分成 3 组，每组 3 或 4 人。";
        QTest::newRow("more groups than people")
            << QVariant("groups") << QVariant(8) << 5 << "" << QList<int>{1, 1, 1, 1, 1}
            << "共 5 人，不够分成 8 组：分成 5 组，每组 1 人。";
        QTest::newRow("a count out of range reads as 4 groups")
            << QVariant("groups") << QVariant(51) << 9 << "" << QList<int>{3, 2, 2, 2}
            << "共 9 人，分成 4 组，每组 2 或 3 人。";
        QTest::newRow("an unknown mode reads as groups")
            << QVariant("pairs") << QVariant(3) << 9 << "" << QList<int>{3, 3, 3}
            << "共 9 人，分成 3 组，每组 3 人。";
        // With nobody, no groups form and every command button is disabled.
        QTest::newRow("nobody") << QVariant() << QVariant() << 0 << "" << QList<int>{}
                                << "没有可以分组的人。";
    }
    // The window opens with groups formed from the remembered settings, shown line by line.
    void opensWithGroupsFormed() {
        QFETCH(QVariant, mode);
        QFETCH(QVariant, count);
        QFETCH(int, people);
        QFETCH(QString, listName);
        QFETCH(QList<int>, sizes);
        QFETCH(QString, notice);
        // The settings file is written before the window is built, so the window starts from
        // exactly these keys.
        StoreSettings(mode, count);
        FakeDialogs dialogs;
        GroupsWindow window(dialogs, Names(people), listName);
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("随机分组"));

        QList<int> formed;
        for (const auto& group : window.groups())
            formed << int(group.size());
        QCOMPARE(formed, sizes);
        QVERIFY(EveryoneOnce(window, people));
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), notice);
        const auto* view = Child<tavrin::GroupsView>(&window, "groupsview");
        // The check is "at least" because a group may wrap onto further lines of the view.
        QCOMPARE(view->grid().lineCount() >= int(sizes.size()), true);
        // Each of the five command buttons is enabled exactly when there is someone to group.
        for (const char* command : {"regroup", "copying", "printing", "exporting", "bigdisplay"})
            QCOMPARE(Child<QPushButton>(&window, command)->isEnabled(), people > 0);
    }

    // The mode and the count are remembered in Tavrin.conf as they are changed.
    void settingsAreRemembered() {
        // With no stored keys, the window starts in its default mode, counting groups, which the "
        // 组" suffix shows.
        StoreSettings(QVariant(), QVariant());
        FakeDialogs dialogs;
        {
            GroupsWindow window(dialogs, Names(20));
            window.open();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(Child<QSpinBox>(&window, "countbox")->suffix(), QStringLiteral(" 组"));
            QTest::mouseClick(Child<QRadioButton>(&window, "bysize"), Qt::LeftButton);
            auto* count = Child<QSpinBox>(&window, "countbox");
            QCOMPARE(count->suffix(), QStringLiteral(" 人"));
            // Select-all then typing replaces the old value instead of appending to it, and Return
            // commits 6.
            count->setFocus();
            count->selectAll();
            QTest::keyClicks(count, "6");
            QTest::keyClick(count, Qt::Key_Return);
            QCOMPARE(int(window.groups().size()), 4); // 20 by at most 6: 5, 5, 5, 5
            QCOMPARE(int(window.groups()[0].size()), 5);
        }
        // The file is read only after the first window is destroyed at the end of the block above,
        // then compared with what a fresh window loads.
        const QSettings conf(ConfPath(), QSettings::IniFormat);
        QCOMPARE(conf.value(QStringLiteral("groups/mode")).toString(), QStringLiteral("size"));
        QCOMPARE(conf.value(QStringLiteral("groups/count")).toInt(), 6);
        // This window is never opened: its settings and the checked radio button already come from
        // the file.
        GroupsWindow again(dialogs, Names(20));
        QCOMPARE(again.settings().mode, GroupingMode::Size);
        QCOMPARE(again.settings().count, 6);
        QVERIFY(Child<QRadioButton>(&again, "bysize")->isChecked());
    }

    // 换一批 (Ctrl+R) forms other groups of the same sizes; other members form theirs at once.
    void newGroups() {
        StoreSettings(QVariant(), QVariant());
        FakeDialogs dialogs;
        GroupsWindow window(dialogs, Names(40));
        window.open();
        // The test waits for the window to be active, not just exposed, because the Ctrl shortcuts
        // below act only on the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto first = window.groups();
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(window.groups() != first); // 40 in 4: the same again once in about 10^21
        QCOMPARE(window.groups().size(), first.size());
        QVERIFY(EveryoneOnce(window, 40));

        // New members regroup at once under the kept settings: the default 4 groups, so 7 people
        // form 4 groups.
        window.setMembers(Names(7), QStringLiteral("小组"));
        QCOMPARE(int(window.groups().size()), 4);
        QVERIFY(EveryoneOnce(window, 7));
        QVERIFY(
            Child<QLabel>(&window, "notice")->text().startsWith(QStringLiteral("小组 共 7 人")));
    }

    // 复制 (Ctrl+Shift+C): plain text, one group a line; 大屏显示 hands the same lines on.
    void copyAndBigDisplay() {
        // Only the count is stored, so the default mode applies and 8 people form 3 groups.
        StoreSettings(QVariant(), QVariant(3));
        FakeDialogs dialogs;
        GroupsWindow window(dialogs, Names(8));
        window.open();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        // The clipboard holds the group lines joined by newlines, with a newline after the last.
        QCOMPARE(copied, window.groupLines().join(u'\n') + u'\n');
        const QStringList lines = window.groupLines();
        QCOMPARE(lines.size(), 3);
        const QStringList names = Names(8);
        for (int g = 0; g < 3; ++g) {
            QStringList members;
            // Groups hold indices into the names list. Each line is "第 n 组：" followed by the names
            // joined with 、.
            for (const std::size_t m : window.groups()[std::size_t(g)])
                members << names[qsizetype(m)];
            QCOMPARE(lines[g], QStringLiteral("第 %1 组：").arg(g + 1) + members.join(u'、'));
        }

        // The signal carries the same lines as the copy, and no message box is shown.
        QSignalSpy shown(&window, &GroupsWindow::bigDisplayRequested);
        QTest::mouseClick(Child<QPushButton>(&window, "bigdisplay"), Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toStringList(), lines);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The PDF read back: the title line, every group's line whole on one page, the names of a
    // column at one place; the printout is the same pages. Cancelling changes nothing and a
    // file that cannot be made is a failure report.
    void pdfAndPrintout_data() {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("count");
        QTest::newRow("40 in 4") << 40 << 4;
        QTest::newRow("1000 in 50, over pages") << 1000 << 50;
    }
    void pdfAndPrintout() {
        QFETCH(int, people);
        QFETCH(int, count);
        StoreSettings(QVariant("groups"), QVariant(count));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        GroupsWindow window(dialogs, Names(people), QStringLiteral("三年二班"));
        window.open();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // With no answers set, the fake dialogs only log each request. The export and the print
        // are cancelled, and the folder stays empty.
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs.log, (QStringList{"pdf", "print"}));
        QVERIFY(dialogs.pdfSuggested.startsWith(QStringLiteral("随机分组-三年二班-")));
        QVERIFY(QDir(dir.path()).isEmpty());

        const QString path = dir.filePath(QStringLiteral("分组.pdf"));
        dialogs.pdfAnswer = path;
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(Child<QLabel>(&window, "notice")->text().contains(QStringLiteral("已导出")));
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(path);
        QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF");
        // The layout may put spaces anywhere, so both sides are packed first. On failure, the
        // first 200 characters of the page are shown.
        QVERIFY2(Packed(pages[0]).startsWith(Packed(
                     QStringLiteral("随机分组 · 三年二班 · %1 人 · %2 组").arg(people).arg(count))),
                 qPrintable(pages[0].left(200)));
        // Each group line must occur on exactly one page: it is neither split across two nor
        // repeated.
        for (const QString& line : window.groupLines()) {
            int holding = 0;
            for (const QString& page : pages)
                holding += Packed(page).contains(Packed(line)) ? 1 : 0;
            QVERIFY2(holding == 1, qPrintable(line));
        }
        // The footer uses %1 twice, so the last page reads "第 N 页，共 N 页" with N equal to the page
        // count.
        QVERIFY(pages.constLast().contains(QStringLiteral("第 %1 页，共 %1 页").arg(pages.size())));
        // By the data rows, 40 people fit on one page while 1000 run over several.
        QCOMPARE(pages.size() > 1, people > 100);

        // The printout is the same pages.
        int askedPages = 0;
        const QString printedPath = dir.filePath(QStringLiteral("printed.pdf"));
        // The print answer records the page count it was asked about and sends the printer to a
        // PDF file, so the printout is read back the same way as the export.
        dialogs.printAnswer = [&](QPrinter& printer, int pageCount) {
            askedPages = pageCount;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printedPath);
        };
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(askedPages, pages.size());
        QCOMPARE(PdfPages(printedPath), pages);

        // The missing subfolder makes the file impossible to create. That gives one critical
        // message, whose text begins as checked below.
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("missing/分组.pdf"));
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, QMessageBox::Critical);
        QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Cannot create file \"")));
    }

    // Names stand in cells of one width, a long name in more than one; a group too long for
    // the width goes on in further lines, never wider than the width while two cells fit.
    void linesInCells_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("width");
        // At width 5000 every group fits on one line, 600 forces wrapping, and 10 leaves room for
        // only one cell.
        QTest::addColumn<QString>("lines"); // "one a group", "more", "one a member"
        QTest::newRow("wide enough") << QList<int>{5, 4, 4} << 5000 << "one a group";
        QTest::newRow("wrapped, with the long name") << QList<int>{10, 9} << 600 << "more";
        QTest::newRow("too narrow for two") << QList<int>{3, 3} << 10 << "one a member";
    }
    void linesInCells() {
        QFETCH(QList<int>, sizes);
        QFETCH(int, width);
        QFETCH(QString, lines);
        std::vector<QStringList> groups;
        const QStringList names = Names(20);
        int next = 0;
        // Groups take consecutive slices of the names, so for {10, 9} the long pool name, the
        // thirteenth, lands in the second group.
        for (const int size : sizes) {
            groups.push_back(names.mid(next, size));
            next += size;
        }
        // A small QImage serves as the paint device for the font metrics, so the grid is measured
        // without any window.
        QImage device(10, 10, QImage::Format_RGB32);
        tavrin::GroupGrid grid(groups, tavrin::SheetFont(14), &device);
        grid.setWidth(width);
        if (lines == u"one a group") {
            QCOMPARE(grid.lineCount(), int(sizes.size()));
            QCOMPARE(grid.contentWidth(), grid.naturalWidth());
        } else if (lines == u"one a member") {
            QCOMPARE(grid.columns(), 1);
            QCOMPARE(grid.lineCount(), next);
            QCOMPARE(grid.firstLineOf(1), sizes[0]);
        } else {
            QVERIFY(grid.lineCount() > int(sizes.size()));
            QVERIFY(grid.contentWidth() <= width);
            QVERIFY(grid.firstLineOf(1) > 1);
        }
        // Every name fits its cells; only the long one takes more than one.
        const qreal comma = QFontMetricsF(tavrin::SheetFont(14), &device).horizontalAdvance(u'、');
        for (int g = 0; g < int(groups.size()); ++g) {
            for (int m = 0; m < groups[g].size(); ++m) {
                const qreal needed =
                    QFontMetricsF(tavrin::SheetFont(14), &device).horizontalAdvance(groups[g][m]) +
                    comma;
                // A name's cells must cover at least the name itself; the comma after it is left
                // out of that bound.
                QVERIFY(grid.cellsOf(g, m) * grid.cellWidth() >= needed - comma);
                // Exactly the names longer than six characters need more than one cell, and in the
                // pool only one name is that long.
                QCOMPARE(grid.cellsOf(g, m) > 1, groups[g][m].size() > 6);
            }
        }
    }
};

QTEST_MAIN(TestGroupsWindow)
#include "tst_groupswindow.moc"
