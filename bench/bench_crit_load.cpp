// Critical-load curve of 20 radii (10 to 200 µm), von Mises, sphere in contact mode on steel with
// the default coatings (TiN, then CrN, then AlN, 1 µm each), serially and with the radii on all cores.

#include "CritLoadSearch.h"
#include "MultilayerSetup.h"
#include "WorkerPool.h"

#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void SetMaterial(Parameter::Materialtyp3& m, double Y, double T)
{
    m.Y = Y;
    m.T = T;
}

// coatings 0..3; order < 0: the builder's default order.
Parameter::Model Stack(int coatings, int order)
{
    TensoriaTest::ModelBuilder b;
    const double E[] = {400, 300, 380}, Y[] = {12, 9, 10}, T[] = {6, 4, 5};  // TiN, CrN, AlN
    for (int k = coatings - 1; k >= 0; --k) b.coating(E[k], 0.25, 1.0);
    b.substrate(200, 0.3).indenter(1140, 0.07).sphere(100).load(50).mode(Parameter::cmContact);
    if (order >= 0) b.order(order);
    Parameter::Model m = b.build();
    SetMaterial(m.Mat[0], 2, 2);
    for (int k = 1; k <= coatings; ++k) SetMaterial(m.Mat[std::size_t(k)], Y[k - 1], T[k - 1]);
    return m;
}

// Arguments: coatings, series order (−1 default), threads (1 serial, 0 all cores).
void BM_CritLoadCurve(benchmark::State& state)
{
    const Parameter::Model m = Stack(int(state.range(0)), int(state.range(1)));
    CritLoad::TCritInput in;
    in.Rmin = 10;
    in.Rmax = 200;
    in.Rsteps = 20;
    in.stressItem = 0;
    Tensoria::WorkerPool pool(unsigned(state.range(2)));
    int trials = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const CritLoad::TCritResult r = CritLoad::Calculate(in, m, nullptr, &pool);
        if (r.status != CritLoad::CritStatus::Done || r.points.size() != 20) {
            state.SkipWithError(("run ended with status " + std::to_string(int(r.status)) + " after " +
                                 std::to_string(r.points.size()) + " radii").c_str());
            break;
        }
        trials = r.trials;
        benchmark::DoNotOptimize(r.points.data());
    }
    state.counters["trials"] = trials;
    state.counters["threads"] = pool.size();
}

void Args(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 0}) {
        for (int coatings = 0; coatings <= 3; ++coatings) b->Args({coatings, -1, threads});
        b->Args({3, 7, threads});
    }
}

}  // namespace

BENCHMARK(BM_CritLoadCurve)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
