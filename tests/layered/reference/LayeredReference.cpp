// Coated half-space under axisymmetric normal pressure by Hankel transform.
//
// Per wavenumber k every layer carries the four Love-type solutions of the Navier equations
// (with zeta = k·(z - z0), kappa = 3 - 4ν, amplitudes scaled by 2μk):
//   A: e^zeta            B: (zeta - kappa) e^zeta   (growing, zeta measured from the layer bottom)
//   C: e^-zeta           D: (zeta + kappa) e^-zeta  (decaying, zeta measured from the layer top)
// so that no exponential exceeds one. With uz = ∫ U J0(kr) k dk, ur = ∫ V J1(kr) k dk,
// szz = ∫ S J0 k dk, srz = ∫ T J1 k dk the modes give (per unit amplitude, e = exponential):
//   A: S = e, T = -e, 2μkU = e, 2μkV = -e, λ·div = 0
//   B: S = (zeta - 2(1-ν))e, T = -(zeta - (1-2ν))e, 2μkU = (zeta - kappa)e, 2μkV = -zeta e, λ·div = -2ν e
//   C: S = -e, T = -e, 2μkU = e, 2μkV = e, λ·div = 0
//   D: S = -(zeta + 2(1-ν))e, T = -(zeta + 1-2ν)e, 2μkU = (zeta + kappa)e, 2μkV = zeta e, λ·div = -2ν e
// (λ·div scaled by 2μk as well). The hoop and radial stresses follow from
//   srr = λ·div J0 + 2μkV (J0 - J1(kr)/(kr)),  stt = λ·div J0 + 2μkV J1(kr)/(kr).
// The substrate keeps only C and D. Boundary conditions: S = -1, T = 0 at the surface (unit load
// transform), continuity of S, T, U, V at every interface; the result is scaled by the load transform.
//
// A shear traction q(r) along x is the first Fourier mode in the azimuth. Per plane wave of
// wavevector k (direction α) it splits into the traction along k, which drives the same four modes
// with S = 0, T = 1 at the surface (the in-plane field of the plane wave is (U, -iV, S, -iT) times
// its amplitude), and the traction across k, which drives the horizontal shear modes
//   E: 2μkW = e^zeta, σzt = e/2 (growing)     F: 2μkW = e^-zeta, σzt = -e/2 (decaying)
// with σzt and W continuous. Integrating the plane waves over α (∫ cos nα e^{ikr cos(α-φ)} dα
// = 2π iⁿ Jn(kr) cos nφ) gives the fields of tangentialAt, with Q(k) = ∫ q J0(kr) r dr.
#include "layered/reference/LayeredReference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace LayeredReference {

namespace {

constexpr int MaxUnknowns = 4 * Solution::MaxLayers - 2;
constexpr int GaussPoints = 8;     // nodes per panel of half a period of the fastest oscillation
constexpr double DecayCut = 40.0;  // stop where e^-(k·z) or e^-(2k·h) is below ~1e-17
constexpr long MaxPanels = 200000;
constexpr int PotentialLevels = 40;  // graded intervals towards the log singularity
constexpr int GradingLevels = 16;    // sub-panels of the first panel, halving towards k = 0

struct Gauss {
    std::array<double, GaussPoints> x{}, w{};
    Gauss()
    {
        // Legendre roots by Newton iteration from Chebyshev guesses.
        const int n = GaussPoints;
        for (int i = 0; i < n; ++i) {
            double t = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
            double dp = 1.0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1.0, p1 = t;
                for (int m = 2; m <= n; ++m) {
                    const double p2 = ((2.0 * m - 1.0) * t * p1 - (m - 1.0) * p0) / m;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (t * p1 - p0) / (t * t - 1.0);
                const double dt = p1 / dp;
                t -= dt;
                if (std::abs(dt) < 1e-16) break;
            }
            x[i] = t;
            w[i] = 2.0 / ((1.0 - t * t) * dp * dp);
        }
    }
};

const Gauss& gauss()
{
    static const Gauss g;
    return g;
}

/// Calls node(k, w) for each quadrature node k in [0, panels · width] with its weight w: Gauss
/// panels of `width`, the first of them split, when `graded`, into GradingLevels sub-panels that
/// halve towards k = 0.
template <class Node>
void ForEachNode(long panels, double width, bool graded, Node&& node)
{
    const Gauss& g = gauss();
    for (long p = graded ? -GradingLevels : 0; p < panels; ++p) {
        double k0, dk;
        if (p < 0) {
            k0 = p == -GradingLevels ? 0.0 : std::ldexp(width, p);
            dk = std::ldexp(width, p + 1) - k0;
        } else if (p == 0) {
            continue;
        } else {
            k0 = p * width;
            dk = width;
        }
        for (int i = 0; i < GaussPoints; ++i) node(k0 + 0.5 * dk * (1.0 + g.x[i]), 0.5 * dk * g.w[i]);
    }
}

struct Mode {
    double S, T, Ud, Vd, L;
};

// The kernels of a layer: its four modes weighted by the layer's coefficients `c`.
Mode Combine(const double* c, const Mode m[4])
{
    Mode k{0, 0, 0, 0, 0};
    for (int q = 0; q < 4; ++q) {
        k.S += c[q] * m[q].S;
        k.T += c[q] * m[q].T;
        k.Ud += c[q] * m[q].Ud;
        k.Vd += c[q] * m[q].Vd;
        k.L += c[q] * m[q].L;
    }
    return k;
}

// Mode values of one layer: zb <= 0 measured from its bottom, zt >= 0 from its top.
void modes(double nu, double zb, double zt, bool growing, Mode m[4])
{
    const double kappa = 3.0 - 4.0 * nu;
    if (growing) {
        const double e = std::exp(zb);
        m[0] = {e, -e, e, -e, 0.0};
        m[1] = {(zb - 2.0 * (1.0 - nu)) * e, -(zb - (1.0 - 2.0 * nu)) * e, (zb - kappa) * e, -zb * e, -2.0 * nu * e};
    } else {
        m[0] = m[1] = {0.0, 0.0, 0.0, 0.0, 0.0};
    }
    const double e = std::exp(-zt);
    m[2] = {-e, -e, e, e, 0.0};
    m[3] = {-(zt + 2.0 * (1.0 - nu)) * e, -(zt + 1.0 - 2.0 * nu) * e, (zt + kappa) * e, zt * e, -2.0 * nu * e};
}

// J0(x) and J1(x): std::cyl_bessel_j below AsymptoticFrom (its continued fraction costs O(x)),
// Hankel's asymptotic expansion above, summed until the terms fall below 1e-17.
constexpr double AsymptoticFrom = 25.0;

void besselJ01(double x, double& j0, double& j1)
{
    if (x < AsymptoticFrom) {
        j0 = std::cyl_bessel_j(0.0, x);
        j1 = std::cyl_bessel_j(1.0, x);
        return;
    }
    double P[2] = {1.0, 1.0}, Q[2] = {0.0, 0.0};
    for (int nu = 0; nu < 2; ++nu) {
        const double mu = 4.0 * nu * nu;
        double t = 1.0;
        for (int k = 1; k < 60; ++k) {
            const double next = t * (mu - (2.0 * k - 1.0) * (2.0 * k - 1.0)) / (8.0 * k * x);
            if (std::abs(next) > std::abs(t)) break;  // the series starts to diverge
            t = next;
            const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
            (k % 2 == 0 ? P[nu] : Q[nu]) += sign * t;
            if (std::abs(t) < 1e-17) break;
        }
    }
    const double c = std::cos(x), s = std::sin(x);
    const double amp = std::sqrt(2.0 / (std::numbers::pi * x)) * std::numbers::sqrt2 / 2.0;
    // omega = x - π/4 for J0 and x - 3π/4 for J1.
    j0 = amp * (P[0] * (c + s) - Q[0] * (s - c));
    j1 = amp * (P[1] * (s - c) - Q[1] * (-s - c));
}

// J1(x)/x, finite at x = 0.
double j1Over(double x)
{
    if (x < 1e-6) return 0.5 - x * x / 16.0;
    return std::cyl_bessel_j(1.0, x) / x;
}

}  // namespace

CartesianField toCartesian(const Field& f, double phi)
{
    const double c = std::cos(phi), s = std::sin(phi);
    return {f.srr * c * c + f.stt * s * s,
            f.srr * s * s + f.stt * c * c,
            f.szz,
            (f.srr - f.stt) * s * c,
            f.srz * c,
            f.srz * s,
            f.ur * c,
            f.ur * s,
            f.uz};
}

Solution::Solution(std::vector<Layer> topDown, Load load, double a, double amplitude)
    : layers_(std::move(topDown)), load_(load), a_(a), amp_(amplitude), coatTotal_(0.0)
{
    const int n = static_cast<int>(layers_.size());
    if (n < 1 || n > MaxLayers) throw std::invalid_argument("layer count out of range");
    if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(amplitude))
        throw std::invalid_argument("contact radius must be positive");
    double depth = 0.0;
    for (int j = 0; j < n; ++j) {
        const Layer& l = layers_[j];
        if (!(l.E > 0.0) || !(l.nu > -1.0 && l.nu < 0.5)) throw std::invalid_argument("elastic constants out of range");
        if (j < n - 1 && !(l.thickness > 0.0 && std::isfinite(l.thickness)))
            throw std::invalid_argument("coating thickness must be positive");
        top_.push_back(depth);
        mu_.push_back(l.E / (2.0 * (1.0 + l.nu)));
        if (j < n - 1) depth += l.thickness;
    }
    coatTotal_ = depth;
}

double Solution::pressure(double r) const
{
    const double x = r / a_;
    switch (load_) {
    case Load::Hertz: return x < 1.0 ? amp_ * std::sqrt(1.0 - x * x) : 0.0;
    case Load::UniformDisc: return x < 1.0 ? amp_ : (x == 1.0 ? 0.5 * amp_ : 0.0);
    case Load::FlatPunch:
        if (x >= 1.0) return x == 1.0 ? HUGE_VAL : 0.0;
        return amp_ / (2.0 * std::numbers::pi * a_ * std::sqrt(a_ * a_ - r * r));
    }
    return 0.0;
}

double Solution::meanInside(double r) const
{
    const double x = r / a_;
    const double pi = std::numbers::pi;
    switch (load_) {
    case Load::Hertz:
        if (x >= 1.0) return amp_ / (3.0 * x * x);
        if (x < 1e-4) return amp_ * (0.5 - x * x / 8.0);
        // (a²/3r²)·(1 - (1 - r²/a²)^1.5), written without cancellation
        return -amp_ * std::expm1(1.5 * std::log1p(-x * x)) / (3.0 * x * x);
    case Load::UniformDisc: return x <= 1.0 ? 0.5 * amp_ : 0.5 * amp_ / (x * x);
    case Load::FlatPunch:
        if (x >= 1.0) return amp_ / (2.0 * pi * r * r);
        // (F/2πa r²)·(a - sqrt(a² - r²))
        return amp_ / (2.0 * pi * a_ * (a_ + std::sqrt(a_ * a_ - r * r)));
    }
    return 0.0;
}

double Solution::loadTransform(double k) const
{
    const double s = k * a_;
    switch (load_) {
    case Load::Hertz: {
        // ∫0^a p0 sqrt(1 - r²/a²) J0(kr) r dr = p0 a² (sin s - s cos s)/s³
        const double s2 = s * s;
        const double f =
            s < 1e-2 ? 1.0 / 3.0 - s2 / 30.0 + s2 * s2 / 840.0 : (std::sin(s) - s * std::cos(s)) / (s2 * s);
        return amp_ * a_ * a_ * f;
    }
    case Load::UniformDisc:  // p0 a J1(ka)/k
        return amp_ * a_ * a_ * j1Over(s);
    case Load::FlatPunch: {  // F sin(ka)/(2π a k)
        const double f = s < 1e-4 ? 1.0 - s * s / 6.0 : std::sin(s) / s;
        return amp_ * f / (2.0 * std::numbers::pi);
    }
    }
    return 0.0;
}

double Solution::surfacePotential(double r) const
{
    // ∫0^∞ p̄(k) J0(kr) dk = ∫0^a p(s) s G(r,s) ds with G = ∫0^∞ J0(kr) J0(ks) dk
    // = 2 K(min/max)/(π max(r,s)) (K: complete elliptic integral of the first kind, modulus).
    // With s = a sin(t) the load weight p(s) s ds is smooth in t; the logarithmic singularity
    // at s = r is handled by geometric grading towards it from both sides.
    const Gauss& g = gauss();
    const double pi = std::numbers::pi;
    auto weight = [this, pi](double t) {
        const double st = std::sin(t), ct = std::cos(t);
        switch (load_) {
        case Load::Hertz: return amp_ * a_ * a_ * st * ct * ct;
        case Load::UniformDisc: return amp_ * a_ * a_ * st * ct;
        case Load::FlatPunch: return amp_ * st / (2.0 * pi);
        }
        return 0.0;
    };
    auto integrand = [&](double t) {
        const double s = a_ * std::sin(t);
        const double hi = std::max(r, s), lo = std::min(r, s);
        if (lo >= hi) return 0.0;  // only on the singular point itself (rounding)
        return weight(t) * 2.0 * std::comp_ellint_1(lo / hi) / (pi * hi);
    };
    // Signed integral from 'from' to 'to' with nodes crowding towards 'to'.
    auto graded = [&](double from, double to) {
        double sum = 0.0, len = to - from;
        for (int level = 0; level < PotentialLevels && len != 0.0; ++level) {
            const double half = 0.5 * len;
            const double lo = to - len, mid = to - half;
            for (int i = 0; i < GaussPoints; ++i)
                sum += 0.5 * (mid - lo) * g.w[i] * integrand(lo + 0.5 * (mid - lo) * (1.0 + g.x[i]));
            len = half;
        }
        return sum;
    };
    const double tc = r < a_ ? std::asin(r / a_) : 0.5 * pi;
    return graded(0.0, tc) - graded(0.5 * pi, tc);
}

int Solution::layerAt(double z) const
{
    const int n = static_cast<int>(layers_.size());
    for (int j = 0; j < n - 1; ++j)
        if (z <= top_[j + 1]) return j;
    return n - 1;
}

void Solution::solveTransfer(double k, double* coeff, double s0, double t0) const
{
    const int n = static_cast<int>(layers_.size());
    const int N = 4 * n - 2;
    auto var = [n](int layer, int mode) { return layer < n - 1 ? 4 * layer + mode : 4 * (n - 1) + mode - 2; };

    std::array<std::array<double, MaxUnknowns + 1>, MaxUnknowns> M;
    for (int i = 0; i < N; ++i) M[i].fill(0.0);

    Mode m[4];
    // Free surface: S = -1, T = 0.
    {
        const bool finite = n > 1;
        modes(layers_[0].nu, finite ? -k * layers_[0].thickness : 0.0, 0.0, finite, m);
        for (int q = finite ? 0 : 2; q < 4; ++q) {
            M[0][var(0, q)] = m[q].S;
            M[1][var(0, q)] = m[q].T;
        }
        M[0][N] = s0;
        M[1][N] = t0;
    }
    // Interfaces: S, T, μ-scaled U and V continuous.
    for (int j = 0; j < n - 1; ++j) {
        const int row = 2 + 4 * j;
        modes(layers_[j].nu, 0.0, k * layers_[j].thickness, true, m);
        for (int q = 0; q < 4; ++q) {
            const int c = var(j, q);
            M[row][c] = m[q].S;
            M[row + 1][c] = m[q].T;
            M[row + 2][c] = m[q].Ud;
            M[row + 3][c] = m[q].Vd;
        }
        const bool finite = j + 1 < n - 1;
        const double ratio = mu_[j] / mu_[j + 1];
        modes(layers_[j + 1].nu, finite ? -k * layers_[j + 1].thickness : 0.0, 0.0, finite, m);
        for (int q = finite ? 0 : 2; q < 4; ++q) {
            const int c = var(j + 1, q);
            M[row][c] = -m[q].S;
            M[row + 1][c] = -m[q].T;
            M[row + 2][c] = -ratio * m[q].Ud;
            M[row + 3][c] = -ratio * m[q].Vd;
        }
    }
    // Gaussian elimination with partial pivoting on row pointers. The system is banded (each
    // row couples at most two neighbouring layers), so row operations stop at the pivot row's
    // last non-zero column.
    std::array<double*, MaxUnknowns> row{};
    std::array<int, MaxUnknowns> end{};
    for (int i = 0; i < N; ++i) {
        row[i] = M[i].data();
        end[i] = 0;
        for (int q = 0; q < N; ++q)
            if (M[i][q] != 0.0) end[i] = q + 1;
    }
    for (int c = 0; c < N; ++c) {
        int p = c;
        for (int i = c + 1; i < N; ++i)
            if (std::abs(row[i][c]) > std::abs(row[p][c])) p = i;
        std::swap(row[p], row[c]);
        std::swap(end[p], end[c]);
        const double* pr = row[c];
        const double piv = pr[c];
        for (int i = c + 1; i < N; ++i) {
            double* ri = row[i];
            if (ri[c] == 0.0) continue;
            const double f = ri[c] / piv;
            for (int q = c; q < end[c]; ++q) ri[q] -= f * pr[q];
            ri[N] -= f * pr[N];
            end[i] = std::max(end[i], end[c]);
        }
    }
    std::array<double, MaxUnknowns> x{};
    for (int i = N - 1; i >= 0; --i) {
        double s = row[i][N];
        for (int q = i + 1; q < end[i]; ++q) s -= row[i][q] * x[q];
        x[i] = s / row[i][i];
    }
    for (int j = 0; j < n; ++j)
        for (int q = 0; q < 4; ++q) coeff[4 * j + q] = (j == n - 1 && q < 2) ? 0.0 : x[var(j, q)];
}

Field Solution::at(double r, double z) const { return atInLayer(r, z, layerAt(z)); }

Field Solution::atInLayer(double r, double z, int j) const
{
    const int n = static_cast<int>(layers_.size());
    if (!(r >= 0.0) || !(z >= 0.0) || !std::isfinite(r) || !std::isfinite(z))
        throw std::domain_error("point outside the body");
    if (j < 0 || j >= n) throw std::domain_error("layer index out of range");

    const Layer& lay = layers_[j];
    const bool finite = j < n - 1;
    const double nu = lay.nu;
    const bool surface = (z == 0.0 && j == 0);

    // Surface: the kernels tend for k -> ∞ to those of a half-space of the top material
    // (S = -1, T = 0, λ·div = -2ν, 2μkV = -(1-2ν), 2μkU = 2(1-ν)). Their transforms follow from
    // the load alone (pressure, mean pressure inside r, surface potential); only the rest, which
    // decays like e^-(2k·h), is integrated.
    const double Linf = surface ? -2.0 * nu : 0.0;
    const double Winf = surface ? -(1.0 - 2.0 * nu) : 0.0;
    const double Uinf = surface ? 2.0 * (1.0 - nu) : 0.0;

    const double scale = std::max({r + a_, z, 2.0 * coatTotal_});
    const double width = std::numbers::pi / scale;
    double kmax = 0.0;
    if (!surface)
        kmax = DecayCut / z;
    else if (n > 1)
        kmax = DecayCut / (2.0 * layers_[0].thickness);
    const double panelsD = std::ceil(kmax / width);
    if (panelsD > MaxPanels) throw std::domain_error("point too close to the surface");
    const long panels = static_cast<long>(panelsD);

    double coeff[4 * MaxLayers];
    Mode m[4];
    double Izz = 0, Irz = 0, Irr = 0, Itt = 0, Iuz = 0, Iur = 0;
    // The first panel is graded geometrically towards k = 0: for stiff-soft stacks the transfer
    // coefficients vary there on a scale far below 1/h.
    ForEachNode(panels, width, panels > 0, [&](double k, double w) {
        const double wt = w * loadTransform(k);
        solveTransfer(k, coeff);
        modes(nu, finite ? k * (z - top_[j + 1]) : 0.0, k * (z - top_[j]), finite, m);
        const auto [S, T, Ud, Vd, L] = Combine(coeff + 4 * j, m);
        const double x = k * r;
        double J0 = 1.0, J1 = 0.0;
        if (r > 0.0) besselJ01(x, J0, J1);
        const double J1x = r > 0.0 && x >= 1e-6 ? J1 / x : 0.5 - x * x / 16.0;
        const double Lr = L - Linf, Vr = Vd - Winf;
        Izz += wt * S * J0 * k;
        Irz += wt * T * J1 * k;
        Irr += wt * ((Lr + Vr) * J0 - Vr * J1x) * k;
        Itt += wt * (Lr * J0 + Vr * J1x) * k;
        Iuz += wt * (Ud - Uinf) * J0;
        Iur += wt * Vr * J1;
    });
    Field f{};
    if (surface) {
        const double p = pressure(r), Q = meanInside(r);
        f.szz = -p;
        f.srz = 0.0;
        f.srr = -p + (1.0 - 2.0 * nu) * Q + Irr;
        f.stt = -2.0 * nu * p - (1.0 - 2.0 * nu) * Q + Itt;
        f.uz = (Uinf * surfacePotential(r) + Iuz) / (2.0 * mu_[j]);
        f.ur = (Winf * r * Q + Iur) / (2.0 * mu_[j]);
    } else {
        f.szz = Izz;
        f.srz = Irz;
        f.srr = Irr;
        f.stt = Itt;
        f.uz = Iuz / (2.0 * mu_[j]);
        f.ur = Iur / (2.0 * mu_[j]);
    }
    return f;
}

void Solution::solveShear(double k, double* coeff) const
{
    // Unknowns: E and F of every coating, F of the substrate. Rows: σzt = 1 at the surface, then
    // σzt and W (2μkW/μ) continuous at every interface.
    const int n = static_cast<int>(layers_.size());
    const int N = 2 * n - 1;
    std::array<std::array<double, 2 * MaxLayers>, 2 * MaxLayers> M{};
    auto var = [n](int layer, int mode) { return layer < n - 1 ? 2 * layer + mode : 2 * layer; };
    // Mode values (2μkW, σzt) of layer j at its top (top = true) or bottom.
    auto shear = [&](int j, bool top, int mode, double& w, double& t) {
        const bool finite = j < n - 1;
        const double h = finite ? k * layers_[j].thickness : 0.0;
        if (mode == 0) {  // growing, 1 at the layer's bottom
            const double e = finite ? std::exp(top ? -h : 0.0) : 0.0;
            w = e, t = 0.5 * e;
        } else {  // decaying, 1 at the layer's top
            const double e = top ? 1.0 : std::exp(-h);
            w = e, t = -0.5 * e;
        }
    };
    double w, t;
    for (int q = n > 1 ? 0 : 1; q < 2; ++q) {
        shear(0, true, q, w, t);
        M[0][var(0, q)] = t;
    }
    M[0][N] = 1.0;
    for (int j = 0; j < n - 1; ++j) {
        const int row = 1 + 2 * j;
        const double ratio = mu_[j] / mu_[j + 1];
        for (int q = 0; q < 2; ++q) {
            shear(j, false, q, w, t);
            M[row][var(j, q)] = t;
            M[row + 1][var(j, q)] = w;
        }
        for (int q = j + 1 < n - 1 ? 0 : 1; q < 2; ++q) {
            shear(j + 1, true, q, w, t);
            M[row][var(j + 1, q)] = -t;
            M[row + 1][var(j + 1, q)] = -ratio * w;
        }
    }
    // Gaussian elimination with partial pivoting (at most 15 unknowns).
    for (int c = 0; c < N; ++c) {
        int p = c;
        for (int i = c + 1; i < N; ++i)
            if (std::abs(M[i][c]) > std::abs(M[p][c])) p = i;
        std::swap(M[p], M[c]);
        for (int i = c + 1; i < N; ++i) {
            const double f = M[i][c] / M[c][c];
            if (f == 0.0) continue;
            for (int q = c; q <= N; ++q) M[i][q] -= f * M[c][q];
        }
    }
    std::array<double, 2 * MaxLayers> x{};
    for (int i = N - 1; i >= 0; --i) {
        double v = M[i][N];
        for (int q = i + 1; q < N; ++q) v -= M[i][q] * x[q];
        x[i] = v / M[i][i];
    }
    for (int j = 0; j < n - 1; ++j) coeff[2 * j] = x[2 * j], coeff[2 * j + 1] = x[2 * j + 1];
    coeff[2 * (n - 1)] = 0.0;
    coeff[2 * (n - 1) + 1] = x[N - 1];
}

CartesianField Solution::tangentialAt(double r, double z, int j, double phi) const
{
    const int n = static_cast<int>(layers_.size());
    if (!(r >= 0.0) || !(z > 0.0) || !std::isfinite(r) || !std::isfinite(z))
        throw std::domain_error("point not below the surface");
    if (j < 0 || j >= n) throw std::domain_error("layer index out of range");
    const bool finite = j < n - 1;
    const double nu = layers_[j].nu;
    const double scale = std::max({r + a_, z, 2.0 * coatTotal_});
    const double width = std::numbers::pi / scale;
    const double panelsD = std::ceil(DecayCut / z / width);
    if (panelsD > MaxPanels) throw std::domain_error("point too close to the surface");
    const long panels = static_cast<long>(panelsD);

    double coeff[4 * MaxLayers], sh[2 * MaxLayers];
    Mode m[4];
    // ∫Q(Vd+Wd)J0, ∫Q(Vd-Wd)J2, ∫Q·Ud·J1 (dk); ∫Q·S·J1, ∫Q(T+τ)J0, ∫Q(T-τ)J2, ∫Q(4L+3Vd+Wd)J1,
    // ∫Q(4L+Vd-Wd)J1, ∫Q(Vd-Wd)J3, ∫Q(Vd+Wd)J1 (k dk).
    double I[10] = {};
    ForEachNode(panels, width, true, [&](double k, double w) {
        const double wt = w * loadTransform(k);
        solveTransfer(k, coeff, 0.0, 1.0);
        solveShear(k, sh);
        modes(nu, finite ? k * (z - top_[j + 1]) : 0.0, k * (z - top_[j]), finite, m);
        const auto [S, T, Ud, Vd, L] = Combine(coeff + 4 * j, m);
        const double eg = finite ? std::exp(k * (z - top_[j + 1])) : 0.0, ed = std::exp(-k * (z - top_[j]));
        const double Wd = sh[2 * j] * eg + sh[2 * j + 1] * ed;
        const double tau = 0.5 * (sh[2 * j] * eg - sh[2 * j + 1] * ed);
        const double x = k * r;
        double J0 = 1.0, J1 = 0.0, J2 = 0.0, J3 = 0.0;
        if (r > 0.0) {
            besselJ01(x, J0, J1);
            if (x < AsymptoticFrom) {
                J2 = std::cyl_bessel_j(2.0, x);
                J3 = std::cyl_bessel_j(3.0, x);
            } else {  // upward recurrence, stable for orders below the argument
                J2 = 2.0 / x * J1 - J0;
                J3 = 4.0 / x * J2 - J1;
            }
        }
        I[0] += wt * (Vd + Wd) * J0;
        I[1] += wt * (Vd - Wd) * J2;
        I[2] += wt * Ud * J1;
        const double wk = wt * k;
        I[3] += wk * S * J1;
        I[4] += wk * (T + tau) * J0;
        I[5] += wk * (T - tau) * J2;
        I[6] += wk * (4.0 * L + 3.0 * Vd + Wd) * J1;
        I[7] += wk * (4.0 * L + Vd - Wd) * J1;
        I[8] += wk * (Vd - Wd) * J3;
        I[9] += wk * (Vd + Wd) * J1;
    });
    const double c1 = std::cos(phi), s1 = std::sin(phi), c2 = std::cos(2 * phi), s2 = std::sin(2 * phi);
    const double c3 = std::cos(3 * phi), s3 = std::sin(3 * phi), mu = mu_[j];
    CartesianField f{};
    f.ux = -(I[0] - I[1] * c2) / (4.0 * mu);
    f.uy = I[1] * s2 / (4.0 * mu);
    f.uz = c1 * I[2] / (2.0 * mu);
    f.szz = c1 * I[3];
    f.sxz = -0.5 * (I[4] - I[5] * c2);
    f.syz = 0.5 * I[5] * s2;
    f.sxx = 0.25 * (I[6] * c1 - I[8] * c3);
    f.syy = 0.25 * (I[7] * c1 + I[8] * c3);
    f.sxy = 0.25 * (I[9] * s1 - I[8] * s3);
    return f;
}

}  // namespace LayeredReference
