#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MultilayerContact.h"
#include "SurfaceSeries.h"

namespace contact_kernels_test {

namespace {

constexpr double pi = std::numbers::pi;

// Newtonian potential ∫∫ p/ρ dA of the Hertz pressure p = 3F/(2πa²)·√(1 − ρ²/a²), F = 1, by direct
// quadrature: ρ = a·sin t (Simpson in t) and the periodic trapezoid rule in the angle.
double Potential(double r, double z, double a)
{
    const int nt = 800, nq = 512;
    double sum = 0;
    for (int i = 0; i <= nt; ++i) {
        const double t = pi / 2 * i / nt;
        const double rho = a * std::sin(t);
        const double w = (i == 0 || i == nt) ? 1 : (i % 2 ? 4 : 2);
        double ring = 0;
        for (int j = 0; j < nq; ++j) {
            const double q = 2 * pi * (j + 0.5) / nq;
            ring += 1 / std::sqrt(r * r + rho * rho - 2 * r * rho * std::cos(q) + z * z);
        }
        ring *= 2 * pi / nq;
        // p·ρ dρ = p0·cos t · a sin t · a cos t dt
        sum += w * 3 / (2 * pi * a * a) * std::cos(t) * rho * a * std::cos(t) * ring;
    }
    return sum * (pi / 2 / nt) / 3;
}

}  // namespace

TEST(ContactKernels, PotentialOfHertzPressure)
{
    // Surface, inside the contact: 3π(2a² − r²)/(8a³) (Johnson, Contact Mechanics, eq. 3.41).
    for (double a : {0.5, 2.0})
        for (double r : {0.0, 0.3 * a, 0.9 * a})
            EXPECT_NEAR(Multilayer::phidzhelp0(0, a, r), 3 * pi * (2 * a * a - r * r) / (8 * a * a * a), 1e-13 / a);
    // Below the surface and outside the contact: direct quadrature of p/ρ.
    struct P {
        double r, z, a;
    } pts[] = {{0, 0.3, 1}, {0.5, 0.2, 1}, {1.0, 0.5, 1}, {2.5, 0.4, 1}, {0.7, 3, 2}, {0, 5, 0.5}};
    for (const P& p : pts)
        EXPECT_NEAR(Multilayer::phidzhelp0(p.z, p.a, p.r), Potential(p.r, p.z, p.a), 2e-6 * Potential(p.r, p.z, p.a))
            << p.r << ' ' << p.z;
}

TEST(ContactKernels, DerivativesMatchFiniteDifferences)
{
    // Central differences of the potential by the contact radius: on the axis, and at the edge moving with a.
    for (double a : {0.6, 1.0, 3.0})
        for (double z : {1e-3, 0.01, 0.05, 0.4, 2.0, 9.0}) {
            // Within z/a ≲ 1.4e-3 the arc sines are pinned at π/2 (argument ≥ 0.999999): O(z/a) off.
            const double tol = z < 2e-3 * a ? 2e-3 : 1e-5;
            const double h = 1e-5 * a;
            const double d0 = (Multilayer::phidzhelp0(z, a + h, 0) - Multilayer::phidzhelp0(z, a - h, 0)) / (2 * h);
            const double da =
                (Multilayer::phidzhelp0(z, a + h, a + h) - Multilayer::phidzhelp0(z, a - h, a - h)) / (2 * h);
            EXPECT_NEAR(Multilayer::wg0dahelp(z, a), d0, tol * std::fabs(d0) + 1e-9) << a << ' ' << z;
            EXPECT_NEAR(Multilayer::wgadahelp(z, a), da, tol * std::fabs(da) + 1e-9) << a << ' ' << z;
        }
    // Surface limits: d/da of 3π/(4a) and of 3π/(8a); depths below 1e-6 are taken at 1e-6.
    EXPECT_NEAR(Multilayer::wg0dahelp(0, 2), -3 * pi / 16, 1e-5);
    EXPECT_NEAR(Multilayer::wgadahelp(0, 2), -3 * pi / 32, 1e-5);
    EXPECT_EQ(Multilayer::wg0dahelp(1e-9, 2), Multilayer::wg0dahelp(1e-6, 2));
    EXPECT_EQ(Multilayer::wgadahelp(-1e-7, 2), Multilayer::wgadahelp(1e-6, 2));
}

TEST(ContactKernels, DerivativesKeepTheirDigitsAtDepth)
{
    // d/da of the edge potential of deep images, against its closed form evaluated with 60 digits,
    // far below the contact (where the closed form in double cancels: 1e-4 of itself at 100a, all of
    // it beyond 1000a) within 1e-13; on both sides of z = a/0.15 as the closed form in double keeps
    // it there (some 1e-11 just above).
    struct P {
        double z, a, expected, tol;
    } pts[] = {{3, 1, -0.038738338175691271326, 1e-13},       {6.6, 1, -0.0045526831878691970646, 2e-11},
               {6.7, 1, -0.0043602738835354020624, 1e-13},    {20, 1, -0.00017368400498778963141, 1e-13},
               {200, 1, -1.7498674206883975434e-7, 1e-13},    {1, 0.001, -0.0013999957571556249602, 1e-13},
               {1000, 0.5, -6.9999946964325613808e-10, 1e-13}};
    for (const P& p : pts)
        EXPECT_NEAR(Multilayer::wgadahelp(p.z, p.a), p.expected, p.tol * std::fabs(p.expected)) << p.z << ' ' << p.a;
    // The centre's likewise (its closed form cancels as (z/a)⁴: 1e-6 of itself at 200a).
    const P centre[] = {{3, 1, -0.013523284658972122859, 1e-13},       {6.6, 1, -0.0013644599692142645079, 1e-11},
                        {6.7, 1, -0.0013050190313446785328, 1e-13},    {20, 1, -0.000049893079884680126326, 1e-13},
                        {200, 1, -4.9998928593749526525e-8, 1e-13},    {1, 0.001, -0.0003999996571431428569, 1e-13},
                        {1000, 0.5, -1.9999995714286607143e-10, 1e-13}};
    for (const P& p : centre)
        EXPECT_NEAR(Multilayer::wg0dahelp(p.z, p.a), p.expected, p.tol * std::fabs(p.expected)) << p.z << ' ' << p.a;
}

}  // namespace contact_kernels_test
