#include "MultilayerRecursion.h"

#include "MultilayerCoefficients.h"
#include "MultilayerSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Multilayer {

namespace {

/// Dense working copy of one image array, kept between set-ups. Only the (k, l) pairs with
/// k <= l are stored, pair index l (l + 1) / 2 + k, and the cell index runs over
/// [row][l3, k3][l2, k2][l1, k1], so ascending cell index is ascending (row, ImageKey). A flag
/// marks every cell written; taking the terms out resets exactly those cells. A tenth or less of
/// the cells is written: the values are taken zeroed from the system (calloc), so that only the
/// pages written are ever touched (three coatings at order 7 hold some 15 MB of cells, whose
/// zeroing would cost the first set-up of a process more than the recursion itself).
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
    void Add(std::size_t c, double v)
    {
        if (!seen[c]) {
            seen[c] = 1;
            ++written;
        }
        val[c] += v;
    }
};

/// The arrays of one load case: potentials x and y down and up, torsion down and up.
struct Series {
    Accumulator p1, p2, m1, m2, p3, m3;
    bool torsion = false;
    std::size_t* calls = nullptr;
};

/// The coefficient functions of one kind of interface, per outgoing term (x up, y up, x down,
/// y down), for an incoming x alone and y alone.
struct InterfaceFns {
    double (*x[4])(double, int, int);
    double (*y[4])(double, int, int);
};
constexpr InterfaceFns kFromAbove = {{c1mxforx, c1myforx, c2pxforx, c2pyforx},
                                     {c1mxfory, c1myfory, c2pxfory, c2pyfory}};
constexpr InterfaceFns kFromBelow = {{c1mxforxb, c1myforxb, c2pxforxb, c2pyforxb},
                                     {c1mxforyb, c1myforyb, c2pxforyb, c2pyforyb}};

Series gNormal;
Series gTangential;

/// The outgoing amplitudes of a step are linear in its two sources: out[o] = x[o]·a + y[o]·b, with
/// the coefficients of the specified functions at unit amplitude (the coefficient of x alone, of y
/// alone). Taken once per interface and direction when the recursion starts: a step then costs
/// four multiply-adds per outgoing term instead of two 4×4 determinants.
struct Transfer {
    double x[4] = {}, y[4] = {};
};
Transfer gSurface;       ///< free surface: outgoing x and y down in layer 1 (o = 0, 1)
Transfer gFromAbove[3];  ///< bottom of coating n (index n - 1), reached from above
Transfer gFromBelow[3];  ///< top of coating n reached from below (n >= 2)

// Cell layout, shared by all accumulators: [row][pair3][pair2][pair1] and for torsion [row][l3][l2][l1].
std::size_t gPairs[3] = {1, 1, 1};
std::size_t gDims[3] = {1, 1, 1};
bool gActive = false;  // accumulators prepared by BuildImageSeries

constexpr std::size_t Pair(int k, int l) { return static_cast<std::size_t>(l * (l + 1) / 2 + k); }

std::size_t Cell(int row, const int k[3], const int l[3])
{
    return ((static_cast<std::size_t>(row) * gPairs[2] + Pair(k[2], l[2])) * gPairs[1] + Pair(k[1], l[1])) * gPairs[0] +
           Pair(k[0], l[0]);
}

std::size_t TorsionCell(int row, const int l[3])
{
    return ((static_cast<std::size_t>(row) * gDims[2] + static_cast<std::size_t>(l[2])) * gDims[1] +
            static_cast<std::size_t>(l[1])) *
               gDims[0] +
           static_cast<std::size_t>(l[0]);
}

/// One image step (n; l1, l2, l3) of one load case: every k combination, then the torsion term.
void Step(Series& s, int n, const int l[3])
{
    const int c = n - 1;  // coating index into l and k
    const int ln = l[c];
    int ls[3] = {l[0], l[1], l[2]};
    ls[c] = ln - 1;
    const bool bottom = (ln % 2) == 1;
    const bool surface = !bottom && n == 1;
    std::size_t& calls = *s.calls;

    int k[3] = {0, 0, 0};
    for (k[2] = 0; k[2] <= l[2]; ++k[2])
        for (k[1] = 0; k[1] <= l[1]; ++k[1])
            for (k[0] = 0; k[0] <= l[0]; ++k[0]) {
                const int kn = k[c];
                int kx[3] = {k[0], k[1], k[2]};
                kx[c] = kn - 1;
                // Sources: x with one pass fewer made as x, y with the same k.
                const double a = kn >= 1 ? (bottom ? s.p1 : s.m1).val[Cell(n, kx, ls)] : 0.0;
                const double b = kn < ln ? (bottom ? s.p2 : s.m2).val[Cell(n, k, ls)] : 0.0;
                if (surface) {
                    const std::size_t down = Cell(1, k, l);
                    s.p1.Add(down, gSurface.x[0] * a + gSurface.y[0] * b);
                    s.p2.Add(down, gSurface.x[1] * a + gSurface.y[1] * b);
                    calls += 2;
                    continue;
                }
                // Bottom of coating n (material indices n - 1, n) or its top reached from below (n - 1, n - 2):
                // x and y up in rows n or n - 1, x and y down in rows n + 1 or n.
                const Transfer& f = bottom ? gFromAbove[c] : gFromBelow[c];
                const std::size_t up = Cell(bottom ? n : n - 1, k, l), down = Cell(bottom ? n + 1 : n, k, l);
                Accumulator* out[4] = {&s.m1, &s.m2, &s.p1, &s.p2};
                const std::size_t cell[4] = {up, up, down, down};
                for (int o = 0; o < 4; ++o) out[o]->Add(cell[o], f.x[o] * a + f.y[o] * b);
                calls += 4;
            }

    if (!s.torsion) return;
    if (bottom) {
        const double t = s.p3.val[TorsionCell(n, ls)];
        s.m3.Add(TorsionCell(n, l), c1m3(t, n - 1, n));
        s.p3.Add(TorsionCell(n + 1, l), c2p3(t, n - 1, n));
        calls += 2;
    } else if (surface) {
        const double t = s.m3.val[TorsionCell(1, ls)];
        s.p3.Add(TorsionCell(1, l), c1p3(t, 0));
        calls += 1;
    } else {
        const double t = s.m3.val[TorsionCell(n, ls)];
        s.m3.Add(TorsionCell(n - 1, l), c1m3back(t, n - 1, n - 2));
        s.p3.Add(TorsionCell(n, l), c2p3back(t, n - 1, n - 2));
        calls += 2;
    }
}

/// Start terms in layer 1 from the constants of the top coating.
void StartTerms(Series& s, bool tangential)
{
    const int z[3] = {0, 0, 0};
    const std::size_t c = Cell(1, z, z);
    if (tangential) {
        s.p1.Add(c, Ha[0] * G1[0] * G2[0] / 2 / (m1[0] - 1));
        s.p2.Add(c, Ha[0] * G2[0] * G1[0] / 2 / (m2[0] - 1));
        s.p3.Add(TorsionCell(1, z), (1 / A44[0]) * G3[0] / 12.566370614359172);
    } else {
        s.p1.Add(c, Ha[0] * G1[0] / (m1[0] - 1));
        s.p2.Add(c, Ha[0] * G2[0] / (m2[0] - 1));
    }
}

/// Steps of coating n over the given ranges: own count ascending by 1, the others by 2.
void Steps(Series& s, bool tangential, int n, const int from[3], const int to[3])
{
    if (!gActive) return;
    const int c = n - 1;
    int l[3];
    for (l[c] = from[c]; l[c] <= to[c]; ++l[c]) {
        if (l[c] == 0) {
            if (n == 1) StartTerms(s, tangential);
            continue;
        }
        const int o1 = (c + 1) % 3, o2 = (c + 2) % 3;
        for (l[o1] = from[o1]; l[o1] <= to[o1]; l[o1] += 2)
            for (l[o2] = from[o2]; l[o2] <= to[o2]; l[o2] += 2) {
                Step(s, n, l);
                if (!tangential) ++Counters.steps;
            }
    }
}

/// Moves the written cells of one accumulator into rows of image terms (already in ImageKey
/// order) and resets them; rows beyond out.size() are never written.
void Collect(Accumulator& acc, ImageArray& out, bool torsion, std::size_t& cells)
{
    cells += acc.written;
    const int caps[3] = {static_cast<int>(gDims[0]) - 1, static_cast<int>(gDims[1]) - 1,
                         static_cast<int>(gDims[2]) - 1};
    const std::size_t block = torsion ? gDims[0] : gPairs[0];
    std::size_t c = 0;
    for (std::size_t row = 0; row < out.size(); ++row)
        for (int l3 = 0; l3 <= caps[2]; ++l3)
            for (int k3 = 0; k3 <= (torsion ? 0 : l3); ++k3)
                for (int l2 = 0; l2 <= caps[1]; ++l2)
                    for (int k2 = 0; k2 <= (torsion ? 0 : l2); ++k2) {
                        // One block holds all (l1, k1) of these outer counts; skip it when untouched.
                        const std::uint8_t* f = acc.seen.data() + c;
                        if (std::find(f, f + block, std::uint8_t{1}) == f + block) {
                            c += block;
                            continue;
                        }
                        for (int l1 = 0; l1 <= caps[0]; ++l1)
                            for (int k1 = 0; k1 <= (torsion ? 0 : l1); ++k1, ++c) {
                                if (!acc.seen[c]) continue;
                                const double v = acc.val[c];
                                acc.val[c] = 0;
                                acc.seen[c] = 0;
                                if (v == 0.0) continue;
                                out[row].push_back({static_cast<std::uint8_t>(k1), static_cast<std::uint8_t>(l1),
                                                    static_cast<std::uint8_t>(k2), static_cast<std::uint8_t>(l2),
                                                    static_cast<std::uint8_t>(k3), static_cast<std::uint8_t>(l3), v});
                            }
                    }
    acc.dirty = false;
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

}  // namespace

void BerechneCi_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    const int f[3] = {l1a, l2a, l3a}, t[3] = {l1e, l2e, l3e};
    Steps(gNormal, false, i, f, t);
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
    Steps(gTangential, true, i, f, t);
}
void BerechneCti_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCti_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}
void BerechneCti_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e)
{
    BerechneCti_1(i, l1a, l1e, l2a, l2e, l3a, l3e);
}

void BuildImageSeries()
{
    Counters = {};
    const bool tangentialRows = std::fabs(Ft) >= 1e-8;
    const bool tangential = std::fabs(Ft) > 1e-8;
    const std::size_t down = static_cast<std::size_t>(std::max(lay + 2, 1));
    const std::size_t up = static_cast<std::size_t>(std::max(lay + 1, 1));
    auto size = [](ImageArray& a, std::size_t rows) {
        a.resize(rows);
        for (ImageTerms& r : a) r.clear();
    };
    size(cp1, down);
    size(cp2, down);
    size(cm1, up);
    size(cm2, up);
    size(sp1, tangentialRows ? down : 1);
    size(sp2, tangentialRows ? down : 1);
    size(sm1, tangentialRows ? up : 1);
    size(sm2, tangentialRows ? up : 1);
    size(sp3, tangentialRows ? down : 1);
    size(sm3, tangentialRows ? down : 1);
    if (lay < 1 || lay > 3) return;

    const int caps[3] = {l1max, l2max, l3max};
    for (int j = 0; j < 3; ++j) {
        gDims[j] = static_cast<std::size_t>(caps[j]) + 1;
        gPairs[j] = Pair(0, caps[j] + 1);
    }
    const std::size_t rows = down;
    const std::size_t cells = rows * gPairs[0] * gPairs[1] * gPairs[2];
    const std::size_t tcells = rows * gDims[0] * gDims[1] * gDims[2];
    for (Accumulator* a : {&gNormal.p1, &gNormal.p2, &gNormal.m1, &gNormal.m2}) a->Prepare(cells);
    gNormal.torsion = false;
    gNormal.calls = &Counters.normalCalls;
    if (tangential) {
        for (Accumulator* a : {&gTangential.p1, &gTangential.p2, &gTangential.m1, &gTangential.m2}) a->Prepare(cells);
        gTangential.p3.Prepare(tcells);
        gTangential.m3.Prepare(tcells);
        gTangential.torsion = true;
        gTangential.calls = &Counters.tangentialCalls;
    }
    // The coefficients of every interface for the current material constants.
    gSurface.x[0] = c1pxforx(1.0, 0), gSurface.y[0] = c1pxfory(1.0, 0);
    gSurface.x[1] = c1pyforx(1.0, 0), gSurface.y[1] = c1pyfory(1.0, 0);
    for (int n = 1; n <= lay; ++n)
        for (int o = 0; o < 4; ++o) {
            gFromAbove[n - 1].x[o] = kFromAbove.x[o](1.0, n - 1, n);
            gFromAbove[n - 1].y[o] = kFromAbove.y[o](1.0, n - 1, n);
            if (n < 2) continue;
            gFromBelow[n - 1].x[o] = kFromBelow.x[o](1.0, n - 1, n - 2);
            gFromBelow[n - 1].y[o] = kFromBelow.y[o](1.0, n - 1, n - 2);
        }
    gActive = true;

    // Start terms, then the steps by increasing total pass count t: a step of total t reads only
    // cells of total t - 1. Step (n; l): 1 <= l_n <= cap, coatings above n odd, below n even.
    BerechneCi_1(1, 0, 0, 0, 0, 0, 0);
    if (tangential) BerechneCti_1(1, 0, 0, 0, 0, 0, 0);
    for (int t = 1; t <= caps[0] + caps[1] + caps[2]; ++t)
        for (int n = 1; n <= lay; ++n) {
            int l[3];
            for (l[0] = 0; l[0] <= caps[0]; ++l[0])
                for (l[1] = 0; l[1] <= caps[1]; ++l[1]) {
                    l[2] = t - l[0] - l[1];
                    if (l[2] < 0 || l[2] > caps[2]) continue;
                    bool ok = l[n - 1] >= 1;
                    for (int j = 0; j < 3 && ok; ++j) {
                        if (j < n - 1)
                            ok = l[j] % 2 == 1;
                        else if (j > n - 1)
                            ok = l[j] % 2 == 0;
                    }
                    if (!ok) continue;
                    RunSteps(n, l, false);
                    if (tangential) RunSteps(n, l, true);
                }
        }
    gActive = false;

    Collect(gNormal.p1, cp1, false, Counters.normalCells);
    Collect(gNormal.p2, cp2, false, Counters.normalCells);
    Collect(gNormal.m1, cm1, false, Counters.normalCells);
    Collect(gNormal.m2, cm2, false, Counters.normalCells);
    if (tangential) {
        Collect(gTangential.p1, sp1, false, Counters.tangentialCells);
        Collect(gTangential.p2, sp2, false, Counters.tangentialCells);
        Collect(gTangential.m1, sm1, false, Counters.tangentialCells);
        Collect(gTangential.m2, sm2, false, Counters.tangentialCells);
        Collect(gTangential.p3, sp3, true, Counters.tangentialCells);
        Collect(gTangential.m3, sm3, true, Counters.tangentialCells);
    }
}

}  // namespace Multilayer
