// Class lists at the main window: opening one, drawing its 学号 with names, the class's record
// written beside it and read back at the next start, the question before unkept text is
// replaced, the recent lists, closing a list, and random groups without one.
#include "Unit1.h"
#include "classrecord.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"
#include "workbook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

#include <chrono>
#include <clocale>
#include <memory>
#include <thread>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using tavrin::DialogSeam;
using tavrin::Trandomform;

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The main window, shown, with its dialogs answered by a fake that the test keeps a hand on.
struct Program {
    FakeDialogs* dialogs;
    std::unique_ptr<Trandomform> randomform;

    Program() {
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        randomform = std::make_unique<Trandomform>(std::move(fake));
        randomform->show();
        // The list open when the last run ended is reopened once the window is up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QAction* action(const char* name) { return Child<QAction>(randomform.get(), name); }
    QString field(const char* name) { return Child<QLineEdit>(randomform.get(), name)->text(); }
    QString precision() { return Child<QComboBox>(randomform.get(), "precisiont")->currentText(); }
    QString caption() { return Child<QGroupBox>(randomform.get(), "rand")->title(); }
    QString shown() { return field("randomvalue"); }
    QStringList recorded() { return randomform->record().split(u' ', Qt::SkipEmptyParts); }
    void openList(const QString& path) {
        dialogs->listAnswer = path;
        action("openlist")->trigger();
    }
    void noRepeats() { action("norepeat")->setChecked(true); }
    void setCount(int count) {
        dialogs->countAnswer = QString::number(count);
        action("countper")->trigger();
    }
    void press() { Child<QPushButton>(randomform.get(), "Button1")->click(); }
    void type(const QString& text) {
        auto* box = randomform->findChild<QWidget*>(QStringLiteral("randrecord"));
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Closes the window as the close button does; the class's record is written as it closes.
    void close() { randomform->close(); }
};

#if !defined(Q_OS_WIN)
// A FIFO that is given a writer after a while, so that a reader waiting on it goes on (and gets
// an empty file) instead of hanging the suite.
class Fifo {
public:
    explicit Fifo(const QString& path) : path_(path) {
        made_ = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (made_)
            unblocker_ = std::thread([path = QFile::encodeName(path)] {
                std::this_thread::sleep_for(std::chrono::seconds(3));
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            });
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    ~Fifo() {
        if (unblocker_.joinable())
            unblocker_.join();
        QFile::remove(path_);
    }
    bool made() const { return made_; }

private:
    QString path_;
    bool made_ = false;
    std::thread unblocker_;
};
#endif

} // namespace

class TestClassLists : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QString lists_;

    // A list file of its own for each test, so that each has a class record of its own.
    QString copyOfList(const QString& name) {
        static int copies = 0;
        const QString folder = lists_ + QStringLiteral("/%1").arg(++copies);
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        QFile::copy(QStringLiteral(TAVRIN_LIST_FIXTURES "/") + name, path);
        return path;
    }
    QString newList(const QString& name, const QByteArray& content) {
        static int lists = 0;
        const QString folder = lists_ + QStringLiteral("/new%1").arg(++lists);
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        WriteFile(path, content);
        return path;
    }

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(home_.isValid());
        KeepSettingsIn(home_.path());
        lists_ = home_.path() + QStringLiteral("/lists");
    }
    void cleanup() {
        // No list is open at the next test's start.
        tavrin::records::WriteListSettings({QString(), {}});
    }

    // A workbook opens, though the program loads libzip only when it first reads one. First, so
    // that no earlier test has loaded it.
    void aWorkbookLoadsLibzipWhenRead() {
        const auto zipLoaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libzip.so");
        };
        const QString path = copyOfList(QStringLiteral("五年三班.xlsx"));
        Program p;
#if defined(Q_OS_LINUX)
        QVERIFY(!zipLoaded());
#endif
        p.openList(path);
        if (!tavrin::records::XlsxSupported())
            QSKIP("built without .xlsx lists");
        QCOMPARE(p.dialogs->messages.size(), 0);
        QCOMPARE(p.caption(), QStringLiteral("随机数（五年三班 4 人）"));
#if defined(Q_OS_LINUX)
        QVERIFY(zipLoaded());
#else
        Q_UNUSED(zipLoaded);
#endif
    }

    // Opening a list sets the entries to its 学号 and names the class in the caption and title;
    // a press without repeats then draws every 学号 once, and never one missing from the list,
    // each shown with its name.
    void drawsTheWholeClassByName() {
        const QString path = copyOfList(QStringLiteral("三年二班.txt"));
        Program p;
        p.openList(path);
        QCOMPARE(p.dialogs->messages.size(), 0);
        QCOMPARE(p.field("smallvalue"), QStringLiteral("1"));
        QCOMPARE(p.field("bigvalue"), QStringLiteral("16"));
        QCOMPARE(p.precision(), QStringLiteral("1"));
        QVERIFY2(p.randomform->windowTitle().endsWith(QStringLiteral(" — 三年二班")),
                 qPrintable(p.randomform->windowTitle()));
        QCOMPARE(p.caption(), QStringLiteral("随机数（三年二班 13 人）"));

        p.noRepeats();
        QCOMPARE(p.caption(), QStringLiteral("随机数（三年二班 13 人，还剩 13 个）"));
        p.setCount(7);
        p.press();
        // "2 李四  17 王五": each number with its name, two blanks between them.
        const QStringList shown = p.shown().split(QStringLiteral("  "));
        QCOMPARE(shown.size(), 7);
        QCOMPARE(p.caption(), QStringLiteral("随机数（三年二班 13 人，还剩 6 个）"));
        p.press();
        QCOMPARE(p.caption(), QStringLiteral("随机数（三年二班 13 人，还剩 0 个）"));
        p.press();
        QCOMPARE(p.dialogs->messages.size(), 1); // 所有的数都已抽完！

        QStringList numbers = p.recorded();
        QCOMPARE(numbers.size(), 13);
        const QSet<QString> drawn(numbers.cbegin(), numbers.cend());
        QCOMPARE(drawn.size(), 13);
        for (const char* missing : {"4", "7", "13"})
            QVERIFY2(!drawn.contains(QString::fromLatin1(missing)), missing);
        QVERIFY(p.shown().contains(u' '));
        QVERIFY2(shown.first().section(u' ', 1).size() > 0, qPrintable(p.shown()));
    }

    // A list of codes and 12-digit 学号 is drawn whole by its labels, whatever the entries hold,
    // each shown with its name and kept in the record as written, in a later run too.
    void aListOfLabelsIsDrawnWhole() {
        const QString path = newList(QStringLiteral("编号学号.txt"),
                                     "S001 张三\nG1101012016 李四\n202603010101 王五\n"
                                     "110101201001011234 赵六\n");
        {
            Program p;
            p.openList(path);
            QCOMPARE(p.dialogs->messages.size(), 0);
            QCOMPARE(p.caption(), QStringLiteral("随机数（编号学号 4 人）"));
            p.noRepeats();
            p.press();
            QCOMPARE(p.dialogs->messages.size(), 0);
            QCOMPARE(p.recorded().size(), 1);
            QVERIFY2(p.shown().contains(u' '), qPrintable(p.shown()));
            p.close();
        }
        Program p;
        p.noRepeats();
        p.setCount(5);
        p.press();
        QCOMPARE(p.caption(), QStringLiteral("随机数（编号学号 4 人，还剩 0 个）"));
        QStringList all = p.recorded();
        std::sort(all.begin(), all.end());
        QCOMPARE(all, (QStringList{"110101201001011234", "202603010101", "G1101012016", "S001"}));
        p.press();
        QCOMPARE(p.dialogs->messages.size(), 1); // 所有的数都已抽完！
    }

    // The record of a class is written beside the list's settings and read back when the next
    // run reopens the list: a no-repeat press goes on where the last lesson stopped.
    void theClassRecordOutlivesTheWindow() {
        const QString path =
            newList(QStringLiteral("小组.txt"), "1 张三\n2 李四\n3 王五\n4 赵六\n5 孙悦\n");
        QStringList first;
        {
            Program p;
            p.openList(path);
            p.noRepeats();
            p.setCount(3);
            p.press();
            first = p.recorded();
            QCOMPARE(first.size(), 3);
            p.close();
        }
        const QString classRecord = tavrin::records::ClassRecordPath(path);
        QVERIFY2(classRecord.startsWith(
                     QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                     QStringLiteral("/records/小组-")),
                 qPrintable(classRecord));
        QCOMPARE(QString::fromUtf8(ReadBytes(classRecord)).split(u' ', Qt::SkipEmptyParts), first);

        Program again;
        QVERIFY(again.randomform->windowTitle().endsWith(QStringLiteral(" — 小组")));
        QCOMPARE(again.recorded(), first);
        again.noRepeats();
        again.setCount(2);
        again.press();
        QStringList all = again.recorded();
        std::sort(all.begin(), all.end());
        QCOMPARE(all, (QStringList{"1", "2", "3", "4", "5"}));
    }

    // A second after the record last changed, its class file holds it, hand edits too.
    void theClassRecordIsWrittenSoonAfterAChange() {
        const QString path = newList(QStringLiteral("二组.txt"), "张三\n李四\n王五\n");
        Program p;
        p.openList(path);
        p.type(QStringLiteral("2 "));
        const QString classRecord = tavrin::records::ClassRecordPath(path);
        QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(classRecord), QByteArray("2 "), 3000);
    }

    // A press is in the class file as soon as it is shown, not a moment later: a power cut just
    // after it loses nothing. Typing is still written a second after it stops.
    void aPressIsWrittenAtOnce() {
        // Students of its own: a list of the same students would find the other list's record.
        const QString path = newList(QStringLiteral("四组.txt"), "周一\n吴二\n郑三\n");
        const QString classRecord = tavrin::records::ClassRecordPath(path);
        Program p;
        p.openList(path);
        p.noRepeats();
        p.press();
        QCOMPARE(ReadBytes(classRecord), (p.recorded().join(u' ') + u' ').toUtf8());
        p.press();
        QCOMPARE(ReadBytes(classRecord), (p.recorded().join(u' ') + u' ').toUtf8());
        p.action("undoing")->trigger();
        QCOMPARE(ReadBytes(classRecord), (p.recorded().join(u' ') + u' ').toUtf8());
    }

    // A name with a right-to-left override does not turn the next entry around in the
    // latest-number field: every two-digit 学号 after such a name reads from left to right.
    void aNameKeepsItsDirectionToItself() {
        const QString path = newList(QStringLiteral("六组.txt"),
                                     "12 \xE2\x80\xAE甲\n34 \xE2\x80\xAE乙\n56 \xE2\x80\xAE丙\n");
        Program p;
        p.openList(path);
        p.noRepeats();
        p.setCount(3);
        p.press();
        const QString shown = p.shown();
        QTextLayout layout(shown, Child<QLineEdit>(p.randomform.get(), "randomvalue")->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        for (const QString& number : p.recorded()) {
            const qsizetype at = shown.indexOf(number);
            QVERIFY2(at >= 0, qPrintable(shown));
            QVERIFY2(line.cursorToX(int(at)) < line.cursorToX(int(at + 1)),
                     qPrintable(number + QStringLiteral(" in ") + shown));
        }
    }

    // 最近的名单 names a list whose file name looks like markup as it is: its tooltip shows the
    // path, not rich text made of it.
    void aRecentListTooltipIsPlain() {
#if defined(Q_OS_WIN)
        QSKIP("Windows file names cannot hold \"<\"");
#endif
        const QString path = newList(QStringLiteral("<i>cls.txt"), "张三\n");
        Program p;
        p.openList(path);
        auto* menu = Child<QMenu>(p.randomform.get(), "recentlists");
        emit menu->aboutToShow();
        const QString tip = menu->actions().first()->toolTip();
        // What a tooltip shows: rich text when Qt takes it for rich text, the text itself else.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), QDir::toNativeSeparators(path));
    }

    // A list whose file name is as long as the system allows still keeps its class record: the
    // record's name is cut after whole characters to fit, and two such lists keep two records.
    void aLongListNameKeepsItsRecord_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("241 bytes of Chinese and one letter") << QString(80, u'班') + u'x';
        QTest::newRow("251 bytes of letters") << QString(251, u'a');
        QTest::newRow("four-byte characters") << QString::fromUcs4(U"\U00020000").repeated(60);
    }
    void aLongListNameKeepsItsRecord() {
#if defined(Q_OS_WIN)
        QSKIP("the temporary folder's path and such a name pass Windows' MAX_PATH");
#endif
        QFETCH(QString, base);
        const QString one = newList(base + QStringLiteral(".txt"), "张三\n李四\n");
        const QString two = newList(base + QStringLiteral(".txt"), "王五\n");
        const QString record = tavrin::records::ClassRecordPath(one);
        QVERIFY(QFileInfo(record).fileName().toUtf8().size() <= 255);
        QVERIFY(record != tavrin::records::ClassRecordPath(two));
        Program p;
        p.openList(one);
        p.press();
        QCOMPARE(p.dialogs->messages.size(), 0);
        QCOMPARE(ReadBytes(record), (p.recorded().join(u' ') + u' ').toUtf8());
    }

    // A list that is a FIFO is refused at once, by 打开名单 and as the list remembered from the
    // last run, instead of waiting for a writer with the window frozen.
    void aFifoIsRefusedAtOnce_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("打开名单") << false;
        QTest::newRow("remembered at start") << true;
    }
    void aFifoIsRefusedAtOnce() {
#if defined(Q_OS_WIN)
        QSKIP("Windows has no FIFOs in its folders");
#else
        QFETCH(bool, atStart);
        QDir().mkpath(lists_);
        const QString path = lists_ + QStringLiteral("/管道.txt");
        const Fifo fifo(path);
        QVERIFY(fifo.made());
        if (atStart)
            tavrin::records::WriteListSettings({path, {path}});
        Program p;
        if (!atStart)
            p.openList(path);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY2(p.dialogs->messages.first().text.contains(QStringLiteral("不是普通文件")),
                 qPrintable(p.dialogs->messages.first().text));
        QCOMPARE(p.caption(), QStringLiteral("随机数"));
        QCOMPARE(tavrin::records::ReadListSettings().current, QString());
#endif
    }

    // Record text that no file keeps is not lost to a list opened over it: 取消 changes nothing,
    // 是 saves it first (and a cancelled save is a 取消), 否 lets it go.
    void unkeptTextIsAskedAbout_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveChosen");
        QTest::addColumn<bool>("opened");
        QTest::newRow("取消") << int(DialogSeam::Choice::Cancel) << false << false;
        QTest::newRow("是, saved") << int(DialogSeam::Choice::Yes) << true << true;
        QTest::newRow("是, save cancelled") << int(DialogSeam::Choice::Yes) << false << false;
        QTest::newRow("否") << int(DialogSeam::Choice::No) << false << true;
    }
    void unkeptTextIsAskedAbout() {
        QFETCH(int, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, opened);
        const QString path = newList(QStringLiteral("三组.txt"), "张三\n李四\n");
        Program p;
        p.type(QStringLiteral("7 8 "));
        p.dialogs->choiceAnswer = static_cast<DialogSeam::Choice>(answer);
        const QString saved = home_.path() + QStringLiteral("/saved-%1.rand").arg(answer);
        p.dialogs->saveAnswer = saveChosen ? saved : QString();
        p.openList(path);
        QCOMPARE(p.dialogs->questions.size(), 1);
        QCOMPARE(p.randomform->windowTitle().endsWith(QStringLiteral(" — 三组")), opened);
        QCOMPARE(p.randomform->record(), opened ? QString() : QStringLiteral("7 8 "));
        if (saveChosen)
            QCOMPARE(ReadBytes(saved), QByteArray("7 8 "));

        // Saved, read or empty: nothing to ask about.
        p.dialogs->questions.clear();
        p.action("closelist")->trigger();
        p.openList(path);
        QCOMPARE(p.dialogs->questions.size(), opened ? 0 : 1);
    }

    // A list with places that could not be read opens, and says how many.
    void replacedPlacesAreReported() {
        const QString path =
            newList(QStringLiteral("五组.txt"), QByteArray("1 张三\n2 李\0四\n", 19));
        Program p;
        p.openList(path);
        QVERIFY(p.randomform->windowTitle().endsWith(QStringLiteral(" — 五组")));
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages.first().text,
                 QStringLiteral("名单“五组”中有 1 处无法读取，已显示为“\uFFFD”。"));
    }

    // A list that breaks the rules is refused with its message and changes nothing.
    void aRefusedListChangesNothing() {
        Program p;
        p.type(QStringLiteral("3 "));
        p.dialogs->choiceAnswer = DialogSeam::Choice::No;
        p.openList(copyOfList(QStringLiteral("重复学号.txt")));
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY2(p.dialogs->messages.first().text.contains(QStringLiteral("重复学号.txt")),
                 qPrintable(p.dialogs->messages.first().text));
        QCOMPARE(p.randomform->record(), QStringLiteral("3 "));
        QCOMPARE(p.caption(), QStringLiteral("随机数"));
        QVERIFY(!p.action("closelist")->isEnabled());
    }

    // 关闭名单 empties the record box and keeps the class file; 最近的名单 offers the lists
    // newest first and drops one that is gone, saying so.
    void closingAndTheRecentLists() {
        const QString one = newList(QStringLiteral("甲班.txt"), "张三\n李四\n");
        const QString two = newList(QStringLiteral("乙班.txt"), "王五\n赵六\n");
        Program p;
        p.openList(one);
        p.type(QStringLiteral("1 "));
        p.openList(two);
        QCOMPARE(ReadBytes(tavrin::records::ClassRecordPath(one)), QByteArray("1 "));
        p.action("closelist")->trigger();
        QCOMPARE(p.randomform->record(), QString());
        QCOMPARE(p.caption(), QStringLiteral("随机数"));
        QVERIFY(!p.randomform->windowTitle().contains(QStringLiteral("乙班")));

        auto* menu = Child<QMenu>(p.randomform.get(), "recentlists");
        emit menu->aboutToShow();
        QStringList offered;
        for (QAction* item : menu->actions())
            offered << item->text();
        QCOMPARE(offered.mid(0, 2), (QStringList{"乙班.txt", "甲班.txt"}));

        QVERIFY(QFile::remove(two));
        menu->actions().first()->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(!tavrin::records::ReadListSettings().recent.contains(two));
        menu->actions().size(); // the menu is filled again when next shown
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("甲班.txt"));
        menu->actions().first()->trigger();
        QCOMPARE(p.randomform->record(), QStringLiteral("1 "));
    }

    // The list open when the last run ended is gone: the program says so and starts without it.
    void aGoneListAtStart() {
        tavrin::records::WriteListSettings({home_.path() + QStringLiteral("/不在了.txt"), {}});
        Program p;
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(p.dialogs->messages.first().text.contains(QStringLiteral("不在了.txt")));
        QCOMPARE(p.caption(), QStringLiteral("随机数"));
        QCOMPARE(tavrin::records::ReadListSettings().current, QString());
    }

    // A long list opens under a progress dialog; stopped there, nothing changes.
    void aLongListUnderProgress() {
        QByteArray rows;
        for (int i = 1; i <= 30000; ++i)
            rows += QByteArray::number(i) + " 某\n";
        const QString path = newList(QStringLiteral("全校.txt"), rows);
        Program p;
        p.dialogs->cancelAfter = 0;
        p.openList(path);
        QCOMPARE(p.dialogs->progressShown, 1);
        QCOMPARE(p.dialogs->messages.size(), 0);
        QCOMPARE(p.caption(), QStringLiteral("随机数"));
        p.dialogs->cancelAfter = -1;
        p.openList(path);
        QCOMPARE(p.dialogs->progressShown, 2);
        QCOMPARE(p.caption(), QStringLiteral("随机数（全校 30000 人）"));
    }

    // A list moved to another folder and renamed, or reached through a linked folder, goes on
    // with its class's record; another list of the same name with other students does not.
    void theRecordFollowsItsList() {
        const QString path =
            newList(QStringLiteral("庚班.txt"), "1 张三\n2 李四\n3 王五\n4 赵六\n");
        QStringList first;
        {
            Program p;
            p.openList(path);
            p.noRepeats();
            p.setCount(2);
            p.press();
            first = p.recorded();
            p.close();
        }
        const QString moved = lists_ + QStringLiteral("/搬家/庚班（新）.txt");
        QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
        QVERIFY(QFile::rename(path, moved));
        {
            Program p; // says that the list of the last run is gone
            const qsizetype said = p.dialogs->messages.size();
            p.openList(moved);
            QCOMPARE(p.recorded(), first);
            p.noRepeats();
            p.setCount(2);
            p.press();
            QStringList all = p.recorded();
            std::sort(all.begin(), all.end());
            QCOMPARE(all, (QStringList{"1", "2", "3", "4"}));
            QCOMPARE(p.dialogs->messages.size(), said);
            p.close();
        }
#if defined(Q_OS_UNIX)
        const QString linked = lists_ + QStringLiteral("/链接");
        QVERIFY(QFile::link(QFileInfo(moved).absolutePath(), linked));
        {
            Program p;
            p.openList(linked + QStringLiteral("/庚班（新）.txt"));
            QCOMPARE(p.recorded().size(), 4);
            p.close();
        }
#endif
        const QString other = newList(QStringLiteral("庚班.txt"), "1 陈晨\n2 孙悦\n");
        Program p;
        p.openList(other);
        QCOMPARE(p.recorded(), QStringList());
    }

    // A second window on a list open in another is refused, saying so, and draws nothing; once
    // the first has closed, the list opens there with all the first one drew.
    void aSecondWindowOnOneList() {
        const QString path = newList(QStringLiteral("己班.txt"), "1 张三\n2 李四\n3 王五\n");
        auto first = std::make_unique<Program>();
        first->openList(path);
        first->noRepeats();
        first->press();
        const QStringList drawn = first->recorded();
        Program second;
        QCOMPARE(second.dialogs->messages.size(), 1); // the list of the last run is held
        QVERIFY2(second.dialogs->messages.first().text.contains(
                     QStringLiteral("已经在另一个 Tavrin 窗口中打开")),
                 qPrintable(second.dialogs->messages.first().text));
        second.openList(path);
        QCOMPARE(second.dialogs->messages.size(), 2);
        QCOMPARE(second.caption(), QStringLiteral("随机数"));
        first->close();
        first.reset();
        second.openList(path);
        QCOMPARE(second.dialogs->messages.size(), 2);
        QCOMPARE(second.recorded(), drawn);
    }

    // Two lists of one file name in two folders: the title and 最近的名单 name their folders.
    void listsOfOneNameShowTheirFolders() {
        const QString one = newList(QStringLiteral("同名班.txt"), "1 张三\n");
        const QString two = newList(QStringLiteral("同名班.txt"), "1 李四\n");
        Program p;
        p.openList(one);
        QVERIFY2(p.randomform->windowTitle().endsWith(QStringLiteral(" — 同名班")),
                 qPrintable(p.randomform->windowTitle()));
        p.openList(two);
        const QString folder = QDir::toNativeSeparators(QFileInfo(two).absolutePath());
        QVERIFY2(
            p.randomform->windowTitle().endsWith(QStringLiteral(" — 同名班（%1）").arg(folder)),
            qPrintable(p.randomform->windowTitle()));
        auto* menu = Child<QMenu>(p.randomform.get(), "recentlists");
        emit menu->aboutToShow();
        QStringList offered;
        for (QAction* item : menu->actions())
            offered << item->text();
        QCOMPARE(offered.mid(0, 2),
                 (QStringList{QStringLiteral("同名班.txt（%1）").arg(folder),
                              QStringLiteral("同名班.txt（%1）")
                                  .arg(QDir::toNativeSeparators(QFileInfo(one).absolutePath()))}));
    }

    // 打开记录所在文件夹 is there while a list is open, and says where the record is.
    void theRecordFolderIsShown() {
        const QString path = newList(QStringLiteral("戊班.txt"), "1 张三\n");
        Program p;
        QAction* folder = p.action("recordfolder");
        QVERIFY(!folder->isEnabled());
        p.openList(path);
        QVERIFY(folder->isEnabled());
        QCOMPARE(folder->statusTip(),
                 QDir::toNativeSeparators(tavrin::records::ClassRecordPath(path)));
        p.action("closelist")->trigger();
        QVERIFY(!folder->isEnabled());
    }

    // A class record that cannot be read (a folder in its place) does not block the list: it
    // opens with a warning naming the file and why, presses work, and the folder is left alone.
    void anUnreadableClassRecord() {
        const QString path = newList(QStringLiteral("丁班.txt"), "1 张三\n2 李四\n");
        const QString classRecord = tavrin::records::ClassRecordPath(path);
        QVERIFY(QDir().mkpath(classRecord));
        Program p;
        p.openList(path);
        QCOMPARE(p.dialogs->messages.size(), 1);
        const QString text = p.dialogs->messages.first().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(classRecord)) &&
                     text.contains(QStringLiteral("这是一个文件夹")),
                 qPrintable(text));
        QCOMPARE(p.caption(), QStringLiteral("随机数（丁班 2 人）"));
        p.press();
        QCOMPARE(p.recorded().size(), 1);
        p.close();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(QFileInfo(classRecord).isDir());
    }

    // A class file that cannot be written is reported once, not at every change, and written
    // once it can be.
    void aFailedWriteIsReportedOnce() {
        const QString path = newList(QStringLiteral("丙班.txt"), "张三\n");
        const QString classRecord = tavrin::records::ClassRecordPath(path);
        const QString folder = QFileInfo(classRecord).absolutePath();
        Program p;
        p.openList(path);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(WriteFile(folder, "a file where the folder should be"));
        p.type(QStringLiteral("1 "));
        QTRY_COMPARE_WITH_TIMEOUT(p.dialogs->messages.size(), 1, 3000);
        QVERIFY2(p.dialogs->messages.first().text.contains(QStringLiteral("丙班")),
                 qPrintable(p.dialogs->messages.first().text));
        p.type(QStringLiteral("1 "));
        QTest::qWait(1500);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(QFile::remove(folder));
        p.type(QStringLiteral("1 "));
        QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(classRecord), QByteArray("1 1 1 "), 3000);
        QCOMPARE(p.dialogs->messages.size(), 1);
    }

    // Without a list, groups are formed over the entries' numbers, but not over more than 1,000.
    void groupsWithoutAList() {
        Program p;
        Child<QLineEdit>(p.randomform.get(), "smallvalue")->setText(QStringLiteral("1"));
        Child<QLineEdit>(p.randomform.get(), "bigvalue")->setText(QStringLiteral("5000"));
        Child<QComboBox>(p.randomform.get(), "precisiont")->setEditText(QStringLiteral("1"));
        p.action("grouping")->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(p.dialogs->messages.first().text.contains(QStringLiteral("5000")));
        Child<QLineEdit>(p.randomform.get(), "bigvalue")->setText(QStringLiteral("12"));
        p.action("grouping")->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QWidget* groups = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowTitle() == QStringLiteral("随机分组"))
                groups = window;
        QVERIFY(groups != nullptr && groups->isVisible());
        QVERIFY(p.randomform->record().isEmpty());
    }
};

QTEST_MAIN(TestClassLists)
#include "tst_classlists.moc"
