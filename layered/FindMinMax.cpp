#include "FindMinMax.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Crack.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "fmath.h"
#include "matrices.h"
#include "optim.h"

namespace FindMinMax {

namespace {

using Parameter::Tschnitt;

struct Cancelled {};
// The quantity was not finite at a point of the rectangle: no extremum can be trusted.
struct NonFinite {};

// The solver point (r, z, f) of plane point (x1, x2) of a rectangle, at the fixed third coordinate
// b. In a plane through the depth the rectangle spans one layer: its bounds are the layer's
// interfaces, where the stresses jump. A point on a bound is evaluated a hair inside, so that it
// takes this layer's side and never the neighbour's. Coordinates below 1e-5 are taken at 1e-5.
void SolverPoint(Tschnitt schnitt, const TSearchRect& rect, double b, double x1, double x2, double& r, double& z,
                 double& f)
{
    if (schnitt != Parameter::XY && schnitt != Parameter::RF) {
        const double top = rect.t + 1e-9 * std::max(1.0, std::fabs(rect.t));
        const double bottom = rect.b - 1e-9 * std::max(1.0, std::fabs(rect.b));
        if (top < bottom) {
            if (x2 == rect.t) x2 = top;
            if (x2 == rect.b) x2 = bottom;
        }
    }
    if (std::fabs(x1) < 1e-5) x1 = 1e-5;
    if (std::fabs(x2) < 1e-5) x2 = 1e-5;
    switch (schnitt) {
    case Parameter::YZ:
        r = std::sqrt(b * b + x1 * x1);
        z = x2;
        f = fmath::ArcTan2(x1, b);
        break;
    case Parameter::XY:
        r = std::sqrt(x1 * x1 + x2 * x2);
        z = b;
        f = fmath::ArcTan2(x2, x1);
        break;
    case Parameter::RZ:
        r = x1;
        z = x2;
        f = b;
        break;
    case Parameter::FZ:
        r = b;
        z = x2;
        f = x1;
        break;
    case Parameter::RF:
        r = x1;
        z = b;
        f = x2;
        break;
    default:
        r = std::sqrt(x1 * x1 + b * b);
        z = x2;
        f = fmath::ArcTan2(b, x1);
        break;
    }
}

// One search: the rectangle, the plane, the evaluation count and the best point evaluated.
struct Search {
    const PointEvaluator& eval;
    Tschnitt schnitt;
    TSearchRect rect;
    bool amax;
    double b;  // fixed third coordinate
    const SearchControl* control = nullptr;
    int count = 0;
    bool haveBest = false;
    double bestV = 0, bestX1 = 0, bestX2 = 0;  // objective sign (negated for a maximum)

    double Value(double x1, double x2)
    {
        const bool outside = rect.l > x1 || x1 > rect.r || rect.t > x2 || x2 > rect.b;
        if (outside) {
            if (x1 <= rect.l) x1 = rect.l;
            if (x1 >= rect.r) x1 = rect.r;
            if (x2 <= rect.t) x2 = rect.t;
            if (x2 >= rect.b) x2 = rect.b;
        }
        const double px1 = x1, px2 = x2;
        double r, z, f;
        SolverPoint(schnitt, rect, b, x1, x2, r, z, f);
        const double value = eval(r, z, f);
        ++count;
        if (!std::isfinite(value) && control) throw NonFinite{};  // a search stops; the bare objective reports it
        double v = amax ? -value : value;
        if (std::isfinite(v) && (!haveBest || v < bestV)) {
            haveBest = true;
            bestV = v;
            bestX1 = px1;
            bestX2 = px2;
        }
        if (outside) v = v > 0 ? v * 10 + 1e-5 : v * 0.1 + 1e-5;
        if (control) {
            if (count >= control->maxEvaluations) throw Cancelled{};
            if (control->progress && !control->progress(count)) throw Cancelled{};
        }
        return v;
    }
};

}  // namespace

PointEvaluator ModelEvaluator(std::uint8_t aStress)
{
    return [aStress, layered = Multilayer::CurrentShared()](double r, double z, double f) {
        using namespace Parameter;
        double value = 0;
        if (schichten == 0) NoLayer::GetValueNL(spitze, aStress, r, z, f, false, value);
        if (geo == gePCrack) Crack::GetValuePCrack(aStress, r, z, f, false, value);
        if (schichten > 0 && (geo == geSphere || geo == gePunch)) {
            thread_local Multilayer::FieldContext ctx;
            value = Multilayer::Value(*layered, ctx, aStress, r, z, f, false);
        }
        return value;
    };
}

PointEvaluator SetupEvaluator(std::shared_ptr<const Multilayer::Setup> setup, std::uint8_t aStress)
{
    return [aStress, setup = std::move(setup)](double r, double z, double f) {
        thread_local Multilayer::FieldContext ctx;
        return Multilayer::Value(*setup, ctx, aStress, r, z, f, false);
    };
}

int FindMinimum(std::uint8_t aStress, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max, double bpos,
                double& xpos, double& zpos, double& value, int& evaluations, const SearchControl& control)
{
    return FindMinimum(ModelEvaluator(aStress), cschnitt, Rect, max, bpos, xpos, zpos, value, evaluations, control);
}

double GetStressValue(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                      double bpos, double x1, double x2)
{
    Search s{eval, cschnitt, Rect, max, std::fabs(bpos) < 1e-5 ? 1e-5 : bpos};
    return s.Value(x1, x2);
}

int FindMinimum(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                double bpos, double& xpos, double& zpos, double& value, int& evaluations, const SearchControl& control)
{
    Search s{eval, cschnitt, Rect, max, std::fabs(bpos) < 1e-5 ? 1e-5 : bpos, &control};
    const TSearchRect& q = s.rect;
    int status = srNotConverged;
    const auto takeBest = [&] {
        if (s.haveBest) {
            value = s.bestV;
            xpos = s.bestX1;
            zpos = s.bestX2;
        } else {
            value = std::numeric_limits<double>::quiet_NaN();
        }
    };
    try {
        const optim::TFuncNVar func = [&s](const TDMathVector& X) { return s.Value(X[0], X[1]); };
        TDMathVector V;
        matrices::DimVector(V, 1);
        V[0] = xpos;
        V[1] = zpos;
        TMatrix H_inv;
        matrices::DimMatrix(H_inv, 1, 1);
        double fmin = 0;
        int res =
            optim::Simplex(func, V, 0, 1, control.simplexIter, control.tolerance > 0 ? control.tolerance : 1e-6, fmin);
        if (res == 0) {
            status = srConverged;
            value = fmin;
            xpos = V[0];
            zpos = V[1];
        } else {
            // No converged point yet: start from the best one evaluated (never from a made-up 0 at the origin).
            takeBest();
            res = optim::BFGS(func, optim::NumGradient, V, 0, 1, control.bfgsIter, 1e-6, fmin, H_inv);
            if (res != 0)
                res = optim::Marquardt(func, optim::NumHessGrad, V, 0, 1, control.marquardtIter, 1e-5, fmin, H_inv);
            if (res == 0) {
                status = srConverged;
                if (fmin < value) {
                    value = fmin;
                    xpos = V[0];
                    zpos = V[1];
                }
            }
        }
        // A penalised end point outside the rectangle is never better than the best point inside.
        if (s.haveBest && s.bestV < value) takeBest();

        double cc = 0;  // the fixed plane coordinate of the current edge search
        const fmath::TFunc funcX = [&s, &cc](double X) { return s.Value(X, cc); };
        const fmath::TFunc funcZ = [&s, &cc](double X) { return s.Value(cc, X); };
        const auto edge = [&](bool alongX, double constant, double tol) {
            cc = constant;
            double A, B;
            if (alongX) {
                A = xpos <= q.l ? q.l : xpos - (xpos - q.l) * 0.2;
                B = xpos >= q.r ? q.r : xpos + (q.r - xpos) * 0.2;
            } else {
                A = zpos <= q.t ? q.t : zpos - (zpos - q.t) * 0.2;
                B = zpos >= q.b ? q.b : zpos + (q.b - zpos) * 0.2;
            }
            double apos = 0, emin = 0;
            const int r =
                optim::GoldSearch(alongX ? funcX : funcZ, A, B, control.edgeIter, tol, apos, emin, control.tolerance);
            if (r == 0 && emin < value) {
                value = emin;
                (alongX ? xpos : zpos) = apos;
            }
        };
        if (xpos <= q.l + 5e-5) edge(false, q.l + 5e-5, 1e-5);
        if (xpos >= q.r - 5e-5) edge(false, q.r - 5e-5, 1e-5);
        if (zpos <= q.t + 5e-4) edge(true, q.t + 5e-5, 1e-6);
        if (zpos >= q.b - 5e-4) edge(true, q.b - 5e-5, 1e-5);
        if (s.haveBest && s.bestV < value) takeBest();
    } catch (const Cancelled&) {
        status = srCancelled;
        takeBest();
    } catch (const NonFinite&) {
        status = srNotConverged;
        takeBest();
    }
    // The objective is evaluated on the rectangle only, so that is where the reported point lies.
    const auto into = [](double v, double a, double b) {
        const double lo = std::min(a, b), hi = std::max(a, b);
        return lo <= hi ? std::clamp(v, lo, hi) : v;  // a NaN bound clamps nothing
    };
    xpos = into(xpos, q.l, q.r);
    zpos = into(zpos, q.t, q.b);
    if (max) value = -value;
    if (std::fabs(xpos) < 5e-5) xpos = 0;
    if (std::fabs(zpos) < 5e-5) zpos = 0;
    evaluations = s.count;
    return status;
}

GlobalResult FindGlobalExtremum(const BatchEvaluator& eval, const TSearchRect& q, bool max,
                                std::span<const std::array<double, 2>> starts, const GlobalControl& c)
{
    GlobalResult out;
    out.value = std::numeric_limits<double>::quiet_NaN();
    if (!eval || !(q.l <= q.r) || !(q.t <= q.b)) return out;
    constexpr double b = 1e-5;  // the plane y = 0, taken at 1e-5 as FindMinimum takes it
    constexpr double worst = -std::numeric_limits<double>::infinity();
    const double sign = max ? 1 : -1;  // the objective sign × value is maximised
    bool stopped = false, capped = false;
    double bestV = worst, bestX = 0, bestZ = 0;
    std::vector<double> R, Z, F, V;
    // Evaluates the plane points (px, pz), each clamped onto the rectangle, into pv (the objective;
    // -inf where the value is not finite). False, nothing evaluated, when cancelled or over budget.
    const auto run = [&](std::vector<double>& px, std::vector<double>& pz, std::vector<double>& pv) {
        if (c.cancelled && c.cancelled()) return stopped = true, false;
        if (out.evaluations + int(px.size()) > c.maxEvaluations) return capped = true, false;
        const std::size_t n = px.size();
        R.resize(n), Z.resize(n), F.resize(n);
        V.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            px[i] = std::clamp(px[i], q.l, q.r);
            pz[i] = std::clamp(pz[i], q.t, q.b);
            SolverPoint(Parameter::XZ, q, b, px[i], pz[i], R[i], Z[i], F[i]);
            // The surface itself: a contact edge puts a kink there that fades within a small depth.
            if (pz[i] == q.t && q.t <= 0) Z[i] = 0;
        }
        eval(R, Z, F, V);
        out.evaluations += int(n);
        pv.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            pv[i] = std::isfinite(V[i]) ? sign * V[i] : worst;
            if (pv[i] > bestV) bestV = pv[i], bestX = px[i], bestZ = pz[i];
        }
        return true;
    };

    // The coarse grid: the columns inside the rectangle; depths from top to bottom, closer towards
    // both (where surfaces and interfaces bend the field most).
    std::vector<double> xs;
    for (const double x : c.columns)
        if (x >= q.l && x <= q.r) xs.push_back(x);
    if (xs.empty()) xs = {q.l, 0.5 * (q.l + q.r), q.r};
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    const int nz = q.b > q.t ? std::max(c.rows, 2) : 1;
    std::vector<double> zs(std::size_t(nz), q.t);
    for (int i = 1; i < nz; ++i)
        zs[std::size_t(i)] =
            i == nz - 1 ? q.b : q.t + (q.b - q.t) * 0.5 * (1 - std::cos(std::numbers::pi * i / (nz - 1)));
    const std::size_t nx = xs.size();
    std::vector<double> gx, gz, gv;
    for (const double z : zs)
        for (const double x : xs) gx.push_back(x), gz.push_back(z);
    if (!run(gx, gz, gv)) {
        out.status = stopped ? srCancelled : srNotConverged;
        return out;
    }

    // Candidates: the start points, then the grid's local extrema, best first; each with the steps
    // of the grid around it.
    struct Candidate {
        double x, z, v, hx, hz;
    };
    const auto gap = [](const std::vector<double>& v, std::size_t i) {
        const double below = i > 0 ? v[i] - v[i - 1] : 0, above = i + 1 < v.size() ? v[i + 1] - v[i] : 0;
        return std::max(below, above);
    };
    std::vector<Candidate> local;
    for (std::size_t i = 0; i < std::size_t(nz); ++i)
        for (std::size_t k = 0; k < nx; ++k) {
            const double v = gv[i * nx + k];
            if (v == worst) continue;
            bool peak = true;
            for (int di = -1; di <= 1 && peak; ++di)
                for (int dk = -1; dk <= 1 && peak; ++dk) {
                    const long ii = long(i) + di, kk = long(k) + dk;
                    if ((di || dk) && ii >= 0 && ii < nz && kk >= 0 && kk < long(nx))
                        peak = gv[std::size_t(ii) * nx + std::size_t(kk)] <= v;
                }
            if (peak) local.push_back({xs[k], zs[i], v, gap(xs, k), gap(zs, i)});
        }
    std::stable_sort(local.begin(), local.end(), [](const Candidate& a, const Candidate& b) { return a.v > b.v; });
    if (local.size() > std::size_t(std::max(c.candidates, 1))) local.resize(std::size_t(std::max(c.candidates, 1)));
    std::vector<Candidate> candidates;
    const double hx0 = nx > 1 ? (xs.back() - xs.front()) / double(nx - 1) : q.r - q.l;
    const double hz0 = nz > 1 ? (q.b - q.t) / double(nz - 1) : 0;
    if (!starts.empty()) {
        std::vector<double> sx, sz, sv;
        for (const auto& p : starts) sx.push_back(p[0]), sz.push_back(p[1]);
        if (!run(sx, sz, sv)) {
            out.status = stopped ? srCancelled : srNotConverged;
            return out.x = bestX, out.z = bestZ, out.value = sign * bestV, out;
        }
        for (std::size_t i = 0; i < sx.size(); ++i)
            if (sv[i] != worst) candidates.push_back({sx[i], sz[i], sv[i], hx0, hz0});
    }
    candidates.insert(candidates.end(), local.begin(), local.end());

    // Pattern search: the eight neighbours at the current steps; a better one moves the centre, none
    // halves the steps, until both are within the tolerances. First every candidate to a
    // sixty-fourth of its grid steps, then those within 1 % of the best to the tolerances.
    bool unfinished = false;
    std::vector<double> px, pz, pv;
    const auto refine = [&](Candidate& cd, double minX, double minZ) {
        for (int step = 0; step < 400; ++step) {
            if (cd.hx <= minX && cd.hz <= minZ) return true;
            px.clear(), pz.clear();
            for (int i = -1; i <= 1; ++i)
                for (int k = -1; k <= 1; ++k)
                    if (i || k) {
                        const double x = std::clamp(cd.x + k * cd.hx, q.l, q.r), z = std::clamp(cd.z + i * cd.hz, q.t, q.b);
                        if (x != cd.x || z != cd.z) px.push_back(x), pz.push_back(z);
                    }
            if (px.empty()) return true;
            if (!run(px, pz, pv)) return false;
            std::size_t bestI = 0;
            for (std::size_t i = 1; i < pv.size(); ++i)
                if (pv[i] > pv[bestI]) bestI = i;
            if (pv[bestI] > cd.v) {
                cd.x = px[bestI], cd.z = pz[bestI], cd.v = pv[bestI];
            } else {
                if (cd.hx > minX) cd.hx *= 0.5;
                if (cd.hz > minZ) cd.hz *= 0.5;
            }
        }
        return false;
    };
    const double tolX = std::max(c.toleranceX, 1e-12), tolZ = std::max(c.toleranceZ, 1e-12);
    for (Candidate& cd : candidates) {
        if (!refine(cd, std::max(cd.hx / 64, tolX), std::max(cd.hz / 64, tolZ))) unfinished = true;
        if (stopped || capped) break;
    }
    double lead = worst;
    for (const Candidate& cd : candidates) lead = std::max(lead, cd.v);
    for (Candidate& cd : candidates) {
        if (stopped || capped) break;
        if (cd.v < lead - 0.01 * std::fabs(lead)) continue;
        if (!refine(cd, tolX, tolZ)) unfinished = true;
    }
    out.x = bestX, out.z = bestZ;
    out.value = bestV == worst ? std::numeric_limits<double>::quiet_NaN() : sign * bestV;
    out.status = stopped ? srCancelled : (unfinished || capped || bestV == worst) ? srNotConverged : srConverged;
    return out;
}

}  // namespace FindMinMax
