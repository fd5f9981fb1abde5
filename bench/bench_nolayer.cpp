// Homogeneous half-space solver: time per point and a von Mises map, serial and on all cores.

#include <benchmark/benchmark.h>
#include <numbers>

#include "NoLayer.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

/// Sphere R = 10 µm (punch radius 2 µm, cone 70°), 100 mN on steel with a diamond indenter.
double SetUpLoad(int tip, bool friction)
{
    Parameter::IntStress.clear();
    Parameter::MaxIntStressDepth = 0;
    Parameter::Paramtyp p;
    p.radius = tip == 2 ? 2.0 : 10.0;
    p.winkel = 70;
    p.Fn = 100;
    p.my = friction ? 0.3 : 0.0;
    p.Ft = p.my * p.Fn;
    NoLayer::SetConstantsNL(p, 210, 1141, 0.3, 0.07);
    const double a = NoLayer::GetAkNL(static_cast<std::uint8_t>(tip), p.Fn, p.radius);
    return std::max(a, 1.0);
}

/// Args: tip (1 sphere, 2 punch, 3 cone, 4 point force), selector, friction (0/1).
void BM_PointValue(benchmark::State& state)
{
    const int tip = static_cast<int>(state.range(0)), sel = static_cast<int>(state.range(1));
    const double a = SetUpLoad(tip, state.range(2) != 0);
    double r[64], z[64], f[64];
    for (int i = 0; i < 64; ++i) {
        r[i] = a * (0.05 + 2.0 * (i % 8) / 8);
        z[i] = a * (0.02 + 1.5 * (i / 8) / 8);
        f[i] = 0.1 * i;
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NoLayer::GetValueNL(static_cast<std::uint8_t>(tip), static_cast<std::uint8_t>(sel),
                                                     r[i], z[i], f[i], false));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointValue)->ArgNames({"tip", "sel", "friction"})->ArgsProduct({{1, 2, 3, 4}, {3, 13, 17}, {0, 1}});

constexpr int kMap = 200;

/// One row of the XZ map (x from −2a to 2a, z from 0 to 2a) of the von Mises stress.
void MapRow(int row, double a, std::vector<double>& out)
{
    const double z = 2 * a * row / (kMap - 1);
    for (int col = 0; col < kMap; ++col) {
        const double x = -2 * a + 4 * a * col / (kMap - 1);
        out[row * kMap + col] = NoLayer::GetValueNL(1, 13, std::fabs(x), z, x < 0 ? kPi : 0.0, false);
    }
}

void BM_VonMisesMapSerial(benchmark::State& state)
{
    const double a = SetUpLoad(1, true);
    std::vector<double> map(kMap * kMap);
    for (auto _ : state) {
        for (int row = 0; row < kMap; ++row) MapRow(row, a, map);
        benchmark::DoNotOptimize(map.data());
    }
    state.SetItemsProcessed(state.iterations() * kMap * kMap);
}
BENCHMARK(BM_VonMisesMapSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Worker threads started once; each map is shared row by row between them and the caller
/// (starting threads costs this machine about 1–2 ms, as much as the whole map on all cores).
class MapPool {
public:
    explicit MapPool(int threads) : start_(threads), done_(threads)
    {
        for (int t = 1; t < threads; ++t)
            workers_.emplace_back([this] {
                for (;;) {
                    start_.arrive_and_wait();
                    if (stop_) return;
                    Rows();
                    done_.arrive_and_wait();
                }
            });
    }
    ~MapPool()
    {
        stop_ = true;
        start_.arrive_and_wait();
        for (auto& th : workers_) th.join();
    }
    void Map(double a, std::vector<double>& out)
    {
        a_ = a;
        out_ = &out;
        next_ = 0;
        start_.arrive_and_wait();
        Rows();
        done_.arrive_and_wait();
    }

private:
    void Rows()
    {
        for (int row = next_++; row < kMap; row = next_++) MapRow(row, a_, *out_);
    }
    std::barrier<> start_, done_;
    std::vector<std::thread> workers_;
    std::atomic<int> next_{0};
    std::atomic<bool> stop_{false};
    double a_ = 0;
    std::vector<double>* out_ = nullptr;
};

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

/// Arg: number of threads, 0 for all cores.
void BM_VonMisesMapThreads(benchmark::State& state)
{
    const double a = SetUpLoad(1, true);
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : Cores();
    std::vector<double> map(kMap * kMap);
    MapPool pool(threads);
    for (auto _ : state) {
        pool.Map(a, map);
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kMap * kMap);
}
BENCHMARK(BM_VonMisesMapThreads)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Serial and all-core passes alternated within each iteration, so that a change in the
/// machine's other load affects both alike; reports their times and the ratio.
void BM_VonMisesMapScaling(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const double a = SetUpLoad(1, true);
    const int cores = Cores();
    std::vector<double> map(kMap * kMap);
    MapPool pool(cores);
    double serial = 0, parallel = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int row = 0; row < kMap; ++row) MapRow(row, a, map);
        const auto t1 = Clock::now();
        pool.Map(a, map);
        const auto t2 = Clock::now();
        serial += std::chrono::duration<double, std::milli>(t1 - t0).count();
        parallel += std::chrono::duration<double, std::milli>(t2 - t1).count();
        benchmark::DoNotOptimize(map.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["serial_ms"] = serial / n;
    state.counters["parallel_ms"] = parallel / n;
    state.counters["scaling"] = serial / parallel;
    state.counters["threads"] = cores;
}
BENCHMARK(BM_VonMisesMapScaling)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
