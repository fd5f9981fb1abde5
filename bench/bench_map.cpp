// The graph window's maps and lines: a 200 × 200 von Mises XZ map of the standard three-coating
// model under a sliding sphere, summed in the transform domain (at every order) and as the series of
// orders 3 and 7 (on a stack the transform-domain evaluator refuses), on one thread and on all; a line
// of 10 000 points; how soon Stop ends a long map; and the ceiling that independent maps on every
// thread at once reach on this machine, and the map's speed-up over each of its cores.

#include "FieldSource.h"
#include "LineCalculation.h"
#include "MapCalculation.h"
#include "SeriesOrder.h"
#include "WorkerPool.h"

#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

// The standard stack, with lines of 10,000 points.
Parameter::Model StandardModel(int order)
{
    Parameter::Model m = TensoriaTest::StandardMapModel(order);
    m.LinePoints = 10000;
    return m;
}

// The series' maps: the standard stack with a top coating thinner than the transform-domain evaluator
// takes (TensoriaTest::SeriesMapModel). At order 7 the contact search of this stack does not converge: the
// contact radius of order 3 is given and the load applied as pressure.
Parameter::Model Pressed(int order)
{
    Parameter::Model m = TensoriaTest::SeriesMapModel(order);
    m.LinePoints = 10000;
    if (order > 3) {
        m.Par.ak = Results::MakeFieldSource(TensoriaTest::SeriesMapModel(3)).par.ak;
        m.ContactMode = Parameter::cmPressure;
    }
    return m;
}

void Map(benchmark::State& state, int order)
{
    const Parameter::Model m = Pressed(order);
    const Results::MapInput in = Results::MapInput::FromModel(m);
    Tensoria::WorkerPool pool(unsigned(state.range(0)));
    for (auto _ : state) {
        const Results::MapRun run = Results::RunMap(m, in, pool);
        if (!run.status || run.map.counted != 40000) state.SkipWithError("map not computed");
        benchmark::DoNotOptimize(run.map.smax);
    }
    state.counters["threads"] = pool.size();
    state.counters["us_per_point"] =
        benchmark::Counter(40000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same map at the order the program runs by default, three coatings (the standard stack, sliding)
// and two (its top two coatings), in contact mode: Arg is the thread count (0: all).
void MapAtDefault(benchmark::State& state, int coatings, Parameter::Tschnitt plane = Parameter::XZ)
{
    Parameter::Model m = StandardModel(Multilayer::DefaultSeriesOrder(coatings));
    if (plane == Parameter::XY) {
        m.schnitt = Parameter::XY;
        m.Pmin = {-3, -3, 0, 0, 0};
        m.Pmax = {3, 3, 0, 0, 0};
        m.aPos.Z = 0.5;
        m.Points.nY = 200;
    }
    if (coatings == 2) {
        Parameter::Model two = TensoriaTest::ModelBuilder()
                                         .coating(600, 0.25, 1)
                                         .coating(400, 0.28, 1)
                                         .substrate(210, 0.3)
                                         .indenter(1141, 0.07)
                                         .sphere(10)
                                         .load(50, 10)
                                         .mode(Parameter::cmContact)
                                         .order(Multilayer::DefaultSeriesOrder(2))
                                         .build();
        two.stress = m.stress, two.schnitt = m.schnitt, two.Points = m.Points, two.Pmin = m.Pmin, two.Pmax = m.Pmax;
        m = two;
    }
    const Results::MapInput in = Results::MapInput::FromModel(m);
    Tensoria::WorkerPool pool(unsigned(state.range(0)));
    for (auto _ : state) {
        const Results::MapRun run = Results::RunMap(m, in, pool);
        if (!run.status || run.map.counted != 40000) state.SkipWithError("map not computed");
        benchmark::DoNotOptimize(run.map.smax);
        state.counters["estimate_pct"] = 100 * run.estimatedError;
    }
    state.counters["threads"] = pool.size();
    state.counters["us_per_point"] =
        benchmark::Counter(40000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_Map200_ThreeCoatingsDefault(benchmark::State& state) { MapAtDefault(state, 3); }
void BM_Map200_TwoCoatingsDefault(benchmark::State& state) { MapAtDefault(state, 2); }
// The standard stack's map in the plane of the surface at half the top coating's thickness: one
// depth, a radius for every point but its mirrors.
void BM_Map200_ThreeCoatingsDefaultXY(benchmark::State& state) { MapAtDefault(state, 3, Parameter::XY); }
// The CPU column is that of the whole process (every worker): on a shared machine CPU time per point
// is the steadier figure. With repetitions, the least time is reported too (the run least disturbed
// by other work on the machine).
void DefaultMapRuns(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(2)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(BM_Map200_ThreeCoatingsDefault)->Apply(DefaultMapRuns);
BENCHMARK(BM_Map200_TwoCoatingsDefault)->Apply(DefaultMapRuns);
BENCHMARK(BM_Map200_ThreeCoatingsDefaultXY)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The machine's own ceiling for the map's parallel run: N threads (Arg 0: one per hardware thread)
// each compute their own whole map of the standard stack at once, each on a one-thread pool, sharing
// nothing but the model's field set-up (read only once it is made). Each iteration first times one map
// alone (t1), then the batch, from the moment all threads are released to the end of the last map;
// the time reported is the batch's, per_map_ms the mean time of a map in it. ceiling_speedup =
// N · t1 / per_map: the speed-up that perfectly independent work reaches here (the maps of a batch
// slow each other down); batch_speedup = N · t1 / batch, where the slowest map of each batch counts.
void BM_Map200_ThreeCoatingsCeiling(benchmark::State& state)
{
    const Parameter::Model m = StandardModel(Multilayer::DefaultSeriesOrder(3));
    const Results::MapInput in = Results::MapInput::FromModel(m);
    const unsigned n = state.range(0) > 0 ? unsigned(state.range(0)) : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<Tensoria::WorkerPool>> pools;
    for (unsigned t = 0; t < n; ++t) pools.push_back(std::make_unique<Tensoria::WorkerPool>(1));
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    const auto one = [&](Tensoria::WorkerPool& pool) {
        const Results::MapRun run = Results::RunMap(m, in, pool);
        return run.status.ok() && run.map.counted == 40000;
    };
    if (!one(*pools[0])) {  // the set-up made once, before any timing
        state.SkipWithError("map not computed");
        return;
    }
    double alone = 0, batch = 0, perMap = 0;
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        bool ok = one(*pools[0]);
        alone += seconds(a, Clock::now());
        std::atomic<unsigned> ready{0};
        std::atomic<bool> go{false};
        std::vector<Clock::time_point> ends(n);
        std::vector<char> oks(n, 0);
        Clock::time_point start;
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < n; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
                oks[t] = one(*pools[t]);
                ends[t] = Clock::now();
            });
        while (ready.load() < n) std::this_thread::yield();
        start = Clock::now();
        go.store(true, std::memory_order_release);
        for (std::thread& t : threads) t.join();
        const double b = seconds(start, *std::max_element(ends.begin(), ends.end()));
        for (unsigned t = 0; t < n; ++t) {
            ok = ok && oks[t];
            perMap += seconds(start, ends[t]) / n;
        }
        if (!ok) state.SkipWithError("map not computed");
        batch += b;
        state.SetIterationTime(b);
    }
    const double k = double(state.iterations());
    state.counters["threads"] = n;
    state.counters["alone_ms"] = 1e3 * alone / k;
    state.counters["per_map_ms"] = 1e3 * perMap / k;
    state.counters["ceiling_speedup"] = perMap > 0 ? n * alone / perMap : 0;
    state.counters["batch_speedup"] = batch > 0 ? n * alone / batch : 0;
}
BENCHMARK(BM_Map200_ThreeCoatingsCeiling)
    ->Arg(6)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The map's speed-up on this machine's cores, which need not run at one speed (a virtual machine's
// cores share their hosts' with other work, and which of them are slow changes from minute to
// minute): each iteration times the one-thread map on every core of the process in turn, the calling
// thread pinned to it, and then the map on all of them (the program's pool of one thread per core,
// unpinned): first after the pool's threads fell asleep during the one-thread maps, then one map after
// another, as a redrawn map runs. The host gives cores that were idle their full speed back only
// after a while: the time reported is the median of fifteen maps drawn after the first 0.3 s of them.
// Counters: each core's one-thread time (core_<n>_ms), their mean, fastest and slowest, the first
// parallel map's time (after_idle_ms), the speed-up over the mean core and over the fastest, and the
// parallel efficiency: the time the cores' summed speeds would give, 1 / Σ (1 / t_core), over the
// time measured.
void BM_Map200_ThreeCoatingsSpeedUp(benchmark::State& state)
{
    const Parameter::Model m = StandardModel(Multilayer::DefaultSeriesOrder(3));
    const Results::MapInput in = Results::MapInput::FromModel(m);
    cpu_set_t process;
    CPU_ZERO(&process);
    if (pthread_getaffinity_np(pthread_self(), sizeof process, &process) != 0) {
        state.SkipWithError("no affinity");
        return;
    }
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &process)) cores.push_back(c);
    Tensoria::WorkerPool one(1), all(unsigned(cores.size()));
    const auto map = [&](Tensoria::WorkerPool& pool) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point a = Clock::now();
        const Results::MapRun run = Results::RunMap(m, in, pool);
        const double t = std::chrono::duration<double>(Clock::now() - a).count();
        return run.status.ok() && run.map.counted == 40000 ? t : -1.0;
    };
    if (map(all) < 0) {  // the set-up made once, before any timing
        state.SkipWithError("map not computed");
        return;
    }
    constexpr std::size_t kRuns = 15;
    constexpr double kSettle = 0.3;  // s
    std::vector<double> alone(cores.size(), 0.0);
    double afterIdle = 0, parallel = 0;
    for (auto _ : state) {
        bool ok = true;
        for (std::size_t k = 0; k < cores.size(); ++k) {
            cpu_set_t single;
            CPU_ZERO(&single);
            CPU_SET(cores[k], &single);
            pthread_setaffinity_np(pthread_self(), sizeof single, &single);
            const double t = map(one);
            ok = ok && t > 0;
            alone[k] += t;
        }
        pthread_setaffinity_np(pthread_self(), sizeof process, &process);
        // The first map after the pool fell asleep; then maps one after another until the cores that
        // were idle run at their speed again (kSettle), and the median of the next kRuns.
        const double first = map(all);
        double settled = 0;
        for (int k = 0; k < 1000 && settled < kSettle; ++k) settled += std::max(map(all), 1e-3);
        std::array<double, kRuns> runs;
        for (double& r : runs) r = map(all);
        std::nth_element(runs.begin(), runs.begin() + kRuns / 2, runs.end());
        const double t = runs[kRuns / 2];
        if (!ok || first < 0 || *std::min_element(runs.begin(), runs.end()) < 0) state.SkipWithError("map not computed");
        afterIdle += first;
        parallel += t;
        state.SetIterationTime(t);
    }
    const double n = double(state.iterations());
    for (std::size_t k = 0; k < cores.size(); ++k) {
        alone[k] /= n;
        state.counters["core_" + std::to_string(cores[k]) + "_ms"] = 1e3 * alone[k];
    }
    parallel /= n;
    const double mean = std::accumulate(alone.begin(), alone.end(), 0.0) / double(alone.size());
    const double fastest = *std::min_element(alone.begin(), alone.end());
    const double rates = std::accumulate(alone.begin(), alone.end(), 0.0, [](double s, double t) { return s + 1 / t; });
    state.counters["threads"] = double(all.size());
    state.counters["mean_core_ms"] = 1e3 * mean;
    state.counters["fastest_core_ms"] = 1e3 * fastest;
    state.counters["slowest_core_ms"] = 1e3 * *std::max_element(alone.begin(), alone.end());
    state.counters["after_idle_ms"] = 1e3 * afterIdle / n;
    state.counters["speedup_mean_core"] = mean / parallel;
    state.counters["speedup_fastest_core"] = fastest / parallel;
    state.counters["efficiency"] = 1 / rates / parallel;
}
BENCHMARK(BM_Map200_ThreeCoatingsSpeedUp)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The self-check of a three-coating field at its default order (continuity across the interfaces,
// pressure at the surface), on one thread.
void BM_EstimatedError(benchmark::State& state)
{
    const Results::FieldSource src = Results::MakeFieldSource(StandardModel(Multilayer::DefaultSeriesOrder(3)));
    if (!src.status || !src.estimatedError) {
        state.SkipWithError("no field");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(src.estimatedError());
}
BENCHMARK(BM_EstimatedError)->Unit(benchmark::kMillisecond);

void BM_Map200_Order3(benchmark::State& state) { Map(state, 3); }
void BM_Map200_Order7(benchmark::State& state) { Map(state, 7); }
BENCHMARK(BM_Map200_Order3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Map200_Order7)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Line10000_Order7(benchmark::State& state)
{
    const Parameter::Model m = Pressed(7);
    const Results::LineInput in = Results::LineInput::FromModel(m);
    for (auto _ : state) {
        const Results::LineRun run = Results::RunLine(m, in, Tensoria::WorkerPool::Shared());
        if (!run.status || run.line.counted != 10000) state.SkipWithError("line not computed");
        benchmark::DoNotOptimize(run.line.smax);
    }
    state.counters["threads"] = Tensoria::WorkerPool::Shared().size();
}
BENCHMARK(BM_Line10000_Order7)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stop 300 ms into an order-7 map: time from the cancel to the return.
void BM_StopLatency(benchmark::State& state)
{
    const Parameter::Model m = Pressed(7);
    const Results::MapInput in = Results::MapInput::FromModel(m);
    for (auto _ : state) {
        Tensoria::Feedback feedback;
        std::chrono::steady_clock::time_point cancelled;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelled = std::chrono::steady_clock::now();
            feedback.cancel();
        });
        const Results::MapRun run = Results::RunMap(m, in, Tensoria::WorkerPool::Shared(), &feedback);
        const auto back = std::chrono::steady_clock::now();
        stopper.join();
        if (run.map.status.code != Tensoria::StatusCode::Cancelled) state.SkipWithError("finished before Stop");
        state.SetIterationTime(std::chrono::duration<double>(back - cancelled).count());
        state.counters["rows_kept"] = double(run.map.rowsDone);
    }
}
BENCHMARK(BM_StopLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
