// The graph window end to end: from a request to the drawn chart for the 200 × 200 von Mises map
// of the three-coating model, the longest event-loop gap during an order-7 map, its drawing
// included (5 ms timer probe), and how soon Stop ends it. Offscreen platform.

#include "GraphWindow.h"
#include "RessourceStringUnit.h"

#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>

namespace {

void StandardModel(int order)
{
    // Order 7: the series (a long map), on a stack the transform-domain evaluator refuses.
    Parameter::Model m = order > 3 ? TensoriaTest::SeriesMapModel(3) : TensoriaTest::StandardMapModel(3);
    m.AnzLevels = 30;
    m.GraphMode = 1;
    m.BasicUnits.iLength = 2;
    Parameter::CurrentModel() = m;
    if (order > 3) {
        // The contact search of this stack does not converge at order 7: the radius of order 3 is
        // given and the load applied as pressure.
        Parameter::CurrentModel().Par.ak = Results::MakeFieldSource(m).par.ak;
        Parameter::CurrentModel().ContactMode = Parameter::cmPressure;
        Parameter::CurrentModel().accuracy = std::uint8_t(order);
    }
}

// Runs one calculation; returns its time until the chart is drawn. probe: the longest gap between
// 5 ms timer ticks, up to two ticks after the run (its drawing is part of it); stopAfter > 0:
// Stop that many ms into the run, stopLatency the time until the run ended.
double Run(TGraphForm& w, double* probe = nullptr, int stopAfter = 0, double* stopLatency = nullptr)
{
    QEventLoop loop;
    QElapsedTimer clock, tick, sinceStop;
    double t = 0, latency = -1;
    bool finished = false;
    int ticksAfter = 0;
    QObject::connect(&w, &TGraphForm::calculationFinished, &loop, [&] {
        t = clock.nsecsElapsed() * 1e-9;
        if (sinceStop.isValid()) latency = sinceStop.nsecsElapsed() * 1e-6;
        finished = true;
    });
    // A large map is painted a turn of the event loop after the run: that is when it is drawn.
    const QMetaObject::Connection replotted =
        QObject::connect(w.findChild<QCustomPlot*>(), &QCustomPlot::afterReplot, &loop, [&] {
            if (finished) t = clock.nsecsElapsed() * 1e-9;
        });
    QTimer timer;
    double gap = 0;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        gap = std::max(gap, tick.nsecsElapsed() * 1e-6);
        tick.restart();
        if (finished && ++ticksAfter == 2) loop.quit();  // after the painting
    });
    if (stopAfter > 0)
        QTimer::singleShot(stopAfter, [&] {
            sinceStop.start();
            w.Stop();
        });
    clock.start();
    tick.start();
    timer.start();
    w.NewCalculation();
    loop.exec();
    QObject::disconnect(replotted);
    if (probe) *probe = gap;
    if (stopLatency) *stopLatency = latency;
    return t;
}

void BM_MapRequestToChart_Order3(benchmark::State& state)
{
    TGraphForm w;  // starts in line mode
    w.resize(1000, 650);
    w.show();
    StandardModel(3);
    w.SetGraphMode();
    for (auto _ : state) state.SetIterationTime(Run(w));
    const Results::Series* s = w.document()->model().find(QStringLiteral("ContourSeries"));
    if (!s || s->grid.size() != 40000) state.SkipWithError("no map drawn");
}
BENCHMARK(BM_MapRequestToChart_Order3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole order-7 map: time to the drawn chart and the longest gap, its drawing included.
void BM_MapOrder7_EventGap(benchmark::State& state)
{
    TGraphForm w;
    w.resize(1000, 650);
    w.show();
    StandardModel(7);
    w.SetGraphMode();
    double gap = 0;
    for (auto _ : state) state.SetIterationTime(Run(w, &gap));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_MapOrder7_EventGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MapOrder7_EventGapAndStop(benchmark::State& state)
{
    TGraphForm w;  // starts in line mode
    w.resize(1000, 650);
    w.show();
    StandardModel(7);
    w.SetGraphMode();
    double gap = 0, latency = 0;
    for (auto _ : state) state.SetIterationTime(Run(w, &gap, 1000, &latency));
    state.counters["longest_gap_ms"] = gap;
    state.counters["stop_ms"] = latency;
}
BENCHMARK(BM_MapOrder7_EventGapAndStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RessourceStringUnit::SetDefaultResourceStrings(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
