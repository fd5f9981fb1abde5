#include "ImageSeries.h"

#include "MultilayerFieldSeries.h"
#include "MultilayerPotentials.h"
#include "MultilayerRecursion.h"
#include "RecentCache.h"
#include "SeriesOrder.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

// The image series of a stack: the recursions of the series its field sums and the prepared terms of
// those fields, on top of the constants of their material models (StartConstants).

namespace Multilayer {

std::vector<double> A11, A13, A44, A66, m1, m2, G1, G2, G3, Ha;
int l1max = 0, l2max = 0, l3max = 0;
int l1dim = 1, l2dim = 1, l3dim = 1;
ImageArray cp1, cp2, cm1, cm2, sp1, sp2, sm1, sm2, sp3, sm3;
RecursionCounters Counters;

namespace {

// Image series kept for reuse: a sweep alternates between few stacks.
constexpr std::size_t kCacheSize = 8;

// The material constants of material index i of d for the material model whose A11 is raised by
// `raise`.
void SetMaterial(ImageSeries& d, std::size_t i, double raise)
{
    const double e = d.E[i];
    const double v = d.ny[i];
    const PotentialConstants p = Potentials(e, v, raise);
    d.A11[i] = p.A11;
    d.A13[i] = p.A13;
    d.A44[i] = p.A44;
    d.A66[i] = d.A44[i];
    d.m1[i] = p.m1;
    d.m2[i] = p.m2;
    d.G1[i] = p.G1;
    d.G2[i] = p.G2;
    d.G3[i] = std::sqrt(d.A44[i] / d.A66[i]);
    d.Ha[i] = (1 - v * v) / (std::numbers::pi * e);
}

RecentCache<StackKey, ImageSeries, kCacheSize>& TheCache()
{
    static RecentCache<StackKey, ImageSeries, kCacheSize> c;
    return c;
}

// A series whose constants are taken and whose image recursion is still to run; where `levels` is
// given, what its field sums is decided with it (see Decide).
struct Pending {
    std::shared_ptr<ImageSeries> d;
    RecursionInput in;
    SeriesKey key;
    int levels = -1;
};

// The constants of the series of key k for the material model whose A11 is raised by `raise`, and
// the input of its recursion: through the globals, which the coefficient functions read, so builds
// take turns (the caller holds BuildLock).
Pending StartSeries(const SeriesKey& k, double raise, int levels = -1)
{
    Pending p{StartConstants(k, raise), {}, k, levels};
    p.in = RecursionInput::FromGlobals();
    return p;
}

// Decides what the field of a built series of key k sums, at most `levels` pass levels (its terms
// are prepared by PrepareTerms).
void Decide(ImageSeries& d, const SeriesKey& k, int levels)
{
    d.field = PrepareField(d, k.spitze, k.tangRows, k.maxIntStressDepth, levels);
}

// Runs the image recursions of the pending series, each into its series, and decides the fields
// whose levels are given: three coatings' at once on the shared pool (a few milliseconds each), the
// few terms of one and two coatings on the calling thread.
void RunRecursions(std::initializer_list<Pending*> pending)
{
    const std::vector<Pending*> all(pending);
    const bool pool = all.size() > 1 && all.front()->key.lay >= 3;
    // On the pool each series with a tangential load runs as two recursions, of its two load cases;
    // the deepest series first, as they take longest.
    struct Run {
        std::size_t series;
        LoadCases cases;
        RecursionOutput out;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (pool && all[i]->in.tangential) {
            runs.push_back({i, LoadCases::Normal, {}});
            runs.push_back({i, LoadCases::Tangential, {}});
        } else {
            runs.push_back({i, LoadCases::Both, {}});
        }
    }
    const auto passes = [&all](const Run& r) { return all[r.series]->key.order + all[r.series]->key.deeperPasses; };
    std::stable_sort(runs.begin(), runs.end(), [&passes](const Run& a, const Run& b) { return passes(a) > passes(b); });
    const auto recur = [&](std::size_t j) { RunImageSeries(all[runs[j].series]->in, runs[j].out, runs[j].cases); };
    const auto finish = [&](std::size_t i) {
        Pending& p = *all[i];
        ImageSeries& d = *p.d;
        RecursionOutput out;
        RecursionOutput* tangential = nullptr;
        for (Run& r : runs)
            if (r.series == i) {
                if (r.cases == LoadCases::Tangential)
                    tangential = &r.out;
                else
                    out = std::move(r.out);
            }
        if (tangential) MergeImageSeries(out, std::move(*tangential));
        d.cp1 = std::move(out.cp1), d.cp2 = std::move(out.cp2), d.cm1 = std::move(out.cm1), d.cm2 = std::move(out.cm2);
        d.sp1 = std::move(out.sp1), d.sp2 = std::move(out.sp2), d.sm1 = std::move(out.sm1), d.sm2 = std::move(out.sm2);
        d.sp3 = std::move(out.sp3), d.sm3 = std::move(out.sm3);
        d.counters = out.counters;
        d.peaks = out.peaks;
        if (p.levels >= 0) Decide(d, p.key, p.levels);
    };
    if (pool) {
        Tensoria::WorkerPool::Shared().Run(runs.size(), recur);
        Tensoria::WorkerPool::Shared().Run(all.size(), finish);
    } else {
        for (std::size_t j = 0; j < runs.size(); ++j) recur(j);
        for (std::size_t i = 0; i < all.size(); ++i) finish(i);
    }
}

// Passes that the two-coating field sums beyond those of the series order where the model's raise
// does not resolve its round trips: a stiff coating between soft ones (100/300 on 100 GPa, 1a and
// 0.5a thick) was 1.6 % off in uz, its passes in the middle coating converging slowly; 0.4 % with
// four passes more, where the series stop resolving more.
constexpr int kDeeperPasses = 4;

// Order of the first orders that the three-coating field takes from series of two raises.
constexpr int kFirstOrders = 5;

// Passes through the second and third coating that the displacements of three coatings sum beyond
// those of the order (from the default on): under a thin top coating on contrasting ones they converge slowly
// (70/210/500 on 200 GPa, 0.2a, 0.5a and 0.5a thick: uz 1.4 % off at order 7, 0.7 % with one pass
// more). The passes through the top coating beyond the order would fall in the last group, which
// the limit of the displacements leaves out. The stresses keep the box of the order: one pass more
// leaves those at the surface 1.6 % of p0 off there, against 0.9 %.
constexpr int kDeeperDisplacementPasses = 1;
// The tables by passes (peaks, thickness weights) hold every pass count a series may have.
static_assert(HighestSeriesOrder(1) < series::ImagePeaks::N &&
              HighestSeriesOrder(3) + kDeeperDisplacementPasses < series::ImagePeaks::N);

// Whether two prepared fields sum the same levels in the same groups, so that their difference is
// that of their raises alone.
bool SameTruncation(const series::FieldSetup& a, const series::FieldSetup& b)
{
    return a.levels == b.levels && a.groups == b.groups && a.trips == b.trips && a.accelerate == b.accelerate;
}

// Round trips in the coating that the field of one coating sums beyond those of the series order:
// under a thin coating five times stiffer than its substrate, the partial sums over four round
// trips (order 8) leave the extrapolated stresses next to the contact 1.3 % of p0 off; five leave
// 0.6 %, where the series of that stack stop resolving more.
constexpr int kExtraRoundTrips = 1;

// The series of key k. One coating sums kExtraRoundTrips round trips more than its order: its field
// is that of a series of the higher order (the globals keep mirroring the series of the order).
// The stresses carry a bias linear in the raise of A11 (several per cent of p0 near the surface
// under thin stiff coatings): they are taken as the limit of a zero raise from a second series
// with twice the raise, truncated at the same levels (its amplitudes grow less: it resolves them;
// where a pair of series would not sum the same levels, the field is that of the model's raise
// alone). Two coatings likewise where their field is extrapolated over the round trips in the top
// coating; where the model's raise does not resolve those round trips but twice it does, every
// quantity comes from the pair of four and eight times the raise with kDeeperPasses more passes.
// Three coatings resolve few passes at the material model's raise, whose amplitudes cancel by many
// decades (10 to 16 % off under a thin top coating on contrasting coatings): every quantity comes
// from the pair of five and eight times the raise, which resolve more; where those do not
// extrapolate, the bias of eight times the raise is taken off to first order by the first orders
// at four and eight times the raise (f(0) = f(8r) − 2·(f(8r) − f(4r)), the difference from the
// first orders alone, which resolve it). From the default order of three coatings on, the displacements
// sum kDeeperDisplacementPasses more passes through the deeper coatings of the series of eight
// times the raise, its bias taken off so. See ImageSeries::parts.
}  // namespace

std::mutex& BuildLock()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<ImageSeries> StartConstants(const SeriesKey& k, double raise)
{
    auto p = std::make_shared<ImageSeries>();
    ImageSeries& d = *p;
    FillStack(k, d);
    const int nl = k.lay;
    const std::size_t nMat = d.E.size();
    const int order = k.order;
    d.l1max = order;
    d.l1dim = order + 1;
    d.l2max = nl >= 2 ? order + k.deeperPasses : 0;
    d.l2dim = d.l2max + 1;
    d.l3max = nl >= 3 ? order + k.deeperPasses : 0;
    d.l3dim = d.l3max + 1;
    for (std::vector<double>* v : {&d.A11, &d.A13, &d.A44, &d.A66, &d.m1, &d.m2, &d.G1, &d.G2, &d.G3, &d.Ha})
        v->assign(nMat, 0);
    for (std::size_t i = 0; i < nMat; ++i) SetMaterial(d, i, raise);
    // The globals the coefficient functions and the recursion read.
    lay = nl;
    Ft = k.tangFill ? 1.0 : (k.tangRows ? 1e-8 : 0.0);  // the recursion reads only the two thresholds
    l1max = d.l1max, l2max = d.l2max, l3max = d.l3max;
    l1dim = d.l1dim, l2dim = d.l2dim, l3dim = d.l3dim;
    A11 = d.A11, A13 = d.A13, A44 = d.A44, A66 = d.A66;
    m1 = d.m1, m2 = d.m2, G1 = d.G1, G2 = d.G2, G3 = d.G3, Ha = d.Ha;
    return p;
}

std::shared_ptr<const ImageSeries> ImagesOf(const Setup& s)
{
    if (auto own = std::dynamic_pointer_cast<const ImageSeries>(s.series)) return own;
    if (!s.series) return nullptr;
    return TheCache().Get(s.S().key, BuildLock(), [](const StackKey& k) { return BuildImageSeries(k); });
}

Setup WithImages(const Setup& s)
{
    Setup o = s;
    if (auto images = ImagesOf(s)) o.series = std::move(images);
    return o;
}

void ClearImageCache() { TheCache().Clear(); }

void MirrorSeries(const ImageSeries& d)
{
    const std::lock_guard build(BuildLock());
    l1max = d.l1max, l2max = d.l2max, l3max = d.l3max;
    l1dim = d.l1dim, l2dim = d.l2dim, l3dim = d.l3dim;
    A11 = d.A11, A13 = d.A13, A44 = d.A44, A66 = d.A66;
    m1 = d.m1, m2 = d.m2, G1 = d.G1, G2 = d.G2, G3 = d.G3, Ha = d.Ha;
    cp1 = d.cp1, cp2 = d.cp2, cm1 = d.cm1, cm2 = d.cm2;
    sp1 = d.sp1, sp2 = d.sp2, sm1 = d.sm1, sm2 = d.sm2, sp3 = d.sp3, sm3 = d.sm3;
    Counters = d.counters;
}

void MakeCurrentWithImages(const Setup& s)
{
    Setup w = WithImages(s);
    const auto images = std::dynamic_pointer_cast<const ImageSeries>(w.series);
    MakeCurrent(std::move(w));
    if (images) MirrorSeries(*images);
}

std::shared_ptr<const ImageSeries> BuildImageSeries(const StackKey& k)
{
    const bool oneCoating = k.lay == 1 && (k.spitze == 1 || k.spitze == 2);  // a normal-load field
    const SeriesKey base{k};
    SeriesKey deeper = base;
    deeper.order = std::min(k.order + 2 * kExtraRoundTrips, HighestSeriesOrder(1));
    // The series are built without their terms, which are prepared at the end in one run, for the
    // fields summed: the series of the model's raise at the order has its own only where it is
    // summed (the globals mirror its arrays and constants either way). The recursions of the series
    // a stack may sum run at once.
    Pending model = StartSeries(base, kRaise, series::MaxLevels);
    const std::shared_ptr<ImageSeries> d = model.d;
    d->key = k;
    // The field as the weighted sum of the fields F of series S (stress and displacement weights).
    struct Part {
        double weight, displacementWeight;
        ImageSeries* S;
        series::FieldSetup* F;
    };
    std::vector<FieldOfSeries> fields;
    // Parts that sum the same field are taken as one with their weights added.
    const auto sumOf = [&](std::span<const Part> parts) {
        d->parts.clear();
        fields.clear();
        for (const Part& p : parts) {
            auto same =
                std::find_if(d->parts.begin(), d->parts.end(), [&p](const SeriesPart& q) { return q.field == p.F; });
            if (same != d->parts.end()) {
                same->weight += p.weight;
                same->displacementWeight += p.displacementWeight;
                continue;
            }
            d->parts.push_back({p.weight, p.displacementWeight, p.S, p.F});
            fields.push_back({p.S, p.F});
        }
    };
    const auto sum = [&](std::initializer_list<Part> parts) { sumOf({parts.begin(), parts.size()}); };
    if (oneCoating) {
        Pending deep = deeper.order == k.order ? Pending{} : StartSeries(deeper, kRaise, series::MaxLevels);
        Pending doubled = StartSeries(deeper, 2 * kRaise);
        if (deep.d)
            RunRecursions({&model, &deep, &doubled});
        else
            RunRecursions({&model, &doubled});
        auto main = deep.d;
        ImageSeries& m = main ? *main : *d;
        auto twin = doubled.d;
        Decide(*twin, deeper, m.field.levels);
        if (SameTruncation(twin->field, m.field)) {
            sum({{2.0, 2.0, &m, &m.field}, {-1.0, -1.0, twin.get(), &twin->field}});
            d->companions = {std::move(twin)};
        } else if (main) {
            sum({{1.0, 1.0, &m, &m.field}});
        }
        if (main) d->companions.push_back(std::move(main));
    } else if (k.lay == 2) {
        // Where its field is extrapolated over the round trips, the stresses from the pair of the
        // model's raise and twice it.
        Pending doubled = StartSeries(base, 2 * kRaise);
        RunRecursions({&model, &doubled});
        auto twin = doubled.d;
        Decide(*twin, base, d->field.levels);
        if (d->field.accelerate && SameTruncation(twin->field, d->field)) {
            sum({{2.0, 2.0, d.get(), &d->field}, {-1.0, -1.0, twin.get(), &twin->field}});
            d->companions = {std::move(twin)};
        } else if (!d->field.accelerate && twin->field.accelerate) {
            // The model's raise does not resolve the round trips that twice it extrapolates over (a
            // stiff coating between soft ones): every quantity from the pair of four and eight times
            // the raise, whose amplitudes grow less, with the passes of a series order higher by
            // kDeeperPasses.
            SeriesKey morePasses = base;
            morePasses.order = k.order + kDeeperPasses;
            Pending four = StartSeries(morePasses, 4 * kRaise, series::MaxLevels);
            RunRecursions({&four});
            auto lo = four.d;
            if (lo->field.accelerate) {
                Pending eight = StartSeries(morePasses, 8 * kRaise);
                RunRecursions({&eight});
                auto hi = eight.d;
                Decide(*hi, morePasses, lo->field.levels);
                if (SameTruncation(hi->field, lo->field)) {
                    sum({{2.0, 2.0, lo.get(), &lo->field}, {-1.0, -1.0, hi.get(), &hi->field}});
                    d->companions = {std::move(lo), std::move(hi)};
                }
            }
        }
    } else if (k.lay == 3) {
        // From the default order on the displacements take the series of eight times the raise with
        // kDeeperDisplacementPasses more passes through the deeper coatings, and the series of four
        // times the raise for its first orders; the stresses, and every quantity below that order, the
        // box of the order (its first levels), from the series of four times the raise only where the
        // pair of five and eight times the raise does not extrapolate.
        const bool deepDisplacements = k.order >= DefaultSeriesOrder(3);
        SeriesKey eightKey = base, first = base;
        if (deepDisplacements) eightKey.deeperPasses = kDeeperDisplacementPasses;
        first.order = std::min(k.order, kFirstOrders);
        Pending eight = StartSeries(eightKey, 8 * kRaise, k.order + 1), five = StartSeries(base, 5 * kRaise), four;
        if (deepDisplacements) {
            four = StartSeries(first, 4 * kRaise, series::MaxLevels);
            RunRecursions({&model, &eight, &five, &four});
        } else {
            RunRecursions({&model, &eight, &five});
        }
        const auto wide = eight.d, pair = five.d;
        std::shared_ptr<ImageSeries> half;
        bool firstOrders = false;
        // The first orders of eight times the raise and the series of four times the raise at them.
        const auto takeFirstOrders = [&] {
            if (!four.d) {
                four = StartSeries(first, 4 * kRaise, series::MaxLevels);
                RunRecursions({&four});
            }
            half = four.d;
            wide->firstOrders = PrepareField(*wide, k.spitze, k.tangRows, k.maxIntStressDepth, half->field.levels);
            firstOrders = SameTruncation(wide->firstOrders, half->field);
        };
        if (deepDisplacements) takeFirstOrders();
        std::vector<Part> parts;
        // Where the field of eight times the raise is extrapolated, the stresses from the pair of five
        // and eight times the raise (f(0) = (8·f(5r) − 5·f(8r))/3); else the bias taken off to first
        // order by the first orders at four and eight times the raise.
        if (wide->field.accelerate) {
            Decide(*pair, base, wide->field.levels);
            if (SameTruncation(pair->field, wide->field))
                parts = {{8.0 / 3, 8.0 / 3, pair.get(), &pair->field}, {-5.0 / 3, -5.0 / 3, wide.get(), &wide->field}};
        }
        if (parts.empty()) {
            if (!half) takeFirstOrders();
            if (firstOrders)
                parts = {{1.0, 1.0, wide.get(), &wide->field},
                         {-2.0, -2.0, wide.get(), &wide->firstOrders},
                         {2.0, 2.0, half.get(), &half->field}};
        }
        // The displacements from the deeper box where it holds more levels and is extrapolated, its
        // bias taken off by the same first orders. Its first levels are the box of the order, which the
        // stresses sum: where the two group their terms alike, it holds only the terms beyond them and
        // adds their sums to those of the box.
        if (!parts.empty() && deepDisplacements && firstOrders) {
            series::FieldSetup deep = PrepareField(*wide, k.spitze, k.tangRows, k.maxIntStressDepth, series::MaxLevels);
            const series::FieldSetup& box = wide->field;
            if (deep.accelerate && deep.levels > box.levels) {
                // The box's terms are prepared where it is one of the parts (the stresses sum it).
                const bool boxSummed =
                    std::any_of(parts.begin(), parts.end(), [&box](const Part& p) { return p.F == &box; });
                if (boxSummed && box.accelerate && box.trips == deep.trips && box.groups <= deep.groups) {
                    deep.base = &box;
                    deep.firstLevel = box.levels;
                }
                wide->displacementField = std::move(deep);
                for (Part& p : parts) p.displacementWeight = 0;
                parts.push_back({0.0, 1.0, wide.get(), &wide->displacementField});
                parts.push_back({0.0, -2.0, wide.get(), &wide->firstOrders});
                parts.push_back({0.0, 2.0, half.get(), &half->field});
            }
        }
        sumOf(parts);
        for (const auto& owner : {pair, wide, half})
            if (std::any_of(parts.begin(), parts.end(), [&owner](const Part& p) { return p.S == owner.get(); }))
                d->companions.push_back(owner);
    } else {
        RunRecursions({&model});
    }
    // Without parts the field is d's own (with parts, they name d where they sum it).
    if (d->parts.empty()) {
        d->companions.clear();
        fields = {{d.get(), &d->field}};
    }
    PrepareTerms(fields);
    return d;
}

}  // namespace Multilayer
