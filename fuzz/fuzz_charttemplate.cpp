// Chart templates: reading any bytes never faults; a refused template leaves the chart as it was,
// and an accepted one writes back to the same text.

#include "ChartTemplate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Results::ChartModel look;
    // The text of an untouched chart, written once per process.
    static const QByteArray before = ChartTemplate::ToJson(Results::ChartModel{});
    if (!ChartTemplate::FromJson(bytes, look).ok()) {
        if (ChartTemplate::ToJson(look) != before) std::abort();
        return 0;
    }
    const QByteArray text = ChartTemplate::ToJson(look);
    Results::ChartModel again;
    if (!ChartTemplate::FromJson(text, again).ok() || ChartTemplate::ToJson(again) != text) std::abort();
    Results::ChartModel chart;
    chart.view3D.enabled = look.view3D.enabled;
    chart.backWallVisible = look.backWallVisible;
    chart.add(Results::SeriesKind::Line, QStringLiteral("L")).add(1, 2);
    if (!ChartTemplate::Apply(look, chart)) std::abort();
    return 0;
}
