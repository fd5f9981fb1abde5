// The commander's steps on a chart: turning, moving and zooming the 3-D view; marks, lines,
// letters and grids.

#include "CommanderSteps.h"

using namespace Results;
using namespace GraphCommander;

// A drag across the full width or height turns by 90 degrees. The step is rounded to a whole
// degree first, then added, and the sum is limited: 100 of 400 gives 22.5, so 22, and 355 + 22 =
// 377 ends at 360.
TEST(CommanderSteps, RotationAndElevationStopAt270And360)
{
    const struct {
        int angle, dx, width, expected;
        const char* what;
    } cases[] = {
        {355, 100, 400, 360, "a quarter width to the right from 355: 360, not 377"},
        {280, -4000, 400, 270, "far to the left from 280: 270"},
        {300, 100, 400, 322, "22.5 rounds to the even 22"},
        {300, 60, 400, 314, "13.5 rounds to the even 14"},
        {300, -60, 400, 286, "-13.5 rounds to the even -14"},
        {200, 40, 400, 209, "below 270 a positive step is not lifted"},
        {200, -40, 400, 270, "below 270 a negative step ends at 270"},
    };
    for (const auto& c : cases) {
        View3D view;
        view.rotation = c.angle;
        // Set beforehand so that the check below proves DoRotate switches it off.
        view.orthogonal = true;
        DoRotate(view, c.dx, 0, c.width, 100);
        EXPECT_EQ(view.rotation, c.expected) << c.what;
        EXPECT_EQ(view.elevation, 345) << "no vertical movement";
        EXPECT_FALSE(view.orthogonal);
    }
    View3D up;
    up.elevation = 350;
    DoRotate(up, 0, 50, 400, 100);  // pointer up by half the height: +45
    EXPECT_EQ(up.elevation, 360);
    // A full height down is -90, which takes 360 exactly to the lower limit of 270.
    DoRotate(up, 0, -100, 400, 100);
    EXPECT_EQ(up.elevation, 270);
}

// The zoom step is ten times the movement divided by the height, so 25 of 100 gives 2.5. From 6, a
// movement of -300 would lead to -24 and is held at 5.
TEST(CommanderSteps, ZoomStepsHalvesToEvenAndNeverBelowFive)
{
    const struct {
        int zoom, dyUp, height, expected;
    } cases[] = {
        {100, 25, 100, 102},                     // 2.5 → 2
        {100, 35, 100, 104},                     // 3.5 → 4
        {100, -15, 100, 98},                     // -1.5 → -2
        {6, -300, 100, 5},   {100, 10, 0, 100},  // a chart without height leaves the zoom
    };
    for (const auto& c : cases) {
        View3D view;
        view.zoom = c.zoom;
        DoZoom(view, c.dyUp, c.height);
        EXPECT_EQ(view.zoom, c.expected) << c.zoom << " " << c.dyUp;
    }
    View3D view;
    DoMove(view, 5, -7);
    // Moves add up: 5 + 1 = 6 across and -7 + 1 = -6 down.
    DoMove(view, 1, 1);
    EXPECT_EQ(view.horizontalOffset, 6);
    EXPECT_EQ(view.verticalOffset, -6);
}

TEST(CommanderSteps, MarksLinesLettersAndGrid)
{
    ChartModel chart;
    Series& line = chart.add(SeriesKind::Line, QStringLiteral("L"));
    line.markWidth = line.markHeight = 4;
    // Eight steps take the marks from 4 to the upper limit of 12, and the ninth call below must
    // leave them there.
    for (int i = 0; i < 8; ++i) ChangeMarks(chart, +1);
    EXPECT_EQ(ChangeMarks(chart, +1), std::make_pair(12, 12));
    chart.series[0].markWidth = 2;
    chart.series[0].markHeight = 3;
    // Width and height are limited separately: the width stops at 1 while the height goes on from
    // 3 to 2 to 1.
    EXPECT_EQ(ChangeMarks(chart, -1), std::make_pair(1, 2));
    EXPECT_EQ(ChangeMarks(chart, -1), std::make_pair(1, 1));

    Series& error = chart.add(SeriesKind::ErrorBar, QStringLiteral("E"));
    EXPECT_EQ(ChangeLines(chart, -1), 1) << "an error pen of 1 stays";
    EXPECT_EQ(ChangeLines(chart, +1), 2);
    Series& fast = chart.add(SeriesKind::FastLine, QStringLiteral("F"));
    fast.penWidth = 3;
    EXPECT_EQ(ChangeLines(chart, +1), 4) << "fast lines get thicker";
    EXPECT_EQ(ChangeLines(chart, -1), 4) << "but not thinner";
    (void)error;

    // A surface has neither marks nor lines to change, so the calls return 1 by 1 and 0.
    ChartModel maps;
    maps.add(SeriesKind::Surface, QStringLiteral("S"));
    EXPECT_EQ(ChangeMarks(maps, +1), std::make_pair(1, 1));
    EXPECT_EQ(ChangeLines(maps, +1), 0);

    ChartModel letters;
    letters.axis(LeftAxis).labelFontSize = 2;
    letters.legend.fontSize = 9;
    // The left axis would reach 2 - 5 = -3 and is held at 1, while the legend goes from 9 to 4.
    ChangeFontSize(letters, -5);
    EXPECT_EQ(letters.axis(LeftAxis).labelFontSize, 1) << "letters stay readable";
    EXPECT_EQ(letters.legend.fontSize, 4);
    ChangeFontSize(letters, +2);
    // The axis titles follow the same steps as the labels: a default of 10 becomes 5, then 7.
    EXPECT_EQ(letters.axis(BottomAxis).titleFontSize, 7);

    EXPECT_TRUE(AnyGridVisible(letters));
    SetGridVisible(letters, false);
    EXPECT_FALSE(AnyGridVisible(letters));
}
