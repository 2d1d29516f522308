// Paints the bars with QPainter: an axis with its top figure, one bar per run of numbers, the
// expected height as a dashed line across them and the lowest and highest number beneath.
#include "fairnesschart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Colour of the bars; the dashed expectation line uses kExpectedColour, so the two stay apart.
const QColor kBarColour(70, 120, 190);
const QColor kExpectedColour(200, 40, 40);

// The smallest of 1, 2 and 5 times a power of ten at or above `value`.
double RoundUp(double value) {
    // Anything at or below 1 gives 1, so top_ is never 0 and yOf never divides by zero, even when
    // every count and expectation is 0.
    if (value <= 1)
        return 1;
    // The power of ten at or below value: for 37, log10 is about 1.57, its floor is 1 and power is
    // 10; the steps then try 10, 20 and 50, and 50 is the answer.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value)
            return step * power;
    return 10 * power;
}

} // namespace

FairnessChart::FairnessChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void FairnessChart::setBars(std::vector<CountGroup> bars, const QString& lowest,
                            const QString& highest) {
    bars_ = std::move(bars);
    lowest_ = lowest;
    highest_ = highest;
    // The scale must cover every count and every expectation. With no bars this stays 0, so top_
    // becomes 1.
    double highestValue = 0;
    for (const CountGroup& bar : bars_)
        highestValue = std::max({highestValue, static_cast<double>(bar.count), bar.expected});
    top_ = RoundUp(highestValue);
    // Asks for a repaint, so the new bars and labels appear on the next paint.
    update();
}

QSize FairnessChart::sizeHint() const {
    return {620, 260};
}

QSize FairnessChart::minimumSizeHint() const {
    return {300, 160};
}

void FairnessChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(font());
    const QString topText = QString::number(top_, 'g', 10);
    // The left margin is 8 px plus the wider of the top figure and "0", so both right-aligned
    // figures fit beside the axis.
    const int left =
        8 + std::max(metrics.horizontalAdvance(topText), metrics.horizontalAdvance(u'0'));
    // The plot leaves 6 px after the figures, 8 px above and 10 px at the right. At the bottom it
    // leaves one text line for the lowest and highest number, plus 10 px.
    const QRect plot(left + 6, 8, width() - left - 6 - 10, height() - 8 - metrics.height() - 10);
    // On a widget too small for any plot, nothing is painted at all.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    // The axes and their figures.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRect(0, plot.top() - metrics.height() / 2, left, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, topText);
    painter.drawText(QRect(0, plot.bottom() - metrics.height() / 2, left, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // One strip under the x axis holds both end labels: lowest at its left end, highest at its
    // right end.
    const QRect below(plot.left(), plot.bottom() + 4, plot.width(), metrics.height());
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, lowest_);
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, highest_);
    // With no bars only the axes and their labels are drawn.
    if (bars_.empty())
        return;

    // Each bar gets an equal share of the width, kept as a double so the slots fill the plot
    // exactly: 600 px over 40 bars gives 15 px.
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(bars_.size());
    // Bars are separated by a sixth of a slot, at least 1 px. Below 6 px slots touch: a 15 px slot
    // gets a 2.5 px gap and a 12.5 px bar.
    const double gap = slot >= 6 ? std::max(1.0, slot / 6) : 0;
    // A linear map: 0 lands on the x axis and top_ lands plot.height() pixels above it.
    auto yOf = [&](double value) {
        return plot.bottom() - value / top_ * static_cast<double>(plot.height());
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarColour);
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        // The +1 keeps the first bar off the y axis line. The same x is used for the expectation
        // step below, so both line up.
        const double x = plot.left() + 1 + slot * static_cast<double>(i);
        const double y = yOf(static_cast<double>(bars_[i].count));
        // At least 1 px wide, so every bar stays visible when there are more bars than pixels.
        painter.drawRect(QRectF(x + gap / 2, y, std::max(1.0, slot - gap), plot.bottom() - y));
    }

    // What a fair draw gives each bar, as one line over them all.
    QPainterPath expected;
    // The expectation becomes a step line. Each slot gets a horizontal piece at that bar's
    // expected height, and lineTo joins it vertically to the piece before; only the first slot
    // starts with moveTo.
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const double x = plot.left() + 1 + slot * static_cast<double>(i);
        const double y = yOf(bars_[i].expected);
        if (i == 0)
            expected.moveTo(x, y);
        else
            expected.lineTo(x, y);
        expected.lineTo(x + slot, y);
    }
    // Antialiasing is switched on only for the dashed line; the bars were drawn without it, so
    // their edges stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kExpectedColour, 2, Qt::DashLine));
    painter.drawPath(expected);
}

} // namespace tavrin
