// Contact radius search, impact and extremum search of the layered solver.

#include <benchmark/benchmark.h>

#include <vector>

#include "FindMinMax.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "support/LayeredSetUp.h"

namespace {

// Stack of `coatings` coatings (400, 150, 300 GPa from the top, 1 µm each) on 200 GPa, default order.
void SetUp(int coatings, Parameter::TContactmode mode, int order = 0)
{
    const double Ecoat[3] = {400, 150, 300}, ncoat[3] = {0.25, 0.3, 0.22};
    TensoriaTest::ModelBuilder b;
    for (int k = 0; k < coatings; ++k) b.coating(Ecoat[k], ncoat[k], 1.0);
    b.substrate(200, 0.3).sphere(100).load(500).contactRadius(1).mode(mode);
    b.edit([](Parameter::Model& m) { m.Par.Ui = 1e-3; });
    if (order > 0) b.order(order);
    TensoriaTest::SetUpLayered(b);
}

void BM_GetAkMulti(benchmark::State& state)
{
    SetUp(int(state.range(0)), Parameter::cmContact);
    for (auto _ : state) benchmark::DoNotOptimize(Multilayer::GetAkMulti(500, 100, 0));
}
BENCHMARK(BM_GetAkMulti)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_GetAkImpact(benchmark::State& state)
{
    SetUp(int(state.range(0)), Parameter::cmImpact);
    for (auto _ : state) {
        Parameter::Paramtyp p = Parameter::Par;
        benchmark::DoNotOptimize(Multilayer::GetAkImpact(p));
    }
}
BENCHMARK(BM_GetAkImpact)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// Three coatings at the largest order (7).
void BM_GetAkImpactCap3(benchmark::State& state)
{
    SetUp(3, Parameter::cmImpact, 7);
    for (auto _ : state) {
        Parameter::Paramtyp p = Parameter::Par;
        benchmark::DoNotOptimize(Multilayer::GetAkImpact(p));
    }
}
BENCHMARK(BM_GetAkImpactCap3)->Unit(benchmark::kMillisecond);

void BM_FindMinimumVonMises3(benchmark::State& state)
{
    SetUp(3, Parameter::cmContact);
    const double a = Multilayer::GetAkMulti(500, 100, 0);
    int evaluations = 0;
    for (auto _ : state) {
        double x = 0.3 * a, z = 0.6 * a, value = 0;
        FindMinMax::FindMinimum(13, Parameter::XZ, FindMinMax::TSearchRect{-2 * a, 0, 2 * a, 2 * a}, true, 0.0, x, z,
                                value, evaluations);
        benchmark::DoNotOptimize(value);
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_FindMinimumVonMises3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
