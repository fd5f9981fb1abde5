// The sphere kernels of the layered field form a family: each kernel of angular order n + 1 is
// (∂/∂r − n/r) of its order-n sibling and Phidzdl is ∂Phidz0/∂r (the Hertz potentials of
// Hamilton and Goodman). Checked by central differences, tolerance 1e-6 of the kernel scale a.
#include "MultilayerFieldKernels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Multilayer;
using namespace Multilayer::kernel;

namespace {

double Kernel(Slot s, double r, double z, double a = 10.0)
{
    FieldContext c;
    c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
    double out[NSlots] = {};
    Radial<(1u << NSlots) - 1, false, double>(Geo(c), z, out);
    return out[s];
}

// (∂/∂r − n/r) f at (r, z) by central differences.
double Raise(Slot s, int n, double r, double z)
{
    const double h = 1e-5;
    return (Kernel(s, r + h, z) - Kernel(s, r - h, z)) / (2 * h) - n / r * Kernel(s, r, z);
}

}  // namespace

TEST(MultilayerFieldKernels, OrdersAreRadialDerivativesOfEachOther)
{
    const double a = 10.0;
    for (const auto& p : {std::pair{6.0, 7.0}, {3.0, 2.0}, {12.0, 5.0}, {8.0, 20.0}, {0.5, 40.0}}) {
        const double r = p.first, z = p.second;
        SCOPED_TRACE(testing::Message() << r << ", " << z);
        const double tol = 1e-6 * a;
        EXPECT_NEAR(Kernel(ZL, r, z), Raise(Z0, 0, r, z), tol);
        EXPECT_NEAR(Kernel(L2, r, z), Raise(L1, 1, r, z), tol);
        // U2 = z·Phidl2 − Psidl2 and K3 = z·Phidl3 − Psidl3: the raise commutes with the factor z.
        EXPECT_NEAR(Kernel(K3, r, z), Raise(U2, 2, r, z), tol);
    }
}
