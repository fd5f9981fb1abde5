#pragma once

// Draws the first active surface series of a chart model as a 3-D surface (Qt Data
// Visualization), with the model's axis titles, colour range and 3-D view values; a second active
// surface (an overlay) in its own colour, and the 3-D points of active series as small marks. Needs an
// OpenGL platform (xcb); it is created only where a surface is shown.

#include "ChartModel.h"

#include <QPointer>
#include <QWidget>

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
    /// The graph's camera zoom for the chart's zoom of 1 %: the chart's 100 % fills the view.
    static constexpr float kZoomScale = 1.5f;

    explicit SurfaceView(QWidget* parent = nullptr);
    /// Observes a document (not owned) and draws it; null draws nothing.
    void setDocument(ChartDocument* document);
    ChartDocument* document() const { return document_; }
    Q3DSurface* graph() const { return graph_; }
    /// Rebuilds the surface from the document's model.
    void rebuild();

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

    QPointer<ChartDocument> document_;
    Q3DSurface* graph_ = nullptr;
    QSurface3DSeries* series_ = nullptr;
    QSurface3DSeries* overlay_ = nullptr;
    std::vector<QSurface3DSeries*> marks_;
    bool frame_ = false, frameOnly_ = false;
    std::size_t side_ = 0;  // longest grid side shown
    int zoom_ = 100;
};

/// Camera of the 3-D view values: x rotation, y rotation (degrees) and zoom (percent).
struct CameraAngles {
    float xRotation, yRotation, zoom;
};
CameraAngles CameraOf(const View3D& view);

}  // namespace Results
