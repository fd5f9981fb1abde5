// The coated half-space's field by its Hankel transforms (see TransformField.h).
//
// A field of wavenumber k is written in the vector harmonics of the horizontal plane: with Y a
// solution of ∇²Y = −k²Y, the displacement U·Y e_z + V·∇Y/k − W·e_z × ∇Y/k and the traction on a
// horizontal plane Tz·Y e_z + Tr·∇Y/k − Tθ·e_z × ∇Y/k. In a layer, with s = k·(depth below its
// top) and s' = k·(height above its bottom), kU, kV = (1/2μ)·(a + b·s, −a + b·(κ − s))·e^{−s}
// + (1/2μ)·(α + β·s', α + β·(s' − κ))·e^{−s'} (κ = 3 − 4ν), kW = (c·e^{−s} + d·e^{−s'})/μ, so that
// no exponential grows. The pressure is Y = J0(kr) with Tz = −1 at the surface; the traction along
// +x is J0(kr)·e_x = ∇(J1 cos φ)/k − e_z × ∇(J1 sin φ)/k, i.e. Y = J1 cos φ with Tr = −1 and
// Y = J1 sin φ with Tθ = −1. Both carry the load's transform p̂(k) = ∫ p J0(kr) r dr.
//
// The transforms ∫ f(k)·p̂(k)·J_n(kr) dk are summed panel by panel, f (the amplitudes and the
// exponentials of the depth) taken as the polynomial through its values at the panel's 16 Gauss
// nodes. Where p̂ and J_n(kr) vary little over a panel that is Gauss's rule; where p̂ oscillates,
// p̂ = Re[d(k)·e^{ik}] with d smooth and the rule integrates the polynomial against e^{ik} exactly
// (Filon); where k·r is large, J_n(kr) = Re[c_n(k)·e^{i(kr − π/4)}] with c_n from Hankel's
// expansion, and the rule integrates against e^{ik(r ± 1)}. The integrals of the 16 Lagrange
// polynomials against e^{iθx} over [0, 1] are Σ_j w_i·(2j + 1)·P_j(2x_i − 1)·e^{iθ/2}·i^j·j_j(θ/2)
// (Legendre's expansion of each, j_j the spherical Bessel functions).

#include "TransformField.h"
#include "FieldLimits.h"

#include "MultilayerSetup.h"
#include "TransformBessel.h"
#include "Parameter.h"
#include "Selectors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace Multilayer {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int kGauss = 16;           // nodes per panel
constexpr double kDecay = 40.0;      // a point's sums end where e^{−k·d} < e^{−40}
constexpr double kRatio = 0.5;       // a panel's width over its lower edge (after the first)
constexpr double kPlainEnd = 8.0;    // panels up to this wavenumber take p̂ at the nodes
constexpr double kHankelFrom = 14.0; // k·r from which a panel takes J_n by Hankel's expansion
constexpr double kPlainPhase = 16.0; // most k·r over a panel that Gauss's rule takes J_n at the nodes
constexpr double kSubPhase = 4.0;    // k·r over each part where a panel is split for J_n
constexpr double kMostParts = 64;    // most parts of the first panel; beyond, Hankel's expansion from
constexpr double kSplitPhase = 32;   // this k·r on
constexpr double kPieceRatio = 1.5;  // a piece of the first panel beyond kSplitPhase: its end over its start
constexpr double kPiecesAtLeast = 16; // and at most this part of the panel
constexpr int kMaxUnknowns = 14;     // 4 per coating and 2 for the substrate
constexpr double kDeepStep = 1.5;    // a level's panel [e_m, e_{m−1}] over e_m (as the grid's panels)
constexpr double kDeepSpan = 4.0;    // most k·depth over the grid's first panel, or a level's last
// Depth in the top coating (contact radii) from which its half-space is summed in the transform
// domain with the rest: beyond some 1e4 contact radii the terms of the closed forms cancel (at 1e5 a
// the displacements are off by more than their size), while the transform's sums at a depth z take
// wavenumbers up to kDecay/z only.
constexpr double kWholeDepth = 1e3;

using Complex = std::complex<double>;

/// The 16-point Gauss-Legendre rule on [0, 1], with what interpolates at its nodes: the Legendre
/// coefficients of each node's Lagrange polynomial and the barycentric weights.
struct GaussRule {
    std::array<double, kGauss> x{}, w{};
    double legendre[kGauss][kGauss]{};  ///< [i][j]: w_i·(2j + 1)·P_j(2x_i − 1)
    std::array<double, kGauss> bary{};
    GaussRule()
    {
        for (int i = 0; i < kGauss; ++i) {
            double t = std::cos(Pi * (i + 0.75) / (kGauss + 0.5)), dp = 1;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = t;
                for (int n = 2; n <= kGauss; ++n) {
                    const double p2 = ((2 * n - 1) * t * p1 - (n - 1) * p0) / n;
                    p0 = p1, p1 = p2;
                }
                dp = kGauss * (t * p1 - p0) / (t * t - 1);
                const double step = p1 / dp;
                t -= step;
                if (std::fabs(step) < 1e-16) break;
            }
            x[std::size_t(i)] = 0.5 * (1 - t);
            w[std::size_t(i)] = 1.0 / ((1 - t * t) * dp * dp);
        }
        for (int i = 0; i < kGauss; ++i) {
            const double t = 2 * x[std::size_t(i)] - 1;
            double p0 = 1, p1 = t;
            for (int j = 0; j < kGauss; ++j) {
                legendre[i][j] = w[std::size_t(i)] * (2 * j + 1) * p0;
                const double p2 = ((2 * j + 3) * t * p1 - (j + 1) * p0) / (j + 2);
                p0 = p1, p1 = p2;
            }
            double prod = 1;
            for (int m = 0; m < kGauss; ++m)
                if (m != i) prod *= x[std::size_t(i)] - x[std::size_t(m)];
            bary[std::size_t(i)] = 1 / prod;
        }
    }
};

const GaussRule& Rule()
{
    static const GaussRule rule;
    return rule;
}

/// The load's transform: ∫0^1 sqrt(1 − r²) J0(kr) r dr = (sin k − k cos k)/k³ of the Hertz
/// pressure, ∫0^1 J0(kr) r dr/(2·sqrt(1 − r²)) = sin k/(2k) of the punch's.
double LoadTransform(TransformField::Load load, double k)
{
    const double k2 = k * k;
    if (load == TransformField::Load::Punch)
        return k < 1e-3 ? 0.5 - k2 / 12 + k2 * k2 / 240 : 0.5 * std::sin(k) / k;
    if (k < 0.05) return 1.0 / 3 - k2 / 30 + k2 * k2 / 840 - k2 * k2 * k2 / 45360;
    return (std::sin(k) - k * std::cos(k)) / (k2 * k);
}

/// d(k) of the load's transform written Re[d(k)·e^{ik}] (k > 0).
Complex LoadEnvelope(TransformField::Load load, double k)
{
    if (load == TransformField::Load::Punch) return {0.0, -0.5 / k};
    return {-1 / (k * k), -1 / (k * k * k)};
}

/// The spherical Bessel functions j_0 .. j_15 at y ≥ 0: their power series below 1, Miller's
/// downward recurrence up to 16 and the upward one beyond (stable where the order is below y).
void SphericalBessel(double y, double (&j)[kGauss])
{
    if (y < 1.0) {
        // j_n(y) = y^n/(2n + 1)!!·Σ_m (−y²/2)^m/(m!·(2n + 3)(2n + 5)…(2n + 2m + 1)).
        const double h = -0.5 * y * y;
        double lead = 1;
        for (int n = 0; n < kGauss; ++n) {
            double term = 1, sum = 1;
            for (int m = 1; m < 12; ++m) {
                term *= h / (m * (2.0 * n + 2 * m + 1));
                sum += term;
            }
            j[n] = lead * sum;
            lead *= y / (2 * n + 3);
        }
        return;
    }
    const double s = std::sin(y), c = std::cos(y);
    const double j0 = s / y, j1 = (s / y - c) / y;
    if (y > kGauss) {
        j[0] = j0, j[1] = j1;
        for (int n = 1; n + 1 < kGauss; ++n) j[n + 1] = (2 * n + 1) / y * j[n] - j[n - 1];
        return;
    }
    double next = 0, f = 1e-30;  // f_n and f_{n+1} from n = 60 down
    for (int n = 60; n >= 1; --n) {
        const double lower = (2 * n + 1) / y * f - next;
        next = f, f = lower;
        if (n - 1 < kGauss) j[n - 1] = f;
    }
    const double scale = std::fabs(j0) >= std::fabs(j1) ? j0 / j[0] : j1 / j[1];
    for (double& v : j) v *= scale;
}

/// W_i = ∫0^1 L_i(x)·e^{iθx} dx for the Lagrange polynomials L_i of the rule's nodes (Filon's
/// weights; θ = 0 gives Gauss's).
void FilonWeights(double theta, Complex (&W)[kGauss])
{
    const GaussRule& g = Rule();
    const double y = 0.5 * std::fabs(theta);
    double sb[kGauss];
    SphericalBessel(y, sb);
    const Complex turn = std::polar(1.0, theta < 0 ? -y : y);
    for (int i = 0; i < kGauss; ++i) {
        // Σ_j c_ij·i^j·j_j: the even orders real, the odd ones imaginary, alternating in sign.
        double re = 0, im = 0;
        for (int j = 0; j < kGauss; j += 4) {
            re += g.legendre[i][j] * sb[j] - g.legendre[i][j + 2] * sb[j + 2];
            im += g.legendre[i][j + 1] * sb[j + 1] - g.legendre[i][j + 3] * sb[j + 3];
        }
        W[i] = Complex(re, theta < 0 ? -im : im) * turn;
    }
}

/// The values at u ∈ [0, 1] of the Lagrange polynomials of the rule's nodes (barycentric form).
void Lagrange(double u, double (&L)[kGauss])
{
    const GaussRule& g = Rule();
    double sum = 0;
    for (int i = 0; i < kGauss; ++i) {
        const double d = u - g.x[std::size_t(i)];
        if (d == 0.0) {
            std::fill(std::begin(L), std::end(L), 0.0);
            L[i] = 1;
            return;
        }
        L[i] = g.bary[std::size_t(i)] / d;
        sum += L[i];
    }
    for (double& v : L) v /= sum;
}

/// Solves the n × n system A·x = b for `rhs` right-hand sides (columns of b, row-major with stride
/// kMaxUnknowns) by elimination with partial pivoting; false where it is singular.
bool SolveDense(int n, double (&A)[kMaxUnknowns][kMaxUnknowns], double (&b)[kMaxUnknowns][2], int rhs)
{
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
        if (!(std::fabs(A[p][c]) > 1e-300)) return false;
        if (p != c) {
            std::swap(A[p], A[c]);
            std::swap(b[p], b[c]);
        }
        const double inv = 1.0 / A[c][c];
        for (int r = c + 1; r < n; ++r) {
            const double f = A[r][c] * inv;
            if (f == 0.0) continue;
            for (int k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            for (int j = 0; j < rhs; ++j) b[r][j] -= f * b[c][j];
        }
    }
    for (int c = n - 1; c >= 0; --c)
        for (int j = 0; j < rhs; ++j) {
            double v = b[c][j];
            for (int k = c + 1; k < n; ++k) v -= A[c][k] * b[k][j];
            b[c][j] = v / A[c][c];
        }
    return true;
}

}  // namespace

namespace {

/// Coefficients of the Bessel functions: the power series of J0..J3 in y = x²/4, (−1)^m/(m!(m+n)!),
/// and Hankel's asymptotic P and Q of J0 and J1 in 1/x², (−1)^m a_2m(n) and (−1)^m a_2m+1(n) with
/// a_k(n) = (4n² − 1²)(4n² − 3²)…(4n² − (2k − 1)²)/(k! 8^k).
struct BesselTables {
    static constexpr int kSeries = 44, kAsymptotic = 15;
    double series[4][kSeries]{};
    double P[2][kAsymptotic]{}, Q[2][kAsymptotic]{};
    BesselTables()
    {
        for (int n = 0; n < 4; ++n) {
            double f = 1;
            for (int i = 2; i <= n; ++i) f *= i;
            double t = 1 / f;  // 1/(0!·n!)
            for (int m = 0; m < kSeries; ++m) {
                series[n][m] = m % 2 == 0 ? t : -t;
                t /= double(m + 1) * (m + 1 + n);
            }
        }
        for (int n = 0; n < 2; ++n) {
            double a = 1;
            for (int k = 0; k < 2 * kAsymptotic; ++k) {
                const double signed_ = (k / 2) % 2 == 0 ? a : -a;
                (k % 2 == 0 ? P[n][k / 2] : Q[n][k / 2]) = signed_;
                a *= (4.0 * n * n - double(2 * k + 1) * (2 * k + 1)) / (8.0 * (k + 1));
            }
        }
    }
};

const BesselTables& Tables()
{
    static const BesselTables t;
    return t;
}

double Horner(const double* c, int terms, double y)
{
    double v = c[terms - 1];
    for (int m = terms - 2; m >= 0; --m) v = v * y + c[m];
    return v;
}

/// Terms of Hankel's expansion at x ≥ 14: to its smallest term (about 1e-13 at x = 14) or below 1e-17.
int HankelTerms(double x)
{
    return x >= 100 ? 5 : x >= 40 ? 7 : x >= 25 ? 10 : x >= 20 ? 13 : BesselTables::kAsymptotic - 1;
}

/// J_n(x) = al[n]·cos(x − π/4) + be[n]·sin(x − π/4) for n = 0 .. 3 at x ≥ 14, from Hankel's expansion.
void HankelForm(double x, double (&al)[4], double (&be)[4])
{
    const BesselTables& T = Tables();
    const double w = 1.0 / (x * x);
    const int terms = HankelTerms(x);
    const double A = std::sqrt(2.0 / (Pi * x));
    al[0] = A * Horner(T.P[0], terms, w), be[0] = -A * Horner(T.Q[0], terms, w) / x;
    al[1] = A * Horner(T.Q[1], terms, w) / x, be[1] = A * Horner(T.P[1], terms, w);
    al[2] = 2 * al[1] / x - al[0], be[2] = 2 * be[1] / x - be[0];
    al[3] = 4 * al[2] / x - al[1], be[3] = 4 * be[2] / x - be[1];
}

}  // namespace

void TransformField::Bessel0123(double x, double j[4])
{
    const BesselTables& T = Tables();
    if (x < 14.0) {
        // Power series (terms to below 1e-17 of the largest argument of each range); below 2 also
        // J2 and J3, where the recurrence would cancel.
        const double y = 0.25 * x * x, h = 0.5 * x;
        const int terms = x < 2 ? 12 : x < 6 ? 22 : x < 10 ? 32 : BesselTables::kSeries;
        j[0] = Horner(T.series[0], terms, y);
        j[1] = h * Horner(T.series[1], terms, y);
        if (x < 2.0) {
            j[2] = h * h * Horner(T.series[2], terms, y);
            j[3] = h * h * h * Horner(T.series[3], terms, y);
            return;
        }
    } else {
        // Hankel's asymptotic expansion, to its smallest term (about 1e-13 at x = 14) or below 1e-17.
        const double w = 1.0 / (x * x);
        const int terms = HankelTerms(x);
        const double p0 = Horner(T.P[0], terms, w), q0 = Horner(T.Q[0], terms, w) / x;
        const double p1 = Horner(T.P[1], terms, w), q1 = Horner(T.Q[1], terms, w) / x;
        const double s = std::sin(x), c = std::cos(x);
        const double cs = (c + s) * std::numbers::sqrt2 / 2, sn = (s - c) * std::numbers::sqrt2 / 2;  // of x − π/4
        const double A = std::sqrt(2.0 / (Pi * x));
        j[0] = A * (p0 * cs - q0 * sn);
        j[1] = A * (p1 * sn + q1 * cs);
    }
    j[2] = 2 * j[1] / x - j[0];
    j[3] = 4 * j[2] / x - j[1];
}

namespace {

/// J0 .. J3 of the eight lanes of x (each ≥ 0) into j[order][lane], each lane from its own x alone
/// (the same terms as Bessel0123, which this is within a few units in the last place of, sine and
/// cosine of its own): the form of every lane width, compiled for each.
__attribute__((always_inline)) inline void BesselLanes(const double* xs, double* j)
{
    typedef double V __attribute__((vector_size(64), aligned(8), may_alias));
    typedef long M __attribute__((vector_size(64)));
    const BesselTables& T = Tables();
    const V x = *reinterpret_cast<const V*>(xs);
    const V zero = {}, one = zero + 1.0;
    V j0 = zero, j1 = zero, j2 = zero, j3 = zero;
    const M series = x < 14.0, small = x < 2.0;
    bool anySeries = false, anyAsymptotic = false, anySmall = false;
    for (int l = 0; l < 8; ++l) anySeries |= series[l] != 0, anyAsymptotic |= series[l] == 0, anySmall |= small[l] != 0;
    if (anySeries) {
        // Power series, the terms of each lane's range; Horner from the most terms of any lane, a lane
        // with fewer starting at its own last coefficient (0·y + c = c).
        const V y = 0.25 * x * x, h = 0.5 * x;
        const M terms = x < 2.0 ? M{} + 12 : x < 6.0 ? M{} + 22 : x < 10.0 ? M{} + 32 : M{} + BesselTables::kSeries;
        int most = 0;
        for (int l = 0; l < 8; ++l)
            if (series[l]) most = std::max(most, int(terms[l]));
        V v0 = zero, v1 = zero, v2 = zero, v3 = zero;
        for (int m = most - 1; m >= 0; --m) {
            const M in = M{} + m < terms;
            v0 = v0 * y + (in ? zero + T.series[0][m] : zero);
            v1 = v1 * y + (in ? zero + T.series[1][m] : zero);
            if (anySmall && m < 12) {
                v2 = v2 * y + (in ? zero + T.series[2][m] : zero);
                v3 = v3 * y + (in ? zero + T.series[3][m] : zero);
            }
        }
        j0 = v0;
        j1 = h * v1;
        j2 = h * h * v2;
        j3 = h * h * h * v3;
    }
    if (anyAsymptotic) {
        // Hankel's asymptotic expansion; sine and cosine from the quadrant of x and polynomials on
        // [−π/4, π/4] (reduction by π/2 in three parts, exact for the quadrants met here).
        const V xa = series ? zero + 14.0 : x;  // lanes of the series: any argument of this form
        const V w = 1.0 / (xa * xa);
        const M terms = xa >= 100.0 ? M{} + 5 : xa >= 40.0 ? M{} + 7 : xa >= 25.0 ? M{} + 10 : xa >= 20.0 ? M{} + 13 : M{} + (BesselTables::kAsymptotic - 1);
        int most = 0;
        for (int l = 0; l < 8; ++l)
            if (!series[l]) most = std::max(most, int(terms[l]));
        V p0 = zero, q0 = zero, p1 = zero, q1 = zero;
        for (int m = most - 1; m >= 0; --m) {
            const M in = M{} + m < terms;
            p0 = p0 * w + (in ? zero + T.P[0][m] : zero);
            q0 = q0 * w + (in ? zero + T.Q[0][m] : zero);
            p1 = p1 * w + (in ? zero + T.P[1][m] : zero);
            q1 = q1 * w + (in ? zero + T.Q[1][m] : zero);
        }
        q0 = q0 / xa, q1 = q1 / xa;
        constexpr double kTwoOverPi = 6.36619772367581382433e-01, kRound = 6755399441055744.0;  // 1.5·2^52
        constexpr double kPio2a = 1.57079632673412561417e+00, kPio2b = 6.07710050630396597660e-11,
                         kPio2c = 2.02226624871116645580e-21;
        const V k = (xa * kTwoOverPi + kRound) - kRound;
        const V r = ((xa - k * kPio2a) - k * kPio2b) - k * kPio2c, z = r * r;
        const V sr = r + z * r * (-1.66666666666666324348e-01 +
                                 z * (8.33333333332248946124e-03 +
                                      z * (-1.98412698298579493134e-04 +
                                           z * (2.75573137070700676789e-06 +
                                                z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
        const V cpoly = z * z * (4.16666666666666019037e-02 +
                                 z * (-1.38888888888741095749e-03 +
                                      z * (2.48015872894767294178e-05 +
                                           z * (-2.75573143513906633035e-07 +
                                                z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
        const V hz = 0.5 * z, cw = one - hz;
        const V cr = cw + (((one - cw) - hz) + cpoly);
        const M quadrant = __builtin_convertvector(k, M) & 3;
        const V s = quadrant == 0 ? sr : quadrant == 1 ? cr : quadrant == 2 ? zero - sr : zero - cr;
        const V c = quadrant == 0 ? cr : quadrant == 1 ? zero - sr : quadrant == 2 ? zero - cr : sr;
        const V cs = (c + s) * (std::numbers::sqrt2 / 2), sn = (s - c) * (std::numbers::sqrt2 / 2);
        V A = zero;
        const V a2 = 2.0 / (Pi * xa);
        for (int l = 0; l < 8; ++l) A[l] = std::sqrt(a2[l]);
        const V a0 = A * (p0 * cs - q0 * sn), a1 = A * (p1 * sn + q1 * cs);
        j0 = series ? j0 : a0;
        j1 = series ? j1 : a1;
    }
    const V r2 = 2 * j1 / x - j0;
    j2 = small ? j2 : r2;
    j3 = small ? j3 : 4 * j2 / x - j1;
    V* out = reinterpret_cast<V*>(j);
    out[0] = j0, out[1] = j1, out[2] = j2, out[3] = j3;
}

}  // namespace

double TransformField::ShearContrast(std::span<const Layer> topDown)
{
    const auto mu = [](const Layer& l) { return l.E / (2 * (1 + l.nu)); };
    double contrast = 1;
    for (std::size_t j = 0; j < topDown.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) contrast = std::max(contrast, mu(topDown[i]) / mu(topDown[j]));
    return contrast;
}

std::shared_ptr<const TransformField> TransformField::Build(std::span<const Layer> topDown, Load load)
{
    const int L = int(topDown.size());
    if (L < 2 || L > 4) return nullptr;
    std::shared_ptr<TransformField> f(new TransformField());
    static std::atomic<std::uint64_t> lastId{0};
    f->id_ = ++lastId;
    f->load_ = load;
    for (int j = 0; j + 1 < L; ++j)
        if (!(topDown[std::size_t(j)].thickness >= kMinThickness && topDown[std::size_t(j)].thickness < 1e6)) return nullptr;
    if (!f->SetStack(topDown)) return nullptr;
    const double depth = f->mat_.back().top;
    // The grid: a first panel over which the amplitudes change on the scale of the whole stack,
    // then panels each kRatio of their lower edge wide, up to the slowest decay, e^{−k·t} of the top
    // coating. On each the amplitudes (rational in e^{−k·t} of the layers, whose poles lie off the
    // real axis by some part of their distance from 0) and the exponentials of a depth that still
    // count there (e^{−k·d} above e^{−40}) are polynomials of degree 15 to some 1e-12. A top coating
    // thicker than kWholeDepth takes its half-space in the transform domain from that depth on, and
    // the grid reaches the decay e^{−k·kWholeDepth} of its exponentials there.
    const double t0 = topDown[0].thickness;
    if (t0 > kWholeDepth) f->wholeFrom_ = kWholeDepth;
    const double end = kDecay / std::min(t0, kWholeDepth);
    // Under a layer stiffer in shear than one below it by more than 4 times (the ratio R), the
    // amplitudes change from the inverse of its membrane length on, some 1/(R·depth): the first
    // panel ends at a quarter of that.
    const double contrast = ShearContrast(topDown);
    std::vector<double> edges{0.0, 0.5 / std::max(4.0, 2 * depth)};
    if (contrast > 4) edges[1] = std::min(edges[1], 0.25 / (contrast * depth));
    while (edges.back() < end) {
        edges.push_back(edges.back() * (1 + kRatio));
        if (int(edges.size() - 1) * kGauss > kMaxNodes) return nullptr;
    }
    const GaussRule& g = Rule();
    f->edges_ = edges;
    f->deepEdge_.resize(kMaxLevels + 1);
    f->deepEdge_[0] = edges[1];
    for (int m = 1; m <= kMaxLevels; ++m) f->deepEdge_[std::size_t(m)] = f->deepEdge_[std::size_t(m - 1)] / kDeepStep;
    const std::size_t nodes = (edges.size() - 1) * kGauss;
    f->k_.reserve(nodes), f->weight_.reserve(nodes);
    f->ampN_.resize(nodes * 4 * std::size_t(L));
    f->ampT_.resize(nodes * 4 * std::size_t(L));
    f->ampS_.resize(nodes * 2 * std::size_t(L));
    for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
        const double lo = edges[p], width = edges[p + 1] - lo;
        // The weights of p̂: Gauss's where it varies little over the panel, else Filon's of e^{ik}
        // (frequency 1: W_i = width·e^{i·lo}·∫0^1 L_i(x)·e^{i·width·x} dx).
        const bool plain = p == 0 || edges[p + 1] <= kPlainEnd;
        Complex W[kGauss];
        if (!plain) FilonWeights(width, W);
        const Complex shift = std::polar(width, lo);
        for (int i = 0; i < kGauss; ++i) {
            const double k = lo + width * g.x[std::size_t(i)];
            const std::size_t n = f->k_.size();
            f->k_.push_back(k);
            f->weight_.push_back(plain ? width * g.w[std::size_t(i)] * LoadTransform(load, k)
                                       : std::real(LoadEnvelope(load, k) * shift * W[i]));
            if (!f->Solve(k, &f->ampN_[n * 4 * std::size_t(L)], &f->ampT_[n * 4 * std::size_t(L)],
                          &f->ampS_[n * 2 * std::size_t(L)]))
                return nullptr;
        }
    }
    // The top coating as a half-space, in closed form: a = 1 µm (the punch: 10⁴ µm, so that the
    // closed form's step off the edge, 0.01 µm, is a millionth of a), p0 (the punch: pm) = 1 TPa
    // (1000 GPa), moduli in TPa of the top coating's modulus; the sliding one under friction 1.
    const double L0 = load == Load::Punch ? 1e4 : 1.0;
    f->closedLength_ = L0;
    Parameter::Paramtyp par;
    par.ak = L0;
    // mN: pm = F/(πa²), p0 = 3F/(2πa²), a in µm
    par.Fn = (load == Load::Punch ? 1000 * Pi : 1000 * 2 * Pi / 3) * L0 * L0;
    par.radius = L0;
    f->tip_ = load == Load::Punch ? Tensoria::Punch : Tensoria::Sphere;
    f->halfNormal_ = NoLayer::Setup(par, 1000.0, 1e6, topDown[0].nu, 0.3);
    if (load == Load::Hertz) par.Ft = par.Fn, par.my = 1.0;
    f->halfSliding_ = NoLayer::Setup(par, 1000.0, 1e6, topDown[0].nu, 0.3);
    f->closedScale_ = 1e-3;
    return f;
}

bool TransformField::SetStack(std::span<const Layer> topDown)
{
    const int L = int(topDown.size());
    if (L < 2 || L > 4) return false;
    layers_.assign(topDown.begin(), topDown.end());
    mat_.clear();
    double depth = 0;
    for (int j = 0; j < L; ++j) {
        const Layer& l = topDown[std::size_t(j)];
        if (!(l.E > 0) || !std::isfinite(l.E) || !(l.nu > 1e-7 && l.nu < 0.4999999)) return false;
        if (j + 1 < L && !(l.thickness > 0 && std::isfinite(l.thickness))) return false;
        Material m;
        m.nu = l.nu;
        m.mu = l.E / (2 * (1 + l.nu));
        m.lambda = 2 * m.mu * l.nu / (1 - 2 * l.nu);
        m.kappa = 3 - 4 * l.nu;
        m.top = depth;
        depth += j + 1 < L ? l.thickness : 0.0;
        m.bottom = j + 1 < L ? depth : HUGE_VAL;
        mat_.push_back(m);
    }
    // The top coating's half-space: its Tz = −a + (1 − 2ν)·b = S and Tr = a − (1 + κ)/2·b = T at s = 0,
    // under the pressure (S, T) = (−1, 0) and the traction (0, −1).
    const Material& m = mat_[0];
    const auto half = [&](double S, double T, double (&ab)[2]) {
        // [−1, 1 − 2ν; 1, −(1 + κ)/2]·(a, b) = (S, T)
        const double c = 1 - 2 * m.nu, d = -(1 + m.kappa) / 2, det = -d - c;
        ab[0] = (S * d - c * T) / det;
        ab[1] = (-T - S) / det;
    };
    half(-1.0, 0.0, halfN_);
    half(0.0, -1.0, halfT_);
    return true;
}

bool TransformField::SurfaceResponse(std::span<const Layer> topDown, std::span<const double> k, std::span<double> out)
{
    TransformField f;
    if (k.size() > out.size() || !f.SetStack(topDown)) return false;
    const Material& top = f.mat_[0];
    const double eTop = top.bottom - top.top;
    double normal[4 * 4], tangential[4 * 4], shear[2 * 4];
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (!(k[i] > 0) || !f.Solve(k[i], normal, tangential, shear)) return false;
        // k·U of the top coating's modes at its surface (s = 0, s' = k·t); its half-space taken out.
        const double eu = std::exp(-k[i] * eTop), su = k[i] * eTop;
        out[i] = (normal[0] + (normal[2] + normal[3] * su) * eu) * (0.5 / top.mu);
    }
    return true;
}

// The amplitudes at wavenumber k: the spheroidal modes (a, b, α, β per coating; a, b for the
// substrate) of the pressure (Tz = −1) and of the traction (Tr = −1), and the torsional ones (c, d;
// c) of Tθ = −1; the top coating's less its half-space solution.
bool TransformField::Solve(double k, double* normal, double* tangential, double* shear) const
{
    const int L = int(mat_.size()), n = 4 * (L - 1) + 2;
    double A[kMaxUnknowns][kMaxUnknowns] = {};
    double b[kMaxUnknowns][2] = {};
    // (k·U, k·V, Tz, Tr) of the modes of layer j at s (down) and s' (up): v[quantity][mode].
    auto values = [&](int j, double s, double su, double (&v)[4][4]) {
        const Material& m = mat_[std::size_t(j)];
        const double e = std::exp(-s), eu = j + 1 < L ? std::exp(-su) : 0.0, ik = m.kappa, h = 0.5 / m.mu;
        const double l2 = m.lambda + 2 * m.mu;
        const double U[4] = {e, s * e, eu, su * eu};
        const double V[4] = {-e, (ik - s) * e, eu, (su - ik) * eu};
        const double Us[4] = {-e, (1 - s) * e, eu, (su - 1) * eu};
        const double Vs[4] = {e, (s - 1 - ik) * e, eu, (su - 1 - ik) * eu};
        for (int i = 0; i < 4; ++i) {
            v[0][i] = U[i] * h;
            v[1][i] = V[i] * h;
            v[2][i] = (l2 * Us[i] - m.lambda * V[i]) * h;
            v[3][i] = 0.5 * (Vs[i] + U[i]);
        }
    };
    auto thickness = [&](int j) { return j + 1 < L ? mat_[std::size_t(j)].bottom - mat_[std::size_t(j)].top : 0.0; };
    auto modes = [&](int j) { return j + 1 < L ? 4 : 2; };
    double v[4][4];
    // Surface: Tz and Tr of the top coating.
    values(0, 0.0, k * thickness(0), v);
    for (int i = 0; i < 4; ++i) A[0][i] = v[2][i], A[1][i] = v[3][i];
    // Interfaces: the four quantities continuous.
    for (int j = 0; j + 1 < L; ++j) {
        const int row = 2 + 4 * j;
        values(j, k * thickness(j), 0.0, v);
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < modes(j); ++i) A[row + q][4 * j + i] += v[q][i];
        values(j + 1, 0.0, k * thickness(j + 1), v);
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < modes(j + 1); ++i) A[row + q][4 * (j + 1) + i] -= v[q][i];
    }
    b[0][0] = -1, b[1][1] = -1;
    if (!SolveDense(n, A, b, 2)) return false;
    for (int j = 0; j < L; ++j)
        for (int i = 0; i < 4; ++i) {
            const bool present = i < 2 || j + 1 < L;
            normal[4 * j + i] = present ? b[4 * j + i][0] : 0.0;
            tangential[4 * j + i] = present ? b[4 * j + i][1] : 0.0;
        }
    // The top coating's half-space taken out (SetStack).
    normal[0] -= halfN_[0], normal[1] -= halfN_[1];
    tangential[0] -= halfT_[0], tangential[1] -= halfT_[1];
    // Torsion: W = (c e^{−s} + d e^{−s'})/μ, Tθ = −c e^{−s} + d e^{−s'}.
    {
        const int nt = 2 * (L - 1) + 1;
        double T[kMaxUnknowns][kMaxUnknowns] = {};
        double r[kMaxUnknowns][2] = {};
        const double t0 = mat_[0].bottom - mat_[0].top;
        T[0][0] = -1;
        if (L > 1) T[0][1] = std::exp(-k * t0);
        r[0][0] = -1;
        for (int j = 0; j + 1 < L; ++j) {
            const Material& up = mat_[std::size_t(j)];
            const Material& lo = mat_[std::size_t(j + 1)];
            const double e = std::exp(-k * (up.bottom - up.top));
            const double eb = j + 2 < L ? std::exp(-k * (lo.bottom - lo.top)) : 0.0;
            const int row = 1 + 2 * j, c = 2 * j;
            T[row][c] = e / up.mu, T[row][c + 1] = 1 / up.mu;
            T[row][c + 2] = -1 / lo.mu;
            if (j + 2 < L) T[row][c + 3] = -eb / lo.mu;
            T[row + 1][c] = -e, T[row + 1][c + 1] = 1;
            T[row + 1][c + 2] = 1;
            if (j + 2 < L) T[row + 1][c + 3] = -eb;
        }
        if (!SolveDense(nt, T, r, 1)) return false;
        for (int j = 0; j < L; ++j) {
            shear[2 * j] = r[2 * j][0];
            shear[2 * j + 1] = j + 1 < L ? r[2 * j + 1][0] : 0.0;
        }
        shear[0] -= 1.0;  // the half-space's c = 1
    }
    return true;
}

int TransformField::LayerAt(double z) const
{
    int j = 0;
    while (j + 1 < int(mat_.size()) && z >= mat_[std::size_t(j)].bottom) ++j;
    return j;
}

namespace {

// The azimuth-free sums of a point, in this order: of the normal load uz·J0, ur·J1, σzz·J0, τrz·J1,
// (σrr + σθθ)·J0, (σrr − σθθ)·J2, and of the traction uz·J1, (ur + uθ)·J0, (ur − uθ)·J2, σzz·J1,
// (τrz + τθz)·J0, (τrz − τθz)·J2, (σrr + σθθ)·J1, (σ.. + ..)·J1, (..)·J3: the Bessel order of each,
// and the layouts of the sums a row holds (those of the stresses leave out 0, 1, 6, 7 and 8).
constexpr int kSums = 15;
constexpr int kOrderOf[kSums] = {0, 1, 0, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 1, 3};

/// The sums a row holds, in its order.
template <int... Q> struct Layout {
    static constexpr int n = sizeof...(Q);
    static constexpr int q[n] = {Q...};
};
using AllSums = Layout<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14>;
using StressSums = Layout<2, 3, 4, 5, 9, 10, 11, 12, 13, 14>;
using AllNormal = Layout<0, 1, 2, 3, 4, 5>;
using StressNormal = Layout<2, 3, 4, 5>;

/// Layout index of a row: 0 AllSums, 1 StressSums, 2 AllNormal, 3 StressNormal.
int LayoutOf(bool tangential, unsigned reads)
{
    return (tangential ? 0 : 2) + (reads == TransformField::ReadsStresses ? 1 : 0);
}
constexpr int kLayoutSize[4] = {AllSums::n, StressSums::n, AllNormal::n, StressNormal::n};
constexpr const int* kLayoutSums[4] = {AllSums::q, StressSums::q, AllNormal::q, StressNormal::q};

/// acc[k][lane] += Σ_i coef[i][k]·J[i][order of sum k][lane] over the lanes lane0 .. lane0 + W − 1,
/// node after node, each product and sum rounded on its own: every lane the scalar sum of its
/// radius, whatever the width (J holds kLanes lanes per node and order).
template <class L, int W>
__attribute__((always_inline)) inline void Accumulate(const double* coef, std::size_t n, const double* J, int lane0,
                                                      double* acc)
{
    constexpr int kL = TransformField::kLanes;
    typedef double Vec __attribute__((vector_size(8 * W), aligned(8), may_alias));
    Vec a[L::n];
    for (int k = 0; k < L::n; ++k) a[k] = *reinterpret_cast<const Vec*>(acc + k * kL + lane0);
    for (std::size_t i = 0; i < n; ++i) {
        const double* c = coef + i * L::n;
        const double* j = J + i * 4 * kL + lane0;
        const Vec jo[4] = {*reinterpret_cast<const Vec*>(j), *reinterpret_cast<const Vec*>(j + kL),
                           *reinterpret_cast<const Vec*>(j + 2 * kL), *reinterpret_cast<const Vec*>(j + 3 * kL)};
#pragma GCC unroll 16
        for (int k = 0; k < L::n; ++k) a[k] = a[k] + c[k] * jo[kOrderOf[L::q[k]]];
    }
    for (int k = 0; k < L::n; ++k) *reinterpret_cast<Vec*>(acc + k * kL + lane0) = a[k];
}

using Kernel = void (*)(const double* coef, std::size_t n, const double* J, int lanes, double* acc);

template <class L> __attribute__((target("avx512f"))) void Accumulate512(const double* c, std::size_t n, const double* J, int, double* acc)
{
    Accumulate<L, 8>(c, n, J, 0, acc);
}
template <class L> __attribute__((target("avx2"))) void Accumulate256(const double* c, std::size_t n, const double* J, int lanes, double* acc)
{
    for (int l = 0; l < lanes; l += 4) Accumulate<L, 4>(c, n, J, l, acc);
}
template <class L> void Accumulate128(const double* c, std::size_t n, const double* J, int lanes, double* acc)
{
    for (int l = 0; l < lanes; l += 2) Accumulate<L, 2>(c, n, J, l, acc);
}

/// The kernel of each layout for this processor.
const std::array<Kernel, 4>& Kernels()
{
    static const std::array<Kernel, 4> k = [] {
        if (__builtin_cpu_supports("avx512f"))
            return std::array<Kernel, 4>{Accumulate512<AllSums>, Accumulate512<StressSums>, Accumulate512<AllNormal>,
                                         Accumulate512<StressNormal>};
        if (__builtin_cpu_supports("avx2"))
            return std::array<Kernel, 4>{Accumulate256<AllSums>, Accumulate256<StressSums>, Accumulate256<AllNormal>,
                                         Accumulate256<StressNormal>};
        return std::array<Kernel, 4>{Accumulate128<AllSums>, Accumulate128<StressSums>, Accumulate128<AllNormal>,
                                     Accumulate128<StressNormal>};
    }();
    return k;
}

/// The Bessel functions of nodes [from, to) at the block's radii r (lanes past count: radius 0),
/// each times its node's weight w (none: 1), into J ([node][order][lane]), eight lanes at a time in
/// the instruction set of the processor (the same bits in each).
__attribute__((always_inline)) inline void FillBesselOn(const double* k, const double* w, std::size_t from,
                                                       std::size_t to, const double* r, int count, double* J)
{
    constexpr int kL = TransformField::kLanes;
    typedef double V __attribute__((vector_size(8 * kL), aligned(8), may_alias));
    for (std::size_t i = from; i < to; ++i) {
        double x[kL];
        for (int l = 0; l < kL; ++l) x[l] = l < count ? k[i] * r[l] : 0.0;
        BesselLanes(x, J + i * 4 * kL);
        if (!w) continue;
        V* j = reinterpret_cast<V*>(J + i * 4 * kL);
        for (int n = 0; n < 4; ++n) j[n] = j[n] * w[i];
    }
}
using Fill = void (*)(const double*, const double*, std::size_t, std::size_t, const double*, int, double*);
__attribute__((target("avx512f"))) void FillBessel512(const double* k, const double* w, std::size_t from, std::size_t to,
                                                      const double* r, int count, double* J)
{
    FillBesselOn(k, w, from, to, r, count, J);
}
__attribute__((target("avx2"))) void FillBessel256(const double* k, const double* w, std::size_t from, std::size_t to,
                                                   const double* r, int count, double* J)
{
    FillBesselOn(k, w, from, to, r, count, J);
}
void FillBessel128(const double* k, const double* w, std::size_t from, std::size_t to, const double* r, int count,
                   double* J)
{
    FillBesselOn(k, w, from, to, r, count, J);
}
void FillBessel(const double* k, const double* w, std::size_t from, std::size_t to, const double* r, int count,
                double* J)
{
    static const Fill fill = __builtin_cpu_supports("avx512f") ? FillBessel512
                             : __builtin_cpu_supports("avx2")  ? FillBessel256
                                                                : FillBessel128;
    fill(k, w, from, to, r, count, J);
}

}  // namespace

void Bessel0123Lanes(const double* x, double* j)
{
    static_assert(kBesselLanes == TransformField::kLanes);
    const double one = 1.0;
    FillBessel(&one, nullptr, 0, 1, x, kBesselLanes, j);
}

bool TransformField::Holds(double z, int layer) const
{
    if (layer < 0 || layer >= int(mat_.size()) || !(z >= 0)) return false;
    const Material& m = mat_[std::size_t(layer)];
    constexpr double slack = 1e-6;
    if (z < m.top - slack || z > m.bottom + slack) return false;
    // Within the last level's reach (LevelAt ≥ 0).
    return layer != int(mat_.size()) - 1 || !((z - m.top) * deepEdge_.back() > kDeepSpan);
}

int TransformField::LevelAt(double z, int layer) const
{
    // Over the first panel [0, e_0] and a level's last [0, e_m], e^{−k·ζ} (ζ the depth below the
    // substrate's top) changes by at most e^{−4}: the polynomial of 16 nodes through it is within
    // some 1e-13 of it. The coatings lie within the grid's first panel's reach (e_0 ≤ 1/(4·depth)).
    if (layer != int(mat_.size()) - 1) return 0;
    const double zeta = z - mat_.back().top;
    if (!(zeta * deepEdge_[0] > kDeepSpan)) return 0;
    for (int m = 1; m <= kMaxLevels; ++m)
        if (!(zeta * deepEdge_[std::size_t(m)] > kDeepSpan)) return m;
    return -1;
}

void TransformField::PanelBounds(std::size_t p, double& lo, double& width) const
{
    const std::size_t P = k_.size() / kGauss;
    if (p < P) {
        lo = edges_[p], width = edges_[p + 1] - lo;
        return;
    }
    // Past the grid: level m's panel above its last (q = 2m − 2), then its last (q = 2m − 1).
    const std::size_t q = p - P, m = q / 2 + 1;
    const double top = deepEdge_[m - 1], bottom = deepEdge_[m];
    if (q % 2 == 0)
        lo = bottom, width = top - bottom;
    else
        lo = 0.0, width = bottom;
}

void TransformField::PanelNodes(std::size_t p, double (&k)[16], double (&w)[16]) const
{
    static_assert(kGauss == 16);
    if (p < k_.size() / kGauss) {
        std::copy_n(&k_[p * kGauss], kGauss, k);
        std::copy_n(&weight_[p * kGauss], kGauss, w);
        return;
    }
    // Below the grid's first panel's upper edge, where the load's transform varies little: Gauss's
    // weights times it.
    const GaussRule& g = Rule();
    double lo, width;
    PanelBounds(p, lo, width);
    for (int i = 0; i < kGauss; ++i) {
        k[i] = lo + width * g.x[std::size_t(i)];
        w[i] = width * g.w[std::size_t(i)] * LoadTransform(load_, k[i]);
    }
}

void TransformField::PanelCoefficients(std::size_t p, int i, double k, int layer, double z, bool tangential,
                                       double (&c)[15]) const
{
    const std::size_t Ls = mat_.size(), j = std::size_t(layer);
    if (p < k_.size() / kGauss) {
        const std::size_t node = p * kGauss + std::size_t(i);
        NodeCoefficients(layer, z, k, &ampN_[(node * Ls + j) * 4], &ampT_[(node * Ls + j) * 4], &ampS_[(node * Ls + j) * 2],
                         tangential, c);
        return;
    }
    // The substrate's amplitudes at k from their polynomial through the first panel's nodes.
    double L[kGauss];
    Lagrange(k / edges_[1], L);
    double an[4] = {}, at[4] = {}, as[2] = {};
    for (int n = 0; n < kGauss; ++n) {
        const std::size_t node = std::size_t(n);
        for (int q = 0; q < 4; ++q) {
            an[q] += L[n] * ampN_[(node * Ls + j) * 4 + std::size_t(q)];
            at[q] += L[n] * ampT_[(node * Ls + j) * 4 + std::size_t(q)];
        }
        for (int q = 0; q < 2; ++q) as[q] += L[n] * ampS_[(node * Ls + j) * 2 + std::size_t(q)];
    }
    NodeCoefficients(layer, z, k, an, at, as, tangential, c);
}

void TransformField::Segments(double z, int layer, DepthRow& row) const
{
    const std::size_t P = k_.size() / kGauss, used = NodesAt(z, layer);
    const int level = LevelAt(z, layer);
    row.level_ = level;
    row.segments_ = 0;
    row.used_ = 0;
    const auto add = [&](std::size_t node, std::size_t count) {
        if (count == 0) return;
        DepthRow::Segment& s = row.segment_[row.segments_++];
        s.node = std::uint32_t(node), s.count = std::uint32_t(count);
        row.used_ += count;
    };
    if (level <= 0) {
        add(0, used);
        return;
    }
    // The level's last panel, the panels above it up to where e^{−k·z} has decayed (as NodesAt
    // takes it), then the grid's from its second panel on.
    add((P + 2 * std::size_t(level) - 1) * kGauss, kGauss);
    for (int m = level; m >= 1; --m) {
        if (deepEdge_[std::size_t(m)] > kDecay / z) break;
        add((P + 2 * std::size_t(m) - 2) * kGauss, kGauss);
    }
    if (used > kGauss) add(kGauss, used - kGauss);
}

// The coefficients of one node (wavenumber k) at depth z of `layer` from its amplitudes: the sum of
// coef times the node's radial factor of J_order over the nodes is each sum.
void TransformField::NodeCoefficients(int layer, double z, double k, const double* an, const double* at,
                                      const double* as, bool tangential, double (&c)[15]) const
{
    const int L = int(mat_.size());
    const Material& m = mat_[std::size_t(layer)];
    const bool substrate = layer == L - 1;
    double whole[3][4];
    if (layer == 0 && z >= wholeFrom_) {
        // Deep in a thick top coating: its half-space's amplitudes added back.
        std::copy_n(an, 4, whole[0]), std::copy_n(at, 4, whole[1]), std::copy_n(as, 2, whole[2]);
        whole[0][0] += halfN_[0], whole[0][1] += halfN_[1];
        whole[1][0] += halfT_[0], whole[1][1] += halfT_[1];
        whole[2][0] += 1.0;
        an = whole[0], at = whole[1], as = whole[2];
    }
    const double zt = z - m.top, zb = substrate ? 0.0 : m.bottom - z;
    const double h = 0.5 / m.mu, l2 = m.lambda + 2 * m.mu, ik = m.kappa, lm = m.lambda + m.mu;
    const double s = k * zt, e = std::exp(-s);
    const double su = substrate ? 0.0 : k * zb, eu = substrate ? 0.0 : std::exp(-su);
    // The mode functions at the point (see Solve).
    const double fU[4] = {e, s * e, eu, su * eu};
    const double fV[4] = {-e, (ik - s) * e, eu, (su - ik) * eu};
    const double fUs[4] = {-e, (1 - s) * e, eu, (su - 1) * eu};
    const double fVs[4] = {e, (s - 1 - ik) * e, eu, (su - 1 - ik) * eu};
    auto field = [&](const double* a, double& U, double& V, double& Tz, double& Tr, double& S1) {
        double u = 0, v = 0, us = 0, vs = 0;
        for (int q = 0; q < 4; ++q) u += a[q] * fU[q], v += a[q] * fV[q], us += a[q] * fUs[q], vs += a[q] * fVs[q];
        U = u * h, V = v * h;
        Tz = (l2 * us - m.lambda * v) * h;
        Tr = 0.5 * (vs + u);
        S1 = (m.lambda * us - lm * v) / m.mu;  // 2λ·dU/ds − 2(λ + μ)·V, per unit k
    };
    double U, V, Tz, Tr, S1;
    field(an, U, V, Tz, Tr, S1);
    c[0] = U;
    c[1] = V;
    c[2] = k * Tz;
    c[3] = k * Tr;
    c[4] = k * S1;
    c[5] = k * 2 * m.mu * V;
    if (!tangential) {
        std::fill(c + 6, c + kSums, 0.0);
        return;
    }
    field(at, U, V, Tz, Tr, S1);
    const double Wr = as[0] * e + as[1] * eu, W = Wr / m.mu, Tt = -as[0] * e + as[1] * eu;
    c[6] = U;
    c[7] = 0.5 * (V + W);
    c[8] = 0.5 * (V - W);
    c[9] = k * Tz;
    c[10] = k * 0.5 * (Tr + Tt);
    c[11] = k * 0.5 * (Tr - Tt);
    c[12] = k * S1;
    c[13] = k * m.mu * (V + W);
    c[14] = k * m.mu * (V - W);
}

std::size_t TransformField::NodesAt(double z, int layer) const
{
    const Material& m = mat_[std::size_t(layer)];
    // The slowest decay of the remainder at this depth: in the top coating e^{−k(2t − z)}, below it
    // e^{−kz}, as of the top coating's half-space where the sums take it (from wholeFrom_ on).
    const double d = layer == 0 ? (z >= wholeFrom_ ? std::min(z, 2 * m.bottom - z) : 2 * m.bottom - z) : z;
    return std::size_t(std::upper_bound(k_.begin(), k_.end(), kDecay / d) - k_.begin());
}

bool TransformField::MakeRow(double z, int layer, bool tangential, unsigned reads, DepthRow& row) const
{
    if (!Holds(z, layer)) return false;
    if (load_ == Load::Punch) tangential = false;
    reads = reads & ReadsAll ? reads & ReadsAll : ReadsAll;
    const int layout = LayoutOf(tangential, reads), n = kLayoutSize[layout];
    const int* sums = kLayoutSums[layout];
    row.field_ = id_, row.z_ = z, row.layer_ = layer, row.tangential_ = tangential, row.reads_ = reads;
    row.layout_ = layout;
    Segments(z, layer, row);
    row.coef_.resize(row.used_ * std::size_t(n));
    double* out = row.coef_.data();
    const std::size_t N = k_.size(), Ls = mat_.size(), j = std::size_t(layer);
    for (int s = 0; s < row.segments_; ++s) {
        const DepthRow::Segment& seg = row.segment_[s];
        for (std::size_t node = seg.node, end = seg.node + seg.count; node < end;) {
            if (node < N) {
                // The grid's nodes, their amplitudes held.
                for (; node < end; ++node, out += n) {
                    double c[kSums];
                    NodeCoefficients(layer, z, k_[node], &ampN_[(node * Ls + j) * 4], &ampT_[(node * Ls + j) * 4],
                                     &ampS_[(node * Ls + j) * 2], tangential, c);
                    for (int q = 0; q < n; ++q) out[q] = c[sums[q]];
                }
                break;
            }
            const std::size_t p = node / kGauss;
            double k[kGauss], w[kGauss];
            PanelNodes(p, k, w);
            for (; node < end && node / kGauss == p; ++node, out += n) {
                double c[kSums];
                const int i = int(node % kGauss);
                PanelCoefficients(p, i, k[i], layer, z, tangential, c);
                for (int q = 0; q < n; ++q) out[q] = c[sums[q]];
            }
        }
    }
    return true;
}

void TransformField::SetRadii(std::span<const double> r, Radii& radii) const
{
    radii.field_ = id_;
    radii.count_ = int(std::min<std::size_t>(r.size(), kLanes));
    for (int l = 0; l < kLanes; ++l) radii.r_[l] = l < radii.count_ ? r[std::size_t(l)] : 0.0;
    radii.filled_ = 0;
}

std::size_t TransformField::FactorsFor(const DepthRow& row) const
{
    if (row.level_ > 0) return k_.size() + 2 * std::size_t(row.level_) * kGauss;
    return (row.used_ + kGauss - 1) / kGauss * kGauss;
}

void TransformField::ExtendRadii(Radii& radii, std::size_t nodes) const
{
    const std::size_t whole =
        std::min((nodes + kGauss - 1) / kGauss * kGauss, k_.size() + 2 * std::size_t(kMaxLevels) * kGauss);
    if (radii.filled_ >= whole) return;
    if (radii.J_.size() < whole * 4 * kLanes) radii.J_.resize(whole * 4 * kLanes);
    FillFactors(radii.filled_ / kGauss, whole / kGauss, radii.r_, radii.count_,
                radii.J_.data() + radii.filled_ * 4 * kLanes);
    radii.filled_ = whole;
}

std::shared_ptr<TransformField::Radii> TransformField::CopyRadii(const Radii& from)
{
    auto to = std::make_shared<Radii>();
    to->field_ = from.field_;
    std::copy(std::begin(from.r_), std::end(from.r_), to->r_);
    to->count_ = from.count_;
    to->filled_ = from.filled_;
    to->J_.assign(from.J_.begin(), from.J_.begin() + std::ptrdiff_t(from.filled_ * 4 * kLanes));
    return to;
}

void TransformField::SumsAt(const DepthRow& row, Radii& radii, double (*sums)[15]) const
{
    ExtendRadii(radii, FactorsFor(row));
    SumsAt(row, static_cast<const Radii&>(radii), sums);
}

void TransformField::SumsAt(const DepthRow& row, const Radii& radii, double (*sums)[15]) const
{
    if (radii.filled_ < FactorsFor(row)) {
        // Not filled far enough: only a caller's fault; nothing is read beyond the factors held.
        for (int l = 0; l < radii.count_; ++l) std::fill(sums[l], sums[l] + kSums, std::nan(""));
        return;
    }
    const int n = kLayoutSize[row.layout_];
    double acc[kSums * kLanes] = {};
    const double* coef = row.coef_.data();
    for (int s = 0; s < row.segments_; ++s) {
        const DepthRow::Segment& seg = row.segment_[s];
        Kernels()[std::size_t(row.layout_)](coef, seg.count, radii.J_.data() + std::size_t(seg.node) * 4 * kLanes,
                                            radii.count_, acc);
        coef += std::size_t(seg.count) * std::size_t(n);
    }
    const int* q = kLayoutSums[row.layout_];
    for (int l = 0; l < radii.count_; ++l) {
        std::fill(sums[l], sums[l] + kSums, 0.0);
        for (int k = 0; k < n; ++k) sums[l][q[k]] = acc[k * kLanes + l];
    }
}

std::size_t TransformField::RowTable::Hash::operator()(const Key& k) const
{
    return std::hash<std::uint64_t>()(k.z * 0x9E3779B97F4A7C15ull ^ k.field) ^ std::size_t(k.layer * 31 + int(k.flags));
}

const TransformField::RowTable::Shard& TransformField::RowTable::ShardOf(const Key& k) const
{
    return shards_[std::size_t((std::uint64_t(Hash()(k)) * 0x9E3779B97F4A7C15ull) >> 60) % kShards];
}

TransformField::RowTable::Key TransformField::RowTable::KeyOf(const DepthRow& row)
{
    return Key{row.field_, std::bit_cast<std::uint64_t>(row.z_), row.layer_, (row.tangential_ ? 1u : 0u) | (row.reads_ << 1)};
}

const TransformField::DepthRow* TransformField::RowTable::Find(std::uint64_t field, double z, int layer,
                                                               bool tangential, unsigned reads) const
{
    const Key key{field, std::bit_cast<std::uint64_t>(z), layer, (tangential ? 1u : 0u) | (reads << 1)};
    const std::size_t home = std::size_t((std::uint64_t(Hash()(key)) * 0x9E3779B97F4A7C15ull) >> 40);
    for (std::size_t i = 0; i < kProbes; ++i) {
        const DepthRow* row = slots_[(home + i) % kSlots].load(std::memory_order_acquire);
        if (!row) return nullptr;  // a row offered meanwhile may not be found: its finder makes it again
        if (KeyOf(*row) == key) return row;
    }
    const Shard& shard = ShardOf(key);
    const std::lock_guard lock(shard.mutex);
    const auto it = shard.rows.find(key);
    return it == shard.rows.end() ? nullptr : it->second.get();
}

void TransformField::RowTable::Offer(std::shared_ptr<const DepthRow> row)
{
    if (!row) return;
    const Key key = KeyOf(*row);
    Shard& shard = const_cast<Shard&>(ShardOf(key));
    const std::lock_guard lock(shard.mutex);
    if (shard.rows.count(key)) return;
    const std::size_t bytes = row->bytes();
    if (bytes_.fetch_add(bytes) + bytes > budget_) {
        bytes_.fetch_sub(bytes);
        return;
    }
    const DepthRow* kept = row.get();
    shard.rows.emplace(key, std::move(row));
    const std::size_t home = std::size_t((std::uint64_t(Hash()(key)) * 0x9E3779B97F4A7C15ull) >> 40);
    for (std::size_t i = 0; i < kProbes; ++i) {
        const DepthRow* empty = nullptr;
        if (slots_[(home + i) % kSlots].compare_exchange_strong(empty, kept, std::memory_order_acq_rel)) return;
    }
}

TransformField::RadiiTable::Key TransformField::RadiiTable::KeyOf(std::uint64_t field, std::span<const double> r)
{
    Key key{field, int(std::min<std::size_t>(r.size(), kLanes)), {}};
    for (int l = 0; l < key.count; ++l) key.r[l] = std::bit_cast<std::uint64_t>(r[std::size_t(l)]);
    return key;
}

std::size_t TransformField::RadiiTable::Hash::operator()(const Key& k) const
{
    std::uint64_t h = k.field * 0x9E3779B97F4A7C15ull ^ std::uint64_t(k.count);
    for (const std::uint64_t r : k.r) h = (h ^ r) * 0x100000001B3ull;
    return std::size_t(h ^ (h >> 29));
}

std::shared_ptr<const TransformField::Radii> TransformField::RadiiTable::Find(std::uint64_t field,
                                                                              std::span<const double> r) const
{
    const Key key = KeyOf(field, r);
    const std::lock_guard lock(mutex_);
    const auto it = blocks_.find(key);
    return it == blocks_.end() ? nullptr : it->second;
}

void TransformField::RadiiTable::Offer(std::shared_ptr<const Radii> radii)
{
    if (!radii) return;
    const Key key = KeyOf(radii->field_, std::span<const double>(radii->r_, std::size_t(radii->count_)));
    const std::lock_guard lock(mutex_);
    const auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        if (bytes_ + radii->bytes() > budget_) return;
        bytes_ += radii->bytes();
        blocks_.emplace(key, std::move(radii));
    } else if (radii->filled_ > it->second->filled_ && bytes_ - it->second->bytes() + radii->bytes() <= budget_) {
        bytes_ = bytes_ - it->second->bytes() + radii->bytes();
        it->second = std::move(radii);
    }
}

bool TransformField::At(double r, double z, double phi, int layer, Point& out, bool tangential, Cache* cache) const
{
    if (!(r >= 0) || !std::isfinite(r) || !std::isfinite(z) || !Holds(z, layer)) return false;
    if (load_ == Load::Punch) tangential = false;
    // The sums do not depend on the azimuth: those of the last point serve its mirror.
    double sums[15] = {};
    if (cache && cache->sumsOf_ == id_ && cache->sr_ == r && cache->sz_ == z && cache->slayer_ == layer &&
        cache->stangential_ == tangential) {
        std::copy(std::begin(cache->sums_), std::end(cache->sums_), sums);
    } else {
        if (!Sums(r, z, layer, tangential, sums, cache)) return false;
        if (cache) {
            std::copy(std::begin(sums), std::end(sums), cache->sums_);
            cache->sumsOf_ = id_, cache->sr_ = r, cache->sz_ = z, cache->slayer_ = layer;
            cache->stangential_ = tangential;
        }
    }
    Combine(r, z, phi, layer, tangential, sums, out);
    return true;
}

bool TransformField::Sums(double r, double z, int layer, bool tangential, double (&sums)[15], Cache* cache) const
{
    const std::size_t N = k_.size();
    if (cache) {
        // The row of this depth and the radial factors of this radius, kept for the next points;
        // room for every depth and radius from the first point on.
        DepthRow& row = cache->row_;
        if (row.coef_.capacity() < N * kSums) row.coef_.reserve(N * kSums);
        if (row.field_ != id_ || row.z_ != z || row.layer_ != layer || row.tangential_ != tangential ||
            row.reads_ != ReadsAll)
            MakeRow(z, layer, tangential, ReadsAll, row);
        Radii& radius = cache->radius_;
        if (radius.J_.capacity() < N * 4 * kLanes) radius.J_.reserve(N * 4 * kLanes);
        if (radius.field_ != id_ || radius.count_ != 1 || radius.r_[0] != r) SetRadii({&r, 1}, radius);
        double s[kLanes][15];
        SumsAt(row, radius, s);
        std::copy(std::begin(s[0]), std::end(s[0]), sums);
        return true;
    }
    // Without a cache, the same sums panel by panel on the stack.
    const int layout = LayoutOf(tangential, ReadsAll), n = kLayoutSize[layout];
    const int* q = kLayoutSums[layout];
    DepthRow segments;  // its segments only
    Segments(z, layer, segments);
    const double lanes[kLanes] = {r};
    double coef[kGauss * kSums], J[kGauss * 4 * kLanes], acc[kSums * kLanes] = {};
    for (int s = 0; s < segments.segments_; ++s) {
        const DepthRow::Segment& seg = segments.segment_[s];
        for (std::size_t from = seg.node, end = seg.node + seg.count; from < end;) {
            const std::size_t p = from / kGauss, count = std::min((p + 1) * kGauss, end) - from;
            double k[kGauss], w[kGauss];
            PanelNodes(p, k, w);
            for (std::size_t i = 0; i < count; ++i) {
                double c[kSums];
                const int node = int((from + i) % kGauss);
                PanelCoefficients(p, node, k[node], layer, z, tangential, c);
                for (int k = 0; k < n; ++k) coef[i * std::size_t(n) + std::size_t(k)] = c[q[k]];
            }
            FillFactors(p, p + 1, lanes, 1, J);
            Kernels()[std::size_t(layout)](coef, count, J + (from % kGauss) * 4 * kLanes, 1, acc);
            from += count;
        }
    }
    std::fill(std::begin(sums), std::end(sums), 0.0);
    for (int k = 0; k < n; ++k) sums[q[k]] = acc[k * kLanes];
    return true;
}

bool TransformField::Plain(std::size_t p, double r) const
{
    double lo, width;
    PanelBounds(p, lo, width);
    return !(lo * r >= kHankelFrom) && !(lo == 0.0 && width * (r + 1) > kPlainPhase);
}

void TransformField::FillFactors(std::size_t from, std::size_t to, const double* r, int count, double* J) const
{
    for (std::size_t p = from; p < to; ++p) {
        double* Jp = J + (p - from) * kGauss * 4 * kLanes;
        // J_n(k·r) at the nodes times their weights in the lanes whose radius the panel resolves
        // (the others at radius 0), then each other lane's factors of its own.
        double plain[kLanes] = {};
        unsigned others = 0;
        for (int l = 0; l < count; ++l) {
            if (Plain(p, r[l]))
                plain[l] = r[l];
            else
                others |= 1u << l;
        }
        if (others != (1u << count) - 1) {
            double k[kGauss], w[kGauss];
            PanelNodes(p, k, w);
            FillBessel(k, w, 0, kGauss, plain, count, Jp);
        } else {
            // The lanes past count, which the sums carry along unread, hold 0.
            for (int i = 0; i < kGauss * 4; ++i) std::fill(Jp + i * kLanes + count, Jp + (i + 1) * kLanes, 0.0);
        }
        for (int l = 0; l < count; ++l) {
            if (!(others >> l & 1u)) continue;
            double R[4 * kGauss];
            RadialFactors(r[l], p, R);
            for (int i = 0; i < kGauss; ++i)
                for (int n = 0; n < 4; ++n) Jp[(i * 4 + n) * kLanes + l] = R[4 * i + n];
        }
    }
}

void TransformField::RadialFactors(double r, std::size_t p, double (&R)[64]) const
{
    const GaussRule& g = Rule();
    double lo, width, k[kGauss], w[kGauss];
    PanelBounds(p, lo, width);
    PanelNodes(p, k, w);
    if (lo * r >= kHankelFrom && p >= k_.size() / kGauss) {
        // Below the grid's first panel's upper edge the load's transform varies little: J_n(kr)·p̂(k)
        // = Re[c_n·p̂·e^{−iπ/4}·e^{ikr}], p̂ taken with the polynomial (its envelope's parts would
        // cancel to some 1/k³ of it), Filon's weights at r alone.
        Complex W[kGauss];
        FilonWeights(r * width, W);
        const Complex shift = std::polar(width, r * lo - Pi / 4);
        for (int i = 0; i < kGauss; ++i) {
            double al[4], be[4];
            HankelForm(k[i] * r, al, be);
            const Complex v = LoadTransform(load_, k[i]) * shift * W[i];
            for (int n = 0; n < 4; ++n) R[4 * i + n] = al[n] * v.real() + be[n] * v.imag();
        }
        return;
    }
    if (lo * r >= kHankelFrom) {
        // J_n(kr)·p̂(k) = ½Re[c_n·d·e^{−iπ/4}·e^{ik(r+1)}] + ½Re[c_n·d̄·e^{−iπ/4}·e^{ik(r−1)}], where
        // J_n = Re[c_n·e^{i(kr − π/4)}] and p̂ = Re[d·e^{ik}]: Filon's weights at both frequencies.
        Complex up[kGauss], down[kGauss];
        FilonWeights((r + 1) * width, up);
        FilonWeights((r - 1) * width, down);
        const Complex su = std::polar(0.5 * width, (r + 1) * lo - Pi / 4);
        const Complex sd = std::polar(0.5 * width, (r - 1) * lo - Pi / 4);
        for (int i = 0; i < kGauss; ++i) {
            double al[4], be[4];
            HankelForm(k[i] * r, al, be);
            const Complex d = LoadEnvelope(load_, k[i]);
            const Complex w = d * su * up[i] + std::conj(d) * sd * down[i];
            for (int n = 0; n < 4; ++n) R[4 * i + n] = al[n] * w.real() + be[n] * w.imag();
        }
        return;
    }
    // The first panel far from the axis: J_n(kr)·p̂(k) by Gauss's rule on parts of the panel,
    // against the Lagrange polynomials of its nodes. (Over every later panel below kHankelFrom, k·r
    // changes by less than kRatio·kHankelFrom = 7.) Where that takes more than kMostParts parts, only
    // the panel's start up to k·r = kSplitPhase is split so; beyond, J_n by Hankel's expansion
    // against e^{ikr}, with p̂ (smooth over the first panel) and the Lagrange polynomials in its
    // amplitude, by Filon's weights on pieces of the panel that grow in proportion to their start:
    // work of the logarithm of the radius, not of the radius.
    std::fill(std::begin(R), std::end(R), 0.0);
    const double phase = width * (r + 1) / kSubPhase;
    const bool split = !(phase <= kMostParts);
    const double uEnd = split ? kSplitPhase / (r + 1) / width : 1.0;
    const int parts = split ? int(std::ceil(kSplitPhase / kSubPhase)) : int(std::ceil(phase));
    for (int q = 0; q < parts; ++q)
        for (int s = 0; s < kGauss; ++s) {
            const double u = uEnd * (q + g.x[std::size_t(s)]) / parts, kq = lo + width * u;
            const double wq = uEnd * width / parts * g.w[std::size_t(s)] * LoadTransform(load_, kq);
            double L[kGauss], J[4];
            Lagrange(u, L);
            Bessel0123(kq * r, J);
            for (int i = 0; i < kGauss; ++i)
                for (int n = 0; n < 4; ++n) R[4 * i + n] += wq * L[i] * J[n];
        }
    if (!split) return;
    const double end = lo + width;
    for (double from = lo + width * uEnd; from < end;) {
        const double to = std::min({from * kPieceRatio, from + width / kPiecesAtLeast, end}), h = to - from;
        Complex W[kGauss];
        FilonWeights(r * h, W);
        const Complex start = std::polar(h, r * from - Pi / 4);
        for (int s = 0; s < kGauss; ++s) {
            const double kq = from + h * g.x[std::size_t(s)];
            double L[kGauss], al[4], be[4];
            Lagrange((kq - lo) / width, L);
            HankelForm(kq * r, al, be);
            // ∫ L_i·p̂·(al_n − i·be_n)·e^{i(kr − π/4)} dk, whose real part is ∫ L_i·p̂·J_n(kr) dk.
            const Complex w = LoadTransform(load_, kq) * start * W[s];
            for (int i = 0; i < kGauss; ++i)
                for (int n = 0; n < 4; ++n) R[4 * i + n] += L[i] * (al[n] * w.real() + be[n] * w.imag());
        }
        from = to;
    }
}

void TransformField::Combine(double r, double z, double phi, int layer, bool tangential, const double (&sums)[15],
                             Point& out, unsigned reads) const
{
    const auto [nU0, nV1, nZ0, nR1, nS0, nD2, tU1, tA0, tA2, tZ1, tB0, tB2, tC1, tD1, tD3] = sums;
    const double c1 = std::cos(phi), s1 = std::sin(phi), c2 = std::cos(2 * phi), s2 = std::sin(2 * phi);
    const double c3 = std::cos(3 * phi), s3 = std::sin(3 * phi);
    Point p;
    Part& n = p.normal;
    n.uz = nU0, n.ux = -c1 * nV1, n.uy = -s1 * nV1;
    n.szz = nZ0, n.sxz = -c1 * nR1, n.syz = -s1 * nR1;
    n.sxx = 0.5 * (nS0 + c2 * nD2), n.syy = 0.5 * (nS0 - c2 * nD2), n.sxy = 0.5 * s2 * nD2;
    Part& t = p.tangential;
    t.uz = c1 * tU1, t.ux = tA0 - c2 * tA2, t.uy = -s2 * tA2;
    t.szz = c1 * tZ1, t.sxz = tB0 - c2 * tB2, t.syz = -s2 * tB2;
    const double re = -c1 * tD1 + c3 * tD3, im = -s1 * tD1 + s3 * tD3;
    t.sxx = 0.5 * (c1 * tC1 + re), t.syy = 0.5 * (c1 * tC1 - re), t.sxy = 0.5 * im;
    if (layer == 0 && !(z >= wholeFrom_)) {
        // The top coating's half-space in closed form (lengths of closedLength_ µm per contact
        // radius, displacements per p0·a over the moduli's unit: its solver takes the top modulus as
        // 1 TPa under p0 = 1 TPa). Near the axis, where it takes the field a little off it, the
        // means of two opposite points at ρ and 2ρ (even in ρ), extrapolated to ρ = 0.
        const double scaleU = 1.0 / (layers_[0].E * closedLength_), L = closedLength_;
        struct Sample {
            double r, phi, weight;
        };
        const bool axis = r < 1e-3;
        const std::array<Sample, 4> samples =
            axis ? std::array<Sample, 4>{{{1e-3, phi, 2.0 / 3}, {1e-3, phi + Pi, 2.0 / 3}, {2e-3, phi, -1.0 / 6}, {2e-3, phi + Pi, -1.0 / 6}}}
                 : std::array<Sample, 4>{{{r, phi, 1.0}, {}, {}, {}}};
        double sum[2][9] = {};
        for (const Sample& at : samples) {
            if (at.weight == 0.0) continue;
            double n[9], t[9];
            (tangential ? halfSliding_ : halfNormal_).Parts(tip_, at.r * L, z * L, at.phi, reads & ReadsDisplacements, n, t);
            for (int q = 0; q < 9; ++q) sum[0][q] += at.weight * n[q], sum[1][q] += at.weight * t[q];
        }
        for (int part = 0; part < 2; ++part) {
            Part& x = part == 0 ? p.normal : p.tangential;
            const double* v = sum[part];
            x.sxx += v[0] * closedScale_, x.syy += v[1] * closedScale_, x.szz += v[2] * closedScale_;
            x.sxy += v[3] * closedScale_, x.sxz += v[4] * closedScale_, x.syz += v[5] * closedScale_;
            x.ux += v[6] * scaleU, x.uy += v[7] * scaleU, x.uz += v[8] * scaleU;
        }
    }
    out = p;
}

static_assert(kThinnestCoating == TransformField::kMinThickness);

EvaluatedStack EvaluatedStackOf(const Setup& s)
{
    EvaluatedStack e;
    if (!s.valid() || !(s.ak0 > 0)) return e;
    const StackData& d = s.S();
    if (d.E.size() <= std::size_t(s.lay) || d.ny.size() <= std::size_t(s.lay)) return e;
    e.count = s.lay + 1;
    double top = 0;
    for (int j = 0; j <= s.lay; ++j) {
        const std::size_t i = std::size_t(j);
        e.setupTop[i] = s.h[i] / s.ak0;
        e.top[i] = top;
        const double t = j < s.lay ? (s.h[i + 1] - s.h[i]) / s.ak0 : 0.0;
        if (e.cut < 0 && j < s.lay && t > kHalfSpaceThickness) {
            e.cut = j;
            e.changed = true;
            e.limitError = std::max(e.limitError, 1 / t);
        }
        const std::size_t from = e.cut >= 0 ? std::size_t(e.cut) : i;
        double taken = t;
        if (j < s.lay) {
            if (e.cut >= 0) {
                taken = 1;  // any: every layer from the cut on has the same constants
            } else if (t < kThinnestCoating) {
                e.limitError = std::max(e.limitError, kThinnestCoating - t);
                taken = kThinnestCoating;
                e.changed = true;
            }
        }
        e.layers[i] = {d.E[from], d.ny[from], taken};
        top += taken;
    }
    return e;
}

std::shared_ptr<const TransformField> TransformFieldOf(const Setup& s)
{
    if (!s.valid() || (s.spitze != 1 && s.spitze != 2) || !(s.ak0 > 0)) return nullptr;
    const EvaluatedStack e = EvaluatedStackOf(s);
    if (e.count != s.lay + 1) return nullptr;
    std::vector<TransformField::Layer> layers;
    for (int j = 0; j < e.count; ++j) {
        const EvaluatedStack::Layer& l = e.layers[std::size_t(j)];
        layers.push_back({l.E, l.nu, l.thickness});
    }
    return TransformField::Build(layers, s.spitze == 2 ? TransformField::Load::Punch : TransformField::Load::Hertz);
}

const TransformField* UsableTransform(const Setup& s)
{
    const TransformField* t = s.transform.get();
    if (!t || !s.valid() || !(s.ak0 > 0) || t->Layers() != s.lay + 1) return nullptr;
    if (t->LoadOf() != (s.spitze == 2 ? TransformField::Load::Punch : TransformField::Load::Hertz) || (s.spitze != 1 && s.spitze != 2))
        return nullptr;
    const EvaluatedStack e = EvaluatedStackOf(s);
    for (int j = 0; j < s.lay; ++j) {
        const double want = e.layers[std::size_t(j)].thickness;
        if (!(std::fabs(t->LayerData(j).thickness - want) <= 1e-12 * want)) return nullptr;
    }
    return t;
}

}  // namespace Multilayer
