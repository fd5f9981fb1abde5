#include "CrackKernels.h"

#include <cmath>
#include <numbers>

namespace Crack::Kernels {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double k2Pi = 2 * std::numbers::pi;

// Forward-mode derivative in z: value v and ∂v/∂z d.
struct Dual {
    double v = 0, d = 0;
};
inline Dual operator+(Dual x, Dual y) { return {x.v + y.v, x.d + y.d}; }
inline Dual operator-(Dual x, Dual y) { return {x.v - y.v, x.d - y.d}; }
inline Dual operator*(Dual x, Dual y) { return {x.v * y.v, x.d * y.v + x.v * y.d}; }
inline Dual operator/(Dual x, Dual y) { return {x.v / y.v, (x.d * y.v - x.v * y.d) / (y.v * y.v)}; }
inline Dual operator+(double c, Dual x) { return {c + x.v, x.d}; }
inline Dual operator-(double c, Dual x) { return {c - x.v, -x.d}; }
inline Dual operator*(double c, Dual x) { return {c * x.v, c * x.d}; }
inline Dual operator/(Dual x, double c) { return {x.v / c, x.d / c}; }
inline Dual operator+(Dual x, double c) { return {x.v + c, x.d}; }
inline Dual operator-(Dual x, double c) { return {x.v - c, x.d}; }
inline Dual operator/(double c, Dual x) { return {c / x.v, -c * x.d / (x.v * x.v)}; }
inline Dual sqrt(Dual x)
{
    const double s = std::sqrt(x.v);
    return {s, s > 0 ? x.d / (2 * s) : 0.0};
}
inline double val(double x) { return x; }
inline double val(Dual x) { return x.v; }
using std::sqrt;

template <class T> struct Geo {
    T l1, l2, A, B, Delta, S;
};

// l2 = (P + M)/2, l1 = a·r/l2, Δ = P·M; the smaller of A = l2² − a² and B = l2² − r² comes from
// A·B = z²·l2², which holds exactly and keeps it accurate close to the crack plane.
template <class T> Geo<T> Lengths_(double a, double r, T z)
{
    Geo<T> g;
    const T P = sqrt((r + a) * (r + a) + z * z);
    const T M = sqrt((r - a) * (r - a) + z * z);
    g.S = P + M;
    g.l2 = g.S / 2.0;
    g.l1 = (2.0 * r * a) / g.S;
    g.Delta = P * M;
    const T A0 = (g.l2 - a) * (g.l2 + a);
    const T B0 = (g.l2 - r) * (g.l2 + r);
    if (val(A0) < val(B0)) {
        g.B = B0;
        g.A = (z * z * g.l2 * g.l2) / B0;
    } else {
        g.A = A0;
        g.B = val(A0) > 0 ? (z * z * g.l2 * g.l2) / A0 : T{};
    }
    return g;
}

// Radial factor of Phidl3 without e^{3iφ}: −2π·(l1/r)³·(l1/a)·H, with the two terms of the
// closed form, −4·(2a³ − (2a² + l1²)·c1)/(3r³) and l1⁴·(l2² − r²)/(r³·c1·Δ), combined so that
// nothing cancels: near the axis through an exact rational form, elsewhere directly.
template <class T> T Phidl3Radial(double a, double r, T z)
{
    const Geo<T> g = Lengths_(a, r, z);
    const T q = (2.0 * a) / g.S;  // l1/r
    const T u = g.l1 * g.l1 / (a * a);
    const T s = sqrt(g.B) / g.l2;  // c1/a
    const T D = 2.0 + (2.0 + u) * s;
    T H;
    if (val(u) < 0.5) {
        const T h = u * (24.0 + u * (11.0 + u)) / (3.0 * s * D * (6.0 + (6.0 + u) * s));
        H = h - (r * r) * g.A / (s * g.l2 * g.l2 * g.Delta);
    } else {
        H = g.l2 * sqrt(g.B) / g.Delta - 4.0 * (3.0 + u) / (3.0 * D);
    }
    return -k2Pi * q * q * q * (g.l1 / a) * H;
}

}  // namespace

Lengths LWerte(double a, double r, double z)
{
    const Geo<double> g = Lengths_(a, r, z);
    return {g.l1, g.l2, g.A, g.B, g.Delta};
}

void Evaluate(double a, double r, double Z, double f, Values& k)
{
    const Geo<double> g = Lengths_(a, r, Z);
    const double l1 = g.l1, l2 = g.l2, Dl = g.Delta;
    const double l22 = l2 * l2, l14 = l1 * l1 * l1 * l1, a2 = a * a, r2 = r * r;
    const double c1 = a * std::sqrt(g.B) / l2;  // √(a² − l1²)
    const double c2 = std::sqrt(g.A);           // √(l2² − a²)
    const double asn = std::atan2(a, c2);       // arcsin(a/l2)
    const double D3 = Dl * Dl * Dl;
    const cplx e1 = std::polar(1.0, f), e2 = e1 * e1, e3 = e2 * e1;

    k.Phidz2 = k2Pi * (Z * asn - c1);
    k.Phidz3 = k2Pi * (asn - a * c2 / Dl);
    k.Phidz4 = -k2Pi * (a2 * (2 * a2 + 2 * Z * Z - 3 * r2) + l14) * c1 / D3;

    // Phidl2 = −2π·e^{2iφ}·(2a³ − (2a² + l1²)·c1)/(3r²), in a form exact to rounding near the axis.
    const double q = 2 * a / g.S, u = l1 * l1 / a2, s = c1 / a;
    const double D = 2 + (2 + u) * s;
    k.Phidl2 = -k2Pi * q * q * (l1 * l1 / a) * (3 + u) / (3 * D) * e2;
    k.Phidl3 = Phidl3Radial<double>(a, r, Z) * e3;
    k.Phidzdl3 = Phidl3Radial<Dual>(a, r, Dual{Z, 1.0}).d * e3;

    k.Phidzdl = kPi * r * (a * c2 / l22 - asn) * e1;
    k.Phidz2dl = k2Pi * a2 * r * c1 / (l22 * Dl) * e1;
    k.Phidz3dl = -k2Pi * l1 * c2 * (a2 * (4 * l22 - 5 * r2) + l14) / (l2 * D3) * e1;
    k.Phidzdl2 = k2Pi * r2 * a2 * a * c2 / (l22 * l22 * Dl) * e2;
    k.Phidz2dl2 = k2Pi * r2 * a2 * c1 * (a2 * (6 * l22 - 2 * l1 * l1 + r2) - 5 * l22 * l22) / (l22 * l22 * D3) * e2;
}

}  // namespace Crack::Kernels
