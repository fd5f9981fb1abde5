// Set-up time of the layered solver (constants, coefficients, image recursions) for one, two and
// three coatings at their series caps, with and without tangential force.

#include "MultilayerSetup.h"

#include <benchmark/benchmark.h>

namespace {

void SetUpCoatings(benchmark::State& state)
{
    const int coatings = static_cast<int>(state.range(0));
    const double ft = static_cast<double>(state.range(1));
    Parameter::ContactMode = Parameter::cmPressure;
    Parameter::spitze = 1;
    Parameter::Paramtyp par;
    par.radius = 100;
    par.Fn = 1000;
    par.Ft = ft;
    par.my = ft / 1000;
    par.ak = 5;
    const double moduli[4] = {210, 120, 300, 400};  // substrate first
    const double ratios[4] = {0.3, 0.22, 0.25, 0.2};
    Parameter::MatArray mat;
    Parameter::DickenArray d;
    for (int i = 0; i <= coatings; ++i) {
        Parameter::Materialtyp3 m;
        m.E = moduli[i];
        m.n = ratios[i];
        mat.push_back(m);
        d.push_back(i == 0 ? 0 : 1.5);
    }
    Parameter::Materialtyp3 ind;
    ind.E = 1140;
    ind.n = 0.07;
    const Parameter::TIntStressArray is(mat.size());
    const int accur = 14;  // capped to 14, 9 and 7
    for (auto _ : state) {
        Multilayer::SetConstantsMulti(par, coatings, mat, ind, d, is, accur);
        benchmark::DoNotOptimize(Multilayer::cp1.data());
    }
    state.counters["cells"] = static_cast<double>(Multilayer::Counters.normalCells + Multilayer::Counters.tangentialCells);
    state.counters["calls"] = static_cast<double>(Multilayer::Counters.normalCalls + Multilayer::Counters.tangentialCalls);
}

}  // namespace

BENCHMARK(SetUpCoatings)->ArgsProduct({{1, 2, 3}, {0, 100}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
