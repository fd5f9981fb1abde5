// A coating identical to its substrate is the homogeneous half-space, for Poisson ratios up to the
// field limit 0.49999 (polymers, rubber): the Hertz field on the axis (Johnson, Contact Mechanics,
// eqs. 3.45) and the Hertz contact radius.
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace near_incompressible_test {

namespace {

constexpr double kE = 210, kT = 5, kA = 10, kF = 1000, kR = 200;  // GPa, µm, µm, mN, µm

// One coating of thickness kT identical to its substrate, without intrinsic stress, order 8.
void SetUpIdentical(double nu, Parameter::TContactmode mode)
{
    Parameter::ContactMode = mode;
    Parameter::spitze = 1;
    Parameter::Paramtyp par;
    par.radius = kR, par.Fn = kF, par.ak = kA;
    Parameter::MatArray mat(2);
    for (auto& m : mat) m.E = kE, m.n = nu;
    Parameter::Materialtyp3 ind;
    ind.E = 1140, ind.n = 0.07;
    Multilayer::SetConstantsMulti(par, 1, mat, ind, Parameter::DickenArray{1000, kT}, Parameter::TIntStressArray(2), 8);
}

double Value(std::uint8_t sel, double r, double z)
{
    double v = 0;
    Multilayer::GetValueMulti(sel, r, z, 0.0, false, v);
    return v;
}

}  // namespace

// σzz and von Mises at (0, 3 µm) within 1% of p0, pressure mode with a = 10 µm; the contact
// radius under 1000 mN on a 200 µm sphere (indenter 1140 GPa / 0.07) within 0.5% of Hertz's.
TEST(NearIncompressible, IdenticalCoatingIsTheHalfSpace)
{
    for (double nu : {0.3, 0.45, 0.49, 0.499, 0.4999, 0.49999}) {
        SCOPED_TRACE(nu);
        SetUpIdentical(nu, Parameter::cmPressure);
        const double p0 = 1.5 * kF / (std::numbers::pi * kA * kA), z = 3.0, q = z / kA;
        const double szz = -p0 / (1 + q * q);
        const double srr = -p0 * ((1 + nu) * (1 - q * std::atan(1 / q)) - 0.5 / (1 + q * q));
        EXPECT_NEAR(Value(3, 0, z), szz, 0.01 * p0);
        EXPECT_NEAR(Value(13, 0, z), std::fabs(szz - srr), 0.01 * p0);

        SetUpIdentical(nu, Parameter::cmContact);
        const double Es = 1 / ((1 - nu * nu) / kE + (1 - 0.07 * 0.07) / 1140);
        const double hertz = std::cbrt(0.75 * kF * kR / Es);
        int status = -1;
        EXPECT_NEAR(Multilayer::GetAkMulti(kF, kR, 0, &status), hertz, 0.005 * hertz);
        EXPECT_EQ(status, Multilayer::csOk);
    }
}

}  // namespace near_incompressible_test
