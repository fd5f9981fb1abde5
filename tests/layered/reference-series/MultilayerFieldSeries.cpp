// Image-series sums of the layered field: one generic driver over the prepared terms,
// parameterised by the radial kernels a sum needs and by the kernel family (sphere or punch).

#include "MultilayerFieldSeries.h"

#include "MultilayerFieldKernels.h"
#include "MultilayerFieldKernelsAvx.h"
#include "MultilayerFieldKernelsAvx512.h"
#include "MultilayerSetup.h"

#include "SeriesAcceleration.h"
#include "SeriesField.h"
#include "WorkerPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <numbers>

namespace Multilayer {

namespace series {

bool AllowAvx2 = true;
bool AllowAvx512 = true;

namespace {

// Largest amplitude growth over the series (relative to the direct terms) that the sums resolve
// without visible noise (second differences of the field over a change of the contact radius by
// 0.2 % stay below 1e-4 of the field): one coating in long double (whose deep images lose digits in
// the kernels too), two and three coatings in double (three with ten times the terms of two). The
// levels beyond are left out.
constexpr double kWideLimit = 1e10;
constexpr double kDoubleLimit[2] = {2e11, 1e10};  // two, three coatings (ten times the terms)
// Two and three coatings: the growth an extrapolated sum resolves. The weights of the limit carry the
// rounding of the last round trips over about twentyfold: a twentieth of the plain sums' limit.
constexpr double kExtrapolatedLimit[2] = {kDoubleLimit[0] / 20, kDoubleLimit[1] / 20};
// Fewest round trips in the top coating that the limit takes (SeriesLimit needs four).
constexpr int kExtrapolatedTrips = 4;
// Two coatings: the field sums the levels up to this many times the growth that double sums
// resolve (plain and extrapolated alike), the levels beyond double's in extended precision,
// whose eleven more bits keep the noise of a hundredfold growth far below that of the double sums.
constexpr double kExtendedFactor = 100;
// One coating sums in double up to this growth times (depth/a)² of its deepest images (rounding
// noise then far below 1e-5 of the field, also after the extrapolation, which amplifies it).
constexpr double kOneCoatingDoubleLimit = 1e8;

// Whether a one-coating term of pass count l1 belongs to the series of layer i.
bool OneCoatingPass(const ImageSeries& S, int i, bool up, int l1)
{
    if (up) return (l1 % 2 == 1) && l1 < S.l1max;
    if (i == 1) return (l1 % 2 == 0) && l1 < S.l1max - 1;
    return (l1 % 2 == 1) && l1 < S.l1max;
}

// Most passes of the series through coating n (0 = top), and through any coating.
int PassCap(const ImageSeries& S, int n) { return n == 0 ? S.l1max : (n == 1 ? S.l2max : S.l3max); }
int MostPasses(const ImageSeries& S) { return std::max({S.l1max, S.l2max, S.l3max}); }

// Pass level of a term: with one coating the round trip (l1 = 2m and 2m + 1 belong to order 2m + 2),
// else the largest pass count (the terms a series order adds).
int LevelOf(const ImageSeries& S, const ImageTerm& t)
{
    return S.lay == 1 ? t.l1 / 2 : std::max({int(t.l1), int(t.l2), int(t.l3)});
}

// Group of a term in the partial sums the field extrapolates: the round trip in the top coating
// (l1 = 2m and 2m + 1 in group m). With one coating that is its pass level; with two and three
// coatings the terms of the deeper coatings join the round trip of the top coating that carries
// them, and the sums over those round trips converge like the one-coating series (the top
// coating's reflections dominate the slow, displacement part); the passes beyond the complete
// round trips form one last group.
int GroupOf(const FieldSetup& F, const ImageTerm& t) { return F.lay == 1 ? t.l1 / 2 : std::min(t.l1 / 2, F.trips); }

// Largest amplitude of each level relative to the first: the amplitudes grow by one to two decades
// per pass and cancel in the sums, so the growth says how many digits the sums lose.
void LevelGrowth(const ImageSeries& S, const double (&peak)[ImagePeaks::N][ImagePeaks::N], int levels,
                 double growth[MaxLevels])
{
    double largest[MaxLevels] = {};
    for (int l1 = 0; l1 < ImagePeaks::N; ++l1)
        for (int deep = 0; deep < ImagePeaks::N; ++deep) {
            const int m = S.lay == 1 ? l1 / 2 : std::max(l1, deep);
            if (m < levels) largest[m] = std::max(largest[m], peak[l1][deep]);
        }
    for (int m = 0; m < levels; ++m) growth[m] = largest[0] > 0 ? largest[m] / largest[0] : 0.0;
}

// Whether a stored cell takes part in the sums for layer i: above the skip threshold, inside the
// series orders and, with one coating, of the pass parity of its direction.
bool Accepted(const ImageSeries& S, const FieldSetup& Field, const ImageTerm& t, int i, bool up)
{
    if (!(std::fabs(t.value) > 1e-14)) return false;
    if (S.lay == 1 && !OneCoatingPass(S, i, up, t.l1)) return false;
    const int l[3] = {t.l1, t.l2, t.l3};
    for (int n = 0; n < 3; ++n)
        if (l[n] > (n < S.lay ? PassCap(S, n) : 0)) return false;
    const int m = LevelOf(S, t);
    return m >= Field.firstLevel && m < Field.levels;
}

// Two and three coatings: the most passes in the deeper coatings, with up to `top` passes in the top
// coating, whose terms grow by at most `limit` over the direct terms (-1 when none). The terms of
// one pass-count vector cancel among themselves and are kept or left out together.
int DeepPasses(const double (&peak)[ImagePeaks::N][ImagePeaks::N], int top, int maxPass, double limit)
{
    const double direct = peak[0][0];
    double largest[ImagePeaks::N] = {};
    for (int l1 = 0; l1 <= top && l1 < ImagePeaks::N; ++l1)
        for (int deep = 0; deep < ImagePeaks::N; ++deep) largest[deep] = std::max(largest[deep], peak[l1][deep]);
    int deep = -1;
    while (deep < maxPass && deep < MaxLevels && largest[deep + 1] <= limit * direct) ++deep;
    return deep;
}

// Whether the terms of a field carry their depths in extended precision from some level on, and
// whether a term of level m is one of them.
bool Extended(const FieldSetup& F) { return F.shallowLevels > 0 || F.extendedFrom > 0; }
bool ExtendedLevel(const FieldSetup& F, int m)
{
    return (F.shallowLevels > 0 && m >= F.shallowLevels) || (F.extendedFrom > 0 && m >= F.extendedFrom);
}

// Appends one term to a class with its thickness weights.
/// Reciprocals of the potential constants of the coatings (1/G of potential x, y, torsion) and of the
/// point's layer, in extended precision, for the depth weights of the deep levels' terms.
struct WideInverse {
    long double g[3][3] = {}, layer = 0;
    WideInverse(const ImageSeries& S, double gLayer)
    {
        using W = long double;
        for (int n = 0; n < S.lay && n < 3; ++n)
            g[0][n] = 1 / W(S.G1[n]), g[1][n] = 1 / W(S.G2[n]), g[2][n] = 1 / W(S.G3[n]);
        layer = 1 / W(gLayer);
    }
};

/// Thickness weights of the effective depth of a class's terms by coating and passes (k of l as
/// potential x), the offset of the point's depth from the top (down) or bottom (up) of its layer
/// included: taken once per class, not per term.
struct DepthWeights {
    static constexpr int N = ImagePeaks::N;
    double q[3][N][N] = {};
    DepthWeights(const ImageSeries& S, int i, bool up, int pot, double g)
    {
        const int passes = std::min(MostPasses(S), N - 1);
        for (int n = 0; n < S.lay && n < 3; ++n)
            for (int l = 0; l <= passes; ++l)
                for (int k = 0; k <= l; ++k) {
                    double w = pot == 3 ? l / S.G3[n] : k / S.G1[n] + (l - k) / S.G2[n];
                    if (!up && n + 1 <= i - 1) w -= 1.0 / g;
                    if (up && n + 1 <= i) w += 1.0 / g;
                    q[n][k][l] = w;
                }
    }
};

void Append(const ImageSeries& S, const FieldSetup& Field, TermClass& out, const ImageTerm& t, double cn, double ct,
            int i, bool up, int pot, const DepthWeights& weights, const WideInverse& inv)
{
    const int k[3] = {t.k1, t.k2, t.k3}, l[3] = {t.l1, t.l2, t.l3};
    double q[3] = {0, 0, 0};
    for (int n = 0; n < S.lay; ++n) q[n] = weights.q[n][k[n]][l[n]];
    out.cn.push_back(cn);
    out.ct.push_back(ct);
    out.q0.push_back(q[0]);
    out.q1.push_back(q[1]);
    out.q2.push_back(q[2]);
    out.b.push_back(q[0] * Field.d[0] + q[1] * Field.d[1] + q[2] * Field.d[2]);
    if (Extended(Field)) {
        // The same weights in extended precision: the cancelling amplitudes of the deep levels
        // would otherwise magnify the rounding of each term's depth.
        using W = long double;
        W qw[3] = {0, 0, 0};
        for (int n = 0; n < S.lay; ++n) {
            qw[n] = pot == 3 ? l[n] * inv.g[2][n] : k[n] * inv.g[0][n] + (l[n] - k[n]) * inv.g[1][n];
            if (!up && n + 1 <= i - 1) qw[n] -= inv.layer;
            if (up && n + 1 <= i) qw[n] += inv.layer;
        }
        out.qw0.push_back(qw[0]);
        out.qw1.push_back(qw[1]);
        out.qw2.push_back(qw[2]);
        const W bw = qw[0] * W(Field.d[0]) + qw[1] * W(Field.d[1]) + qw[2] * W(Field.d[2]);
        out.bw.push_back(bw);
        out.bwHi.push_back(double(bw));
        out.bwLo.push_back(double(bw - W(double(bw))));
    }
}

// Builds one class from the normal row `nrm` and the tangential row `tan` (either may be null),
// merging the two by their pass indices; both are in ascending key order.
void BuildClass(const ImageSeries& S, const FieldSetup& Field, TermClass& out, const ImageTerms* nrm,
                const ImageTerms* tan, int i, bool up, int pot)
{
    const auto& Gp = pot == 1 ? S.G1 : (pot == 2 ? S.G2 : S.G3);
    const double g = Gp[i - 1];
    out.dz = up ? -1.0 / g : 1.0 / g;
    static const ImageTerms none;
    const ImageTerms& A = nrm ? *nrm : none;
    const ImageTerms& B = tan ? *tan : none;
    // The accepted terms in merged order, each with its key 2·group + deep: the terms are stored by
    // level group (the terms of the extended-precision levels last in each group), in merged order
    // within a key.
    struct Kept {
        const ImageTerm* t;
        double cn, ct;
        int key;
    };
    // Working lists kept by each thread for the classes it builds next (a class may hold a hundred
    // thousand terms: fresh lists would be mapped from the system and faulted in every time).
    thread_local std::vector<Kept> kept;
    thread_local std::vector<std::uint32_t> order;
    kept.clear();
    kept.reserve(A.size() + B.size());
    const int keys = 2 * std::max(Field.groups, 1);
    std::vector<std::uint32_t> count(std::size_t(keys) + 1, 0);
    std::size_t ia = 0, ib = 0;
    while (ia < A.size() || ib < B.size()) {
        const bool takeA = ib >= B.size() || (ia < A.size() && ImageKey(A[ia]) <= ImageKey(B[ib]));
        const bool takeB = ia >= A.size() || (ib < B.size() && ImageKey(B[ib]) <= ImageKey(A[ia]));
        const ImageTerm& t = takeA ? A[ia] : B[ib];
        const double cn = takeA && Accepted(S, Field, A[ia], i, up) ? A[ia].value : 0.0;
        const double ct = takeB && Accepted(S, Field, B[ib], i, up) ? B[ib].value : 0.0;
        if (cn != 0.0 || ct != 0.0) {
            const bool deep = ExtendedLevel(Field, LevelOf(S, t));
            const int key = 2 * (Field.accelerate ? GroupOf(Field, t) : 0) + (deep ? 1 : 0);
            kept.push_back({&t, cn, ct, key});
            ++count[std::size_t(key) + 1];
        }
        ia += takeA;
        ib += takeB;
    }
    // Where each key starts, then the terms key by key (a counting sort keeps the merged order).
    for (int k = 0; k < keys; ++k) count[std::size_t(k) + 1] += count[std::size_t(k)];
    const std::size_t n = kept.size();
    for (std::vector<double>* v : {&out.cn, &out.ct, &out.q0, &out.q1, &out.q2, &out.b}) v->reserve(n);
    if (Extended(Field)) {
        for (std::vector<long double>* v : {&out.qw0, &out.qw1, &out.qw2, &out.bw}) v->reserve(n);
        for (std::vector<double>* v : {&out.bwHi, &out.bwLo}) v->reserve(n);
    }
    order.resize(n);
    std::vector<std::uint32_t> next(count.begin(), count.end() - 1);
    for (std::size_t j = 0; j < n; ++j) order[next[std::size_t(kept[j].key)]++] = std::uint32_t(j);
    const WideInverse inv(S, g);
    const DepthWeights weights(S, i, up, pot, g);
    for (const std::uint32_t j : order)
        Append(S, Field, out, *kept[j].t, kept[j].cn, kept[j].ct, i, up, pot, weights, inv);
    out.levelStart.assign(std::size_t(Field.groups) + 1, std::uint32_t(n));
    for (int m = 0; m < Field.groups; ++m) out.levelStart[m] = count[std::size_t(2 * m)];
    if (Extended(Field)) {
        out.deepStart.assign(std::size_t(Field.groups), std::uint32_t(n));
        for (int m = 0; m < Field.groups; ++m) out.deepStart[m] = count[std::size_t(2 * m + 1)];
    }
}

const ImageTerms* RowOf(const ImageArray& a, int i, bool use) { return use && i < int(a.size()) ? &a[i] : nullptr; }

// The prepared terms of the set-up a context evaluates.
const FieldSetup& FieldOf(const SeriesContext& c) { return *c.field; }

}  // namespace
}  // namespace series

// Precomputes the per-term data of the field from the series of a set-up.
series::FieldSetup PrepareField(const ImageSeries& S, std::uint8_t spitze, bool tangential, double maxIntStressDepth,
                                int levels)
{
    using namespace series;
    FieldSetup Field;
    const int lay = S.lay, l1max = S.l1max;
    const auto& h = S.h;
    Field.lay = lay;
    Field.spitze = spitze;
    Field.avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    Field.avx512 = Field.avx2 && __builtin_cpu_supports("avx512f");
    Field.maxIntStressDepth = maxIntStressDepth;
    if (lay < 1 || lay > 3) return Field;
    Field.punch = lay == 1 && Field.spitze == 2;
    Field.normalOn = lay > 1 || Field.spitze == 1 || Field.spitze == 2;
    // Tangential traction follows the Hertz distribution: it exists only under a sphere.
    Field.tangOn = tangential && Field.spitze == 1;
    const bool T = Field.tangOn;
    for (int n = 0; n < lay; ++n) Field.d[n] = h[n + 1] - h[n];
    // Levels of the series order, then as many of them as the precision of the sums resolves: one
    // coating sums in double the levels whose growth double resolves at the contact's depths, the
    // others in double-double or extended precision (see SelectSeries); two and three coatings in
    // double.
    const int ordered = std::clamp(std::min(lay == 1 ? l1max / 2 : MostPasses(S) + 1, levels), 1, MaxLevels);
    const auto& peak = S.peaks.*(T ? &ImagePeaks::all : &ImagePeaks::normal);
    double growth[MaxLevels] = {};
    LevelGrowth(S, peak, ordered, growth);
    double largest = 0;
    Field.levels = 1;
    while (Field.levels < ordered && growth[Field.levels] <= (lay == 1 ? kWideLimit : kDoubleLimit[lay - 2])) {
        largest = std::max(largest, growth[Field.levels]);
        if (lay == 1) Field.growthUpTo[Field.levels] = largest;
        ++Field.levels;
    }
    // Deep images lose digits in the kernels as (depth/a)²: count that against the double limit too.
    // The depth of the deepest images over the coating thickness; the contact radius is the set-up's
    // (SetPoint decides, per contact).
    Field.wideGrowth = lay == 1 ? largest : 0.0;
    Field.deepPerThickness = lay == 1 ? 2.0 * Field.levels / S.G2[0] : 0.0;
    Field.wide = lay == 1 && Field.punch;
    // Where a contact makes them wide, the levels that double resolves are summed in double and the
    // others from their depths in extended precision (see SelectSeries).
    Field.extendedFrom = lay == 1 && !Field.punch && Field.levels > 1 ? 1 : 0;
    // The partial sums over the round trips in the top coating converge linearly (alternating under a
    // soft coating, slowly under a stiff one): the field is their extrapolated limit. (The levels of
    // the truncation box of two and three coatings form no linearly converging sequence.)
    // Groups of the sums, given the levels: with one coating the round trips; with two and three
    // coatings the box of the levels as it stands, extrapolated over the complete round trips of
    // the top coating (at least four, the passes beyond them in one last group that
    // the limit leaves out), where the precision of an extrapolated sum (`limit`) resolves the
    // whole box up to them: with fewer passes in the deeper coatings the limit of the round trips
    // falls short of the field's.
    const auto group = [&](FieldSetup& F, double limit) {
        F.trips = F.levels;
        int groups = F.levels;
        if (lay > 1) {
            F.trips = 0;
            // The last round trip the limit takes ends below the box's pass count where that
            // leaves four: its passes in the deeper coatings then reach beyond those in the top one.
            const int box = F.levels - 1;
            int top = box % 2 == 1 ? box : box - 1;
            if (top == box && top - 2 >= 2 * kExtrapolatedTrips - 1) top -= 2;
            if (top >= 2 * kExtrapolatedTrips - 1 && DeepPasses(peak, top, box, limit) >= box) F.trips = (top + 1) / 2;
            groups = F.trips + (top < box ? 1 : 0);
        }
        F.accelerate = lay == 1 || F.trips >= kExtrapolatedTrips;
        F.groups = F.accelerate ? groups : 1;
    };
    // Two coatings sum the levels up to a hundredfold growth more than double resolves, those beyond
    // double's in extended precision, and extrapolate over the round trips in the top coating where
    // the levels resolve them (the contrasting stacks: their levels in double stop short of the
    // round trips that the displacements and the stresses under the coatings need). Three coatings
    // resolve theirs through series of a larger raise of A11 instead (see BuildSeries): extended
    // levels, at ten times the terms per level, do not extrapolate for them.
    if (lay == 2) {
        const int plain = Field.levels;
        while (Field.levels < ordered && growth[Field.levels] <= kDoubleLimit[0] * kExtendedFactor) ++Field.levels;
        group(Field, kExtrapolatedLimit[0] * kExtendedFactor);
        // An extrapolated sum carries the rounding of its terms over about twentyfold: it takes the
        // levels in double only up to the growth an extrapolated double sum resolves.
        Field.shallowLevels = plain;
        if (Field.accelerate) {
            Field.shallowLevels = 1;
            while (Field.shallowLevels < plain && growth[Field.shallowLevels] <= kExtrapolatedLimit[0])
                ++Field.shallowLevels;
        }
        if (Field.shallowLevels >= Field.levels) Field.shallowLevels = 0;  // no level beyond double's
    } else {
        group(Field, lay > 1 ? kExtrapolatedLimit[lay - 2] : 0.0);
    }
    Field.rows.assign(lay + 2, Row{});
    for (Row& row : Field.rows)
        for (TermClass& cls : row.cls) cls.levelStart.assign(std::size_t(Field.groups) + 1, 0);
    return Field;
}

void PrepareTerms(std::span<const FieldOfSeries> fields)
{
    using namespace series;
    // Every class of every row of every field is independent: all built in one run on the shared pool.
    // A field without rows (no coating, or more than three) has no terms.
    const auto rows = [&](std::size_t f) {
        const FieldSetup& F = *fields[f].field;
        return F.lay >= 1 && F.rows.size() == std::size_t(F.lay) + 2 ? F.lay + 1 : 0;
    };
    std::vector<std::array<int, 3>> items;  // field, row, class
    for (std::size_t f = 0; f < fields.size(); ++f)
        for (int i = 1; i <= rows(f); ++i)
            for (int cls = 0; cls < NClasses; ++cls) items.push_back({int(f), i, cls});
    Tensoria::WorkerPool::Shared().Run(items.size(), [&](std::size_t k) {
        const auto [f, i, cls] = items[k];
        const ImageSeries& S = *fields[std::size_t(f)].series;
        FieldSetup& Field = *fields[std::size_t(f)].field;
        const bool N = Field.normalOn, T = Field.tangOn, coating = i <= Field.lay;
        TermClass& out = Field.rows[std::size_t(i)].cls[cls];
        out = TermClass{};
        switch (cls) {
        case Down1: BuildClass(S, Field, out, RowOf(S.cp1, i, N), RowOf(S.sp1, i, T), i, false, 1); break;
        case Down2: BuildClass(S, Field, out, RowOf(S.cp2, i, N), RowOf(S.sp2, i, T), i, false, 2); break;
        case Up1:
            BuildClass(S, Field, out, RowOf(S.cm1, i, N && coating), RowOf(S.sm1, i, T && coating), i, true, 1);
            break;
        case Up2:
            BuildClass(S, Field, out, RowOf(S.cm2, i, N && coating), RowOf(S.sm2, i, T && coating), i, true, 2);
            break;
        case TorDown: BuildClass(S, Field, out, nullptr, RowOf(S.sp3, i, T), i, false, 3); break;
        default: BuildClass(S, Field, out, nullptr, RowOf(S.sm3, i, T && coating), i, true, 3); break;
        }
    });
    static std::atomic<std::uint64_t> prepared{0};
    for (const FieldOfSeries& f : fields) f.field->id = ++prepared;
}

namespace series {
namespace {

using kernel::NSlots;

/// Per class and kernel slot, the sums Σ c·K(zw) over the terms of one pass level of the point's row.
struct Sums {
    double v[NSlots][NClasses];  // zeroed by LevelSums for the groups in use only
    Sums& operator+=(const Sums& o)
    {
        for (unsigned sl = 0; sl < NSlots; ++sl)
            for (int k = 0; k < NClasses; ++k) v[sl][k] += o.v[sl][k];
        return *this;
    }
};

/// The sums of every level group (group m in lev[m], m < n).
struct LevelSums {
    int n = 0;
    Sums lev[MaxLevels];
    int trips = 0;                    ///< the first groups, complete round trips, that the limit takes
    const double* weights = nullptr;  ///< extrapolation weights of the partial sums, when given
    bool accelerate = false;          ///< the field is the extrapolated limit of the partial sums
    explicit LevelSums(const FieldSetup& Field)
        : n(Field.groups), trips(std::min(Field.trips, Field.groups)), accelerate(Field.accelerate)
    {
        for (int m = 0; m < n; ++m) lev[m] = Sums{};
    }
};

// With one coating the image amplitudes grow by about two decades per pass pair and cancel, while
// deep images carry kernels that lose digits as (depth/a)²: its levels beyond a growth of 1e8 at
// their depth are evaluated and summed in double-double, or in extended precision without AVX2
// (see SelectSeries).
using Wide = long double;

/// The extended-precision terms of group m of a class (two coatings' deep levels, one coating's
/// levels beyond double's at the contact), added to an and at.
template <unsigned NeedN, unsigned NeedT, bool Punch, class Real>
void DeepTerms(const SeriesContext& c, const kernel::Geo& g, const TermClass& tc, int m, Real* an, Real* at)
{
    constexpr unsigned Need = NeedN | NeedT;
    const Wide az = Wide(tc.dz) * Wide(c.z), sb = c.depthScale;
    const Wide d0 = c.d[0], d1 = c.d[1], d2 = c.d[2];
    Wide sn[NSlots] = {}, st[NSlots] = {};
    for (std::size_t j = tc.deepStart[m]; j < tc.levelStart[m + 1]; ++j) {
        const double wn = NeedN ? tc.cn[j] : 0.0, wt = NeedT ? tc.ct[j] : 0.0;
        if (wn == 0.0 && wt == 0.0) continue;
        const Wide zw = az + (c.depthUniform ? sb * tc.bw[j] : tc.qw0[j] * d0 + tc.qw1[j] * d1 + tc.qw2[j] * d2);
        Wide K[NSlots];
        kernel::Radial<Need, Punch, Wide>(g, zw, K);
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            if (NeedN & (1u << sl)) sn[sl] += Wide(wn) * K[sl];
            if (NeedT & (1u << sl)) st[sl] += Wide(wt) * K[sl];
        }
    }
    for (unsigned sl = 0; sl < NSlots; ++sl) {
        if (NeedN & (1u << sl)) an[sl] += Real(sn[sl]);
        if (NeedT & (1u << sl)) at[sl] += Real(st[sl]);
    }
}

// Where the terms of group m of a class end that are summed in the precision of the pass (one
// coating: all of its levels below those the contact sums from their extended depths).
std::size_t ShallowEnd(const SeriesContext& c, const TermClass& tc, int m)
{
    return tc.deepStart.empty() || m < c.doubleLevels ? tc.levelStart[m + 1] : tc.deepStart[m];
}

/// The lanes `wide` (bit q for lane q) of the double-double kernels K of the terms j .. j + count − 1
/// (count ≤ 4; lanes past count: the last term) from the extended kernels, which cover the branches
/// the double-double form leaves out.
template <unsigned Need>
TENSORIA_FMA_INLINE inline void ExtendedLanes(const SeriesContext& c, const kernel::Geo& g, const TermClass& tc,
                                              std::size_t j, std::size_t count, int wide, kernel::dd::D* K)
{
    double kh[NSlots][4], kl[NSlots][4];
    for (unsigned sl = 0; sl < NSlots; ++sl)
        if (Need & (1u << sl)) _mm256_storeu_pd(kh[sl], K[sl].h), _mm256_storeu_pd(kl[sl], K[sl].l);
    for (std::size_t q = 0; q < 4; ++q) {
        if ((wide & (1 << q)) == 0) continue;
        const Wide z = Wide(tc.dz) * Wide(c.z) + Wide(c.depthScale) * tc.bw[j + std::min(q, count - 1)];
        Wide Kw[NSlots];
        kernel::Radial<Need, false, Wide>(g, z, Kw);
        for (unsigned sl = 0; sl < NSlots; ++sl)
            if (Need & (1u << sl)) kh[sl][q] = double(Kw[sl]), kl[sl][q] = double(Kw[sl] - Wide(kh[sl][q]));
    }
    for (unsigned sl = 0; sl < NSlots; ++sl)
        if (Need & (1u << sl)) K[sl] = kernel::dd::D{_mm256_loadu_pd(kh[sl]), _mm256_loadu_pd(kl[sl])};
}

/// The kernels of the four terms j .. j + count − 1 (count ≤ 4) of a class at their extended depths,
/// in double-double, with their amplitudes (lanes past count: the last term's kernels, amplitude 0);
/// the lanes the double-double kernels do not cover take the extended ones.
template <unsigned Need>
TENSORIA_FMA_INLINE inline void BlockDd(const SeriesContext& c, const kernel::Geo& g, const kernel::dd::Point& pc,
                                        kernel::dd::D az, const TermClass& tc, std::size_t j, std::size_t count,
                                        kernel::dd::D* K, kernel::dd::V& wn, kernel::dd::V& wt)
{
    using namespace kernel::dd;
    const V sb = Set(c.depthScale);
    double pn[4] = {}, pt[4] = {}, ph[4], pl[4];
    const double *wn4 = &tc.cn[j], *wt4 = &tc.ct[j], *bh4 = &tc.bwHi[j], *bl4 = &tc.bwLo[j];
    if (count < 4) {
        for (std::size_t q = 0; q < 4; ++q) {
            const std::size_t i = j + std::min(q, count - 1);
            if (q < count) pn[q] = tc.cn[i], pt[q] = tc.ct[i];
            ph[q] = tc.bwHi[i], pl[q] = tc.bwLo[i];
        }
        wn4 = pn, wt4 = pt, bh4 = ph, bl4 = pl;
    }
    const D zw = Add(az, Mul(D{_mm256_loadu_pd(bh4), _mm256_loadu_pd(bl4)}, sb));
    if (const int wide = Radial<Need>(g, pc, zw, K)) ExtendedLanes<Need>(c, g, tc, j, count, wide, K);
    wn = _mm256_loadu_pd(wn4);
    wt = _mm256_loadu_pd(wt4);
}

/// The blocks of four terms from j on of DeepTermsDd while eight remain before `end`, the kernels of
/// two blocks from one eight-wide evaluation and added to the sums block by block, as BlockDd gives
/// and DeepTermsDd adds them: the sums are those of the four-wide form bit for bit. Returns the first
/// term left.
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX512 std::size_t BlocksDd8(const SeriesContext& c, const kernel::Geo& g, const kernel::dd::Point& pc,
                                      const TermClass& tc, std::size_t j, std::size_t end, kernel::dd::D* sn,
                                      kernel::dd::D* st)
{
    namespace d8 = kernel::dd8;
    constexpr unsigned Need = NeedN | NeedT;
    const d8::D az = d8::TwoProd(d8::Set(tc.dz), d8::Set(c.z));
    const kernel::avx512::V sb = d8::Set(c.depthScale);
    const d8::Point p8(pc);
    for (; j + 8 <= end; j += 8) {
        const d8::D zw = d8::Add(az, d8::Mul(d8::D{_mm512_loadu_pd(&tc.bwHi[j]), _mm512_loadu_pd(&tc.bwLo[j])}, sb));
        d8::D K8[NSlots];
        const int wide = d8::Radial<Need>(g, pc, p8, zw, K8);
        for (int h = 0; h < 2; ++h) {
            kernel::dd::D K[NSlots];
            for (unsigned sl = 0; sl < NSlots; ++sl)
                if (Need & (1u << sl)) K[sl] = d8::Half(K8[sl], h);
            const std::size_t b = j + 4 * std::size_t(h);
            if (const int lanes = (wide >> (4 * h)) & 0xF) ExtendedLanes<Need>(c, g, tc, b, 4, lanes, K);
            const kernel::dd::V wn = _mm256_loadu_pd(&tc.cn[b]), wt = _mm256_loadu_pd(&tc.ct[b]);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn[sl] = kernel::dd::Sum(sn[sl], kernel::dd::Mul(K[sl], wn));
                if (NeedT & (1u << sl)) st[sl] = kernel::dd::Sum(st[sl], kernel::dd::Mul(K[sl], wt));
            }
        }
    }
    return j;
}

/// DeepTerms on processors with AVX2 and FMA for depths that scale uniformly: four terms at a time
/// in double-double (kernel::dd), which carries more digits than extended precision at a fraction of
/// its cost.
template <unsigned NeedN, unsigned NeedT>
TENSORIA_FMA void DeepTermsDd(const SeriesContext& c, const kernel::Geo& g, const TermClass& tc, int m, double* an,
                              double* at)
{
    using namespace kernel::dd;
    constexpr unsigned Need = NeedN | NeedT;
    const D az = TwoProd(Set(tc.dz), Set(c.z));
    const Point pc(g);
    D sn[NSlots], st[NSlots];
    for (unsigned sl = 0; sl < NSlots; ++sl) sn[sl] = st[sl] = Dd(0.0);
    const std::size_t end = tc.levelStart[m + 1];
    std::size_t j = tc.deepStart[m];
    if (FieldOf(c).avx512 && AllowAvx512) j = BlocksDd8<NeedN, NeedT>(c, g, pc, tc, j, end, sn, st);
    for (; j < end; j += 4) {
        D K[NSlots];
        V wn, wt;
        BlockDd<Need>(c, g, pc, az, tc, j, std::min<std::size_t>(4, end - j), K, wn, wt);
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            if (NeedN & (1u << sl)) sn[sl] = Sum(sn[sl], Mul(K[sl], wn));
            if (NeedT & (1u << sl)) st[sl] = Sum(st[sl], Mul(K[sl], wt));
        }
    }
    for (unsigned sl = 0; sl < NSlots; ++sl) {
        if (NeedN & (1u << sl)) an[sl] += Total(sn[sl]);
        if (NeedT & (1u << sl)) at[sl] += Total(st[sl]);
    }
}

/// The lanes of the block of terms j .. j + 3 of a class that belong to its level group l.
TENSORIA_AVX2 inline kernel::avx::M LanesOfLevel(const TermClass& tc, int l, std::size_t j)
{
    using namespace kernel::avx;
    const V lane = _mm256_set_pd(3, 2, 1, 0);
    return (lane >= Set(double(tc.levelStart[l]) - double(j))) & (lane < Set(double(tc.levelStart[l + 1]) - double(j)));
}

/// The amplitudes and effective depths of terms j .. j + 3 of a class, those from n on (with Tail)
/// padded with zero amplitudes.
template <bool Tail = false>
TENSORIA_AVX2 inline void Terms4(const TermClass& tc, std::size_t j, std::size_t n, kernel::avx::V az,
                                 kernel::avx::V sb, kernel::avx::V& wn, kernel::avx::V& wt, kernel::avx::V& zw)
{
    if constexpr (!Tail) {
        wn = _mm256_loadu_pd(&tc.cn[j]), wt = _mm256_loadu_pd(&tc.ct[j]);
        zw = az + sb * _mm256_loadu_pd(&tc.b[j]);
    } else {
        // The lanes of the terms left (the others read nothing and hold zero).
        const __m256i in = _mm256_castpd_si256(_mm256_set_pd(3, 2, 1, 0) < kernel::avx::Set(double(n - j)));
        wn = _mm256_maskload_pd(&tc.cn[j], in), wt = _mm256_maskload_pd(&tc.ct[j], in);
        zw = az + sb * _mm256_maskload_pd(&tc.b[j], in);
    }
}

/// The sum of the four lanes, in a fixed order.
TENSORIA_AVX2 inline double LaneSum(kernel::avx::V v)
{
    double q[4];
    _mm256_storeu_pd(q, v);
    return (q[0] + q[1]) + (q[2] + q[3]);
}

/// DeepTermsDd for the whole levels first .. last − 1 of a class whose terms of those levels all carry
/// extended depths (one coating): their few terms stream through the lanes whatever their level,
/// and each lane's products go to the sum of its level (added to an[l] and at[l]).
template <unsigned NeedN, unsigned NeedT>
TENSORIA_FMA void DeepLevelsDd(const SeriesContext& c, const kernel::Geo& g, const TermClass& tc, int first, int last,
                               double (*an)[NSlots], double (*at)[NSlots])
{
    using namespace kernel::dd;
    constexpr unsigned Need = NeedN | NeedT;
    const D az = TwoProd(Set(tc.dz), Set(c.z));
    const Point pc(g);
    D sn[MaxLevels][NSlots], st[MaxLevels][NSlots];
    for (int l = first; l < last; ++l)
        for (unsigned sl = 0; sl < NSlots; ++sl) sn[l][sl] = st[l][sl] = Dd(0.0);
    const std::size_t end = tc.levelStart[last];
    int l = first;
    for (std::size_t j = tc.levelStart[first]; j < end; j += 4) {
        const std::size_t count = std::min<std::size_t>(4, end - j);
        D K[NSlots];
        V wn, wt;
        BlockDd<Need>(c, g, pc, az, tc, j, count, K, wn, wt);
        D pn[NSlots], pt[NSlots];
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            if (NeedN & (1u << sl)) pn[sl] = Mul(K[sl], wn);
            if (NeedT & (1u << sl)) pt[sl] = Mul(K[sl], wt);
        }
        // The levels of the block's lanes, each from its own lanes (the others zero).
        for (; l < last; ++l) {
            const M in = LanesOfLevel(tc, l, j);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn[l][sl] = Sum(sn[l][sl], Sel(in, pn[sl], Dd(0.0)));
                if (NeedT & (1u << sl)) st[l][sl] = Sum(st[l][sl], Sel(in, pt[sl], Dd(0.0)));
            }
            if (tc.levelStart[l + 1] > j + count) break;  // the level goes on in the next block
        }
    }
    for (int k = first; k < last; ++k)
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            if (NeedN & (1u << sl)) an[k][sl] += Total(sn[k][sl]);
            if (NeedT & (1u << sl)) at[k][sl] += Total(st[k][sl]);
        }
}

/// The generic image-series driver: for the classes first..last of the point's row, per pass level,
/// the sums of normal amplitude × kernel for the slots NeedN into sn and of tangential amplitude ×
/// kernel for the slots NeedT into st, one kernel evaluation per term.
template <unsigned NeedN, unsigned NeedT, bool Punch, class Real>
void SumRow(const SeriesContext& c, const Row& row, int first, int last, LevelSums& sn, LevelSums& st)
{
    constexpr unsigned Need = NeedN | NeedT;
    const kernel::Geo g(c);
    for (int k = first; k <= last; ++k) {
        const TermClass& tc = row.cls[k];
        const double az = tc.dz * c.z;
        const double* cn = tc.cn.data();
        const double* ct = tc.ct.data();
        const double* q0 = tc.q0.data();
        const double* q1 = tc.q1.data();
        const double* q2 = tc.q2.data();
        const double* b = tc.b.data();
        const double sb = c.depthScale;
        for (int m = 0; m < sn.n; ++m) {
            Real an[NSlots] = {}, at[NSlots] = {};
            const std::size_t end = ShallowEnd(c, tc, m);
            for (std::size_t j = tc.levelStart[m]; j < end; ++j) {
                const double wn = NeedN ? cn[j] : 0.0, wt = NeedT ? ct[j] : 0.0;
                if (wn == 0.0 && wt == 0.0) continue;
                const double zw =
                    c.depthUniform ? az + sb * b[j] : az + q0[j] * c.d[0] + q1[j] * c.d[1] + q2[j] * c.d[2];
                Real K[NSlots];
                kernel::Radial<Need, Punch, Real>(g, zw, K);
                for (unsigned sl = 0; sl < NSlots; ++sl) {
                    if (NeedN & (1u << sl)) an[sl] += Real(wn) * K[sl];
                    if (NeedT & (1u << sl)) at[sl] += Real(wt) * K[sl];
                }
            }
            if (end < tc.levelStart[m + 1]) DeepTerms<NeedN, NeedT, Punch>(c, g, tc, m, an, at);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn.lev[m].v[sl][k] = double(an[sl]);
                if (NeedT & (1u << sl)) st.lev[m].v[sl][k] = double(at[sl]);
            }
        }
    }
}

/// Terms j .. j + 3 of a class (up to n) in SumRowAvx: kernels at their effective depths, added to
/// the accumulators.
template <unsigned NeedN, unsigned NeedT, bool Tail = false>
TENSORIA_AVX2 inline void Block4(const kernel::Geo& g, const TermClass& tc, std::size_t j, std::size_t n,
                                 kernel::avx::V az, kernel::avx::V sb, kernel::avx::V* an, kernel::avx::V* at)
{
    using namespace kernel::avx;
    V wn, wt, zw;
    Terms4<Tail>(tc, j, n, az, sb, wn, wt, zw);
    V K[NSlots];
    Radial<NeedN | NeedT>(g, zw, K);
    for (unsigned sl = 0; sl < NSlots; ++sl) {
        if (NeedN & (1u << sl)) an[sl] = Fma(wn, K[sl], an[sl]);
        if (NeedT & (1u << sl)) at[sl] = Fma(wt, K[sl], at[sl]);
    }
}

/// Block4 over the terms j, j + 4, ... of a class while eight remain before n, the kernels of two
/// blocks from one eight-wide evaluation and added to the accumulators block by block, as Block4
/// adds them: the sums are those of Block4 bit for bit. Returns the first term left.
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX512 std::size_t Blocks8(const kernel::Geo& g, const TermClass& tc, std::size_t j, std::size_t n, double az,
                                    double sb, kernel::avx::V* an, kernel::avx::V* at)
{
    using namespace kernel::avx512;
    const V az8 = Set(az), sb8 = Set(sb);
    // The point and the sums in locals: the stores of sums through a pointer could otherwise reach
    // the point or the terms for all the compiler knows, which then reloads them every block.
    const kernel::Geo pt = g;
    const double *b = tc.b.data(), *cn = tc.cn.data(), *ct = tc.ct.data();
    kernel::avx::V sn[NSlots], st[NSlots];
    for (unsigned sl = 0; sl < NSlots; ++sl) sn[sl] = an[sl], st[sl] = at[sl];
    for (; j + 8 <= n; j += 8) {
        const V zw = az8 + sb8 * _mm512_loadu_pd(b + j);
        V K[NSlots];
        Radial<NeedN | NeedT>(pt, zw, K);
        for (int h = 0; h < 2; ++h) {
            const kernel::avx::V wn = _mm256_loadu_pd(cn + j + 4 * h), wt = _mm256_loadu_pd(ct + j + 4 * h);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn[sl] = _mm256_fmadd_pd(wn, Half(K[sl], h), sn[sl]);
                if (NeedT & (1u << sl)) st[sl] = _mm256_fmadd_pd(wt, Half(K[sl], h), st[sl]);
            }
        }
    }
    for (unsigned sl = 0; sl < NSlots; ++sl) an[sl] = sn[sl], at[sl] = st[sl];
    return j;
}

/// SumRowAvx for a row whose few terms are kept apart by level: the terms of a class stream through
/// the four lanes whatever their level, and each lane's products go to the sum of its level. One
/// coating streams the levels it sums in double; those beyond are summed in double-double.
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX2 void SumRowAvxLevels(const SeriesContext& c, const Row& row, int first, int last, LevelSums& sn,
                                   LevelSums& st)
{
    using namespace kernel::avx;
    const kernel::Geo g(c);
    const V sb = Set(c.depthScale);
    for (int k = first; k <= last; ++k) {
        const TermClass& tc = row.cls[k];
        const V az = Set(tc.dz * c.z);
        const int plain = tc.deepStart.empty() ? sn.n : std::min(c.doubleLevels, sn.n);
        const std::size_t n = tc.levelStart[plain];
        V vn[MaxLevels][NSlots], vt[MaxLevels][NSlots];  // per level, the levels in use zeroed
        for (int l = 0; l < plain; ++l)
            for (unsigned sl = 0; sl < NSlots; ++sl) vn[l][sl] = vt[l][sl] = Set(0.0);
        int l = 0;
        for (std::size_t j = 0; j < n; j += 4) {
            V wn, wt, zw;
            if (j + 4 <= n)
                Terms4(tc, j, n, az, sb, wn, wt, zw);
            else
                Terms4<true>(tc, j, n, az, sb, wn, wt, zw);
            V K[NSlots];
            Radial<NeedN | NeedT>(g, zw, K);
            // The levels of the block's lanes, each from its own lanes (the others zero).
            for (; l < plain; ++l) {
                const M in = LanesOfLevel(tc, l, j);
                const V mn = Sel(in, wn, Set(0.0)), mt = Sel(in, wt, Set(0.0));
                for (unsigned sl = 0; sl < NSlots; ++sl) {
                    if (NeedN & (1u << sl)) vn[l][sl] = Fma(mn, K[sl], vn[l][sl]);
                    if (NeedT & (1u << sl)) vt[l][sl] = Fma(mt, K[sl], vt[l][sl]);
                }
                if (tc.levelStart[l + 1] > j + 4) break;  // the level goes on in the next block
            }
        }
        double accN[MaxLevels][NSlots], accT[MaxLevels][NSlots];  // the groups in use zeroed
        for (int m = 0; m < sn.n; ++m)
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                accN[m][sl] = m < plain && (NeedN & (1u << sl)) ? LaneSum(vn[m][sl]) : 0.0;
                accT[m][sl] = m < plain && (NeedT & (1u << sl)) ? LaneSum(vt[m][sl]) : 0.0;
            }
        if (plain < sn.n) DeepLevelsDd<NeedN, NeedT>(c, g, tc, plain, sn.n, accN, accT);
        for (int m = 0; m < sn.n; ++m)
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn.lev[m].v[sl][k] = accN[m][sl];
                if (NeedT & (1u << sl)) st.lev[m].v[sl][k] = accT[m][sl];
            }
    }
}

/// The driver of SumRow, four terms at a time with AVX2 (sphere kernels, double precision).
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX2 void SumRowAvx(const SeriesContext& c, const Row& row, int first, int last, LevelSums& sn, LevelSums& st)
{
    using namespace kernel::avx;
    const kernel::Geo g(c);
    const V sb = Set(c.depthScale);
    const bool wide8 = FieldOf(c).avx512 && AllowAvx512;
    for (int k = first; k <= last; ++k) {
        const TermClass& tc = row.cls[k];
        // A class of few terms per level group (one coating) streams them through the lanes
        // whatever their group; long groups (two and three coatings) are summed group by group.
        if (sn.n > 1 && tc.levelStart[sn.n] < 16u * unsigned(sn.n) && (tc.deepStart.empty() || c.doubleLevels > 0)) {
            SumRowAvxLevels<NeedN, NeedT>(c, row, k, k, sn, st);
            continue;
        }
        const V az = Set(tc.dz * c.z);
        for (int m = 0; m < sn.n; ++m) {
            V an[NSlots], at[NSlots];
            for (unsigned sl = 0; sl < NSlots; ++sl) an[sl] = at[sl] = Set(0.0);
            std::size_t j = tc.levelStart[m];
            const std::size_t n = ShallowEnd(c, tc, m);
            if (wide8) j = Blocks8<NeedN, NeedT>(g, tc, j, n, tc.dz * c.z, c.depthScale, an, at);
            for (; j + 4 <= n; j += 4) Block4<NeedN, NeedT>(g, tc, j, n, az, sb, an, at);
            if (j < n) Block4<NeedN, NeedT, true>(g, tc, j, n, az, sb, an, at);
            double sumN[NSlots] = {}, sumT[NSlots] = {};
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sumN[sl] = LaneSum(an[sl]);
                if (NeedT & (1u << sl)) sumT[sl] = LaneSum(at[sl]);
            }
            if (n < tc.levelStart[m + 1]) DeepTermsDd<NeedN, NeedT>(c, g, tc, m, sumN, sumT);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) sn.lev[m].v[sl][k] = sumN[sl];
                if (NeedT & (1u << sl)) st.lev[m].v[sl][k] = sumT[sl];
            }
        }
    }
}

template <unsigned NeedN, unsigned NeedT>
void RowSumsOf(const SeriesContext& c, const FieldSetup& Field, bool torsion, LevelSums& sn, LevelSums& st);

/// Sums of the point's row: normal-load slots NeedN over the potential classes, tangential-load
/// slots NeedT over the potential classes and, with `torsion`, the torsion classes.
template <unsigned NeedN, unsigned NeedT>
void RowSums(const SeriesContext& c, const FieldSetup& Field, bool torsion, LevelSums& sn, LevelSums& st)
{
    if (Field.base) {
        // The sums of the base's levels, then those of the levels beyond added to them.
        LevelSums bn(*Field.base), bt(*Field.base);
        RowSums<NeedN, NeedT>(c, *Field.base, torsion, bn, bt);
        RowSumsOf<NeedN, NeedT>(c, Field, torsion, sn, st);
        for (int m = 0; m < bn.n && m < sn.n; ++m) {
            sn.lev[m] += bn.lev[m];
            st.lev[m] += bt.lev[m];
        }
        return;
    }
    RowSumsOf<NeedN, NeedT>(c, Field, torsion, sn, st);
}

/// RowSums of the field's own rows.
template <unsigned NeedN, unsigned NeedT>
void RowSumsOf(const SeriesContext& c, const FieldSetup& Field, bool torsion, LevelSums& sn, LevelSums& st)
{
    constexpr unsigned N = NeedN, T = NeedT;
    if (c.layer < 1 || c.layer >= int(Field.rows.size())) return;
    const bool useN = N != 0 && Field.normalOn, useT = T != 0 && c.tangential;
    if (!useN && !useT) return;
    const Row& row = Field.rows[c.layer];
    const int last = c.subst ? Up2 : Down2;
    if (Field.punch) {
        if constexpr (N != 0) SumRow<N, 0, true, Wide>(c, row, Down1, last, sn, st);
        return;
    }
    auto run = [&](auto real) {
        using Real = decltype(real);
        if (useN && useT)
            SumRow<N, T, false, Real>(c, row, Down1, last, sn, st);
        else if (useN)
            SumRow<N, 0, false, Real>(c, row, Down1, last, sn, st);
        else
            SumRow<0, T, false, Real>(c, row, Down1, last, sn, st);
        if (useT && torsion) SumRow<0, T, false, Real>(c, row, TorDown, c.subst ? TorUp : TorDown, sn, st);
    };
    // One coating in extended precision: in double-double with AVX2 where its terms carry their
    // depths for it (its double levels in double).
    const bool avx = Field.avx2 && AllowAvx2 && c.depthUniform;
    if (c.wide && !(avx && Field.extendedFrom > 0)) {
        run(Wide{});
    } else if (avx) {
        if (useN && useT)
            SumRowAvx<N, T>(c, row, Down1, last, sn, st);
        else if (useN)
            SumRowAvx<N, 0>(c, row, Down1, last, sn, st);
        else
            SumRowAvx<0, T>(c, row, Down1, last, sn, st);
        if (useT && torsion) SumRowAvx<0, T>(c, row, TorDown, c.subst ? TorUp : TorDown, sn, st);
    } else {
        run(double{});
    }
}

/// Material constants of the point's layer and the in-plane weights of the two potentials.
struct LayerMat {
    double m[2], G[2], G3, A11, A13, A44, A66, vf[2], vs[2];
    explicit LayerMat(const SeriesContext& c)
    {
        const int i = c.layer - 1;
        const ImageSeries& S = *c.series;
        m[0] = S.m1[i], m[1] = S.m2[i], G[0] = S.G1[i], G[1] = S.G2[i], G3 = S.G3[i];
        A11 = S.A11[i], A13 = S.A13[i], A44 = S.A44[i], A66 = S.A66[i];
        for (int n = 0; n < 2; ++n) {
            vf[n] = A66 * 2.0 * (1.0 - ((m[n] + 1.0) * A44 / A66) / (G[n] * G[n]));
            vs[n] = ((A66 - A11) + m[n] * A13 / (G[n] * G[n])) * 2.0;
        }
    }
};

double ZeroRel(double x, double ak0) { return std::fabs(x) / ak0 < 1e-6 ? 0.0 : x; }
double ZeroAbs(double x, double scale = 1) { return std::fabs(x) < 1e-6 * scale ? 0.0 : x; }

using kernel::Bit;
namespace K = kernel;

// Weighted combinations of the class sums of one slot.
double SumPot(const Sums& s, int sl) { return s.v[sl][Down1] + s.v[sl][Down2] + s.v[sl][Up1] + s.v[sl][Up2]; }
double SumTor(const Sums& s, int sl) { return s.v[sl][TorDown] + s.v[sl][TorUp]; }
// Σ w_n·(down_n ∓ up_n) over the two potentials.
double Pot(const Sums& s, int sl, const double w[2], double upSign)
{
    return w[0] * (s.v[sl][Down1] + upSign * s.v[sl][Up1]) + w[1] * (s.v[sl][Down2] + upSign * s.v[sl][Up2]);
}

}  // namespace
}  // namespace series

using namespace series;

void SetPoint(SeriesContext& c, double r, double z, double f) { SetPoint(Current(), c, r, z, f); }

void SetPoint(const Setup& s, SeriesContext& c, double r, double z, double f)
{
    // The context holds the series it sums while it evaluates points of their stack.
    if (!c.held || !s.series || !(c.held->key == s.S().key)) c.held = ImagesOf(s);
    const ImageSeries& S = *c.held;
    const FieldSetup& Field = S.field;
    const int lay = s.lay;
    const auto& h = s.h;
    const double Fn = s.Fn, Ft = s.Ft, vorf = s.vorf;
    c.setup = &s;
    c.r = r < 1e-5 ? 1e-5 : r;
    c.z = z < 1e-5 ? 1e-5 : z;
    c.f = f;
    c.r2 = c.r * c.r;
    c.layer = 1;
    for (int k = 1; k <= lay && k < int(h.size()); ++k)
        if (h[k] <= c.z) ++c.layer;
    c.subst = lay >= 1 && lay < int(h.size()) && c.z < h[lay];
    for (int n = 1; n <= 3; ++n) {
        const double co = std::cos(n * f), si = std::sin(n * f);
        c.tc[n] = std::fabs(co) < 1e-5 ? 0.0 : co;
        c.ts[n] = std::fabs(si) < 1e-5 ? 0.0 : si;
    }
    c.ak0 = s.ak0, c.ak2 = s.ak2, c.ak3 = s.ak3, c.vorf = vorf;
    // Displacement scale (solver length) of the larger load part: its mean pressure over the
    // stiffest layer's modulus (both N/µm² = TPa), times the contact radius.
    double stiffest = 0;
    for (int n = 0; n <= lay && n < int(s.S().E.size()); ++n) stiffest = std::max(stiffest, s.S().E[n]);
    const double load = std::max(std::fabs(Fn), std::fabs(Ft));
    c.uScale = c.ak0 > 0 && stiffest > 0 ? load / (std::numbers::pi * s.ifak2 * c.ak2) / stiffest * c.ak0 : 0.0;
    // The stresses at the point are of the order of the mean pressure times (a / distance)²: the
    // flush of small sums scales with that (where below 1 GPa), so that it removes the rounding
    // noise of the sums and never the true stress of a small load or of a point far from it.
    const double pressure = c.ak0 > 0 ? 1000 * load / (std::numbers::pi * s.ifak2 * c.ak2) : 0.0;  // GPa
    const double local = c.ak2 > 0 ? pressure * c.ak2 / (c.ak2 + c.r2 + c.z * c.z) : 0.0;
    c.sScale = local > 0 && local < 1 ? local : 1.0;
    for (int n = 0; n < 3; ++n) c.d[n] = n < lay && n + 1 < int(h.size()) ? h[n + 1] - h[n] : 0.0;
    // The contact search may refine the length unit after the set-up: all thicknesses then change
    // by one ratio and the prepared depth offsets scale with it.
    c.depthScale = Field.d[0] > 0 ? c.d[0] / Field.d[0] : 1.0;
    c.depthUniform = true;
    for (int n = 0; n < 3; ++n)
        c.depthUniform = c.depthUniform && std::fabs(c.d[n] - c.depthScale * Field.d[n]) <= 1e-12 * c.d[n];
    c.tangential = Field.tangOn && s.tangential();
    // Where the field sums several series, the first (see ImageSeries::parts) is what the context
    // evaluates unless Value selects the others.
    if (S.parts.empty())
        SelectSeries(c, S, Field);
    else
        SelectSeries(c, *S.parts.front().series, *S.parts.front().field);
    // Tangential traction amplitude: the pressure amplitude scaled by Ft/Fn, or, without a
    // normal force, the Hertz amplitude of Ft itself.
    if (!c.tangential)
        c.vorft = 0.0;
    else if (Fn != 0.0)
        c.vorft = vorf * (Ft / Fn);
    else
        c.vorft = s.SphereAmplitude(Ft);
}

bool series::OneCoatingWide(const FieldSetup& F, double d, double a)
{
    const double deepest = a > 0 ? F.deepPerThickness * d / a : 0.0;
    return F.wideGrowth * std::max(1.0, deepest * deepest) > kOneCoatingDoubleLimit;
}

void SelectSeries(SeriesContext& c, const ImageSeries& S, const FieldSetup& Field)
{
    c.series = &S;
    c.field = &Field;
    // One coating sums in extended precision when its amplitude growth times (depth/a)² of its
    // deepest images exceeds what double resolves (see PrepareField), for this contact.
    const double deepest = c.ak0 > 0 ? Field.deepPerThickness * c.d[0] / c.ak0 : 0.0;
    c.wide = Field.wide || (Field.lay == 1 && OneCoatingWide(Field, c.d[0], c.ak0));
    // Where it is, the levels summed in double are those whose growth (up to them) times the square
    // of their images' depth stays within that limit; the rest are summed from their extended depths.
    c.doubleLevels = 0;
    if (Field.lay == 1) {
        c.doubleLevels = Field.levels;
        if (c.wide && Field.extendedFrom > 0) {
            c.doubleLevels = Field.extendedFrom;
            const double perLevel = Field.levels > 0 ? deepest / Field.levels : 0.0;
            while (c.doubleLevels < Field.levels - 1) {
                const double depth = perLevel * (c.doubleLevels + 1);
                if (Field.growthUpTo[c.doubleLevels] * std::max(1.0, depth * depth) > kOneCoatingDoubleLimit) break;
                ++c.doubleLevels;
            }
        }
    }
}

// ---- Component formulas from the class sums (before zeroing) ----

namespace {

double InPlaneSum(const Sums& s, const LayerMat& M, int sl)
{
    return M.vf[0] * s.v[sl][Down1] + M.vf[1] * s.v[sl][Down2] + M.vs[0] * s.v[sl][Up1] + M.vs[1] * s.v[sl][Up2];
}

// Kernel slots each component needs, normal load (N) and tangential load (T).
constexpr unsigned WwN = Bit(K::Z0), UuN = Bit(K::L1), ZzN = Bit(K::ZZ), TauN = Bit(K::ZL), Sig2N = Bit(K::L2),
                   Sig1N = Bit(K::ZZ);
constexpr unsigned WwT = Bit(K::L1), UuT = Bit(K::Z0) | Bit(K::U2), ZzT = Bit(K::ZL), TauT = Bit(K::ZZ) | Bit(K::L2),
                   Sig2T = Bit(K::ZL) | Bit(K::K3), Sig1T = Bit(K::ZL);

// Normal load: weights and signs of the down- and up-travelling images, final factors.
double WwRawN(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return Pot(s, K::Z0, w, -1.0) * c.vorf;
}
double UuRawN(const SeriesContext& c, const Sums& s, std::int16_t w)
{
    return SumPot(s, K::L1) * K::Angular(c, 1, w) * c.vorf;
}
double ZzRawN(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return Pot(s, K::ZZ, w, 1.0) * M.A44 * c.vorf * 1000.0;
}
double TauRawN(const SeriesContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    return Pot(s, K::ZL, wt, -1.0) * K::Angular(c, 1, w) * M.A44 * c.vorf * 1000.0;
}
double Sig2RawN(const SeriesContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    return SumPot(s, K::L2) * K::Angular(c, 2, w) * 2.0 * M.A66 * c.vorf * 1000.0;
}
double Sig1RawN(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    return InPlaneSum(s, M, K::ZZ) * c.vorf * 1000.0;
}

// Tangential load: the tangential factors as combinations of the radial kernels; torsion classes
// enter uut, taut and Sigma2t only.
double WwRawT(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return Pot(s, K::L1, w, -1.0) * 2.0 * c.tc[1] * c.vorft;
}
double UuRawT(const SeriesContext& c, const Sums& s, std::int16_t w)
{
    if (w != 1 && w != 2) return 0.0;
    // Potentials: lambdau = −Z0 + t2·U2 (x) or t2·U2 (y); torsion subtracts lambdau3 = −Z0 − t2·U2.
    double v = K::Angular(c, 2, w) * (SumPot(s, K::U2) + SumTor(s, K::U2));
    if (w == 1) v += SumTor(s, K::Z0) - SumPot(s, K::Z0);
    return v * c.vorft;
}
double ZzRawT(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return Pot(s, K::ZL, w, 1.0) * 2.0 * c.tc[1] * M.A44 * c.vorft * 1000.0;
}
double TauRawT(const SeriesContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    if (w != 1 && w != 2) return 0.0;
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    // Potentials: ±((m+1)/G)·c·lambdatau; torsion: ∓(c/G3)·lambdatau3.
    const double potL2 = Pot(s, K::L2, wt, -1.0);
    const double torL2 = (s.v[K::L2][TorUp] - s.v[K::L2][TorDown]) / M.G3;
    double v = K::Angular(c, 2, w) * (potL2 - torL2);
    if (w == 1) v -= Pot(s, K::ZZ, wt, -1.0) + (s.v[K::ZZ][TorUp] - s.v[K::ZZ][TorDown]) / M.G3;
    return v * M.A44 * c.vorft * 1000.0;
}
double Sig2RawT(const SeriesContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    // lambdaudl = −t1·ZL + t3·K3 (potentials, added); lambdaudl3 = −t1·ZL − t3·K3 (torsion, subtracted).
    const double v = K::Angular(c, 1, w) * (SumTor(s, K::ZL) - SumPot(s, K::ZL)) +
                     K::Angular(c, 3, w) * (SumPot(s, K::K3) + SumTor(s, K::K3));
    return v * 2.0 * M.A66 * c.vorft * 1000.0;
}
double Sig1RawT(const SeriesContext& c, const Sums& s, const LayerMat& M)
{
    return InPlaneSum(s, M, K::ZL) * 2.0 * c.tc[1] * c.vorft * 1000.0;
}

/// One pass over the point's row for the slots of a normal (N) and a tangential (T) formula.
constexpr unsigned kStressSlots = Bit(kernel::ZZ) | Bit(kernel::L2) | Bit(kernel::ZL) | Bit(kernel::K3);

/// Fewest terms in the point's row for which its sums are kept (SumCache).
constexpr std::size_t kCachedTerms = 2048;

/// What the sums of a point's row depend on: the prepared terms, the point's radius, depth and layer,
/// the contact and the thicknesses, how the terms are summed and which slots.
struct SumKey {
    std::uint64_t field = 0;
    const ImageSeries* series = nullptr;
    unsigned need[2] = {};
    int layer = 0, doubleLevels = 0;
    bool subst = false, depthUniform = false, wide = false, tangential = false, torsion = false, avx = false,
         avx512 = false;
    double v[10] = {};  // r, r², z, a, a², a³, depth scale, thicknesses

    SumKey() = default;
    SumKey(const SeriesContext& c, const FieldSetup& F, unsigned N, unsigned T, bool tor)
        : field(F.id), series(c.series), need{N, T}, layer(c.layer), doubleLevels(c.doubleLevels), subst(c.subst),
          depthUniform(c.depthUniform), wide(c.wide), tangential(c.tangential), torsion(tor), avx(AllowAvx2), avx512(AllowAvx512),
          v{c.r, c.r2, c.z, c.ak0, c.ak2, c.ak3, c.depthScale, c.d[0], c.d[1], c.d[2]}
    {}
    bool operator==(const SumKey& o) const
    {
        if (field != o.field || series != o.series || need[0] != o.need[0] || need[1] != o.need[1] ||
            layer != o.layer || doubleLevels != o.doubleLevels || subst != o.subst || depthUniform != o.depthUniform ||
            wide != o.wide || tangential != o.tangential || torsion != o.torsion || avx != o.avx ||
            avx512 != o.avx512)
            return false;
        for (int k = 0; k < 10; ++k)
            if (std::bit_cast<std::uint64_t>(v[k]) != std::bit_cast<std::uint64_t>(o.v[k])) return false;
        return true;
    }
};

/// The sums of the last rows summed on this thread. The kernels do not depend on the azimuth, which
/// enters only where the sums are combined: points at the same radius and depth (a map's mirror
/// columns, the other azimuths of a map, the two sides of the axis) take the sums of the first
/// of them, exactly those a new pass would give. Kept for two and three coatings, whose long rows
/// dwarf the copy.
struct SumCache {
    static constexpr int kEntries = 8;
    struct Entry {
        SumKey key;
        bool used = false, weighted = false;
        int n = 0;
        Sums sn[MaxLevels], st[MaxLevels];
        double w[MaxLevels];
    };
    Entry e[kEntries];
    int next = 0;

    static SumCache& Mine()
    {
        thread_local SumCache mine;  // in the thread's own storage: a point allocates nothing
        return mine;
    }
    const Entry* find(const SumKey& k) const
    {
        for (const Entry& x : e)
            if (x.used && x.key == k) return &x;
        return nullptr;
    }
    void keep(const SumKey& k, const LevelSums& n, const LevelSums& t, const double* w)
    {
        Entry& x = e[next];
        next = (next + 1) % kEntries;
        x.used = true;
        x.key = k;
        x.n = n.n;
        for (int m = 0; m < n.n; ++m) x.sn[m] = n.lev[m], x.st[m] = t.lev[m];
        x.weighted = n.weights != nullptr;
        if (x.weighted)
            for (int m = 0; m < n.n; ++m) x.w[m] = w[m];
    }
};

template <unsigned N, unsigned T> struct Pass {
    const FieldSetup& field;
    LevelSums n, t;
    double w[MaxLevels];
    explicit Pass(const SeriesContext& c, bool torsion) : field(FieldOf(c)), n(field), t(field)
    {
        if (!Cached(c)) {
            Sum(c, torsion);
            return;
        }
        SumCache& cache = SumCache::Mine();
        const SumKey key(c, field, N, T, torsion);
        if (const SumCache::Entry* x = cache.find(key); x && x->n == n.n) {
            for (int m = 0; m < n.n; ++m) n.lev[m] = x->sn[m], t.lev[m] = x->st[m];
            if (x->weighted) {
                for (int m = 0; m < n.n; ++m) w[m] = x->w[m];
                n.weights = t.weights = w;
            }
            return;
        }
        Sum(c, torsion);
        cache.keep(key, n, t, w);
    }

private:
    // Whether the sums are worth keeping: the rows of two and three coatings with many terms, beside
    // which the copy costs next to nothing.
    bool Cached(const SeriesContext& c) const
    {
        if (field.lay < 2 || field.id == 0 || c.layer < 1 || c.layer >= int(field.rows.size())) return false;
        std::size_t terms = 0;
        for (const FieldSetup* f = &field; f; f = f->base)
            if (c.layer < int(f->rows.size()))
                for (const TermClass& k : f->rows[std::size_t(c.layer)].cls) terms += k.size();
        return terms >= kCachedTerms;
    }
    void Sum(const SeriesContext& c, bool torsion)
    {
        if (((N | T) & kStressSlots) == 0 || !n.accelerate || n.trips < 4) {
            RowSums<N, T>(c, field, torsion, n, t);
            return;
        }
        // Stresses are extrapolated with the weights of the normal-load uz at the point: their terms
        // follow the same round trips in the top coating, while their own partial sums change sign
        // with the position. Its kernel comes with the same pass. The limit takes the complete round
        // trips (with two and three coatings the passes beyond them, the last group, are left out as
        // in the displacements).
        RowSums<N | Bit(kernel::Z0), T>(c, field, torsion, n, t);
        const LayerMat M(c);
        const double wz[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
        double s[MaxLevels], acc = 0;
        for (int m = 0; m < n.n; ++m) s[m] = acc += Pot(n.lev[m], kernel::Z0, wz, -1.0);
        SeriesLimitWeights(s, n.trips, w);
        for (int m = n.trips; m < n.n; ++m) w[m] = 0.0;
        n.weights = t.weights = w;
    }
};

/// Partial sums over the levels of components of the same sums: s[i][m] = Σ_{l ≤ m} f_i(level l),
/// first[i] the level after the last at which that sum is zero (levels without terms at the
/// point). The components run together, so that their chains of partial sums interleave.
template <std::size_t N, class... F>
void PartialSums(const LevelSums& L, double (&s)[N][MaxLevels], int (&first)[N], F&&... f)
{
    double acc[N] = {};
    for (std::size_t i = 0; i < N; ++i) first[i] = 0;
    for (int m = 0; m < L.n; ++m) {
        const double terms[N] = {f(L.lev[m])...};
        for (std::size_t i = 0; i < N; ++i) {
            acc[i] += terms[i];
            s[i][m] = acc[i];
            if (s[i][m] == 0.0) first[i] = m + 1;
        }
    }
}

/// Components from their per-level sums: f (linear in the sums) of every level gives the partial
/// sums over the levels, and where the set-up asks for it the field is their extrapolated limit with
/// the weights of uz at the point (a stress's own partial sums change sign with the position, τxz
/// near the contact edge, and would not extrapolate smoothly).
template <class... F> std::array<double, sizeof...(F)> Lims(const LevelSums& L, F&&... f)
{
    constexpr std::size_t N = sizeof...(F);
    std::array<double, N> v{};
    if (L.n == 0) return v;
    double s[N][MaxLevels];
    int first[N];
    PartialSums(L, s, first, f...);
    for (std::size_t i = 0; i < N; ++i) {
        v[i] = s[i][L.n - 1];
        if (!L.accelerate || !L.weights || first[i] > 0) continue;
        v[i] = 0;
        for (int m = 0; m < L.n; ++m) v[i] += L.weights[m] * s[i][m];
    }
    return v;
}

/// One component (Lims); a displacement is the extrapolated limit of its own partial sums.
template <class F> double Lim(const LevelSums& L, F&& f, bool displacement = false)
{
    if (!displacement) return Lims(L, f)[0];
    if (L.n == 0) return 0.0;
    double s[1][MaxLevels];
    int first[1];
    PartialSums(L, s, first, f);
    const double last = s[0][L.n - 1];
    if (!L.accelerate) return last;
    return L.trips - first[0] >= 1 ? SeriesLimit(s[0] + first[0], L.trips - first[0]) : last;
}

// The final flush of a sum: below 1e-6 of the contact radius (stresses: in GPa, times the stress
// scale of the point when that is below 1 GPa), and for displacements only where they are also below
// 1e-6 of the load's own displacement scale, so that the small stresses and displacements of a
// tiny force are kept.
double Zr(double x, const SeriesContext& c, bool displacement = false)
{
    return ZeroRel(x, displacement && c.uScale > 0 ? std::min(c.ak0, c.uScale) : c.ak0 * c.sScale);
}

}  // namespace

// ---- Single sums: one load part each ----

double ww(const SeriesContext& c)
{
    if (!FieldOf(c).normalOn) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(
                  Pass<WwN, 0>(c, false).n, [&](const Sums& s) { return WwRawN(c, s, M); }, true),
              c, true);
}
double uu(const SeriesContext& c, std::int16_t w)
{
    if (K::Angular(c, 1, w) == 0.0) return 0.0;
    return Zr(Lim(
                  Pass<UuN, 0>(c, false).n, [&](const Sums& s) { return UuRawN(c, s, w); }, true),
              c, true);
}
double zz(const SeriesContext& c)
{
    if (!FieldOf(c).normalOn) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<ZzN, 0>(c, false).n, [&](const Sums& s) { return ZzRawN(c, s, M); }), c);
}
double tau(const SeriesContext& c, std::int16_t w)
{
    if (K::Angular(c, 1, w) == 0.0) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<TauN, 0>(c, false).n, [&](const Sums& s) { return TauRawN(c, s, M, w); }), c);
}
double Sigma2(const SeriesContext& c, std::int16_t w)
{
    if (K::Angular(c, 2, w) == 0.0) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<Sig2N, 0>(c, false).n, [&](const Sums& s) { return Sig2RawN(c, s, M, w); }), c);
}
double Sigma1(const SeriesContext& c)
{
    if (!FieldOf(c).normalOn) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<Sig1N, 0>(c, false).n, [&](const Sums& s) { return Sig1RawN(c, s, M); }), c);
}

// Tangential load (sphere only; see PrepareField): 0 without it.
double wwt(const SeriesContext& c)
{
    if (!c.tangential) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(
                  Pass<0, WwT>(c, false).t, [&](const Sums& s) { return WwRawT(c, s, M); }, true),
              c, true);
}
double uut(const SeriesContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    return Zr(Lim(
                  Pass<0, UuT>(c, true).t, [&](const Sums& s) { return UuRawT(c, s, w); }, true),
              c, true);
}
double zzt(const SeriesContext& c)
{
    if (!c.tangential) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<0, ZzT>(c, false).t, [&](const Sums& s) { return ZzRawT(c, s, M); }), c);
}
double taut(const SeriesContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<0, TauT>(c, true).t, [&](const Sums& s) { return TauRawT(c, s, M, w); }), c);
}
double Sigma2t(const SeriesContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<0, Sig2T>(c, true).t, [&](const Sums& s) { return Sig2RawT(c, s, M, w); }), c);
}
double Sigma1t(const SeriesContext& c)
{
    if (!c.tangential) return 0.0;
    const LayerMat M(c);
    return Zr(Lim(Pass<0, Sig1T>(c, false).t, [&](const Sums& s) { return Sig1RawT(c, s, M); }), c);
}

// ---- Both load parts from one pass (each part zeroed as its single sum) ----

namespace {
// Normal part + tangential part of one component from one pass, each zeroed like its single sum.
template <unsigned N, unsigned T, class FN, class FT>
double Both(const SeriesContext& c, const Pass<N, T>& p, FN&& normal, FT&& tangential, bool displacement = false)
{
    return (FieldOf(c).normalOn ? Zr(Lim(p.n, normal, displacement), c, displacement) : 0.0) +
           (c.tangential ? Zr(Lim(p.t, tangential, displacement), c, displacement) : 0.0);
}
}  // namespace

double wwAll(const SeriesContext& c)
{
    const Pass<WwN, WwT> p(c, false);
    const LayerMat M(c);
    return Both(
        c, p, [&](const Sums& s) { return WwRawN(c, s, M); }, [&](const Sums& s) { return WwRawT(c, s, M); }, true);
}

double uuAll(const SeriesContext& c, std::int16_t w)
{
    const Pass<UuN, UuT> p(c, true);
    return Both(
        c, p, [&](const Sums& s) { return UuRawN(c, s, w); }, [&](const Sums& s) { return UuRawT(c, s, w); }, true);
}

double zzAll(const SeriesContext& c)
{
    const Pass<ZzN, ZzT> p(c, false);
    const LayerMat M(c);
    return Both(
        c, p, [&](const Sums& s) { return ZzRawN(c, s, M); }, [&](const Sums& s) { return ZzRawT(c, s, M); });
}

double tauAll(const SeriesContext& c, std::int16_t w)
{
    const Pass<TauN, TauT> p(c, true);
    const LayerMat M(c);
    return Both(
        c, p, [&](const Sums& s) { return TauRawN(c, s, M, w); }, [&](const Sums& s) { return TauRawT(c, s, M, w); });
}

namespace {
// σxx (sign +1) or σyy (sign −1) without intrinsic stress.
double InPlane(const SeriesContext& c, double sign)
{
    const Pass<Sig1N | Sig2N, Sig1T | Sig2T> p(c, true);
    const LayerMat M(c);
    return (Both(
                c, p, [&](const Sums& s) { return Sig1RawN(c, s, M); },
                [&](const Sums& s) { return Sig1RawT(c, s, M); }) +
            sign * Both(
                       c, p, [&](const Sums& s) { return Sig2RawN(c, s, M, 1); },
                       [&](const Sums& s) { return Sig2RawT(c, s, M, 1); })) /
           2.0;
}
}  // namespace

double xx(const SeriesContext& c) { return InPlane(c, 1.0) + c.aIntStress.XX; }
double yy(const SeriesContext& c) { return InPlane(c, -1.0) + c.aIntStress.YY; }

double tau_xy(const SeriesContext& c)
{
    const Pass<Sig2N, Sig2T> p(c, true);
    const LayerMat M(c);
    return Both(
               c, p, [&](const Sums& s) { return Sig2RawN(c, s, M, 2); },
               [&](const Sums& s) { return Sig2RawT(c, s, M, 2); }) /
               2.0 +
           c.aIntStress.XY;
}

double hyd(const SeriesContext& c)
{
    const Pass<ZzN | Sig1N, ZzT | Sig1T> p(c, false);
    const LayerMat M(c);
    const Parameter::TIntStress& a = c.aIntStress;
    const double s1 = Both(
        c, p, [&](const Sums& s) { return Sig1RawN(c, s, M); }, [&](const Sums& s) { return Sig1RawT(c, s, M); });
    const double sz = Both(
        c, p, [&](const Sums& s) { return ZzRawN(c, s, M); }, [&](const Sums& s) { return ZzRawT(c, s, M); });
    return (s1 + a.XX + a.YY + sz + a.ZZ) / 3.0;
}

std::array<double, 3> Displacements(const SeriesContext& c)
{
    std::array<double, 3> u;
    const Pass<WwN | UuN, WwT | UuT> p(c, true);
    const LayerMat M(c);
    const auto un = [&](std::int16_t w) { return [&c, w](const Sums& s) { return UuRawN(c, s, w); }; };
    const auto ut = [&](std::int16_t w) { return [&c, w](const Sums& s) { return UuRawT(c, s, w); }; };
    u[0] = Both(c, p, un(1), ut(1), true), u[1] = Both(c, p, un(2), ut(2), true);
    u[2] = Both(
        c, p, [&](const Sums& s) { return WwRawN(c, s, M); }, [&](const Sums& s) { return WwRawT(c, s, M); }, true);
    return u;
}

double Magnitude(const std::array<double, 3>& u) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); }

// ---- Fused six-component evaluations ----

namespace {
constexpr unsigned FusedN = Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL);
constexpr unsigned FusedT = Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL) | Bit(K::K3);

// The six normal-load components (τxy zeroed as itself).
void FusedNormal(SeriesContext& c, const LevelSums& L)
{
    c.ss1r = c.ss2r = c.ssz = c.hxz = c.hyz = c.hxy = 0.0;
    if (!FieldOf(c).normalOn) return;
    const LayerMat M(c);
    const auto v = Lims(
        L, [&](const Sums& s) { return Sig1RawN(c, s, M); }, [&](const Sums& s) { return Sig2RawN(c, s, M, 1); },
        [&](const Sums& s) { return ZzRawN(c, s, M); }, [&](const Sums& s) { return Sig2RawN(c, s, M, 2); },
        [&](const Sums& s) { return TauRawN(c, s, M, 1); }, [&](const Sums& s) { return TauRawN(c, s, M, 2); });
    c.ss1r = Zr(v[0], c);
    c.ss2r = Zr(v[1], c);
    c.ssz = Zr(v[2], c);
    c.hxy = Zr(v[3] / 2.0, c);
    c.hxz = Zr(v[4], c);
    c.hyz = Zr(v[5], c);
}

// The six tangential-load components, zeroed below 1e-6 GPa (times the point's stress scale below 1 GPa).
void FusedTang(SeriesContext& c, const LevelSums& L)
{
    c.ss1rt = c.ss2rt = c.sszt = c.hxzt = c.hyzt = c.hxyt = 0.0;
    if (!c.tangential) return;
    const LayerMat M(c);
    const auto v = Lims(
        L, [&](const Sums& s) { return Sig1RawT(c, s, M); }, [&](const Sums& s) { return Sig2RawT(c, s, M, 1); },
        [&](const Sums& s) { return ZzRawT(c, s, M); }, [&](const Sums& s) { return Sig2RawT(c, s, M, 2); },
        [&](const Sums& s) { return TauRawT(c, s, M, 1); }, [&](const Sums& s) { return TauRawT(c, s, M, 2); });
    c.ss1rt = ZeroAbs(v[0], c.sScale);
    c.ss2rt = ZeroAbs(v[1], c.sScale);
    c.sszt = ZeroAbs(v[2], c.sScale);
    c.hxyt = ZeroAbs(v[3] / 2.0, c.sScale);
    c.hxzt = ZeroAbs(v[4], c.sScale);
    c.hyzt = ZeroAbs(v[5], c.sScale);
}
}  // namespace

void GetAllStresses(SeriesContext& c) { FusedNormal(c, Pass<FusedN, 0>(c, false).n); }
void GetAllStresses_t(SeriesContext& c) { FusedTang(c, Pass<0, FusedT>(c, true).t); }

void TotalStress(SeriesContext& c, double& sxx, double& syy, double& szz, double& txy, double& txz, double& tyz)
{
    // One pass over the merged terms serves both load parts.
    const Pass<FusedN, FusedT> p(c, true);
    FusedNormal(c, p.n);
    FusedTang(c, p.t);
    const Parameter::TIntStress& a = c.aIntStress;
    sxx = (c.ss1r + c.ss1rt + c.ss2r + c.ss2rt) / 2.0 + a.XX;
    syy = (c.ss1r + c.ss1rt - c.ss2r - c.ss2rt) / 2.0 + a.YY;
    szz = c.ssz + c.sszt + a.ZZ;
    txy = c.hxy + c.hxyt + a.XY;
    txz = c.hxz + c.hxzt + a.XZ;
    tyz = c.hyz + c.hyzt + a.YZ;
}

}  // namespace Multilayer
