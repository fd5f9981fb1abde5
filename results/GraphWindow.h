#pragma once

// The graph window: the quantity as a line, contour map or surface, with the controls of plane,
// position, levels, limit filter and presentation. Calculations run on a snapshot of the model
// in the background on the worker pool; while one runs, the inputs that would change it wait.

#include "ChartModel.h"
#include "FieldSource.h"
#include "LineCalculation.h"
#include "MapCalculation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class TRealEdit;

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

    /// Recomputes the graph of the current mode (0 line, 1 contour, 2 surface) from a snapshot of
    /// the current model. During a run one further request is queued and follows it.
    void NewCalculation();
    /// Prepares window and chart for Parameter::GraphMode; empties the series.
    void SetGraphMode();
    /// Fits captions, the plane and the position edits to coordinate type, mode and units.
    void UpdateUnits();
    /// Checks the radio button of the plane and enables the edits of the fixed coordinates.
    void SetSchnitt();
    /// Enables the strength overlay where the quantity and materials allow it.
    void EnableLimits();
    void FillLimitSeries() {}

    /// A calculation runs.
    bool CalculationRunning() const { return running_; }
    /// Asks the running calculation to stop after the rows started.
    void Stop();
    /// The chart shown (also for the commander and the exports).
    Results::ChartDocument* document() const { return document_; }

    /// Observer of the runs (the shell's progress window); called on the window's thread.
    struct ProgressObserver {
        virtual ~ProgressObserver() = default;
        virtual void begin(Tensoria::Feedback& feedback) = 0;
        virtual void end() = 0;
    };
    void setProgressObserver(ProgressObserver* observer) { observer_ = observer; }

    /// The graph commander's entries, set while the commander exists (null otherwise).
    static std::function<void(const QString& caption, Results::ChartDocument* chart)> AssignChart;
    static std::function<void(Results::ChartDocument* chart)> SetAxisNumberFormat;
    /// The main window's AllowUpdate: while it answers false no calculation starts (null: allowed).
    static std::function<bool()> AllowUpdate;
    /// Shows a warning or an error (a message box; checks replace it).
    static std::function<void(QWidget* parent, const QString& text, bool error)> Message;
    /// Copies the chart into the main window's next comparison panel (the main window sets it to
    /// the routine of the tool charts' copy buttons; null: the button does nothing).
    static std::function<void(Results::ChartDocument* chart)> CopyGraphToPanel;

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
    /// A run wrote the contact it found into Parameter::Par (the main window shows the load case).
    void loadCaseChanged();
    /// A run changed the series order (Parameter::accuracy); show it without starting a calculation.
    void accuracyChanged(int order);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Outcome;
    void buildUi();
    void setRunning(bool on);
    void finishRun();
    void drawLine(const Parameter::Model& m, const Results::LineInput& in, const Results::LineRun& run);
    void drawMap(const Parameter::Model& m, const Results::MapInput& in, const Results::MapRun& run);
    void writeExtrema(const Parameter::Model& m);
    void setLimitRange(const Parameter::Model& m);
    void modeClicked(int mode);
    void planeClicked(int button);
    void positionExited(TRealEdit* edit);
    void stepPosition(TRealEdit* edit, int direction);
    void levelsChanged();
    void levelsSpinChanged();
    void stepStepSize(int direction);
    void defineLevels();
    void showInterfaceClicked();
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
    QCheckBox* WithTitle = nullptr;
    QCheckBox* ShowInterface = nullptr;
    QCheckBox* ShowContactCheckBox = nullptr;
    QCheckBox* FullColorCheckBox = nullptr;
    QCheckBox* FooterCheckBox = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* StopButton = nullptr;

    bool running_ = false;
    bool shownNormalized_ = false;
    bool queued_ = false;
    double StepSize = 0.1;
    std::shared_ptr<Tensoria::Feedback> feedback_;
    std::unique_ptr<Outcome> outcome_;
    std::thread worker_;
    ProgressObserver* observer_ = nullptr;
};

/// The next step of the position buttons (µm) from step: up or down by 0.001, 0.01, 0.1 or 1 by
/// its size, within 0.001 .. 10.
double NextStepSize(double step, int direction);

/// The graph window (null while none exists).
extern QPointer<TGraphForm> GraphForm;
