#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AutoRange.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "contact_test_util.h"
#include "support/ModelBuilder.h"

namespace contact_check_test {

using namespace contact_test;

namespace {

constexpr double pi = std::numbers::pi;

// The model of a contact check; the model as it was is restored after each test.
class ContactCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace Parameter;
        Par = {};
        Par.radius = 100;
        Par.winkel = 70.3;
        geo = geSphere;
        spitze = 1;
        schichten = 0;
        Mat.assign(4, Materialtyp3{});
        Mat[0].E = 210, Mat[0].n = 0.3;
        Ind.E = kEi, Ind.n = kNi;
        Dicken = {1e12};
        IntStress.assign(4, TIntStresses{});
        accuracy = 8;
        ContactMode = cmContact;
        AutoRange = false;
        KoordinateType = koKart;
        Points = {100, 100, 100, 100, 100};
    }
    // Coated: one coating 400 GPa / 0.25 of thickness d on the substrate.
    void Coat(double d)
    {
        using namespace Parameter;
        schichten = 1;
        Mat[1].E = 400, Mat[1].n = 0.25;
        Dicken = {1e12, d};
    }
    std::uint8_t Check()
    {
        std::uint8_t res = 99;
        Multilayer::CalcContactRadius(res);
        return res;
    }
    TensoriaTest::ScopedModel saved;
};

// Force (mN) that gives the Hertz contact radius a on the homogeneous half-space (Johnson §4.2).
double HertzForce(double a, double R) { return a * a * a * 4 / (3 * R * InvEstar(210, 0.3) / 1000); }

}  // namespace

TEST_F(ContactCheckTest, HomogeneousSphereCodes)
{
    using Parameter::Par;
    struct Case {
        double aOverR;
        std::uint8_t code;
    } cases[] = {{0.2, 0}, {0.2499, 0}, {0.2501, 1}, {0.489, 1}, {0.491, 2}, {1.5, 2}};
    for (const Case& c : cases) {
        const double F = HertzForce(c.aOverR * 100, 100);
        Par.Fn = F;
        Par.ak = 0;
        EXPECT_EQ(Check(), c.code) << c.aOverR;
        if (c.code == 2) {
            // Halved to the first force whose contact is below 0.25 R.
            EXPECT_LT(Par.ak, 25);
            const double k = std::log2(F / Par.Fn);
            EXPECT_NEAR(k, std::round(k), 1e-12);
            EXPECT_GE(std::cbrt(0.75 * 2 * Par.Fn * 100 * InvEstar(210, 0.3) / 1000), 25 * (1 - 1e-9));
        } else {
            EXPECT_EQ(Par.Fn, F);
            EXPECT_NEAR(Par.ak, c.aOverR * 100, 1e-6 * 100);
        }
        EXPECT_DOUBLE_EQ(Par.pm, Par.Fn / (pi * Par.ak * Par.ak));
        EXPECT_EQ(Par.pmax, 1.5 * Par.pm);
    }
}

TEST_F(ContactCheckTest, PressureModeConePunchAndUncheckedGeometries)
{
    using namespace Parameter;
    // Pressure mode: no size test, pressures from the given force and radius.
    ContactMode = cmPressure;
    Par.Fn = 1e6;
    Par.ak = 60;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Par.ak, 60);
    EXPECT_DOUBLE_EQ(Par.pm, 1e6 / (pi * 3600));
    Coat(2);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Par.ak, 60);
    // No contact radius: no pressure (instead of a division by zero).
    Par.ak = 0;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Par.pm, 0);
    EXPECT_EQ(Par.pmax, 0);

    // Cone: 0 on the half-space after its radius, 4 on a coated substrate with the radius untouched.
    ContactMode = cmContact;
    geo = geCone;
    spitze = 3;
    schichten = 0;
    Par.Fn = 10;
    EXPECT_EQ(Check(), 0);
    EXPECT_GT(Par.ak, 0);
    Coat(2);
    Par.ak = 7;
    EXPECT_EQ(Check(), 4);
    EXPECT_EQ(Par.ak, 7);

    // Flat punch: 4, the punch radius, pm = F/(πR²).
    geo = gePunch;
    spitze = 2;
    Par.Fn = 300;
    EXPECT_EQ(Check(), 4);
    EXPECT_EQ(Par.ak, 100);
    EXPECT_DOUBLE_EQ(Par.pm, 300 / (pi * 1e4));
    EXPECT_EQ(Par.pmax, 1.5 * Par.pm);
    for (TGeometrie g : {gePCrack, gePoint, geCantilever}) {
        geo = g;
        EXPECT_EQ(Check(), 4) << int(g);
    }
}

TEST_F(ContactCheckTest, CoatedSphereSearchAndHalving)
{
    using Parameter::Par;
    Coat(1);
    Par.Fn = 500;
    EXPECT_EQ(Check(), 0);
    const double a = Par.ak;
    EXPECT_NEAR(a, Multilayer::GetAkMulti(500, 100, 0), 2e-4 * a);
    // A force far too large for the sphere: halved until below 0.25 R, each search from the held radius.
    Par.Fn = 1e6;
    EXPECT_EQ(Check(), 2);
    EXPECT_LT(Par.ak, 25);
    EXPECT_GT(Par.ak, 25 / std::cbrt(2.0) * 0.97);  // the first halving below, not more
    EXPECT_NEAR(Par.ak, Multilayer::GetAkMulti(Par.Fn, 100, 0), 2e-4 * Par.ak);
}

TEST_F(ContactCheckTest, LargeImpactIsReportedNotHalved)
{
    using namespace Parameter;
    ContactMode = cmImpact;
    // Homogeneous: 1 g at 1 m/s on a 10 µm sphere gives a ≈ 13.7 µm > 0.49 R.
    Par.radius = 10;
    Par.m = 1;
    Par.v = 1;
    EXPECT_EQ(Check(), 1);
    const double F = Par.Fn;
    EXPECT_GT(Par.ak, 0.49 * Par.radius);
    EXPECT_DOUBLE_EQ(Par.pm, F / (pi * Par.ak * Par.ak));
    // Coated: the force the impact determines stays.
    Coat(1);
    Par.radius = 100;
    Par.Ui = 5;
    EXPECT_EQ(Check(), 1);
    EXPECT_GT(Par.ak, 49);
    EXPECT_DOUBLE_EQ(Par.Fn, Multilayer::Fn * 1000);
}

TEST_F(ContactCheckTest, BadForceEndsAndAutoRangeFollows)
{
    using namespace Parameter;
    for (double F : {HUGE_VAL, std::nan("")}) {
        Par.Fn = F;
        Check();  // must end
        Coat(1);
        Par.ak = 3;
        Check();
        EXPECT_EQ(Par.ak, 3);  // no radius found: the held one stays
        schichten = 0;
    }

    AutoRange = true;
    TimesContact = 2.5;
    Par.Fn = 500;
    EXPECT_EQ(Check(), 0);
    EXPECT_DOUBLE_EQ(Pmax.X, 2.5 * Par.ak);
    // The range calculation recomputes the radius from the Hertz start in contact mode.
    Coat(1);
    Par.ak = 1;
    EXPECT_EQ(Calculations::AutoRangeCalculation(), Multilayer::csOk);
    const Multilayer::Setup coated = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(CurrentModel()));
    EXPECT_NEAR(Par.ak, Multilayer::SearchContact(coated, 500, 100).ak, 2e-4 * Par.ak);
    EXPECT_DOUBLE_EQ(Pmax.X, 2.5 * Par.ak);
    ContactMode = cmPressure;
    Par.ak = 4;
    Calculations::AutoRangeCalculation();
    EXPECT_EQ(Par.ak, 4);
    EXPECT_EQ(Pmax.X, 10);
}

TEST_F(ContactCheckTest, RadiusDoesNotDependOnTheRadiusHeld)
{
    // The check searches from the radius the model holds; the radius it finds must not depend on it
    // (a held 1e-5 µm once came back as the answer, with status ok).
    using namespace Parameter;
    Coat(0.5);
    Par.Fn = 500;
    double first = 0;
    for (double held : {0.0, 1e-5, 0.57, 2.0, 57.0}) {
        Par.ak = held;
        EXPECT_EQ(Check(), 0);
        if (held == 0) first = Par.ak;
        EXPECT_NEAR(Par.ak, first, 1e-6 * first) << held;
    }
    EXPECT_GT(first, 5);
}

}  // namespace contact_check_test
