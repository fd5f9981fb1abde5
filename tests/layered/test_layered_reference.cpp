// Checks of the transform reference for the coated half-space against closed forms.
#include "layered/reference/LayeredReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace LayeredReference;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double E = 210.0, nu = 0.3, a = 10.0, p0 = 2.0;  // GPa, -, µm, GPa

}  // namespace

// Hertz pressure on a homogeneous half-space, on the axis (Johnson, Contact Mechanics, eq. 3.45):
//   szz = -p0 a²/(a²+z²),  srr = stt = -p0[(1+ν)(1 - (z/a) atan(a/z)) - a²/(2(a²+z²))].
// Tolerance 1e-6 p0 (target of the reference 1e-4 p0).
TEST(LayeredReference, HertzHalfSpaceOnAxis)
{
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    for (double zr : {0.05, 0.2, 0.5, 1.0, 2.0, 5.0}) {
        SCOPED_TRACE(zr);
        const double z = zr * a;
        const Field f = s.at(0.0, z);
        EXPECT_NEAR(f.szz, -p0 * a * a / (a * a + z * z), 1e-6 * p0);
        const double srr = -p0 * ((1 + nu) * (1 - z / a * std::atan(a / z)) - a * a / (2 * (a * a + z * z)));
        EXPECT_NEAR(f.srr, srr, 1e-6 * p0);
        EXPECT_NEAR(f.stt, srr, 1e-6 * p0);
        EXPECT_NEAR(f.srz, 0.0, 1e-12);
        EXPECT_NEAR(f.ur, 0.0, 1e-12);
    }
}

// Hertz surface field (Johnson eq. 3.41, 3.42): inside uz = (1-ν²)π p0 (2a²-r²)/(4aE),
// ur = -(1-2ν)(1+ν)a² p0 (1-(1-r²/a²)^1.5)/(3E r); outside ur = -(1-2ν)(1+ν)a² p0/(3E r);
// srr = (1-2ν)p0 a²/(3r²)(1-(1-r²/a²)^1.5) - p0 sqrt(1-r²/a²) (so (1-2ν)p0/3 at the edge);
// stt = -(1-2ν)p0 a²/(3r²)(...) - 2ν p0 sqrt(1-r²/a²). Displacements to 2e-5 relative
// (1e-4 at r = a).
TEST(LayeredReference, HertzHalfSpaceSurface)
{
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    for (double rr : {0.0, 0.3, 0.7, 0.95, 1.0, 1.05, 1.5, 3.0}) {
        SCOPED_TRACE(rr);
        const double r = rr * a;
        const Field f = s.at(r, 0.0);
        const double inner = rr < 1.0 ? std::sqrt(1.0 - rr * rr) : 0.0;
        const double meanP = rr == 0.0 ? p0 / 2 : p0 * (1.0 - inner * inner * inner) / (3.0 * rr * rr);
        const double tolU = rr == 1.0 ? 1e-4 : 2e-5;  // slower convergence at the contact edge
        EXPECT_NEAR(f.szz, -p0 * inner, 1e-9);
        EXPECT_NEAR(f.srr, (1 - 2 * nu) * meanP - p0 * inner, 1e-6 * p0);
        EXPECT_NEAR(f.stt, -(1 - 2 * nu) * meanP - 2 * nu * p0 * inner, 1e-6 * p0);
        if (rr <= 1.0) {
            const double uz = (1 - nu * nu) * pi * p0 * (2 * a * a - r * r) / (4 * a * E);
            EXPECT_NEAR(f.uz, uz, tolU * uz);
        }
        const double ur = -(1 - 2 * nu) * (1 + nu) * r * meanP / E;
        EXPECT_NEAR(f.ur, ur, tolU * std::abs(-(1 - 2 * nu) * (1 + nu) * a * p0 / (3 * E)));
    }
}
