// Chart templates: reading any bytes never faults; a refused template leaves the chart as it was,
// and an accepted one writes back to the same text.

#include "ChartTemplate.h"

#include <cstdlib>

namespace {

using Results::Axis;
using Results::ChartModel;
using Results::ChartText;
using Results::Series;

// Whether two charts agree in everything a template holds. Compares the values directly: most
// inputs are refused, and writing the untouched chart as text for each of them cost more than
// the reading itself.
bool SameText(const ChartText& a, const ChartText& b)
{
    return a.lines == b.lines && a.visible == b.visible && a.fontSize == b.fontSize;
}

// Values are compared exactly, without tolerance. A NaN in a field would differ even from itself,
// so two axes holding it never agree.
bool SameAxis(const Axis& a, const Axis& b)
{
    return a.visible == b.visible && a.title == b.title && a.titleVisible == b.titleVisible &&
           a.titleAngle == b.titleAngle && a.labels == b.labels && a.labelSize == b.labelSize &&
           a.labelsOpposite == b.labelsOpposite && a.labelAngle == b.labelAngle && a.tickLength == b.tickLength &&
           a.automatic == b.automatic && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.logarithmic == b.logarithmic && a.inverted == b.inverted && a.labelFormat == b.labelFormat &&
           a.increment == b.increment && a.gridVisible == b.gridVisible && a.titleFontSize == b.titleFontSize &&
           a.labelFontSize == b.labelFontSize && a.color == b.color;
}

// Covers how a series is drawn; its points are not compared, so series with different data can
// still agree.
bool SameSeriesLook(const Series& a, const Series& b)
{
    return a.kind == b.kind && a.showInLegend == b.showInLegend && a.color == b.color && a.penWidth == b.penWidth &&
           a.errorPenWidth == b.errorPenWidth && a.marksVisible == b.marksVisible && a.markStyle == b.markStyle &&
           a.markWidth == b.markWidth && a.markHeight == b.markHeight && a.contour.filled == b.contour.filled &&
           a.surface.wireFrame == b.surface.wireFrame && a.surface.frame == b.surface.frame &&
           a.surface.transparency == b.surface.transparency && a.palette.steps == b.palette.steps &&
           a.palette.useColorRange == b.palette.useColorRange && a.palette.low == b.palette.low &&
           a.palette.middle == b.palette.middle && a.palette.high == b.palette.high;
}

// The element comparison is passed in, so one loop serves both axes and series.
template <class T, class Same>
bool SameList(const T& a, const T& b, Same same)
{
    // The loop below indexes b by the size of a, so unequal sizes must be ruled out first. Two
    // empty lists agree.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// Both the refusal check and the round trip rest on this function. A field added to the template
// has to be added here or in the helpers, or a refused template could change it unnoticed.
bool SameLook(const ChartModel& a, const ChartModel& b)
{
    const Results::Legend &la = a.legend, &lb = b.legend;
    const Results::View3D &va = a.view3D, &vb = b.view3D;
    return SameText(a.title, b.title) && SameText(a.subTitle, b.subTitle) && SameText(a.foot, b.foot) &&
           SameList(a.axes, b.axes, SameAxis) && SameList(a.customAxes, b.customAxes, SameAxis) &&
           SameList(a.series, b.series, SameSeriesLook) && la.visible == lb.visible &&
           la.pointValues == lb.pointValues && la.fontSize == lb.fontSize && la.customPosition == lb.customPosition &&
           la.left == lb.left && la.top == lb.top && la.percent == lb.percent && la.frame == lb.frame &&
           va.enabled == vb.enabled && va.orthogonal == vb.orthogonal && va.rotation == vb.rotation &&
           va.elevation == vb.elevation && va.horizontalOffset == vb.horizontalOffset &&
           va.verticalOffset == vb.verticalOffset && va.zoom == vb.zoom && va.perspective == vb.perspective &&
           va.depthPercent == vb.depthPercent && a.color == b.color && a.backWallVisible == b.backWallVisible &&
           a.frameVisible == b.frameVisible;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The constructor copies the input; null data gives an empty array.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Built once and never modified, this default chart is the reference for each refused input.
    // It works because look also starts as a default chart.
    static const ChartModel untouched;
    ChartModel look;
    if (!ChartTemplate::FromJson(bytes, look).ok()) {
        // A reader that stored some values before meeting an error would be caught here.
        if (!SameLook(look, untouched)) std::abort();
        return 0;
    }
    // Written, read back and written again: the same look and the same text.
    const QByteArray text = ChartTemplate::ToJson(look);
    // Starts from defaults rather than from look, so a non-default value that the writer leaves
    // out shows up as a difference.
    ChartModel again;
    // The order matters: FromJson fills again before the other two checks use it. SameLook finds
    // values changed on the way, and the second writing finds text that is not stable.
    if (!ChartTemplate::FromJson(text, again).ok() || !SameLook(again, look) || ChartTemplate::ToJson(again) != text)
        std::abort();
    ChartModel chart;
    // Both flags are copied before the call, so Apply meets a chart that already agrees with the
    // look on 3D view and back wall.
    chart.view3D.enabled = look.view3D.enabled;
    chart.backWallVisible = look.backWallVisible;
    chart.add(Results::SeriesKind::Line, QStringLiteral("L")).add(1, 2);
    // Apply must accept every look that passed the round trip, however many series it holds
    // against the single line series here.
    if (!ChartTemplate::Apply(look, chart)) std::abort();
    return 0;
}
