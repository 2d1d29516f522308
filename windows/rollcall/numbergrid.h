// The big display's grid of numbers: the largest font at which a press's numbers fit an area, and
// the cell of each, found without a widget or a text measurement per number, so that a press of a
// million numbers lays out as fast as one of ten.
#pragma once

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

class QFontMetrics;

namespace tavrin {

struct NumberGrid {
    // The numbers' font size in pixels; 0 when none is shown.
    int pixelSize = 0;
    // One cell for each shown number: the first cells.size() numbers, in press order, row by row.
    // The cells are all of one size: as wide as the widest number (its advance, or its ink where
    // that reaches further) and as tall as the tallest ink, so that the numbers fill as much of
    // the area as they can; they stand apart by a gap.
    QList<QRect> cells;
    // The distance from a cell's top to the baseline its number stands on.
    int baseline = 0;
    // How many numbers after the shown ones found no room.
    qsizetype hidden = 0;
    // The strip at the foot of the area kept for the line about the hidden numbers; empty when
    // every number is shown.
    QRect note;
};

// Lays `numbers` out in `area` in `font`'s family (its size is ignored): every number at the same
// size, as large as lets them all fit, but never below `minimumPixelSize`. When not all fit at
// that size, as many as fit are shown, in press order, above a strip `noteHeight` high.
NumberGrid LayoutNumberGrid(const QRect& area, const QStringList& numbers, const QFont& font,
                            int minimumPixelSize, int noteHeight);

// Where to draw `number` (the start of its baseline) so that it stands centred across `cell` on
// the grid's baseline, its ink inside the cell; `metrics` are those of the font at the grid's
// size.
QPoint NumberOrigin(const QRect& cell, int baseline, const QFontMetrics& metrics,
                    const QString& number);

} // namespace tavrin
