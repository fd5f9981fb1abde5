/*
 * Holds the current chart and turns the static calls into signals of the single instance, so
 * callers need not know who prints, saves or copies. Requests without a chart are dropped.
 */
#include "ChartRegistry.h"

TChartRegistry& TChartRegistry::Instance()
{
    static TChartRegistry* registry = new TChartRegistry;  // lives as long as the program
    return *registry;
}

void TChartRegistry::Register(const QString& caption, QObject* chart, QWidget* view)
{
    TChartRegistry& r = Instance();
    // Registering a null chart clears the current one.
    if (!chart) return Unregister(r.chart_);
    r.caption_ = caption;
    r.chart_ = chart;
    r.view_ = view;
    emit r.registered(caption, chart, view);
}

void TChartRegistry::Unregister(QObject* chart)
{
    TChartRegistry& r = Instance();
    // A closing window must not clear a chart registered after its own. If the chart is already
    // destroyed, chart_ is null and listeners are still told.
    if (!chart || (r.chart_ && r.chart_ != chart)) return;
    const QString caption = r.caption_;
    r.chart_ = nullptr;
    r.view_ = nullptr;
    r.caption_.clear();
    emit r.registered(caption, nullptr, nullptr);
}

void TChartRegistry::Export(int tag, QObject* chart, QWidget* view, const QString& caption)
{
    if (tag == 2) return CopyToCompare(chart, caption);
    if (chart && (tag == 1 || tag == 3)) emit Instance().exportAsked(tag, chart, view, caption);
}

void TChartRegistry::CopyToCompare(QObject* chart, const QString& caption)
{
    if (chart) emit Instance().compareAsked(chart, caption);
}

void TChartRegistry::CopyToPanel(QObject* chart)
{
    if (chart) emit Instance().copyToPanelAsked(chart);
}
