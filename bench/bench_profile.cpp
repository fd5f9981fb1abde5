// One profile point's geometry: arc, contact search, fit, radii and split of the load, on a
// 1000-point cosine profile (dense: the points are fitted) and a sparse one (spline samples);
// and the run over a 1000-point profile on three coatings with friction, on 1 and 8 threads.

#include "ProfileGeometry.h"
#include "ProfileStress.h"
#include "WorkerPool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

void BM_PointGeometry(benchmark::State& state)
{
    const double dx = state.range(0) / 100.0;
    std::vector<double> x(1000), y(1000);
    for (int i = 0; i < 1000; ++i) {
        x[i] = i * dx;
        y[i] = std::cos(2 * std::numbers::pi * x[i] / 100);
    }
    Profile::TPointGeometry g;
    int i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Profile::SurfaceRadiusCalculation(x, y, i, 100, 2, 50, g));
        benchmark::DoNotOptimize(g.Reff);
        i = i % 997 + 1;
    }
}
BENCHMARK(BM_PointGeometry)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

// Steel under TiN, CrN and AlN of 1 µm each, diamond sphere of 100 µm, 100 mN, order 4.
Parameter::Model ThreeCoatings()
{
    Parameter::Model m;
    m.geo = Parameter::geSphere;
    m.spitze = 1;
    m.Par.radius = 100;
    m.Par.Fn = 100;
    m.Par.my = 0.2;
    m.Par.ak = 4;
    m.schichten = 3;
    const double E[4] = {200, 400, 300, 380}, n[4] = {0.3, 0.25, 0.25, 0.25};
    m.Mat.resize(4);
    for (int k = 0; k < 4; ++k) m.Mat[k].E = E[k], m.Mat[k].n = n[k];
    m.Dicken = {1e6, 1, 1, 1};
    m.IntStress.resize(4);
    m.Ind.E = 1140, m.Ind.n = 0.07;
    m.accuracy = 4;
    m.stress = 13;  // von Mises
    m.AutoRange = true;
    m.TimesContact = 3;
    return m;
}

// Arguments: threads, and 0 for the value at a fixed position or 1 for the search in every layer.
void BM_ProfileRun(benchmark::State& state)
{
    std::vector<double> x(1000), y(1000);
    for (int i = 0; i < 1000; ++i) {
        x[i] = i * 0.25;
        y[i] = std::cos(2 * std::numbers::pi * x[i] / 100);
    }
    const Parameter::Model m = ThreeCoatings();
    Profile::TStressChoice choice;
    choice.searchInLayer = state.range(1) == 1;
    choice.posX = 1, choice.posZ = 0.5;
    choice.friction = 0.2;
    Tensoria::WorkerPool pool(unsigned(state.range(0)));
    std::vector<Profile::TResultRow> rows;
    for (auto _ : state) {
        if (!Profile::CalculationRun(x, y, m, choice, rows, nullptr, &pool).ok()) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(rows.data());
    }
    int filled = 0;
    for (const auto& r : rows) filled += r[5] > 0;
    state.counters["points"] = filled;
}
BENCHMARK(BM_ProfileRun)->ArgsProduct({{1, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
