// Paged output that the printed windows share: the face and the page their sheets are set in, a
// range of a layout's pages painted on a printer or PDF, and a PDF made whole in memory before
// the one save helper writes it.
#pragma once

#include "failures.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <functional>

namespace tavrin {

// The face of a printed sheet at a size in points: a sans serif with the minus sign, × and ÷,
// the Chinese from a CJK sans.
QFont SheetFont(qreal points, bool bold = false);

// A4 portrait with margins of 15 mm, as the printouts and the PDFs are laid out.
void SetUpWorksheetPage(QPagedPaintDevice& device);

// Paints pages firstPage to lastPage (from 1; lastPage 0 or past the end: to the last) of a
// layout that has pageCount() and paintPage(QPainter&, int page).
template <class Layout>
void PaintPages(QPagedPaintDevice& device, const Layout& layout, int firstPage, int lastPage) {
    const int first = std::max(1, firstPage);
    const int last = lastPage > 0 ? std::min(lastPage, layout.pageCount()) : layout.pageCount();
    QPainter painter;
    if (!painter.begin(&device))
        throw Failure("Printing could not start");
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            throw EWriteError();
        layout.paintPage(painter, page);
    }
    if (!painter.end())
        throw EWriteError();
}

// Writes a PDF with this title that `paint` sets up and paints; the file is only touched once
// the whole document is made.
void WritePdf(const QString& path, const QString& title,
              const std::function<void(QPagedPaintDevice&)>& paint);

} // namespace tavrin
