#pragma once

// The comparison window: collects curves of chart windows and files in one chart, shows or hides
// them, scales, staggers, swaps and removes them, and hands one to the curve-fit window.

#include "ChartModel.h"
#include "CompareCurves.h"
#include "CompareReaders.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TRealEdit;

namespace Results {
class ChartPlotView;
}
namespace Tools {
class ChartWindowFrame;
class RadioGroup;
}  // namespace Tools
class TGraphExportFrame;

class TCompareGraph : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "Compare2D")
public:
    explicit TCompareGraph(QWidget* parent = nullptr);
    ~TCompareGraph() override;

    /// Adds the curves of a chart (an error-bar series after its line gives error bars).
    void CopyToCompareGraph(const Results::ChartModel& myChart);
    /// Runs the open dialog and reads the chosen files.
    void AddGraph();
    /// Reads every file with the reader of dialog entry fileArt (1..5).
    void FillSeries(int fileArt, const QStringList& fileList);
    /// Adds one curve of a line series and its error bars (either may be null); x / xf, y / yf.
    bool AddSeriesData(const Results::Series* aSeries, const Results::Series* eSeries, double xf, double yf);
    /// Adds a curve held by the model's rules; false beyond the curve limit.
    bool AddSeries(Compare2D::TCompareCurve curve);
    void SetChartTitles(const Results::ChartModel& myChart);
    void CheckChartTitles(const Results::ChartModel& myChart, bool& accepted);
    /// Bottom labels upright for texts, across for values.
    void SetXAxisStyle();
    /// The place a new window opens at: left 10, three frame heights down, within the screen.
    void PlaceAtStart();
    /// Empties the curve model (the first show).
    void Initialisierung();

    // Handlers of the window's controls.
    void AllSerClick();
    void AllMarkClick();
    void ErrorBarCheckBoxClick();
    void ScaleRadioGroupClick();
    void OffsetRealEditExit();
    void ZeroCheckBoxClick();
    void LeftRightSpeedButtonClick();
    void RemoveGraph1Click();
    void LegendeClick();
    void InOutClick();
    void WithTitleClick();
    /// Hands curve CurveNo to the curve-fit window.
    void GraphExportFrame1CopyCompareButtonClick();

    int kanz() const { return curves_.Count(); }
    const Compare2D::CompareCurves& curves() const { return curves_; }
    Results::ChartDocument* chart() const { return chart_; }

    /// The column choice for files of more than two columns (the column dialog unless replaced).
    Compare2D::TColumnChooser chooseColumns;
    Results::ChartPlotView* CompareChart;
    Tools::RadioGroup *AllSer, *AllMark, *ScaleRadioGroup;
    QCheckBox *Legende, *InOut, *ErrorBarCheckBox, *WithTitle, *ZeroCheckBox;
    TRealEdit* OffsetRealEdit;
    QLabel *OffsetLabel, *Label1;
    QToolButton *LeftRightSpeedButton, *AddSpeedButton;
    QWidget* ScrollBox1;
    QMenu* PopupMenu1;
    QAction* RemoveGraph1;
    TGraphExportFrame* GraphExportFrame1;
    QSpinBox* CurveNo;
    std::vector<QCheckBox*> serBoxes, markBoxes;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void AddCurveBoxes();
    void CurveCountChanged();
    void RefreshChart();
    /// The legend inside (left, top from the plot area's corner) or beside the plot area.
    void PlaceLegend(int left, int top);

    Compare2D::CompareCurves curves_;
    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
    QVBoxLayout* boxLayout_;
    bool shownOnce_ = false;
    QString formTitle_;  ///< the caption as the show left it
    QString fitHint_ = QStringLiteral("Transfer curve with selected number to fit window ");  ///< translated
    bool anyErrorBars_ = false;
};

/// Creates the comparison window when there is none (placed at its start position), otherwise
/// restores it from minimised; shows it in front and returns it.
TCompareGraph* ShowCompareGraph();

/// The copy to the comparison window asked for by a chart's button: creates and shows the window
/// when needed, adds the chart's curves and registers the comparison chart with the commander.
TCompareGraph* CopyToCompareWindow(const Results::ChartModel& chart);
