// The model's load-depth curve (homogeneous and coated, 1000 points), the modulus fit to a measured
// curve, and how soon a cancelled curve returns.

#include "LoadDepth.h"
#include "LoadDepthFit.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "WorkerPool.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

Parameter::Model Model(int coatings, int order)
{
    TensoriaTest::ModelBuilder b;
    const double E[3] = {400, 300, 250}, t[3] = {1.0, 1.5, 2.0};
    for (int k = 0; k < coatings; ++k) b.coating(E[k], 0.25, t[k]);
    Parameter::Model m = b.substrate(210, 0.3)
                             .indenter(1140, 0.07)
                             .sphere(100)
                             .load(100)
                             .mode(Parameter::cmContact)
                             .order(order)
                             .build();
    m.LinePoints = 1000;
    return m;
}

// Arguments: coatings, series order, threads (0: one per core).
void BM_Curve(benchmark::State& state)
{
    const Parameter::Model m = Model(int(state.range(0)), int(state.range(1)));
    Tensoria::WorkerPool pool(unsigned(state.range(2)));
    state.counters["threads"] = pool.size();
    for (auto _ : state) {
        const LoadDepth::Curve c = LoadDepth::ModelCurve(m, nullptr, &pool);
        benchmark::DoNotOptimize(c.h.back());
        if (!c.status.ok()) state.SkipWithError("curve failed");
    }
}
BENCHMARK(BM_Curve)
    ->ArgsProduct({{0}, {8}, {1, 0}})
    ->ArgsProduct({{1}, {8}, {1, 0}})
    ->ArgsProduct({{3}, {4, 7, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();  // CPU of every worker: the steadier figure on a shared machine

// The contact searches of the three-coating curve alone: 100 forces (1 .. 100 mN) on one thread at
// series order range(0); the counter gives the trial radii per force.
void BM_ContactTrials(benchmark::State& state)
{
    const Parameter::Model m = Model(3, int(state.range(0)));
    const Multilayer::Setup base = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
    double perForce = 0;
    for (auto _ : state) {
        int trials = 0;
        for (int i = 1; i <= 100; ++i) {
            const Multilayer::ContactResult c = Multilayer::SearchContact(base, i, m.Par.radius);
            if (!c.status.ok()) state.SkipWithError("search failed");
            trials += c.status.iterations;
        }
        perForce = trials / 100.0;
    }
    state.counters["trials"] = perForce;
}
BENCHMARK(BM_ContactTrials)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

// Argument: threads (0: one per core).
void BM_ModulusFit(benchmark::State& state)
{
    Parameter::Model m = Model(1, LoadDepth::FitOrder(1));
    Parameter::Model truth = m;
    truth.Mat[1].E = 330;
    const LoadDepth::Curve c = LoadDepth::ModelCurve(truth);
    LoadDepth::MeasuredCurve mc;
    mc.h.assign(c.h.begin() + 1, c.h.end());
    mc.F.assign(c.F.begin() + 1, c.F.end());
    LoadDepth::FitOptions o;
    o.range = {1, int(mc.h.size()), 20};
    Tensoria::WorkerPool pool(unsigned(state.range(0)));
    state.counters["threads"] = pool.size();
    for (auto _ : state) {
        const LoadDepth::FitResult r = LoadDepth::FitLdGraph(m, mc, o, nullptr, &pool);
        benchmark::DoNotOptimize(r.value);
        state.counters["E"] = r.value;
        if (!r.status.ok()) state.SkipWithError("fit failed");
    }
}
BENCHMARK(BM_ModulusFit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Time from the cancel to the return of a three-coating curve at order 7.
void BM_CancelLatency(benchmark::State& state)
{
    const Parameter::Model m = Model(3, 7);
    for (auto _ : state) {
        Tensoria::Feedback fb;
        std::chrono::steady_clock::time_point asked;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            asked = std::chrono::steady_clock::now();
            fb.cancel();
        });
        const LoadDepth::Curve c = LoadDepth::ModelCurve(m, &fb);
        const auto back = std::chrono::steady_clock::now();
        canceller.join();
        state.SetIterationTime(std::chrono::duration<double>(back - asked).count());
        benchmark::DoNotOptimize(c.h.size());
    }
}
BENCHMARK(BM_CancelLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
