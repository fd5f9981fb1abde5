#include "MapCalculation.h"

#include "AccuracyCheck.h"
#include "SweepTally.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace Results {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Evaluators handed out to the items: one per worker, made at its first item and given back to it
// at each later one. An evaluator keeps what its points share (the blocks of radii met, its lookups)
// in memory its worker made and last touched; taken by another worker, that memory would have to
// travel to the other core's caches.
template <class Evaluator> class EvaluatorStock {
public:
    explicit EvaluatorStock(const std::function<Evaluator()>& factory) : factory_(factory) {}
    std::unique_ptr<Evaluator> take()
    {
        const std::thread::id self = std::this_thread::get_id();
        {
            std::lock_guard lock(m_);
            for (auto& [owner, e] : free_)
                if (owner == self && e) return std::move(e);
        }
        return std::make_unique<Evaluator>(factory_());
    }
    void give(std::unique_ptr<Evaluator> e)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard lock(m_);
        for (auto& [owner, kept] : free_)
            if (owner == self && !kept) {
                kept = std::move(e);
                return;
            }
        free_.emplace_back(self, std::move(e));
    }

private:
    const std::function<Evaluator()>& factory_;
    std::mutex m_;
    std::vector<std::pair<std::thread::id, std::unique_ptr<Evaluator>>> free_;
};

// n equidistant values from `from` to `to`. A range symmetric about 0 gets values symmetric to the
// last bit (the upper half the negated lower half, a middle value 0): each point of a map section
// through the axis then has its mirror point at exactly the same radius, whose sums the layered
// solver takes from the first of the two. Computed as from + i·d, the two halves would differ in
// the last bits for most steps.
std::vector<double> Steps(double from, double to, int n)
{
    std::vector<double> v(std::size_t(std::max(n, 0)));
    const double d = n > 1 ? (to - from) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = from + i * d;
    if (n > 1 && from == -to) {
        for (int i = 0; i < n / 2; ++i) v[std::size_t(n - 1 - i)] = -v[std::size_t(i)];
        if (n % 2 == 1) v[std::size_t(n / 2)] = 0.0;
    }
    return v;
}

// Rows evaluated together: those whose points share radius and depth point by point, at most
// kGroupRows in one group (those of one radius in the order of the rows), the groups in the order of
// their first rows. Held flat: the rows group after group, and where each group starts.
constexpr std::size_t kGroupRows = 8;
struct RowGroups {
    std::vector<std::size_t> rows;
    std::vector<std::size_t> starts{0};  // of each group in `rows`, and the end of the last
    std::size_t size() const { return starts.size() - 1; }
};
RowGroups SharedRadiusGroups(Parameter::Tschnitt plane, const std::vector<double>& outer)
{
    using namespace Parameter;
    // What decides the radius of a row's points: the square of its coordinate across the axis (the
    // fixed coordinate and the depths or the second coordinate are common to all rows), nothing in
    // FZ (one radius), the radius itself in RZ and RF.
    const auto key = [plane](double o) {
        switch (plane) {
        case XZ:
        case YZ:
        case XY: return o * o;
        case FZ: return 0.0;
        default: return o;
        }
    };
    // The rows by radius, those of one radius in their order; a row without a number for its radius
    // shares it with none.
    struct Row {
        double key;
        std::size_t io;
    };
    std::vector<Row> byKey(outer.size());
    for (std::size_t io = 0; io < outer.size(); ++io) byKey[io] = {key(outer[io]), io};
    std::sort(byKey.begin(), byKey.end(), [](const Row& a, const Row& b) {
        const bool na = std::isnan(a.key), nb = std::isnan(b.key);
        if (na || nb) return na != nb ? nb : a.io < b.io;
        return a.key != b.key ? a.key < b.key : a.io < b.io;
    });
    struct Chunk {
        std::size_t from, to;  // of byKey
    };
    std::vector<Chunk> chunks;
    for (std::size_t from = 0; from < byKey.size();) {
        std::size_t to = from + 1;
        while (to < byKey.size() && to - from < kGroupRows && byKey[to].key == byKey[from].key) ++to;
        chunks.push_back({from, to});
        from = to;
    }
    std::sort(chunks.begin(), chunks.end(),
              [&](const Chunk& a, const Chunk& b) { return byKey[a.from].io < byKey[b.from].io; });
    RowGroups groups;
    groups.rows.reserve(outer.size());
    groups.starts.reserve(chunks.size() + 1);
    for (const Chunk& c : chunks) {
        for (std::size_t k = c.from; k < c.to; ++k) groups.rows.push_back(byKey[k].io);
        groups.starts.push_back(groups.rows.size());
    }
    return groups;
}

// The coordinates of a map's rows (outer) and of the points in a row (inner), µm and rad.
void PlaneSteps(const MapInput& in, std::vector<double>& outer, std::vector<double>& inner)
{
    using namespace Parameter;
    const int no = std::max(in.outerCount(), 0), ni = std::max(in.innerCount(), 0);
    switch (in.plane) {
    case XZ:
        outer = Steps(in.pmin.X, in.pmax.X, no);
        inner = Steps(in.pmin.Z, in.pmax.Z, ni);
        break;
    case YZ:
        outer = Steps(in.pmin.Y, in.pmax.Y, no);
        inner = Steps(in.pmin.Z, in.pmax.Z, ni);
        break;
    case XY:
        outer = Steps(in.pmin.X, in.pmax.X, no);
        inner = Steps(in.pmin.Y, in.pmax.Y, ni);
        break;
    case RZ:
        outer = Steps(in.pmin.R, in.pmax.R, no);
        inner = Steps(in.pmin.Z, in.pmax.Z, ni);
        break;
    case FZ:
        outer = Steps(in.pmin.F, in.pmax.F, no);
        inner = Steps(in.pmin.Z, in.pmax.Z, ni);
        break;
    case RF:
        outer = Steps(in.pmin.R, in.pmax.R, no);
        inner = Steps(in.pmin.F, in.pmax.F, ni);
        break;
    }
    if (in.plane == RF) {
        // Radius 0 and a full turn are moved just inside the solver's range.
        for (double& r : outer) r = std::max(r, 1e-5);
        for (double& f : inner)
            if (f > 6.283185307179586) f = 6.283185307178586;
    }
}

// Where point (io, ii) of a map lies for the solver: radius, depth and azimuth.
struct PointPlace {
    Parameter::Tschnitt plane;
    Parameter::TPosition p0;  // the fixed position
    const std::vector<double>& outer;
    const std::vector<double>& inner;

    void operator()(std::size_t io, std::size_t ii, double& r, double& z, double& f) const
    {
        using namespace Parameter;
        const double o = outer[io], q = inner[ii];
        switch (plane) {
        case XZ:
            r = std::sqrt(o * o + p0.Y * p0.Y);
            z = q;
            f = std::atan2(p0.Y, o);
            break;
        case YZ:
            r = std::sqrt(p0.X * p0.X + o * o);
            z = q;
            f = std::atan2(o, p0.X);
            break;
        case XY:
            r = std::sqrt(o * o + q * q);
            z = p0.Z;
            f = std::atan2(q, o);
            break;
        case RZ:
            r = o;
            z = q;
            f = p0.F;
            break;
        case FZ:
            r = p0.R;
            z = q;
            f = o;
            break;
        case RF:
            r = o;
            z = p0.Z;
            f = q;
            break;
        }
    }
};

// The schedule of a map: its items, each the rows of a few groups over a range of blocks of kBlock
// inner points, in the order the pool's threads take them.
//
// Point evaluators take the points of an item one by one, those of one radius and depth (the rows
// of a group) in a row. Batch evaluators take blocks of them; there several groups make an item, so
// that the solver sums the depths of a few radii together. In a depth plane a group is one radius:
// an item takes as many as the solver sums at once (its lanes) and, on more than one thread, a part
// of the depths only, some kItemsPerWorker items for each worker (the radii's factors are made once
// for all parts): the workers take the next item as they finish one, so the last round is short and
// a slower core takes fewer items. In a level plane, whose radii change along a row, fewer groups
// make an item where the workers need more. The items of the first round start at blocks spread
// over their range (what the points of a depth share is made once, by whichever worker comes first).
struct MapSchedule {
    static constexpr std::size_t kBlock = 16;
    struct Item {
        std::size_t rows = 0;                    // of itemRows
        std::size_t fromBlock = 0, toBlock = 0;  // of kBlock inner points
    };
    std::size_t blocks = 0;                              // of a row
    std::vector<std::span<const std::size_t>> itemRows;  // of the groups' rows, a few groups each
    std::vector<Item> items;
};

MapSchedule ScheduleItems(const RowGroups& groups, std::size_t nI, std::size_t threads, bool batches, bool depthPlane)
{
    constexpr std::size_t kRadiiPerItem = 8, kItemsPerWorker = 16;
    MapSchedule s;
    s.blocks = (nI + MapSchedule::kBlock - 1) / MapSchedule::kBlock;
    const bool sharedDepths = batches && depthPlane;
    const std::size_t per = !batches       ? 1
                            : sharedDepths ? kRadiiPerItem
                                           : std::clamp<std::size_t>(groups.size() / (4 * threads), 1, kRadiiPerItem);
    const std::size_t rowItems = (groups.size() + per - 1) / per;
    const std::size_t parts =
        sharedDepths && threads > 1
            ? std::clamp<std::size_t>((kItemsPerWorker * threads + rowItems - 1) / rowItems, 1, s.blocks)
            : 1;
    // The parts nearest the first inner point go first: near the surface a depth takes the most
    // wavenumbers, and the cheaper parts after them fill the workers' last rounds.
    s.itemRows.reserve(rowItems);
    for (std::size_t g = 0; g < groups.size(); g += per) {
        const std::size_t from = groups.starts[g], to = groups.starts[std::min(groups.size(), g + per)];
        s.itemRows.push_back(std::span<const std::size_t>(groups.rows).subspan(from, to - from));
    }
    // Where the blocks do not share evenly, the first parts take one more: the last round is made
    // of the smallest items.
    const auto partStart = [&](std::size_t p) { return p * (s.blocks / parts) + std::min(p, s.blocks % parts); };
    s.items.reserve(rowItems * parts);
    for (std::size_t p = 0; p < parts; ++p)
        for (std::size_t g = 0; g < s.itemRows.size(); ++g) s.items.push_back({g, partStart(p), partStart(p + 1)});
    return s;
}

// The row reduction: a computed row is filtered and its extremes found (first of equals) by the
// worker that finishes it, which also sums it, finds its extremes per layer slot and tallies the
// jumps of its points from the third finite one on (the two values before such a point lie in the
// row); the ordered sweep takes them row by row, in order. What a point's depth decides (the layer
// slots of its extremes and of its scatter test) is found once per depth.
class RowReduction {
public:
    static constexpr std::size_t kNone = std::size_t(-1);
    struct Row {
        double smax = -1e64, smin = 1e64;
        std::size_t imax = 0, imin = 0, counted = 0;
        double sum = 0;                                          // of the finite values, in point order
        double dmax = -std::numeric_limits<double>::infinity();  // of the tallied jumps
        std::size_t head[2] = {0, 0};                            // the first two finite values' inner indices
        double tail[2] = {0, 0};                                 // the last two finite values
    };

    RowReduction(const MapInput& in, const MapResult& out)
        : nI(out.inner.size()), nslots(std::size_t(in.coatings) + 1), depth(in.depthPlane()), in_(in)
    {
        const std::size_t nO = out.outer.size();
        extremeSlots.resize(depth ? nI : 1), jumpSlots.resize(depth ? nI : 1);
        for (std::size_t ii = 0; ii < extremeSlots.size(); ++ii) {
            const double d = depth ? out.inner[ii] : in.pos.Z;
            extremeSlots[ii] = out.layers.layersAt(in.hh, d);
            jumpSlots[ii] = scatterSlots(d);
        }
        rows.resize(nO);
        vmax.assign(nO * nslots, -1e32), vmin.assign(nO * nslots, 1e32);
        pmax.assign(nO * nslots, kNone), pmin.assign(nO * nslots, kNone);
        delta.assign(in.scatter ? nO * nslots : 0, 0.0);
        nd.assign(delta.size(), 0), rest.assign(delta.size(), 0);
    }

    // Reduces row io of `values` (filtering it in place).
    void finish(std::size_t io, MapValues& values)
    {
        using namespace Parameter;
        Row& e = rows[io];
        double* rowVmax = &vmax[io * nslots];
        double* rowVmin = &vmin[io * nslots];
        std::size_t* rowPmax = &pmax[io * nslots];
        std::size_t* rowPmin = &pmin[io * nslots];
        double before = 0, last = 0;
        for (std::size_t ii = 0; ii < nI; ++ii) {
            const std::size_t idx = io * nI + ii;
            double v = values[idx];
            if (std::isnan(v)) continue;
            if (in_.limitMode == LimitBelow && v > in_.limit)
                v = in_.limit;
            else if (in_.limitMode == LimitAbove && v < in_.limit)
                v = in_.limit;
            values[idx] = v;
            if (v > e.smax) e.smax = v, e.imax = idx + 1;
            if (v < e.smin) e.smin = v, e.imin = idx + 1;
            e.sum += v;
            for (std::uint32_t mask = extremeSlots[depth ? ii : 0]; mask; mask &= mask - 1) {
                const std::size_t k = std::size_t(std::countr_zero(mask));
                if (k >= nslots) break;
                if (v > rowVmax[k]) rowVmax[k] = v, rowPmax[k] = ii;
                if (v < rowVmin[k]) rowVmin[k] = v, rowPmin[k] = ii;
            }
            if (in_.scatter) {
                if (e.counted < 2) {
                    e.head[e.counted] = ii;
                } else {
                    for (std::uint32_t mask = jumpSlots[depth ? ii : 0]; mask; mask &= mask - 1) {
                        const std::size_t k = io * nslots + std::size_t(std::countr_zero(mask));
                        ++rest[k];
                        e.dmax = std::max(e.dmax, TallyJump(before, last, v, 0.01, delta[k], nd[k]));
                    }
                }
                before = last, last = v;
            }
            ++e.counted;
        }
        e.tail[0] = before, e.tail[1] = last;
    }

    const std::size_t nI, nslots;
    const bool depth;  // a depth plane: the slots change along a row
    std::vector<std::uint32_t> extremeSlots, jumpSlots;  // by inner point (one in a level plane)
    std::vector<Row> rows;
    // Per row and layer slot: the extremes and their inner indices (kNone: none); the jumps tallied
    // from the row's third finite value on, and the values of the slot among them.
    std::vector<double> vmax, vmin;
    std::vector<std::size_t> pmax, pmin;
    std::vector<double> delta;
    std::vector<int> nd, rest;

private:
    std::uint32_t scatterSlots(double d) const
    {
        std::uint32_t mask = 0;
        if (!in_.scatter) return mask;
        if (!depth) return std::uint32_t(1);
        const auto& hh = in_.hh;
        for (std::size_t k = 0; k < std::min<std::size_t>(nslots, 32); ++k)
            if (k + 1 < hh.size() && hh[k + 1] < d && d < hh[k]) mask |= std::uint32_t(1) << k;
        return mask;
    }

    const MapInput& in_;
};

// The ordered sweep: one sweep in point order, row after row as the leading rows are reduced: the
// rows' extremes in turn, the sum, and the scatter test, which compares a point with the two values
// before it in this order (the earlier values of its layer's slot are those values); at the start
// of a row after the first, a level plane takes the last value twice. The first two values of each
// slot are not tested. The sweep tests a row's first two finite values itself and takes the rest
// from the row's tally (the whole row, where a slot's first values lie beyond them). It runs on
// whichever worker finishes a row that makes the leading rows longer, one worker at a time (a
// worker that finds another sweeping leaves the rows to it), so that it overlaps the rows still
// computed.
class OrderedSweep {
public:
    OrderedSweep(const MapInput& in, const RowReduction& reduced, MapResult& out)
        : in_(in), reduced_(reduced), out_(out), nd2_(reduced.nslots, 0), nd_(reduced.nslots, 0),
          delta_(reduced.nslots, 0), finished_(out.outer.size())
    {
    }

    // Row io is reduced (all its parts computed).
    void rowReduced(std::size_t io) { finished_[io].store(true, std::memory_order_release); }

    // Sweeps the leading rows reduced so far. A worker that raises the calls from 0 sweeps until
    // the calls it counted are answered; the others leave the rows to it.
    void advance()
    {
        if (calls_.fetch_add(1, std::memory_order_acq_rel) != 0) return;
        const std::size_t nO = finished_.size();
        for (std::size_t calls = 1;;) {
            while (out_.rowsDone < nO && finished_[out_.rowsDone].load(std::memory_order_acquire))
                row(out_.rowsDone++);
            const std::size_t left = calls_.fetch_sub(calls, std::memory_order_acq_rel) - calls;
            if (left == 0) return;
            calls = left;
        }
    }

    // After the run: the mean and the scatter measure of the rows swept.
    void conclude()
    {
        if (out_.counted > 0) out_.average = sum_ / double(out_.counted);
        if (in_.scatter) {
            double S = 0, N = 0;
            SumJumps(delta_, nd_, S, N);
            const double M = double(out_.counted);
            if (N > 0 && M > 0) S = S / N / std::sqrt(M);
            out_.scatter = S;
            out_.scatterWarning = (S > 0.1 && N > std::sqrt(M)) || (M > 2400 && N > M / 4) || out_.dmax > 30;
        }
    }

private:
    void row(std::size_t io)
    {
        const RowReduction& r = reduced_;
        const RowReduction::Row& e = r.rows[io];
        const std::size_t nslots = r.nslots, nI = r.nI;
        const bool depth = r.depth;
        if (e.smax > out_.smax) out_.smax = e.smax, out_.imax = e.imax;
        if (e.smin < out_.smin) out_.smin = e.smin, out_.imin = e.imin;
        out_.counted += e.counted;
        for (std::size_t k = 0; k < nslots; ++k) {
            const std::size_t at = io * nslots + k;
            if (r.pmax[at] != RowReduction::kNone && r.vmax[at] > out_.layers.vmax[k]) {
                out_.layers.vmax[k] = r.vmax[at];
                out_.layers.pmaxX[k] = out_.outer[io];
                out_.layers.pmaxY[k] = out_.inner[r.pmax[at]];
            }
            if (r.pmin[at] != RowReduction::kNone && r.vmin[at] < out_.layers.vmin[k]) {
                out_.layers.vmin[k] = r.vmin[at];
                out_.layers.pminX[k] = out_.outer[io];
                out_.layers.pminY[k] = out_.inner[r.pmin[at]];
            }
        }
        sum_ += e.sum;
        if (!in_.scatter || e.counted == 0) return;
        const double* values = &out_.values[io * nI];
        const std::size_t heads = std::min<std::size_t>(e.counted, 2);
        // A slot whose first two values are not all before the row's third value: the whole row.
        bool whole = false;
        for (std::size_t k = 0; k < std::min<std::size_t>(nslots, 32) && !whole; ++k) {
            int seen = nd2_[k];
            for (std::size_t h = 0; h < heads; ++h) seen += int(r.jumpSlots[depth ? e.head[h] : 0] >> k & 1u);
            whole = r.rest[io * nslots + k] > 0 && seen < 2;
        }
        const auto test = [&](std::size_t ii, double v, bool& rowStart) {
            if (rowStart) before_ = last_, rowStart = false;
            for (std::uint32_t mask = r.jumpSlots[depth ? ii : 0]; mask; mask &= mask - 1) {
                const std::size_t k = std::size_t(std::countr_zero(mask));
                if (++nd2_[k] <= 2) continue;
                out_.dmax = std::max(out_.dmax, TallyJump(before_, last_, v, 0.01, delta_[k], nd_[k]));
            }
            before_ = last_, last_ = v;
        };
        bool rowStart = !depth && io > 0;
        if (whole) {
            for (std::size_t ii = 0; ii < nI; ++ii)
                if (!std::isnan(values[ii])) test(ii, values[ii], rowStart);
            return;
        }
        for (std::size_t h = 0; h < heads; ++h) test(e.head[h], values[e.head[h]], rowStart);
        if (e.counted <= 2) return;
        for (std::size_t k = 0; k < nslots; ++k) {
            const std::size_t at = io * nslots + k;
            nd2_[k] += r.rest[at];
            delta_[k] += r.delta[at];
            nd_[k] += r.nd[at];
        }
        out_.dmax = std::max(out_.dmax, e.dmax);
        before_ = e.tail[0], last_ = e.tail[1];
    }

    const MapInput& in_;
    const RowReduction& reduced_;
    MapResult& out_;
    std::vector<int> nd2_, nd_;
    std::vector<double> delta_;
    double last_ = 0, before_ = 0, sum_ = 0;  // the last two values, and the sum
    std::vector<std::atomic<bool>> finished_;  // rows reduced
    std::atomic<std::size_t> calls_{0};
};

}  // namespace

MapInput MapInput::FromModel(const Parameter::Model& m, int limitMode, double limit)
{
    MapInput in;
    in.plane = m.schnitt;
    in.pmin = m.Pmin;
    in.pmax = m.Pmax;
    in.pos = m.aPos;
    in.points = m.Points;
    in.coatings = m.schichten;
    in.hh.assign(m.hh.begin(), m.hh.end());
    in.hh.resize(std::size_t(m.schichten) + 2, 0);
    in.limitMode = limitMode;
    in.limit = limit;
    in.scatter = m.schichten > 0 && (m.geo == Parameter::geSphere || m.geo == Parameter::gePunch);
    return in;
}

int MapInput::outerCount() const
{
    switch (plane) {
    case Parameter::XZ:
    case Parameter::XY: return points.nX;
    case Parameter::YZ: return points.nY;
    case Parameter::RZ:
    case Parameter::RF: return points.nR;
    case Parameter::FZ: return points.nF;
    }
    return 0;
}

int MapInput::innerCount() const
{
    switch (plane) {
    case Parameter::XY: return points.nY;
    case Parameter::RF: return points.nF;
    default: return points.nZ;
    }
}

bool MapInput::depthPlane() const { return plane != Parameter::XY && plane != Parameter::RF; }

MapResult ComputeMap(const MapInput& in, const EvaluatorFactory& factory, Tensoria::WorkerPool& pool,
                     Tensoria::Feedback* feedback, const BatchFactory& batches)
{
    MapResult out;
    PlaneSteps(in, out.outer, out.inner);
    const std::size_t nO = out.outer.size(), nI = out.inner.size();
    // Left unwritten here: the items write every value of their rows, and the rows not computed
    // are filled with NaN after the run.
    out.values.resize(nO * nI);
    out.layers.reset(in.coatings);
    if (nO == 0 || nI == 0) return out;

    // Rows on the pool: raw values only. Rows whose points lie at the same radius and depth (the
    // mirror rows of a section through the axis, the azimuths of an FZ map) are evaluated together,
    // point by point, so that the layered solver sums its radial terms once for them (the azimuth
    // enters only where the sums are combined; every value is what the point alone gives).
    const PointPlace point{in.plane, in.pos, out.outer, out.inner};
    const RowGroups groups = SharedRadiusGroups(in.plane, out.outer);
    const std::size_t threads = pool.size();
    const MapSchedule schedule = ScheduleItems(groups, nI, threads, bool(batches), in.depthPlane());
    const std::vector<MapSchedule::Item>& items = schedule.items;
    constexpr std::size_t kBlock = MapSchedule::kBlock;
    const BatchFactory pointwise = [&factory] {
        return BatchEvaluator([e = factory()](std::span<const double> r, std::span<const double> z,
                                              std::span<const double> f, std::span<double> v) {
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = e(r[i], z[i], f[i]);
        });
    };
    RowReduction reduction(in, out);
    OrderedSweep sweep(in, reduction, out);
    // Blocks computed of each item's rows (all of them finish together), each count on a cache
    // line of its own.
    struct alignas(64) BlockCount {
        std::atomic<std::size_t> n{0};
    };
    std::vector<BlockCount> rowBlocks(schedule.itemRows.size());
    EvaluatorStock<BatchEvaluator> stock(batches ? batches : pointwise);
    // Items started: once all have, a worker that ends one needs its evaluator no more and lets it
    // go on its own thread, while the others finish theirs.
    std::atomic<std::size_t> started{0};
    // Each of the pool's threads has items of its own, every `threads`-th in the order above, the
    // same from map to map: a redrawn map finds the data of an item (its radii's factors, its depths'
    // rows) in the caches of the core that computed it before. A thread that has done its own takes
    // the next of another's.
    struct alignas(64) Share {
        std::atomic<std::size_t> next{0};  // the thread's items taken: item slot + threads · next
    };
    std::vector<Share> shares(threads);
    const auto claim = [&]() -> std::size_t {
        const std::size_t own = Tensoria::WorkerPool::Worker() % threads;
        for (std::size_t t = 0; t < threads; ++t) {
            const std::size_t slot = (own + t) % threads;
            const std::size_t count = (items.size() + threads - 1 - slot) / threads;
            if (shares[slot].next.load(std::memory_order_relaxed) >= count) continue;
            const std::size_t k = shares[slot].next.fetch_add(1, std::memory_order_relaxed);
            if (k < count) return slot + threads * k;
        }
        return items.size();  // none left (the pool hands out no more calls than items)
    };
    out.status = pool.Run(
        items.size(),
        [&](std::size_t) {
            const std::size_t item = claim();
            if (item >= items.size()) return true;
            const MapSchedule::Item& it = items[item];
            const std::span<const std::size_t> rows = schedule.itemRows[it.rows];
            const std::size_t nb = it.toBlock - it.fromBlock;
            started.fetch_add(1, std::memory_order_relaxed);
            auto eval = stock.take();
            std::vector<double> r, z, f, v;
            const std::size_t first = batches ? (item % threads) * nb / threads : 0;
            for (std::size_t b = 0; b < nb; ++b) {
                // Stop also ends an item under way; its rows then count as not computed.
                if (feedback && b > 0 && feedback->isCanceled()) {
                    stock.give(std::move(eval));
                    return false;
                }
                const std::size_t from = (it.fromBlock + (first + b) % nb) * kBlock, to = std::min(nI, from + kBlock);
                r.clear(), z.clear(), f.clear();
                for (std::size_t ii = from; ii < to; ++ii)
                    for (const std::size_t io : rows) {
                        double pr = 0, pz = 0, pf = 0;
                        point(io, ii, pr, pz, pf);
                        r.push_back(pr), z.push_back(pz), f.push_back(pf);
                    }
                v.assign(r.size(), kNaN);
                (*eval)(r, z, f, v);
                std::size_t k = 0;
                for (std::size_t ii = from; ii < to; ++ii)
                    for (const std::size_t io : rows) {
                        out.values[io * nI + ii] = std::isfinite(v[k]) ? v[k] : kNaN;
                        ++k;
                    }
            }
            if (started.load(std::memory_order_relaxed) < items.size()) stock.give(std::move(eval));
            eval.reset();
            if (rowBlocks[it.rows].n.fetch_add(nb, std::memory_order_acq_rel) + nb == schedule.blocks) {
                for (const std::size_t io : rows) {
                    reduction.finish(io, out.values);
                    sweep.rowReduced(io);
                }
                sweep.advance();
            }
            return true;
        },
        feedback);
    sweep.advance();  // the leading rows that every part of is computed
    std::fill(out.values.begin() + std::ptrdiff_t(out.rowsDone * nI), out.values.end(), kNaN);
    sweep.conclude();
    return out;
}

bool RetriesUz(const Parameter::Model& m) { return m.geo != Parameter::gePCrack && m.stress == 9; }

PassOrders RunPasses(const Parameter::Model& snapshot, Tensoria::Feedback* feedback, const SourceMaker& make,
                     const std::function<bool(const FieldSource& source)>& pass)
{
    PassOrders run;
    Parameter::Model m = snapshot;
    m.accuracy = std::uint8_t(std::max<int>(m.accuracy, 3));
    const bool retries = RetriesUz(m);
    std::function<double()> estimate;
    for (;;) {  // at most accuracy - 2 passes
        FieldSource src = make ? make(m, feedback) : SharedFieldSource(m, feedback);
        if (!src.status) {
            run.status = src.status;
            break;
        }
        run.par = src.par;
        run.field = src.factory;
        estimate = src.estimatedError;
        run.passOrders.push_back(m.accuracy);
        // A field that does not depend on the order shows a real negative uz: no lower order.
        if (!pass(src) || !retries || (src.orderIndependent && src.orderIndependent())) break;
        m.accuracy = std::uint8_t(m.accuracy - 1);
        if (m.accuracy <= 2) break;
    }
    run.accuracy = std::max<int>(m.accuracy, 3);
    if (run.status.ok() && estimate) run.estimatedError = estimate();
    return run;
}

bool PassOrders::accuracyWarning() const { return estimatedError > Multilayer::kAccuracyWarningLimit; }

MapRun RunMap(const Parameter::Model& snapshot, const MapInput& in, Tensoria::WorkerPool& pool,
              Tensoria::Feedback* feedback, const SourceMaker& make)
{
    MapRun run;
    static_cast<PassOrders&>(run) = RunPasses(snapshot, feedback, make, [&](const FieldSource& src) {
        run.map = ComputeMap(in, src.factory, pool, feedback, src.batches);
        if (!run.map.status) return false;
        return run.map.counted > 0 && run.map.smin < 0;
    });
    // A stopped pass is the run's outcome: nothing of it passes for a finished graph.
    if (run.status.ok() && !run.map.status.ok()) run.status = run.map.status;
    return run;
}

}  // namespace Results
