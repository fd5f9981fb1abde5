#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MultilayerContact.h"
#include "SurfaceSeries.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "contact_test_util.h"

namespace contact_compliance_test {

using namespace contact_test;

TEST(ContactCompliance, IdenticalCoatingGivesHertzCompliance)
{
    // Johnson, Contact Mechanics §4.2: approach at the centre 3F/(4aE*), at the edge half of it.
    // The layered constants perturb the isotropic ones by 0.025: about 1 % bias.
    for (int coatings : {1, 2, 3}) {
        std::vector<Layer> stack(coatings, Layer{210, 0.3, 4.0});
        stack.push_back({210, 0.3, 0});
        SetUpLayers(stack, 100, DefaultOrder(coatings));
        for (double a : {0.5, 3.0, 20.0}) {
            const double c = InvEstar(210, 0.3);
            const Multilayer::SurfaceCompliance s = Multilayer::Compliances(a);
            EXPECT_NEAR(s.wg0, 0.75 / a * c, 0.01 * 0.75 / a * c) << coatings << ' ' << a;
            EXPECT_NEAR(s.wga, 0.375 / a * c, 0.01 * 0.375 / a * c) << coatings << ' ' << a;
            EXPECT_NEAR(s.wg0da, -0.75 / (a * a) * c, 0.01 * 0.75 / (a * a) * c) << coatings << ' ' << a;
            EXPECT_NEAR(s.wgada, -0.375 / (a * a) * c, 0.01 * 0.375 / (a * a) * c) << coatings << ' ' << a;
            // The one-pass compliances over merged terms equal the single series, to rounding.
            EXPECT_NEAR(s.wg0, Multilayer::wg0(a), 1e-12 * s.wg0);
            EXPECT_NEAR(s.wga, Multilayer::wga(a), 1e-12 * s.wga);
            EXPECT_NEAR(s.wg0da, Multilayer::wg0da(a), -1e-12 * s.wg0da);
            EXPECT_NEAR(s.wgada, Multilayer::wgada(a), -1e-12 * s.wgada);
        }
    }
}

TEST(ContactCompliance, ThinAndThickCoatingLimits)
{
    // A coating much thinner than the contact: the substrate's compliance; one much thicker: the coating's.
    SetUpLayers({{400, 0.25, 0.05}, {200, 0.3, 0}});
    EXPECT_NEAR(Multilayer::wg0(20), 0.75 / 20 * InvEstar(200, 0.3), 0.02 * 0.75 / 20 * InvEstar(200, 0.3));
    SetUpLayers({{400, 0.25, 500}, {200, 0.3, 0}});
    EXPECT_NEAR(Multilayer::wg0(2), 0.75 / 2 * InvEstar(400, 0.25), 0.02 * 0.75 / 2 * InvEstar(400, 0.25));
}

TEST(ContactCompliance, DerivativesAreFiniteDifferencesOfSeries)
{
    // Stiff and soft coatings, one to three; d/da at the centre, and at the edge moving with a.
    const std::vector<std::vector<Layer>> stacks = {
        {{400, 0.25, 2}, {200, 0.3, 0}},
        {{100, 0.22, 1.5}, {300, 0.3, 0}},
        {{300, 0.25, 1}, {150, 0.3, 1}, {200, 0.3, 0}},
        {{250, 0.2, 1}, {120, 0.3, 0.7}, {300, 0.28, 1.2}, {200, 0.3, 0}},
    };
    for (std::size_t k = 0; k < stacks.size(); ++k) {
        SetUpLayers(stacks[k], 100, k == 0 || k == 1 ? 8 : 4);
        for (double a : {0.8, 2.0, 6.0}) {
            const double h = 1e-4 * a;
            const double d0 = (Multilayer::w0L(a + h, 0) - Multilayer::w0L(a - h, 0)) / (2 * h);
            const double da = (Multilayer::w0L(a + h, a + h) - Multilayer::w0L(a - h, a - h)) / (2 * h);
            EXPECT_NEAR(Multilayer::w0daL(a), d0, 2e-3 * std::fabs(d0)) << k << ' ' << a;
            EXPECT_NEAR(Multilayer::wadaL(a), da, 2e-3 * std::fabs(da)) << k << ' ' << a;
            // Merging terms of equal depth changes only the rounding of their weights, added in
            // double: single image terms of one coating's last round trip reach 1e8 times the
            // centre compliance here, so the merged sums differ by ~2e-8 of it (5e-8 of the edge's).
            const Multilayer::SurfaceCompliance c = Multilayer::Compliances(a);
            EXPECT_NEAR(c.wg0, Multilayer::wg0(a), 1e-7 * std::fabs(c.wg0));
            EXPECT_NEAR(c.wga, Multilayer::wga(a), 1e-7 * std::fabs(c.wga));
            EXPECT_NEAR(c.wg0da, Multilayer::wg0da(a), 1e-7 * std::fabs(c.wg0da));
            EXPECT_NEAR(c.wgada, Multilayer::wgada(a), 1e-7 * std::fabs(c.wgada));
        }
    }
}

TEST(ContactCompliance, LargeContactKeepsDerivative)
{
    // a = 3 mm on 210 GPa: d/da of the centre compliance is about −3.6e-7 µm/N per µm, below the
    // absolute 1e-6 that would flush it to zero; it must stay −3(1 − ν²)/(4a²E) within the bias.
    SetUpLayers({{210, 0.3, 10}, {210, 0.3, 0}}, 1e5);
    const double a = 3000;
    const double expected = -0.75 / (a * a) * (1 - 0.09) / 0.21;
    EXPECT_NEAR(Multilayer::w0daL(a), expected, 0.01 * std::fabs(expected));
    EXPECT_NEAR(Multilayer::wadaL(a), expected / 2, 0.01 * std::fabs(expected));
}

TEST(ContactCompliance, DerivativesAreSmoothUnderThickCoatings)
{
    // Under a coating many contact radii thick the reflected terms are some 1e-8 of the sums: the
    // derivatives by a, taken through the gradient of the extrapolated limit, must not carry the
    // rounding of the sums magnified by that gradient's small steps (it was 1e-4 to 1e-3 of the
    // value). Second differences over steps of 1e-7 a stay below 1e-6 of the value (the smooth part
    // is some 1e-13). The edge derivative under 200 contact radii scattered by some 1e-5 as long as
    // the kernel of its deepest images was taken in closed form, which cancels as (depth/a)^6.
    struct Case {
        double t, a;
    };
    for (const Case& c : {Case{200, 1}, Case{200, 5}, Case{20, 1}, Case{20, 5}}) {
        SetUpLayers({{190, 0.25, c.t}, {200, 0.3, 0}});
        double f[2][3];
        for (int i = 0; i < 3; ++i) {
            f[0][i] = Multilayer::wg0da(c.a * (1 + 1e-7 * i));
            f[1][i] = Multilayer::wgada(c.a * (1 + 1e-7 * i));
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_LT(std::fabs(f[k][2] - 2 * f[k][1] + f[k][0]), 1e-6 * std::fabs(f[k][1]))
                << c.t << ' ' << c.a << (k ? " edge" : " centre");
    }
}

}  // namespace contact_compliance_test
