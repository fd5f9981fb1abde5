/*
 * Turns the document's chart model into a Qt surface graph framed by three text labels. A change
 * of the document runs rebuild(), which replaces texts, surface data, colours, axes, overlay,
 * marks and camera in one pass. The pass also stores the frame flags, grid side and zoom, so that
 * a resize can refit label font, line breaks and grid lines without touching the data.
 * paintChart() takes a separate path and renders graph and labels, as they stand, to any painter.
 */
#include "SurfaceView.h"

#include "AxisNumberFormat.h"
#include "ChartTextWrap.h"
#include "Parameter.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>
#include <QtDataVisualization/QValue3DAxisFormatter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Results {

namespace {

// Labels of a 3-D axis in the chart's label format with the user's separators, in steps that
// read whole (see AxisNumberFormat::FormatForStep).
class FormatFormatter : public QValue3DAxisFormatter {
public:
    explicit FormatFormatter(const QString& labelFormat = QStringLiteral("#,##0.###"), double step = 1)
        : format_(labelFormat), step_(step)
    {
    }

protected:
    // The graph draws from copies of the formatter, made through createNewInstance() and
    // populateCopy(). Both must pass on format and step, or the copies would label with the
    // defaults.
    QValue3DAxisFormatter* createNewInstance() const override { return new FormatFormatter(format_, step_); }
    void populateCopy(QValue3DAxisFormatter& copy) const override
    {
        QValue3DAxisFormatter::populateCopy(copy);
        static_cast<FormatFormatter&>(copy).format_ = format_;
        static_cast<FormatFormatter&>(copy).step_ = step_;
    }
    QString stringForValue(qreal value, const QString&) const override
    {
        const auto& f = Parameter::LocalFormat;
        // A tick at zero computed from the range's ends may miss it by a rounding error.
        const double v = std::abs(value) < step_ * 1e-9 ? 0.0 : value;
        return AxisNumberFormat::FormatLabel(v, AxisNumberFormat::FormatForStep(format_, step_), f.DecimalSeparator,
                                             f.ThousandSeparator);
    }

private:
    QString format_;
    double step_;
};

// An axis from a round value below `lo` to one above `hi`, in 2 to 5 steps of 1, 2 or 5 times a
// power of ten, labelled in `labelFormat`.
void SetRoundRange(QValue3DAxis* axis, double lo, double hi, const QString& labelFormat)
{
    // A range with an end that is not finite leaves the axis as it was, formatter included.
    if (!(std::isfinite(lo) && std::isfinite(hi))) return;
    // A flat range would make log10 below take zero, so it is widened first: 50 to 50 becomes 47.5
    // to 52.5, and then 46 to 54 in steps of 2.
    if (hi - lo <= std::abs(hi) * 1e-12) {
        const double pad = std::max(std::abs(hi) * 0.05, 1e-9);
        lo -= pad;
        hi += pad;
    }
    // A quarter of the span is the smallest step wanted, and the first round number not below it
    // wins. For 3 to 47 it is 11, the power is 10 and the step 20, which gives an axis from 0 to
    // 60 in 3 segments.
    const double raw = (hi - lo) / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double k : {1.0, 2.0, 5.0, 10.0})
        if (k * power >= raw * 0.999) {
            step = k * power;
            break;
        }
    // The 1e-9 keeps an end that is already a multiple of the step from moving a whole step
    // outward: 0.3 / 0.1 comes out just below 3, and a bare floor would give 2.
    const double a = std::floor(lo / step + 1e-9) * step, b = std::ceil(hi / step - 1e-9) * step;
    // The step is fixed when a formatter is made, so each new range gets a new one; the axis takes
    // ownership of it.
    axis->setFormatter(new FormatFormatter(labelFormat, step));
    axis->setSegmentCount(std::max(1, int(std::lround((b - a) / step))));
    axis->setSubSegmentCount(1);
    axis->setRange(float(a), float(b));
}

}  // namespace

// Brings the angles into the signed range the camera uses. Rotation 345 becomes -15, elevation 345
// becomes 15, and an elevation of 225 would be 135 and stops at 90. A zoom of 66 becomes 115.5;
// values below 5 count as 5.
CameraAngles CameraOf(const View3D& view)
{
    // Rotation 360 and elevation 360 look straight at the front; smaller values turn the
    // chart to the left and tilt it towards the viewer.
    float x = float(view.rotation % 360);
    if (x > 180) x -= 360;
    float y = float(360 - view.elevation % 360);
    if (y > 180) y -= 360;
    // The graph's zoom 100 leaves a wide margin about the box; the chart's 100 fills the view.
    return {x, std::clamp(y, -90.0f, 90.0f), float(std::max(view.zoom, 5)) * SurfaceView::kZoomScale};
}

// Builds the fixed parts once: labels, graph, main series and overlay series. Later rebuilds only
// refill them; the marks alone are created and deleted each time.
SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent), graph_(new Q3DSurface)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char* names[] = {"SurfaceTitle", "SurfaceSubTitle", "SurfaceFoot"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(names[i]));
        // Plain text shows a title with angle brackets as written instead of reading it as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(6, 3, 6, 3);
        // Broken to the view's width, a text never widens the view.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        label->setAutoFillBackground(true);
        label->hide();
        texts_[i] = label;
    }
    layout->addWidget(texts_[0]);
    layout->addWidget(texts_[1]);
    // The graph is a window, not a widget, and enters the layout through this container, which
    // takes ownership of it. The stretch of 1 gives it the height that the labels leave over.
    container_ = QWidget::createWindowContainer(graph_, this);
    layout->addWidget(container_, 1);
    layout->addWidget(texts_[2]);
    series_ = new QSurface3DSeries;
    series_->setFlatShadingEnabled(true);
    graph_->addSeries(series_);
    overlay_ = new QSurface3DSeries;
    overlay_->setDrawMode(QSurface3DSeries::DrawSurface);
    overlay_->setColorStyle(Q3DTheme::ColorStyleUniform);
    graph_->addSeries(overlay_);
    graph_->axisX()->setTitleVisible(true);
    graph_->axisY()->setTitleVisible(true);
    graph_->axisZ()->setTitleVisible(true);
    graph_->activeTheme()->setLabelBackgroundEnabled(false);
    fitLabels();
}

// The font size is inversely proportional to the view's shorter side: 480 pixels give 48 points
// and 300 give 77. It stops at 110 points for about 209 pixels and less, and at 40 from 576 pixels
// on.
void SurfaceView::fitLabels()
{
    // Labels are drawn into textures and scaled with the graph: a small view needs a larger font
    // for labels of the same size on the screen.
    const int side = std::max(1, std::min(width(), height()));
    QFont f = graph_->activeTheme()->font();
    const int points = std::clamp(int(std::lround(48.0 * 480.0 / side)), 40, 110);
    if (f.pointSize() == points) return;
    f.setPointSize(points);
    graph_->activeTheme()->setFont(f);
}

// Stores the unbroken texts and styles their labels; wrapTexts() then sets what they show. A null
// model hides all three.
void SurfaceView::showTexts(const ChartModel* m)
{
    const ChartText* texts[] = {m ? &m->title : nullptr, m ? &m->subTitle : nullptr, m ? &m->foot : nullptr};
    for (int i = 0; i < 3; ++i) {
        QLabel* label = texts_[i];
        const ChartText* t = texts[i];
        textSources_[i] = t && t->visible ? t->lines.join(u'\n') : QString();
        // A text of blanks counts as empty. Its source is cleared as well, because wrapTexts()
        // goes by the source and not by the label's visibility.
        if (textSources_[i].trimmed().isEmpty()) {
            textSources_[i].clear();
            label->hide();
            continue;
        }
        QFont f = font();
        f.setPointSize(std::max(1, t->fontSize));
        label->setFont(f);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, m->color);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->show();
    }
    wrapTexts();
}

// Breaks from the stored source, not from the label's present text, so that lines join again when
// the view gets wider.
void SurfaceView::wrapTexts()
{
    for (int i = 0; i < 3; ++i) {
        QLabel* label = texts_[i];
        if (textSources_[i].isEmpty()) continue;
        const QMargins margins = label->contentsMargins();
        // The view's width is used because the layout may not have sized the label yet. A view of
        // 400 pixels with margins of 6 leaves 388 for the text.
        const int width = std::max(40, this->width() - margins.left() - margins.right());
        label->setText(WrapChartText(textSources_[i], QFontMetrics(label->font()), width));
    }
}

void SurfaceView::paintChart(QPainter& painter, QSize size) const
{
    // At least one pixel each way, so that the scale factors never divide by zero.
    const QSize own = this->size().expandedTo(QSize(1, 1));
    QRect box = container_->geometry();
    if (box.isEmpty()) box = QRect(QPoint(0, 0), own);  // never laid out: the graph alone
    const double sx = double(size.width()) / own.width(), sy = double(size.height()) / own.height();
    // The graph's place in output pixels: with a view of 800 x 600 painted at 1600 x 1200, a
    // container at (0, 30) of 800 x 540 lands at (0, 60) with 1600 x 1080.
    const QRectF target(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy);
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), graph_->activeTheme()->windowColor());
    // The graph is rendered anew at the target's size, so it stays sharp when enlarged. The
    // painter is scaled only afterwards, for the labels, since the target already includes the
    // factors.
    painter.drawImage(target, graph_->renderToImage(0, target.size().toSize().expandedTo(QSize(1, 1))));
    painter.scale(sx, sy);
    // isHidden() tells whether the label itself was hidden. Unlike isVisible(), it lets the texts
    // be painted while the view is not on screen.
    for (QLabel* label : texts_)
        if (!label->isHidden()) label->render(&painter, label->pos());
    painter.restore();
}

void SurfaceView::setDocument(ChartDocument* document)
{
    // Without this the former document would go on triggering rebuilds of a chart it no longer
    // supplies.
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_) connect(document_, &ChartDocument::changed, this, &SurfaceView::rebuild);
    rebuild();
}

void SurfaceView::rebuild()
{
    // The texts come first because they are shown even when the model has no surface to draw.
    showTexts(document_ ? &document_->model() : nullptr);
    const Series* s = nullptr;
    if (document_)
        for (const Series& c : document_->model().series)
            if (c.active && c.kind == SeriesKind::Surface && c.grid.valid() && c.grid.nx() >= 2 && c.grid.nz() >= 2) {
                s = &c;
                break;
            }
    if (!s) {
        series_->dataProxy()->resetArray(nullptr);
        overlay_->dataProxy()->resetArray(nullptr);
        // Zero tells resizeEvent() that there is no surface whose draw mode needs adjusting.
        side_ = 0;
        clearMarks();
        return;
    }
    const ChartModel& m = document_->model();
    const MapGrid& g = s->grid;
    // Sample a large grid down; every point of the 3-D graph is an object of its own.
    auto pick = [](std::size_t n) {
        std::vector<std::size_t> idx;
        const std::size_t out = std::min<std::size_t>(n, std::size_t(kMaxSide));
        // Evenly spread indices that keep the first and last point, so the sampled map covers the
        // full extent. With 1000 points, 300 remain: 0, 3, 6 and so on up to 999.
        for (std::size_t k = 0; k < out; ++k) idx.push_back(out > 1 ? k * (n - 1) / (out - 1) : 0);
        return idx;
    };
    const std::vector<std::size_t> ix = pick(g.nx()), iz = pick(g.nz());
    auto* data = new QSurfaceDataArray;
    data->reserve(qsizetype(iz.size()));
    for (std::size_t j : iz) {
        auto* row = new QSurfaceDataRow(qsizetype(ix.size()));
        for (std::size_t k = 0; k < ix.size(); ++k) {
            const double v = g.at(ix[k], j);
            // A missing value (NaN) leaves a hole in the surface.
            (*row)[qsizetype(k)].setPosition(
                QVector3D(float(g.x[ix[k]]), std::isfinite(v) ? float(v) : std::numeric_limits<float>::quiet_NaN(),
                          float(g.z[j])));
        }
        data->append(row);
    }
    // The proxy takes ownership of the array and its rows and frees the former ones, so nothing
    // here deletes them.
    series_->dataProxy()->resetArray(data);
    series_->setName(s->title);
    frame_ = s->surface.frame;
    frameOnly_ = s->surface.wireFrame;
    side_ = std::max(ix.size(), iz.size());
    // applyDrawMode() reads this zoom, the two frame flags and the side, so all four must be set
    // before the call.
    zoom_ = std::max(5, m.view3D.zoom);
    applyDrawMode();
    series_->setWireframeColor(s->surface.penColor);
    QLinearGradient gradient(0, 0, 1, 100);
    // At least two steps, since the stops divide by steps - 1. Five steps put colours at 0, 0.25,
    // 0.5, 0.75 and 1, and the graph blends between them along the value axis.
    const int steps = std::max(2, s->palette.steps);
    for (int i = 0; i < steps; ++i) gradient.setColorAt(double(i) / double(steps - 1), s->palette.color(i));
    series_->setBaseGradient(gradient);
    series_->setColorStyle(Q3DTheme::ColorStyleRangeGradient);

    // The limits come from the whole grid, by search, so the coordinates need not be ascending.
    const auto [gx0, gx1] = std::minmax_element(g.x.begin(), g.x.end());
    const auto [gz0, gz1] = std::minmax_element(g.z.begin(), g.z.end());
    SetRoundRange(graph_->axisX(), *gx0, *gx1, m.axis(BottomAxis).labelFormat);
    SetRoundRange(graph_->axisZ(), *gz0, *gz1, m.axis(DepthAxis).labelFormat);
    graph_->axisX()->setTitle(m.axis(BottomAxis).title);
    graph_->axisY()->setTitle(m.axis(LeftAxis).title);
    graph_->axisZ()->setTitle(m.axis(DepthAxis).title);
    graph_->axisZ()->setReversed(m.axis(DepthAxis).inverted);
    graph_->axisY()->setReversed(m.axis(LeftAxis).inverted);
    graph_->axisX()->setReversed(m.axis(BottomAxis).inverted);
    graph_->activeTheme()->setBackgroundEnabled(m.backWallVisible);
    graph_->activeTheme()->setWindowColor(m.color);
    // The theme has one grid switch for the whole graph, and the left axis decides it.
    graph_->activeTheme()->setGridEnabled(m.axis(LeftAxis).gridVisible);
    graph_->setOrthoProjection(m.view3D.orthogonal);
    // This also sets the value axis's range, which depends on the overlay and the marks as well as
    // on the main surface.
    rebuildExtras(m, s);
    const CameraAngles cam = CameraOf(m.view3D);
    Q3DCamera* camera = graph_->scene()->activeCamera();
    camera->setCameraPosition(cam.xRotation, cam.yRotation, cam.zoom);
    // The model's offsets are pixels and become fractions of the view: 40 pixels in a view 800
    // wide move the target by 0.05.
    camera->setTarget(QVector3D(float(m.view3D.horizontalOffset) / float(std::max(1, width())),
                                float(-m.view3D.verticalOffset) / float(std::max(1, height())), 0));
}

void SurfaceView::applyDrawMode()
{
    // On a fine grid, or a small view, the lines would cover the colours.
    const double extent = std::min(width(), height()) * zoom_ / 100.0;
    const bool apart = double(side_ * kFrameSpacing) <= extent;
    series_->setDrawMode(frameOnly_ || (frame_ && apart) ? QSurface3DSeries::DrawSurfaceAndWireframe
                                                         : QSurface3DSeries::DrawSurface);
}

void SurfaceView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitLabels();
    wrapTexts();
    if (side_ > 0) applyDrawMode();
}

// Each mark leaves the graph before it is deleted, and the list is emptied so that no pointer to
// it remains.
void SurfaceView::clearMarks()
{
    for (QSurface3DSeries* old : marks_) {
        graph_->removeSeries(old);
        delete old;
    }
    marks_.clear();
}

void SurfaceView::rebuildExtras(const ChartModel& m, const Series* main)
{
    // The next active surface after the main one (the strength overlay), in its colour.
    const Series* over = nullptr;
    for (const Series& c : m.series)
        if (&c != main && c.active && c.kind == SeriesKind::Surface && c.grid.valid() && c.grid.nx() >= 2 &&
            c.grid.nz() >= 2) {
            over = &c;
            break;
        }
    if (over) {
        const MapGrid& g = over->grid;
        auto* data = new QSurfaceDataArray;
        for (std::size_t j = 0; j < g.nz(); ++j) {
            auto* row = new QSurfaceDataRow(qsizetype(g.nx()));
            for (std::size_t k = 0; k < g.nx(); ++k)
                (*row)[qsizetype(k)].setPosition(QVector3D(float(g.x[k]), float(g.at(k, j)), float(g.z[j])));
            data->append(row);
        }
        overlay_->dataProxy()->resetArray(data);
        QColor color = over->color;
        // A transparency of 25 percent gives an alpha of 0.75.
        color.setAlphaF(1.0 - over->surface.transparency / 100.0);
        overlay_->setBaseColor(color);
        overlay_->setName(over->title);
    } else {
        overlay_->dataProxy()->resetArray(nullptr);
    }
    // Points of active series (the extremum marks) as small flat squares at (x, value, z), one
    // series each in the series' colour. The graph draws nothing outside its axes: the value axis
    // spans the marks too, and marks beyond the map's plane stand at its edge.
    clearMarks();
    ValueRange values = FiniteRange(main->grid);
    if (over) {
        const ValueRange o = FiniteRange(over->grid);
        values.minimum = std::min(values.minimum, o.minimum);
        values.maximum = std::max(values.maximum, o.maximum);
    }
    const auto [x0, x1] = std::minmax_element(main->grid.x.begin(), main->grid.x.end());
    const auto [z0, z1] = std::minmax_element(main->grid.z.begin(), main->grid.z.end());
    // Half a mark's width is a fortieth of the plane. For x from 0 to 80 a mark is 4 wide and its
    // centre is held between 2 and 78, so it stays wholly inside.
    const double dx = (*x1 - *x0) / 40, dz = (*z1 - *z0) / 40;
    // Taken before the marks widen the range, so that all tents have the same height.
    const double rise = (values.maximum - values.minimum) / 12;
    for (const Series& c : m.series) {
        if (!c.active || c.z.empty()) continue;
        // The shortest array sets the count, so arrays of unequal length are not read past their
        // end. The limit of 64 marks holds for all series together.
        const std::size_t n = std::min({c.x.size(), c.y.size(), c.z.size()});
        for (std::size_t i = 0; i < n && marks_.size() < 64; ++i) {
            // An infinite value would spoil the range, and SetRoundRange() would then leave the
            // value axis unchanged.
            if (!std::isfinite(c.y[i])) continue;
            values.minimum = std::min(values.minimum, c.y[i]);
            // The tip counts towards the range, or the graph would cut it off.
            values.maximum = std::max(values.maximum, c.y[i] + rise);
            const double x = std::clamp(c.x[i], *x0 + dx, *x1 - dx), z = std::clamp(c.z[i], *z0 + dz, *z1 - dz);
            // A small tent whose tip rises above the value, so that the surface does not hide it.
            auto* data = new QSurfaceDataArray;
            // Three rows of three points: the outer eight lie at the value and the middle one is
            // raised.
            for (int j = -1; j <= 1; ++j) {
                auto* row = new QSurfaceDataRow(3);
                for (int k = -1; k <= 1; ++k)
                    (*row)[k + 1].setPosition(
                        QVector3D(float(x + k * dx), float(c.y[i] + (j == 0 && k == 0 ? rise : 0)), float(z + j * dz)));
                data->append(row);
            }
            auto* mark = new QSurface3DSeries;
            mark->setDrawMode(QSurface3DSeries::DrawSurface);
            mark->setFlatShadingEnabled(true);
            mark->setColorStyle(Q3DTheme::ColorStyleUniform);
            mark->setBaseColor(c.color);
            mark->dataProxy()->resetArray(data);
            graph_->addSeries(mark);
            marks_.push_back(mark);
        }
    }
    SetRoundRange(graph_->axisY(), values.minimum, values.maximum, m.axis(LeftAxis).labelFormat);
}

}  // namespace Results
