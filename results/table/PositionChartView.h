#pragma once

// A small 3-D picture of a position chart drawn with a painter: an oblique projection of the
// chart's outlines, contact disc, points and lines (x to the right, depth down, y into the page).

#include "ChartModel.h"

#include <QPointer>
#include <QWidget>

namespace Results {

class PositionChartView : public QWidget {
    Q_OBJECT
public:
    explicit PositionChartView(QWidget* parent = nullptr);
    /// The chart drawn (not owned); the view repaints when it changes.
    void setDocument(ChartDocument* document);
    QSize sizeHint() const override { return {320, 260}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<ChartDocument> document_;
};

}  // namespace Results
