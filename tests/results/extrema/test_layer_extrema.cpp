// Refinement of per-layer extrema along lines and on maps, the rows they give, and the headless
// rules of the position and step buttons and the measuring cursor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "FieldSource.h"
#include "LayerExtrema.h"
#include "support/ModelBuilder.h"
#include "NoLayer.h"
#include "Parameter.h"

using namespace LayerExtrema;

namespace {

// What a line pass records: the smallest and largest sampled value per layer with positions.
void SampleLine(const Parameter::Model& m, const LineValue& f, double lo, double hi, Record& rec)
{
    rec.reset(m.schichten);
    for (int i = 0; i < m.LinePoints; ++i) {
        const double u = lo + (hi - lo) * i / (m.LinePoints - 1);
        int k = 0;
        if (m.schnitt == Parameter::XY || m.schnitt == Parameter::RF)
            while (k < m.schichten && u <= m.hh[k + 1]) ++k;
        const double v = f(u);
        if (v > rec.vmax[k]) rec.vmax[k] = v, rec.pmaxX[k] = u;
        if (v < rec.vmin[k]) rec.vmin[k] = v, rec.pminX[k] = u;
    }
}

// A lateral line along R from 0 to 10 µm with 11 points: s0 = 0.1 µm.
Parameter::Model RLine()
{
    Parameter::Model m;
    m.schnitt = Parameter::RZ;
    m.GraphMode = 0;
    m.Pmin.R = 0, m.Pmax.R = 10;
    m.LinePoints = 11;
    m.hh = {1e12, 0};
    return m;
}

// Hertz contact of the standard parameters: diamond (1140 GPa, 0.07) on steel (200 GPa, 0.3),
// sphere of 10 µm radius at 50 mN.
NoLayer::Setup HertzSetup(double& a, double& p0)
{
    Parameter::Paramtyp par;
    par.radius = 10;
    par.Fn = 50;
    const NoLayer::ContactResult c = NoLayer::Setup(par, 200, 1140, 0.3, 0.07).WithContact(1, 50, 10);
    // Closed form (Johnson, Contact Mechanics ch. 4): 1/E* = Σ(1 − ν²)/E, a³ = 3FR/(4E*), p0 = 3F/(2πa²).
    const double Estar = 1 / ((1 - 0.09) / 200 + (1 - 0.0049) / 1140);
    a = std::cbrt(3 * 50 * 10 / (4 * Estar));
    p0 = 3 * 50 / (2 * std::numbers::pi * a * a);
    EXPECT_NEAR(c.ak, a, 1e-6 * a);
    return c.setup;
}

// Johnson's axis field (eq. 3.45): the largest von Mises stress |σr − σz| / p0 and its depth / a.
void AxisReference(double& peak, double& depth)
{
    peak = 0;
    for (int k = 1; k <= 200000; ++k) {
        const double zeta = k * 1e-5;
        const double sz = -1 / (1 + zeta * zeta);
        const double sr = -1.3 * (1 - zeta * std::atan(1 / zeta)) + 0.5 / (1 + zeta * zeta);
        if (std::fabs(sr - sz) > peak) peak = std::fabs(sr - sz), depth = zeta;
    }
}

}  // namespace

TEST(LayerExtrema, LineClimbsEndAtTheExtremumOfSyntheticFields)
{
    const double s0 = 0.1;
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double uMax, uMin;      // the true extrema on [0, 10]
        double plateauMax = 0;  // > 0: the maximum is any point of [uMax, plateauMax]
    } cases[] = {
        {"inner parabola", [](double u) { return 5 - (u - 4.237) * (u - 4.237); }, 4.237, 10},
        {"inner parabola, minimum", [](double u) { return (u - 6.5432) * (u - 6.5432); }, 0, 6.5432},
        {"rising to the far end", [](double u) { return std::exp(0.3 * u); }, 10, 0},
        {"falling to the far end", [](double u) { return -u * u * u; }, 0, 10},
        {"plateau", [](double u) { return std::min(u, 3.3333); }, 3.3333, 0, 10},
        // Peaks and troughs where tan(2.05u) = 0.02/2.05; the last ones inside the range are the largest.
        {"growing cosine", [](double u) { return std::cos(2.05 * u) * std::exp(0.02 * u); },
         (std::atan(0.02 / 2.05) + 6 * std::numbers::pi) / 2.05,
         (std::atan(0.02 / 2.05) + 5 * std::numbers::pi) / 2.05},
    };
    for (const Case& c : cases) {
        Parameter::Model m = RLine();
        Record rec;
        SampleLine(m, c.f, 0, 10, rec);
        const double sampledMax = rec.vmax[0], sampledMin = rec.vmin[0];
        const Tensoria::Status st = RefineLine(m, c.f, rec);
        EXPECT_TRUE(st.ok()) << c.name;
        EXPECT_GT(st.iterations, 0) << c.name;
        if (c.plateauMax > 0) {
            EXPECT_GE(rec.pmaxX[0], c.uMax - s0 / 100) << c.name;
        } else {
            EXPECT_NEAR(rec.pmaxX[0], c.uMax, s0 / 100) << c.name;
        }
        EXPECT_NEAR(rec.pminX[0], c.uMin, s0 / 100) << c.name;
        EXPECT_GE(rec.vmax[0], sampledMax) << c.name;
        EXPECT_LE(rec.vmin[0], sampledMin) << c.name;
        EXPECT_DOUBLE_EQ(rec.vmax[0], c.f(rec.pmaxX[0])) << c.name;
        EXPECT_DOUBLE_EQ(rec.vmin[0], c.f(rec.pminX[0])) << c.name;
        EXPECT_TRUE(rec.pmaxX[0] >= 0 && rec.pmaxX[0] <= 10 && rec.pminX[0] >= 0 && rec.pminX[0] <= 10) << c.name;
    }
}

TEST(LayerExtrema, RepeatedPressesTerminateWithExtremaAtOrNearTheEnds)
{
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> centre(-0.3, 0.3), curvature(0.1, 20);
    const double s0 = 0.1;
    for (int line = 0; line < 3000; ++line) {
        // Centre within 0.3 µm of either end, inside or beyond the range.
        const double c = (line % 2 ? 10 : 0) + centre(rng), k = curvature(rng);
        const auto f = [c, k](double u) { return -k * (u - c) * (u - c); };
        Parameter::Model m = RLine();
        Record rec;
        SampleLine(m, f, 0, 10, rec);
        const double sampled = rec.vmax[0];
        for (int press = 0; press < 2; ++press) {
            const Tensoria::Status st = RefineLine(m, f, rec);
            ASSERT_TRUE(st.ok()) << line;
            ASSERT_LT(st.iterations, 200) << line;  // a few steps per pass, never the cap
        }
        ASSERT_NEAR(rec.pmaxX[0], std::clamp(c, 0.0, 10.0), s0 / 100) << line;
        ASSERT_GE(rec.vmax[0], sampled) << line;
    }
}

TEST(LayerExtrema, DepthLinesRefineEveryLayerWithinItsInterfaces)
{
    // Coating 0..1 µm, coating 1..3 µm, substrate below; the field rises with depth, so every layer's
    // maximum lies at its bottom interface and its minimum at its top.
    Parameter::Model m;
    m.schichten = 2;
    m.hh = {1e12, 3, 1, 0};
    m.schnitt = Parameter::XY;
    m.Pmin.Z = 0, m.Pmax.Z = 5;
    m.LinePoints = 26;  // s0 = 0.02
    const LineValue f = [](double z) { return z + 0.1 * std::sin(z); };
    Record rec;
    SampleLine(m, f, 0, 5, rec);
    const double s0 = 0.02;
    ASSERT_TRUE(RefineLine(m, f, rec).ok());
    const double bottoms[] = {5, 3, 1}, tops[] = {3, 1, 0};
    for (int k = 0; k <= 2; ++k) {
        EXPECT_LE(rec.pmaxX[k], bottoms[k]) << k;
        EXPECT_GE(rec.pmaxX[k], bottoms[k] - s0 / 100) << k;
        EXPECT_GE(rec.pminX[k], tops[k]) << k;
        EXPECT_LE(rec.pminX[k], tops[k] + s0 / 100) << k;
    }
}

TEST(LayerExtrema, HertzVonMisesPeakOnTheAxisLineAndOnAMap)
{
    double a = 0, p0 = 0, peak = 0, depth = 0;
    const NoLayer::Setup hertz = HertzSetup(a, p0);
    AxisReference(peak, depth);
    ASSERT_NEAR(peak, 0.620, 1e-3);
    EXPECT_NEAR(peak * p0, 9.222, 0.003 * 9.222);
    EXPECT_NEAR(depth * a, 0.609, 0.003 * 0.609);
    const FindMinMax::PointEvaluator vonMises = [&hertz](double r, double z, double f) {
        return hertz.Value(1, 13, r, z, f, false);
    };

    // The Cartesian depth line through the axis, 50 points from the surface to 3 µm.
    Parameter::Model m;
    m.schnitt = Parameter::XY;
    m.hh = {1e12, 0};
    m.Par.ak = a;
    m.Pmin.Z = 0.01, m.Pmax.Z = 3;
    m.LinePoints = 50;
    const LineValue line = LineEvaluator(m, vonMises);
    Record rec;
    SampleLine(m, line, m.Pmin.Z, m.Pmax.Z, rec);
    ASSERT_TRUE(RefineLine(m, line, rec).ok());
    EXPECT_NEAR(rec.vmax[0], peak * p0, 0.003 * peak * p0);
    EXPECT_NEAR(rec.pmaxX[0], depth * a, 0.003 * depth * a);

    // An XZ map over ±2a and 0..2a, sampled on 21 × 21 points.
    m.GraphMode = 1;
    m.schnitt = Parameter::XZ;
    m.Pmin.X = -2 * a, m.Pmax.X = 2 * a, m.Pmin.Z = 0, m.Pmax.Z = 2 * a;
    rec.reset(0);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double x = m.Pmin.X + i * 0.2 * a, z = 0.01 + j * 0.1 * a;
            const double v = vonMises(std::fabs(x), z, x < 0 ? std::numbers::pi : 0);
            if (v > rec.vmax[0]) rec.vmax[0] = v, rec.pmaxX[0] = x, rec.pmaxY[0] = z;
            if (v < rec.vmin[0]) rec.vmin[0] = v, rec.pminX[0] = x, rec.pminY[0] = z;
        }
    const double sampled = rec.vmax[0];
    const Tensoria::Status st = RefineMap(m, vonMises, rec);
    EXPECT_GT(st.iterations, 0);
    EXPECT_GE(rec.vmax[0], sampled);
    EXPECT_NEAR(rec.vmax[0], peak * p0, 0.003 * peak * p0);
    EXPECT_NEAR(rec.pmaxY[0], depth * a, 0.003 * depth * a);
    EXPECT_NEAR(rec.pmaxX[0], 0, 0.01 * a);
}

TEST(LayerExtrema, MapSearchUsesTheQuantityShown)
{
    double a = 0, p0 = 0;
    const NoLayer::Setup hertz = HertzSetup(a, p0);  // the reference, set up on its own
    // The graph window's path: the solver set up from the pass's model, deviatoric σzz shown.
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .substrate(200, 0.3, 1e6)
                             .indenter(1140, 0.07)
                             .sphere(10)
                             .load(50, 0)
                             .mode(Parameter::cmContact)
                             .build();
    m.GraphMode = 2;
    m.schnitt = Parameter::RZ;
    m.stress = 3;  // σzz
    m.Pmin.R = 0, m.Pmax.R = 2 * a, m.Pmin.Z = 0, m.Pmax.Z = 2 * a;
    m.SubtractHyd = true;
    const Results::FieldSource source = Results::MakeFieldSource(m);
    ASSERT_TRUE(source.status.ok());
    EXPECT_NEAR(source.par.ak, a, 1e-6 * a);
    m.Par = source.par;  // the pass's snapshot holds the contact it found
    const FindMinMax::PointEvaluator shown = source.factory();
    // Deviatoric σzz = σzz − (σrr + σθθ + σzz)/3, from the full components.
    const double r = 0.4 * a, z = 0.3 * a;
    const double dev =
        hertz.Value(1, 3, r, z, 0, false) -
        (hertz.Value(1, 1, r, z, 0, false) + hertz.Value(1, 2, r, z, 0, false) + hertz.Value(1, 3, r, z, 0, false)) / 3;
    EXPECT_NEAR(shown(r, z, 0), dev, 1e-9 * p0);
    EXPECT_GT(std::fabs(shown(r, z, 0) - hertz.Value(1, 3, r, z, 0, false)), 0.01 * p0);

    Record rec;
    rec.reset(0);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const double x = i * 0.2 * a, y = 0.01 + j * 0.2 * a, v = shown(x, y, 0);
            if (v > rec.vmax[0]) rec.vmax[0] = v, rec.pmaxX[0] = x, rec.pmaxY[0] = y;
            if (v < rec.vmin[0]) rec.vmin[0] = v, rec.pminX[0] = x, rec.pminY[0] = y;
        }
    const double mapMax = rec.vmax[0];
    const Record sampled = rec;
    ASSERT_GT(RefineMap(m, source.factory, rec).iterations, 0);
    EXPECT_GE(rec.vmax[0], mapMax);
    // The same search straight on the deviatoric field.
    const double d = 2 * a / 100;
    double x = sampled.pmaxX[0] + d, y = 1.05 * sampled.pmaxY[0], value = 0;
    int evaluations = 0;
    FindMinMax::FindMinimum(shown, Parameter::RZ, {0, 0, 2 * a, a}, true, 0, x, y, value, evaluations);
    EXPECT_DOUBLE_EQ(rec.vmax[0], std::max(value, mapMax));
}

TEST(LayerExtrema, SearchesAreBoundedAndCancellable)
{
    Parameter::Model m = RLine();
    const LineValue f = [](double u) { return u; };
    Record empty;
    EXPECT_EQ(RefineLine(m, f, empty).code, Tensoria::StatusCode::BadInput);  // before any pass
    EXPECT_EQ(RefineMap(
                  m, [](double, double, double) { return 0.0; }, empty)
                  .code,
              Tensoria::StatusCode::BadInput);
    empty.reset(0);
    EXPECT_EQ(RefineLine(m, f, empty).code, Tensoria::StatusCode::BadInput);  // no layer reached

    Record rec;
    SampleLine(m, f, 0, 10, rec);
    rec.pmaxX[0] = 0, rec.vmax[0] = f(0);  // far from the maximum: the climb must walk
    Control capped;
    capped.stepsPerPass = 5;
    const Tensoria::Status st = RefineLine(m, f, rec, capped);
    EXPECT_EQ(st.code, Tensoria::StatusCode::NoConvergence);
    EXPECT_LE(st.iterations, 3 * 2 * (5 + 1) * 2);

    Tensoria::Feedback fb;
    fb.cancel();
    Control cancelled;
    cancelled.feedback = &fb;
    SampleLine(m, f, 0, 10, rec);
    EXPECT_EQ(RefineLine(m, f, rec, cancelled).code, Tensoria::StatusCode::Cancelled);

    Tensoria::Feedback budget(40);
    Control limited;
    limited.feedback = &budget;
    m.GraphMode = 1;
    m.Pmin.Z = 0, m.Pmax.Z = 5;
    rec.reset(0);
    rec.vmax[0] = 1, rec.pmaxX[0] = 5, rec.pmaxY[0] = 1;
    rec.vmin[0] = 0, rec.pminX[0] = 5, rec.pminY[0] = 1;
    m.Par.ak = 3;
    const Tensoria::Status ms = RefineMap(
        m, [](double r, double z, double) { return std::sin(r) * std::cos(z); }, rec, limited);
    EXPECT_EQ(ms.code, Tensoria::StatusCode::Cancelled);
    EXPECT_LT(ms.iterations, 60);
}

TEST(LayerExtrema, RowsTakeTheRefinedRecordInMicrometresAndRadians)
{
    Record rec;
    rec.reset(2);
    for (int k = 0; k < 3; ++k) {
        rec.pmaxX[k] = 1 + k, rec.pmaxY[k] = 0.5 + k, rec.vmax[k] = 10 + k;
        rec.pminX[k] = -1 - k, rec.pminY[k] = 0.25 + k, rec.vmin[k] = -10 - k;
    }
    Parameter::Model m;
    m.schichten = 2;
    m.aPos = {0.0, 1.0, 0.7, 2.0, 0.3};

    // A lateral line along X at Y = 1, Z = 0.7: two rows from the lowest layer, maximum first.
    m.GraphMode = 0;
    m.schnitt = Parameter::XZ;
    std::vector<Point> rows = ExtremaRows(m, rec);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].r, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(rows[0].f, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(rows[0].z, 0.7);
    EXPECT_DOUBLE_EQ(rows[1].r, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(rows[1].f, 3 * std::numbers::pi / 4);

    // A cylindrical depth line: every layer's pair, the substrate first.
    m.schnitt = Parameter::RF;
    rows = ExtremaRows(m, rec);
    ASSERT_EQ(rows.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(rows[2 * k].z, rec.pmaxX[k]);
        EXPECT_DOUBLE_EQ(rows[2 * k + 1].z, rec.pminX[k]);
        EXPECT_DOUBLE_EQ(rows[2 * k].r, 2.0);
        EXPECT_DOUBLE_EQ(rows[2 * k].f, 0.3);
    }

    // A vertical RZ map with two coatings: six rows, the top coating first, maximum before minimum.
    m.GraphMode = 1;
    m.schnitt = Parameter::RZ;
    rows = ExtremaRows(m, rec);
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const int k = 2 - i;
        EXPECT_DOUBLE_EQ(rows[2 * i].r, rec.pmaxX[k]);
        EXPECT_DOUBLE_EQ(rows[2 * i].z, rec.pmaxY[k]);
        EXPECT_DOUBLE_EQ(rows[2 * i + 1].r, rec.pminX[k]);
        EXPECT_DOUBLE_EQ(rows[2 * i + 1].z, rec.pminY[k]);
        EXPECT_DOUBLE_EQ(rows[2 * i].f, 0.3);
    }
    // A layer the map did not reach, and one beyond the record, add nothing.
    rec.vmax[1] = -1e32;
    m.schichten = 3;
    EXPECT_EQ(ExtremaRows(m, rec).size(), 4u);
    m.GraphMode = 3;
    EXPECT_TRUE(ExtremaRows(m, rec).empty());
}

TEST(LayerExtrema, CursorPointPerLineAndPlane)
{
    using Parameter::Tschnitt;
    const double X = 3, Y = 4, Z = 0.5, x = 1.5, y = 0.8;
    const double rx = std::hypot(x, Y), fx = std::atan2(Y, x);
    const struct {
        Tschnitt s;
        bool contour;
        double r, f, z;
    } rows[] = {
        {Parameter::XZ, false, rx, fx, Z},
        {Parameter::YZ, false, std::hypot(X, x), std::atan2(x, X), Z},
        {Parameter::XY, false, 5, std::atan2(4.0, 3.0), x},
        {Parameter::RZ, false, x, Y, Z},
        {Parameter::FZ, false, X, x, Z},
        {Parameter::RF, false, X, Y, x},
        {Parameter::XZ, true, rx, fx, y},
        {Parameter::YZ, true, std::hypot(X, x), std::atan2(x, X), y},
        {Parameter::XY, true, std::hypot(x, y), std::atan2(y, x), Z},
        {Parameter::RZ, true, x, Y, y},
        {Parameter::FZ, true, X, x, y},
        {Parameter::RF, true, x, y, Z},
    };
    for (const auto& r : rows) {
        const Point p = CursorPoint(r.s, r.contour, x, y, X, Y, Z);
        EXPECT_DOUBLE_EQ(p.r, r.r) << int(r.s) << r.contour;
        EXPECT_DOUBLE_EQ(p.f, r.f) << int(r.s) << r.contour;
        EXPECT_DOUBLE_EQ(p.z, r.z) << int(r.s) << r.contour;
    }
}

TEST(LayerExtrema, StepSizeAndPositionButtons)
{
    const struct {
        double from;
        bool up;
        double to;
    } steps[] = {{0.1, true, 0.2},     {0.1, false, 0.001}, {10, true, 10}, {0.001, false, 0.001},
                 {0.005, true, 0.006}, {0.05, false, 0.04}, {1, true, 2},   {9.5, true, 10},
                 {0.5, false, 0.4},    {12, true, 10},      {12, false, 12}};
    for (const auto& s : steps) EXPECT_NEAR(ChangeStepSize(s.from, s.up), s.to, 1e-12) << s.from << " " << s.up;
    EXPECT_EQ(AcceptStepSize(2.5, 0.1), 2.5);
    EXPECT_EQ(AcceptStepSize(0.0005, 0.1), 0.1);
    EXPECT_EQ(AcceptStepSize(11, 0.1), 0.1);
    EXPECT_EQ(AcceptStepSize(std::nan(""), 0.1), 0.1);

    // Length unit nm (factor 1000), edit limits −5000 .. 5000 nm: a press moves 0.1 µm, +100 shown.
    PositionStep p = StepPosition(1.0, 0.1, true, -5000, 5000, 1000);
    EXPECT_NEAR(p.coordinate, 1.1, 1e-12);
    EXPECT_NEAR(p.shown, 1100, 1e-9);
    EXPECT_TRUE(p.changed);
    // At the limit: the step stops there, the next one changes nothing.
    p = StepPosition(4.95, 0.1, true, -5000, 5000, 1000);
    EXPECT_NEAR(p.coordinate, 5, 1e-12);
    EXPECT_NEAR(p.shown, 5000, 1e-9);
    EXPECT_TRUE(p.changed);
    p = StepPosition(p.coordinate, 0.1, true, -5000, 5000, 1000);
    EXPECT_FALSE(p.changed);
    // µm, the lower limit.
    p = StepPosition(-4.95, 0.1, false, -5, 5, 1);
    EXPECT_DOUBLE_EQ(p.coordinate, -5);
    EXPECT_FALSE(StepPosition(-5, 0.1, false, -5, 5, 1).changed);
}
