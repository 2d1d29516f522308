// The bars of the fairness window: how often the record holds each run of neighbouring
// admissible numbers, with what a fair draw would give drawn over them as a line.
#pragma once

#include "fairness.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace tavrin {

class FairnessChart : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FairnessChart)

public:
    explicit FairnessChart(QWidget* parent = nullptr);

    // The bars in increasing order, with the texts of the lowest and the highest number under
    // the ends of the axis; no bars shows an empty axis.
    void setBars(std::vector<CountGroup> bars, const QString& lowest, const QString& highest);
    const std::vector<CountGroup>& bars() const { return bars_; }
    // The height the axis reaches: a round figure at or above every bar and the expectation.
    double scaleTop() const { return top_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CountGroup> bars_;
    QString lowest_;
    QString highest_;
    double top_ = 1;
};

} // namespace tavrin
