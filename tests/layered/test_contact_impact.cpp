#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "MultilayerContact.h"
#include "SurfaceSeries.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "contact_test_util.h"

namespace contact_impact_test {

using namespace contact_test;

namespace {

constexpr double pi = std::numbers::pi;

// Elastic impact of a sphere (Johnson, Contact Mechanics §11.4), SI inside:
// a⁵ = 15·U·R²/(8E*), peak force 4E*a³/(3R). U mJ, R µm, E* GPa → a µm, F mN.
void HertzImpact(double U, double R, double invEstar, double& a, double& F)
{
    const double Es = 1e12 / invEstar;  // Pa (invEstar in TPa⁻¹)
    const double am = std::pow(15 * U * 1e-3 * (R * 1e-6) * (R * 1e-6) / (8 * Es), 0.2);
    a = am * 1e6;
    F = 4 * Es * am * am * am / (3 * R * 1e-6) * 1e3;
}

Parameter::Paramtyp Impact(double U, double R)
{
    Parameter::Paramtyp p;
    p.radius = R;
    p.Ui = U;
    p.Fn = 123;  // whatever the load case held before
    return p;
}

}  // namespace

TEST(ContactImpact, IdenticalCoatingIsHertzImpact)
{
    const double U = 1e-3, R = 100;  // 1 µJ
    double aH, FH;
    HertzImpact(U, R, InvEstar(210, 0.3), aH, FH);
    for (int coatings : {1, 2, 3}) {
        std::vector<Layer> stack(coatings, Layer{210, 0.3, 2.0});
        stack.push_back({210, 0.3, 0});
        Parameter::Paramtyp p = Impact(U, R);
        SetUpModel(stack, p, DefaultOrder(coatings), Parameter::cmImpact);
        ASSERT_EQ(Multilayer::GetAkImpact(p), Multilayer::csOk) << coatings;
        // The stack's exact surface compliance at the default order: within the search's own
        // tolerance (the impact's work integrated to 1e-5 of the radius), the force as a³.
        EXPECT_NEAR(p.ak, aH, 1e-5 * aH) << coatings;
        EXPECT_NEAR(p.Fn, FH, 3e-5 * FH) << coatings;
        EXPECT_NEAR(p.pm, p.Fn / (pi * p.ak * p.ak), 1e-12 * p.pm);
        EXPECT_EQ(p.pmax, 1.5 * p.pm);
        // The solver holds the peak of the impact.
        EXPECT_DOUBLE_EQ(Multilayer::Fn, p.Fn / 1000);
        EXPECT_DOUBLE_EQ(Multilayer::ak0 * Multilayer::ifak, p.ak);
        EXPECT_DOUBLE_EQ(Multilayer::vorf, 1.5 * Multilayer::Fn / (pi * Multilayer::ak3) / Multilayer::ifak2);
    }
}

TEST(ContactImpact, WorkBalancesEnergyOnCoatings)
{
    // The work of the contact force up to the final radius is the impact energy (µJ = 1000 × mJ),
    // also where the radius does not follow Hertz's fifth-root law. The search stops at a step of
    // 1e-5·a, so the radius holds to ~1e-4 and the work (∝ a⁵) to ~5e-4. Rescaling a root found
    // for the energy in mJ by 1000^(1/5) misses it by 1 % to 85 % on these stacks. Among them three
    // coatings whose surface series are extrapolated over the round trips, derivatives included.
    const std::vector<std::vector<Layer>> stacks = {
        {{400, 0.25, 1.0}, {200, 0.3, 0}},
        {{70, 0.22, 3.0}, {300, 0.3, 0}},
        {{300, 0.25, 1}, {150, 0.3, 1}, {200, 0.3, 0}},
        {{70, 0.3, 0.4}, {210, 0.3, 1}, {500, 0.22, 1}, {200, 0.3, 0}},
        {{400, 0.25, 1}, {100, 0.3, 1}, {300, 0.3, 1}, {210, 0.3, 0}},
    };
    for (std::size_t k = 0; k < stacks.size(); ++k) {
        for (double U : {2e-4, 5e-3}) {
            Parameter::Paramtyp p = Impact(U, 100);
            SetUpModel(stacks[k], p, k < 2 ? 8 : (k == 2 ? 6 : 7), Parameter::cmImpact);
            ASSERT_EQ(Multilayer::GetAkImpact(p), Multilayer::csOk);
            EXPECT_NEAR(Multilayer::ImpactWork(p.ak), 1000 * U, 1e-3 * 1000 * U) << k << ' ' << U;
            // Peak force from the compliances: the sphere's profile a²/2R over the approach difference.
            EXPECT_NEAR(p.Fn / 1000, p.ak * p.ak / 200 / (Multilayer::wg0(p.ak) - Multilayer::wga(p.ak)), 1e-9 * p.Fn);
        }
    }
    // Hertz: the work integral itself is 8E*a⁵/(15R²) (less the part below a/100).
    SetUpModel({{210, 0.3, 2}, {210, 0.3, 0}}, Impact(1e-3, 100), 8, Parameter::cmImpact);
    const double a = 10, Es = 1 / InvEstar(210, 0.3);  // TPa = N/µm²
    EXPECT_NEAR(Multilayer::ImpactWork(a), 8 * Es * std::pow(a, 5) / (15 * 1e4), 0.01 * 8 * Es * std::pow(a, 5) / 15e4);
}

TEST(ContactImpact, BadInputAndCancelLeaveStateAlone)
{
    Parameter::Paramtyp p = Impact(1e-3, 100);
    SetUpModel({{400, 0.25, 1.0}, {200, 0.3, 0}}, p, 8, Parameter::cmImpact);
    const double ak0 = Multilayer::ak0;
    for (double U : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        Parameter::Paramtyp q = Impact(U, 100);
        EXPECT_EQ(Multilayer::GetAkImpact(q), Multilayer::csBadInput) << U;
        EXPECT_EQ(q.Fn, 123);
        EXPECT_EQ(q.ak, 0);
    }
    int trials = 0;
    EXPECT_EQ(Multilayer::GetAkImpact(p,
                                      [&trials](int n) {
                                          trials = n;
                                          return n < 2;
                                      }),
              Multilayer::csCancelled);
    EXPECT_EQ(trials, 2);
    EXPECT_EQ(p.Fn, 123);
    EXPECT_EQ(Multilayer::ak0, ak0);
    // Every trial reports progress; the search ends, after the trial it was cancelled at above.
    int last = 0;
    EXPECT_EQ(Multilayer::GetAkImpact(p,
                                      [&last](int n) {
                                          last = n;
                                          return true;
                                      }),
              Multilayer::csOk);
    EXPECT_GT(last, 2);
    EXPECT_LT(last, 1000);
}

}  // namespace contact_impact_test
