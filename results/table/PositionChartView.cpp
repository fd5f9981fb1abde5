/*
 * Paints the position chart of a ChartDocument with QPainter. A paint reads the axis ranges and
 * the depth share from the model, builds a projection from them, and draws the dotted box and then
 * the active series in the model's order, so later series cover earlier ones. The document's
 * change signal merely schedules a repaint, and no picture data is kept between paints. A left
 * click is passed on as a signal for the owner to act on.
 */
#include "PositionChartView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Results {

namespace {

// Oblique projection of a chart point (x, depth, y) into the widget.
struct Projection {
    double x0 = 0, x1 = 1, d0 = 0, d1 = 1, y0 = 0, y1 = 1;
    QRectF area;
    // Share of the widget given to the oblique offset: 0.49 takes 0.49 * 0.6 = 29.4 % of the width
    // and 0.49 * 0.5 = 24.5 % of the height. paintEvent replaces it with the model's value.
    double depthShare = 0.49;

    QPointF map(double x, double depth, double y) const
    {
        // The front face gets what the offset leaves, so both together fill the area: width 100
        // and share 0.5 give w = 70 and an offset of up to 30.
        const double w = area.width() * (1 - depthShare * 0.6), h = area.height() * (1 - depthShare * 0.5);
        // An axis whose ends are equal would divide by zero; x and y then fall in the middle and
        // the depth at the top.
        const double tx = x1 != x0 ? (x - x0) / (x1 - x0) : 0.5;
        const double td = d1 != d0 ? (depth - d0) / (d1 - d0) : 0.0;
        double ty = y1 != y0 ? (y - y0) / (y1 - y0) : 0.5;
        ty = 1 - ty;  // the depth axis is inverted: y grows towards the viewer
        // After the flip the smallest y lies at the upper right and the largest at the lower left.
        const double ox = area.left() + ty * area.width() * depthShare * 0.6;
        const double oy = area.top() + (1 - ty) * area.height() * depthShare * 0.5;
        return {ox + tx * w, oy + td * h};
    }
};

QColor WithTransparency(QColor c, int percent)
{
    // 30 percent gives an alpha of 0.7; values outside 0 to 100 are clamped.
    c.setAlphaF(std::clamp(1.0 - percent / 100.0, 0.0, 1.0));
    return c;
}

}  // namespace

PositionChartView::PositionChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setMinimumSize(200, 160);
}

void PositionChartView::setDocument(ChartDocument* document)
{
    // Without this, the previous document would go on triggering repaints of this view.
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_) connect(document_, &ChartDocument::changed, this, qOverload<>(&QWidget::update));
    update();
}

void PositionChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

void PositionChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    if (!document_) return;
    const ChartModel& chart = document_->model();
    Projection pr;
    // The margin keeps markers on the edge of the region from being cut off.
    pr.area = QRectF(rect()).adjusted(8, 8, -8, -8);
    pr.depthShare = chart.view3D.depthPercent / 100.0;
    pr.x0 = chart.axis(BottomAxis).minimum;
    pr.x1 = chart.axis(BottomAxis).maximum;
    pr.d0 = chart.axis(LeftAxis).minimum;
    pr.d1 = chart.axis(LeftAxis).maximum;
    pr.y0 = chart.axis(DepthAxis).minimum;
    pr.y1 = chart.axis(DepthAxis).maximum;

    // Box edges of the region.
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    for (double d : {pr.d0, pr.d1}) {
        QPolygonF box;
        for (auto [x, y] : {std::pair{pr.x0, pr.y0}, {pr.x1, pr.y0}, {pr.x1, pr.y1}, {pr.x0, pr.y1}, {pr.x0, pr.y0}})
            box << pr.map(x, d, y);
        p.drawPolyline(box);
    }
    for (auto [x, y] : {std::pair{pr.x0, pr.y0}, {pr.x1, pr.y0}, {pr.x1, pr.y1}, {pr.x0, pr.y1}})
        p.drawLine(pr.map(x, pr.d0, y), pr.map(x, pr.d1, y));

    for (const Series& s : chart.series) {
        if (!s.active) continue;
        if (s.kind == SeriesKind::Surface) {
            QPolygonF poly;
            // Points are stored as (x, depth, y) in s.x, s.y and s.z. The loop checks x and z, so
            // s.y has to be at least as long as the shorter of them.
            for (std::size_t i = 0; i < s.x.size() && i < s.z.size(); ++i) poly << pr.map(s.x[i], s.y[i], s.z[i]);
            p.setPen(QPen(s.color.darker(140), 1));
            p.setBrush(WithTransparency(s.color, s.surface.transparency));
            p.drawPolygon(poly);
        } else if (s.kind == SeriesKind::Contour && s.grid.valid() && !s.grid.empty()) {
            // The cells above the first level, drawn on the surface.
            p.setPen(Qt::NoPen);
            p.setBrush(WithTransparency(s.color, s.surface.transparency));
            const double level = s.contour.levels.empty() ? 1.0 : s.contour.levels.front();
            const MapGrid& g = s.grid;
            // A cell is judged by the value at its corner (i, j), and the loops stop one short
            // because it also needs the next grid lines.
            for (std::size_t i = 0; i + 1 < g.nx(); ++i)
                for (std::size_t j = 0; j + 1 < g.nz(); ++j) {
                    if (g.at(i, j) < level) continue;
                    QPolygonF cell;
                    cell << pr.map(g.x[i], 0, g.z[j]) << pr.map(g.x[i + 1], 0, g.z[j])
                         << pr.map(g.x[i + 1], 0, g.z[j + 1]) << pr.map(g.x[i], 0, g.z[j + 1]);
                    p.drawPolygon(cell);
                }
        } else if (s.kind == SeriesKind::Line) {
            QColor c = WithTransparency(s.color, s.surface.transparency);
            p.setPen(QPen(c, s.penWidth));
            p.setBrush(Qt::NoBrush);
            QPolygonF line;
            for (std::size_t i = 0; i < s.x.size() && i < s.z.size(); ++i) line << pr.map(s.x[i], s.y[i], s.z[i]);
            p.drawPolyline(line);
        } else if (s.kind == SeriesKind::Point) {
            // A mark width of 8 gives a radius of 8 / 2 + 1 = 5; widths below 3 count as 3 and
            // give 2.5.
            const double rad = std::max(s.markWidth, 3) / 2.0 + 1;
            for (std::size_t i = 0; i < s.x.size() && i < s.z.size(); ++i) {
                const QPointF at = pr.map(s.x[i], s.y[i], s.z[i]);
                if (s.name == QLatin1String("PointSeries")) {
                    p.setPen(QPen(QColor(0, 64, 128), 1));
                    // A line up to depth 0 shows where the point lies below the surface.
                    p.drawLine(at, pr.map(s.x[i], 0, s.z[i]));
                }
                // The active position is an open ring, so the marker beneath it stays visible.
                const bool ring = s.name == QLatin1String("ActPosSeries");
                p.setPen(QPen(ring ? s.color : s.color.darker(150), ring ? 2 : 1));
                p.setBrush(ring ? QBrush(Qt::NoBrush) : QBrush(s.color));
                p.drawEllipse(at, rad, rad);
            }
        }
    }
}

}  // namespace Results
