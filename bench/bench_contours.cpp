// Contour maps: lines and bands of 30 levels on a 200 × 200 map, computed and drawn, and on a
// 2000 × 2000 map; the copy of a chart holding a 200 × 200 map. Serial; figures with core count.

#include <benchmark/benchmark.h>

#include "ChartPlotView.h"
#include "Contours.h"

#include <QApplication>
#include <qcustomplot.h>

#include <cmath>
#include <string>
#include <thread>

using namespace Results;

namespace {

/// A field with the look of a stress map: a hill with ripples and a steep rim.
MapGrid StressLike(std::size_t n)
{
    MapGrid g = MapGrid::Regular(n, -2, 2, n, 0, 2);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const double x = g.x[i], z = g.z[j];
            g.at(i, j) = std::exp(-(x * x + (z - 0.5) * (z - 0.5))) * (1 + 0.2 * std::sin(6 * x) * std::cos(5 * z)) +
                         0.3 / (0.05 + std::fabs(std::fabs(x) - 1) + z);
        }
    return g;
}

void Compute(benchmark::State& state, bool filled)
{
    const MapGrid g = StressLike(std::size_t(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<double> levels = AutomaticLevels(g, 30);
        const IsoLines lines = ComputeIsoLines(g, levels);
        points = lines.points.size();
        if (filled) {
            const Bands bands = ComputeBands(g, levels);
            points += bands.points.size();
            benchmark::DoNotOptimize(bands.points.data());
        }
        benchmark::DoNotOptimize(lines.points.data());
    }
    state.counters["outline_points"] = double(points);
    state.SetItemsProcessed(state.iterations() * std::int64_t(g.size()));
}

void BM_ContourLines(benchmark::State& state) { Compute(state, false); }
void BM_ContourLinesAndBands(benchmark::State& state) { Compute(state, true); }
BENCHMARK(BM_ContourLines)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourLinesAndBands)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

/// From a changed model to a drawn 800 × 600 chart: contours, plot rebuild and paint.
void BM_DrawContourMap(benchmark::State& state)
{
    ChartDocument doc;
    ChartPlotView view;
    view.resize(800, 600);
    view.setDocument(&doc);
    ChartModel model;
    Series& s = model.add(SeriesKind::Contour, QStringLiteral("ContourSeries"));
    s.grid = StressLike(std::size_t(state.range(0)));
    s.contour.levelCount = 30;
    s.contour.filled = state.range(1) != 0;
    for (auto _ : state) {
        doc.setModel(model);  // the view rebuilds and replots
        benchmark::DoNotOptimize(view.plot()->toPixmap(800, 600));
    }
}
BENCHMARK(BM_DrawContourMap)->ArgNames({"n", "filled"})->ArgsProduct({{200}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawContourMap)->ArgNames({"n", "filled"})->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

/// A deep copy of a chart holding a 200 × 200 map (a comparison panel takes one).
void BM_CopyChart(benchmark::State& state)
{
    ChartModel model;
    model.add(SeriesKind::Contour, QStringLiteral("ContourSeries")).grid = StressLike(200);
    model.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries")).grid = StressLike(200);
    for (auto _ : state) {
        ChartModel copy = model;
        benchmark::DoNotOptimize(copy.series.data());
    }
}
BENCHMARK(BM_CopyChart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
