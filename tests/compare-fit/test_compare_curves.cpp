// The comparison window's curve model: factors, scaling, offset, side swap and removal.

#include "CompareCurves.h"

#include <gtest/gtest.h>

using namespace Compare2D;

namespace {

TCompareCurve MakeCurve(std::vector<double> x, std::vector<double> y, std::vector<double> e = {})
{
    TCompareCurve c;
    c.x = std::move(x);
    c.y = std::move(y);
    c.error = std::move(e);
    return c;
}

}  // namespace

// A maximum above 1e-7 decides the factor as 1/max; failing that the minimum gives -1/min, and
// values within 1e-7 of zero, or no values, give 1. For {-8, 4} the factor is 1/4, so the scaled
// minimum lies at -2, outside -1..1.
TEST(ScaleFactors, ExtremeValueBecomesOne)
{
    struct Case {
        std::vector<double> values;
        double factor;
    } cases[] = {
        {{0, 1, 4}, 0.25},      // maximum 4
        {{-8, -5, -2}, 0.125},  // all negative: -1/min
        {{-8, 4}, 0.25},        // the maximum wins when above 1e-7
        {{-5e-8, 0, 9e-8}, 1},  // all within 1e-7 of zero
        {{2e-7, -1}, 5e6},      // just above the threshold
        {{}, 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ScaleFactor(c.values), c.factor);
}

TEST(CompareCurves, ScalingFollowsTheChoiceAndReturnsTheRawValues)
{
    CompareCurves m;
    // Add works out both factors even though no scaling is chosen yet: the largest x is 4, giving
    // 1/4, and y is all negative with minimum -8, giving 1/8. Curves are numbered from 1.
    ASSERT_TRUE(m.Add(MakeCurve({0, 2, 4}, {-8, -4, -2}, {0.8, 1.6, 2.4})));
    EXPECT_DOUBLE_EQ(m.Curve(1).fx, 0.25);
    EXPECT_DOUBLE_EQ(m.Curve(1).fy, 0.125);
    m.SetScaleChoice(ScaleX);
    EXPECT_EQ(m.ShownX(1), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(m.ShownY(1), (std::vector<double>{-8, -4, -2}));
    // X straight to Y: X restored, Y scaled, errors divided by 8 with it.
    m.SetScaleChoice(ScaleY);
    EXPECT_EQ(m.ShownX(1), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(m.ShownY(1), (std::vector<double>{-1, -0.5, -0.25}));
    EXPECT_EQ(m.ShownError(1), (std::vector<double>{0.1, 0.2, 0.3}));
    // A curve added while "Both" is chosen arrives scaled on both axes.
    m.SetScaleChoice(ScaleBoth);
    ASSERT_TRUE(m.Add(MakeCurve({1, 10}, {5, 50})));
    EXPECT_EQ(m.ShownX(2), (std::vector<double>{0.1, 1}));
    EXPECT_EQ(m.ShownY(2), (std::vector<double>{0.1, 1}));
    m.SetScaleChoice(ScaleNone);
    EXPECT_EQ(m.ShownY(2), (std::vector<double>{5, 50}));
}

TEST(CompareCurves, OffsetStaggersAndScaleLeavesItAlone)
{
    CompareCurves m;
    // Equal x values make the difference between the curves the shift alone. Numbers such as 0.3
    // and 4.1 have no exact binary form, so undoing a scale by division could leave a rounding
    // residue, which the exact comparisons at the end would catch.
    for (int k = 0; k < 3; ++k) m.Add(MakeCurve({0.3, 1.7, 4.1}, {1, 2, 3}, {0.1, 0.1, 0.1}));
    m.SetOffset(1);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(m.ShownX(k)[0], 0.3 + 2 * (k - 1)) << k;
    // Scaling after an offset keeps the shift as it is: x * fx + 2(k-1) d.
    m.SetScaleChoice(ScaleBoth);
    // Point 2 holds the largest x, 4.1, which scales to 1, so the curves show 1, 3 and 5. If the
    // shift were scaled too, curve 3 would show 8.1 / 4.1, about 1.98.
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(m.ShownX(k)[2], 1.0 + 2 * (k - 1)) << k;
    m.SetOffset(2.35);
    m.SetScaleChoice(ScaleNone);
    m.SetOffset(0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(m.ShownX(k), m.Curve(k).x) << k;  // exactly the raw values
        EXPECT_EQ(m.ShownY(k), m.Curve(k).y) << k;
        EXPECT_EQ(m.ShownError(k), m.Curve(k).error) << k;
    }
}

TEST(CompareCurves, LaterCurvesTakePartInTheNextOffsetChange)
{
    CompareCurves m;
    m.Add(MakeCurve({0}, {1}));
    m.Add(MakeCurve({0}, {1}));
    m.SetOffset(1);
    m.Add(MakeCurve({0}, {1}));
    EXPECT_DOUBLE_EQ(m.Shift(3), 0);  // not shifted at its addition
    m.SetOffset(2);
    // SetOffset adds 2 (k - 1) times the change to the shift a curve already has: curve 2 goes
    // from 2 to 4, curve 3 from 0 to 4. Computing the shift afresh from the offset would give
    // curve 3 a shift of 8.
    EXPECT_DOUBLE_EQ(m.Shift(2), 4);
    EXPECT_DOUBLE_EQ(m.Shift(3), 4);  // 2 (3 - 1) times the change of 1
}

TEST(CompareCurves, RemovalKeepsTheOtherCurvesAsTheyAre)
{
    CompareCurves m;
    for (double base : {10.0, 20.0, 30.0}) {
        TCompareCurve c = MakeCurve({base, base + 1}, {base, 2 * base});
        c.title = QString::number(base);
        m.Add(c);
    }
    m.SetOffset(1);
    EXPECT_FALSE(m.Remove(0));
    EXPECT_FALSE(m.Remove(4));
    ASSERT_TRUE(m.Remove(2));
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Curve(2).title, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(m.ShownX(2)[0], 34);  // keeps the shift of its former place
    m.SetOffset(2);
    // As curve 2 it gains 2 (2 - 1) times the change of 1. Under its former number 3 it would have
    // gained 4 and shown 38.
    EXPECT_DOUBLE_EQ(m.ShownX(2)[0], 36);  // the next change moves it by its new number
    EXPECT_EQ(CurveColourIndex(2), 1);     // set up again as curve 2: the second colour
}

TEST(CompareCurves, CurveCountLimitAndCycles)
{
    CompareCurves m;
    for (int k = 0; k < CompareCurves::MaxCurves; ++k) ASSERT_TRUE(m.Add(MakeCurve({1}, {1})));
    EXPECT_FALSE(m.Add(MakeCurve({1}, {1})));
    // Taking the message also clears it, and the next refused Add does not raise it again, so a
    // caller learns of that refusal from the return value alone.
    EXPECT_TRUE(m.TakeMaxMessage());
    EXPECT_FALSE(m.Add(MakeCurve({1}, {1})));
    EXPECT_FALSE(m.TakeMaxMessage());  // once until the next reset
    EXPECT_EQ(m.Count(), CompareCurves::MaxCurves);
    m.Reset();
    EXPECT_EQ(m.Count(), 0);

    for (int k = 1; k <= 12; ++k) EXPECT_EQ(CurveColourIndex(k), k - 1);
    EXPECT_EQ(CurveColourIndex(13), 0);
    // Nine point styles repeat: 10 follows 7 directly, and curve 10 starts again at 0.
    const int styles[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 0};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(CurvePointStyle(k), styles[k - 1]);
}

TEST(CompareCurves, SwapSidesAndScaledTitles)
{
    CompareCurves m;
    TCompareCurve left = MakeCurve({1}, {1}), right = left, custom = left;
    right.verticalAxis = 1;
    custom.verticalAxis = 4;
    m.Add(left), m.Add(right), m.Add(custom);
    m.SwapSides();
    EXPECT_EQ(m.Curve(1).verticalAxis, 1);
    EXPECT_EQ(m.Curve(2).verticalAxis, 0);
    EXPECT_EQ(m.Curve(3).verticalAxis, 4);

    const QString p = QStringLiteral("Scaled ");
    struct Case {
        int from, to;
        const char *bottom, *left;
    } cases[] = {{0, 1, "Scaled X", "Y"}, {0, 3, "Scaled X", "Scaled Y"},
                 {1, 2, "X", "Scaled Y"}, {2, 1, "Scaled X", "Y"},
                 {3, 0, "X", "Y"},        {3, 1, "Scaled X", "Y"}};
    for (const Case& c : cases) {
        // The titles start as the old choice left them, with the prefix on X for 1 and 3 and on Y
        // for 2 and 3. Going from 3 to 1 must therefore strip Y without prefixing X a second time.
        QString bottom = (c.from == 1 || c.from == 3) ? p + "X" : "X";
        QString leftTitle = (c.from == 2 || c.from == 3) ? p + "Y" : "Y";
        ScaledAxisTitles(c.from, c.to, p, bottom, leftTitle);
        EXPECT_EQ(bottom, QString::fromLatin1(c.bottom)) << c.from << "->" << c.to;
        EXPECT_EQ(leftTitle, QString::fromLatin1(c.left)) << c.from << "->" << c.to;
    }
    // A title that lost its prefix meanwhile is left whole.
    QString replaced = QStringLiteral("Depth"), y = QStringLiteral("Y");
    // Going from 1 to 0 takes the prefix off the bottom title. Cutting seven characters without
    // looking for the prefix first would wipe out "Depth".
    ScaledAxisTitles(1, 0, p, replaced, y);
    EXPECT_EQ(replaced, QStringLiteral("Depth"));
}

TEST(CopiedCharts, SeriesPairedWithTheirErrorBars)
{
    // The fields are the error-bar flag, whether the series is active, and its number of points.
    const TSeriesInfo line{false, true, 5}, hidden{false, false, 5}, empty{false, true, 0};
    const TSeriesInfo bars2{true, true, 2}, bars1{true, true, 1}, inactiveBars{true, false, 5};
    struct Case {
        const char* name;
        std::vector<TSeriesInfo> series;
        std::vector<std::pair<int, int>> curves;
    } cases[] = {
        {"line with error bars", {line, bars2}, {{0, 1}}},
        {"one-point bars are no partner", {line, bars1}, {{0, -1}, {1, -1}}},
        {"inactive bars are no partner", {line, inactiveBars, line}, {{0, -1}, {2, -1}}},
        {"a hidden line takes its bars along unseen", {hidden, bars2, line}, {{2, -1}}},
        {"empty and hidden series", {empty, hidden, line}, {{2, -1}}},
        {"no series", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        // An error series joins the line directly before it when it is active and has more than
        // one point; otherwise errorSeries is -1. One-point bars then count as a curve of their
        // own, whereas inactive bars give none.
        for (const TCopiedCurve& k : CopiedCurves(c.series)) got.emplace_back(k.series, k.errorSeries);
        EXPECT_EQ(got, c.curves) << c.name;
    }
}
