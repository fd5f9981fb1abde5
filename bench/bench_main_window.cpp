// Main window: creation to the first calculation, the force search for a typed contact radius and
// the contact-radius check of the layered solver. Run offscreen (QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ConfigFilesUnit.h"
#include "ForceSearch.h"
#include "Main.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

using namespace Parameter;

namespace {

void StandardModel(int coatings, int order)
{
    ConfigFilesUnit::SetStandardParameter();
    ConfigFilesUnit::SetFilmDimensions(coatings, 0);
    schichten = std::uint8_t(coatings);
    accuracy = std::uint8_t(order);
}

// Window creation with the standard parameters until its first calculation has been started.
void BM_WindowToFirstCalculation(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        TMainForm form(nullptr, dir.path());
        form.show();
        QApplication::processEvents();
        if (form.CalculationCount() != 1) state.SkipWithError("no first calculation");
        form.close();
    }
}
BENCHMARK(BM_WindowToFirstCalculation)->Unit(benchmark::kMillisecond);

// Force for a typed contact radius of 1.5 µm, set-up included: homogeneous and three coatings at
// orders 4 and 7.
void BM_ForceSearch(benchmark::State& state)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    StandardModel(int(state.range(0)), int(state.range(1)));
    Par.Fn = 100;  // start force
    const Model m = CurrentModel();
    int steps = 0;
    for (auto _ : state) {
        Multilayer::ClearSeriesCache();  // every search builds its set-up anew
        const auto r = ForceSearch::FindForce(m, 1.5);
        if (!r.status.ok()) state.SkipWithError("search failed");
        steps = r.status.iterations;
        benchmark::DoNotOptimize(r.Fn);
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_ForceSearch)->Args({0, 8})->Args({3, 4})->Args({3, 7})->Unit(benchmark::kMillisecond);

// The contact-radius check of the model with three coatings at order 7.
void BM_ContactRadiusCheck(benchmark::State& state)
{
    StandardModel(3, 7);
    ContactMode = cmContact;
    for (auto _ : state) {
        std::uint8_t res = 0;
        Multilayer::CalcContactRadius(res);
        benchmark::DoNotOptimize(Par.ak);
    }
}
BENCHMARK(BM_ContactRadiusCheck)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
