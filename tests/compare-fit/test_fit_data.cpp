// The curve-fit window's data and calculation: fits, residuals, summary, transforms, spline and
// extrapolation.

#include "FitData.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace FitFormular;

namespace {

// Each value is computed from the index rather than summed up, so rounding does not build up along
// the series. The last value is first + step * (n - 1): Range(-2.3, 0.1, 50) ends at 2.6. n must
// not be negative, since it is cast to an unsigned size.
std::vector<double> Range(double first, double step, int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = first + step * i;
    return v;
}

}  // namespace

TEST(FitData, ExactPolynomialsGiveBackTheirCoefficients)
{
    // Formula 1: c0 + c1 x; 2: + c2 x^2; 3: + c3 x^3.
    struct Case {
        int formula;
        std::vector<double> c;
    } cases[] = {{1, {3, -2}}, {2, {1.5, -0.25, 0.75}}, {3, {-2, 0.5, 1.25, -0.125}}};
    for (const Case& c : cases) {
        const std::vector<double> x = Range(-2.3, 0.1, 50);
        std::vector<double> y;
        for (double v : x)
            y.push_back(c.c[0] + c.c[1] * v + (c.c.size() > 2 ? c.c[2] * v * v : 0) +
                        (c.c.size() > 3 ? c.c[3] * v * v * v : 0));
        FitData f;
        ASSERT_TRUE(f.AddSeries(x, y));
        // Formula choices follow one another from ChoiceFormula1, so formula 3 is ChoiceFormula1 +
        // 2.
        f.SetChoice(ChoiceFormula1 + c.formula - 1);
        ASSERT_TRUE(f.BerechneFit());
        ASSERT_EQ(f.c1.size(), c.c.size());
        // The tolerance is relative to the coefficient, 1.25e-10 for -0.125. A zero coefficient in
        // the table would make it zero and demand an exact match.
        for (std::size_t j = 0; j < c.c.size(); ++j)
            EXPECT_NEAR(f.c1[j], c.c[j], 1e-9 * std::fabs(c.c[j])) << c.formula << " term " << j;
        EXPECT_LT(f.maxdiff, 1e-9);
    }
}

TEST(FitData, MeanOverPartOfTheData)
{
    // The memo lines below are compared as literal English text, so the resource strings are set
    // before the first memo is built.
    RessourceStringUnit::SetDefaultResourceStrings(true);
    FitData f;
    ASSERT_TRUE(f.AddSeries({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}));
    EXPECT_EQ(f.RefreshMemo(true), QStringList{QStringLiteral("No calculation done")});
    f.SetChoice(ChoiceMean);
    // from and to count points from 1 and both ends belong to the range: 2 to 4 takes the values
    // 2, 3, 4. Their mean is 3, and data minus fit gives the residuals -1, 0, 1.
    f.from = 2;
    f.to = 4;
    for (int run = 0; run < 2; ++run) {  // a second calculation replaces the residuals
        ASSERT_TRUE(f.BerechneFit());
        EXPECT_EQ(f.residualsSeries.y, (std::vector<double>{-1, 0, 1}));
        EXPECT_EQ(f.residualsSeries.x, (std::vector<double>{2, 3, 4}));
    }
    // The mean difference averages the absolute residuals, (1 + 0 + 1) / 3 = 0.666667. Sigma
    // divides the squares by one less than the number of points: sqrt((1 + 0 + 1) / 2) = 1.
    EXPECT_EQ(f.RefreshMemo(false),
              (QStringList{QStringLiteral("Mean            :\t3"), QStringLiteral("Points          :\t3"),
                           QStringLiteral("Mean difference :\t0.666667"), QStringLiteral("Sigma difference:\t1")}));
    EXPECT_EQ(f.fitSeriesShow.size(), 100u);
    EXPECT_DOUBLE_EQ(f.Extrapolate().value(), 3);  // the mean, not a formula's stale coefficients
}

TEST(FitData, LineFitSummaryAndExtrapolation)
{
    FitData f;
    ASSERT_TRUE(f.AddSeries({2, 4, 6, 8, 10}, {7, 11, 15, 19, 23}));  // y = 2x + 3
    // No choice and no range are set: a new FitData starts with formula 1, and AddSeries lets the
    // range cover all five points.
    ASSERT_TRUE(f.BerechneFit());
    const QStringList memo = f.RefreshMemo(false, u',');
    EXPECT_EQ(memo.mid(0, 5), (QStringList{QStringLiteral("Function number:\t1"), QStringLiteral("Number of terms:\t2"),
                                           QString(33, u'-'), QStringLiteral("const.:\t3"), QStringLiteral("x:\t2")}));
    EXPECT_EQ(memo[6], QStringLiteral("Fit range"));
    EXPECT_EQ(memo[7], QStringLiteral("From:\t2"));
    EXPECT_EQ(memo[8], QStringLiteral("To  :\t10"));
    EXPECT_EQ(memo[10], QStringLiteral("Points          :\t5"));
    EXPECT_EQ(memo.back(), QStringLiteral("Mean            :\t15"));
    EXPECT_NEAR(f.Extrapolate().value(), 3, 1e-12);
    EXPECT_EQ(f.minfitdepth, 0);  // [2, 10] drawn over [0, 10]
    EXPECT_EQ(f.fitSeriesShow.x.front(), 0);

    // Negative interval: [-10, -2] becomes [-10, 0]; an interval around 0 stays.
    FitData g;
    g.AddSeries({-10, -6, -2}, {1, 2, 3});
    g.Extrapolate();
    EXPECT_EQ(g.maxfitdepth, 0);
    FitData h;
    h.AddSeries({-1, 2, 5}, {1, 2, 3});
    h.Extrapolate();
    EXPECT_EQ(h.minfitdepth, -1);
    EXPECT_EQ(h.maxfitdepth, 5);
}

// A refused fit clears the drawn curve and fitDone but keeps the residuals and coefficients of the
// last good fit. A caller must therefore look at the status or fitDone, not at whether c1 is
// filled.
TEST(FitData, TooFewPointsLeaveThePreviousResult)
{
    FitData f;
    f.AddSeries(Range(1, 1, 6), {1, 4, 9, 16, 25, 36});
    ASSERT_TRUE(f.BerechneFit());
    const QStringList before = f.RefreshMemo(false);
    const std::vector<double> residuals = f.residualsSeries.y;
    f.SetChoice(ChoiceFormula1 + 2);  // formula 3: four terms
    f.from = 1;
    // Four points for four terms are refused, while the five points set further down are accepted:
    // the fit needs at least one point more than it has terms.
    f.to = 4;
    const Tensoria::Status s = f.BerechneFit();
    EXPECT_FALSE(s);
    EXPECT_EQ(f.lastMessage, QStringLiteral("FitMath_NotEnoughData"));
    EXPECT_FALSE(f.fitDone);
    EXPECT_EQ(f.fitSeriesShow.size(), 0u);
    EXPECT_EQ(f.residualsSeries.y, residuals);
    // The memo lists the terms of the chosen formula, so the choice goes back to formula 1 before
    // comparing. Entries 3 and 4 are its constant and x lines; formula 3 has to be chosen again
    // for the last fit.
    f.SetChoice(ChoiceFormula1);
    EXPECT_EQ(f.RefreshMemo(false).mid(3, 2), before.mid(3, 2));  // coefficients unchanged
    f.SetChoice(ChoiceFormula1 + 2);
    f.to = 5;
    EXPECT_TRUE(f.BerechneFit());
}

TEST(FitData, LargestDeviationOffsetWithinTheRange)
{
    std::vector<double> x = Range(1, 1, 25), y = x;
    y[7] += 5;  // point 8
    FitData f;
    f.AddSeries(x, y);
    f.from = 5;
    f.to = 20;
    ASSERT_TRUE(f.BerechneFit());
    // maxPoint counts from 0 at the first point of the range, not of the data: point 8 in a range
    // from 5 gives 8 - 5 = 3. The memo prints the same offset.
    EXPECT_EQ(f.maxPoint, 3);
    EXPECT_TRUE(f.RefreshMemo(false).contains(QStringLiteral("At point number :\t3")));
}

TEST(FitData, Transforms)
{
    const double e = std::exp(1.0);
    // nullStart subtracts the first value after the transform: the reciprocals 0.5, 0.25, 0.2
    // become 0, -0.25, -0.3. StartAtZero subtracts the smallest value instead, so 5, 3, 7 becomes
    // 2, 0, 4.
    struct Case {
        const char* name;
        std::vector<double> v;
        int mod;
        double factor;
        bool nullStart;
        std::vector<double> expected;
    } cases[] = {
        {"square root x2", {1, 4, 9}, SquareRoot, 2, false, {2, 4, 6}},
        {"square root x2 from origin", {1, 4, 9}, SquareRoot, 2, true, {0, 2, 4}},
        {"ln with floor", {0, 1, e}, Ln, 1, false, {-74, 0, 1}},
        {"reciprocal from origin", {2, 4, 5}, Reciprocal, 1, true, {0, -0.25, -0.3}},
        {"reciprocal near zero repeats", {2, 1e-9, 4}, Reciprocal, 1, false, {0.5, 0.5, 0.25}},
        {"square", {-2, 3, 1}, Square, 0.5, false, {2, 4.5, 0.5}},
        {"start at 0", {5, 3, 7}, StartAtZero, 1, false, {2, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> rows;
        // Both columns hold the same values, so one expected list serves for X and for Y.
        for (double v : c.v) rows.push_back({v, v});
        for (bool onY : {false, true}) {
            FitData f;
            // Loading comes first because LoadMatrix resets the transforms. The settings made
            // after it reach the series through BuildSeries.
            ASSERT_TRUE(f.LoadMatrix(rows, 2));
            (onY ? f.yMod : f.xMod) = c.mod;
            (onY ? f.yFactor : f.xFactor) = c.factor;
            f.nullStart = c.nullStart;
            f.BuildSeries();
            const std::vector<double>& got = onY ? f.dataSeries.y : f.dataSeries.x;
            ASSERT_EQ(got.size(), c.expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], c.expected[i], 1e-14) << (onY ? "Y " : "X ") << i;
            if (onY && c.mod == StartAtZero) {
                EXPECT_EQ(f.dataSeriesShow.y, c.expected);
                // rangeSeries holds just the two end points of the range, here the first and last
                // of 2, 0, 4.
                EXPECT_EQ(f.rangeSeries.y, (std::vector<double>{2, 4}));
            }
            if (!onY && c.nullStart) {
                // This is not simply the smallest X: in the reciprocal case X falls from 0 to
                // -0.3, and minfitdepth is still 0.
                EXPECT_EQ(f.minfitdepth, 0);
            }
        }
    }
}

TEST(FitData, RangeOnlyAndColumnsOfANewFile)
{
    std::vector<std::vector<double>> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({double(i), double(i * i), 1, 2, double(-i)});
    FitData f;
    ASSERT_TRUE(f.LoadMatrix(ten, 5));
    // Columns count from 0, so 4 is the fifth column, which holds -i. X therefore falls along the
    // data.
    f.xColumn = 4;
    f.showRangeOnly = true;
    f.from = 3;
    f.to = 5;
    f.BuildSeries();
    EXPECT_EQ(f.dataSeries.size(), 10u);
    EXPECT_EQ(f.dataSeriesShow.size(), 3u);
    EXPECT_EQ(f.rangeSeries.size(), 2u);
    // Points 3 to 5 have X = -2, -3, -4. The limits are ordered by value, not by point number, so
    // the minimum comes from the last point of the range.
    EXPECT_EQ(f.minfitdepth, -4);
    EXPECT_EQ(f.maxfitdepth, -2);

    // A three-column file: X back to column 1, Y keeps column 2; transforms reset before building.
    f.xMod = Square;
    std::vector<std::vector<double>> three = {{1, 2, 3}, {4, 5, 6}};
    ASSERT_TRUE(f.LoadMatrix(three, 3));
    EXPECT_EQ(f.xColumn, 0);
    EXPECT_EQ(f.yColumn, 1);
    EXPECT_EQ(f.xMod, NoAction);
    EXPECT_FALSE(f.showRangeOnly);
    // Had Square still been active during the build, X would read 1, 16.
    EXPECT_EQ(f.dataSeries.x, (std::vector<double>{1, 4}));
    EXPECT_EQ(f.from, 1);
    EXPECT_EQ(f.to, 2);
}

TEST(FitData, SplineThroughUnsortedDataAndRefusedShortData)
{
    // Unsorted, with a repeated X whose points merge at their mean Y.
    const std::vector<double> x = {3, 1, 4, 2, 5, 2}, y = {9, 1, 16, 3, 25, 5};
    FitData f;
    ASSERT_TRUE(f.AddSeries(x, y));
    f.SetChoice(ChoiceSpline);
    ASSERT_TRUE(f.BerechneFit());
    ASSERT_GT(f.fitSeriesShow.size(), 40u);
    const double knots[][2] = {{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}};
    for (const auto& k : knots) {
        EXPECT_NEAR(f.FitValue(k[0]), k[1], 1e-12) << k[0];
        // The knot's X is compared exactly, so the drawn curve must contain each knot itself and
        // not just pass near it. X = 2 occurs with Y = 3 and 5 and is expected once, at 4.
        bool drawn = false;
        for (std::size_t i = 0; i < f.fitSeriesShow.size(); ++i)
            drawn |= f.fitSeriesShow.x[i] == k[0] && std::fabs(f.fitSeriesShow.y[i] - k[1]) < 1e-12;
        EXPECT_TRUE(drawn) << k[0];
    }
    // A straight line stays straight through its continuation to 0.
    FitData line;
    line.AddSeries({1, 2, 3, 4, 5}, {3, 5, 7, 9, 11});
    line.SetChoice(ChoiceSpline);
    // Extrapolate runs the fit itself, so no BerechneFit is needed before it. The data follow y =
    // 2x + 1, which gives 1 at X = 0.
    EXPECT_NEAR(line.Extrapolate().value(), 1, 1e-12);

    // Fewer than two points: refused, the previous data stay.
    EXPECT_FALSE(f.AddSeries({1}, {2}));
    EXPECT_EQ(f.lastMessage, QStringLiteral("FitMath_NotEnoughData"));
    EXPECT_EQ(f.Rows(), 6);
    EXPECT_FALSE(f.LoadMatrix({{1, 2}}, 2));
    EXPECT_EQ(f.Rows(), 6);
}

TEST(FitData, MissingCoefficientsReadAsZero)
{
    FitData f;  // no data: a formula entered with fewer coefficients than terms
    f.SetChoice(ChoiceFormula1 + 2);
    f.fitFunct = 3;
    f.c1 = {1, 2};
    // With fitRead set, BerechneFit draws the curve from the coefficients in c1 instead of
    // fitting, so it succeeds without data. The X limits have to be given by hand, as there are no
    // points to take them from.
    f.fitRead = true;
    f.minfitdepth = 0;
    f.maxfitdepth = 2;
    ASSERT_TRUE(f.BerechneFit());
    EXPECT_DOUBLE_EQ(f.fitSeriesShow.y.back(), 5);  // 1 + 2 x at x = 2
    const QStringList memo = f.RefreshMemo(false);
    EXPECT_EQ(memo[5], QStringLiteral("x^2:\t0"));
    EXPECT_EQ(memo[6], QStringLiteral("x^3:\t0"));
}

TEST(FitData, FormulaWithoutAValueAtZeroIsNotExtrapolated)
{
    // y = 2 + 3x + 4/x: formula 20 gives it back, but has no value at X = 0; the curve stays over the
    // data, the value is refused with its message.
    FitData f;
    const std::vector<double> x = Range(1, 1, 10);
    std::vector<double> y;
    for (double v : x) y.push_back(2 + 3 * v + 4 / v);
    ASSERT_TRUE(f.AddSeries(x, y));
    f.SetChoice(ChoiceFormula1 + 19);
    // The fit inside Extrapolate succeeds and only the value at 0 is refused, which is why c1 and
    // fitDone are filled afterwards. The lower limit stays at 1 instead of being widened to 0.
    EXPECT_FALSE(f.Extrapolate().has_value());
    EXPECT_EQ(f.lastMessage, QStringLiteral("FitForm_NoValueAtZero"));
    // lastMessage carries the name of a resource string, not its text, so the name must be one
    // that can be looked up.
    EXPECT_NE(RessourceStringUnit::FindResString(f.lastMessage), nullptr);
    ASSERT_EQ(f.c1.size(), 3u);
    EXPECT_NEAR(f.c1[2], 4, 1e-9);
    EXPECT_EQ(f.minfitdepth, 1);
    EXPECT_EQ(f.fitSeriesShow.x.front(), 1);
    ASSERT_TRUE(f.fitDone);

    // A start from formula 1 takes the fit of formula 20 away with it: nothing drawn for a formula
    // the list no longer shows. The data stay.
    f.ResetFormula();
    EXPECT_EQ(f.fitFunct, 1);
    EXPECT_EQ(f.c1, (FitMath::TCoefficientArray{0, 1}));
    EXPECT_EQ(f.fitSeriesShow.size(), 0u);
    EXPECT_EQ(f.residualsSeries.size(), 0u);
    EXPECT_FALSE(f.fitDone);
    EXPECT_FALSE(f.fitRead);
    EXPECT_EQ(f.Rows(), 10);
    EXPECT_EQ(f.RefreshMemo(!f.fitDone), QStringList{RessourceStringUnit::FitForm_NoCalculation});
}

TEST(FitData, RangeEndsByDoubleClick)
{
    // position counts from 0 while from and to count from 1, so an accepted position 6 becomes end
    // 7. A refused pick leaves the old end in place.
    struct Case {
        bool leftEnd;
        int from, to, position;
        bool accepted;
        int newEnd;
    } cases[] = {
        {true, 1, 10, 7, false, 1},  // p >= To - 3
        {true, 1, 10, 6, true, 7},
        {false, 3, 12, 6, false, 12},  // p <= From + 3
        {false, 3, 12, 7, true, 8},
    };
    for (const Case& c : cases) {
        FitData f;
        f.AddSeries(Range(0, 0.5, 12), Range(1, 1, 12));
        f.SetTo(c.to);
        f.SetFrom(c.from);
        const Tensoria::Status s = f.PickRangeEnd(c.position, c.leftEnd);
        EXPECT_EQ(bool(s), c.accepted) << c.position;
        EXPECT_EQ(c.leftEnd ? f.from : f.to, c.newEnd) << c.position;
        if (!c.accepted) {
            EXPECT_EQ(f.lastMessage, QStringLiteral("FitForm_TooClose"));
        } else {
            // Entry 0 of rangeSeries is the left end and entry 1 the right. X runs in steps of 0.5
            // from 0, so position 6 lies at X = 3.
            EXPECT_EQ(c.leftEnd ? f.rangeSeries.x[0] : f.rangeSeries.x[1], 0.5 * c.position);
        }
    }
    // Showing the range only: the shown position maps back to the point of the full data.
    FitData g;
    g.AddSeries(Range(0, 1, 20), Range(0, 1, 20));
    g.SetFrom(5);
    g.SetShowRangeOnly(true);
    EXPECT_EQ(g.dataSeriesShow.size(), 16u);
    ASSERT_TRUE(g.PickRangeEnd(2, true));  // shown position 2 is point 7
    EXPECT_EQ(g.from, 7);
    // X is the point number minus 1, so 4 belongs to point 5, the start of the range before the
    // pick. Point 7 would be at 6: the pick moves from but not the start of the drawn curve.
    EXPECT_EQ(g.fitSeriesShow.x.front(), 4);
}

TEST(FitData, DataFileReadAndFailedRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("d.txt"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\t10\t100\r\n2\t20\t200\r\n3\t30\t300\r\n");
    // Closing writes the buffered text to disk, so it must come before ReadDataFile opens the same
    // path.
    f.close();
    Parameter::TImportStructure import;
    import.Delimiter = u'\t';
    FitData d;
    d.xMod = Ln;  // reset by the new file
    QStringList titles;
    ASSERT_TRUE(d.ReadDataFile(name, 1, import, titles));
    EXPECT_EQ(d.Rows(), 3);
    EXPECT_EQ(d.Cols(), 3);
    EXPECT_EQ(d.xMod, NoAction);
    EXPECT_EQ(d.dataSeries.y, (std::vector<double>{10, 20, 30}));
    EXPECT_TRUE(d.dataRead);
    EXPECT_FALSE(d.ReadDataFile(dir.filePath(QStringLiteral("missing.txt")), 1, import, titles));
    // dataRead reports the outcome of the latest read, not whether data are present: it is false
    // here while the series is still filled.
    EXPECT_FALSE(d.dataRead);
    EXPECT_EQ(d.dataSeries.size(), 3u);  // the previous series stay
}
