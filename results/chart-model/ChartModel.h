#pragma once

// The data of a chart: series with their points and look, titles, axes, legend and the 3-D view.
// A plain value (copies are deep); views draw it, exports and copies read it. ChartDocument
// wraps one for windows and tells views when it changed.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace Results {

/// What a series draws; the names follow the chart windows' series.
enum class SeriesKind { Line, FastLine, Point, ErrorBar, Contour, Surface, Bar };

/// Shape of point marks.
enum class MarkStyle { Circle, Cross, DiagonalCross, Square, Triangle, Diamond };

/// A map on a regular grid: value y at every (x, z); y[ix * nz + iz] (x outer, z inner, the
/// order in which the map calculation adds points). A non-finite y is a gap.
struct MapGrid {
    std::vector<double> x;  ///< nx ascending positions of the horizontal axis
    std::vector<double> z;  ///< nz ascending positions of the vertical plane axis
    std::vector<double> y;  ///< nx * nz values

    std::size_t nx() const { return x.size(); }
    std::size_t nz() const { return z.size(); }
    std::size_t size() const { return y.size(); }
    bool empty() const { return y.empty(); }
    /// Consistent: y holds nx * nz values.
    bool valid() const { return y.size() == x.size() * z.size(); }
    double& at(std::size_t ix, std::size_t iz) { return y[ix * z.size() + iz]; }
    double at(std::size_t ix, std::size_t iz) const { return y[ix * z.size() + iz]; }
    /// Grid of nx * nz points from (x0, z0) to (x1, z1), all values `value`.
    static MapGrid Regular(std::size_t nx, double x0, double x1, std::size_t nz, double z0, double z1,
                           double value = 0);
};

/// Smallest and largest finite value of a grid; `found` false when it has none.
struct ValueRange {
    double minimum = 0, maximum = 0;
    bool found = false;
};
ValueRange FiniteRange(const MapGrid& grid);

/// Colour range of maps: steps colours from `low` through `middle` to `high`.
struct Palette {
    int steps = 30;
    bool useColorRange = true;
    QColor low = QColor(0, 0, 255), middle = QColor(0, 255, 0), high = QColor(255, 0, 0);
    /// Colour of step i of `steps` (0 lowest); clamped to the range.
    QColor color(int i) const;
};

/// Contour settings: the levels and how the bands are shown.
struct ContourStyle {
    int levelCount = 30;
    bool autoLevels = true;      ///< levels from the data (n equal steps, min to max)
    std::vector<double> levels;  ///< user levels, ascending; used while autoLevels is off
    bool filled = false;         ///< coloured bands between the levels
};

/// Surface look.
struct SurfaceStyle {
    bool wireFrame = false;
    bool frame = true;     ///< grid lines over the surface
    int transparency = 0;  ///< percent
    QColor penColor = Qt::black;
};

/// One series of a chart.
struct Series {
    SeriesKind kind = SeriesKind::Line;
    QString name;   ///< component name ("LineSeries", "Interface1")
    QString title;  ///< text in the legend and the exports
    int tag = 0;
    bool active = true;
    bool showInLegend = true;
    QColor color = Qt::black;
    int horizontalAxis = 1;  ///< 0 top, 1 bottom, 2 both, 3 custom
    int verticalAxis = 0;    ///< 0 left, 1 right, 2 both, 3 custom
    bool xDateTime = false;  ///< x values are date-times

    int penWidth = 1;       ///< line pen
    int errorPenWidth = 1;  ///< error-bar pen
    bool marksVisible = false;
    MarkStyle markStyle = MarkStyle::Circle;
    int markWidth = 3, markHeight = 3;

    std::vector<double> x, y;         ///< curve and point data (line, fast line, point, error bar)
    std::vector<double> error;        ///< error-bar data: one error per point
    std::vector<QColor> pointColors;  ///< bars: one colour per bar (empty: the series colour)
    std::vector<QString> labels;      ///< bars: text of each bar on the bottom axis (empty: numbers)
    std::vector<double> z;            ///< depth-axis values of 3-D points and outlines (empty for 2-D series)
    MapGrid grid;                     ///< contour and surface data
    ContourStyle contour;
    SurfaceStyle surface;
    Palette palette;

    bool isCurve() const { return kind == SeriesKind::Line || kind == SeriesKind::FastLine; }
    bool isMap() const { return kind == SeriesKind::Contour || kind == SeriesKind::Surface; }
    /// Points held: curve points, or grid points of a map.
    std::size_t count() const { return isMap() ? grid.size() : x.size(); }
    /// Removes every point.
    void clear();
    /// Appends a curve point (and its error for error bars).
    void add(double px, double py, double perror = 0);
};

/// One axis.
/// What an axis labels: chosen by the chart, the values, or the texts of the points.
enum class AxisLabelStyle { Automatic, Values, Text };

struct Axis {
    bool visible = true;
    AxisLabelStyle labelStyle = AxisLabelStyle::Automatic;
    QString title;
    bool titleVisible = true;
    double titleAngle = 90;
    bool labels = true;
    int labelSize = 0;  ///< reserved label width, 0 automatic
    bool labelsOpposite = false;
    double labelAngle = 0;
    int tickLength = 4;
    bool automatic = true;
    double minimum = 0, maximum = 1;
    /// With automatic off: this end still follows the data (the other stays where it was set).
    bool minimumFollowsData = false, maximumFollowsData = false;
    bool logarithmic = false;
    bool inverted = false;
    QString labelFormat = QStringLiteral("#,##0.###");  ///< "#" and "0" digits, "," grouping, "." point
    double increment = 0;                               ///< desired label step, 0 automatic
    bool gridVisible = true;
    int titleFontSize = 10, labelFontSize = 10;
    QColor color = Qt::black;  ///< the whole axis: title, labels, line and ticks

    /// The limits an axis had before the chart was zoomed; zooming makes the axis manual.
    struct Limits {
        bool automatic = true;
        double minimum = 0, maximum = 1;
        bool minimumFollowsData = false, maximumFollowsData = false;
    };
    std::optional<Limits> unzoomed;  ///< set while zoomed (the first zoom's limits)

    /// Decimals shown by the label format (digits after the ".").
    int formatDecimals() const;
};

/// The five standard axes, in the chart's axis list order.
enum AxisId { LeftAxis = 0, TopAxis, RightAxis, BottomAxis, DepthAxis, StandardAxisCount };

/// A title, subtitle, footer or sub-footer.
struct ChartText {
    QStringList lines;
    bool visible = true;
    int fontSize = 10;
    /// Line i, or empty.
    QString line(int i) const { return i >= 0 && i < lines.size() ? lines.at(i) : QString(); }
};

/// Legend.
struct Legend {
    bool visible = true;
    bool pointValues = false;  ///< lists the values (colour steps) of a map instead of the series
    int fontSize = 10;
    bool customPosition = false;
    int left = 0, top = 0;      ///< chart pixels when customPosition (percent with `percent`)
    bool percent = false;       ///< left and top in percent of the chart's width and height
    bool frame = true;          ///< a line around the legend
    bool fromPlotArea = false;  ///< left and top count from the plot area's corner, not the chart's
    bool outside = false;       ///< beside the plot area, which shrinks to make room (not customPosition)
    bool transparent = false;   ///< no fill behind the entries
    int symbolWidth = 0;        ///< pixels of an entry's symbol, 0 the view's own
};

/// The 3-D view values (rotation, elevation in degrees as the commander turns them).
struct View3D {
    bool enabled = false;
    bool orthogonal = false;
    int rotation = 345, elevation = 345;
    int horizontalOffset = 0, verticalOffset = 0;  ///< pixels
    int zoom = 100;                                ///< percent
    int perspective = 15;                          ///< percent
    int depthPercent = 15;                         ///< chart depth, percent
};

/// A chart: everything a view draws and an export writes.
struct ChartModel {
    QString name = QStringLiteral("Chart1");
    std::vector<Series> series;
    std::array<Axis, StandardAxisCount> axes;
    std::vector<Axis> customAxes;
    ChartText title, subTitle, foot, subFoot;
    Legend legend;
    View3D view3D;
    QColor color = QColor(192, 192, 192);  ///< chart background
    bool backWallVisible = true;
    bool frameVisible = true;
    /// Chart units per micrometre of a map's position axes (display unit, or 1/a normalised).
    double positionScale = 1;

    ChartModel();
    Axis& axis(AxisId id) { return axes[id]; }
    const Axis& axis(AxisId id) const { return axes[id]; }
    /// Axis list: the five standard axes, then the custom ones.
    std::vector<Axis*> axisList();
    /// The series of that component name, or null.
    Series* find(const QString& seriesName);
    const Series* find(const QString& seriesName) const;
    /// Adds a series and returns it (the reference holds until the next series is added).
    Series& add(SeriesKind kind, const QString& seriesName, const QString& seriesTitle = QString());
    /// Chart identity: the first line of the hidden sub-footer; empty when there is none.
    QString identity() const { return subFoot.line(0); }
    /// Clears the sub-footer and writes window + "_" + chart name + suffix as its one line.
    void setIdentity(const QString& windowName, const QString& suffix = QString());
    /// Empties every series and makes it inactive.
    void clearSeries();

    /// Zooms the four flat axes to [lower, upper] each (bottom, left, top, right; an empty range
    /// leaves its axis): manual limits, the former ones kept for undoZoom.
    void zoom(const std::array<std::pair<double, double>, 4>& bottomLeftTopRight);
    /// Gives every zoomed axis its limits from before the first zoom back. False when not zoomed.
    bool undoZoom();
    bool zoomed() const;
};

/// A chart model held by a window; views observe it and redraw on changed().
class ChartDocument : public QObject {
    Q_OBJECT
public:
    explicit ChartDocument(QObject* parent = nullptr) : QObject(parent) {}
    const ChartModel& model() const { return model_; }
    /// Replaces the whole model.
    void setModel(ChartModel model);
    /// Changes the model through f and notifies once (inside a batch: when the batch ends).
    template <class F> void update(F&& f)
    {
        f(model_);
        notify();
    }

    /// Holds back the notifications of the updates made while it lives, and notifies once when
    /// the outermost batch ends: several updates of one drawing, one redraw. Batches nest.
    class Batch {
    public:
        explicit Batch(ChartDocument& document) : document_(document) { ++document_.batches_; }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch()
        {
            if (--document_.batches_ == 0 && document_.pending_) {
                document_.pending_ = false;
                emit document_.changed();
            }
        }

    private:
        ChartDocument& document_;
    };

signals:
    void changed();

private:
    void notify()
    {
        if (batches_ > 0)
            pending_ = true;
        else
            emit changed();
    }

    ChartModel model_;
    int batches_ = 0;
    bool pending_ = false;
};

}  // namespace Results
