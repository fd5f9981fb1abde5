#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

#include "CrackKernels.h"

using Crack::Kernels::cplx;
using Crack::Kernels::Values;

namespace {

constexpr double kA = 10.0;  // crack radius, µm

Values At(double x, double y, double z)
{
    Values k;
    Crack::Kernels::Evaluate(kA, std::hypot(x, y), z, std::atan2(y, x), k);
    return k;
}

double Mag(cplx c) { return std::abs(c); }

}  // namespace

TEST(CrackKernels, CrackLengthsOnThePlane)
{
    // l1 = min(r, a), l2 = max(r, a) on z = 0 (definition of the crack lengths).
    auto in = Crack::Kernels::LWerte(10, 3, 0);
    EXPECT_DOUBLE_EQ(in.l1, 3);
    EXPECT_DOUBLE_EQ(in.l2, 10);
    auto out = Crack::Kernels::LWerte(10, 15, 0);
    EXPECT_DOUBLE_EQ(out.l1, 10);
    EXPECT_DOUBLE_EQ(out.l2, 15);
    // Just off the plane inside the crack, l2² − a² must stay accurate: it equals z²·l2²/(l2² − r²)
    // exactly, so compare with the first-order value z²·a²/(a² − r²) (relative error ~ z²).
    auto near = Crack::Kernels::LWerte(10, 3, 1e-6);
    EXPECT_NEAR(near.A, 1e-12 * 100 / 91, 1e-12 * 1e-9);
}

// Each kernel is a derivative of the one crack potential: ∂/∂z and ∂/∂x + i·∂/∂y of one kernel
// give another. Central differences (h = 1e-4 µm), relative tolerance 1e-6.
TEST(CrackKernels, KernelsAreDerivativesOfOnePotential)
{
    using Get = std::function<cplx(const Values&)>;
    struct Rel {
        const char* name;
        Get from, to;
        bool dz;  // true: ∂/∂z, false: ∂/∂x + i·∂/∂y
    };
    const Rel rels[] = {
        {"z Phidz2 -> Phidz3", [](const Values& k) { return cplx(k.Phidz2); },
         [](const Values& k) { return cplx(k.Phidz3); }, true},
        {"z Phidz3 -> Phidz4", [](const Values& k) { return cplx(k.Phidz3); },
         [](const Values& k) { return cplx(k.Phidz4); }, true},
        {"z Phidl2 -> Phidzdl2", [](const Values& k) { return k.Phidl2; }, [](const Values& k) { return k.Phidzdl2; },
         true},
        {"z Phidl3 -> Phidzdl3", [](const Values& k) { return k.Phidl3; }, [](const Values& k) { return k.Phidzdl3; },
         true},
        {"z Phidzdl -> Phidz2dl", [](const Values& k) { return k.Phidzdl; }, [](const Values& k) { return k.Phidz2dl; },
         true},
        {"z Phidz2dl -> Phidz3dl", [](const Values& k) { return k.Phidz2dl; },
         [](const Values& k) { return k.Phidz3dl; }, true},
        {"z Phidzdl2 -> Phidz2dl2", [](const Values& k) { return k.Phidzdl2; },
         [](const Values& k) { return k.Phidz2dl2; }, true},
        {"dl Phidl2 -> Phidl3", [](const Values& k) { return k.Phidl2; }, [](const Values& k) { return k.Phidl3; },
         false},
        {"dl Phidz2 -> Phidz2dl", [](const Values& k) { return cplx(k.Phidz2); },
         [](const Values& k) { return k.Phidz2dl; }, false},
        {"dl Phidz3 -> Phidz3dl", [](const Values& k) { return cplx(k.Phidz3); },
         [](const Values& k) { return k.Phidz3dl; }, false},
        {"dl Phidzdl -> Phidzdl2", [](const Values& k) { return k.Phidzdl; },
         [](const Values& k) { return k.Phidzdl2; }, false},
        {"dl Phidz2dl -> Phidz2dl2", [](const Values& k) { return k.Phidz2dl; },
         [](const Values& k) { return k.Phidz2dl2; }, false},
        {"dl Phidzdl2 -> Phidzdl3", [](const Values& k) { return k.Phidzdl2; },
         [](const Values& k) { return k.Phidzdl3; }, false},
    };
    const double pts[][3] = {{5, 3, 2}, {12, -4, 1}, {-3, -7, 6}, {0.5, 0.2, 0.3}, {20, 5, 8}, {9.8, 0.5, 0.05}};
    const double h = 1e-4;
    for (const auto& p : pts) {
        for (const auto& rel : rels) {
            cplx d;
            if (rel.dz) {
                d = (rel.from(At(p[0], p[1], p[2] + h)) - rel.from(At(p[0], p[1], p[2] - h))) / (2 * h);
            } else {
                const cplx dx = (rel.from(At(p[0] + h, p[1], p[2])) - rel.from(At(p[0] - h, p[1], p[2]))) / (2 * h);
                const cplx dy = (rel.from(At(p[0], p[1] + h, p[2])) - rel.from(At(p[0], p[1] - h, p[2]))) / (2 * h);
                d = dx + cplx(0, 1) * dy;
            }
            const cplx want = rel.to(At(p[0], p[1], p[2]));
            EXPECT_NEAR(Mag(d - want), 0, 1e-6 * (Mag(want) + 1e-3))
                << rel.name << " at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
        }
    }
}

// Near the axis Phidl2 and Phidl3 are differences of nearly equal terms. Their leading terms
// for r → 0 follow from the expansion of the closed forms in l1 ≈ a·r/l2 (l2² = a² + z²):
// Phidl2 ≈ −(π/2)·a³·r²/l2⁴, Phidl3 ≈ −2π·a³·r³·(1/6 − z²/l2²)/l2⁶ (relative error O(r²)).
TEST(CrackKernels, NearAxisLimits)
{
    const double z = 4, l22 = kA * kA + z * z;
    for (double r : {1e-3, 1e-5, 1e-8}) {
        Values k;
        Crack::Kernels::Evaluate(kA, r, z, 0.0, k);
        const double want2 = -std::numbers::pi / 2 * kA * kA * kA * r * r / (l22 * l22);
        const double want3 =
            -2 * std::numbers::pi * kA * kA * kA * r * r * r * (1.0 / 6 - z * z / l22) / (l22 * l22 * l22);
        EXPECT_NEAR(k.Phidl2.real(), want2, 1e-5 * std::abs(want2)) << r;
        EXPECT_NEAR(k.Phidl3.real(), want3, 1e-5 * std::abs(want3)) << r;
    }
    Values axis;
    Crack::Kernels::Evaluate(kA, 0.0, z, 0.0, axis);  // finite limits on the axis
    EXPECT_EQ(axis.Phidl2, cplx(0));
    EXPECT_EQ(axis.Phidl3, cplx(0));
    EXPECT_EQ(axis.Phidzdl3, cplx(0));
}
