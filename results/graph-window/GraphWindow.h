#pragma once

// The graph window: the quantity as a line, contour map or surface, with the controls of plane,
// position, levels, limit filter and presentation. Calculations are jobs of the program's job
// manager on a snapshot of the model; while one runs, the inputs that would change it wait.

#include "ChartModel.h"
#include "FieldSource.h"
#include "JobManager.h"
#include "LineCalculation.h"
#include "LoadDepthFit.h"
#include "MapCalculation.h"
#include "ModelDocument.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class QToolButton;
class QCPItemTracer;
class TImportLDForm;
class QPoint;
class TRealEdit;
class TSingleDataForm;
class TGraphExportFrame;

namespace Results {
class ChartPlotView;
class SurfaceView;
}  // namespace Results

class TGraphForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "GraphWindow")
public:
    explicit TGraphForm(QWidget* parent = nullptr);
    ~TGraphForm() override;

    /// Recomputes the graph of the current mode (0 line, 1 contour, 2 surface, 3 load-depth curve)
    /// from a snapshot of the current model, then title, footer, table range and status bar; any
    /// other mode computes nothing but still rebuilds those. A request made while a job runs leaves
    /// that job alone: it waits and follows it, and the requests that wait together are one.
    void NewCalculation();
    /// Prepares window and chart for Parameter::GraphMode; empties the series.
    void SetGraphMode();
    /// Fits captions, the plane and the position edits to coordinate type, mode and units.
    void UpdateUnits();
    /// Checks the radio button of the plane and enables the edits of the fixed coordinates.
    void SetSchnitt();
    /// Enables the strength overlay where the quantity and materials allow it.
    void EnableLimits();
    /// The strength-limit texts and value for the top material and the selected quantity; a
    /// quantity without a strength keeps the value unless the layers changed.
    void UpdateLimitType(bool layersChanged);

    /// A calculation of this window runs or waits for its turn.
    bool CalculationRunning() const;
    /// The progress window shows for the window's runs that last longer than this (ms).
    static constexpr int kProgressDelayMs = 300;
    /// Asks the running calculation of this window to stop after the rows started.
    void Stop();
    /// The chart shown (also for the commander and the exports).
    Results::ChartDocument* document() const { return document_; }

    /// The view showing the chart in the current mode (the plot, or the 3-D surface).
    QWidget* chartView() const;
    /// Registers the chart with the graph commander (activation, a click on the chart, a new mode).
    void registerChart();
    /// The main window does not fill its inputs now: an edit of the window may start work.
    static bool AllowUpdate();
    /// Shows a warning or an error through the program's message service.
    static void Message(const QString& text, bool error);
    /// Shows why a calculation of model m ended with `code`: an arrangement the solvers do not take,
    /// else the contact radius that was not found.
    static void FailureMessage(const Parameter::Model& m, Tensoria::StatusCode code);

    // Window values read by the extrema text and the tables.
    double smin = 0, smax = 0, average = 0, nfak = 1, bfak = 1, bfak2 = 1;
    std::size_t imin = 0, imax = 0;
    double PosMax1 = 0, PosMax2 = 0, PosMin1 = 0, PosMin2 = 0, akv1 = 0, akv2 = 0;
    Results::LayerExtremes layers;

    QCheckBox* ShowLimits = nullptr;

signals:
    /// A run began (true) or ended (false); the main window disables its model inputs meanwhile.
    void runningChanged(bool running);
    /// The chart shows the result of a finished run.
    void calculationFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Outcome;
    void buildUi();
    /// What the window does on a change of the model: its subscription's routine.
    void followModel(Parameter::Changes what);
    void setRunning(bool on);
    /// A job of this window runs now (not one that waits).
    bool running() const;
    /// A calculation request of this window waits for its turn.
    bool requestWaiting() const;
    void finishRun(Outcome& outcome);
    void drawLine(const Parameter::Model& m, const Results::LineInput& in, const Results::LineRun& run);
    void drawMap(const Parameter::Model& m, const Results::MapInput& in, const Results::MapRun& run);
    void writeExtrema(const Parameter::Model& m);
    void setLimitRange(const Parameter::Model& m);
    void writeLimitLabel(const Parameter::Model& m);
    /// After a language switch: the chart's titles, series titles, the limit label and the text
    /// box are written again from what the shown graph kept; nothing is computed.
    void rewriteTexts();
    /// The titles of the series whose title does not follow the quantity.
    static void writeFixedSeriesTitles(Results::ChartModel& c);
    void planeClicked(int button);
    /// The presentation switches a graph mode offers and their state when it starts.
    void followModeBoxes(int mode);
    void positionExited(TRealEdit* edit);
    void chartChanged();
    int limitMode() const;

    Results::ChartDocument* document_ = nullptr;
    QStackedWidget* views_ = nullptr;
    Results::ChartPlotView* plotView_ = nullptr;
    Results::SurfaceView* surfaceView_ = nullptr;
    QButtonGroup* modeButtons_ = nullptr;
    QToolButton* LineToolButton = nullptr;
    QToolButton* ContourToolButton = nullptr;
    QToolButton* SurfaceToolButton = nullptr;
    QToolButton* DepthToolButton = nullptr;
    QWidget* PlaneRadioGroup = nullptr;
    QRadioButton* XZPlane = nullptr;
    QRadioButton* YZPlane = nullptr;
    QRadioButton* XYPlane = nullptr;
    QWidget* Panel2 = nullptr;
    TRealEdit* XPosRealEdit = nullptr;
    TRealEdit* YPosRealEdit = nullptr;
    TRealEdit* ZPosRealEdit = nullptr;
    TRealEdit* StepSizeRealEdit = nullptr;
    QLabel* StepLabel = nullptr;
    QLabel* XLabel = nullptr;
    QLabel* YLabel = nullptr;
    QLabel* ZLabel = nullptr;
    QWidget* LevelsPanel = nullptr;
    QSpinBox* LevelsSpinEdit = nullptr;
    QPushButton* DefineLevelsButton = nullptr;
    QCheckBox* AutoLevelsCheckBox = nullptr;
    QWidget* Panel4 = nullptr;
    QButtonGroup* LimitGroup = nullptr;
    TRealEdit* LimitRealEdit = nullptr;
    QLabel* LimitLabel = nullptr;
    QLabel* LimitTypeLabel = nullptr;  ///< which strength of the top material the limit is
    QCheckBox* WithTitle = nullptr;
    QCheckBox* ShowInterface = nullptr;
    QCheckBox* ShowContactCheckBox = nullptr;
    QCheckBox* FullColorCheckBox = nullptr;
    QCheckBox* FooterCheckBox = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    TGraphExportFrame* GraphExportFrame1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* StopButton = nullptr;

    bool shownNormalized_ = false;
    double StepSize = 0.1;
    double stepFactor_ = 1;  ///< display factor the step edit shows StepSize with

    // Load-depth mode: the model's force-depth curve, a measured curve and the fit of the model to
    // it, with the steps that end every calculation request (title, table range, status bar).
public:
    /// Power-law evaluation of the curve LineSeries shows: St, mm, Ec, hr and the tangent.
    void FitLoadDepthCurve();
    /// Reads a measured curve: filterIndex 1 the instrument's test-data file, 2 a delimited text
    /// file as aImport describes it; then shows it and recomputes the model curve at its force.
    bool ReadMeasuredCurve(const QString& fileName, int filterIndex);
    void OpenSpeedButtonClick();
    void ImportSpeedButtonClick();
    void MeasurementCheckBoxClick();
    /// Starts the fit of the chosen parameter; refused for an invalid range or while running.
    bool FitLDButtonClick();
    bool FitLdGraph();
    /// Confidence half width of the last fitted value (NaN without a fit or a scatter).
    void BerechneEfehler(double& halfWidth) const;
    /// Model depth (µm) at force F (mN) of the current model; the radius follows the radius
    /// function at measured depth x while UseRfunction is ticked.
    double GetFitDepth(double F, double x) const;
    /// Chart title (arrangement, quantity) and footer of the current model.
    void SetTitleAndFooter();
    /// Writes into c the title and footer of model m, shown normalised or not, as the check boxes say.
    void writeTitleAndFooter(Results::ChartModel& c, const Parameter::Model& m, bool normalized) const;

    /// Evaluation of the last curve: stiffness mN/µm, exponent, reduced modulus GPa, tangent's
    /// depth at zero force (chart's depth unit), elastic work nJ.
    double St = 0, mm = 1.5, Ec = 0, hr = 0, We = 0;
    /// Measured depths (µm) and forces (mN) the fit used, and the model depths at those forces.
    std::vector<double> xw, yw, xf;
    /// Scatter of force and depth at the maximum of an averaged instrument curve (0: none).
    double SigmaF = 0, Sigmah = 0;
    ConfigFilesUnit::TTestInformation5 TestInfo;
    /// How a load-depth text file is read (ImportLD.ini).
    Parameter::TImportStructure aImport;

private:
    enum class RunKind { Line, Map, Curve, Fit };
    /// A job of this window: its progress shows after the delay, and the inputs wait meanwhile.
    Tensoria::JobSpec jobSpec(const QString& name, Tensoria::JobRole role);
    /// Asks the job manager for a job of this window; `prepare` fills the outcome's input from the
    /// model when its turn comes (false: nothing to run). A refused run is told.
    Tensoria::JobManager::Answer submitJob(Tensoria::JobRole role, std::function<bool(Outcome&)> prepare);
    /// The request of the current graph mode (false: nothing to compute, the request is ended).
    bool prepareRequest(Outcome& out);
    bool prepareFieldRun(Outcome& out, RunKind kind);
    bool prepareDepthRun(Outcome& out, RunKind kind, Parameter::Model snapshot, LoadDepth::FitOptions options);
    /// The fit of the chosen parameter on a snapshot at the series order of its coating count.
    bool prepareFit(Outcome& out);
    /// Progress of a run or search, queued to the progress bar (at most ten values a second, and the last).
    std::function<void(double)> barProgress();
    void finishRequest(bool drawn);
    void buildDepthPanel(QVBoxLayout* col);
    void showDepthPanel(int mode);
    void showMeasurement();
    void readImportDescription();
    LoadDepth::FitOptions fitOptions() const;
    void drawDepthCurve(const Parameter::Model& m, const LoadDepth::Curve& c);
    void writeDepthText(const QStringList& lines);
    /// Draws a finished or stopped model curve; a finished one writes its contact radius back
    /// unless the solver's inputs changed since `revision` (inputsRevision() when it started).
    bool showDepthCurve(const Parameter::Model& m, const LoadDepth::Curve& c, std::uint64_t revision);
    /// Counts the announced changes of the solver's inputs (layers, materials, geometry, contact
    /// mode, load case, series order, intrinsic stresses, the whole model).
    static std::uint64_t inputsRevision();
    /// The solver's inputs were changed since `revision`.
    bool inputsChangedSince(std::uint64_t revision) const { return inputsRevision() != revision; }
    void showFit(const Parameter::Model& m, const LoadDepth::FitResult& r, const LoadDepth::FitOptions& o);
    /// The load-depth chart's texts of the curve shown (axis titles, title, footer).
    void writeDepthTexts(Results::ChartModel& c) const;

    /// What the text box beside the chart shows, so that it can be written again in another language.
    enum class BoxText { None, Extrema, Evaluation, Fit };
    BoxText boxText_ = BoxText::None;
    LoadDepth::Evaluation shownEvaluation_;  ///< the evaluation of the curve shown (BoxText::Evaluation)

    LoadDepth::MeasuredCurve measured_;
    bool instrumentRead_ = false;
    LoadDepth::Curve shownCurve_;  // the curve LineSeries shows, internal units
    Parameter::Model shownModel_;
    LoadDepth::PowerLaw shownFit_;
    std::optional<LoadDepth::FitResult> lastFit_;
    LoadDepth::FitOptions lastFitOptions_;
    Parameter::Model lastFitModel_;
    QWidget* LDPanel = nullptr;
    QToolButton* OpenSpeedButton = nullptr;
    QToolButton* ImportSpeedButton = nullptr;
    QButtonGroup* LDFitRadioGroup = nullptr;
    QSpinBox* StartPoint = nullptr;
    QSpinBox* EndPoint = nullptr;
    QSpinBox* Period = nullptr;
    QCheckBox* UseRfunction = nullptr;
    QCheckBox* MeasurementCheckBox = nullptr;
    QPushButton* FitLDButton = nullptr;
    // End of the load-depth mode.

    // Controls, limits and extrema
public:
    /// Draws each layer's strength over a line graph or surface map, in the chart's scale.
    void FillLimitSeries();
    /// Shows or hides the strength overlay of the current mode (line or surface).
    void showLimitSeries(bool shown);
    /// The measuring cursor at (x, y) on the line or contour series (chart values): stores its
    /// point as Rcur, Fcur, Zcur (µm, rad).
    void CursorToolChange(double x, double y);
    /// Adds a row of all results at the cursor's point to the single-point table.
    void AddResults1Click();
    /// Refines the per-layer extrema of the last pass in the background and marks them.
    void ExtremaButtonClick();
    /// Adds the refined extrema to the single-point table, maximum before minimum per layer.
    void TableButtonClick();
    /// The refined record is marked and the table button enabled.
    bool ExtremaFound() const { return extremaFound_; }
    double Rcur = 0, Fcur = 0, Zcur = 0;

signals:
    /// An extremum search ended (also when it was cancelled or found nothing to search).
    void extremaFinished();

private:
    struct ExtremaSearch;
    void buildControls(QWidget* side, QVBoxLayout* col);
    void buildPositionPanel(QWidget* side, QVBoxLayout* col);
    void buildLevelsPanel(QWidget* side, QVBoxLayout* col);
    void buildLimitPanel(QWidget* side, QVBoxLayout* col);
    void buildOptionBoxes(QWidget* side, QVBoxLayout* col);
    void connectChartOptions(QCheckBox* legendBox, QCheckBox* invertBox, QCheckBox* pointMarks);
    void rememberPass(const Parameter::Model& m, const Parameter::Paramtyp& par, const std::vector<int>& orders,
                      Results::EvaluatorFactory field);
    void finishExtrema();
    void markExtrema();
    void applyLevels();
    /// The coordinate of aPos a position edit shows, and the edit's display factor.
    double* positionField(TRealEdit* edit, double& factor);
    TSingleDataForm* resultTable();
    void LineToolButtonClick(int mode);
    void YPosUpClick(TRealEdit* edit, bool up);
    void StepSizeUpClick(bool up);
    void StepSizeRealEditExit();
    /// The step in the display length unit, with its unit in the label (the step stays in µm).
    void ShowStepSize();
    void LevelsSpinEditChange();
    void AutoLevelsCheckBoxClick();
    void DefineLevelsButtonClick();
    void ShowLimitsClick();
    void LimitGroupClick();
    void ShowInterfaceClick();
    void ShowExtremaBoxClick();
    void WhiteCheckBoxClick(bool on);
    void FrameCheckBoxClick(bool on);
    void plotMouseMoved(const QPoint& at);

    QCheckBox* WhiteCheckBox = nullptr;
    QCheckBox* FrameCheckBox = nullptr;
    QCheckBox* ShowExtremaBox = nullptr;
    QPushButton* ExtremaButton = nullptr;
    QPushButton* TableButton = nullptr;
    QWidget* Panel3 = nullptr;
    QColor SurfaceSeriesPenColor = Qt::black;
    std::optional<Parameter::Model> pass_;  ///< snapshot of the last pass, with its contact and order
    Results::ChartScale passScale_;
    Results::EvaluatorFactory passField_;  ///< the field the last pass drew, for its extrema search
    bool extremaFound_ = false;
    std::shared_ptr<ExtremaSearch> search_;
    QCPItemTracer* cursor_ = nullptr;  ///< the measuring cursor's cross-hair
    /// The control column scrolls where the window is lower than its controls; it is as wide as
    /// its widest row of controls, in any language and mode.
    QScrollArea* sideScroll_ = nullptr;
    QWidget* exportRow_ = nullptr;  // below the side column, always in view
    void fitSideColumn();
    QPointer<TImportLDForm> importLD_;  ///< the measured curve's import dialog, made on first use
};

