// The big display bigdisplay: a full-screen window for the classroom showing the last press's
// numbers as large as the screen allows, a screen at a time when they do not fit, with its
// entries, the count left while no repeats are drawn, and a button and keys that ask for the next
// press or take the last one back.
#pragma once

#include "dialogs.h"
#include "numbergrid.h"
#include "revealrun.h"

#include <QAction>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QBoxLayout;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QScreen;

namespace tavrin {

class NumberView;

// The screen the big display opens on: with several, the first one the main window is not on (a
// projector beside a laptop); with one, that one. With the main window's screen unknown, the
// first screen; nullptr when there are none.
QScreen* BigDisplayScreen(const QList<QScreen*>& screens, const QScreen* mainScreen);

class BigDisplay : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BigDisplay)

public:
    // A window of its own; with the main window as `parent` it closes with it and does not keep
    // the program running. `dialogs` shows the failure report and must outlive the window.
    explicit BigDisplay(DialogSeam& dialogs, QWidget* parent = nullptr);
    ~BigDisplay() override;

    // Shows one press from its first screen: its numbers in press order, the entries line as
    // given, and "还剩 N 个" while `remaining` holds a count. The list is shared, not copied.
    // With `labels` (one for each text: the 学号 of names), each label stands small at the start
    // of its cell, in the room the text's leading blanks keep. With `roll`, its frames pass
    // first, in grey, until the press shows or a click, Space or Enter skips them.
    void showNumbers(const records::NumberList& numbers, const QString& entries,
                     std::optional<std::uint64_t> remaining, const records::NumberList& labels = {},
                     const QList<RollFrame>& roll = {});
    // Whether passing frames are showing.
    bool isRolling() const { return roll_.isRolling(); }
    // The texts it shows now: a passing frame's while the roll runs.
    records::NumberList shownTexts() const;
    // Shows "还剩 N 个" while `remaining` holds a count, and nothing otherwise.
    void showRemaining(std::optional<std::uint64_t> remaining);

    // Shows the window full screen on the screen BigDisplayScreen chooses for `mainScreen`, and
    // gives it the keyboard.
    void open(const QScreen* mainScreen);

    // Keeps the lowest `pixels` of the window free of numbers (for a window over the display,
    // such as 公证抽取 under its commitment); 0 gives the room back.
    void keepBottomClear(int pixels);
    // Gives the window keys of its own with the shortcuts of `commands`: while it has the
    // keyboard, each runs its command through `run`.
    void addCommandKeys(const QList<QAction*>& commands,
                        const std::function<void(QAction* command)>& run);
    // Shows a 公证抽取 commitment, 64 hex digits, in four lines for the class to note.
    void showCommitment(const QString& commitment);

    // Where the numbers stand, in this window's coordinates.
    NumberGrid grid() const;

signals:
    // Space, Enter or the button: the main window's generate handler is to run.
    void drawRequested();
    // Backspace: the last press is to be taken back.
    void undoRequested();
    // The window has been hidden by Esc, F5 or the window manager.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawbuttonClick();
    void scaleTexts();

    DialogSeam& dialogs_;
    QBoxLayout* header_ = nullptr;
    QLabel* entries_;
    QLabel* remaining_;
    NumberView* numbers_;
    QPushButton* drawbutton_;
    int bottomClear_ = 0;
    RevealRun roll_{this};
};

} // namespace tavrin
