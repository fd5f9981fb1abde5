// The contact, impact and depth searches over the input range: a root that does not depend on
// the start, no jumps at the length-unit switches, a tolerance relative to the energy, and a
// bounded walk for the depth under friction.

#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <vector>

#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "contact_test_util.h"

namespace contact_robustness_test {

using namespace contact_test;

namespace {

Parameter::Paramtyp Load(double R, double F, double Ft = 0, double my = 0)
{
    Parameter::Paramtyp p;
    p.radius = R;
    p.Fn = F;
    p.Ft = Ft;
    p.my = my;
    return p;
}

// Hertz (Johnson, Contact Mechanics §4.2): a = (3FR/4E*)^(1/3), F mN, R µm, E* GPa.
double HertzRadius(double F, double R, double E, double n) { return std::cbrt(0.75 * F * R * InvEstar(E, n) / 1000); }

// The contact condition at radius a (µm) on the current set-up.
double Condition(double a, double F, double R) { return ContactCondition(Multilayer::Current(), a, F, R); }

}  // namespace

TEST(ContactRobustness, RadiusIsTheRootWhateverTheStart)
{
    // One coating (400 GPa on 210, 0.5 µm, order 8) and three coatings (400/100/300 on 210, 0.5 µm
    // each, order 7), R 100 µm, F 500 mN. Earlier searches returned the start (1e-5 µm) or stopped
    // short (5.72 from 2 µm, 1.29 from elsewhere for three coatings, whose root lies near 5.8 µm).
    struct Case {
        std::vector<Layer> stack;
        int order;
        double expected, tol;  // an independent estimate where one is known
    } cases[] = {
        {{{400, 0.25, 0.5}, {210, 0.3, 0}}, 8, 0, 0},
        {{{400, 0.25, 0.5}, {100, 0.3, 0.5}, {300, 0.3, 0.5}, {210, 0.3, 0}}, 7, 5.8, 0.05},
    };
    const double R = 100, F = 500;
    for (const Case& c : cases) {
        SetUpModel(c.stack, Load(R, F), c.order, Parameter::cmContact);
        const Multilayer::Setup s = Multilayer::Current();
        int status = -1;
        const double a = Multilayer::GetAkMulti(F, R, 0, &status);
        ASSERT_EQ(status, Multilayer::csOk);
        if (c.expected > 0) {
            EXPECT_NEAR(a, c.expected, c.tol * c.expected);
        }
        // The condition changes sign across the radius found.
        Multilayer::MakeCurrent(s);
        EXPECT_GT(Condition(0.99 * a, F, R), 0);
        EXPECT_LT(Condition(1.01 * a, F, R), 0);
        for (double start : {0.0, 1e-5, a / 10, 10 * a, 2.0, 1.294}) {
            Multilayer::MakeCurrent(s);  // the search starts from whatever the model held
            EXPECT_NEAR(Multilayer::GetAkMulti(F, R, start, &status), a, 1e-6 * a) << start;
            EXPECT_EQ(status, Multilayer::csOk);
        }
    }
}

TEST(ContactRobustness, IdenticalCoatingIsHertzAcrossTheFieldRange)
{
    // A coating identical to its substrate is the half-space: Hertz within the layered constants'
    // bias (0.1 %), for radius and force over the whole field range, across every length-unit switch.
    const double radii[] = {1e-6, 1e-4, 0.01, 1, 100, 1000, 1e6};
    const double forces[] = {1e-6, 1e-3, 1, 100, 1e4, 1e6};
    double worst = 0, worstR = 0, worstF = 0;
    for (double R : radii)
        for (double F : forces) {
            SetUpModel({{210, 0.3, 1}, {210, 0.3, 0}}, Load(R, F), 8, Parameter::cmContact);
            int status = -1;
            const double a = Multilayer::GetAkMulti(F, R, 0, &status);
            ASSERT_EQ(status, Multilayer::csOk) << R << ' ' << F;
            const double err = std::fabs(a / HertzRadius(F, R, 210, 0.3) - 1);
            if (err > worst) worst = err, worstR = R, worstF = F;
        }
    EXPECT_LT(worst, 1e-3) << "worst at R " << worstR << " F " << worstF;
}

TEST(ContactRobustness, SmallImpactEnergiesFollowTheCoatingsHertz)
{
    // One 10 µm coating of 400 GPa on 210: an impact far smaller than the coating is Hertz's on the
    // coating (Johnson §11.4: a⁵ = 15UR²/(8E*)). The old absolute tolerance of 1e-10 µJ gave +22 %
    // (R 1e4 µm, 1e-15 mJ) and 18 % (R 100 µm, 1e-12 mJ).
    struct Case {
        double R, U;
    } cases[] = {{1e4, 1e-15}, {100, 1e-12}, {100, 1e-9}};
    for (const Case& c : cases) {
        SetUpLayers({{400, 0.25, 10}, {210, 0.3, 0}}, c.R);
        Parameter::Paramtyp p = Load(c.R, 123);
        p.Ui = c.U;
        ASSERT_EQ(Multilayer::GetAkImpact(p), Multilayer::csOk) << c.U;
        const double Es = 1 / InvEstar(400, 0.25);  // TPa = N/µm²
        const double aH = std::pow(15 * (1000 * c.U) * c.R * c.R / (8 * Es), 0.2);
        EXPECT_NEAR(p.ak, aH, 0.01 * aH) << c.R << ' ' << c.U;
    }
}

TEST(ContactRobustness, DepthWalkUnderFrictionStaysInsideTheContact)
{
    // Very soft coatings on a stiff substrate under a sliding sphere with a large friction
    // coefficient: the walk starts beyond the edge (√μ·a) and once took thousands of evaluations.
    // The deepest point is the largest surface displacement along the force direction.
    for (double my : {0.3, 4.0, 100.0}) {
        SetUpModel({{100, 0.3, 0.5}, {150, 0.3, 0.5}, {300, 0.25, 0}}, Load(100, 50, 0.3 * 50, my), 6,
                   Parameter::cmContact);
        ASSERT_TRUE(std::isfinite(Multilayer::GetAkMulti(50, 100, 0)));
        // With its field, from which a sliding sphere's depths come.
        const auto current = Multilayer::CurrentShared();
        const Multilayer::Setup& s = *current;
        Multilayer::Depths d;
        const Tensoria::Status st = Multilayer::SurfaceDepths(s, d);
        ASSERT_TRUE(st.ok());
        EXPECT_LE(st.iterations, 250) << my;
        // Brute force over 400 radii inside the contact.
        double best = -1e300;
        for (int k = 0; k <= 400; ++k) {
            Multilayer::FieldContext c;
            best = std::fmax(best, Multilayer::SurfaceUz(s, c, std::fmax(1e-5, s.ak0 * k / 400), 1e-5, 0, true) * s.ifak);
        }
        EXPECT_GT(best, 0);
        EXPECT_NEAR(d.ww0, best, 1e-4 * best) << my;
    }
}

TEST(ContactRobustness, SmallDisplacementsOfLargeSpheresAreKept)
{
    // Surface displacements below 1e-6 of the contact radius (a large sphere, a small force) were
    // flushed to zero, so the depth of a 1e6 µm sphere under 1e-6 mN read as the indenter's share
    // alone; and the sample points, fixed in solver units, lay 6 % of the contact deep. Identical
    // coating, so Hertz: approach a²/R at the centre, half of it at the edge.
    for (double F : {1e-6, 1.0}) {
        const double R = 1e6;
        SetUpModel({{210, 0.3, 1}, {210, 0.3, 0}}, Load(R, F), 8, Parameter::cmContact);
        const double a = Multilayer::GetAkMulti(F, R, 0);
        ASSERT_TRUE(std::isfinite(a));
        double wwi0 = 0, ww0 = 0, wwa = 0;
        Multilayer::GetDepthMulti(wwi0, ww0, wwa);
        EXPECT_NEAR(ww0 + wwi0, a * a / R, 0.01 * a * a / R) << F;
        EXPECT_NEAR(wwa + wwi0 / 2, a * a / (2 * R), 0.02 * a * a / R) << F;
    }
}

TEST(ContactRobustness, PointFloorsStaySmallAgainstTinyContacts)
{
    // A 1e6 µm sphere with contacts of 0.1 µm and less: one finer length unit left the contact at
    // 1e-4 units, so the point floors (1e-5 units) lay 10 % of it off the axis and below the surface.
    // Identical coating, so Hertz on the axis: σz = −p0 / (1 + z²/a²) (Johnson §3.4).
    const double R = 1e6;
    for (double a : {0.1, 1e-3}) {
        Parameter::Paramtyp p = Load(R, 1e-3);
        p.ak = a;
        SetUpModel({{210, 0.3, 1}, {210, 0.3, 0}}, p, 8, Parameter::cmPressure);
        const double p0 = 1.5 * 1e-3 / (std::numbers::pi * a * a);
        for (double zr : {0.0, 0.5, 1.0}) {
            double v = 0;
            Multilayer::GetValueMulti(3, 0, zr * a, 0, false, v);
            EXPECT_NEAR(v, -p0 / (1 + zr * zr), 0.01 * p0) << a << ' ' << zr;
        }
    }
}

TEST(ContactRobustness, FieldDisplacementsOfLargeSpheresUnderTinyForcesAreKept)
{
    // The field's own displacements (not only the depths) under a 1e-6 mN load on a 1e6 µm sphere,
    // below 1e-6 of the contact radius: once flushed to zero. Identical coating, so Hertz's surface
    // displacement (Johnson (3.41b)): uz = (1 − ν²)/E · π p0 (2a² − r²)/(4a) inside the contact.
    const double R = 1e6, F = 1e-6, E = 210, nu = 0.3;
    SetUpModel({{E, nu, 1}, {E, nu, 0}}, Load(R, F), 8, Parameter::cmContact);
    const double a = Multilayer::GetAkMulti(F, R, 0);
    ASSERT_TRUE(std::isfinite(a));
    const double p0 = 1.5 * (F / 1000) / (std::numbers::pi * a * a);  // N/µm²
    for (double rr : {0.0, 0.5, 0.9}) {
        const double r = rr * a;
        const double expected = (1 - nu * nu) / (E / 1000) * std::numbers::pi * p0 * (2 * a * a - r * r) / (4 * a);
        double uz = 0;
        Multilayer::GetValueMulti(9, r, 1e-4 * a, 0, false, uz);
        EXPECT_NEAR(uz, expected, 0.01 * expected) << rr;
    }
}

}  // namespace contact_robustness_test
