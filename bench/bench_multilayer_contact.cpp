// Contact radius search, impact and extremum search of the layered solver.

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "FindMinMax.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "WorkerPool.h"
#include "support/LayeredSetUp.h"

namespace {

// Stack of `coatings` coatings (400, 150, 300 GPa from the top, 1 µm each) on 200 GPa, default order.
void SetUp(int coatings, Parameter::TContactmode mode, int order = 0)
{
    const double Ecoat[3] = {400, 150, 300}, ncoat[3] = {0.25, 0.3, 0.22};
    TensoriaTest::ModelBuilder b;
    for (int k = 0; k < coatings; ++k) b.coating(Ecoat[k], ncoat[k], 1.0);
    b.substrate(200, 0.3).sphere(100).load(500).contactRadius(1).mode(mode);
    b.edit([](Parameter::Model& m) { m.Par.Ui = 1e-3; });
    if (order > 0) b.order(order);
    TensoriaTest::SetUpLayered(b);
}

void BM_GetAkMulti(benchmark::State& state)
{
    SetUp(int(state.range(0)), Parameter::cmContact);
    for (auto _ : state) benchmark::DoNotOptimize(Multilayer::GetAkMulti(500, 100, 0));
}
BENCHMARK(BM_GetAkMulti)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_GetAkImpact(benchmark::State& state)
{
    SetUp(int(state.range(0)), Parameter::cmImpact);
    for (auto _ : state) {
        Parameter::Paramtyp p = Parameter::Par;
        benchmark::DoNotOptimize(Multilayer::GetAkImpact(p));
    }
}
BENCHMARK(BM_GetAkImpact)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// Three coatings at the largest order (7).
void BM_GetAkImpactCap3(benchmark::State& state)
{
    SetUp(3, Parameter::cmImpact, 7);
    for (auto _ : state) {
        Parameter::Paramtyp p = Parameter::Par;
        benchmark::DoNotOptimize(Multilayer::GetAkImpact(p));
    }
}
BENCHMARK(BM_GetAkImpactCap3)->Unit(benchmark::kMillisecond);

void BM_FindMinimumVonMises3(benchmark::State& state)
{
    SetUp(3, Parameter::cmContact);
    const double a = Multilayer::GetAkMulti(500, 100, 0);
    int evaluations = 0;
    for (auto _ : state) {
        double x = 0.3 * a, z = 0.6 * a, value = 0;
        FindMinMax::FindMinimum(13, Parameter::XZ, FindMinMax::TSearchRect{-2 * a, 0, 2 * a, 2 * a}, true, 0.0, x, z,
                                value, evaluations);
        benchmark::DoNotOptimize(value);
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_FindMinimumVonMises3)->Unit(benchmark::kMillisecond);

// A load-depth sweep: 1000 forces (10 .. 1000 mN), each with its set-up (the series reused), its
// contact search and the centre depth; range(0) coatings (three at order 7, two at the default 8)
// with friction, on a pool of range(1) threads (0 = all cores).
void BM_ForceSweep(benchmark::State& state)
{
    const int coatings = int(state.range(0));
    SetUp(coatings, Parameter::cmContact, coatings == 3 ? 7 : 8);
    Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(Parameter::CurrentModel());
    in.par.my = 0.2;
    Tensoria::WorkerPool pool(unsigned(state.range(1)));
    const int n = 1000;
    std::vector<double> depth(n), radius(n);
    int failed = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();  // the sweep's first set-up builds the series
        std::atomic<int> bad{0};
        pool.Run(n, [&](std::size_t i) {
            Multilayer::SetupInput load = in;
            load.par.Fn = 10 + 990.0 * double(i) / (n - 1);
            load.par.Ft = 0.2 * load.par.Fn;
            const Multilayer::Setup s = Multilayer::BuildSetup(load);
            const Multilayer::ContactResult c = Multilayer::SearchContact(s, load.par.Fn, load.par.radius);
            Multilayer::Depths d;
            if (!c.status.ok() || !Multilayer::SurfaceDepths(c.setup, d).ok()) ++bad;
            radius[i] = c.ak;
            depth[i] = d.ww0 + d.wwi0;
        });
        failed = bad;
        benchmark::DoNotOptimize(depth.data());
    }
    state.counters["threads"] = pool.size();
    state.counters["failed"] = failed;
}
BENCHMARK(BM_ForceSweep)->ArgsProduct({{3, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
