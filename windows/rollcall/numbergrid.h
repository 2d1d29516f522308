// The big display's grid of numbers: the largest font at which a press's numbers fit an area, and
// the cell of each, found without a widget or a text measurement per number, so that a press of a
// million numbers lays out as fast as one of ten. Numbers that do not fit at the smallest size
// are shown a screen at a time.
#pragma once

#include "numberlist.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>

class QFontMetrics;

namespace tavrin {

struct NumberGrid {
    // The numbers' font size in pixels; 0 when none is shown.
    int pixelSize = 0;
    // One cell for each shown number: cells.size() numbers from `first`, in press order, row by
    // row.
    // The cells are all of one size: as wide as the widest number (its advance, or its ink where
    // that reaches further) and as tall as the tallest ink, so that the numbers fill as much of
    // the area as they can; they stand apart by a gap.
    QList<QRect> cells;
    // The distance from a cell's top to the baseline its number stands on.
    int baseline = 0;
    // The screen shown, counted from 0, of how many; the first number on it.
    qsizetype page = 0;
    qsizetype pages = 1;
    qsizetype first = 0;
    // How many numbers are not on this screen.
    qsizetype hidden = 0;
    // The strip at the foot of the area kept for the line that counts the screens; empty when
    // every number is shown on one.
    QRect note;
};

// Lays `numbers` out in `area` in `font`'s family (its size is ignored): every number at the same
// size, as large as lets them all fit, but never below `minimumPixelSize`. When not all fit at
// that size, they are cut into screens of equal cells at that size, above a strip `noteHeight`
// high, and `page` (clamped to those there are) chooses the screen.
NumberGrid LayoutNumberGrid(const QRect& area, const records::NumberList& numbers,
                            const QFont& font, int minimumPixelSize, int noteHeight,
                            qsizetype page = 0);

// Where to draw `number` (the start of its baseline) so that it stands centred across `cell` on
// the grid's baseline, its ink inside the cell; `metrics` are those of the font at the grid's
// size.
QPoint NumberOrigin(const QRect& cell, int baseline, const QFontMetrics& metrics,
                    const QString& number);

} // namespace tavrin
