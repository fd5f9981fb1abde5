/*
 * Samples one quantity along a line in space and summarises the samples. FromModel copies what a
 * run needs out of a model; ComputeLine evaluates the points in chunks on the worker pool, then
 * walks the finished values serially for extremes, average and scatter. The parallel part writes
 * one slot of out.values per point, so whatever depends on neighbouring points has to wait for the
 * serial walk. RunLine hands ComputeLine to RunPasses as a callback that answers whether a drawn
 * value was negative.
 */
#include "LineCalculation.h"

#include "SweepTally.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>

namespace Results {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
constexpr std::size_t kChunk = 64;  // points per pool item

// Where the point at coordinate c of a line along `axis` lies for the solver, the other coordinates
// those of the fixed position p: radius, depth and azimuth.
void LinePoint(int axis, const Parameter::TPosition& p, double c, double& r, double& z, double& f)
{
    // Axes 0 to 2 vary X, Y or Z from a Cartesian position, the others R, F or Z from a
    // cylindrical one. atan2 keeps the quadrant for negative c: on axis 0 with p.Y = 3 and c = -4,
    // r is 5 and f about 2.498.
    switch (axis) {
    case 0:
        r = std::sqrt(c * c + p.Y * p.Y);
        z = p.Z;
        f = std::atan2(p.Y, c);
        break;
    case 1:
        r = std::sqrt(p.X * p.X + c * c);
        z = p.Z;
        f = std::atan2(c, p.X);
        break;
    case 2:
        r = std::sqrt(p.X * p.X + p.Y * p.Y);
        z = c;
        f = std::atan2(p.Y, p.X);
        break;
    case 3:
        r = c;
        z = p.Z;
        f = p.F;
        break;
    case 4:
        r = p.R;
        z = p.Z;
        f = c;
        break;
    default:
        r = p.R;
        z = c;
        f = p.F;
        break;
    }
}
}  // namespace

LineInput LineInput::FromModel(const Parameter::Model& m, int limitMode, double limit)
{
    LineInput in;
    in.axis = std::clamp<int>(m.schnitt, 0, 5);
    in.pmin = m.Pmin;
    in.pmax = m.Pmax;
    in.pos = m.aPos;
    in.count = std::clamp<int>(m.LinePoints, 2, 10000);
    in.coatings = m.schichten;
    in.hh.assign(m.hh.begin(), m.hh.end());
    // Pads with 0 or cuts to coatings + 2 entries, so hh[k + 1] exists for the topmost layer too:
    // 2 coatings give 4 entries, and k = 2 reads hh[3].
    in.hh.resize(std::size_t(m.schichten) + 2, 0);
    in.crack = m.geo == Parameter::gePCrack;
    in.scatter = m.schichten > 0 && (m.geo == Parameter::geSphere || m.geo == Parameter::gePunch);
    in.limitMode = limitMode;
    in.limit = limit;
    return in;
}

bool LineResult::drawn(std::size_t i, const LineInput& in) const
{
    const double v = values[i];
    // Must come first, as NaN would pass as drawn when no limit is set. Both limits are strict: a
    // value equal to the limit is hidden either way.
    if (std::isnan(v)) return false;
    if (in.limitMode == LimitBelow) return v < in.limit;
    if (in.limitMode == LimitAbove) return v > in.limit;
    return true;
}

LineResult ComputeLine(const LineInput& in, const EvaluatorFactory& factory, double contactRadius,
                       Tensoria::WorkerPool& pool, Tensoria::Feedback* feedback)
{
    LineResult out;
    const int n = std::max(in.count, 2);
    const auto& p = in.pos;
    double c0 = 0, c1 = 0;
    switch (in.axis) {
    case 0:
        c0 = in.pmin.X;
        c1 = in.pmax.X;
        break;
    case 1:
        c0 = in.pmin.Y;
        c1 = in.pmax.Y;
        break;
    case 3:
        c0 = in.pmin.R;
        c1 = in.pmax.R;
        break;
    case 4:
        c0 = in.pmin.F;
        c1 = in.pmax.F;
        break;
    default:
        c0 = in.pmin.Z;
        c1 = in.pmax.Z;
        break;
    }
    // n points span n - 1 gaps: 0 to 10 with 11 points steps by 1. The minimum of 2 points keeps
    // the divisor above 0.
    const double dl = (c1 - c0) / (n - 1);
    out.position.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) out.position[std::size_t(i)] = c0 + i * dl;
    out.values.assign(std::size_t(n), kNaN);
    out.layers.reset(in.coatings);

    const auto point = [&](double c, double& r, double& z, double& f) { LinePoint(in.axis, p, c, r, z, f); };
    // Contact edges at depth 0.
    {
        PointEvaluator e = factory();
        // The two edges lie on opposite sides of the axis, at π and 0, or at -π/2 and π/2 along Y.
        // Axes 2 and 4 take both at azimuth 0.
        double f1 = kPi, f2 = 0;
        if (in.axis == 1) {
            f1 = -kPi / 2;
            f2 = kPi / 2;
        } else if (in.axis == 2 || in.axis == 4) {
            f1 = 0;
            f2 = 0;
        }
        out.edge = in.crack ? contactRadius / 2 : contactRadius;
        out.akv1 = e(out.edge, 0, f1);
        out.akv2 = e(out.edge, 0, f2);
    }
    // A chunk left early after a Stop answers false: the pool then reports the line unfinished.
    const std::size_t chunks = (std::size_t(n) + kChunk - 1) / kChunk;
    out.status = pool.Run(
        chunks,
        [&](std::size_t ch) {
            PointEvaluator e = factory();
            // The last chunk may be short: 130 points make 3 chunks, the third ending at 130
            // instead of 192.
            const std::size_t end = std::min(std::size_t(n), (ch + 1) * kChunk);
            for (std::size_t i = ch * kChunk; i < end; ++i) {
                if (feedback && (i & 15) == 15 && feedback->isCanceled()) return false;
                double r = 0, z = 0, f = 0;
                point(out.position[i], r, z, f);
                const double v = e(r, z, f);
                // Infinities become NaN too, so one isnan test later skips every unusable point.
                out.values[i] = std::isfinite(v) ? v : kNaN;
            }
            return true;
        },
        feedback);
    if (!out.status) {
        std::fill(out.values.begin(), out.values.end(), kNaN);
        return out;
    }

    // Serial sweep in point order.
    const bool alongZ = in.axis == 2 || in.axis == 5;
    const std::size_t nslots = std::size_t(in.coatings) + 1;
    std::vector<int> nd2(nslots, 0), nd(nslots, 0);
    std::vector<double> vl(nslots, 0), vl2(nslots, 0), delta(nslots, 0);
    double previous = 0, sum = 0;
    std::size_t seen = 0;
    const auto& hh = in.hh;
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        const double v = out.values[i];
        // A skipped point leaves seen and previous alone, so the jump test compares neighbouring
        // finite values across the gap.
        if (std::isnan(v)) continue;
        const double c = out.position[i];
        double r = 0, z = 0, f = 0;
        point(c, r, z, f);
        ++seen;
        if (!alongZ) {
            // vl2 must take the old vl before vl is overwritten. For values 1, 2, 4 the third
            // point then sees vl2 = 1, vl = 2 and v = 4.
            if (seen >= 3) vl2[0] = vl[0];
            if (seen >= 2) vl[0] = previous;
        } else {
            for (std::size_t k = 0; k < nslots; ++k)
                if (nd2[k] > 1) vl2[k] = vl[k];
            for (std::size_t k = 0; k < nslots; ++k)
                if (nd2[k] > 0) vl[k] = previous;
        }
        TallyValue(out, sum, hh, z, v, i, c, 0);
        if (in.scatter) {
            auto jump = [&](std::size_t k) {
                out.rise = std::max(out.rise, TallyJump(vl2[k], vl[k], v, 0.003, delta[k], nd[k]));
            };
            if (!alongZ) {
                if (seen >= 3) jump(0);
            } else {
                for (std::size_t k = 0; k < nslots; ++k) {
                    // Strict on both sides, so a point exactly on an interface counts for neither
                    // layer.
                    if (!(k + 1 < hh.size() && hh[k] > z && z > hh[k + 1])) continue;
                    // A jump needs three points inside the same layer, which keeps the step in
                    // value at an interface out of the scatter.
                    if (++nd2[k] > 2) jump(k);
                }
            }
        }
        previous = v;
    }
    if (out.counted > 0) out.average = sum / double(out.counted);
    if (in.scatter) {
        double S = 0, N = 0;
        SumJumps(delta, nd, S, N);
        out.scatter = N > 0 ? S / N : 0;
        // Either test is enough: S = 0.6 with N = 10 gives 0.06 and warns, while N = 8 warns only
        // through a rise above 40.
        out.scatterWarning = (out.scatter > 0.05 && N > 8) || out.rise > 40;
    }
    return out;
}

LineRun RunLine(const Parameter::Model& snapshot, const LineInput& in, Tensoria::WorkerPool& pool,
                Tensoria::Feedback* feedback, const SourceMaker& make)
{
    LineRun run;
    // Assigns only the PassOrders part of run, so the line the callback stored during the call
    // survives. Each pass replaces run.line, leaving the last one.
    static_cast<PassOrders&>(run) = RunPasses(snapshot, feedback, make, [&](const FieldSource& src) {
        run.line = ComputeLine(in, src.factory, src.par.ak, pool, feedback);
        if (!run.line.status) return false;
        for (std::size_t i = 0; i < run.line.values.size(); ++i)
            if (run.line.drawn(i, in) && run.line.values[i] < 0) return true;
        return false;
    });
    // A stopped pass is the run's outcome: nothing of it passes for a finished graph.
    if (run.status.ok() && !run.line.status.ok()) run.status = run.line.status;
    return run;
}

}  // namespace Results
