#include "ProfileStress.h"

#include "AccuracyCheck.h"
#include "FindMinMax.h"
#include "InputRanges.h"
#include "LoadCase.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "WorkerPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

namespace Profile {

namespace {

using Tensoria::Status;
using Tensoria::StatusCode;

// Halvings of the force at most: each shrinks the contact by 2^(1/3), so 200 cover any contact.
constexpr int kMaxHalvings = 200;

// Start points of the searches: minimum x, maximum x, minimum depth, maximum depth (µm).
struct StartPoints {
    double minX, maxX, minZ, maxZ;
};

StartPoints StartsFor(std::uint8_t stress, double a)
{
    switch (stress) {
    case 1:
    case 10: return {a / 4, -1.1 * a, 0, 0};
    case 2:
    case 11: return {-0.03, 0.03, 0, 2 * a};
    case 3:
    case 12: return {-0.03, -2.5 * a, 0, 0};
    case 4:
    case 21: return {-1.1 * a, -1.1 * a, 0, 0};
    case 5:
    case 22: return {0.9 * a, -0.9 * a, a / 3, a / 3};
    case 6:
    case 23: return {0.01, -2.5 * a, a / 2, 0};
    case 7:
    case 8: return {-0.01 - a, a + 0.01, 0, 0};
    case 9:
    case 16: return {-2.5 * a - 0.01, -0.01, 2.5 * a + 0.01, 0};
    case 13:
    case 17: return {2 * a, -0.05, a / 8, a / 1.5};
    case 14: return {-0.01, -2 * a, 0, 0};
    case 18: return {-0.01, a + 0.01, 0, 0};
    case 19: return {-0.01, 0.01, 0, a / 2};
    case 20: return {-0.01, a, a / 3, 0.01};
    case 24: return {2.5 * a, -0.1, a / 3, a / 3};
    case 25: return {2.5 * a, -0.01, a / 3, 0};
    default: return {0, 0, 0, 0};
    }
}

// Interface depths of the model's stack, µm: hh[k] the bottom of layer k (k >= 1), hh[n + 1] = 0.
std::vector<double> InterfaceDepths(const Parameter::Model& m)
{
    const int n = m.schichten;
    std::vector<double> hh(std::size_t(n) + 2, 0.0);
    double depth = 0;
    for (int k = n; k >= 1; --k) {
        depth += std::size_t(k) < m.Dicken.size() ? m.Dicken[k] : 0.0;
        hh[k] = depth;
    }
    return hh;
}

bool UsableModel(const Parameter::Model& m)
{
    return m.geo == Parameter::geSphere && m.schichten <= 3 && m.Mat.size() > m.schichten &&
           m.Dicken.size() > m.schichten && InputRanges::StackWithin(m);
}

// Which searches run: all of them, or only the one a result row stores.
struct Only {
    int layer = -1;  // -1: every layer and both extrema
    bool minimum = true;
};

// The columns of a layer's coarse grid within [xmin, xmax]: those of the strength tools' searches
// near the contact, then steps growing by half out to both ends of the range.
std::vector<double> Columns(double a, double xmin, double xmax)
{
    std::vector<double> x = Tools::LayerGridColumns(a);
    const double last = 3.5 * a;
    for (double c = 1.5 * last; c < std::max(-xmin, xmax); c *= 1.5) x.push_back(-c), x.push_back(c);
    x.push_back(xmin), x.push_back(xmax);
    return x;
}

// Both extrema of every layer for the evaluator of one load case with contact radius a (or only
// the one asked for: each search is independent of the others, so its value is the same). Each
// layer is sampled on a coarse grid of the field and the grid's best points refined, the start
// points of the table among them, so that a maximum at a coating's bottom or at the contact edge is
// found wherever a local climb from one start would stop.
Status ExtremaOf(const FindMinMax::BatchEvaluator& eval, const Parameter::Model& m, double a, double xmin, double xmax,
                 std::vector<double>& vmin, std::vector<double>& vmax, Tensoria::Feedback* feedback, Only only = {})
{
    const int n = m.schichten;
    const std::vector<double> hh = InterfaceDepths(m);
    const StartPoints sp = StartsFor(m.stress, a);
    vmin.assign(std::size_t(n) + 1, 0.0);
    vmax.assign(std::size_t(n) + 1, 0.0);
    FindMinMax::GlobalControl control;
    control.columns = Columns(a, xmin, xmax);
    control.toleranceX = 1e-6 * a;
    if (feedback) control.cancelled = [feedback] { return feedback->isCanceled(); };
    const double dX = (xmax - xmin) / 100;
    for (int k = n; k >= 0; --k) {
        if (only.layer >= 0 && k != only.layer) continue;
        // The substrate down to 3 contact radii below its top, as the strength tools take it: under
        // a stiff coating its largest stresses lie deeper than one.
        const double top = hh[k + 1], bottom = k > 0 ? hh[k] : hh[1] + 3 * a;
        const FindMinMax::TSearchRect rect{xmin, top, xmax, bottom};
        control.toleranceZ = 1e-6 * std::min(a, bottom - top);
        for (const bool max : {false, true}) {
            if (only.layer >= 0 && max == only.minimum) continue;
            const double x0 = max ? sp.maxX : sp.minX, z0 = max ? sp.maxZ : sp.minZ;
            double sx = x0 + dX < xmax ? x0 + dX : x0 - dX;
            double sz = 1.05 * z0;
            if (k > 0) {
                const double dY = (hh[k] - hh[k + 1]) / 100;
                sz = z0 + dY < hh[k] ? z0 + dY : z0 - dY;
            }
            const std::array<double, 2> start{sx, sz};
            const FindMinMax::GlobalResult r = FindMinMax::FindGlobalExtremum(eval, rect, max, {&start, 1}, control);
            if (r.status == FindMinMax::srCancelled) return Status::Failure(StatusCode::Cancelled);
            if (!std::isfinite(r.value)) return Status::Failure(StatusCode::NoConvergence);
            (max ? vmax : vmin)[std::size_t(k)] = r.value;
        }
    }
    return Status::Success();
}

// The evaluator of the load case par on model m in contact mode, with the contact radius found
// (and the force halved while the contact exceeds 0.49 of the radius).
struct LocalCase {
    Status status;
    double ak = 0;
    FindMinMax::BatchEvaluator plain;                          // hydrostatic part kept
    std::function<double(double, double, double)> withOption;  // the model's SubtractHyd applied
};

LocalCase ContactOf(const Parameter::Model& m, const Parameter::Paramtyp& par)
{
    LocalCase out;
    if (m.schichten == 0) {
        const NoLayer::Setup base(par, m.Mat[0].E, m.Ind.E, m.Mat[0].n, m.Ind.n,
                                  NoLayer::IntStressProfile::FromModel(m));
        NoLayer::ContactResult r = base.WithContact(1, par.Fn, par.radius);
        out.status = r.status;
        if (!r.status.ok()) return out;
        const double R = par.radius;
        if (r.ak > 0.49 * R) {
            double F = par.Fn;
            for (int k = 0; k < kMaxHalvings; ++k) {
                F /= 2;
                NoLayer::ContactResult h = base.WithContact(1, F, R);
                if (!h.status.ok()) break;
                if (h.ak < 0.25 * R) {
                    r = std::move(h);
                    break;
                }
            }
        }
        out.ak = r.ak;
        const auto s = std::make_shared<const NoLayer::Setup>(std::move(r.setup));
        const std::uint8_t stress = m.stress;
        const bool subtract = m.SubtractHyd;
        out.plain = [s, stress](std::span<const double> r, std::span<const double> z, std::span<const double> f,
                                std::span<double> v) {
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = s->Value(1, stress, r[i], z[i], f[i], false);
        };
        out.withOption = [s, stress, subtract](double r, double z, double f) {
            return s->Value(1, stress, r, z, f, subtract);
        };
        return out;
    }
    Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(m);
    in.par = par;
    in.spitze = 1;
    in.mode = Parameter::cmContact;
    const Multilayer::Setup built = Multilayer::BuildSetup(in);
    Multilayer::ContactCheckResult r = Multilayer::CheckContact(built, par, Parameter::cmContact);
    out.status = r.status;
    if (!r.status.ok()) return out;
    out.ak = r.par.ak;
    std::shared_ptr<const Multilayer::Setup> s = std::move(r.setup);
    // The field the graph and the table show for the same stack and load: the self-check's.
    const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(*s);
    if (!checked.status.ok()) {
        out.status = checked.status;
        return out;
    }
    s = checked.setup;
    const std::uint8_t stress = m.stress;
    const bool subtract = m.SubtractHyd;
    // Points at one depth share its row, points at one radius its factors (as in the maps).
    out.plain = [s, stress, ctx = std::make_shared<Multilayer::FieldContext>()](
                    std::span<const double> r, std::span<const double> z, std::span<const double> f, std::span<double> v) {
        Multilayer::Values(*s, *ctx, stress, false, r, z, f, v);
    };
    out.withOption = [s, stress, subtract](double r, double z, double f) {
        thread_local Multilayer::FieldContext ctx;
        return s->Value(ctx, stress, r, z, f, subtract);
    };
    return out;
}

void SearchRange(const Parameter::Model& m, double ak, double& xmin, double& xmax)
{
    if (m.AutoRange && m.KoordinateType != Parameter::koZyl) {
        xmin = -m.TimesContact * ak;
        xmax = m.TimesContact * ak;
    } else {
        xmin = m.Pmin.X;
        xmax = m.Pmax.X;
    }
}

// The stress part of a point; storedOnly: a layer search runs only the search whose value is stored.
Status StressOfPoint(const Parameter::Model& m, const TPointGeometry& g, const TStressChoice& choice, TPointStress& out,
                     Tensoria::Feedback* feedback, bool storedOnly)
{
    if (!UsableModel(m) || !(g.Reff > 0) || !std::isfinite(g.Reff) || !(g.Fn > 0) || !std::isfinite(g.Fn) ||
        !std::isfinite(g.Ft))
        return Status::Failure(StatusCode::BadInput);
    if (choice.searchInLayer && choice.layer > int(m.schichten)) return Status::Failure(StatusCode::BadInput);
    Parameter::Paramtyp par = m.Par;
    par.radius = g.Reff;
    par.Fn = g.Fn;
    par.Ft = g.Ft;
    par.my = choice.friction + g.Ft / g.Fn;
    const LocalCase c = ContactOf(m, par);
    if (!c.status.ok()) return c.status;
    if (!std::isfinite(c.ak) || !(c.ak > 0)) return Status::Failure(StatusCode::NoConvergence);
    out.ak = c.ak;
    if (choice.searchInLayer) {
        double xmin = 0, xmax = 0;
        SearchRange(m, c.ak, xmin, xmax);
        const int layer = choice.layer < 0 ? 0 : choice.layer;
        const Only only = storedOnly ? Only{layer, choice.minimum} : Only{};
        const Status st = ExtremaOf(c.plain, m, c.ak, xmin, xmax, out.vmin, out.vmax, feedback, only);
        if (!st.ok()) return st;
        const std::size_t k = std::size_t(layer);
        out.value = choice.minimum ? out.vmin[k] : out.vmax[k];
    } else {
        const double y = m.aPos.Y;
        const double r = std::hypot(choice.posX, y), f = std::atan2(y, choice.posX);
        out.value = c.withOption(r, choice.posZ, f);
    }
    return std::isfinite(out.value) ? Status::Success() : Status::Failure(StatusCode::NoConvergence);
}

}  // namespace

Status PointStress(const Parameter::Model& m, const TPointGeometry& g, const TStressChoice& choice, TPointStress& out)
{
    return StressOfPoint(m, g, choice, out, nullptr, false);
}

Status CalculationRun(std::span<const double> x, std::span<const double> y, const Parameter::Model& m,
                      const TStressChoice& choice, std::vector<TResultRow>& rows, Tensoria::Feedback* feedback,
                      Tensoria::WorkerPool* pool)
{
    const std::size_t n = x.size();
    if (y.size() != n || n < std::size_t(MinProfilePoints) || !UsableModel(m))
        return Status::Failure(StatusCode::BadInput);
    if (choice.searchInLayer && choice.layer > int(m.schichten)) return Status::Failure(StatusCode::BadInput);
    rows.assign(n, TResultRow{});
    // A point not computed (a stopped run) keeps no position: nothing of it is shown.
    for (std::size_t i = 1; i + 1 < n; ++i) rows[i][0] = std::numeric_limits<double>::quiet_NaN();
    const double R = m.Par.radius, a = m.Par.ak, F = m.Par.Fn;
    Tensoria::WorkerPool& workers = pool ? *pool : Tensoria::WorkerPool::Shared();
    return workers.Run(
        n - 2,
        [&](std::size_t item) {
            const int i = int(item) + 1;
            TResultRow& row = rows[std::size_t(i)];
            row[0] = x[std::size_t(i)];
            TPointGeometry g;
            if (!SurfaceRadiusCalculation(x, y, i, R, a, F, g).ok()) return true;
            row[1] = g.Reff, row[2] = g.Fn, row[3] = g.Ft, row[4] = g.Ratio;
            TPointStress s;
            const Status st = StressOfPoint(m, g, choice, s, feedback, true);
            // A point left by a Stop is unfinished: it is not drawn, and the run reports Cancelled.
            if (st.code == StatusCode::Cancelled) {
                row = TResultRow{std::numeric_limits<double>::quiet_NaN()};
                return false;
            }
            if (st.ok()) row[5] = s.ak, row[6] = s.value;
            return true;
        },
        feedback);
}

}  // namespace Profile
