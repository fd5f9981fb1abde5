// The tool pages of the main window: the critical-load, optimisation, cantilever, profile and intrinsic-stress
// windows are created when their page is first shown and docked into it; their runs use the progress window.
// The graph commander, the comparison window and the curve-fit window of the tools page are bound here too.

#include "Main.h"
#include "RunningInfo.h"

#include "FileUi.h"
#include "ModelDocument.h"
#include "RessourceStringUnit.h"

#include "CantileverForm.h"
#include "ChartModel.h"
#include "ChartWindowFrame.h"
#include "Compare2D.h"
#include "CritForm.h"
#include "FitFormular.h"
#include "GraphCommander.h"
#include "GraphWindow.h"
#include "IntStressForm.h"
#include "OptimForm.h"
#include "ProfileForm.h"
#include "SingleData.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The progress window of a tool run: Cancel (or closing it) asks this run to stop. While another
// run holds the window the tool run is refused: it stops at once and the user is told why.
void PresentProgress(bool show, Tensoria::Feedback* feedback)
{
    if (!show) {
        if (RunningInfo::Holder() == feedback) {
            RunningInfo::Release(feedback);
            Parameter::ModelDocument::Instance().announceRun(QStringLiteral("tool"), false);
        }
        return;
    }
    if (!RunningInfo::Acquire(feedback, [feedback] { feedback->cancel(); })) {
        feedback->cancel();
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_CalcRunning, QString(),
                                                     ConfigFilesUnit::MessageIcon::Warning);
        return;
    }
    Parameter::ModelDocument::Instance().announceRun(QStringLiteral("tool"), true);
    RunningInfo::Present(feedback, MainForm);
}

template <class Form, class Instance> void Dock(QWidget* page, const Instance& instance)
{
    if (instance || !page) return;
    auto* f = new Form(page);
    f->setWindowFlags(Qt::Widget);
    if (!page->layout()) new QVBoxLayout(page);
    page->layout()->addWidget(f);
    f->show();
}

// The graph commander: created hidden with the main window (closing it only hides it); its copy
// action hands any chart to the comparison window.
GraphCommander::TCommanderForm* Commander(QWidget* owner)
{
    if (!GraphCommander::CommanderForm) {
        GraphCommander::CommanderForm = new GraphCommander::TCommanderForm(owner);
        ConnectCompareWindow(*GraphCommander::CommanderForm);
    }
    return GraphCommander::CommanderForm;
}

// The curve-fit window for a curve of the comparison window: the tools page with "Fit window"
// chosen, which docks the window (created when missing) into the tool panel.
TFitForm* ChooseFitWindow()
{
    if (!MainForm) return nullptr;
    auto* pages = MainForm->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* page = MainForm->findChild<QWidget*>(QStringLiteral("ToolsTabSheet"));
    auto* fit = MainForm->findChild<QCheckBox*>(QStringLiteral("FitRadioButton"));
    auto* panel = MainForm->findChild<QWidget*>(QStringLiteral("ToolsPanel"));
    if (!pages || !page || !fit || !panel) return nullptr;
    pages->setCurrentWidget(page);
    if (fit->isChecked())
        MainPages::DockInto(TMainForm::FitWindow(panel), panel);
    else
        fit->setChecked(true);
    return FitForm;
}

}  // namespace

void TMainForm::InstallToolPages()
{
    Commander(this);
    CommanderWindow = [] {
        GraphCommander::TCommanderForm* c = Commander(MainForm);
        c->show();
        c->raise();
    };
    CompareWindow = [] { ShowCompareGraph(); };
    FitWindow = [](QWidget* panel) { return MainPages::ShowDocked(FitForm, panel); };
    TCompareGraph::fitWindow = ChooseFitWindow;
    TCritForm::presentProgress = PresentProgress;
    TOptimForm::presentProgress = PresentProgress;
    TCantileverForm::filling = [] { return MainForm && !MainForm->AllowUpdate; };
    // The cantilever's table line goes to the single-point table, created on the data page when missing.
    TCantileverForm::ensureTable = [] {
        if (SingleData::SingleDataForm || !MainForm) return;
        auto* page = MainForm->findChild<QWidget*>(QStringLiteral("DataTabSheet"));
        auto* f = new TSingleDataForm(page);
        f->setWindowFlags(Qt::Widget);
        if (page) {
            if (!page->layout()) new QVBoxLayout(page);
            page->layout()->addWidget(f);
        }
        f->SetGrid();
        f->show();
    };
    // The graph window's extrema and cursor rows go to the same table page.
    TGraphForm::ensureTable = TCantileverForm::ensureTable;
    TCantileverForm::setResultCells = [](int line) {
        if (SingleData::SingleDataForm) SingleData::SingleDataForm->SetResultCells(line);
    };
    TProfileForm::mainFriction = [] { return Parameter::Par.my; };
    // The copy buttons of the tool charts and of the graph window fill the next comparison panel.
    Tools::ChartFrameHooks::copyGraphToPanel = [](Results::ChartDocument* chart) {
        if (MainForm && chart) MainForm->CopyGraphToPanel(chart->model());
    };
    TGraphForm::CopyGraphToPanel = Tools::ChartFrameHooks::copyGraphToPanel;
    auto* pages = findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    if (!pages) return;
    connect(pages, &QTabWidget::currentChanged, this, [pages](int index) {
        QWidget* page = pages->widget(index);
        if (!page) return;
        const QString name = page->objectName();
        const auto panel = [page](const char* panelName) {
            QWidget* p = page->findChild<QWidget*>(QLatin1String(panelName));
            return p ? p : page;
        };
        if (name == QLatin1String("CapacityTabSheet")) Dock<TCritForm>(page, CritForm);
        if (name == QLatin1String("OptimizationTabSheet")) Dock<TOptimForm>(page, OptimForm);
        if (name == QLatin1String("CCalcTabSheet")) Dock<TCantileverForm>(panel("CantileverPanel"), CantileverForm);
        if (name == QLatin1String("SurfaceTabSheet")) Dock<TProfileForm>(panel("SurfacePanel"), Profile::ProfileForm);
        if (name == QLatin1String("IntStressTabSheet")) Dock<TIntStressForm>(panel("IntStressPanel"), IntStressForm);
    });
}

bool TMainForm::ToolSearchRunning() { return (CritForm && CritForm->berechne) || (OptimForm && OptimForm->running()); }
