// The floating button: a small round window above every other one (through the window system's
// stay-on-top state) that never takes the keyboard, dragged anywhere and docked as a narrow tab
// at a screen edge; and the result card beside it, which shows a press large and fades.
#pragma once

#include "dialogs.h"
#include "floatingplace.h"

#include <QPoint>
#include <QPropertyAnimation>
#include <QString>
#include <QTimer>
#include <QWidget>

class QColor;
class QLabel;
class QMouseEvent;
class QPaintEvent;

namespace tavrin {

// The window flags both windows take: frameless, above others, never given the keyboard.
Qt::WindowFlags FloatingWindowFlags();

class FloatingButton final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloatingButton)

public:
    explicit FloatingButton(DialogSeam& dialogs);

    // Its size and opacity (as kept in the settings), and its place: undocked at `place`'s top
    // left corner, or docked at its edge of the screen it stands on.
    void setPlace(const records::FloatingPlace& place);
    records::FloatingPlace place() const { return place_; }
    bool isDocked() const { return place_.edge != records::ScreenEdge::None; }

signals:
    // A click on the round button.
    void clicked();
    // A right click: the menu is to show at `global`.
    void menuRequested(QPoint global);
    // Let go after a drag, docked or not, or undocked by a click: the place is to be kept.
    void placeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Lays the window out as the place says: round, or a tab at its edge.
    void applyPlace();
    QRect availableArea(const QPoint& at) const;

    DialogSeam& dialogs_;
    records::FloatingPlace place_;
    // The press of the left button: where in the window, and whether it has become a drag.
    std::optional<QPoint> grab_;
    QPoint pressedAt_;
    bool dragging_ = false;
};

class ResultCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultCard)

public:
    explicit ResultCard(DialogSeam& dialogs);

    // Shows `text` beside `anchor` (the button's geometry), on the side with the room, and
    // fades it out after a few seconds.
    void showText(const QString& text, const QRect& anchor);
    // Shows a passing text of the roll, without starting the fade.
    void showRolling(const QString& text, const QRect& anchor);
    QString text() const;

    static constexpr int kShownMs = 5000;
    static constexpr int kFadeMs = 600;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place(const QString& text, const QRect& anchor);
    void setTextColour(const QColor& colour);

    DialogSeam& dialogs_;
    QLabel* label_;
    QTimer shown_;
    QPropertyAnimation fade_;
};

} // namespace tavrin
