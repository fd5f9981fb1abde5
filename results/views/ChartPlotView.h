#pragma once

// Draws a chart model in 2-D with QCustomPlot: curves, points, error bars, contour bands and
// lines, axes, titles and legend. It only draws; the model is the document's.

#include "ChartModel.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <array>
#include <utility>

class QCustomPlot;
class QCPTextElement;
class QCPAxis;
class QRubberBand;

namespace Results {

class ChartPlotView : public QWidget {
    Q_OBJECT
public:
    explicit ChartPlotView(QWidget* parent = nullptr);
    /// Observes a document (not owned) and draws it; null draws nothing.
    void setDocument(ChartDocument* document);
    ChartDocument* document() const { return document_; }
    QCustomPlot* plot() const { return plot_; }
    /// Rebuilds the plot from the document's model and repaints.
    void rebuild();
    /// Zooms the document's chart to a rectangle of plot pixels (all four flat axes), and gives the
    /// axes label formats for their new spans.
    void zoomTo(const QRect& pixels);
    /// Gives the zoomed axes their former limits back; nothing when not zoomed.
    void undoZoom();

signals:
    /// A drag with the left button zoomed the chart (to the lower right) or undid the zoom (to
    /// the upper left); the model has its new limits.
    void zoomed();
    void zoomUndone();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A legend at a custom position, laid out over the plot area after the plot's layout.
    void placeCustomLegend();
    void plotResized();
    /// The flat axes with the model's axes: bottom, left, top, right.
    std::array<std::pair<QCPAxis*, const Axis*>, 4> axesOf(const ChartModel& m) const;
    /// Error bars' end caps stand wholly inside the plot area: finds the room the axes whose ends
    /// follow the data and meet a bar's end need (half a cap across, the cap's pen along).
    void findCapPadding(const ChartModel& m);
    /// Widens the axes whose ends meet error bars by the pixels their end caps need.
    void applyCapPadding();
    struct CapPadding {
        QCPAxis* axis;
        double lower, upper;  // the data's range, without room
        double below, above;  // pixels
    };
    std::vector<CapPadding> capPadding_;
    void drawSeries(const Series& s, const ChartModel& m);
    /// A legend of colour steps beside the map: its boxes and text shrink until it fits the height.
    void placeLegend(bool beside);
    void fitLegendBeside(bool fresh);

    QPointer<ChartDocument> document_;
    QCustomPlot* plot_ = nullptr;
    std::vector<QCPTextElement*> texts_;
    QStringList textSources_;  // the unwrapped text of each element of texts_
    void wrapTexts();
    bool legendBeside_ = false;
    int legendFontSize_ = 8;
    QMargins legendItemMargins_;
    int legendRowSpacing_ = 0;
    QRubberBand* zoomBand_ = nullptr;
    QPoint zoomStart_;
    bool zoomPressed_ = false;
};

}  // namespace Results
