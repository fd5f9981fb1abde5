/*
 * Computes the depth of an indenter over a series of forces, on a bare or a coated sample, and
 * evaluates the resulting curve. ForceSweep prepares from a copy of the model what the force does
 * not change, and its At solves one force; SweepForces spreads the forces over a worker pool,
 * collects the points in force order and may repeat the pass at a lower series order. ModelCurve
 * joins the two and adds the error estimate. Evaluate then derives the power law and the work from
 * the curve, and TextLines formats them. Lengths stay in µm and forces in mN until ToDisplay or
 * TextLines applies the display factors.
 */
#include "LoadDepth.h"

#include "AccuracyCheck.h"
#include "FitMath.h"
#include "InputRanges.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "NumberFormat.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "SolverServices.h"
#include "TransformField.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace LoadDepth {

using Tensoria::Status;
using Tensoria::StatusCode;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Decides between the two solvers: true leads At into the Multilayer branch, false into NoLayer,
// which reads only the first material.
bool Coated(const Parameter::Model& m) { return m.schichten >= 1 && (m.spitze == 1 || m.spitze == 2); }

}  // namespace

// State shared by the threads that call At. After the constructor only punch changes, and only
// under the mutex made, so the rest is read without a lock.
struct ForceSweep::Impl {
    Parameter::Model model;
    bool coated = false;
    bool pressure = false;
    Multilayer::SetupInput input;
    Multilayer::Setup base;
    /// A punch's field, the one its depths come from: its contact radius is the punch's whatever
    /// the force, so that one evaluator serves every point.
    mutable std::mutex made;
    mutable std::shared_ptr<const Multilayer::TransformField> punch;

    /// Set-up s with the field a punch's depths come from (the same as its field's, the graph's).
    void WithPunchField(Multilayer::Setup& s) const
    {
        // The kept field is tried first, and a new one is built only when UsableTransform rejects
        // it for this set-up. The lock is held during the building, so threads arriving together
        // wait for one field and do not each build their own.
        if (s.spitze != Tensoria::Punch) return;
        const std::lock_guard lock(made);
        s.transform = punch;
        if (!Multilayer::UsableTransform(s)) {
            punch = Multilayer::TransformFieldOf(s);
            s.transform = punch;
        }
    }
};

ForceSweep::ForceSweep(const Parameter::Model& m, int order)
{
    auto d = std::make_shared<Impl>();
    d->model = m;
    // Cleared in the copy, so the caller's model keeps its value. Both branches of At start from
    // this copy and therefore work without Ft.
    d->model.Par.Ft = 0;
    d->coated = Coated(m);
    d->pressure = m.ContactMode == Parameter::cmPressure;
    if (d->coated) {
        d->input = Multilayer::SetupInput::FromModel(d->model);
        d->input.accuracy = order;
        // The impact gives one point whatever the force: the curve is a contact curve.
        if (d->input.mode == Parameter::cmImpact) d->input.mode = Parameter::cmContact;
        // This set-up serves the contact searches at every force. Under a given pressure At builds
        // its own from input instead, because the load is part of that set-up.
        d->base = Multilayer::BuildSetup(d->input);
    }
    d_ = std::move(d);
}

// Solves one force without changing the prepared data, so threads may call it at once. The caller
// must look at status before using the depths: a failure can leave them at 0 or only partly
// filled.
DepthPoint ForceSweep::At(double F, double R, double start) const
{
    DepthPoint p;
    const Parameter::Model& m = d_->model;
    if (!d_->coated) {
        Parameter::Paramtyp par = m.Par;
        par.Fn = F;
        par.radius = R;
        if (m.Mat.empty()) {
            p.status = Status::Failure(StatusCode::BadInput);
            return p;
        }
        // This first set-up comes straight from the parameters with F and R put in. In pressure
        // mode it is used as it is; otherwise WithContact finds the contact for F and R, and its
        // set-up replaces this one.
        NoLayer::Setup s(par, m.Mat[0].E, m.Ind.E, m.Mat[0].n, m.Ind.n, NoLayer::IntStressProfile::FromModel(m));
        if (!s.status()) {
            p.status = s.status();
            return p;
        }
        if (!d_->pressure) {
            const NoLayer::ContactResult c = s.WithContact(m.spitze, F, R);
            if (!c.status.ok()) {
                p.status = c.status;
                return p;
            }
            s = c.setup;
        }
        const NoLayer::Depths dd = s.Depth(m.spitze);
        p.ww0 = dd.ww0;
        // The total depth adds the indenter's own share to that of the sample. FitDepths looks at
        // ww0 alone when it counts falling depths, so both are kept.
        p.h = dd.ww0 + dd.wwi0;
        p.a = s.ContactRadius();
        p.status = dd.status;
        return p;
    }
    Multilayer::Setup s;
    if (d_->pressure) {
        // A copy is changed, as the prepared input is shared with other threads.
        Multilayer::SetupInput in = d_->input;
        in.par.Fn = F;
        in.par.radius = R;
        s = Multilayer::BuildSetup(in);  // the series come from the cache: only the load is new
        p.a = in.par.ak;
    } else {
        const Multilayer::ContactResult c = Multilayer::SearchContact(d_->base, F, R, start);
        if (!c.status.ok()) {
            p.status = c.status;
            return p;
        }
        s = c.setup;
        p.a = c.ak;
    }
    d_->WithPunchField(s);
    // A punch takes its depths from the transform field, so without one there is nothing to
    // compute from and the point counts as not converged.
    if (s.spitze == Tensoria::Punch && !s.transform) {
        p.status = Status::Failure(StatusCode::NoConvergence);
        return p;
    }
    Multilayer::Depths dd;
    p.status = Multilayer::SurfaceDepths(s, dd);
    p.ww0 = dd.ww0;
    // The indenter's share is added only when the solver reports that it has one.
    p.h = dd.ww0 + (dd.indenter ? dd.wwi0 : 0);
    return p;
}

// Repeats the contact search for one load and compares independent results for it. It returns 0
// where no estimate can be formed, such as without coatings or after a failed search, and 1, an
// error of 100 %, where the contact has no usable depths.
double ForceSweep::EstimatedError(double F, double R) const
{
    if (!d_->coated) return 0;
    Multilayer::Setup s;
    if (d_->pressure) {
        Multilayer::SetupInput in = d_->input;
        in.par.Fn = F;
        in.par.radius = R;
        s = Multilayer::BuildSetup(in);
    } else {
        const Multilayer::ContactResult c = Multilayer::SearchContact(d_->base, F, R, 0);
        if (!c.status.ok()) return 0;
        s = c.setup;
    }
    if (!s.valid()) return 0;
    // A punch's depths are those of its field: that field's estimate, as the graph's.
    if (s.spitze == Tensoria::Punch) return Multilayer::SelfChecked(s).estimate;
    // A contact the stack's surface compliance does not take has no depths (SurfaceDepths refuses it).
    if (!Multilayer::ExactSurface(s, s.ak0 * s.ifak)) return 1;
    // The depths from the stack's surface compliance: against those of the field summed in the
    // transform domain at that contact (the same transfer solution, summed apart), its residuals and
    // the contact condition with its displacements. Where the evaluator refuses the contact, the
    // compliance stands alone.
    Multilayer::Depths own;
    if (!Multilayer::SurfaceDepths(s, own).ok()) return 0;
    // The field is attached only after own has been computed, so own still rests on the set-up as
    // the contact step left it.
    s.transform = Multilayer::TransformFieldOf(s);
    if (!s.transform) return 0;
    Multilayer::Depths field;
    // The negated comparison also catches NaN, and it keeps the division below away from 0.
    if (!Multilayer::FieldNormalDepths(s, field).ok() || !(std::fabs(field.ww0) > 0)) return 1;
    // Both differences are taken relative to the field's ww0: with own.ww0 = 1.02, field.ww0 =
    // 1.00 and equal wwa the mismatch is 0.02.
    const double mismatch =
        std::max(std::fabs(own.ww0 - field.ww0), std::fabs(own.wwa - field.wwa)) / std::fabs(field.ww0);
    return std::max({Multilayer::MeasureResiduals(s).estimate(), Multilayer::ContactRadiusEstimate(s), mismatch});
}

double ForceSweep::Flattening(double F, double a) const
{
    const Parameter::Materialtyp3& ind = d_->model.Ind;
    if (!(a > 0) || !(ind.E > 0)) return 0;
    // mN/µm² equals GPa, so the result is in µm without a factor. F = 100, a = 1, n = 0.07 and E =
    // 1140 give 75 * 0.9951 / 1140, about 0.065 µm.
    return 0.75 * F / a * (1 - ind.n * ind.n) / ind.E;
}

namespace {

// Consecutive forces of one pool item: their contact searches try the same radii, whose
// displacements the worker keeps (see SearchContact).
constexpr std::size_t kForcesPerItem = 16;

}  // namespace

// Each pass computes all the forces at one series order, then walks through them in order to build
// the curve. Only that second, single-threaded walk decides about failures and falling depths, so
// the order in which the workers finish does not matter.
Curve SweepForces(const Parameter::Model& m, const PointAt& at, Tensoria::Feedback* feedback,
                  Tensoria::WorkerPool* pool)
{
    Curve c;
    const bool coated = Coated(m);
    const bool pressure = m.ContactMode == Parameter::cmPressure;
    const int n = std::max(1, m.LinePoints);
    const double dF = m.Par.Fn / n;
    // The floor keeps the force positive even when the model's normal force is 0.
    const auto force = [dF](int i) { return std::max(i * dF, 1e-6); };
    Tensoria::WorkerPool& workers = pool ? *pool : Tensoria::WorkerPool::Shared();
    std::vector<DepthPoint> points(std::size_t(n) + 1);
    // One byte per point, not vector<bool>: its packed bits would make threads that mark
    // neighbouring points write to the same memory.
    std::vector<unsigned char> done(std::size_t(n) + 1);
    int order = std::max<int>(m.accuracy, 3);
    const double start = pressure ? m.Par.ak : 0.0;
    for (int pass = 0; pass < 64; ++pass) {  // the order only falls: at most accuracy - 2 passes
        // Marks of the pass before must go, or after a stop its points would be taken for points
        // of this order.
        std::fill(done.begin(), done.end(), 0);
        // Rounded up so that the rest gets an item too: 50 forces give 4 items, covering 1 to 16,
        // 17 to 32, 33 to 48 and 49 to 50.
        const std::size_t items = (std::size_t(n) + kForcesPerItem - 1) / kForcesPerItem;
        workers.Run(
            items,
            [&](std::size_t item) {
                const int first = 1 + int(item * kForcesPerItem);
                const int last = std::min(n, first + int(kForcesPerItem) - 1);
                for (int i = first; i <= last; ++i) {
                    if (feedback && feedback->isCanceled()) return false;
                    points[std::size_t(i)] = at(order, force(i), start);
                    done[std::size_t(i)] = 1;
                }
                return true;
            },
            feedback);
        // The points in force order, up to the first that was not computed or failed.
        c = Curve{};
        c.accuracy = order;
        c.h.reserve(std::size_t(n) + 1), c.F.reserve(std::size_t(n) + 1), c.a.reserve(std::size_t(n) + 1);
        // The origin is put in by hand; index 0 of points is never computed.
        c.h.push_back(0), c.F.push_back(0), c.a.push_back(0);
        int falls = 0;
        for (int i = 1; i <= n; ++i) {
            if (!done[std::size_t(i)]) {
                // The points before the gap are returned, even if workers had already finished
                // some behind it.
                c.status = Status::Failure(StatusCode::Cancelled, i - 1);
                return c;
            }
            const DepthPoint& p = points[std::size_t(i)];
            if (!p.status.ok() || !std::isfinite(p.h)) {
                c.status = Status::Failure(StatusCode::NoConvergence, i);
                break;
            }
            // A fall counts from the third force on and only beyond 0.001 µm (1 nm), so small
            // numerical noise does not lower the order.
            if (coated && i >= 3 && p.h - c.h.back() < -0.001) ++falls;
            c.h.push_back(p.h), c.F.push_back(force(i)), c.a.push_back(p.a);
            c.akFull = p.a;
        }
        if (!c.status.ok() || !coated || falls <= 2) break;
        // With accuracy 5 the passes run at 5, 4 and 3. If the curve at 3 still falls, it is kept,
        // as there is no lower order to try.
        if (--order <= 2) {
            c.accuracy = 3;
            break;
        }
    }
    if (c.status.ok() && feedback) feedback->setProgress(100);
    return c;
}

Curve ModelCurve(const Parameter::Model& m, Tensoria::Feedback* feedback, Tensoria::WorkerPool* pool)
{
    // No curve of a crack, nor of a material outside the range (never of another material), nor of
    // coatings under a cone or a point force (never of the substrate alone).
    if (m.geo == Parameter::gePCrack || !InputRanges::StackWithin(m) || InputRanges::CoatedTipRefused(m)) {
        Curve c;
        c.status = Status::Failure(StatusCode::BadInput);
        return c;
    }
    // The prepared solver of the pass's series order, made by the first point that asks (the full
    // load) and replacing that of the pass before.
    std::mutex made;
    // No order is negative, so the first point always builds a sweep.
    int built = -1;
    std::shared_ptr<const ForceSweep> current;
    const PointAt at = [&](int order, double F, double start) {
        std::shared_ptr<const ForceSweep> sweep;
        {
            // The lock covers the building and the copying of the pointer, not the solving. The
            // copy keeps the sweep alive for this point whatever current is set to later.
            const std::lock_guard lock(made);
            if (order != built) current = std::make_shared<const ForceSweep>(m, order), built = order;
            sweep = current;
        }
        return sweep->At(F, m.Par.radius, start);
    };
    // Once this returns, current holds the sweep of the last pass, whose order is that of the
    // curve, so the estimate below fits the curve.
    Curve c = SweepForces(m, at, feedback, pool);
    // The estimate of the depths at full load, of the pass's field.
    if (c.status.ok() && current && c.F.size() > 1) c.estimatedError = current->EstimatedError(c.F.back(), m.Par.radius);
    return c;
}

bool Curve::accuracyWarning() const { return estimatedError > Multilayer::kAccuracyWarningLimit; }

DisplayPoints ToDisplay(const Curve& c, const Parameter::Model& m)
{
    DisplayPoints d;
    const double lf = Parameter::UnitFactor(Parameter::utLength, m.BasicUnits.iLength);
    const double ff = Parameter::UnitFactor(Parameter::utForce, m.BasicUnits.iForce);
    const std::size_t n = std::min({c.h.size(), c.F.size(), c.a.size()});
    d.x.resize(n), d.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The normalized value is a ratio of two lengths and takes no unit factor. At the origin
        // the contact radius is 0, and the point is set to 0 instead of dividing.
        d.x[i] = m.Normalized ? (c.a[i] > 0 ? c.h[i] / c.a[i] : 0) : c.h[i] * lf;
        d.y[i] = c.F[i] * ff;
    }
    return d;
}

// Fits a straight line to the logarithms and takes the slope of the power law at hmax as the
// stiffness. The maxima are filled in even when the fit fails, while St then stays 0 and mm 1.5.
PowerLaw FitPowerLaw(std::span<const double> h, std::span<const double> F, double ak)
{
    PowerLaw r;
    const std::size_t n = std::min(h.size(), F.size());
    if (n < 2) return r;
    r.hmax = *std::max_element(h.begin(), h.begin() + std::ptrdiff_t(n));
    r.Fmax = *std::max_element(F.begin(), F.begin() + std::ptrdiff_t(n));
    std::size_t start = 0;
    while (start < n && !(F[start] > 0.2 * r.Fmax)) ++start;
    // Reached when no force is positive, since then none exceeds a fifth of the maximum.
    if (start >= n) return r;
    std::vector<double> lx(n), ly(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The floor keeps the logarithm finite at the origin, which is converted with the rest
        // although the fit starts later.
        lx[i] = std::log(std::max(h[i], 1e-5));
        ly[i] = std::log(std::max(F[i], 1e-5));
    }
    FitMath::TMyDoubleArray yf;
    FitMath::TCoefficientArray ci;
    double adif = 0, mdif = 0;
    int imdif = 0, npar = 0;
    bool io = false;
    const int ie = int(n) - 1;
    FitMath::FitArray(lx, ly, int(start), ie, 1, yf, adif, mdif, imdif, npar, ci, io);
    if (!io || imdif > ie || ci.size() < 2 || !std::isfinite(ci[0]) || !std::isfinite(ci[1])) return r;
    const double c0 = ci[0], m = ci[1];
    // The derivative of exp(c0) * h^m at hmax. F = 100 h^1.5 with hmax = 0.25 gives 100 * 1.5 *
    // 0.5 = 75 mN/µm. Above 230 the exponential would pass about 1e100, so St is left at 0 and the
    // fit counts as failed.
    if (c0 <= 230) r.St = std::exp(c0) * m * std::pow(r.hmax, m - 1);
    if (!std::isfinite(r.St) || r.St <= 1e-8) {
        r.St = 0;
        return r;
    }
    r.ok = true;
    r.mm = m > 1.01 ? m : 1.5;
    r.Ec = ak > 0 ? r.St / (2 * ak) : 0;
    // St is above 1e-8 here, so the division holds. With Fmax = 12.5 and St = 75 the tangent from
    // 0.25 µm meets the axis at about 0.083 µm.
    r.hr = r.hmax - r.Fmax / r.St;
    return r;
}

double ElasticWork(std::span<const double> h, std::span<const double> F)
{
    double w = 0;
    const std::size_t n = std::min(h.size(), F.size());
    // The points (0, 0), (0.1, 10) and (0.2, 30) give 0.5 + 2 = 2.5 nJ. A step back in depth
    // counts negative, and fewer than two points give 0.
    for (std::size_t i = 1; i < n; ++i) w += 0.5 * (F[i] + F[i - 1]) * (h[i] - h[i - 1]);
    return w;
}

Evaluation Evaluate(const Curve& c)
{
    Evaluation e;
    e.ak = c.akFull;
    e.fit = FitPowerLaw(c.h, c.F, c.akFull);
    e.We = ElasticWork(c.h, c.F);
    // After a failed fit this is the factor for the default exponent 1.5.
    e.epsilon = Calculations::Epsilon(e.fit.mm);
    return e;
}

QStringList TextLines(const Evaluation& e, const Parameter::Model& m)
{
    namespace R = RessourceStringUnit;
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    const auto num = [sep](double v) { return NumberFormat::FormatGeneral(v, 5, 0, sep); };
    const QString dash = QStringLiteral("\u2013");
    // Clamping the unit indices keeps a value outside the tables from reading past their ends.
    const int il = std::clamp<int>(m.BasicUnits.iLength, 0, int(Parameter::LengthFak.size()) - 1);
    const int iF = std::clamp<int>(m.BasicUnits.iForce, 0, int(Parameter::ForceFak.size()) - 1);
    const int iE = std::clamp<int>(m.BasicUnits.iEnergy, 0, int(Parameter::EnergyFak.size()) - 1);
    const double lf = Parameter::LengthFak[std::size_t(il)], ff = Parameter::ForceFak[std::size_t(iF)];
    const QString lu = Parameter::LengthUnit[std::size_t(il)], fu = Parameter::ForceUnit[std::size_t(iF)];
    const PowerLaw& p = e.fit;
    const bool stiff = p.St > 0;
    const double h = p.hmax, F = p.Fmax;
    // hmax = 0.25, Fmax = 12.5 and St = 75 give 0.25 - 0.125 = 0.125 µm, thus a ratio to h of 0.5.
    // The line below does the same with the factor that follows from the exponent.
    const double hc = stiff ? h - 0.75 * F / p.St : 0;
    const double hce = stiff ? h - e.epsilon * F / p.St : 0;
    const auto ratio = [&](double v) { return stiff && h > 0 ? num(v / h) : dash; };
    QStringList out;
    out << QStringLiteral("Max. ") + R::AllResults_F + QStringLiteral(":\t") + num(F * ff) + u' ' + fu;
    out << QStringLiteral("Max. ") + R::AllResults_h + QStringLiteral(":\t") + num(h * lf) + u' ' + lu;
    out << R::AllResults_hc + QStringLiteral(":\t") + (stiff ? num(hc * lf) : dash) + u' ' + lu;
    out << QStringLiteral("hc/h:       \t") + ratio(hc);
    out << R::Config_Stiffness + QStringLiteral(":    \t") + (stiff ? num(p.St * ff / lf) : dash) + u' ' + fu + u'/' +
               lu;
    out << R::General_Exponent + QStringLiteral(":     \t") + num(p.mm);
    out << QStringLiteral("Ec:                  \t") + (stiff ? num(p.Ec) : dash) + QStringLiteral(" GPa");
    const double ef = Parameter::EnergyFak[std::size_t(iE)];
    out << QStringLiteral("Elast. ") + R::AllResults_E + QStringLiteral(": \t") + num(e.We * ef) + u' ' +
               Parameter::EnergyUnit[std::size_t(iE)];
    out << R::AllResults_a + QStringLiteral(":\t") + num(e.ak * lf) + u' ' + lu;
    // The size test comes before the access, and a thickness of 0 drops the line instead of
    // dividing by it.
    if (m.schichten >= 1 && m.Dicken.size() > m.schichten && m.Dicken[m.schichten] > 0)
        out << QStringLiteral("a/t-ratio:         \t") + num(e.ak / m.Dicken[m.schichten]);
    out << QStringLiteral("epsilon:           \t") + num(e.epsilon);
    out << QStringLiteral("hc(evar)/h:    \t") + ratio(hce);
    return out;
}

}  // namespace LoadDepth
