#pragma once

// The graph commander: a small tool window acting on the chart registered last. It turns, moves
// and zooms 3-D charts with the mouse, drags the legend, renames series and axis titles in
// place, measures, restyles, restores the first presentation, applies templates and puts the
// chart out (print, preview, clipboard, picture files, data export).

#include "ChartModel.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCPItemTracer;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPaintDevice;
class QTableWidget;
class QToolButton;

namespace GraphCommander {

class TCommanderForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "GraphCommander")
public:
    explicit TCommanderForm(QWidget* parent = nullptr);
    ~TCommanderForm() override;

    /// Registers the chart shown by `view` under the window caption; a null chart unregisters.
    /// The commander takes the view's mouse events until the chart is replaced or unregistered.
    void AssignChart(const QString& caption, Results::ChartDocument* chart, QWidget* view = nullptr);
    Results::ChartDocument* MyChart() const { return chart_; }
    QWidget* ChartView() const { return view_; }

    void DoMouseDown(QPoint pos, Qt::MouseButton button);
    void DoMouseMove(QPoint pos, Qt::MouseButtons buttons);
    void DoMouseUp();
    /// A click on the legend (left: drag, right: series names in place); legend bounds in chart pixels.
    void DoClickLegend(QPoint pos, Qt::MouseButton button, QRect legendBounds);
    /// A right click on axis `axisIndex` of the chart's axis list: its title in place.
    void DoClickAxis(QPoint pos, Qt::MouseButton button, int axisIndex);

    void NormalButtonClick();
    void MoveButtonClick();
    void RotateButtonClick();
    void ZoomButtonClick();
    void MeasureButtonClick();
    void ShowXY(double x, double y);
    void MarkBigButtonClick();
    void MarkSmallButtonClick();
    void LineBigButtonClick();
    void LineSmallButtonClick();
    void ChangeFontSize(int n);
    void GridButtonClick();
    void StandardButtonClick();
    void OpenTButtonClick();
    void SaveTButtonClick();
    void EditButtonClick();
    void PrintButtonClick();
    void CopyButtonClick();
    void WMFButtonClick();
    /// Lays a template file onto the registered chart (when 3-D and back wall agree).
    void SetChartProperties(const QString& fileName, bool keepTexts = false);
    /// Writes the registered chart as a picture: 1 SVG, 2 BMP, 3 JPG, 4 PDF, 5 PNG; false without
    /// chart or on failure.
    bool SavePicture(const QString& fileName, int filterIndex);
    /// SavePicture, with the writing error shown when it fails.
    bool savePictureOrTell(const QString& fileName, int filterIndex);
    /// The registered chart as an image of its view's size.
    QImage ChartImage() const;

    /// The chart buttons' actions: tag 1 print, 2 copy to the comparison window (asked for at the
    /// chart register, whose listener owns that window), 3 save.
    void GraphExport(int tag, Results::ChartDocument* chart, QWidget* view, const QString& caption);

    /// Gives every visible axis the label format of its span.
    static void SetAxisNumberFormat(Results::ChartModel& chart);

    QString statusText(int panel) const;
    QString LastChartName = QStringLiteral("None");
    QStringList ChartList;
    bool AllowAssignment = true;
    bool D3Actions = false;
    int FoldX = 0, FoldY = 0;
    bool GridVisible = false;
    bool MeasureInGraph = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fitButtonsToWords();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Takes the registered chart and every later registration and export request.
    void FollowRegistry();
    void setStatus(int panel, const QString& text);
    void noFunction();
    void setModeButton(QToolButton* button);
    void releaseView();
    /// Takes the measuring cross-hair off its chart.
    void releaseMeasureCursor();
    /// Puts the measuring cross-hair of `plot` at the mouse's pixel `pos`.
    void moveMeasureCursor(QCustomPlot* plot, QPoint pos);
    void takeView(QWidget* view);
    void holdInput(bool hold);
    void update(const std::function<void(Results::ChartModel&)>& change);
    bool noActiveMessage() const;
    bool render(QPaintDevice* device, QSize size) const;
    void hideEditors();
    void commitSeriesNames();
    QString presentationFile(const QString& identity) const;

    QPointer<Results::ChartDocument> chart_;
    QPointer<QWidget> view_;
    std::vector<QPointer<QObject>> filtered_;
    QString caption_;
    QPointer<QWidget> captionOwner_;  // the window the caption is the title of
    void followCaption(QWidget* view, const QString& caption);
    bool onMoveLegend_ = false;
    int dX_ = 0, dY_ = 0;
    int axisIndex_ = 0;
    QWidget* panel1_ = nullptr;
    std::array<QLabel*, 3> status_{};
    QToolButton *normalButton_ = nullptr, *moveButton_ = nullptr, *rotateButton_ = nullptr, *zoomButton_ = nullptr,
                *measureButton_ = nullptr, *printButton_ = nullptr;
    QTableWidget* seriesNameGrid_ = nullptr;
    QLineEdit* axisTitleEdit_ = nullptr;
    QPointer<QObject> ownInputHandler_;  // the 3-D graph's input handler while a mode of ours is on
    QPointer<QCPItemTracer> measureCursor_;  // the measuring cross-hair on the registered chart
    bool inputHeld_ = false;
};

/// The picture formats of the picture button, numbered as SavePicture numbers them.
constexpr int kPictureFormats = 5;
/// The picture format (1..kPictureFormats) a file name's extension names; 0 for any other name.
int PictureFormatOf(const QString& fileName);

}  // namespace GraphCommander
