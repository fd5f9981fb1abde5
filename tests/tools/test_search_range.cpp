// Search rectangles and start points of the two rule sets.

#include "SearchRange.h"

namespace {

using Tools::RangeRules;

// Layer j spans the depths from entry j + 1 down to entry j of the table, so every caller must
// index thicknesses and depths alike, with 0 for the substrate and the highest index for the top
// coating.
TEST(SearchRange, DepthTableSumsTheCoatingsFromTheTop)
{
    // Thicknesses 1, 2 and 3 from the top down add up to 1, 1 + 2 = 3 and 3 + 3 = 6; the
    // substrate's own thickness of 0 is not added, its lower bound being 1e12.
    EXPECT_EQ(Tools::DepthTable({0, 3, 2, 1}, 3), (std::vector<double>{1e12, 6, 3, 1, 0}));
    EXPECT_EQ(Tools::DepthTable({0}, 0), (std::vector<double>{1e12, 0}));
}

TEST(SearchRange, RectanglesOfHalfSpaceAndCoatings)
{
    const double a = 10;
    // Half-space: ±2.2a (±2a), from the surface to 2a.
    auto crit = Tools::GetSearchRange(RangeRules::CritLoad, 13, a, 0, 0, Tools::DepthTable({0}, 0));
    EXPECT_DOUBLE_EQ(crit[0].rect.l, -22);
    EXPECT_DOUBLE_EQ(crit[0].rect.r, 22);
    EXPECT_DOUBLE_EQ(crit[0].rect.t, 0);
    EXPECT_DOUBLE_EQ(crit[0].rect.b, 20);
    auto opt = Tools::GetSearchRange(RangeRules::Optimization, 13, a, 0, 0, Tools::DepthTable({0}, 0));
    EXPECT_DOUBLE_EQ(opt[0].rect.r, 20);
    // A coating of 40 µm on top of one of 2 µm: the thick one searched down to 2.5a below its top.
    const auto hh = Tools::DepthTable({0, 2, 40}, 2);
    auto r = Tools::GetSearchRange(RangeRules::CritLoad, 1, a, 0, 2, hh);
    EXPECT_DOUBLE_EQ(r[2].rect.t, 0);
    EXPECT_DOUBLE_EQ(r[2].rect.b, 25);
    // The lower coating is thinner than 2.5a = 25, so its rectangle ends at its own bottom, 40 + 2
    // = 42, and does not reach into the substrate.
    EXPECT_DOUBLE_EQ(r[1].rect.t, 40);
    EXPECT_DOUBLE_EQ(r[1].rect.b, 42);
    EXPECT_DOUBLE_EQ(r[0].rect.t, 42);
    EXPECT_DOUBLE_EQ(r[0].rect.b, 42 + 2 * a);
}

TEST(SearchRange, StartPoints)
{
    const double a = 10;
    const auto hh = Tools::DepthTable({0, 2, 1}, 2);  // top 1 µm, lower 2 µm
    const struct {
        const char* label;
        RangeRules rules;
        std::uint8_t sel;
        // A nonzero friction coefficient moves the von Mises start: on the half-space under the
        // CritLoad rules from (0.2, 5) near the axis to (-11, 0.002), the same start as σxx.
        double my;
        int layers;
        // Layer whose start is checked: 0 is the substrate, 2 the top coating.
        int j;
        // Depth z counts from the surface, not from the layer's top: the lower coating lies
        // between 1 and 3, the substrate below 3.
        double x, z;
    } cases[] = {
        {"crit σxx half-space", RangeRules::CritLoad, 1, 0, 0, 0, -11, 0.002},
        {"opt σxx half-space", RangeRules::Optimization, 1, 0, 0, 0, -10, 0.2},
        {"crit vM half-space", RangeRules::CritLoad, 13, 0, 0, 0, 0.2, 5},
        {"crit vM half-space sliding", RangeRules::CritLoad, 13, 0.3, 0, 0, -11, 0.002},
        {"opt vM half-space sliding", RangeRules::Optimization, 13, 0.3, 0, 0, -10, 0},
        {"crit σxx top", RangeRules::CritLoad, 1, 0, 2, 2, -12, 0.003},
        {"opt σxx top", RangeRules::Optimization, 1, 0, 2, 2, -10, 0.05},
        {"vM thin top", RangeRules::CritLoad, 13, 0, 2, 2, 0.2, 0.5},
        {"vM thin top sliding", RangeRules::CritLoad, 13, 0.3, 2, 2, -10, 0.2},
        {"crit σxx lower", RangeRules::CritLoad, 1, 0, 2, 1, 0.2, 3 - 2.0 / 50},
        {"opt σxx lower", RangeRules::Optimization, 1, 0, 2, 1, 0.2, 1.2},
        {"vM lower", RangeRules::CritLoad, 13, 0, 2, 1, 0.2, 1.2},
        {"crit σxx substrate", RangeRules::CritLoad, 1, 0, 2, 0, 0.2, 3.003},
        {"vM substrate", RangeRules::Optimization, 13, 0, 2, 0, 0.2, 4},
    };
    for (const auto& c : cases) {
        // The half-space rows need a table without coatings, as hh describes two.
        const auto hc = c.layers == 0 ? Tools::DepthTable({0}, 0) : hh;
        const auto r = Tools::GetSearchRange(c.rules, c.sel, a, c.my, c.layers, hc);
        EXPECT_NEAR(r[std::size_t(c.j)].startX, c.x, 1e-12) << c.label;
        EXPECT_NEAR(r[std::size_t(c.j)].startY, c.z, 1e-12) << c.label;
    }
}

}  // namespace
