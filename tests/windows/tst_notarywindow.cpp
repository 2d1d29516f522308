// The 公证抽取 window from the main window: the commitment is on show (in the window and on the
// big display) before the participant's field takes input, the draw goes onto the record as a
// press's numbers do and the memory of no repeats follows it, the certificate is saved as text
// and PDF and verifies, and 验证证书… gives the verdict of the command line.
#include "Unit1.h"
#include "bigdisplay.h"
#include "drawjournal.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"
#include "notary.h"
#include "notarywindow.h"
#include "pdfreader.h"
#include "verifycommand.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tavrin::NotaryWindow;

namespace {

// The main window driven as a user does.
struct Program : MainWindowDriver {
    // The count dialog that F7 opens replies with countAnswer, so the answer has to be set before
    // the key is sent. It is passed as text, as a user would type it.
    void setCount(int count) {
        dialogs->countAnswer = QString::number(count);
        QTest::keyClick(&randomform, Qt::Key_F7);
    }
    // Ctrl+Shift+D: the window it opens, if any.
    NotaryWindow* openNotary() {
        // findChild searches all descendants, so a window parented to the big display is found as
        // well. nullptr means the shortcut created no window, for example when a message refused
        // the draw.
        QTest::keyClick(&randomform, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        return randomform.findChild<NotaryWindow*>();
    }
    // Puts the participant's text in and presses 抽取.
    static void draw(NotaryWindow* window, const QString& participant) {
        // Chinese text comes through an input method, which inserts it.
        Child<QLineEdit>(window, "input")->insert(participant);
        // The draw button reads the field only when clicked, so the text has to be inserted first.
        QTest::mouseClick(Child<QPushButton>(window, "drawbutton"), Qt::LeftButton);
    }
    // The record is one line of numbers separated by spaces. SkipEmptyParts drops doubled or edge
    // spaces, so an empty record gives an empty list rather than one empty string.
    QStringList recorded() { return randomform.record().split(u' ', Qt::SkipEmptyParts); }
};

// Turns the certificate's result into decimal strings in drawn order, so it compares directly with
// recorded(). For example, {-20, 15} gives {"-20", "15"}.
QStringList Results(const tavrin::notary::Certificate& certificate) {
    QStringList numbers;
    for (const std::int64_t n : certificate.result)
        numbers << QString::number(n);
    return numbers;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty byte array, so it compares unequal to any
    // non-empty expected text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Notes what the commitment label of a 公证抽取 window held when its participant's field was
// first enabled.
class EnableWatcher : public QObject {
public:
    // Gets one entry for each time the field was enabled. The tests expect exactly one, which
    // shows the field opened once and with the commitment already in the label.
    QStringList commitments;
    QByteArray journal; // the journal's text at that moment

protected:
    // Installed on the whole application, so it sees the field of any notary window. It returns
    // false, so every event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // EnabledChange is sent for disabling as well as enabling. The isEnabled check keeps only
        // the moment the field opens.
        if (event->type() == QEvent::EnabledChange && watched->objectName() == u"input")
            if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->isEnabled())
                if (auto* window = qobject_cast<NotaryWindow*>(field->window())) {
                    // The label and the journal are read at the moment of enabling. The test can
                    // then show that both already held the commitment before any input was
                    // possible.
                    commitments << Child<QLabel>(window, "commitment")->text();
                    QFile file(tavrin::records::DrawJournal().path());
                    if (file.open(QIODevice::ReadOnly))
                        journal = file.readAll();
                }
        return false;
    }
};

// Exactly 64 lowercase hex characters, the length of a hex-printed SHA-256 digest.
const QRegularExpression kDigest(QStringLiteral("^[0-9a-f]{64}$"));

} // namespace

// Slots run in declaration order and share home_. The journal, the kept draws and the certificate
// chain therefore carry over from one test to the next, which certificatesChained and
// keptDrawFinishedLater rely on.
class TestNotaryWindow : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

private slots:
    // The journal, its key and the kept draws in a folder of the suite's own.
    void initTestCase() {
        // Settings must be redirected before any Program is built, so no test touches the user's
        // own journal or settings.
        QVERIFY(home_.isValid());
        KeepSettingsIn(home_.path());
    }

    void commitmentShownBeforeInput() {
        Program p;
        // Entries are minimum 1, maximum 50 and precision 1, all integers, so the notary draw is
        // allowed.
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("1")));
        QTest::keyClick(&p.randomform, Qt::Key_F5); // the big display
        auto* display = p.randomform.findChild<tavrin::BigDisplay*>();
        QVERIFY(display != nullptr && display->isVisible());
        EnableWatcher watcher;
        // The filter is installed only around openNotary, so it records just the enabling that
        // happens while the window opens.
        qApp->installEventFilter(&watcher);
        NotaryWindow* window = p.openNotary();
        qApp->removeEventFilter(&watcher);
        QVERIFY(window != nullptr);
        const QString commitment = window->commitment();
        QVERIFY(kDigest.match(commitment).hasMatch());
        // A single entry, equal to the window's commitment, proves the label showed it before the
        // field first took input.
        QCOMPARE(watcher.commitments, QStringList{commitment});
        // The journal held it, with its time, before the field opened.
        QVERIFY(QRegularExpression(QStringLiteral("\nshown\t20[0-9-]+T[0-9:+-]+\t") + commitment +
                                   QStringLiteral("\n$"))
                    .match(QString::fromUtf8(watcher.journal))
                    .hasMatch());
        // While the notary window is open, the big display shows the commitment instead of the
        // last press's entries.
        QVERIFY(Child<QLabel>(display, "entries")->text().contains(QStringLiteral("承诺 C")));
        QCOMPARE(Child<QLabel>(window, "count")->text(), QStringLiteral("1"));
        // The fingerprint is the hex SHA-256 of the entries written out line by line. For 1..50,
        // precision 1, count 1, repeats allowed and nothing excluded, that gives the exact text
        // hashed here.
        QCOMPARE(Child<QLabel>(window, "fingerprint")->text().toStdString(),
                 tavrin::notary::Hex(tavrin::notary::Sha256(
                     "tavrin-draw-2\nmin=1\nmax=50\nstep=1\ncount=1\nrepeat=yes\nexcluded=\n")));

        // The secret the certificate shows is the one committed to.
        Program::draw(window, QStringLiteral("2718"));
        QVERIFY(window->certificate().has_value());
        // The commitment in the certificate, printed as hex, must equal what was shown before the
        // draw.
        QCOMPARE(QString::fromStdString(tavrin::notary::Hex(window->certificate()->commitment)),
                 commitment);
        // Each window has a secret of its own.
        p.dialogs->saveChoice = FakeDialogs::Choice::No;
        window->close();
        NotaryWindow* second = p.openNotary();
        QVERIFY(second != nullptr);
        // A second window draws a fresh secret, so its commitment differs from the first.
        QVERIFY(second->commitment() != commitment);
        // Closed without a draw, the display goes back to the last press.
        QVERIFY(Child<QLabel>(display, "entries")->text().contains(QStringLiteral("承诺 C")));
        second->close();
        // Once the undrawn window closes, the display goes back to the range and precision text of
        // the press.
        QCOMPARE(Child<QLabel>(display, "entries")->text(), QStringLiteral("1 – 50，精确度 1"));
    }

    // Ctrl+Shift+D from the big display opens the window over it, below the commitment, which
    // no window covers; closed, the display gives the room back.
    void fromTheBigDisplay() {
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("1")));
        QTest::keyClick(&p.randomform, Qt::Key_F5);
        auto* display = p.randomform.findChild<tavrin::BigDisplay*>();
        // Waits for the display to be exposed, so its grid has real geometry before the cells are
        // counted.
        QVERIFY(display != nullptr && QTest::qWaitForWindowExposed(display));
        // The cell count before the window opens, compared after closing to check the room is
        // given back.
        const int before = display->grid().cells.size();
        // The shortcut goes to the display itself, not the main window, so the notary window is
        // parented to the display.
        QTest::keyClick(display, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        auto* window = p.randomform.findChild<NotaryWindow*>();
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(window->parentWidget(), display);
        const tavrin::NumberGrid grid = display->grid();
        // With the window open, the display lays out four cells for the commitment.
        QCOMPARE(grid.cells.size(), 4);
        const QRect covered = window->frameGeometry();
        for (const QRect& cell : grid.cells) {
            // Cells are in display coordinates and frameGeometry is in screen coordinates, so each
            // cell is mapped to the screen before the overlap test.
            const QRect onScreen(display->mapToGlobal(cell.topLeft()), cell.size());
            QVERIFY2(!onScreen.intersects(covered), "the window covers the commitment");
        }
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(display->grid().cells.size(), before);
    }

    void drawAppendsToRecordAndSavesCertificate() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        // Entries -20..35 with precision 5 allow 12 values: -20, -15, …, 35.
        QVERIFY(p.start(QStringLiteral("-20"), QStringLiteral("35"), QStringLiteral("5")));
        p.setCount(4);
        // The chosen PDF path also decides the text certificate's name: 证书.pdf gives 证书.txt beside
        // it, which is read below.
        p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("证书.pdf"));
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        // Leading and trailing spaces are trimmed before notarizing; the certificate holds "学生
        // 0815".
        Program::draw(window, QStringLiteral("  学生 0815 "));
        QVERIFY(window->certificate().has_value());
        const tavrin::notary::Certificate& certificate = *window->certificate();
        QCOMPARE(certificate.input, std::string("学生 0815"));
        // The draw's numbers are added to the main window's record, as a press's numbers are.
        QCOMPARE(p.recorded(), Results(certificate));
        QVERIFY(p.dialogs->pdfSuggested.endsWith(QStringLiteral(".pdf")));

        const QByteArray text = Read(dir.filePath(QStringLiteral("证书.txt")));
        // The text file holds exactly what WriteCertificate produces, byte for byte.
        QCOMPARE(text.toStdString(), tavrin::notary::WriteCertificate(certificate));
        QCOMPARE(tavrin::records::CertificateVerdict(text).text, QStringLiteral("证书有效"));
        QVERIFY(QFile::exists(p.dialogs->pdfAnswer));
        // A second draw from the same window does nothing.
        QTest::mouseClick(Child<QPushButton>(window, "drawbutton"), Qt::LeftButton);
        QCOMPARE(p.recorded(), Results(certificate));

        // Without a PDF reader the remaining checks are skipped, but the checks above still count.
        SKIP_WITHOUT_PDF_READER();
        QProcess pdftotext;
        // The "-" argument makes pdftotext write to standard output instead of a file.
        pdftotext.start(QStringLiteral("pdftotext"), {p.dialogs->pdfAnswer, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Every non-empty line of the text certificate must appear somewhere in the PDF's text.
        for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(pdf.contains(line), qPrintable(line));
        // The notice may wrap across lines in the PDF, so line breaks are removed before
        // searching.
        QVERIFY(
            QString(pdf).remove(u'\n').contains(QStringLiteral("不能证明记录或名单本身是对的")));
    }

    // Cancelling the save keeps the draw on the record; 保存证书… saves it later.
    void saveLater() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        Program::draw(window, QStringLiteral("42"));
        QCOMPARE(p.recorded(), Results(*window->certificate()));
        // The PDF dialog was asked exactly once. No path was chosen, so nothing is written and the
        // folder stays empty.
        QCOMPARE(p.dialogs->log.count(QStringLiteral("pdf")), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
        auto* save = Child<QPushButton>(window, "savebutton");
        QVERIFY(save->isEnabled());
        // A name without an extension is kept for the PDF as it is, and the text certificate is
        // written beside it as later.txt.
        p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("later"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(
            tavrin::records::VerifyCertificateFile(dir.filePath(QStringLiteral("later.txt"))).text,
            QStringLiteral("证书有效"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("later"))));
    }

    // Without repeats the draw leaves out the record's numbers, and the presses after it leave
    // out the draw's.
    // The dialog asks before replacing the PDF; the text file beside it is asked about too, and
    // nothing is written when the answer is 否.
    void textBesideAskedBeforeReplacing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A notes.txt already exists, so choosing notes.pdf would overwrite it with the text
        // certificate.
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes\n");
        file.close();
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("notes.pdf"));
        // The replace question is answered 否.
        p.dialogs->askAnswer = false;
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        Program::draw(window, QStringLiteral("42"));
        // Exactly one question is asked, and it names the text file, not only the PDF.
        QCOMPARE(p.dialogs->questions.size(), 1);
        QVERIFY(p.dialogs->questions[0].text.contains(QStringLiteral("notes.txt")));
        QCOMPARE(Read(notes), QByteArray("my notes\n"));
        // Refusing to replace the text file stops the PDF as well, so neither file is written.
        QVERIFY(!QFile::exists(p.dialogs->pdfAnswer));

        p.dialogs->askAnswer = true;
        QTest::mouseClick(Child<QPushButton>(window, "savebutton"), Qt::LeftButton);
        // After 是, notes.txt is overwritten with a certificate that verifies, and the PDF is
        // written too.
        QCOMPARE(tavrin::records::VerifyCertificateFile(notes).text, QStringLiteral("证书有效"));
        QVERIFY(QFile::exists(p.dialogs->pdfAnswer));
    }

    // Escape with a certificate not yet saved asks 保存 / 不保存 / 取消; the window stays open
    // unless the certificate was saved or the user chose not to.
    void closingUnsavedAsks_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("pdfChosen");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // 取消 keeps the window open and saves nothing.
        QTest::newRow("取消") << int(FakeDialogs::Choice::Cancel) << true << false << false;
        QTest::newRow("不保存") << int(FakeDialogs::Choice::No) << true << true << false;
        QTest::newRow("保存") << int(FakeDialogs::Choice::Yes) << true << true << true;
        // 保存 with the file dialog cancelled: nothing is saved, so the window stays open.
        QTest::newRow("保存, dialog cancelled")
            << int(FakeDialogs::Choice::Yes) << false << false << false;
    }
    void closingUnsavedAsks() {
        QFETCH(int, choice);
        QFETCH(bool, pdfChosen);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // No pdfAnswer is set yet, so the save offered after the draw is cancelled and the
        // certificate stays unsaved.
        Program::draw(window, QStringLiteral("42")); // the save dialog cancelled
        p.dialogs->saveChoice = FakeDialogs::Choice(choice);
        if (pdfChosen)
            p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("c.pdf"));
        QTest::keyClick(window, Qt::Key_Escape);
        // Escape asks the save question exactly once, whichever row runs.
        QCOMPARE(p.dialogs->log.count(QStringLiteral("askToSave")), 1);
        QCOMPARE(!window->isVisible(), closed);
        // c.txt is written beside c.pdf only in the row where the save completes.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("c.txt"))), saved);
        // Reached only in the rows where the window stayed open.
        if (window->isVisible()) {
            // Saved now, it closes without a question.
            p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("c.pdf"));
            QTest::mouseClick(Child<QPushButton>(window, "savebutton"), Qt::LeftButton);
            window->close();
            QVERIFY(!window->isVisible());
            // After the save, closing asks nothing more, so the count of questions stays 1.
            QCOMPARE(p.dialogs->log.count(QStringLiteral("askToSave")), 1);
        }
    }

    void noRepeatFollowsTheRecord() {
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1")));
        // Turns on no repeats, so later presses and the notary draw leave out numbers already on
        // the record.
        p.randomform.findChild<QAction*>(QStringLiteral("norepeat"))->setChecked(true);
        p.setCount(2);
        // Draws two of the five values 1..5 with an ordinary press.
        QTest::mouseClick(Child<QPushButton>(&p.randomform, "Button1"), Qt::LeftButton);
        const QStringList pressed = p.recorded();
        QCOMPARE(pressed.size(), 2);

        // Five requested, but only 3 remain. The certificate's count is lowered to 3 and the two
        // recorded numbers are listed as excluded.
        p.setCount(5); // more than are left: the draw takes what is left
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        Program::draw(window, QStringLiteral("x"));
        const tavrin::notary::Certificate& certificate = *window->certificate();
        QCOMPARE(certificate.inputs.count, 3u);
        QCOMPARE(certificate.inputs.excluded.size(), 2u);
        QCOMPARE(p.recorded(), pressed + Results(certificate));
        QStringList all = p.recorded();
        all.sort();
        // Sorted, the record holds each of 1..5 once, so the draw repeated neither the press nor
        // itself.
        QCOMPARE(all, (QStringList{"1", "2", "3", "4", "5"}));
        p.dialogs->saveChoice = FakeDialogs::Choice::No;
        window->close();

        p.dialogs->messages.clear();
        // With all five drawn, a press gives the message instead of numbers.
        QTest::mouseClick(Child<QPushButton>(&p.randomform, "Button1"), Qt::LeftButton);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("所有的数都已抽完！"));
        // The notary window is refused too, with the same message, making a second message.
        QCOMPARE(p.openNotary(), nullptr);
        QCOMPARE(p.dialogs->messages.size(), 2);
        QCOMPARE(p.dialogs->messages[1].text, QStringLiteral("所有的数都已抽完！"));
    }

    void refusedEntries_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QString>("message");
        // One message covers both refusals for numbers that are not whole.
        const QString whole =
            QStringLiteral("公证抽取只用于整数：最小值、最大值和精确度都要是整数，"
                           "精确度至少为 1。");
        QTest::newRow("decimal precision") << "1"
                                           << "5"
                                           << "0.1" << whole;
        QTest::newRow("decimal bounds") << "1.5"
                                        << "5"
                                        << "0.5" << whole;
        QTest::newRow("minimum above maximum") << "9"
                                               << "5"
                                               << "1" << QStringLiteral("最小值不可大于最大值！");
    }
    // start accepts these entries; the refusal comes only when the notary window is asked for.
    void refusedEntries() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, precision);
        QFETCH(QString, message);
        Program p;
        QVERIFY(p.start(minimum, maximum, precision));
        QCOMPARE(p.openNotary(), nullptr);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].text, message);
    }

    void emptyInputDrawsNothing() {
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        // Blanks, including the ideographic space U+3000, trim to an empty input, so no
        // certificate is made, the record stays empty and one message is shown.
        Program::draw(window, QStringLiteral(" \u3000 "));
        QVERIFY(!window->certificate().has_value());
        QVERIFY(p.recorded().isEmpty());
        QCOMPARE(p.dialogs->messages.size(), 1);
    }

    // The text pdftotext copies out of the certificate's PDF is itself a certificate that
    // verifies: long lines are broken with a mark the checkers read, the notes below are no
    // part of it.
    void pdfTextVerifies_data() {
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("participant");
        QTest::newRow("short") << 1LL << 10LL << 3 << false << QStringLiteral("12345");
        QTest::newRow("long input")
            << 1LL << 10LL << 3 << false
            << QStringLiteral("明天的彩票号码 2026-12-18, ").repeated(12) + QStringLiteral("x");
        // The full 32-bit range with 400 numbers gives a result line long enough to be broken in
        // the PDF.
        QTest::newRow("long result, 32-bit range")
            << -2147483648LL << 2147483647LL << 400 << true << QStringLiteral("0815");
        // 300 digits with no blank force a break inside a run.
        QTest::newRow("a run without blanks") << 1LL << 10LL << 1 << true << QString(300, u'7');
        // The repeated phrase gives many single blanks and punctuation marks at which breaks could
        // fall.
        QTest::newRow("single blanks, punctuation")
            << 1LL << 10LL << 1 << true
            << QStringLiteral("第 3 排 (左) 李明: 7, 8; ").repeated(15) + u'z';
    }
    void pdfTextVerifies() {
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(int, count);
        QFETCH(bool, repeat);
        QFETCH(QString, participant);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Notarizes directly, without the window. The entries are minimum, maximum, precision 1,
        // count, repeat and an empty excluded list, with a fixed digest, the participant and a
        // fixed timestamp, so each row is reproducible.
        const tavrin::notary::Certificate certificate = tavrin::notary::Notarize(
            {minimum, maximum, 1, std::uint64_t(count), repeat, {}}, tavrin::notary::Digest{7},
            participant.toStdString(), "2026-12-17T10:00:00+08:00");
        const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
        tavrin::WriteCertificatePdf(pdf, certificate);
        QVERIFY(QFile::exists(pdf));
        SKIP_WITHOUT_PDF_READER();
        const QString copied = dir.filePath(QStringLiteral("copied.txt"));
        QProcess pdftotext;
        // Given a second path, pdftotext writes the copied text to that file.
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, copied});
        QVERIFY(pdftotext.waitForFinished(30000));
        // The program's own verifier must accept the copied text.
        QCOMPARE(tavrin::records::VerifyCertificateFile(copied).text, QStringLiteral("证书有效"));
        QProcess checker;
        // The external checker script, whose path comes from the build macro, must also print
        // exactly the verdict followed by a newline.
        checker.start(QStringLiteral("python3"),
                      {QStringLiteral(TAVRIN_CERTIFICATE_CHECKER), copied});
        QVERIFY(checker.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(checker.readAllStandardOutput()), QStringLiteral("证书有效\n"));
    }

    // A draw longer than the window and the PDF show: the record and the text certificate hold
    // every number, the results box and the PDF the first 1,000 with the count, the PDF also
    // the hash of the whole result line.
    void longResultShownInPart() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        // 1500 numbers from 100 values can only be drawn with repeats, so the record must reach
        // 1500 entries.
        p.setCount(1500);
        p.dialogs->pdfAnswer = dir.filePath(QStringLiteral("long.pdf"));
        NotaryWindow* window = p.openNotary();
        QVERIFY(window != nullptr);
        Program::draw(window, QStringLiteral("42"));
        const tavrin::notary::Certificate& certificate = *window->certificate();
        QCOMPARE(p.recorded(), Results(certificate));
        QCOMPARE(p.recorded().size(), 1500);
        const QString box = Child<QPlainTextEdit>(window, "results")->toPlainText();
        // The text before " ……" must be the first 1000 numbers joined by single spaces.
        QCOMPARE(box.section(QStringLiteral(" ……"), 0, 0),
                 Results(certificate).mid(0, 1000).join(u' '));
        // The box also states the full count, so the user knows numbers were left out.
        QVERIFY(box.contains(QStringLiteral("共 1500 个数")));
        QCOMPARE(
            tavrin::records::VerifyCertificateFile(dir.filePath(QStringLiteral("long.txt"))).text,
            QStringLiteral("证书有效"));

        SKIP_WITHOUT_PDF_READER();
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {p.dialogs->pdfAnswer, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY(pdf.contains(QStringLiteral("结果共 1500 个数")));
        // The PDF carries the SHA-256 of the whole result joined by commas with no spaces, for
        // example "3,17,42".
        const QString all = Results(certificate).join(u',');
        QVERIFY(pdf.contains(QString::fromStdString(
            tavrin::notary::Hex(tavrin::notary::Sha256(all.toStdString())))));
    }

    // Certificates drawn one after the other through the window are numbered and chained; a
    // window closed without a draw between them is counted in the next.
    void certificatesChained() {
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        // 否 to every close question, so each window closes after its draw without saving.
        p.dialogs->saveChoice = FakeDialogs::Choice::No;
        std::vector<tavrin::notary::Certificate> drawn;
        for (int i = 0; i < 3; ++i) {
            // On the third round a window is opened and closed unused, before the one that draws.
            if (i == 2) { // shown, then closed with Escape
                NotaryWindow* window = p.openNotary();
                QVERIFY(window != nullptr);
                QTest::keyClick(window, Qt::Key_Escape);
                QVERIFY(!window->isVisible());
            }
            NotaryWindow* window = p.openNotary();
            QVERIFY(window != nullptr);
            Program::draw(window, QString::number(i));
            // Each certificate from the window carries chain data.
            QVERIFY(window->certificate().has_value() && window->certificate()->chain);
            drawn.push_back(*window->certificate());
            window->close();
        }
        const tavrin::notary::Chain first = *drawn[0].chain;
        // Numbers rise by one, and each certificate holds the hash of the one before. The third
        // field goes from 0 to 1 for the unused window; the fourth stays 0.
        QCOMPARE(*drawn[1].chain,
                 (tavrin::notary::Chain{first.number + 1, tavrin::notary::CertificateHash(drawn[0]),
                                        0, 0}));
        QCOMPARE(*drawn[2].chain,
                 (tavrin::notary::Chain{first.number + 2, tavrin::notary::CertificateHash(drawn[1]),
                                        1, 0}));
    }

    // A journal that cannot be written stops the draw before the participant's field opens,
    // saying why in Chinese.
    void unwritableJournalStopsTheDraw() {
        const QString journal = tavrin::records::DrawJournal().path();
        // Removes any journal from earlier tests, so a directory can be created at its path.
        QFile::remove(journal);
        // A directory at the journal's path makes writing to it fail.
        QVERIFY(QDir().mkpath(journal)); // a folder where the file should be
        Program p;
        QVERIFY(p.start(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1")));
        QCOMPARE(p.openNotary(), nullptr);
        QCOMPARE(p.dialogs->messages.size(), 1);
        // The message names the journal and says the notary draw cannot be done.
        QVERIFY2(p.dialogs->messages[0].text.contains(QStringLiteral("公证抽取日志")) &&
                     p.dialogs->messages[0].text.contains(QStringLiteral("不能公证抽取")),
                 qPrintable(p.dialogs->messages[0].text));
        QVERIFY(QDir(journal).removeRecursively());
        // With the directory removed, the journal can be written again and the window opens.
        QVERIFY(p.openNotary() != nullptr);
    }

    // 保留，以后完成 keeps the draw; Ctrl+Shift+D of a later run offers it first: 是 finishes it
    // under the commitment shown before, 否 starts a new draw, 取消 nothing.
    void keptDrawFinishedLater_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("是") << int(FakeDialogs::Choice::Yes);
        QTest::newRow("否") << int(FakeDialogs::Choice::No);
        QTest::newRow("取消") << int(FakeDialogs::Choice::Cancel);
    }
    void keptDrawFinishedLater() {
        QFETCH(int, choice);
        QString kept;
        {
            // The scope ends the first Program before the later one starts, as a separate run
            // would.
            Program p;
            QVERIFY(p.start(QStringLiteral("-20"), QStringLiteral("35"), QStringLiteral("5")));
            NotaryWindow* window = p.openNotary();
            QVERIFY(window != nullptr);
            kept = window->commitment();
            // Keeping closes the window and shows a message containing 已保留.
            QTest::mouseClick(Child<QPushButton>(window, "keepbutton"), Qt::LeftButton);
            QVERIFY(!window->isVisible());
            QCOMPARE(p.dialogs->messages.size(), 1);
            QVERIFY(p.dialogs->messages[0].text.contains(QStringLiteral("已保留")));
        }
        Program later; // another run, with other entries
        QVERIFY(later.start(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1")));
        // choiceAnswer answers the offer to finish the kept draw, with 是, 否 or 取消.
        later.dialogs->choiceAnswer = FakeDialogs::Choice(choice);
        later.dialogs->saveChoice = FakeDialogs::Choice::No;
        NotaryWindow* window = later.openNotary();
        QCOMPARE(later.dialogs->log.count(QStringLiteral("askOrCancel")), 1);
        // The offer shows the kept commitment and the kept draw's own range, not the later run's
        // 1..9.
        QVERIFY(later.dialogs->questions[0].text.contains(kept));
        QVERIFY(later.dialogs->questions[0].text.contains(QStringLiteral("-20 – 35")));
        if (choice == int(FakeDialogs::Choice::Cancel)) {
            QCOMPARE(window, nullptr);
        } else if (choice == int(FakeDialogs::Choice::No)) {
            QVERIFY(window != nullptr && window->commitment() != kept);
            window->close();
        } else {
            QVERIFY(window != nullptr);
            // 是 reopens the kept draw: the same commitment, the input field already enabled, and
            // the kept entries with minimum -20.
            QCOMPARE(window->commitment(), kept);
            QVERIFY(Child<QLineEdit>(window, "input")->isEnabled());
            Program::draw(window, QStringLiteral("明天的开奖号码 0815"));
            QVERIFY(window->certificate().has_value());
            QCOMPARE(QString::fromStdString(tavrin::notary::Hex(window->certificate()->commitment)),
                     kept);
            QCOMPARE(window->certificate()->inputs.minimum, -20);
            QCOMPARE(later.recorded(), Results(*window->certificate()));
            // The finished certificate is written out and read back through the verifier, which
            // must accept it.
            QCOMPARE(tavrin::records::CertificateVerdict(
                         QByteArray::fromStdString(
                             tavrin::notary::WriteCertificate(*window->certificate())))
                         .text,
                     QStringLiteral("证书有效"));
            window->close();
        }
        // What is still kept is given up through its window, and counted in the next
        // certificate.
        const bool stillKept = choice != int(FakeDialogs::Choice::Yes);
        QCOMPARE(tavrin::records::DrawJournal().kept().size(), std::size_t(stillKept));
        if (stillKept) {
            // 是 reopens the kept draw, and askAnswer true confirms giving it up.
            later.dialogs->choiceAnswer = FakeDialogs::Choice::Yes;
            later.dialogs->askAnswer = true;
            NotaryWindow* again = later.openNotary();
            QVERIFY(again != nullptr && again->commitment() == kept);
            QTest::mouseClick(Child<QPushButton>(again, "giveupbutton"), Qt::LeftButton);
            QVERIFY(!again->isVisible());
            QVERIFY(tavrin::records::DrawJournal().kept().empty());
            NotaryWindow* next = later.openNotary();
            QVERIFY(next != nullptr);
            Program::draw(next, QStringLiteral("x"));
            // The given-up draw counts as abandoned in the next certificate's chain.
            QVERIFY(next->certificate()->chain->abandoned >= 1);
            next->close();
        }
    }

    void verifyInWindow() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A valid certificate for 1..10, three numbers without repeats, and input "7".
        const std::string valid = tavrin::notary::WriteCertificate(tavrin::notary::Notarize(
            {1, 10, 1, 3, false, {}}, tavrin::notary::Digest{}, "7", "2026-12-17T10:00:00+08:00"));
        // Changes only the input line, so the rest of the certificate no longer matches it and it
        // must fail.
        const std::string tampered =
            QByteArray::fromStdString(valid).replace("input=7", "input=8").toStdString();
        Program p;
        p.randomform.show();
        for (const auto& [name, text, verdict] :
             {std::tuple{"valid.txt", valid, QStringLiteral("证书有效")},
              std::tuple{"tampered.txt", tampered, QStringLiteral("证书无效：key")}}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.data(), qint64(text.size()));
            file.close();
            // certificateAnswer is the path the open dialog returns for 验证证书….
            p.dialogs->certificateAnswer = path;
            p.dialogs->messages.clear();
            // Triggering the action runs the whole check and shows its verdict as one message.
            p.randomform.findChild<QAction*>(QStringLiteral("verifycertificate"))->trigger();
            QCOMPARE(p.dialogs->messages.size(), 1);
            QCOMPARE(p.dialogs->messages[0].text, verdict);
        }
        // A file that does not exist gives a read-failure message, not a verdict.
        p.dialogs->certificateAnswer = dir.filePath(QStringLiteral("gone.txt"));
        p.dialogs->messages.clear();
        p.randomform.findChild<QAction*>(QStringLiteral("verifycertificate"))->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(p.dialogs->messages[0].text.startsWith(QStringLiteral("无法读取证书文件：")));
        // A file larger than any certificate is refused before it is read.
        QFile huge(dir.filePath(QStringLiteral("huge.txt")));
        // resize creates a file of 400 << 20 = 419,430,400 bytes without writing them, large
        // enough for the size check.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(400LL << 20));
        huge.close();
        p.dialogs->certificateAnswer = huge.fileName();
        p.dialogs->messages.clear();
        p.randomform.findChild<QAction*>(QStringLiteral("verifycertificate"))->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
        QVERIFY(p.dialogs->messages[0].text.contains(QStringLiteral("太大")));
        // Cancelled: nothing shown.
        p.dialogs->certificateAnswer.clear();
        p.randomform.findChild<QAction*>(QStringLiteral("verifycertificate"))->trigger();
        QCOMPARE(p.dialogs->messages.size(), 1);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in order, initTestCase
// first.
QTEST_MAIN(TestNotaryWindow)
#include "tst_notarywindow.moc"
