/*
 * Translates between slider positions and model coordinates, and fills a 3D chart with the
 * specimen, its interfaces, the contact area and the range to be calculated. NewPositionChart has
 * to come first: the later functions look up its series by name and use them directly.
 * DefineRegion then sets outlines, contact grid and axes from the model, while
 * ShowCalculationRange draws the line or plane of the chosen section and decides which of the two
 * is visible. Points enter a series with depth on its y and the model's y on its z.
 */
#include "PositionView.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace Results {

using namespace Parameter;

// Linear from lo to hi over the bar's positions, with p clamped to the bar first. On a reversed
// bar from -25 to 25, position -25 is 50 steps and gives hi, while 25 gives lo. A disabled bar
// gives lo.
double BarScale::coordinate(int p) const
{
    if (!enabled()) return lo;
    const int steps = reversed ? last - std::clamp(p, first, last) : std::clamp(p, first, last) - first;
    return lo + steps * (hi - lo) / (last - first);
}

// Inverse of coordinate, up to rounding to a whole position: on a bar from 0 to 50 for 0 to 100, c
// = 33 is 16.5 steps, which rounds to the even 16 in the default rounding mode and reads back as
// 32. A disabled bar or a non-finite c gives the position that stands for lo.
int BarScale::position(double c) const
{
    if (!enabled() || !std::isfinite(c)) return reversed ? last : first;
    const double steps = (c - lo) * (last - first) / (hi - lo);
    const double p = std::nearbyint(reversed ? last - steps : first + steps);
    // Clamped while still a double, since converting a value beyond the range of int would be
    // undefined.
    return static_cast<int>(std::clamp(p, static_cast<double>(first), static_cast<double>(last)));
}

// In cylindrical coordinates the x bar carries R and the y bar carries F. The y bar is reversed in
// both systems, so its lowest position stands for the upper bound.
BarScales ScalesOf(const Model& m)
{
    BarScales s;
    const bool cyl = m.KoordinateType == koZyl;
    s.x = cyl ? BarScale{0, 50, m.Pmin.R, m.Pmax.R, false} : BarScale{-25, 25, m.Pmin.X, m.Pmax.X, false};
    s.y = cyl ? BarScale{-25, 25, m.Pmin.F, m.Pmax.F, true} : BarScale{-25, 25, m.Pmin.Y, m.Pmax.Y, true};
    s.z = BarScale{0, 50, m.Pmin.Z, m.Pmax.Z, false};
    return s;
}

namespace {

Point3 Polar(double rho, double phi, double z) { return {rho * std::cos(phi), rho * std::sin(phi), z}; }

// Shifts a coordinate slightly, 10 to 10.01 and 0 to 0.001, as scaling alone would leave 0 in
// place. It keeps the top and bottom edges of an upright plane apart; without it the plane would
// have no area when seen along the depth.
double Nudged(double v) { return v == 0 ? 0.001 : v * 1.001; }

void Outline(Series& s, const std::vector<Point3>& pts)
{
    s.clear();
    for (const Point3& p : pts) AddPoint(s, p);
}

// The first corner is repeated at the end to close the outline.
std::vector<Point3> Rectangle(const Model& m, double depth)
{
    return {{m.Pmin.X, m.Pmin.Y, depth},
            {m.Pmax.X, m.Pmin.Y, depth},
            {m.Pmax.X, m.Pmax.Y, depth},
            {m.Pmin.X, m.Pmax.Y, depth},
            {m.Pmin.X, m.Pmin.Y, depth}};
}

}  // namespace

// Cartesian map sections go into `plane`, while line graphs and cylindrical sections go into
// `line`; ShowCalculationRange relies on this split. Other graph modes leave both empty.
// Coordinates that the section holds fixed come from aPos.
CalculationShape CalculationShapeOf(const Model& m)
{
    CalculationShape c;
    const TPosition &lo = m.Pmin, &hi = m.Pmax, &a = m.aPos;
    const double F0 = a.F, R0 = a.R;
    const auto phi = [&](int i) { return i * (hi.F - lo.F) / 360.0; };
    if (m.GraphMode == 0) {
        // For a line graph schnitt is read as a plain number: 0 to 2 run along X, Y and Z, 3 to 5
        // along R, F and Z.
        switch (static_cast<int>(m.schnitt)) {
        case 0: c.line = {{lo.X, a.Y, a.Z}, {hi.X, a.Y, a.Z}}; break;
        case 1: c.line = {{a.X, lo.Y, a.Z}, {a.X, hi.Y, a.Z}}; break;
        case 2: c.line = {{a.X, a.Y, lo.Z}, {a.X, a.Y, hi.Z}}; break;
        case 3: c.line = {Polar(lo.R, F0, a.Z), Polar(hi.R, F0, a.Z)}; break;
        case 4:
            // 361 points make 360 equal steps, so the last lies the full hi.F - lo.F from the
            // first.
            for (int i = 0; i <= 360; ++i) c.line.push_back(Polar(R0, phi(i), a.Z));
            break;
        case 5: c.line = {Polar(R0, F0, lo.Z), Polar(R0, F0, hi.Z)}; break;
        default: break;
        }
    } else if (m.GraphMode == 1 || m.GraphMode == 2) {
        switch (m.schnitt) {
        case XZ: {
            const double y2 = Nudged(a.Y);
            c.plane = {{lo.X, a.Y, lo.Z}, {hi.X, a.Y, lo.Z}, {hi.X, y2, hi.Z}, {lo.X, y2, hi.Z}, {lo.X, a.Y, lo.Z}};
            break;
        }
        case YZ: {
            const double x2 = Nudged(a.X);
            c.plane = {{a.X, lo.Y, lo.Z}, {a.X, hi.Y, lo.Z}, {x2, hi.Y, hi.Z}, {x2, lo.Y, hi.Z}, {a.X, lo.Y, lo.Z}};
            break;
        }
        case XY:
            c.plane = {{lo.X, lo.Y, a.Z}, {hi.X, lo.Y, a.Z}, {hi.X, hi.Y, a.Z}, {lo.X, hi.Y, a.Z}, {lo.X, lo.Y, a.Z}};
            break;
        case RZ:
            c.line = {Polar(lo.R, F0, lo.Z), Polar(hi.R, F0, lo.Z), Polar(hi.R, F0, hi.Z), Polar(lo.R, F0, hi.Z),
                      Polar(lo.R, F0, lo.Z)};
            break;
        case FZ:
            c.lineTransparency = 50;
            for (int i = 0; i <= 360; ++i) {
                // Adding a point on both rims at each angle makes the one line zigzag between
                // them, 722 points in all, and so cover the cylinder wall.
                c.line.push_back(Polar(R0, phi(i), lo.Z));
                c.line.push_back(Polar(R0, phi(i), hi.Z));
            }
            break;
        case RF:
            c.lineTransparency = 50;
            for (int i = 0; i <= 360; ++i) {
                // The same zigzag, here between inner and outer radius, covers the ring at depth
                // aPos.Z.
                c.line.push_back(Polar(lo.R, phi(i), a.Z));
                c.line.push_back(Polar(hi.R, phi(i), a.Z));
            }
            break;
        }
    }
    return c;
}

ChartModel NewPositionChart()
{
    ChartModel chart;
    chart.name = QStringLiteral("Chart1");
    chart.legend.visible = false;
    chart.title.visible = false;
    chart.view3D.enabled = true;
    chart.view3D.depthPercent = 49;
    chart.view3D.perspective = 14;
    chart.view3D.verticalOffset = 4;
    // Depth is on this axis, so inverting it puts the surface at the top and lets depth grow
    // downwards.
    chart.axis(LeftAxis).inverted = true;
    chart.axis(DepthAxis).inverted = true;
    const auto surface = [&](const char* name, const QString& title, QColor color, int transparency) {
        Series& s = chart.add(SeriesKind::Surface, QLatin1String(name), title);
        s.color = color;
        s.surface.transparency = transparency;
        s.active = false;
    };
    surface("SurfaceSeries", QStringLiteral("Surface"), QColor(192, 192, 192), 44);
    Series& contact = chart.add(SeriesKind::Contour, QStringLiteral("ContactSeries"));
    contact.showInLegend = false;
    contact.color = Qt::red;
    contact.contour.autoLevels = false;
    // DefineRegion fills the grid with 0 and 10 only, so 1 is the one level between the two values
    // and marks the rim of the contact.
    contact.contour.levels = {1.0, 11.0, 20.0};
    contact.contour.filled = true;
    contact.surface.transparency = 50;
    contact.active = false;
    surface("Interface1Series", QString(), QColor(185, 185, 255), 60);
    Series& point = chart.add(SeriesKind::Point, QStringLiteral("PointSeries"));
    point.color = QColor(0, 215, 0);
    point.marksVisible = true;
    point.markWidth = point.markHeight = 5;
    surface("Interface2Series", QString(), QColor(185, 185, 255), 60);
    surface("Interface3Series", QString(), QColor(185, 185, 255), 60);
    Series& pos = chart.add(SeriesKind::Point, QStringLiteral("PosSeries"));
    pos.color = Qt::red;
    pos.marksVisible = true;
    Series& act = chart.add(SeriesKind::Point, QStringLiteral("ActPosSeries"));
    act.color = Qt::blue;
    act.marksVisible = true;
    act.markWidth = act.markHeight = 7;
    act.active = false;
    surface("CalcPlaneSeries", QStringLiteral("Calculation plane"), QColor(0, 255, 0), 60);
    Series& line = chart.add(SeriesKind::Line, QStringLiteral("CalcLineSeries"), QStringLiteral("Calculation line"));
    line.color = QColor(0, 128, 0);
    line.penWidth = 4;
    line.active = false;
    return chart;
}

// Swaps y and z because the chart's vertical axis shows depth; PointOf swaps them back. Reading a
// series without this swap would confuse depth with the model's y.
void AddPoint(Series& s, const Point3& p)
{
    s.x.push_back(p.x);
    s.y.push_back(p.z);
    s.z.push_back(p.y);
}

Point3 PointOf(const Series& s, std::size_t i) { return {s.x.at(i), i < s.z.size() ? s.z[i] : 0.0, s.y.at(i)}; }

void DefineRegion(ChartModel& chart, const Model& m)
{
    Series* surface = chart.find(QStringLiteral("SurfaceSeries"));
    Outline(*surface, Rectangle(m, 0));
    surface->active = true;
    const char* const interfaces[] = {"Interface1Series", "Interface2Series", "Interface3Series"};
    for (int k = 1; k <= 3; ++k) {
        Series* s = chart.find(QLatin1String(interfaces[k - 1]));
        // Interfaces are taken from the highest index down: with schichten = 3, k = 1, 2, 3 use
        // hh[3], hh[2], hh[1]. Index 0 is not reached, since k never exceeds schichten here.
        const int layer = m.schichten - k + 1;
        if (m.schichten >= k && layer >= 0 && layer < static_cast<int>(m.hh.size()))
            Outline(*s, Rectangle(m, m.hh[layer]));
        s->active = m.schichten >= k;
    }
    // The contact: 10 inside the circle of radius ak on the surface, 0 outside.
    Series* contact = chart.find(QStringLiteral("ContactSeries"));
    contact->clear();
    contact->grid = MapGrid::Regular(101, m.Pmin.X, m.Pmax.X, 101, m.Pmin.Y, m.Pmax.Y, 0.0);
    const double ak2 = m.Par.ak * m.Par.ak;
    for (std::size_t i = 0; i <= 100; ++i)
        for (std::size_t j = 0; j <= 100; ++j) {
            const double x = contact->grid.x[i], y = contact->grid.z[j];
            // The grid's z holds the model's y. The comparison is strict, so ak = 0 marks no node.
            // With bounds of -50 and 50 the nodes lie 1 apart, and ak = 0.5 marks just the one at
            // the origin.
            if (x * x + y * y < ak2) contact->grid.at(i, j) = 10.0;
        }
    contact->active = true;

    Axis& depth = chart.axis(LeftAxis);
    depth.automatic = false;
    depth.minimum = -0.05;
    depth.maximum = m.Pmax.Z * 1.1;
    Axis& xAxis = chart.axis(BottomAxis);
    xAxis.automatic = false;
    xAxis.maximum = m.Pmax.X * 1.1;
    // Both factors move the limit outwards: -50 becomes -52.5 and 10 becomes 9.5. A single factor
    // would cut into the region for one of the signs.
    xAxis.minimum = m.Pmin.X < 0 ? m.Pmin.X * 1.05 : m.Pmin.X * 0.95;
    Axis& yAxis = chart.axis(DepthAxis);
    yAxis.automatic = false;
    yAxis.maximum = m.Pmax.Y * 1.05;
    yAxis.minimum = m.Pmin.Y < 0 ? m.Pmin.Y * 1.05 : m.Pmin.Y * 0.95;
}

void DrawCalculationRange(ChartModel& chart, const Model& m)
{
    const CalculationShape c = CalculationShapeOf(m);
    Series* line = chart.find(QStringLiteral("CalcLineSeries"));
    Series* plane = chart.find(QStringLiteral("CalcPlaneSeries"));
    Outline(*line, c.line);
    Outline(*plane, c.plane);
    // Copied on each call, so the transparency of an earlier FZ or RF section does not stay on the
    // next line.
    line->surface.transparency = c.lineTransparency;
}

void ShowCalculationRange(ChartModel& chart, const Model& m, bool show)
{
    Series* line = chart.find(QStringLiteral("CalcLineSeries"));
    Series* plane = chart.find(QStringLiteral("CalcPlaneSeries"));
    // Both are hidden before the early return, so switching the display off or choosing graph mode
    // 3 leaves neither visible.
    line->active = plane->active = false;
    if (!show || m.GraphMode == 3) return;
    DrawCalculationRange(chart, m);
    const bool map = m.GraphMode == 1 || m.GraphMode == 2;
    // A cylindrical map is drawn by the line series, so the line is shown for it as well as for
    // line graphs; the plane is left to Cartesian maps.
    line->active = m.GraphMode == 0 || m.KoordinateType == koZyl;
    plane->active = map && m.KoordinateType == koKart;
}

QString BoundLabel(const QString& prefix, double bound, QChar decimalSeparator)
{
    return prefix + NumberFormat::FormatGeneral(bound, 4, 0, decimalSeparator);
}

}  // namespace Results
