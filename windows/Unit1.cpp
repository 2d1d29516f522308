// The main window: applies the input-field rules to the three fields, routes the generate button
// and the menu commands to the engine and the record library, and shows what they give back.
#include "Unit1.h"
#include "ui_Unit1.h"

#include "Unit2.h"
#include "bigdisplay.h"
#include "classsession.h"
#include "engine.h"
#include "fairnesswindow.h"
#include "fieldrouter.h"
#include "fields.h"
#include "floatingcontrol.h"
#include "fonts.h"
#include "groupswindow.h"
#include "guard.h"
#include "listcommands.h"
#include "mainlook.h"
#include "notarywindow.h"
#include "numbertext.h"
#include "placement.h"
#include "pressextras.h"
#include "recordbox.h"
#include "recordsession.h"
#include "resources.h"
#include "startup.h"
#include "worksheetwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <optional>
#include <string_view>

namespace tavrin {

using records::FromUtf8;

namespace {

// How much of a press the floating button's card shows.
constexpr qsizetype kCardLength = 120;

// Presses of this many numbers and more, and records that long, are large work: the memory
// they freed goes back to the system once no large work has come for a while. Given back after
// each press, it would be faulted in again, page by page, by the next.
constexpr qsizetype kLargeWork = 100'000;
// The interval of the single-shot memoryTimer_: each new piece of large work restarts it, so the
// memory goes back 1000 ms after the last one, not after the first.
constexpr int kMemoryIdleMs = 1000;
// How long the count of numbers left waits for the typing to stop.
constexpr int kCountDelayMs = 200;

} // namespace

// A null dialogs argument falls back to MakeSystemDialogs, so dialogs_ is never null. Every later
// call of the form *dialogs_ relies on this.
Trandomform::Trandomform(std::unique_ptr<DialogSeam> dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Trandomform>()),
      dialogs_(dialogs ? std::move(dialogs) : MakeSystemDialogs()) {
    RegisterWindowResources();
    // setupUi must come first: every ui-> member used below, and the sessions built on them, exist
    // only after it.
    ui->setupUi(this);
    ui->randrecord->setDialogs(dialogs_.get());
    baseTitle_ = QStringLiteral("Tavrin ") + ProductVersion() + QStringLiteral(" Made By Olvek");
    setWindowTitle(baseTitle_);
    // The record session works on the record box itself, so what it keeps and what the box shows
    // are the same text.
    record_ = std::make_unique<records::RecordSession>(*ui->randrecord);
    // The class session reads the record through this callback each time, so it always sees the
    // box's current text rather than a copy taken here.
    class_ = std::make_unique<records::ClassSession>([this] { return record(); });

    SetUpLook(*ui, centralWidget());

    // The combo box holds the focus for its line edit and passes it the keys, so its events
    // are the ones to watch.
    fieldRouter_ = std::make_unique<FieldRouter>(
        *dialogs_, this,
        std::array{FieldRouter::Bound(this, ui->smallvalue, ui->smallvalue,
                                      &Trandomform::smallvalueEnter, &Trandomform::smallvalueExit,
                                      &Trandomform::smallvalueKeyPress),
                   FieldRouter::Bound(this, ui->bigvalue, ui->bigvalue, &Trandomform::bigvalueEnter,
                                      &Trandomform::bigvalueExit, &Trandomform::bigvalueKeyPress),
                   FieldRouter::Bound(this, ui->precisiont, ui->precisiont->lineEdit(),
                                      &Trandomform::precisiontEnter, &Trandomform::precisiontExit,
                                      &Trandomform::precisiontKeyPress)},
        ui->Button1);
    // The wheel does not take the focus into the precision list, so it cannot change it unasked.
    ui->precisiont->setFocusPolicy(Qt::StrongFocus);

    connect(ui->Button1, &QPushButton::clicked, this, &Trandomform::randombottonClick);
    connect(ui->opening, &QAction::triggered, this, &Trandomform::openingClick);
    connect(ui->saving, &QAction::triggered, this, &Trandomform::savingClick);
    connect(ui->adding, &QAction::triggered, this, &Trandomform::addingClick);
    connect(ui->clearing, &QAction::triggered, this, &Trandomform::clearingClick);
    connect(ui->helping, &QAction::triggered, this, &Trandomform::helpingClick);
    connect(ui->about, &QAction::triggered, this, &Trandomform::aboutClick);
    connect(ui->norepeat, &QAction::toggled, this, &Trandomform::norepeatToggled);
    connect(ui->countper, &QAction::triggered, this, &Trandomform::countperClick);
    connect(ui->bigscreen, &QAction::triggered, this, &Trandomform::bigscreenClick);
    connect(ui->worksheet, &QAction::triggered, this, &Trandomform::worksheetClick);
    connect(ui->undoing, &QAction::triggered, this, &Trandomform::undoingClick);
    connect(ui->openlist, &QAction::triggered, this, &Trandomform::openlistClick);
    connect(ui->closelist, &QAction::triggered, this, &Trandomform::closelistClick);
    // Made before showListState below, which takes the window title from it.
    lists_ = new ListCommands(*dialogs_, *this, *class_, *ui->recentlists);
    connect(ui->recordfolder, &QAction::triggered, this,
            [this] { Guarded(*dialogs_, this, [this] { lists_->showRecordFolder(); }); });
    connect(lists_, &ListCommands::openRequested, this, &Trandomform::openList);
    connect(ui->grouping, &QAction::triggered, this, &Trandomform::groupingClick);
    connect(ui->fairness, &QAction::triggered, this, &Trandomform::fairnessClick);
    connect(ui->notarydraw, &QAction::triggered, this, &Trandomform::notarydrawClick);
    connect(ui->verifycertificate, &QAction::triggered, this, &Trandomform::verifycertificateClick);
    // Every change of the record: it is no longer what a file keeps, and an open list's class
    // file is written a moment later.
    connect(ui->randrecord, &QPlainTextEdit::textChanged, this, [this] {
        // The class is told only when noteChange reports a change, so a text change the session
        // does not count as one writes no class file.
        if (record_->noteChange())
            class_->recordChanged();
    });
    // bigdisplay_ is still null here, so showRemaining only sets the record box's title.
    showListState();
    floating_ = std::make_unique<FloatingControl>(*dialogs_, *this, *ui->drawing);
    connect(floating_.get(), &FloatingControl::drawRequested, this,
            &Trandomform::randombottonClick);
    connect(floating_.get(), &FloatingControl::undoRequested, this, &Trandomform::undoingClick);
    connect(floating_.get(), &FloatingControl::bigDisplayRequested, this,
            &Trandomform::bigscreenClick);
    connect(floating_.get(), &FloatingControl::quitRequested, this, &QWidget::close);
    extras_ = new PressExtras(*dialogs_, *this, *ui->drawing);

    memoryTimer_.setSingleShot(true);
    memoryTimer_.setInterval(kMemoryIdleMs);
    // The lambda captures nothing, so a timeout that fires late touches no member of the window.
    connect(&memoryTimer_, &QTimer::timeout, this, [] { GiveBackFreedMemory(); });
    // While no repeats are drawn, the count of numbers left follows the entries and the record.
    countTimer_.setSingleShot(true);
    // Each keystroke restarts this timer, so the count is worked out once, 200 ms after the last
    // change. refreshCountSoon starts it only while no repeats are drawn.
    countTimer_.setInterval(kCountDelayMs);
    connect(&countTimer_, &QTimer::timeout, this,
            [this] { Guarded(*dialogs_, this, [this] { refreshCount(); }); });
    connect(ui->randrecord, &RecordBox::recordEdited, this,
            [this](const records::RecordEdit& edit) {
                // The session takes the edit before the count is refreshed, so the remaining count
                // is worked out against the edited memory.
                record_->edited(edit);
                refreshCountSoon();
            });
    connect(ui->smallvalue, &QLineEdit::textChanged, this, &Trandomform::refreshCountSoon);
    connect(ui->bigvalue, &QLineEdit::textChanged, this, &Trandomform::refreshCountSoon);
    connect(ui->precisiont, &QComboBox::editTextChanged, this, &Trandomform::refreshCountSoon);

    // Nothing happens until fairnessClick has made the window. After that, each change to the
    // entries or the record asks it to follow.
    const auto followFairness = [this] {
        if (fairnessWindow_)
            fairnessWindow_->followSoon();
    };
    connect(ui->randrecord, &QPlainTextEdit::textChanged, this, followFairness);
    connect(ui->smallvalue, &QLineEdit::textChanged, this, followFairness);
    connect(ui->bigvalue, &QLineEdit::textChanged, this, followFairness);
    connect(ui->precisiont, &QComboBox::editTextChanged, this, followFairness);

    // A fixed single border: the window is exactly the menu bar above the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->smallvalue->setFocus(Qt::OtherFocusReason);
    // adjustSize comes before centring, so CentreOnDesktop works from the window's final fixed
    // size.
    adjustSize();
    CentreOnDesktop(*this, *dialogs_);
}

void Trandomform::showEvent(QShowEvent* event) {
    // showEvent comes on every show, and reopenListOnce makes only the first one reopen a list.
    Guarded(*dialogs_, this, [this] { reopenListOnce(); });
    QMainWindow::showEvent(event);
}

void Trandomform::reopenListOnce() {
    if (listReopened_)
        return;
    // Once the window is up, so that a message about the list shows over it.
    listReopened_ = true;
    // A zero-delay single shot runs after the show event has finished, once the window is on
    // screen.
    QTimer::singleShot(0, this, [this] { Guarded(*dialogs_, this, [this] { reopenLastList(); }); });
}

void Trandomform::closeEvent(QCloseEvent* event) {
    // A class file whose write is still pending is written before the window closes, instead of
    // being left to the timer.
    Guarded(*dialogs_, this, [this] { class_->writePending(); });
    QMainWindow::closeEvent(event);
}

// dialogs_ is a member, so it is destroyed before QMainWindow's destructor deletes the child
// widgets. Any child still holding a pointer to it has to drop that pointer here.
Trandomform::~Trandomform() {
    // The windows of their own that show the dialogs go before them; the rest of the children
    // are deleted with the window, after the dialogs.
    delete notaryWindow_;
    delete bigdisplay_;
    ui->randrecord->setDialogs(nullptr);
}

// A null window is allowed; helpingClick then does nothing.
void Trandomform::setHelpWindow(Thelpf* helpf) {
    helpf_ = helpf;
    if (helpf_ != nullptr)
        helpf_->setDialogs(dialogs_.get());
}

QString Trandomform::record() const {
    return ui->randrecord->recordText();
}

void Trandomform::smallvalueEnter() {
    // The field's text goes through the shared placeholder rule with its own placeholder, and
    // ApplyFieldUpdate writes the result back. The same pattern repeats for the other two fields.
    ApplyFieldUpdate(ui->smallvalue,
                     PlaceholderEnter(ui->smallvalue->text().toStdString(), kMinimumPlaceholder));
}

void Trandomform::smallvalueExit() {
    ApplyFieldUpdate(ui->smallvalue,
                     PlaceholderExit(ui->smallvalue->text().toStdString(), kMinimumPlaceholder));
}

void Trandomform::smallvalueKeyPress(char32_t& key) {
    // The router passes the key by reference, and the filter's result replaces it. The filter
    // judges the key against the field's text as it is before the key lands.
    key = NumberKeyFilter(ui->smallvalue->text().toStdString(), key);
}

void Trandomform::bigvalueEnter() {
    ApplyFieldUpdate(ui->bigvalue,
                     PlaceholderEnter(ui->bigvalue->text().toStdString(), kMaximumPlaceholder));
}

void Trandomform::bigvalueExit() {
    ApplyFieldUpdate(ui->bigvalue,
                     PlaceholderExit(ui->bigvalue->text().toStdString(), kMaximumPlaceholder));
}

void Trandomform::bigvalueKeyPress(char32_t& key) {
    key = NumberKeyFilter(ui->bigvalue->text().toStdString(), key);
}

void Trandomform::precisiontEnter() {
    QLineEdit* edit = ui->precisiont->lineEdit();
    ApplyFieldUpdate(edit, PlaceholderEnter(edit->text().toStdString(), kPrecisionPlaceholder));
}

void Trandomform::precisiontExit() {
    QLineEdit* edit = ui->precisiont->lineEdit();
    ApplyFieldUpdate(edit, PlaceholderExit(edit->text().toStdString(), kPrecisionPlaceholder));
}

void Trandomform::precisiontKeyPress(char32_t& key) {
    // For an editable combo box, currentText is the text of its line edit, so this is the same
    // text precisiontEnter and precisiontExit read.
    key = PrecisionKeyFilter(ui->precisiont->currentText().toStdString(), key);
}

QString Trandomform::entriesText() const {
    return EntriesText(ui->smallvalue->text(), ui->bigvalue->text(), ui->precisiont->currentText());
}

// A fresh snapshot of the three fields, the draw count, the no-repeat choice and the open list's
// roster and labels, built on each call.
PressRequest Trandomform::currentRequest() const {
    return {ui->smallvalue->text().toStdString(),
            ui->bigvalue->text().toStdString(),
            ui->precisiont->currentText().toStdString(),
            LocaleDecimalSeparator(),
            drawCount_,
            ui->norepeat->isChecked(),
            class_->roster(),
            class_->labels()};
}

void Trandomform::randombottonClick() {
    // Taken before Guarded, while sender() still names the source of the click, so the dialogs
    // come up over the big display or the floating card when the press came from there.
    QWidget* over = commandParent();
    Guarded(*dialogs_, over, [this, over] {
        // The outcome holds one of three kinds: a warning about the entries, all numbers drawn, or
        // the numbers of the press.
        PressOutcome outcome = Press(currentRequest(), record_->memory());
        if (const auto* warning = std::get_if<WarningKind>(&outcome.value)) {
            warn(over, *warning);
            return;
        }
        if (std::holds_alternative<AllDrawn>(outcome.value)) {
            // Zero is shown before the message, so the title already reads zero while the warning
            // is up.
            showRemaining(0);
            dialogs_->showMessage(over, QMessageBox::Warning, FromUtf8(kWarningTitle),
                                  QStringLiteral("所有的数都已抽完！"));
            return;
        }
        PressNumbers& press = std::get<PressNumbers>(outcome.value);
        // A press keeps off the record's last word, so that the record's words stay the numbers
        // drawn; its numbers are in the memory already.
        const records::NumberList numbers(ui->randrecord->lastRecordCharacter(),
                                          std::move(press.numbers));
        keepPress(numbers, entriesText());
        // Shown only when the press gives a count; a press without one leaves the last shown count
        // in place.
        if (press.remaining)
            showRemaining(press.remaining);
        // Run after the numbers are kept. The roll it gives supplies the floating card's lines and
        // the big display's frames for showPress.
        const RevealRoll roll = extras_->pressed(currentRequest(), numbers, *class_, kCardLength);
        showPress(numbers, record_->lastPress()->entries, &roll);
        // The size of the press decides, so, for example, a press of 100000 numbers restarts the
        // memory timer while one of 10 does not.
        if (numbers.size() >= kLargeWork)
            giveBackMemorySoon();
    });
}

// Shared by the button and by a notary window's draw, so both kinds of draw reach the record and
// the class file the same way.
void Trandomform::keepPress(const records::NumberList& numbers, QString entries) {
    record_->keepPress(numbers, std::move(entries));
    class_->writePending(); // a press is kept at once; typing waits for a pause
    // The new end in view.
    ui->randrecord->moveCursor(QTextCursor::End);
    QScrollBar* scroll = ui->randrecord->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void Trandomform::showPress(const records::NumberList& numbers, const QString& entries,
                            const RevealRoll* roll) {
    // With a list open, the numbers are shown through the list's names, cut to kLatestLength;
    // without one, the leading kLatestLength of the numbers are shown.
    ui->randomvalue->setText(class_->isOpen() ? class_->namedText(numbers, kLatestLength)
                                              : numbers.leading(kLatestLength));
    if (numbers.size() > 1)
        ui->randomvalue->setCursorPosition(0); // the press from its first number on
    floating_->showPress(class_->isOpen() ? class_->namedText(numbers, kCardLength)
                                          : numbers.leading(kCardLength),
                         roll ? roll->card : QStringList());
    // A hidden or absent display is not updated here. bigscreenClick shows the last press again
    // when it opens.
    if (!bigdisplay_ || !bigdisplay_->isVisible())
        return;
    const QList<RollFrame> frames = roll ? roll->display : QList<RollFrame>();
    // Without a list, the record's entries are the caption. With one, the list's name is the
    // caption and the 学号 go in as labels.
    if (!class_->isOpen()) {
        bigdisplay_->showNumbers(numbers, entries, remaining_, {}, frames);
        return;
    }
    // Names as large as fit, each 学号 small in the room two leading blanks keep.
    const records::ClassSession::Shown shown = class_->shown(numbers);
    bigdisplay_->showNumbers(shown.names, class_->list().name(), remaining_, shown.labels, frames);
}

void Trandomform::undoingClick() {
    QWidget* over = commandParent();
    Guarded(*dialogs_, over, [this, over] {
        // Nothing to undo is not an error: the user gets a message and nothing else changes.
        const std::optional<records::RecordSession::PressMark> taken = record_->undoPress();
        if (!taken) {
            dialogs_->showMessage(over, QMessageBox::Information, QStringLiteral("撤销上一次抽取"),
                                  QStringLiteral("没有可以撤销的抽取"));
            return;
        }
        class_->writePending();
        // The count is refreshed before showLastPress, so remaining_ is already current when
        // showPress hands it to the big display.
        refreshCount();
        showLastPress();
        // The size of the press taken back decides whether the memory timer starts.
        if (taken->numbers.size() >= kLargeWork)
            giveBackMemorySoon();
    });
}

void Trandomform::showLastPress() {
    const records::RecordSession::PressMark* last = record_->lastPress();
    // With no press left, an empty list and empty entries clear the latest-number field, the card
    // and the display.
    showPress(last ? last->numbers : records::NumberList(), last ? last->entries : QString());
}

void Trandomform::refreshCountSoon() {
    if (ui->norepeat->isChecked())
        countTimer_.start();
}

void Trandomform::refreshCount() {
    // Stopping the timer lets a direct call replace a delayed one that is still waiting, so the
    // count is not worked out twice.
    countTimer_.stop();
    if (!ui->norepeat->isChecked())
        return;
    showRemaining(RemainingCount(currentRequest(), record_->memory()));
}

void Trandomform::showRemaining(std::optional<std::uint64_t> remaining) {
    // Kept for later big display calls; nullopt means no count is shown, as when repeats are
    // allowed.
    remaining_ = remaining;
    ui->rand->setTitle(
        RecordTitle(class_->isOpen() ? class_->list().caption() : QString(), remaining));
    if (bigdisplay_)
        bigdisplay_->showRemaining(remaining);
}

void Trandomform::loadRecordFile(bool append) {
    // An empty path means the dialog was cancelled.
    const QString path = dialogs_->getOpenFileName(this);
    if (!path.isEmpty())
        loadRecordFile(path, append);
}

void Trandomform::loadRecordFile(const QString& path, bool append) {
    std::unique_ptr<DialogSeam::Progress> progress;
    if (records::RecordSession::ReadsWithProgress(path))
        progress = dialogs_->startProgress(
            this, append ? QStringLiteral("添加") : QStringLiteral("读取"),
            append ? QStringLiteral("正在添加记录文件…") : QStringLiteral("正在读取记录文件…"));
    // This refers to progress, so it is passed to load only when a progress dialog exists.
    const auto advance = [&](qint64 done, qint64 total) { return progress->advance(done, total); };
    const std::optional<records::RecordSession::Loaded> loaded =
        record_->load(path, append, progress ? advance : std::function<bool(qint64, qint64)>());
    // The progress dialog goes before any message, so a warning is not shown under it.
    progress.reset();
    if (!loaded)
        return;
    // The number of places that could not be read, each now shown as U+FFFD.
    if (loaded->replaced > 0)
        dialogs_->showMessage(this, QMessageBox::Warning, FromUtf8(kWarningTitle),
                              QStringLiteral("文件中有 %1 处无法读取，已显示为“\uFFFD”；"
                                             "保存记录时，这些地方会写成“\uFFFD”。")
                                  .arg(loaded->replaced));
    refreshCount();
    // Judged by the length of the text read, so a large file starts the memory timer even when it
    // was added to the record.
    if (loaded->text.size() >= kLargeWork)
        giveBackMemorySoon();
}

void Trandomform::openingClick() {
    Guarded(*dialogs_, this, [this] { loadRecordFile(false); });
}

void Trandomform::openRecordFile(const QString& path) {
    Guarded(*dialogs_, this, [this, &path] { loadRecordFile(path, false); });
}

void Trandomform::savingClick() {
    Guarded(*dialogs_, this, [this] { saveRecord(); });
}

// Returns true only once the record is written. openList relies on this to go on only after a save
// that took place.
bool Trandomform::saveRecord() {
    QString path = dialogs_->getSaveFileName(this);
    if (path.isEmpty())
        return false;
    // The file on disk was changed since it was read or saved, so the user picks between reloading
    // it, choosing another name, or stopping.
    if (record_->changedOnDisk(path)) {
        switch (AskAboutChangedFile(*dialogs_, this, path)) {
        case ChangedFileChoice::Reload:
            // Reloading replaces the record with the file, so nothing is saved and false is
            // returned.
            loadRecordFile(path, false);
            return false;
        case ChangedFileChoice::SaveAs:
            path = dialogs_->getSaveFileName(this); // the same name again is the user's choice
            if (path.isEmpty())
                return false;
            break;
        case ChangedFileChoice::Cancel:
            return false;
        }
    }
    // Asked only when saving to this path would turn unreadable places into U+FFFD for good.
    if (record_->savesLossily(path) &&
        !dialogs_->ask(this, QStringLiteral("保存"),
                       QStringLiteral("这个文件读取时有无法读取的地方，保存后它们会永久变成"
                                      "“\uFFFD”。确定保存吗？")))
        return false;
    record_->save(path);
    dialogs_->showMessage(this, QMessageBox::Information, QStringLiteral("保存成功"),
                          QStringLiteral("记录保存成功！"));
    return true;
}

void Trandomform::addingClick() {
    Guarded(*dialogs_, this, [this] { loadRecordFile(true); });
}

void Trandomform::clearingClick() {
    QWidget* over = commandParent();
    Guarded(*dialogs_, over, [this, over] {
        // The record is the memory of what was drawn: a stray 清除 would undo the lesson.
        if (ui->norepeat->isChecked() && !ui->randrecord->lastRecordCharacter().isNull() &&
            !dialogs_->ask(over, QStringLiteral("清除"),
                           QStringLiteral("清除记录后，所有的数都可以再次抽到。确定清除吗？")))
            return;
        // Measured before the clear, since afterwards the document is empty and the size of the
        // cleared work is gone.
        const bool large = ui->randrecord->document()->characterCount() >= kLargeWork;
        record_->clear();
        if (bigdisplay_)
            bigdisplay_->showNumbers({}, QString(), remaining_);
        // With the memory cleared, every number counts as left again.
        refreshCount();
        if (large)
            giveBackMemorySoon();
    });
}

void Trandomform::helpingClick() {
    Guarded(*dialogs_, this, [this] {
        if (helpf_ == nullptr)
            return;
        helpf_->show();
        helpf_->raise();
        helpf_->activateWindow();
    });
}

void Trandomform::aboutClick() {
    Guarded(*dialogs_, this, [this] { ShowAboutBox(*dialogs_, this); });
}

void Trandomform::norepeatToggled(bool checked) {
    // Turning it on works out the count at once, without the typing delay.
    Guarded(*dialogs_, this, [this, checked] {
        if (checked) {
            refreshCount();
            return;
        }
        // Turning it off stops a pending count, releases the memory of what was drawn, and removes
        // the count from the title and display.
        countTimer_.stop();
        record_->releaseMemory();
        showRemaining(std::nullopt);
    });
}

void Trandomform::countperClick() {
    QWidget* over = commandParent();
    Guarded(*dialogs_, over, [this, over] {
        const std::optional<QString> typed =
            dialogs_->getDrawCount(over, static_cast<int>(drawCount_));
        if (!typed)
            return;
        // Only a whole number from kFewestPerPress to kMostPerPress is taken. Anything else leaves
        // drawCount_ as it was and shows the range.
        if (const std::optional<std::size_t> count = ReadDrawCount(typed->toStdString())) {
            drawCount_ = *count;
            return;
        }
        dialogs_->showMessage(over, QMessageBox::Warning, FromUtf8(kWarningTitle),
                              QStringLiteral("每次抽取个数必须是 %1 到 %2 之间的整数。")
                                  .arg(kFewestPerPress)
                                  .arg(kMostPerPress));
    });
}

BigDisplay& Trandomform::bigDisplay() {
    // Built on first use only, so its signals are connected once however often it is opened.
    if (!bigdisplay_) {
        bigdisplay_ = new BigDisplay(*dialogs_, this);
        connect(bigdisplay_.data(), &BigDisplay::drawRequested, this,
                &Trandomform::randombottonClick);
        connect(bigdisplay_.data(), &BigDisplay::undoRequested, this, &Trandomform::undoingClick);
        connect(bigdisplay_.data(), &BigDisplay::closed, this,
                [this] { Guarded(*dialogs_, this, [this] { activateWindow(); }); });
        // The commands of a roll call work while the display has the keyboard, with their
        // dialogs over it.
        bigdisplay_->addCommandKeys(
            {ui->norepeat, ui->countper, ui->clearing, ui->undoing, ui->notarydraw},
            [this](QAction* command) {
                // QAction::trigger runs its slots before returning, so commandParent sees
                // fromDisplay_ set for exactly the command started from the display.
                fromDisplay_ = true;
                command->trigger();
                fromDisplay_ = false;
            });
    }
    return *bigdisplay_;
}

void Trandomform::bigscreenClick() {
    Guarded(*dialogs_, this, [this] {
        bigDisplay();
        // The same command closes the display when it shows and opens it when it does not.
        if (bigdisplay_->isVisible()) {
            bigdisplay_->close();
            return;
        }
        bigdisplay_->open(screen());
        if (const records::RecordSession::PressMark* last = record_->lastPress())
            showPress(last->numbers, last->entries);
        else
            bigdisplay_->showNumbers({}, QString(), remaining_);
    });
}

QWidget* Trandomform::commandParent() {
    // The display is checked first, then the floating control, then the main window is used. For
    // example, a key pressed on the display sets fromDisplay_ and returns the display.
    if (bigdisplay_ && (fromDisplay_ || sender() == bigdisplay_.data()))
        return bigdisplay_.data();
    if (sender() == floating_.get())
        return floating_->messageParent();
    return this;
}

void Trandomform::worksheetClick() {
    Guarded(*dialogs_, this, [this] {
        // Made once and shown again on later clicks, so its state lasts between openings.
        if (!worksheetWindow_)
            worksheetWindow_ = std::make_unique<WorksheetWindow>(*dialogs_);
        worksheetWindow_->showBeside(*this);
    });
}

void Trandomform::giveBackMemorySoon() {
    memoryTimer_.start();
}

void Trandomform::openlistClick() {
    Guarded(*dialogs_, this, [this] {
        const QString path = dialogs_->getListFileName(this);
        if (!path.isEmpty())
            openList(path);
    });
}

void Trandomform::openList(const QString& path) {
    // The question comes only when no list is open, the record is not what a file keeps, and it is
    // not empty. Cancelling, or a save that does not happen, stops the opening.
    if (!class_->isOpen() && !record_->isKept() &&
        !ui->randrecord->lastRecordCharacter().isNull()) {
        const DialogSeam::Choice choice = dialogs_->askOrCancel(
            this, QStringLiteral("打开名单"),
            QStringLiteral("记录中有还没有保存到文件的内容。打开名单前先保存记录吗？"));
        if (choice == DialogSeam::Choice::Cancel ||
            (choice == DialogSeam::Choice::Yes && !saveRecord()))
            return;
    }
    const std::optional<QString> classRecord = lists_->read(path);
    if (!classRecord)
        return; // refused, or stopped at the progress dialog
    // Read from class_ after lists_->read has given the class record.
    const records::ClassList& list = class_->list();
    if (list.numeric()) { // a list of codes is drawn by its labels, whatever the entries say
        // With a numeric list, the fields are set to the list's smallest and largest codes with
        // precision 1.
        ApplyFieldUpdate(ui->smallvalue, FieldUpdate{std::to_string(list.smallest()), false});
        ApplyFieldUpdate(ui->bigvalue, FieldUpdate{std::to_string(list.largest()), false});
        ApplyFieldUpdate(ui->precisiont->lineEdit(), FieldUpdate{"1", false});
    }
    setClassRecord(*classRecord);
    showListState();
    if (groupsWindow_)
        groupsWindow_->setMembers(class_->members(), list.name());
}

void Trandomform::setClassRecord(const QString& text) {
    // The record becomes the class's record. The latest-number field and the display are emptied,
    // and the count is worked out against the new record.
    record_->setClassRecord(text);
    showPress({}, QString());
    if (bigdisplay_)
        bigdisplay_->showNumbers({}, QString(), remaining_);
    refreshCount();
}

void Trandomform::closelistClick() {
    Guarded(*dialogs_, this, [this] {
        if (!class_->isOpen())
            return;
        class_->close();
        // An empty class record clears the record, so what was drawn for the list does not stay
        // behind.
        setClassRecord(QString());
        showListState();
    });
}

void Trandomform::showListState() {
    const bool open = class_->isOpen();
    setWindowTitle(lists_->title(baseTitle_));
    ui->closelist->setEnabled(open);
    ui->recordfolder->setEnabled(open);
    // The status tip shows the class record's path, in native separators, only while a list is
    // open.
    ui->recordfolder->setStatusTip(open ? QDir::toNativeSeparators(class_->recordPath())
                                        : QString());
    // Shown again with the stored count, so the record box's title picks up or drops the list's
    // caption.
    showRemaining(remaining_);
}

void Trandomform::reopenLastList() {
    const QString last = lists_->listToReopen();
    if (last.isEmpty())
        return;
    openList(last);
    // A list that failed to open is forgotten, so the next start does not try it again.
    if (!class_->isOpen())
        class_->forgetLastList();
}

void Trandomform::groupingClick() {
    Guarded(*dialogs_, this, [this] {
        const QString listName = class_->isOpen() ? class_->list().name() : QString();
        const std::optional<QStringList> members =
            class_->isOpen() ? class_->members()
                             : GroupMembersOfEntries(*dialogs_, this, currentRequest());
        if (!members)
            return;
        if (!groupsWindow_) {
            // Made and connected once; later clicks only give it the current members and list
            // name.
            groupsWindow_ = std::make_unique<GroupsWindow>(*dialogs_, *members, listName);
            connect(groupsWindow_.get(), &GroupsWindow::bigDisplayRequested, this,
                    [this](const QStringList& lines) {
                        Guarded(*dialogs_, this, [this, &lines] {
                            bigDisplay().open(screen());
                            // The group lines are shown as if they were a press, with their own
                            // caption and no remaining count.
                            bigdisplay_->showNumbers(records::NumberList::FromTexts(lines),
                                                     QStringLiteral("随机分组"), std::nullopt);
                        });
                    });
        } else {
            groupsWindow_->setMembers(*members, listName);
        }
        groupsWindow_->open();
    });
}

void Trandomform::fairnessClick() {
    Guarded(*dialogs_, this, [this] {
        const FairnessEntries read = readFairnessEntries();
        if (const auto* warning = std::get_if<WarningKind>(&read.value)) {
            warn(this, *warning);
            return;
        }
        if (const auto* failure = std::get_if<Failure>(&read.value))
            throw *failure;
        if (!fairnessWindow_)
            fairnessWindow_ = std::make_unique<FairnessWindow>(
                *dialogs_, [this] { showFairness(readFairnessEntries()); });
        showFairness(read);
        fairnessWindow_->showBeside(*this);
    });
}

FairnessEntries Trandomform::readFairnessEntries() const {
    const PressRequest request = currentRequest();
    // Only the range, the precision and the decimal separator of the request are used.
    return ReadFairnessEntries(request.minimum, request.maximum, request.precision,
                               request.separator);
}

void Trandomform::showFairness(const FairnessEntries& read) {
    QString entries = QStringLiteral("范围：") + entriesText();
    if (class_->isOpen())
        entries += QStringLiteral("，名单上的数（%1）").arg(class_->list().name());
    fairnessWindow_->showEntries(
        entries, read, record(), class_->roster(),
        [this](const QString& n) { return class_->nameOf(n).value_or(QString()); });
}

void Trandomform::notarydrawClick() {
    Guarded(*dialogs_, this, [this] {
        // Deleting the last window first means a new draw never shares the screen with an old one.
        delete notaryWindow_; // a window draws once; the last one, drawn or not, goes
        if (NotaryRefusedWithList(*dialogs_, this, class_->isOpen()))
            return;
        // Over the big display while it shows, so that the main window does not rise over it.
        const bool shown = bigdisplay_ && bigdisplay_->isVisible();
        QWidget* over = shown ? static_cast<QWidget*>(bigdisplay_.data()) : this;
        // Cancelling here ends the command; otherwise a window that was kept is reopened, or a new
        // one is built from the entries.
        KeptNotaryWindow kept = OpenKeptNotaryWindow(*dialogs_, over);
        if (kept.cancelled)
            return;
        if (kept.window)
            notaryWindow_ = kept.window.release(); // its parent owns it from now on
        else if (std::optional<notary::Inputs> inputs =
                     NotaryInputsOfEntries(*dialogs_, this, currentRequest(), record()))
            notaryWindow_ =
                OpenNotaryWindow(*dialogs_, std::move(*inputs), entriesText(), over).release();
        if (!notaryWindow_)
            return;
        connect(notaryWindow_.data(), &NotaryWindow::drawn, this,
                [this, entries = notaryWindow_->entries()](const std::vector<std::string>& drawn) {
                    Guarded(*dialogs_, notaryWindow_.data(), [&] {
                        // The numbers go onto the record as a press's do, and count as drawn.
                        const records::NumberList numbers(ui->randrecord->lastRecordCharacter(),
                                                          drawn);
                        keepPress(numbers, entries);
                        // Unlike a press, whose numbers Press has already put in the memory, the
                        // notary's numbers are added to it here, before the count is refreshed.
                        record_->memory().appended(numbers.text().toStdString());
                        refreshCount();
                        showPress(numbers, entries);
                    });
                });
        // Closed without a draw, the big display shows the last press again.
        connect(notaryWindow_.data(), &QDialog::finished, this, [this] {
            Guarded(*dialogs_, this, [this] {
                // The room kept clear under the commitment is released whatever the outcome.
                if (bigdisplay_)
                    bigdisplay_->keepBottomClear(0);
                // A window that closes with a certificate keeps its result on the display.
                if (notaryWindow_ && !notaryWindow_->certificate() && bigdisplay_ &&
                    bigdisplay_->isVisible()) {
                    const records::RecordSession::PressMark* last = record_->lastPress();
                    bigdisplay_->showNumbers(last ? last->numbers : records::NumberList(),
                                             last ? last->entries : QString(), remaining_);
                }
            });
        });
        // The commitment stands on the big display too, for the class to note before anyone
        // types.
        if (bigdisplay_ && bigdisplay_->isVisible()) {
            bigdisplay_->showCommitment(notaryWindow_->commitment());
            // The window under the commitment, which it leaves clear.
            bigdisplay_->keepBottomClear(notaryWindow_->sizeHint().height() + 48);
            ShowAtBottom(*notaryWindow_, *bigdisplay_);
            // The window is already shown at the display's bottom, so the plain show below is
            // skipped.
            return;
        }
        notaryWindow_->show();
    });
}

void Trandomform::warn(QWidget* over, WarningKind kind) {
    // The title and the text come from the shared warning strings, by kind.
    dialogs_->showMessage(over, QMessageBox::Warning, FromUtf8(kWarningTitle),
                          FromUtf8(WarningMessage(kind)));
}

void Trandomform::verifycertificateClick() {
    Guarded(*dialogs_, this, [this] { VerifyCertificateInWindow(*dialogs_, this); });
}

} // namespace tavrin
