#pragma once

// Draws a chart model in 2-D with QCustomPlot: curves, points, error bars, contour bands and
// lines, axes, titles and legend. It only draws; the model is the document's.

#include "ChartModel.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QCustomPlot;
class QCPTextElement;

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

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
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
};

}  // namespace Results
