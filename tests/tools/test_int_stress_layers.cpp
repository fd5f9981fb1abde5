// The intrinsic-stress page's rules on a model value: units of the grid, the depth the substrate
// carries stress to, the drawn profile and its dragged values, the summary label.

#include "IntStressLayers.h"

#include <gtest/gtest.h>

namespace {

using namespace IntStressLayers;
using Parameter::Model;

// A stack of `coatings` coatings of 1, 2, 3 … µm from the substrate up; hh[k] = sum of Dicken[k..].
Model Stack(int coatings)
{
    Model m;
    m.schichten = static_cast<std::uint8_t>(coatings);
    m.IntStress.resize(coatings + 1);
    m.Dicken.assign(coatings + 1, 0.0);
    m.hh.assign(coatings + 2, 0.0);
    m.hh[0] = Parameter::HalfSpaceDepth;
    for (int k = 1; k <= coatings; ++k) m.Dicken[k] = k;
    for (int k = coatings; k >= 1; --k) m.hh[k] = m.hh[k + 1] + m.Dicken[k];
    m.BasicUnits.iStress = 0;  // GPa
    return m;
}

TEST(IntStressLayers, DepthOfTheSubstrateStress)
{
    struct Case {
        const char* what;
        int coatings;
        double substrateTop;  // GPa, XX at the substrate's top
        double edit;
        double depth, shownEdit;
        std::vector<double> interfaces;
    };
    // Three coatings of 1, 2, 3 µm (top): interfaces at 3, 5 and 6 µm.
    const Case cases[] = {
        {"no coating: the edit", 0, -1, 5, 5, 5, {}},
        {"coatings, no substrate stress: their thickness", 3, 0, 10, 6, 10, {3, 5, 6}},
        {"coatings, substrate stress: the deeper edit", 3, -1, 10, 10, 10, {3, 5, 6}},
        {"coatings, substrate stress, shallow edit: raised", 3, -1, 2, 6, 6, {3, 5, 6}},
        {"one coating", 1, 0.5, 0.5, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = Stack(c.coatings);
        m.IntStress[0].XX[0] = c.substrateTop;
        m.IntStress[c.coatings].YY[1] = 2;
        const TLayerExtent e = ShowLayers(m, c.edit);
        EXPECT_DOUBLE_EQ(m.MaxIntStressDepth, c.depth);
        EXPECT_DOUBLE_EQ(e.depthEdit, c.shownEdit);
        EXPECT_EQ(e.interfaces, c.interfaces);
        EXPECT_DOUBLE_EQ(e.MinStress, std::min(0.0, c.substrateTop));
        EXPECT_DOUBLE_EQ(e.MaxStress, std::max(2.0, c.substrateTop));
        EXPECT_DOUBLE_EQ(e.axisMin, -c.depth / 10);
        EXPECT_DOUBLE_EQ(e.axisMax, 1.1 * c.depth);
    }
}

TEST(IntStressLayers, GridValuesInTheChosenUnit)
{
    Model m = Stack(2);
    m.BasicUnits.iStress = 1;  // MPa
    ASSERT_EQ(Parameter::StressUnit[1], QStringLiteral("MPa"));
    StoreGridRows(m, 2, {{100, 7}, {-250, 40}, {1, 2}});
    EXPECT_DOUBLE_EQ(m.IntStress[0].ZZ[0], 0.1);
    EXPECT_EQ(m.IntStress[0].ZZ[1], 0);  // the substrate's bottom stays 0
    EXPECT_DOUBLE_EQ(m.IntStress[1].ZZ[0], -0.25);
    EXPECT_DOUBLE_EQ(m.IntStress[1].ZZ[1], 0.04);
    EXPECT_EQ(m.IntStress[1].XX[0], 0);  // other components untouched
    const std::vector<TRow> rows = GridRows(m, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[1].top, -250);
    EXPECT_DOUBLE_EQ(rows[2].bottom, 2);
}

TEST(IntStressLayers, ProfileAndDraggedPoints)
{
    Model m = Stack(2);  // coatings 1 µm (lower) and 2 µm (top): hh = 3, 2, 0
    m.IntStress[2].XY[0] = 1;
    m.IntStress[2].XY[1] = 2;
    m.IntStress[1].XY[0] = 3;
    m.IntStress[1].XY[1] = 4;
    m.IntStress[0].XY[0] = 5;
    ShowLayers(m, 8);
    ASSERT_DOUBLE_EQ(m.MaxIntStressDepth, 8);
    // In MPa and nm: stress times 1000, depth times 1000.
    std::vector<TPoint> p = ProfilePoints(m, 3, 1000, 1000);
    const std::vector<std::pair<double, double>> expected{{1000, 0},    {2000, 2000}, {3000, 2000},
                                                          {4000, 3000}, {5000, 3000}, {0, 8000}};
    ASSERT_EQ(p.size(), expected.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_DOUBLE_EQ(p[i].x, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(p[i].y, expected[i].second) << i;
    }
    // Dragging the second point changes the top coating's bottom; the deepest point is fixed.
    p[1].x = -500;
    p[5].x = 900;
    StoreProfile(m, 3, p, 1000);
    EXPECT_DOUBLE_EQ(m.IntStress[2].XY[1], -0.5);
    EXPECT_DOUBLE_EQ(m.IntStress[1].XY[0], 3);
    EXPECT_EQ(m.IntStress[0].XY[1], 0);
    EXPECT_EQ(GridRows(m, 3)[0].bottom, 0);
}

TEST(IntStressLayers, CantileverStacksUseTheFirstFourRows)
{
    Model m = Stack(7);
    EXPECT_EQ(Rows(m), 4);
    StoreGridRows(m, 0, std::vector<TRow>(8, TRow{1, 1}));
    EXPECT_EQ(m.IntStress[3].XX[0], 1);
    EXPECT_EQ(m.IntStress[4].XX[0], 0);
    EXPECT_EQ(GridRows(m, 0).size(), 4u);
    const TLayerExtent e = ShowLayers(m, 1);
    EXPECT_EQ(e.interfaces.size(), 3u);
    std::vector<TPoint> p = ProfilePoints(m, 0);
    ASSERT_EQ(p.size(), 16u);
    StoreProfile(m, 0, p);
    StoreProfile(m, 0, std::vector<TPoint>(5));  // a wrong count changes nothing
    EXPECT_EQ(m.IntStress[3].XX[0], 1);
}

TEST(IntStressLayers, SummaryAndClearing)
{
    Model m = Stack(1);
    EXPECT_EQ(CheckAvailableStresses(m), QString());
    EXPECT_FALSE(m.InternalStressesDefined);
    m.IntStress[1].XX[0] = 1;
    m.IntStress[0].YY[1] = -1;
    m.IntStress[0].YZ[0] = 2;
    EXPECT_EQ(CheckAvailableStresses(m), QStringLiteral("XX YY YZ"));
    EXPECT_TRUE(m.InternalStressesDefined);
    ZeroTop(m, 5);
    EXPECT_EQ(CheckAvailableStresses(m), QStringLiteral("XX YY "));
    ZeroBottom(m, 1);
    EXPECT_EQ(CheckAvailableStresses(m), QStringLiteral("XX "));
    RemoveAll(m);
    EXPECT_FALSE(m.InternalStressesDefined);
    EXPECT_EQ(CheckAvailableStresses(m), QString());
}

}  // namespace
