#pragma once

// Draws the first active surface series of a chart model as a 3-D surface (Qt Data
// Visualization), with the model's axis titles, colour range and 3-D view values; a second active
// surface (an overlay) in its own colour, and the 3-D points of active series as small marks. The
// chart's title and subtitle stand over the graph and its footer under it, broken to the view's
// width as in the 2-D chart. Needs an OpenGL platform (xcb); it is created only where a surface is
// shown.

#include "ChartModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPainter;

#include <vector>

#include <QtDataVisualization/Q3DSurface>

namespace Results {

class SurfaceView : public QWidget {
    Q_OBJECT
public:
    /// Longest grid side handed to the 3-D graph; larger maps are sampled down.
    static constexpr int kMaxSide = 300;
    /// Least spacing (pixels) at which grid lines are drawn over the coloured surface.
    static constexpr int kFrameSpacing = 6;
    /// The graph's camera zoom for the chart's zoom of 1 %: at the surface's first zoom of 66 % the
    /// graph with its labels fills most of the view's width, and its labels stay within the view
    /// also where the view is narrow (its labels' font grows as the view gets smaller).
    static constexpr float kZoomScale = 1.75f;

    explicit SurfaceView(QWidget* parent = nullptr);
    /// Observes a document (not owned) and draws it; null draws nothing.
    void setDocument(ChartDocument* document);
    ChartDocument* document() const { return document_; }
    Q3DSurface* graph() const { return graph_; }
    /// The chart's title, subtitle and footer (objectNames "SurfaceTitle", "SurfaceSubTitle",
    /// "SurfaceFoot"); hidden when the chart's text is hidden or empty.
    QLabel* titleLabel() const { return texts_[0]; }
    QLabel* footLabel() const { return texts_[2]; }
    /// Rebuilds the surface from the document's model.
    void rebuild();
    /// Paints the chart as the view shows it, title and footer included, scaled to `size`.
    void paintChart(QPainter& painter, QSize size) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuildExtras(const ChartModel& m, const Series* main);
    /// Removes the extremum marks' series from the graph.
    void clearMarks();
    /// Grid lines over the colours where they stand apart on screen; always in the frame-only look.
    void applyDrawMode();
    /// The label font for the view's size: labels keep a legible size on the screen.
    void fitLabels();
    /// Shows the chart's title, subtitle and footer, broken to the view's width.
    void showTexts(const ChartModel* m);
    void wrapTexts();

    QPointer<ChartDocument> document_;
    Q3DSurface* graph_ = nullptr;
    QSurface3DSeries* series_ = nullptr;
    QSurface3DSeries* overlay_ = nullptr;
    std::vector<QSurface3DSeries*> marks_;
    bool frame_ = false, frameOnly_ = false;
    std::size_t side_ = 0;  // longest grid side shown
    int zoom_ = 100;
    QWidget* container_ = nullptr;  // holds the graph's window
    QLabel* texts_[3] = {};  // title, subtitle, footer
    QString textSources_[3];  // their texts before breaking
};

/// Camera of the 3-D view values: x rotation, y rotation (degrees) and zoom (percent).
struct CameraAngles {
    float xRotation, yRotation, zoom;
};
CameraAngles CameraOf(const View3D& view);

}  // namespace Results
