// Layered field: time per point for one, two and three coatings at their default orders and at the
// cap, for σzz, von Mises and Tresca with and without friction; a 100 × 100 von Mises map with
// three coatings at order 7 with friction, on one core and on all cores of the worker pool. The field
// summed in the transform domain: its construction, its time per point (also far from the axis, under
// a very thin coating and under a flat punch) and a 200 × 200 map.
#include "AccuracyCheck.h"
#include "MultilayerField.h"
#include "MultilayerFieldSeries.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "SeriesField.h"
#include "TransformField.h"
#include "WorkerPool.h"
#include "support/LayeredSetUp.h"

#include <benchmark/benchmark.h>
#include <numbers>

#include <cmath>
#include <vector>

namespace {

// Contact radius 10 µm, Fn 1000 mN; coatings of mild contrast over 200 GPa / 0.3, `total` µm in all.
void SetUp(int coatings, int order, bool friction, double total = 10.0)
{
    const double E[] = {200, 230, 260, 300}, nu[] = {0.3, 0.28, 0.27, 0.25};  // substrate first
    TensoriaTest::ModelBuilder b;
    for (int k = coatings; k >= 1; --k) b.coating(E[k], nu[k], total / coatings);
    b.substrate(E[0], nu[0], 1000.0).indenter(1e6, 0.2).sphere(200).contactRadius(10).order(order);
    b.load(1000, friction ? 300 : 0).friction(friction ? 0.3 : 0);
    TensoriaTest::SetUpLayered(b);
}

// 48 points spread over coatings and substrate (r, z in µm, azimuth rad).
std::vector<Parameter::TPosition> Points()
{
    std::vector<Parameter::TPosition> p;
    for (double r : {0.0, 3.0, 7.0, 11.0, 16.0, 25.0})
        for (double z : {0.5, 2.0, 4.0, 6.0, 8.5, 12.0, 18.0, 30.0}) p.push_back({0, 0, z, r, 0.6});
    return p;
}

// Selector `sel` of the current set-up's image series at the 48 points, per point.
void TimePoints(benchmark::State& state, std::uint8_t sel)
{
    const auto pts = Points();
    const Multilayer::Setup s = Multilayer::WithImages(Multilayer::Current());
    Multilayer::SeriesContext ctx;
    for (auto _ : state)
        for (const auto& p : pts) benchmark::DoNotOptimize(Multilayer::SeriesValue(s, ctx, sel, p.R, p.Z, p.F));
    // Seconds per point (shown with an SI prefix: "u" = µs).
    state.counters["per_point"] = benchmark::Counter(double(state.iterations()) * double(pts.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// args: coatings, order, selector, friction.
void BM_Point(benchmark::State& state)
{
    SetUp(int(state.range(0)), int(state.range(1)), state.range(3) != 0);
    TimePoints(state, std::uint8_t(state.range(2)));
}

void PointArgs(benchmark::internal::Benchmark* b)
{
    for (auto [coatings, order] : {std::pair{1, 8}, {2, 6}, {3, 4}, {3, 7}})
        for (int sel : {3, 13, 17})
            for (int friction : {0, 1}) b->Args({coatings, order, sel, friction});
}
BENCHMARK(BM_Point)->Apply(PointArgs)->Unit(benchmark::kMicrosecond);

// Cost per image term of selector `sel` (the terms of every series the quantity sums) on the current
// set-up, over the 48 points.
void TimePerTerm(benchmark::State& state, std::uint8_t sel)
{
    const auto pts = Points();
    // The terms the selector sums: those of the set-up's series, or of every part of a field that
    // sums several with a weight in the selector's kind of quantity.
    const Multilayer::Setup s = Multilayer::WithImages(Multilayer::Current());
    const Multilayer::ImageSeries& S = *Multilayer::ImagesOf(s);
    const bool displacement = sel >= 7 && sel <= 9;
    std::vector<const Multilayer::series::FieldSetup*> fields;
    if (S.parts.empty()) fields.push_back(&S.field);
    for (const auto& part : S.parts)
        if ((displacement ? part.displacementWeight : part.weight) != 0.0) fields.push_back(part.field);
    Multilayer::SeriesContext ctx;
    double terms = 0;
    for (const auto& p : pts) {
        Multilayer::SeriesValue(s, ctx, 9, p.R, p.Z, p.F);
        // A field over the terms of a base field sums those too.
        for (const auto* field : fields)
            for (const auto* f = field; f; f = f->base) {
                const auto& row = f->rows[ctx.layer];
                for (int k = 0; k <= (ctx.subst ? 3 : 1); ++k) terms += double(row.cls[k].size());
            }
    }
    for (auto _ : state)
        for (const auto& p : pts) benchmark::DoNotOptimize(Multilayer::SeriesValue(s, ctx, sel, p.R, p.Z, p.F));
    state.counters["per_term"] = benchmark::Counter(double(state.iterations()) * terms,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["terms_per_point"] = terms / double(pts.size());
}

// Args: coatings, order, coating thickness in tenths of the contact radius, selector; coatings of
// mild contrast, whose one-coating sums stay in double.
void BM_PerTerm(benchmark::State& state)
{
    SetUp(int(state.range(0)), int(state.range(1)), false, double(state.range(2)));
    TimePerTerm(state, std::uint8_t(state.range(3)));
}
BENCHMARK(BM_PerTerm)
    ->Args({1, 8, 5, 9})
    ->Args({1, 8, 10, 9})
    ->Args({1, 14, 10, 9})
    ->Args({1, 8, 5, 13})
    ->Args({1, 8, 10, 13})
    ->Args({2, 8, 10, 9})
    ->Args({3, 7, 10, 9})
    ->Args({3, 7, 10, 13})
    ->Unit(benchmark::kMicrosecond);

// The same with the four-wide kernels alone (processors with AVX-512 otherwise take eight at a time):
// the cost per term that the eight-wide kernels save.
void BM_PerTermFourWide(benchmark::State& state)
{
    Multilayer::series::AllowAvx512 = false;
    SetUp(int(state.range(0)), int(state.range(1)), false, double(state.range(2)));
    TimePerTerm(state, std::uint8_t(state.range(3)));
    Multilayer::series::AllowAvx512 = true;
}
BENCHMARK(BM_PerTermFourWide)->Args({2, 8, 10, 9})->Args({3, 7, 10, 9})->Args({3, 7, 10, 13})->Unit(benchmark::kMicrosecond);

// One coating of a contrast whose amplitudes grow beyond what double resolves at the depth of its
// images (its last levels summed in double-double, or in extended precision without AVX2): args
// coating modulus (GPa, on 200 GPa / 0.3), thickness in tenths of the contact radius, selector.
void BM_PerTermContrast(benchmark::State& state)
{
    TensoriaTest::ModelBuilder b;
    b.coating(double(state.range(0)), 0.25, double(state.range(1)));
    b.substrate(200, 0.3, 1000.0).indenter(1e6, 0.2).sphere(200).contactRadius(10).order(8).load(1000, 0).friction(0);
    TensoriaTest::SetUpLayered(b);
    TimePerTerm(state, std::uint8_t(state.range(2)));
}
BENCHMARK(BM_PerTermContrast)->ArgsProduct({{600, 1000}, {10, 20}, {9, 13}})->Unit(benchmark::kMicrosecond);

// uz of contrasting stacks, whose displacements sum their deep levels in extended precision, against
// σzz of the same points (the stresses sum the levels double resolves): args stack, selector.
// 0: 400/100 on 210 GPa, 5 µm each, order 8; 1: 200/600 on 300 GPa, 3 µm each, order 8;
// 2: 400/100/300 on 210 GPa, 5 µm each, order 7. Contact radius 10 µm.
void BM_Contrast(benchmark::State& state)
{
    struct Layer {
        double E, nu, t;
    };
    static const std::vector<Layer> stacks[3] = {{{400, 0.25, 5}, {100, 0.3, 5}, {210, 0.3, 0}},
                                                 {{200, 0.3, 3}, {600, 0.25, 3}, {300, 0.3, 0}},
                                                 {{400, 0.25, 5}, {100, 0.3, 5}, {300, 0.25, 5}, {210, 0.3, 0}}};
    const auto& st = stacks[state.range(0)];
    TensoriaTest::ModelBuilder b;
    for (std::size_t k = st.size() - 1; k-- > 0;) b.coating(st[k].E, st[k].nu, st[k].t);
    b.substrate(st.back().E, st.back().nu, 1000.0).indenter(1e6, 0.2).sphere(200).contactRadius(10);
    b.order(st.size() == 4 ? 7 : 8).load(1000, 0).friction(0);
    TensoriaTest::SetUpLayered(b);
    TimePoints(state, std::uint8_t(state.range(1)));
}
BENCHMARK(BM_Contrast)->ArgsProduct({{0, 1, 2}, {9, 3}})->Unit(benchmark::kMicrosecond);

// The worst point of the image series: three coatings at order 7, von Mises with friction, inside the
// layer with the most image terms (the third coating).
void BM_WorstPoint(benchmark::State& state)
{
    SetUp(3, 7, true);
    const Multilayer::Setup s = Multilayer::WithImages(Multilayer::Current());
    Multilayer::SeriesContext ctx;
    for (auto _ : state) benchmark::DoNotOptimize(Multilayer::SeriesValue(s, ctx, 13, 5.0, 8.5, 0.6));
}
BENCHMARK(BM_WorstPoint)->Unit(benchmark::kMicrosecond);

// 100 × 100 von Mises map in the xz section (x −25..25 µm, z 0..25 µm), three coatings at order 7
// with friction, row by row on a worker pool of range(0) threads (0 = all cores).
void BM_Map(benchmark::State& state)
{
    SetUp(3, 7, true);
    const int n = 100;
    Tensoria::WorkerPool pool(unsigned(state.range(0)));
    const auto setup = Multilayer::CurrentShared();
    std::vector<double> map(n * n);
    for (auto _ : state) {
        pool.Run(n, [&](std::size_t iz) {
            Multilayer::FieldContext ctx;
            for (int ix = 0; ix < n; ++ix) {
                const double x = -25.0 + 50.0 * ix / (n - 1), z = 25.0 * double(iz) / (n - 1);
                map[iz * n + ix] = Multilayer::Value(*setup, ctx, 13, std::abs(x), z, x < 0 ? std::numbers::pi : 0.0);
            }
        });
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["threads"] = pool.size();
}
BENCHMARK(BM_Map)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Stacks whose series the self-check replaces by the transform-domain field (a = 10 µm, Fn 1000 mN,
// friction 0.3 when asked): 0 = 1600 GPa 0.2a on 200; 1 = 700 0.2a / 100 0.5a on 200;
// 2 = 70 0.2a / 210 0.5a / 500 0.5a on 200; 3 = 1000 / 500 / 200 0.2a each on 100.
void SetUpStack(int stack, bool friction)
{
    struct L {
        double E, nu, t;
    };
    static const std::vector<std::vector<L>> stacks = {
        {{1600, 0.25, 2}, {200, 0.3, 0}},
        {{700, 0.25, 2}, {100, 0.3, 5}, {200, 0.3, 0}},
        {{70, 0.3, 2}, {210, 0.3, 5}, {500, 0.22, 5}, {200, 0.3, 0}},
        {{1000, 0.25, 2}, {500, 0.25, 2}, {200, 0.3, 2}, {100, 0.3, 0}},
    };
    const auto& l = stacks[std::size_t(stack)];
    TensoriaTest::ModelBuilder b;
    for (std::size_t k = 0; k + 1 < l.size(); ++k) b.coating(l[k].E, l[k].nu, l[k].t);
    b.substrate(l.back().E, l.back().nu, 1000.0).indenter(1e6, 0.2).sphere(200).contactRadius(10);
    b.order(int(l.size()) == 2 ? 8 : int(l.size()) == 3 ? 9 : 7);
    b.load(1000, friction ? 300 : 0).friction(friction ? 0.3 : 0);
    TensoriaTest::SetUpLayered(b);
}

// The current set-up with its transform-domain field attached.
std::shared_ptr<const Multilayer::Setup> WithTransform()
{
    auto s = std::make_shared<Multilayer::Setup>(Multilayer::Current());
    s->transform = Multilayer::TransformFieldOf(*s);
    return s;
}

// Construction of the evaluator (grid, amplitudes per node); arg: stack.
void BM_TransformBuild(benchmark::State& state)
{
    SetUpStack(int(state.range(0)), false);
    const Multilayer::Setup& s = Multilayer::Current();
    int nodes = 0;
    for (auto _ : state) {
        auto t = Multilayer::TransformFieldOf(s);
        nodes = t ? t->Nodes() : 0;
        benchmark::DoNotOptimize(t);
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_TransformBuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole self-check of a stack whose series it replaces (the other raises and the order one higher
// built afresh, their residuals, the evaluator and its residuals); arg: stack.
void BM_TransformSelfCheck(benchmark::State& state)
{
    SetUpStack(int(state.range(0)), false);
    const Multilayer::Setup s = Multilayer::Current();
    double estimate = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Multilayer::ClearSeriesCache();
        state.ResumeTiming();
        estimate = Multilayer::SelfChecked(s).estimate;
    }
    state.counters["estimate_pct"] = 100 * estimate;
}
BENCHMARK(BM_TransformSelfCheck)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// Von Mises at the 48 points of Points(), per point; args: stack, friction.
void BM_TransformPoint(benchmark::State& state)
{
    SetUpStack(int(state.range(0)), state.range(1) != 0);
    const auto s = WithTransform();
    const auto pts = Points();
    Multilayer::FieldContext ctx;
    for (auto _ : state)
        for (const auto& p : pts) benchmark::DoNotOptimize(Multilayer::Value(*s, ctx, 13, p.R, p.Z, p.F));
    state.counters["per_point"] = benchmark::Counter(double(state.iterations()) * double(pts.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformPoint)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Von Mises per point where the evaluator once stopped or refused (contact radius 10 µm, friction
// 0.3): arg 0, 48 points from 60a to 100a from the axis (600/150 on 200, 0.2a and 1a thick);
// arg 1, 48 points within 2.5a under a top coating of a/2000 (600 on 200); arg 2, the same points
// under a flat punch on one coating (600, 0.5a, on 200). Each point at a radius of its own.
void BM_TransformReach(benchmark::State& state)
{
    const int which = int(state.range(0));
    TensoriaTest::ModelBuilder b;
    if (which == 0) b.coating(600, 0.25, 2).coating(150, 0.3, 10);
    if (which == 1) b.coating(600, 0.25, 0.005);
    if (which == 2) b.coating(600, 0.25, 5);
    b.substrate(200, 0.3, 1000.0).indenter(1e6, 0.2).contactRadius(10).order(which == 2 ? 10 : 8);
    if (which == 2)
        b.punch(10).load(1000);
    else
        b.sphere(200).load(1000, 300).friction(0.3);
    TensoriaTest::SetUpLayered(b);
    const auto s = WithTransform();
    std::vector<Parameter::TPosition> pts;
    for (int i = 0; i < 48; ++i) {
        const double r = which == 0 ? 600 + 400.0 * i / 47 : 25.0 * i / 47, z = 1.0 + 0.3 * (i % 8);
        pts.push_back({0, 0, z, r, 0.6});
    }
    for (auto _ : state) {
        Multilayer::FieldContext ctx;
        for (const auto& p : pts) benchmark::DoNotOptimize(Multilayer::Value(*s, ctx, 13, p.R, p.Z, p.F));
    }
    state.counters["nodes"] = s->transform ? s->transform->Nodes() : 0;
    state.counters["per_point"] = benchmark::Counter(double(state.iterations()) * double(pts.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformReach)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// 200 × 200 von Mises map in the xz section (x −25..25 µm, z 0..25 µm) of a stack with friction, in
// the order the graph window's map takes its points: the rows at x and −x together (mirror points,
// x the negative of −x to the bit), each pair of rows a task on a worker pool of range(1) threads
// (0 = all cores), one context per task; args: stack (1 two coatings, 3 three), threads.
void BM_TransformMap(benchmark::State& state)
{
    SetUpStack(int(state.range(0)), true);
    const auto setup = WithTransform();
    const int n = 200;
    Tensoria::WorkerPool pool(unsigned(state.range(1)));
    std::vector<double> map(n * n);
    for (auto _ : state) {
        pool.Run(n / 2, [&](std::size_t ix) {
            Multilayer::FieldContext ctx;
            const double x = 25.0 - 50.0 * double(ix) / (n - 1);
            for (int iz = 0; iz < n; ++iz) {
                const double z = 25.0 * double(iz) / (n - 1);
                map[ix * n + std::size_t(iz)] = Multilayer::Value(*setup, ctx, 13, x, z, std::numbers::pi);
                map[(n - 1 - ix) * n + std::size_t(iz)] = Multilayer::Value(*setup, ctx, 13, x, z, 0.0);
            }
        });
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["threads"] = pool.size();
    state.counters["per_point"] = benchmark::Counter(double(state.iterations()) * n * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformMap)
    ->ArgsProduct({{1, 3}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
