/*
 * Fits the indenter radius or a Young's modulus so that computed depths match a measured
 * load-depth curve. FromSequences or FromTextMatrix first turns measured data into points in µm
 * and mN. FitLdGraph then lets StepSearch vary the value; for each trial FitDepths computes the
 * depths at the used forces and MeanDifference reduces them to one number to be made small. With
 * several measurements averaged, BerechneEfehler searches twice more to turn the scatter in depth
 * into a half width of the value. The text functions format progress and result.
 */
#include "LoadDepthFit.h"

#include "InstrumentCalibration.h"
#include "NumberFormat.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "SeriesOrder.h"
#include "SolverServices.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace LoadDepth {

using Tensoria::Status;
using Tensoria::StatusCode;

namespace {

// Stands for a missing value: a depth not computed, a difference that cannot be formed, a half
// width not found.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Neighbouring measured points of one pool item: their contact searches try the same radii, whose
// displacements the worker keeps (see SearchContact). Fewer where that leaves workers idle: at least
// two items per worker, of four points at least.
constexpr std::size_t kMostPointsPerItem = 16, kFewestPointsPerItem = 4;
constexpr double Inf = std::numeric_limits<double>::infinity();

bool ColumnOk(const ConfigFilesUnit::TDataMatrix& d, int c) { return c >= 0 && c < d.cols(); }

// Points at or below 1 nm or 1 µN are dropped, and NaN fails the test too. Indices into the
// measured curve therefore need not equal row numbers of the source data.
void AddPoint(MeasuredCurve& mc, double h, double F)
{
    if (h > 0.001 && F > 0.001) mc.h.push_back(h), mc.F.push_back(F);
}

/// The step search with reversals: the step is divided by 10 at every reversal and the search ends
/// when it is below value / 10000. Bounded by the evaluation cap and by (0, hi); polls cancel.
struct SearchOutcome {
    Status status;
    double best = NaN, bestD = Inf;
};
// Walks in one direction while the difference shrinks and turns with a tenth of the step when it
// does not. From 10 with step 0.4 and the optimum at 10.7 it tries 10.4, 10.8 and 11.2, then goes
// back from 11.2 in steps of 0.04. It ends after three reversals, when the step 0.0004 is below a
// ten-thousandth of the value.
SearchOutcome StepSearch(double p0, double step, bool shrinkNear, double hi, int cap,
                         const std::function<double(double)>& measure, Tensoria::Feedback* feedback)
{
    SearchOutcome out;
    int evals = 0;
    bool cancelled = false;
    const auto eval = [&](double p) {
        double D = measure(p);
        ++evals;
        if (feedback) feedback->addEvaluations(1);
        if (feedback && feedback->isCanceled()) cancelled = true;
        // A failed measurement becomes infinitely bad: it cannot be the best, and the walk turns
        // away from it, whereas NaN would spoil the comparisons.
        if (!std::isfinite(D)) D = Inf;
        if (D < out.bestD) out.bestD = D, out.best = p;
        return D;
    };
    const double D0 = eval(p0);
    if (cancelled) {
        out.status = Status::Failure(StatusCode::Cancelled, evals);
        return out;
    }
    // A start already within 0.01 of the target is searched with a tenth of the step at once.
    if (shrinkNear && D0 < 0.01) step /= 10;
    double p = p0 + step;
    double D = eval(p);
    // If the first step made things worse, the walk turns round at full step size and passes p0
    // again on its way to smaller values.
    int v = D > D0 ? -1 : 1;
    double Dprev = D;
    bool converged = false;
    while (!converged && !cancelled && evals < cap) {
        const double cand = p + v * step;
        // A candidate outside (0, hi), or one less than twice the step, is not measured; the
        // search turns and shrinks the step instead. Although no evaluation is counted here, p
        // stays put while the step falls, so the loop still ends.
        if (!(cand > 0) || cand >= hi || 2 * step > cand) {
            v = -v, step /= 10;
            converged = p / 10000 > step;
            continue;
        }
        p = cand;
        D = eval(p);
        // Written as a negation so that equal values, two failed ones among them, also cause a
        // reversal.
        if (!(D < Dprev)) {
            v = -v, step /= 10;
            converged = p / 10000 > step;
        }
        // The comparison is with the point just before, not with the best one. The best is kept
        // separately in out and may differ from where the walk stops.
        Dprev = D;
    }
    if (cancelled)
        out.status = Status::Failure(StatusCode::Cancelled, evals);
    else if (!converged || !std::isfinite(out.bestD))
        out.status = Status::Failure(StatusCode::NoConvergence, evals);
    else
        out.status = Status::Success(evals);
    return out;
}

bool SphereContact(const Parameter::Model& m)
{
    return m.ContactMode == Parameter::cmContact && m.spitze == 1 && m.geo == Parameter::geSphere;
}

// Returns a reference into m, so assigning to it sets the trial value. For the modulus the caller
// must have checked that Mat holds more than m.schichten entries.
double& FitValue(Parameter::Model& m, FitParameter p)
{
    return p == FitParameter::Radius ? m.Par.radius : m.Mat[m.schichten].E;
}

/// Depth at force F on sweep sw, the radius following the radius function at measured depth x.
DepthPoint DepthAt(const ForceSweep& sw, const Parameter::Model& m, double F, double x, const RadiusFunction& rf,
                   double start)
{
    double R = m.Par.radius;
    if (rf.use) {
        R = ConfigFilesUnit::EffRadius(rf.indenter, x);
        // The radius is wanted at the depth without the indenter's flattening, but the flattening
        // needs a contact radius. A first solution at the radius for x supplies it, and the
        // corrected radius goes into the final call. If the first one fails, the uncorrected
        // radius is kept.
        const DepthPoint first = sw.At(F, R, start);
        if (first.status.ok()) R = ConfigFilesUnit::EffRadius(rf.indenter, x - sw.Flattening(F, first.a));
    }
    return sw.At(F, R, start);
}

}  // namespace

// start and end count from 1 and both belong to the range, whereas Used and Indices work with
// indices from 0.
bool UsedRange::Valid(int points) const { return period >= 1 && start >= 1 && start <= end && end <= points; }

bool UsedRange::Used(int i) const
{
    // The period is tested here, before it serves as a divisor below.
    if (i < start - 1 || i > end - 1 || period < 1) return false;
    // The first and the last point of the range are used whatever the period is.
    return i == start - 1 || i == end - 1 || (i - start) % period == 0;
}

// The indices rise, which FitDepths needs to see falling depths. The number of measured points is
// not known here, so callers check Valid or the index itself.
std::vector<int> UsedRange::Indices() const
{
    std::vector<int> out;
    if (period < 1 || start < 1 || start > end) return out;
    for (int i = start - 1; i <= end - 1; ++i)
        if (Used(i)) out.push_back(i);
    return out;
}

// Takes the first loading segment and the first unloading segment after it. Each loading point
// gets the mean of its depth and the unloading depth at the same force; where the unloading data
// do not enclose that force, the loading depth stands alone.
MeasuredCurve FromSequences(const std::vector<ConfigFilesUnit::TSequenz5>& seq, int seqN,
                            const ConfigFilesUnit::TDataMatrix& fast, const ConfigFilesUnit::TDataMatrix& calc,
                            const Parameter::TIndexType& id, int avrNumber)
{
    MeasuredCurve mc;
    const int n = std::min<int>(seqN, int(seq.size()));
    int load = -1;
    for (int k = 0; k < n && load < 0; ++k)
        if (seq[std::size_t(k)].Dtype() == ConfigFilesUnit::daLoad) load = k;
    const auto rowsOk = [&fast](int a, int e) { return a >= 0 && a <= e && e < fast.rows(); };
    if (load < 0 || !ColumnOk(fast, id.hn) || !ColumnOk(fast, id.Fn) ||
        !rowsOk(seq[std::size_t(load)].ia(), seq[std::size_t(load)].ie())) {
        mc.status = Status::Failure(StatusCode::BadInput);
        return mc;
    }
    const int ia = seq[std::size_t(load)].ia(), ie = seq[std::size_t(load)].ie();
    const auto h = [&](int r) { return fast[std::size_t(r)][std::size_t(id.hn)]; };
    const auto F = [&](int r) { return fast[std::size_t(r)][std::size_t(id.Fn)]; };
    // The deviations of averaged measurements are read at the last loading row; a missing column
    // leaves its value as it was.
    if (avrNumber > 1 && ie < calc.rows()) {
        if (ColumnOk(calc, id.sdfn)) mc.SigmaF = calc[std::size_t(ie)][std::size_t(id.sdfn)];
        if (ColumnOk(calc, id.sdhn)) mc.Sigmah = calc[std::size_t(ie)][std::size_t(id.sdhn)];
    }
    int unload = -1;
    for (int k = load + 1; k < n && unload < 0; ++k)
        if (seq[std::size_t(k)].Dtype() == ConfigFilesUnit::daUnload) unload = k;
    if (unload < 0) return mc;
    const int i1 = seq[std::size_t(unload)].ia(), i2 = seq[std::size_t(unload)].ie() - 3;
    if (!rowsOk(i1, i2)) return mc;  // fewer than 4 rows: as if there were none
    // Starts at the low-force end of the unloading and moves only towards its beginning as the
    // loading force rises. It is not reset between loading points, so the unloading rows are not
    // searched anew for each of them.
    int j = i2;
    for (int k = ia; k <= ie; ++k) {
        const double hL = h(k), FL = F(k);
        while (j > i1 && F(j) < FL) --j;
        int m = j;
        while (m < i2 && F(m) >= FL) ++m;
        double depth = hL;
        if (F(j) >= FL && FL > F(m)) {
            // Linear between the unloading rows around FL. With 6 mN at 0.30 µm, 4 mN at 0.28 µm
            // and FL = 5 this gives 0.29, and a loading depth of 0.31 makes the mean 0.30. The
            // strict test above keeps the divisor from being 0.
            const double hU = h(m) + (h(j) - h(m)) * (FL - F(m)) / (F(j) - F(m));
            depth = (hL + hU) / 2;
        }
        AddPoint(mc, depth, FL);
    }
    return mc;
}

// Column numbers in imp count from 1. If either lies outside the data, both are reset to 1 and 2
// in the caller's structure, so the caller sees which columns were read.
MeasuredCurve FromTextMatrix(const ConfigFilesUnit::TDataMatrix& data, Parameter::TImportStructure& imp)
{
    MeasuredCurve mc;
    if (data.cols() < 2) {
        mc.status = Status::Failure(StatusCode::BadInput);
        return mc;
    }
    if (imp.hColumn > data.cols() || imp.FColumn > data.cols() || imp.hColumn < 1 || imp.FColumn < 1)
        imp.hColumn = 1, imp.FColumn = 2;
    // The factors lead from internal to display units, so the data are divided by them: with a
    // length factor of 1000 a reading of 250 becomes 0.25 µm.
    const double lf = Parameter::UnitFactor(Parameter::utLength, imp.hUnitIndex);
    const double ff = Parameter::UnitFactor(Parameter::utForce, imp.FUnitIndex);
    for (int r = 0; r < data.rows(); ++r)
        AddPoint(mc, data[std::size_t(r)][std::size_t(imp.hColumn - 1)] / lf,
                 data[std::size_t(r)][std::size_t(imp.FColumn - 1)] / ff);
    return mc;
}

// Computes the depths at the used measured forces. The curve holds just those points behind an
// origin, while xf runs parallel to the measured data and keeps NaN where nothing was computed.
FitCurve FitDepths(const Parameter::Model& m, const MeasuredCurve& mc, const UsedRange& r, const RadiusFunction& rf,
                   Tensoria::Feedback* feedback, Tensoria::WorkerPool* pool)
{
    FitCurve out;
    const int n = int(std::min(mc.h.size(), mc.F.size()));
    out.xf.assign(std::size_t(n), NaN);
    Curve& c = out.curve;
    c.h = {0}, c.F = {0}, c.a = {0};
    if (!SphereContact(m) || !r.Valid(n)) {
        c.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    const std::vector<int> used = r.Indices();
    const std::size_t nu = used.size();
    const bool coated = m.schichten >= 1;
    Tensoria::WorkerPool& workers = pool ? *pool : Tensoria::WorkerPool::Shared();
    // Every point's contact search starts from its own estimate: a point depends on its own force
    // alone, and the curve is the same on any number of threads.
    std::vector<DepthPoint> points(nu);
    std::vector<unsigned char> done(nu);
    // With 8 workers, 100 points give 100 / 16 = 6 per item, 400 points give 25, cut to 16, and 20
    // points give 1, raised to 4.
    const std::size_t perItem =
        std::clamp(nu / (2 * std::size_t(workers.size())), kFewestPointsPerItem, kMostPointsPerItem);
    int order = std::max<int>(m.accuracy, 3);
    for (int pass = 0; pass < 64; ++pass) {
        // One sweep serves all workers of the pass; it is built anew for each order because the
        // order is part of the prepared set-up.
        const ForceSweep sw(m, order);
        std::fill(done.begin(), done.end(), 0);
        const std::size_t items = (nu + perItem - 1) / perItem;
        workers.Run(
            items,
            [&](std::size_t item) {
                for (std::size_t k = item * perItem; k < std::min(nu, (item + 1) * perItem); ++k) {
                    if (feedback && feedback->isCanceled()) return false;
                    const std::size_t i = std::size_t(used[k]);
                    // The measured depth enters only through the radius function; without one the
                    // depth follows from the force alone.
                    points[k] = DepthAt(sw, m, mc.F[i], mc.h[i], rf, 0);
                    done[k] = 1;
                }
                return true;
            },
            feedback);
        // The points in their order, up to the first that was not computed or failed.
        out.xf.assign(std::size_t(n), NaN);
        c = Curve{};
        c.accuracy = order;
        c.h = {0}, c.F = {0}, c.a = {0};
        double prev = 0;
        int falls = 0;
        for (std::size_t k = 0; k < nu; ++k) {
            // A gap in the points means that the run was stopped. What lies before it is returned
            // with the status Cancelled.
            if (!done[k]) {
                c.status = Status::Failure(StatusCode::Cancelled, int(k));
                return out;
            }
            const std::size_t i = std::size_t(used[k]);
            const DepthPoint& p = points[k];
            if (!p.status.ok() || !std::isfinite(p.h)) {
                c.status = Status::Failure(StatusCode::NoConvergence, int(k));
                break;
            }
            // The sample's own depth is compared here, without the indenter's share, from the
            // third used point on and with a tolerance of 1 nm.
            if (coated && k >= 2 && p.ww0 - prev < -0.001) ++falls;
            prev = p.ww0;
            out.xf[i] = p.h;
            c.h.push_back(p.h), c.F.push_back(mc.F[i]), c.a.push_back(p.a);
            c.akFull = p.a;
        }
        if (!c.status.ok() || !coated || falls <= 2) break;
        // Order 3 is the last one tried, and its curve is kept even if it still falls.
        if (--order <= 2) {
            c.accuracy = 3;
            break;
        }
    }
    return out;
}

// The root of the mean squared difference in µm: differences of 0.003 and 0.004 give about 0.0035.
// A used point without a computed depth makes the result NaN, as does a range with no point to
// compare.
double MeanDifference(const std::vector<double>& xf, const MeasuredCurve& mc, const UsedRange& r)
{
    double sum = 0;
    int count = 0;
    for (const int i : r.Indices()) {
        const std::size_t k = std::size_t(i);
        if (k >= xf.size() || k >= mc.h.size() || !(mc.h[k] > 0)) continue;
        const double d = xf[k] - mc.h[k];
        sum += d * d;
        ++count;
    }
    return count > 0 ? std::sqrt(sum / count) : NaN;
}

// The default order of the coatings: where the stack has no surface compliance in the transform
// domain (which its contacts take at every order), the order its series were tuned for.
int FitOrder(int coatings) { return coatings < 1 ? 10 : Multilayer::DefaultSeriesOrder(coatings); }

// start goes in as the first guess for the contact radius and comes back as the radius found, so
// that the next call with a similar model begins close to it. After a failure it is left alone and
// NaN is returned.
double GetFitDepth(const Parameter::Model& m, double F, double x, const RadiusFunction& rf, double& start)
{
    const ForceSweep sw(m, std::max<int>(m.accuracy, 3));
    const DepthPoint p = DepthAt(sw, m, F, x, rf, start);
    if (!p.status.ok()) return NaN;
    start = p.a;
    return p.h;
}

FitResult FitLdGraph(const Parameter::Model& m, const MeasuredCurve& mc, const FitOptions& o,
                     Tensoria::Feedback* feedback, Tensoria::WorkerPool* pool)
{
    FitResult res;
    const int n = int(std::min(mc.h.size(), mc.F.size()));
    if (!o.range.Valid(n) || !SphereContact(m) || m.Mat.size() <= m.schichten || m.Mat.empty()) {
        res.status = Status::Failure(StatusCode::BadInput);
        return res;
    }
    // Trial values are written into this copy; the caller's model stays unchanged.
    Parameter::Model work = m;
    const double p0 = FitValue(work, o.parameter);
    const double step = o.parameter == FitParameter::Radius ? m.Par.radius / 25 : m.Mat[0].E / 25;
    if (!(p0 > 0) || !(step > 0)) {
        res.status = Status::Failure(StatusCode::BadInput);
        return res;
    }
    // Runs once per trial value. The best curve is kept along the way, so it need not be computed
    // again after the search.
    const auto measure = [&](double p) {
        FitValue(work, o.parameter) = p;
        FitCurve fc = FitDepths(work, mc, o.range, o.radiusFunction, feedback, pool);
        const double D = fc.curve.status.ok() ? MeanDifference(fc.xf, mc, o.range) : NaN;
        // A tie keeps the earlier curve, by the same rule as StepSearch, so res.best belongs to
        // the value the search returns.
        if (std::isfinite(D) && !(D >= res.D)) res.D = D, res.best = std::move(fc);
        if (o.onStep && std::isfinite(D)) o.onStep(p, D);
        return D;
    };
    // Must be set before the search starts, as measure compares each difference with it.
    res.D = Inf;
    const SearchOutcome s =
        StepSearch(p0, step, o.parameter == FitParameter::Modulus, 1000 * p0, o.maxSteps, measure, feedback);
    res.status = s.status;
    res.value = s.best;
    res.D = s.bestD;
    if (!res.status.ok() || o.avrNumber <= 1) return res;
    // After the search the copy holds the last value tried, which need not be the best.
    FitValue(work, o.parameter) = s.best;
    const FitResult e = BerechneEfehler(work, mc, o, feedback);
    // A range that cannot be found leaves the fitted value standing, without its half width.
    res.halfWidth = e.status.ok() ? e.halfWidth : NaN;
    // A stop during the error search is passed on, though the fitted value and its curve stay in
    // the result.
    if (e.status.code == StatusCode::Cancelled) res.status = e.status;
    return res;
}

// Finds the values of the parameter at which the depth under the last used force equals the
// greatest measured depth less and plus the scatter. Half the distance between the two values is
// the half width: 390 and 410 give 10.
FitResult BerechneEfehler(const Parameter::Model& fitted, const MeasuredCurve& mc, const FitOptions& o,
                          Tensoria::Feedback* feedback)
{
    FitResult res;
    const int n = int(std::min(mc.h.size(), mc.F.size()));
    if (!o.range.Valid(n) || !SphereContact(fitted) || fitted.Mat.size() <= fitted.schichten) {
        res.status = Status::Failure(StatusCode::BadInput);
        return res;
    }
    const double t = Calculations::FStudent(o.avrNumber);
    const double hmax = *std::max_element(mc.h.begin(), mc.h.begin() + n);
    const double F = mc.F[std::size_t(o.range.end - 1)];
    Parameter::Model work = fitted;
    double p = FitValue(work, o.parameter);
    double bound[2] = {NaN, NaN};
    // hmax = 0.5, t = 2 and Sigmah = 0.01 give the target depths 0.48 and 0.52 µm.
    const double bounds[2] = {hmax - t * mc.Sigmah, hmax + t * mc.Sigmah};
    // A scatter as large as the depth itself would ask for a depth of 0 or less, which no contact
    // has. The negated test also catches NaN.
    if (!(bounds[0] > 0) || !std::isfinite(bounds[1])) {
        res.status = Status::Failure(StatusCode::BadInput);
        return res;
    }
    for (int b = 0; b < 2; ++b) {
        const double hb = bounds[b];
        const double step = o.parameter == FitParameter::Radius ? fitted.Par.radius / 50 : fitted.Mat[0].E / 25;
        // Each bound begins without a guess; from then on GetFitDepth carries the contact radius
        // from trial to trial.
        double start = 0;
        const auto measure = [&](double v) {
            FitValue(work, o.parameter) = v;
            return std::fabs(GetFitDepth(work, F, hb, o.radiusFunction, start) - hb);
        };
        const SearchOutcome s =
            StepSearch(p, step, o.parameter == FitParameter::Modulus, 1000 * p, o.maxSteps, measure, feedback);
        if (!s.status.ok()) {
            res.status = s.status;
            return res;
        }
        // The value found for the lower depth is also where the search for the upper one starts.
        bound[b] = p = s.best;
    }
    res.status = Status::Success();
    res.halfWidth = std::fabs(bound[1] - bound[0]) / 2;
    return res;
}

// The value follows the display units only for the radius; the modulus stays in GPa. The
// difference is shown in nm whatever the length unit, hence the factor 1000 from µm.
QStringList FitProgressLines(FitParameter parameter, double value, double D, const Parameter::Model& m)
{
    namespace R = RessourceStringUnit;
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    const auto general = [sep](double v) { return NumberFormat::FormatGeneral(v, 4, 0, sep); };
    const int il = std::clamp<int>(m.BasicUnits.iLength, 0, int(Parameter::LengthFak.size()) - 1);
    const double lf = Parameter::LengthFak[std::size_t(il)];
    const QString lu = Parameter::LengthUnit[std::size_t(il)];
    const QString first =
        parameter == FitParameter::Modulus
            ? R::AllResults_Es_D + QStringLiteral(":\t   ") + general(value) + QStringLiteral("\tGPa")
            : QStringLiteral("Radius:\t   ") + general(value * lf) + QStringLiteral(" \t") + lu;
    return {first, R::GraphWindow_MeanDiff + QStringLiteral("\t  ") + general(D * 1000) + QStringLiteral(" \tnm")};
}

QStringList FitTextLines(const FitResult& r, const FitOptions& o, const Parameter::Model& m)
{
    namespace R = RessourceStringUnit;
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    const auto general = [sep](double v, int digits) { return NumberFormat::FormatGeneral(v, digits, 0, sep); };
    const QString dash = QStringLiteral("\u2013");
    const int il = std::clamp<int>(m.BasicUnits.iLength, 0, int(Parameter::LengthFak.size()) - 1);
    const int iF = std::clamp<int>(m.BasicUnits.iForce, 0, int(Parameter::ForceFak.size()) - 1);
    const double lf = Parameter::LengthFak[std::size_t(il)], ff = Parameter::ForceFak[std::size_t(iF)];
    const QString lu = Parameter::LengthUnit[std::size_t(il)], fu = Parameter::ForceUnit[std::size_t(iF)];
    const bool fitted = r.status.ok();
    // A half width is shown only for averaged measurements; if its search failed, a dash takes its
    // place.
    const bool band = fitted && o.avrNumber > 1;
    QStringList out;
    if (o.parameter == FitParameter::Modulus) {
        QString line = R::AllResults_Es_D + QStringLiteral(": ");
        line += fitted ? general(r.value, 5) : QStringLiteral("no fit");
        if (band) line += QStringLiteral(" \u00b1") + (std::isfinite(r.halfWidth) ? general(r.halfWidth, 4) : dash);
        out << (fitted ? line + QStringLiteral(" GPa") : line);
    } else {
        QString line = QStringLiteral("Radius:\t");
        line += fitted ? NumberFormat::FormatFixed(r.value * lf, 3, sep) : QStringLiteral("no fit");
        if (band)
            line += QStringLiteral(" \u00b1") +
                    (std::isfinite(r.halfWidth) ? NumberFormat::FormatFixed(r.halfWidth * lf, 4, sep) : dash);
        out << (fitted ? line + u' ' + lu : line);
    }
    out << R::GraphWindow_MeanDiff + QStringLiteral(":   ") + (std::isfinite(r.D) ? general(r.D * 1000, 4) : dash) +
               QStringLiteral("\tnm");
    // The stiffness and exponent come from the best computed curve, not from the measured points.
    const PowerLaw p = FitPowerLaw(r.best.curve.h, r.best.curve.F, r.best.curve.akFull);
    const bool stiff = p.St > 0;
    // The same depth as hc in TextLines, with a dash when the power law gave no stiffness to
    // divide by.
    const QString hc = stiff ? general((p.hmax - 0.75 * p.Fmax / p.St) * lf, 5) : dash;
    out << R::AllResults_hc + QStringLiteral(":\t") + hc + u' ' + lu;
    out << R::Config_Stiffness + QStringLiteral(":    \t") + (stiff ? general(p.St * ff / lf, 5) : dash) + u' ' + fu +
               u'/' + lu;
    out << R::General_Exponent + QStringLiteral(":     \t") + general(p.mm, 5);
    return out;
}

}  // namespace LoadDepth
