// The program as a user drives it: the main window's fields, generate button, record box, menu
// shortcuts and record commands on real files, the help window, and the end of the program.
#include "Unit1.h"
#include "Unit2.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"
#include "startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <clocale>
#include <memory>

using tavrin::DialogSeam;
using tavrin::Thelpf;
using tavrin::Trandomform;

namespace {

// Placeholder texts the three fields show while empty and unfocused; the checks compare a field's
// text with them to tell a placeholder from an entry.
const QString kMinimumHint = QStringLiteral("在这里输入最小值");
const QString kMaximumHint = QStringLiteral("在这里输入最大值");
const QString kPrecisionHint = QStringLiteral("请输入精确度");
// Placeholders are grey and entries black; the colour is how the tests tell which one a field
// shows.
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);

// Reads the Text role, the one a line edit and the combo box's editor draw their text in.
QColor TextColour(QWidget* widget) {
    return widget->palette().color(QPalette::Text);
}

// The two windows as start-up makes them, with the dialogs answered by a fake.
struct Program {
    // Not owned: the fake is moved into randomform by the private constructor and lives as long as
    // it; the pointer lets tests set answers and read what was asked or shown.
    FakeDialogs* dialogs;
    Trandomform randomform;
    Thelpf helpf;
    // These pointers come after randomform in declaration order, so they are initialised once the
    // window exists and Child can find them inside it; declaring them above randomform would
    // search a window not yet built.
    QLineEdit* smallvalue;
    QLineEdit* bigvalue;
    QComboBox* precisiont;
    QPushButton* button1;
    QLineEdit* randomvalue;
    QPlainTextEdit* randrecord;

    // Hands a new fake to the private constructor, which keeps its raw pointer and then moves it
    // into the window in one initialiser list.
    Program() : Program(std::make_unique<FakeDialogs>()) {}

    // Maps a data-table name to its widget; any name other than the two line edits gives
    // precisiont.
    QWidget* field(const QString& name) {
        return name == u"smallvalue" ? static_cast<QWidget*>(smallvalue)
               : name == u"bigvalue" ? static_cast<QWidget*>(bigvalue)
                                     : static_cast<QWidget*>(precisiont);
    }
    // The combo box reports currentText; every other field is cast to QLineEdit, so field must be
    // one of the three.
    QString text(QWidget* field) {
        return field == precisiont ? precisiont->currentText()
                                   : static_cast<QLineEdit*>(field)->text();
    }
    QColor colour(QWidget* field) {
        // The combo box's text is drawn by its embedded line edit, so that is where the colour is
        // read.
        return TextColour(field == precisiont ? precisiont->lineEdit() : field);
    }
    // Gives a field the focus as the Tab key would, then types into it.
    void type(QWidget* field, const QString& keys) {
        // Tab as the reason makes the field behave as on a real Tab:
        // warningLeavesEverythingUnchanged relies on it selecting the whole entry.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, keys);
    }
    // Fills the fields in order; each one is left when the next gets the focus, so its leaving
    // runs before the generate button is pressed.
    void enter(const QString& minimum, const QString& maximum, const QString& precision) {
        type(smallvalue, minimum);
        type(bigvalue, maximum);
        type(precisiont, precision);
    }

private:
    // fake.get() runs before std::move(fake) because members are initialised in declaration order
    // (dialogs before randomform), not in the order written here.
    explicit Program(std::unique_ptr<FakeDialogs> fake)
        : dialogs(fake.get()), randomform(std::move(fake)),
          smallvalue(Child<QLineEdit>(&randomform, "smallvalue")),
          bigvalue(Child<QLineEdit>(&randomform, "bigvalue")),
          precisiont(Child<QComboBox>(&randomform, "precisiont")),
          button1(Child<QPushButton>(&randomform, "Button1")),
          randomvalue(Child<QLineEdit>(&randomform, "randomvalue")),
          randrecord(Child<QPlainTextEdit>(&randomform, "randrecord")) {
        // Makes F3 show this helpf, the one the tests look at.
        randomform.setHelpWindow(&helpf);
    }
};

// Waits until the main window is active, so the focus and key events reach it as they would for a
// user; false fails the caller's QVERIFY.
bool Start(Program& program) {
    program.randomform.show();
    return QTest::qWaitForWindowActive(&program.randomform);
}

// True only when the file opened and every byte went out; a short write counts as failure. The
// file closes when QFile goes out of scope.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so it never matches an expected empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Every test builds its own Program, so no focus, record or dialog answer carries over from one
// case to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Typed entries use "."; keep the separator the same whatever the test machine's locale.
        std::setlocale(LC_NUMERIC, "C");
#if defined(Q_OS_WIN)
        // Windows takes the settings' folder from no environment: the suite's own, not the one
        // every suite running beside it would share.
        static QTemporaryDir home;
        // Static, so the folder outlives initTestCase and serves every test; if it cannot be made,
        // the whole suite stops here.
        QVERIFY(home.isValid());
        KeepSettingsIn(home.path());
#endif
    }

    // At start the minimum field has the focus, so it shows no placeholder and is black, while the
    // other two show grey placeholders.
    void opensWithTheMinimumFieldEntered() {
        Program p;
        QVERIFY(Start(p));
        QCOMPARE(QApplication::focusWidget(), p.smallvalue);
        QCOMPARE(p.smallvalue->text(), QString());
        QCOMPARE(TextColour(p.smallvalue), kBlack);
        QCOMPARE(p.bigvalue->text(), kMaximumHint);
        QCOMPARE(TextColour(p.bigvalue), kGrey);
        QCOMPARE(p.precisiont->currentText(), kPrecisionHint);
        QCOMPARE(TextColour(p.precisiont->lineEdit()), kGrey);
        QCOMPARE(p.randomform.windowTitle(), QStringLiteral("Tavrin V1.4 Made By Olvek"));
        QCOMPARE(p.helpf.windowTitle(), QStringLiteral("软件使用帮助 - Tavrin V1.4 Made By Olvek"));
        // The client area below the menu bar is fixed at 418 x 294.
        QCOMPARE(p.randomform.centralWidget()->size(), QSize(418, 294));
        // Equal minimum and maximum sizes: the window cannot be resized.
        QCOMPARE(p.randomform.minimumSize(), p.randomform.maximumSize());
        QVERIFY(!(p.randomform.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // Entering a field clears its placeholder; leaving it empty brings the placeholder back.
    void placeholdersFollowTheFocus_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("textAfterLeaving");
        QTest::addColumn<bool>("greyAfterLeaving");
        // An empty field gets its grey placeholder back when left; an entry stays and stays black.
        QTest::newRow("minimum left empty") << "smallvalue"
                                            << "" << kMinimumHint << true;
        QTest::newRow("minimum with an entry") << "smallvalue"
                                               << "12"
                                               << "12" << false;
        QTest::newRow("maximum left empty") << "bigvalue"
                                            << "" << kMaximumHint << true;
        QTest::newRow("maximum with an entry") << "bigvalue"
                                               << "-3.5"
                                               << "-3.5" << false;
        QTest::newRow("precision left empty") << "precisiont"
                                              << "" << kPrecisionHint << true;
        QTest::newRow("precision with an entry") << "precisiont"
                                                 << "0.01"
                                                 << "0.01" << false;
    }
    void placeholdersFollowTheFocus() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, textAfterLeaving);
        QFETCH(bool, greyAfterLeaving);
        Program p;
        QVERIFY(Start(p));
        QWidget* edit = p.field(field);
        // Typing "" still gives the field the focus, which clears the placeholder, so the text
        // equals what was typed.
        p.type(edit, typed);
        QCOMPARE(p.text(edit), typed);
        QCOMPARE(p.colour(edit), kBlack);

        QTest::mouseClick(p.button1, Qt::LeftButton); // the focus leaves the field
        QCOMPARE(p.text(edit), textAfterLeaving);
        QCOMPARE(p.colour(edit), greyAfterLeaving ? kGrey : kBlack);

        // Steps back with Backtab until the field has the focus again; the bound of three keeps a
        // wrong tab order from looping, and the next check then fails.
        for (int steps = 0; steps < 3 && QApplication::focusWidget() != edit; ++steps)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); // back into it ...
        QCOMPARE(QApplication::focusWidget(), edit);
        // A placeholder is cleared again on re-entry; a real entry is kept as it was.
        QCOMPARE(p.text(edit), greyAfterLeaving ? QString() : textAfterLeaving); // ... entered
        QCOMPARE(p.colour(edit), kBlack);
    }

    // A field stays entered while another window or its own drop-down list has the keyboard.
    void theFieldStaysEnteredMeanwhile_data() {
        QTest::addColumn<bool>("dropDown");
        QTest::newRow("another window") << false;
        QTest::newRow("drop-down list") << true;
    }
    void theFieldStaysEnteredMeanwhile() {
        QFETCH(bool, dropDown);
        Program p;
        QVERIFY(Start(p));
        // Enters the precision field with nothing typed, so its placeholder is cleared.
        p.type(p.precisiont, QString());
        // A second top-level window on the stack, shown only in the first row and destroyed at the
        // end of the test.
        QWidget other;
        if (dropDown) {
            // Alt+Down opens the drop-down list; the list's view lives in a popup window, which is
            // waited for until exposed.
            QTest::keyClick(p.precisiont, Qt::Key_Down, Qt::AltModifier);
            QVERIFY(QTest::qWaitForWindowExposed(p.precisiont->view()->window()));
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        // With the keyboard elsewhere the field still shows empty and black: losing the focus to a
        // popup or another window does not count as leaving the field.
        QCOMPARE(p.precisiont->currentText(), QString());
        QCOMPARE(TextColour(p.precisiont->lineEdit()), kBlack);
        if (dropDown) {
            // Escape closes the list without choosing an item, so the text stays empty.
            QTest::keyClick(p.precisiont->view(), Qt::Key_Escape);
        } else {
            p.randomform.activateWindow();
        }
        QVERIFY(QTest::qWaitForWindowActive(&p.randomform));
        // The focus comes back to the precision field itself, and a typed "7" goes straight into
        // it.
        QCOMPARE(QApplication::focusWidget(), p.precisiont);
        QCOMPARE(p.precisiont->currentText(), QString());
        QTest::keyClicks(p.precisiont, "7");
        QCOMPARE(p.precisiont->currentText(), QStringLiteral("7"));
    }

    // The key filters see every typed character against the whole text of the field.
    void keyFiltersLetNumbersThrough_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // A "-" is let through even inside the number, since only its presence in the text is
        // checked; "1-2" is refused later, when generating.
        QTest::newRow("minus inside a minimum") << "smallvalue"
                                                << "1-2"
                                                << "1-2";
        QTest::newRow("second minus") << "smallvalue"
                                      << "-5-"
                                      << "-5";
        // The second "." is dropped but the digit after it kept: "1.2.3" becomes "1.23".
        QTest::newRow("second point") << "smallvalue"
                                      << "1.2.3"
                                      << "1.23";
        // Only digits, "-" and "." get in: "a+e 7," leaves "7".
        QTest::newRow("letters, plus, blank") << "smallvalue"
                                              << "a+e 7,"
                                              << "7";
        QTest::newRow("maximum") << "bigvalue"
                                 << "-0.5x"
                                 << "-0.5";
        QTest::newRow("precision point") << "precisiont"
                                         << "0.5"
                                         << "0.5";
        // A lone "." is accepted; warningLeavesEverythingUnchanged shows that it reads as a
        // precision of zero.
        QTest::newRow("lone point") << "precisiont"
                                    << "."
                                    << ".";
        // The precision field takes no "-" at all.
        QTest::newRow("no minus in precision") << "precisiont"
                                               << "-1"
                                               << "1";
        QTest::newRow("second point in precision") << "precisiont"
                                                   << "0..1."
                                                   << "0.1";
    }
    void keyFiltersLetNumbersThrough() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Program p;
        QVERIFY(Start(p));
        QWidget* edit = p.field(field);
        p.type(edit, typed);
        QCOMPARE(p.text(edit), expected);
    }

    // Backspace and the navigation keys work; a second "-" or "." is refused even when the
    // selection covers the first one.
    void keyFiltersLookAtTheWholeText_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("second");
        QTest::newRow("minus") << "smallvalue"
                               << "-5"
                               << "-";
        QTest::newRow("point") << "bigvalue"
                               << "0.5"
                               << ".";
        QTest::newRow("point in precision") << "precisiont"
                                            << "0.5"
                                            << ".";
    }
    void keyFiltersLookAtTheWholeText() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, second);
        Program p;
        QVERIFY(Start(p));
        QWidget* edit = p.field(field);
        // The extra "9" and the Backspace check that Backspace removes the last character, leaving
        // typed.
        p.type(edit, typed + u'9');
        QTest::keyClick(edit, Qt::Key_Backspace);
        // From the end, Shift+Home selects the whole text, so the refused character would have
        // replaced the "-" or "." it already holds.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier); // selects all of it
        QTest::keyClicks(edit, second);
        QCOMPARE(p.text(edit), typed);
        QTest::keyClicks(edit, "8"); // the selection was still there and is replaced
        QCOMPARE(p.text(edit), QStringLiteral("8"));
        QTest::keyClick(edit, Qt::Key_Home);
        // With the text reduced to "8" there is no "-" or "." left, so one goes in at the start:
        // "-" gives "-8".
        QTest::keyClicks(edit, second); // one is allowed, wherever the caret is
        QCOMPARE(p.text(edit), second + u'8');
    }

    // The window has no default button, and Enter adds nothing to the precision list.
    void enterGeneratesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("minimum") << "smallvalue";
        QTest::newRow("maximum") << "bigvalue";
        QTest::newRow("precision") << "precisiont";
    }
    void enterGeneratesNothing() {
        QFETCH(QString, field);
        Program p;
        QVERIFY(Start(p));
        // Valid entries, so pressing Enter could draw if it reached the button.
        p.enter("1", "6", "5");
        QWidget* edit = p.field(field);
        edit->setFocus(Qt::TabFocusReason);
        // Both the main Return key and the keypad Enter are tried.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(p.randomvalue->text(), QString());
        QCOMPARE(p.randrecord->toPlainText(), QString());
        // The list still has its 16 items: Enter inserted nothing into it.
        QCOMPARE(p.precisiont->count(), 16);
        QCOMPARE(p.precisiont->currentText(), QStringLiteral("5"));
        // No dialog was shown or asked for.
        QVERIFY(p.dialogs->log.isEmpty());
    }

    // X11 sends Delete with the text "\x7f" (Ctrl+A with "\x01"): such keys edit as usual
    // instead of being taken for typed characters.
    void controlKeysEditAsUsual_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        // Two rows per field, named after it: caret only, and everything selected first.
        for (const char* field : {"smallvalue", "bigvalue", "precisiont"}) {
            QTest::addRow("%s, caret", field) << field << false << "2.5";
            QTest::addRow("%s, selection", field) << field << true << "";
        }
    }
    void controlKeysEditAsUsual() {
        QFETCH(QString, field);
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
        Program p;
        QVERIFY(Start(p));
        QWidget* edit = p.field(field);
        // "12.5" with the caret then put before the "1".
        p.type(edit, "12.5");
        QTest::keyClick(edit, Qt::Key_Home);
        if (selectAll)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, QStringLiteral("\x01"),
                                Qt::ControlModifier);
        // Delete carrying "\x7f" removes the character after the caret: "12.5" becomes "2.5", or
        // an empty field when everything was selected.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, QStringLiteral("\x7f"),
                            Qt::NoModifier);
        QCOMPARE(p.text(edit), expected);
    }

    // One key event may carry several characters (a compose sequence, a tool typing for the
    // user): the admissible ones go in, each checked against the text as it grows.
    void severalCharactersInOneKey_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Traced as the text grows: 1, "a" dropped, "-" in (none yet), 2, ".", 3, second "-" and
        // second "." dropped, 4, giving "1-2.34".
        QTest::newRow("minimum") << "smallvalue"
                                 << "1a-2.3-.4"
                                 << "1-2.34";
        // The literal is split so that "\x7f" ends before the "6" instead of running on as one hex
        // escape; the control character is dropped and "56" remains.
        QTest::newRow("maximum, control character inside") << "bigvalue"
                                                           << "5\x7f"
                                                              "6"
                                                           << "56";
        // The minus is refused in precision and the second "." too: "0-.5.1" becomes "0.51".
        QTest::newRow("precision") << "precisiont"
                                   << "0-.5.1"
                                   << "0.51";
    }
    void severalCharactersInOneKey() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Program p;
        QVERIFY(Start(p));
        QWidget* edit = p.field(field);
        // Focuses the field and clears its placeholder before the one event arrives.
        p.type(edit, "");
        // A single press with no known key carries the whole string, as a compose sequence or a
        // typing tool would.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, text, Qt::NoModifier);
        QCOMPARE(p.text(edit), expected);
    }

    // The wheel over the precision list changes it only while it has the focus.
    void wheelChangesOnlyTheFocusedPrecision() {
        Program p;
        QVERIFY(Start(p));
        // Sends one wheel notch to the precision combo box only.
        const auto wheel = [&p] {
            // A wheel event that is not the window system's own goes to its target only.
            QComboBox* target = p.precisiont;
            const QPointF at = target->rect().center();
            // An angle delta of (0, -120) is one notch of the wheel turned down.
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        // Without the focus the wheel changes nothing and the focus stays on the minimum field.
        wheel();
        QCOMPARE(p.precisiont->currentText(), kPrecisionHint);
        QCOMPARE(QApplication::focusWidget(), p.smallvalue);

        p.precisiont->setFocus(Qt::TabFocusReason);
        wheel();
        // With the focus, one notch down changes the precision from the placeholder to "1".
        QCOMPARE(p.precisiont->currentText(), QStringLiteral("1"));
    }

    // Enter on the focused generate button clicks it, as Space does.
    void enterOnTheButtonGenerates_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOnTheButtonGenerates() {
        QFETCH(int, key);
        Program p;
        QVERIFY(Start(p));
        p.enter("4", "4", "1");
        p.button1->setFocus(Qt::TabFocusReason);
        // Space carries " ", and Return and keypad Enter both carry "\r".
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, p.button1, Qt::Key(key), text, modifiers);
        // Equal minimum and maximum make the draw certain: "4", and "4 " in the record.
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("4 "));
        QCOMPARE(p.randomvalue->text(), QStringLiteral("4"));
    }

    void generateAppendsOneNumberAndOneBlankPerPress_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QStringList>("possible");
        // possible lists every value from minimum to maximum in steps of precision, written as the
        // program writes it: 0.5 to 2 by 0.5 gives "1", not "1.0".
        QTest::newRow("whole") << "1"
                               << "6"
                               << "1" << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("fraction") << "0.5"
                                  << "2"
                                  << "0.5" << QStringList{"0.5", "1", "1.5", "2"};
        QTest::newRow("one value") << "-7"
                                   << "-7"
                                   << "1" << QStringList{"-7"};
    }
    void generateAppendsOneNumberAndOneBlankPerPress() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, precision);
        QFETCH(QStringList, possible);
        Program p;
        QVERIFY(Start(p));
        p.enter(minimum, maximum, precision);
        QString expected;
        // After each of 150 presses the drawn value must be possible and the record must have
        // grown by exactly that number and one blank.
        for (int press = 0; press < 150; ++press) {
            QTest::mouseClick(p.button1, Qt::LeftButton);
            const QString number = p.randomvalue->text();
            QVERIFY2(possible.contains(number), qPrintable(number));
            expected += number + u' ';
            QCOMPARE(p.randrecord->toPlainText(), expected);
        }
        QVERIFY(p.dialogs->log.isEmpty());
        // The newest number is in view at the bottom of the box.
        QScrollBar* scroll = p.randrecord->verticalScrollBar();
        // 150 numbers are more than the box shows at once, so there is a scroll range, and it is
        // scrolled to its end.
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // A warning is shown and the handler ends with nothing changed.
    void warningLeavesEverythingUnchanged_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QString>("warning");
        // Every field empty: the empty minimum is the one warned about.
        QTest::newRow("all placeholders") << ""
                                          << ""
                                          << ""
                                          << "最小值不能为空！";
        QTest::newRow("no precision") << "1"
                                      << "2"
                                      << ""
                                      << "请输入精确度！";
        QTest::newRow("minimum above maximum") << "5"
                                               << "1"
                                               << "1"
                                               << "最小值不可大于最大值！";
        // A lone "." is taken as a precision of zero.
        QTest::newRow("precision zero") << "1"
                                        << "2"
                                        << "."
                                        << "精确度不能为0！";
    }
    void warningLeavesEverythingUnchanged() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, precision);
        QFETCH(QString, warning);
        Program p;
        QVERIFY(Start(p));
        // One good draw first, so there is a value and a record that the warning must leave alone.
        p.enter("4", "4", "1");
        QTest::mouseClick(p.button1, Qt::LeftButton);
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("4 "));
        for (QWidget* field : {p.field("smallvalue"), p.field("bigvalue"), p.field("precisiont")}) {
            // A Tab focus selects the whole entry, and Backspace then empties the field for the
            // row's entries.
            field->setFocus(Qt::TabFocusReason); // selects the whole entry
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        p.enter(minimum, maximum, precision);

        QTest::mouseClick(p.button1, Qt::LeftButton);
        // Exactly one message, a warning with the row's text, and the earlier "4" survives in both
        // places.
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("警告"));
        QCOMPARE(p.dialogs->messages[0].text, warning);
        QCOMPARE(p.randomvalue->text(), QStringLiteral("4"));
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("4 "));
    }

    void badEntryGivesTheFailureReport() {
        Program p;
        QVERIFY(Start(p));
        // "1-2" gets through the key filter but cannot be read as a number.
        p.enter("1-2", "5", "1");
        QTest::mouseClick(p.button1, Qt::LeftButton);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("Tavrin"));
        // The failure report carries the entry quoted; nothing is drawn or recorded.
        QCOMPARE(p.dialogs->messages[0].text,
                 QStringLiteral("'1-2' is not a valid floating point value."));
        QCOMPARE(p.randomvalue->text(), QString());
        QCOMPARE(p.randrecord->toPlainText(), QString());
        // The program goes on: the next press with good entries draws.
        p.type(p.smallvalue, QString());
        QTest::keyClick(p.smallvalue, Qt::Key_End);
        QTest::keyClick(p.smallvalue, Qt::Key_Backspace);
        QTest::keyClick(p.smallvalue, Qt::Key_Backspace);
        QTest::mouseClick(p.button1, Qt::LeftButton);
        // With 1, 5 and 1 the draw succeeds: the record is just the new number and a blank.
        QCOMPARE(p.randrecord->toPlainText(), p.randomvalue->text() + u' ');
    }

    // Every shortcut reaches its command wherever the focus is among the fields.
    void shortcutsActFromEveryField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("helpShown");
        for (const char* field : {"smallvalue", "bigvalue", "precisiont"}) {
            // QTest::newRow returns a reference to the new row; the lambda hands back its address
            // so each line can stream into *row(...). Names read like "F1 smallvalue".
            const auto row = [field](const char* key) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    QString::fromLatin1(key), QString::fromLatin1(field))));
            };
            *row("F1") << field << int(Qt::Key_F1) << QStringList{"open"} << "9 " << false;
            *row("F2") << field << int(Qt::Key_F2) << QStringList{"save", "保存成功"} << "3 "
                       << false;
            *row("F3") << field << int(Qt::Key_F3) << QStringList{} << "3 " << true;
            *row("F4") << field << int(Qt::Key_F4) << QStringList{"open"} << "3 9 " << false;
            *row("F9") << field << int(Qt::Key_F9) << QStringList{} << "" << false;
            *row("F11") << field << int(Qt::Key_F11) << QStringList{"关于本软件"} << "3 " << false;
        }
    }
    void shortcutsActFromEveryField() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QStringList, log);
        QFETCH(QString, record);
        QFETCH(bool, helpShown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteFile(dir.filePath("nine.rand"), "9 "));
        Program p;
        p.dialogs->openAnswer = dir.filePath("nine.rand");
        p.dialogs->saveAnswer = dir.filePath("saved.txt");
        QVERIFY(Start(p));
        // 3, 3 and 3 make the draw certain, so the record is "3 " before the shortcut.
        p.enter("3", "3", "3");
        QTest::mouseClick(p.button1, Qt::LeftButton);
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("3 "));

        QWidget* edit = p.field(field);
        edit->setFocus(Qt::TabFocusReason);
        // The key goes to the field itself; the shortcut must still fire from there.
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(p.dialogs->log, log);
        QCOMPARE(p.randrecord->toPlainText(), record);
        QCOMPARE(p.helpf.isVisible(), helpShown);
        QCOMPARE(p.text(edit), QStringLiteral("3")); // the key typed nothing into the field
    }

    void saveWritesTheRecord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        // An empty record writes an empty file over "old contents", and a typed line break is
        // written as "\r\n".
        QTest::newRow("drawn numbers") << "3 5 " << QByteArray("3 5 ");
        QTest::newRow("empty record") << "" << QByteArray();
        QTest::newRow("typed line break") << "1\n2" << QByteArray("1\r\n2");
    }
    void saveWritesTheRecord() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("record.rand");
        // The file starts with other contents, so the test shows that a save replaces them rather
        // than appending.
        QVERIFY(WriteFile(path, "old contents"));
        Program p;
        p.dialogs->saveAnswer = path;
        QVERIFY(Start(p));
        p.randrecord->setFocus(Qt::TabFocusReason);
        for (const QChar c : typed) {
            if (c == u'\n')
                QTest::keyClick(p.randrecord, Qt::Key_Return);
            else
                QTest::keyClicks(p.randrecord, QString(c));
        }
        QTest::keyClick(p.randrecord, Qt::Key_F2);
        // The saved bytes are compared exactly, line endings included.
        QCOMPARE(ReadFile(path), bytes);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Information);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("保存成功"));
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("记录保存成功！"));
    }

    // A save over a file that another program (or a second copy of this one) changed since it
    // was read asks first: 是 reads it again, 否 saves under the name then chosen, 取消 saves
    // nothing. A file as it was read is saved over without the question.
    void aFileChangedOnDiskIsAskedAbout_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("record");
        // Unchanged: no question is asked and the record "1 2 9 " is written; the Cancel answer
        // goes unused.
        QTest::newRow("unchanged")
            << false << int(DialogSeam::Choice::Cancel) << QByteArray("1 2 9 ") << "1 2 9 ";
        // Changed and cancelled: the other program's contents stay on disk and the record keeps "9
        // ".
        QTest::newRow("取消") << true << int(DialogSeam::Choice::Cancel) << QByteArray("1 2 3 4 ")
                              << "1 2 9 ";
        // Changed and read again: the record takes the new contents and nothing is written.
        QTest::newRow("是, read again")
            << true << int(DialogSeam::Choice::Yes) << QByteArray("1 2 3 4 ") << "1 2 3 4 ";
        // Changed and saved under a name chosen again, here the same path: the record overwrites
        // the file.
        QTest::newRow("否, the same name chosen again")
            << true << int(DialogSeam::Choice::No) << QByteArray("1 2 9 ") << "1 2 9 ";
    }
    void aFileChangedOnDiskIsAskedAbout() {
        QFETCH(bool, changed);
        QFETCH(int, choice);
        QFETCH(QByteArray, file);
        QFETCH(QString, record);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("shared.rand");
        QVERIFY(WriteFile(path, "1 2 "));
        Program p;
        p.dialogs->openAnswer = path;
        p.dialogs->saveAnswer = path;
        p.dialogs->choiceAnswer = static_cast<DialogSeam::Choice>(choice);
        QVERIFY(Start(p));
        // F1 reads "1 2 " in; Ctrl+End and the typed "9 " make the record "1 2 9 ".
        QTest::keyClick(p.smallvalue, Qt::Key_F1);
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.randrecord, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(p.randrecord, QStringLiteral("9 "));
        if (changed)
            QVERIFY(WriteFile(path, "1 2 3 4 "));
        QTest::keyClick(p.randrecord, Qt::Key_F2);
        // The question is asked only when the file changed.
        QCOMPARE(p.dialogs->questions.size(), changed ? 1 : 0);
        QCOMPARE(ReadFile(path), file);
        QCOMPARE(p.randomform.record(), record);
    }

    void saveFailureShowsNoSuccess() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder that does not exist, so the file cannot be created.
        const QString path = dir.filePath("no such folder/record.txt");
        Program p;
        p.dialogs->saveAnswer = path;
        QVERIFY(Start(p));
        QTest::keyClick(p.smallvalue, Qt::Key_F2);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("Tavrin"));
        QVERIFY2(p.dialogs->messages[0].text.startsWith(QStringLiteral("Cannot create file \"")),
                 qPrintable(p.dialogs->messages[0].text));
        // One critical report, no success message, and no file left behind.
        QVERIFY(!QFile::exists(path));
    }

    void readAndAddTakeTheFile_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        // Reading replaces the record with the file; adding appends the file after it, or to an
        // empty record.
        QTest::newRow("read replaces") << "3 5 " << int(Qt::Key_F1) << "7 9 ";
        QTest::newRow("add appends") << "3 5 " << int(Qt::Key_F4) << "3 5 7 9 ";
        QTest::newRow("add to empty") << "" << int(Qt::Key_F4) << "7 9 ";
    }
    void readAndAddTakeTheFile() {
        QFETCH(QString, record);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteFile(dir.filePath("saved.rand"), "7 9 "));
        Program p;
        p.dialogs->openAnswer = dir.filePath("saved.rand");
        QVERIFY(Start(p));
        p.randrecord->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(p.randrecord, record);
        QTest::keyClick(p.randrecord, Qt::Key(key));
        QCOMPARE(p.randrecord->toPlainText(), expected);
        // A read or add that works shows no message.
        QVERIFY(p.dialogs->messages.isEmpty());
    }

    void missingFileGivesTheFailureReport_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("read") << int(Qt::Key_F1);
        QTest::newRow("add") << int(Qt::Key_F4);
    }
    void missingFileGivesTheFailureReport() {
        QFETCH(int, key);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Program p;
        p.dialogs->openAnswer = dir.filePath("not there.rand");
        QVERIFY(Start(p));
        // The record is set directly, so a failed read is seen by it staying "3 5 ".
        p.randrecord->setPlainText(QStringLiteral("3 5 "));
        QTest::keyClick(p.smallvalue, Qt::Key(key));
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(p.dialogs->messages[0].title, QStringLiteral("Tavrin"));
        // One critical "File not found." for both commands, and the record is kept.
        QCOMPARE(p.dialogs->messages[0].text, QStringLiteral("File not found."));
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("3 5 "));
    }

    // A file named on the command line reads as the one chosen for 打开记录: the same record,
    // warnings and failure reports, over the window, which stays.
    void commandLineFileReadsAsOpening_data() {
        // A null QByteArray means no file is written; QByteArray("") would not be null.
        QTest::addColumn<QByteArray>("bytes"); // null: there is no such file
        QTest::addColumn<bool>("folder");
        QTest::newRow("numbers") << QByteArray("7 9 ") << false;
        QTest::newRow("two lines") << QByteArray("7 9 \r\n12 ") << false;
        QTest::newRow("GBK") << QByteArray("\xb5\xda\xd2\xbb 3 ") << false;
        QTest::newRow("unreadable places") << QByteArray("7 \x81\x30 9 ") << false;
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("a folder") << QByteArray() << true;
    }
    void commandLineFileReadsAsOpening() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A name with non-ASCII characters and a blank, as a real record file may have.
        const QString path = dir.filePath(QStringLiteral("三年二班 记录.rand"));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else if (!bytes.isNull())
            QVERIFY(WriteFile(path, bytes));

        // opened reads through F1 and the fake's answer, named through openRecordFile as a
        // command-line file; both start with "3 5 " so their results can be compared.
        Program opened;
        opened.dialogs->openAnswer = path;
        QVERIFY(Start(opened));
        opened.randrecord->setPlainText(QStringLiteral("3 5 "));
        QTest::keyClick(opened.smallvalue, Qt::Key_F1);

        Program named;
        QVERIFY(Start(named));
        named.randrecord->setPlainText(QStringLiteral("3 5 "));
        named.randomform.openRecordFile(path);

        QCOMPARE(named.randrecord->toPlainText(), opened.randrecord->toPlainText());
        QCOMPARE(named.dialogs->messages.size(), opened.dialogs->messages.size());
        for (qsizetype i = 0; i < named.dialogs->messages.size(); ++i) {
            QCOMPARE(named.dialogs->messages[i].icon, opened.dialogs->messages[i].icon);
            QCOMPARE(named.dialogs->messages[i].title, opened.dialogs->messages[i].title);
            QCOMPARE(named.dialogs->messages[i].text, opened.dialogs->messages[i].text);
            // Every report of the command-line read is shown over the main window.
            QCOMPARE(named.dialogs->messages[i].parent, &named.randomform);
        }
        // Missing file or folder: a single critical report and the record kept.
        if (bytes.isNull()) {
            QCOMPARE(named.dialogs->messages.size(), 1);
            QCOMPARE(named.dialogs->messages[0].icon, QMessageBox::Critical);
            QCOMPARE(named.randrecord->toPlainText(), QStringLiteral("3 5 "));
        } else if (bytes == "7 9 ") {
            // The plain file gives exactly its text as the record.
            QCOMPARE(named.randrecord->toPlainText(), QStringLiteral("7 9 "));
        }
        // The main window stays shown after the read, whether it worked or not.
        QVERIFY(named.randomform.isVisible());
    }

    void recordFileArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // relative to the working folder
        // Arguments after the program name: options starting with "-" are skipped, "--" ends them
        // so "-a.rand" counts, and only the first file is taken.
        QTest::newRow("none") << QStringList{"tavrin"} << QString();
        QTest::newRow("a file") << QStringList{"tavrin", "三年二班.rand"} << "三年二班.rand";
        QTest::newRow("the first of two") << QStringList{"tavrin", "a.rand", "b.rand"} << "a.rand";
        QTest::newRow("after an option") << QStringList{"tavrin", "--x", "a.rand"} << "a.rand";
        QTest::newRow("after --") << QStringList{"tavrin", "--", "-a.rand"} << "-a.rand";
        QTest::newRow("options alone") << QStringList{"tavrin", "-x", "--"} << QString();
        // An absolute path is taken as it is, blank included.
        QTest::newRow("absolute") << QStringList{"tavrin", QDir::rootPath() + "x y/a.txt"}
                                  << QDir::rootPath() + "x y/a.txt";
    }
    void recordFileArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // No file gives a null QString; a relative one is made absolute against the working
        // folder, an absolute one stays as given.
        QCOMPARE(tavrin::RecordFileArgument(arguments),
                 expected.isEmpty() ? QString() : QDir::current().absoluteFilePath(expected));
    }

    void cancelledDialogsChangeNothing_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("read") << int(Qt::Key_F1);
        QTest::newRow("save") << int(Qt::Key_F2);
        QTest::newRow("add") << int(Qt::Key_F4);
    }
    void cancelledDialogsChangeNothing() {
        QFETCH(int, key);
        Program p; // the fake answers every file dialog with an empty name: cancelled
        QVERIFY(Start(p));
        p.randrecord->setPlainText(QStringLiteral("3 5 "));
        QTest::keyClick(p.smallvalue, Qt::Key(key));
        // Exactly one file dialog per key, then nothing else: no message and the record unchanged.
        QCOMPARE(p.dialogs->log.size(), 1);
        QVERIFY(p.dialogs->messages.isEmpty());
        QCOMPARE(p.randrecord->toPlainText(), QStringLiteral("3 5 "));
    }

    void helpShowsOneWindowAndHidesOnClose() {
        Program p;
        QVERIFY(Start(p));
        // The help window is hidden until asked for.
        QVERIFY(!p.helpf.isVisible());
        QTest::keyClick(p.smallvalue, Qt::Key_F3);
        QVERIFY(QTest::qWaitForWindowActive(&p.helpf));
        p.randomform.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.randomform));
        // F3 with the help window already open brings the same one forward rather than a second.
        QTest::keyClick(p.smallvalue, Qt::Key_F3);
        QVERIFY(QTest::qWaitForWindowActive(&p.helpf));
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += window->isVisible() && qobject_cast<Thelpf*>(window) != nullptr;
        QCOMPARE(shown, 1);
        // The help window opens at (260, 104).
        QCOMPARE(p.helpf.pos(), QPoint(260, 104));

        // Modeless: the main window draws while the help window stays open.
        p.randomform.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.randomform));
        // Drawing while the help window is shown proves it does not block the main window.
        p.enter("2", "2", "1");
        QTest::mouseClick(p.button1, Qt::LeftButton);
        QCOMPARE(p.randomvalue->text(), QStringLiteral("2"));
        QVERIFY(p.helpf.isVisible());

        // close() returns true when the close is accepted; it only hides the window, and F3 shows
        // the same object again.
        QVERIFY(p.helpf.close());
        QVERIFY(!p.helpf.isVisible());
        QTest::keyClick(p.smallvalue, Qt::Key_F3);
        QVERIFY(p.helpf.isVisible());
    }

    void aboutBoxNamesTheTool() {
        Program p;
        QVERIFY(Start(p));
        QTest::keyClick(p.smallvalue, Qt::Key_F11);
        QCOMPARE(p.dialogs->messages.size(), 1);
        QCOMPARE(p.dialogs->messages[0].icon, QMessageBox::Information);
        const QStringList lines = p.dialogs->messages[0].text.split(u'\n');
        // Five lines; the first four are compared here and the last is left unchecked.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.mid(0, 4), (QStringList{"软件名称：Tavrin", "软件版本：V1.4", "作者：Olvek",
                                               "作者邮箱：" + tavrin::ContactAddress()}));
        // The contact address must hold an "@", whatever else it reads.
        QVERIFY(tavrin::ContactAddress().contains(u'@'));
    }

    // Closing the main window ends the message loop, even with the help window open.
    void closingTheMainWindowEndsTheProgram_data() {
        QTest::addColumn<bool>("helpOpen");
        QTest::newRow("help hidden") << false;
        QTest::newRow("help open") << true;
    }
    void closingTheMainWindowEndsTheProgram() {
        QFETCH(bool, helpOpen);
        Program p;
        QVERIFY(Start(p));
        if (helpOpen)
            QTest::keyClick(p.smallvalue, Qt::Key_F3);
        QCOMPARE(p.helpf.isVisible(), helpOpen);
        // Counts lastWindowClosed while the loop runs.
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        // The close is queued so it runs inside exec(), once the loop has started.
        QTimer::singleShot(0, &p.randomform, &QWidget::close);
        // After 5000 ms the loop is ended with 1, so a hang fails the test instead of blocking the
        // suite.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // it hung
        // exec() returns 0 only when closing the main window ended the loop itself, help window
        // open or not.
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastWindowClosed.count(), 1);
    }
};

// Creates the QApplication and runs every private slot in declaration order, each data row
// separately.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
