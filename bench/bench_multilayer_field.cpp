// Layered field: time per point for one, two and three coatings at their default orders and at the
// cap, for σzz, von Mises and Tresca with and without friction; a 100 × 100 von Mises map with
// three coatings at order 7 with friction, serial and on all cores.
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "support/LayeredSetUp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Contact radius 10 µm, Fn 1000 mN; coatings of mild contrast over 200 GPa / 0.3, 10 µm in all.
void SetUp(int coatings, int order, bool friction)
{
    const double E[] = {200, 230, 260, 300}, nu[] = {0.3, 0.28, 0.27, 0.25};  // substrate first
    TensoriaTest::ModelBuilder b;
    for (int k = coatings; k >= 1; --k) b.coating(E[k], nu[k], 10.0 / coatings);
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

// args: coatings, order, selector, friction.
void BM_Point(benchmark::State& state)
{
    SetUp(int(state.range(0)), int(state.range(1)), state.range(3) != 0);
    const auto sel = std::uint8_t(state.range(2));
    const auto pts = Points();
    Multilayer::FieldContext ctx;
    for (auto _ : state)
        for (const auto& p : pts) {
            double v;
            Multilayer::GetValueMulti(ctx, sel, p.R, p.Z, p.F, false, v);
            benchmark::DoNotOptimize(v);
        }
    // Seconds per point (shown with an SI prefix: "u" = µs).
    state.counters["per_point"] = benchmark::Counter(double(state.iterations()) * double(pts.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PointArgs(benchmark::internal::Benchmark* b)
{
    for (auto [coatings, order] : {std::pair{1, 8}, {2, 6}, {3, 4}, {3, 7}})
        for (int sel : {3, 13, 17})
            for (int friction : {0, 1}) b->Args({coatings, order, sel, friction});
}
BENCHMARK(BM_Point)->Apply(PointArgs)->Unit(benchmark::kMicrosecond);

// The worst point: three coatings at order 7, von Mises with friction, inside the layer with the
// most image terms (the third coating).
void BM_WorstPoint(benchmark::State& state)
{
    SetUp(3, 7, true);
    Multilayer::FieldContext ctx;
    for (auto _ : state) {
        double v;
        Multilayer::GetValueMulti(ctx, 13, 5.0, 8.5, 0.6, false, v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_WorstPoint)->Unit(benchmark::kMicrosecond);

// 100 × 100 von Mises map in the xz section (x −25..25 µm, z 0..25 µm), three coatings at order 7
// with friction, on range(0) threads (0 = all cores); rows are handed out one at a time.
void BM_Map(benchmark::State& state)
{
    SetUp(3, 7, true);
    const int n = 100;
    const unsigned threads =
        state.range(0) > 0 ? unsigned(state.range(0)) : std::max(1u, std::thread::hardware_concurrency());
    std::vector<double> map(n * n);
    for (auto _ : state) {
        std::atomic<int> nextRow{0};
        auto work = [&] {
            Multilayer::FieldContext ctx;
            for (int iz = nextRow++; iz < n; iz = nextRow++)
                for (int ix = 0; ix < n; ++ix) {
                    const double x = -25.0 + 50.0 * ix / (n - 1), z = 25.0 * iz / (n - 1);
                    Multilayer::GetValueMulti(ctx, 13, std::abs(x), z, x < 0 ? 3.141592653589793 : 0.0, false,
                                              map[iz * n + ix]);
                }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_Map)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
