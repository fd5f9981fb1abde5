// Set-up time of the layered solver (constants, coefficients, image recursions) for one, two and
// three coatings at their series caps, with and without tangential force.

#include "MultilayerSetup.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

namespace {

void SetUpCoatings(benchmark::State& state)
{
    const int coatings = static_cast<int>(state.range(0));
    const double ft = static_cast<double>(state.range(1));
    const double moduli[4] = {210, 120, 300, 400};  // substrate first
    const double ratios[4] = {0.3, 0.22, 0.25, 0.2};
    TensoriaTest::ModelBuilder b;
    for (int i = coatings; i >= 1; --i) b.coating(moduli[i], ratios[i], 1.5);
    b.substrate(moduli[0], ratios[0], 0).indenter(1140, 0.07).sphere(100).contactRadius(5);
    b.load(1000, ft).friction(ft / 1000).order(14);  // capped to 14, 9 and 7
    b.apply();
    using namespace Parameter;
    for (auto _ : state) {
        Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
        benchmark::DoNotOptimize(Multilayer::cp1.data());
    }
    state.counters["cells"] =
        static_cast<double>(Multilayer::Counters.normalCells + Multilayer::Counters.tangentialCells);
    state.counters["calls"] =
        static_cast<double>(Multilayer::Counters.normalCalls + Multilayer::Counters.tangentialCalls);
}

}  // namespace

BENCHMARK(SetUpCoatings)->ArgsProduct({{1, 2, 3}, {0, 100}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
