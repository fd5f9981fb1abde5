// Accuracy of the field the program shows at the series order it runs by default, against the
// independent transform solution (tests/layered/reference), over the stacks of one, two and three
// coatings that the set-up accepts without a modulus-ratio warning: stiff over soft, soft over stiff,
// thin top coatings and contrasts up to the warning limit (7 with two coatings, 6 with three).
// Errors: uz relative to the largest |uz| of the stack's grid, the six stresses relative to the
// Hertz peak pressure p0, at points from the surface down to 3a and out to 2a from the axis. Each
// stack is also taken under a sliding load (μ = 0.3), against the transform solution of the pressure
// plus that of the shear traction μ·p, below the surface (from 0.1a on). The fields are those of the
// set-ups the self-check takes (Multilayer::SelfChecked), as the program shows them: at the default
// order the field summed in the transform domain (the notes on each table say where the image series
// of that order stay estimated off, where an order set otherwise falls back on it too).
// Every stack is within 0.5 %. The worst row of each table is printed.
#include "AccuracyCheck.h"
#include "SeriesOrder.h"
#include "test_multilayer_field_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace default_order_accuracy_test {

using namespace fieldtest;

namespace {

constexpr double kA = 10.0;  // contact radius, µm
const std::vector<double> kRadii = {0.0, 0.5, 0.9, 1.3, 2.0};
const std::vector<double> kDepths = {0.0, 0.1, 0.2, 0.45, 0.7, 1.05, 1.6, 2.2, 3.0};
constexpr double kPhi = 0.4;
constexpr double kBound = 0.005;  // of max |uz| and of p0

/// One stack, top coating first (thicknesses in units of a).
struct Case {
    const char* name;
    std::vector<Mat> layers;
};

Mat L(double E, double nu, double t) { return {E, nu, t * kA}; }

int LayerOf(const std::vector<Mat>& layers, double z)
{
    double depth = 0;
    int j = 0;
    for (; j + 1 < int(layers.size()); ++j) {
        depth += layers[std::size_t(j)].t;
        if (z < depth) break;
    }
    return j;
}

struct Row {
    double uz = 0, stress = 0;                ///< against the transform solution (no sliding load)
    double uzSliding = 0, stressSliding = 0;  ///< the same under the sliding load, below the surface
    double jumps = 0;                         ///< the self-check's estimate (twice the largest interface jump)
    double jumpsSliding = 0;                  ///< the same under the sliding load
    bool transform = false;                   ///< the field is summed in the transform domain
    std::string where, whereSliding;
};

constexpr double kMu = 0.3;  // friction coefficient of the sliding load

// The field the program shows: the set-up its self-check takes, made current; its estimate.
double SelfCheck(bool* transform = nullptr)
{
    const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(Multilayer::Current());
    Multilayer::MakeCurrent(*checked.setup);
    if (transform) *transform = checked.setup->transform != nullptr;
    return checked.estimate;
}

Row Measure(const Case& c)
{
    Model m;
    m.layers = c.layers;
    m.a = kA;
    m.order = Multilayer::DefaultSeriesOrder(m.coatings());
    const auto ref = m.reference();
    m.setUp();
    Row row;
    row.jumps = SelfCheck(&row.transform);
    struct Point {
        double r, z, s[6], uz;
    };
    std::vector<Point> pts;
    double umax = 0;
    for (double rr : kRadii)
        for (double zr : kDepths) {
            const double r = rr * kA, z = zr * kA;
            const auto f = LayeredReference::toCartesian(ref.atInLayer(std::max(r, 1e-7 * kA), z, LayerOf(c.layers, z)), kPhi);
            pts.push_back({r, z, {f.sxx, f.syy, f.szz, f.sxy, f.sxz, f.syz}, f.uz});
            umax = std::max(umax, std::fabs(f.uz));
        }
    // The worst error of the program's field against the reference points: stresses of p0, uz of
    // `umax`; `where` names the worst value.
    auto compare = [&](const std::vector<Point>& points, double umax, double& stress, double& uz, std::string& where) {
        static const char* names[7] = {"sxx", "syy", "szz", "sxy", "sxz", "syz", "uz"};
        double worst = -1;
        for (const Point& p : points)
            for (int k = 0; k < 7; ++k) {
                const double v = Value(std::uint8_t(k < 6 ? k + 1 : 9), p.r, p.z, kPhi);
                const double expected = k < 6 ? p.s[k] : p.uz;
                const double e = std::fabs(v - expected) / (k < 6 ? m.p0() : umax);
                (k < 6 ? stress : uz) = std::max(k < 6 ? stress : uz, e);
                if (e > worst) {
                    worst = e;
                    char b[160];
                    std::snprintf(b, sizeof b, "%s at r %.1fa z %.2fa: expected %.5g, actual %.5g", names[k],
                                  p.r / kA, p.z / kA, expected, v);
                    where = b;
                }
            }
    };
    compare(pts, umax, row.stress, row.uz, row.where);
    // The sliding load: the pressure's field plus μ times that of the shear traction μ·p along +x,
    // whose transforms converge below the surface only (the depths from 0.1a on).
    m.Ft = kMu * m.Fn;
    m.setUp();
    row.jumpsSliding = SelfCheck();
    double umaxSliding = 0;
    std::vector<Point> sliding;
    for (const Point& p : pts) {
        if (p.z <= 0) continue;
        const double phi = kPhi;
        const auto t = ref.tangentialAt(p.r, p.z, LayerOf(c.layers, p.z), phi);
        const double tv[7] = {t.sxx, t.syy, t.szz, t.sxy, t.sxz, t.syz, t.uz};
        Point q = p;
        for (int k = 0; k < 6; ++k) q.s[k] += kMu * tv[k];
        q.uz += kMu * tv[6];
        sliding.push_back(q);
        umaxSliding = std::max(umaxSliding, std::fabs(q.uz));
    }
    compare(sliding, umaxSliding, row.stressSliding, row.uzSliding, row.whereSliding);
    return row;
}

// Every stack within kBound; the continuity across its interfaces, with and without the sliding
// load, within the same; the self-check warns exactly of the fields more than 1 % off.
void Check(const char* title, const std::vector<Case>& cases)
{
    std::printf("%s at order %d\n  uz %%max|uz| | stress %%p0 | estimate %% (sliding) | stack: worst point\n", title,
                Multilayer::DefaultSeriesOrder(int(cases.front().layers.size()) - 1));
    double worst = -1;
    std::string worstRow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = Measure(c);
        std::printf("  %6.3f | %6.3f | %6.3f (%6.3f) | %s%s: %s\n", 100 * r.uz, 100 * r.stress, 100 * r.jumps,
                    100 * r.jumpsSliding, c.name, r.transform ? " (transform)" : "", r.where.c_str());
        std::printf("  %6.3f | %6.3f |   sliding       |   %s\n", 100 * r.uzSliding, 100 * r.stressSliding,
                    r.whereSliding.c_str());
        EXPECT_LT(r.uz, kBound) << r.where;
        EXPECT_LT(r.stress, kBound) << r.where;
        EXPECT_LT(r.uzSliding, kBound) << "sliding: " << r.whereSliding;
        EXPECT_LT(r.stressSliding, kBound) << "sliding: " << r.whereSliding;
        // No field more than 1 % off without a warning; no warning for one within 0.5 %. The sliding
        // load's field is compared below the surface only: at the surface it carries the pressure's
        // error too.
        const double normal = std::max(r.uz, r.stress);
        for (const auto& [error, estimate] :
             {std::pair{normal, r.jumps},
              std::pair{std::max({r.uzSliding, r.stressSliding, normal}), r.jumpsSliding}}) {
            const bool warns = estimate > Multilayer::kAccuracyWarningLimit;
            if (error > Multilayer::kAccuracyWarningLimit) {
                EXPECT_TRUE(warns) << "error " << error << ", estimate " << estimate;
            }
            if (warns) {
                EXPECT_GT(error, kBound) << "estimate " << estimate;
            }
        }
        const double error = std::max({r.uz, r.stress, r.uzSliding, r.stressSliding});
        // The tangential part changes the continuity by little: the estimate under the sliding load
        // stays within a third of the one without.
        EXPECT_NEAR(r.jumpsSliding, r.jumps, std::max(5e-4, r.jumps / 3));
        if (error > worst) worst = error, worstRow = std::string(c.name) + ": " + r.where;
    }
    std::printf("  worst: %.3f %% (%s)\n", 100 * worst, worstRow.c_str());
    std::fflush(stdout);
}

}  // namespace

// One coating: the grid of ratios 1/5 .. 5 is LayeredAccuracy.OneCoatingGrid's (order 8 is the
// default); here the stacks of that grid's corners and beyond it up to the warning limit of 8. Thin
// coatings five to eight times stiffer than their substrate keep the series' stresses at the surface
// on the axis up to 2.6 % of p0 off at every order (they stop resolving more passes): their estimate
// stays above 0.5 %, and the field is summed in the transform domain.
TEST(DefaultOrderAccuracy, OneCoating)
{
    Check("one coating", {
                             {"600/0.25 0.5a on 200", {L(600, 0.25, 0.5), L(200, 0.3, 0)}},
                             {"100/0.3 1a on 300/0.25", {L(100, 0.3, 1), L(300, 0.25, 0)}},
                             {"1000 0.1a on 200", {L(1000, 0.25, 0.1), L(200, 0.3, 0)}},
                             {"25 0.2a on 200", {L(25, 0.3, 0.2), L(200, 0.3, 0)}},
                             {"1400 0.3a on 200", {L(1400, 0.25, 0.3), L(200, 0.3, 0)}},
                             {"1600 0.2a on 200", {L(1600, 0.25, 0.2), L(200, 0.3, 0)}},
                         });
}

// Two coatings at order 9. The series' estimate stays above 0.5 % (after the other raises and one
// order more) for 300/600 under 0.2a of the softer (uz 1.0 % in the series), 100/50, a stiff middle
// coating between softer ones at the contrast limit (150/1000, uz 15 %), a thin top coating five times
// stiffer than the middle one on a soft substrate (stresses at the surface 3.7 % of p0) and 700/100
// (stresses 0.62 %): their fields are summed in the transform domain. 30/210 takes order 10 (0.13 %),
// 200/600 on 300 half the raise. A stiff top coating of 0.1a on a soft one: the series sum the round
// trips in it that their amplitudes resolve (five for 500 and 700 GPa, whatever the order), and the
// stresses at the surface beside the contact miss more of their tail the thinner and stiffer the top
// (300, 500 and 700 GPa on 100: 0.81 %, 1.1 % and 2.0 % of p0 in the series); the traction they leave
// on the free surface beside the contact puts all three above 0.5 %, so they are summed in the
// transform domain too.
TEST(DefaultOrderAccuracy, TwoCoatings)
{
    Check("two coatings",
          {
              {"400 0.3a/100 0.5a on 210", {L(400, 0.25, 0.3), L(100, 0.3, 0.5), L(210, 0.3, 0)}},
              {"300 0.2a/600 0.5a on 200", {L(300, 0.25, 0.2), L(600, 0.25, 0.5), L(200, 0.3, 0)}},
              {"100/50 0.5a each on 200", {L(100, 0.3, 0.5), L(50, 0.3, 0.5), L(200, 0.3, 0)}},
              {"100 0.3a/300 1a on 200", {L(100, 0.3, 0.3), L(300, 0.25, 1), L(200, 0.3, 0)}},
              {"600 0.2a/200 0.5a on 200", {L(600, 0.25, 0.2), L(200, 0.3, 0.5), L(200, 0.3, 0)}},
              {"100 1a/300 0.5a on 100", {L(100, 0.3, 1), L(300, 0.25, 0.5), L(100, 0.3, 0)}},
              {"200/600 0.3a each on 300", {L(200, 0.3, 0.3), L(600, 0.25, 0.3), L(300, 0.3, 0)}},
              {"70 0.2a/210 2a on 210", {L(70, 0.3, 0.2), L(210, 0.3, 2), L(210, 0.3, 0)}},
              {"700 0.2a/100 0.5a on 200", {L(700, 0.25, 0.2), L(100, 0.3, 0.5), L(200, 0.3, 0)}},
              {"30 0.2a/210 0.5a on 200", {L(30, 0.3, 0.2), L(210, 0.3, 0.5), L(200, 0.3, 0)}},
              {"300 0.1a/100 0.5a on 200", {L(300, 0.25, 0.1), L(100, 0.3, 0.5), L(200, 0.3, 0)}},
              {"500 0.1a/100 0.5a on 200", {L(500, 0.25, 0.1), L(100, 0.3, 0.5), L(200, 0.3, 0)}},
              {"700 0.1a/100 0.5a on 200", {L(700, 0.25, 0.1), L(100, 0.3, 0.5), L(200, 0.3, 0)}},
              {"1000 0.1a/200 1a on 100", {L(1000, 0.25, 0.1), L(200, 0.3, 1), L(100, 0.3, 0)}},
              {"150/1000 0.3a each on 200", {L(150, 0.3, 0.3), L(1000, 0.25, 0.3), L(200, 0.3, 0)}},
          });
}

// Three coatings at order 7. The series' estimate stays above 0.5 % for 150/450/150 (uz 1.1 % in the
// series), the contrast limits 1200/200/1200 (12.6 %) and 35/210/35 (0.9 %), three thin coatings
// stiffer towards the top on a soft substrate (1000/500/200 on 100: 64 %, their passes cancel beyond
// what the series resolve) and 70/210/500 (uz 0.72 %): their fields are summed in the transform
// domain. 600/300/150 is within 0.5 % at order 8 and half the raise, which the self-check takes.
TEST(DefaultOrderAccuracy, ThreeCoatings)
{
    Check("three coatings",
          {
              {"250/350/180 0.3a each on 200",
               {L(250, 0.22, 0.3), L(350, 0.25, 0.3), L(180, 0.3, 0.3), L(200, 0.3, 0)}},
              {"380/300/400 0.5a each on 200",
               {L(380, 0.25, 0.5), L(300, 0.25, 0.5), L(400, 0.25, 0.5), L(200, 0.3, 0)}},
              {"600/300/150 0.2a/0.3a/0.5a on 200",
               {L(600, 0.25, 0.2), L(300, 0.25, 0.3), L(150, 0.3, 0.5), L(200, 0.3, 0)}},
              {"150/450/150 0.4a each on 200",
               {L(150, 0.3, 0.4), L(450, 0.25, 0.4), L(150, 0.3, 0.4), L(200, 0.3, 0)}},
              {"70/210/500 0.2a/0.5a/0.5a on 200",
               {L(70, 0.3, 0.2), L(210, 0.3, 0.5), L(500, 0.22, 0.5), L(200, 0.3, 0)}},
              {"400/100/300 0.5a each on 210",
               {L(400, 0.25, 0.5), L(100, 0.3, 0.5), L(300, 0.25, 0.5), L(210, 0.3, 0)}},
              {"300/260/230 0.4a/0.3a/0.4a on 200",
               {L(300, 0.25, 0.4), L(260, 0.27, 0.3), L(230, 0.28, 0.4), L(200, 0.3, 0)}},
              {"100/300/200 0.3a each on 210",
               {L(100, 0.3, 0.3), L(300, 0.25, 0.3), L(200, 0.3, 0.3), L(210, 0.3, 0)}},
              {"200/400/100 0.5a each on 300",
               {L(200, 0.3, 0.5), L(400, 0.25, 0.5), L(100, 0.3, 0.5), L(300, 0.3, 0)}},
              {"1200/200/1200 0.2a each on 200",
               {L(1200, 0.25, 0.2), L(200, 0.3, 0.2), L(1200, 0.25, 0.2), L(200, 0.3, 0)}},
              {"35/210/35 0.3a each on 200",
               {L(35, 0.3, 0.3), L(210, 0.3, 0.3), L(35, 0.3, 0.3), L(200, 0.3, 0)}},
              {"1000/500/200 0.2a each on 100",
               {L(1000, 0.25, 0.2), L(500, 0.25, 0.2), L(200, 0.3, 0.2), L(100, 0.3, 0)}},
          });
}

// Which field the self-check takes: at every order a sphere's or a flat punch's field in the
// transform domain, without building other series; so an order set above the default (or below it)
// shows the same field as the default, never a less accurate one (one coating at order 10 once
// showed the series 0.14 to 0.68 % of p0 off inside the contact, 1.9 to 2.3 % at its edge).
TEST(DefaultOrderAccuracy, EveryOrderTakesTheTransform)
{
    const std::vector<Mat> one = {L(600, 0.25, 0.5), L(200, 0.3, 0)}, thinStiff = {L(1600, 0.25, 0.2), L(200, 0.3, 0)};
    const std::vector<Mat> two = {L(400, 0.25, 0.3), L(100, 0.3, 0.5), L(210, 0.3, 0)};
    const std::vector<Mat> three = {L(250, 0.22, 0.3), L(350, 0.25, 0.3), L(180, 0.3, 0.3), L(200, 0.3, 0)};
    struct Row {
        const char* name;
        std::vector<Mat> layers;
        int order;
        std::uint8_t tip;
    };
    const Row rows[] = {
        {"one coating, default", one, 8, 1},    {"one coating, 10", one, 10, 1},     {"one coating, 14", one, 14, 1},
        {"two coatings, default", two, 9, 1},   {"two coatings, 10", two, 10, 1},    {"two coatings, 5", two, 5, 1},
        {"three coatings, default", three, 7, 1}, {"three coatings, 8", three, 8, 1}, {"thin stiff coating, 10", thinStiff, 10, 1},
        {"flat punch, 10", one, 10, 2},         {"flat punch, 14", one, 14, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Model m;
        m.layers = row.layers;
        m.a = kA;
        m.order = row.order;
        m.spitze = row.tip;
        m.Ft = row.tip == 1 ? 0.3 * m.Fn : 0.0;
        m.setUp();
        const Multilayer::CheckedSetup c = Multilayer::SelfChecked(Multilayer::Current());
        ASSERT_TRUE(c.setup->transform != nullptr);
        EXPECT_LT(c.estimate, 1e-4);
        // The series taken are the ones set up, at the order and raise asked for.
        EXPECT_EQ(c.setup->series, Multilayer::Current().series);
        // The field is the default order's, to the bit.
        Multilayer::MakeCurrent(*c.setup);
        std::vector<double> values;
        for (double r : {0.0, 0.5, 1.0, 3.0})
            for (double z : {0.0, 0.3, 1.0}) values.push_back(Value(Tensoria::VonMises, r * kA, z * kA, kPhi));
        m.order = row.tip == 2 ? 10 : Multilayer::DefaultSeriesOrder(m.coatings());
        m.setUp();
        Multilayer::MakeCurrent(*Multilayer::SelfChecked(Multilayer::Current()).setup);
        std::size_t i = 0;
        for (double r : {0.0, 0.5, 1.0, 3.0})
            for (double z : {0.0, 0.3, 1.0}) EXPECT_EQ(Value(Tensoria::VonMises, r * kA, z * kA, kPhi), values[i++]);
    }
}

// The flat punch on one coating at its order (10) as the program shows it, against the reference's
// punch of the same force: every stress component of its mean pressure pm = F/(πa²) within 1e-6 pm
// (once 0.6 to 2.8 % of pm off on the axis, with τxy ≠ 0 there), uz of its value at the centre; on
// the axis σxx = σyy and τxy = 0, as the load is axisymmetric.
TEST(DefaultOrderAccuracy, FlatPunchOnOneCoating)
{
    for (const std::vector<Mat>& layers : {std::vector<Mat>{L(600, 0.25, 0.5), L(200, 0.3, 0)},
                                           std::vector<Mat>{L(1000, 0.25, 0.2), L(200, 0.3, 0)}}) {
        Model m;
        m.layers = layers;
        m.a = kA;
        m.order = 10;
        m.spitze = 2;
        m.setUp();
        Multilayer::MakeCurrent(*Multilayer::SelfChecked(Multilayer::Current()).setup);
        std::vector<LayeredReference::Layer> l;
        for (const Mat& x : layers) l.push_back({x.E, x.nu, x.t});
        const LayeredReference::Solution ref(l, LayeredReference::Load::FlatPunch, kA, m.Fn);
        const double pm = m.Fn / (std::numbers::pi * kA * kA), uz0 = ref.at(0, 0).uz;
        double worst = 0;
        for (double rr : {0.0, 0.5, 0.9, 1.2, 2.0})
            for (double zr : {0.0, 0.1, 0.3, 1.0}) {
                const double r = rr * kA, z = zr * kA;
                const auto f = LayeredReference::toCartesian(ref.atInLayer(std::max(r, 1e-7 * kA), z, LayerOf(layers, z)), kPhi);
                const double want[7] = {f.sxx, f.syy, f.szz, f.sxy, f.sxz, f.syz, f.uz};
                for (int k = 0; k < 7; ++k) {
                    const double v = Value(std::uint8_t(k < 6 ? k + 1 : 9), r, z, kPhi);
                    const double e = std::fabs(v - want[k]) / (k < 6 ? pm : std::fabs(uz0));
                    worst = std::max(worst, e);
                    EXPECT_LT(e, 1e-6) << "r " << rr << "a z " << zr << "a component " << k;
                }
            }
        for (double z : {0.0, 0.1, 0.3, 1.0}) {
            EXPECT_NEAR(Value(Tensoria::SigmaXX, 0, z * kA, kPhi), Value(Tensoria::SigmaYY, 0, z * kA, kPhi), 1e-9 * pm);
            EXPECT_NEAR(Value(Tensoria::TauXY, 0, z * kA, kPhi), 0, 1e-9 * pm);
        }
        std::printf("flat punch %g on %g: worst %.2e (of pm / of uz at the centre)\n", layers[0].E, layers[1].E, worst);
    }
}

}  // namespace default_order_accuracy_test
