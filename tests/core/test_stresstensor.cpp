#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "StressTensor.h"

using StressTensor::Tensor;

namespace {

// Independent reference: the characteristic cubic of the tensor evaluated at a root must vanish,
// and the roots must reproduce the three invariants.
void ExpectEigen(const Tensor& t, const double s[3], double tol)
{
    const double i1 = t.xx + t.yy + t.zz;
    const double i2 = t.xx * t.yy + t.yy * t.zz + t.zz * t.xx - t.xy * t.xy - t.xz * t.xz - t.yz * t.yz;
    const double i3 =
        t.xx * (t.yy * t.zz - t.yz * t.yz) - t.xy * (t.xy * t.zz - t.yz * t.xz) + t.xz * (t.xy * t.yz - t.yy * t.xz);
    EXPECT_NEAR(s[0] + s[1] + s[2], i1, tol);
    EXPECT_NEAR(s[0] * s[1] + s[1] * s[2] + s[2] * s[0], i2, tol);
    EXPECT_NEAR(s[0] * s[1] * s[2], i3, tol);
    EXPECT_GE(s[0], s[1]);
    EXPECT_GE(s[1], s[2]);
}

}  // namespace

TEST(StressTensor, PrincipalStressCases)
{
    struct Case {
        Tensor t;
        std::array<double, 3> s;
    };
    const double r2 = std::sqrt(2.0);
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, {1, 0, 0}},              // uniaxial
        {{0, 0, 0, 1, 0, 0}, {1, 0, -1}},             // pure shear
        {{2, 2, 1, 0, 0, 0}, {2, 2, 1}},              // repeated root
        {{0, 0, -2, 0, 1, 0}, {r2 - 1, 0, -1 - r2}},  // Mohr circle in xz
        {{1, 2, 3, 0.5, 0.2, -0.3}, {3.08501, 2.16253, 0.752463}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0}},        // unloaded: exactly zero
        {{-1, -1, -1, 0, 0, 0}, {-1, -1, -1}},  // hydrostatic
    };
    for (const auto& c : cases) {
        double s[3];
        StressTensor::Principal(c.t, s);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], c.s[i], 5e-6) << "root " << i;
    }
    double s[3];
    StressTensor::Principal({}, s);
    EXPECT_EQ(StressTensor::Tresca({}), 0.0);
}

TEST(StressTensor, RandomAndNearlyRepeatedRootsSatisfyInvariants)
{
    std::mt19937 gen(1802);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int k = 0; k < 2000; ++k) {
        Tensor t{u(gen), u(gen), u(gen), u(gen), u(gen), u(gen)};
        if (k % 2) {  // nearly repeated: a multiple of the identity plus a tiny perturbation
            const double h = u(gen), eps = 1e-9;
            t = {h + eps * t.xx, h + eps * t.yy, h + eps * t.zz, eps * t.xy, eps * t.xz, eps * t.yz};
        }
        double s[3];
        StressTensor::Principal(t, s);
        ExpectEigen(t, s, 1e-13);
    }
}

TEST(StressTensor, DerivedQuantities)
{
    const Tensor uni{1, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(StressTensor::VonMises(uni), 1.0);
    EXPECT_DOUBLE_EQ(StressTensor::Hydrostatic(uni), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(StressTensor::MaxShear(uni), 0.5);
    EXPECT_DOUBLE_EQ(StressTensor::Tresca(uni), 1.0);
    EXPECT_DOUBLE_EQ(StressTensor::VonMises({0, 0, 0, 1, 0, 0}), std::sqrt(3.0));

    // Deviatoric part: normal components shifted, shear unchanged.
    const Tensor d = StressTensor::Deviator({1, 2, 3, 0.5, 0.2, -0.3});
    EXPECT_DOUBLE_EQ(d.xx, -1.0);
    EXPECT_DOUBLE_EQ(d.xy, 0.5);
    EXPECT_DOUBLE_EQ(d.yz, -0.3);

    // Intrinsic stress σxx = -1 GPa alone, E = 200 GPa, ν = 0.3.
    const Tensor e = StressTensor::Strain({-1, 0, 0, 0, 0, 0}, 200, 0.3);
    EXPECT_NEAR(e.xx, -0.005, 1e-15);
    EXPECT_NEAR(e.yy, 0.0015, 1e-15);
    EXPECT_NEAR(e.zz, 0.0015, 1e-15);
    // Energy density of a uniaxial stress: σ²/(2E).
    EXPECT_NEAR(StressTensor::EnergyDensity({-1, 0, 0, 0, 0, 0}, 200, 0.3), 1.0 / 400.0, 1e-15);
    // ½ σ:ε equals the energy density for any tensor.
    const Tensor t{0.3, -0.2, 0.7, 0.1, -0.4, 0.25};
    const Tensor et = StressTensor::Strain(t, 150, 0.27);
    const double half =
        0.5 * (t.xx * et.xx + t.yy * et.yy + t.zz * et.zz + 2 * (t.xy * et.xy + t.xz * et.xz + t.yz * et.yz));
    EXPECT_NEAR(StressTensor::EnergyDensity(t, 150, 0.27), half, 1e-15);
}
