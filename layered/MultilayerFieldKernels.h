#pragma once

// Closed-form half-space kernels of the contact pressure (sphere: Hertz pressure; flat punch),
// split into a radial part and the angular factor cos(nf)/sin(nf), which the sums apply once per
// point. Internal to the layered field.

#include "MultilayerField.h"

#include <cmath>
#include <cstdint>

namespace Multilayer::kernel {

constexpr double Pi = 3.141592653589793;

/// Radial kernel slots; a sum asks for a set of them by bit mask.
enum Slot : unsigned {
    Z0 = 0,  ///< Phidz0 (punch: Phidzda)
    L1 = 1,  ///< Phidl / t1 (punch: Phidlda / t1)
    ZZ = 2,  ///< Phidz2 (punch: Phidz2da)
    L2 = 3,  ///< Phidl2 / t2 (punch: Phidl2da / t2)
    ZL = 4,  ///< Phidzdl / t1 (punch: Phidzdlda / t1)
    U2 = 5,  ///< (z·Phidl2 − Psidl2) / t2, the angular part of lambdau
    K3 = 6,  ///< (z·Phidl3 − Psidl3) / t3, the angular part of lambdaudl
    NSlots = 7
};
constexpr unsigned Bit(Slot s) { return 1u << s; }

/// Point and contact values the kernels share, fixed per point.
struct Geo {
    double r, r2, a, a2, a3, rpa2, rma2, invr2, invr3;
    explicit Geo(const FieldContext& c)
        : r(c.r), r2(c.r2), a(c.ak0), a2(c.ak2), a3(c.ak3), rpa2((c.r + c.ak0) * (c.r + c.ak0)),
          rma2((c.r - c.ak0) * (c.r - c.ak0)), invr2(1.0 / c.r2), invr3(1.0 / (c.r2 * c.r))
    {
    }
};

/// Contact-geometry lengths l1 ≤ a ≤ l2 at depth z (the larger from the two focal distances, the
/// smaller as a·r/l2, which keeps its digits at depth), each at least 1e-16.
inline void Lengths(const Geo& g, double z, double& l1, double& l2)
{
    if (z < 1.1e-5) {
        l2 = g.r > g.a ? g.r : g.a;
    } else {
        l2 = 0.5 * (std::sqrt(g.rpa2 + z * z) + std::sqrt(g.rma2 + z * z));
    }
    l1 = g.a * g.r / l2;
    if (std::fabs(l1) < 1e-16) l1 = 1e-16;
    if (std::fabs(l2) < 1e-16) l2 = 1e-16;
}

/// Radial kernel values at effective depth z for the slots in Need (sphere or flat punch).
template <unsigned Need, bool Punch>
inline void Radial(const Geo& g, double z, double* out)
{
    double l1, l2;
    Lengths(g, z, l1, l2);
    const double l12 = l1 * l1, l22 = l2 * l2;
    const double x = g.a / l2;
    const double A = std::asin(x < 1.0 ? x : 1.0);
    const double da = g.a2 - l12;
    const double S1 = da > 1e-14 ? std::sqrt(da) : 0.0;
    constexpr unsigned NeedS3 = Bit(U2) | Bit(K3) | (Punch ? Bit(ZL) : 0u);
    double S3 = 0.0;
    if constexpr ((Need & NeedS3) != 0) {
        const double dr = g.r2 - l12;
        S3 = dr > 1e-14 ? std::sqrt(dr) : 0.0;
    }
    if constexpr (Punch) {
        const double dl = l22 - l12;
        const double inv = dl > 0 ? 1.0 / dl : 0.0;
        if constexpr ((Need & Bit(Z0)) != 0) out[Z0] = 2.0 * Pi * A;
        if constexpr ((Need & Bit(L1)) != 0) out[L1] = (2.0 * Pi * g.a / g.r) * (1.0 - S1 / g.a);
        if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = -2.0 * Pi * S1 * inv;
        if constexpr ((Need & Bit(L2)) != 0) {
            const double S1o = da > 1e-6 ? S1 : 0.0;
            out[L2] = 2.0 * Pi * (S1o * inv - (2.0 * g.a * g.invr2) * (1.0 - S1o / g.a));
        }
        if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = -2.0 * Pi * l1 * S3 * inv / g.r;
    } else {
        const double zp = z < 0.0005 ? 0.0 : z;
        double S2 = 0.0;
        if constexpr ((Need & (Bit(Z0) | Bit(ZL))) != 0) {
            const double d2 = l22 - g.a2;
            S2 = d2 > 1e-14 ? std::sqrt(d2) : 0.0;
        }
        if constexpr ((Need & Bit(Z0)) != 0) {
            const double S2e = (z < 0.0005 && std::fabs(g.a - g.r) < 0.0001) ? 0.0 : S2;
            out[Z0] = (Pi / 2) * ((2.0 * g.a2 + 2.0 * z * z - g.r2) * A - ((2.0 * g.a2 - 3.0 * l12) / g.a) * S2e);
        }
        if constexpr ((Need & Bit(L1)) != 0)
            out[L1] = Pi * g.r *
                      (-zp * A + S1 * (1.0 - (2.0 * g.a2 + l12) * g.invr2 / 3.0) + 2.0 * g.a3 * g.invr2 / 3.0);
        if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = 2.0 * Pi * (zp * A - S1);
        double L2r = 0.0;
        if constexpr ((Need & (Bit(L2) | Bit(U2))) != 0) {
            double Q = 2.0 * g.a3 - (2.0 * g.a2 + l12) * S1;
            if (std::fabs(Q) < 1e-14) Q = 0.0;
            L2r = -2.0 * Pi * Q * g.invr2 / 3.0;
            if constexpr ((Need & Bit(L2)) != 0) out[L2] = L2r;
        }
        if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = Pi * g.r * (-A + (g.a / l22) * S2);
        if constexpr ((Need & Bit(U2)) != 0) {
            const double P2 = -(Pi * g.invr2 / 2.0) * (0.5 * g.r2 * g.r2 * A + l1 * (l12 - g.r2 / 2.0) * S3);
            out[U2] = z * L2r - P2;
        }
        if constexpr ((Need & Bit(K3)) != 0) {
            const double S1s = da > 0.0005 ? S1 : 0.0;
            double Q = (l12 + 2.0 * g.a2) * S1s - 2.0 * g.a3;
            if (std::fabs(Q) < 1e-14) Q = 0.0;
            const double dl = l22 - l12;
            const bool sep = std::fabs(dl) >= 1e-14;
            const double B = sep ? g.a * l1 * S1s / (l22 * dl) : 0.0;
            const double L3 = -2.0 * Pi * (4.0 * Q * g.invr3 / 3.0 + B);
            const double dr = g.r2 - l12;
            const double D = sep ? (dr > 1e-14 ? dr : 0.0) * S3 / dl : 0.0;
            const double P3 = 2.0 * Pi * g.invr3 * l12 * l1 * D;
            out[K3] = z * L3 - P3;
        }
    }
}

/// Angular factor cos(n f) (w = 1) or sin(n f) (w = 2) of the point; 0 for any other w.
inline double Angular(const FieldContext& c, int n, std::int16_t w)
{
    return w == 1 ? c.tc[n] : (w == 2 ? c.ts[n] : 0.0);
}

}  // namespace Multilayer::kernel
