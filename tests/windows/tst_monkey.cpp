// A long random session at the main window: typed keys, mouse clicks and menu commands in a
// seeded order, with the file dialogs answered at random from a temporary folder. After every
// step the record, the three input fields, the focus and the dialogs asked are compared with a
// plain model of the same steps.
//
// TAVRIN_MONKEY_SEED (default 20261216) and TAVRIN_MONKEY_STEPS (default 3000) choose the
// session; the same seed gives the same steps, however fast the machine is.
#include "Unit1.h"
#include "Unit2.h"
#include "fakedialogs.h"
#include "mainwindowdriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>

using tavrin::Thelpf;
using tavrin::Trandomform;

namespace {

// Placeholder texts of the three fields, looked up through hint(). A field must hold exactly this
// text, in grey, whenever it is empty and lacks the focus, and never while it has the focus.
const QString kMinimumHint = QStringLiteral("在这里输入最小值");
const QString kMaximumHint = QStringLiteral("在这里输入最大值");
const QString kPrecisionHint = QStringLiteral("请输入精确度");
// Message titles the fake's recorded messages are matched against. kFailureTitle, kSavedTitle and
// kAboutTitle also stand as entries in the dialog lists that applyCommand expects.
const QString kWarningTitle = QStringLiteral("警告");
const QString kFailureTitle = QStringLiteral("Tavrin");
const QString kSavedTitle = QStringLiteral("保存成功");
const QString kAboutTitle = QStringLiteral("关于本软件");
// snapshotFields counts a field as grey only when its palette's Text colour is exactly this RGB
// value.
const QColor kGrey(128, 128, 128);

// An unset, blank, negative or non-numeric variable fails toULongLong and gives the fallback.
// Surrounding blanks are trimmed first, so " 42 " reads as 42.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).trimmed().toULongLong(&ok);
    return ok ? value : fallback;
}

// Shows a text in one line: line breaks and other control characters as escapes, long texts cut.
QString Shown(const QString& text, qsizetype limit = 80) {
    // The limit cuts the text before escaping, so the result can be longer than the limit. For
    // example, "a\nb" becomes "a\\nb" in quotes, and a byte 0x1a becomes \x1a.
    QString out;
    for (const QChar c : text.left(limit)) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > limit)
        out += QStringLiteral("...");
    return u'"' + out + u'"';
}

// The loop counts the common prefix; when one text begins the other, the position is the shorter
// length. Both excerpts start 30 characters before it. For "1 2 3" against "1 2 4", the position
// is 4 and both excerpts start at 0.
QString Difference(const QString& got, const QString& want) {
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 30);
    return QStringLiteral("first difference at %1 (%2 characters, the model has %3): %4 against %5")
        .arg(at)
        .arg(got.size())
        .arg(want.size())
        .arg(Shown(got.mid(from), 100), Shown(want.mid(from), 100));
}

// The record after adding a file's text: a blank goes between two ends that would run together.
QString ModelAdd(const QString& record, const QString& fileText) {
    // Only a blank or a line feed counts as a separator; a tab or carriage return does not. For
    // example, "7 9" plus "12" gives "7 9 12", and "7 9 " plus "12" gives "7 9 12". An empty side
    // gives the other side unchanged.
    const auto separates = [](QChar c) { return c == u' ' || c == u'\n'; };
    if (!record.isEmpty() && !fileText.isEmpty() && !separates(record.back()) &&
        !separates(fileText.front()))
        return record + u' ' + fileText;
    return record + fileText;
}

// The widgets that can hold the main window's focus, in their Tab order.
enum class Place { Minimum, Maximum, Precision, Button, Latest, Record, Elsewhere };
// Following wraps modulo this count, so the cycle covers the first six places and never yields
// Elsewhere. Tab from Record gives Minimum, and Shift+Tab from Minimum gives Record.
constexpr int kPlaces = 6;
// Indexed by Place value. These are the object names the constructor looks the widgets up by, and
// they appear in every failure message.
constexpr std::array<const char*, 7> kPlaceNames{
    "smallvalue", "bigvalue", "precisiont", "Button1", "randomvalue", "randrecord", "elsewhere"};

// The three field places are also the indexes into fields_ and into every FieldState array, so
// their order in Place must stay first.
bool IsField(Place place) {
    return place == Place::Minimum || place == Place::Maximum || place == Place::Precision;
}

Place Following(Place place, bool backwards) {
    const int at = static_cast<int>(place);
    return static_cast<Place>(backwards ? (at + kPlaces - 1) % kPlaces : (at + 1) % kPlaces);
}

// What a field shows and where its caret and selection are.
struct FieldState {
    QString text;
    bool grey = false;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

// The menu commands, their shortcuts and actions.
enum class Command { Read, Save, Add, Clear, Help, About };
// action is the object name of the QAction that trigger() fires, key is the shortcut pressed
// instead, and name is used only in step notes. kCommands and actions_ are indexed by Command
// value, so their order must match the enum.
struct CommandInfo {
    const char* action;
    Qt::Key key;
    const char* name;
};
constexpr std::array<CommandInfo, 6> kCommands{{
    {"opening", Qt::Key_F1, "read"},
    {"saving", Qt::Key_F2, "save"},
    {"adding", Qt::Key_F4, "add"},
    {"clearing", Qt::Key_F9, "clear"},
    {"helping", Qt::Key_F3, "help"},
    {"about", Qt::Key_F11, "about"},
}};

// A record file the session starts with: the bytes written and the text a read gives back.
struct SeedFile {
    const char* name;
    QByteArray bytes;
    QString text;
};

// Each entry's text is what Read or Add puts into the model for that file. Saves later add their
// own paths to files_ with the record's text.
QList<SeedFile> SeedFiles() {
    QString numbers;
    // n * 37 % 1000 - 500 stays within -500 to 499; for instance, n = 0 gives -500 and n = 1 gives
    // -463. Numbers are added until the text reaches 6000 characters.
    for (int n = 0; numbers.size() < 6000; ++n)
        numbers += QString::number(n * 37 % 1000 - 500) + u' ';
    numbers.chop(1); // ends in a digit
    QString lines;
    // Every seventh number ends a line. The bytes then get CR LF line ends while the expected text
    // keeps the plain line feeds.
    for (int n = 0; lines.size() < 5000; ++n)
        lines += QString::number(n) + (n % 7 == 6 ? u'\n' : u' ');
    QByteArray linesBytes = lines.toUtf8();
    linesBytes.replace("\n", "\r\n");
    const QString run(4500, u'9'); // one long number, no blank to break it at
    return {
        {"seven.rand", "7 9 ", QStringLiteral("7 9 ")},
        {"tail.txt", "12 -3.5", QStringLiteral("12 -3.5")},
        {"lines.rand", "1\r\n2\r\n\r\n3", QStringLiteral("1\n2\n\n3")},
        {"bare line ends.txt", "4\n5\r6\r", QStringLiteral("4\n56")},
        {"ctrl-z.rand",
         "5 6 \x1a"
         "7 8",
         QStringLiteral("5 6 ")},
        {"empty.rand", QByteArray(), QString()},
        {"blank first.txt", " 8 ", QStringLiteral(" 8 ")},
        {"chinese.rand", QStringLiteral("记录：3 4\r\n").toUtf8(), QStringLiteral("记录：3 4\n")},
        {"numbers.rand", numbers.toUtf8(), numbers},
        {"many lines.txt", linesBytes, lines},
        {"run.txt", run.toUtf8(), run},
    };
}

// Fails when the file cannot be opened or when fewer bytes are written than asked.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The drawn number lies between the minimum and the maximum, when both read as plain numbers.
bool WithinBounds(const QString& number, const QString& minimum, const QString& maximum) {
    // The C locale fixes "." as the decimal separator. A drawn value that does not parse, or is
    // infinite or NaN, fails. When either bound does not parse, no range can be checked and the
    // result is true.
    const QLocale c = QLocale::c();
    bool ok = false;
    const double value = c.toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return false;
    bool minimumOk = false;
    bool maximumOk = false;
    const double low = c.toDouble(minimum, &minimumOk);
    const double high = c.toDouble(maximum, &maximumOk);
    if (!minimumOk || !maximumOk)
        return true;
    // The tolerance is relative to the larger magnitude. For bounds -40 and 59 it is 1e-9 * 59 =
    // 5.9e-8.
    const double slack = 1e-9 * std::max({1.0, std::fabs(low), std::fabs(high)});
    return value >= low - slack && value <= high + slack;
}

// Drives one window through a seeded session and keeps the model that each step is checked
// against. prepare() must succeed before run().
class Session {
public:
    Session(std::uint32_t seed, std::uint64_t steps) : seed_(seed), steps_(steps), random_(seed) {
        // The raw pointer is taken before the move, because fake is empty afterwards. The fake
        // itself goes to the window.
        auto fake = std::make_unique<FakeDialogs>();
        dialogs_ = fake.get();
        randomform_ = std::make_unique<Trandomform>(std::move(fake));
        randomform_->setHelpWindow(&helpf_);
        // The third field is the combo box's own line edit; the combo itself is kept separately so
        // placeOf can treat either as Precision.
        fields_ = {Child<QLineEdit>(randomform_.get(), "smallvalue"),
                   Child<QLineEdit>(randomform_.get(), "bigvalue"),
                   Child<QComboBox>(randomform_.get(), "precisiont")->lineEdit()};
        precisiont_ = Child<QComboBox>(randomform_.get(), "precisiont");
        button_ = Child<QPushButton>(randomform_.get(), "Button1");
        randomvalue_ = Child<QLineEdit>(randomform_.get(), "randomvalue");
        randrecord_ = Child<QWidget>(randomform_.get(), "randrecord");
        for (const CommandInfo& info : kCommands)
            actions_.push_back(Child<QAction>(randomform_.get(), info.action));
    }

    // Restores the interval read when doubleClick_ was initialised, before prepare shortened it.
    ~Session() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClick_); }

    // Writes the starting files; false when the temporary folder cannot hold them.
    bool prepare() {
        // The short interval must be in place before any click. oneStep waits twice this long
        // after a double-click.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
        // "a folder" exists so that a dialog answer can name a folder instead of a file. missing_
        // and missingFolder_ are never created, so reads and saves with those answers fail.
        if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("a folder")))
            return false;
        for (const SeedFile& file : SeedFiles()) {
            const QString path = dir_.filePath(QString::fromUtf8(file.name));
            if (!WriteFile(path, file.bytes))
                return false;
            files_.insert(path, file.text);
        }
        folder_ = dir_.filePath(QStringLiteral("a folder"));
        missing_ = dir_.filePath(QStringLiteral("not there.rand"));
        missingFolder_ = dir_.filePath(QStringLiteral("no such folder/record.txt"));
        randomform_->show();
        // Keys and clicks go to this window, so the session only starts once it is active;
        // otherwise prepare returns false.
        return QTest::qWaitForWindowActive(randomform_.get());
    }

    // Runs the session; an empty text when every step matched the model, else what went wrong.
    QString run() {
        QElapsedTimer clock;
        clock.start();
        // The untouched window is checked first, with step 0 in the report.
        if (const QString wrong =
                checkFields(snapshotFields(), placeOf(randomform_->focusWidget()));
            !wrong.isEmpty())
            return report(0, QStringLiteral("at the start: ") + wrong);
        // Stops at the first step that disagrees with the model. When every step passes, step_ - 1
        // equals steps_.
        for (step_ = 1; step_ <= steps_; ++step_) {
            if (const QString wrong = oneStep(); !wrong.isEmpty())
                return report(step_, wrong);
        }
        qInfo("tavrin monkey: %llu steps in %lld ms: %d numbers drawn, %d warnings, %d failures "
              "on drawing, %d reads, %d adds, %d saves, %d dialog failures, longest record %lld",
              static_cast<unsigned long long>(step_ - 1), clock.elapsed(), drawn_, warned_,
              failedDraws_, reads_, adds_, saves_, fileFailures_, static_cast<long long>(longest_));
        return {};
    }

private:
    // One step, random or the next of a planned entry, and the comparison that follows it.
    QString oneStep() {
        // The focus and fields before the action are the base of the expectation. Clearing the
        // fake's log and messages leaves only this step's dialogs to compare.
        const Place focus = placeOf(randomform_->focusWidget());
        const std::array<FieldState, 3> before = snapshotFields();
        const QString latestBefore = randomvalue_->text();
        dialogs_->log.clear();
        dialogs_->messages.clear();

        // expected begins as the old state and is edited by the action below, then by the
        // placeholder rule once the focus moves.
        std::array<FieldState, 3> expected = before;
        Place expectedFocus = focus;
        bool draw = false;
        QStringList expectedLog;
        std::optional<Command> command;
        QString answerKind;

        const Action action = nextAction(focus);
        switch (action.kind) {
        case Action::Character: {
            note(QStringLiteral("type '%1' into %2").arg(action.character).arg(name(focus)));
            // Only a focused field takes a character, and only one its filter accepts. On the
            // button, a blank presses it; anywhere else nothing changes. toLatin1 is exact because
            // every typed character is ASCII.
            if (IsField(focus)) {
                const FieldState& field = before[index(focus)];
                if (accepts(focus, field.text, action.character))
                    expected[index(focus)].text = edited(field, action.character);
            }
            draw = focus == Place::Button && action.character == u' ';
            QTest::keyClick(window(), action.character.toLatin1());
            break;
        }
        case Action::Backspace:
            note(QStringLiteral("Backspace in %1").arg(name(focus)));
            // With a selection, Backspace removes it; with the caret at 0 and no selection, the
            // text stays the same.
            if (IsField(focus))
                expected[index(focus)].text = edited(before[index(focus)], std::nullopt);
            QTest::keyClick(window(), Qt::Key_Backspace);
            break;
        case Action::Enter:
            note(QStringLiteral("%1 in %2")
                     .arg(action.key == Qt::Key_Return ? "Return" : "Enter", name(focus)));
            draw = focus == Place::Button; // Enter on the button clicks it, as Space does
            QTest::keyClick(window(), action.key);
            break;
        case Action::Tab:
            note(QStringLiteral("%1 from %2")
                     .arg(action.backwards ? "Shift+Tab" : "Tab", name(focus)));
            // Tab is expected to move by one place in the enum order, wrapping within the six
            // places.
            expectedFocus = Following(focus, action.backwards);
            if (action.backwards)
                QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(window(), Qt::Key_Tab);
            break;
        case Action::Click: {
            QWidget* widget = action.target == Place::Button ? static_cast<QWidget*>(button_)
                                                             : fields_[index(action.target)];
            // The three-pixel inset keeps the point inside the widget. pick gives an offset from 0
            // to width - 1.
            const QRect inside = widget->rect().adjusted(3, 3, -3, -3);
            const int x = inside.left() + pick(inside.width());
            const QPoint at(x, inside.top() + pick(inside.height()));
            note(QStringLiteral("%1 %2 at %3,%4")
                     .arg(action.twice ? "double-click" : "click", name(action.target))
                     .arg(at.x())
                     .arg(at.y()));
            expectedFocus = action.target;
            draw = action.target == Place::Button;
            // Events are sent to the top-level window, so the point is carried through global
            // coordinates into window coordinates.
            const QPoint inWindow = window()->mapFromGlobal(widget->mapToGlobal(at));
            if (action.twice) {
                QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow);
                // A line edit takes a click soon after a double-click near it as a triple-click,
                // timed by the clock; waiting the short interval out keeps the session the same
                // at any speed.
                QTest::qWait(2 * kDoubleClickMs);
            } else
                QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow);
            break;
        }
        case Action::Menu: {
            command = action.command;
            const CommandInfo& info = kCommands[static_cast<std::size_t>(*command)];
            // The answer must be chosen before the command runs, because it sets what the fake's
            // file dialog returns.
            answerKind = answerFor(*command);
            note(QStringLiteral("%1 (%2)%3")
                     .arg(QString::fromLatin1(info.name),
                          action.shortcut ? QKeySequence(info.key).toString()
                                          : QStringLiteral("menu"),
                          answerKind.isEmpty() ? QString() : QStringLiteral(", ") + answerKind));
            // The offscreen platform cannot raise the help window and says so.
            if (*command == Command::Help && QGuiApplication::platformName() == u"offscreen")
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            if (action.shortcut)
                QTest::keyClick(window(), info.key);
            else
                actions_[static_cast<std::size_t>(*command)]->trigger();
            break;
        }
        case Action::CloseHelp:
            note(QStringLiteral("close the help window"));
            helpf_.close();
            break;
        }

        // Help must show its window, and the main window must become active again, or the later
        // keyboard checks would fail on every step after.
        if (command == Command::Help) {
            if (!helpf_.isVisible())
                return QStringLiteral("the help window is not shown");
            // Back to the main window, as a user would, with the help window left open.
            if (!QTest::qWaitForWindowActive(&helpf_))
                return QStringLiteral("the help window does not become active");
            randomform_->activateWindow();
            if (!QTest::qWaitForWindowActive(randomform_.get()))
                return QStringLiteral("the main window does not become active again");
        }

        // Leaving and entering a field bring back and clear its placeholder.
        if (expectedFocus != focus) {
            // This runs after the action's own edit. A field emptied by Backspace and then left is
            // therefore expected to show its hint, and a field entered while showing its hint is
            // expected to be empty.
            if (IsField(focus) && expected[index(focus)].text.isEmpty())
                expected[index(focus)].text = hint(focus);
            if (IsField(expectedFocus) &&
                expected[index(expectedFocus)].text == hint(expectedFocus))
                expected[index(expectedFocus)].text.clear();
        }

        // The focus is checked before the texts, so a wrong focus is reported as such rather than
        // as a wrong placeholder.
        const Place focusAfter = placeOf(randomform_->focusWidget());
        if (focusAfter != expectedFocus)
            return QStringLiteral("the focus is on %1, the model expects %2")
                .arg(name(focusAfter), name(expectedFocus));
        if (!randomform_->isActiveWindow() ||
            QApplication::focusWidget() != randomform_->focusWidget())
            return QStringLiteral("the main window lost the keyboard");
        // The texts are compared one by one with the model, then checkFields applies the colour
        // and filter rules to the same snapshot.
        const std::array<FieldState, 3> after = snapshotFields();
        for (int f = 0; f < 3; ++f) {
            if (after[f].text != expected[f].text)
                return QStringLiteral("%1 holds %2, the model expects %3 (it held %4)")
                    .arg(kPlaceNames[f])
                    .arg(Shown(after[f].text), Shown(expected[f].text), Shown(before[f].text));
        }
        if (const QString wrong = checkFields(after, focusAfter); !wrong.isEmpty())
            return wrong;

        // A command's expected dialogs come from the model. For a press, applyDraw has already
        // judged the log itself, so it is copied and the comparison below cannot fail.
        if (command) {
            expectedLog = applyCommand(*command, answerKind);
        } else if (draw) {
            const QString wrong = applyDraw(after, latestBefore);
            if (!wrong.isEmpty())
                return wrong;
            expectedLog = dialogs_->log; // checked by applyDraw
        }
        if (dialogs_->log != expectedLog)
            return QStringLiteral("the dialogs asked and shown were [%1], the model expects [%2]")
                .arg(dialogs_->log.join(QStringLiteral(", ")),
                     expectedLog.join(QStringLiteral(", ")));
        if (command) {
            if (const QString wrong = checkMessages(*command, answerKind); !wrong.isEmpty())
                return wrong;
            // saveAnswer still holds the path this step's answerFor chose.
            if (dialogs_->log.contains(kSavedTitle) && !QFileInfo(dialogs_->saveAnswer).isFile())
                return QStringLiteral("a save said it succeeded but wrote no file");
        }
        // Only a press may change the latest number, and applyDraw has already checked it for one.
        if (!draw && randomvalue_->text() != latestBefore)
            return QStringLiteral("the latest number changed from %1 to %2 without a draw")
                .arg(Shown(latestBefore), Shown(randomvalue_->text()));

        // The model is updated only after the fields pass their checks, so a mismatch here is in
        // the record itself.
        const QString record = randomform_->record();
        if (record != model_)
            return QStringLiteral("the record does not match the model: ") +
                   Difference(record, model_);
        longest_ = std::max(longest_, model_.size());
        return {};
    }

    // Built by aggregate initialisation in member order. {Action::Click, u' ', Qt::Key_Return,
    // false, Place::Button} sets target and leaves twice and the others at their defaults. Each
    // kind reads only its own members.
    struct Action {
        enum Kind { Character, Backspace, Enter, Tab, Click, Menu, CloseHelp } kind;
        QChar character = u' ';
        Qt::Key key = Qt::Key_Return;
        bool backwards = false;
        Place target = Place::Minimum;
        bool twice = false;
        Command command = Command::Read;
        bool shortcut = true;
    };

    // The next planned action, or a random one.
    Action nextAction(Place focus) {
        // A planned entry runs to its end, whatever the focus does in between, before the dice are
        // rolled again.
        if (!planned_.empty()) {
            const Action action = planned_.front();
            planned_.pop_front();
            return action;
        }
        // With the focus on a field or the button, the rolls are: 0-29 a character, 30-36
        // Backspace, 37-39 Enter, 40-51 a planned entry, 52-59 Tab (a quarter of them backwards),
        // 60-68 a field click, 69-79 a button click, 80-98 a menu command, and 99 closing help.
        // Elsewhere, rolls 0-39 become a field click instead.
        const int roll = pick(100);
        // Typing goes into a field or the button; elsewhere a click on a field comes first.
        if (roll < 40 && !IsField(focus) && focus != Place::Button)
            return {Action::Click, u' ', Qt::Key_Return, false, static_cast<Place>(pick(3))};
        if (roll < 30)
            return {Action::Character, pickCharacter()};
        if (roll < 37)
            return {Action::Backspace};
        if (roll < 40)
            return {Action::Enter, u' ', pick(2) == 0 ? Qt::Key_Return : Qt::Key_Enter};
        if (roll < 52) {
            // planEntry always queues at least one click, so the recursive call takes that click
            // and rolls nothing.
            planEntry();
            return nextAction(focus);
        }
        // pick(4) == 0 gives the backwards direction one time in four.
        if (roll < 60)
            return {Action::Tab, u' ', Qt::Key_Tab, pick(4) == 0};
        if (roll < 69) {
            Action click{Action::Click, u' ', Qt::Key_Return, false, static_cast<Place>(pick(3))};
            // One field click in twelve is a double-click.
            click.twice = pick(12) == 0;
            return click;
        }
        if (roll < 80)
            return {Action::Click, u' ', Qt::Key_Return, false, Place::Button};
        if (roll < 99) {
            Action menu{Action::Menu};
            menu.command = static_cast<Command>(pick(static_cast<int>(kCommands.size())));
            // Rolls 80-92 use the shortcut and 93-98 trigger the action, so 13 in 19 commands are
            // keyed.
            menu.shortcut = roll < 93;
            return menu;
        }
        return {Action::CloseHelp};
    }

    // A user replacing one field's entry with a likely one: the focus tabbed into the field
    // (which selects its whole text), then the keys of the new entry.
    void planEntry() {
        // The minimum is reached by a click on the maximum and Shift+Tab. The maximum is reached
        // from the minimum by Tab, and the precision from the maximum by Tab.
        const auto field = static_cast<Place>(pick(3));
        const bool backwards = field == Place::Minimum;
        const Place from = backwards ? Place::Maximum : Following(field, true);
        planned_.push_back({Action::Click, u' ', Qt::Key_Return, false, from});
        planned_.push_back({Action::Tab, u' ', Qt::Key_Tab, backwards});
        QString entry;
        // "1" appears twice in the list, so it is drawn twice as often as each other step.
        if (field == Place::Precision) {
            static const std::array<const char*, 9> steps{"1",   "1",   "2",    "5",   "10",
                                                          "0.1", "0.5", "0.25", "0.01"};
            entry = QString::fromLatin1(steps[static_cast<std::size_t>(pick(9))]);
        } else {
            // Minimum entries run from -40 to 9 and maximum entries from 0 to 59. One in six gets
            // a decimal digit, as in "-12.7". The characters still pass through accepts when they
            // are typed.
            entry = field == Place::Minimum ? QString::number(pick(50) - 40)
                                            : QString::number(pick(60));
            if (pick(6) == 0)
                entry += u'.' + QString::number(pick(10));
        }
        for (const QChar c : entry)
            planned_.push_back({Action::Character, c});
        // Half the entries end with a press of the button.
        if (pick(2) == 0)
            planned_.push_back({Action::Click, u' ', Qt::Key_Return, false, Place::Button});
    }

    // A press of the button: a number appended and shown, or one warning or failure and nothing
    // changed.
    QString applyDraw(const std::array<FieldState, 3>& fields, const QString& latestBefore) {
        const QString latest = randomvalue_->text();
        // No message means a number was drawn. It must be present, within the bounds, and drawn
        // only while no field shows its placeholder.
        if (dialogs_->log.isEmpty()) {
            if (latest.isEmpty())
                return QStringLiteral("a draw without a message shows no number");
            if (!WithinBounds(latest, fields[0].text, fields[1].text))
                return QStringLiteral("the drawn number %1 is not between %2 and %3")
                    .arg(Shown(latest), Shown(fields[0].text), Shown(fields[1].text));
            for (int f = 0; f < 3; ++f) {
                if (fields[f].text == hint(static_cast<Place>(f)))
                    return QStringLiteral("a number was drawn while %1 shows its placeholder")
                        .arg(kPlaceNames[f]);
            }
            // A press keeps off the record's last word.
            if (!model_.isEmpty() && model_.back() != u' ' && model_.back() != u'\n')
                model_ += u' ';
            model_ += latest + u' ';
            ++drawn_;
            return {};
        }
        // A press that does not draw must show exactly one message, log nothing else, and leave
        // the latest number alone.
        if (dialogs_->messages.size() != 1 || dialogs_->log.size() != 1)
            return QStringLiteral("a press showed [%1]").arg(dialogs_->log.join(u','));
        if (latest != latestBefore)
            return QStringLiteral("a press that showed a message changed the latest number");
        const FakeDialogs::Message& message = dialogs_->messages[0];
        if (message.title == kWarningTitle && message.icon == QMessageBox::Warning) {
            ++warned_;
            const QStringList missing{QStringLiteral("最小值不能为空！"),
                                      QStringLiteral("最大值不能为空！"),
                                      QStringLiteral("请输入精确度！")};
            // Only the first field showing its placeholder decides the warning's text. When none
            // shows it, any warning text passes.
            for (int f = 0; f < 3; ++f) {
                if (fields[f].text == hint(static_cast<Place>(f))) {
                    if (message.text != missing[f])
                        return QStringLiteral("%1 shows its placeholder but the warning says %2")
                            .arg(kPlaceNames[f])
                            .arg(Shown(message.text));
                    break;
                }
            }
            return {};
        }
        if (message.title == kFailureTitle && message.icon == QMessageBox::Critical) {
            ++failedDraws_;
            return {};
        }
        return QStringLiteral("a press showed the message %1 %2")
            .arg(Shown(message.title), Shown(message.text));
    }

    // Chooses what the file dialog of a command answers and sets the fake to answer it.
    QString answerFor(Command command) {
        // Read and Add: 12% cancel with an empty answer, 10% a missing file, 8% the folder, and
        // the rest any path in files_, including files saved earlier in the session.
        if (command == Command::Read || command == Command::Add) {
            const int roll = pick(100);
            if (roll < 12) {
                dialogs_->openAnswer.clear();
                return QStringLiteral("cancelled");
            }
            if (roll < 22) {
                dialogs_->openAnswer = missing_;
                return QStringLiteral("missing file");
            }
            if (roll < 30) {
                dialogs_->openAnswer = folder_;
                return QStringLiteral("folder");
            }
            const QList<QString> paths = files_.keys();
            dialogs_->openAnswer = paths[pick(static_cast<int>(paths.size()))];
            // Shown puts the path in quotes, so a file answer can never equal "cancelled" or
            // "folder", the words applyCommand and checkMessages test for.
            return Shown(QDir(dir_.path()).relativeFilePath(dialogs_->openAnswer));
        }
        if (command == Command::Save) {
            // Save: 15% cancel, 7% the folder, 5% a path in a missing folder, 18% over an earlier
            // save when one exists, and otherwise a new file.
            const int roll = pick(100);
            if (roll < 15) {
                dialogs_->saveAnswer.clear();
                return QStringLiteral("cancelled");
            }
            if (roll < 22) {
                dialogs_->saveAnswer = folder_;
                return QStringLiteral("to the folder");
            }
            if (roll < 27) {
                dialogs_->saveAnswer = missingFolder_;
                return QStringLiteral("into a missing folder");
            }
            if (roll < 45 && !savedPaths_.isEmpty()) {
                dialogs_->saveAnswer = savedPaths_[pick(static_cast<int>(savedPaths_.size()))];
                return QStringLiteral("over ") +
                       Shown(QDir(dir_.path()).relativeFilePath(dialogs_->saveAnswer));
            }
            // The number in the name is the count of saves so far, so every new name is unused,
            // for example "saved 0.rand" and then "saved 1.txt".
            dialogs_->saveAnswer = dir_.filePath(QStringLiteral("saved %1.%2")
                                                     .arg(savedPaths_.size())
                                                     .arg(pick(2) == 0 ? "rand" : "txt"));
            savedPaths_.append(dialogs_->saveAnswer);
            return QStringLiteral("to ") +
                   Shown(QDir(dir_.path()).relativeFilePath(dialogs_->saveAnswer));
        }
        return {};
    }

    // What a command does to the model; returns the dialogs it should ask and show.
    QStringList applyCommand(Command command, const QString& answer) {
        // A cancelled dialog expects only itself in the log and leaves the model as it was. A
        // failing path expects the failure title after the dialog, with the model unchanged.
        const bool cancelled = answer == u"cancelled";
        switch (command) {
        case Command::Read:
        case Command::Add: {
            const QString& path = dialogs_->openAnswer;
            if (cancelled)
                return {QStringLiteral("open")};
            if (path == missing_ || path == folder_) {
                ++fileFailures_;
                return {QStringLiteral("open"), kFailureTitle};
            }
            if (command == Command::Read) {
                // Read replaces the record with the file's expected text; Add joins it by the same
                // rule as ModelAdd.
                model_ = files_.value(path);
                ++reads_;
            } else {
                model_ = ModelAdd(model_, files_.value(path));
                ++adds_;
            }
            return {QStringLiteral("open")};
        }
        case Command::Save: {
            const QString& path = dialogs_->saveAnswer;
            if (cancelled)
                return {QStringLiteral("save")};
            if (path == folder_ || path == missingFolder_) {
                ++fileFailures_;
                return {QStringLiteral("save"), kFailureTitle};
            }
            // Saving over an earlier save replaces that path's expected text.
            files_.insert(path, model_); // a later read gives back the record as it is now
            ++saves_;
            return {QStringLiteral("save"), kSavedTitle};
        }
        case Command::Clear:
            model_.clear();
            return {};
        case Command::Help:
            return {};
        case Command::About:
            return {kAboutTitle};
        }
        return {};
    }

    // The texts and icons of the failure reports the file commands showed.
    QString checkMessages(Command command, const QString& answer) const {
        // Draw messages never reach here; only the first message of a command is checked.
        if (dialogs_->messages.isEmpty())
            return {};
        const FakeDialogs::Message& message = dialogs_->messages[0];
        QString want;
        QMessageBox::Icon icon = QMessageBox::Critical;
        // A successful save must show the fixed information text. A failed save is accepted when
        // its text begins with the quoted file name; the rest of the text is taken as it is.
        if (command == Command::Save) {
            if (message.title == kSavedTitle) {
                icon = QMessageBox::Information;
                want = QStringLiteral("记录保存成功！");
            } else if (!message.text.startsWith(QStringLiteral("Cannot create file \""))) {
                return QStringLiteral("a failed save says %1").arg(Shown(message.text));
            } else {
                want = message.text;
            }
        } else if (command == Command::About) {
            icon = QMessageBox::Information;
            want = message.text.startsWith(QStringLiteral("软件名称：Tavrin\n")) ? message.text
                                                                                 : QString();
        } else {
            // A read or add of the folder must say access was denied; one of the missing file must
            // say it was not found. Both use the critical icon.
            want = answer == u"folder" ? QStringLiteral("File access denied.")
                                       : QStringLiteral("File not found.");
        }
        if (message.icon != icon || message.text != want)
            return QStringLiteral("the message %1 says %2")
                .arg(Shown(message.title), Shown(message.text));
        return {};
    }

    // The fields hold only what their filters let through, and show their placeholder, in
    // grey, exactly when they are empty and not entered.
    QString checkFields(const std::array<FieldState, 3>& fields, Place focus) const {
        // Per field, the checks run in this order: grey exactly when the text is the hint, the
        // hint never while focused, never empty while unfocused, then the filter's characters.
        for (int f = 0; f < 3; ++f) {
            const Place place = static_cast<Place>(f);
            const QString& text = fields[f].text;
            const bool placeholder = text == hint(place);
            if (placeholder != fields[f].grey)
                return QStringLiteral("%1 holds %2 in the wrong colour")
                    .arg(kPlaceNames[f])
                    .arg(Shown(text));
            if (focus == place ? placeholder : text.isEmpty())
                return QStringLiteral("%1 holds %2 while %3")
                    .arg(kPlaceNames[f])
                    .arg(Shown(text), focus == place ? "entered" : "not entered");
            if (placeholder)
                continue;
            // Only the minimum and maximum may hold a minus. The count check allows one dot and
            // one minus anywhere in the text; their positions are not checked.
            const bool signs = place != Place::Precision;
            for (const QChar c : text) {
                if (!c.isDigit() && c != u'.' && !(signs && c == u'-'))
                    return QStringLiteral("%1 holds %2").arg(kPlaceNames[f]).arg(Shown(text));
            }
            if (text.count(u'.') > 1 || text.count(u'-') > 1)
                return QStringLiteral("%1 holds %2").arg(kPlaceNames[f]).arg(Shown(text));
        }
        return {};
    }

    // Whether a field's filter lets a typed character through, given the field's whole text.
    static bool accepts(Place field, const QString& text, QChar c) {
        // Letters and blanks are always refused. The dot and the minus count against the whole
        // text, selected part included.
        if (c.isDigit())
            return true;
        if (c == u'.')
            return !text.contains(u'.');
        if (c == u'-')
            return field != Place::Precision && !text.contains(u'-');
        return false;
    }

    // A line edit's text after a typed character (or Backspace) at its caret or selection.
    static QString edited(const FieldState& field, std::optional<QChar> typed) {
        // A selection is replaced by the typed character, or just removed by Backspace. For
        // example, "12.5" with the caret at 2 and '3' typed gives "123.5", and the same text fully
        // selected with '7' typed gives "7".
        QString text = field.text;
        if (field.selectionLength > 0) {
            text.remove(field.selectionStart, field.selectionLength);
            if (typed)
                text.insert(field.selectionStart, *typed);
        } else if (typed) {
            text.insert(field.cursor, *typed);
        } else if (field.cursor > 0) {
            text.remove(field.cursor - 1, 1);
        }
        return text;
    }

    // Without selected text, the selection members keep their "none" defaults, which edited()
    // relies on.
    std::array<FieldState, 3> snapshotFields() const {
        std::array<FieldState, 3> out;
        for (int f = 0; f < 3; ++f) {
            const QLineEdit* edit = fields_[static_cast<std::size_t>(f)];
            out[f].text = edit->text();
            out[f].grey = edit->palette().color(QPalette::Text) == kGrey;
            out[f].cursor = edit->cursorPosition();
            if (edit->hasSelectedText()) {
                out[f].selectionStart = edit->selectionStart();
                out[f].selectionLength = static_cast<int>(edit->selectedText().size());
            }
        }
        return out;
    }

    Place placeOf(const QWidget* widget) const {
        // The combo and its line edit are both Precision, and any widget inside randrecord_ is
        // Record. Null or any other widget is Elsewhere.
        if (widget == precisiont_ || widget == fields_[2])
            return Place::Precision;
        if (widget == fields_[0])
            return Place::Minimum;
        if (widget == fields_[1])
            return Place::Maximum;
        if (widget == button_)
            return Place::Button;
        if (widget == randomvalue_)
            return Place::Latest;
        if (widget == randrecord_ || (widget != nullptr && randrecord_->isAncestorOf(widget)))
            return Place::Record;
        return Place::Elsewhere;
    }

    static QString name(Place place) {
        return QString::fromLatin1(kPlaceNames[static_cast<std::size_t>(place)]);
    }
    static std::size_t index(Place field) { return static_cast<std::size_t>(field); }
    // Every place other than the minimum and maximum maps to the precision hint; the callers pass
    // only field places.
    static const QString& hint(Place field) {
        return field == Place::Minimum   ? kMinimumHint
               : field == Place::Maximum ? kMaximumHint
                                         : kPrecisionHint;
    }

    QChar pickCharacter() {
        // Of the typed characters, 55% are digits, 10% minus, 10% dot, 15% letters and 10% blanks.
        // Letters and blanks never get into a field, but a blank on the button presses it.
        const int roll = pick(100);
        if (roll < 55)
            return QChar(u'0' + pick(10));
        if (roll < 65)
            return u'-';
        if (roll < 75)
            return u'.';
        if (roll < 90) {
            const char16_t first = pick(2) == 0 ? u'a' : u'A';
            return QChar(first + pick(26));
        }
        return u' ';
    }

    // Every choice of the session comes from random_ through here. The number and order of pick
    // calls therefore fix every later step, and adding one call shifts all steps after it for a
    // given seed. below must be at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    QWindow* window() const { return randomform_->windowHandle(); }

    // Only the last twelve notes are kept, for the failure report.
    void note(const QString& action) {
        recent_.push_back(QStringLiteral("%1: %2").arg(step_).arg(action));
        if (recent_.size() > 12)
            recent_.pop_front();
    }

    QString report(std::uint64_t step, const QString& wrong) const {
        QString out = QStringLiteral("seed %1, step %2 of %3: %4\nthe last steps:")
                          .arg(seed_)
                          .arg(step)
                          .arg(steps_)
                          .arg(wrong);
        for (const QString& action : recent_)
            out += QStringLiteral("\n  ") + action;
        // The failing step is given as the step count, so the repeat stops right where the failure
        // happened.
        out += QStringLiteral("\nrepeat with TAVRIN_MONKEY_SEED=%1 TAVRIN_MONKEY_STEPS=%2")
                   .arg(seed_)
                   .arg(step);
        return out;
    }

    // The double-click interval during the session: short, so that waiting it out is cheap.
    static constexpr int kDoubleClickMs = 5;
    // Read at construction, before prepare sets the short interval, so the destructor can put the
    // old one back.
    const int doubleClick_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    std::uint32_t seed_;
    std::uint64_t steps_;
    std::uint64_t step_ = 0;
    // Seeded once in the constructor; no other source of randomness is used, so timing never
    // changes the steps.
    std::mt19937 random_;
    QTemporaryDir dir_;
    // Points at the fake that randomform_ owns.
    FakeDialogs* dialogs_ = nullptr;
    Thelpf helpf_;
    // Declared after helpf_, so it is destroyed before the help window it was given.
    std::unique_ptr<Trandomform> randomform_;
    std::array<QLineEdit*, 3> fields_{};
    QComboBox* precisiont_ = nullptr;
    QPushButton* button_ = nullptr;
    QLineEdit* randomvalue_ = nullptr;
    QWidget* randrecord_ = nullptr;
    std::vector<QAction*> actions_;

    // The model: the record, and what a read of each known file gives back.
    QString model_;
    // Keyed by absolute path. Holds the seed files and every save that succeeded, with the text a
    // later read should give back.
    QMap<QString, QString> files_;
    // Every new save path, in order, for choosing a save over an earlier one and for numbering new
    // names.
    QStringList savedPaths_;
    QString folder_;
    QString missing_;
    QString missingFolder_;

    // Actions queued by planEntry, taken ahead of any roll.
    std::deque<Action> planned_;
    std::deque<QString> recent_;
    // These counts only feed the summary line run() prints; no check reads them.
    int drawn_ = 0;
    int warned_ = 0;
    int failedDraws_ = 0;
    int reads_ = 0;
    int adds_ = 0;
    int saves_ = 0;
    int fileFailures_ = 0;
    qsizetype longest_ = 0;
};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the session.
    void initTestCase() {
        // Typed entries use "."; keep the separator the same whatever the test machine's locale.
        std::setlocale(LC_NUMERIC, "C");
#if defined(Q_OS_WIN)
        // Windows takes the settings' folder from no environment: the suite's own, not the one
        // every suite running beside it would share.
        static QTemporaryDir home;
        // Static, so the folder outlives this function and stays for the whole run.
        QVERIFY(home.isValid());
        KeepSettingsIn(home.path());
#endif
    }

    void randomSessionKeepsTheRecord() {
        // The seed is cut to 32 bits, so a larger value wraps modulo 2^32.
        const auto seed = static_cast<std::uint32_t>(EnvNumber("TAVRIN_MONKEY_SEED", 20261216));
        const std::uint64_t steps = EnvNumber("TAVRIN_MONKEY_STEPS", 3000);
        qInfo("tavrin monkey: seed %u, %llu steps", seed, static_cast<unsigned long long>(steps));
        // prepare writes the files and shows the window; QVERIFY returns before run() when it
        // fails.
        Session session(seed, steps);
        QVERIFY(session.prepare());
        const QString wrong = session.run();
        if (!wrong.isEmpty())
            QFAIL(qPrintable(wrong));
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
