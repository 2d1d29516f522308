// The floating button and its result card: their flags, painting, dragging and docking, and the
// card's place and fade.
#include "floatingbutton.h"

#include "fonts.h"
#include "guard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// How near an edge a button let go docks to it, and how wide the tab it becomes is.
constexpr int kDockReach = 24;
// The width DockedGeometry gives the tab a docked button shrinks into.
constexpr int kTabThickness = 14;
// The card's text: large enough to read from the back of a classroom.
constexpr int kCardPixels = 72;
// Space between the button and its result card.
constexpr int kCardGap = 8;

const QColor kButtonBlue(30, 100, 200);
const QColor kCardBack(255, 255, 240);
// The passing texts of a roll, so that none is taken for the press.
const QColor kPassingGrey(150, 150, 150);

} // namespace

// Flags shared by the button and the card: a frameless tool window kept on top that never takes
// the keyboard focus from the window in use.
Qt::WindowFlags FloatingWindowFlags() {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus;
    // X window managers stack the focused full-screen window above every window kept above:
    // there the window is left out of the manager's stacking, as notifications are.
    if (QGuiApplication::platformName() == u"xcb")
        flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}

FloatingButton::FloatingButton(DialogSeam& dialogs)
    : QWidget(nullptr, FloatingWindowFlags()), dialogs_(dialogs) {
    setObjectName(QStringLiteral("floatingbutton"));
    setWindowTitle(QStringLiteral("悬浮按钮"));
    // Showing it does not activate it, so the window in front keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("单击抽取，拖动可移动，右键有更多命令"));
    // Sizes and places the window from the default place_ before it is first shown.
    applyPlace();
}

void FloatingButton::setPlace(const records::FloatingPlace& place) {
    place_ = place;
    // Every stored place goes through applyPlace, which may correct it to fit the screen.
    applyPlace();
}

QRect FloatingButton::availableArea(const QPoint& at) const {
    // The screen under the point, else the primary screen. Without any screen, a 1×1 rectangle at
    // the point.
    const QScreen* shown = QGuiApplication::screenAt(at);
    if (shown == nullptr)
        shown = QGuiApplication::primaryScreen();
    return shown != nullptr ? shown->availableGeometry() : QRect(at, QSize(1, 1));
}

void FloatingButton::applyPlace() {
    // The opacity is stored in percent: 80 becomes 0.8.
    setWindowOpacity(place_.opacity / 100.0);
    const QRect round(place_.topLeft, QSize(place_.size, place_.size));
    const QRect area = availableArea(round.center());
    // DockedGeometry gives the round button's rectangle, or the tab along place_.edge, within the
    // screen's available area.
    const QRect placed = records::DockedGeometry(round, area, place_.edge, kTabThickness);
    // Only an undocked button stores the corrected corner. A docked one keeps its last round
    // corner, which a click on the tab starts from.
    if (place_.edge == records::ScreenEdge::None)
        place_.topLeft = placed.topLeft();
    setFixedSize(placed.size());
    move(placed.topLeft());
    // The mask shapes the window itself: a full rectangle for the tab, an ellipse for the round
    // button, so its corners neither paint nor take clicks.
    if (isDocked())
        setMask(QRegion(rect()));
    else
        setMask(QRegion(rect(), QRegion::Ellipse));
    update();
}

void FloatingButton::paintEvent(QPaintEvent*) {
    Guarded(dialogs_, this, [this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kButtonBlue);
        if (isDocked()) {
            painter.drawRect(rect());
            return;
        }
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        // The label is 3/8 of the diameter, at least 12 px: a 64 px button gets 24 px.
        painter.setFont(PixelFont(Face::Hei, std::max(12, place_.size * 3 / 8), true));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("抽"));
    });
}

void FloatingButton::mousePressEvent(QMouseEvent* event) {
    Guarded(dialogs_, this, [&] {
        // A right press asks for the menu at the pointer and starts no drag.
        if (event->button() == Qt::RightButton) {
            emit menuRequested(event->globalPosition().toPoint());
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // grab_ marks a left press in progress and holds where in the window the pointer took
        // hold.
        grab_ = event->position().toPoint();
        pressedAt_ = event->globalPosition().toPoint();
        dragging_ = false;
    });
    event->accept();
}

void FloatingButton::mouseMoveEvent(QMouseEvent* event) {
    Guarded(dialogs_, this, [&] {
        if (!grab_)
            return;
        const QPoint global = event->globalPosition().toPoint();
        // Moves shorter than the platform's drag distance start no drag, so a slightly shaky click
        // still counts as a click.
        if (!dragging_ &&
            (global - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Dragged off its edge, a tab becomes round again, with the pointer at the circle's
        // centre.
        if (!dragging_ && isDocked()) {
            // Pulled off its edge: round again under the pointer.
            place_.edge = records::ScreenEdge::None;
            applyPlace();
            grab_ = QPoint(place_.size / 2, place_.size / 2);
        }
        dragging_ = true;
        // The window's corner follows the pointer, less the grip offset.
        move(global - *grab_);
    });
    event->accept();
}

void FloatingButton::mouseReleaseEvent(QMouseEvent* event) {
    Guarded(dialogs_, this, [&] {
        // A release with no left press before it, or of another button, does nothing.
        if (event->button() != Qt::LeftButton || !grab_)
            return;
        grab_.reset();
        if (dragging_) {
            dragging_ = false;
            const QRect round(pos(), size());
            place_.topLeft = round.topLeft();
            // The button docks to an edge within kDockReach of where it was let go, or stays
            // round; applyPlace then reshapes it.
            place_.edge = records::NearestEdge(round, availableArea(round.center()), kDockReach);
            applyPlace();
            // placeChanged follows each change of place made with the mouse, after place_ has been
            // updated.
            emit placeChanged();
            return;
        }
        // A release without dragging on a tab brings the round button out, keeping its other
        // coordinate.
        if (isDocked()) {
            // A click on the tab brings the button out beside its edge.
            const QRect area = availableArea(geometry().center());
            QPoint out = place_.topLeft;
            switch (place_.edge) {
            case records::ScreenEdge::Left:
                // kDockReach + 1 px in from the edge, just beyond the reach used for docking.
                out.setX(area.left() + kDockReach + 1);
                break;
            case records::ScreenEdge::Right:
                // For an area whose right is 1919 and a 64 px button, x is 1831, so its right side
                // sits 25 px from the edge.
                out.setX(area.right() - kDockReach - place_.size);
                break;
            case records::ScreenEdge::Top:
                out.setY(area.top() + kDockReach + 1);
                break;
            case records::ScreenEdge::Bottom:
                out.setY(area.bottom() - kDockReach - place_.size);
                break;
            case records::ScreenEdge::None:
                break;
            }
            place_.topLeft = out;
            place_.edge = records::ScreenEdge::None;
            applyPlace();
            emit placeChanged();
            return;
        }
        // A left press and release without dragging on the round button is a click.
        emit clicked();
    });
    event->accept();
}

ResultCard::ResultCard(DialogSeam& dialogs)
    : QWidget(nullptr, FloatingWindowFlags()), dialogs_(dialogs), label_(new QLabel(this)),
      fade_(this, "windowOpacity") {
    setObjectName(QStringLiteral("resultcard"));
    setWindowTitle(QStringLiteral("抽取结果"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kCardBack);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    label_->setObjectName(QStringLiteral("cardtext"));
    label_->setFont(PixelFont(Face::Hei, kCardPixels, true));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addWidget(label_);
    shown_.setSingleShot(true);
    shown_.setInterval(kShownMs);
    // After kShownMs the card fades from fully opaque to clear over kFadeMs. The finished handler
    // below then hides it.
    connect(&shown_, &QTimer::timeout, this, [this] {
        Guarded(dialogs_, this, [this] {
            fade_.setDuration(kFadeMs);
            fade_.setStartValue(1.0);
            fade_.setEndValue(0.0);
            fade_.start();
        });
    });
    connect(&fade_, &QPropertyAnimation::finished, this, [this] { hide(); });
}

QString ResultCard::text() const {
    return label_->text();
}

void ResultCard::place(const QString& text, const QRect& anchor) {
    // A new text cancels any fade under way and shows at full opacity at once.
    fade_.stop();
    setWindowOpacity(1.0);
    label_->setText(text);
    const QScreen* shown = QGuiApplication::screenAt(anchor.center());
    if (shown == nullptr)
        shown = QGuiApplication::primaryScreen();
    // Fallback area when no screen is known.
    const QRect area = shown != nullptr ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    // As wide as the text, but at most half the screen: a long name wraps onto more lines.
    const QFontMetrics metrics(label_->font());
    // The card is as wide as the text plus 4 px, capped at half the screen: on a 1920 px area at
    // most 960 px, beyond which word wrap adds lines.
    label_->setFixedWidth(std::min(metrics.horizontalAdvance(text) + 4, area.width() / 2));
    // Fits the card to the fixed-width label plus the layout's 24 px and 12 px margins.
    adjustSize();
    // Beside the button on the side with more room, level with it.
    QPoint at(anchor.right() + kCardGap, anchor.center().y() - height() / 2);
    // A button in the screen's right half gets the card on its left instead.
    if (anchor.center().x() > area.center().x())
        at.setX(anchor.left() - kCardGap - width());
    // Keeps the card on screen. The max keeps clamp's lower bound at or below its upper bound when
    // the card is wider or taller than the area.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(at);
    show();
}

void ResultCard::showText(const QString& text, const QRect& anchor) {
    // A final result shows in black and starts the timer toward its fade.
    setTextColour(Qt::black);
    place(text, anchor);
    shown_.start();
}

void ResultCard::showRolling(const QString& text, const QRect& anchor) {
    // A passing text of a roll stops the timer, so it never fades, and shows in grey.
    shown_.stop();
    setTextColour(kPassingGrey);
    place(text, anchor);
}

void ResultCard::setTextColour(const QColor& colour) {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, colour);
    label_->setPalette(palette);
}

void ResultCard::mousePressEvent(QMouseEvent* event) {
    // A press anywhere on the card emits clicked; the card neither moves nor hides itself.
    Guarded(dialogs_, this, [this] { emit clicked(); });
    event->accept();
}

} // namespace tavrin
