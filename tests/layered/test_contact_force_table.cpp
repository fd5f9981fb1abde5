// The contact search over a table of forces, series orders and coated stacks: every search of a
// valid load succeeds, its radius satisfies the contact condition to the series' precision, and the
// radius grows continuously with the force.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "contact_test_util.h"

namespace contact_force_table_test {

using namespace contact_test;

namespace {

Parameter::Paramtyp Load(double R, double F)
{
    Parameter::Paramtyp p;
    p.radius = R;
    p.Fn = F;
    return p;
}

// The contact condition at radius a (µm) of set-up s (as read before the search), relative to the
// sphere's profile height a²/2R that the approaches balance.
double RelativeCondition(const Multilayer::Setup& s, double a, double F, double R)
{
    return ContactCondition(s, a, F, R) / (a * a / (2 * R));
}

struct Stack {
    const char* name;
    std::vector<Layer> layers;  // top coating first, substrate last
    double tolerance;           // of the contact condition at orders 3 .. 5
};

// The demo coatings (AlN over CrN over TiN on steel, 1 µm each) and a soft-hard and a hard-soft mix.
const std::vector<Stack>& Stacks()
{
    static const std::vector<Stack> stacks = {
        {"AlN/CrN/TiN on steel", {{380, 0.25, 1}, {300, 0.25, 1}, {400, 0.25, 1}, {200, 0.3, 0}}, 1e-5},
        {"400/100/300 on 210", {{400, 0.25, 0.5}, {100, 0.3, 0.5}, {300, 0.3, 0.5}, {210, 0.3, 0}}, 1e-5},
        {"soft 70/120/150 on 400", {{70, 0.35, 1}, {120, 0.3, 1}, {150, 0.3, 1}, {400, 0.25, 0}}, 1e-5},
    };
    return stacks;
}

// The top n coatings of a stack on its substrate.
std::vector<Layer> TopCoatings(const std::vector<Layer>& all, int n)
{
    std::vector<Layer> out(all.begin(), all.begin() + n);
    out.push_back(all.back());
    return out;
}

}  // namespace

TEST(ContactForceTable, EverySearchSucceedsAndGrowsWithTheForce)
{
    // Forces around the ones where the search once reported no convergence at orders 6 and 7
    // (50, 60, 70, 120, 130 mN on the demo coatings), over three decades.
    const double forces[] = {1,   2,   5,   10,  20,  40,  50,  55,  60,  65,  70,  80,  90,
                             100, 110, 120, 125, 130, 140, 150, 200, 300, 500, 700, 1000};
    const double R = 10;
    const bool print = std::getenv("TENSORIA_PRINT_TABLE") != nullptr;
    for (const Stack& st : Stacks())
        for (int coatings = 1; coatings <= 3; ++coatings)
            for (int order = 3; order <= 7; ++order) {
                SetUpModel(TopCoatings(st.layers, coatings), Load(R, 50), order, Parameter::cmContact);
                const Multilayer::Setup s = Multilayer::Current();
                const std::string label = std::string(st.name) + ", " + std::to_string(coatings) + " coatings, order " +
                                          std::to_string(order);
                double previousA = 0, previousF = 0;
                for (double F : forces) {
                    const Multilayer::ContactResult r = Multilayer::SearchContact(s, F, R);
                    const double res = r.status.ok() ? RelativeCondition(s, r.ak, F, R) : NAN;
                    if (print)
                        std::printf("%s F %g: status %d it %d a %.10g res %.3g\n", label.c_str(), F, int(r.status.code),
                                    r.status.iterations, r.ak, res);
                    EXPECT_TRUE(r.status.ok()) << label << ", F " << F;
                    if (!r.status.ok()) continue;
                    // Orders 6 and 7 sum terms whose amplitudes grow to the limit of double: the
                    // condition holds to their rounding noise, up to 1e-4 of the displacements.
                    EXPECT_LT(std::fabs(res), std::max(st.tolerance, order <= 5 ? 0.0 : 1e-3)) << label << ", F " << F;
                    // The same radius from any start.
                    for (double start : {1e-5, r.ak / 10, 10 * r.ak}) {
                        const Multilayer::ContactResult o = Multilayer::SearchContact(s, F, R, start);
                        EXPECT_TRUE(o.status.ok()) << label << ", F " << F << ", start " << start;
                        EXPECT_NEAR(o.ak, r.ak, 1e-6 * r.ak) << label << ", F " << F << ", start " << start;
                    }
                    // The depths of the contact found close its condition: centre approach less edge
                    // approach equals the sphere's profile height a²/2R.
                    Multilayer::Depths d;
                    ASSERT_TRUE(Multilayer::SurfaceDepths(r.setup, d).ok()) << label << ", F " << F;
                    const double profile = r.ak * r.ak / (2 * R);
                    EXPECT_NEAR((d.ww0 + d.wwi0) - (d.wwa + d.wwi0 / 2), profile,
                                std::max(st.tolerance, order <= 5 ? 0.0 : 1e-3) * profile)
                        << label << ", F " << F;
                    if (previousA > 0) {
                        // a ∝ F^p with p between the ¼ of a flat-ish stiff-over-soft response and the ½
                        // of a membrane: monotone and without jumps between neighbouring forces.
                        const double p = std::log(r.ak / previousA) / std::log(F / previousF);
                        EXPECT_GT(p, 0.2) << label << ", F " << F;
                        EXPECT_LT(p, 0.5) << label << ", F " << F;
                    }
                    previousA = r.ak, previousF = F;
                }
            }
}

TEST(ContactForceTable, FineForceSweepOfTheDemoCoatings)
{
    // The force search of the main window steps through forces such as 126.4628 mN (three demo
    // coatings, order 7, R 10 µm, a radius of 1.5 µm sought), where the condition once changed sign
    // within a local bump of the series' rounding noise: every force of a fine sweep has its radius.
    const double R = 10;
    for (int order : {6, 7}) {
        SetUpModel(Stacks()[0].layers, Load(R, 100), order, Parameter::cmContact);
        const Multilayer::Setup s = Multilayer::Current();
        double previous = 0;
        for (double F : {126.462774159, 127.368377019})
            EXPECT_TRUE(Multilayer::SearchContact(s, F, R, 1.5).status.ok()) << order << ", F " << F;
        for (double F = 100; F <= 150; F += 0.25) {
            const Multilayer::ContactResult r = Multilayer::SearchContact(s, F, R);
            EXPECT_TRUE(r.status.ok()) << order << ", F " << F;
            if (!r.status.ok()) continue;
            // dF of 0.25 % raises a ∝ F^(1/3) by ~0.08 %; the rounding noise moves it by 1e-5 at most.
            if (previous > 0) {
                EXPECT_GT(r.ak, previous) << order << ", F " << F;
                EXPECT_LT(r.ak, previous * (1 + 0.5 * 0.25 / F)) << order << ", F " << F;
            }
            previous = r.ak;
        }
    }
}

TEST(ContactForceTable, ImpactSucceedsAndGrowsWithTheEnergy)
{
    // Energies from 1e-7 to 1e-4 mJ on the same stacks and orders: the contact radius grows close
    // to Hertz's a ∝ U^(1/5) (Johnson §11.4), between U^(1/7) and U^(1/4) on a graded response.
    // (At 1e-3 mJ the soft coatings' contact reaches half the sphere's radius, where the compliance
    // difference of centre and edge changes sign: no root, reported as no convergence.)
    const double energies[] = {1e-7, 1e-6, 3e-6, 1e-5, 3e-5, 1e-4};
    const double R = 10;
    for (const Stack& st : Stacks())
        for (int coatings = 1; coatings <= 3; ++coatings)
            for (int order = 3; order <= 7; ++order) {
                SetUpModel(TopCoatings(st.layers, coatings), Load(R, 50), order, Parameter::cmImpact);
                const Multilayer::Setup s = Multilayer::Current();
                const std::string label = std::string(st.name) + ", " + std::to_string(coatings) + " coatings, order " +
                                          std::to_string(order);
                double previousA = 0, previousU = 0;
                for (double U : energies) {
                    const Multilayer::ImpactResult r = Multilayer::SearchImpact(s, U);
                    EXPECT_TRUE(r.status.ok()) << label << ", U " << U << ": status " << int(r.status.code) << " after "
                                               << r.status.iterations;
                    if (!r.status.ok()) continue;
                    if (previousA > 0) {
                        const double p = std::log(r.ak / previousA) / std::log(U / previousU);
                        EXPECT_GT(p, 1.0 / 7) << label << ", U " << U;
                        EXPECT_LT(p, 0.25) << label << ", U " << U;
                    }
                    previousA = r.ak, previousU = U;
                }
            }
}

TEST(ContactForceTable, ImpactWithoutRootIsReportedAsFailure)
{
    // Two soft coatings, 1e-3 mJ; the top coating's Poisson's ratio of 0, outside the range the
    // program takes, is refused as bad input, not taken from the image series (whose compliance
    // difference of centre and edge changed sign at half the sphere's radius, a pole the energy
    // residual crossed with no root). With a Poisson's ratio it takes, the impact has its root
    // (a contact of 0.44 R).
    std::vector<Layer> layers = TopCoatings(Stacks()[2].layers, 2);
    layers[0].nu = 0;
    SetUpModel(layers, Load(10, 50), 3, Parameter::cmImpact);
    const Multilayer::ImpactResult r = Multilayer::SearchImpact(Multilayer::Current(), 1e-3);
    EXPECT_EQ(r.status.code, Tensoria::StatusCode::BadInput);
    SetUpModel(TopCoatings(Stacks()[2].layers, 2), Load(10, 50), 3, Parameter::cmImpact);
    const Multilayer::ImpactResult exact = Multilayer::SearchImpact(Multilayer::Current(), 1e-3);
    EXPECT_TRUE(exact.status.ok());
    EXPECT_GT(exact.ak, 0.25 * 10);
    EXPECT_LT(exact.ak, 0.5 * 10);
}

}  // namespace contact_force_table_test
