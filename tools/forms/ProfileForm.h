#pragma once

// The surface-profile page: reads a measured height profile, shows where the model's sphere touches
// it at a chosen point with the local fit, normal and surface circle, and runs the chosen result
// along the whole profile (headless in ProfileGeometry and ProfileStress).

#include "ChartWindowFrame.h"
#include "Parameter.h"
#include "ProfileStress.h"
#include "UpdateGate.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QToolButton;
class TImportLDForm;
class TIntEdit;
class TRealEdit;

class TProfileForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "Profile")
public:
    explicit TProfileForm(QWidget* parent = nullptr);
    ~TProfileForm() override;

    QToolButton *OpenSpeedButton, *ImportSpeedButton;
    QLabel *Label1, *Label3, *Label4, *XLabel, *ZLabel, *PointLabel;
    QSpinBox* PointSpinEdit;
    TIntEdit* CPointIntEdit;
    QTextEdit* RichEdit1;
    TRealEdit *XPosRealEdit, *ZPosRealEdit;
    QCheckBox* ExtremaCheckBox;
    QComboBox* LayerComboBox;
    QGroupBox* GroupBox1;
    QRadioButton *CalcMinButton, *CalcMaxButton;
    QCheckBox *ShowProfileCheckBox, *ResultsCheckBox, *SphereCheckBox, *ShowFitCheckBox, *ShowVerticalCheckBox,
        *ShowRadiusCheckBox, *EqualScaleCheckBox;
    QComboBox* ResultComboBox;
    QPushButton* CalculationButton;
    QCheckBox *PointMarks, *WithTitle, *WithFoot;
    QToolButton *PrintGraphButton, *CopyCompareButton, *SaveGraphButton, *SpeedButton1;
    Results::ChartPlotView* Chart1;

    /// This window's run goes on (the job manager's answer).
    bool running() const;
    bool CalculationDone = false;  ///< the last run ended normally
    double oldlfak = 1;            ///< the display length factor the chart is drawn in
    Parameter::TImportStructure aImport;
    Parameter::TPosition myPos;
    std::vector<Profile::TResultRow> ResultData;

    /// Reads a profile file with the import settings; false (message shown, profile kept) on failure.
    bool ReadProfile(const QString& fileName);
    void OpenSpeedButtonClick();
    void ImportSpeedButtonClick();
    /// Analyses point iPos (0-based) alone and shows it; refused during a run.
    void AnalysePoint(int iPos);
    /// Asks for the run over all interior points, as a job on a snapshot taken when it starts;
    /// refused while this window's run goes on or waits, for indenters other than the sphere, and
    /// while another run goes on (the user is told; the chart keeps what it shows).
    void CalculationButtonClick();
    void ResultComboBoxChange();
    void UpdateUnits();
    void SetPresentation();
    void SetFooter();
    void SetEqualAxisScale();
    /// After a zoom: the equal scale kept around the zoomed middle.
    void Chart1Zoom();

    const std::vector<double>& ProfileX() const { return x_; }
    const Profile::TPointGeometry& Geometry() const { return g_; }
    Results::ChartDocument* chart() const { return chart_; }

    /// Shows a message through the program's message service.
    static void showMessage(const QString& text);

signals:
    /// A run ended (its results are drawn).
    void finished();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowProfile();
    /// The arc and, for a complete analysis, the fit, normal and circle of g in the display unit.
    void DrawGeometry(const Profile::TPointGeometry& g, bool complete);
    void DrawResults(bool runTitles);
    void SetSeriesActive(const QString& name, bool on);
    /// The texts the window writes from message strings (the analysed point, the clicked point),
    /// written again in the language now in force.
    void RewriteTexts();
    /// The captions of the position fields, with the length unit.
    void PositionCaptions();
    /// The control column as wide as its widest row.
    void FitSideColumn();

    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_ = nullptr;
    std::vector<double> x_, y_;
    Profile::TPointGeometry g_;
    QScrollArea* sideScroll_ = nullptr;
    int analysedPoint_ = -1;  ///< the point whose analysis the text box shows (-1: none)
    int clickedPoint_ = -1;   ///< the point number the point label shows (-1: none)
    UpdateGate AllowUpdate;  ///< shut before the first show and while a read fills the controls
    bool shown_ = false;
    QPointer<TImportLDForm> importLD_;  ///< the profile's import dialog, made on first use
};
