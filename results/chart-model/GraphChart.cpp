/*
 * Builds the graph window's chart model once with its full set of series, then reshapes the same
 * model for each graph mode. Series are tied together by name: the mode switch looks up the
 * contour or surface series by the name given at creation. Settings that differ between modes are
 * first put to a common value and then overridden, so the outcome depends little on the mode shown
 * before.
 */
#include "GraphChart.h"

#include "RessourceStringUnit.h"

namespace Results {

QString GraphModeSuffix(int mode)
{
    switch (mode) {
    case LineMode: return QStringLiteral("_Line");
    case ContourMode: return QStringLiteral("_Contour");
    case SurfaceMode: return QStringLiteral("_3D");
    case LoadDepthMode: return QStringLiteral("_LoadDepth");
    }
    // An unknown mode gets no suffix, in line with ApplyGraphMode, which gives it only the common
    // settings.
    return QString();
}

ChartModel MakeGraphChart()
{
    ChartModel c;
    c.name = QStringLiteral("Chart1");
    // Each returned reference is finished with before the next add, so nothing here relies on an
    // earlier one surviving a growth of the series list.
    Series& line = c.add(SeriesKind::Line, QStringLiteral("LineSeries"), RessourceStringUnit::GraphWindow_Results);
    line.penWidth = 2;
    line.marksVisible = true;
    line.markWidth = line.markHeight = 3;
    // ApplyGraphMode finds this series and SurfaceSeries by these names; after a rename on one
    // side only, the lookup fails and the mode activates nothing.
    c.add(SeriesKind::Contour, QStringLiteral("ContourSeries"), RessourceStringUnit::GraphWindow_Results);
    c.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries"), RessourceStringUnit::GraphWindow_Results);
    // The two extrema series differ only in name and colour, so one loop styles both.
    for (const auto& [name, color] : {std::pair{QStringLiteral("MaximaSeries"), QColor(Qt::red)},
                                      std::pair{QStringLiteral("MinimaSeries"), QColor(0, 255, 0)}}) {
        Series& s = c.add(SeriesKind::Point, name);
        s.markStyle = MarkStyle::DiagonalCross;
        s.markWidth = s.markHeight = 6;
        s.penWidth = 3;
        s.color = color;
        s.marksVisible = true;
    }
    Series& contact = c.add(SeriesKind::FastLine, QStringLiteral("ContactSeries"), RessourceStringUnit::GraphWindow_ContactPosition);
    contact.color = Qt::red;
    contact.penWidth = 2;
    Series& limit = c.add(SeriesKind::FastLine, QStringLiteral("LimitSeries"), RessourceStringUnit::GraphWindow_Limits);
    limit.color = QColor(255, 0, 255);
    limit.penWidth = 2;
    c.add(SeriesKind::Surface, QStringLiteral("LimitSeries3D"), RessourceStringUnit::GraphWindow_Limits).surface.transparency = 60;
    c.add(SeriesKind::Surface, QStringLiteral("Extrema3DSeries"));
    c.add(SeriesKind::ErrorBar, QStringLiteral("ErrorSeries"));
    c.add(SeriesKind::Line, QStringLiteral("MeasurementSeries"));
    // Runs after the last add so that no series is missed. Level count and palette steps are kept
    // equal, as ApplyGraphMode does for the contour series.
    for (Series& s : c.series) {
        s.active = false;
        s.contour.levelCount = 30;
        s.palette.steps = 30;
    }
    c.subFoot.visible = false;
    return c;
}

void ApplyGraphMode(ChartModel& c, int mode, const QString& windowName, int levels, int chartHeight)
{
    // Must come before the switch: contour and surface mode activate their series there, and
    // clearing later would undo it. Line and load-depth mode activate none here.
    c.clearSeries();
    c.axis(RightAxis).visible = false;
    // Common grey, replaced by white further down for the line and load-depth modes.
    c.color = QColor(192, 192, 192);
    c.legend.pointValues = true;
    c.legend.fontSize = 10;
    c.legend.customPosition = false;
    c.setIdentity(windowName, GraphModeSuffix(mode));
    c.view3D.enabled = mode == SurfaceMode;
    c.backWallVisible = mode != SurfaceMode;
    c.legend.visible = mode == ContourMode || mode == SurfaceMode;
    if (mode == LineMode || mode == LoadDepthMode) c.color = Qt::white;
    Axis& left = c.axis(LeftAxis);
    Axis& bottom = c.axis(BottomAxis);
    Axis& depth = c.axis(DepthAxis);
    bottom.automatic = true;
    depth.visible = mode == SurfaceMode;
    // Surface mode moves the labels to the other side; this takes that back when the same chart
    // changes to another mode.
    left.labelsOpposite = false;
    // A case writes only the settings it names. The tick lengths, for instance, are set in contour
    // mode alone and stay as they are in the others.
    switch (mode) {
    case LineMode:
        left.labelSize = 0;
        bottom.labelSize = 0;
        bottom.title = QStringLiteral("X (mm)");
        c.legend.pointValues = false;
        break;
    case ContourMode: {
        left.labels = true;
        left.labelSize = 30;
        left.tickLength = 4;
        left.titleVisible = true;
        left.automatic = true;
        bottom.titleVisible = true;
        bottom.labelSize = 0;
        bottom.tickLength = 4;
        Series* s = c.find(QStringLiteral("ContourSeries"));
        if (s) {
            s->active = true;
            // The count is taken unchecked, and both fields get the same number so that palette
            // and levels stay in step.
            s->contour.levelCount = levels;
            s->palette.steps = levels;
        }
        break;
    }
    case SurfaceMode: {
        c.view3D.rotation = 317;
        c.view3D.elevation = 342;
        c.view3D.zoom = 66;
        // Integer division: a height of 400 gives 13, and below 30 the offset is 0.
        c.view3D.verticalOffset = chartHeight / 30;
        c.view3D.depthPercent = 100;
        left.labels = true;
        left.labelSize = 100;
        left.labelsOpposite = true;
        left.titleVisible = true;
        bottom.titleVisible = true;
        bottom.labelSize = 45;
        depth.titleVisible = true;
        depth.titleAngle = 0;
        depth.labelSize = 75;
        depth.labelAngle = 0;
        if (Series* s = c.find(QStringLiteral("SurfaceSeries"))) {
            s->active = true;
            s->surface.wireFrame = false;
            s->palette.useColorRange = true;
        }
        break;
    }
    case LoadDepthMode:
        left.labelSize = 0;
        bottom.labelSize = 0;
        c.legend.pointValues = false;
        break;
    default: break;
    }
}

}  // namespace Results
