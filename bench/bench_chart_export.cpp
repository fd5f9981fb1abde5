// Exports of a 200 x 200 map (text matrix, Gwyddion height map, workbook), the graph
// commander's registration of a chart that writes its first presentation, and the axis formats of
// a chart of many curves.

#include "AxisNumberFormat.h"
#include "ChartExport.h"
#include "ChartPlotView.h"
#include "GraphChart.h"
#include "GraphCommander.h"

#include <Parameter.h>

#include <FileUi.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

Results::ChartModel Map200()
{
    Results::ChartModel chart;
    chart.title.lines = {QStringLiteral("von Mises")};
    Results::Series& s =
        chart.add(Results::SeriesKind::Contour, QStringLiteral("Contour"), QStringLiteral("von Mises"));
    s.grid = Results::MapGrid::Regular(200, -2.0, 2.0, 200, 0.0, 3.0);
    for (std::size_t ix = 0; ix < 200; ++ix)
        for (std::size_t iz = 0; iz < 200; ++iz)
            s.grid.at(ix, iz) = 1e3 * std::exp(-s.grid.x[ix] * s.grid.x[ix] - s.grid.z[iz]);
    return chart;
}

void BM_Export(benchmark::State& state)
{
    QTemporaryDir dir;
    const Results::ChartModel chart = Map200();
    const int mode = int(state.range(0));
    const QString name = dir.filePath(mode == 4 ? QStringLiteral("m.asc") : QStringLiteral("m.out"));
    for (auto _ : state) {
        const bool ok = mode == 4 ? ChartExport::WriteGwyddion(name, chart).ok()
                                  : ChartExport::WriteMatrix(name, chart, QStringLiteral("Graph"), mode).ok();
        if (!ok) state.SkipWithError("export failed");
    }
    state.SetLabel(mode == 1 ? "text matrix" : mode == 3 ? "workbook" : "Gwyddion");
}
BENCHMARK(BM_Export)->Arg(1)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

// Each registration names a new chart, so each writes its first presentation.
void BM_RegisterFirstPresentation(benchmark::State& state)
{
    QTemporaryDir dir;
    Parameter::ProgramPath = dir.path() + u'/';
    GraphCommander::TCommanderForm commander;
    QWidget window;
    window.setObjectName(QStringLiteral("GraphForm"));
    Results::ChartDocument document;
    Results::ChartPlotView view(&window);
    view.setDocument(&document);
    Results::ChartModel chart = Results::MakeGraphChart();
    Results::ApplyGraphMode(chart, Results::ContourMode, QStringLiteral("GraphForm"), 30, 400);
    Results::Series* contour = chart.find(QStringLiteral("ContourSeries"));
    if (contour) contour->grid = Map200().series[0].grid;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chart.subFoot.lines = {QStringLiteral("GraphForm_Chart1_%1").arg(++n)};
        document.setModel(chart);
        state.ResumeTiming();
        commander.AssignChart(QStringLiteral("Graph"), &document, &view);
    }
}
BENCHMARK(BM_RegisterFirstPresentation)->Unit(benchmark::kMillisecond);

// The axis formats of a comparison chart of 50 curves of 10 000 points with error bars, its axes
// automatic: every refresh reads the shown range from every point.
void BM_AxisFormatsOfAFullChart(benchmark::State& state)
{
    Results::ChartModel chart;
    for (int k = 0; k < 50; ++k) {
        Results::Series& line = chart.add(Results::SeriesKind::Line, QStringLiteral("Series%1").arg(k + 1));
        for (int i = 0; i < 10000; ++i) line.add(i * 0.1, std::sin(i * 0.01) + k);
        Results::Series& errors = chart.add(Results::SeriesKind::ErrorBar, QStringLiteral("ErrorSeries%1").arg(k + 1));
        for (int i = 0; i < 10000; ++i) errors.add(i * 0.1, std::sin(i * 0.01) + k, 0.1);
    }
    for (auto _ : state) {
        AxisNumberFormat::SetAxisNumberFormat(chart);
        benchmark::DoNotOptimize(chart.axis(Results::LeftAxis).increment);
    }
}
BENCHMARK(BM_AxisFormatsOfAFullChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
