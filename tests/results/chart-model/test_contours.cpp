// Contour lines and bands against analytic fields: circles, planes, a saddle and NaN holes.

#include "Contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace Results;

namespace {

MapGrid Field(std::size_t nx, double x0, double x1, std::size_t nz, double z0, double z1,
              const std::function<double(double, double)>& f)
{
    MapGrid g = MapGrid::Regular(nx, x0, x1, nz, z0, z1);
    for (std::size_t i = 0; i < nx; ++i)
        for (std::size_t j = 0; j < nz; ++j) g.at(i, j) = f(g.x[i], g.z[j]);
    return g;
}

double SignedArea(std::span<const QPointF> p)
{
    double a = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const QPointF& u = p[k];
        const QPointF& v = p[(k + 1) % p.size()];
        a += u.x() * v.y() - v.x() * u.y();
    }
    return 0.5 * a;
}

std::vector<double> BandAreas(const Bands& b, std::size_t nBands)
{
    std::vector<double> area(nBands, 0.0);
    for (int k = 0; k < b.count(); ++k)
        area[std::size_t(b.band[std::size_t(k)])] += std::fabs(SignedArea(b.polygon(k)));
    return area;
}

}  // namespace

// x² + z² = c is a circle of radius √c; the linear interpolation errs by O(h²).
TEST(Contours, CirclesOfAParaboloidLieAtTheRootOfTheLevel)
{
    const std::size_t n = 81;
    const double h = 4.0 / double(n - 1);
    const MapGrid g = Field(n, -2, 2, n, -2, 2, [](double x, double z) { return x * x + z * z; });
    const std::vector<double> levels{0.25, 1.0, 2.25};
    const IsoLines lines = ComputeIsoLines(g, levels);
    ASSERT_EQ(lines.count(), 3);  // one closed ring per level
    for (int k = 0; k < lines.count(); ++k) {
        const double c = levels[std::size_t(lines.level[std::size_t(k)])];
        const double r = std::sqrt(c);
        EXPECT_TRUE(lines.closed[std::size_t(k)]) << "level " << c;
        double worst = 0;
        for (const QPointF& p : lines.polyline(k)) worst = std::max(worst, std::fabs(std::hypot(p.x(), p.y()) - r));
        EXPECT_LT(worst, h * h / r) << "level " << c;
        // Enclosed area π c within the same order of error.
        EXPECT_NEAR(std::fabs(SignedArea(lines.polyline(k))), std::numbers::pi * c, 2 * std::numbers::pi * r * h * h)
            << "level " << c;
    }
}

// A linear field is interpolated exactly: every line is straight, runs from border to border
// in one piece, also when the level passes exactly through grid nodes.
TEST(Contours, PlaneGivesOneStraightLinePerLevel)
{
    auto f = [](double x, double z) { return 2 * x + 3 * z; };
    const MapGrid g = Field(21, 0, 1, 11, 0, 1, f);
    const std::vector<double> levels{0.7, 1.0, 2.5, 3.3};  // 1.0 and 2.5 hit nodes
    const IsoLines lines = ComputeIsoLines(g, levels);
    ASSERT_EQ(lines.count(), 4);
    for (int k = 0; k < lines.count(); ++k) {
        const double L = levels[std::size_t(lines.level[std::size_t(k)])];
        const auto pts = lines.polyline(k);
        EXPECT_FALSE(lines.closed[std::size_t(k)]);
        ASSERT_GE(pts.size(), 2u);
        for (const QPointF& p : pts) EXPECT_NEAR(f(p.x(), p.y()), L, 1e-12) << "level " << L;
        // Both ends on the border of the unit square.
        for (const QPointF& e : {pts.front(), pts.back()}) {
            const double d = std::min({e.x(), 1 - e.x(), e.y(), 1 - e.y()});
            EXPECT_NEAR(d, 0, 1e-12) << "level " << L;
        }
    }
}

TEST(Contours, BandsCoverTheGridWithTheAreasOfALinearField)
{
    // y = x on the unit square: below 0.25, 0.25..0.5 and above 0.5 cover 1/4, 1/4 and 1/2.
    const MapGrid g = Field(13, 0, 1, 7, 0, 1, [](double x, double) { return x; });
    const std::vector<double> levels{0.25, 0.5};
    const Bands b = ComputeBands(g, levels);
    const std::vector<double> area = BandAreas(b, 3);
    EXPECT_NEAR(area[0], 0.25, 1e-12);
    EXPECT_NEAR(area[1], 0.25, 1e-12);
    EXPECT_NEAR(area[2], 0.50, 1e-12);
    // Every vertex of a band lies within its band's values.
    for (int k = 0; k < b.count(); ++k) {
        const int band = b.band[std::size_t(k)];
        const double lo = band > 0 ? levels[std::size_t(band - 1)] : -1, hi = band < 2 ? levels[std::size_t(band)] : 2;
        for (const QPointF& p : b.polygon(k)) {
            EXPECT_GE(p.x(), lo - 1e-12);
            EXPECT_LE(p.x(), hi + 1e-12);
        }
    }
}

TEST(Contours, BandsOfACurvedFieldConserveTheArea)
{
    const MapGrid g = Field(41, -1, 1, 31, 0, 2, [](double x, double z) { return std::sin(3 * x) * std::cos(2 * z); });
    const std::vector<double> levels = AutomaticLevels(g, 12);
    const std::vector<double> area = BandAreas(ComputeBands(g, levels), levels.size() + 1);
    double total = 0;
    for (double a : area) total += a;
    EXPECT_NEAR(total, 4.0, 1e-9);
}

// One saddle cell: the corners alternate, the centre (mean) decides which pair is joined.
TEST(Contours, SaddleCellsFollowTheCentreValue)
{
    struct Case {
        double shift, level;
        int lines;
        bool highJoined;
    };
    // y = x z + shift on [−1, 1]²: corners 1 + s, −1 + s, 1 + s, −1 + s; centre s.
    const Case cases[] = {{0.0, 0.5, 2, false}, {0.0, -0.5, 2, true}, {0.3, 0.2, 2, true}, {-0.3, -0.2, 2, false}};
    for (const Case& c : cases) {
        const MapGrid g = Field(2, -1, 1, 2, -1, 1, [&](double x, double z) { return x * z + c.shift; });
        const std::vector<double> levels{c.level};
        const IsoLines lines = ComputeIsoLines(g, levels);
        ASSERT_EQ(lines.count(), c.lines) << "shift " << c.shift << " level " << c.level;
        // The high region is joined through the centre exactly when the centre lies above:
        // then the bands above the level form one region touching the centre.
        const Bands b = ComputeBands(g, levels);
        bool centreHigh = false;
        for (int k = 0; k < b.count(); ++k)
            if (b.band[std::size_t(k)] == 1)
                for (const QPointF& p : b.polygon(k)) centreHigh = centreHigh || (p.x() == 0 && p.y() == 0);
        EXPECT_EQ(centreHigh, c.highJoined) << "shift " << c.shift << " level " << c.level;
        // Each line stays on one side of the centre: it separates one corner.
        for (int k = 0; k < lines.count(); ++k) {
            const auto pts = lines.polyline(k);
            const double sx = pts.front().x() + pts.back().x(), sz = pts.front().y() + pts.back().y();
            for (const QPointF& p : pts) {
                EXPECT_GE(p.x() * sx, -1e-12);
                EXPECT_GE(p.y() * sz, -1e-12);
            }
        }
    }
}

TEST(Contours, NaNCellsStayEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // y = x on [0, 10]², 11 × 11 nodes; nodes 4..6 in both directions missing: cells 3..6 drop.
    MapGrid g = Field(11, 0, 10, 11, 0, 10, [](double x, double) { return x; });
    for (std::size_t i = 4; i <= 6; ++i)
        for (std::size_t j = 4; j <= 6; ++j) g.at(i, j) = nan;
    const std::vector<double> levels{5.5};
    const IsoLines lines = ComputeIsoLines(g, levels);
    ASSERT_EQ(lines.count(), 2);  // the line x = 5.5 broken by the hole
    for (int k = 0; k < lines.count(); ++k)
        for (const QPointF& p : lines.polyline(k)) EXPECT_FALSE(p.y() > 3 && p.y() < 7) << p.y();
    const std::vector<double> area = BandAreas(ComputeBands(g, levels), 2);
    EXPECT_NEAR(area[0] + area[1], 100.0 - 16.0, 1e-9);
    // The hole spans x = 3..7 and z = 3..7: below 5.5 it takes 2.5 × 4, above 1.5 × 4.
    EXPECT_NEAR(area[0], 55.0 - 10.0, 1e-9);
    EXPECT_NEAR(area[1], 45.0 - 6.0, 1e-9);
}

TEST(Contours, AutomaticLevelsSpanTheFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    MapGrid g = MapGrid::Regular(2, 0, 1, 3, 0, 1);
    g.y = {-3, 1, nan, 5, inf, 0};
    const std::vector<double> expected{-3, -1, 1, 3, 5};
    EXPECT_EQ(AutomaticLevels(g, 5), expected);
    g.y = {2, 2, 2, nan, 2, 2};
    EXPECT_EQ(AutomaticLevels(g, 30), std::vector<double>{2});
    g.y.assign(6, nan);
    EXPECT_TRUE(AutomaticLevels(g, 30).empty());
    EXPECT_EQ(ComputeIsoLines(g, expected).count(), 0);
    EXPECT_EQ(ComputeBands(g, expected).count(), 0);
}

TEST(Contours, UserLevelsReplaceAutomaticOnesOnlyWhenSwitchedOff)
{
    Series s;
    s.kind = SeriesKind::Contour;
    s.grid = MapGrid::Regular(3, 0, 1, 3, 0, 1);
    s.grid.y = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    s.contour.levelCount = 3;
    s.contour.levels = {1.5, 2.5};
    EXPECT_EQ(LevelsOf(s), (std::vector<double>{0, 4, 8}));
    s.contour.autoLevels = false;
    EXPECT_EQ(LevelsOf(s), (std::vector<double>{1.5, 2.5}));
    s.contour.levels = {2.5, std::numeric_limits<double>::quiet_NaN(), 1.5, 2.5};
    EXPECT_EQ(LevelsOf(s), (std::vector<double>{1.5, 2.5}));
}
