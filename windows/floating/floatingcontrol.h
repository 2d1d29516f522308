// The floating button as the main window uses it: the 悬浮按钮 command of the 抽取 menu, the
// button, its result card, its right-click menu and the tray icon with the same menu, the place
// kept in the settings, and the requests it makes of the main window.
#pragma once

#include "dialogs.h"
#include "revealrun.h"

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tavrin {

class FloatingButton;
class ResultCard;

// Whether the program is to start with the floating button alone, the main window hidden until
// asked for (启动时只显示悬浮按钮 in the button's menu).
bool StartsWithButtonOnly();

class FloatingControl final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloatingControl)

public:
    // Adds 悬浮按钮 to `drawMenu` (before its first separator); shows the button at once when it
    // was on at the end of the last run or the program starts with it alone. `dialogs` must
    // outlive the control.
    FloatingControl(DialogSeam& dialogs, QWidget& mainWindow, QMenu& drawMenu);
    ~FloatingControl() override;

    // A press was shown as `text` (names with their 学号, or numbers); the card shows it when
    // the press came from the button, after the passing texts of `roll` when there are any.
    void showPress(const QString& text, const QStringList& roll = {});
    // What the messages of a press asked for by the button stand over: the button, which never
    // takes the keyboard, so that they do not take it from the slides either.
    QWidget* messageParent() const;

signals:
    // The button's click or 抽取: the main window's press is to run.
    void drawRequested();
    // 撤销上一次: the last press is to be taken back.
    void undoRequested();
    // 大屏显示: the big display is to open or close.
    void bigDisplayRequested();
    // 退出: the program is to end as when the main window is closed.
    void quitRequested();

private:
    void setShown(bool on);
    void press();
    void keepPlace();
    void fillMenu();
    void showMain();

    DialogSeam& dialogs_;
    QWidget& main_;
    QAction* toggle_;
    std::unique_ptr<FloatingButton> button_;
    std::unique_ptr<ResultCard> card_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    // Set while a press asked for by the button runs.
    bool pressing_ = false;
    RevealRun roll_{this};
};

} // namespace tavrin
