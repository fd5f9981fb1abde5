/*
 * Shows the first usable surface series of a chart document as a 3-D graph with a camera set from
 * the chart's view. setDocument ties the widget to the document's changed signal, and each change
 * runs rebuild, which reads the model afresh. The graph and its one series are made in the
 * constructor and kept; rebuild swaps the series' data and sets colours, axes and camera again.
 */
#include "SurfaceView.h"

#include <QLinearGradient>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Results {

CameraAngles CameraOf(const View3D& view)
{
    // Rotation 360 and elevation 360 look straight at the front; smaller values turn the
    // chart to the left and tilt it towards the viewer.
    float x = float(view.rotation % 360);
    // Brings the angle into -180 to 180: rotation 345 becomes -15, a turn to the left.
    if (x > 180) x -= 360;
    // Elevation runs the other way: 345 gives 15, while 360 gives 360 here and 0 after the next
    // step.
    float y = float(360 - view.elevation % 360);
    if (y > 180) y -= 360;
    return {x, std::clamp(y, -90.0f, 90.0f), float(std::max(view.zoom, 5))};
}

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent), graph_(new Q3DSurface)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The container takes ownership of the graph window, and this widget owns the container as its
    // parent.
    layout->addWidget(QWidget::createWindowContainer(graph_, this));
    series_ = new QSurface3DSeries;
    series_->setFlatShadingEnabled(true);
    // The graph owns the series from here on; series_ is kept for refilling it.
    graph_->addSeries(series_);
    graph_->axisX()->setTitleVisible(true);
    graph_->axisY()->setTitleVisible(true);
    graph_->axisZ()->setTitleVisible(true);
    QFont f = graph_->activeTheme()->font();
    f.setPointSize(48);  // labels are drawn into textures and scaled with the graph
    graph_->activeTheme()->setFont(f);
    graph_->activeTheme()->setLabelBackgroundEnabled(false);
}

void SurfaceView::setDocument(ChartDocument* document)
{
    // Without this, changes of the former document would still trigger rebuild. A null document is
    // allowed and leads to an empty graph.
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_) connect(document_, &ChartDocument::changed, this, &SurfaceView::rebuild);
    rebuild();
}

void SurfaceView::rebuild()
{
    const Series* s = nullptr;
    if (document_)
        for (const Series& c : document_->model().series)
            if (c.active && c.kind == SeriesKind::Surface && c.grid.valid() && c.grid.nx() >= 2 && c.grid.nz() >= 2) {
                s = &c;
                break;
            }
    if (!s) {
        // A null array makes the proxy drop its data, so the former surface disappears.
        series_->dataProxy()->resetArray(nullptr);
        return;
    }
    const ChartModel& m = document_->model();
    const MapGrid& g = s->grid;
    // Sample a large grid down; every point of the 3-D graph is an object of its own.
    auto pick = [](std::size_t n) {
        std::vector<std::size_t> idx;
        const std::size_t out = std::min<std::size_t>(n, std::size_t(kMaxSide));
        // Spreads the picks evenly and keeps both ends: 10 points cut to 4 give 0, 3, 6, 9. A side
        // within the limit keeps every index, and a single pick avoids dividing by zero.
        for (std::size_t k = 0; k < out; ++k) idx.push_back(out > 1 ? k * (n - 1) / (out - 1) : 0);
        return idx;
    };
    const std::vector<std::size_t> ix = pick(g.nx()), iz = pick(g.nz());
    auto* data = new QSurfaceDataArray;
    data->reserve(qsizetype(iz.size()));
    for (std::size_t j : iz) {
        auto* row = new QSurfaceDataRow(qsizetype(ix.size()));
        for (std::size_t k = 0; k < ix.size(); ++k) {
            // The grid value becomes the height on the graph's Y axis; the grid's x and z span the
            // floor.
            const double v = g.at(ix[k], j);
            // A missing value (NaN) leaves a hole in the surface.
            (*row)[qsizetype(k)].setPosition(
                QVector3D(float(g.x[ix[k]]), std::isfinite(v) ? float(v) : std::numeric_limits<float>::quiet_NaN(),
                          float(g.z[j])));
        }
        data->append(row);
    }
    // The proxy takes over the array with its rows and deletes the previous one, so data must not
    // be freed here.
    series_->dataProxy()->resetArray(data);
    series_->setName(s->title);
    series_->setDrawMode(s->surface.wireFrame || s->surface.frame ? QSurface3DSeries::DrawSurfaceAndWireframe
                                                                  : QSurface3DSeries::DrawSurface);
    series_->setWireframeColor(s->surface.penColor);
    QLinearGradient gradient(0, 0, 1, 100);
    const int steps = std::max(2, s->palette.steps);
    // At least two steps keep the divisor above zero. Five steps put their colours at 0, 0.25,
    // 0.5, 0.75 and 1.
    for (int i = 0; i < steps; ++i) gradient.setColorAt(double(i) / double(steps - 1), s->palette.color(i));
    series_->setBaseGradient(gradient);
    series_->setColorStyle(Q3DTheme::ColorStyleRangeGradient);

    graph_->axisX()->setTitle(m.axis(BottomAxis).title);
    graph_->axisY()->setTitle(m.axis(LeftAxis).title);
    graph_->axisZ()->setTitle(m.axis(DepthAxis).title);
    graph_->axisZ()->setReversed(m.axis(DepthAxis).inverted);
    graph_->axisY()->setReversed(m.axis(LeftAxis).inverted);
    graph_->axisX()->setReversed(m.axis(BottomAxis).inverted);
    graph_->activeTheme()->setBackgroundEnabled(m.backWallVisible);
    graph_->activeTheme()->setWindowColor(m.color);
    graph_->activeTheme()->setGridEnabled(m.axis(LeftAxis).gridVisible);
    graph_->setOrthoProjection(m.view3D.orthogonal);
    const CameraAngles cam = CameraOf(m.view3D);
    Q3DCamera* camera = graph_->scene()->activeCamera();
    camera->setCameraPosition(cam.xRotation, cam.yRotation, cam.zoom);
    // Offsets become fractions of the widget's size, with the vertical sign flipped. The lower
    // bound of 1 prevents a division by zero while the widget has no size.
    camera->setTarget(QVector3D(float(m.view3D.horizontalOffset) / float(std::max(1, width())),
                                float(-m.view3D.verticalOffset) / float(std::max(1, height())), 0));
}

}  // namespace Results
