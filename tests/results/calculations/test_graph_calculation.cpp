// The graph window's line and map calculations: the point tables with a stub solver, the serial
// sweep (extremes, layers, mean, filter), Stop, the uz retry, thread independence and the Hertz
// field against its closed form.

#include "AccuracyCheck.h"
#include "LineCalculation.h"
#include "LoadDepth.h"
#include "MapCalculation.h"
#include "ParameterUnits.h"
#include "SeriesOrder.h"
#include "StressTensor.h"
#include "SweepTally.h"

#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

using namespace Results;
using Parameter::TPosition;

constexpr double kPi = 3.141592653589793;

// A stub whose value tells where it was evaluated.
double Code(double r, double z, double f) { return r + 100 * z + 10000 * f; }
EvaluatorFactory CodeFactory()
{
    return [] { return PointEvaluator(Code); };
}

TEST(MapCalculation, PointTablesOfAllPlanes)
{
    const TPosition lo{-2, -3, 0, 0, 0}, hi{4, 5, 6, 8, 7};
    const TPosition p0{0.5, -0.7, 1.5, 2.5, 0.3};
    struct Case {
        Parameter::Tschnitt plane;
        double o0, o1, i0, i1;  // outer and inner range
        std::function<void(double o, double i, double& r, double& z, double& f)> solverPoint;
    };
    const Case cases[] = {
        {Parameter::XZ, -2, 4, 0, 6,
         [&](double x, double z, double& r, double& zz, double& f) {
             r = std::hypot(x, p0.Y);
             zz = z;
             f = std::atan2(p0.Y, x);
         }},
        {Parameter::YZ, -3, 5, 0, 6,
         [&](double y, double z, double& r, double& zz, double& f) {
             r = std::hypot(p0.X, y);
             zz = z;
             f = std::atan2(y, p0.X);
         }},
        {Parameter::XY, -2, 4, -3, 5,
         [&](double x, double y, double& r, double& zz, double& f) {
             r = std::hypot(x, y);
             zz = p0.Z;
             f = std::atan2(y, x);
         }},
        {Parameter::RZ, 0, 8, 0, 6,
         [&](double rr, double z, double& r, double& zz, double& f) {
             r = rr;
             zz = z;
             f = p0.F;
         }},
        {Parameter::FZ, 0, 7, 0, 6,
         [&](double ff, double z, double& r, double& zz, double& f) {
             r = p0.R;
             zz = z;
             f = ff;
         }},
        // Radius 0 is computed at 1e-5, an angle beyond a full turn just under it.
        {Parameter::RF, 0, 8, 0, 7,
         [&](double rr, double ff, double& r, double& zz, double& f) {
             r = std::max(rr, 1e-5);
             zz = p0.Z;
             f = ff > 2 * kPi ? 6.283185307178586 : ff;
         }},
    };
    Tensoria::WorkerPool pool(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.plane));
        MapInput in;
        in.plane = c.plane;
        in.pmin = lo;
        in.pmax = hi;
        in.pos = p0;
        in.points = {5, 5, 5, 5, 5};
        in.hh = {1e12, 0};
        const MapResult m = ComputeMap(in, CodeFactory(), pool);
        ASSERT_TRUE(m.status.ok());
        ASSERT_EQ(m.values.size(), 25u);
        for (int io = 0; io < 5; ++io)
            for (int ii = 0; ii < 5; ++ii) {
                const double o = c.o0 + io * (c.o1 - c.o0) / 4, i = c.i0 + ii * (c.i1 - c.i0) / 4;
                double r = 0, z = 0, f = 0;
                c.solverPoint(o, i, r, z, f);
                EXPECT_NEAR(m.values[std::size_t(io * 5 + ii)], Code(r, z, f), 1e-9) << io << " " << ii;
            }
        EXPECT_EQ(m.rowsDone, 5u);
    }
}

// Rows whose points share their radius and depth (mirror rows of a section through the axis, the
// azimuths of an FZ map, at most eight together) are evaluated together, point by point: every
// point once, in its place, and the mirror point right after its twin.
TEST(MapCalculation, RowsOfOneRadiusAreEvaluatedTogether)
{
    for (const auto plane : {Parameter::XZ, Parameter::YZ, Parameter::FZ, Parameter::RZ}) {
        SCOPED_TRACE(int(plane));
        MapInput in;
        in.plane = plane;
        in.pmin = {-4, -4, 0, 0, 0};
        in.pmax = {4, 4, 6, 8, 6};
        in.pos = {0, 0, 0, 2.5, 0};
        in.points = {9, 9, 4, 9, 11};
        in.hh = {1e12, 0};
        struct Call {
            double r, z, f;
        };
        std::vector<Call> calls;
        const EvaluatorFactory log = [&calls] {
            return PointEvaluator([&calls](double r, double z, double f) {
                calls.push_back({r, z, f});
                return Code(r, z, f);
            });
        };
        Tensoria::WorkerPool one(1);
        const MapResult m = ComputeMap(in, log, one);
        ASSERT_TRUE(m.status.ok());
        ASSERT_EQ(calls.size(), m.values.size());
        const std::size_t nI = m.inner.size();
        for (std::size_t io = 0; io < m.outer.size(); ++io)
            for (std::size_t ii = 0; ii < nI; ++ii) {
                const double o = m.outer[io], q = m.inner[ii];
                const double r = plane == Parameter::FZ ? 2.5 : std::fabs(o);
                double f = o;  // FZ
                if (plane == Parameter::RZ) f = 0;
                if (plane == Parameter::XZ) f = o < 0 ? kPi : 0;
                if (plane == Parameter::YZ) f = o < 0 ? -kPi / 2 : o > 0 ? kPi / 2 : 0;
                EXPECT_DOUBLE_EQ(m.values[io * nI + ii], Code(r, q, f)) << io << " " << ii;
            }
        // Points of one radius and depth follow one another: mirror pairs, FZ in eights; RZ alone.
        std::size_t repeats = 0;
        for (std::size_t k = 1; k < calls.size(); ++k)
            repeats += calls[k].r == calls[k - 1].r && calls[k].z == calls[k - 1].z;
        const std::size_t expected = plane == Parameter::FZ ? 4 * (7 + 2) : plane == Parameter::RZ ? 0 : 4 * 4;
        EXPECT_EQ(repeats, expected);
    }
}

// A range symmetric about the axis gives every column its mirror column at exactly the same
// radius, also where from + i·step would differ in the last bits (most of the 200 steps of ±3).
TEST(MapCalculation, SymmetricRangeMirrorsEveryColumnExactly)
{
    for (const int n : {200, 201}) {
        SCOPED_TRACE(n);
        MapInput in;
        in.plane = Parameter::XZ;
        in.pmin = {-3, 0, 0.001, 0, 0};
        in.pmax = {3, 0, 4, 0, 0};
        in.points = {n, 2, 3, 2, 2};
        in.hh = {1e12, 0};
        std::size_t calls = 0, repeats = 0;
        double lastR = -1, lastZ = -1;
        const EvaluatorFactory log = [&] {
            return PointEvaluator([&](double r, double z, double f) {
                repeats += r == lastR && z == lastZ;
                lastR = r, lastZ = z, ++calls;
                return Code(r, z, f);
            });
        };
        Tensoria::WorkerPool one(1);
        const MapResult m = ComputeMap(in, log, one);
        ASSERT_TRUE(m.status.ok());
        ASSERT_EQ(m.outer.size(), std::size_t(n));
        EXPECT_EQ(m.outer.front(), -3.0);
        EXPECT_EQ(m.outer.back(), 3.0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(m.outer[std::size_t(i)], -m.outer[std::size_t(n - 1 - i)]) << i;
            EXPECT_NEAR(m.outer[std::size_t(i)], -3.0 + 6.0 * i / (n - 1), 4e-15) << i;
        }
        EXPECT_EQ(calls, m.values.size());
        EXPECT_EQ(repeats, std::size_t(n / 2) * 3);  // one per mirror pair and depth
    }
}

TEST(MapCalculation, SweepTakesFirstOfEqualExtremesAndSkipsNonFiniteValues)
{
    // Values by point number; NaN and inf at the punch edge or under a point force.
    const double vals[] = {
        1, 3, 3, std::numeric_limits<double>::infinity(), -2, -2, std::numeric_limits<double>::quiet_NaN(), 0, 0};
    MapInput in;
    in.plane = Parameter::RZ;
    in.pmin = {0, 0, 0, 0, 0};
    in.pmax = {0, 0, 2, 2, 0};
    in.points = {3, 3, 3, 3, 3};
    in.hh = {1e12, 0};
    auto factory = [&] {
        return PointEvaluator(
            [&](double r, double z, double) { return vals[std::size_t(std::lround(r) * 3 + std::lround(z))]; });
    };
    Tensoria::WorkerPool pool(2);
    const MapResult m = ComputeMap(in, factory, pool);
    EXPECT_EQ(m.imax, 2u);
    EXPECT_EQ(m.imin, 5u);
    EXPECT_EQ(m.smax, 3);
    EXPECT_EQ(m.smin, -2);
    EXPECT_EQ(m.counted, 7u);
    EXPECT_DOUBLE_EQ(m.average, (1 + 3 + 3 - 2 - 2 + 0 + 0) / 7.0);
    EXPECT_TRUE(std::isnan(m.values[3]));
    EXPECT_TRUE(std::isnan(m.values[6]));
}

TEST(MapCalculation, LimitFilterClipsInInternalUnits)
{
    MapInput in;
    in.plane = Parameter::RZ;
    in.pmax = {0, 0, 1, 3, 0};
    in.points = {2, 2, 2, 4, 2};
    in.hh = {1e12, 0};
    in.limitMode = LimitBelow;
    in.limit = 0;
    auto positive = [] { return PointEvaluator([](double r, double z, double) { return 1 + r + z; }); };
    Tensoria::WorkerPool pool(2);
    MapResult m = ComputeMap(in, positive, pool);
    EXPECT_EQ(m.smax, 0);
    EXPECT_EQ(m.smin, 0);
    for (double v : m.values) EXPECT_EQ(v, 0);
    in.limitMode = LimitAbove;
    in.limit = 2.5;
    m = ComputeMap(in, positive, pool);
    EXPECT_EQ(m.smin, 2.5);
    EXPECT_EQ(m.smax, 1 + 3 + 1);
}

TEST(MapCalculation, LayerExtremesCountAnInterfacePointForTheLayerBelow)
{
    // Two coatings of 1 µm: interfaces at depth 1 and 2. The value is the depth.
    MapInput in;
    in.plane = Parameter::RZ;
    in.pmin = {0, 0, 0, 1, 0};
    in.pmax = {0, 0, 4, 1, 0};
    in.points = {2, 2, 5, 1, 2};
    in.coatings = 2;
    in.hh = {1e12, 2, 1, 0};
    auto depth = [] { return PointEvaluator([](double, double z, double) { return z; }); };
    Tensoria::WorkerPool pool(1);
    const MapResult m = ComputeMap(in, depth, pool);
    // Material index 2 top coating [0, 1), 1 [1, 2), 0 substrate [2, ...).
    EXPECT_EQ(m.layers.vmin[2], 0);
    EXPECT_EQ(m.layers.vmax[2], 0);
    EXPECT_EQ(m.layers.vmin[1], 1);
    EXPECT_EQ(m.layers.vmax[1], 1);
    EXPECT_EQ(m.layers.vmin[0], 2);
    EXPECT_EQ(m.layers.vmax[0], 4);
    EXPECT_EQ(m.layers.pmaxY[0], 4);
}

TEST(MapCalculation, StopKeepsTheLeadingRowsAndAveragesThePointsComputed)
{
    // Stop arrives while row 3 is computed: a short row is finished, a long one is dropped.
    struct Case {
        int inner;
        std::size_t rowsKept;
    };
    for (const Case c : {Case{5, 4}, Case{40, 3}}) {
        SCOPED_TRACE(c.inner);
        MapInput in;
        in.plane = Parameter::XZ;
        in.pmin = {0, 0, 0, 0, 0};
        in.pmax = {9, 0, 4, 0, 0};
        in.points = {10, 2, c.inner, 2, 2};
        in.hh = {1e12, 0};
        Tensoria::Feedback feedback;
        auto factory = [&] {
            return PointEvaluator([&](double r, double, double) {
                if (r == 3) feedback.cancel();
                return r;
            });
        };
        Tensoria::WorkerPool pool(1);
        const MapResult m = ComputeMap(in, factory, pool, &feedback);
        EXPECT_EQ(m.status.code, Tensoria::StatusCode::Cancelled);
        ASSERT_EQ(m.rowsDone, c.rowsKept);
        const std::size_t kept = c.rowsKept * std::size_t(c.inner);
        for (std::size_t i = 0; i < m.values.size(); ++i) EXPECT_EQ(std::isnan(m.values[i]), i >= kept) << i;
        EXPECT_EQ(m.counted, kept);
        // The mean of rows 0 .. kept-1 (value = row), not divided by the full grid.
        EXPECT_DOUBLE_EQ(m.average, (double(c.rowsKept) - 1) / 2);
        EXPECT_EQ(m.smax, double(c.rowsKept) - 1);
    }
}

TEST(MapCalculation, StopBeforeTheFirstRowLeavesNoExtremes)
{
    MapInput in;
    in.pmax = {1, 0, 1, 0, 0};
    in.points = {2, 2, 2, 2, 2};
    in.hh = {1e12, 0};
    Tensoria::Feedback feedback;
    feedback.cancel();
    Tensoria::WorkerPool pool(2);
    const MapResult m = ComputeMap(in, CodeFactory(), pool, &feedback);
    EXPECT_EQ(m.rowsDone, 0u);
    EXPECT_EQ(m.imax, 0u);
    EXPECT_EQ(m.imin, 0u);
    EXPECT_EQ(m.average, 0);
}

// A stub solver for the retry: uz is negative at series orders from `negativeFrom` up; the value
// tells the order of the pass that computed it. `exact`: a field that does not depend on the order.
SourceMaker RetryStub(int negativeFrom, std::vector<int>& orders, bool exact = false)
{
    return [negativeFrom, &orders, exact](const Parameter::Model& m, Tensoria::Feedback*) {
        FieldSource s;
        s.par = m.Par;
        if (exact) s.orderIndependent = [] { return true; };
        const int order = m.accuracy;
        orders.push_back(order);
        s.factory = [order, negativeFrom] {
            return PointEvaluator([order, negativeFrom](double, double z, double) {
                return (order >= negativeFrom ? -1.0 : 1.0) * (order * 10 + z);
            });
        };
        return s;
    };
}

TEST(MapCalculation, UzRetryLowersTheOrderAndKeepsOnlyTheLastPass)
{
    struct Case {
        int start, negativeFrom;
        std::vector<int> passes;
        int kept;
        bool exact = false;
    };
    const Case cases[] = {
        {7, 5, {7, 6, 5, 4}, 4},  // positive from order 4 on
        {6, 99, {6}, 6},          // never negative: one pass, order unchanged
        {5, 0, {5, 4, 3}, 3},     // negative at every order: ends at 3
        {1, 0, {3}, 3},           // an order below 3 is raised first
        {7, 0, {7}, 7, true},     // a field that does not depend on the order: its negative uz is real
    };
    Tensoria::WorkerPool pool(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Parameter::Model model = TensoriaTest::ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).build();
        model.stress = 9;
        model.accuracy = std::uint8_t(c.start);
        MapInput in;
        in.pmax = {1, 0, 1, 0, 0};
        in.points = {3, 2, 3, 2, 2};
        in.coatings = 1;
        in.hh = {1e12, 1, 0};
        std::vector<int> made;
        const MapRun run = RunMap(model, in, pool, nullptr, RetryStub(c.negativeFrom, made, c.exact));
        EXPECT_EQ(run.passOrders, c.passes);
        EXPECT_EQ(made, c.passes);
        EXPECT_EQ(run.accuracy, c.kept);
        // Only the last pass is in the map: 9 points, all of its order.
        const int last = c.passes.back();
        ASSERT_EQ(run.map.values.size(), 9u);
        for (double v : run.map.values) EXPECT_EQ(std::floor(std::fabs(v) / 10), last);
    }
    // The crack and other quantities never retry.
    Parameter::Model crack = TensoriaTest::ModelBuilder().geometry(Parameter::gePCrack).build();
    crack.stress = 9;
    crack.accuracy = 7;
    MapInput in;
    in.pmax = {1, 0, 1, 0, 0};
    in.points = {2, 2, 2, 2, 2};
    in.hh = {1e12, 0};
    std::vector<int> made;
    EXPECT_EQ(RunMap(crack, in, pool, nullptr, RetryStub(0, made)).passOrders, std::vector<int>{7});
}

TEST(MapCalculation, FailedContactSearchGivesAStatusAndNoMap)
{
    Parameter::Model model = TensoriaTest::ModelBuilder().build();
    auto failing = [](const Parameter::Model& m, Tensoria::Feedback*) {
        FieldSource s;
        s.par = m.Par;
        s.status = Tensoria::Status::Failure(Tensoria::StatusCode::NoConvergence);
        return s;
    };
    Tensoria::WorkerPool pool(1);
    MapInput in;
    in.points = {2, 2, 2, 2, 2};
    const MapRun run = RunMap(model, in, pool, nullptr, failing);
    EXPECT_FALSE(run.status.ok());
    EXPECT_TRUE(run.map.values.empty());
}

// Stop at random moments of a line (1000 points) and a map (100 × 100) on eight threads, in one pass
// or in the uz retry's three: a run reported finished has every point computed; every other run says
// Cancelled.
// The Stop comes from inside the evaluators after a random number of points, so it falls into every
// phase: before the first chunk, while chunks are under way, after all of them have started.
TEST(GraphRuns, StopAtRandomMomentsNeverPassesForAFinishedRun)
{
    Parameter::Model model = TensoriaTest::ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).build();
    model.stress = 9;
    model.accuracy = 5;
    std::atomic<long> evaluations{0}, stopAt{0};
    bool negative = false;
    Tensoria::Feedback* current = nullptr;
    const SourceMaker stub = [&](const Parameter::Model& m, Tensoria::Feedback*) {
        FieldSource s;
        s.par = m.Par;
        s.factory = [&] {
            return PointEvaluator([&](double r, double z, double) {
                if (++evaluations == stopAt) current->cancel();
                double v = 0;
                for (int k = 1; k < 40; ++k) v += std::sin(r * k + z) / k;
                return negative ? v - 5 : v + 5;  // negative: every pass asks for the next
            });
        };
        return s;
    };
    std::mt19937 random(20261213);
    Tensoria::WorkerPool pool(8);
    int stopped[2] = {0, 0}, finished[2] = {0, 0};
    for (int trial = 0; trial < 400; ++trial) {
        const bool line = trial % 2 == 0;
        negative = trial % 4 >= 2;
        const long passes = negative ? 3 : 1;
        SCOPED_TRACE(testing::Message() << (line ? "line " : "map ") << trial);
        Tensoria::Feedback feedback;
        current = &feedback;
        evaluations = 0;
        // One pass or three (orders 5, 4, 3) of 1002 or 10000 points: a Stop anywhere in them, or none.
        const long points = line ? 1002 : 10000;
        stopAt = std::uniform_int_distribution<long>(1, passes * points + points / 10)(random);
        Tensoria::Status status;
        std::vector<double> values;
        if (line) {
            Parameter::Model m = model;
            m.schnitt = Parameter::XZ;
            m.LinePoints = 1000;
            m.Pmin = {-3, 0, 0.5, 0, 0};
            m.Pmax = {3, 0, 0.5, 0, 0};
            const LineRun run = RunLine(m, LineInput::FromModel(m), pool, &feedback, stub);
            status = run.status;
            values = run.line.values;
        } else {
            Parameter::Model m = model;
            m.schnitt = Parameter::XZ;
            m.Points = {100, 2, 100, 2, 2};
            m.Pmin = {-3, 0, 0, 0, 0};
            m.Pmax = {3, 0, 3, 0, 0};
            const MapRun run = RunMap(m, MapInput::FromModel(m), pool, &feedback, stub);
            status = run.status;
            values.assign(run.map.values.begin(), run.map.values.end());
            EXPECT_EQ(run.map.status.code, status.code);
        }
        if (status.ok()) {
            ++finished[line];
            EXPECT_EQ(evaluations.load(), passes * points);
            ASSERT_EQ(values.size(), std::size_t(line ? 1000 : 10000));
            const auto missing = std::find_if(values.begin(), values.end(), [](double v) { return std::isnan(v); });
            EXPECT_EQ(missing, values.end()) << "point " << (missing - values.begin()) << " never computed";
        } else {
            ++stopped[line];
            EXPECT_EQ(status.code, Tensoria::StatusCode::Cancelled);
            EXPECT_TRUE(feedback.isCanceled());
        }
    }
    // Both outcomes occurred for both kinds of run.
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(stopped[k], 0) << k;
        EXPECT_GT(finished[k], 0) << k;
    }
}

TEST(ChartScale, NormalisesOnlyWithAContactAndAForce)
{
    Parameter::Model m;
    m.Normalized = true;
    m.BasicUnits.iLength = 2;  // µm
    m.stress = 3;              // a stress
    Parameter::Paramtyp par;
    par.ak = 2;
    par.Fn = 10;
    ChartScale s = MakeChartScale(m, par, 1);
    EXPECT_TRUE(s.normalized);
    EXPECT_DOUBLE_EQ(s.nfak, 10 / (kPi * 4));
    EXPECT_DOUBLE_EQ(s.bfak, 0.5);
    EXPECT_DOUBLE_EQ(MakeChartScale(m, par, 1, true).bfak, 1);  // FZ keeps its lengths
    m.stress = 9;                                               // a displacement
    EXPECT_DOUBLE_EQ(MakeChartScale(m, par, 1).nfak, 2);
    for (auto [a, F] : {std::pair{0.0, 10.0}, {2.0, 0.0}, {std::nan(""), 1.0}}) {
        par.ak = a;
        par.Fn = F;
        s = MakeChartScale(m, par, 1e-3);
        EXPECT_FALSE(s.normalized);
        EXPECT_DOUBLE_EQ(s.shown(5), 5e-3);
    }
}

TEST(ChartScale, EnergyDensityIsShownInJoulePerCubicMetre)
{
    // By its definition, a uniaxial stress σ in a material of modulus E stores w = σ²/(2E): 1 GPa in
    // 200 GPa gives (1e9 Pa)² / (2 · 200e9 Pa) = 2.5e6 J/m³, drawn and normalised alike.
    const double w = StressTensor::EnergyDensity({1, 0, 0, 0, 0, 0}, 200, 0.3);  // as the solvers give it
    const double perCubicMetre = 1e9 * 1e9 / (2 * 200e9);
    Parameter::Model m;
    m.stress = 25;
    Parameter::Paramtyp par;
    par.ak = 2;
    par.Fn = 10;
    const double unitFak = Parameter::UnitFactor(Parameter::utEdensity, 0);
    for (bool normalized : {false, true}) {
        m.Normalized = normalized;
        const ChartScale s = MakeChartScale(m, par, unitFak);
        EXPECT_EQ(s.normalized, normalized);
        EXPECT_NEAR(s.shown(w), perCubicMetre, 1e-9 * perCubicMetre) << normalized;
    }
    EXPECT_EQ(Parameter::UnitName(Parameter::utEdensity, 0), QStringLiteral("J/m³"));
    // A strain in percent keeps its unit when normalised too.
    m.stress = 18;
    m.Normalized = true;
    EXPECT_DOUBLE_EQ(MakeChartScale(m, par, 100).shown(0.002), 0.2);
}

// ---- The solvers behind the graphs ----

Parameter::Model HertzModel()
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .substrate(210, 0.3)
                             .indenter(1141, 0.07)
                             .sphere(100)
                             .load(1000)
                             .mode(Parameter::cmContact)
                             .build();
    m.stress = 3;  // σzz
    m.Normalized = true;
    return m;
}

TEST(LineCalculation, HertzStressAlongTheAxisFollowsTheClosedForm)
{
    Parameter::Model m = HertzModel();
    m.schnitt = Parameter::XY;  // ordinal 2: the line along Z
    m.LinePoints = 201;
    m.Pmin.Z = 0;
    m.Pmax.Z = 5;
    Tensoria::WorkerPool pool(0);
    const LineRun run = RunLine(m, LineInput::FromModel(m), pool);
    ASSERT_TRUE(run.status.ok());
    const double a = run.par.ak;
    ASSERT_GT(a, 0);
    const ChartScale scale = MakeChartScale(m, run.par, 1);
    ASSERT_TRUE(scale.normalized);
    for (std::size_t i = 0; i < run.line.values.size(); i += 20) {
        const double z = run.line.position[i];
        EXPECT_NEAR(scale.shown(run.line.values[i]), -1.5 / (1 + z * z / (a * a)), 2e-3) << z;
    }
    EXPECT_EQ(run.line.imin, 1u);
}

TEST(MapCalculation, HertzXZMapHasItsMinimumAtTheOrigin)
{
    Parameter::Model m = HertzModel();
    m.schnitt = Parameter::XZ;
    m.Points = {101, 2, 101, 2, 2};
    Tensoria::WorkerPool pool(0);
    // The range is fixed after the contact radius is known: ±2a by 0..2a.
    const FieldSource src = MakeFieldSource(m);
    ASSERT_TRUE(src.status.ok());
    const double a = src.par.ak;
    m.Pmin.X = -2 * a;
    m.Pmax.X = 2 * a;
    m.Pmin.Z = 0;
    m.Pmax.Z = 2 * a;
    const MapRun run = RunMap(m, MapInput::FromModel(m), pool);
    ASSERT_TRUE(run.status.ok());
    const ChartScale scale = MakeChartScale(m, run.par, 1);
    EXPECT_NEAR(scale.shown(run.map.smin), -1.5, 2e-3);
    // Point 50 · 101 + 1: x = 0, z = 0.
    EXPECT_EQ(run.map.imin, 50u * 101u + 1u);
}

// A material outside the range reaches no solver as another material: the field, the map and the
// load-depth curve report it (the half-space solver took 200 GPa for 0.0005 GPa before). At the
// range's ends the Hertz contact follows from the constants given.
TEST(FieldSourceRange, AMaterialOutsideTheRangeIsReportedNeverComputedAsAnother)
{
    struct Case {
        const char* what;
        std::function<void(Parameter::Model&)> change;
        bool taken;
    };
    const Case cases[] = {
        {"substrate 0.0005 GPa", [](Parameter::Model& m) { m.Mat[0].E = 0.0005; }, false},
        {"substrate 1e308 GPa", [](Parameter::Model& m) { m.Mat[0].E = 1e308; }, false},
        {"substrate ratio 0.4999995", [](Parameter::Model& m) { m.Mat[0].n = 0.4999995; }, false},
        {"indenter 0 GPa", [](Parameter::Model& m) { m.Ind.E = 0; }, false},
        {"indenter ratio 0.5", [](Parameter::Model& m) { m.Ind.n = 0.5; }, false},
        {"substrate 0.001 GPa", [](Parameter::Model& m) { m.Mat[0].E = 0.001; }, true},
        {"indenter 1e6 GPa, ratios 0.49999", [](Parameter::Model& m) {
             m.Ind.E = 1e6;
             m.Ind.n = m.Mat[0].n = 0.49999;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter::Model m = HertzModel();
        c.change(m);
        const FieldSource src = MakeFieldSource(m);
        EXPECT_EQ(src.status.ok(), c.taken);
        if (c.taken) {
            const double inv = (1 - m.Mat[0].n * m.Mat[0].n) / m.Mat[0].E + (1 - m.Ind.n * m.Ind.n) / m.Ind.E;
            EXPECT_NEAR(src.par.ak, std::cbrt(0.75 * m.Par.Fn * m.Par.radius * inv), 1e-9 * src.par.ak);
        } else {
            EXPECT_EQ(src.status.code, Tensoria::StatusCode::BadInput);
            m.Points = {11, 2, 11, 2, 2};
            Tensoria::WorkerPool pool(0);
            EXPECT_FALSE(RunMap(m, MapInput::FromModel(m), pool).status.ok());
            EXPECT_FALSE(LoadDepth::ModelCurve(m).status.ok());
        }
    }
    // A coating outside the range, under a sphere on a coated stack: the same.
    Parameter::Model coated = TensoriaTest::ModelBuilder()
                                  .substrate(210, 0.3)
                                  .coating(0.0005, 0.25, 1)
                                  .indenter(1141, 0.07)
                                  .sphere(100)
                                  .load(100)
                                  .mode(Parameter::cmContact)
                                  .build();
    EXPECT_EQ(MakeFieldSource(coated).status.code, Tensoria::StatusCode::BadInput);
    EXPECT_FALSE(LoadDepth::ModelCurve(coated).status.ok());
}

TEST(MapCalculation, OneThreadEqualsAllThreadsExactly)
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(450, 0.25, 1)
                             .coating(300, 0.22, 1)
                             .substrate(210, 0.3)
                             .sphere(10)
                             .load(50, 10)
                             .mode(Parameter::cmContact)
                             .order(3)
                             .build();
    m.stress = 13;  // von Mises
    m.schnitt = Parameter::XZ;
    m.Points = {24, 2, 19, 2, 2};
    m.Pmin = {-3, 0, 0, 0, 0};
    m.Pmax = {3, 0, 3, 0, 0};
    m.aPos.Y = 0.1;
    const MapInput in = MapInput::FromModel(m);
    Tensoria::WorkerPool one(1), all(0);
    const MapRun a = RunMap(m, in, one), b = RunMap(m, in, all);
    ASSERT_TRUE(a.status.ok());
    ASSERT_EQ(a.map.values.size(), b.map.values.size());
    EXPECT_EQ(std::memcmp(a.map.values.data(), b.map.values.data(), a.map.values.size() * sizeof(double)), 0);
    EXPECT_EQ(a.map.imax, b.map.imax);
    EXPECT_EQ(a.map.imin, b.map.imin);
    EXPECT_EQ(std::memcmp(&a.map.average, &b.map.average, sizeof(double)), 0);
    EXPECT_EQ(a.map.layers.vmax, b.map.layers.vmax);
    EXPECT_EQ(a.map.scatter, b.map.scatter);
    EXPECT_EQ(a.map.dmax, b.map.dmax);
    EXPECT_EQ(a.map.counted, b.map.counted);

    m.schnitt = Parameter::XY;  // a line along Z through the coatings
    m.LinePoints = 300;
    m.Pmin.Z = 0.01;
    const LineRun la = RunLine(m, LineInput::FromModel(m), one), lb = RunLine(m, LineInput::FromModel(m), all);
    ASSERT_EQ(la.line.values.size(), 300u);
    EXPECT_EQ(std::memcmp(la.line.values.data(), lb.line.values.data(), 300 * sizeof(double)), 0);
    EXPECT_EQ(la.line.layers.vmax, lb.line.layers.vmax);
    EXPECT_EQ(la.line.scatter, lb.line.scatter);

    // The field summed in the transform domain (a stiff middle coating between softer ones, whose
    // series the self-check replaces), under a sliding sphere, likewise.
    Parameter::Model t = TensoriaTest::ModelBuilder()
                             .stack({{150, 0.3, 3}, {1000, 0.25, 3}, {200, 0.3, 0}})
                             .sphere(200)
                             .load(1000, 300)
                             .friction(0.3)
                             .contactRadius(10)
                             .build();
    t.stress = 13;
    t.schnitt = Parameter::XZ;
    t.Points = {24, 2, 19, 2, 2};
    t.Pmin = {-30, 0, 0, 0, 0};
    t.Pmax = {30, 0, 30, 0, 0};
    const MapInput ti = MapInput::FromModel(t);
    const MapRun ta = RunMap(t, ti, one), tb = RunMap(t, ti, all);
    ASSERT_TRUE(ta.status.ok());
    EXPECT_LT(ta.estimatedError, 1e-4);
    ASSERT_EQ(ta.map.values.size(), tb.map.values.size());
    EXPECT_EQ(std::memcmp(ta.map.values.data(), tb.map.values.data(), ta.map.values.size() * sizeof(double)), 0);
    // The points of a map share their depths and radii, which the field sums together: every value
    // is the one a fresh evaluator gives the point alone. The rows of the symmetric range are each
    // other's mirrors to the bit.
    const std::size_t nO = ta.map.outer.size(), nI = ta.map.inner.size();
    ASSERT_EQ(nO * nI, ta.map.values.size());
    for (std::size_t io = 0; io < nO; ++io) {
        EXPECT_EQ(ta.map.outer[io], -ta.map.outer[nO - 1 - io]);
        for (std::size_t ii = 0; ii < nI; ++ii) {
            const double x = ta.map.outer[io], z = ta.map.inner[ii];
            const double alone = ta.field()(std::fabs(x), z, std::atan2(0.0, x));
            const double v = ta.map.values[io * nI + ii];
            EXPECT_EQ(std::memcmp(&v, &alone, sizeof v), 0) << "x " << x << " z " << z << ": " << v << " " << alone;
        }
    }
    // The other planes likewise (a depth plane of radii alone, the surface plane of many radii at one
    // depth, a quantity that reads the displacements), each point against the point alone, with
    // points beyond the reach of the field's grid (80 µm: eight contact radii) among them.
    struct Plane {
        Parameter::Tschnitt plane;
        std::uint8_t stress;
        Parameter::TPosition pmin, pmax, pos;
    };
    const Plane planes[] = {
        {Parameter::RZ, 13, {0, 0, 0, 0, 0}, {0, 0, 30, 90, 0}, {0, 0, 0, 0, 0.4}},
        {Parameter::XY, 13, {-90, -30, 0, 0, 0}, {90, 30, 0, 0, 0}, {0, 0, 2.5, 0, 0}},
        {Parameter::XZ, 9, {-30, 0, 0, 0, 0}, {30, 0, 30, 0, 0}, {0, 1.5, 0, 0, 0}},
    };
    for (const Plane& p : planes) {
        SCOPED_TRACE(int(p.plane));
        Parameter::Model q = t;
        q.schnitt = p.plane, q.stress = p.stress, q.Pmin = p.pmin, q.Pmax = p.pmax, q.aPos = p.pos;
        q.Points = {11, 9, 7, 12, 2};
        const MapInput qi = MapInput::FromModel(q);
        const MapRun qa = RunMap(q, qi, one), qb = RunMap(q, qi, all);
        ASSERT_TRUE(qa.status.ok());
        EXPECT_EQ(std::memcmp(qa.map.values.data(), qb.map.values.data(), qa.map.values.size() * sizeof(double)), 0);
        const std::size_t no = qa.map.outer.size(), ni = qa.map.inner.size();
        for (std::size_t io = 0; io < no; ++io)
            for (std::size_t ii = 0; ii < ni; ++ii) {
                const double o = qa.map.outer[io], i = qa.map.inner[ii];
                double r = o, z = i, f = p.pos.F;
                if (p.plane == Parameter::XY) r = std::hypot(o, i), z = p.pos.Z, f = std::atan2(i, o);
                if (p.plane == Parameter::XZ) r = std::hypot(o, p.pos.Y), f = std::atan2(p.pos.Y, o);
                const double alone = qa.field()(r, z, f), v = qa.map.values[io * ni + ii];
                EXPECT_EQ(std::memcmp(&v, &alone, sizeof v), 0) << o << " " << i << ": " << v << " " << alone;
            }
    }
}

TEST(LineCalculation, StopOfALineDrawsNothing)
{
    LineInput in;
    in.axis = 0;
    in.pmax.X = 1;
    in.count = 1000;
    in.hh = {1e12, 0};
    Tensoria::Feedback feedback;
    feedback.cancel();
    Tensoria::WorkerPool pool(2);
    const LineResult l = ComputeLine(in, CodeFactory(), 1, pool, &feedback);
    EXPECT_EQ(l.status.code, Tensoria::StatusCode::Cancelled);
    for (std::size_t i = 0; i < l.values.size(); ++i) EXPECT_FALSE(l.drawn(i, in));
}

TEST(LineCalculation, PointTableAndContactEdges)
{
    const TPosition p0{0.5, -0.7, 1.5, 2.5, 0.3};
    struct Case {
        int axis;
        double c0, c1;
        double f1, f2;  // azimuths of the contact edges
        std::function<void(double c, double& r, double& z, double& f)> solverPoint;
    };
    const Case cases[] = {
        {0, -2, 4, kPi, 0,
         [&](double c, double& r, double& z, double& f) {
             r = std::hypot(c, p0.Y);
             z = p0.Z;
             f = std::atan2(p0.Y, c);
         }},
        {1, -3, 5, -kPi / 2, kPi / 2,
         [&](double c, double& r, double& z, double& f) {
             r = std::hypot(p0.X, c);
             z = p0.Z;
             f = std::atan2(c, p0.X);
         }},
        {2, 0, 6, 0, 0,
         [&](double c, double& r, double& z, double& f) {
             r = std::hypot(p0.X, p0.Y);
             z = c;
             f = std::atan2(p0.Y, p0.X);
         }},
        {3, 0, 8, kPi, 0,
         [&](double c, double& r, double& z, double& f) {
             r = c;
             z = p0.Z;
             f = p0.F;
         }},
        {4, 0, 7, 0, 0,
         [&](double c, double& r, double& z, double& f) {
             r = p0.R;
             z = p0.Z;
             f = c;
         }},
        {5, 0, 6, kPi, 0,
         [&](double c, double& r, double& z, double& f) {
             r = p0.R;
             z = c;
             f = p0.F;
         }},
    };
    Tensoria::WorkerPool pool(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        LineInput in;
        in.axis = c.axis;
        in.pmin = {-2, -3, 0, 0, 0};
        in.pmax = {4, 5, 6, 8, 7};
        in.pos = p0;
        in.count = 131;
        in.hh = {1e12, 0};
        const LineResult l = ComputeLine(in, CodeFactory(), 0.8, pool);
        for (int i = 0; i < 131; i += 13) {
            const double cc = c.c0 + i * (c.c1 - c.c0) / 130;
            double r = 0, z = 0, f = 0;
            c.solverPoint(cc, r, z, f);
            EXPECT_NEAR(l.position[std::size_t(i)], cc, 1e-12);
            EXPECT_NEAR(l.values[std::size_t(i)], Code(r, z, f), 1e-9);
        }
        EXPECT_NEAR(l.akv1, Code(0.8, 0, c.f1), 1e-12);
        EXPECT_NEAR(l.akv2, Code(0.8, 0, c.f2), 1e-12);
    }
}

}  // namespace

namespace {

TEST(MapCalculation, ScatterWarningComesFromZigzagsInsideACoating)
{
    // A 1 µm coating on a substrate; the map runs down through both.
    MapInput in;
    in.plane = Results::MapInput().plane;
    in.pmin = {0, 0, 0, 0, 0};
    in.pmax = {1, 0, 3, 0, 0};
    in.points = {30, 2, 90, 2, 2};
    in.coatings = 1;
    in.hh = {1e12, 1, 0};
    in.scatter = true;
    const auto smooth = [] { return PointEvaluator([](double r, double z, double) { return 5 + r + z; }); };
    // Alternating ±0.5 on a level of 5: zigzags of relative size 0.2 at every point.
    const auto zigzag = [] {
        return PointEvaluator([](double r, double z, double) {
            return 5 + 0.5 * (std::lround(z * 29.666666666666668) % 2 == 0 ? 1 : -1) + 0 * r;
        });
    };
    Tensoria::WorkerPool pool(2);
    EXPECT_FALSE(ComputeMap(in, smooth, pool).scatterWarning);
    // 2700 points with a zigzag at nearly every one inside the coating: more than a quarter. The
    // figures are those of one sweep in point order, however many workers finish the rows.
    const MapResult z = ComputeMap(in, zigzag, pool);
    EXPECT_TRUE(z.scatterWarning);
    Tensoria::WorkerPool one(1), five(5);
    const MapResult z1 = ComputeMap(in, zigzag, one), z5 = ComputeMap(in, zigzag, five);
    for (const MapResult* other : {&z, &z5}) {
        EXPECT_EQ(std::memcmp(&z1.scatter, &other->scatter, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&z1.average, &other->average, sizeof(double)), 0);
        EXPECT_EQ(z1.dmax, other->dmax);
    }
    // One rise of 40 inside the coating on an otherwise smooth small map.
    MapInput small = in;
    small.points = {3, 2, 30, 2, 2};
    const auto jump = [] {
        return PointEvaluator([](double, double z, double) { return z > 0.5 && z < 0.6 ? 45 : 5; });
    };
    const MapResult j = ComputeMap(small, jump, pool);
    EXPECT_GT(j.dmax, 30);
    EXPECT_TRUE(j.scatterWarning);
    EXPECT_FALSE(ComputeMap(small, smooth, pool).scatterWarning);
    // A homogeneous material keeps no scatter statistics at all.
    in.coatings = 0;
    in.hh = {1e12, 0};
    in.scatter = false;
    const MapResult h = ComputeMap(in, zigzag, pool);
    EXPECT_FALSE(h.scatterWarning);
    EXPECT_EQ(h.scatter, 0);
}

// The map's sum, scatter and largest jump are those of one sweep over its values in point order,
// rows with no, one or two finite values and a layer met at one depth a row included, in a section
// through the depth and in a level plane, on one thread and on five.
TEST(MapCalculation, ScatterFiguresAreThoseOfOneSweepInPointOrder)
{
    // Zigzags of several sizes, rows 2 and 3 all but empty, a few holes elsewhere.
    const auto rough = [] {
        return PointEvaluator([](double r, double z, double f) {
            const long k = std::lround(97 * r + 31 * z + 7 * f);
            const long row = std::lround(10 * r);
            if (row == 2 || (row == 3 && k % 5 != 0) || k % 11 == 0) return std::numeric_limits<double>::quiet_NaN();
            return 3 + r + 0.4 * ((k * k) % 7) - 0.2 * (k % 3);
        });
    };
    struct Case {
        Parameter::Tschnitt plane;
        std::vector<double> hh;  // the layer between 0.9 and 1 holds one depth of each row
    };
    for (const Case& c : {Case{Parameter::XZ, {1e12, 1, 0.9, 0}}, Case{Parameter::XY, {1e12, 1, 0.9, 0}}}) {
        MapInput in;
        in.plane = c.plane;
        in.pmin = {0, 0, 0, 0, 0};
        in.pmax = {1, 1, 3, 0, 0};
        in.pos = {0, 0, 0.5, 0, 0};
        in.points = {11, 9, 40, 2, 2};
        in.coatings = 2;
        in.hh = c.hh;
        in.scatter = true;
        Tensoria::WorkerPool one(1), five(5);
        const MapResult m = ComputeMap(in, rough, one), m5 = ComputeMap(in, rough, five);
        const bool depth = in.depthPlane();
        const std::size_t nO = m.outer.size(), nI = m.inner.size(), layerSlots = 3;
        ASSERT_EQ(m.values.size(), nO * nI);
        std::vector<int> nd2(layerSlots, 0), nd(layerSlots, 0);
        std::vector<double> delta(layerSlots, 0);
        double before = 0, last = 0, sum = 0, dmax = 0, counted = 0;
        for (std::size_t io = 0; io < nO; ++io) {
            bool rowStart = !depth && io > 0;
            for (std::size_t ii = 0; ii < nI; ++ii) {
                const double v = m.values[io * nI + ii];
                if (std::isnan(v)) continue;
                sum += v, ++counted;
                if (rowStart) before = last, rowStart = false;
                const double d = depth ? m.inner[ii] : in.pos.Z;
                for (std::size_t k = 0; k < layerSlots; ++k) {
                    if (!(in.hh[k + 1] < d && d < in.hh[k]) || ++nd2[k] <= 2) continue;
                    dmax = std::max(dmax, TallyJump(before, last, v, 0.01, delta[k], nd[k]));
                }
                before = last, last = v;
            }
        }
        double S = 0, N = 0;
        SumJumps(delta, nd, S, N);
        ASSERT_GT(N, 50);
        S = S / N / std::sqrt(counted);
        EXPECT_EQ(double(m.counted), counted);
        EXPECT_NEAR(m.average, sum / counted, 1e-14 * std::fabs(sum / counted));
        EXPECT_NEAR(m.scatter, S, 1e-13 * S);
        EXPECT_EQ(m.dmax, dmax);
        EXPECT_EQ(std::memcmp(&m.scatter, &m5.scatter, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&m.average, &m5.average, sizeof(double)), 0);
        EXPECT_EQ(m.dmax, m5.dmax);
    }
}

}  // namespace

// A map whose field misses the conditions it obeys (continuity across the interfaces, the pressure at
// the surface) by more than its warning limit says so. Under a sphere or a flat punch such a field is
// summed in the transform domain instead, at every order, estimated exact: a stiff middle coating
// between softer ones at the contrast limit (15 % off in uz in the series at its default order) and
// a mild stack at an order below its default (three coatings at order 4: 3 % off). A coating thinner
// than the evaluator takes (1e-6 of the contact radius) is taken at that thickness, the thin-film
// limit, unwarned (the series showed it with a warning).
TEST(MapCalculation, WarnsOfAFieldEstimatedOffByMoreThanOnePercent)
{
    struct Case {
        const char* name;
        std::vector<TensoriaTest::Layer> stack;
        int order;
        bool warns;
        double estimateBelow = 1;
        bool punch = false;
    };
    const Case cases[] = {
        {"150/1000 on 200", {{150, 0.3, 3}, {1000, 0.25, 3}, {200, 0.3, 0}}, 9, false, 1e-4},
        {"150/1000 on 200, flat punch", {{150, 0.3, 3}, {1000, 0.25, 3}, {200, 0.3, 0}}, 9, false, 1e-4, true},
        {"380/300/400 on 200, order 4", {{380, 0.25, 5}, {300, 0.25, 5}, {400, 0.25, 5}, {200, 0.3, 0}}, 4, false, 1e-4},
        {"380/300/400 on 200, order 7", {{380, 0.25, 5}, {300, 0.25, 5}, {400, 0.25, 5}, {200, 0.3, 0}}, 7, false, 1e-4},
        {"150/1000 (1e-7 µm) on 200, thin limit", {{150, 0.3, 3}, {1000, 0.25, 1e-7}, {200, 0.3, 0}}, 9, false, 1e-5},
    };
    Tensoria::WorkerPool pool(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parameter::Model m =
            TensoriaTest::ModelBuilder().stack(c.stack).sphere(200).load(1000).contactRadius(10).order(c.order).build();
        if (c.punch) m = TensoriaTest::ModelBuilder().stack(c.stack).punch(10).load(1000).order(c.order).build();
        m.stress = 13;
        m.schnitt = Parameter::XZ;
        m.Points = {5, 2, 5, 2, 2};
        m.Pmin = {-20, 0, 0, 0, 0};
        m.Pmax = {20, 0, 20, 0, 0};
        const MapRun run = RunMap(m, MapInput::FromModel(m), pool);
        ASSERT_TRUE(run.status.ok());
        EXPECT_EQ(run.accuracyWarning(), c.warns) << run.estimatedError;
        EXPECT_LT(run.estimatedError, c.estimateBelow);
    }
}

// In contact mode at the default order the radius comes from the stack's surface compliance in the
// transform domain, as exact as the field: the stacks whose series compliance was off (a soft
// coating between stiff ones at the contrast limit, a stiff middle coating between softer ones:
// estimated 9.1 % and 3.5 % off with the series' radius) are as right as the others, unwarned.
TEST(MapCalculation, ContactRadiusAtTheDefaultOrderIsExact)
{
    const std::vector<std::vector<TensoriaTest::Layer>> stacks = {
        {{250, 0.22, 3}, {350, 0.25, 3}, {180, 0.3, 3}, {200, 0.3, 1e6}},
        {{1200, 0.25, 2}, {200, 0.3, 2}, {1200, 0.25, 2}, {200, 0.3, 1e6}},
        {{150, 0.3, 3}, {1000, 0.25, 3}, {200, 0.3, 1e6}},
    };
    for (const auto& stack : stacks) {
        Parameter::Model m = TensoriaTest::ModelBuilder()
                                 .stack(stack)
                                 .sphere(200)
                                 .load(1000)
                                 .indenter(1e6, 0.2)
                                 .mode(Parameter::cmContact)
                                 .order(Multilayer::DefaultSeriesOrder(int(stack.size()) - 1))
                                 .build();
        const FieldSource src = MakeFieldSource(m);
        ASSERT_TRUE(src.status.ok() && src.estimatedError && src.orderIndependent);
        EXPECT_TRUE(src.orderIndependent());
        EXPECT_LT(src.estimatedError(), 1e-4) << stack.front().E << '/' << stack[1].E;
    }
}
