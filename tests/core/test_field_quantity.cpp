// The value of every result selector from a stress tensor and a displacement vector, against
// hand-worked values: principal stresses from the characteristic cubic, Hooke's law, the strain
// energy ½σ:ε and the deviatoric option.

#include "FieldQuantity.h"
#include "Selectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using StressTensor::Displacement;
using StressTensor::Tensor;
using namespace Tensoria;

struct Case {
    const char* name;
    Tensor t;
    double s1, s2, s3;  // principal stresses, largest first, worked by hand
};

// σxx = 1, σyy = 2, σzz = 3, τxy = 0.5, τxz = 0.2, τyz = −0.3: roots of the characteristic cubic
// s³ − 6s² + 10.62s − 5.02 = 0; σzz = −2, τxz = 1: s² + 2s − 1 = 0 and s = 0.
const Case kCases[] = {
    {"uniaxial", {1, 0, 0, 0, 0, 0}, 1, 0, 0},
    {"pure shear", {0, 0, 0, 1, 0, 0}, 1, 0, -1},
    {"double root", {2, 2, 1, 0, 0, 0}, 2, 2, 1},
    {"general", {1, 2, 3, 0.5, 0.2, -0.3}, 3.0850051, 2.1625315, 0.7524634},
    {"shear in xz", {0, 0, -2, 0, 1, 0}, std::sqrt(2.0) - 1, 0, -1 - std::sqrt(2.0)},
    {"stress free", {0, 0, 0, 0, 0, 0}, 0, 0, 0},
};

TEST(FieldQuantity, EverySelectorFromTensorAndDisplacement)
{
    const double E = 200, nu = 0.25;
    const Displacement u{3, -4, 12};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Tensor& t = c.t;
        auto Q = [&](int s, bool subtract = false) { return StressTensor::Quantity(s, t, u, E, nu, subtract); };
        const double comp[6] = {t.xx, t.yy, t.zz, t.xy, t.xz, t.yz};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Q(SigmaXX + k), comp[k]);
        EXPECT_EQ(Q(Ux), 3);
        EXPECT_EQ(Q(Uy), -4);
        EXPECT_EQ(Q(Uz), 12);
        EXPECT_NEAR(Q(AbsDisplacement), 13, 1e-14);
        EXPECT_NEAR(Q(Principal1), c.s1, 1e-6);
        EXPECT_NEAR(Q(Principal2), c.s2, 1e-6);
        EXPECT_NEAR(Q(Principal3), c.s3, 1e-6);
        EXPECT_NEAR(Q(Tresca), c.s1 - c.s3, 1e-6);
        EXPECT_NEAR(Q(MaxShear), (c.s1 - c.s3) / 2, 1e-6);
        const double h = (t.xx + t.yy + t.zz) / 3;
        EXPECT_NEAR(Q(HydrostaticStress), h, 1e-15);
        // von Mises from the principal stresses
        const double vm = std::sqrt(
            0.5 * ((c.s1 - c.s2) * (c.s1 - c.s2) + (c.s2 - c.s3) * (c.s2 - c.s3) + (c.s1 - c.s3) * (c.s1 - c.s3)));
        EXPECT_NEAR(Q(VonMises), vm, 1e-6);
        // Hooke's law with tensor shear strains (half the engineering strain)
        const double G2 = E / (1 + nu);  // twice the shear modulus
        const double e[6] = {(t.xx - nu * (t.yy + t.zz)) / E,
                             (t.yy - nu * (t.xx + t.zz)) / E,
                             (t.zz - nu * (t.xx + t.yy)) / E,
                             t.xy / G2,
                             t.xz / G2,
                             t.yz / G2};
        double sum2 = 0, W = 0;
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(Q(StrainXX + k), e[k], 1e-15);
            sum2 += e[k] * e[k];
            W += (k < 3 ? 0.5 : 1.0) * comp[k] * e[k];  // ½σ:ε, each shear pair counted twice
        }
        EXPECT_NEAR(Q(AbsStrain), std::sqrt(2.0 / 3.0 * sum2), 1e-15);
        EXPECT_NEAR(Q(EnergyDensity), W, 1e-15);
        // Deviatoric option: normal and principal stresses lose h, nothing else changes.
        for (int s = SigmaXX; s <= EnergyDensity; ++s) {
            const double shift = TakesDeviator(s) ? h : 0.0;
            EXPECT_NEAR(Q(s, true), Q(s) - shift, 1e-14) << s;
        }
        for (int s : {0, 26, 255}) {
            EXPECT_EQ(Q(s), 0.0);
            EXPECT_EQ(Q(s, true), 0.0);
        }
    }
}

TEST(FieldQuantity, SelectorsAndTipsKeepTheirNumbers)
{
    EXPECT_EQ(SigmaXX, 1);
    EXPECT_EQ(TauYZ, 6);
    EXPECT_EQ(Uz, 9);
    EXPECT_EQ(Principal3, 12);
    EXPECT_EQ(VonMises, 13);
    EXPECT_EQ(AbsDisplacement, 16);
    EXPECT_EQ(Tresca, 17);
    EXPECT_EQ(AbsStrain, 24);
    EXPECT_EQ(EnergyDensity, 25);
    EXPECT_EQ(Sphere, 1);
    EXPECT_EQ(Punch, 2);
    EXPECT_EQ(Cone, 3);
    EXPECT_EQ(PointForce, 4);
    // what each selector reads
    for (int s = 1; s <= 25; ++s) {
        const bool displacement = s >= 7 && s <= 9;
        EXPECT_EQ(StressTensor::ReadsDisplacement(s), displacement || s == 16) << s;
        EXPECT_EQ(StressTensor::ReadsTensor(s), !displacement && s != 16) << s;
    }
}

}  // namespace
