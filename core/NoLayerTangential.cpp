// Closed-form field of the tangential traction μ·p(r) of a sliding sphere (Hertz pressure),
// acting in +x (azimuth 0). Every routine returns 0 for the other tips.

#include "NoLayerFields.h"

#include <algorithm>

namespace NoLayer {

namespace {

constexpr double kCut = 1e-15;
constexpr double kCutU = 1e-9;

void MinZ(Ctx& c, double m)
{
    if (c.z < m) {
        c.z = m;
        c.z2 = m * m;
    }
}

/// Interior minimum radius of Σ1t and Re Σ2t: a/2000, at least 1e-4 µm (times the floor unit) after a move.
void MinRInterior(const State& s, Ctx& c)
{
    if (c.r < s.ak / 2000) {
        c.r = s.ak / 2000;
        if (c.r < 1e-4 * s.unit) c.r = 1e-4 * s.unit;
        c.r2 = c.r * c.r;
    }
}

/// Near the axis (r below a tenth of √(a² + z²)) the closed forms' differences of terms of size 1,
/// divided by r² or r³, are taken in forms free of cancellation; farther out they stay as they are.
bool NearAxis(const State& s, const Ctx& c) { return 100 * c.r2 < s.ak2 + c.z2; }

/// 2a³ − (2a² + l1²)·√(a² − l1²), which is 3l1⁴/(4a) near the axis, without cancellation.
double Q(const State& s, const Ctx& c)
{
    const double x = c.l12;
    return x * x * (3 * s.ak2 + x) / ((2 * s.ak2 + x) * Sqrt0(s.ak2 - x) + 2 * s.ak3);
}

/// Bracket H2 + H3 of the cos 2φ / sin 2φ part of the horizontal displacement (after LWerte and cap).
double H23(const State& s, const Ctx& c)
{
    const double nu = s.ns;
    const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12);
    if (NearAxis(s, c)) {
        // With w = √(l2² − a²): S3/l1 = w/a, and −4a³z/3 + 8a⁴·S3/(6l1) = 4a³(w − z)/3, where
        // w − z = (r² − l1²)/(w + z) = r²w²/(l2²(w + z)). l2 − a, small near the surface, from
        // the two distances to the contact's edge less their values on the surface.
        const double a = s.ak, A = std::sqrt((c.r + a) * (c.r + a) + c.z2), B = std::sqrt((c.r - a) * (c.r - a) + c.z2);
        const double l2a = (c.z2 / (A + c.r + a) + c.z2 / (B + std::fabs(c.r - a)) + 2 * std::max(c.r - a, 0.0)) / 2;
        const double w = std::sqrt(l2a * (c.l2 + a));
        const double lead = 8 * s.ak2 * s.ak2 * w * w / (c.l22 * (w + c.z)) +
                            (s.ak2 * c.r2 - (c.z2 + 2.5 * c.r2 + 5 * s.ak2) * c.l12) * w / c.r2;
        return nu * c.r2 * th / 4 + c.z * Q(s, c) / (3 * c.r2) + nu * lead / (6 * a);
    }
    const double H2 = nu * c.r2 * th / 4 - 4 * nu * s.ak3 * c.z / (3 * c.r2) +
                      c.z * (2 * s.ak3 - (c.l12 + 2 * s.ak2) * S1) / (3 * c.r2);
    const double a4 = s.ak2 * s.ak2;
    const double H3 = nu * (8 * a4 + s.ak2 * c.r2 - (c.z2 + 2.5 * c.r2 + 5 * s.ak2) * c.l12) * S3 / (6 * c.r2 * c.l1);
    return H2 + H3;
}

/// −3F(1+ν)μ/(4πEa³), the scale of the horizontal displacements.
double PScale(const State& s) { return -3 * s.Fn * (1 + s.ns) * s.my / (4 * pi * s.Es * s.ak3); }

/// Σ2t with the given harmonics (cos φ, cos 3φ for the real part; sin φ, sin 3φ for the imaginary part).
double Sigma2t(const State& s, Ctx& c, double h1, double h3, bool imaginary)
{
    const double nu = s.ns, a = s.ak, C = 3 * s.Fn * s.my / (2 * pi * s.ak3);
    Recompute(c);
    if (c.z < 1e-6 * s.unit) {
        if (c.r <= a) return -C * (2 - nu) * pi * c.r / 4 * h1;
        const double w = Sqrt0(c.r2 - s.ak2);
        return C * (h1 * (-(2 - nu) * (c.r / 2) * Asin1(a / c.r) + (2 - nu) * a * w / (2 * c.r)) -
                    h3 * nu * s.ak3 * w / (c.r2 * c.r));
    }
    if (imaginary)
        MinR(c, 1e-4 * s.unit);
    else
        MinRInterior(s, c);
    LWerte(s, c);
    CapL1(c);
    const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12), D = c.l22 - c.l12;
    const double r3 = c.r2 * c.r, z = c.z;
    if (NearAxis(s, c)) {
        // The cos 3φ bracket with 2a³ − (2a² + l1²)S1 = Q: each term is of the order of r.
        const double q = Q(s, c) / r3;
        return C * (h1 * (-(2 - nu) * (c.r / 2) * th + (2 - nu) * c.l1 * S3 / (2 * c.r) + z * c.l12 * S1 / (2 * c.r * D)) -
                    h3 * (-4 * nu * z * q / 3 + nu * c.l1 * c.l1 * c.l1 * S3 / r3 + 2 * z * q / 3 -
                          z * S1 * c.l12 / (2 * c.r * D)));
    }
    return C *
           (h1 * (-(2 - nu) * (c.r / 2) * th + (2 - nu) * c.l1 * S3 / (2 * c.r) + z * c.l12 * S1 / (2 * c.r * D)) -
            h3 * (4 * nu * z * ((c.l12 + 2 * s.ak2) * S1 - 2 * s.ak3) / (3 * r3) + nu * c.l1 * c.l1 * c.l1 * S3 / r3 +
                  4 * z * s.ak3 / (3 * r3) - z * S1 * (4 * c.l12 + 8 * s.ak2 + 3 * c.r2 * c.l12 / D) / (6 * r3)));
}

}  // namespace

double uut_r(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    const double nu = s.ns;
    Recompute(c);
    MinZ(c, 1e-6 * s.unit);
    const double P = PScale(s);
    double u;
    if (c.r >= 1e-6 * s.unit) {
        LWerte(s, c);
        CapL1(c);
        const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12);
        u = P * (((2 - nu) * (c.r2 / 2 - s.ak2) - (3 - nu) * c.z2) * th +
                 (2 - nu) * (2 * s.ak2 - 3 * c.l12) * S3 / (2 * c.l1) + c.z * S1 - std::cos(2 * c.f) * H23(s, c));
    } else {
        c.r = 1e-6 * s.unit;
        LWerte(s, c);
        CapL1(c);
        const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12);
        u = P * ((-(2 - nu) * s.ak2 - (3 - nu) * c.z2) * th + (2 - nu) * s.ak2 * S3 / c.l1 + c.z * S1);
    }
    return Cut(u, kCutU * s.unit);
}

double uut_i(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    Recompute(c);
    if (c.r < 1e-6 * s.unit) return 0.0;
    MinZ(c, 1e-6 * s.unit);
    LWerte(s, c);
    CapL1(c);
    return Cut(-PScale(s) * std::sin(2 * c.f) * H23(s, c), kCutU * s.unit);
}

double wwt(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    const double F = s.Fn, E = s.Es, nu = s.ns, mu = s.my, a = s.ak;
    Recompute(c);
    double w;
    if (c.z < 1e-8 * s.unit) {
        double e = 1.0;
        if (c.r < a) {
            const double q = 1.0 - c.r2 / s.ak2;
            e = 1.0 - q * Sqrt0(q);
        }
        MinR(c, 1e-6 * s.unit);
        w = std::cos(c.f) * F * (1 + nu) * (1 - 2 * nu) * mu / (2 * pi * E * c.r) * e;
    } else {
        MinR(c, 1e-6 * s.unit);
        LWerte(s, c);
        CapL1(c);
        const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2);
        // Near the axis 2a³ − (2a² + l1²)S1 is Q, of the order of r⁴.
        const double last = NearAxis(s, c) ? (1 - 2 * nu) * (Q(s, c) + 3 * c.r2 * S1) / (3 * c.r2)
                                           : (1 - 2 * nu) * (2 * s.ak3 + (3 * c.r2 - 2 * s.ak2 - c.l12) * S1) / (3 * c.r2);
        w = 3 * F * (1 + nu) * mu / (4 * pi * E * s.ak3) * c.r * std::cos(c.f) *
            (2 * nu * c.z * th - c.z * a * S2 / c.l22 + last);
    }
    return Cut(w, kCut);
}

double sig1t(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    const double F = s.Fn, nu = s.ns, mu = s.my, a = s.ak;
    Recompute(c);
    double v;
    if (c.z < 1e-6 * s.unit) {
        MinR(c, 1e-6 * s.unit);
        const double e = a >= c.r ? 1.0 : 2 / pi * (Asin1(a / c.r) - a * Sqrt0(c.r2 - s.ak2) / c.r2);
        v = -3 * F * mu * c.r * (1 + nu) * std::cos(c.f) / (4 * s.ak3) * e;
    } else {
        MinRInterior(s, c);
        LWerte(s, c);
        CapL1(c);
        const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12);
        const double D = c.l22 - c.l12;
        v = 3 * F * mu / (4 * pi * s.ak3) * c.r * std::cos(c.f) *
            (2 * (1 + nu) * (c.l1 * S3 / c.r2 - th) + 2 * c.z * c.l12 * S1 / (c.r2 * D));
    }
    return Cut(v, kCut);
}

double sig2t_r(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    return Cut(Sigma2t(s, c, std::cos(c.f), std::cos(3 * c.f), false), kCut);
}

double sig2t_i(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    return Cut(Sigma2t(s, c, std::sin(c.f), std::sin(3 * c.f), true), kCut);
}

double taut_r(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    const double F = s.Fn, mu = s.my, a = s.ak;
    Recompute(c);
    double v = 0.0;
    if (c.z < 1e-6 * s.unit) {
        if (c.r < a) v = -3 * F * mu / (2 * pi * s.ak3) * Sqrt0(s.ak2 - c.r2);
    } else {
        MinR(c, 1e-4 * s.unit);
        LWerte(s, c);
        CapL1(c);
        const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12);
        const double D = c.l22 - c.l12;
        v = 3 * F * mu / (4 * pi * s.ak3) *
            (3 * c.z * th - 2 * S1 - c.z * s.ak2 * S3 / (c.l1 * D) -
             c.z * std::cos(2 * c.f) * c.l1 * c.l1 * c.l1 * S3 / (c.r2 * D));
    }
    return Cut(v, kCut) * 1000.0;
}

double taut_i(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    Recompute(c);
    if (c.z < 1e-6 * s.unit) return 0.0;
    MinR(c, 1e-4 * s.unit);
    LWerte(s, c);
    const double S3 = Sqrt0(c.r2 - c.l12), D = c.l22 - c.l12;
    const double v = -3 * s.Fn * s.my / (4 * pi * s.ak3) * c.z * std::sin(2 * c.f) * c.l1 * c.l12 * S3 / (c.r2 * D);
    return Cut(v, kCut) * 1000.0;
}

double zzt(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::Sphere) return 0.0;
    Recompute(c);
    if (c.z < 1e-6 * s.unit) return 0.0;
    return s.my * taun_r(s, c);
}

double xxt(const State& s, Ctx& c)
{
    const double s1 = sig1t(s, c);
    return (s1 + sig2t_r(s, c)) / 2 * 1000.0;
}

double yyt(const State& s, Ctx& c)
{
    const double s1 = sig1t(s, c);
    return (s1 - sig2t_r(s, c)) / 2 * 1000.0;
}

double tau_xyt(const State& s, Ctx& c) { return sig2t_i(s, c) / 2 * 1000.0; }

}  // namespace NoLayer
