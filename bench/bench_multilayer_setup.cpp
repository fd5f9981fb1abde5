// Set-up time of the layered solver (constants, coefficients, image recursions) for one, two and
// three coatings at their series caps, with and without tangential force; the first set-up of a
// process, a full set-up, and a change of force that reuses the image series.

#include "AccuracyCheck.h"
#include "ImageSeries.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "SeriesOrder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Substrate 210 GPa with `coatings` coatings of 1.5 µm, sphere R 100 µm, contact radius 5 µm.
Multilayer::SetupInput Input(int coatings, double ft, int accur = 14)
{
    Multilayer::SetupInput in;
    in.mode = Parameter::cmPressure;
    in.spitze = 1;
    in.lay = coatings;
    in.par.radius = 100;
    in.par.Fn = 1000;
    in.par.Ft = ft;
    in.par.my = ft / 1000;
    in.par.ak = 5;
    const double moduli[4] = {210, 120, 300, 400};  // substrate first
    const double ratios[4] = {0.3, 0.22, 0.25, 0.2};
    for (int i = 0; i <= coatings; ++i) {
        Parameter::Materialtyp3 m;
        m.E = moduli[i];
        m.n = ratios[i];
        in.mat.push_back(m);
        in.thickness.push_back(i == 0 ? 0 : 1.5);
    }
    in.ind.E = 1140;
    in.ind.n = 0.07;
    in.intStress.resize(in.mat.size());
    in.accuracy = accur;  // capped to 14, 9 and 7
    return in;
}

// The first set-up of the process: three coatings at order 7 with friction. Registered first, one
// iteration, so that nothing of the recursion's working storage exists yet.
void FirstSetUp3Friction(benchmark::State& state)
{
    const Multilayer::SetupInput in = Input(3, 100, 7);
    for (auto _ : state) benchmark::DoNotOptimize(Multilayer::BuildSetup(in).series.get());
}
BENCHMARK(FirstSetUp3Friction)->Iterations(1)->Unit(benchmark::kMillisecond);

// A full set-up through SetConstantsMulti (series rebuilt every time).
void SetUpCoatings(benchmark::State& state)
{
    const int coatings = static_cast<int>(state.range(0));
    const Multilayer::SetupInput in = Input(coatings, static_cast<double>(state.range(1)));
    Parameter::spitze = in.spitze;  // SetConstantsMulti reads the indenter from the model state
    Multilayer::RecursionCounters counters;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        Multilayer::ClearImageCache();
        Multilayer::SetConstantsMulti(in.par, coatings, in.mat, in.ind, in.thickness, in.intStress, in.accuracy);
        counters = Multilayer::ImagesOf(Multilayer::Current())->counters;
        benchmark::DoNotOptimize(counters);
    }
    state.counters["cells"] = static_cast<double>(counters.normalCells + counters.tangentialCells);
    state.counters["calls"] = static_cast<double>(counters.normalCalls + counters.tangentialCalls);
}
BENCHMARK(SetUpCoatings)->ArgsProduct({{1, 2, 3}, {0, 100}})->Unit(benchmark::kMillisecond);

// A change of force only: the set-up value reuses the image series and the prepared field
// (range 0: the set-up value; 1: through SetConstantsMulti, which also mirrors it into the globals).
void ForceChange3Friction(benchmark::State& state)
{
    Multilayer::SetupInput in = Input(3, 100, 7);
    (void)Multilayer::BuildSetup(in);
    const bool wrapper = state.range(0) != 0;
    if (wrapper) Multilayer::SetConstantsMulti(in.par, 3, in.mat, in.ind, in.thickness, in.intStress, 7);
    double F = 1000;
    for (auto _ : state) {
        F = F < 2000 ? F * 1.001 : 1000;
        in.par.Fn = F;
        in.par.Ft = 0.1 * F;
        if (wrapper)
            Multilayer::SetConstantsMulti(in.par, 3, in.mat, in.ind, in.thickness, in.intStress, 7);
        else
            benchmark::DoNotOptimize(Multilayer::BuildSetup(in).vorf);
    }
}
BENCHMARK(ForceChange3Friction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole set-up at the default series order, as a map's calculation context makes it: the series
// built afresh, then the self-check, which at that order attaches the transform-domain field (its
// grid and amplitudes, and its residuals) without building other series; args: coatings, tangential
// force. selfcheck_ms is the self-check's part.
void SetUpAndSelfCheckAtDefault(benchmark::State& state)
{
    const int coatings = static_cast<int>(state.range(0));
    const Multilayer::SetupInput in =
        Input(coatings, static_cast<double>(state.range(1)), Multilayer::DefaultSeriesOrder(coatings));
    double check = 0, estimate = 1;
    bool transform = false;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const Multilayer::Setup s = Multilayer::BuildSetup(in);
        const auto t0 = std::chrono::steady_clock::now();
        const Multilayer::CheckedSetup c = Multilayer::SelfChecked(s);
        check += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        estimate = c.estimate;
        transform = c.setup->transform != nullptr;
    }
    state.counters["selfcheck_ms"] = 1000 * check / static_cast<double>(state.iterations());
    state.counters["estimate_pct"] = 100 * estimate;
    state.counters["transform"] = transform ? 1 : 0;
}
BENCHMARK(SetUpAndSelfCheckAtDefault)->ArgsProduct({{2, 3}, {0, 100}})->Unit(benchmark::kMillisecond);

// A new stack in contact mode at the default series order, as the calculation context makes it: the
// set-up (constants and the stack's surface compliance, no image series), the contact search on it,
// and with range(2) the self-check, which attaches the transform-domain field at the contact found
// and measures it. The standard coatings (600/400/340 on 210 GPa, 1 µm each, the top ones first;
// sphere R 10 µm, 50 mN); args: coatings, tangential force (mN), self-check. search_ms is the
// search's part, trials its trial radii.
void NewStackContact(benchmark::State& state)
{
    const int coatings = static_cast<int>(state.range(0));
    Multilayer::SetupInput in;
    in.mode = Parameter::cmContact;
    in.spitze = 1;
    in.lay = coatings;
    in.par.radius = 10;
    in.par.Fn = 50;
    in.par.Ft = static_cast<double>(state.range(1));
    in.par.my = in.par.Ft / in.par.Fn;
    const double moduli[4] = {210, 340, 400, 600};  // substrate first
    for (int i = 0; i <= coatings; ++i) {
        Parameter::Materialtyp3 m;
        m.E = i == 0 ? 210 : moduli[4 - coatings + i - 1];
        m.n = i == 0 ? 0.3 : 0.25;
        in.mat.push_back(m);
        in.thickness.push_back(i == 0 ? 0 : 1.0);
    }
    in.ind.E = 1140;
    in.ind.n = 0.07;
    in.intStress.resize(in.mat.size());
    in.accuracy = Multilayer::DefaultSeriesOrder(coatings);
    const bool check = state.range(2) != 0;
    double search = 0, a = 0, estimate = 0;
    int trials = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();
        const Multilayer::Setup s = Multilayer::BuildSetup(in);
        const auto t0 = std::chrono::steady_clock::now();
        const Multilayer::ContactResult r = Multilayer::SearchContact(s, in.par.Fn, in.par.radius);
        search += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.status.ok()) state.SkipWithError("search failed");
        a = r.ak;
        trials = r.status.iterations;
        if (check) estimate = Multilayer::SelfChecked(r.setup).estimate;
    }
    state.counters["search_ms"] = 1000 * search / static_cast<double>(state.iterations());
    state.counters["trials"] = trials;
    state.counters["a_um"] = a;
    if (check) state.counters["estimate_pct"] = 100 * estimate;
}
BENCHMARK(NewStackContact)->ArgsProduct({{1, 2, 3}, {0, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
