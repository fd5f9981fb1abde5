// The surface compliance of a coated half-space in the transform domain against the independent
// transform solution of the tests (tests/layered/reference) and Hertz's closed form.
#include "StackCompliance.h"
#include "layered/reference/LayeredReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>
#include <vector>

namespace stack_compliance_test {

using Multilayer::StackCompliance;

namespace {

constexpr double Pi = std::numbers::pi;

struct Stack {
    const char* name;
    std::vector<LayeredReference::Layer> layers;  ///< GPa, -, µm; top first
};

// Stacks of one to three coatings up to the contrasts the program warns of, stiff over soft and
// soft over stiff, a thin top coating over thick ones.
const std::vector<Stack>& Stacks()
{
    static const std::vector<Stack> s = {
        {"600 on 200", {{600, 0.25, 1.0}, {200, 0.3, 0}}},
        {"1000 (0.5) on 50", {{1000, 0.2, 0.5}, {50, 0.3, 0}}},
        {"70 on 500", {{70, 0.35, 1.0}, {500, 0.22, 0}}},
        {"1200/200 on 200 (0.5 each)", {{1200, 0.2, 0.5}, {200, 0.3, 0.5}, {200, 0.3, 0}}},
        {"1200/200/1200 on 200", {{1200, 0.2, 0.5}, {200, 0.3, 0.5}, {1200, 0.2, 0.5}, {200, 0.3, 0}}},
        {"600/400/340 on 210", {{600, 0.25, 1}, {400, 0.25, 1}, {340, 0.25, 1}, {210, 0.3, 0}}},
        {"70/210/500 on 200 (0.05 top)", {{70, 0.3, 0.05}, {210, 0.3, 0.5}, {500, 0.2, 0.5}, {200, 0.3, 0}}},
    };
    return s;
}

std::vector<Multilayer::TransformField::Layer> InTPa(const std::vector<LayeredReference::Layer>& l)
{
    std::vector<Multilayer::TransformField::Layer> out;
    for (const auto& x : l) out.push_back({x.E / 1000, x.nu, x.thickness});
    return out;
}

// Surface uz per unit force (µm/N) at r under the Hertz pressure of radius a: the reference's for
// p0 = 3F/(2πa²) with F = 1 mN, times 1000.
double Reference(const std::vector<LayeredReference::Layer>& l, double a, double r)
{
    const LayeredReference::Solution ref(l, LayeredReference::Load::Hertz, a, 3 / (2 * Pi * a * a));
    return 1000 * ref.at(r, 0).uz;
}

}  // namespace

// Centre and edge displacements over contact radii from a tenth to ten times the top coating, and
// their derivatives by the radius against central differences of the reference (step 1e-4 a).
TEST(StackCompliance, MatchesTheTransformReference)
{
    double worst = 0, worstD = 0;
    const char* where = "";
    for (const Stack& s : Stacks()) {
        const auto c = StackCompliance::Build(InTPa(s.layers));
        ASSERT_TRUE(c) << s.name;
        const double t = s.layers[0].thickness;
        for (double a : {0.1 * t, 0.7 * t, 2 * t, 10 * t}) {
            const StackCompliance::Hertz h = c->At(a, true);
            const double u0 = Reference(s.layers, a, 0), ua = Reference(s.layers, a, a);
            const double e = std::max(std::fabs(h.centre - u0), std::fabs(h.edge - ua)) / u0;
            if (e > worst) worst = e, where = s.name;
            const double d = 1e-4 * a;
            const double d0 = (Reference(s.layers, a + d, 0) - Reference(s.layers, a - d, 0)) / (2 * d);
            const double da = (Reference(s.layers, a + d, a + d) - Reference(s.layers, a - d, a - d)) / (2 * d);
            worstD = std::max({worstD, std::fabs(h.dCentre - d0) * a / u0, std::fabs(h.dEdge - da) * a / u0});
        }
    }
    std::printf("worst %.3g (%s), derivatives %.3g\n", worst, where, worstD);
    EXPECT_LT(worst, 1e-9);
    EXPECT_LT(worstD, 1e-7);  // the differences' own truncation and rounding
}

// Contacts of 50 to 2000 times a thin top coating, whose far integrals are summed from the kernels'
// far forms: centre and edge against the reference, and the derivatives at the smallest.
TEST(StackCompliance, ThinTopCoatingsMatchTheReference)
{
    const std::vector<Stack> thin = {
        {"1000 (0.01 µm) on 50", {{1000, 0.2, 0.01}, {50, 0.3, 0}}},
        {"70 (0.01 µm) on 500", {{70, 0.35, 0.01}, {500, 0.22, 0}}},
        {"600 (0.01 µm) on 150 (0.5 µm) on 200", {{600, 0.25, 0.01}, {150, 0.3, 0.5}, {200, 0.3, 0}}},
    };
    double worst = 0, worstD = 0;
    for (const Stack& s : thin) {
        const auto c = StackCompliance::Build(InTPa(s.layers));
        ASSERT_TRUE(c) << s.name;
        for (double ratio : {50.0, 300.0, 2000.0}) {
            const double a = ratio * s.layers[0].thickness;
            const StackCompliance::Hertz h = c->At(a, true);
            const double u0 = Reference(s.layers, a, 0), ua = Reference(s.layers, a, a);
            const double e = std::max(std::fabs(h.centre - u0), std::fabs(h.edge - ua)) / u0;
            worst = std::max(worst, e);
            EXPECT_LT(e, 1e-9) << s.name << " a/t " << ratio;
            if (ratio > 50) continue;
            const double d = 1e-4 * a;
            const double d0 = (Reference(s.layers, a + d, 0) - Reference(s.layers, a - d, 0)) / (2 * d);
            const double da = (Reference(s.layers, a + d, a + d) - Reference(s.layers, a - d, a - d)) / (2 * d);
            worstD = std::max({worstD, std::fabs(h.dCentre - d0) * a / u0, std::fabs(h.dEdge - da) * a / u0});
        }
    }
    std::printf("worst %.3g, derivatives %.3g\n", worst, worstD);
    EXPECT_LT(worstD, 1e-7);
}

// A stiff coating on a soft substrate, up to a contrast of 10^4: the transfer function falls from
// the substrate's compliance over wavenumbers from the inverse of the coating's membrane length,
// t·E1/E2, to that of its bending length, t·(E1/E2)^(1/3), far below 1/t. Centre and edge against
// the reference over contact radii from a tenth to some ten thousand coating thicknesses, and the
// derivatives at some of them; a soft coating on a stiff substrate alongside.
TEST(StackCompliance, StiffCoatingsOnSoftSubstratesMatchTheReference)
{
    const std::vector<Stack> stacks = {
        {"10000 on 1", {{10000, 0.3, 1.0}, {1, 0.3, 0}}},
        {"442 (0.01) on 1 (0.01)", {{442, 0.01, 1.0}, {1, 0.01, 0}}},
        {"442 on 1", {{442, 0.3, 1.0}, {1, 0.3, 0}}},
        {"100 on 1", {{100, 0.3, 1.0}, {1, 0.3, 0}}},
        {"44.2 (0.01) on 1 (0.01)", {{44.2, 0.01, 1.0}, {1, 0.01, 0}}},
        {"20 (0.2) on 1", {{20, 0.2, 1.0}, {1, 0.3, 0}}},
        {"1 on 442", {{1, 0.3, 1.0}, {442, 0.3, 0}}},
    };
    double worst = 0, worstD = 0;
    for (const Stack& s : stacks) {
        const auto c = StackCompliance::Build(InTPa(s.layers));
        ASSERT_TRUE(c) << s.name;
        for (double a : {0.1, 0.5, 5.0, 50.0, 200.0, 1000.0, 2200.0, 10000.0}) {
            const bool derivatives = a == 0.5 || a == 200.0;
            const StackCompliance::Hertz h = c->At(a, derivatives);
            const double u0 = Reference(s.layers, a, 0), ua = Reference(s.layers, a, a);
            const double e = std::max(std::fabs(h.centre - u0), std::fabs(h.edge - ua)) / u0;
            worst = std::max(worst, e);
            EXPECT_LT(e, 1e-9) << s.name << " a " << a;
            if (!derivatives) continue;
            const double d = 1e-4 * a;
            const double d0 = (Reference(s.layers, a + d, 0) - Reference(s.layers, a - d, 0)) / (2 * d);
            const double da = (Reference(s.layers, a + d, a + d) - Reference(s.layers, a - d, a - d)) / (2 * d);
            const double eD = std::max(std::fabs(h.dCentre - d0), std::fabs(h.dEdge - da)) * a / u0;
            worstD = std::max(worstD, eD);
            EXPECT_LT(eD, 1e-7) << s.name << " a " << a;
        }
    }
    std::printf("worst %.3g, derivatives %.3g\n", worst, worstD);
}

// Every layer of one material: no transfer function, and Hertz's 3/(4aE*) at the centre, half of it
// at the edge, with the derivatives of both.
TEST(StackCompliance, HomogeneousStackIsHertz)
{
    const double E = 0.21, nu = 0.3, Es = E / (1 - nu * nu);
    const auto c = StackCompliance::Build(std::vector<Multilayer::TransformField::Layer>{{E, nu, 0.3}, {E, nu, 2}, {E, nu, 0}});
    ASSERT_TRUE(c);
    for (double a : {0.01, 1.0, 40.0}) {
        const StackCompliance::Hertz h = c->At(a, true);
        EXPECT_NEAR(h.centre, 3 / (4 * a * Es), 1e-12 / (a * Es));
        EXPECT_NEAR(h.edge, 3 / (8 * a * Es), 1e-12 / (a * Es));
        EXPECT_NEAR(h.dCentre, -3 / (4 * a * a * Es), 1e-12 / (a * a * Es));
        EXPECT_NEAR(h.dEdge, -3 / (8 * a * a * Es), 1e-12 / (a * a * Es));
    }
}

// What a radius gives does not depend on what the thread evaluated before: stacks of the same
// thicknesses (a fit's trial moduli) share the quadrature of a radius, stacks of other thicknesses
// have their own. Each value equals the one a fresh thread gives, to the bit, and the reference.
TEST(StackCompliance, ValuesDoNotDependOnTheRadiiEvaluatedBefore)
{
    const std::vector<LayeredReference::Layer> first = {{600, 0.25, 1.0}, {200, 0.3, 0}},
                                               otherModulus = {{330, 0.25, 1.0}, {200, 0.3, 0}},
                                               otherThickness = {{330, 0.25, 0.7}, {200, 0.3, 0}};
    const auto fresh = [](const std::vector<LayeredReference::Layer>& l, double a, bool derivatives) {
        StackCompliance::Hertz h;
        std::thread([&] { h = StackCompliance::Build(InTPa(l))->At(a, derivatives); }).join();
        return h;
    };
    for (const double a : {0.37, 1.9, 150.0})
        for (const bool derivatives : {false, true}) {
            const auto c = StackCompliance::Build(InTPa(first));
            (void)c->At(a, derivatives);
            for (const auto* l : {&otherModulus, &otherThickness}) {
                const StackCompliance::Hertz h = StackCompliance::Build(InTPa(*l))->At(a, derivatives), f = fresh(*l, a, derivatives);
                EXPECT_EQ(h.centre, f.centre) << a;
                EXPECT_EQ(h.edge, f.edge) << a;
                EXPECT_EQ(h.dCentre, f.dCentre) << a;
                EXPECT_EQ(h.dEdge, f.dEdge) << a;
                EXPECT_NEAR(h.centre, Reference(*l, a, 0), 1e-9 * std::fabs(h.centre)) << a;
                EXPECT_NEAR(h.edge, Reference(*l, a, a), 1e-9 * std::fabs(h.edge)) << a;
            }
        }
}

}  // namespace stack_compliance_test
