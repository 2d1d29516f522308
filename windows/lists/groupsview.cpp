// The groups window's view of the groups.
#include "groupsview.h"

#include "fonts.h"
#include "guard.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace tavrin {

namespace {

constexpr int kMargin = 12;
constexpr int kGroupPixels = 20;
// Lines one and a half lines apart.
constexpr qreal kPitch = 1.5;

} // namespace

// Calling layOut here gives grid_ a value, so grid(), naturalWidth(), heightAt() and paintEvent
// can dereference it before any groups are set.
GroupsView::GroupsView(QWidget* parent) : QWidget(parent) {
    setFont(PixelFont(Face::Hei, kGroupPixels));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    layOut();
}

GroupsView::~GroupsView() = default;

void GroupsView::setGroups(std::vector<QStringList> groups) {
    groups_ = std::move(groups);
    layOut();
}

QPointF GroupsView::gridTopLeft() const {
    return QPointF(kMargin, kMargin);
}

int GroupsView::naturalWidth() const {
    return static_cast<int>(std::ceil(grid_->naturalWidth())) + 2 * kMargin;
}

// The layout runs on a copy, so the painted grid keeps its own width. pitch_ comes from the
// current font. For example, 10 lines at a pitch of 30 give 300 + 2 × 12 = 324.
int GroupsView::heightAt(int width) const {
    GroupGrid grid = *grid_;
    grid.setWidth(std::max(1, width - 2 * kMargin));
    return static_cast<int>(std::ceil(grid.lineCount() * pitch_)) + 2 * kMargin;
}

// The grid is built again from the groups and the current font. The width is floored at 1 so that
// a view narrower than its two margins still gets a positive width. The minimum height lets a
// scroll area grow the view to hold every line.
void GroupsView::layOut() {
    grid_.emplace(groups_, font(), this);
    grid_->setWidth(std::max(1, width() - 2 * kMargin));
    pitch_ = grid_->lineHeight() * kPitch;
    setMinimumHeight(heightAt(width()));
    update();
}

// Only a change of width can change the lines. Skipping height-only resizes also keeps
// setMinimumHeight's own resize from laying out again.
void GroupsView::resizeEvent(QResizeEvent* event) {
    Guarded(dialogs_, this, [this, event] {
        if (event->size().width() != event->oldSize().width())
            layOut();
    });
}

void GroupsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        Guarded(dialogs_, this, [this] { layOut(); });
    QWidget::changeEvent(event);
}

void GroupsView::paintEvent(QPaintEvent* event) {
    Guarded(dialogs_, this, [this, event] {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        // The first line comes from the exposed rectangle's top, e.g. top 100, margin 12, pitch 30
        // gives 88 / 30 = 2. The two extra lines cover lines cut at either edge.
        const int first = std::max(0, static_cast<int>((event->rect().top() - kMargin) / pitch_));
        const int count = static_cast<int>(std::ceil(event->rect().height() / pitch_)) + 2;
        grid_->paint(painter, gridTopLeft() + QPointF(0, first * pitch_), first, count, pitch_);
    });
}

} // namespace tavrin
