/*
 * Improves sampled per-layer extrema by evaluating the field between the samples, and turns
 * positions on a line or plane into solver points. RefineLine climbs along the line with Climb and
 * updates the record as it goes. RefineMap first runs a minimum and a maximum search for each
 * present layer on the worker pool, then merges the better results into the record on the calling
 * thread. Both report their evaluations in the status. ExtremaRows reads the refined record
 * afterwards, and the remaining functions serve the cursor and the position steps without any
 * shared state.
 */
#include "LayerExtrema.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Crack.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "WorkerPool.h"

namespace LayerExtrema {

using Parameter::Model;
using Parameter::Tschnitt;

namespace {

// Strict comparison: an equal value is no improvement, so a climb stops on a plateau, and a NaN
// candidate always loses.
bool Better(double candidate, double best, bool max) { return max ? candidate > best : candidate < best; }

// Decade step search for one extremum inside [lo, hi] from position p with its sampled value v:
// passes of step s0, s0/10, s0/100, each walking while the value improves, first in the direction
// that improves. A trial beyond the range is taken at the range's end once; a trial that leaves
// the position unchanged ends the pass. Only improvements move, so the end is the best point seen.
struct Climb {
    const LineValue& value;
    const Control& control;
    int evaluations = 0;
    bool capped = false, cancelled = false;

    double Eval(double u)
    {
        // Counted twice on purpose: the local count goes into the returned status, the feedback's
        // count is shared with other work.
        ++evaluations;
        if (control.feedback) control.feedback->addEvaluations(1);
        return value(u);
    }

    void Run(double lo, double hi, double s0, bool max, double& p, double& v)
    {
        // Written in the negative so that NaN bounds or a NaN step are refused as well as an empty
        // range.
        if (!(lo <= hi) || !(s0 > 0)) return;
        // A sampled point outside the layer's climbing range (on an interface) starts at the range's
        // end with its own value, so that position and value stay a pair.
        const double start = std::clamp(p, lo, hi);
        // A non-finite value is evaluated anew too, because no trial could ever beat a NaN.
        if (start != p || !std::isfinite(v)) {
            p = start;
            v = Eval(p);
        }
        int dir = +1;
        // With s0 = 1 the passes use 1, 0.1 and 0.01; the next step, 0.001, is under the bound of
        // 0.005. The bound lies well between two steps, so rounding in the division cannot add or
        // drop a pass.
        for (double s = s0; s > s0 / 200; s /= 10) {
            bool movedOnce = false;
            // The direction flips only after an attempt without progress. A successful one breaks
            // out first, so the next finer pass starts in the direction that last worked.
            for (int attempt = 0; attempt < 2 && !movedOnce; ++attempt, dir = -dir) {
                for (int step = 0;; ++step) {
                    if (control.feedback && control.feedback->isCanceled()) {
                        cancelled = true;
                        return;
                    }
                    // The position reached is kept and the finer passes still run; the flag only
                    // makes RefineLine report NoConvergence.
                    if (step >= control.stepsPerPass) {
                        capped = true;
                        break;
                    }
                    const double t = std::clamp(p + dir * s, lo, hi);
                    if (t == p) break;  // refused: the position lies at the end of the range
                    const double tv = Eval(t);
                    if (!Better(tv, v, max)) break;
                    p = t;
                    v = tv;
                    movedOnce = true;
                }
                if (movedOnce) break;
            }
        }
    }
};

double Coordinate(const Parameter::TPosition& p, int axis)
{
    switch (axis) {
    case 0: return p.X;
    case 1: return p.Y;
    case 2: return p.Z;
    case 3: return p.R;
    default: return p.F;
    }
}

// The line coordinate per schnitt: X, Y, Z, R, F, Z.
int LineAxis(Tschnitt s)
{
    static constexpr int axis[] = {0, 1, 2, 3, 4, 2};
    // A value beyond RF is read as the first entry, X, which keeps the index inside the table.
    return axis[s <= Parameter::RF ? s : 0];
}

// On these two the line runs through the depth and may cross several layers; every other line
// stays at one depth.
bool DepthLine(Tschnitt s) { return s == Parameter::XY || s == Parameter::RF; }

// Depth grows downwards, so a layer's top is the smaller number. Past the end of hh the top is the
// surface at 0, and the bottom is so deep that the caller's own limit decides.
double LayerTop(const Model& m, int k) { return std::size_t(k + 1) < m.hh.size() ? m.hh[k + 1] : 0; }
double LayerBottom(const Model& m, int k) { return std::size_t(k) < m.hh.size() ? m.hh[k] : 1e12; }

Point FromCartesian(double x, double y, double z) { return {std::hypot(x, y), z, std::atan2(y, x)}; }

}  // namespace

void LinePoint(const Model& m, double u, double& r, double& z, double& f)
{
    // The Cartesian cases convert to polar coordinates: on an X line with aPos.Y = 4, u = 3 gives
    // r = 5 and the angle atan2(4, 3).
    const Parameter::TPosition& a = m.aPos;
    switch (m.schnitt) {
    case Parameter::XZ: r = std::hypot(u, a.Y), z = a.Z, f = std::atan2(a.Y, u); break;
    case Parameter::YZ: r = std::hypot(a.X, u), z = a.Z, f = std::atan2(u, a.X); break;
    case Parameter::XY: r = std::hypot(a.X, a.Y), z = u, f = std::atan2(a.Y, a.X); break;
    case Parameter::RZ: r = u, z = a.Z, f = a.F; break;
    case Parameter::FZ: r = a.R, z = a.Z, f = u; break;
    case Parameter::RF: r = a.R, z = u, f = a.F; break;
    }
}

LineValue LineEvaluator(const Model& m, FindMinMax::PointEvaluator point)
{
    // The model is copied into the function, so the evaluator stays valid when the caller's model
    // changes or goes away.
    return [m = m, point = std::move(point)](double u) {
        double r = 0, z = 0, f = 0;
        LinePoint(m, u, r, z, f);
        return point(r, z, f);
    };
}

Tensoria::Status RefineLine(const Model& m, const LineValue& value, Record& rec, const Control& c)
{
    const int axis = LineAxis(m.schnitt);
    const double lo = Coordinate(m.Pmin, axis), hi = Coordinate(m.Pmax, axis);
    if (m.LinePoints < 2 || !(lo < hi) || !value) return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    // A tenth of the sample spacing: 101 points over 0..100 are 1 apart, so the climb starts with
    // 0.1 and its last pass uses 0.001.
    const double s0 = (hi - lo) / (m.LinePoints - 1) / 10;
    std::vector<int> layers;
    if (DepthLine(m.schnitt)) {
        for (int k = 0; k <= m.schichten; ++k)
            if (rec.present(k)) layers.push_back(k);
    } else {
        // A lateral line lies at one depth, so it has one layer to refine: the lowest present
        // index. ExtremaRows picks its layer the same way.
        for (int k = 0; k <= m.schichten; ++k)
            if (rec.present(k)) {
                layers.push_back(k);
                break;
            }
    }
    if (layers.empty()) return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);

    Climb climb{value, c};
    for (std::size_t i = 0; i < layers.size() && !climb.cancelled; ++i) {
        const int k = layers[i];
        // A lateral line keeps the full plotted range. The top coating has no interface above it
        // and needs no gap there. If a layer lies outside the plotted depths, the range comes out
        // empty and Run returns without touching the record.
        double a = lo, b = hi;
        if (DepthLine(m.schnitt)) {
            // Inside the layer, 1e-8 µm off its interfaces, and inside the plotted depths.
            a = std::max(lo, k == m.schichten ? LayerTop(m, k) : LayerTop(m, k) + 1e-8);
            b = std::min(hi, LayerBottom(m, k) - 1e-8);
        }
        // Position and value are passed by reference, so improvements stay in the record even when
        // the refinement is cancelled or capped later.
        climb.Run(a, b, s0, true, rec.pmaxX[k], rec.vmax[k]);
        climb.Run(a, b, s0, false, rec.pminX[k], rec.vmin[k]);
        if (c.feedback) c.feedback->setProgress(100.0 * double(i + 1) / double(layers.size()));
    }
    if (climb.cancelled) return Tensoria::Status::Failure(Tensoria::StatusCode::Cancelled, climb.evaluations);
    if (climb.capped) return Tensoria::Status::Failure(Tensoria::StatusCode::NoConvergence, climb.evaluations);
    return Tensoria::Status::Success(climb.evaluations);
}

Tensoria::Status RefineMap(const Model& m, const FindMinMax::PointEvaluator& eval, Record& rec, const Control& c)
{
    if (!eval) return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    // Each search gets a copy of the same evaluator. Holding eval by reference is enough, as the
    // factory is used only during this call.
    return RefineMap(m, Results::EvaluatorFactory([&eval] { return eval; }), rec, c);
}

Tensoria::Status RefineMap(const Model& m, const Results::EvaluatorFactory& factory, Record& rec, const Control& c)
{
    using namespace Parameter;
    // Plane coordinates p, q (axis indices) and the constant third coordinate.
    struct PlaneAxes {
        int p, q;
        bool vertical;
    };
    // Indexed by schnitt, so the rows must keep the order of the enumeration. The numbers are
    // Coordinate's axis indices; in a vertical plane the second coordinate is the depth.
    static constexpr PlaneAxes kPlanes[] = {{0, 2, true}, {1, 2, true}, {0, 1, false},
                                            {3, 2, true}, {4, 2, true}, {3, 4, false}};
    const Tschnitt s = m.schnitt <= RF ? m.schnitt : XZ;
    const PlaneAxes& ax = kPlanes[s];
    double constant = 0;
    switch (s) {
    case XZ: constant = m.aPos.Y; break;
    case YZ: constant = m.aPos.X; break;
    case XY: constant = m.aPos.Z; break;
    case RZ: constant = m.aPos.F; break;
    case FZ: constant = m.aPos.R; break;
    case RF: constant = m.aPos.Z; break;
    }
    const double pLo = Coordinate(m.Pmin, ax.p), pHi = Coordinate(m.Pmax, ax.p);
    const double qLo = Coordinate(m.Pmin, ax.q), qHi = Coordinate(m.Pmax, ax.q);
    std::vector<int> layers;
    for (int k = m.schichten; k >= 0; --k)
        if (rec.present(k)) layers.push_back(k);
    if (layers.empty() || !factory || !(pLo < pHi)) return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);

    // The searches of all layers are independent: run them side by side, then take each result
    // where it improves on the sampled extremum.
    struct Search {
        int k = 0;
        bool max = false;
        double x = 0, y = 0, value = 0;
        int status = FindMinMax::srNotConverged, evaluations = 0;
    };
    // Filled completely before the pool starts. Each task then writes only its own element and
    // only reads the record, so no lock is needed and the vector never moves under a running task.
    std::vector<Search> searches;
    for (int k : layers)
        for (const bool max : {false, true}) searches.push_back({k, max});
    const auto run = [&](std::size_t i) {
        Search& r = searches[i];
        const int k = r.k;
        const double px = r.max ? rec.pmaxX[k] : rec.pminX[k];
        const double py = r.max ? rec.pmaxY[k] : rec.pminY[k];
        FindMinMax::TSearchRect rect{pLo, qLo, pHi, qHi};
        // In a vertical plane the depth limits come from the layer instead of the plotted range,
        // which keeps a search from crossing into a neighbour. The substrate is searched down to
        // Par.ak below its top.
        if (ax.vertical) {
            rect.t = LayerTop(m, k);
            rect.b = k == 0 ? LayerTop(m, 0) + m.Par.ak : LayerBottom(m, k);
        }
        // Start displaced from the sampled point by 1 % of the range (5 % of the depth in the substrate).
        const double d = (pHi - pLo) / 100;
        // The displacement turns back at the far end: over 0..200 it is 2, so 50 starts at 52 but
        // 199 starts at 197.
        r.x = px + d < pHi ? px + d : px - d;
        if (ax.vertical && k == 0) {
            // Relative to the depth itself, not to a thickness: a sampled depth of 100 starts at
            // 105.
            r.y = 1.05 * py;
        } else {
            const double top = ax.vertical ? LayerTop(m, k) : qLo;
            const double bottom = ax.vertical ? LayerBottom(m, k) : qHi;
            // One percent of the layer's thickness, or of the plotted range in a horizontal plane,
            // again turned back at the lower end.
            const double e = (bottom - top) / 100;
            r.y = py + e < bottom ? py + e : py - e;
        }
        FindMinMax::SearchControl sc;
        sc.maxEvaluations = c.evaluationsPerSearch;
        int reported = 0;
        if (c.feedback) {
            // The search passes its running total, while the feedback adds up increments, so only
            // the difference since the last call is handed on. Returning false asks the search to
            // stop.
            sc.progress = [&](int n) {
                c.feedback->addEvaluations(n - reported);
                reported = n;
                return !c.feedback->isCanceled();
            };
        }
        const FindMinMax::PointEvaluator eval = factory();  // one per search: searches run side by side
        r.status = FindMinMax::FindMinimum(eval, s, rect, r.max, constant, r.x, r.y, r.value, r.evaluations, sc);
        // Adds the evaluations made after the last progress call, which would otherwise be absent
        // from the shared count.
        if (c.feedback && r.evaluations > reported) c.feedback->addEvaluations(r.evaluations - reported);
    };
    Tensoria::WorkerPool& pool = c.pool ? *c.pool : Tensoria::WorkerPool::Shared();
    const Tensoria::Status ran = pool.Run(searches.size(), run, c.feedback);

    int evaluations = 0;
    bool unconverged = false;
    for (const Search& r : searches) {
        evaluations += r.evaluations;
        if (r.status != FindMinMax::srConverged) unconverged = true;
        double& v = r.max ? rec.vmax[r.k] : rec.vmin[r.k];
        // A search that never ran still holds the value 0, which could pass for a better minimum
        // than a sampled 3; the evaluation count rules it out.
        if (r.evaluations > 0 && Better(r.value, v, r.max)) {
            (r.max ? rec.pmaxX : rec.pminX)[r.k] = r.x;
            (r.max ? rec.pmaxY : rec.pminY)[r.k] = r.y;
            v = r.value;
        }
    }
    // Checked after the merge, so improvements found before the cancel are already in the record.
    if (ran.code == Tensoria::StatusCode::Cancelled || (c.feedback && c.feedback->isCanceled()))
        return Tensoria::Status::Failure(Tensoria::StatusCode::Cancelled, evaluations);
    if (unconverged) return Tensoria::Status::Failure(Tensoria::StatusCode::NoConvergence, evaluations);
    return Tensoria::Status::Success(evaluations);
}

std::vector<Point> ExtremaRows(const Model& m, const Record& rec)
{
    using namespace Parameter;
    std::vector<Point> rows;
    auto linePoint = [&](double u) {
        Point p;
        LinePoint(m, u, p.r, p.z, p.f);
        return p;
    };
    // Line mode: the record holds one line coordinate per extremum, and LinePoint supplies the
    // other two from aPos.
    if (m.GraphMode == 0) {
        for (int k = 0; k <= m.schichten; ++k) {
            if (!rec.present(k)) continue;
            rows.push_back(linePoint(rec.pmaxX[k]));
            rows.push_back(linePoint(rec.pminX[k]));
            if (!DepthLine(m.schnitt)) break;
        }
        return rows;
    }
    if (m.GraphMode != 1 && m.GraphMode != 2) return rows;
    const TPosition& a = m.aPos;
    // Map mode: p and q follow the order of RefineMap's plane table. In FZ, for example, p is the
    // angle and q the depth, so they swap places in the point.
    auto planePoint = [&](double p, double q) -> Point {
        switch (m.schnitt) {
        case XZ: return FromCartesian(p, a.Y, q);
        case YZ: return FromCartesian(a.X, p, q);
        case XY: return FromCartesian(p, q, a.Z);
        case RZ: return {p, q, a.F};
        case FZ: return {a.R, q, p};
        case RF: return {p, a.Z, q};
        }
        return {};
    };
    for (int k = m.schichten; k >= 0; --k) {
        if (!rec.present(k)) continue;
        rows.push_back(planePoint(rec.pmaxX[k], rec.pmaxY[k]));
        rows.push_back(planePoint(rec.pminX[k], rec.pminY[k]));
    }
    return rows;
}

Point CursorPoint(Tschnitt schnitt, bool contour, double x, double y, double X, double Y, double Z)
{
    using namespace Parameter;
    // On a contour x and y span the plane; on a line only x counts. XY and RF lines run in depth,
    // so there x becomes the depth, while their contours take the depth from Z.
    switch (schnitt) {
    case XZ: return FromCartesian(x, Y, contour ? y : Z);
    case YZ: return FromCartesian(X, x, contour ? y : Z);
    case XY: return contour ? FromCartesian(x, y, Z) : FromCartesian(X, Y, x);
    case RZ: return {x, contour ? y : Z, Y};
    case FZ: return {X, contour ? y : Z, x};
    case RF: return contour ? Point{x, Z, y} : Point{X, x, Y};
    }
    return {};
}

double ChangeStepSize(double stepSize, bool up)
{
    // The increment follows the size of the current step: 0.05 goes to 0.06 or 0.04, 5 to 6 or 4.
    // Including 10 in the last range lets it step down to 9.
    double increment = 0;
    if (stepSize < 0.01)
        increment = 0.001;
    else if (stepSize < 0.1)
        increment = 0.01;
    else if (stepSize < 1)
        increment = 0.1;
    else if (stepSize <= 10)
        increment = 1;
    const double next = up ? stepSize + increment : stepSize - increment;
    return up ? std::min(next, 10.0) : std::max(next, 0.001);
}

double AcceptStepSize(double typed, double current)
{
    // Both limits are accepted; zero, negative and non-finite input leave the current size in
    // force.
    return std::isfinite(typed) && typed >= 0.001 && typed <= 10 ? typed : current;
}

PositionStep StepPosition(double coordinate, double step, bool up, double editMin, double editMax, double factor)
{
    PositionStep r;
    // Without a positive factor the limits cannot be converted, so the coordinate is returned
    // unmoved and `changed` stays false.
    if (!(factor > 0) || !std::isfinite(coordinate)) {
        r.coordinate = coordinate;
        r.shown = coordinate * factor;
        return r;
    }
    // The limits are in display units and are divided by the factor first; editMin must not exceed
    // editMax, as std::clamp requires. With factor 0.001 and editMax 0.55, a step of 100 from 500
    // stops at 550 and shows 0.55.
    const double moved = std::clamp(up ? coordinate + step : coordinate - step, editMin / factor, editMax / factor);
    r.shown = moved * factor;
    // Computed back from the shown value, so that the stored coordinate and the edit agree.
    r.coordinate = r.shown / factor;
    r.changed = r.coordinate != coordinate;
    if (!r.changed) r.coordinate = coordinate;
    return r;
}

}  // namespace LayerExtrema
