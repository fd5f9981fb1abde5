#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "FindMinMax.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "support/LayeredSetUp.h"

namespace findminmax_test {

using namespace FindMinMax;
using Parameter::Tschnitt;

namespace {

// Synthetic fields in the RZ plane, where the plane point (x1, x2) is the solver's (r, z).
using Field = std::function<double(double, double)>;

PointEvaluator RZ(const Field& f)
{
    return [f](double r, double z, double) { return f(r, z); };
}

const TSearchRect kRect{1.0, 0.5, 5.0, 4.0};  // l, t, r, b

struct Case {
    const char* name;
    Field field;
    bool max;
    double x1, x2, value;   // exact extremum (elementary calculus on the rectangle)
    double x0 = 2, z0 = 1;  // start point, in the basin of that extremum (the search is local)
};

}  // namespace

TEST(FindMinMax, SyntheticFieldsThroughInjectedEvaluator)
{
    const Case cases[] = {
        {"paraboloid min", [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; }, false, 2.5,
         2, 1},
        {"paraboloid max in corner", [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; },
         true, 5, 4, 11.25, 4, 3},
        {"inverted paraboloid max", [](double x, double z) { return 3 - (x - 4) * (x - 4) - (z - 1) * (z - 1); }, true,
         4, 1, 3},
        {"left edge", [](double x, double z) { return x + (z - 2) * (z - 2); }, false, 1, 2, 1},
        {"right edge", [](double x, double z) { return -x + (z - 2) * (z - 2); }, false, 5, 2, -5},
        {"top edge", [](double x, double z) { return z + (x - 3) * (x - 3); }, false, 3, 0.5, 0.5},
        {"bottom edge", [](double x, double z) { return -z + (x - 3) * (x - 3); }, false, 3, 4, -4},
        {"right edge as max", [](double x, double z) { return x - (z - 3) * (z - 3); }, true, 5, 3, 5},
        {"saddle min", [](double x, double z) { return (x - 3) * (x - 3) - (z - 2) * (z - 2); }, false, 3, 4, -4, 2, 3},
        {"saddle local min", [](double x, double z) { return (x - 3) * (x - 3) - (z - 2) * (z - 2); }, false, 3, 0.5,
         -2.25},
    };
    for (const Case& c : cases) {
        double x = c.x0, z = c.z0, value = 0;
        int evaluations = 0;
        const int status = FindMinimum(RZ(c.field), Parameter::RZ, kRect, c.max, 0.0, x, z, value, evaluations);
        EXPECT_EQ(status, srConverged) << c.name;
        // Edge points come from a search run 5e-5 inside the edge.
        EXPECT_NEAR(x, c.x1, 2e-3) << c.name;
        EXPECT_NEAR(z, c.x2, 2e-3) << c.name;
        EXPECT_NEAR(value, c.value, 2e-4) << c.name;
        EXPECT_NEAR(value, c.field(x, z), 5e-4) << c.name;
        EXPECT_GT(evaluations, 0) << c.name;
    }
    // Saddle maximum: 4 on either vertical edge at z = 2.
    double x = 2, z = 1, value = 0;
    int evaluations = 0;
    FindMinimum(RZ([](double x, double z) { return (x - 3) * (x - 3) - (z - 2) * (z - 2); }), Parameter::RZ, kRect,
                true, 0.0, x, z, value, evaluations);
    EXPECT_NEAR(value, 4, 2e-4);
    EXPECT_NEAR(std::fabs(x - 3), 2, 2e-3);
    EXPECT_NEAR(z, 2, 2e-3);
}

// A position tolerance suited to the field's scale finds the same extremum in fewer evaluations:
// inside (a paraboloid), and on an edge at 0, where a purely relative edge search runs longest.
TEST(FindMinMax, ToleranceEndsTheSearchSooner)
{
    const TSearchRect centred{-2, 0.5, 2, 4};
    const struct {
        const char* name;
        TSearchRect rect;
        Field field;
        double x1, x2, value;
    } cases[] = {
        {"paraboloid", kRect, [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; }, 2.5, 2,
         1},
        {"top edge at 0", centred, [](double x, double z) { return z + x * x; }, 0, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        int evaluations[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            SearchControl control;
            control.tolerance = k == 0 ? 0 : 1e-4;
            double x = 1.5, z = 1, value = 0;
            EXPECT_EQ(FindMinimum(RZ(c.field), Parameter::RZ, c.rect, false, 0.0, x, z, value, evaluations[k], control),
                      srConverged)
                << c.name;
            EXPECT_NEAR(x, c.x1, 2e-3) << c.name;
            EXPECT_NEAR(z, c.x2, 2e-3) << c.name;
            EXPECT_NEAR(value, c.value, 2e-4) << c.name;
        }
        EXPECT_LT(evaluations[1] + 20, evaluations[0]) << c.name;
    }
}

// The stresses jump at an interface, and which layer a point exactly on it falls to is a matter of
// the solver's rounding. A search in the layer above (its rectangle ends at the interface) and one in
// the layer below each find their own side's largest value, never the larger one of the neighbour.
TEST(FindMinMax, EachLayerIsSearchedOnItsOwnSideOfTheInterface)
{
    const double interface = 1.9;
    for (const bool pointGoesBelow : {true, false}) {
        // Largest in each layer at the interface: 2 in the layer holding the point on it, 3 in the other.
        const double above = pointGoesBelow ? 2 : 3, below = pointGoesBelow ? 3 : 2;
        const PointEvaluator stress = [=](double r, double z, double) {
            const double fall = 1 / (1 + r * r);
            const bool inAbove = pointGoesBelow ? z < interface : z <= interface;
            return inAbove ? above * fall * (1 - (interface - z)) : below * fall * (1 - (z - interface));
        };
        for (const Parameter::Tschnitt plane : {Parameter::XZ, Parameter::RZ}) {
            double x = 0.2, z = 1.0, value = 0;
            int evaluations = 0;
            FindMinimum(stress, plane, TSearchRect{-1, 0, 1, interface}, true, 0, x, z, value, evaluations);
            EXPECT_NEAR(value, above, 1e-4) << plane << pointGoesBelow;
            x = 0.2, z = 2.2;
            FindMinimum(stress, plane, TSearchRect{-1, interface, 1, 2.5}, true, 0, x, z, value, evaluations);
            EXPECT_NEAR(value, below, 1e-4) << plane << pointGoesBelow;
        }
    }
}

TEST(FindMinMax, ObjectiveClampsPenalisesAndMapsPlanes)
{
    const PointEvaluator two = [](double, double, double) { return 2.0; };
    const PointEvaluator minusTwo = [](double, double, double) { return -2.0; };
    EXPECT_DOUBLE_EQ(GetStressValue(two, Parameter::RZ, kRect, false, 0, 0.5, 2), 20.00001);
    EXPECT_DOUBLE_EQ(GetStressValue(minusTwo, Parameter::RZ, kRect, false, 0, 3, 9), -0.19999);
    EXPECT_DOUBLE_EQ(GetStressValue(two, Parameter::RZ, kRect, false, 0, 1, 4), 2.0);  // on an edge: inside
    EXPECT_DOUBLE_EQ(GetStressValue(two, Parameter::RZ, kRect, true, 0, 3, 2), -2.0);  // maximum: negated
    EXPECT_DOUBLE_EQ(GetStressValue(two, Parameter::RZ, kRect, true, 0, 6, 2), -0.19999);

    // Outside points are evaluated at the nearest rectangle point; tiny coordinates at +1e-5.
    std::vector<double> seen;
    const PointEvaluator record = [&seen](double r, double z, double f) {
        seen = {r, z, f};
        return 0.0;
    };
    const TSearchRect wide{-5, -1, 5, 4};
    GetStressValue(record, Parameter::RZ, wide, false, 0.3, 7, -3);
    EXPECT_EQ(seen[0], 5.0);
    EXPECT_EQ(seen[2], 0.3);
    // A depth on the rectangle's edge is taken a hair inside, on the side of the layer searched.
    EXPECT_GT(seen[1], -1.0);
    EXPECT_NEAR(seen[1], -1.0, 1e-8);
    GetStressValue(record, Parameter::RZ, wide, false, 0.3, -5e-6, 2);
    EXPECT_EQ(seen[0], 1e-5);

    // Section planes: the solver point of the plane point (x1, x2) with third coordinate c.
    const double pi = std::numbers::pi;
    struct Plane {
        Tschnitt s;
        double c, x1, x2, r, z, f;
    } planes[] = {
        {Parameter::XZ, 2, 3, 1.5, std::hypot(3, 2), 1.5, std::atan2(2, 3)},
        {Parameter::YZ, 2, 3, 1.5, std::hypot(3, 2), 1.5, std::atan2(3, 2)},
        {Parameter::XY, 1.5, -3, 2, std::hypot(3, 2), 1.5, std::atan2(2, -3)},
        {Parameter::RZ, 0.7, 3, 1.5, 3, 1.5, 0.7},
        {Parameter::FZ, 3, 0.7, 1.5, 3, 1.5, 0.7},
        {Parameter::RF, 1.5, 3, -0.7, 3, 1.5, -0.7},
    };
    const TSearchRect any{-10, -10, 10, 10};
    for (const Plane& p : planes) {
        GetStressValue(record, p.s, any, false, p.c, p.x1, p.x2);
        EXPECT_NEAR(seen[0], p.r, 1e-14) << int(p.s);
        EXPECT_NEAR(seen[1], p.z, 1e-14) << int(p.s);
        EXPECT_NEAR(seen[2], p.f, 1e-14) << int(p.s);
    }
    // XZ at y = 0: the fixed coordinate is raised to 1e-5, so f ≈ 0 ahead of the axis and ≈ π behind it.
    GetStressValue(record, Parameter::XZ, any, false, 0, 2, 1);
    EXPECT_NEAR(seen[2], 0, 1e-5);
    GetStressValue(record, Parameter::XZ, any, false, 0, -2, 1);
    EXPECT_NEAR(seen[2], pi, 1e-5);
}

TEST(FindMinMax, FailedMinimisersReportBestPointEvaluated)
{
    // Positive everywhere: a made-up 0 at the origin would beat every real value.
    const Field bowl = [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; };
    double best = 1e300;
    const PointEvaluator eval = [&](double r, double z, double) {
        const double v = bowl(r, z);
        best = std::min(best, v);
        return v;
    };
    SearchControl tight;
    tight.simplexIter = 1;
    tight.bfgsIter = 1;
    tight.marquardtIter = 1;
    tight.edgeIter = 1;
    double x = 4, z = 3.5, value = 0;
    int evaluations = 0;
    const int status = FindMinimum(eval, Parameter::RZ, kRect, false, 0.0, x, z, value, evaluations, tight);
    EXPECT_EQ(status, srNotConverged);
    EXPECT_EQ(value, best);
    EXPECT_NEAR(value, bowl(x, z), 1e-12);  // the position belongs to the value
    EXPECT_GT(value, 1.0);
    EXPECT_LT(value, bowl(4, 3.5));
}

TEST(FindMinMax, NonFiniteQuantityIsAFailureInsideTheRectangle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Field bowl = [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; };
    struct NonFiniteCase {
        const char* name;
        Field field;
        bool max;
    };
    const NonFiniteCase cases[] = {
        {"NaN everywhere", [&](double, double) { return nan; }, false},
        // Falling towards the right edge, where the quantity is infinite.
        {"-inf in part, minimum", [&](double x, double z) { return x > 4 ? -inf : -x + (z - 2) * (z - 2); }, false},
        {"+inf in part, maximum", [&](double x, double z) { return x > 4 ? inf : x - (z - 2) * (z - 2); }, true},
        {"NaN near the minimum",
         [&](double x, double z) { return std::hypot(x - 2.5, z - 2) < 0.1 ? nan : bowl(x, z); }, false},
    };
    for (const NonFiniteCase& c : cases) {
        double x = 2, z = 1, value = 0;
        int evaluations = 0;
        const int status = FindMinimum(RZ(c.field), Parameter::RZ, kRect, c.max, 0.0, x, z, value, evaluations);
        EXPECT_EQ(status, srNotConverged) << c.name;
        EXPECT_GE(x, kRect.l) << c.name;
        EXPECT_LE(x, kRect.r) << c.name;
        EXPECT_GE(z, kRect.t) << c.name;
        EXPECT_LE(z, kRect.b) << c.name;
        // The value reported is a finite one that belongs to the reported point, or NaN when none was seen.
        if (std::isfinite(c.field(x, z))) {
            EXPECT_EQ(value, c.field(x, z)) << c.name;
        } else {
            EXPECT_TRUE(std::isnan(value)) << c.name;
        }
        EXPECT_LT(evaluations, 20000) << c.name;
    }
}

TEST(FindMinMax, CancelAndBudgetStopWithBestSoFar)
{
    const Field bowl = [](double x, double z) { return (x - 2.5) * (x - 2.5) + (z - 2) * (z - 2) + 1; };
    for (int mode = 0; mode < 2; ++mode) {
        SearchControl c;
        int calls = 0;
        if (mode == 0)
            c.progress = [&calls](int n) {
                calls = n;
                return n < 7;
            };
        else
            c.maxEvaluations = 7;
        double x = 4, z = 3.5, value = 0;
        int evaluations = 0;
        EXPECT_EQ(FindMinimum(RZ(bowl), Parameter::RZ, kRect, true, 0.0, x, z, value, evaluations, c), srCancelled);
        EXPECT_EQ(evaluations, 7);
        if (mode == 0) {
            EXPECT_EQ(calls, 7);
        }
        EXPECT_NEAR(value, bowl(x, z), 1e-12);  // maximum with its own sign, at its position
        EXPECT_GE(value, bowl(4, 3.5));
    }
}

namespace {

// The model as it was before a test, restored afterwards.
using ModelGuard = TensoriaTest::ScopedModel;

// Homogeneous half-space under a sphere: E 210 GPa, ν 0.3 against a rigid-ish indenter; returns a (µm).
double HertzSphere(double F, double Ft, double my)
{
    Parameter::schichten = 0;
    Parameter::geo = Parameter::geSphere;
    Parameter::spitze = 1;
    Parameter::Paramtyp p;
    p.radius = 100;
    p.Fn = F;
    p.Ft = Ft;
    p.my = my;
    NoLayer::SetConstantsNL(p, 210, 1141, 0.3, 0.07);
    return NoLayer::GetAkNL(1, F, 100);
}

}  // namespace

TEST(FindMinMax, HertzVonMisesMaximumBelowSurface)
{
    ModelGuard guard;
    const double F = 500, a = HertzSphere(F, 0, 0);
    const double p0 = 1.5 * F / (std::numbers::pi * a * a);
    // Independent reference: on the axis (Johnson, Contact Mechanics eq. 3.45) σz = −p0/(1 + ζ²),
    // σr = p0[−(1 + ν)(1 − ζ·atan(1/ζ)) + 1/(2(1 + ζ²))], ζ = z/a; von Mises |σr − σz|, maximised on a fine grid.
    double best = 0, zbest = 0;
    for (int k = 1; k <= 200000; ++k) {
        const double zeta = k * 1e-5;
        const double sz = -1 / (1 + zeta * zeta);
        const double sr = -(1.3) * (1 - zeta * std::atan(1 / zeta)) + 0.5 / (1 + zeta * zeta);
        if (std::fabs(sr - sz) > best) best = std::fabs(sr - sz), zbest = zeta;
    }
    EXPECT_NEAR(best, 0.620, 1e-3);  // Johnson: 0.62 p0 at 0.48a
    EXPECT_NEAR(zbest, 0.48, 0.01);

    double x = 0.4 * a, z = 0.8 * a, value = 0;
    int evaluations = 0;
    const int status =
        FindMinimum(13, Parameter::RZ, TSearchRect{0, 0, 2 * a, 2 * a}, true, 0.0, x, z, value, evaluations);
    EXPECT_EQ(status, srConverged);
    EXPECT_NEAR(value / p0, best, 1e-3);
    EXPECT_NEAR(z / a, zbest, 0.01);
    EXPECT_LT(x / a, 0.01);
}

TEST(FindMinMax, SlidingSphereTensionAtTrailingEdge)
{
    ModelGuard guard;
    // Hamilton (1983): σxx at the trailing edge = p0[(1 − 2ν)/3 + (4 + ν)πμ/8] = 0.5555·p0 for μ 0.25, ν 0.3.
    const double F = 500, my = 0.25, a = HertzSphere(F, my * F, my);
    const double p0 = 1.5 * F / (std::numbers::pi * a * a);
    const double ref = 0.4 / 3 + 4.3 * std::numbers::pi * my / 8;
    double x = -0.5 * a, z = 0.2 * a, value = 0;
    int evaluations = 0;
    FindMinimum(1, Parameter::XZ, TSearchRect{-1.5 * a, 0, 1.5 * a, a}, true, 0.0, x, z, value, evaluations);
    EXPECT_NEAR(value / p0, ref, 0.01 * ref);
    EXPECT_NEAR(x / a, -1, 0.01);  // behind the contact: the force acts along +x
    EXPECT_LT(z / a, 0.01);
    // At the leading edge the surface is in compression or far less tension.
    double lead = 0;
    NoLayer::GetValueNL(1, 1, -x, 1e-5, x < 0 ? 0 : std::numbers::pi, false, lead);
    EXPECT_LT(lead, value);
}

TEST(FindMinMax, LayeredFieldMaximumBeatsGrid)
{
    // Three coatings under a sphere: the search from the best point of a coarse grid ends at least as
    // high as every grid point, and close to the best of a fine grid around it.
    ModelGuard guard;
    TensoriaTest::SetUpLayered(TensoriaTest::ModelBuilder()
                                   .coating(400, 0.25, 1)
                                   .coating(150, 0.3, 1)
                                   .coating(300, 0.22, 1)
                                   .substrate(200, 0.3)
                                   .sphere(100)
                                   .load(500)
                                   .mode(Parameter::cmContact)
                                   .order(4));
    using namespace Parameter;
    const double a = Multilayer::GetAkMulti(500, 100, 0);
    const PointEvaluator mises = ModelEvaluator(13);
    double gx = 0, gz = 0, gmax = -1;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double x = 2 * a * i / 40, z = 2 * a * j / 40;
            const double v = mises(std::max(x, 1e-5), std::max(z, 1e-5), 0);
            if (v > gmax) gmax = v, gx = x, gz = z;
        }
    double x = std::max(gx, 0.01 * a), z = std::max(gz, 0.01 * a), value = 0;
    int evaluations = 0;
    FindMinimum(13, Parameter::RZ, TSearchRect{0, 0, 2 * a, 2 * a}, true, 0.0, x, z, value, evaluations);
    EXPECT_GE(value, gmax - 1e-9);
    double fine = 0;
    for (int i = -20; i <= 20; ++i)
        for (int j = -20; j <= 20; ++j) {
            const double xi = std::clamp(x + a * i / 400, 1e-5, 2 * a), zj = std::clamp(z + a * j / 400, 1e-5, 2 * a);
            fine = std::max(fine, mises(xi, zj, 0));
        }
    EXPECT_NEAR(value, fine, 1e-3 * fine);
    double direct = 0;
    Multilayer::GetValueMulti(13, std::max(x, 1e-5), std::max(z, 1e-5), 0, false, direct);
    EXPECT_NEAR(value, direct, 1e-3 * value);

    // A coated model under a cone is served by no solver: every value is 0.
    geo = geCone;
    x = a, z = a;
    FindMinimum(13, Parameter::RZ, TSearchRect{0, 0, 2 * a, 2 * a}, true, 0.0, x, z, value, evaluations);
    EXPECT_EQ(value, 0);
}

}  // namespace findminmax_test
