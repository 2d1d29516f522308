// The grid layout of the big display's numbers. The count that fits and the size are found from
// estimates (each character's advance and ink, measured once); only the numbers that are shown,
// a few hundred at most at a readable size, are then measured exactly to confirm the fit.
#include "numbergrid.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrin {

namespace {

// Sizes are estimated at this size and scaled: glyphs grow in proportion to the font size.
constexpr int kReferencePixels = 200;
// The room between neighbouring numbers, as shares of the font size: close to a digit's width
// across, a third of a digit's height down.
constexpr qreal kColumnGap = 0.5;
constexpr qreal kRowGap = 0.25;

QFont SizedFont(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

int Scaled(int pixels, qreal share) {
    return static_cast<int>(std::ceil(pixels * share));
}

// The box a number takes: across, its advance and any ink beyond it; down, its ink, measured
// from the baseline (the top is negative above it). Digits have one advance in most faces, so
// the numbers of a press line up in columns.
struct Box {
    qreal width = 0;
    qreal top = 0;
    qreal bottom = 0;

    // The box that holds both.
    Box united(const Box& other) const {
        return {std::max(width, other.width), std::min(top, other.top),
                std::max(bottom, other.bottom)};
    }
    bool within(const Box& box) const {
        return width <= box.width && top >= box.top && bottom <= box.bottom;
    }
    qreal height() const { return bottom - top; }
};

// The left and right edges of a number's box, from where its baseline starts.
std::pair<int, int> Across(const QFontMetrics& metrics, const QString& number, const QRect& ink) {
    const int advance = metrics.horizontalAdvance(number);
    if (ink.isEmpty())
        return {0, advance};
    return {std::min(0, ink.left()), std::max(advance, ink.left() + ink.width())};
}

Box ExactBox(const QFontMetrics& metrics, QStringView view) {
    const QString number = view.toString();
    const QRect ink = metrics.tightBoundingRect(number);
    const auto [left, right] = Across(metrics, number, ink);
    if (ink.isEmpty())
        return {qreal(right - left), 0, 0};
    return {qreal(right - left), qreal(ink.top()), qreal(ink.top() + ink.height())};
}

// A number's box in em (pixels per pixel of font size) from its characters' advances and ink,
// measured at the reference size once per distinct character: a press's numbers are made of a
// dozen characters at most.
class BoxEstimate {
public:
    explicit BoxEstimate(const QFont& font) : metrics_(SizedFont(font, kReferencePixels)) {}

    Box operator()(QStringView number) {
        Box box;
        bool inked = false;
        for (const QChar character : number) {
            const Glyph& glyph = this->glyph(character);
            box.width += glyph.advance;
            if (glyph.inked) {
                box.top = inked ? std::min(box.top, glyph.top) : glyph.top;
                box.bottom = inked ? std::max(box.bottom, glyph.bottom) : glyph.bottom;
                inked = true;
            }
        }
        return box;
    }

private:
    struct Glyph {
        qreal advance = -1;
        qreal top = 0;
        qreal bottom = 0;
        bool inked = false;
    };

    const Glyph& glyph(QChar character) {
        const char16_t code = character.unicode();
        Glyph* glyph = code < ascii_.size() ? &ascii_[code] : &other_[code];
        if (glyph->advance < 0) {
            const QRectF ink = metrics_.boundingRect(character);
            glyph->advance = metrics_.horizontalAdvance(character) / kReferencePixels;
            glyph->inked = !ink.isEmpty();
            glyph->top = ink.top() / kReferencePixels;
            glyph->bottom = ink.bottom() / kReferencePixels;
        }
        return *glyph;
    }

    QFontMetricsF metrics_;
    std::array<Glyph, 128> ascii_{};
    QHash<char16_t, Glyph> other_;
};

// A cell at `pixels` for a box given in em, never empty.
QSize CellFor(int pixels, const Box& em) {
    return {std::max(1, Scaled(pixels, em.width)), std::max(1, Scaled(pixels, em.height()))};
}

// How many cells fit across and down `area` with the gaps of `pixels` between them.
QSize Capacity(const QSize& area, const QSize& cell, int pixels) {
    const int across = Scaled(pixels, kColumnGap);
    const int down = Scaled(pixels, kRowGap);
    return {std::max(0, (area.width() + across) / (cell.width() + across)),
            std::max(0, (area.height() + down) / (cell.height() + down))};
}

struct Prefix {
    qsizetype count = 0;
    Box box;
};

// The longest run of numbers from the first that fits `area` at `pixels` when the cells hold
// the box of each of them. It looks no further than one number past what fits.
Prefix FittingPrefix(const QSize& area, const records::NumberList& numbers, BoxEstimate& estimate,
                     int pixels) {
    Prefix prefix;
    qsizetype capacity = 0;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const Box ink = estimate(numbers.at(i));
        if (prefix.count == 0 || !ink.within(prefix.box)) {
            const Box box = prefix.count == 0 ? ink : prefix.box.united(ink);
            const QSize fits = Capacity(area, CellFor(pixels, box), pixels);
            if (qsizetype{fits.width()} * fits.height() <= prefix.count)
                return prefix;
            prefix.box = box;
            capacity = qsizetype{fits.width()} * fits.height();
        }
        if (prefix.count >= capacity)
            return prefix;
        ++prefix.count;
    }
    return prefix;
}

int RowsFor(qsizetype count, int columns) {
    return static_cast<int>((count + columns - 1) / columns);
}

// The columns that give `count` numbers in boxes `box` (in em) the largest size in `area`, and
// that size.
std::pair<int, qreal> LargestArrangement(const QSize& area, qsizetype count, const Box& box) {
    int bestColumns = 1;
    qreal bestPixels = 0;
    for (qsizetype columns = 1; columns <= count; ++columns) {
        const int rows = RowsFor(count, static_cast<int>(columns));
        const qreal across = columns * box.width + (columns - 1) * kColumnGap;
        const qreal down = rows * box.height() + (rows - 1) * kRowGap;
        const qreal pixels = std::min(across > 0 ? area.width() / across : qreal(area.height()),
                                      down > 0 ? area.height() / down : qreal(area.width()));
        if (pixels > bestPixels) {
            bestPixels = pixels;
            bestColumns = static_cast<int>(columns);
        }
        // Beyond one row, more columns only narrow the cells.
        if (rows == 1)
            break;
    }
    return {bestColumns, bestPixels};
}

struct Fit {
    int pixels = 0;
    qsizetype shown = 0;
    int columns = 0;
    int rows = 0;
    QSize cell;
    int baseline = 0;
};

// The size, arrangement and count of the numbers shown in `area`, measured exactly.
Fit FitNumbers(const QSize& area, const records::NumberList& numbers, const QFont& font,
               BoxEstimate& estimate, int minimumPixels) {
    const Prefix prefix = FittingPrefix(area, numbers, estimate, minimumPixels);
    qsizetype shown = prefix.count;
    if (shown == 0)
        return {};

    auto [columns, estimated] = LargestArrangement(area, shown, prefix.box);
    // When not all fit, as many as fit are shown, and that is at the smallest size.
    int pixels = shown < numbers.size() ? minimumPixels
                                        : std::max(minimumPixels, static_cast<int>(estimated));
    for (;;) {
        const QFontMetrics metrics(SizedFont(font, pixels));
        Box box = ExactBox(metrics, numbers.at(0));
        for (qsizetype i = 1; i < shown; ++i)
            box = box.united(ExactBox(metrics, numbers.at(i)));
        const QSize cell = CellFor(1, box);
        const QSize most = Capacity(area, cell, pixels);
        const qsizetype places = qsizetype{most.width()} * most.height();
        if (places < shown && pixels > minimumPixels) {
            const int rows = RowsFor(shown, columns);
            const qreal shrink = std::min(
                area.width() / (columns * cell.width() + (columns - 1) * pixels * kColumnGap),
                area.height() / (rows * cell.height() + (rows - 1) * pixels * kRowGap));
            pixels =
                std::max(minimumPixels, std::min(pixels - 1, static_cast<int>(pixels * shrink)));
            continue;
        }
        // At the smallest size the estimate may be a little off either way: the count follows
        // the exact cells, the next numbers taking the places left as long as they fit the cell.
        shown = std::min(shown, places);
        while (shown < places && shown < numbers.size() &&
               ExactBox(metrics, numbers.at(shown)).within(box))
            ++shown;
        if (shown == 0)
            return {};

        Fit fit{pixels, shown, columns, RowsFor(shown, columns), cell, static_cast<int>(-box.top)};
        if (columns > most.width() || fit.rows > most.height()) {
            // The estimate's arrangement does not fit these cells: as few rows as they allow,
            // and no more columns than those rows need.
            fit.rows = RowsFor(shown, static_cast<int>(std::min<qsizetype>(most.width(), shown)));
            fit.columns = RowsFor(shown, fit.rows);
        }
        return fit;
    }
}

// The cells of `fit`, centred in `area` row by row, the last row too.
QList<QRect> PlaceCells(const QRect& area, const Fit& fit) {
    QList<QRect> cells;
    cells.reserve(fit.shown);
    const int across = fit.cell.width() + Scaled(fit.pixels, kColumnGap);
    const int down = fit.cell.height() + Scaled(fit.pixels, kRowGap);
    const int height = fit.rows * down - Scaled(fit.pixels, kRowGap);
    const int top = area.top() + (area.height() - height) / 2;
    for (int row = 0; row < fit.rows; ++row) {
        const qsizetype first = qsizetype{row} * fit.columns;
        const int inRow = static_cast<int>(std::min<qsizetype>(fit.columns, fit.shown - first));
        const int width = inRow * across - Scaled(fit.pixels, kColumnGap);
        const int left = area.left() + (area.width() - width) / 2;
        for (int column = 0; column < inRow; ++column)
            cells.append(QRect(QPoint(left + column * across, top + row * down), fit.cell));
    }
    return cells;
}

// Screens of `numbers` at `pixels` in `area`, every screen with cells of one size that holds every
// number: the exact box of the numbers the first screen takes, widened to the exact box of every
// number whose estimate reaches beyond theirs (a few hundred at most are measured; beyond that
// the estimate itself, a pixel wider, stands for them).
Fit ScreenFit(const QSize& area, const records::NumberList& numbers, const QFont& font,
              BoxEstimate& estimate, int pixels) {
    const Prefix prefix = FittingPrefix(area, numbers, estimate, pixels);
    const QFontMetrics metrics(SizedFont(font, pixels));
    Box box = ExactBox(metrics, numbers.at(0));
    for (qsizetype i = 1; i < prefix.count; ++i)
        box = box.united(ExactBox(metrics, numbers.at(i)));
    constexpr int kMostMeasured = 256;
    int measured = 0;
    for (qsizetype i = prefix.count; i < numbers.size(); ++i) {
        const Box ink = estimate(numbers.at(i));
        if (ink.within(prefix.box))
            continue;
        if (++measured > kMostMeasured) {
            const qreal slack = 1.0 / pixels;
            box = box.united({(ink.width + slack) * pixels, (ink.top - slack) * pixels,
                              (ink.bottom + slack) * pixels});
        } else {
            box = box.united(ExactBox(metrics, numbers.at(i)));
        }
    }
    const QSize cell = CellFor(1, box);
    const QSize most = Capacity(area, cell, pixels);
    Fit fit{pixels,       qsizetype{most.width()} * most.height(),
            most.width(), most.height(),
            cell,         static_cast<int>(-box.top)};
    return fit;
}

} // namespace

NumberGrid LayoutNumberGrid(const QRect& area, const records::NumberList& numbers,
                            const QFont& font, int minimumPixelSize, int noteHeight,
                            qsizetype page) {
    NumberGrid grid;
    if (numbers.isEmpty())
        return grid;
    const int minimum = std::max(1, minimumPixelSize);
    BoxEstimate estimate(font);
    QRect cellArea = area.isValid() ? area : QRect();
    Fit fit = FitNumbers(cellArea.size(), numbers, font, estimate, minimum);
    if (fit.shown < numbers.size()) {
        const int strip = std::clamp(noteHeight, 0, std::max(0, cellArea.height()));
        cellArea.setBottom(cellArea.bottom() - strip);
        grid.note = QRect(cellArea.left(), cellArea.bottom() + 1, cellArea.width(), strip);
        fit = ScreenFit(cellArea.size(), numbers, font, estimate, minimum);
        // A number wider than the area even at the smallest size (a long name) is shown smaller
        // than that, rather than leave every screen blank.
        for (int pixels = minimum; fit.shown == 0 && pixels > 1 && fit.cell.width() > 0 &&
                                   fit.cell.width() > cellArea.width() &&
                                   fit.cell.height() <= cellArea.height();) {
            pixels = std::max(
                1, std::min(pixels - 1, static_cast<int>(qint64{pixels} * cellArea.width() /
                                                         fit.cell.width())));
            fit = ScreenFit(cellArea.size(), numbers, font, estimate, pixels);
        }
        if (fit.shown >= numbers.size())
            grid.note = QRect(); // smaller, they all fit one screen
        const qsizetype perScreen = fit.shown;
        if (perScreen > 0) {
            grid.pages = (numbers.size() + perScreen - 1) / perScreen;
            grid.page = std::clamp<qsizetype>(page, 0, grid.pages - 1);
            grid.first = grid.page * perScreen;
            fit.shown = std::min(perScreen, numbers.size() - grid.first);
            fit.rows = RowsFor(fit.shown, fit.columns);
        } else {
            fit.rows = 0;
        }
    }
    grid.pixelSize = fit.shown > 0 ? fit.pixels : 0;
    grid.baseline = fit.baseline;
    grid.hidden = numbers.size() - fit.shown;
    grid.cells = PlaceCells(cellArea, fit);
    return grid;
}

QPoint NumberOrigin(const QRect& cell, int baseline, const QFontMetrics& metrics,
                    const QString& number) {
    const auto [left, right] = Across(metrics, number, metrics.tightBoundingRect(number));
    return {cell.left() + (cell.width() - (right - left)) / 2 - left, cell.top() + baseline};
}

} // namespace tavrin
