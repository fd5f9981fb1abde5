#pragma once

// The program's main window: the model input (grids, layers, series order, load panel, geometry,
// quantity and coordinates), its life cycle and the start of every calculation. The rules without
// widgets live in MainInput, MainLoad, MainGeometry and ForceSearch.

#include "ApplicationState.h"
#include "GraphWindow.h"
#include "MainPages.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "UpdateGate.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ForceSearch {
struct Result;
}

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPrinter;
class QSlider;
class QSplitter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TRealEdit;
class TGridNumberDelegate;
class TDataModuleX;
class TCantileverForm;
class TConfigForm;
class TCritForm;
class TEConvertForm;
class TFitForm;
class TIntStressForm;
class TMaterialsForm;
class TOptimForm;
class TProfileForm;
class TReferencesForm;
class TSingleCrystalsForm;
namespace GraphCommander {
class TCommanderForm;
}
namespace Results {
class ChartDocument;
class ChartPlotView;
}  // namespace Results

class TMainForm : public QMainWindow {
    Q_OBJECT
    Q_CLASSINFO("Module", "Main")
public:
    /// Runs the start steps with the program folder `programDir` (default: the executable's folder).
    explicit TMainForm(QWidget* parent = nullptr, const QString& programDir = {});
    ~TMainForm() override;

    /// Shut while the window fills its controls (UpdateBlock), before its first show ends and
    /// when it closes: handlers and the calculation do nothing.
    UpdateGate AllowUpdate;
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

    /// Creates the graph commander and follows the chart buttons' copies into the comparison panels.
    void InstallToolPages();
    /// The window of tool tab `tab` (0 graph, 1 single-point table, 2 critical load, 3 optimisation,
    /// 4 cantilever, 5 profile, 6 intrinsic stress): created when its global is null, docked into
    /// the tab's panel and shown.
    QWidget* ShowToolPage(int tab);
    /// The graph commander, shown and raised.
    void ShowCommander();
    // ---- Pages (MainWindowPages.cpp) ----
    /// Main page selected: ends a waiting database choice; docks and fills the settings page.
    void PageControl1Change();
    /// Tool tab selected: the tab's window is created on first use, docked and shown.
    void PageControl2Change();
    /// Docks the database window of a kind (2 materials, 3 references, 4 single crystals).
    void ShowDatabaseWindow(int kind);
    void DBCloseButtonClick();
    /// Shows the materials window and waits for its transfer or for the page to be left; true
    /// with `target` := the transferred material, false with `target` untouched.
    bool ChooseMaterial(Parameter::Materialtyp3& target);
    /// "Choose from database" of the indenter, sample and cantilever grids.
    void MenuItem1Click();
    void ChooseFromDatabaseClick();
    void MenuItem2Click();
    /// Copies a chart into the next comparison chart.
    void CopyGraphToPanel(const Results::ChartModel& source);
    void ChartClick(int chart);
    void DeleteChart1Click();
    void ClearGraphTable();
    void HorizontalTrackBarChange(int position);
    void VerticalTrackBarChange(int position);
    const MainPages::ComparisonLayout& Comparison() const { return comparison_; }
    /// The model of comparison chart k (1..4).
    const Results::ChartModel& ComparisonChart(int chart) const;
    /// Status panels 0..4 from the model.
    void SetStatusBar();
    /// Switches every open window to another language; the model is untouched.
    void LanguageComboBoxChange(int index);
    void HelpSpeedButtonClick();
    void PrintSpeedButtonClick();
    /// Prints the active page's window on one page; false when that page has none.
    bool PrintActivePage(QPrinter& printer);
    /// The panel of a tool tab, or null.
    QWidget* ToolPanel(int tab) const;
    /// The window docked into a panel, or null.
    static QWidget* DockedWindow(QWidget* panel);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    /// Enter that no control took (a grid not editing, a list box, a check box, a button's
    /// neighbour) moves to the next control, as it does from the number fields.
    void keyPressEvent(QKeyEvent* e) override;

private:
    /// Attaches the graph window: the load case and series order its runs found.
    void ConnectGraphWindow();
    /// The model's "filling" state while the window is not ready (built, not yet shown; closing).
    std::optional<Parameter::ApplicationState::Filling> notReady_{std::in_place};

    friend class UpdateBlock;
    friend class ForceNotice;
    void BuildForm();
    void BuildPages(QToolBar* tools);
    QWidget* BuildComparisonPage();
    void PlaceCharts();
    /// The caption of comparison chart k (1..4) in the language shown, "Chart k" in English.
    static QString ChartCaption(int chart);
    /// The active comparison chart's label, and its name in the graph commander, in the language shown.
    void FollowChartCaption();
    /// The language switched: the window translates itself and writes its own texts again.
    void Retranslate();
    /// The window follows a change of the model (made by it or by another window).
    void FollowModel(Parameter::Changes what);
    /// The one recalculation: after a change has been heard by every window, a change of what the
    /// graph shows starts one calculation while immediate calculation is on (the series order and
    /// the hydrostatic subtraction whatever it says; never for the cantilever).
    void Recalculate(Parameter::Changes what);
    bool recalculating_ = false;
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
    /// The force search for a typed contact radius `target` (µm) as a job: it waits behind a
    /// calculation, is refused while another run goes on, and its end sets the force and radius.
    void StartForceSearch(double target);
    void FinishForceSearch(const ForceSearch::Result& r, bool failed);
    /// "..." beside the radius: the effective-radius dialog, whose "Use" sets the indenter radius.
    void RadiusCalcButtonClick();
    /// A new indenter radius (µm) with what follows from it: mass, impact energy, the contact
    /// radius's upper limit and the contact radius check, whose size code lands in `size`.
    void TakeRadius(double radius, std::uint8_t& size);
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
    /// True when the impact is faster than the top material allows (after its density was repaired).
    bool SpeedCheck();
    /// Outside pressure mode: the contact radius brought up to date, its size code into `code`.
    void ContactRadiusCheck(std::uint8_t& code);
    /// The warning of a size code of the contact radius check.
    void WarnContactSize(std::uint8_t code);
    // Brings the model's contact radius up to date from a snapshot; the size code of the check.
    std::uint8_t UpdateContactRadius();
    /// After a new modulus, ratio or thickness: the contact radius and the automatic range anew,
    /// and the warning of the contact check's size code.
    void ContactFollowsMaterials();
    void Warn(const QString& text);
    void ShowLimits(double min, double max);

    int calculations_ = 0;
    bool shown_ = false;
    bool inFormShow_ = false;
    /// Set where the geometry's contact check halved the force; the outermost ForceNotice of the
    /// action warns of it once, as a typed force is warned of.
    bool forceReduced_ = false;
    int forceNotices_ = 0;
    QSplitter* calcSplit_ = nullptr;  // the input beside the results
    int chosenInput_ = 0;             // the input's width where the user moved the divide; 0: its need
    int storedInput_ = 0;             // the width kept from the last session, taken while the input fits
    bool fitQueued_ = false;
    /// Room left on the screen for a window manager's frame and title bar.
    static constexpr int FrameRoom = 8, TitleRoom = 40;
    /// Gives the input the width it needs (or the one the user chose) and the results the rest,
    /// at least a third of the page.
    void FitCalculationSplit();
    /// The same once the events waiting now are handled (the layouts have their new sizes).
    void QueueCalculationSplit();
    /// The width the input page needs to show its grids and fields whole.
    int InputNeed() const;
    bool changingLanguage_ = false;
    /// The language the settings ask for (or the user chose last): taken when a language database
    /// converted after the start offers it.
    std::uint8_t languageOfSettings_ = 0;
    bool veryBadRatio_ = false;
    bool closePending_ = false;  ///< closing waits for the force search to stop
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
    std::array<QLabel*, 6> statusPanels_{};
    MainPages::ComparisonLayout comparison_;
    std::array<Results::ChartDocument*, 4> chartDocs_{};
    std::array<Results::ChartPlotView*, 4> charts_{};
    std::array<QWidget*, 4> chartPanels_{};
    QGridLayout* GridPanel1 = nullptr;
    QSlider *HorizontalTrackBar = nullptr, *VerticalTrackBar = nullptr;
    QLabel* ActiveLabel = nullptr;
    int lastTabSheet_ = 0;
    std::uint64_t intStressRevision_ = 0;  ///< the intrinsic stresses' revision when their page was entered
    TGridNumberDelegate* indDelegate_ = nullptr;
    TGridNumberDelegate* matDelegate_ = nullptr;
    TGridNumberDelegate* cantDelegate_ = nullptr;
    std::unique_ptr<TDataModuleX> databases_;  ///< the database module, when none was in use before this window
    QPointer<TGraphForm> graphForm_;  ///< made at the first show, lives as long as this window
    // The windows this window makes on first use, docked into its panels (closing one frees it);
    // other windows reach them through PageDock::Find.
    QPointer<TConfigForm> configForm_;
    QPointer<TCritForm> critForm_;
    QPointer<TOptimForm> optimForm_;
    QPointer<TCantileverForm> cantileverForm_;
    QPointer<TProfileForm> profileForm_;
    QPointer<TIntStressForm> intStressForm_;
    QPointer<TEConvertForm> eConvertForm_;
    QPointer<TFitForm> fitForm_;
    QPointer<TMaterialsForm> materialsForm_;
    QPointer<TReferencesForm> referencesForm_;
    QPointer<TSingleCrystalsForm> singleCrystalsForm_;
    QPointer<GraphCommander::TCommanderForm> commander_;  ///< made hidden with this window; closing only hides it
    bool commanderPlaced_ = false;  ///< the commander has been put at its first place
    TRealEdit *FnRealEdit = nullptr, *FtRealEdit = nullptr, *myRealEdit = nullptr, *akRealEdit = nullptr,
              *RadiusRealEdit = nullptr, *AngleRealEdit = nullptr, *MassRealEdit = nullptr, *SpeedRealEdit = nullptr,
              *EnergyRealEdit = nullptr, *CLengthRealEdit = nullptr, *CWidthRealEdit = nullptr;
};

