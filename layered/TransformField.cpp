// The coated half-space's field by its Hankel transforms (see TransformField.h).
//
// A field of wavenumber k is written in the vector harmonics of the horizontal plane: with Y a
// solution of ∇²Y = −k²Y, the displacement U·Y e_z + V·∇Y/k − W·e_z × ∇Y/k and the traction on a
// horizontal plane Tz·Y e_z + Tr·∇Y/k − Tθ·e_z × ∇Y/k. In a layer, with s = k·(depth below its
// top) and s' = k·(height above its bottom), kU, kV = (1/2μ)·(a + b·s, −a + b·(κ − s))·e^{−s}
// + (1/2μ)·(α + β·s', α + β·(s' − κ))·e^{−s'} (κ = 3 − 4ν), kW = (c·e^{−s} + d·e^{−s'})/μ, so that
// no exponential grows. The pressure is Y = J0(kr) with Tz = −1 at the surface; the traction along
// +x is J0(kr)·e_x = ∇(J1 cos φ)/k − e_z × ∇(J1 sin φ)/k, i.e. Y = J1 cos φ with Tr = −1 and
// Y = J1 sin φ with Tθ = −1. Both carry the load's transform ∫ p J0(kr) r dr.

#include "TransformField.h"

#include "MultilayerSetup.h"
#include "Parameter.h"
#include "Selectors.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <numbers>

namespace Multilayer {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int kGauss = 16;         // nodes per panel
constexpr double kDecay = 40.0;    // a point's sums end where e^{−k·d} < e^{−40}
constexpr double kPanelPhase = 24; // panel width times the highest frequency of J_n(kr)·p̂(k)
constexpr int kMaxUnknowns = 14;   // 4 per coating and 2 for the substrate

/// The 16-point Gauss-Legendre rule on [0, 1].
struct GaussRule {
    std::array<double, kGauss> x{}, w{};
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
    }
};

const GaussRule& Rule()
{
    static const GaussRule rule;
    return rule;
}

/// ∫0^1 sqrt(1 − r²) J0(kr) r dr = (sin k − k cos k)/k³.
double HertzTransform(double k)
{
    if (k < 0.05) {
        const double k2 = k * k;
        return 1.0 / 3 - k2 / 30 + k2 * k2 / 840 - k2 * k2 * k2 / 45360;
    }
    return (std::sin(k) - k * std::cos(k)) / (k * k * k);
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
        const int terms = x >= 100 ? 5 : x >= 40 ? 7 : x >= 25 ? 10 : x >= 20 ? 13 : BesselTables::kAsymptotic - 1;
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

std::shared_ptr<const TransformField> TransformField::Build(std::span<const Layer> topDown)
{
    const int L = int(topDown.size());
    if (L < 2 || L > 4) return nullptr;
    std::shared_ptr<TransformField> f(new TransformField());
    static std::atomic<std::uint64_t> lastId{0};
    f->id_ = ++lastId;
    for (int j = 0; j + 1 < L; ++j)
        if (!(topDown[std::size_t(j)].thickness >= 1e-3 && topDown[std::size_t(j)].thickness < 1e6)) return nullptr;
    if (!f->SetStack(topDown)) return nullptr;
    const double depth = f->mat_.back().top;
    // The grid: from 0 panels doubling in width up to the width that resolves J_n(kr)·p̂(k) for
    // r ≤ kMaxRadius, then of that width up to the slowest decay, e^{−k·t} of the top coating.
    const double t0 = topDown[0].thickness;
    const double W = kPanelPhase / (kMaxRadius + 1), end = kDecay / t0;
    const double first = std::min(W, 0.5 / std::max(4.0, 2 * depth));
    std::vector<double> edges{0.0, first};
    while (edges.back() < end) {
        const double last = edges.back(), width = std::min(W, last);
        edges.push_back(last + width);
        if (int(edges.size() - 1) * kGauss > kMaxNodes) return nullptr;
    }
    const GaussRule& g = Rule();
    f->edges_ = edges;
    const std::size_t nodes = (edges.size() - 1) * kGauss;
    f->k_.reserve(nodes), f->weight_.reserve(nodes);
    f->ampN_.resize(nodes * 4 * std::size_t(L));
    f->ampT_.resize(nodes * 4 * std::size_t(L));
    f->ampS_.resize(nodes * 2 * std::size_t(L));
    for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
        const double lo = edges[p], width = edges[p + 1] - lo;
        for (int i = 0; i < kGauss; ++i) {
            const double k = lo + width * g.x[std::size_t(i)];
            const std::size_t n = f->k_.size();
            f->k_.push_back(k);
            f->weight_.push_back(width * g.w[std::size_t(i)] * HertzTransform(k));
            if (!f->Solve(k, &f->ampN_[n * 4 * std::size_t(L)], &f->ampT_[n * 4 * std::size_t(L)],
                          &f->ampS_[n * 2 * std::size_t(L)]))
                return nullptr;
        }
    }
    // The top coating as a half-space, in closed form: a = 1 µm, p0 = 1 TPa (1000 GPa), moduli in
    // TPa of the top coating's modulus; the sliding one under friction 1.
    Parameter::Paramtyp par;
    par.ak = 1.0;
    par.Fn = 1000 * 2 * Pi / 3;  // mN: p0 = 3F/(2πa²) = 1 N/µm²
    par.radius = 1.0;
    f->halfNormal_ = NoLayer::Setup(par, 1000.0, 1e6, topDown[0].nu, 0.3);
    par.Ft = par.Fn;
    par.my = 1.0;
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
    // The top coating's half-space: its Tz = −a + (1 − 2ν)·b = S and Tr = a − (1 + κ)/2·b = T at s = 0.
    {
        const Material& m = mat_[0];
        auto half = [&](double S, double T, double& a, double& bb) {
            // [−1, 1 − 2ν; 1, −(1 + κ)/2]·(a, b) = (S, T)
            const double c = 1 - 2 * m.nu, d = -(1 + m.kappa) / 2, det = -d - c;
            a = (S * d - c * T) / det;
            bb = (-T - S) / det;
        };
        double a, bb;
        half(-1.0, 0.0, a, bb);
        normal[0] -= a, normal[1] -= bb;
        half(0.0, -1.0, a, bb);
        tangential[0] -= a, tangential[1] -= bb;
    }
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

bool TransformField::At(double r, double z, double phi, int layer, Point& out, bool tangential, Cache* cache) const
{
    const int L = int(mat_.size());
    if (layer < 0 || layer >= L || !(r >= 0) || !(r <= kMaxRefinedRadius) || !(z >= 0)) return false;
    const Material& m = mat_[std::size_t(layer)];
    constexpr double slack = 1e-6;
    if (z < m.top - slack || z > m.bottom + slack) return false;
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
    const int L = int(mat_.size());
    const Material& m = mat_[std::size_t(layer)];
    const bool substrate = layer == L - 1;
    const double zt = z - m.top, zb = substrate ? 0.0 : m.bottom - z;
    // The slowest decay of the remainder at this depth: in the top coating e^{−k(2t − z)}, below it e^{−kz}.
    const double d = layer == 0 ? 2 * m.bottom - z : z;
    const double kEnd = kDecay / d;
    double nU0 = 0, nV1 = 0, nZ0 = 0, nR1 = 0, nS0 = 0, nD2 = 0;
    double tU1 = 0, tA0 = 0, tA2 = 0, tZ1 = 0, tB0 = 0, tB2 = 0, tC1 = 0, tD1 = 0, tD3 = 0;
    const double h = 0.5 / m.mu, l2 = m.lambda + 2 * m.mu, ik = m.kappa, lm = m.lambda + m.mu;
    // One node: wavenumber k, weight G (quadrature times the load's transform), the layer's amplitudes.
    const auto node = [&](double k, double G, const double* J, const double* an, const double* at, const double* as) {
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
        nU0 += G * U * J[0];
        nV1 += G * V * J[1];
        nZ0 += G * k * Tz * J[0];
        nR1 += G * k * Tr * J[1];
        nS0 += G * k * S1 * J[0];
        nD2 += G * k * 2 * m.mu * V * J[2];
        if (!tangential) return;
        field(at, U, V, Tz, Tr, S1);
        const double Wr = as[0] * e + as[1] * eu, W = Wr / m.mu, Tt = -as[0] * e + as[1] * eu;
        tU1 += G * U * J[1];
        tA0 += G * 0.5 * (V + W) * J[0];
        tA2 += G * 0.5 * (V - W) * J[2];
        tZ1 += G * k * Tz * J[1];
        tB0 += G * k * 0.5 * (Tr + Tt) * J[0];
        tB2 += G * k * 0.5 * (Tr - Tt) * J[2];
        tC1 += G * k * S1 * J[1];
        tD1 += G * k * m.mu * (V + W) * J[1];
        tD3 += G * k * m.mu * (V - W) * J[3];
    };
    const std::size_t N = k_.size(), Ls = std::size_t(L), j = std::size_t(layer);
    if (r <= kMaxRadius) {
        const std::size_t used = std::size_t(std::upper_bound(k_.begin(), k_.end(), kEnd) - k_.begin());
        if (cache) {
            // The Bessel functions of the nodes at this radius, kept for the next points at it.
            if (cache->field_ != id_ || cache->r_ != r) cache->field_ = id_, cache->r_ = r, cache->filled_ = 0;
            if (cache->J_.size() < 4 * N) cache->J_.resize(4 * N);
            for (std::size_t i = cache->filled_; i < used; ++i) Bessel0123(k_[i] * r, &cache->J_[4 * i]);
            cache->filled_ = std::max(cache->filled_, used);
        }
        double Jl[4];
        for (std::size_t i = 0; i < used; ++i) {
            const double* J = Jl;
            if (cache)
                J = &cache->J_[4 * i];
            else
                Bessel0123(k_[i] * r, Jl);
            node(k_[i], weight_[i], J, &ampN_[(i * Ls + j) * 4], &ampT_[(i * Ls + j) * 4], &ampS_[(i * Ls + j) * 2]);
        }
    } else {
        // Farther from the axis J_n(kr) oscillates faster than the grid resolves: each panel in
        // `parts` panels, whose amplitudes are solved here.
        const int parts = int(std::ceil((r + 1) / (kMaxRadius + 1)));
        const GaussRule& g = Rule();
        double an[4 * 4], at[4 * 4], as[2 * 4];
        for (std::size_t p = 0; p + 1 < edges_.size() && edges_[p] <= kEnd; ++p) {
            const double width = (edges_[p + 1] - edges_[p]) / parts;
            for (int q = 0; q < parts; ++q)
                for (int i = 0; i < kGauss; ++i) {
                    const double k = edges_[p] + width * (q + g.x[std::size_t(i)]);
                    if (k > kEnd) break;
                    if (!Solve(k, an, at, as)) return false;
                    double J[4];
                    Bessel0123(k * r, J);
                    node(k, width * g.w[std::size_t(i)] * HertzTransform(k), J, an + 4 * j, at + 4 * j, as + 2 * j);
                }
        }
    }
    const double out[15] = {nU0, nV1, nZ0, nR1, nS0, nD2, tU1, tA0, tA2, tZ1, tB0, tB2, tC1, tD1, tD3};
    std::copy(std::begin(out), std::end(out), sums);
    return true;
}

void TransformField::Combine(double r, double z, double phi, int layer, bool tangential, const double (&sums)[15],
                             Point& out) const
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
    if (layer == 0) {
        // The top coating's half-space in closed form (displacements per p0·a over the moduli's
        // unit: its solver takes the top modulus as 1 TPa under p0 = 1 TPa). Near the axis, where
        // it takes the field a little off it, the mean of two opposite points.
        const double scaleU = 1.0 / layers_[0].E;
        const bool axis = r < 1e-3;
        const double rr = axis ? 1e-3 : r;
        double sum[2][9] = {};
        for (const double f : axis ? std::array<double, 2>{phi, phi + Pi} : std::array<double, 2>{phi, HUGE_VAL}) {
            if (f == HUGE_VAL) continue;
            const double w = axis ? 0.5 : 1.0;
            for (int q = 0; q < 9; ++q) {
                const std::uint8_t sel = std::uint8_t(Tensoria::SigmaXX + q);
                const double a = halfNormal_.Value(Tensoria::Sphere, sel, rr, z, f, false);
                const double b = tangential ? halfSliding_.Value(Tensoria::Sphere, sel, rr, z, f, false) : a;
                sum[0][q] += w * a, sum[1][q] += w * (b - a);
            }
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

std::shared_ptr<const TransformField> TransformFieldOf(const Setup& s)
{
    if (!s.valid() || s.spitze != 1 || !(s.ak0 > 0)) return nullptr;
    const SeriesData& d = s.S();
    std::vector<TransformField::Layer> layers;
    for (int j = 0; j <= s.lay; ++j) {
        if (std::size_t(j) >= d.E.size() || std::size_t(j) >= d.ny.size()) return nullptr;
        const double t = j < s.lay ? (s.h[std::size_t(j + 1)] - s.h[std::size_t(j)]) / s.ak0 : 0.0;
        layers.push_back({d.E[std::size_t(j)], d.ny[std::size_t(j)], t});
    }
    return TransformField::Build(layers);
}

const TransformField* UsableTransform(const Setup& s)
{
    const TransformField* t = s.transform.get();
    if (!t || s.spitze != 1 || !s.valid() || !(s.ak0 > 0) || t->Layers() != s.lay + 1) return nullptr;
    for (int j = 0; j < s.lay; ++j) {
        const double want = (s.h[std::size_t(j + 1)] - s.h[std::size_t(j)]) / s.ak0;
        if (!(std::fabs(t->LayerData(j).thickness - want) <= 1e-12 * want)) return nullptr;
    }
    return t;
}

}  // namespace Multilayer
