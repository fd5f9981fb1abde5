#pragma once

// The program's main window: the model input (grids, layers, series order, load panel, geometry,
// quantity and coordinates), its life cycle and the start of every calculation. The rules without
// widgets live in MainInput, MainLoad, MainGeometry and ForceSearch.

#include "Parameter.h"

#include <QMainWindow>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TRealEdit;
class TGridNumberDelegate;

class TMainForm : public QMainWindow {
    Q_OBJECT
    Q_CLASSINFO("Module", "Main")
public:
    /// Runs the start steps with the program folder `programDir` (default: the executable's folder).
    explicit TMainForm(QWidget* parent = nullptr, const QString& programDir = {});
    ~TMainForm() override;

    /// False while the window fills its controls or closes: handlers and the calculation do nothing.
    bool AllowUpdate = false;
    /// True while a database choice waits for the materials window.
    bool TransferringData = false;

    /// Caption with maker, program name, version and word width.
    void SetMainFormCaption();
    static QString MainFormCaption();

    /// Shows a project just read into the model.
    void BeginProject();
    /// Starts the graph window's calculation (counted; nothing while AllowUpdate is false).
    void NewCalculation();
    /// Calculations started since creation.
    int CalculationCount() const { return calculations_; }

    /// All controls from the model.
    void FillFields();
    void SetCells();
    void CantileverSetCells();
    void SetParFields();
    /// Commits an open grid editor and reads all grids back into the model.
    void ReadBackGrids();
    void GeometrySettings();
    void SetButtonParams();
    void SetArrangementString();
    void SetStressButtonCaptions(Parameter::TKoordinateType k);
    void SetStressDefButtons();
    void SetContactMode();

    /// Tool-bar file operations (with the grids read back first).
    bool OpenProject(const QString& fileName);
    void SaveProject();

    /// Closes every window docked in the panel; stops at a window that refuses to close.
    static void CloseFormsONWinControl(QWidget* panel);
    /// The open windows: top-level windows of the program, the main window's own windows and
    /// windows docked one level below them.
    static QList<QWidget*> CollectAllOpenForms();

    /// Docks the critical-load, optimisation and cantilever windows into their pages when first shown.
    void InstallToolPages();
    /// A critical-load or optimisation run goes on (a calculation of the main window is refused).
    static bool ToolSearchRunning();

    /// The progress-window search for the force of a typed contact radius runs.
    bool SearchRunning() const { return searchRunning_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class UpdateBlock;
    void BuildForm();
    QWidget* BuildInputPage();
    QWidget* BuildLoadPanel();
    QWidget* BuildCantileverPage();
    void ConnectHandlers();
    void RunFormShow();
    void ConnectDatabases();
    void FillLanguages();

    // Handlers of user actions.
    void IndNextGridAfterEdit();
    void MatNextGridExit();
    void CantNextGridExit();
    void NoneRadioButtonClick(int count);
    void AccuracySpinEditChange(int value);
    void PromptCalcBoxClick(bool on);
    void LoadFieldExit(TRealEdit* edit);
    void akRealEditExit();
    void ImpactRadioGroupClick(int item);
    void ForceUpClick(const QString& name);
    void ContactModeClick(int tag);
    void SphereButtonClick(int tag);
    void CantileverButtonClick();
    void XXRadioButtonClick(int stressNo);
    void CartesianRadioButtonClick(bool cylindrical);
    void HydSubtractBoxClick(bool on);
    void LevelsSpinEditChange(int n);
    void CLengthRealEditExit();
    void SpeedCheck();
    void ContactRadiusCheck();
    void Warn(const QString& text);
    void ShowLimits(double min, double max);

    int calculations_ = 0;
    bool shown_ = false;
    bool changingLanguage_ = false;
    bool veryBadRatio_ = false;
    bool searchRunning_ = false;
    bool closePending_ = false;
    QString programDir_;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QTableWidget* IndNextGrid = nullptr;
    QTableWidget* MatNextGrid = nullptr;
    QTableWidget* CantNextGrid = nullptr;
    QButtonGroup* layerGroup_ = nullptr;
    QButtonGroup* quantityGroup_ = nullptr;
    QButtonGroup* geometryGroup_ = nullptr;
    QSpinBox* AccuracySpinEdit = nullptr;
    QSpinBox* LevelsSpinEdit = nullptr;
    QCheckBox* PromptCalcBox = nullptr;
    QCheckBox* HydSubtractBox = nullptr;
    QPushButton* CalculationButton = nullptr;
    QLabel* MinLabel = nullptr;
    QLabel* MaxLabel = nullptr;
    QToolButton* ContactModeToolButton = nullptr;
    QComboBox* LanguageComboBox = nullptr;
    QRadioButton* ImpactVelocity = nullptr;
    QRadioButton* ImpactFallHeight = nullptr;
    QWidget* ImpactRadioGroup = nullptr;
    QLabel* statusArrangement_ = nullptr;
    TGridNumberDelegate* indDelegate_ = nullptr;
    TGridNumberDelegate* matDelegate_ = nullptr;
    TGridNumberDelegate* cantDelegate_ = nullptr;
    TRealEdit *FnRealEdit = nullptr, *FtRealEdit = nullptr, *myRealEdit = nullptr, *akRealEdit = nullptr,
              *RadiusRealEdit = nullptr, *AngleRealEdit = nullptr, *MassRealEdit = nullptr,
              *SpeedRealEdit = nullptr, *EnergyRealEdit = nullptr, *CLengthRealEdit = nullptr,
              *CWidthRealEdit = nullptr;
};

/// The one main window of the program (null before creation and after closing).
extern TMainForm* MainForm;
