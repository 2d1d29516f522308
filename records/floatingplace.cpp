// The floating button's settings in group `floating` of the settings file, and its docking
// geometry.
#include "floatingplace.h"

#include "settings.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <array>
#include <ranges>

namespace tavrin::records {

namespace {

// Every key this file reads or writes sits under this group of the settings file.
const QString kGroup = QStringLiteral("floating");
// The position in this list is the ScreenEdge value, with "left" at 1 for ScreenEdge::Left.
// ReadFloatingPlace maps text to an edge with indexOf, and WriteFloatingPlace maps an edge to text
// with at(). Reordering this list or the enum changes what stored edges mean.
const QStringList kEdges{QStringLiteral("none"), QStringLiteral("left"), QStringLiteral("right"),
                         QStringLiteral("top"), QStringLiteral("bottom")};

// The key of each choice under the floating group. The final return is reached only for a value
// outside the enum.
QString ChoiceKey(FloatingChoice choice) {
    switch (choice) {
    case FloatingChoice::Button:
        return QStringLiteral("shown");
    case FloatingChoice::Reveal:
        return QStringLiteral("reveal");
    case FloatingChoice::ReadAloud:
        return QStringLiteral("readAloud");
    case FloatingChoice::ButtonOnly:
        return QStringLiteral("buttonOnly");
    }
    return {};
}

// Width, height, x and y, so a 1920 by 1080 screen at the origin gives "1920x1080+0+0".
QString RectText(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Surrounding blanks are trimmed first, so " 12 " reads 12. A missing or non-numeric value sets ok
// to false and returns 0.
int ReadWhole(const QSettings& stored, const QString& key, bool& ok) {
    return stored.value(key).toString().trimmed().toInt(&ok);
}

// Returns the value only when it is in the offered list, otherwise the fallback. For example, 70
// against the sizes {48, 64, 88} gives 64.
template <std::size_t N> int Offered(int value, const int (&offered)[N], int fallback) {
    return std::ranges::find(offered, value) != std::end(offered) ? value : fallback;
}

} // namespace

// Screens are sorted by x, then y, width and height before joining, so the same screens listed in
// any order give one key. Screens (1920,0,1280,1024) and (0,0,1920,1080) give
// "1920x1080+0+0,1280x1024+1920+0".
QString ScreenLayoutKey(QList<QRect> screens) {
    std::ranges::sort(screens, [](const QRect& a, const QRect& b) {
        return std::tuple(a.x(), a.y(), a.width(), a.height()) <
               std::tuple(b.x(), b.y(), b.width(), b.height());
    });
    QStringList parts;
    for (const QRect& screen : screens)
        parts << RectText(screen);
    return parts.join(u',');
}

std::optional<FloatingPlace> ReadFloatingPlace(const QString& layout) {
    const std::unique_ptr<QSettings> stored = OpenSettings();
    stored->beginGroup(kGroup);
    // Layouts as keys hold no slash, so each stands in a group of its own.
    stored->beginGroup(QString(layout).replace(u'/', u'_'));
    bool xOk = false;
    bool yOk = false;
    const int x = ReadWhole(*stored, QStringLiteral("x"), xOk);
    const int y = ReadWhole(*stored, QStringLiteral("y"), yOk);
    // Both coordinates must parse, or the layout counts as having no place kept.
    if (!xOk || !yOk)
        return std::nullopt;
    FloatingPlace place;
    place.topLeft = {x, y};
    bool ok = false;
    // A missing or unparsable size or opacity reads as 0. Since 0 is never offered, it becomes the
    // default.
    place.size = Offered(ReadWhole(*stored, QStringLiteral("size"), ok), kFloatingSizes,
                         kDefaultFloatingSize);
    place.opacity = Offered(ReadWhole(*stored, QStringLiteral("opacity"), ok), kFloatingOpacities,
                            kDefaultFloatingOpacity);
    const qsizetype edge =
        kEdges.indexOf(stored->value(QStringLiteral("edge")).toString().trimmed());
    // Both unknown text (index -1) and "none" (index 0) end as ScreenEdge::None.
    place.edge = edge > 0 ? static_cast<ScreenEdge>(edge) : ScreenEdge::None;
    return place;
}

void WriteFloatingPlace(const QString& layout, const FloatingPlace& place) {
    const std::unique_ptr<QSettings> stored = OpenSettings();
    stored->beginGroup(kGroup);
    stored->beginGroup(QString(layout).replace(u'/', u'_'));
    stored->setValue(QStringLiteral("x"), place.topLeft.x());
    stored->setValue(QStringLiteral("y"), place.topLeft.y());
    stored->setValue(QStringLiteral("size"), place.size);
    stored->setValue(QStringLiteral("opacity"), place.opacity);
    stored->setValue(QStringLiteral("edge"), kEdges.at(static_cast<qsizetype>(place.edge)));
}

bool ReadFloatingChoice(FloatingChoice choice) {
    const std::unique_ptr<QSettings> stored = OpenSettings();
    // The value is trimmed and lowercased, so " TRUE " is on. A missing value or any other text is
    // off.
    return stored->value(kGroup + u'/' + ChoiceKey(choice)).toString().trimmed().toLower() ==
           u"true";
}

void WriteFloatingChoice(FloatingChoice choice, bool on) {
    const std::unique_ptr<QSettings> stored = OpenSettings();
    stored->setValue(kGroup + u'/' + ChoiceKey(choice),
                     on ? QStringLiteral("true") : QStringLiteral("false"));
}

// A gap is negative when that side of the button lies past the screen's edge, so it still counts
// as within reach. For a screen from x 0 to 1919 and a button spanning 10 to 73 with reach 16, the
// gaps are 10 on the left and 1846 on the right, so the button docks Left.
ScreenEdge NearestEdge(const QRect& button, const QRect& screen, int reach) {
    // How far each side of the button stands inside the screen's matching edge.
    const std::array<std::pair<int, ScreenEdge>, 4> gaps{{
        {button.left() - screen.left(), ScreenEdge::Left},
        {screen.right() - button.right(), ScreenEdge::Right},
        {button.top() - screen.top(), ScreenEdge::Top},
        {screen.bottom() - button.bottom(), ScreenEdge::Bottom},
    }};
    // On equal gaps, the first in the order Left, Right, Top, Bottom wins.
    const auto nearest = std::ranges::min_element(gaps, {}, &std::pair<int, ScreenEdge>::first);
    return nearest->first <= reach ? nearest->second : ScreenEdge::None;
}

QRect DockedGeometry(const QRect& button, const QRect& screen, ScreenEdge edge, int thickness) {
    QRect placed = button;
    switch (edge) {
    case ScreenEdge::None:
        break;
    case ScreenEdge::Left:
        placed = QRect(screen.left(), button.top(), thickness, button.height());
        break;
    case ScreenEdge::Right:
        // QRect::right() is left + width - 1, hence the +1. With right 1919 and thickness 8, the
        // tab spans 1912 to 1919.
        placed = QRect(screen.right() + 1 - thickness, button.top(), thickness, button.height());
        break;
    case ScreenEdge::Top:
        placed = QRect(button.left(), screen.top(), button.width(), thickness);
        break;
    case ScreenEdge::Bottom:
        placed = QRect(button.left(), screen.bottom() + 1 - thickness, button.width(), thickness);
        break;
    }
    // Kept whole on the screen (a screen smaller than the button keeps its top left corner).
    placed.moveLeft(
        std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - placed.width())));
    placed.moveTop(
        std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - placed.height())));
    return placed;
}

} // namespace tavrin::records
