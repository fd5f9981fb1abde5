/*
 * Changes a chart model in place, one commander step per call: the 3-D view from a pointer
 * movement, or the marks, lines, letters and grids of the whole chart at once. DoRotate and DoZoom
 * scale the movement by a window or chart size and round it with RoundHalfEven, so a short
 * movement can come out as no change. The size steps clamp or stop at fixed limits. Nothing is
 * remembered between calls; the model holds the whole state.
 */
#include "CommanderSteps.h"

#include <algorithm>
#include <cmath>

namespace GraphCommander {

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value));  // the default rounding mode: to nearest, ties to even
}

int TurnAngle(int angle, int step)
{
    // 350 + 20 stops at 360 and 280 − 20 stops at 270, while 100 + 20 simply gives 120.
    const int turned = angle + step;
    if (step > 0) return turned >= 360 ? 360 : turned;
    return turned <= 270 ? 270 : turned;
}

void DoRotate(Results::View3D& view, int dx, int dyUp, int commanderWidth, int commanderHeight)
{
    view.orthogonal = false;
    // Travel across the full width turns by 90: 40 of 800 gives 4.5, rounded to 4. A width of 0
    // skips the division and keeps the rotation.
    if (commanderWidth > 0) view.rotation = TurnAngle(view.rotation, RoundHalfEven(dx * 90.0 / commanderWidth));
    if (commanderHeight > 0) view.elevation = TurnAngle(view.elevation, RoundHalfEven(dyUp * 90.0 / commanderHeight));
}

void DoMove(Results::View3D& view, int dx, int dy)
{
    view.horizontalOffset += dx;
    view.verticalOffset += dy;
}

void DoZoom(Results::View3D& view, int dyUp, int chartHeight)
{
    if (chartHeight <= 0) return;
    view.zoom = std::max(5, view.zoom + RoundHalfEven(dyUp * 10.0 / chartHeight));
}

std::pair<int, int> ChangeMarks(Results::ChartModel& chart, int direction)
{
    std::pair<int, int> last{1, 1};
    for (Results::Series& s : chart.series) {
        if (s.kind != Results::SeriesKind::Line) continue;
        if (direction > 0) {
            if (s.markWidth < 12) ++s.markWidth;
            if (s.markHeight < 12) ++s.markHeight;
        } else {
            if (s.markWidth > 1) --s.markWidth;
            if (s.markHeight > 1) --s.markHeight;
        }
        // Recorded even when both sizes already sit at their limit, so the result is the current
        // size, not a sign of change.
        last = {s.markWidth, s.markHeight};
    }
    return last;
}

int ChangeLines(Results::ChartModel& chart, int direction)
{
    int last = 0;
    for (Results::Series& s : chart.series) {
        using Results::SeriesKind;
        if (s.kind == SeriesKind::ErrorBar) {
            if (direction > 0 && s.errorPenWidth < 15) ++s.errorPenWidth;
            if (direction < 0 && s.errorPenWidth > 1) --s.errorPenWidth;
            last = s.errorPenWidth;
        } else if (s.kind == SeriesKind::Line || s.kind == SeriesKind::FastLine) {
            if (direction > 0 && s.penWidth < 15) ++s.penWidth;
            if (direction < 0 && s.penWidth > 1 && s.kind == SeriesKind::Line) --s.penWidth;
            last = s.penWidth;
        }
    }
    return last;
}

void ChangeFontSize(Results::ChartModel& chart, int n)
{
    // The floor loses the old size: 3 − 5 gives 1, and adding 5 again gives 6.
    auto change = [n](int& size) { size = std::max(1, size + n); };
    for (Results::Axis* a : chart.axisList()) {
        change(a->titleFontSize);
        change(a->labelFontSize);
    }
    change(chart.title.fontSize);
    change(chart.subTitle.fontSize);
    change(chart.foot.fontSize);
    change(chart.subFoot.fontSize);
    change(chart.legend.fontSize);
}

bool AnyGridVisible(const Results::ChartModel& chart)
{
    return std::any_of(chart.axes.begin(), chart.axes.end(), [](const Results::Axis& a) { return a.gridVisible; });
}

void SetGridVisible(Results::ChartModel& chart, bool visible)
{
    for (Results::Axis& a : chart.axes) a.gridVisible = visible;
}

}  // namespace GraphCommander
