// Critical-load curve of 20 radii (10 to 200 µm), von Mises, sphere in contact mode on steel with
// the default coatings (TiN, then CrN, then AlN, 1 µm each), serially and with the radii on all cores;
// the window's default sweep of 30 radii (1 to 30 µm) and the optimisation's load check.

#include "CantileverSweep.h"
#include "CritLoadSearch.h"
#include "MultilayerSetup.h"
#include "OptimSearch.h"
#include "WorkerPool.h"

#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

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

// Times the run of input `in` on model m with `threads` workers (0 all cores); every radius must
// give its point.
void TimeCurve(benchmark::State& state, const Parameter::Model& m, const CritLoad::TCritInput& in, unsigned threads)
{
    Tensoria::WorkerPool pool(threads);
    int trials = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const CritLoad::TCritResult r = CritLoad::Calculate(in, m, nullptr, &pool);
        if (r.status != CritLoad::CritStatus::Done || r.points.size() != std::size_t(in.Rsteps)) {
            state.SkipWithError(("run ended with status " + std::to_string(int(r.status)) + " after " +
                                 std::to_string(r.points.size()) + " radii")
                                    .c_str());
            break;
        }
        trials = r.trials;
        benchmark::DoNotOptimize(r.points.data());
    }
    state.counters["trials"] = trials;
    state.counters["threads"] = pool.size();
}

// Arguments: coatings, series order (−1 default), threads (1 serial, 0 all cores).
void BM_CritLoadCurve(benchmark::State& state)
{
    CritLoad::TCritInput in;
    in.Rmin = 10;
    in.Rmax = 200;
    in.Rsteps = 20;
    in.stressItem = 0;
    TimeCurve(state, Stack(int(state.range(0)), int(state.range(1))), in, unsigned(state.range(2)));
}

void Args(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 0}) {
        for (int coatings = 0; coatings <= 3; ++coatings) b->Args({coatings, -1, threads});
        b->Args({3, 7, threads});
    }
}

// The window's default sweep: 30 radii from 1 to 30 µm. Arguments: coatings, criterion (0 von
// Mises, 1 tensile), threads (1 serial, 0 all cores).
void BM_CritLoadDefaultSweep(benchmark::State& state)
{
    CritLoad::TCritInput in;  // Rmin 1, Rmax 30, 30 steps
    in.stressItem = int(state.range(1));
    TimeCurve(state, Stack(int(state.range(0)), -1), in, unsigned(state.range(2)));
}

void SweepArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 0})
        for (int coatings : {0, 1, 3})
            for (int item : {0, 1}) b->Args({coatings, item, threads});
}

// Time from Cancel to the end of a run: three coatings at order 7 (a run of about half a second),
// radii on all cores, cancelled after 100 ms.
void BM_CritLoadCancel(benchmark::State& state)
{
    const Parameter::Model m = Stack(3, 7);
    CritLoad::TCritInput in;
    in.Rmin = 10;
    in.Rmax = 200;
    in.Rsteps = 20;
    Tensoria::WorkerPool pool(0);
    double worst = 0;
    for (auto _ : state) {
        Tensoria::Feedback fb;
        std::chrono::steady_clock::time_point cancelled;
        std::thread t([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancelled = std::chrono::steady_clock::now();
            fb.cancel();
        });
        const CritLoad::TCritResult r = CritLoad::Calculate(in, m, &fb, &pool);
        const auto end = std::chrono::steady_clock::now();
        t.join();
        if (r.status != CritLoad::CritStatus::Cancelled) state.SkipWithError("the run ended before Cancel");
        benchmark::DoNotOptimize(r.points.data());
        worst = std::max(worst, std::chrono::duration<double>(end - cancelled).count());
    }
    state.counters["answer_s"] = worst;
}

// Optimisation modes 2 (minimum top thickness) and 4 (minimum radius), three coatings, default order.
void BM_Optimization(benchmark::State& state)
{
    Parameter::Model m = Stack(3, -1);
    m.Par.radius = 20;
    m.Par.Fn = 50;  // the steel fails, bulk AlN (the top coating) holds
    int trials = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const Optimization::TOptimResult r = Optimization::Calculate(int(state.range(0)), 0, m);
        if (r.status != Optimization::OptimStatus::Done)
            state.SkipWithError(("status " + std::to_string(int(r.status))).c_str());
        trials = r.trials;
    }
    state.counters["trials"] = trials;
}

// The optimisation's load check at the load of BM_Optimization. Arguments: coatings, criterion
// (0 von Mises, 1 tensile).
void BM_OptimizationLoadCheck(benchmark::State& state)
{
    Parameter::Model m = Stack(int(state.range(0)), -1);
    m.Par.radius = 20;
    m.Par.Fn = 50;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const Optimization::TOptimResult r = Optimization::Calculate(Optimization::LoadCheck, int(state.range(1)), m);
        if (r.status != Optimization::OptimStatus::Done)
            state.SkipWithError(("status " + std::to_string(int(r.status))).c_str());
        benchmark::DoNotOptimize(r.stress.data());
    }
}

// Cantilever sweep: 1001 steps, three frequencies.
void BM_CantileverSweep(benchmark::State& state)
{
    Parameter::Model m;
    m.CantLaenge = 1000, m.CantDicke = 50, m.CantBreite = 100;
    m.schichten = 3;
    m.Mat.assign(4, Parameter::Materialtyp3{});
    const double E[] = {200, 400, 300, 380}, rho[] = {7.8, 5.2, 6.1, 3.3};
    for (int k = 0; k < 4; ++k) m.Mat[std::size_t(k)].E = E[k], m.Mat[std::size_t(k)].rho = rho[k];
    m.Dicken = {50, 1, 1, 1};
    for (auto _ : state) benchmark::DoNotOptimize(Cantilever::ThicknessResponse(m, {1, 2, 3}, 0).f[0].data());
}

}  // namespace

BENCHMARK(BM_CritLoadCancel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Optimization)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OptimizationLoadCheck)
    ->ArgsProduct({{0, 1, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
BENCHMARK(BM_CritLoadDefaultSweep)->Apply(SweepArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CantileverSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CritLoadCurve)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
