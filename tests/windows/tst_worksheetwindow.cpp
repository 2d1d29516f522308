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
#include <QComboBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <set>

using tavrin::Problem;
using tavrin::Trandomform;
using tavrin::WorksheetWindow;
using tavrin::WorksheetView;


namespace {

template <class T> T* Child(QObject* root, const QString& name) {
    T* child = root->findChild<T*>(name);
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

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
    for (const QString& change : changes) {
        const QString name = change.section(u'=', 0, 0);
        const QString value = change.section(u'=', 1);
        if (auto* box = window.findChild<QCheckBox*>(name)) {
            if (box->isChecked() != (value == u"1"))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            continue;
        }
        if (auto* list = window.findChild<QComboBox*>(name)) {
            list->setCurrentIndex(value.toInt());
            continue;
        }
        auto* spin = Child<QSpinBox>(&window, name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, value);
        QTest::keyClick(spin, Qt::Key_Return);
    }
}

QString Text(const Problem& problem) {
    return QString::fromStdString(tavrin::ProblemText(problem));
}
QString Answer(const Problem& problem) {
    return QString::fromStdString(tavrin::AnswerText(problem));
}
// A problem as pdftotext reads it from the page: its blanks are lines, not text.
QString PdfText(const Problem& problem) {
    return Text(problem).remove(QStringLiteral("____")).simplified();
}

void ClearStoredChoice() {
    const auto stored = tavrin::records::OpenSettings();
    stored->remove(QStringLiteral("worksheet"));
}

// The text of each page of a PDF in the order it was drawn, as pdftotext reads it, blanks run
// together.
QStringList PdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext (poppler-utils) did not read %s: %s", qPrintable(path),
                 qPrintable(pdftotext.errorString()));
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = u' ' + page.simplified() + u' ';
    return pages;
}

// The left edges of the words "=" on each page, in PDF points.
QList<std::set<int>> EqualsEdges(const QString& path, const QString& scratch) {
    const QString html = scratch + QStringLiteral("/bbox.html");
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, html}) != 0)
        return {};
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<std::set<int>> pages;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& page : text.split(QStringLiteral("<page")).mid(1)) {
        std::set<int> edges;
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>=</word>"));
        for (auto it = word.globalMatch(page); it.hasNext();)
            edges.insert(qRound(it.next().captured(1).toDouble()));
        pages << edges;
    }
    return pages;
}

// Where the answers start: the first page headed "答案".
int FirstAnswerPage(const QStringList& pages) {
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].startsWith(QStringLiteral(" 答案 ")))
            return i;
    }
    return -1;
}

} // namespace

class TestWorksheetWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(tavrin::InstallToolkitTranslations(*QCoreApplication::instance()));
    }

    // Every check starts from the defaults: the window remembers what the last one chose.
    void init() { ClearStoredChoice(); }

    // Nothing of the window exists until F8; then one modeless window, however often asked.
    void opensFromTheMenuOnce() {
        auto fake = std::make_unique<FakeDialogs>();
        Trandomform randomform(std::move(fake));
        randomform.show();
        QVERIFY(QTest::qWaitForWindowActive(&randomform));
        QVERIFY(WorksheetWindows().isEmpty());

        QTest::keyClick(&randomform, Qt::Key_F8);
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
        window->close();
        randomform.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&randomform));
        QTest::keyClick(&randomform, Qt::Key_F8);
        QCOMPARE(WorksheetWindows().size(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(window->sheet().problems == shown); // reopening keeps the page

        // The main window still ends the program while the worksheet window is open.
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        QTimer::singleShot(0, &randomform, &QWidget::close);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // it hung
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastWindowClosed.count(), 1);
    }

    void settingsReachThePage_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("problems");
        QTest::addColumn<QString>("notice");
        QTest::newRow("defaults") << QStringList{} << 50 << QString();
        QTest::newRow("no operation")
            << QStringList{"plusbox=0", "minusbox=0"} << 0 << QString("请至少选择一种运算。");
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
        QTest::newRow("÷ short of its share")
            << QStringList{"dividebox=1", "minusbox=0", "factorsmallest=2", "factorlargest=3"}
            << 50 << QString("除法题只有 4 道，少于平均分到的 25 道，其余由别的运算补上。");
    }
    void settingsReachThePage() {
        QFETCH(QStringList, changes);
        QFETCH(int, problems);
        QFETCH(QString, notice);
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Apply(window, changes);

        const tavrin::WorksheetSettings settings = window.settings();
        QCOMPARE(int(window.sheet().problems.size()), problems);
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), notice);
        for (const char* command : {"redraw", "copying", "printing", "exporting"})
            QCOMPARE(Child<QPushButton>(&window, command)->isEnabled(), problems > 0);
        QCOMPARE(Child<QSpinBox>(&window, "limit")->isEnabled(), bool(settings.largestResult));
        for (const Problem& p : window.sheet().problems) {
            const bool threeOperands =
                settings.threeOperands && (p.operators[0] == tavrin::Operator::Plus ||
                                           p.operators[0] == tavrin::Operator::Minus);
            QCOMPARE(p.operandCount, threeOperands ? 3 : 2);
            if (p.operators[0] == tavrin::Operator::Times ||
                p.operators[0] == tavrin::Operator::Divide) {
                QVERIFY(p.operands[1] >= std::max(2, settings.smallestFactor));
                QVERIFY(p.operands[1] <= settings.largestFactor);
                continue;
            }
            for (int i = 0; i < p.operandCount; ++i) {
                QVERIFY(p.operands[i] >= settings.smallestOperand);
                QVERIFY(p.operands[i] <= settings.largestOperand);
            }
            if (settings.largestResult)
                QVERIFY(p.answer <= *settings.largestResult);
        }
        const auto* view = Child<WorksheetView>(&window, "page");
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
        const std::vector<Problem> first = window.sheet().problems;
        QTest::mouseClick(Child<QPushButton>(&window, "redraw"), Qt::LeftButton);
        QCOMPARE(window.sheet().problems.size(), first.size());
        QVERIFY(window.sheet().problems != first);
    }

    void columnsOnlyRelayOutThePage() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        const std::vector<Problem> first = window.sheet().problems;
        Apply(window, {"columnsbox=2"});
        QVERIFY(window.sheet().problems == first);
        const auto* view = Child<WorksheetView>(&window, "page");
        QCOMPARE(view->grid().columns(), 2);
        QCOMPARE(view->grid().rows(), 25);
    }

    void copyPutsOneProblemALine() {
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, {"timesbox=1", "dividebox=1"});
        QTest::mouseClick(Child<QPushButton>(&window, "copying"), Qt::LeftButton);
        QString expected;
        for (const Problem& p : window.sheet().problems)
            expected += Text(p) + u'\n';
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(expected.count(u'\n'), 50);
    }

    // The exported PDF read back: the title line and every problem on the first pages, every
    // answer on the later ones headed "答案", "=" lined up in as many places as there are
    // columns, and the printout the same pages.
    void exportedPdfHoldsProblemsThenAnswers_data() {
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
        QTest::newRow("one column") << QStringList{"columnsbox=1", "countbox=30"} << 1;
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
        dialogs.pdfAnswer = path;
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        QCOMPARE(dialogs.log, QStringList{"pdf"});
        QVERIFY(dialogs.pdfSuggested.startsWith(QStringLiteral("口算题-")));
        QVERIFY(dialogs.pdfSuggested.endsWith(QStringLiteral(".pdf")));
        QVERIFY(Child<QLabel>(&window, "notice")->text().contains(QStringLiteral("已导出")));

        SKIP_WITHOUT_PDF_READER();
        const QStringList pages = PdfPages(path);
        QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF");
        const int answersFrom = FirstAnswerPage(pages);
        QVERIFY2(answersFrom > 0, qPrintable(pages.join(u'|')));
        const QString problemText = pages.mid(0, answersFrom).join(u' ');
        const QString answerText = pages.mid(answersFrom).join(u' ');
        QVERIFY(!problemText.contains(QStringLiteral(" 答案 ")));
        for (int i = answersFrom; i < pages.size(); ++i)
            QVERIFY(pages[i].startsWith(QStringLiteral(" 答案 ")));
        const QString date =
            QStringLiteral("日期：") + QDate::currentDate().toString(u"yyyy年M月d日");
        const QString score = QStringLiteral("得分：____ / %1").arg(window.sheet().problems.size());
        for (const QString& title : {QStringLiteral(" 口算题 "), date, QStringLiteral("姓名："),
                                     QStringLiteral("用时："), score})
            QVERIFY2(pages[0].contains(title), qPrintable(title));
        for (const Problem& p : window.sheet().problems) {
            QVERIFY2(problemText.contains(u' ' + PdfText(p) + u' '), qPrintable(Text(p)));
            QVERIFY2(answerText.contains(u' ' + Answer(p) + u' '), qPrintable(Answer(p)));
        }
        // The problem pages and the answer pages are numbered each by themselves.
        QVERIFY(pages[answersFrom - 1].contains(
            QStringLiteral("第 %1 页，共 %1 页").arg(answersFrom)));
        QVERIFY(pages.constLast().contains(
            QStringLiteral("答案 第 %1 页，共 %1 页").arg(pages.size() - answersFrom)));
        QCOMPARE(window.shownColumns(), columns);

        // With two operands everywhere, each column's "=" stands at one place.
        bool twoOperands = true;
        for (const Problem& p : window.sheet().problems)
            twoOperands = twoOperands && p.operandCount == 2;
        if (twoOperands) {
            const QList<std::set<int>> edges = EqualsEdges(path, dir.path());
            QCOMPARE(edges.size(), pages.size());
            for (int i = 0; i < answersFrom; ++i)
                QCOMPARE(int(edges[i].size()), columns);
        }

        // The printout is the same pages.
        int askedPages = 0;
        const QString printedPath = dir.filePath(QStringLiteral("printed.pdf"));
        dialogs.printAnswer = [&](QPrinter& printer, int pageCount) {
            askedPages = pageCount;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printedPath);
        };
        QTest::mouseClick(Child<QPushButton>(&window, "printing"), Qt::LeftButton);
        QCOMPARE(dialogs.log, (QStringList{"pdf", "print"}));
        QCOMPARE(askedPages, pages.size());
        QCOMPARE(PdfPages(printedPath), pages);
    }

    // A range chosen in the print dialog prints those pages only.
    void printingAPageRange() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeDialogs dialogs;
        WorksheetWindow window(dialogs);
        Apply(window, {"largest=1000", "limitbox=0", "countbox=300"});
        dialogs.pdfAnswer = dir.filePath(QStringLiteral("all.pdf"));
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        SKIP_WITHOUT_PDF_READER();
        const QStringList all = PdfPages(dialogs.pdfAnswer);
        QVERIFY(all.size() >= 3);
        const QString printedPath = dir.filePath(QStringLiteral("printed.pdf"));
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
        QTest::mouseClick(Child<QPushButton>(&window, "exporting"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(&window, "printing"), Qt::LeftButton);
        QCOMPARE(dialogs.log, (QStringList{"pdf", "print"}));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), QString());
        QVERIFY(QDir(dir.path()).isEmpty());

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
        QCOMPARE(Child<QLabel>(&window, "notice")->text(), QString());
    }

    // The real dialogs behind the seam, shown without running them modally.
    void pdfDialogAddsTheSuffixAndAsksBeforeReplacing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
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
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(QStringLiteral("sheet.pdf"))});
    }

    void printDialogOffersThePages() {
        QPrinter printer;
        const auto dialog = tavrin::MakePrintDialog(printer, nullptr, 7);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("打印"));
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 7);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
    }
};

QTEST_MAIN(TestWorksheetWindow)
#include "tst_worksheetwindow.moc"
