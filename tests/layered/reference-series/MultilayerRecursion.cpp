#include "MultilayerRecursion.h"

#include "MultilayerCoefficients.h"
#include "ImageSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Multilayer {

namespace {

/// No cell: a block no step writes (it reads as zero).
constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);

/// Working copy of one image array, kept between recursions: the cells of the blocks the steps
/// write (see Layout), a flag marking every cell written; taking the terms out resets exactly those
/// cells. The values are taken zeroed from the system (calloc), so that only the pages written are
/// ever touched.
struct Accumulator {
    struct Free {
        void operator()(double* p) const { std::free(p); }
    };
    std::unique_ptr<double[], Free> val;
    std::size_t capacity = 0;
    std::vector<std::uint8_t> seen;
    std::size_t written = 0;
    bool dirty = false;  // a run was interrupted before its terms were taken out

    void Prepare(std::size_t cells)
    {
        if (dirty) {
            std::fill(val.get(), val.get() + capacity, 0.0);
            std::fill(seen.begin(), seen.end(), std::uint8_t{0});
        }
        if (capacity < cells) {
            val.reset();
            capacity = 0;
            seen.resize(cells, 0);
            val.reset(static_cast<double*>(std::calloc(cells, sizeof(double))));
            if (!val) throw std::bad_alloc();
            capacity = cells;
        }
        written = 0;
        dirty = true;
    }
    /// The value of cell c. A cell not written is not read: its page would be mapped to the zero
    /// page, and the first write to it then flushes that mapping on every core the process runs on.
    double Get(std::size_t c) const { return c != kNoCell && seen[c] ? val[c] : 0.0; }
    /// Adds v to cell c (a first write stores it: reading the cell first would map the zero page).
    void Add(std::size_t c, double v)
    {
        if (seen[c]) {
            val[c] += v;
            return;
        }
        seen[c] = 1;
        ++written;
        val[c] = v;
    }
};

/// The arrays of one load case: potentials x and y down and up, torsion down and up.
struct Series {
    Accumulator p1, p2, m1, m2, p3, m3;
    bool torsion = false;
    std::size_t* calls = nullptr;
};

/// The working storage of one recursion: both load cases.
struct Scratch {
    Series normal, tangential;
};

/// Working storage kept for the next recursions: one per recursion running at a time.
class ScratchPool {
public:
    std::unique_ptr<Scratch> Take()
    {
        const std::lock_guard lock(m_);
        if (free_.empty()) return std::make_unique<Scratch>();
        auto s = std::move(free_.back());
        free_.pop_back();
        return s;
    }
    void Give(std::unique_ptr<Scratch> s)
    {
        const std::lock_guard lock(m_);
        free_.push_back(std::move(s));
    }

private:
    std::mutex m_;
    std::vector<std::unique_ptr<Scratch>> free_;
};

ScratchPool& Scratches()
{
    static ScratchPool pool;
    return pool;
}

/// A recursion in progress: its input, storage, cell layout and counters. The named steps
/// (BerechneCi_*, BerechneCti_*) work on the one of the calling thread.
///
/// Cell layout of the potential arrays: a step writes every k of a block (row; l1, l2, l3) at once,
/// and only the blocks its order allows (a tenth of all (k, l) cells with three coatings): each
/// such block holds its (l1 + 1)(l2 + 1)(l3 + 1) cells [k3][k2][k1] from its offset; blocks no step
/// writes have none, and read as zero. Torsion cells: [row][l3][l2][l1].
struct Recursion {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    const RecursionInput* in = nullptr;
    Scratch* scratch = nullptr;
    RecursionCounters* counters = nullptr;
    std::size_t dims[3] = {1, 1, 1};
    std::vector<std::uint32_t> offset;  ///< per block [row][l3][l2][l1]: its first cell, or kNone
    std::size_t cells = 0;              ///< cells of all blocks
    std::vector<std::size_t> rowStart;  ///< the first cell of each row's blocks (rows + 1 entries)
    /// Per [row][l3][l2]: bit l1 set where block (row; l1, l2, l3) has cells (bit 63 for every l1 from 63 on).
    std::vector<std::uint64_t> l1s;

    std::size_t Block(int row, const int l[3]) const
    {
        return ((static_cast<std::size_t>(row) * dims[2] + static_cast<std::size_t>(l[2])) * dims[1] +
                static_cast<std::size_t>(l[1])) *
                   dims[0] +
               static_cast<std::size_t>(l[0]);
    }
    /// Cell (row; k; l), or kNoCell where its block is never written.
    std::size_t Find(int row, const int k[3], const int l[3]) const
    {
        const std::uint32_t b = offset[Block(row, l)];
        if (b == kNone) return kNoCell;
        return b +
               (static_cast<std::size_t>(k[2]) * static_cast<std::size_t>(l[1] + 1) + static_cast<std::size_t>(k[1])) *
                   static_cast<std::size_t>(l[0] + 1) +
               static_cast<std::size_t>(k[0]);
    }
};
thread_local Recursion* tCurrent = nullptr;

constexpr std::uint64_t L1Bit(int l1) { return std::uint64_t{1} << std::min(l1, 63); }

/// Whether step (n; l) belongs to the recursion: 1 <= l_n, coatings above n odd, below n even.
bool StepOf(int n, const int l[3])
{
    bool ok = l[n - 1] >= 1;
    for (int j = 0; j < 3 && ok; ++j) {
        if (j < n - 1)
            ok = l[j] % 2 == 1;
        else if (j > n - 1)
            ok = l[j] % 2 == 0;
    }
    return ok;
}

/// The rows step (n; l) writes: up-travelling (or -1) and down-travelling.
void RowsOf(int n, const int l[3], int& up, int& down)
{
    const bool bottom = l[n - 1] % 2 == 1;
    if (bottom)
        up = n, down = n + 1;
    else if (n == 1)
        up = -1, down = 1;
    else
        up = n - 1, down = n;
}

/// The blocks every step of the caps writes (and the start terms' block), each given its cells.
void Layout(Recursion& r, int lay, const int caps[3], std::size_t rows)
{
    r.offset.assign(rows * r.dims[0] * r.dims[1] * r.dims[2], Recursion::kNone);
    const auto mark = [&r](int row, const int l[3]) { r.offset[r.Block(row, l)] = 0; };
    const int zero[3] = {0, 0, 0};
    mark(1, zero);
    int l[3];
    for (int n = 1; n <= lay; ++n)
        for (l[0] = 0; l[0] <= caps[0]; ++l[0])
            for (l[1] = 0; l[1] <= caps[1]; ++l[1])
                for (l[2] = 0; l[2] <= caps[2]; ++l[2]) {
                    if (!StepOf(n, l)) continue;
                    int up, down;
                    RowsOf(n, l, up, down);
                    if (up >= 0) mark(up, l);
                    mark(down, l);
                }
    r.cells = 0;
    r.rowStart.assign(rows + 1, 0);
    r.l1s.assign(rows * r.dims[2] * r.dims[1], 0);
    for (std::size_t row = 0; row < rows; ++row, r.rowStart[row] = r.cells)
        for (l[2] = 0; l[2] <= caps[2]; ++l[2])
            for (l[1] = 0; l[1] <= caps[1]; ++l[1])
                for (l[0] = 0; l[0] <= caps[0]; ++l[0]) {
                    std::uint32_t& b = r.offset[r.Block(int(row), l)];
                    if (b == Recursion::kNone) continue;
                    r.l1s[(row * r.dims[2] + std::size_t(l[2])) * r.dims[1] + std::size_t(l[1])] |= L1Bit(l[0]);
                    b = static_cast<std::uint32_t>(r.cells);
                    r.cells += static_cast<std::size_t>(l[0] + 1) * (l[1] + 1) * (l[2] + 1);
                }
}

std::size_t TorsionCell(const Recursion& r, int row, const int l[3])
{
    return ((static_cast<std::size_t>(row) * r.dims[2] + static_cast<std::size_t>(l[2])) * r.dims[1] +
            static_cast<std::size_t>(l[1])) *
               r.dims[0] +
           static_cast<std::size_t>(l[0]);
}

/// One image step (n; l1, l2, l3) of one load case: every k combination, then the torsion term.
void Step(const Recursion& r, Series& s, int n, const int l[3])
{
    const RecursionInput& in = *r.in;
    // A step outside the recursion's order or caps writes nothing (it has no cells).
    if (n < 1 || n > in.lay || !StepOf(n, l)) return;
    for (int j = 0; j < 3; ++j)
        if (l[j] < 0 || l[j] > in.caps[j]) return;
    const int c = n - 1;  // coating index into l and k
    const int ln = l[c];
    int ls[3] = {l[0], l[1], l[2]};
    ls[c] = ln - 1;
    // The bottom of coating n (material indices n - 1, n), its top reached from below (n - 1, n - 2)
    // or the free surface: x and y up in row `up` (none at the surface), down in row `down`.
    int up, down;
    RowsOf(n, l, up, down);
    const bool bottom = (ln % 2) == 1;
    const bool surface = up < 0;
    std::size_t& calls = *s.calls;

    int k[3] = {0, 0, 0};
    for (k[2] = 0; k[2] <= l[2]; ++k[2])
        for (k[1] = 0; k[1] <= l[1]; ++k[1])
            for (k[0] = 0; k[0] <= l[0]; ++k[0]) {
                const int kn = k[c];
                int kx[3] = {k[0], k[1], k[2]};
                kx[c] = kn - 1;
                // Sources: x with one pass fewer made as x, y with the same k.
                const double a = kn >= 1 ? (bottom ? s.p1 : s.m1).Get(r.Find(n, kx, ls)) : 0.0;
                const double b = kn < ln ? (bottom ? s.p2 : s.m2).Get(r.Find(n, k, ls)) : 0.0;
                const std::size_t below = r.Find(down, k, l);
                if (surface) {
                    s.p1.Add(below, in.surface.x[0] * a + in.surface.y[0] * b);
                    s.p2.Add(below, in.surface.x[1] * a + in.surface.y[1] * b);
                    calls += 2;
                    continue;
                }
                const RecursionInput::Transfer& f = bottom ? in.fromAbove[c] : in.fromBelow[c];
                const std::size_t above = r.Find(up, k, l);
                Accumulator* out[4] = {&s.m1, &s.m2, &s.p1, &s.p2};
                const std::size_t cell[4] = {above, above, below, below};
                for (int o = 0; o < 4; ++o) out[o]->Add(cell[o], f.x[o] * a + f.y[o] * b);
                calls += 4;
            }

    if (!s.torsion) return;
    const double t = (bottom ? s.p3 : s.m3).Get(TorsionCell(r, n, ls));
    if (surface) {
        s.p3.Add(TorsionCell(r, down, l), in.torsionSurface * t);
        calls += 1;
        return;
    }
    s.m3.Add(TorsionCell(r, up, l), (bottom ? in.torsionUp[c] : in.torsionUpBack[c]) * t);
    s.p3.Add(TorsionCell(r, down, l), (bottom ? in.torsionDown[c] : in.torsionDownBack[c]) * t);
    calls += 2;
}

/// Start terms in layer 1.
void StartTerms(const Recursion& r, Series& s, bool tangential)
{
    const int z[3] = {0, 0, 0};
    const std::size_t c = r.Find(1, z, z);
    if (tangential) {
        s.p1.Add(c, r.in->startTangential[0]);
        s.p2.Add(c, r.in->startTangential[1]);
        s.p3.Add(TorsionCell(r, 1, z), r.in->startTangential[2]);
    } else {
        s.p1.Add(c, r.in->startNormal[0]);
        s.p2.Add(c, r.in->startNormal[1]);
    }
}

/// Steps of coating n over the given ranges: own count ascending by 1, the others by 2.
void Steps(bool tangential, int n, const int from[3], const int to[3])
{
    Recursion* r = tCurrent;
    if (!r) return;
    Series& s = tangential ? r->scratch->tangential : r->scratch->normal;
    const int c = n - 1;
    int l[3];
    for (l[c] = from[c]; l[c] <= to[c]; ++l[c]) {
        if (l[c] == 0) {
            if (n == 1) StartTerms(*r, s, tangential);
            continue;
        }
        const int o1 = (c + 1) % 3, o2 = (c + 2) % 3;
        for (l[o1] = from[o1]; l[o1] <= to[o1]; l[o1] += 2)
            for (l[o2] = from[o2]; l[o2] <= to[o2]; l[o2] += 2) {
                Step(*r, s, n, l);
                if (!tangential) ++r->counters->steps;
            }
    }
}

using Peaks = double[series::ImagePeaks::N][series::ImagePeaks::N];

/// Moves the written cells of one accumulator into rows of image terms, in ImageKey order, and
/// resets them; rows beyond out.size() are never written. The largest amplitude by passes goes to
/// `peak` where given.
void Collect(const Recursion& r, Accumulator& acc, ImageArray& out, bool torsion, std::size_t& cells, Peaks* peak)
{
    cells += acc.written;
    const int caps[3] = {static_cast<int>(r.dims[0]) - 1, static_cast<int>(r.dims[1]) - 1,
                         static_cast<int>(r.dims[2]) - 1};
    const auto take = [&acc, &peak](std::size_t c, ImageTerms& terms, const int k[3], const int l[3]) {
        if (!acc.seen[c]) return;
        const double v = acc.val[c];
        acc.val[c] = 0;
        acc.seen[c] = 0;
        if (v == 0.0) return;
        const int deep = std::max(l[1], l[2]);
        if (peak && l[0] < series::ImagePeaks::N && deep < series::ImagePeaks::N)
            (*peak)[l[0]][deep] = std::max((*peak)[l[0]][deep], std::fabs(v));
        terms.push_back({static_cast<std::uint8_t>(k[0]), static_cast<std::uint8_t>(l[0]),
                         static_cast<std::uint8_t>(k[1]), static_cast<std::uint8_t>(l[1]),
                         static_cast<std::uint8_t>(k[2]), static_cast<std::uint8_t>(l[2]), v});
    };
    int k[3] = {0, 0, 0}, l[3];
    const std::size_t torsionRow = r.dims[0] * r.dims[1] * r.dims[2];
    for (std::size_t row = 0; row < out.size(); ++row) {
        // Each row's cells are contiguous: its terms are counted first, so that they are stored once.
        const std::size_t from = torsion ? row * torsionRow : r.rowStart[std::min(row, r.rowStart.size() - 1)];
        const std::size_t to = torsion ? from + torsionRow : r.rowStart[std::min(row + 1, r.rowStart.size() - 1)];
        out[row].reserve(out[row].size() +
                         std::size_t(std::count(acc.seen.begin() + std::ptrdiff_t(from),
                                                acc.seen.begin() + std::ptrdiff_t(to), std::uint8_t{1})));
        if (torsion) {  // dense [row][l3][l2][l1], every k 0
            for (l[2] = 0; l[2] <= caps[2]; ++l[2])
                for (l[1] = 0; l[1] <= caps[1]; ++l[1])
                    for (l[0] = 0; l[0] <= caps[0]; ++l[0])
                        take(TorsionCell(r, static_cast<int>(row), l), out[row], k, l);
            continue;
        }
        for (l[2] = 0; l[2] <= caps[2]; ++l[2])
            for (k[2] = 0; k[2] <= l[2]; ++k[2])
                for (l[1] = 0; l[1] <= caps[1]; ++l[1]) {
                    const std::uint64_t mask =
                        r.l1s[(row * r.dims[2] + std::size_t(l[2])) * r.dims[1] + std::size_t(l[1])];
                    if (mask == 0) continue;
                    for (k[1] = 0; k[1] <= l[1]; ++k[1])
                        for (l[0] = 0; l[0] <= caps[0]; ++l[0]) {
                            if ((mask & L1Bit(l[0])) == 0) continue;
                            const std::uint32_t b = r.offset[r.Block(static_cast<int>(row), l)];
                            if (b == Recursion::kNone) continue;  // pass counts sharing the mask's last bit
                            const std::size_t first =
                                b + (static_cast<std::size_t>(k[2]) * static_cast<std::size_t>(l[1] + 1) +
                                     static_cast<std::size_t>(k[1])) *
                                        static_cast<std::size_t>(l[0] + 1);
                            for (k[0] = 0; k[0] <= l[0]; ++k[0]) take(first + std::size_t(k[0]), out[row], k, l);
                        }
                }
    }
    acc.dirty = false;
}

/// The peaks of all arrays take in those of more arrays.
void MergePeaks(series::ImagePeaks& p, const Peaks& more)
{
    for (int i = 0; i < series::ImagePeaks::N; ++i)
        for (int j = 0; j < series::ImagePeaks::N; ++j) p.all[i][j] = std::max(p.all[i][j], more[i][j]);
}

void RunSteps(int n, const int l[3], bool tangential)
{
    const int r[3] = {l[0], l[1], l[2]};
    const bool t = tangential;
    auto call = t ? (n == 1   ? BerechneCti_1
                     : n == 2 ? BerechneCti_2
                              : BerechneCti_3)
                  : (n == 1   ? BerechneCi_1
                     : n == 2 ? BerechneCi_2
                              : BerechneCi_3);
    call(n, r[0], r[0], r[1], r[1], r[2], r[2]);
}

/// Makes a recursion the calling thread's for its lifetime, and gives its storage back after.
class Running {
public:
    explicit Running(Recursion& r) : r_(r), previous_(tCurrent)
    {
        r_.scratch = scratch_.get();
        tCurrent = &r_;
    }
    ~Running()
    {
        tCurrent = previous_;
        Scratches().Give(std::move(scratch_));
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    Recursion& r_;
    Recursion* previous_;
    std::unique_ptr<Scratch> scratch_ = Scratches().Take();
};

}  // namespace

void BerechneCi_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    const int f[3] = {l1a, l2a, l3a}, t[3] = {l1e, l2e, l3e};
    Steps(false, i, f, t);
}
void BerechneCi_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCi_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}
void BerechneCi_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCi_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}
void BerechneCti_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    const int f[3] = {l1a, l2a, l3a}, t[3] = {l1e, l2e, l3e};
    Steps(true, i, f, t);
}
void BerechneCti_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCti_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}
void BerechneCti_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCti_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}

RecursionInput RecursionInput::FromGlobals()
{
    RecursionInput in;
    const int lay = Multilayer::lay;
    in.lay = lay;
    in.caps[0] = l1max, in.caps[1] = l2max, in.caps[2] = l3max;
    in.tangentialRows = std::fabs(Ft) >= 1e-8;
    in.tangential = std::fabs(Ft) > 1e-8;
    if (lay < 1 || lay > 3) return in;
    // The coefficients of every interface for the current material constants.
    in.surface.x[0] = c1pxforx(1.0, 0), in.surface.y[0] = c1pxfory(1.0, 0);
    in.surface.x[1] = c1pyforx(1.0, 0), in.surface.y[1] = c1pyfory(1.0, 0);
    constexpr double (*fromAbove[2][4])(double, int, int) = {{c1mxforx, c1myforx, c2pxforx, c2pyforx},
                                                             {c1mxfory, c1myfory, c2pxfory, c2pyfory}};
    constexpr double (*fromBelow[2][4])(double, int, int) = {{c1mxforxb, c1myforxb, c2pxforxb, c2pyforxb},
                                                             {c1mxforyb, c1myforyb, c2pxforyb, c2pyforyb}};
    for (int n = 1; n <= lay; ++n) {
        const int c = n - 1;
        for (int o = 0; o < 4; ++o) {
            in.fromAbove[c].x[o] = fromAbove[0][o](1.0, n - 1, n);
            in.fromAbove[c].y[o] = fromAbove[1][o](1.0, n - 1, n);
            if (n < 2) continue;
            in.fromBelow[c].x[o] = fromBelow[0][o](1.0, n - 1, n - 2);
            in.fromBelow[c].y[o] = fromBelow[1][o](1.0, n - 1, n - 2);
        }
        in.torsionUp[c] = c1m3(1.0, n - 1, n);
        in.torsionDown[c] = c2p3(1.0, n - 1, n);
        if (n >= 2) {
            in.torsionUpBack[c] = c1m3back(1.0, n - 1, n - 2);
            in.torsionDownBack[c] = c2p3back(1.0, n - 1, n - 2);
        }
    }
    in.torsionSurface = c1p3(1.0, 0);
    // Start terms in layer 1 from the constants of the top coating.
    in.startNormal[0] = Ha[0] * G1[0] / (m1[0] - 1);
    in.startNormal[1] = Ha[0] * G2[0] / (m2[0] - 1);
    in.startTangential[0] = Ha[0] * G1[0] * G2[0] / 2 / (m1[0] - 1);
    in.startTangential[1] = Ha[0] * G2[0] * G1[0] / 2 / (m2[0] - 1);
    in.startTangential[2] = (1 / A44[0]) * G3[0] / 12.566370614359172;
    return in;
}

void RunImageSeries(const RecursionInput& in, RecursionOutput& out, LoadCases cases)
{
    const bool normalCase = cases != LoadCases::Tangential;
    const bool tangentialCase = cases != LoadCases::Normal && in.tangential;
    out.counters = {};
    out.peaks = {};
    const std::size_t down = static_cast<std::size_t>(std::max(in.lay + 2, 1));
    const std::size_t up = static_cast<std::size_t>(std::max(in.lay + 1, 1));
    auto size = [](ImageArray& a, std::size_t rows) {
        a.resize(rows);
        for (ImageTerms& r : a) r.clear();
    };
    const bool rows = in.tangentialRows;
    size(out.cp1, down);
    size(out.cp2, down);
    size(out.cm1, up);
    size(out.cm2, up);
    size(out.sp1, rows ? down : 1);
    size(out.sp2, rows ? down : 1);
    size(out.sm1, rows ? up : 1);
    size(out.sm2, rows ? up : 1);
    size(out.sp3, rows ? down : 1);
    size(out.sm3, rows ? down : 1);
    if (in.lay < 1 || in.lay > 3) return;

    Recursion r;
    r.in = &in;
    r.counters = &out.counters;
    const int* caps = in.caps;
    for (int j = 0; j < 3; ++j) r.dims[j] = static_cast<std::size_t>(caps[j]) + 1;
    Layout(r, in.lay, caps, down);
    const Running running(r);
    Series& normal = r.scratch->normal;
    Series& tang = r.scratch->tangential;
    const std::size_t cells = r.cells;
    const std::size_t tcells = down * r.dims[0] * r.dims[1] * r.dims[2];
    if (normalCase)
        for (Accumulator* a : {&normal.p1, &normal.p2, &normal.m1, &normal.m2}) a->Prepare(cells);
    normal.torsion = false;
    normal.calls = &out.counters.normalCalls;
    if (tangentialCase) {
        for (Accumulator* a : {&tang.p1, &tang.p2, &tang.m1, &tang.m2}) a->Prepare(cells);
        tang.p3.Prepare(tcells);
        tang.m3.Prepare(tcells);
        tang.torsion = true;
        tang.calls = &out.counters.tangentialCalls;
    }

    // Start terms, then the steps by increasing total pass count t: a step of total t reads only
    // cells of total t - 1. Step (n; l): 1 <= l_n <= cap, coatings above n odd, below n even.
    if (normalCase) BerechneCi_1(1, 0, 0, 0, 0, 0, 0);
    if (tangentialCase) BerechneCti_1(1, 0, 0, 0, 0, 0, 0);
    for (int t = 1; t <= caps[0] + caps[1] + caps[2]; ++t)
        for (int n = 1; n <= in.lay; ++n) {
            int l[3];
            for (l[0] = 0; l[0] <= caps[0]; ++l[0])
                for (l[1] = 0; l[1] <= caps[1]; ++l[1]) {
                    l[2] = t - l[0] - l[1];
                    if (l[2] < 0 || l[2] > caps[2] || !StepOf(n, l)) continue;
                    if (normalCase) RunSteps(n, l, false);
                    if (tangentialCase) RunSteps(n, l, true);
                }
        }

    RecursionCounters& k = out.counters;
    if (normalCase) {
        Collect(r, normal.p1, out.cp1, false, k.normalCells, &out.peaks.normal);
        Collect(r, normal.p2, out.cp2, false, k.normalCells, &out.peaks.normal);
        Collect(r, normal.m1, out.cm1, false, k.normalCells, &out.peaks.normal);
        Collect(r, normal.m2, out.cm2, false, k.normalCells, &out.peaks.normal);
    }
    if (tangentialCase) {
        Collect(r, tang.p1, out.sp1, false, k.tangentialCells, &out.peaks.all);
        Collect(r, tang.p2, out.sp2, false, k.tangentialCells, &out.peaks.all);
        Collect(r, tang.m1, out.sm1, false, k.tangentialCells, &out.peaks.all);
        Collect(r, tang.m2, out.sm2, false, k.tangentialCells, &out.peaks.all);
        Collect(r, tang.p3, out.sp3, true, k.tangentialCells, nullptr);
        Collect(r, tang.m3, out.sm3, true, k.tangentialCells, nullptr);
    }
    MergePeaks(out.peaks, out.peaks.normal);
}

void MergeImageSeries(RecursionOutput& out, RecursionOutput&& tangential)
{
    out.sp1 = std::move(tangential.sp1), out.sp2 = std::move(tangential.sp2);
    out.sm1 = std::move(tangential.sm1), out.sm2 = std::move(tangential.sm2);
    out.sp3 = std::move(tangential.sp3), out.sm3 = std::move(tangential.sm3);
    out.counters.steps += tangential.counters.steps;
    out.counters.tangentialCalls += tangential.counters.tangentialCalls;
    out.counters.tangentialCells += tangential.counters.tangentialCells;
    MergePeaks(out.peaks, tangential.peaks.all);
}

void BuildImageSeries()
{
    RecursionOutput out;
    RunImageSeries(RecursionInput::FromGlobals(), out);
    cp1 = std::move(out.cp1), cp2 = std::move(out.cp2), cm1 = std::move(out.cm1), cm2 = std::move(out.cm2);
    sp1 = std::move(out.sp1), sp2 = std::move(out.sp2), sm1 = std::move(out.sm1), sm2 = std::move(out.sm2);
    sp3 = std::move(out.sp3), sm3 = std::move(out.sm3);
    Counters = out.counters;
}

}  // namespace Multilayer
