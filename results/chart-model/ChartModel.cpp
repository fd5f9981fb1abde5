/*
 * Implements the chart value: filling grids and series, colouring map steps, looking up series and
 * axes, and zooming. A zoom overwrites an axis's limits and parks the former ones in the axis
 * itself, so copies of a chart carry their undo state along. ChartDocument swaps in a whole model
 * and then notifies, at once or when the outermost batch ends.
 */
#include "ChartModel.h"

#include <algorithm>
#include <cmath>

namespace Results {

MapGrid MapGrid::Regular(std::size_t nx, double x0, double x1, std::size_t nz, double z0, double z1, double value)
{
    MapGrid g;
    g.x.resize(nx);
    g.z.resize(nz);
    // A single point sits at x0, which avoids dividing by zero; five points from 0 to 1 lie 0.25
    // apart.
    for (std::size_t i = 0; i < nx; ++i) g.x[i] = nx > 1 ? x0 + (x1 - x0) * double(i) / double(nx - 1) : x0;
    for (std::size_t j = 0; j < nz; ++j) g.z[j] = nz > 1 ? z0 + (z1 - z0) * double(j) / double(nz - 1) : z0;
    g.y.assign(nx * nz, value);
    return g;
}

ValueRange FiniteRange(const MapGrid& grid)
{
    ValueRange r;
    for (double v : grid.y) {
        if (!std::isfinite(v)) continue;
        // The first finite value seeds both ends; starting from the default 0 would pull zero into
        // ranges such as 5 to 8.
        if (!r.found) {
            r.minimum = r.maximum = v;
            r.found = true;
        } else {
            r.minimum = std::min(r.minimum, v);
            r.maximum = std::max(r.maximum, v);
        }
    }
    return r;
}

namespace {

QColor Mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

}  // namespace

QColor Palette::color(int i) const
{
    // Also keeps steps - 1 from being zero in the division below.
    if (steps <= 1) return low;
    const double t = std::clamp(double(i) / double(steps - 1), 0.0, 1.0);
    if (!useColorRange) return Mix(low, high, t);
    // Each half of the range is stretched to 0..1. With 5 steps, step 1 has t = 0.25 and lies
    // halfway from low to middle, and step 2 is exactly middle.
    return t < 0.5 ? Mix(low, middle, 2 * t) : Mix(middle, high, 2 * t - 1);
}

// Drops the data only: name, axes, look, pointColors and labels stay.
void Series::clear()
{
    x.clear();
    y.clear();
    error.clear();
    z.clear();
    grid = MapGrid();
}

void Series::add(double px, double py, double perror)
{
    x.push_back(px);
    y.push_back(py);
    // Keeps error as long as x and y for error bars and empty for other kinds.
    if (kind == SeriesKind::ErrorBar) error.push_back(perror);
}

int Axis::formatDecimals() const
{
    const qsizetype dot = labelFormat.indexOf(u'.');
    if (dot < 0) return 0;
    int n = 0;
    for (qsizetype i = dot + 1; i < labelFormat.size() && (labelFormat[i] == u'0' || labelFormat[i] == u'#'); ++i) ++n;
    return n;
}

ChartModel::ChartModel()
{
    axes[DepthAxis].visible = false;
    axes[TopAxis].visible = false;
    axes[RightAxis].visible = false;
    axes[BottomAxis].titleAngle = 0;
    axes[TopAxis].titleAngle = 0;
    axes[RightAxis].titleAngle = 270;
    subFoot.visible = false;
}

std::vector<Axis*> ChartModel::axisList()
{
    // The pointers go into axes and customAxes, so adding a custom axis can invalidate them.
    std::vector<Axis*> list;
    list.reserve(axes.size() + customAxes.size());
    for (Axis& a : axes) list.push_back(&a);
    for (Axis& a : customAxes) list.push_back(&a);
    return list;
}

Series* ChartModel::find(const QString& seriesName)
{
    for (Series& s : series)
        if (s.name == seriesName) return &s;
    return nullptr;
}

const Series* ChartModel::find(const QString& seriesName) const
{
    // The cast is sound because the other overload changes nothing.
    return const_cast<ChartModel*>(this)->find(seriesName);
}

Series& ChartModel::add(SeriesKind kind, const QString& seriesName, const QString& seriesTitle)
{
    Series s;
    s.kind = kind;
    s.name = seriesName;
    s.title = seriesTitle.isEmpty() ? seriesName : seriesTitle;
    series.push_back(std::move(s));
    return series.back();
}

void ChartModel::setIdentity(const QString& windowName, const QString& suffix)
{
    subFoot.lines = QStringList{windowName + u'_' + name + suffix};
}

void ChartModel::clearSeries()
{
    // The series stay in the vector, so find still returns them for refilling.
    for (Series& s : series) {
        s.clear();
        s.active = false;
    }
}

void ChartModel::zoom(const std::array<std::pair<double, double>, 4>& bottomLeftTopRight)
{
    const AxisId ids[4] = {BottomAxis, LeftAxis, TopAxis, RightAxis};
    for (int i = 0; i < 4; ++i) {
        const auto [lower, upper] = bottomLeftTopRight[std::size_t(i)];
        // Negated so that NaN limits are skipped along with empty and reversed ranges.
        if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper)) continue;
        Axis& a = axes[ids[i]];
        // Saved on the first zoom only; a second zoom would otherwise overwrite the original
        // limits with those of the first.
        if (!a.unzoomed)
            a.unzoomed = Axis::Limits{a.automatic, a.minimum, a.maximum, a.minimumFollowsData, a.maximumFollowsData};
        a.automatic = false;
        // Both ends must stop following the data, or SetAxisNumberFormat would take the span from
        // the data instead of the zoomed limits.
        a.minimumFollowsData = a.maximumFollowsData = false;
        a.minimum = lower;
        a.maximum = upper;
    }
}

bool ChartModel::undoZoom()
{
    bool any = false;
    for (Axis& a : axes) {
        if (!a.unzoomed) continue;
        const Axis::Limits l = *a.unzoomed;
        a.automatic = l.automatic;
        a.minimum = l.minimum;
        a.maximum = l.maximum;
        a.minimumFollowsData = l.minimumFollowsData;
        a.maximumFollowsData = l.maximumFollowsData;
        // Emptying it lets the next zoom save fresh limits.
        a.unzoomed.reset();
        any = true;
    }
    return any;
}

bool ChartModel::zoomed() const
{
    return std::any_of(axes.begin(), axes.end(), [](const Axis& a) { return a.unzoomed.has_value(); });
}

void ChartDocument::setModel(ChartModel model)
{
    model_ = std::move(model);
    notify();
}

}  // namespace Results
