// The model's load-depth curve, its evaluation and text, the measured curve and the model fit,
// checked against the Hertz contact in closed form.

#include "LoadDepth.h"
#include "LoadDepthFit.h"

#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "SolverServices.h"
#include "WorkerPool.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>

namespace {

using namespace LoadDepth;
using Tensoria::StatusCode;

// Moduli are in GPa, the radius in µm and the force in mN. As 1 GPa·µm² is 1 mN, the closed forms
// below need no unit factors.
constexpr double Es = 210, ns = 0.3, Ei = 1140, ni = 0.07, R0 = 100, F0 = 100;

// Adds the compliances of sample and indenter and inverts the sum. For E = 210 that is 0.91/210 +
// 0.9951/1140 = 0.0052062, so 192.078 GPa. The indenter's part is fixed, so a changed modulus
// changes the sample's term alone.
double ReducedModulus(double E, double n = ns) { return 1 / ((1 - n * n) / E + (1 - ni * ni) / Ei); }
/// Hertz depth: total approach of sphere and half-space, µm.
double HertzDepth(double F, double R = R0, double E = Es)
{
    // From a³ = 3FR/(4Er) and h = a²/R follows h³ = 9F²/(16·R·Er²). With F = 100 and R = 100 this
    // gives h³ = 0.0015246 and h = 0.1151 µm. A force of 0 gives 0, so tests that divide by this
    // depth start at the second point.
    const double Er = ReducedModulus(E);
    return std::cbrt(9 * F * F / (16 * R * Er * Er));
}
/// The substrate modulus giving the Hertz depth h at force F.
double HertzModulus(double F, double h, double R = R0)
{
    // Inverts HertzDepth for the reduced modulus, then takes the indenter's compliance off to
    // leave the substrate's. The depth must be positive, and 1/Er must stay above the indenter's
    // compliance for the modulus to come out positive.
    const double Er = std::sqrt(9 * F * F / (16 * R * h * h * h));
    return (1 - ns * ns) / (1 / Er - (1 - ni * ni) / Ei);
}

// The uncoated model the closed forms describe. The modulus and the radius can be varied, while
// the force, the indenter and Poisson's ratio stay the constants above, which ReducedModulus and
// HertzDepth use as well.
Parameter::Model Hertz(double E = Es, double R = R0)
{
    return TensoriaTest::ModelBuilder()
        .substrate(E, ns)
        .indenter(Ei, ni)
        .sphere(R)
        .load(F0)
        .mode(Parameter::cmContact)
        .edit([](Parameter::Model& m) {
            // The sweep adds the origin to these points, so a curve has 1001 entries and the force
            // rises by 100/1000 = 0.1 mN from one to the next.
            m.LinePoints = 1000;
            m.BasicUnits.iLength = 2;  // µm
            m.BasicUnits.iForce = 2;   // mN
            m.BasicUnits.iEnergy = 3;  // nJ
        })
        .build();
}

class LoadDepthTest : public ::testing::Test {
protected:
    // The text tests compare whole strings, so the default wording has to be set before TextLines
    // is called. Tests declared with plain TEST do not pass through here and must set it
    // themselves if they check text.
    void SetUp() override { RessourceStringUnit::SetDefaultResourceStrings(true); }
};

TEST_F(LoadDepthTest, HertzCurveAndEvaluationMatchTheClosedForm)
{
    // The depths come from the program's contact search, while the expected values come from
    // HertzDepth, which shares no code with it.
    const Curve c = ModelCurve(Hertz());
    ASSERT_TRUE(c.status.ok());
    ASSERT_EQ(c.h.size(), 1001u);
    EXPECT_EQ(c.h[0], 0);
    EXPECT_EQ(c.F[0], 0);
    for (std::size_t i = 1; i < c.h.size(); ++i) {
        EXPECT_NEAR(c.F[i], 0.1 * double(i), 1e-9);
        EXPECT_NEAR(c.h[i], HertzDepth(c.F[i]), 1e-6) << i;
    }
    const double Er = ReducedModulus(Es);
    // The contact radius follows from a³ = 0.75·F·R/Er = 39.047, so a = 3.3926 µm, and the
    // approach is a²/R = 0.1151 µm.
    const double a = std::cbrt(0.75 * F0 * R0 / Er), hmax = a * a / R0;
    EXPECT_NEAR(Er, 192.078, 1e-3);
    EXPECT_NEAR(a, 3.39256, 1e-5);
    EXPECT_NEAR(hmax, 0.115095, 1e-6);
    EXPECT_NEAR(c.akFull, a, 1e-6);

    const Evaluation e = Evaluate(c);
    EXPECT_TRUE(e.fit.ok);
    EXPECT_NEAR(e.fit.St, 2 * Er * a, 1e-4 * 2 * Er * a);  // dF/dh of F = 4/3 E* √R h^1.5
    EXPECT_NEAR(e.fit.St, 1303.27, 0.01);
    EXPECT_NEAR(e.fit.mm, 1.5, 1e-6);
    EXPECT_NEAR(e.fit.Ec, Er, 1e-3);
    // The tangent at full load meets zero force here: with F proportional to h^1.5 the slope is
    // 1.5·F/h, so F divided by the slope is 2h/3 and h/3 remains.
    EXPECT_NEAR(e.fit.hr, hmax / 3, 1e-6);
    EXPECT_NEAR(e.We, 0.4 * F0 * hmax, 1e-4);  // ∫F dh = 2/5 F h
    // F is convex in h, so the chords of the trapezoid rule lie above the curve and the sum comes
    // out slightly over the exact 2/5·F·h. The tighter tolerance here pins the sum itself, where
    // the line before allows for that difference.
    EXPECT_NEAR(e.We, 4.60382, 1e-5);          // the trapezoid sum
    EXPECT_NEAR(e.epsilon, 0.749625, 1e-6);
}

TEST_F(LoadDepthTest, TextLinesKeepTheirRatiosInEveryUnitAndShowADashWithoutStiffness)
{
    Parameter::Model m = Hertz();
    // The evaluation is made once and shown twice in different units. This works because it holds
    // internal units and TextLines converts them by the model passed in.
    const Evaluation e = Evaluate(ModelCurve(m));
    const QStringList um = TextLines(e, m);
    ASSERT_EQ(um.size(), 11);  // no a/t line without coatings
    EXPECT_EQ(um[0], QStringLiteral("Max. Force:\t100 mN"));
    EXPECT_EQ(um[3], QStringLiteral("hc/h:       \t0.5"));
    EXPECT_TRUE(um[8].startsWith(QStringLiteral("Contact radius:\t3.3926 ")));
    m.BasicUnits.iLength = 3;  // nm
    m.BasicUnits.iForce = 3;   // µN
    const QStringList nm = TextLines(e, m);
    // These lines must read the same after the change to nm and µN. A unit factor applied to them
    // by mistake would show up here, while the contact radius has to change from 3.3926 to 3392.6.
    for (const int line : {3, 5, 6, 9, 10}) EXPECT_EQ(nm[line], um[line]) << line;
    EXPECT_TRUE(nm[8].startsWith(QStringLiteral("Contact radius:\t3392.6 ")));

    // A default evaluation has no stiffness. The lines that depend on it must show an en dash
    // instead of a number from a division by zero.
    Evaluation failed;
    failed.fit.hmax = 0.1, failed.fit.Fmax = 10;  // St = 0
    const QStringList dash = TextLines(failed, m);
    for (const int line : {2, 3, 4, 10}) EXPECT_TRUE(dash[line].contains(QStringLiteral("\u2013"))) << line;
}

TEST_F(LoadDepthTest, NormalizedOnlyChangesTheDisplay)
{
    Parameter::Model m = Hertz();
    m.LinePoints = 20;
    const Curve c = ModelCurve(m);
    m.Normalized = true;
    const Curve cn = ModelCurve(m);
    // Exact equality is meant: the flag must not touch the computed depths, or the evaluation at
    // the end of this test would work on ratios instead of lengths.
    EXPECT_EQ(cn.h, c.h);  // the curve and so its evaluation hold internal depths
    const DisplayPoints d = ToDisplay(cn, m);
    ASSERT_EQ(d.x.size(), c.h.size());
    // At the origin depth and contact radius both vanish and their ratio is undefined, so the
    // display has to give 0 there. The loop then starts at the second point. At full load the
    // expected value is 3.3926/100 = 0.0339.
    EXPECT_EQ(d.x[0], 0);
    for (std::size_t i = 1; i < d.x.size(); ++i) {
        const double a = std::cbrt(0.75 * c.F[i] * R0 / ReducedModulus(Es));
        EXPECT_NEAR(d.x[i], a / R0, 1e-9) << i;  // Hertz: h / a = a / R
    }
    EXPECT_NEAR(Evaluate(cn).fit.Ec, ReducedModulus(Es), 1e-3);
}

TEST_F(LoadDepthTest, PowerLawAndWorkOfSimpleCurves)
{
    // A straight curve: work Fmax·hmax/2, exponent 1 falls back to 1.5, stiffness still the slope.
    const std::vector<double> h{0, 0.5, 1, 1.5, 2}, F{0, 5, 10, 15, 20};
    // Trapezoids are exact on a straight line: 0.5·(2.5 + 7.5 + 12.5 + 17.5) = 20.
    EXPECT_DOUBLE_EQ(ElasticWork(h, F), 20 * 2 / 2.0);
    const PowerLaw p = FitPowerLaw(h, F, 1);
    EXPECT_NEAR(p.St, 10, 1e-9);
    EXPECT_EQ(p.mm, 1.5);
    // Fewer than two points: nothing fitted.
    EXPECT_FALSE(FitPowerLaw(std::vector<double>{1}, std::vector<double>{1}, 1).ok);
    // The stiffness stays 0 when nothing is fitted, the same value that TextLines turns into a
    // dash.
    EXPECT_EQ(FitPowerLaw(std::vector<double>{1}, std::vector<double>{1}, 1).St, 0);
}

TEST_F(LoadDepthTest, CoatingEqualToItsSubstrateFollowsHertz)
{
    // With equal elastic constants the interface has no effect, so the calculation for coated
    // models must come back to the half-space solution. That makes the closed form usable as a
    // check on it, here within 1 %.
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(Es, ns, 1.0)
                             .substrate(Es, ns)
                             .indenter(Ei, ni)
                             .sphere(R0)
                             .load(F0)
                             .mode(Parameter::cmContact)
                             .order(8)
                             .build();
    m.LinePoints = 50;
    const Curve c = ModelCurve(m);
    ASSERT_TRUE(c.status.ok());
    ASSERT_EQ(c.h.size(), 51u);
    // Starts at 1 because the Hertz depth at the origin is 0 and would be the divisor.
    for (std::size_t i = 1; i < c.h.size(); ++i) EXPECT_NEAR(c.h[i] / HertzDepth(c.F[i]), 1, 0.01) << i;
    // Impact mode with coatings is drawn as the contact curve.
    Parameter::Model impact = m;
    impact.ContactMode = Parameter::cmImpact;
    const Curve ci = ModelCurve(impact);
    ASSERT_EQ(ci.h.size(), c.h.size());
    EXPECT_NEAR(ci.h.back(), c.h.back(), 1e-9);
}

TEST_F(LoadDepthTest, PressureModeKeepsTheContactRadiusAndGivesAStraightCurve)
{
    // A Hertz pressure on a fixed radius a: total depth 3F / (4 a E*), so the work is Fmax·hmax/2.
    constexpr double a = 2;
    Parameter::Model m = Hertz();
    m.ContactMode = Parameter::cmPressure;
    m.Par.ak = a;
    m.LinePoints = 40;
    Parameter::Model coated = TensoriaTest::ModelBuilder()
                                  .coating(Es, ns, 1.0)
                                  .substrate(Es, ns)
                                  .indenter(Ei, ni)
                                  .sphere(R0)
                                  .load(F0)
                                  .contactRadius(a)
                                  .order(8)
                                  .build();
    coated.LinePoints = 40;
    // The same physical case goes through the uncoated and the coated calculation, since the
    // coating has the substrate's constants.
    for (const Parameter::Model& model : {m, coated}) {
        const Curve c = ModelCurve(model);
        ASSERT_TRUE(c.status.ok());
        // At a fixed radius the depth is proportional to the force: 75/(2·192.078) = 0.1952 µm at
        // full load. In contact mode the radius would grow with the force and the curve would
        // bend.
        const double hmax = 0.75 * F0 / (a * ReducedModulus(Es));
        // A model with coatings is allowed 1 %, one without has to meet the closed form to 1e-6.
        EXPECT_NEAR(c.h.back() / hmax, 1, model.schichten ? 0.01 : 1e-6);
        for (std::size_t i = 1; i < c.h.size(); ++i) EXPECT_EQ(c.a[i], a);
        EXPECT_NEAR(Evaluate(c).We / (F0 * c.h.back() / 2), 1, 1e-9);
    }
}

TEST_F(LoadDepthTest, FallingDepthsRepeatTheCurveOneSeriesOrderLower)
{
    Parameter::Model m =
        TensoriaTest::ModelBuilder().coating(400, 0.25, 1).substrate(Es, ns).sphere(R0).load(10).order(7).build();
    m.LinePoints = 10;
    struct Case {
        int coatings, goodFrom, passes, order;
    };
    // goodFrom: the highest order whose depths rise; above it every third depth falls by 0.002 µm.
    for (const Case& c : {Case{1, 5, 3, 5}, Case{1, 0, 5, 3}, Case{0, 0, 1, 7}, Case{1, 7, 1, 7}}) {
        m.schichten = std::uint8_t(c.coatings);
        std::vector<int> orders;
        std::mutex seen;
        // Stands in for the contact search, so that the test decides at which orders the depths
        // fall. SweepForces may call it from several threads at once, hence the lock around the
        // shared list.
        const PointAt at = [&](int order, double F, double) {
            {
                const std::lock_guard lock(seen);
                // An order is noted when it differs from the last one noted, so the length of the
                // list is the number of passes. This holds as long as one pass ends before the
                // next begins; overlapping passes would alternate and be counted too often.
                if (orders.empty() || orders.back() != order) orders.push_back(order);
            }
            DepthPoint p;
            // The forces are 1 to 10 mN. At F = 3 a bad order gives 0.3 − 0.102 = 0.198, just
            // under the 0.2 at F = 2, which is the smallest kind of fall the sweep has to notice.
            p.h = F / 10 - (order > c.goodFrom && int(F) % 3 == 0 ? 0.102 : 0);
            p.a = 1;
            return p;
        };
        const Curve curve = SweepForces(m, at);
        EXPECT_EQ(int(orders.size()), c.passes) << c.coatings << ' ' << c.goodFrom;
        EXPECT_EQ(curve.accuracy, c.order) << c.coatings << ' ' << c.goodFrom;
        EXPECT_EQ(curve.h.size(), 11u);
    }
}

TEST_F(LoadDepthTest, ReusedSeriesGiveTheDepthsOfAFreshSetupPerForce)
{
    const Parameter::Model m = TensoriaTest::ModelBuilder()
                                   .coating(400, 0.25, 1.0)
                                   .substrate(200, 0.3)
                                   .indenter(Ei, ni)
                                   .sphere(R0)
                                   .load(F0)
                                   .mode(Parameter::cmContact)
                                   .order(6)
                                   .build();
    // One sweep serves all three forces below, so whatever it keeps from one force to the next is
    // in use from the second on.
    const ForceSweep sweep(m, m.accuracy);
    for (const double F : {1.0, 37.0, 100.0}) {
        Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(m);
        in.par.Fn = F;
        // Built without the cache so that the comparison shares nothing with the sweep. A cached
        // setup could carry the same mistake into both sides.
        const Multilayer::Setup fresh = Multilayer::BuildSetupUncached(in);
        const Multilayer::ContactResult c = Multilayer::SearchContact(fresh, F, R0);
        ASSERT_TRUE(c.status.ok());
        Multilayer::Depths d;
        ASSERT_TRUE(Multilayer::SurfaceDepths(c.setup, d).ok());
        // The last argument is the starting value of the search; 0 passes none from an earlier
        // force.
        const DepthPoint p = sweep.At(F, R0, 0);
        ASSERT_TRUE(p.status.ok());
        EXPECT_NEAR(p.h, d.ww0 + d.wwi0, 1e-9 * p.h) << F;
        EXPECT_NEAR(p.a, c.ak, 1e-9 * p.a) << F;
    }
}

TEST_F(LoadDepthTest, CancelKeepsThePointsSoFarAndTheModelAndSolverUntouched)
{
    TensoriaTest::ScopedModel keep;
    Parameter::CurrentModel() = Hertz();
    const Parameter::Model before = Parameter::CurrentModel();
    // Kept to compare the pointer itself afterwards: drawing a curve must not replace the solver
    // the rest of the program is using.
    const auto solver = Multilayer::CurrentShared();
    Tensoria::Feedback fb;
    fb.onProgress = [&fb](double percent) {
        // The cancel comes from inside the progress callback, while the sweep is running. The
        // curve therefore has to stop partway, with some points done and some missing.
        if (percent >= 30) fb.cancel();
    };
    const Curve c = ModelCurve(Parameter::CurrentModel(), &fb);
    EXPECT_EQ(c.status.code, StatusCode::Cancelled);
    // The leading points computed, exactly those of the whole curve.
    const Curve whole = ModelCurve(Parameter::CurrentModel());
    ASSERT_GE(c.h.size(), 1u);
    // Strictly fewer points, otherwise the cancel came too late and the comparison below would say
    // nothing about a partial curve.
    ASSERT_LT(c.h.size(), whole.h.size());
    for (std::size_t i = 0; i < c.h.size(); ++i) ASSERT_EQ(c.h[i], whole.h[i]) << i;
    const Parameter::Model& after = Parameter::CurrentModel();
    EXPECT_EQ(after.Par.Fn, before.Par.Fn);
    EXPECT_EQ(after.Par.Ft, before.Par.Ft);
    EXPECT_EQ(after.Par.ak, before.Par.ak);
    EXPECT_EQ(after.accuracy, before.accuracy);
    EXPECT_EQ(Multilayer::CurrentShared(), solver);
    // The crack draws nothing.
    Parameter::Model crack = Hertz();
    crack.geo = Parameter::gePCrack;
    EXPECT_EQ(ModelCurve(crack).status.code, StatusCode::BadInput);
}

// The curve of m on one thread and on eight, bit for bit, and its points `lone` each that of a lone
// contact search at its force on a thread that has tried nothing (the workers keep the displacements
// of the radii their searches tried, and the forces of one item share them). Gives the first curve.
Curve ExpectSameCurveOnAnyThreads(const Parameter::Model& m, std::initializer_list<std::size_t> lone)
{
    Tensoria::WorkerPool one(1), eight(8);
    // Null is passed for the feedback, so neither run can be stopped and any difference comes from
    // how the forces were shared out among the threads.
    const Curve a = ModelCurve(m, nullptr, &one), b = ModelCurve(m, nullptr, &eight);
    EXPECT_TRUE(a.status.ok());
    EXPECT_EQ(a.h.size(), std::size_t(m.LinePoints) + 1);
    EXPECT_EQ(b.h.size(), a.h.size());
    // Bounded by both sizes because a failed EXPECT above does not end the function. The check of
    // the lone points below guards its index for the same reason.
    for (std::size_t i = 0; i < a.h.size() && i < b.h.size(); ++i) {
        EXPECT_EQ(a.h[i], b.h[i]) << i;
        EXPECT_EQ(a.a[i], b.a[i]) << i;
    }
    EXPECT_EQ(a.accuracy, b.accuracy);
    for (const std::size_t i : lone) {
        if (i >= a.h.size()) continue;
        DepthPoint p;
        // A new thread starts without the displacements kept by earlier searches. The sweep takes
        // a.accuracy, the order the curve ended on, since that can be lower than the model's if
        // the depths fell. The join comes before p is read.
        std::thread([&] { p = ForceSweep(m, a.accuracy).At(a.F[i], R0, 0); }).join();
        EXPECT_EQ(p.h, a.h[i]) << i;
        EXPECT_EQ(p.a, a.a[i]) << i;
    }
    return a;
}

// The forces of a curve and the points of a fit run side by side: the same depths, bit for bit, on
// one thread and on eight, for one coating (order 4) and for three at their default order.
TEST_F(LoadDepthTest, CurvesAreTheSameOnAnyNumberOfThreads)
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(400, 0.25, 1.0)
                             .substrate(200, 0.3)
                             .indenter(Ei, ni)
                             .sphere(R0)
                             .load(F0)
                             .mode(Parameter::cmContact)
                             .order(4)
                             .build();
    m.LinePoints = 60;
    const Curve a = ExpectSameCurveOnAnyThreads(m, {1, 30, 60});
    ASSERT_EQ(a.h.size(), 61u);
    Tensoria::WorkerPool one(1), eight(8);
    MeasuredCurve mc;
    // The measured depths are set 1 % too deep on purpose. If FitDepths handed back measured
    // depths instead of computing them, the comparison with the model's own would fail. The origin
    // is left out, so measured point i belongs to curve point i + 1.
    for (std::size_t i = 1; i < a.h.size(); ++i) mc.h.push_back(a.h[i] * 1.01), mc.F.push_back(a.F[i]);
    const UsedRange r{2, 60, 3};
    const FitCurve fa = FitDepths(m, mc, r, {}, nullptr, &one), fb = FitDepths(m, mc, r, {}, nullptr, &eight);
    ASSERT_TRUE(fa.curve.status.ok());
    // One more than the points used, because the curve of the fit starts with the origin too.
    ASSERT_EQ(fa.curve.h.size(), r.Indices().size() + 1);
    for (std::size_t i = 0; i < fa.xf.size(); ++i) {
        // Points outside the range hold NaN. NaN is unequal to itself, so EXPECT_EQ would fail on
        // them even where both runs agree.
        if (std::isnan(fa.xf[i])) {
            EXPECT_TRUE(std::isnan(fb.xf[i])) << i;
            continue;
        }
        EXPECT_EQ(fa.xf[i], fb.xf[i]) << i;
        EXPECT_EQ(fa.xf[i], a.h[i + 1]) << i;  // the model's own depths at the model's own forces
    }

    Parameter::Model three = TensoriaTest::ModelBuilder()
                                 .coating(400, 0.25, 1.0)
                                 .coating(300, 0.25, 1.5)
                                 .coating(250, 0.25, 2.0)
                                 .substrate(210, 0.3)
                                 .indenter(Ei, ni)
                                 .sphere(R0)
                                 .load(F0)
                                 .mode(Parameter::cmContact)
                                 .order(7)
                                 .build();
    three.LinePoints = 48;
    // The order coming back as 7 shows that the curve was not repeated at a lower one, so the
    // comparison covers the order asked for.
    EXPECT_EQ(ExpectSameCurveOnAnyThreads(three, {1, 17, 48}).accuracy, 7);
}

// Stop at random moments of a curve (1000 forces) and of a fit's curve on eight threads: a curve
// reported finished has every point; a stopped one says Cancelled and holds leading points only,
// each the finished curve's own.
TEST_F(LoadDepthTest, StopAtRandomMomentsNeverPassesForAFinishedCurve)
{
    const Parameter::Model m = Hertz();
    const ForceSweep sweep(m, 3);
    Tensoria::WorkerPool pool(8);
    // The reference for each stopped run below. Its equality with points from sweep.At also
    // requires that ModelCurve and a direct SweepForces give identical bits.
    const Curve whole = ModelCurve(m, nullptr, &pool);
    ASSERT_TRUE(whole.status.ok());
    ASSERT_EQ(whole.h.size(), 1001u);
    // A fixed seed repeats the same draws in each run of the test. How the threads interleave
    // still varies.
    std::mt19937 random(4401);
    int stopped = 0, finished = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        Tensoria::Feedback fb;
        std::atomic<long> calls{0};
        // The range goes past the 1000 forces of the curve, so roughly one draw in eleven cancels
        // nothing. The count of finished curves checked after the loop relies on this.
        const long stopAt = std::uniform_int_distribution<long>(1, 1100)(random);
        const PointAt at = [&](int, double F, double start) {
            // The counter is atomic because the workers share it, and comparing the incremented
            // value makes exactly one call cancel, whichever thread it runs on.
            if (++calls == stopAt) fb.cancel();
            return sweep.At(F, R0, start);
        };
        const Curve c = SweepForces(m, at, &fb, &pool);
        // Judged by the curve's status and not by whether cancel was called: a cancel on one of
        // the last forces may leave the curve complete or cut short. Either is accepted if status
        // and number of points agree.
        if (c.status.ok()) {
            ++finished;
            EXPECT_EQ(c.h.size(), 1001u);
        } else {
            ++stopped;
            EXPECT_EQ(c.status.code, StatusCode::Cancelled);
            EXPECT_LT(c.h.size(), 1001u);
        }
        // A worker further along can have finished later forces when the stop arrives. Such points
        // behind a gap must not appear, which the comparison by index would reveal.
        for (std::size_t i = 0; i < c.h.size(); ++i) ASSERT_EQ(c.h[i], whole.h[i]) << i;
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(finished, 0);

    // The fit's curve, stopped from another thread after a random wait.
    MeasuredCurve mc;
    for (std::size_t i = 1; i < whole.h.size(); ++i) mc.h.push_back(whole.h[i]), mc.F.push_back(whole.F[i]);
    const UsedRange r{1, 1000, 1};
    const FitCurve full = FitDepths(m, mc, r, {}, nullptr, &pool);
    ASSERT_TRUE(full.curve.status.ok());
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        Tensoria::Feedback fb;
        // Up to 3 ms. Whether the fit finishes first depends on the machine, so unlike above
        // neither outcome is required to occur.
        const int wait = std::uniform_int_distribution<int>(0, 3000)(random);
        std::thread stop([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
            fb.cancel();
        });
        const FitCurve f = FitDepths(m, mc, r, {}, &fb, &pool);
        // Must come before the end of the loop body: the thread holds a reference to fb, and
        // destroying a std::thread that is still joinable ends the program.
        stop.join();
        if (f.curve.status.ok()) {
            EXPECT_EQ(f.curve.h.size(), full.curve.h.size());
        } else {
            EXPECT_EQ(f.curve.status.code, StatusCode::Cancelled);
            EXPECT_LT(f.curve.h.size(), full.curve.h.size());
        }
        for (std::size_t i = 0; i < f.curve.h.size(); ++i) ASSERT_EQ(f.curve.h[i], full.curve.h[i]) << i;
    }
}

// ---- Measured curve ----

TEST(MeasuredCurve, UsedPointsAndInvalidRanges)
{
    // The range counts points from 1, the indices from 0. Point 1 is followed by 2, 4, 6, 8 and
    // 10, so the first and the last point both take part although they are not a whole number of
    // periods apart.
    EXPECT_EQ((UsedRange{1, 10, 2}.Indices()), (std::vector<int>{0, 1, 3, 5, 7, 9}));
    EXPECT_EQ((UsedRange{3, 6, 1}.Indices()), (std::vector<int>{2, 3, 4, 5}));
    struct Case {
        UsedRange r;
        int points;
        bool valid;
    };
    // After the valid range come a period of 0, a start behind the end, an end past the last
    // point, a curve without points, and a start of 0, which would become index −1.
    for (const Case& c : {Case{{1, 10, 2}, 10, true}, Case{{1, 10, 0}, 10, false}, Case{{5, 4, 1}, 10, false},
                          Case{{1, 11, 1}, 10, false}, Case{{1, 1, 1}, 0, false}, Case{{0, 3, 1}, 10, false}})
        EXPECT_EQ(c.r.Valid(c.points), c.valid) << c.r.start << ' ' << c.r.end << ' ' << c.r.period;
}

// The rows ia to ie are counted from 0 and both belong to the sequence: 0 to 10 below are the
// eleven loading rows.
ConfigFilesUnit::TSequenz5 Sequence(std::uint8_t type, int ia, int ie)
{
    ConfigFilesUnit::TSequenz5 s;
    s.SetDtype(type);
    s.Setia(ia);
    s.Setie(ie);
    return s;
}

TEST(MeasuredCurve, LoadingDepthsAveragedWithTheUnloadingBranch)
{
    // Rows 0..10 load F = 0..10 with h = F/10; rows 11..21 unload F = 10..0 with h = 0.5 + F/20.
    ConfigFilesUnit::TDataMatrix fast(22, 2), calc(22, 2);
    for (int k = 0; k <= 10; ++k) {
        fast[std::size_t(k)][0] = k / 10.0, fast[std::size_t(k)][1] = k;
        fast[std::size_t(11 + k)][0] = 0.5 + (10 - k) / 20.0, fast[std::size_t(11 + k)][1] = 10 - k;
    }
    // Row 10 is the last loading row. The scatter of force and depth is read from it, through the
    // columns that id names below: 0.3 from column 0 and 0.004 from column 1.
    calc[10][0] = 0.3, calc[10][1] = 0.004;
    Parameter::TIndexType id;
    id.hn = 0, id.Fn = 1, id.sdfn = 0, id.sdhn = 1;
    const std::vector<ConfigFilesUnit::TSequenz5> seq{Sequence(ConfigFilesUnit::daApproach, 0, 0),
                                                      Sequence(ConfigFilesUnit::daLoad, 0, 10),
                                                      Sequence(ConfigFilesUnit::daUnload, 11, 21)};
    const MeasuredCurve mc = FromSequences(seq, 3, fast, calc, id, 5);
    ASSERT_TRUE(mc.status.ok());
    ASSERT_EQ(mc.h.size(), 10u);  // the point (0, 0) is below the thresholds
    // The last three unloading rows (F 2, 1, 0) take no part; a force needs an unloading row below it,
    // so forces at or below 3 keep the loading depth.
    for (std::size_t i = 0; i < mc.h.size(); ++i) {
        // For F = 4 the loading depth 0.4 and the unloading depth 0.7 give 0.55. For F = 3 no
        // unloading row with a smaller force is left, and 0.3 stays.
        const double F = double(i + 1), hL = F / 10, hU = 0.5 + F / 20;
        EXPECT_DOUBLE_EQ(mc.F[i], F);
        EXPECT_NEAR(mc.h[i], F > 3 ? (hL + hU) / 2 : hL, 1e-12) << F;
    }
    EXPECT_EQ(mc.SigmaF, 0.3);
    EXPECT_EQ(mc.Sigmah, 0.004);
    // With 1 as the last argument the depth scatter is reported as 0, although the matrix still
    // holds 0.004.
    EXPECT_EQ(FromSequences(seq, 3, fast, calc, id, 1).Sigmah, 0);

    // No unload sequence, or one under 4 rows: no point, but read.
    const std::vector<ConfigFilesUnit::TSequenz5> shortUnload{Sequence(ConfigFilesUnit::daLoad, 0, 10),
                                                              Sequence(ConfigFilesUnit::daUnload, 11, 13)};
    // With n = 1 the unload sequence is not looked at, with n = 2 it is found but has three rows,
    // 11 to 13. Both must come back as read without points, which a caller can tell from BadInput.
    for (const int n : {1, 2}) {
        const MeasuredCurve none = FromSequences(shortUnload, n, fast, calc, id, 1);
        EXPECT_TRUE(none.status.ok());
        EXPECT_TRUE(none.h.empty());
    }
    // No load sequence among the first seqN, or rows outside the matrix: bad structure.
    EXPECT_EQ(FromSequences(seq, 1, fast, calc, id, 1).status.code, StatusCode::BadInput);
    // Rows up to 40 would be read from a matrix of 22.
    const std::vector<ConfigFilesUnit::TSequenz5> outside{Sequence(ConfigFilesUnit::daLoad, 0, 40)};
    EXPECT_EQ(FromSequences(outside, 1, fast, calc, id, 1).status.code, StatusCode::BadInput);
}

TEST(MeasuredCurve, TextMatrixColumnsAndUnits)
{
    ConfigFilesUnit::TDataMatrix data(3, 2);
    data[0][0] = 0.5, data[0][1] = 0.0005;  // below the force threshold
    data[1][0] = 100, data[1][1] = 2;
    data[2][0] = 200, data[2][1] = 4;
    Parameter::TImportStructure imp;
    imp.hColumn = 1, imp.FColumn = 5, imp.hUnitIndex = 3, imp.FUnitIndex = 2;  // nm, mN; force column absent
    const MeasuredCurve mc = FromTextMatrix(data, imp);
    // The import structure is changed by the call: column 5 does not exist in a matrix of two, so
    // it is set to 2. Columns count from 1 here.
    EXPECT_EQ(imp.FColumn, 2);
    ASSERT_EQ(mc.h.size(), 2u);
    // 100 nm become 0.1 µm. This is the first point because the row before it was dropped for its
    // small force.
    EXPECT_DOUBLE_EQ(mc.h[0], 0.1);
    EXPECT_DOUBLE_EQ(mc.F[1], 4);
    EXPECT_EQ(FromTextMatrix(ConfigFilesUnit::TDataMatrix(3, 1), imp).status.code, StatusCode::BadInput);
}

// ---- Fit ----

/// A text curve of 100 points from the Hertz contact at modulus E and radius R.
MeasuredCurve HertzMeasurement(double E, double R)
{
    ConfigFilesUnit::TDataMatrix data(100, 2);
    for (int k = 0; k < 100; ++k) {
        // Forces run from 1 to 100 mN, clear of the threshold that drops small ones, so all 100
        // rows become points.
        const double F = k + 1;
        data[std::size_t(k)][0] = HertzDepth(F, R, E), data[std::size_t(k)][1] = F;
    }
    Parameter::TImportStructure imp;
    imp.hColumn = 1, imp.FColumn = 2, imp.hUnitIndex = 2, imp.FUnitIndex = 2;
    return FromTextMatrix(data, imp);
}

TEST(LoadDepthFitTest, ModulusAndRadiusFoundFromAHertzCurve)
{
    struct Case {
        FitParameter parameter;
        double trueE, trueR, expected, tolerance;
    };
    // In each case the measurement differs from the starting model in the fitted quantity alone:
    // modulus 150 against 210, or radius 60 against 100. The search can therefore reach the true
    // value with almost no difference left.
    for (const Case& c :
         {Case{FitParameter::Modulus, 150, R0, 150, 5e-4}, Case{FitParameter::Radius, Es, 60, 60, 1e-3}}) {
        const MeasuredCurve mc = HertzMeasurement(c.trueE, c.trueR);
        FitOptions o;
        o.parameter = c.parameter;
        o.range = {1, 100, 10};
        const FitResult r = FitLdGraph(Hertz(), mc, o);
        ASSERT_TRUE(r.status.ok()) << Tensoria::ToString(r.status.code);
        EXPECT_NEAR(r.value / c.expected, 1, c.tolerance);
        EXPECT_LT(r.D, 1e-3);
        EXPECT_EQ(r.halfWidth, 0);
        // One entry for each measured point, not just for those the range selects.
        EXPECT_EQ(r.best.xf.size(), 100u);
    }
}

TEST(LoadDepthFitTest, RadiusFunctionTakesTheRadiusAtTheDepthLessTheIndenterFlattening)
{
    RadiusFunction rf;
    rf.use = true;
    rf.indenter.SetFittype(4);
    rf.indenter.SetFormula1(1);  // c0 + c1·h
    rf.indenter.SetStart1(0);
    rf.indenter.SetEnd1(10);
    rf.indenter.Setc1(0, 50);
    rf.indenter.Setc1(1, 100);
    const MeasuredCurve mc = HertzMeasurement(150, R0);
    const UsedRange range{1, 100, 33};
    const FitCurve fc = FitDepths(Hertz(), mc, range, rf);
    ASSERT_TRUE(fc.curve.status.ok());
    for (const int i : range.Indices()) {
        const double F = mc.F[std::size_t(i)], x = mc.h[std::size_t(i)];
        // The radius depends on the depth and the flattening on the radius, so this goes in two
        // steps. At F = 1 the measured depth 0.00647 gives a radius of 50.65 and a1 = 0.583. The
        // flattening of 0.00112 comes off the depth, and the radius used is 50.53.
        const double a1 = std::cbrt(0.75 * F * (50 + 100 * x) / ReducedModulus(Es));
        const double R2 = 50 + 100 * (x - 0.75 * F / a1 * (1 - ni * ni) / Ei);
        EXPECT_NEAR(fc.xf[std::size_t(i)], HertzDepth(F, R2), 1e-9) << i;
    }
    EXPECT_TRUE(std::isnan(fc.xf[2]));  // not used
}

TEST(LoadDepthFitTest, FitTextShowsTheValueWithItsRangeOrNoFit)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    Parameter::Model m = Hertz();
    FitResult r;
    // D is in µm, so 0.0004 must be shown as 0.4 nm even though the model's length unit is µm.
    r.value = 150.02, r.halfWidth = 3.1, r.D = 0.0004;
    r.best.curve = ModelCurve(m);
    FitOptions o;
    o.avrNumber = 5;
    QStringList lines = FitTextLines(r, o, m);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Young\u00b4s modulus: 150.02 \u00b13.1 GPa"));
    EXPECT_EQ(lines[1], QStringLiteral("Mean difference:   0.4\tnm"));
    EXPECT_EQ(lines[4], QStringLiteral("Exponent:     \t1.5"));
    // The value 150.02 is still in the result. The status decides, so a number left over from a
    // failed search is not shown as a fit.
    r.status = Tensoria::Status::Failure(StatusCode::NoConvergence);
    lines = FitTextLines(r, o, m);
    EXPECT_EQ(lines[0], QStringLiteral("Young\u00b4s modulus: no fit"));
    o.parameter = FitParameter::Radius;
    o.avrNumber = 1;
    r.status = {};
    r.value = 60.00012;
    // The half-width in r is still 3.1, yet no range may appear in this case. The trailing zeros
    // of 60.000 stay.
    EXPECT_EQ(FitTextLines(r, o, m)[0], QStringLiteral("Radius:\t60.000 \u00b5m"));
}

TEST(LoadDepthFitTest, TopCoatingModulusRecoveredFromTheModelsOwnCurve)
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(400, 0.25, 1.0)
                             .substrate(Es, ns)
                             .indenter(Ei, ni)
                             .sphere(R0)
                             .load(F0)
                             .mode(Parameter::cmContact)
                             .order(FitOrder(1))
                             .build();
    m.LinePoints = 100;
    Parameter::Model truth = m;
    // Index 1 is the top coating. The fit starts from 400 in m and has to find 330 using depths
    // computed by the same program, so the search is tested here and not the contact solution.
    truth.Mat[1].E = 330;
    const Curve c = ModelCurve(truth);
    ASSERT_TRUE(c.status.ok());
    MeasuredCurve mc;
    // The origin is skipped, as a measured curve does not hold it. The first point is then the one
    // at 1 mN.
    mc.h.assign(c.h.begin() + 1, c.h.end());
    mc.F.assign(c.F.begin() + 1, c.F.end());
    FitOptions o;
    o.range = {1, 100, 10};
    const FitResult r = FitLdGraph(m, mc, o);
    ASSERT_TRUE(r.status.ok());
    EXPECT_NEAR(r.value / 330, 1, 5e-4);
    EXPECT_EQ(m.Mat[1].E, 400);
}

TEST(LoadDepthFitTest, ConfidenceHalfWidthEqualsTheClosedForm)
{
    MeasuredCurve mc = HertzMeasurement(150, R0);
    mc.Sigmah = 0.002;
    FitOptions o;
    o.range = {1, 100, 20};
    o.avrNumber = 5;
    const FitResult r = FitLdGraph(Hertz(), mc, o);
    ASSERT_TRUE(r.status.ok());
    const double t = Calculations::FStudent(5), hmax = mc.h.back(), F = mc.F.back();
    // Half the span of the moduli that fit the last point when its depth is moved by t times the
    // scatter either way. A smaller depth means a stiffer sample, so the first term is the larger
    // one.
    const double expected = std::fabs(HertzModulus(F, hmax - t * 0.002) - HertzModulus(F, hmax + t * 0.002)) / 2;
    EXPECT_NEAR(r.halfWidth / expected, 1, 0.01) << r.halfWidth << " vs " << expected;
    // A scatter reaching below the surface: the modulus stands, its range is not found.
    mc.Sigmah = hmax;
    const FitResult wide = FitLdGraph(Hertz(), mc, o);
    EXPECT_TRUE(wide.status.ok());
    EXPECT_NEAR(wide.value, r.value, 1e-9);
    EXPECT_TRUE(std::isnan(wide.halfWidth));
    EXPECT_TRUE(FitTextLines(wide, o, Hertz())[0].contains(QStringLiteral("\u00b1\u2013")));
}

TEST(LoadDepthFitTest, ModelUnchangedAfterFitAndCancelAndBadRangesRefused)
{
    TensoriaTest::ScopedModel keep;
    Parameter::CurrentModel() = Hertz();
    const Parameter::Model before = Parameter::CurrentModel();
    const MeasuredCurve mc = HertzMeasurement(150, R0);
    FitOptions o;
    o.range = {1, 100, 25};
    // Reads the current model anew on each call, so the one lambda serves both the finished and
    // the cancelled fit. The fields compared are those a fit or a contact search would vary.
    const auto same = [&before] {
        const Parameter::Model& m = Parameter::CurrentModel();
        EXPECT_EQ(m.Mat[0].E, before.Mat[0].E);
        EXPECT_EQ(m.Par.radius, before.Par.radius);
        EXPECT_EQ(m.Par.ak, before.Par.ak);
        EXPECT_EQ(m.Par.Fn, before.Par.Fn);
    };
    EXPECT_TRUE(FitLdGraph(Parameter::CurrentModel(), mc, o).status.ok());
    same();
    Tensoria::Feedback stop(3);  // cancelled after three evaluations
    const FitResult cancelled = FitLdGraph(Parameter::CurrentModel(), mc, o, &stop);
    EXPECT_EQ(cancelled.status.code, StatusCode::Cancelled);
    EXPECT_TRUE(std::isfinite(cancelled.value));  // the best point so far
    same();
    for (const UsedRange r : {UsedRange{5, 4, 1}, UsedRange{1, 100, 0}, UsedRange{1, 101, 1}}) {
        o.range = r;
        EXPECT_EQ(FitLdGraph(Parameter::CurrentModel(), mc, o).status.code, StatusCode::BadInput);
    }
    o.range = {1, 1, 1};
    // The range 1 to 1 is well formed, so the refusal has to come from the curve having no points.
    EXPECT_EQ(FitLdGraph(Parameter::CurrentModel(), MeasuredCurve{}, o).status.code, StatusCode::BadInput);
    // Outside contact mode with a sphere nothing is fitted.
    Parameter::Model pressure = Hertz();
    pressure.ContactMode = Parameter::cmPressure;
    // Set back to a valid range, since the loop above left a bad one in o. Otherwise the refusal
    // would not prove that the pressure mode is what causes it.
    o.range = {1, 100, 25};
    EXPECT_EQ(FitLdGraph(pressure, mc, o).status.code, StatusCode::BadInput);
}

TEST(LoadDepthFitTest, SearchCapReportsNoFitWithItsBestPoint)
{
    const MeasuredCurve mc = HertzMeasurement(150, R0);
    FitOptions o;
    o.range = {1, 100, 25};
    // Too few steps to get from 210 to 150. The search must then say so by its status and still
    // return the best value it reached.
    o.maxSteps = 4;
    const FitResult r = FitLdGraph(Hertz(), mc, o);
    EXPECT_EQ(r.status.code, StatusCode::NoConvergence);
    EXPECT_TRUE(std::isfinite(r.D));
    EXPECT_LT(r.value, Es);  // it went the right way
}

}  // namespace
