// The surface compliance of a coated half-space from its transfer function (see StackCompliance.h).
//
// With p̂(k) = ∫ p(r)·J0(kr)·r dr the Hankel transform of the pressure, the vertical surface
// displacement is uz(r) = ∫0^∞ (2(1 − ν²)/E + c(k))·p̂(k)·J0(kr) dk, the first term that of the top
// coating as a half-space. The Hertz pressure of unit force and radius a has p̂(k) = (3/2π)·H(ka),
// H(x) = (sin x − x·cos x)/x³, whose half-space displacement is 3/(4aE*) at the centre and 3/(8aE*)
// at the edge (Johnson, Contact Mechanics §3.4); c adds the coatings and the substrate.

#include "StackCompliance.h"

#include "GaussLegendre.h"

#include <algorithm>
#include <array>
#include <bit>
#include <complex>
#include <cstdint>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace Multilayer {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int kTerms = 16;  // Chebyshev nodes per panel of c
// c decays as e^{−2k·t}: it is held up to e^{−30} of its scale.
constexpr double kDecay = 15.0;
// Panels double in width from a sixteenth of the inverse coating depth (a stiff coating on a soft
// substrate bends as a plate: c changes most below the inverse depth) up to 2/t, where c varies by
// e^{−4} at most; beyond, panels of that width. Against the reference the displacements are within
// 1e-11 (with the first panel four times wider, 1.4e-8 under 1000 GPa on 50 GPa).
constexpr double kFirst = 0.0625, kWidest = 2.0;
// Under a coating R times stiffer in shear than a layer below, the first panel ends at kMembrane/R
// of the inverse depth instead: against the reference, within 1e-11 from R = 20 to 10^4 (with the
// first panel at kFirst, 1e-2 under 442 GPa on 1 GPa).
constexpr double kMembrane = 0.25;
// Phase of the integrands (frequency 2a in k: H(ka)·J0(ka)) over one quadrature panel of 15 nodes.
constexpr double kPhase = 12.0;
constexpr int kNodes = 15;
// A contact large against the top coating (c decays over more than kTailWorth/2 oscillations of the
// kernels) is summed directly up to ka = kTailFrom only, and beyond it from the kernels' far forms.
constexpr double kTailFrom = 120.0, kTailWorth = 1200.0;
// Farthest ka summed directly where the far forms do not converge: some 2·10^4 quadrature panels.
constexpr double kMaxDirect = 1000 * kTailFrom;
// Taylor coefficients of the far tail's expansion, Hankel's terms of the Bessel functions there.
constexpr int kJet = 20, kHankel = 8;
// A far tail is taken where its expansion's last term is below this fraction of the integrals' scale.
constexpr double kTailTolerance = 1e-14;

using Complex = std::complex<double>;

/// Hankel's asymptotic P and Q of J0 and J1 in w = 1/x, N terms each: P_n = Σ (−1)^m a_2m(n) w^2m,
/// Q_n = Σ (−1)^m a_2m+1(n) w^2m+1, a_k(n) = (4n² − 1²)(4n² − 3²)…(4n² − (2k − 1)²)/(k!·8^k)
/// (Abramowitz and Stegun 9.2.9, 9.2.10).
template <int N> struct Hankel {
    double P[2][N]{}, Q[2][N]{};
    Hankel()
    {
        for (int n = 0; n < 2; ++n) {
            double a = 1;
            for (int k = 0; k < 2 * N; ++k) {
                const double v = (k / 2) % 2 == 0 ? a : -a;
                (k % 2 == 0 ? P[n][k / 2] : Q[n][k / 2]) = v;
                a *= (4.0 * n * n - double(2 * k + 1) * (2 * k + 1)) / (8.0 * (k + 1));
            }
        }
    }
};

const Hankel<kHankel>& HankelTerms()
{
    static const Hankel<kHankel> h;
    return h;
}

/// A function of x near x0 by its Taylor coefficients in (x − x0).
struct Jet {
    std::array<Complex, kJet> c{};
};
Jet operator+(Jet a, const Jet& b)
{
    for (int n = 0; n < kJet; ++n) a.c[std::size_t(n)] += b.c[std::size_t(n)];
    return a;
}
Jet operator-(Jet a, const Jet& b)
{
    for (int n = 0; n < kJet; ++n) a.c[std::size_t(n)] -= b.c[std::size_t(n)];
    return a;
}
Jet operator*(const Jet& a, const Jet& b)
{
    Jet r;
    for (int i = 0; i < kJet; ++i)
        for (int j = 0; i + j < kJet; ++j) r.c[std::size_t(i + j)] += a.c[std::size_t(i)] * b.c[std::size_t(j)];
    return r;
}
Jet operator*(Complex s, Jet a)
{
    for (Complex& x : a.c) x *= s;
    return a;
}
Jet operator+(Jet a, Complex s)
{
    a.c[0] += s;
    return a;
}

/// The far forms of the kernels in w = 1/x (and √w): H(x) = Re[e^{ix}·h], H'(x) = Re[e^{ix}·hd],
/// J0(x) = Re[e^{ix}·j0], J1(x) = Re[e^{ix}·j1], with h = −w² − i·w³, hd = 3w³ − i·(w² − 3w⁴) exact
/// and j_n = √(2w/π)·(P_n + i·Q_n)·e^{−i(2n + 1)π/4}.
template <class T> struct FarForms {
    T h, hd, j0, j1;
};
template <class T> T Horner(const double* c, int n, const T& y)
{
    T v = Complex(0) * y + Complex(c[n - 1]);
    for (int m = n - 2; m >= 0; --m) v = v * y + Complex(c[m]);
    return v;
}
double Horner(const double* c, int n, double y)
{
    double v = c[n - 1];
    for (int m = n - 2; m >= 0; --m) v = v * y + c[m];
    return v;
}
Complex Horner(const double* c, int n, Complex y)
{
    Complex v = c[n - 1];
    for (int m = n - 2; m >= 0; --m) v = v * y + c[m];
    return v;
}
template <class T> FarForms<T> Forms(const T& w, const T& rootW)
{
    const Hankel<kHankel>& H = HankelTerms();
    const Complex I(0, 1);
    const T w2 = w * w, w3 = w2 * w, w4 = w2 * w2;
    FarForms<T> f;
    f.h = Complex(-1) * w2 - I * w3;
    f.hd = Complex(3) * w3 - I * (w2 - Complex(3) * w4);
    const T A = Complex(std::sqrt(2 / Pi)) * rootW;
    const Complex e0 = std::polar(1.0, -Pi / 4), e1 = std::polar(1.0, -3 * Pi / 4);
    for (int n = 0; n < 2; ++n) {
        const T P = Horner(H.P[n], kHankel, w2), Q = w * Horner(H.Q[n], kHankel, w2);
        (n == 0 ? f.j0 : f.j1) = (n == 0 ? e0 : e1) * (A * (P + I * Q));
    }
    return f;
}

/// The 15-point Gauss-Legendre rule on [0, 1], taken from the core's quadrature.
struct Rule {
    std::array<double, kNodes> x{}, w{};
    Rule()
    {
        int n = 0;
        GaussLegendre::GaussLegendreQuadrature(0, 1, kNodes, [&](double t) {
            x[std::size_t(n++)] = t;
            return 0.0;
        });
        for (int i = 0; i < kNodes; ++i) {
            int m = 0;
            w[std::size_t(i)] =
                GaussLegendre::GaussLegendreQuadrature(0, 1, kNodes, [&](double) { return m++ == i ? 1.0 : 0.0; });
        }
    }
};

const Rule& GaussRule()
{
    static const Rule rule;
    return rule;
}

/// H(x) = (sin x − x·cos x)/x³ and its derivative sin x/x² − 3H/x; their series below 0.1.
void HertzTransform(double x, double& h, double& dh)
{
    if (x < 0.1) {
        const double y = x * x;
        h = 1.0 / 3 - y / 30 + y * y / 840 - y * y * y / 45360 + y * y * y * y / 3991680;
        dh = x * (-1.0 / 15 + y / 210 - y * y / 7560 + y * y * y / 498960);
        return;
    }
    const double s = std::sin(x), c = std::cos(x);
    h = (s - x * c) / (x * x * x);
    dh = s / (x * x) - 3 * h / x;
}

/// The kernels of the integrals at x = ka: H(x) (centre), H(x)·J0(x) (edge), x·H'(x) and
/// x·(H'(x)·J0(x) − H(x)·J1(x)) (their derivatives by a, times a/k). Below kTable from piecewise
/// Chebyshev series of them (a panel of kPiece in x, kTerms terms: within 1e-16 of the closed forms,
/// whose Bessel series cost some forty terms each there); beyond from their far forms (FarKernels),
/// up to kFarTable from piecewise Chebyshev series of those.
constexpr double kTable = 14.0, kPiece = 2.0;
constexpr int kPieces = int(kTable / kPiece), kAsymptoticTerms = 15;

void ClosedKernels(double x, double (&g)[4])
{
    double h, dh, J[4];
    HertzTransform(x, h, dh);
    TransformField::Bessel0123(x, J);
    g[0] = h, g[1] = h * J[0], g[2] = x * dh, g[3] = x * (dh * J[0] - h * J[1]);
}

/// The four kernels at x ≥ kTable: one sine and cosine shared by H and Hankel's expansions of J0
/// and J1 (terms as many as the transform field's Bessel functions).
void FarKernels(double x, double (&g)[4])
{
    static const Hankel<kAsymptoticTerms> H;
    const int terms = x >= 100 ? 5 : x >= 40 ? 7 : x >= 25 ? 10 : x >= 20 ? 13 : kAsymptoticTerms - 1;
    const double s = std::sin(x), c = std::cos(x), w = 1 / x, w2 = w * w;
    const double h = (s - x * c) * w * w2, dh = s * w2 - 3 * h * w;
    const double p0 = Horner(H.P[0], terms, w2), q0 = w * Horner(H.Q[0], terms, w2);
    const double p1 = Horner(H.P[1], terms, w2), q1 = w * Horner(H.Q[1], terms, w2);
    const double cs = (c + s) * (std::numbers::sqrt2 / 2), sn = (s - c) * (std::numbers::sqrt2 / 2);  // of x − π/4
    const double A = std::sqrt(2 / (Pi * x));
    const double j0 = A * (p0 * cs - q0 * sn), j1 = A * (p1 * sn + q1 * cs);
    g[0] = h, g[1] = h * j0, g[2] = x * dh, g[3] = x * (dh * j0 - h * j1);
}

/// Piecewise Chebyshev series of the four kernels on Pieces panels of width `piece` from `from`,
/// kTerms terms each, from `kernels` at the nodes.
template <int Pieces> struct KernelTable {
    double c[Pieces][4][kTerms]{};
    KernelTable(double from, double piece, void (*kernels)(double, double (&)[4]))
    {
        for (int p = 0; p < Pieces; ++p) {
            double v[kTerms][4];
            for (int j = 0; j < kTerms; ++j) {
                double g[4];
                kernels(from + piece * (p + 0.5 + 0.5 * std::cos(Pi * (j + 0.5) / kTerms)), g);
                for (int q = 0; q < 4; ++q) v[j][q] = g[q];
            }
            for (int q = 0; q < 4; ++q)
                for (int m = 0; m < kTerms; ++m) {
                    double s = 0;
                    for (int j = 0; j < kTerms; ++j) s += v[j][q] * std::cos(Pi * m * (j + 0.5) / kTerms);
                    c[p][q][m] = (m == 0 ? 1.0 : 2.0) / kTerms * s;
                }
        }
    }
    void At(double x, double from, double piece, int kernels, double (&g)[4]) const
    {
        const int p = std::clamp(int((x - from) / piece), 0, Pieces - 1);
        const double t = (x - from - piece * (p + 0.5)) * (2 / piece), t2 = 2 * t;
        double b1[4] = {}, b2[4] = {};
        for (int m = kTerms - 1; m >= 1; --m)
            for (int q = 0; q < kernels; ++q) {
                const double b = c[p][q][m] + t2 * b1[q] - b2[q];
                b2[q] = b1[q], b1[q] = b;
            }
        for (int q = 0; q < kernels; ++q) g[q] = c[p][q][0] + t * b1[q] - b2[q];
    }
};

// Beyond kTable up to kFarTable the kernels from series too, on panels half as wide (their terms
// fall below 1e-18 there), which cost a third of the far forms.
constexpr double kFarTable = 128.0, kFarPiece = 1.0;
constexpr int kFarPieces = int((kFarTable - kTable) / kFarPiece);

const KernelTable<kPieces>& Kernels()
{
    static const KernelTable<kPieces> t(0.0, kPiece, ClosedKernels);
    return t;
}

const KernelTable<kFarPieces>& FarTable()
{
    static const KernelTable<kFarPieces> t(kTable, kFarPiece, FarKernels);
    return t;
}

/// The two kernels of the displacements, and with `derivatives` those of their derivatives, at x ≥ 0.
void KernelsAt(double x, bool derivatives, double (&g)[4])
{
    const int kernels = derivatives ? 4 : 2;
    if (x < kTable) {
        Kernels().At(x, 0.0, kPiece, kernels, g);
        return;
    }
    if (x < kFarTable) {
        FarTable().At(x, kTable, kFarPiece, kernels, g);
        return;
    }
    FarKernels(x, g);
}

}  // namespace

std::shared_ptr<const StackCompliance> StackCompliance::Build(std::span<const TransformField::Layer> topDown)
{
    const std::size_t L = topDown.size();
    if (L < 2 || L > 4) return nullptr;
    double depth = 0;
    for (std::size_t j = 0; j + 1 < L; ++j) depth += topDown[j].thickness;
    const double t = topDown[0].thickness;
    if (!(t > 0) || !(depth > 0) || !std::isfinite(depth)) return nullptr;
    std::shared_ptr<StackCompliance> c(new StackCompliance());
    const TransformField::Layer& top = topDown[0];
    c->top_ = 2 * (1 - top.nu * top.nu) / top.E;
    c->top_thickness_ = t;
    // The panels, and the Chebyshev nodes of each. Under a coating stiffer than a layer below it by
    // the ratio R of their shear moduli, c falls from the softer layer's compliance over wavenumbers
    // from 1/(R·t) (the coating stretching as a membrane over its shear) up to its bending's: the
    // panels start that far below 1/t and double from there.
    const double contrast = TransformField::ShearContrast(topDown);
    const double end = kDecay / t, widest = kWidest / t;
    const double first = std::min(std::min(kFirst, kMembrane / contrast) / depth, widest);
    if (!(first > 0)) return nullptr;  // a modulus out of range
    c->edges_ = {0.0, first};
    while (c->edges_.back() < end) {
        const double last = c->edges_.back();
        c->edges_.push_back(last + std::min(last, widest));
    }
    const std::size_t P = c->edges_.size() - 1;
    for (double e : c->edges_)
        c->geometry_ = (c->geometry_ ^ std::bit_cast<std::uint64_t>(e)) * 0x100000001b3u;  // FNV-1a over the words
    double cosines[kTerms][kTerms];
    for (int j = 0; j < kTerms; ++j)
        for (int m = 0; m < kTerms; ++m) cosines[j][m] = std::cos(Pi * m * (j + 0.5) / kTerms);
    std::vector<double> k(P * kTerms), v(P * kTerms);
    for (std::size_t p = 0; p < P; ++p) {
        const double mid = 0.5 * (c->edges_[p] + c->edges_[p + 1]), half = 0.5 * (c->edges_[p + 1] - c->edges_[p]);
        for (int j = 0; j < kTerms; ++j) k[p * kTerms + std::size_t(j)] = mid + half * cosines[j][1];
    }
    if (!TransformField::SurfaceResponse(topDown, k, v)) return nullptr;
    c->coeffs_.assign(P * kTerms, 0.0);
    for (std::size_t p = 0; p < P; ++p)
        for (int m = 0; m < kTerms; ++m) {
            double s = 0;
            for (int j = 0; j < kTerms; ++j) s += v[p * kTerms + std::size_t(j)] * cosines[j][m];
            c->coeffs_[p * kTerms + std::size_t(m)] = (m == 0 ? 1.0 : 2.0) / kTerms * s;
        }
    for (double x : c->coeffs_)
        if (!std::isfinite(x)) return nullptr;
    c->scale_ = c->top_;
    for (double x : v) c->scale_ = std::max(c->scale_, std::fabs(x));
    return c;
}

std::size_t StackCompliance::PanelOf(double k) const
{
    std::size_t p = 0;
    while (p + 2 < edges_.size() && k >= edges_[p + 1]) ++p;
    return p;
}

double StackCompliance::Clenshaw(const double* a, double x)
{
    const double x2 = 2 * x;
    double b1 = 0, b2 = 0;
    for (int m = kTerms - 1; m >= 1; --m) {
        const double b = a[m] + x2 * b1 - b2;
        b2 = b1, b1 = b;
    }
    return a[0] + x * b1 - b2;
}

struct StackCompliance::Nodes {
    /// Per panel, per Chebyshev term m and kernel q (innermost): Σ T_m(x)·kernel_q(ka)·weight over
    /// the panel's nodes (the derivatives' kernels over a); the integrals are then Σ coefficient ×
    /// moment, whatever the stack's c.
    std::vector<double> moments;
};

namespace {

/// The moments of StackCompliance::Nodes for K kernels (two, or four with the derivatives).
template <std::size_t K>
void PanelMoments(const std::vector<double>& edges, double a, double from, double to, std::vector<double>& moments)
{
    const Rule& g = GaussRule();
    const std::size_t P = edges.size() - 1;
    moments.assign(P * kTerms * K, 0.0);
    for (std::size_t p = 0; p < P; ++p) {
        const double lo = std::max(edges[p], from), hi = std::min(edges[p + 1], to);
        if (!(hi > lo)) continue;
        const double mid = 0.5 * (edges[p] + edges[p + 1]), scale = 2 / (edges[p + 1] - edges[p]);
        const double width = hi - lo;
        const int parts = std::max(1, int(std::ceil(2 * a * width / kPhase)));
        const double step = width / parts;
        // Per node lane first (element-wise, so that the lanes run side by side), then over the lanes.
        double lanes[kTerms][K][kNodes] = {};
        for (int q = 0; q < parts; ++q) {
            double x[kNodes], wk[K][kNodes];
            for (int i = 0; i < kNodes; ++i) {
                const double k = lo + step * (q + g.x[std::size_t(i)]);
                const double weight = step * g.w[std::size_t(i)];
                x[i] = (k - mid) * scale;
                double g4[4] = {};
                KernelsAt(k * a, K == 4, g4);
                for (std::size_t r = 0; r < K; ++r) wk[r][i] = weight * (r < 2 ? g4[r] : g4[r] / a);
            }
            // T_m at the nodes by its recurrence.
            double t0[kNodes], t1[kNodes];
            for (int i = 0; i < kNodes; ++i) t0[i] = 1, t1[i] = x[i];
            for (std::size_t r = 0; r < K; ++r)
                for (int i = 0; i < kNodes; ++i) lanes[0][r][i] += wk[r][i];
            for (int m = 1; m < kTerms; ++m) {
                for (std::size_t r = 0; r < K; ++r)
                    for (int i = 0; i < kNodes; ++i) lanes[m][r][i] += t1[i] * wk[r][i];
                for (int i = 0; i < kNodes; ++i) {
                    const double t2 = 2 * x[i] * t1[i] - t0[i];
                    t0[i] = t1[i], t1[i] = t2;
                }
            }
        }
        double* M = &moments[p * kTerms * K];
        for (int m = 0; m < kTerms; ++m)
            for (std::size_t r = 0; r < K; ++r) {
                double sum = 0;
                for (int i = 0; i < kNodes; ++i) sum += lanes[m][r][i];
                M[std::size_t(m) * K + r] = sum;
            }
    }
}

}  // namespace

void StackCompliance::NodesOf(double a, double from, double to, bool derivatives, Nodes& out) const
{
    if (derivatives)
        PanelMoments<4>(edges_, a, from, to, out.moments);
    else
        PanelMoments<2>(edges_, a, from, to, out.moments);
}

void StackCompliance::Sum(const Nodes& n, bool derivatives, double (&s)[4]) const
{
    const std::size_t kernels = derivatives ? 4 : 2, terms = n.moments.size() / kernels;
    double sum[4] = {};
    for (std::size_t j = 0; j < terms && j < coeffs_.size(); ++j)
        for (std::size_t r = 0; r < kernels; ++r) sum[r] += coeffs_[j] * n.moments[j * kernels + r];
    for (std::size_t r = 0; r < kernels; ++r) s[r] += sum[r];
}

void StackCompliance::Direct(double a, double from, double to, bool derivatives, double (&s)[4]) const
{
    Nodes n;
    NodesOf(a, from, to, derivatives, n);
    Sum(n, derivatives, s);
}

StackCompliance::Hertz StackCompliance::At(double a, bool derivatives) const
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (!(a > 0) || !std::isfinite(a)) return {NaN, NaN, NaN, NaN};
    // The integrals of c against the kernels: summed directly; where the contact is large against
    // the top coating, up to ka = kTailFrom only and beyond from the far forms of the kernels
    // (FarTail), or directly too where those do not converge.
    double s[4] = {};
    const double end = edges_.back();
    const double split = a * end > kTailWorth ? kTailFrom / a : end;
    // The moments up to the split from those kept of the last radii evaluated (by any thread): the
    // trial radii of the contact searches lie on a fixed grid, and a fit tries the same radii on
    // stack after stack of the same thicknesses. Moments made anew are those kept, to the bit. The
    // kept ones are held in shards by key, each under its own lock, and summed under it; their
    // storage is reused, so that a miss allocates nothing once the shards are full.
    struct Kept {
        std::uint64_t key = 0;
        std::vector<double> edges;
        double a = 0;
        bool derivatives = false;
        Nodes nodes;
    };
    struct Shard {
        std::shared_mutex m;
        std::vector<Kept> ring;
        std::unordered_map<std::uint64_t, std::size_t> where;
        std::size_t next = 0;
    };
    constexpr std::size_t kShards = 16, kKeptPerShard = 64;
    static std::array<Shard, kShards> shards;
    std::uint64_t key = geometry_ ^ (derivatives ? 0x9e3779b97f4a7c15u : 0u);
    key ^= std::bit_cast<std::uint64_t>(a) + 0x9e3779b97f4a7c15u + (key << 6) + (key >> 2);
    Shard& shard = shards[(key ^ (key >> 29) ^ (key >> 47)) % kShards];
    bool kept = false;
    {
        const std::shared_lock lock(shard.m);
        const auto found = shard.where.find(key);
        if (found != shard.where.end()) {
            const Kept& k = shard.ring[found->second];
            if (k.a == a && k.derivatives == derivatives && k.edges == edges_) {
                Sum(k.nodes, derivatives, s);
                kept = true;
            }
        }
    }
    if (!kept) {
        thread_local Nodes made;
        NodesOf(a, 0, split, derivatives, made);
        Sum(made, derivatives, s);
        const std::unique_lock lock(shard.m);
        const auto found = shard.where.find(key);
        std::size_t slot = 0;
        if (found != shard.where.end()) {
            slot = found->second;  // the same key (this radius from another thread, or a collision): replaced
        } else if (shard.ring.size() < kKeptPerShard) {
            slot = shard.ring.size();
            shard.ring.emplace_back();
        } else {
            slot = shard.next;
            shard.next = (shard.next + 1) % kKeptPerShard;
            const auto old = shard.where.find(shard.ring[slot].key);
            if (old != shard.where.end() && old->second == slot) shard.where.erase(old);
        }
        Kept& k = shard.ring[slot];
        k.key = key, k.edges = edges_, k.a = a, k.derivatives = derivatives;
        k.nodes.moments.assign(made.moments.begin(), made.moments.end());
        shard.where[key] = slot;
    }
    // Beyond the split from the far forms. Where their expansion does not converge at the split, c
    // is summed directly up to twice the split and the far forms are tried from there, and so on
    // (they converge one doubling on where they fail at the split, for the stacks seen): the direct
    // sums' work grows with a·k, and a contact whose far forms converge nowhere up to
    // ka = kMaxDirect is refused (NaN) rather than summed over all of c, up to 1e9 kernel values.
    for (double from = split; from < end;) {
        if (FarTail(a, from, derivatives, s)) break;
        const double next = std::min(2 * from, end);
        if (a * next > kMaxDirect) return {NaN, NaN, NaN, NaN};
        Direct(a, from, next, derivatives, s);
        from = next;
    }
    const double f = 3 / (2 * Pi), E = top_;
    Hertz out;
    out.centre = 3 * E / (8 * a) + f * s[0];  // 3/(4aE*) with E = 2/E*
    out.edge = 3 * E / (16 * a) + f * s[1];
    if (derivatives) {
        out.dCentre = -3 * E / (8 * a * a) + f * s[2];
        out.dEdge = -3 * E / (16 * a * a) + f * s[3];
    }
    return out;
}

bool StackCompliance::FarTail(double a, double from, bool derivatives, double (&s)[4]) const
{
    const double end = edges_.back(), X = from * a;
    double t[4] = {};
    // What does not oscillate, of the edge's kernels (½·Re[h·conj(j0)] and its derivative's): by
    // quadrature on the panels of c, split at from·2^n, over which the powers of 1/x vary little.
    const Rule& g = GaussRule();
    std::size_t p = PanelOf(from);
    for (double lo = from, next = 2 * from; lo < end && p + 1 < edges_.size();) {
        const double hi = std::min({edges_[p + 1], next, end}), width = hi - lo;
        const double mid = 0.5 * (edges_[p] + edges_[p + 1]), scale = 2 / (edges_[p + 1] - edges_[p]);
        for (int i = 0; i < kNodes; ++i) {
            const double k = lo + width * g.x[std::size_t(i)], wc = width * g.w[std::size_t(i)];
            const double c = wc * Clenshaw(&coeffs_[p * kTerms], (k - mid) * scale), w = 1 / (k * a);
            const FarForms<Complex> f = Forms(Complex(w), Complex(std::sqrt(w)));
            t[1] += c * 0.5 * std::real(f.h * std::conj(f.j0));
            if (derivatives) t[3] += c * k * 0.5 * std::real(f.hd * std::conj(f.j0) - f.h * std::conj(f.j1));
        }
        lo = hi;
        if (lo >= edges_[p + 1]) ++p;
        if (lo >= next) next *= 2;
    }
    // What oscillates, as e^{imka}: ∫ F(k)·e^{iωk} dk from `from` on is −e^{iω·from}·Σ (−1)^n
    // F^(n)(from)/(iω)^(n+1) (integrating by parts; F and its derivatives vanish far out), F = c·G(ka).
    Jet w, rootW, x;
    // 1/x = Σ (−1)^n (x − X)^n / X^(n+1), x^(−1/2) = Σ binomial(−1/2, n)·(x − X)^n / X^(n+1/2).
    double binom = 1;
    for (int n = 0; n < kJet; ++n) {
        w.c[std::size_t(n)] = (n % 2 == 0 ? 1.0 : -1.0) / std::pow(X, n + 1);
        rootW.c[std::size_t(n)] = binom / (std::sqrt(X) * std::pow(X, n));
        binom *= (-0.5 - n) / (n + 1);
    }
    x.c[0] = X, x.c[1] = 1;
    const FarForms<Jet> f = Forms(w, rootW);
    // c and its derivatives at `from`, divided by n!: the Chebyshev series differentiated on its panel.
    double cj[kJet] = {};
    {
        const std::size_t q = PanelOf(from);
        const double mid = 0.5 * (edges_[q] + edges_[q + 1]), half = 0.5 * (edges_[q + 1] - edges_[q]);
        double d[kTerms];
        std::copy(&coeffs_[q * kTerms], &coeffs_[q * kTerms] + kTerms, d);
        double factor = 1;  // (1/half)^n / n!
        for (int n = 0; n < kJet; ++n) {
            cj[n] = factor * Clenshaw(d, (from - mid) / half);
            // d/dt of Σ d_m T_m (d_0 whole): c'_(m−1) = c'_(m+1) + 2m·c_m on the halved-c_0 series.
            double e[kTerms + 2] = {};
            for (int m = kTerms - 1; m >= 1; --m) e[m - 1] = e[m + 1] + 2 * m * d[m];
            e[0] *= 0.5;
            std::copy(e, e + kTerms, d);
            factor /= half * (n + 1);
        }
    }
    const Complex I(0, 1);
    const auto oscillating = [&](int m, const Jet& G, double& into) {
        const double omega = m * a;
        Complex sum = 0, iw = I * omega, power = 1.0 / iw;
        double last = HUGE_VAL, factorial = 1;
        const double tol = kTailTolerance * scale_ / a;
        for (int n = 0; n < kJet; ++n) {
            Complex F = 0;  // Taylor coefficient n of c·G(ka) in k
            double an = std::pow(a, n);
            for (int j = 0; j <= n; ++j, an /= a) F += cj[j] * G.c[std::size_t(n - j)] * an;
            const Complex term = (n % 2 == 0 ? 1.0 : -1.0) * factorial * F * power;
            const double size = std::abs(term);
            if (size > last && size > tol) return false;  // the expansion diverges before it converges
            sum += term;
            last = size;
            if (size <= tol) {
                into += std::real(-std::polar(1.0, m * X) * sum);
                return true;
            }
            factorial *= n + 1;
            power /= iw;
        }
        return false;
    };
    const Jet k = Complex(1 / a) * x;
    const Jet edge = Complex(0.5) * (f.h * f.j0);
    if (!oscillating(1, f.h, t[0]) || !oscillating(2, edge, t[1])) return false;
    if (derivatives) {
        const Jet dEdge = Complex(0.5) * (f.hd * f.j0 - f.h * f.j1);
        if (!oscillating(1, k * f.hd, t[2]) || !oscillating(2, k * dEdge, t[3])) return false;
    }
    for (int q = 0; q < 4; ++q) s[q] += t[q];
    return true;
}

}  // namespace Multilayer
