// The graph window's chart and its graph modes.

#include "GraphChart.h"

#include <gtest/gtest.h>

using namespace Results;

// Switches one chart model from mode to mode with ApplyGraphMode and checks that each switch
// leaves the identity, series, legend, walls and 3-D view of the new mode. Both tests take a chart
// from MakeGraphChart and reuse it for successive calls, so a setting left over from the previous
// mode shows up as a failure.
TEST(GraphChart, EveryModeWritesItsOwnIdentity)
{
    ChartModel c = MakeGraphChart();
    EXPECT_TRUE(c.identity().isEmpty());
    const std::pair<int, const char*> cases[] = {{ContourMode, "GraphForm_Chart1_Contour"},
                                                 {LineMode, "GraphForm_Chart1_Line"},  // not the contour's
                                                 {SurfaceMode, "GraphForm_Chart1_3D"},
                                                 {LoadDepthMode, "GraphForm_Chart1_LoadDepth"}};
    for (const auto& [mode, identity] : cases) {
        ApplyGraphMode(c, mode, QStringLiteral("GraphForm"), 30, 600);
        EXPECT_EQ(c.identity().toStdString(), identity);
        EXPECT_EQ(c.subFoot.lines.size(), 1);
        EXPECT_FALSE(c.subFoot.visible);
    }
}

TEST(GraphChart, ModesActivateTheirMapAndView)
{
    ChartModel c = MakeGraphChart();
    // A point and an active flag are planted first, so the loop below proves that the switch
    // empties and deactivates series; a fresh chart could not show that.
    c.find("LineSeries")->add(0, 1);
    c.find("LineSeries")->active = true;

    ApplyGraphMode(c, ContourMode, QStringLiteral("GraphForm"), 12, 600);
    for (const Series& s : c.series) {
        EXPECT_EQ(s.active, s.name == "ContourSeries") << s.name.toStdString();
        EXPECT_EQ(s.count(), 0u) << s.name.toStdString();
    }
    EXPECT_EQ(c.find("ContourSeries")->contour.levelCount, 12);
    EXPECT_FALSE(c.view3D.enabled);
    EXPECT_TRUE(c.legend.visible);
    EXPECT_TRUE(c.backWallVisible);

    ApplyGraphMode(c, SurfaceMode, QStringLiteral("GraphForm"), 12, 600);
    EXPECT_TRUE(c.find("SurfaceSeries")->active);
    EXPECT_FALSE(c.find("ContourSeries")->active);
    EXPECT_TRUE(c.view3D.enabled);
    EXPECT_EQ(c.view3D.rotation, 317);
    EXPECT_EQ(c.view3D.elevation, 342);
    EXPECT_EQ(c.view3D.zoom, 66);
    EXPECT_EQ(c.view3D.verticalOffset, 20);
    EXPECT_FALSE(c.backWallVisible);
    EXPECT_TRUE(c.axis(DepthAxis).visible);

    // Called straight after the surface mode, so the 3-D view has to be switched off again and the
    // surface series deactivated.
    ApplyGraphMode(c, LineMode, QStringLiteral("GraphForm"), 12, 600);
    EXPECT_FALSE(c.view3D.enabled);
    EXPECT_FALSE(c.legend.visible);
    EXPECT_EQ(c.color, QColor(Qt::white));
    EXPECT_EQ(c.axis(BottomAxis).title, QStringLiteral("X (mm)"));
    for (const Series& s : c.series) EXPECT_FALSE(s.active) << s.name.toStdString();
}
