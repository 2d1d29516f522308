// The worksheet window as a parent uses it: opened from the main window, its settings reaching
// the page, a new page, copying, and the PDF and the printout read back with pdftotext.
#include "Unit1.h"
#include "dialogs.h"
#include "fakedialogs.h"
#include "pdfreader.h"
#include "settings.h"
#include "startup.h"
#include "worksheetview.h"
#include "worksheetwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>
#include <set>

using tavrin::Problem;
using tavrin::Trandomform;
using tavrin::WorksheetView;
using tavrin::WorksheetWindow;

namespace {

// Looks the object up by its object name anywhere below root, grandchildren included. A missing
// control ends the whole run with qFatal rather than failing one check, so a renamed widget is
// reported by its class and name before anything dereferences the null pointer.
template <class T> T* Child(QObject* root, const QString& name) {
    T* child = root->findChild<T*>(name);
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Collects every top-level widget that is a WorksheetWindow, whether shown or hidden. The menu
// check counts these to prove that F8 makes one window and then reuses it.
QList<WorksheetWindow*> WorksheetWindows() {
    QList<WorksheetWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<WorksheetWindow*>(widget))
            found << window;
    }
    return found;
}

// Sets controls as a user would: "plusbox=0" unchecks a box by clicking it, "largest=30" enters
// a number into a spin box and presses Enter.
void Apply(WorksheetWindow& window, const QStringList& changes) {
    // Each change has the form "name=value". section splits at the first '=' only, so a value
    // holding '=' stays whole: "titleedit=a=b" gives the name "titleedit" and the value "a=b".
    // Controls are tried in the order check box, combo box, line edit, spin box, and a name is
    // applied to the first kind that has it.
    for (const QString& change : changes) {
        const QString name = change.section(u'=', 0, 0);
        const QString value = change.section(u'=', 1);
        if (auto* box = window.findChild<QCheckBox*>(name)) {
            // A box is clicked only when its state differs from the wanted one, where "1" means
            // checked and any other value means unchecked. The change goes through the same mouse
            // path as a user's click, near the box's left edge and half way down.
            if (box->isChecked() != (value == u"1"))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            continue;
        }
        if (auto* list = window.findChild<QComboBox*>(name)) {
            // A combo box takes the value as an index, not as item text, so "spacingbox=2" picks
            // the third item. setCurrentIndex emits currentIndexChanged but not activated.
            list->setCurrentIndex(value.toInt());
            continue;
        }
        if (auto* line = window.findChild<QLineEdit*>(name)) {
            // selectAll makes the typing replace the old text. Each character is then sent as its
            // own key event that carries the text but no key code, so characters with no Qt key,
            // such as Chinese in a title, still reach the edit. Return finishes the entry.
            line->setFocus();
            line->selectAll();
            for (const QChar c : value)
                QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), {});
            QTest::keyClick(line, Qt::Key_Return);
            continue;
        }
        // Any name that is not a check box, combo box or line edit must belong to a spin box, and
        // Child stops the run if none has it. The digits replace the selected value, and the
        // window is expected to act only on Return, as typedNumbersTakeEffectOnEnter checks.
        auto* spin = Child<QSpinBox>(&window, name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, value);
        QTest::keyClick(spin, Qt::Key_Return);
    }
}

// Text and Answer turn the library's std::string forms into QString, so they can be compared with
// the clipboard and with pdftotext's output.
QString Text(const Problem& problem) {
    return QString::fromStdString(tavrin::ProblemText(problem));
}
QString Answer(const Problem& problem) {
    return QString::fromStdString(tavrin::AnswerText(problem));
}
// A problem as pdftotext reads it from the page: its blanks are lines, not text.
QString PdfText(const Problem& problem) {
    // Each "____" is dropped and runs of spaces are collapsed into one. A text such as "3 + ____ =
    // 7" therefore becomes "3 + = 7", which is how the drawn blank reads once pdftotext has
    // skipped it.
    return Text(problem).remove(QStringLiteral("____")).simplified();
}

// QSettings::remove on a group name removes the group together with all its keys and subgroups,
// including stored extra groups. The next window therefore reads no choice and starts from its
// defaults.
void ClearStoredChoice() {
    const auto stored = tavrin::records::OpenSettings();
    stored->remove(QStringLiteral("worksheet"));
}

// The text of each page of a PDF in the order it was drawn, as pdftotext reads it, blanks run
// together.
QStringList PdfPages(const QString& path) {
    // -raw keeps the text in the order it was drawn, and "-" sends it to standard output instead
    // of a file. The wait lasts at most 30 s. A missing program, a timeout or a non-zero exit each
    // give an empty list and a warning, and the callers treat an empty list as a PDF they could
    // not read.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext (poppler-utils) did not read %s: %s", qPrintable(path),
                 qPrintable(pdftotext.errorString()));
        return {};
    }
    // pdftotext ends every page with a form feed, so splitting on it leaves one empty piece after
    // the last page, which is removed next. A three-page document gives four pieces, and three
    // remain.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    // Each page is collapsed to single spaces and padded with one space on each side. A search for
    // " text " then matches whole words even at the start or end of a page, as " 口算题 " does when
    // it is the first word.
    for (QString& page : pages)
        page = u' ' + page.simplified() + u' ';
    return pages;
}

// The left edges of the words "=" on each page, in PDF points.
QList<std::set<int>> EqualsEdges(const QString& path, const QString& scratch) {
    // pdftotext -bbox writes an HTML file into the scratch folder with one <word> element and its
    // box for each word. If the run or the open fails, the result is an empty list, and the
    // callers then find the page counts do not match.
    const QString html = scratch + QStringLiteral("/bbox.html");
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, html}) != 0)
        return {};
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<std::set<int>> pages;
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting on "<page" and dropping the piece before the first page leaves one piece per page,
    // in page order.
    for (const QString& page : text.split(QStringLiteral("<page")).mid(1)) {
        std::set<int> edges;
        // Only words whose whole text is "=" match. xMin is rounded to whole points, and the set
        // keeps one value per distinct edge, so 50 "=" signs aligned in 4 columns give 4 entries.
        // The pattern is built once, on the first call.
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>=</word>"));
        for (auto it = word.globalMatch(page); it.hasNext();)
            edges.insert(qRound(it.next().captured(1).toDouble()));
        pages << edges;
    }
    return pages;
}

// A word pdftotext -bbox finds, in PDF points from the page's top left.
struct Word {
    QString text;
    // left and top are pdftotext's xMin and yMin, and right and bottom are its xMax and yMax. A
    // word lower on the page has a larger top.
    double left, top, right, bottom;
};

// The words of each page.
QList<QList<Word>> PdfWords(const QString& path, const QString& scratch) {
    // Reads its own copy of the -bbox HTML, named apart from EqualsEdges' file, so both can be
    // used on one export in one scratch folder. Any failure gives an empty list.
    const QString html = scratch + QStringLiteral("/words.html");
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, html}) != 0)
        return {};
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QList<Word>> pages;
    // The tag must carry exactly the four coordinates, in the order xMin, yMin, xMax, yMax. The
    // text is everything up to the next '<', so a character pdftotext escapes keeps its entity
    // form.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>"));
    for (const QString& page :
         QString::fromUtf8(file.readAll()).split(QStringLiteral("<page")).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            // Capture 5 is the text, and captures 1 to 4 are the coordinates in Word's field
            // order.
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages << words;
    }
    return pages;
}

// The lines of each page as pdftotext reads them in its reading order, blanks run together.
QList<QStringList> PdfLines(const QString& path) {
    QProcess pdftotext;
    // Without -raw, pdftotext orders text by its own reading of the layout, which groups a
    // problem's words into a line even where they were drawn separately.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    // Unlike PdfPages, the empty piece after the final form feed is kept here as a page with no
    // lines. The result can therefore hold one page more than PdfPages gives, and callers require
    // only at least as many.
    for (const QString& page : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f')) {
        QStringList lines;
        for (const QString& line : page.split(u'\n')) {
            // Blank lines are dropped, and every other line is collapsed to single spaces.
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        pages << lines;
    }
    return pages;
}

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 1 mm is about 2.835 points. An A4 width of
// 210 mm is about 595.3 points, and the 15 mm right margin is about 42.5 points.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kA4Width = 210 * kPointsPerMm;
constexpr double kRightMargin = 15 * kPointsPerMm;

// Where the answers start: the first page headed "答案".
int FirstAnswerPage(const QStringList& pages) {
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].startsWith(QStringLiteral(" 答案 ")))
            return i;
    }
    return -1;
}

} // namespace

// Each private slot is a test function run in declaration order, and a slot ending in _data
// supplies rows to the slot of the same name. initTestCase runs once, and init runs before every
// function and every data row.
class TestWorksheetWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // home_ is made together with the test object, before this runs. If the temporary folder
        // could not be made, initTestCase fails and no test function runs.
        QVERIFY(home_.isValid());
#if defined(Q_OS_WIN)
        // Windows takes the settings' folder from no environment: the suite's own, not the one
        // every suite running beside it would share.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           home_.filePath(QStringLiteral("config")));
        // Test mode makes QStandardPaths answer with test locations, so the suite writes nothing
        // into the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
#endif
        // Several checks compare the toolkit's own dialog texts, such as the print dialog's title.
        // A false result here fails initTestCase, so no check runs with untranslated texts.
        QVERIFY(tavrin::InstallToolkitTranslations(*QCoreApplication::instance()));
    }

    // Every check starts from the defaults: the window remembers what the last one chose.
    void init() {
        // Without this, a choice stored by an earlier check, such as a column count or a second
        // group, would change the defaults that the next window starts from.
        ClearStoredChoice();
    }

    // Nothing of the window exists until F8; then one modeless window, however often asked.
    void opensFromTheMenuOnce() {
        // The main window is given the fake dialogs by move, and fake is not used after that.
        auto fake = std::make_unique<FakeDialogs>();
        Trandomform randomform(std::move(fake));
        randomform.show();
        // The main window must be active before F8 is pressed, and no worksheet window may exist
        // yet, so the count below shows that the key alone made one.
        QVERIFY(QTest::qWaitForWindowActive(&randomform));
        QVERIFY(WorksheetWindows().isEmpty());

        QTest::keyClick(&randomform, Qt::Key_F8);
        // The window is counted right after the key press, so it must be made at once and not by a
        // queued event.
        QCOMPARE(WorksheetWindows().size(), 1);
        WorksheetWindow* window = WorksheetWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("口算题"));
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QVERIFY(window->isWindow());
        // The defaults: addition and subtraction within 20, 50 problems.
        QCOMPARE(int(window->sheet().problems.size()), 50);
        for (const Problem& p : window->sheet().problems) {
            QVERIFY(p.operators[0] == tavrin::Operator::Plus ||
                    p.operators[0] == tavrin::Operator::Minus);
            QVERIFY2(p.answer <= 20 && p.operands[0] <= 20 && p.operands[1] <= 20,
                     qPrintable(Text(p)));
        }

        const std::vector<Problem> shown = window->sheet().problems;
        // The test expects closing only to hide the window. The same object answers the second F8,
        // is shown again and keeps its problems, which is why the pointer held here is still used.
        window->close();
        // Closing the worksheet window need not give the focus back, so the main window is
        // activated again before the second F8.
        randomform.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&randomform));
        QTest::keyClick(&randomform, Qt::Key_F8);
        QCOMPARE(WorksheetWindows().size(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(window->sheet().problems == shown); // reopening keeps the page

        // The main window still ends the program while the worksheet window is open.
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        // The close is queued so that it runs inside the event loop that exec starts. The second
        // timer exits with 1 after 5 s, so a window that keeps the loop alive fails the comparison
        // with 0 instead of hanging the run.
        QTimer::singleShot(0, &randomform, &QWidget::close);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // it hung
        // With the default quit-on-last-window-closed, closing the main window ends exec with 0.
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastWindowClosed.count(), 1);
    }

    void settingsReachThePage_data() {
        // Each row gives the changes for Apply, the problem count expected on the page and the
        // notice expected. A count of 0 means the settings were refused and no page was drawn.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("problems");
        QTest::addColumn<QString>("notice");
        QTest::newRow("defaults") << QStringList{} << 50 << QString();
        QTest::newRow("no operation")
            << QStringList{"plusbox=0", "minusbox=0"} << 0 << QString("请至少选择一种运算。");
        // The default largest operand is 20, so a smallest operand of 30 lies above it.
        QTest::newRow("smallest above largest")
            << QStringList{"smallest=30"} << 0 << QString("数的范围：最小的数不能大于最大的数。");
        QTest::newRow("three operands with × only")
            << QStringList{"plusbox=0", "minusbox=0", "timesbox=1", "threebox=1"} << 0
            << QString("连加连减要选择加法或减法。");
        QTest::newRow("none possible")
            << QStringList{"minusbox=0", "smallest=15"} << 0
            << QString("没有符合设置的题目，请放宽数的范围或得数的上限。");
        QTest::newRow("fewer than asked, all problems alike")
            << QStringList{"plainbox=0", "sharebox=1", "smallest=0", "largest=1", "limit=1"} << 50
            << QString("符合设置的题目只有 6 道，少于题数 50 道：每道题都出过一次后才会重复。");
        QTest::newRow("no largest result")
            << QStringList{"limitbox=0", "largest=200", "smallest=100"} << 50
            << QString("每行最多 3 列");
        QTest::newRow("500 with three operands")
            << QStringList{"countbox=500", "threebox=1", "timesbox=1"} << 500
            << QString("乘法题只有 64 道，少于平均分到的 125 道，其余由别的运算补上。\n"
                       "每行最多 3 列");
        // With + and ÷ on and − off, the 50 problems split 25 to each operation. Factors 2 and 3
        // leave ÷ only 4 problems, and the notice says the rest are made up by the other
        // operation.
        QTest::newRow("÷ short of its share")
            << QStringList{"dividebox=1", "minusbox=0", "factorsmallest=2", "factorlargest=3"} << 50
            << QString("除法题只有 4 道，少于平均分到的 25 道，其余由别的运算补上。");
    }
    void settingsReachThePage() {
        QFETCH(QStringList, changes);
        QFETCH(int, problems);
        QFETCH(QString, notice);
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // The window is shown so that its spin boxes take focus and key events the way they do for
        // a user.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Apply(window, changes);

        // The settings are read after every change has been applied, and the checks below compare
        // the page against them.
        const tavrin::WorksheetSettings settings = window.settings();
        QCOMPARE(int(window.sheet().problems.size()), problems);
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), notice);
        // All four commands are enabled exactly when the page has problems.
        for (const char* command : {"redraw", "copying", "printing", "exporting"})
            QCOMPARE(Child<QPushButton>(&window, command)->isEnabled(), problems > 0);
        // The result-limit field is editable only while a largest result is set. largestResult is
        // empty when the limit box is off.
        QCOMPARE(Child<QSpinBox>(&window, "limit")->isEnabled(), bool(settings.largestResult));
        for (const Problem& p : window.sheet().problems) {
            // Three operands apply only to + and − problems, so × and ÷ keep two operands even
            // when the three-operand box is on.
            const bool threeOperands =
                settings.threeOperands && (p.operators[0] == tavrin::Operator::Plus ||
                                           p.operators[0] == tavrin::Operator::Minus);
            QCOMPARE(p.operandCount, threeOperands ? 3 : 2);
            if (p.operators[0] == tavrin::Operator::Times ||
                p.operators[0] == tavrin::Operator::Divide) {
                // For × and ÷ the second operand is the factor, and it is never below 2. A
                // smallest factor of 0 therefore still gives factors from 2 up.
                QVERIFY(p.operands[1] >= std::max(2, settings.smallestFactor));
                QVERIFY(p.operands[1] <= settings.largestFactor);
                continue;
            }
            // Only the first operandCount operands are checked against the operand range.
            for (int i = 0; i < p.operandCount; ++i) {
                QVERIFY(p.operands[i] >= settings.smallestOperand);
                QVERIFY(p.operands[i] <= settings.largestOperand);
            }
            if (settings.largestResult)
                QVERIFY(p.answer <= *settings.largestResult);
        }
        const auto* view = Child<WorksheetView>(&window, "page");
        // Rows are rounded up. 50 problems in 4 columns give (50 + 3) / 4 = 13 rows, 13 of which
        // are full except the last, which holds 2. 0 problems give 0 rows.
        QCOMPARE(view->grid().columns(), window.shownColumns());
        QCOMPARE(view->grid().rows(),
                 (problems + window.shownColumns() - 1) / window.shownColumns());
    }

    // A number typed into a spin box takes effect on Enter, not with every digit.
    void typedNumbersTakeEffectOnEnter() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The digits 1, 2 and 0 are typed with the page still at 50, which shows that no partial
        // value such as 1 or 12 redrew it. Only Return brings 120.
        auto* count = Child<QSpinBox>(&window, "countbox");
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, "120");
        QCOMPARE(int(window.sheet().problems.size()), 50);
        QTest::keyClick(count, Qt::Key_Return);
        QCOMPARE(int(window.sheet().problems.size()), 120);
    }

    void redrawDrawsANewPage() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // Nothing is shown, so the page compared here is the one drawn while the window was built.
        const std::vector<Problem> first = window.sheet().problems;
        QTest::mouseClick(Child<QPushButton>(&window, "redraw"), Qt::LeftButton);
        // A redraw keeps the count and draws different problems.
        QCOMPARE(window.sheet().problems.size(), first.size());
        QVERIFY(window.sheet().problems != first);
    }

    void columnsOnlyRelayOutThePage() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        const std::vector<Problem> first = window.sheet().problems;
        // Going from the default 4 columns to 2 keeps every problem. Only the layout changes: 50
        // problems in 2 columns make 25 rows.
        Apply(window, {"columnsbox=2"});
        QVERIFY(window.sheet().problems == first);
        const auto* view = Child<WorksheetView>(&window, "page");
        QCOMPARE(view->grid().columns(), 2);
        QCOMPARE(view->grid().rows(), 25);
    }

    void copyPutsOneProblemALine() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // × and ÷ are added so that the copied lines include those signs too.
        Apply(window, {"timesbox=1", "dividebox=1"});
        QTest::mouseClick(Child<QPushButton>(&window, "copying"), Qt::LeftButton);
        QString expected;
        for (const Problem& p : window.sheet().problems)
            expected += Text(p) + u'\n';
        // The clipboard holds each problem's text followed by a newline, the last one included, so
        // 50 problems give 50 newlines.
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(expected.count(u'\n'), 50);
    }

    // The exported PDF read back: the title line and every problem on the first pages, every
    // answer on the later ones headed "答案", "=" lined up in as many places as there are
    // columns, and the printout the same pages.
    void exportedPdfHoldsProblemsThenAnswers_data() {
        // columns is the number of columns the window ends up showing. The 500-problem row asks
        // for 5 but expects 2, so the window narrows to what the three-operand problems fit into.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("columns");
        QTest::newRow("defaults") << QStringList{} << 4;
        QTest::newRow("all four operations, 3 columns")
            << QStringList{"timesbox=1", "dividebox=1", "largest=100",
                           "limit=100",  "countbox=90", "columnsbox=3"}
            << 3;
        QTest::newRow("500 three-operand problems, 5 columns asked, 2 fit")
            << QStringList{"threebox=1", "largest=10000", "limitbox=0", "countbox=500",
                           "columnsbox=5"}
            << 2;
        QTest::newRow("one column") << QStringList{"columnsbox=1", "countbox=20"} << 1;
    }
    void exportedPdfHoldsProblemsThenAnswers() {
        QFETCH(QStringList, changes);
        QFETCH(int, columns);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, changes);
        const QString path = dir.filePath(QStringLiteral("口算题.pdf"));
        // The fake save dialog is given this file name to answer with, so the export writes there
        // without a real dialog.
        dialogs.pdfAnswer = path;
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        // The log shows that exactly one dialog, the PDF one, was asked for.
        QCOMPARE(dialogs.log, QStringList{"pdf"});
        // The suggested name starts with the title and a dash and ends in .pdf. What lies between
        // is not checked.
        QVERIFY(dialogs.pdfSuggested.startsWith(QStringLiteral("口算题-")));
        QVERIFY(dialogs.pdfSuggested.endsWith(QStringLiteral(".pdf")));
        QVERIFY(Child<QLabel>(&window, "notice")->text().contains(QStringLiteral("已导出")));

        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(path);
        QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF");
        const int answersFrom = FirstAnswerPage(pages);
        // A result of -1 (no answer page) or 0 fails here. The message joins every page with '|'
        // so the failure shows what was read.
        QVERIFY2(answersFrom > 0, qPrintable(pages.join(u'|')));
        // Pages are joined with a space, so a problem that ends one page and one that starts the
        // next stay apart, each with a space on both sides.
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        const QString answerText = pages.mid(answersFrom).join(u' ');
        QVERIFY(!problemText.contains(QStringLiteral(" 答案 ")));
        // Every page from the first answer page on is an answer page, so problem pages and answer
        // pages never interleave.
        for (int i = answersFrom; i < pages.size(); ++i)
            QVERIFY(pages[i].startsWith(QStringLiteral(" 答案 ")));
        // The date has year, month and day with no leading zeros, so month 3 shows as 3月, not 03月.
        // The score line carries the problem count, which is 得分：____ / 50 for the default page.
        const QString date =
            QStringLiteral("日期：") + QDate::currentDate().toString(u"yyyy年M月d日");
        const QString score = QStringLiteral("得分：____ / %1").arg(window.sheet().problems.size());
        for (const QString& title : {QStringLiteral(" 口算题 "), date, QStringLiteral("姓名："),
                                     QStringLiteral("用时："), score})
            QVERIFY2(pages[0].contains(title), qPrintable(title));
        for (const Problem& p : window.sheet().problems) {
            // Each problem must appear on the problem pages as its PdfText with a space on each
            // side, and its answer on the answer pages. A problem broken across a line still
            // matches, since PdfPages ran the lines together.
            QVERIFY2(problemText.contains(u' ' + PdfText(p) + u' '), qPrintable(Text(p)));
            QVERIFY2(answerText.contains(u' ' + Answer(p) + u' '), qPrintable(Answer(p)));
        }
        // The problem pages and the answer pages are numbered each by themselves.
        QVERIFY(
            pages[answersFrom - 1].contains(QStringLiteral("第 %1 页，共 %1 页").arg(answersFrom)));
        QVERIFY(pages.constLast().contains(
            QStringLiteral("答案 第 %1 页，共 %1 页").arg(pages.size() - answersFrom)));
        QCOMPARE(window.shownColumns(), columns);

        // With two operands everywhere, each column's "=" stands at one place.
        bool twoOperands = true;
        for (const Problem& p : window.sheet().problems)
            twoOperands = twoOperands && p.operandCount == 2;
        if (twoOperands) {
            const QList<std::set<int>> edges = EqualsEdges(path, dir.path());
            // EqualsEdges gives one set per page, so its count must match PdfPages' count. Only
            // the problem pages are held to one edge per column.
            QCOMPARE(edges.size(), pages.size());
            for (int i = 0; i < answersFrom; ++i)
                QCOMPARE(int(edges[i].size()), columns);
        }

        // The printout is the same pages.
        int askedPages = 0;
        const QString printedPath = dir.filePath(QStringLiteral("printed.pdf"));
        // The lambda stands in for the user at the print dialog. It records the page count offered
        // and sends the printer's output to a PDF file, so the printout can be read back the same
        // way as the export. askedPages and printedPath are captured by reference and outlive the
        // click.
        dialogs.printAnswer = [&](QPrinter& printer, int pageCount) {
            askedPages = pageCount;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printedPath);
        };
        QTest::mouseClick(Child<QPushButton>(&window, "printing"), Qt::LeftButton);
        // The log now adds the print dialog after the earlier PDF one.
        QCOMPARE(dialogs.log, (QStringList{"pdf", "print"}));
        // The print dialog is offered the whole document, answer pages included.
        QCOMPARE(askedPages, pages.size());
        // The printout must match the export page for page, text included.
        QCOMPARE(PdfPages(printedPath), pages);
    }

    // The hard pages: the room after every "=" on the problem pages, to the next word on its
    // line or to the margin, is at least 20 mm, and pdftotext reads every problem, and every
    // answer, as a line of its own.
    void everyProblemHasRoomToWrite_data() {
        // Each row is a layout with little room to spare: long chains, large factors, remainders,
        // mixed operations with brackets, and always five columns.
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("chains of all four operations in 0..100, 5 columns")
            << QStringList{"timesbox=1",  "dividebox=1", "threebox=1",   "smallest=0",
                           "largest=100", "limit=100",   "countbox=100", "columnsbox=5"};
        QTest::newRow("× ÷ in 0..10000, 5 columns") << QStringList{
            "plusbox=0",        "minusbox=0",          "timesbox=1",   "dividebox=1",
            "factorsmallest=0", "factorlargest=10000", "countbox=100", "columnsbox=5"};
        QTest::newRow("remainders, 5 columns") << QStringList{
            "plusbox=0", "minusbox=0", "dividebox=1", "remainderbox=1", "columnsbox=5"};
        QTest::newRow("+ − within 20, 5 columns") << QStringList{"columnsbox=5"};
        QTest::newRow("乘加, 乘减, 带括号 within 100, 5 columns") << QStringList{
            "plusbox=0",   "minusbox=0", "muladdbox=1",  "mulsubbox=1", "bracketbox=1",
            "largest=100", "limit=100",  "countbox=100", "columnsbox=5"};
    }
    void everyProblemHasRoomToWrite() {
        QFETCH(QStringList, changes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, changes);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("hard.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY(answersFrom > 0);
        const QList<QList<Word>> words = PdfWords(dialogs.pdfAnswer, dir.path());
        QCOMPARE(words.size(), pages.size());
        // least starts far above any possible room and is lowered at each "=". equals counts the
        // signs, so the check below can prove that every problem's "=" was found.
        double least = 1e9;
        int equals = 0;
        for (int page = 0; page < answersFrom; ++page) {
            for (const Word& eq : words[page]) {
                if (eq.text != u"=")
                    continue;
                // The room runs to the nearest word right of the "=" on the same line. When no
                // word follows, it runs to the right margin at 210 − 15 = 195 mm, about 552.8
                // points.
                double next = kA4Width - kRightMargin;
                for (const Word& other : words[page]) {
                    // Two words count as on one line when their tops differ by less than 2 points.
                    if (std::abs(other.top - eq.top) < 2 && other.left > eq.right)
                        next = std::min(next, other.left);
                }
                least = std::min(least, next - eq.right);
                ++equals;
            }
        }
        // There must be exactly one "=" per problem on the problem pages.
        QCOMPARE(equals, int(window.sheet().problems.size()));
        qInfo("least room after \"=\": %.1f mm in %d columns", least / kPointsPerMm,
              window.shownColumns());
        // 20 mm is about 56.7 points. The logged room is printed in millimetres for comparison.
        QVERIFY2(least >= 20 * kPointsPerMm, qPrintable(QString::number(least / kPointsPerMm)));

        const QList<QStringList> lines = PdfLines(dialogs.pdfAnswer);
        // PdfLines may give one trailing empty page, so only its first pages.size() pages are
        // split into problem lines and answer lines, page by page.
        QVERIFY(lines.size() >= pages.size());
        QStringList problemLines, answerLines;
        for (int page = 0; page < pages.size(); ++page)
            (page < answersFrom ? problemLines : answerLines) << lines[page];
        // pdftotext sets the blanks between the words of a short problem as it sees fit, and a
        // blank to write on ends what it reads as the problem.
        const auto squeezed = [](QStringList lines) {
            for (QString& line : lines)
                line.remove(u' ');
            return lines;
        };
        problemLines = squeezed(problemLines);
        answerLines = squeezed(answerLines);
        for (const Problem& p : window.sheet().problems) {
            // A problem is compared up to its first "____", spaces removed. With a blank in the
            // middle, only the part before the blank must be a line. With no blank, section
            // returns the whole text.
            const QString asked = Text(p).section(QStringLiteral("____"), 0, 0).remove(u' ');
            QVERIFY2(problemLines.contains(asked),
                     qPrintable(asked + u'|' + problemLines.mid(0, 14).join(u'|')));
            QVERIFY2(answerLines.contains(Answer(p).remove(u' ')), qPrintable(Answer(p)));
        }
    }

    // Blanks and remainders reach the page and the answers: the answers give the missing number
    // in its place.
    void blanksAndRemaindersReachThePdf() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // formbox index 2 with ÷ and remainders, over 60 problems, is expected to give at least
        // one problem with a blank and at least one with a remainder.
        Apply(window, {"dividebox=1", "remainderbox=1", "formbox=2", "countbox=60"});
        bool unknown = false, remainder = false;
        for (const Problem& p : window.sheet().problems) {
            // The check reads a blank below 0 as no blank.
            unknown = unknown || p.blank >= 0;
            remainder = remainder || p.withRemainder;
            if (p.withRemainder)
                QVERIFY(p.remainder > 0);
        }
        QVERIFY(unknown && remainder);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("blanks.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        const QString answerText = pages.mid(answersFrom).join(u' ');
        for (const Problem& p : window.sheet().problems) {
            // Blanks are dropped from the problem text, as pdftotext drops them. The answers give
            // the full equation, compared as Answer writes it.
            QVERIFY2(problemText.contains(u' ' + PdfText(p) + u' '), qPrintable(PdfText(p)));
            QVERIFY2(answerText.contains(u' ' + Answer(p) + u' '), qPrintable(Answer(p)));
        }
    }

    // No paper spent on a last page of a few rows: rows a little closer, or one column more
    // where the problems fit in it, keep the sheet to whole pages, so that a last problem page
    // holds at least a quarter of the rows of a full one; the answers take as many columns as
    // they have room for. How many rows a page holds depends on the fonts installed, so only
    // the one-column sheet, too long for one page at any pitch, has its layout given.
    void sheetsFillWholePages_data() {
        // A columns value of -1 accepts the shown count or one more, since the window may add a
        // column to avoid a short last page. The one-column row expects 2 on paper.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("columns"); // on the problem pages; -1: as shown or one more
        QTest::newRow("50 with remainders")
            << QStringList{"plusbox=0", "minusbox=0", "dividebox=1", "remainderbox=1"} << -1;
        QTest::newRow("30 in one column") << QStringList{"columnsbox=1", "countbox=30"} << 2;
        for (const int count : {108, 116, 220})
            QTest::addRow("%d in 4 columns", count)
                << QStringList{QStringLiteral("countbox=%1").arg(count)} << -1;
        QTest::newRow("3 copies of 116") << QStringList{"countbox=116", "copiesbox=3"} << -1;
    }
    void sheetsFillWholePages() {
        QFETCH(QStringList, changes);
        QFETCH(int, columns);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, changes);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("whole.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY(answersFrom > 0);
        const QList<std::set<int>> edges = EqualsEdges(dialogs.pdfAnswer, dir.path());
        // The number of distinct "=" edges on the first page gives the columns actually printed
        // there.
        const int shown = int(edges[0].size());
        if (columns > 0)
            QCOMPARE(shown, columns);
        else
            QVERIFY2(shown == window.shownColumns() || shown == window.shownColumns() + 1,
                     qPrintable(QString::number(shown)));
        // The answer pages must use more columns than the problem pages.
        QVERIFY2(int(edges[answersFrom].size()) > shown,
                 qPrintable(QString::number(edges[answersFrom].size())));
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        for (const Problem& p : window.sheet().problems)
            QVERIFY2(problemText.contains(u' ' + PdfText(p) + u' '), qPrintable(Text(p)));
        // The rows of each problem page; the pages of a sheet end where its score comes again.
        const QList<QList<Word>> words = PdfWords(dialogs.pdfAnswer, dir.path());
        // A page's row count is the number of distinct rounded tops of its "=" words.
        QList<int> rows;
        for (int page = 0; page < answersFrom; ++page) {
            std::set<int> tops;
            for (const Word& word : words[page]) {
                if (word.text == u"=")
                    tops.insert(qRound(word.top));
            }
            rows << int(tops.size());
        }
        // Only a sheet's last page, when it is not also its first, must hold at least a quarter of
        // the rows of the page before it. 5 rows after 20 pass, since 4 × 5 = 20, and 4 rows after
        // 20 fail. Only the first page of each copy carries the score line, which marks where
        // sheets begin.
        for (int page = 1; page < answersFrom; ++page) {
            const bool lastOfSheet =
                page + 1 == answersFrom || pages[page + 1].contains(QStringLiteral("得分："));
            const bool firstOfSheet = pages[page].contains(QStringLiteral("得分："));
            if (lastOfSheet && !firstOfSheet)
                QVERIFY2(
                    4 * rows[page] >= rows[page - 1],
                    qPrintable(
                        QStringLiteral("%1 rows after %2").arg(rows[page]).arg(rows[page - 1])));
        }
        QStringList texts;
        for (const int r : rows)
            texts << QString::number(r);
        // The rows are logged as, for example, 20+20+6, with the columns used on both parts.
        qInfo("problem pages of %s rows in %d columns, answers in %d columns",
              qPrintable(texts.join(u'+')), shown, int(edges[answersFrom].size()));
    }

    // 份数: one document of different sheets, each numbered with its own problem pages and
    // score, then the answers of all of them.
    void copiesMakeOneDocument() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, {"copiesbox=3", "countbox=20"});
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("copies.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        // Three copies of 20 problems give 3 problem pages and then 3 answer pages, each copy on
        // one page and its answers on one.
        QCOMPARE(pages.size(), 6);
        QSet<QString> sheets;
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(pages[i].startsWith(QStringLiteral(" 口算题 第 %1 份 ").arg(i + 1)),
                     qPrintable(pages[i]));
            QVERIFY(pages[i].contains(QStringLiteral("得分：____ / 20")));
            QVERIFY(pages[i].contains(QStringLiteral("第 1 页，共 1 页")));
            QVERIFY2(pages[i + 3].startsWith(QStringLiteral(" 答案 第 %1 份 ").arg(i + 1)),
                     qPrintable(pages[i + 3]));
            QVERIFY(pages[i + 3].contains(QStringLiteral("答案 第 %1 页，共 3 页").arg(i + 1)));
            // The text after "得分" on each page must differ, which shows each copy was drawn anew.
            sheets.insert(pages[i].section(QStringLiteral("得分"), 1));
        }
        QCOMPARE(sheets.size(), 3); // three different sheets
        // The test expects the window's own page to be the first copy, printed on page 0.
        for (const Problem& p : window.sheet().problems)
            QVERIFY(pages[0].contains(u' ' + PdfText(p) + u' '));
    }

    // The page options: the title, the answer pages left out, the font and the row spacing,
    // read back from the PDF; a row's pitch is measured against the height of its words.
    void pageOptions_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("answers");
        // The points value is a minimum ratio. At 20 pt the "=" must be at least 1.35 × 13 = 17.55
        // points high. The pitch is the expected gap between rows in "=" heights, within 0.15.
        QTest::addColumn<double>(
            "points"); // the height of "=" against that at 14 pt (13 pt high), at least
        QTest::addColumn<double>("pitch"); // rows apart in word heights
        QTest::newRow("defaults") << QStringList{} << "口算题" << true << 1.0 << 1.9;
        QTest::newRow("own title")
            << QStringList{"titleedit=周末练习"} << "周末练习" << true << 1.0 << 1.9;
        QTest::newRow("without answers")
            << QStringList{"answersbox=0"} << "口算题" << false << 1.0 << 1.9;
        QTest::newRow("20 pt, 2 columns")
            << QStringList{"fontbox=20", "columnsbox=2", "countbox=20"} << "口算题" << true << 1.35
            << 1.9;
        QTest::newRow("compact rows")
            << QStringList{"spacingbox=0"} << "口算题" << true << 1.0 << 1.6;
        QTest::newRow("wide rows")
            << QStringList{"spacingbox=2", "countbox=30"} << "口算题" << true << 1.0 << 2.5;
    }
    void pageOptions() {
        QFETCH(QStringList, changes);
        QFETCH(QString, title);
        QFETCH(bool, answers);
        QFETCH(double, points);
        QFETCH(double, pitch);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Apply(window, changes);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("options.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        QVERIFY2(pages[0].startsWith(u' ' + title + u' '), qPrintable(pages[0]));
        // With answers off, no page is headed 答案, so FirstAnswerPage gives -1.
        QCOMPARE(FirstAnswerPage(pages) > 0, answers);
        const QList<QList<Word>> words = PdfWords(dialogs.pdfAnswer, dir.path());
        // tops is ordered, so its first two values are the two highest rows on page 0. height is
        // taken from the last "=" seen, since every "=" has the same font.
        std::set<double> tops;
        double height = 0;
        for (const Word& word : words[0]) {
            if (word.text == u"=") {
                tops.insert(word.top);
                height = word.bottom - word.top;
            }
        }
        QVERIFY(tops.size() >= 2);
        // Rows 24.7 points apart with a 13-point "=" give 24.7 / 13 = 1.9.
        const double apart = (*std::next(tops.begin()) - *tops.begin()) / height;
        qInfo("\"=\" %.1f pt high, rows %.2f of its heights apart", height, apart);
        QVERIFY2(height >= points * 13, qPrintable(QString::number(height)));
        QVERIFY2(std::abs(apart - pitch) < 0.15, qPrintable(QString::number(apart)));
    }

    // 题号: each problem and its answer after its number on the sheet, counted from 1 on every
    // copy; without it no number shows.
    void problemNumbers_data() {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<int>("copies");
        QTest::newRow("numbered") << true << 1;
        QTest::newRow("numbered, two copies") << true << 2;
        QTest::newRow("not numbered") << false << 1;
    }
    void problemNumbers() {
        QFETCH(bool, numbered);
        QFETCH(int, copies);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // 60 problems keep the numbers up to (60), so the last number of a copy is known.
        Apply(window, {QStringLiteral("numbersbox=%1").arg(numbered ? 1 : 0),
                       QStringLiteral("copiesbox=%1").arg(copies), "countbox=60"});
        // The numbers take room: the default problems keep three columns of their four.
        QCOMPARE(window.shownColumns(), numbered ? 3 : 4);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("numbered.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY(answersFrom > 0);
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        const QString answerText = pages.mid(answersFrom).join(u' ');
        const std::vector<Problem>& problems = window.sheet().problems;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // Numbers read as "(1)", "(2)" and so on, with spaces around them. The same number
            // must come before a problem and before its answer, or be absent from both.
            const QString number = QStringLiteral(" (%1) ").arg(i + 1);
            QCOMPARE(problemText.contains(number + PdfText(problems[i]) + u' '), numbered);
            QCOMPARE(answerText.contains(number + Answer(problems[i]) + u' '), numbered);
        }
        // Numbering restarts with each copy, so " (60) " appears once per copy, and " (61) " never
        // appears because each copy has 60 problems.
        QCOMPARE(problemText.count(QStringLiteral(" (60) ")), numbered ? copies : 0);
        QCOMPARE(problemText.contains(QStringLiteral(" (61) ")), false);
        // The choice is stored as soon as it is made, with no window closing first.
        QCOMPARE(tavrin::records::ReadWorksheetChoice().numbers, numbered);
    }

    // 分组: 80 problems within 20, then 20 within 100, on one sheet in that order, each group with
    // its own settings, kept for the next start; choosing a group shows its settings and leaves
    // the page, and removing one draws the page without it.
    void groupsShareOneSheet() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            FakeDialogs dialogs;
            WorksheetWindow window(dialogs);
            auto* groups = Child<QComboBox>(&window, "groupbox");
            auto* remove = Child<QPushButton>(&window, "removegroup");
            // A new window has one group and cannot remove it.
            QCOMPARE(groups->count(), 1);
            QVERIFY(!remove->isEnabled());
            Apply(window, {"countbox=80"});
            // Adding a group selects it, so the changes that follow go to group 2 while group 1
            // keeps its 80.
            QTest::mouseClick(Child<QPushButton>(&window, "addgroup"), Qt::LeftButton);
            QCOMPARE(groups->count(), 2);
            QCOMPARE(groups->currentIndex(), 1);
            QVERIFY(remove->isEnabled());
            Apply(window, {"largest=100", "limit=100", "countbox=20"});
            QCOMPARE(groups->itemText(1), QStringLiteral("第 2 组"));
            const std::vector<Problem> problems = window.sheet().problems;
            QCOMPARE(int(problems.size()), 100);
            bool beyond20 = false;
            // seen holds every answer text, so a repeat anywhere on the sheet fails, across groups
            // too.
            std::set<QString> seen;
            for (std::size_t i = 0; i < problems.size(); ++i) {
                const Problem& p = problems[i];
                // The first 80 problems come from group 1 (up to 20) and the last 20 from group 2
                // (up to 100).
                const int most = i < 80 ? 20 : 100;
                QVERIFY2(p.operands[0] <= most && p.operands[1] <= most && p.answer <= most,
                         qPrintable(Text(p)));
                beyond20 = beyond20 || p.answer > 20;
                QVERIFY2(seen.insert(Answer(p)).second, qPrintable(Text(p)));
            }
            // At least one answer above 20 shows that group 2's wider range reaches the page.
            QVERIFY(beyond20);

            dialogs.pdfAnswer = dir.filePath(QStringLiteral("groups.pdf"));
            QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
            SKIP_WITHOUT_PDF_READER();
            const QStringList pages = PdfPages(dialogs.pdfAnswer);
            const int answersFrom = FirstAnswerPage(pages);
            QVERIFY(answersFrom > 0);
            QVERIFY(pages[0].contains(QStringLiteral("得分：____ / 100")));
            // Row by row, the problems in the order of their groups.
            const QString problemText = pages.mid(0, answersFrom).join(u' ');
            // Each problem is searched for from just past the previous match, so the problems must
            // appear in sheet order. A problem not found gives -1, which is below from and fails
            // too.
            qsizetype from = 0;
            for (const Problem& p : problems) {
                const qsizetype at = problemText.indexOf(u' ' + PdfText(p) + u' ', from);
                QVERIFY2(at >= from, qPrintable(Text(p)));
                from = at + 1;
            }

            // setCurrentIndex alone emits no activated signal, so the signal is emitted by hand,
            // as a user's choice would emit it. The fields show group 1 again, and the page stays
            // the same.
            groups->setCurrentIndex(0);
            groups->activated(0);
            QCOMPARE(window.settings().largestOperand, 20);
            QCOMPARE(Child<QSpinBox>(&window, "countbox")->value(), 80);
            QVERIFY(window.sheet().problems == problems);
        }
        // Group 1 is stored as the main settings, and every further group in moreGroups.
        const tavrin::records::WorksheetChoice stored = tavrin::records::ReadWorksheetChoice();
        QCOMPARE(stored.settings.problemCount, 80);
        QCOMPARE(int(stored.moreGroups.size()), 1);
        QCOMPARE(stored.moreGroups[0].problemCount, 20);
        QCOMPARE(stored.moreGroups[0].largestOperand, 100);

        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        auto* groups = Child<QComboBox>(&window, "groupbox");
        QCOMPARE(groups->count(), 2);
        QCOMPARE(int(window.sheet().problems.size()), 100);
        // After removal the group left has 20 problems up to 100, so the group removed was group 1
        // with its 80.
        QTest::mouseClick(Child<QPushButton>(&window, "removegroup"), Qt::LeftButton);
        QCOMPARE(groups->count(), 1);
        QVERIFY(!Child<QPushButton>(&window, "removegroup")->isEnabled());
        QCOMPARE(int(window.sheet().problems.size()), 20);
        QCOMPARE(window.settings().largestOperand, 100);
        // Once the last extra group is gone, nothing of it stays stored: the worksheet group has
        // no subgroups.
        QVERIFY(tavrin::records::ReadWorksheetChoice().moreGroups.empty());
        const auto file = tavrin::records::OpenSettings();
        file->beginGroup(QStringLiteral("worksheet"));
        QVERIFY(file->childGroups().isEmpty());
    }

    // A fault in a group that is not shown is named with its group.
    void faultOfAnotherGroup() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // The fault is made in group 2 while that group is shown. The notice names the group.
        QTest::mouseClick(Child<QPushButton>(&window, "addgroup"), Qt::LeftButton);
        Apply(window, {"plusbox=0", "minusbox=0"});
        QCOMPARE(Child<QLabel>(&window, "notice")->text(),
                 QStringLiteral("第 2 组：请至少选择一种运算。"));
        QVERIFY(window.sheet().problems.empty());
        auto* groups = Child<QComboBox>(&window, "groupbox");
        // Back on group 1, its boxes are intact, yet the page stays empty and exporting stays
        // disabled, because the fault in group 2 still refuses the whole sheet.
        groups->setCurrentIndex(0);
        groups->activated(0);
        QVERIFY(Child<QCheckBox>(&window, "plusbox")->isChecked());
        QVERIFY(!Child<QPushButton>(&window, "exporting")->isEnabled());
    }

    // 乘加, 乘减 and 带括号 through the window: each kind on the page in its share, × done before
    // + and −, brackets first, every result in its limits, and the PDF showing the brackets and
    // the answers.
    void mixedOperationsAndBrackets() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // Only the three mixed kinds are on, each with three operands. 60 problems split evenly
        // into 20 of each.
        Apply(window, {"plusbox=0", "minusbox=0", "muladdbox=1", "mulsubbox=1", "bracketbox=1",
                       "largest=50", "limit=50", "countbox=60"});
        const std::vector<Problem> problems = window.sheet().problems;
        QCOMPARE(int(problems.size()), 60);
        std::map<QString, int> kinds;
        for (const Problem& p : problems) {
            const QString text = Text(p);
            QCOMPARE(p.operandCount, 3);
            const auto& x = p.operands;
            const auto times = tavrin::Operator::Times;
            const auto plus = tavrin::Operator::Plus;
            int value = 0;
            // The position of × decides the kind. × first means a·b ± c, × second means a ± b·c,
            // and no × means the bracketed a ± (b ± c). Each is evaluated here with × and the
            // bracket done first, so 3 × 4 + 5 gives 17 and 20 − (8 + 2) gives 10.
            if (p.operators[0] == times) {
                value = p.operators[1] == plus ? x[0] * x[1] + x[2] : x[0] * x[1] - x[2];
                ++kinds[p.operators[1] == plus ? "乘加" : "乘减"];
            } else if (p.operators[1] == times) {
                value = p.operators[0] == plus ? x[0] + x[1] * x[2] : x[0] - x[1] * x[2];
                ++kinds[p.operators[0] == plus ? "乘加" : "乘减"];
            } else {
                QVERIFY2(text.contains(u'(') && text.contains(u')'), qPrintable(text));
                const int inner = p.operators[1] == plus ? x[1] + x[2] : x[1] - x[2];
                // The value inside the brackets must itself lie in 1 to 50.
                QVERIFY2(inner >= 1 && inner <= 50, qPrintable(text));
                value = p.operators[0] == plus ? x[0] + inner : x[0] - inner;
                ++kinds["带括号"];
            }
            // The computed value must equal the stored answer and lie in 1 to 50.
            QVERIFY2(value == p.answer && value >= 1 && value <= 50, qPrintable(text));
        }
        QCOMPARE(kinds, (std::map<QString, int>{{"乘加", 20}, {"乘减", 20}, {"带括号", 20}}));
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("brackets.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY(answersFrom > 0);
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        const QString answerText = pages.mid(answersFrom).join(u' ');
        for (const Problem& p : problems) {
            QVERIFY2(problemText.contains(u' ' + PdfText(p) + u' '), qPrintable(Text(p)));
            QVERIFY2(answerText.contains(u' ' + Answer(p) + u' '), qPrintable(Answer(p)));
        }
        // The bracket choice is stored too.
        QCOMPARE(tavrin::records::ReadWorksheetChoice().settings.brackets, true);
    }

    // 竖式: each problem as column arithmetic, read back from the PDF's words: its top number,
    // under it the sign and the second number ending at the same right edge, no "=" on the
    // problem pages, and the answers as a list; a page with a problem that has no column form
    // stays as it was, and the window says so.
    void columnArithmetic_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("vertical");
        // The first three rows have column forms. The ÷ row does not, so its page is expected to
        // stay in rows of equations.
        QTest::newRow("+ − of two digits")
            << QStringList{"smallest=10", "largest=99", "limit=100", "countbox=40"} << true;
        QTest::newRow("× of one digit, numbered")
            << QStringList{"plusbox=0", "minusbox=0", "timesbox=1", "numbersbox=1"} << true;
        QTest::newRow("两位数乘一位数")
            << QStringList{"plusbox=0",         "minusbox=0",       "timesbox=1",
                           "factorsmallest=10", "factorlargest=99", "onedigitbox=1"}
            << true;
        QTest::newRow("÷ stays as it was")
            << QStringList{"plusbox=0", "minusbox=0", "dividebox=1"} << false;
    }
    void columnArithmetic() {
        QFETCH(QStringList, changes);
        QFETCH(bool, vertical);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // changes is the local copy that QFETCH made, so appending here changes only this run.
        // verticalbox comes last and acts on the settings already made.
        Apply(window, changes << QStringLiteral("verticalbox=1"));
        // The notice mentions 按横式排 only when the page keeps rows of equations.
        QCOMPARE(Child<QLabel>(&window, "notice")->text().contains(QStringLiteral("按横式排")),
                 !vertical);
        QVERIFY(tavrin::records::ReadWorksheetChoice().vertical);
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("vertical.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY(answersFrom > 0);
        const QList<QList<Word>> words = PdfWords(dialogs.pdfAnswer, dir.path());
        const std::vector<Problem>& problems = window.sheet().problems;
        int equals = 0;
        for (int page = 0; page < answersFrom; ++page) {
            for (const Word& w : words[page])
                equals += w.text == u"=" ? 1 : 0;
        }
        // A page in column form has no "=" on its problem pages. Otherwise there is one "=" per
        // problem.
        QCOMPARE(equals, vertical ? 0 : int(problems.size()));
        // The answers are a list in either case, each compared as Answer writes it.
        const QString answerText = pages.mid(answersFrom).join(u' ');
        for (const Problem& p : problems)
            QVERIFY2(answerText.contains(u' ' + Answer(p) + u' '), qPrintable(Answer(p)));
        if (!vertical)
            return;
        // Each problem's numbers one over the other, the sign before the lower one.
        std::set<std::pair<int, int>> used; // (page, word) taken as a top number
        for (const Problem& p : problems) {
            // ColumnFormOf gives the top number, the bottom number and the operator for a problem
            // that has a column form. Every problem in a vertical row must have one.
            const std::optional<tavrin::ColumnForm> form = tavrin::ColumnFormOf(p);
            QVERIFY(form);
            const QString sign = QString::fromUtf8(tavrin::OperatorSymbol(form->op).data());
            bool found = false;
            for (int page = 0; page < answersFrom && !found; ++page) {
                const QList<Word>& list = words[page];
                for (int t = 0; t < list.size() && !found; ++t) {
                    const Word& top = list[t];
                    // A word can serve as the top number of only one problem, so two equal
                    // problems need two separate top words on the page.
                    if (top.text != QString::number(form->top) || used.count({page, t}) > 0)
                        continue;
                    const double height = top.bottom - top.top;
                    // The sign must sit on the lower number's line, with tops within 1 point, and
                    // end left of that number by less than twice the word height.
                    const auto signBefore = [&](const Word& under) {
                        for (const Word& w : list) {
                            if (w.text == sign && std::abs(w.top - under.top) < 1 &&
                                w.right < under.left && under.left - w.right < 2 * height)
                                return true;
                        }
                        return false;
                    };
                    for (const Word& under : list) {
                        // The lower number's top lies between half and 1.6 word heights below the
                        // top number's, and both right edges agree within 0.5 points. With
                        // 13-point words, that means 6.5 to 20.8 points below.
                        const bool below = under.top > top.top + height * 0.5 &&
                                           under.top < top.top + height * 1.6;
                        if (under.text == QString::number(form->bottom) && below &&
                            std::abs(under.right - top.right) < 0.5 && signBefore(under)) {
                            used.insert({page, t});
                            found = true;
                            break;
                        }
                    }
                }
            }
            QVERIFY2(found, qPrintable(Text(p)));
        }
    }

    // 日期: today's date on one copy, a line to write it on for several, or as chosen.
    void dateLine_data() {
        QTest::addColumn<QStringList>("changes");
        // dated is true when today's date must be printed. When it is false, only the label and a
        // line to write on are expected.
        QTest::addColumn<bool>("dated");
        QTest::newRow("one copy") << QStringList{} << true;
        QTest::newRow("two copies") << QStringList{"copiesbox=2"} << false;
        QTest::newRow("two copies, today chosen")
            << QStringList{"copiesbox=2", "datebox=1"} << true;
        QTest::newRow("one copy, blank chosen") << QStringList{"datebox=2"} << false;
    }
    void dateLine() {
        QFETCH(QStringList, changes);
        QFETCH(bool, dated);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // 10 problems keep each copy to one page. Every problem page carries the date label, and
        // today's date only when the row says dated.
        Apply(window, changes << QStringLiteral("countbox=10"));
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("dated.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QString today = QDate::currentDate().toString(u"yyyy年M月d日");
        const QStringList pages = PdfPages(dialogs.pdfAnswer);
        for (const QString& page : pages.mid(0, FirstAnswerPage(pages))) {
            QVERIFY(page.contains(QStringLiteral("日期：")));
            QCOMPARE(page.contains(today), dated);
        }
    }

    // What a field cannot take (a number out of its range, a sign, a fraction, words) is
    // refused where it was typed: the field shows its last value again, with its range beside
    // it, nothing typed is dropped on the way in, and every other change is still taken.
    void refusedNumbersLeaveTheRestWorking_data() {
        // The rows include both the ASCII hyphen and the Unicode minus sign before 5, a decimal
        // point, a comma and a word. hint names the label that shows the range next to the field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("range");
        const auto row = [](const char* name, const char* field, const char* typed,
                            const char* hint, const char* range) {
            QTest::newRow(name) << field << QString::fromUtf8(typed) << hint
                                << QString::fromUtf8(range);
        };
        row("600 problems", "countbox", "600", "countboxrange", "须是 1 到 500 之间的整数");
        row("0 problems", "countbox", "0", "countboxrange", "须是 1 到 500 之间的整数");
        row("3.5 problems", "countbox", "3.5", "countboxrange", "须是 1 到 500 之间的整数");
        row("6 columns", "columnsbox", "6", "columnsboxrange", "须是 1 到 5 之间的整数");
        row("51 copies", "copiesbox", "51", "copiesboxrange", "须是 1 到 50 之间的整数");
        row("operand 20000", "largest", "20000", "operandsrange", "须是 0 到 10000 之间的整数");
        row("operand −5", "smallest", "−5", "operandsrange", "须是 0 到 10000 之间的整数");
        row("operand -5", "smallest", "-5", "operandsrange", "须是 0 到 10000 之间的整数");
        row("factor 10001", "factorlargest", "10001", "factorrange", "须是 0 到 10000 之间的整数");
        row("factor in words", "factorsmallest", "two", "factorrange",
            "须是 0 到 10000 之间的整数");
        row("result above 10000 × 10000", "limit", "100000001", "limitrange",
            "须是 0 到 100000000 之间的整数");
        row("smallest result 2,5", "floor", "2,5", "floorrange", "须是 0 到 100000000 之间的整数");
    }
    void refusedNumbersLeaveTheRestWorking() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        QFETCH(QString, range);
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::vector<Problem> before = window.sheet().problems;
        auto* box = Child<QSpinBox>(&window, field);
        const int last = box->value();
        box->setFocus();
        box->selectAll();
        // Each character as a key press carrying it, the minus sign too.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(box->findChild<QLineEdit*>()->text(), typed); // nothing dropped while typing
        // On Return the value and the text return to the last accepted value, the range label
        // appears, and the page is untouched.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->value(), last);
        QCOMPARE(box->findChild<QLineEdit*>()->text(), QString::number(last));
        QVERIFY(Child<QLabel>(&window, hint)->isVisible());
        QCOMPARE(Child<QLabel>(&window, hint)->text(), range);
        QVERIFY(window.sheet().problems == before);

        // Every other change is taken, shown and kept.
        Apply(window, {"timesbox=1"});
        bool times = false;
        for (const Problem& p : window.sheet().problems)
            times = times || p.operators[0] == tavrin::Operator::Times;
        QVERIFY(times);
        QVERIFY(tavrin::records::ReadWorksheetChoice().settings.multiplication);
        QVERIFY(Child<QLabel>(&window, hint)->isVisible());
        // A number of the range is taken and the hint goes.
        Apply(window, {field + QStringLiteral("=3")});
        QCOMPARE(box->value(), 3);
        QVERIFY(!Child<QLabel>(&window, hint)->isVisible());
    }

    // The choice comes back at the next start, written under the documented keys; a value that
    // does not read is its default.
    void choiceIsRemembered() {
        {
            FakeDialogs dialogs;
            WorksheetWindow window(dialogs);
            // The changes cover every stored setting, each away from its default, so every key
            // below is written with a value that can be recognised.
            Apply(window,
                  {"timesbox=1",         "plusbox=0",    "threebox=0",       "smallest=3",
                   "largest=70",         "limitbox=0",   "factorsmallest=2", "factorlargest=12",
                   "countbox=80",        "columnsbox=3", "sharebox=1",       "plainbox=0",
                   "carrybox=1",         "borrowbox=2",  "formbox=1",        "remainderbox=1",
                   "dividebox=1",        "copiesbox=4",  "floor=2",          "differentbox=1",
                   "datebox=2",          "secondbox=1",  "secondsmallest=4", "secondlargest=8",
                   "titleedit=周末练习", "answersbox=0", "fontbox=16",       "spacingbox=2",
                   "numbersbox=1",       "tensbox=1",    "mulsubbox=1",      "verticalbox=1",
                   "onedigitbox=1"});
        }
        const auto stored = tavrin::records::OpenSettings();
        stored->beginGroup(QStringLiteral("worksheet"));
        // The operations are listed in a fixed order. With + off and −, ×, ÷ and 乘减 on, the list
        // reads "sub,mul,div,mulsub". The limit box off is stored as "none".
        const std::map<QString, QString> expected{{"operations", "sub,mul,div,mulsub"},
                                                  {"chain", "false"},
                                                  {"min", "3"},
                                                  {"max", "70"},
                                                  {"limit", "none"},
                                                  {"factorMin", "2"},
                                                  {"factorMax", "12"},
                                                  {"count", "80"},
                                                  {"columns", "3"},
                                                  {"share", "uniform"},
                                                  {"noTrivial", "false"},
                                                  {"carry", "require"},
                                                  {"borrow", "forbid"},
                                                  {"form", "unknown"},
                                                  {"remainder", "true"},
                                                  {"copies", "4"},
                                                  {"resultMin", "2"},
                                                  {"different", "true"},
                                                  {"date", "blank"},
                                                  {"second", "true"},
                                                  {"secondMin", "4"},
                                                  {"secondMax", "8"},
                                                  {"title", "周末练习"},
                                                  {"answers", "false"},
                                                  {"fontSize", "16"},
                                                  {"spacing", "wide"},
                                                  {"numbers", "true"},
                                                  {"tens", "true"},
                                                  {"vertical", "true"},
                                                  {"oneDigit", "true"}};
        // The group holds exactly these keys and no others.
        QCOMPARE(stored->childKeys().size(), int(expected.size()));
        for (const auto& [key, value] : expected)
            QCOMPARE(stored->value(key).toString(), value);

        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // A new window reads the stored choice back into every field.
        const tavrin::WorksheetSettings s = window.settings();
        QVERIFY(!s.addition && s.subtraction && s.multiplication && s.division);
        QVERIFY(!s.multiplyAdd && s.multiplySubtract && !s.brackets);
        QCOMPARE(s.smallestOperand, 3);
        QCOMPARE(s.largestOperand, 70);
        QVERIFY(!s.largestResult);
        QCOMPARE(s.largestFactor, 12);
        QCOMPARE(s.problemCount, 80);
        QVERIFY(s.share == tavrin::Share::Uniform && !s.noTrivial && s.remainder);
        QVERIFY(s.carry == tavrin::DigitRule::Require && s.borrow == tavrin::DigitRule::Forbid);
        QVERIFY(s.form == tavrin::Form::Unknown);
        QCOMPARE(s.smallestResult, 2);
        QVERIFY(s.secondRange);
        QCOMPARE(s.smallestSecond, 4);
        QCOMPARE(s.largestSecond, 8);
        QVERIFY(s.differentOperands);
        QVERIFY(s.wholeTens);
        QVERIFY(s.oneDigitFactor);
        QCOMPARE(Child<QComboBox>(&window, "datebox")->currentIndex(), 2);
        QCOMPARE(Child<QLineEdit>(&window, "titleedit")->text(), QStringLiteral("周末练习"));
        QVERIFY(!Child<QCheckBox>(&window, "answersbox")->isChecked());
        QCOMPARE(Child<QSpinBox>(&window, "fontbox")->value(), 16);
        QCOMPARE(Child<QComboBox>(&window, "spacingbox")->currentIndex(), 2);
        QVERIFY(Child<QCheckBox>(&window, "numbersbox")->isChecked());
        QCOMPARE(Child<QSpinBox>(&window, "columnsbox")->value(), 3);
        QCOMPARE(Child<QSpinBox>(&window, "copiesbox")->value(), 4);
        QCOMPARE(int(window.sheet().problems.size()), 80);

        // Typed into the file by hand, unquoted: still the operations.
        stored->sync();
        {
            QFile file(stored->fileName());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // QSettings writes a value containing commas in quotes. The edit swaps it for an
            // unquoted list, which QSettings reads back as a string list and not as one string.
            text.replace("operations=\"sub,mul,div,mulsub\"", "operations=add,mul");
            QVERIFY(text.contains("operations=add,mul"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        {
            // The edited list turns on + and × and leaves − and ÷ off.
            const tavrin::WorksheetSettings typed = [] {
                return tavrin::records::ReadWorksheetChoice().settings;
            }();
            QVERIFY(typed.addition && !typed.subtraction && typed.multiplication &&
                    !typed.division);
        }
        // sync also rereads the edited file, so the writes that follow start from it.
        stored->sync();
        // Most keys get an unreadable word, and max gets 10001, one above its range of 0 to 10000.
        // Each must fall back to its default.
        for (const char* key : {"operations", "min", "count", "columns", "share", "carry", "form",
                                "remainder", "copies", "limit", "resultMin", "different", "date"})
            stored->setValue(QString::fromLatin1(key), QStringLiteral("nonsense"));
        stored->setValue(QStringLiteral("max"), 10001);
        stored->sync();
        const tavrin::records::WorksheetChoice fallback = tavrin::records::ReadWorksheetChoice();
        const tavrin::WorksheetSettings defaults;
        QVERIFY(fallback.settings.addition && fallback.settings.subtraction &&
                !fallback.settings.multiplication && !fallback.settings.division);
        QCOMPARE(fallback.settings.smallestOperand, defaults.smallestOperand);
        QCOMPARE(fallback.settings.largestOperand, defaults.largestOperand);
        QCOMPARE(fallback.settings.largestResult, defaults.largestResult);
        QCOMPARE(fallback.settings.problemCount, defaults.problemCount);
        QVERIFY(fallback.settings.share == defaults.share);
        QVERIFY(fallback.settings.carry == defaults.carry);
        QVERIFY(fallback.settings.form == defaults.form);
        QCOMPARE(fallback.settings.remainder, defaults.remainder);
        QCOMPARE(fallback.columns, 4);
        QCOMPARE(fallback.copies, 1);
        QCOMPARE(fallback.settings.smallestResult, 0);
        QVERIFY(!fallback.settings.differentOperands);
        QVERIFY(fallback.date == tavrin::records::DateLine::Auto);
        // Kept where they read: the factor range.
        QCOMPARE(fallback.settings.largestFactor, 12);
    }

    // 常用练习: one choice sets the page to a grade 1–3 drill, read back from the problems as a
    // teacher describes the drill; the list then offers the drills again.
    void presetsSetTheDrill_data() {
        QTest::addColumn<QString>("drill");
        QTest::addColumn<QString>("sign");      // the one operation on the page
        // ranges[4] is the largest answer allowed. In 20以内进位加法 both operands lie in 1 to 9 and the
        // sums are at most 18.
        QTest::addColumn<QList<int>>("ranges"); // first lo, hi, second lo, hi; result at most
        // 1: every + carries, 2: every − borrows, 3: remainders, 4: whole tens
        QTest::addColumn<int>("rule");
        QTest::newRow("20以内进位加法") << "20以内进位加法"
                                        << "+" << QList<int>{1, 9, 1, 9, 18} << 1;
        QTest::newRow("十几减几") << "十几减几（退位）"
                                  << "−" << QList<int>{11, 19, 1, 9, 18} << 2;
        QTest::newRow("两位数加一位数") << "两位数加一位数"
                                        << "+" << QList<int>{10, 99, 1, 9, 100} << 0;
        QTest::newRow("两位数减一位数") << "两位数减一位数"
                                        << "−" << QList<int>{10, 99, 1, 9, 98} << 0;
        QTest::newRow("整十数加减") << "整十数加减"
                                    << "+−" << QList<int>{10, 90, 10, 90, 100} << 4;
        QTest::newRow("两位数乘一位数") << "两位数乘一位数"
                                        << "×" << QList<int>{10, 99, 2, 9, 891} << 0;
        QTest::newRow("表内乘法") << "表内乘法"
                                  << "×" << QList<int>{2, 9, 2, 9, 81} << 0;
        QTest::newRow("有余数除法") << "有余数除法"
                                    << "÷" << QList<int>{3, 89, 2, 9, 9} << 3;
    }
    void presetsSetTheDrill() {
        QFETCH(QString, drill);
        QFETCH(QString, sign);
        QFETCH(QList<int>, ranges);
        QFETCH(int, rule);
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* presets = Child<QComboBox>(&window, "presetbox");
        const int at = presets->findText(drill);
        // The list's first item is not a drill, so the drill's index is above 0.
        QVERIFY(at > 0);
        presets->setFocus();
        // The drill is chosen with a Down key from the item before it, because a keyboard change
        // emits activated just as a user's choice does. The list then returns to its first item.
        presets->setCurrentIndex(at - 1);
        QTest::keyClick(presets, Qt::Key_Down);
        QCOMPARE(presets->currentIndex(), 0);
        // A drill of fewer problems (45 sums of two digits carry) has each once.
        QCOMPARE(std::uint64_t(window.sheet().problems.size()),
                 std::min<std::uint64_t>(50, window.sheet().possible));
        for (const Problem& p : window.sheet().problems) {
            const QString text = Text(p);
            QVERIFY2(
                sign.contains(QString::fromUtf8(tavrin::OperatorSymbol(p.operators[0]).data())),
                qPrintable(text));
            QCOMPARE(p.operandCount, 2);
            const int first = p.operands[0], second = p.operands[1];
            QVERIFY2(first >= ranges[0] && first <= ranges[1], qPrintable(text));
            QVERIFY2(second >= ranges[2] && second <= ranges[3], qPrintable(text));
            QVERIFY2(p.answer <= ranges[4], qPrintable(text));
            // A carry means the units digits add to 10 or more, as in 8 + 5. A borrow means the
            // first number's units digit is below the second's, as in 13 − 5, since 3 < 5. Whole
            // tens means both operands end in 0.
            if (rule == 1)
                QVERIFY2(first % 10 + second % 10 >= 10, qPrintable(text));
            if (rule == 2)
                QVERIFY2(first % 10 < second % 10, qPrintable(text));
            // Remainder problems appear in the remainder drill and in no other.
            QCOMPARE(p.withRemainder, rule == 3);
            if (rule == 4)
                QVERIFY2(first % 10 == 0 && second % 10 == 0, qPrintable(text));
        }
        // Kept for the next start.
        QCOMPARE(tavrin::records::ReadWorksheetChoice().settings.largestOperand,
                 window.settings().largestOperand);
    }

    // The keys of the window's commands.
    void shortcutsRunTheCommands() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        // The keys go to the window's handle and through shortcut handling, so the window must be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const std::vector<Problem> first = window.sheet().problems;
        QWindow* handle = window.windowHandle();
        QTest::keyClick(handle, Qt::Key_R, Qt::ControlModifier);
        // A button's key presses it as a click would, a moment later.
        QTRY_VERIFY(window.sheet().problems != first);
        // The clipboard is cleared so that text left from an earlier copy cannot satisfy the
        // check.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(handle, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(
            QGuiApplication::clipboard()->text().startsWith(Text(window.sheet().problems[0])));
        QTest::keyClick(handle, Qt::Key_P, Qt::ControlModifier);
        // Print comes before export, so the order of the log shows that each key ran its own
        // command.
        QTRY_COMPARE(dialogs.log, QStringList{"print"});
        QTest::keyClick(handle, Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(dialogs.log, (QStringList{"print", "pdf"}));

        // While a number field has the keyboard, its line edit does not take Ctrl+E (its end of
        // line) or Ctrl+R, and what was typed there is taken before the command runs.
        auto* count = Child<QSpinBox>(&window, "countbox");
        // With the field focused and 30 typed but no Return, Ctrl+E must first take the 30, so the
        // export has 30 problems. Ctrl+R then redraws, and the focus stays in the field.
        count->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        count->selectAll();
        QTest::keyClicks(count, "30");
        QTest::keyClick(handle, Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(dialogs.log, (QStringList{"print", "pdf", "pdf"}));
        QCOMPARE(int(window.sheet().problems.size()), 30);
        const std::vector<Problem> shown = window.sheet().problems;
        QTest::keyClick(handle, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(window.sheet().problems != shown);
        QVERIFY(count->hasFocus());
    }

    // A range chosen in the print dialog prints those pages only.
    void printingAPageRange() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // 300 problems up to 1000 give at least three pages.
        Apply(window, {"largest=1000", "limitbox=0", "countbox=300"});
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("all.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList all = PdfPages(dialogs.pdfAnswer);
        QVERIFY(all.size() >= 3);
        const QString printedPath = dir.filePath(QStringLiteral("printed.pdf"));
        // The lambda selects pages 2 to 3, counted from 1, so the printout must equal the export's
        // second and third pages, which are mid(1, 2) in the list.
        dialogs.printAnswer = [&](QPrinter& printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printedPath);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
        };
        QTest::mouseClick(Child<QPushButton>(&window, "printing"), Qt::LeftButton);
        QCOMPARE(PdfPages(printedPath), all.mid(1, 2));
    }

    // Cancelling either dialog changes nothing; a file that cannot be made is a failure report.
    void cancelledAndFailedCommands() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        // Neither pdfAnswer nor printAnswer is set. The test expects both dialogs to count as
        // cancelled: both are logged, but there is no message, no notice and no file in the
        // folder.
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(&window, "printing"), Qt::LeftButton);
        QCOMPARE(dialogs.log, (QStringList{"pdf", "print"}));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), QString());
        QVERIFY(QDir(dir.path()).isEmpty());

        // The folder "missing" does not exist, so the file cannot be created. One critical message
        // titled Tavrin names the path with native separators.
        const QString path = dir.filePath(QStringLiteral("missing/sheet.pdf"));
        dialogs.pdfAnswer = path;
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Tavrin"));
        QVERIFY2(dialogs.messages[0].text.startsWith(QStringLiteral("Cannot create file \"") +
                                                     QDir::toNativeSeparators(path) +
                                                     QStringLiteral("\". ")),
                 qPrintable(dialogs.messages[0].text));
        // A failed export leaves the notice empty.
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), QString());
    }

    // The real dialogs behind the seam, shown without running them modally.
    void pdfDialogAddsTheSuffixAndAsksBeforeReplacing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Qt's own file dialog widget is used, not the platform's, so the test can find its
        // fileNameEdit and type into it. Confirmation before replacing a file stays on.
        const auto dialog = tavrin::MakePdfFileDialog(nullptr);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("PDF 文件(*.pdf)")});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(dir.path());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("sheet"));
        // Typing "sheet" and pressing Return accepts the dialog, and the selected file gains the
        // .pdf suffix.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(QStringLiteral("sheet.pdf"))});
    }

    void printDialogOffersThePages() {
        QPrinter printer;
        // The page range runs from 1 to the 7 pages passed in. The range option is offered, and
        // the selection and current-page options are not.
        const auto dialog = tavrin::MakePrintDialog(printer, nullptr, 7);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("打印"));
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 7);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
    }

private:
    // The folder is made with the test object and removed, with everything under it, when the
    // object is destroyed. On Windows it holds the suite's settings.
    QTemporaryDir home_;
};

// QTEST_MAIN makes a QApplication, since the test uses widgets, and runs every private slot of
// TestWorksheetWindow.
QTEST_MAIN(TestWorksheetWindow)
#include "tst_worksheetwindow.moc"
