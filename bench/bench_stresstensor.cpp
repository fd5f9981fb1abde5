/*
 * Times StressTensor::Principal on one fixed tensor; DoNotOptimize on input and result keeps the
 * compiler from dropping or precomputing the call.
 */
#include <benchmark/benchmark.h>

#include "StressTensor.h"

static void BM_PrincipalStresses(benchmark::State& state)
{
    StressTensor::Tensor t{1.0, 2.0, 3.0, 0.5, 0.2, -0.3};
    double s[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        StressTensor::Principal(t, s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_PrincipalStresses);

BENCHMARK_MAIN();
