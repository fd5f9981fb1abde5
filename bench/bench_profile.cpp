// One profile point's geometry: arc, contact search, fit, radii and split of the load, on a
// 1000-point cosine profile (dense: the points are fitted) and a sparse one (spline samples).

#include "ProfileGeometry.h"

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

}  // namespace

BENCHMARK_MAIN();
