// The position view's picture: bar scales, region, contact disc and the calculation line or plane.

#include "PositionView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace Parameter;
using Results::Point3;

// Builds a model with the given Cartesian ranges; radius 0 to 8 and angle −π/2 to π/2 are fixed
// for the cylindrical cases. All other fields keep their defaults.
Model RangeModel(double x0, double x1, double y0, double y1, double z0, double z1)
{
    Model m;
    m.Pmin.X = x0;
    m.Pmax.X = x1;
    m.Pmin.Y = y0;
    m.Pmax.Y = y1;
    m.Pmin.Z = z0;
    m.Pmax.Z = z1;
    m.Pmin.R = 0;
    m.Pmax.R = 8;
    m.Pmin.F = -std::numbers::pi / 2;
    m.Pmax.F = std::numbers::pi / 2;
    return m;
}

// The X and Y bars run from −25 to 25, the radius and depth bars from 0 to 50. Position −5 on an X
// range of −10 to 10 is 20 of 50 steps, so −10 + 0.4 · 20 = −2. Every case is checked from
// position to coordinate and back.
TEST(PositionBars, MapEachBarOntoItsRangeBothWays)
{
    struct Case {
        const char* what;
        Model m;
        int bar;  // 0 X, 1 Y, 2 Z
        int position;
        double coordinate;
    };
    Model cyl = RangeModel(-10, 10, -10, 10, 0, 10);
    // With cylindrical coordinates the X bar takes the radius range and the Y bar the angle range.
    cyl.KoordinateType = koZyl;
    const Case cases[] = {
        {"X at the top end", RangeModel(-10, 10, -10, 10, 0, 10), 0, 25, 10},
        {"X a fifth to the left", RangeModel(-10, 10, -10, 10, 0, 10), 0, -5, -2},
        {"X asymmetric range, middle", RangeModel(2, 12, -10, 10, 0, 10), 0, 0, 7},
        {"X asymmetric range, low end", RangeModel(2, 12, -10, 10, 0, 10), 0, -25, 2},
        {"Y top of the bar is the positive end", RangeModel(-10, 10, -4, 6, 0, 10), 1, -25, 6},
        {"Y bottom of the bar", RangeModel(-10, 10, -4, 6, 0, 10), 1, 25, -4},
        {"phi top is +pi/2", cyl, 1, -25, std::numbers::pi / 2},
        {"radius from 0", cyl, 0, 50, 8},
        {"crack depth below 0, middle", RangeModel(-10, 10, -10, 10, -5, 5), 2, 25, 0},
        {"crack depth below 0, top", RangeModel(-10, 10, -10, 10, -5, 5), 2, 0, -5},
        {"depth from 0", RangeModel(-10, 10, -10, 10, 0, 10), 2, 50, 10},
    };
    for (const Case& c : cases) {
        const Results::BarScales s = Results::ScalesOf(c.m);
        const Results::BarScale& b = c.bar == 0 ? s.x : (c.bar == 1 ? s.y : s.z);
        // On the Y bar the scale is reversed: the smallest position is the top and maps to the
        // upper bound, so −25 gives 6 on the range −4 to 6.
        EXPECT_NEAR(b.coordinate(c.position), c.coordinate, 1e-12) << c.what;
        EXPECT_EQ(b.position(c.coordinate), c.position) << c.what;
    }
}

// On −10 to 10 one unit is 2.5 steps, so 1.0 and 1.4 fall exactly between two positions and go to
// the even one. Coordinates outside the range stop at the ends of the bar.
TEST(PositionBars, RoundHalvesToEvenClampAndDisableZeroWidth)
{
    const Results::BarScales s = Results::ScalesOf(RangeModel(-10, 10, -10, 10, 0, 10));
    EXPECT_EQ(s.x.position(3.1), 8);  // 7.75
    EXPECT_EQ(s.x.position(1.0), 2);  // 2.5 → 2
    EXPECT_EQ(s.x.position(1.4), 4);  // 3.5 → 4
    EXPECT_EQ(s.x.position(99), 25);
    EXPECT_EQ(s.x.position(-99), -25);
    // X and Z have no width here, which would mean dividing by zero when a coordinate is turned
    // into a position.
    const Results::BarScales flat = Results::ScalesOf(RangeModel(3, 3, -10, 10, 0, 0));
    EXPECT_FALSE(flat.x.enabled());
    EXPECT_FALSE(flat.z.enabled());
    EXPECT_TRUE(flat.y.enabled());
    // Any position on a bar without width gives the one coordinate there is.
    EXPECT_EQ(flat.x.coordinate(17), 3);
    EXPECT_TRUE(std::isfinite(flat.x.coordinate(-25)));
}

TEST(PositionPicture, RegionInterfacesContactAndAxes)
{
    Model m = RangeModel(-4, 6, -5, 5, 0, 8);
    m.schichten = 2;
    // Two layers use hh[1] and hh[2]. The interfaces count the other way round: Interface1 is
    // expected at 1.0, the value of hh[2], and Interface2 at 3.0, the value of hh[1].
    m.hh = {1e12, 3.0, 1.0, 0.0};
    m.Par.ak = 1.5;
    Results::ChartModel chart = Results::NewPositionChart();
    Results::DefineRegion(chart, m);
    const Results::Series* surface = chart.find("SurfaceSeries");
    // Five points trace the outline of a rectangle with four corners. Point 2 is the corner where
    // X and Y both have their upper bound, at depth 0.
    ASSERT_EQ(surface->x.size(), 5u);
    EXPECT_EQ(Results::PointOf(*surface, 2).x, 6);
    EXPECT_EQ(Results::PointOf(*surface, 2).y, 5);
    EXPECT_EQ(Results::PointOf(*surface, 2).z, 0);
    // Interface1 on the substrate's top face hh[2], Interface2 at hh[1], Interface3 hidden.
    EXPECT_TRUE(chart.find("Interface1Series")->active);
    EXPECT_EQ(Results::PointOf(*chart.find("Interface1Series"), 0).z, 3.0 - 2.0);
    EXPECT_EQ(Results::PointOf(*chart.find("Interface2Series"), 0).z, 3.0);
    EXPECT_FALSE(chart.find("Interface3Series")->active);
    // The contact: exactly the grid points inside the circle of radius ak are above the first level.
    const Results::MapGrid& g = chart.find("ContactSeries")->grid;
    ASSERT_EQ(g.nx(), 101u);
    ASSERT_EQ(g.nz(), 101u);
    // The test is strict, so a grid point lying exactly on the circle counts as outside. Comparing
    // squares avoids the root.
    for (std::size_t i = 0; i < g.nx(); ++i)
        for (std::size_t j = 0; j < g.nz(); ++j)
            EXPECT_EQ(g.at(i, j) > 1, g.x[i] * g.x[i] + g.z[j] * g.z[j] < 1.5 * 1.5);
    Results::ChartModel again = Results::NewPositionChart();
    Results::DefineRegion(again, m);
    EXPECT_EQ(again.find("ContactSeries")->grid.y, g.y);  // the same picture every time
    // No contact: all silver.
    m.Par.ak = 0;
    // The chart is reused on purpose: the earlier disc must be overwritten. With radius 0 no
    // squared distance is smaller, so every grid value stays below the first level.
    Results::DefineRegion(chart, m);
    for (double v : chart.find("ContactSeries")->grid.y) EXPECT_LT(v, 1);
    // The axes reach past the region: 8.8 and 6.6 are 1.1 times the upper bounds 8 and 6, and −4.2
    // is 1.05 times the lower bound −4.
    EXPECT_DOUBLE_EQ(chart.axis(Results::LeftAxis).maximum, 8.8);
    EXPECT_DOUBLE_EQ(chart.axis(Results::BottomAxis).minimum, -4.2);
    EXPECT_DOUBLE_EQ(chart.axis(Results::BottomAxis).maximum, 6.6);
    // Interfaces switched on by the earlier call with two layers must be switched off again.
    m.schichten = 0;
    Results::DefineRegion(chart, m);
    for (const char* s : {"Interface1Series", "Interface2Series", "Interface3Series"})
        EXPECT_FALSE(chart.find(s)->active) << s;
}

TEST(PositionPicture, CalculationLineAndPlanePerSection)
{
    Model m = RangeModel(-10, 10, -6, 6, 0, 8);
    m.Pmin.R = 1;
    m.Pmax.R = 9;
    m.aPos.X = 2;
    m.aPos.Y = 0;
    m.aPos.Z = 3;
    m.aPos.R = 4;
    // At this angle the radial direction is the positive y axis, so the radial line runs from (0,
    // 1, 3) to (0, 9, 3). The cosine is only nearly 0, hence the tolerance in the point checks.
    m.aPos.F = std::numbers::pi / 2;
    struct Case {
        int mode;
        // Read differently by mode: in line mode it picks the coordinate that varies (0 X, 1 Y, 2
        // Z, 3 radius, 4 angle, 5 depth at a fixed radius and angle), in the map modes it names
        // the section plane.
        int schnitt;
        // A half circle has 361 points, one every half degree. The FZ and RF maps need two of
        // them, 722 points: FZ one at each depth bound, RF one at each radius bound. RZ is a
        // closed outline of 5 points, so its first and last are equal.
        std::size_t linePoints, planePoints;
        Point3 firstLine, lastLine;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {0, 0, 2, 0, {-10, 0, 3}, {10, 0, 3}},
        {0, 1, 2, 0, {2, -6, 3}, {2, 6, 3}},
        {0, 2, 2, 0, {2, 0, 0}, {2, 0, 8}},
        {0, 3, 2, 0, {0, 1, 3}, {0, 9, 3}},
        // Half circle from angle 0 to π at radius aPos.R.
        {0, 4, 361, 0, {4, 0, 3}, {4 * std::cos(pi), 4 * std::sin(pi), 3}},
        {0, 5, 2, 0, {0, 4, 0}, {0, 4, 8}},
        {1, XZ, 0, 5, {}, {}},
        {2, XY, 0, 5, {}, {}},
        {1, RZ, 5, 0, {0, 1, 0}, {0, 1, 0}},
        {1, FZ, 722, 0, {4, 0, 0}, {4 * std::cos(pi), 4 * std::sin(pi), 8}},
        {1, RF, 722, 0, {1, 0, 3}, {9 * std::cos(pi), 9 * std::sin(pi), 3}},
        {3, XZ, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        m.GraphMode = static_cast<std::uint8_t>(c.mode);
        m.schnitt = static_cast<Tschnitt>(c.schnitt);
        const Results::CalculationShape s = Results::CalculationShapeOf(m);
        // Both sizes are fatal, since front() and back() of an empty list are undefined.
        ASSERT_EQ(s.line.size(), c.linePoints) << c.mode << "/" << c.schnitt;
        ASSERT_EQ(s.plane.size(), c.planePoints) << c.mode << "/" << c.schnitt;
        // Cartesian maps and load-depth mode have no line, so there are no end points to compare.
        if (c.linePoints == 0) continue;
        for (auto [got, want] : {std::pair{s.line.front(), c.firstLine}, {s.line.back(), c.lastLine}}) {
            EXPECT_NEAR(got.x, want.x, 1e-12) << c.mode << "/" << c.schnitt;
            EXPECT_NEAR(got.y, want.y, 1e-12) << c.mode << "/" << c.schnitt;
            EXPECT_NEAR(got.z, want.z, 1e-12) << c.mode << "/" << c.schnitt;
        }
        // Only the FZ and RF maps are half transparent. The mode has to be asked as well, because
        // in line mode the same numbers mean a varying coordinate.
        EXPECT_EQ(s.lineTransparency, c.schnitt == FZ || c.schnitt == RF ? (c.mode ? 50 : 0) : 0);
    }
    // An XZ map at y = 0 draws its far edge at y = 0.001; a YZ map nudges x by 1.001.
    m.GraphMode = 1;
    m.schnitt = XZ;
    Results::CalculationShape s = Results::CalculationShapeOf(m);
    // With y = 0 a factor would change nothing, so a fixed 0.001 is used. For x = 2 the factor
    // works: 2 · 1.001 = 2.002.
    EXPECT_EQ(s.plane[2].y, 0.001);
    EXPECT_EQ(s.plane[0].y, 0);
    m.schnitt = YZ;
    s = Results::CalculationShapeOf(m);
    EXPECT_DOUBLE_EQ(s.plane[2].x, 2.002);
    // Shown: line in line mode or cylindrical maps, plane in Cartesian maps, nothing in load-depth.
    Results::ChartModel chart = Results::NewPositionChart();
    struct Show {
        int mode;
        TKoordinateType type;
        bool line, plane;
    };
    // The section remains YZ from above; only mode and coordinate type vary. Mode 2 in cylindrical
    // coordinates shows the line, since those maps are drawn as outlines.
    for (const Show& c : {Show{0, koKart, true, false}, Show{1, koKart, false, true}, Show{2, koZyl, true, false},
                          Show{3, koKart, false, false}}) {
        m.GraphMode = static_cast<std::uint8_t>(c.mode);
        m.KoordinateType = c.type;
        Results::ShowCalculationRange(chart, m, true);
        EXPECT_EQ(chart.find("CalcLineSeries")->active, c.line) << c.mode;
        EXPECT_EQ(chart.find("CalcPlaneSeries")->active, c.plane) << c.mode;
    }
    Results::ShowCalculationRange(chart, m, false);
    EXPECT_FALSE(chart.find("CalcLineSeries")->active);
}

TEST(PositionPicture, BoundLabels)
{
    // The separator is the caller's, and no zeros are appended to 12.5, while π is rounded to
    // 3,142.
    EXPECT_EQ(Results::BoundLabel("X: ", 12.5, u'.'), "X: 12.5");
    EXPECT_EQ(Results::BoundLabel("F: ", std::numbers::pi, u','), "F: 3,142");
}

}  // namespace
