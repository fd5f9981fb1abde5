#pragma once

// Closed-form half-space kernels of the contact pressure (sphere: Hertz pressure; flat punch),
// split into a radial part and the angular factor cos(nf)/sin(nf), which the sums apply once per
// point. Internal to the layered field.

#include "SeriesField.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Multilayer::kernel {

constexpr double Pi = std::numbers::pi;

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
    double r, r2, a, a2, a3, rpa2, rma2;
    explicit Geo(const SeriesContext& c)
        : r(c.r), r2(c.r2), a(c.ak0), a2(c.ak2), a3(c.ak3), rpa2((c.r + c.ak0) * (c.r + c.ak0)),
          rma2((c.r - c.ak0) * (c.r - c.ak0))
    {}
};

/// Contact-geometry lengths l1 ≤ a ≤ l2 at depth z (the larger from the two focal distances, the
/// smaller as a·r/l2, which keeps its digits at depth), each at least 1e-16.
template <class Real> inline void Lengths(const Geo& g, Real z, Real& l1, Real& l2)
{
    using std::sqrt;
    if (z < Real(1.1e-5)) {
        l2 = g.r > g.a ? g.r : g.a;
    } else {
        l2 = Real(0.5) * (sqrt(Real(g.rpa2) + z * z) + sqrt(Real(g.rma2) + z * z));
    }
    l1 = Real(g.a) * Real(g.r) / l2;
    if (l1 < Real(1e-16)) l1 = Real(1e-16);
    if (l2 < Real(1e-16)) l2 = Real(1e-16);
}

/// Radial kernel values at effective depth z for the slots in Need (sphere or flat punch),
/// each kernel of order n + 1 being (∂/∂r − n/r) of its order-n sibling (Phidl2 from Phidl, Phidl3
/// from Phidl2, Psidl3 from Psidl2; Phidzdl is ∂Phidz0/∂r). Phidl3 takes the term
/// a·l1·√(a² − l1²)/(l2·(l2² − l1²)), the form that keeps it the derivative of Phidl2.
/// evaluated in Real. The forms avoid the cancellations of the textbook expressions near the
/// load axis: 2a³ − (2a² + l1²)·√(a² − l1²) = l1⁴(3a² + l1²)/(2a³ + (2a² + l1²)·√(a² − l1²)) and
/// √(r² − l1²) = r·√(l2² − a²)/l2.
template <unsigned Need, bool Punch, class Real = double> inline void Radial(const Geo& g, Real zd, Real* out)
{
    using std::asin;
    using std::sqrt;
    const Real z = zd, a = g.a, a2 = g.a2, a3 = g.a3, r = g.r, r2 = g.r2;
    const Real pi = Real(std::numbers::pi_v<long double>);
    Real l1, l2;
    Lengths<Real>(g, z, l1, l2);
    const Real l12 = l1 * l1, l22 = l2 * l2;
    const Real x = a / l2;
    const Real A = asin(x < Real(1) ? x : Real(1));
    // √(a² − l1²) and the terms built on it only where a slot uses them (uz and τ alone do not).
    constexpr bool kS1 = Punch || (Need & (Bit(L1) | Bit(ZZ) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    constexpr bool kQ = (Need & (Bit(L1) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    const Real da = a2 - l12;
    const Real S1 = kS1 && da > Real(1e-14) ? sqrt(da) : Real(0);
    const Real d2 = l22 - a2;
    const Real S2 = d2 > Real(1e-14) ? sqrt(d2) : Real(0);
    // √(r² − l1²), 0 when r² − l1² is not above 1e-14.
    const Real S3 = (r2 - l12 > Real(1e-14)) ? r * S2 / l2 : Real(0);
    if constexpr (Punch) {
        const Real dl = l22 - l12;
        const Real inv = dl > Real(0) ? Real(1) / dl : Real(0);
        if constexpr ((Need & Bit(Z0)) != 0) out[Z0] = 2 * pi * A;
        if constexpr ((Need & Bit(L1)) != 0) out[L1] = (2 * pi * a / r) * (Real(1) - S1 / a);
        if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = -2 * pi * S1 * inv;
        if constexpr ((Need & Bit(L2)) != 0) {
            const Real S1o = da > Real(1e-6) ? S1 : Real(0);
            out[L2] = 2 * pi * (S1o * inv - (2 * a / r2) * (Real(1) - S1o / a));
        }
        if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = -2 * pi * l1 * S3 * inv / r;
    } else {
        const Real zp = z < Real(0.0005) ? Real(0) : z;
        // Q = 2a³ − (2a² + l1²)·S1 without cancellation.
        const Real Q = !kQ            ? Real(0)
                       : S1 > Real(0) ? l12 * l12 * (3 * a2 + l12) / (2 * a3 + (2 * a2 + l12) * S1)
                                      : 2 * a3;
        if constexpr ((Need & Bit(Z0)) != 0) {
            const Real S2e = (z < Real(0.0005) && std::fabs(g.a - g.r) < 0.0001) ? Real(0) : S2;
            out[Z0] = (pi / 2) * ((2 * a2 + 2 * z * z - r2) * A - ((2 * a2 - 3 * l12) / a) * S2e);
        }
        if constexpr ((Need & Bit(L1)) != 0) out[L1] = pi * r * (-zp * A + S1 + Q / (3 * r2));
        if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = 2 * pi * (zp * A - S1);
        const Real L2r = -2 * pi * Q / (3 * r2);
        if constexpr ((Need & Bit(L2)) != 0) out[L2] = L2r;
        if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = pi * r * (-A + (a / l22) * S2);
        if constexpr ((Need & Bit(U2)) != 0) {
            // Psidl2 / t2 = −(π/(2r²))·(r⁴A/2 + l1(l1² − r²/2)·S3), with l1 = a·r/l2 and S3 = r·S2/l2.
            const Real P2 = (r2 - l12 > Real(1e-14)) ? -(pi * r2 / 2) * (A / 2 + x * (x * x - Real(0.5)) * S2 / l2)
                                                     : -(pi * r2 / 2) * (A / 2);
            out[U2] = z * L2r - P2;
        }
        if constexpr ((Need & Bit(K3)) != 0) {
            const bool s1s = da > Real(0.0005);
            const Real S1s = s1s ? S1 : Real(0);
            const Real Q3 = s1s ? -Q : -2 * a3;  // (l1² + 2a²)·S1* − 2a³
            const Real dl = l22 - l12;
            const bool sep = std::fabs(double(dl)) >= 1e-14;
            const Real B = sep ? a * l1 * S1s / (l2 * dl) : Real(0);
            const Real L3 = -2 * pi * (4 * Q3 / (3 * r2 * r) + B);
            // Psidl3 / t3 = (2π/r³)·l1³·(r² − l1²)·S3/(l2² − l1²) = 2π·r³·x³·(S2/l2)³/(l2² − l1²), x = a/l2.
            const Real s = S2 / l2;
            const Real P3 = sep && S3 > Real(0) ? 2 * pi * r2 * r * x * x * x * s * s * s / dl : Real(0);
            out[K3] = z * L3 - P3;
        }
    }
}

/// Angular factor cos(n f) (w = 1) or sin(n f) (w = 2) of the point; 0 for any other w.
inline double Angular(const SeriesContext& c, int n, std::int16_t w)
{
    return w == 1 ? c.tc[n] : (w == 2 ? c.ts[n] : 0.0);
}

}  // namespace Multilayer::kernel
