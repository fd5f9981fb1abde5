// Axis label formats chosen from the span, and labels written in them.

#include "AxisNumberFormat.h"

#include <cmath>
#include <string>

using AxisNumberFormat::ForSpan;

TEST(AxisNumberFormat, EveryBoundIsStrictAndEachDecadeSplitsAt17And55)
{
    // The pattern, built independently: per decade 10^k (k = -7 .. -1) the bounds 1.7 and 5.5
    // times 10^(k+1) carry steps of one and five units of the 10^k digit, shown with -k decimals.
    struct Expected {
        double bound;
        int decimals;
        double increment;
    };
    std::vector<Expected> rows;
    for (int k = -7; k <= -1; ++k) {
        // Bounds parsed from their decimal text, as the literals of the table are.
        const double unit = std::stod("1e" + std::to_string(k));
        rows.push_back({std::stod("1.7e" + std::to_string(k + 1)), -k, unit});
        rows.push_back({std::stod("5.5e" + std::to_string(k + 1)), -k, std::stod("5e" + std::to_string(k))});
    }
    rows.push_back({17, 1, 1});
    rows.push_back({25, 0, 2});
    auto formatOf = [](int decimals) {
        return decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(decimals, u'0');
    };
    double previous = 0;
    for (const Expected& row : rows) {
        for (double d :
             {std::nextafter(previous, HUGE_VAL), (previous + row.bound) / 2, std::nextafter(row.bound, 0.0)}) {
            const auto f = ForSpan(d);
            EXPECT_EQ(f.labelFormat, formatOf(row.decimals)) << "span " << d;
            EXPECT_NEAR(f.increment, row.increment, row.increment * 1e-12) << "span " << d;
        }
        previous = row.bound;
    }
    // Exactly at a bound the next row holds; from 25 on the chart chooses.
    EXPECT_DOUBLE_EQ(ForSpan(1.7e-6).increment, 5e-7);
    for (double d : {25.0, 1e6, 0.0, -1.0, std::nan("")}) {
        EXPECT_EQ(ForSpan(d).labelFormat, QStringLiteral("#,##0")) << d;
        EXPECT_EQ(ForSpan(d).increment, 0) << d;
    }
}

TEST(AxisNumberFormat, ChartAxesTakeTheirSpansHiddenOnesKeepTheirFormat)
{
    Results::ChartModel chart;
    const struct {
        double minimum, maximum;
        const char* format;
        double increment;
    } cases[] = {{0, 0.01, "#,##0.000", 0.001},
                 {0, 0.02, "#,##0.000", 0.005},
                 {-3, 3, "#,##0.0", 1},
                 {0, 20, "#,##0", 2},
                 {0, 25, "#,##0", 0},
                 {5, 5, "#,##0", 0},
                 {5, 4, "#,##0", 0}};
    chart.customAxes.resize(std::size(cases) - Results::StandardAxisCount + 1);
    auto axes = chart.axisList();
    ASSERT_GT(axes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        axes[i]->visible = true;
        axes[i]->minimum = cases[i].minimum;
        axes[i]->maximum = cases[i].maximum;
    }
    Results::Axis* hidden = axes.back();
    hidden->visible = false;
    hidden->minimum = 0;
    hidden->maximum = 0.01;
    hidden->labelFormat = QStringLiteral("kept");
    hidden->increment = 7;
    AxisNumberFormat::SetAxisNumberFormat(chart);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(axes[i]->labelFormat, QString::fromLatin1(cases[i].format)) << i;
        EXPECT_DOUBLE_EQ(axes[i]->increment, cases[i].increment) << i;
    }
    EXPECT_EQ(hidden->labelFormat, QStringLiteral("kept"));
    EXPECT_EQ(hidden->increment, 7);
}

// An automatic axis is formatted for what the view shows on it (its held 0 to 1 is stale), so an
// intrinsic-stress axis of ±1001 MPa reads in whole numbers instead of "-1,000.0".
TEST(AxisNumberFormat, AutomaticAxesTakeTheShownRange)
{
    using Results::SeriesKind;
    Results::ChartModel chart;
    Results::Series& stress = chart.add(SeriesKind::FastLine, "Surface");
    stress.x = {-1001, 1001};
    stress.y = {0, 0};
    Results::Series& profile = chart.add(SeriesKind::Line, "Profile");
    profile.x = {-200, 300, std::nan(""), HUGE_VAL};  // gaps are not part of the range
    profile.y = {0.5, 4.5, 1, 1};
    Results::Series& hidden = chart.add(SeriesKind::Line, "Inactive");
    hidden.x = {-1e6, 1e6};
    hidden.y = {-1e6, 1e6};
    hidden.active = false;
    Results::Series& errors = chart.add(SeriesKind::ErrorBar, "Errors");
    errors.verticalAxis = 1;
    errors.x = {0, 1, 2};
    errors.y = {0, 0.01, 0.01};
    errors.error = {0.005, 0, -0.005};  // bars reach -0.005 .. 0.015
    for (Results::AxisId id : {Results::LeftAxis, Results::TopAxis, Results::RightAxis, Results::BottomAxis})
        chart.axis(id).visible = true;
    Results::Axis& depth = chart.axis(Results::LeftAxis);
    depth.automatic = false;  // a set range is used as it is
    depth.minimum = 0;
    depth.maximum = 0.011;

    AxisNumberFormat::SetAxisNumberFormat(chart);
    const struct {
        Results::AxisId axis;
        const char* format;
        double increment;
    } cases[] = {{Results::BottomAxis, "#,##0", 0},         // -1001 .. 1001
                 {Results::LeftAxis, "#,##0.000", 0.001},   // the set 0 .. 0.011, not the data 0 .. 4.5
                 {Results::RightAxis, "#,##0.000", 0.005},  // -0.005 .. 0.015 with the error bars
                 {Results::TopAxis, "#,##0.0", 0.1}};       // nothing on it: its own 0 .. 1
    for (const auto& c : cases) {
        EXPECT_EQ(chart.axis(c.axis).labelFormat, QString::fromLatin1(c.format)) << c.axis;
        EXPECT_DOUBLE_EQ(chart.axis(c.axis).increment, c.increment) << c.axis;
    }
    EXPECT_EQ(AxisNumberFormat::FormatLabel(-1000, chart.axis(Results::BottomAxis).labelFormat, u'.', u','),
              QStringLiteral("-1,000"));

    // Maps show their grid, bars stand on zero.
    Results::ChartModel map;
    Results::Series& contour = map.add(SeriesKind::Contour, "Contour");
    contour.grid = Results::MapGrid::Regular(3, -2, 2, 4, 10, 13, 1.0);
    Results::Series& bars = map.add(SeriesKind::Bar, "Bars");
    bars.x = {1, 2};
    bars.y = {40, 60};
    const Results::ValueRange x = AxisNumberFormat::ShownRange(map, Results::BottomAxis);
    const Results::ValueRange y = AxisNumberFormat::ShownRange(map, Results::LeftAxis);
    ASSERT_TRUE(x.found && y.found);
    EXPECT_DOUBLE_EQ(x.minimum, -2);
    EXPECT_DOUBLE_EQ(x.maximum, 2.15);
    EXPECT_DOUBLE_EQ(y.minimum, 0);
    EXPECT_DOUBLE_EQ(y.maximum, 60);
    EXPECT_FALSE(AxisNumberFormat::ShownRange(map, Results::RightAxis).found);
}

// Ticks drawn a whole step apart (the chart widens a crowded 0.5 to 1) read as whole numbers; a
// finer step shows the decimals it needs, also where the chart shows a range other than the one
// the format was chosen for (a fixed range of zero width is widened by the chart).
TEST(AxisNumberFormat, TicksAWholeStepApartReadWhole)
{
    const struct {
        const char* format;
        double step;
        const char* shown;
    } cases[] = {{"#,##0.0", 1, "#,##0"},
                 {"#,##0.0", 0.5, "#,##0.0"},
                 {"#,##0.0", 2, "#,##0"},
                 {"#,##0.000", 0.005, "#,##0.000"},
                 {"#,##0.000", 0.01, "#,##0.00"},
                 {"#,##0.00", 0.25, "#,##0.00"},
                 {"#,##0.0", 0.25, "#,##0.00"},
                 {"#,##0.0000000", 5e-7, "#,##0.0000000"},
                 {"#,##0.0000000", 1e-6, "#,##0.000000"},
                 {"#,##0", 0.2, "#,##0.0"},
                 {"#,##0", 50, "#,##0"},
                 {"#,##0.###", 0.5, "#,##0.#"},
                 {"#,##0.###", 1, "#,##0"},
                 {"#,##0.0", 0, "#,##0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisNumberFormat::FormatForStep(QString::fromLatin1(c.format), c.step), QString::fromLatin1(c.shown))
            << c.format << " step " << c.step;
    EXPECT_EQ(
        AxisNumberFormat::FormatLabel(3, AxisNumberFormat::FormatForStep(QStringLiteral("#,##0.0"), 1), u'.', u','),
        QStringLiteral("3"));
}

TEST(AxisNumberFormat, LabelsUseTheUsersSeparators)
{
    EXPECT_EQ(AxisNumberFormat::FormatLabel(1234567.891, QStringLiteral("#,##0.00"), u',', u'.'),
              QStringLiteral("1.234.567,89"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(-1234.5, QStringLiteral("#,##0"), u'.', u','), QStringLiteral("-1,235"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(-123.25, QStringLiteral("#,##0.0"), u'.', u','), QStringLiteral("-123.3"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(-0.0004, QStringLiteral("#,##0.000"), u'.', u','), QStringLiteral("0.000"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(0.5e-6, QStringLiteral("#,##0.0000000"), u'.', u','),
              QStringLiteral("0.0000005"));
    // "#" places drop trailing zeros, "0" places keep them.
    EXPECT_EQ(AxisNumberFormat::FormatLabel(2.5, QStringLiteral("#,##0.###"), u'.', u','), QStringLiteral("2.5"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(3, QStringLiteral("#,##0.###"), u'.', u','), QStringLiteral("3"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(-0.0001, QStringLiteral("#,##0.###"), u'.', u','), QStringLiteral("0"));
    EXPECT_EQ(AxisNumberFormat::FormatLabel(1.2, QStringLiteral("0.00#"), u',', u'.'), QStringLiteral("1,20"));
}
