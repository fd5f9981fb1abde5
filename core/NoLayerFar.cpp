// Field of the half-space far from the contact: the point-force solutions of Boussinesq (normal
// load) and Cerruti (tangential load) plus the corrections of the traction's radial moments (the
// multipole expansion of the loaded disc). The closed forms subtract nearly equal terms out there;
// here every term is a Lipschitz–Hankel integral
//   ∫₀^∞ k^μ e^(−kz) J_ν(kr) dk = (μ−ν)! P_μ^ν(z/R) / R^(μ+1),  R = √(r² + z²),
// a Legendre function reached by an upward recurrence, so nothing cancels.
//
// An axisymmetric traction t(ρ) over the disc has the Hankel transform
//   T(k) = ∫₀^a t(ρ) J₀(kρ) ρ dρ = Σ_n h_n k^(2n),  h_n = (−1)^n ∫₀^a t ρ^(2n+1) dρ / (4^n n!²),
// and each field component is ∫ T(k) k^m (α + β kz) e^(−kz) J_ν(kr) dk, with α, β, m and ν read off
// the point-force solutions (h₀ = F/2π). The term n carries (a/R)^(2n).

#include "NoLayerFields.h"

#include <algorithm>

namespace NoLayer {

namespace far_field {  // named apart: the sources of a batch share their file-local names

namespace {

constexpr int kTerms = 8;                // moment corrections n = 1..kTerms
constexpr int kDegree = 2 * kTerms + 2;  // highest Legendre degree they reach

/// The point in the expansion's variables and the traction's normalised moments.
struct Far {
    double R = 0, x = 0, s = 0;  ///< distance, z/R, r/R
    double h[kTerms + 1] = {};   ///< h_n (a/R)^(2n) / h₀
    double h0 = 0;               ///< F/2π (the cone: its pressure's own), N
};

/// (μ − ν)!·P_μ^ν(x) for μ = ν..kDegree (the Legendre functions without the Condon–Shortley phase),
/// by Q_(μ+1) = (2μ+1) x Q_μ − (μ+ν)(μ−ν) Q_(μ−1).
void Legendre(const Far& p, int nu, double (&Q)[kDegree + 1])
{
    double start = 1;
    for (int k = 1; k <= nu; ++k) start *= (2 * k - 1) * p.s;
    Q[nu] = start;
    Q[nu + 1] = (2 * nu + 1) * p.x * start;
    for (int mu = nu + 1; mu < kDegree; ++mu)
        Q[mu + 1] = (2 * mu + 1) * p.x * Q[mu] - double((mu + nu) * (mu - nu)) * Q[mu - 1];
}

/// The moment corrections of ∫ T k^m (α + β kz) e^(−kz) J_ν dk, in units of h₀ / R^(m+1).
double Correction(const Far& p, int m, int nu, double alpha, double beta)
{
    double Q[kDegree + 1];
    Legendre(p, nu, Q);
    double a = 0, b = 0;
    for (int n = kTerms; n >= 1; --n) {  // smallest first
        a += p.h[n] * Q[2 * n + m];
        b += p.h[n] * Q[2 * n + m + 1];
    }
    return alpha * a + beta * p.x * b;
}

/// Ratio of the radial moments ∫ t ρ^(2n+1) dρ / (a² ∫ t ρ^(2n−1) dρ) of the tip's traction.
constexpr double MomentRatio(std::uint8_t tip, int n)
{
    switch (tip) {
    case Tensoria::Sphere: return n / (n + 1.5);                          // √(1 − ρ²/a²)
    case Tensoria::Punch: return n / (n + 0.5);                           // 1/√(1 − ρ²/a²)
    case Tensoria::Cone: return double(n) * n / ((n + 1.0) * (n + 0.5));  // arcosh(a/ρ)
    default: return 0.0;
    }
}

/// h_n / (h₀ a^(2n)) of sphere, punch and cone (rows 0..2).
struct MomentTable {
    double h[3][kTerms + 1] = {};
    constexpr MomentTable()
    {
        for (int tip = 0; tip < 3; ++tip) {
            double v = 1;
            for (int n = 1; n <= kTerms; ++n) {
                v *= -MomentRatio(std::uint8_t(Tensoria::Sphere + tip), n) / (4.0 * n * n);
                h[tip][n] = v;
            }
        }
    }
};
constexpr MomentTable kMoments;

Far FarPoint(const State& s, const Ctx& c)
{
    Far p;
    const double z = std::max(c.z, 0.0);  // above the surface: on it, as the closed forms take it
    p.R = std::sqrt(c.r * c.r + z * z);
    p.x = z / p.R;
    p.s = c.r / p.R;
    // The cone's closed form takes its pressure from the flank, K·arcosh(a/ρ), of force πKa².
    p.h0 =
        c.spitze == Tensoria::Cone ? std::tan(s.al) * s.Es / (2.0 * (1.0 - s.ns * s.ns)) * s.ak2 / 2 : s.Fn / (2 * pi);
    const double t = s.ak2 / (p.R * p.R);
    const double(&h)[kTerms + 1] = kMoments.h[c.spitze - Tensoria::Sphere];
    double tn = 1;
    for (int n = 1; n <= kTerms; ++n) {
        tn *= t;
        p.h[n] = h[n] * tn;
    }
    return p;
}

/// The normal load's component i (σxx σyy σzz τxy τxz τyz ux uy uz), stresses in TPa.
double Normal(const State& s, const Far& p, double f, int i)
{
    const double nu = s.ns, x = p.x, q = p.s, g = p.h0 / (p.R * p.R), d = (1 + nu) / s.Es * p.h0 / p.R;
    switch (i) {
    case 0:
    case 1:
    case 3: {
        const double S = g * (x * ((1 - 2 * nu) - 3 * q * q) - Correction(p, 1, 0, 1 + 2 * nu, -1));
        const double D = g * ((1 - 2 * nu) * q * q * (2 + x) / ((1 + x) * (1 + x)) - 3 * x * q * q +
                              Correction(p, 1, 2, 1 - 2 * nu, -1));
        if (i == 3) return D * std::sin(2 * f) / 2;
        return (S + (i == 0 ? D : -D) * std::cos(2 * f)) / 2;
    }
    case 2: return -g * (3 * x * x * x + Correction(p, 1, 0, 1, 1));
    case 4:
    case 5: return -g * (3 * x * x * q + Correction(p, 1, 1, 0, 1)) * (i == 4 ? std::cos(f) : std::sin(f));
    case 6:
    case 7:
        return d * (x * q - (1 - 2 * nu) * q / (1 + x) + Correction(p, 0, 1, -(1 - 2 * nu), 1)) *
               (i == 6 ? std::cos(f) : std::sin(f));
    case 8: return d * (2 * (1 - nu) + x * x + Correction(p, 0, 0, 2 * (1 - nu), 1));
    default: return 0.0;
    }
}

/// The tangential load's component i (traction μ·p in +x), stresses in TPa.
double Tangential(const State& s, const Far& p, double f, int i)
{
    const double nu = s.ns, x = p.x, q = p.s, g = s.my * p.h0 / (p.R * p.R), d = s.my * (1 + nu) / s.Es * p.h0 / p.R;
    const double x1 = 1 + x, q2 = q * q;
    switch (i) {
    case 0:
    case 1:
    case 3: {
        const double S = -g * std::cos(f) * (q * (2 * (1 + nu) - 3 * x * x) + Correction(p, 1, 1, 2 * (1 + nu), -1));
        const double G1 = -g * (q * (2 - nu - 1.5 * x * x) + Correction(p, 1, 1, 2 - nu, -0.5));
        const double G3 = -g * (q * q2 * (nu * (3 + x) + 0.5 * x * (8 + 9 * x + 3 * x * x)) / (x1 * x1 * x1) +
                                Correction(p, 1, 3, nu, 0.5));
        if (i == 3) return (G1 * std::sin(f) + G3 * std::sin(3 * f)) / 2;
        const double re = G1 * std::cos(f) + G3 * std::cos(3 * f);
        return (S + (i == 0 ? re : -re)) / 2;
    }
    case 2: return -g * std::cos(f) * (3 * x * x * q + Correction(p, 1, 1, 0, 1));
    case 4:
    case 5: {
        const double B2 = -g * (1.5 * x * q2 + Correction(p, 1, 2, 0, 0.5));
        if (i == 5) return B2 * std::sin(2 * f);
        return -g * (1.5 * x * q2 + Correction(p, 1, 0, 1, -0.5)) + B2 * std::cos(2 * f);
    }
    case 6:
    case 7: {
        const double A2 = d * (q2 * (nu + 0.5 * x * (2 + x)) / (x1 * x1) + Correction(p, 0, 2, nu, 0.5));
        if (i == 7) return A2 * std::sin(2 * f);
        return d * (2 - nu - 0.5 * x * x + Correction(p, 0, 0, 2 - nu, -0.5)) + A2 * std::cos(2 * f);
    }
    case 8: return d * std::cos(f) * (x * q + (1 - 2 * nu) * q / x1 + Correction(p, 0, 1, 1 - 2 * nu, 1));
    default: return 0.0;
    }
}

/// Stresses in GPa, displacements in µm. No cut-off: the expansion has no rounding residue to
/// clear, and the coated field reads these per p0 = 1 TPa, where a cut-off of 1e-15 would take the
/// field beyond some 3e7 contact radii and its small components from 1e5 on.
double Scaled(double v, int i) { return i < 6 ? v * 1000.0 : v; }

}  // namespace

}  // namespace far_field

bool FarFromContact(const State& s, const Ctx& c)
{
    if (c.spitze < Tensoria::Sphere || c.spitze > Tensoria::Cone) return false;
    const double z = std::max(c.z, 0.0);
    return c.r * c.r + z * z > kFarRadius * kFarRadius * s.ak2;
}

void FarComponentParts(const State& s, const Ctx& c, int selector, double& normal, double& tangential)
{
    using namespace far_field;
    const int i = selector - Tensoria::SigmaXX;
    const Far p = FarPoint(s, c);
    normal = Scaled(Normal(s, p, c.f, i), i);
    tangential = c.spitze == Tensoria::Sphere && s.Tangential() ? Scaled(Tangential(s, p, c.f, i), i) : 0.0;
}

}  // namespace NoLayer
