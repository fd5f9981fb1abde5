// The main window's pages: docking of page windows, the databases page and the database choice,
// the comparison charts, the status bar, the language switch, help and print.
#include "Main.h"

#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "Compare2D.h"
#include "Configuration.h"
#include "DatabaseWindow.h"
#include "EConvertForm.h"
#include "FitFormular.h"
#include "FieldSource.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphWindow.h"
#include "Language_ResString_LoadStrings.h"
#include "MaterialsDB.h"
#include "ModelDocument.h"
#include "PageDock.h"
#include "ReferencesDB.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitions.h"
#include "SettingsIni.h"
#include "SingleCrystalsDB.h"
#include "SingleData.h"
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Parameter;
namespace R = RessourceStringUnit;

namespace {

enum MainPage { CalculationPage = 0, ComparisonPage = 1, ConfigPage = 2, DatabasePage = 3, ToolsPage = 4 };

template <class W> W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QWidget* Panel(const char* name, QWidget* parent)
{
    auto* p = Named(new QWidget(parent), name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    PageDock::RegisterPanel(p);  // the windows reach their pages by the panel's name
    return p;
}

// A tool window that goes (closed or freed) unticks its box, once per window.
void FollowToolWindow(QWidget* window, QCheckBox* box)
{
    if (!window || window->property("followedBox").toBool()) return;
    window->setProperty("followedBox", true);
    QObject::connect(window, &QObject::destroyed, box, [box] {
        const QSignalBlocker block(box);
        box->setChecked(false);
    });
}

const char* const ToolPanels[] = {"GraphPanel",      "DataPanel",    "CapacityPanel", "OptimizationPanel",
                                  "CantileverPanel", "SurfacePanel", "IntStressPanel"};

}  // namespace

void TMainForm::BuildPages(QToolBar* tools)
{
    // Tool bar: print, compare, graph commander and help beside the project files.
    const std::tuple<const char*, const char*, std::function<void()>> buttons[] = {
        {"PrintSpeedButton", "Print", [this] { PrintSpeedButtonClick(); }},
        {"CompareSpeedButton", "Compare", [] { ShowCompareGraph(); }},
        {"CommanderSpeedButton", "Graph", [this] { ShowCommander(); }},
        {"HelpSpeedButton", "Help", [this] { HelpSpeedButtonClick(); }}};
    for (const auto& [name, text, action] : buttons) {
        auto* b = Named(new QToolButton(this), name);
        b->setText(QLatin1String(text));
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, action);
    }

    PageControl1->addTab(BuildComparisonPage(), QStringLiteral("Comparison"));

    auto* config = Named(new QWidget, "ConfigTabSheet");
    auto* cl = new QVBoxLayout(config);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(Panel("ConfigurationPanel", config));
    PageControl1->addTab(config, QStringLiteral("Configuration"));

    // Databases: the kind is the radio button's tag.
    auto* db = Named(new QWidget, "DatabaseTabSheet");
    auto* dl = new QVBoxLayout(db);
    auto* dbBox = Named(new QGroupBox(QStringLiteral("Show"), db), "DBGroupBox");
    auto* dbFlow = Named(new QHBoxLayout(dbBox), "DBFlowPanel");
    dbFlow->addWidget(Named(new QLabel(QStringLiteral("Materials data"), dbBox), "DBLabel"));
    const std::tuple<const char*, const char*, int> kinds[] = {
        {"DBMechParamRadioButton", "Mechanical parameters", 2},
        {"DBReferencesRadioButton", "References", 3},
        {"DBSingleCrystalConstRadioButton", "Single crystal constants", 4}};
    for (const auto& [name, text, kind] : kinds) {
        auto* b = Named(new QRadioButton(QLatin1String(text), dbBox), name);
        b->setProperty("tag", kind);
        dbFlow->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this, kind](bool on) {
            if (!on) return;
            ShowDatabaseWindow(kind);
            if (auto* p = findChild<QWidget*>(QStringLiteral("DatabasePanel"))) p->setFocus();
        });
    }
    auto* dbClose = Named(new QPushButton(QStringLiteral("Close"), dbBox), "DBCloseButton");
    dbFlow->addStretch(1);
    dbFlow->addWidget(dbClose);
    connect(dbClose, &QPushButton::clicked, this, &TMainForm::DBCloseButtonClick);
    dl->addWidget(dbBox);
    dl->addWidget(Panel("DatabasePanel", db), 1);
    PageControl1->addTab(db, QStringLiteral("Databases"));

    auto* toolsPage = Named(new QWidget, "ToolsTabSheet");
    auto* tl = new QVBoxLayout(toolsPage);
    auto* toolsBox = Named(new QGroupBox(QStringLiteral("Show"), toolsPage), "ToolsGroupBox");
    auto* tf = new QHBoxLayout(toolsBox);
    tf->addWidget(
        Named(new QCheckBox(QStringLiteral("Force + yield strength estimation"), toolsBox), "EstimationRadioButton"));
    tf->addWidget(Named(new QCheckBox(QStringLiteral("Fit window"), toolsBox), "FitRadioButton"));
    tf->addStretch(1);
    tf->addWidget(Named(new QPushButton(QStringLiteral("Close"), toolsBox), "CloseToolsButton"));
    tl->addWidget(toolsBox);
    // Both tools may be shown at once, side by side, each at its own place (the estimation at the
    // left); the user moves the divide between them.
    auto* toolsPanel = Named(new QSplitter(Qt::Horizontal, toolsPage), "ToolsPanel");
    toolsPanel->setChildrenCollapsible(false);
    PageDock::RegisterPanel(toolsPanel);
    tl->addWidget(toolsPanel, 1);
    auto* estimation = toolsBox->findChild<QCheckBox*>(QStringLiteral("EstimationRadioButton"));
    auto* fit = toolsBox->findChild<QCheckBox*>(QStringLiteral("FitRadioButton"));
    // A ticked box shows its tool, an unticked one hides it (its contents kept until "Close").
    connect(estimation, &QCheckBox::toggled, this, [this, toolsPanel, estimation](bool on) {
        if (!on) {
            if (eConvertForm_) eConvertForm_->hide();
            return;
        }
        FollowToolWindow(MainPages::ShowDocked(eConvertForm_, toolsPanel), estimation);
        toolsPanel->insertWidget(0, eConvertForm_);
    });
    connect(fit, &QCheckBox::toggled, this, [this, toolsPanel, fit](bool on) {
        if (!on) {
            if (fitForm_) fitForm_->hide();
            return;
        }
        FollowToolWindow(MainPages::ShowDocked(fitForm_, toolsPanel), fit);
    });
    connect(toolsBox->findChild<QPushButton*>(QStringLiteral("CloseToolsButton")), &QPushButton::clicked, this,
            [toolsPanel, estimation, fit] {
                CloseFormsONWinControl(toolsPanel);
                // A tool unticked before waits hidden: it closes too.
                for (QWidget* w : toolsPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (w->isHidden()) w->close();
                for (QCheckBox* b : {estimation, fit}) {
                    const QSignalBlocker block(b);
                    b->setChecked(false);
                }
            });
    PageControl1->addTab(toolsPage, QStringLiteral("Tools"));

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
    connect(LanguageComboBox, &QComboBox::activated, this, &TMainForm::LanguageComboBoxChange);

    // "Choose from database" of the three material grids.
    const std::tuple<QTableWidget*, const char*, void (TMainForm::*)()> grids[] = {
        {IndNextGrid, "MenuItem1", &TMainForm::MenuItem1Click},
        {MatNextGrid, "ChooseFromDatabase", &TMainForm::ChooseFromDatabaseClick},
        {CantNextGrid, "MenuItem2", &TMainForm::MenuItem2Click}};
    for (const auto& [grid, name, handler] : grids) {
        if (!grid) continue;
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* a = new QAction(QStringLiteral("Choose from database"), grid);
        a->setObjectName(QLatin1String(name));
        grid->addAction(a);
        connect(a, &QAction::triggered, this, handler);
    }


    // Status bar: six panels.
    const int widths[] = {420, 70, 150, 170, 200, 50};
    const char* texts[] = {"Arrangement:", "Layers: 0", "Stress", "Contact radius:", "Contact pressure", ""};
    statusPanels_[0] = statusArrangement_;
    for (int i = 0; i < 6; ++i) {
        if (!statusPanels_[std::size_t(i)]) {
            statusPanels_[std::size_t(i)] = new QLabel(statusBar());
            statusBar()->addWidget(statusPanels_[std::size_t(i)], i == 5 ? 1 : 0);
        }
        statusPanels_[std::size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[std::size_t(i)]->setText(QLatin1String(texts[i]));
        statusPanels_[std::size_t(i)]->setMinimumWidth(widths[i]);
    }
    statusBar()->removeWidget(statusArrangement_);
    statusBar()->insertWidget(0, statusArrangement_, 0);
    statusArrangement_->show();
}

QWidget* TMainForm::BuildComparisonPage()
{
    auto* page = Named(new QWidget, "ComparisonTabSheet");
    auto* h = new QHBoxLayout(page);
    auto* gridHost = Named(new QWidget(page), "GridPanel1");
    GridPanel1 = new QGridLayout(gridHost);
    GridPanel1->setContentsMargins(0, 0, 0, 0);
    auto* menu = Named(new QMenu(this), "ChartPopupMenu");
    QAction* del = menu->addAction(QStringLiteral("Delete Chart"));
    del->setObjectName(QStringLiteral("DeleteChart1"));
    connect(del, &QAction::triggered, this, &TMainForm::DeleteChart1Click);
    for (int k = 0; k < 4; ++k) {
        const QByteArray panelName = QStringLiteral("ChartPanel%1").arg(k + 1).toLatin1();
        chartPanels_[std::size_t(k)] = Panel(panelName.constData(), gridHost);
        chartDocs_[std::size_t(k)] = new Results::ChartDocument(this);
        auto* view = new Results::ChartPlotView(gridHost);
        view->setObjectName(QStringLiteral("Chart%1").arg(k + 1));
        view->setDocument(chartDocs_[std::size_t(k)]);
        // The plot keeps its mouse events to itself: its own context menu request is the one to answer.
        view->plot()->setContextMenuPolicy(Qt::CustomContextMenu);
        view->hide();
        view->installEventFilter(this);
        view->plot()->installEventFilter(this);
        view->plot()->setProperty("comparisonChart", k + 1);
        view->setProperty("comparisonChart", k + 1);
        connect(view->plot(), &QWidget::customContextMenuRequested, this, [this, k, menu](const QPoint& p) {
            ChartClick(k + 1);
            menu->exec(charts_[std::size_t(k)]->plot()->mapToGlobal(p));
        });
        charts_[std::size_t(k)] = view;
        const auto cell = MainPages::ComparisonLayout::Cell(k + 1);
        GridPanel1->addWidget(chartPanels_[std::size_t(k)], cell[0], cell[1]);
    }
    for (int i = 0; i < 2; ++i) {
        GridPanel1->setRowStretch(i, 50);
        GridPanel1->setColumnStretch(i, 50);
    }
    h->addWidget(gridHost, 1);

    auto* side = Named(new QWidget(page), "Panel6");
    auto* sl = new QVBoxLayout(side);
    sl->addWidget(Named(new QLabel(QStringLiteral("Active"), side), "Label8"));
    ActiveLabel = Named(new QLabel(ChartCaption(1), side), "ActiveLabel");
    sl->addWidget(ActiveLabel);
    HorizontalTrackBar = Named(new QSlider(Qt::Horizontal, side), "HorizontalTrackBar");
    VerticalTrackBar = Named(new QSlider(Qt::Vertical, side), "VerticalTrackBar");
    VerticalTrackBar->setInvertedAppearance(true);  // row 0 grows downwards
    for (QSlider* s : {HorizontalTrackBar, VerticalTrackBar}) {
        s->setRange(0, 100);
        s->setValue(50);
        s->setPageStep(5);
        s->setTickInterval(10);
        s->setTickPosition(QSlider::TicksBelow);
        sl->addWidget(s);
    }
    connect(HorizontalTrackBar, &QSlider::valueChanged, this, &TMainForm::HorizontalTrackBarChange);
    connect(VerticalTrackBar, &QSlider::valueChanged, this, &TMainForm::VerticalTrackBarChange);
    auto* clear = Named(new QPushButton(QStringLiteral("Clear"), side), "CloseResultsButton");
    connect(clear, &QPushButton::clicked, this, &TMainForm::ClearGraphTable);
    sl->addWidget(clear);
    sl->addStretch(1);
    h->addWidget(side);
    PlaceCharts();
    return page;
}

// ---- Page selection ----

QWidget* TMainForm::ToolPanel(int tab) const
{
    QWidget* page = PageControl2->widget(tab);
    if (!page || tab < 0 || tab >= int(std::size(ToolPanels))) return nullptr;
    return page->findChild<QWidget*>(QLatin1String(ToolPanels[tab]));
}

QWidget* TMainForm::DockedWindow(QWidget* panel)
{
    if (auto* splitter = qobject_cast<QSplitter*>(panel)) {
        for (int i = splitter->count() - 1; i >= 0; --i)
            if (QWidget* w = splitter->widget(i); w && !w->isHidden()) return w;
        return nullptr;
    }
    if (!panel || !panel->layout()) return nullptr;
    for (int i = panel->layout()->count() - 1; i >= 0; --i)
        if (QWidget* w = panel->layout()->itemAt(i)->widget(); w && !w->isHidden()) return w;
    return nullptr;
}

void TMainForm::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    if (page != ConfigPage && page != DatabasePage) TransferringData = false;
    if (page != ConfigPage) return;
    // Shown, the page fills itself (and translates itself the first time).
    MainPages::ShowDocked(configForm_, findChild<QWidget*>(QStringLiteral("ConfigurationPanel")));
}

void TMainForm::PageControl2Change()
{
    const int tab = PageControl2->currentIndex();
    // The intrinsic stresses edited on their page are calculated when the page is left.
    const std::uint64_t stresses = ModelDocument::Instance().revision(Change::IntStresses);
    if (lastTabSheet_ == 6 && tab != 6 && PromptCalc && stresses != intStressRevision_) NewCalculation();
    if (tab == 6) intStressRevision_ = stresses;
    const bool tableExisted = PageDock::Find<TSingleDataForm>() != nullptr;
    QWidget* shown = tab >= 1 ? ShowToolPage(tab) : nullptr;
    if (auto* table = tab == 1 ? qobject_cast<TSingleDataForm*>(shown) : nullptr) {
        // The single-point table: docked once, afterwards only its position view is refitted.
        if (tableExisted) table->DefineRange();
        table->FollowApplication();
    }
    lastTabSheet_ = tab;
}

// ---- Databases ----

void TMainForm::ShowDatabaseWindow(int kind)
{
    auto* panel = findChild<QWidget*>(QStringLiteral("DatabasePanel"));
    QWidget* shown = nullptr;
    switch (kind) {
    case 2: shown = MainPages::ShowDocked(materialsForm_, panel); break;
    case 3: shown = MainPages::ShowDocked(referencesForm_, panel); break;
    case 4: shown = MainPages::ShowDocked(singleCrystalsForm_, panel); break;
    default: return;
    }
    // One database in front, filling the page; the others stay open behind it with their state.
    for (QWidget* other : std::initializer_list<QWidget*>{materialsForm_, referencesForm_, singleCrystalsForm_})
        if (other && other != shown && other->parentWidget() == panel) other->hide();
    for (auto* b : findChild<QWidget*>(QStringLiteral("DBGroupBox"))->findChildren<QRadioButton*>())
        if (b->property("tag").toInt() == kind && !b->isChecked()) {
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
}

void TMainForm::DBCloseButtonClick()
{
    // Each open database is brought forward and closed, the one in front first, so that a question
    // about unsaved changes is asked where the user sees the record; a window that stays open ends
    // the operation.
    auto* panel = findChild<QWidget*>(QStringLiteral("DatabasePanel"));
    QList<QPointer<QWidget>> open;
    for (QWidget* w : std::initializer_list<QWidget*>{materialsForm_, referencesForm_, singleCrystalsForm_})
        if (w && w->parentWidget() == panel) {
            if (w->isVisible())
                open.prepend(w);
            else
                open.append(w);
        }
    for (const QPointer<QWidget>& w : open) {
        if (!w) continue;
        for (const QPointer<QWidget>& other : open)
            if (other && other != w) other->hide();
        w->show();
        if (!w->close()) return;
        QCoreApplication::processEvents();
    }
    for (auto* b : findChild<QWidget*>(QStringLiteral("DBGroupBox"))->findChildren<QRadioButton*>()) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

bool TMainForm::ChooseMaterial(Materialtyp3& target)
{
    if (!MaterialsDatabase_Available) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_MainDB, R::General_Error,
                                                     ConfigFilesUnit::MessageIcon::Error);
        return false;
    }
    PageControl1->setCurrentIndex(DatabasePage);
    QCoreApplication::processEvents();
    TransferringData = true;
    {
        auto* b = findChild<QRadioButton*>(QStringLiteral("DBMechParamRadioButton"));
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
    ShowDatabaseWindow(2);
    bool transferred = false;
    Materialtyp3 chosen;
    if (TMaterialsForm* materials = materialsForm_) {
        // A nested loop that ends on the transfer, when the window goes or the page is left.
        QEventLoop loop;
        connect(materials, &TMaterialsForm::TransferFinished, &loop, [&](bool ok, const Materialtyp3& m) {
            transferred = ok;
            chosen = m;
            loop.quit();
        });
        connect(materials, &QObject::destroyed, &loop, &QEventLoop::quit);
        connect(PageControl1, &QTabWidget::currentChanged, &loop, [&loop, this] {
            if (!TransferringData) loop.quit();
        });
        materials->BeginTransfer();
        if (TransferringData) loop.exec();
    }
    TransferringData = false;
    if (transferred) target = chosen;
    return transferred;
}

void TMainForm::MenuItem1Click()
{
    Materialtyp3 m;
    // The calculation follows the edit, when the page is back (the material as a whole).
    const bool chosen = ChooseMaterial(m);
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(CalculationPage);
    }
    if (!chosen) return;
    const ModelDocument::Edit edit(MaterialChanges());
    Ind = m;
    SetCells();
    ContactFollowsMaterials();
}

void TMainForm::ChooseFromDatabaseClick()
{
    const int row = MatNextGrid->currentRow();
    Materialtyp3 m;
    const bool chosen = ChooseMaterial(m);
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(CalculationPage);
    }
    if (!chosen || row < 0 || row > 3 || std::size_t(row) >= Mat.size()) return;
    const ModelDocument::Edit edit(MaterialChanges());
    Mat[std::size_t(row)] = m;
    SetCells();
    ContactFollowsMaterials();
}

void TMainForm::MenuItem2Click()
{
    const int row = CantNextGrid->currentRow();
    Materialtyp3 m;
    const bool chosen = ChooseMaterial(m);
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(CalculationPage);
    }
    if (!chosen || row < 0 || row > 7 || std::size_t(row) >= Mat.size()) return;
    const ModelDocument::Edit edit(MaterialChanges());  // the cantilever's inputs start no calculation
    Mat[std::size_t(row)] = m;
    CantileverSetCells();
}

// ---- Comparison charts ----

const Results::ChartModel& TMainForm::ComparisonChart(int chart) const
{
    return chartDocs_[std::size_t(std::clamp(chart, 1, 4) - 1)]->model();
}

void TMainForm::PlaceCharts()
{
    for (int k = 1; k <= 4; ++k) {
        auto* view = charts_[std::size_t(k - 1)];
        QWidget* panel = chartPanels_[std::size_t(comparison_.Position(k) - 1)];
        if (view->parentWidget() != panel) {
            view->setParent(panel);
            panel->layout()->addWidget(view);
        }
        view->setVisible(comparison_.Visible(k));
        view->update();
    }
}

void TMainForm::CopyGraphToPanel(const Results::ChartModel& source)
{
    const int target = comparison_.GraphNumber();
    chartDocs_[std::size_t(target - 1)]->setModel(MainPages::ComparisonCopy(source));
    comparison_.Copy();
    PlaceCharts();
}

void TMainForm::ChartClick(int chart)
{
    if (chart < 1 || chart > 4) return;
    const QString caption = ChartCaption(chart);
    TChartRegistry::Register(caption, chartDocs_[std::size_t(chart - 1)], charts_[std::size_t(chart - 1)]);
    comparison_.Activate(chart);
    ActiveLabel->setText(caption);
}

QString TMainForm::ChartCaption(int chart) { return R::Main_Chart + u' ' + QString::number(chart); }

void TMainForm::FollowChartCaption()
{
    const int chart = comparison_.ActiveChart();
    // Before a chart is clicked the label names the first.
    ActiveLabel->setText(ChartCaption(std::clamp(chart, 1, 4)));
    if (chart < 1 || chart > 4) return;
    // The graph commander names the comparison chart it acts on in the language shown.
    const auto k = std::size_t(chart - 1);
    if (TChartRegistry::Instance().chart() == chartDocs_[k])
        TChartRegistry::Register(ChartCaption(chart), chartDocs_[k], charts_[k]);
}

void TMainForm::DeleteChart1Click()
{
    if (comparison_.DeleteActive()) PlaceCharts();
}

void TMainForm::ClearGraphTable()
{
    comparison_.Clear();
    PlaceCharts();
}

void TMainForm::HorizontalTrackBarChange(int position)
{
    GridPanel1->setColumnStretch(0, position);
    GridPanel1->setColumnStretch(1, 100 - position);
}

void TMainForm::VerticalTrackBarChange(int position)
{
    GridPanel1->setRowStretch(0, position);
    GridPanel1->setRowStretch(1, 100 - position);
}

// ---- Status bar, language, help, print ----

void TMainForm::SetStatusBar()
{
    const bool cantilever = geo == geCantilever;
    if (cantilever) SetArrangementString();  // the coatings of the cantilever page as they are now
    // The contact radius and pressure of the calculation context: those the graph and the table use.
    const QString& stressName = StressName[std::min<std::size_t>(stress, 25)];
    const Paramtyp par = cantilever ? Par : Results::ContactLoadCase(CurrentModel());
    QStringList t = MainPages::StatusBarTexts(Arrangement, schichten, stressName, par.ak, par.pm, BasicUnits,
                                              LocalFormat.DecimalSeparator);
    // The cantilever has no quantity shown, no contact radius and no contact pressure; a point
    // force has no contact area, so neither a contact radius nor a contact pressure.
    for (int i = 2; cantilever && i < t.size(); ++i) t[i].clear();
    for (int i = 3; geo == gePoint && i < t.size(); ++i) t[i].clear();
    for (int i = 0; i < t.size(); ++i) statusPanels_[std::size_t(i)]->setText(t[i]);
}

void TMainForm::LanguageComboBoxChange(int index)
{
    if (index == ProgramLanguage || index < 0) return;
    // No model value changes: no calculation starts. Every open window, this one too, is told
    // once through its subscription and translates itself.
    changingLanguage_ = true;
    LanguageComboBox->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgramLanguage = std::uint8_t(index);
    const bool loaded = R::LoadResourceStringsFromDB(ProgramLanguage);
    if (!loaded) {
        // English is in force; nothing is translated or saved.
        ProgramLanguage = 0;
        LanguageComboBox->setCurrentIndex(ProgramLanguage);
    }
    ConfigFilesUnit::RememberResultTexts(ProgramLanguage);
    if (loaded) {
        ConfigFilesUnit::WriteParamsToIniFile();
        SetStressNameAndSybol(KoordinateType);
        ApplicationState::Instance().announceLanguage();
    }
    languageOfSettings_ = ProgramLanguage;
    LanguageComboBox->setEnabled(true);
    QApplication::restoreOverrideCursor();
    changingLanguage_ = false;
}

void TMainForm::Retranslate()
{
    // The window's own texts: those of the language table, then those it writes itself (load
    // labels, grid texts, the thickness header, the displacement captions, the mode's button).
    R::SetLanguageDFM(this, ProgramLanguage);
    FillFields();
    SetStressButtonCaptions(KoordinateType);
    SetStressDefButtons();
    SetArrangementString();
    SetStatusBar();
    FollowChartCaption();
}

void TMainForm::HelpSpeedButtonClick()
{
    // Without a viewer the user learns where the manual is, to open it by other means.
    if (!MainPages::OpenHelp(programDir_, ProgramLanguage))
        ConfigFilesUnit::CurrentFileUi().ShowMessage(MainPages::HelpFailureMessage(programDir_, ProgramLanguage),
                                                     R::General_Information, ConfigFilesUnit::MessageIcon::Information);
}

bool TMainForm::PrintActivePage(QPrinter& printer)
{
    QWidget* window = nullptr;
    switch (PageControl1->currentIndex()) {
    case CalculationPage: {
        const int tab = PageControl2->currentIndex();
        // The window in the tab's panel, or one docked into the tab itself.
        window = DockedWindow(ToolPanel(tab));
        if (!window) window = DockedWindow(PageControl2->widget(tab));
        break;
    }
    case ConfigPage: window = configForm_; break;
    case ToolsPage: {
        // The estimation when it is ticked, then the fit window when it is ticked, a page each.
        QList<QWidget*> tools;
        if (findChild<QCheckBox*>(QStringLiteral("EstimationRadioButton"))->isChecked()) tools << eConvertForm_;
        if (findChild<QCheckBox*>(QStringLiteral("FitRadioButton"))->isChecked()) tools << fitForm_;
        return MainPages::PrintWindows(tools, printer);
    }
    default: break;
    }
    return MainPages::PrintWindows({window}, printer);
}

void TMainForm::PrintSpeedButtonClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintActivePage(printer);
}
