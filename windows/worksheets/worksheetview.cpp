// The worksheet window's page view.
#include "worksheetview.h"

#include "guard.h"

#include <QEvent>
#include <QFontInfo>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tavrin {

namespace {

// The white border around the grid, in pixels: layOut adds it on both sides of the minimum size,
// and paintPage takes it off the widget's rect.
constexpr int kMargin = 16;
constexpr int kProblemPixels = 20;
// Rows one and a half lines apart.
constexpr qreal kPitch = 1.5;
// The room to write and the gap between columns as on paper, for the font's size there: 14 pt
// is 4.94 mm.
constexpr qreal kPointMm = 25.4 / 72;
// A blank's width per pixel of font size, so the screen keeps paper's proportions: 14 pt is 14 ×
// 25.4 / 72 ≈ 4.94 mm, and 20 / 4.94 ≈ 4.05, so a 20-pixel font gets blanks about 81 pixels wide.
constexpr qreal kBlankPerPixel = kWritingRoomMm / (kProblemPoints * kPointMm);
// The 6 mm between columns, the same way: 6 / 4.94 ≈ 1.21, about 24 pixels at 20.
constexpr qreal kColumnGapPerPixel = 6 / (kProblemPoints * kPointMm);

} // namespace

WorksheetView::WorksheetView(QWidget* parent) : QWidget(parent) {
    QFont font = SheetFont(12);
    font.setPixelSize(kProblemPixels);
    setFont(font);
    setAutoFillBackground(false);
    // Laid out at once, so grid_ holds a grid before any paint or grid() call dereferences it.
    layOut();
}

WorksheetView::~WorksheetView() = default;

void WorksheetView::setProblems(std::vector<Problem> problems) {
    problems_ = std::move(problems);
    layOut();
}

void WorksheetView::setColumns(int columns) {
    columns_ = columns;
    layOut();
}

void WorksheetView::setNumbered(bool numbered) {
    numbered_ = numbered;
    layOut();
}

void WorksheetView::setVertical(bool vertical) {
    vertical_ = vertical;
    layOut();
}

void WorksheetView::layOut() {
    const qreal pixels = QFontInfo(font()).pixelSize();
    grid_.emplace(problems_, columns_, false, font(), this, pixels * kBlankPerPixel,
                  numbered_ ? static_cast<int>(problems_.size()) : 0, vertical_);
    // Column-arithmetic rows are kColumnRowLines times as far apart: 2.9 × 1.5 = 4.35 lines.
    pitch_ = grid_->lineHeight() * (vertical_ ? kColumnRowLines * kPitch : kPitch);
    const int width = static_cast<int>(std::ceil(
                          grid_->columns() * (grid_->cellWidth() + pixels * kColumnGapPerPixel))) +
                      2 * kMargin;
    const int height = static_cast<int>(std::ceil(grid_->rows() * pitch_)) + 2 * kMargin;
    setMinimumSize(width, height);
    update();
}

void WorksheetView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        Guarded(dialogs_, this, [this] { layOut(); });
    QWidget::changeEvent(event);
}

void WorksheetView::paintEvent(QPaintEvent* event) {
    Guarded(dialogs_, this, [this, event] { paintPage(event); });
}

void WorksheetView::paintPage(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setPen(Qt::black);
    // Only the rows the exposed part shows are painted.
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The first row the exposed rectangle reaches, clamped at 0 for the top margin: with a
    // 30-pixel pitch and an exposed top at 100, (100 − 16) / 30 gives row 2.
    const int first = std::max(0, static_cast<int>((event->rect().top() - area.top()) / pitch_));
    // Two more rows than fit the exposed height, for the part-rows at its top and bottom.
    const int count = static_cast<int>(event->rect().height() / pitch_) + 2;
    // Shifted down by the rows skipped, so row `first` lands where a full paint would put it.
    grid_->paint(painter, area.translated(0, first * pitch_), first, count, pitch_);
}

} // namespace tavrin
