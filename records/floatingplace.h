// What the floating button keeps between runs (its place, size and opacity for each screen
// layout, and the choices of the 抽取 menu that go with it), and where it docks when let go near
// a screen edge.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace tavrin::records {

// The sizes the button comes in (its diameter in pixels) and its opacities in percent.
inline constexpr int kFloatingSizes[] = {48, 64, 88};
inline constexpr int kFloatingOpacities[] = {100, 75, 50};
inline constexpr int kDefaultFloatingSize = 64;
inline constexpr int kDefaultFloatingOpacity = 100;

enum class ScreenEdge { None, Left, Right, Top, Bottom };

struct FloatingPlace {
    // The button's top left corner, undocked.
    QPoint topLeft;
    int size = kDefaultFloatingSize;
    int opacity = kDefaultFloatingOpacity;
    // The edge it is docked at, or none.
    ScreenEdge edge = ScreenEdge::None;
    friend bool operator==(const FloatingPlace&, const FloatingPlace&) = default;
};

// A name for a set of screens by their geometries, the same whatever order they are listed in.
QString ScreenLayoutKey(QList<QRect> screens);

// The place kept for `layout` in group `floating` of the settings file; nothing when none was
// kept or it is unreadable. A size or opacity that is not one of those offered is the default.
std::optional<FloatingPlace> ReadFloatingPlace(const QString& layout);
void WriteFloatingPlace(const QString& layout, const FloatingPlace& place);

// The on/off choices kept in group `floating`: 悬浮按钮, 揭晓动画, 朗读结果, and starting with the
// button alone (启动时只显示悬浮按钮).
enum class FloatingChoice { Button, Reveal, ReadAloud, ButtonOnly };
bool ReadFloatingChoice(FloatingChoice choice);
void WriteFloatingChoice(FloatingChoice choice, bool on);

// The edge of `screen` (an available area) that a button let go at `button` docks to: the
// nearest one when the button is within `reach` pixels of it (or beyond it), none otherwise.
ScreenEdge NearestEdge(const QRect& button, const QRect& screen, int reach);

// The narrow tab a button of `button`'s geometry becomes when docked at `edge` of `screen`:
// `thickness` across, the button's length along the edge, against the edge, kept on the screen.
// With no edge, the button's geometry moved onto the screen as far as needed.
QRect DockedGeometry(const QRect& button, const QRect& screen, ScreenEdge edge, int thickness);

} // namespace tavrin::records
