#include "ChartPlotView.h"

#include "AxisNumberFormat.h"
#include "ChartTextWrap.h"

#include "Contours.h"
#include "Levels.h"
#include "Parameter.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QRubberBand>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Results {

namespace {

// From this many points a map's contours are painted on the next turn of the event loop.
constexpr std::size_t kQueuedPaintPoints = 10000;
const QSize kLegendIcon(32, 18);  // the size of the legend boxes when they fit
constexpr char kPaintPending[] = "tensoriaPaintPending";

// Fills a convex polygon (image pixels) with a colour: the pixels whose centres lie inside, a
// centre on an edge shared by two pieces going to one of them only, so that pieces tile.
void FillConvex(QImage& image, std::span<const QPointF> p, QRgb color)
{
    const std::size_t n = p.size();
    if (n < 3) return;
    double ymin = p[0].y(), ymax = p[0].y();
    for (const QPointF& q : p) {
        ymin = std::min(ymin, q.y());
        ymax = std::max(ymax, q.y());
    }
    const double w = image.width(), h = image.height();
    const int y0 = int(std::clamp(std::ceil(ymin - 0.5), 0.0, h));
    const int y1 = int(std::clamp(std::ceil(ymax - 0.5), 0.0, h));
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        double xl = std::numeric_limits<double>::infinity(), xr = -xl;
        for (std::size_t i = 0; i < n; ++i) {
            QPointF a = p[i], b = p[(i + 1) % n];
            if (a.y() > b.y()) std::swap(a, b);  // one formula for an edge shared by two pieces
            if (!(a.y() <= yc && yc < b.y())) continue;
            const double x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xl < xr)) continue;
        const int x0 = int(std::clamp(std::ceil(xl - 0.5), 0.0, w));
        const int x1 = int(std::clamp(std::ceil(xr - 0.5), 0.0, w));
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        if (x0 < x1) std::fill(row + x0, row + x1, color);
    }
}

// Contour bands and lines of one map, computed once per rebuild and drawn in pixel space.
class ContourPlottable : public QCPAbstractPlottable {
public:
    ContourPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const Series& s) : QCPAbstractPlottable(keyAxis, valueAxis)
    {
        const std::vector<double> levels = LevelsOf(s);
        if (s.contour.filled) bands_ = ComputeBands(s.grid, levels);
        lines_ = ComputeIsoLines(s.grid, levels);
        // Bands between the levels run through the palette; those below the first and above
        // the last level take its end colours.
        Palette p = s.palette;
        p.steps = std::max(1, int(levels.size()) - 1);
        for (int b = 0; b <= int(levels.size()); ++b) bandColors_.push_back(p.color(b - 1));
        p.steps = int(levels.size());
        for (int l = 0; l < p.steps; ++l) lineColors_.push_back(s.contour.filled ? QColor(Qt::black) : p.color(l));
        lineWidth_ = s.penWidth;
        if (!s.grid.empty()) {
            keyRange_ = QCPRange(s.grid.x.front(), s.grid.x.back());
            valueRange_ = QCPRange(s.grid.z.front(), s.grid.z.back());
            keyRange_.normalize();
            valueRange_.normalize();
            hasRange_ = true;
        }
        legendColor_ = p.color(p.steps / 2);
    }

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }
    QCPRange getKeyRange(bool& found, QCP::SignDomain) const override
    {
        found = hasRange_;
        return keyRange_;
    }
    QCPRange getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const override
    {
        found = hasRange_;
        return valueRange_;
    }

protected:
    void draw(QCPPainter* painter) override
    {
        QCPAxis* kx = keyAxis();
        QCPAxis* vz = valueAxis();
        if (!kx || !vz) return;
        QPolygonF poly;
        auto toPixels = [&](std::span<const QPointF> pts) {
            poly.resize(qsizetype(pts.size()));
            for (std::size_t i = 0; i < pts.size(); ++i)
                poly[qsizetype(i)] = QPointF(kx->coordToPixel(pts[i].x()), vz->coordToPixel(pts[i].y()));
        };
        painter->setAntialiasing(false);
        painter->setPen(Qt::NoPen);
        // On the screen (and in raster pictures) the bands are filled into one image: tens of
        // thousands of pieces of a few pixels each cost the painter far more per call than their
        // pixels. Vector exports and turned painters keep them as polygons.
        const QTransform& t = painter->transform();
        const qreal scale = t.m11() * (painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        const QRect area = clipRect();
        QImage image;
        if (!painter->modes().testFlag(QCPPainter::pmVectorized) && t.type() <= QTransform::TxScale && t.m11() > 0 &&
            t.m11() == t.m22() && !area.isEmpty())
            image = QImage(QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))),
                           QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            image.fill(Qt::transparent);
            std::vector<QRgb> colors;
            for (const QColor& c : bandColors_) colors.push_back(qPremultiply(c.rgba()));
            std::vector<QPointF> pts;
            for (int k = 0; k < bands_.count(); ++k) {
                const std::span<const QPointF> piece = bands_.polygon(k);
                pts.resize(piece.size());
                for (std::size_t i = 0; i < piece.size(); ++i)
                    pts[i] = QPointF((kx->coordToPixel(piece[i].x()) - area.left()) * scale,
                                     (vz->coordToPixel(piece[i].y()) - area.top()) * scale);
                FillConvex(image, pts, colors[std::size_t(bands_.band[std::size_t(k)])]);
            }
            image.setDevicePixelRatio(scale);
            painter->drawImage(area.topLeft(), image);
        } else {
            // Each piece is convex: a cell run, or a triangle clipped by two levels.
            int brushBand = -1;
            for (int k = 0; k < bands_.count(); ++k) {
                const int b = bands_.band[std::size_t(k)];
                if (b != brushBand) {
                    painter->setBrush(bandColors_[std::size_t(b)]);
                    brushBand = b;
                }
                toPixels(bands_.polygon(k));
                painter->drawConvexPolygon(poly);
            }
        }
        painter->setBrush(Qt::NoBrush);
        applyDefaultAntialiasingHint(painter);
        for (int k = 0; k < lines_.count(); ++k) {
            toPixels(lines_.polyline(k));
            painter->setPen(QPen(lineColors_[std::size_t(lines_.level[std::size_t(k)])], lineWidth_));
            painter->drawPolyline(poly);
        }
    }
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override
    {
        painter->setPen(Qt::NoPen);
        painter->setBrush(legendColor_);
        painter->drawRect(rect);
    }

private:
    Bands bands_;
    IsoLines lines_;
    std::vector<QColor> bandColors_, lineColors_;
    QColor legendColor_;
    int lineWidth_ = 1;
    QCPRange keyRange_, valueRange_;
    bool hasRange_ = false;
};

// A legend line of a map's colour step: a box in the level's colour and its value.
class LevelLegendItem : public QCPAbstractLegendItem {
public:
    LevelLegendItem(QCPLegend* legend, const QColor& color, const QString& text)
        : QCPAbstractLegendItem(legend), color_(color), text_(text)
    {}

protected:
    void draw(QCPPainter* painter) override
    {
        const QSize icon = mParentLegend->iconSize();
        const QRect r = mRect;
        painter->setFont(mFont);
        painter->setPen(mTextColor);
        const QRect box(r.topLeft(), icon);
        painter->fillRect(box, color_);
        painter->drawText(r.x() + icon.width() + mParentLegend->iconTextPadding(), r.y(), r.width(), icon.height(),
                          Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics fm(mFont);
        const QSize icon = mParentLegend->iconSize();
        return QSize(icon.width() + mParentLegend->iconTextPadding() + fm.horizontalAdvance(text_),
                     std::max(icon.height(), fm.height())) +
               QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    QColor color_;
    QString text_;
};

QCPScatterStyle::ScatterShape Shape(MarkStyle m)
{
    switch (m) {
    case MarkStyle::Circle: return QCPScatterStyle::ssCircle;
    case MarkStyle::Cross: return QCPScatterStyle::ssPlus;
    case MarkStyle::DiagonalCross: return QCPScatterStyle::ssCross;
    case MarkStyle::Square: return QCPScatterStyle::ssSquare;
    case MarkStyle::Triangle: return QCPScatterStyle::ssTriangle;
    case MarkStyle::Diamond: return QCPScatterStyle::ssDiamond;
    }
    return QCPScatterStyle::ssCircle;
}

QVector<double> ToVector(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// Ticks at the axis's desired increment (the plot's choice when 0), labels in the axis's label
// format with the user's separators.
class FormatTicker : public QCPAxisTickerFixed {
public:
    explicit FormatTicker(const Axis& m) : format_(m.labelFormat), automatic_(!(m.increment > 0))
    {
        if (!automatic_) setTickStep(m.increment);
        setScaleStrategy(ssMultiples);  // a multiple of the step where labels would crowd
    }

protected:
    double getTickStep(const QCPRange& range) override
    {
        const double step = automatic_ ? QCPAxisTicker::getTickStep(range) : QCPAxisTickerFixed::getTickStep(range);
        shown_ = AxisNumberFormat::FormatForStep(format_, step);  // ticks a whole step apart read whole
        return step;
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        const auto& f = Parameter::LocalFormat;
        return AxisNumberFormat::FormatLabel(tick, shown_, f.DecimalSeparator, f.ThousandSeparator);
    }

private:
    QString format_;
    QString shown_ = format_;
    bool automatic_;
};

void ApplyAxis(QCPAxis* a, const Axis& m)
{
    a->setVisible(m.visible);
    a->setLabel(m.titleVisible ? m.title : QString());
    a->setTickLabels(m.labels);
    a->setTickLabelRotation(-m.labelAngle);  // counter-clockwise, as the angle is given
    a->setRangeReversed(m.inverted);
    a->grid()->setVisible(m.visible && m.gridVisible);  // a hidden axis draws no grid of its own
    a->setTickLengthIn(m.tickLength);
    QFont f = a->labelFont();
    f.setPointSize(std::max(1, m.titleFontSize));
    a->setLabelFont(f);
    f = a->tickLabelFont();
    f.setPointSize(std::max(1, m.labelFontSize));
    a->setTickLabelFont(f);
    a->setLabelColor(m.color);
    a->setTickLabelColor(m.color);
    // The whole axis in its colour: the line and the ticks too.
    for (auto [get, set] : {std::pair{&QCPAxis::basePen, &QCPAxis::setBasePen},
                            std::pair{&QCPAxis::tickPen, &QCPAxis::setTickPen},
                            std::pair{&QCPAxis::subTickPen, &QCPAxis::setSubTickPen}}) {
        QPen pen = (a->*get)();
        pen.setColor(m.color);
        (a->*set)(pen);
    }
    if (m.logarithmic) {
        a->setScaleType(QCPAxis::stLogarithmic);
        a->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        a->setNumberFormat(QStringLiteral("gb"));
    } else {
        a->setScaleType(QCPAxis::stLinear);
        a->setTicker(QSharedPointer<FormatTicker>::create(m));
        a->setNumberFormat(QStringLiteral("f"));
        a->setNumberPrecision(m.formatDecimals());
    }
}

}  // namespace

ChartPlotView::ChartPlotView(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->installEventFilter(this);  // zoom by dragging (after the windows' own filters)
}

void ChartPlotView::plotResized()
{
    // What is placed in pixels of the plot area follows its new size.
    const bool percentLegend =
        document_ && document_->model().legend.customPosition && document_->model().legend.percent;
    if (!percentLegend && capPadding_.empty()) return;
    plot_->replot();  // the plot area's new size and place first
    applyCapPadding();
    if (percentLegend)
        placeCustomLegend();
    else
        plot_->replot();
}

bool ChartPlotView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != plot_ || !document_) return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type == QEvent::Resize)  // after the plot has taken its new size
        QMetaObject::invokeMethod(this, &ChartPlotView::plotResized, Qt::QueuedConnection);
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    constexpr int kMinDrag = 4;  // pixels: a shorter drag is a click
    if (type == QEvent::MouseButtonPress) {
        // In the plot area, not on the legend (which the commander drags).
        zoomPressed_ = me->button() == Qt::LeftButton && plot_->axisRect()->rect().contains(pos) &&
                       !(plot_->legend->visible() && plot_->legend->outerRect().contains(pos));
        zoomStart_ = pos;
    } else if (type == QEvent::MouseMove) {
        if (zoomPressed_ && (me->buttons() & Qt::LeftButton) && (pos - zoomStart_).manhattanLength() >= kMinDrag) {
            if (!zoomBand_) zoomBand_ = new QRubberBand(QRubberBand::Rectangle, plot_);
            zoomBand_->setGeometry(QRect(zoomStart_, pos).normalized());
            zoomBand_->show();
        }
    } else if (zoomPressed_ && me->button() == Qt::LeftButton) {
        zoomPressed_ = false;
        if (zoomBand_) zoomBand_->hide();
        // To the lower right the dragged rectangle is zoomed into; to the left or up the zoom is undone.
        const QPoint d = pos - zoomStart_;
        if (d.x() >= kMinDrag && d.y() >= kMinDrag)
            zoomTo(QRect(zoomStart_, pos));
        else if (d.x() <= -kMinDrag || d.y() <= -kMinDrag)
            undoZoom();
    }
    return QWidget::eventFilter(watched, event);
}

void ChartPlotView::zoomTo(const QRect& pixels)
{
    if (!document_) return;
    const QRect r = pixels.normalized().intersected(plot_->axisRect()->rect());
    if (r.width() < 1 || r.height() < 1) return;
    auto span = [](QCPAxis* a, int from, int to) {
        if (!a->visible()) return std::pair<double, double>(0, 0);  // an empty range: the axis stays
        const double p = a->pixelToCoord(from), q = a->pixelToCoord(to);
        return std::pair<double, double>(std::min(p, q), std::max(p, q));
    };
    const std::array<std::pair<double, double>, 4> ranges = {
        span(plot_->xAxis, r.left(), r.right()), span(plot_->yAxis, r.bottom(), r.top()),
        span(plot_->xAxis2, r.left(), r.right()), span(plot_->yAxis2, r.bottom(), r.top())};
    document_->update([&](ChartModel& m) {
        m.zoom(ranges);
        AxisNumberFormat::SetAxisNumberFormat(m);
    });
    emit zoomed();
}

void ChartPlotView::undoZoom()
{
    if (!document_ || !document_->model().zoomed()) return;
    document_->update([](ChartModel& m) {
        m.undoZoom();
        AxisNumberFormat::SetAxisNumberFormat(m);
    });
    emit zoomUndone();
}

void ChartPlotView::fitLegendBeside(bool fresh)
{
    QCPLegend* legend = plot_->legend;
    QFont f = legend->font();
    f.setPointSizeF(legendFontSize_);
    legend->setFont(f);
    legend->setIconSize(kLegendIcon);
    // Items made by this rebuild hold their full-size margins; a resize restores them first.
    if (fresh) {
        legendItemMargins_ = legend->itemCount() > 0 ? legend->item(0)->margins() : QMargins();
        legendRowSpacing_ = legend->rowSpacing();
    }
    for (int i = 0; i < legend->itemCount(); ++i) legend->item(i)->setMargins(legendItemMargins_);
    legend->setRowSpacing(legendRowSpacing_);
    // The legend starts at the top of the map; below it stand the axis and the footer. Beside a
    // narrow map it takes at most a third of the chart's width.
    const int room = plot_->height() - std::max(0, plot_->axisRect()->top()) - 4;
    const int roomWidth = plot_->width() / 3;
    for (int i = 0; i < 4 && room > 0 && roomWidth > 0; ++i) {
        const QSize size = legend->minimumOuterSizeHint();
        if (size.height() <= room && size.width() <= roomWidth) break;
        const double k =
            std::max(0.3, std::min(double(room) / size.height(), double(roomWidth) / std::max(1, size.width())));
        for (int j = 0; j < legend->itemCount(); ++j) legend->item(j)->setMargins(QMargins(4, 0, 4, 0));
        legend->setRowSpacing(0);
        const QSize icon = legend->iconSize();
        legend->setIconSize(std::max(6, int(icon.width() * k)), std::max(4, int(icon.height() * k)));
        f.setPointSizeF(std::max(4.0, f.pointSizeF() * k));
        legend->setFont(f);
    }
}

void ChartPlotView::placeLegend(bool beside)
{
    // Beside the map the legend is a column of the chart's layout of its own: the layout gives it
    // its width and the plot area the rest, so it never lies over the map. Elsewhere it stands in
    // the plot area's corner (or where it was dragged).
    QCPLayoutGrid* layout = plot_->plotLayout();
    QCPLayoutInset* inset = plot_->axisRect()->insetLayout();
    QCPLegend* legend = plot_->legend;
    const bool inColumn = legend->layout() == layout;
    if (beside && !inColumn) {
        inset->take(legend);
        inset->simplify();
        layout->addElement(0, 1, legend);
        layout->setColumnStretchFactor(1, 0.001);
        legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (!beside && inColumn) {
        layout->take(legend);
        layout->simplify();
        inset->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    }
    if (beside) legend->setMargins(QMargins(6, 4, 6, 4));
}

QString WrapChartText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList out;
    // Items of a line stand apart by runs of blanks ("Normal force: 50 mN   Indenter radius:
    // 10 µm"): lines break between items first, and within an item only where it is wider alone.
    static const QRegularExpression itemGap(QStringLiteral("\\s{3,}"));
    for (const QString& line : text.split(u'\n')) {
        if (metrics.horizontalAdvance(line) <= width) {  // a line that fits stays as written
            out << line;
            continue;
        }
        QString current;
        for (const QString& item : line.trimmed().split(itemGap, Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? item : current + QStringLiteral("   ") + item;
            if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
                current = candidate;
                if (metrics.horizontalAdvance(current) <= width) continue;
            } else {
                out << current;
                current = item;
                if (metrics.horizontalAdvance(current) <= width) continue;
            }
            // An item wider than the chart alone breaks between words.
            QString part;
            for (const QString& word : current.split(u' ', Qt::SkipEmptyParts)) {
                const QString next = part.isEmpty() ? word : part + u' ' + word;
                if (!part.isEmpty() && metrics.horizontalAdvance(next) > width) {
                    out << part;
                    part = word;
                } else {
                    part = next;
                }
            }
            current = part;
        }
        out << current;
    }
    return out.join(u'\n');
}

void ChartPlotView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (legendBeside_ && plot_->legend->visible()) fitLegendBeside(false);
    wrapTexts();

    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ChartPlotView::wrapTexts()
{
    // Titles and footers longer than the chart is wide break between words. They stand over and
    // under the plot area's column: a legend in a column of its own leaves them the rest.
    int room = plot_->width() - 12;
    QCPLegend* legend = plot_->legend;
    if (legend->visible() && legend->layout() == plot_->plotLayout())
        room -= legend->minimumOuterSizeHint().width() + plot_->plotLayout()->columnSpacing();
    const int width = std::max(40, room);
    for (std::size_t i = 0; i < texts_.size() && i < std::size_t(textSources_.size()); ++i)
        texts_[i]->setText(WrapChartText(textSources_.at(qsizetype(i)), QFontMetrics(texts_[i]->font()), width));
}

void ChartPlotView::setDocument(ChartDocument* document)
{
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_) connect(document_, &ChartDocument::changed, this, &ChartPlotView::rebuild);
    rebuild();
}

void ChartPlotView::drawSeries(const Series& s, const ChartModel& m)
{
    QCPAxis* keyAxis = s.horizontalAxis == 0 ? plot_->xAxis2 : plot_->xAxis;
    QCPAxis* valueAxis = s.verticalAxis == 1 ? plot_->yAxis2 : plot_->yAxis;
    QCPAbstractPlottable* p = nullptr;
    switch (s.kind) {
    case SeriesKind::Line:
    case SeriesKind::FastLine: {
        const QPen pen(s.color, s.penWidth);
        const QCPScatterStyle marks =
            s.kind == SeriesKind::Line && s.marksVisible
                ? QCPScatterStyle(Shape(s.markStyle), s.color, std::max(s.markWidth, s.markHeight))
                : QCPScatterStyle();
        if (std::is_sorted(s.x.begin(), s.x.end())) {
            auto* g = new QCPGraph(keyAxis, valueAxis);
            g->setData(ToVector(s.x), ToVector(s.y), true);
            g->setPen(pen);
            g->setScatterStyle(marks);
            p = g;
        } else {
            auto* c = new QCPCurve(keyAxis, valueAxis);
            c->setData(ToVector(s.x), ToVector(s.y));
            c->setPen(pen);
            c->setScatterStyle(marks);
            p = c;
        }
        break;
    }
    case SeriesKind::Point:
    case SeriesKind::ErrorBar: {
        auto* g = new QCPGraph(keyAxis, valueAxis);
        g->setData(ToVector(s.x), ToVector(s.y), std::is_sorted(s.x.begin(), s.x.end()));
        g->setLineStyle(QCPGraph::lsNone);
        g->setPen(QPen(s.color, s.penWidth));
        g->setScatterStyle(QCPScatterStyle(Shape(s.markStyle), s.color, std::max(s.markWidth, s.markHeight)));
        p = g;
        if (s.kind == SeriesKind::ErrorBar) {
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
            auto* e = new QCPErrorBars(keyAxis, valueAxis);
            e->setDataPlottable(g);
            e->setData(ToVector(s.error));
            e->setPen(QPen(s.color, s.errorPenWidth));
            g->removeFromLegend();
            p = e;  // the legend shows the bars
        }
        break;
    }
    case SeriesKind::Contour:
        if (!s.grid.valid() || s.grid.empty()) return;
        p = new ContourPlottable(keyAxis, valueAxis, s);
        break;
    case SeriesKind::Surface: return;  // drawn by the 3-D view
    case SeriesKind::Bar: {
        // One bar plottable per bar, so that every bar keeps its own colour; the legend shows the last.
        QCPBars* last = nullptr;
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            auto* b = new QCPBars(keyAxis, valueAxis);
            const QColor c = i < s.pointColors.size() ? s.pointColors[i] : s.color;
            b->setBrush(c);
            b->setPen(QPen(Qt::black));
            b->setWidth(0.3);
            b->addData(s.x[i], s.y[i]);
            if (last) last->removeFromLegend();
            last = b;
        }
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        for (std::size_t i = 0; i < s.labels.size() && i < s.x.size(); ++i)
            if (!s.labels[i].isEmpty()) ticker->addTick(s.x[i], s.labels[i]);
        if (!ticker->ticks().isEmpty()) keyAxis->setTicker(ticker);
        if (!last) return;
        p = last;
        break;
    }
    }
    p->setName(s.title);
    if (!m.legend.visible || !s.showInLegend) p->removeFromLegend();
}

void ChartPlotView::rebuild()
{
    plot_->clearPlottables();
    plot_->legend->clearItems();  // the colour steps of a former map as well
    QCPLayoutGrid* layout = plot_->plotLayout();
    for (QCPTextElement* t : texts_) layout->remove(t);
    texts_.clear();
    textSources_.clear();
    layout->simplify();
    if (!document_) {
        plot_->replot();
        return;
    }
    const ChartModel& m = document_->model();

    plot_->setBackground(QBrush(m.color));
    plot_->axisRect()->setBackground(m.backWallVisible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    ApplyAxis(plot_->xAxis, m.axis(BottomAxis));
    ApplyAxis(plot_->yAxis, m.axis(LeftAxis));
    ApplyAxis(plot_->xAxis2, m.axis(TopAxis));
    ApplyAxis(plot_->yAxis2, m.axis(RightAxis));

    QFont lf = plot_->legend->font();
    lf.setPointSize(std::max(1, m.legend.fontSize));
    plot_->legend->setFont(lf);

    for (const Series& s : m.series)
        if (s.active) drawSeries(s, m);
    // A legend of point values lists the colour steps of the first contour map, highest first.
    if (m.legend.visible && m.legend.pointValues) {
        for (const Series& s : m.series) {
            if (!s.active || s.kind != SeriesKind::Contour || s.grid.empty()) continue;
            plot_->legend->clearItems();
            const std::vector<double> levels = LevelsOf(s);
            Palette p = s.palette;  // as the lines, or as the band above the level
            p.steps = s.contour.filled ? std::max(1, int(levels.size()) - 1) : int(levels.size());
            for (int l = int(levels.size()) - 1; l >= 0; --l)
                plot_->legend->addItem(
                    new LevelLegendItem(plot_->legend, p.color(l),
                                        FormatLevel(levels[std::size_t(l)], Parameter::LocalFormat.DecimalSeparator)));
            break;
        }
    }

    // A legend without entries (no series shown) draws no empty box.
    const bool legendShown = m.legend.visible && plot_->legend->itemCount() > 0;
    plot_->legend->setVisible(legendShown);
    plot_->legend->setBorderPen(m.legend.frame ? QPen(Qt::black) : QPen(Qt::NoPen));
    // A long legend of colour steps stands beside the map, not over it (when the right axis leaves room).
    const bool beside = legendShown && !m.legend.customPosition &&
                        (m.legend.outside || (m.legend.pointValues && !plot_->yAxis2->visible()));
    placeLegend(beside);
    QCPLayoutInset* inset = plot_->axisRect()->insetLayout();
    if (!beside && m.legend.customPosition) {
        inset->setInsetPlacement(0, QCPLayoutInset::ipFree);  // placed after the layout, below
    } else if (!beside) {
        inset->setInsetPlacement(0, QCPLayoutInset::ipBorderAligned);
        inset->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    }

    QCPAxisRect* rect = plot_->axisRect();
    legendBeside_ = beside;
    legendFontSize_ = std::max(1, m.legend.fontSize);
    plot_->legend->setIconSize(m.legend.symbolWidth > 0 ? QSize(m.legend.symbolWidth, kLegendIcon.height())
                                                        : kLegendIcon);
    plot_->legend->setBrush(m.legend.transparent ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
    rect->setAutoMargins(QCP::msAll);
    if (beside) fitLegendBeside(true);

    for (const auto& [a, am] : axesOf(m)) {
        if (am->automatic) {
            a->rescale(true);
        } else if (am->minimumFollowsData != am->maximumFollowsData) {
            // One end fixed, the other as the data reach.
            a->rescale(true);
            const QCPRange data = a->range();
            if (am->maximumFollowsData)
                a->setRange(am->minimum, data.upper > am->minimum ? data.upper : am->minimum + 1);
            else
                a->setRange(data.lower < am->maximum ? data.lower : am->maximum - 1, am->maximum);
        } else {
            a->setRange(am->minimum, am->maximum);
        }
    }

    findCapPadding(m);
    applyCapPadding();

    // A map's axes keep to the computed grid: lines beyond it (interfaces deeper than the map)
    // do not stretch them.
    for (const Series& s : m.series) {
        if (!s.active || s.kind != SeriesKind::Contour || !s.grid.valid() || s.grid.nx() < 2 || s.grid.nz() < 2)
            continue;
        if (m.axis(BottomAxis).automatic && s.grid.x.front() < s.grid.x.back())
            plot_->xAxis->setRange(s.grid.x.front(), s.grid.x.back());
        if (m.axis(LeftAxis).automatic && s.grid.z.front() < s.grid.z.back())
            plot_->yAxis->setRange(s.grid.z.front(), s.grid.z.back());
        break;
    }

    auto addText = [&](const ChartText& t, bool top) {
        if (!t.visible || t.lines.join(QString()).trimmed().isEmpty()) return;
        QFont f = font();
        f.setPointSize(std::max(1, t.fontSize));
        auto* e = new QCPTextElement(plot_, t.lines.join(u'\n'), f);
        const int row = top ? 0 : layout->rowCount();
        layout->insertRow(row);
        layout->addElement(row, 0, e);
        texts_.push_back(e);
        textSources_ << t.lines.join(u'\n');
    };
    addText(m.foot, false);
    addText(m.subTitle, true);
    addText(m.title, true);
    wrapTexts();
    if (!(legendShown && m.legend.customPosition)) {
        // A large map is painted after the next turn of the event loop (input and timers first):
        // its contours, computed above, and their painting then hold the window in two shorter
        // pieces, not one. Rebuilds meanwhile share the one painting.
        std::size_t mapPoints = 0;
        for (const Series& s : m.series)
            if (s.active && s.kind == SeriesKind::Contour) mapPoints += s.grid.size();
        if (mapPoints < kQueuedPaintPoints) {
            plot_->replot();
        } else if (!plot_->property(kPaintPending).toBool()) {
            plot_->setProperty(kPaintPending, true);
            QTimer::singleShot(1, plot_, [plot = plot_] {
                plot->setProperty(kPaintPending, false);
                plot->replot();
            });
        }
        return;
    }
    plot_->replot();  // lays out the plot area the legend is placed over
    placeCustomLegend();
}

std::array<std::pair<QCPAxis*, const Axis*>, 4> ChartPlotView::axesOf(const ChartModel& m) const
{
    return {{{plot_->xAxis, &m.axis(BottomAxis)},
             {plot_->yAxis, &m.axis(LeftAxis)},
             {plot_->xAxis2, &m.axis(TopAxis)},
             {plot_->yAxis2, &m.axis(RightAxis)}}};
}

void ChartPlotView::findCapPadding(const ChartModel& m)
{
    // Error bars' end caps stand wholly inside the plot area: an axis end that follows the data
    // and meets a bar's end leaves room for half a cap across and for the cap's pen along.
    struct CapRoom {
        QCPRange reach;  // what the bars reach on the axis
        double pixels = 0;
    };
    std::multimap<QCPAxis*, CapRoom> capRoom;
    capPadding_.clear();
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        auto* e = qobject_cast<QCPErrorBars*>(plot_->plottable(i));
        if (!e || e->dataCount() == 0) continue;
        const double pen = std::max(1.0, e->pen().widthF());
        bool found = false;
        const QCPAbstractPlottable* plottable = e;  // the ranges are public there
        const QCPRange keys = plottable->getKeyRange(found);
        if (found) capRoom.insert({e->keyAxis(), {keys, e->whiskerWidth() / 2 + pen}});
        const QCPRange values = plottable->getValueRange(found);
        if (found) capRoom.insert({e->valueAxis(), {values, pen + 1}});
    }
    for (const auto& [a, am] : axesOf(m)) {
        if (a->scaleType() != QCPAxis::stLinear) continue;
        const bool lowerFollows = am->automatic || (am->minimumFollowsData && !am->maximumFollowsData);
        const bool upperFollows = am->automatic || (am->maximumFollowsData && !am->minimumFollowsData);
        const QCPRange r = a->range();
        const double near = 1e-9 * std::max(r.size(), 1e-300);
        double below = 0, above = 0;
        for (auto [it, last] = capRoom.equal_range(a); it != last; ++it) {
            if (lowerFollows && std::abs(it->second.reach.lower - r.lower) <= near)
                below = std::max(below, it->second.pixels);
            if (upperFollows && std::abs(it->second.reach.upper - r.upper) <= near)
                above = std::max(above, it->second.pixels);
        }
        if (below > 0 || above > 0) capPadding_.push_back({a, r.lower, r.upper, below, above});
    }
}

void ChartPlotView::applyCapPadding()
{
    // Pixels of room at the ends of the plot area as it is laid out now.
    for (const CapPadding& c : capPadding_) {
        const int length =
            c.axis->orientation() == Qt::Horizontal ? plot_->axisRect()->width() : plot_->axisRect()->height();
        const double perPixel = (c.upper - c.lower) / std::max(10.0, length - c.below - c.above);
        c.axis->setRange(c.lower - c.below * perPixel, c.upper + c.above * perPixel);
    }
}

void ChartPlotView::placeCustomLegend()
{
    const Legend& l = document_->model().legend;
    QCPLayoutInset* inset = plot_->axisRect()->insetLayout();
    const QRect area = inset->rect();
    int left = 0, top = 0;
    if (l.percent) {
        // A share of the chart's size, the legend kept within the chart.
        const QSize size = plot_->legend->minimumOuterSizeHint();
        left =
            std::clamp(l.left * plot_->width() / 100, 0, std::max(0, plot_->width() - size.width() - 2)) - area.left();
        top =
            std::clamp(l.top * plot_->height() / 100, 0, std::max(0, plot_->height() - size.height() - 2)) - area.top();
    } else {
        // Chart pixels, as the legend is dragged, relative to the laid-out plot area.
        left = l.fromPlotArea ? l.left : l.left - area.left();
        top = l.fromPlotArea ? l.top : l.top - area.top();
    }
    inset->setInsetRect(
        0, QRectF(double(left) / std::max(1, area.width()), double(top) / std::max(1, area.height()), 0, 0));
    plot_->replot();
}

}  // namespace Results
