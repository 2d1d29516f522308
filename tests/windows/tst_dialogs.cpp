// The failure report and its guard, the real record-file dialogs and message boxes, and Qt's
// Chinese translations.
#include "dialogs.h"
#include "failures.h"
#include "fakedialogs.h"
#include "guard.h"
#include "startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>

#include <stdexcept>

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // The rows bracket the period's own character code: '-' (0x2D) sits just below '.' (0x2E) and
    // '/' (0x2F) just above it. By the expected texts, a message whose last character is above the
    // period gets one appended, while a period, minus or blank at the end leaves it as it is. An
    // empty message stays empty rather than becoming a lone period.
    void failureReportAddsThePeriod_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "I/O error 13"
                               << "I/O error 13.";
        QTest::newRow("period") << "Cannot create file \"/x\". Denied."
                                << "Cannot create file \"/x\". Denied.";
        QTest::newRow("quote") << "'1-2' is not a valid floating point value"
                               << "'1-2' is not a valid floating point value.";
        QTest::newRow("slash sorts above") << "a/"
                                           << "a/.";
        QTest::newRow("minus sorts below") << "a-"
                                           << "a-";
        QTest::newRow("blank sorts below") << "a "
                                           << "a ";
        QTest::newRow("chinese") << "失败"
                                 << "失败.";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Each data row runs once, and the helper's result must match the expected text exactly.
    void failureReportAddsThePeriod() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(tavrin::FailureReportText(message), shown);
    }

    // `kind` picks what the body throws. Code 2 must be worded "File not found." A creation
    // failure already ending in a period is shown unchanged, and a plain std::runtime_error has
    // its what() text given a period.
    void guardShowsWhatTheBodyThrows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("failure") << 0 << "File not found.";
        QTest::newRow("failure with its period") << 1 << "Cannot create file \"/x\". Denied.";
        QTest::newRow("other exception") << 2 << "out of memory.";
    }
    void guardShowsWhatTheBodyThrows() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        FakeDialogs dialogs;
        bool after = false;
        // The body throws on every kind, so Guarded must catch all three exception types and
        // report each through the fake instead of letting it escape.
        tavrin::Guarded(dialogs, nullptr, [&] {
            if (kind == 0)
                throw tavrin::EInOutError(2);
            if (kind == 1)
                throw tavrin::EFCreateError("Cannot create file \"/x\". Denied.");
            throw std::runtime_error("out of memory");
            after = true;
        });
        // The flag stays false because each branch throws before it could be set.
        QVERIFY(!after);
        // Exactly one box, critical and titled "Tavrin", must come from a single failure.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Tavrin"));
        QCOMPARE(dialogs.messages[0].text, text);
    }

    // When the body returns normally, it must run exactly once and leave the fake's log empty: no
    // box at all.
    void guardShowsNothingWhenAllGoesWell() {
        FakeDialogs dialogs;
        int runs = 0;
        tavrin::Guarded(dialogs, nullptr, [&] { ++runs; });
        QCOMPARE(runs, 1);
        QVERIFY(dialogs.log.isEmpty());
    }

    // The real dialogs, shown without running them modally: a name is typed and Enter pressed.
    void recordDialogsAcceptTheName_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        // Saving appends ".txt" to a bare name even though the ".rand" filter is the one selected.
        // A name that already ends in ".rand" is kept, and opening accepts a file that does not
        // exist and adds no suffix.
        QTest::newRow("save adds txt") << true << "numbers"
                                       << "numbers.txt";
        QTest::newRow("save keeps rand") << true << "numbers.rand"
                                         << "numbers.rand";
        QTest::newRow("open takes a missing file") << false << "missing.rand"
                                                   << "missing.rand";
        QTest::newRow("open adds nothing") << false << "numbers"
                                           << "numbers";
    }
    void recordDialogsAcceptTheName() {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto dialog = tavrin::MakeRecordFileDialog(nullptr, save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("随机数文件(*.rand)"),
                                                     QStringLiteral("文本文件(*.txt)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("随机数文件(*.rand)"));
        // Replacing a file is asked about (Qt's question box; not run here).
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));

        // Typed names resolve against this empty temporary folder, so the expected path is that
        // folder joined with the chosen name.
        dialog->setDirectory(dir.path());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The name field is found by object name, which only exists in the widget-based dialog;
        // the QVERIFY stops the test if it is missing.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Clearing first keeps any proposed name from being prefixed to the typed text.
        name->clear();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return); // the Save or Open button
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(chosen)});
    }

    // The real dialogs open in the user's documents folder, then in the folder of the file last
    // chosen in either of them; a cancelled dialog changes nothing.
    void recordDialogsOpenInTheLastFolder() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
#if defined(Q_OS_WIN)
        // Windows names the documents folder itself, whatever HOME says: the user's own.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
        const QString documents = home.filePath(QStringLiteral("Documents"));
#endif
        const QString other = home.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(documents) && QDir().mkpath(other));
        // The environment is set before the dialogs are made or run. On non-Windows systems the
        // documents folder then lies under the temporary home, as `documents` expects.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

        const auto dialogs = tavrin::MakeSystemDialogs();
        QStringList openedIn;
        // Answers the next file dialog when it runs: notes its folder, then types `name` and
        // presses Enter, or cancels when `name` is empty.
        const auto answer = [&openedIn](const QString& name) {
            // `name` is captured by value because the timer lambda outlives this call to `answer`.
            // `openedIn` is captured by reference and lives until the test ends.
            QTimer::singleShot(0, [&openedIn, name] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr)
                    return;
                // The folder is noted before answering, so it shows where the dialog opened, not
                // what was chosen.
                openedIn << dialog->directory().absolutePath();
                if (name.isEmpty()) {
                    // Rejecting makes the get call return an empty string, as checked below.
                    dialog->reject();
                    return;
                }
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
            });
        };
        // Trace: the open dialog starts in `documents` and a full path into `other` is chosen. The
        // cancelled save then opens in `other` and changes nothing. The last save opens in `other`
        // too, so the bare "b.txt" resolves there. That gives {documents, other, other}.
        answer(QDir(other).filePath(QStringLiteral("a.rand")));
        QCOMPARE(dialogs->getOpenFileName(nullptr), QDir(other).filePath(QStringLiteral("a.rand")));
        answer(QString());
        QCOMPARE(dialogs->getSaveFileName(nullptr), QString());
        answer(QStringLiteral("b.txt"));
        QCOMPARE(dialogs->getSaveFileName(nullptr), QDir(other).filePath(QStringLiteral("b.txt")));
        QCOMPARE(openedIn, (QStringList{documents, other, other}));
    }

    // The count dialog speaks Chinese, proposes the current count and gives back what was typed,
    // every character of it: the window checks the range and says what is wrong.
    void drawCountDialogKeepsWhatIsTyped_data() {
        // The out-of-range and zero rows must come back verbatim: the dialog itself does no range
        // check.
        QTest::addColumn<QString>("typed");
        QTest::newRow("fifty") << "50";
        QTest::newRow("beyond the largest") << "1000001";
        QTest::newRow("zero") << "0";
    }
    void drawCountDialogKeepsWhatIsTyped() {
        QFETCH(QString, typed);
        // The current count 7 is proposed as the text "7".
        const auto dialog = tavrin::MakeDrawCountDialog(nullptr, 7);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("每次抽取个数"));
        QCOMPARE(dialog->textValue(), QStringLiteral("7"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        // Selecting all makes the typed text replace the proposed "7" rather than extend it (e.g.
        // "750").
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->textValue(), typed);
    }

    // Questions answer 否 unless 是 is chosen: Enter and Esc both keep what is there.
    void questionsDefaultToNo() {
        // The text carries markup so that plain-text format can be seen to keep the tags literal.
        const auto box =
            tavrin::MakeQuestionBox(nullptr, QStringLiteral("清除"), QStringLiteral("<b>?</b>"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("是"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("否"));
        // defaultButton() returns a QPushButton* while button() returns a QAbstractButton*, and
        // QCOMPARE needs both sides of one type.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));
    }

    // Over a window that asks for large message texts (the big display), message boxes,
    // questions and the count dialog use them; elsewhere they keep the system's size.
    void largeTextsOverTheBigDisplay() {
        // The size comes from a property on the parent widget, so the same factories give
        // different fonts over `display` and over `plain`.
        QWidget display;
        display.setProperty(tavrin::kMessagePixelsProperty, 48);
        QWidget plain;
        // Each factory's result is a temporary read for its font and destroyed at the end of the
        // full expression, so no dialog is shown.
        const auto over = [](QWidget* parent) {
            return std::array<int, 3>{
                tavrin::MakeMessageBox(parent, QMessageBox::Warning, QStringLiteral("警告"),
                                       QStringLiteral("所有的数都已抽完！"))
                    ->font()
                    .pixelSize(),
                tavrin::MakeQuestionBox(parent, QStringLiteral("清除"), QStringLiteral("?"))
                    ->font()
                    .pixelSize(),
                tavrin::MakeDrawCountDialog(parent, 1)->font().pixelSize()};
        };
        QCOMPARE(over(&display), (std::array<int, 3>{48, 48, 48}));
        // Over `plain`, any size other than 48 passes, including -1, which QFont reports when the
        // size was set in points.
        for (const int pixels : over(&plain))
            QVERIFY(pixels != 48);
    }

    // The progress dialog shows over its window at once with a 取消 button; after 取消 it says
    // stop.
    void progressDialogCanBeStopped() {
        // A shown parent is needed for the window-modal dialog to appear over it at once.
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto dialogs = tavrin::MakeSystemDialogs();
        auto progress =
            dialogs->startProgress(&window, QStringLiteral("读取"), QStringLiteral("正在读取…"));
        // The first advance must already make the dialog visible and return true while nothing is
        // cancelled.
        QVERIFY(progress->advance(10, 100));
        auto* dialog = window.findChild<QProgressDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // The first push button among the dialog's children is taken to be its cancel button.
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!progress->advance(20, 100));
        // No events run between the reset and the check, so destroying the handle must remove the
        // dialog immediately, not through a deferred delete.
        progress.reset();
        QVERIFY(window.findChild<QProgressDialog*>() == nullptr);
    }

    // 打印… with no printer set up says so over its window, and nothing is printed.
    void printWithNoPrinterSaysSo() {
        // The no-printer message can only be seen where no printer is installed.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer set up");
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString title, text, parentTitle;
        int boxes = 0;
        // choosePrinter blocks in the box's modal loop, so a 20 ms poll running inside that loop
        // records and accepts the box. `boxes` confirms that exactly one appeared.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            ++boxes;
            title = box->windowTitle();
            text = box->text();
            parentTitle = box->parentWidget() ? box->parentWidget()->objectName() : QString();
            box->accept();
        });
        poll.start(20);
        // The object name is set before the call so the box's parent can be identified by it
        // afterwards.
        window.setObjectName(QStringLiteral("printing window"));
        QPrinter printer;
        QVERIFY(!tavrin::MakeSystemDialogs()->choosePrinter(&window, printer, 3));
        QCOMPARE(boxes, 1);
        QCOMPARE(title, QStringLiteral("打印"));
        QVERIFY2(text.contains(QStringLiteral("没有设置打印机")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("“导出 PDF…”")), qPrintable(text));
        QCOMPARE(parentTitle, QStringLiteral("printing window"));
    }

    // Markup in the text must show literally, with a lone OK button and the given icon and title.
    void messageBoxesShowPlainText() {
        const auto box =
            tavrin::MakeMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("警告"),
                                   QStringLiteral("<b>not bold</b>"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QStringLiteral("警告"));
    }

    // Installation reports success, after which Qt's own strings come out in Chinese in both
    // contexts checked.
    void toolkitSpeaksChinese() {
        QVERIFY(tavrin::InstallToolkitTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("另存为"));
    }
};

// Runs each private slot in declaration order, filling a slot's _data rows before the slot itself.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
