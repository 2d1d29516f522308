// The main window randomform: the three input fields, the generate button, the latest number,
// the record box and the menu with the record and help commands.
#pragma once

#include "classsession.h"
#include "dialogs.h"
#include "fairness.h"
#include "numberlist.h"
#include "press.h"
#include "recordsession.h"
#include "textcodec.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QEvent;
class QLineEdit;

namespace Ui {
class Trandomform;
}

namespace tavrin {

class BigDisplay;
class FairnessWindow;
class FieldRouter;
class FloatingControl;
class GroupsWindow;
class ListCommands;
class NotaryWindow;
class PressExtras;
struct RevealRoll;
class Thelpf;
class WorksheetWindow;

class Trandomform : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Trandomform)

public:
    // How much of a press of several numbers the latest-number field shows: whole numbers from
    // the first, some hundred times what the field's width holds. Laying out and painting a line
    // costs time for every character in it, seen or not; the record holds every number.
    static constexpr qsizetype kLatestLength = 4096;

    // `dialogs` answers the modal dialogs; without one the real dialogs are used.
    explicit Trandomform(std::unique_ptr<DialogSeam> dialogs = nullptr, QWidget* parent = nullptr);
    ~Trandomform() override;

    // The window "使用帮助" shows; the main window does not own it.
    void setHelpWindow(Thelpf* helpf);

    // The record text: the whole text of the record box.
    QString record() const;

    // Reads a record file into the record as 打开记录 reads the one chosen in its dialog (a file
    // named on the command line): the same checks, encodings and messages; a failure is shown
    // over the window, which stays.
    void openRecordFile(const QString& path);
    // Opens the list that was open at the end of the last run, once: at the first show, or at
    // start when the window starts hidden (with the floating button alone).
    void reopenListOnce();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void smallvalueEnter();
    void smallvalueExit();
    void smallvalueKeyPress(char32_t& key);
    void bigvalueEnter();
    void bigvalueExit();
    void bigvalueKeyPress(char32_t& key);
    void precisiontEnter();
    void precisiontExit();
    void precisiontKeyPress(char32_t& key);

    void randombottonClick();
    void openingClick();
    void savingClick();
    void addingClick();
    void clearingClick();
    void helpingClick();
    void aboutClick();
    void norepeatToggled(bool checked);
    void countperClick();
    void bigscreenClick();
    void undoingClick();
    void worksheetClick();
    void openlistClick();
    void closelistClick();
    void groupingClick();
    void fairnessClick();
    void notarydrawClick();
    void verifycertificateClick();

    // Class lists: opens the list at `path` (asking first about record text that no file keeps),
    // reopens the list open when the last run ended.
    void openList(const QString& path);
    void reopenLastList();
    // The window title and the commands as the open list (or none) gives them.
    void showListState();
    // Puts a class's record into the record box, the memory starting afresh.
    void setClassRecord(const QString& text);
    // Saves the record through the save dialog; false when the user cancelled.
    bool saveRecord();
    // The entries of the fairness check as the fields hold them, and the check of the record
    // against them (or why there is none) in its window.
    FairnessEntries readFairnessEntries() const;
    void showFairness(const FairnessEntries& read);
    // Makes the big display when it is first asked for.
    BigDisplay& bigDisplay();

    // Shows the warning box with the entries' warning over `over`.
    void warn(QWidget* over, WarningKind kind);
    // The window a command's dialogs show over: the big display when it asked for the command.
    QWidget* commandParent();

    // The entries as the big display names them.
    QString entriesText() const;
    // The three entries and the press settings as a press would take them.
    PressRequest currentRequest() const;
    // Shows how many numbers are left while no repeats are drawn, now or once the user has
    // stopped typing.
    void refreshCount();
    void refreshCountSoon();
    void showRemaining(std::optional<std::uint64_t> remaining);
    // Puts a press's numbers on the record and keeps them for 撤销上一次抽取.
    void keepPress(const records::NumberList& numbers, QString entries);
    // Shows the last press kept, or nothing.
    void showLastPress();
    // Shows a press (or nothing) in the latest-number field and on the big display, after the
    // passing frames of `roll` where they show.
    void showPress(const records::NumberList& numbers, const QString& entries,
                   const RevealRoll* roll = nullptr);
    // Reads the record file the user chooses, with a progress dialog when it is large, into the
    // record (replacing it, or appended to it).
    void loadRecordFile(bool append);
    // Reads or adds the record file at `path`, as 读取 and 添加 do once it is chosen.
    void loadRecordFile(const QString& path, bool append);
    // Gives memory back to the system once no large work has come for a while.
    void giveBackMemorySoon();

    std::unique_ptr<Ui::Trandomform> ui;
    std::unique_ptr<DialogSeam> dialogs_;
    // Goes before the fields whose events it routes.
    std::unique_ptr<FieldRouter> fieldRouter_;
    // Made when first opened; declared after dialogs_, so it goes before the dialogs it uses.
    std::unique_ptr<WorksheetWindow> worksheetWindow_;
    std::unique_ptr<GroupsWindow> groupsWindow_;
    // Windows of their own, children of this one (or the 公证抽取 window of the display).
    QPointer<BigDisplay> bigdisplay_;
    QPointer<NotaryWindow> notaryWindow_;
    std::unique_ptr<FairnessWindow> fairnessWindow_;
    // The floating button over other windows, with its command in the 抽取 menu.
    std::unique_ptr<FloatingControl> floating_;
    // 揭晓动画 and 朗读结果 in the 抽取 menu; a child of the window.
    PressExtras* extras_ = nullptr;
    // The record's files, its presses to take back and its memory.
    std::unique_ptr<records::RecordSession> record_;
    // The open class list and its record file.
    std::unique_ptr<records::ClassSession> class_;
    // The 名单 menu's commands around it; a child of the window.
    ListCommands* lists_ = nullptr;
    // The title without a list's name.
    QString baseTitle_;
    bool listReopened_ = false;
    // A command runs on a key of the big display's.
    bool fromDisplay_ = false;
    // How many numbers a press draws.
    std::size_t drawCount_ = 1;
    QTimer countTimer_;
    QTimer memoryTimer_;
    std::optional<std::uint64_t> remaining_;
    Thelpf* helpf_ = nullptr;
};

} // namespace tavrin
