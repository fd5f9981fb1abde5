// Chart model: identity, copies, notification and the colour range.

#include "ChartModel.h"

#include <gtest/gtest.h>

using namespace Results;

TEST(ChartModel, IdentityIsTheFirstSubFooterLine)
{
    // A new model has an empty identity and a hidden sub-footer. Setting the identity replaces all
    // sub-footer lines, so both "old" and "second" go and one line is left. The text is the first
    // argument, an underscore, the chart name and then the optional suffix, here with the default
    // name Chart1.
    ChartModel m;
    EXPECT_TRUE(m.identity().isEmpty());
    EXPECT_FALSE(m.subFoot.visible);
    m.subFoot.lines = QStringList{"old", "second"};
    m.setIdentity(QStringLiteral("GraphForm"), QStringLiteral("_Contour"));
    EXPECT_EQ(m.identity(), QStringLiteral("GraphForm_Chart1_Contour"));
    EXPECT_EQ(m.subFoot.lines.size(), 1);
    m.name = QStringLiteral("PositionChart");
    m.setIdentity(QStringLiteral("SingleDataForm"));
    EXPECT_EQ(m.identity(), QStringLiteral("SingleDataForm_PositionChart"));
}

TEST(ChartModel, CopiesAreIndependent)
{
    ChartModel a;
    Series& map = a.add(SeriesKind::Contour, QStringLiteral("ContourSeries"));
    map.grid = MapGrid::Regular(3, 0, 2, 2, 0, 1, 7.0);
    map.contour.levels = {1, 2};
    map.palette.low = Qt::yellow;
    a.add(SeriesKind::ErrorBar, QStringLiteral("ErrorSeries")).add(1, 2, 0.5);
    a.axis(LeftAxis).title = QStringLiteral("Z (µm)");
    a.view3D.rotation = 317;

    ChartModel b = a;
    // The edits reach into nested data (grid values, levels, error values, a title), so a copy
    // that shared any of these containers with its source would show up in the checks on a.
    b.find(QStringLiteral("ContourSeries"))->grid.at(1, 1) = -1;
    b.find(QStringLiteral("ContourSeries"))->contour.levels.push_back(3);
    b.find(QStringLiteral("ErrorSeries"))->error[0] = 9;
    b.axis(LeftAxis).title.clear();
    b.view3D.rotation = 0;

    const Series* s = a.find(QStringLiteral("ContourSeries"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->grid.at(1, 1), 7.0);
    EXPECT_EQ(s->contour.levels.size(), 2u);
    EXPECT_EQ(s->palette.low, QColor(Qt::yellow));
    EXPECT_EQ(a.find(QStringLiteral("ErrorSeries"))->error[0], 0.5);
    EXPECT_EQ(a.axis(LeftAxis).title, QStringLiteral("Z (µm)"));
    EXPECT_EQ(a.view3D.rotation, 317);
    // An unknown name gives a null pointer, so callers must check the result unless they added the
    // series themselves.
    EXPECT_EQ(a.find(QStringLiteral("None")), nullptr);
}

TEST(ChartModel, ClearingEmptiesAndDeactivatesEverySeries)
{
    ChartModel m;
    // One series holds points and the other a grid, and count() must drop to zero for both kinds
    // of data.
    m.add(SeriesKind::Line, QStringLiteral("LineSeries")).add(0, 1);
    m.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries")).grid = MapGrid::Regular(2, 0, 1, 2, 0, 1);
    m.clearSeries();
    for (const Series& s : m.series) {
        EXPECT_EQ(s.count(), 0u) << s.name.toStdString();
        EXPECT_FALSE(s.active) << s.name.toStdString();
    }
}

TEST(ChartModel, DocumentNotifiesOncePerChange)
{
    ChartDocument doc;
    int calls = 0;
    // A functor connected without a context object runs directly inside the emit, so the counter
    // is current as soon as update returns.
    QObject::connect(&doc, &ChartDocument::changed, [&] { ++calls; });
    doc.update([](ChartModel& m) {
        m.title.lines = QStringList{"a", "b"};
        m.legend.visible = false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(doc.model().title.line(1), QStringLiteral("b"));
    // An index past the last line gives an empty string.
    EXPECT_EQ(doc.model().title.line(2), QString());
    doc.setModel(ChartModel());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(doc.model().legend.visible);
}

// The updates of one drawing (series, titles, overlay, axis formats) redraw once, when the
// outermost batch ends; a batch without an update redraws nothing.
TEST(ChartModel, BatchNotifiesOnceWhenTheOutermostEnds)
{
    ChartDocument doc;
    int calls = 0;
    QObject::connect(&doc, &ChartDocument::changed, [&] { ++calls; });
    {
        const ChartDocument::Batch outer(doc);
        doc.update([](ChartModel& m) { m.title.lines = QStringList{"a"}; });
        {
            const ChartDocument::Batch inner(doc);
            doc.update([](ChartModel& m) { m.legend.visible = false; });
            // Replacing the whole model inside a batch is held back just like an update.
            doc.setModel(doc.model());
        }
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(doc.model().legend.visible);  // the model changes at once
    }
    EXPECT_EQ(calls, 1);
    { const ChartDocument::Batch idle(doc); }
    EXPECT_EQ(calls, 1);
    // Even an empty update notifies: the call itself counts as the change, the model is not
    // compared.
    doc.update([](ChartModel&) {});
    EXPECT_EQ(calls, 2);
}

TEST(ChartModel, PaletteRunsFromLowThroughMiddleToHigh)
{
    Palette p;
    // Five steps give the indices 0 to 4 with the middle colour at 2; indices outside are clamped,
    // so -3 acts as 0 and 99 as 4.
    p.steps = 5;
    EXPECT_EQ(p.color(0), p.low);
    EXPECT_EQ(p.color(2), p.middle);
    EXPECT_EQ(p.color(4), p.high);
    EXPECT_EQ(p.color(-3), p.low);
    EXPECT_EQ(p.color(99), p.high);
    EXPECT_EQ(p.color(1), QColor(0, 128, 128));  // halfway from blue to green
    // Without the colour range the middle colour is skipped: index 2 of 0 to 4 blends low and high
    // by half, and 127.5 rounds to 128.
    p.useColorRange = false;
    EXPECT_EQ(p.color(2), QColor(128, 0, 128));  // halfway from blue to red
}

TEST(ChartModel, LabelFormatDecimals)
{
    // Both "0" and "#" places after the point count, and counting stops at the exponent, so
    // "0.00E+0" has 2 decimals, not 3.
    const std::pair<const char*, int> cases[] = {
        {"#,##0", 0}, {"#,##0.0", 1}, {"#,##0.0000000", 7}, {"#,##0.###", 3}, {"0.00E+0", 2}};
    Axis a;
    for (const auto& [format, decimals] : cases) {
        a.labelFormat = QString::fromLatin1(format);
        EXPECT_EQ(a.formatDecimals(), decimals) << format;
    }
}
