#include <benchmark/benchmark.h>

#include <cstdint>

#include "Crack.h"

// Time per evaluated point for a few result selectors, film on substrate, both loads.
static void BM_CrackValue(benchmark::State& state)
{
    const auto sel = static_cast<std::uint8_t>(state.range(0));
    Crack::SetConstantsPCrack(1.0, 0.4, 70, 410, 1141, 0.22, 0.28, 0.07, 10);
    int i = 0;
    for (auto _ : state) {
        double v = 0;
        const double r = 0.37 * (i % 64), z = -8.0 + 0.25 * (i % 61);
        Crack::GetValuePCrack(sel, r, z, 0.1 * (i % 31), false, v);
        benchmark::DoNotOptimize(v);
        ++i;
    }
}
// 3 σzz, 9 uz, 10 largest principal stress, 13 von Mises, 25 energy density
BENCHMARK(BM_CrackValue)->Arg(3)->Arg(9)->Arg(10)->Arg(13)->Arg(25);

BENCHMARK_MAIN();
