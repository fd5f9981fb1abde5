#include "MultilayerRecursion.h"

#include "MultilayerCoefficients.h"
#include "MultilayerSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Multilayer {

namespace {

/// Dense working copy of one image array, kept between set-ups. Only the (k, l) pairs with
/// k <= l are stored (pair index l (l + 1) / 2 + k), and every cell written is listed so that
/// only those are reset after the terms have been taken out.
struct Accumulator {
    std::vector<double> val;
    std::vector<std::uint8_t> seen;
    std::vector<std::uint32_t> touched;

    void Prepare(std::size_t cells)
    {
        Reset();
        if (val.size() < cells) {
            val.resize(cells, 0.0);
            seen.resize(cells, 0);
        }
    }
    void Add(std::size_t c, double v)
    {
        if (!seen[c]) {
            seen[c] = 1;
            touched.push_back(static_cast<std::uint32_t>(c));
        }
        val[c] += v;
    }
    void Reset()
    {
        for (std::uint32_t c : touched) {
            val[c] = 0;
            seen[c] = 0;
        }
        touched.clear();
    }
};

/// The arrays of one load case: potentials x and y down and up, torsion down and up.
struct Series {
    Accumulator p1, p2, m1, m2, p3, m3;
    bool torsion = false;
    std::size_t* calls = nullptr;
};

Series gNormal;
Series gTangential;

// Cell layout, shared by all accumulators: [row][pair1][pair2][pair3] and for torsion [row][l1][l2][l3].
std::size_t gPairs[3] = {1, 1, 1};
std::size_t gDims[3] = {1, 1, 1};
bool gActive = false;  // accumulators prepared by BuildImageSeries

constexpr std::size_t Pair(int k, int l) { return static_cast<std::size_t>(l * (l + 1) / 2 + k); }

std::size_t Cell(int row, const int k[3], const int l[3])
{
    return ((static_cast<std::size_t>(row) * gPairs[0] + Pair(k[0], l[0])) * gPairs[1] + Pair(k[1], l[1])) *
               gPairs[2] +
           Pair(k[2], l[2]);
}

std::size_t TorsionCell(int row, const int l[3])
{
    return ((static_cast<std::size_t>(row) * gDims[0] + static_cast<std::size_t>(l[0])) * gDims[1] +
            static_cast<std::size_t>(l[1])) *
               gDims[2] +
           static_cast<std::size_t>(l[2]);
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
                const bool xOnly = kn == ln;
                const bool yOnly = kn == 0;
                if (bottom) {
                    const int i = n - 1, j = n;
                    const std::size_t up = Cell(n, k, l), down = Cell(n + 1, k, l);
                    if (xOnly) {
                        s.m1.Add(up, c1mxforx(a, i, j));
                        s.m2.Add(up, c1myforx(a, i, j));
                        s.p1.Add(down, c2pxforx(a, i, j));
                        s.p2.Add(down, c2pyforx(a, i, j));
                    } else if (yOnly) {
                        s.m1.Add(up, c1mxfory(b, i, j));
                        s.m2.Add(up, c1myfory(b, i, j));
                        s.p1.Add(down, c2pxfory(b, i, j));
                        s.p2.Add(down, c2pyfory(b, i, j));
                    } else {
                        s.m1.Add(up, c1mxboth(a, b, i, j));
                        s.m2.Add(up, c1myboth(a, b, i, j));
                        s.p1.Add(down, c2pxboth(a, b, i, j));
                        s.p2.Add(down, c2pyboth(a, b, i, j));
                    }
                    calls += 4;
                } else if (surface) {
                    const std::size_t down = Cell(1, k, l);
                    if (xOnly) {
                        s.p1.Add(down, c1pxforx(a, 0));
                        s.p2.Add(down, c1pyforx(a, 0));
                    } else if (yOnly) {
                        s.p1.Add(down, c1pxfory(b, 0));
                        s.p2.Add(down, c1pyfory(b, 0));
                    } else {
                        s.p1.Add(down, c1pxBCboth(a, b, 0));
                        s.p2.Add(down, c1pyBCboth(a, b, 0));
                    }
                    calls += 2;
                } else {  // top of coating n, reached from below
                    const int i = n - 1, j = n - 2;
                    const std::size_t up = Cell(n - 1, k, l), down = Cell(n, k, l);
                    if (xOnly) {
                        s.m1.Add(up, c1mxforxb(a, i, j));
                        s.m2.Add(up, c1myforxb(a, i, j));
                        s.p1.Add(down, c2pxforxb(a, i, j));
                        s.p2.Add(down, c2pyforxb(a, i, j));
                    } else if (yOnly) {
                        s.m1.Add(up, c1mxforyb(b, i, j));
                        s.m2.Add(up, c1myforyb(b, i, j));
                        s.p1.Add(down, c2pxforyb(b, i, j));
                        s.p2.Add(down, c2pyforyb(b, i, j));
                    } else {
                        s.m1.Add(up, c1mxbackboth(a, b, i, j));
                        s.m2.Add(up, c1mybackboth(a, b, i, j));
                        s.p1.Add(down, c2pxbackboth(a, b, i, j));
                        s.p2.Add(down, c2pybackboth(a, b, i, j));
                    }
                    calls += 4;
                }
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

/// Moves the written cells of one accumulator into rows of image terms, in ImageKey order.
void Collect(Accumulator& acc, ImageArray& out, bool torsion, std::size_t& cells)
{
    cells += acc.touched.size();
    const std::size_t rowSize = torsion ? gDims[0] * gDims[1] * gDims[2] : gPairs[0] * gPairs[1] * gPairs[2];
    for (std::uint32_t c : acc.touched) {
        const double v = acc.val[c];
        if (v == 0.0) continue;
        std::size_t rest = c % rowSize;
        const std::size_t row = c / rowSize;
        std::size_t q[3];
        for (int j = 2; j >= 0; --j) {
            const std::size_t d = torsion ? gDims[j] : gPairs[j];
            q[j] = rest % d;
            rest /= d;
        }
        int kk[3] = {0, 0, 0}, ll[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j) {
            if (torsion) {
                ll[j] = static_cast<int>(q[j]);
                continue;
            }
            // Invert the pair index l (l + 1) / 2 + k.
            int lj = static_cast<int>((std::sqrt(8.0 * static_cast<double>(q[j]) + 1) - 1) / 2);
            while (Pair(0, lj + 1) <= q[j]) ++lj;
            while (Pair(0, lj) > q[j]) --lj;
            ll[j] = lj;
            kk[j] = static_cast<int>(q[j] - Pair(0, lj));
        }
        out[row].push_back({static_cast<std::uint8_t>(kk[0]), static_cast<std::uint8_t>(ll[0]),
                            static_cast<std::uint8_t>(kk[1]), static_cast<std::uint8_t>(ll[1]),
                            static_cast<std::uint8_t>(kk[2]), static_cast<std::uint8_t>(ll[2]), v});
    }
    for (ImageTerms& row : out)
        std::sort(row.begin(), row.end(),
                  [](const ImageTerm& x, const ImageTerm& y) { return ImageKey(x) < ImageKey(y); });
    acc.Reset();
}

void RunSteps(int n, const int l[3], bool tangential)
{
    const int r[3] = {l[0], l[1], l[2]};
    const bool t = tangential;
    auto call = t ? (n == 1 ? BerechneCti_1 : n == 2 ? BerechneCti_2 : BerechneCti_3)
                  : (n == 1 ? BerechneCi_1 : n == 2 ? BerechneCi_2 : BerechneCi_3);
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
        for (Accumulator* a : {&gTangential.p1, &gTangential.p2, &gTangential.m1, &gTangential.m2})
            a->Prepare(cells);
        gTangential.p3.Prepare(tcells);
        gTangential.m3.Prepare(tcells);
        gTangential.torsion = true;
        gTangential.calls = &Counters.tangentialCalls;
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
                        if (j < n - 1) ok = l[j] % 2 == 1;
                        else if (j > n - 1) ok = l[j] % 2 == 0;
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
