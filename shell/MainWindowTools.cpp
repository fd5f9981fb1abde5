// The tool pages of the main window: the critical-load, optimisation, cantilever, profile and intrinsic-stress
// windows are created when their page is first shown and docked into it; their runs use the progress window.
// The graph commander, the comparison window and the curve-fit window of the tools page are bound here too.

#include "Main.h"
#include "RunningInfo.h"

#include "ChartRegistry.h"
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
        MainPages::ShowDocked(FitForm, panel);
    else
        fit->setChecked(true);
    return FitForm;
}

}  // namespace

void TMainForm::InstallToolPages()
{
    Commander(this);
    TCompareGraph::fitWindow = ChooseFitWindow;
    // The copy buttons of the tool charts and of the graph window fill the next comparison panel.
    connect(&TChartRegistry::Instance(), &TChartRegistry::copyToPanelAsked, this, [this](QObject* chart) {
        if (auto* document = qobject_cast<Results::ChartDocument*>(chart)) CopyGraphToPanel(document->model());
    });
}

void TMainForm::ShowCommander()
{
    GraphCommander::TCommanderForm* c = Commander(this);
    c->show();
    c->raise();
}

QWidget* TMainForm::ShowToolPage(int tab)
{
    QWidget* panel = ToolPanel(tab);
    if (!panel) return nullptr;
    switch (tab) {
    case 0:  // the graph window lives as long as the main window: it is made once, at the first showing
        MainPages::DockInto(GraphForm, panel);
        return GraphForm;
    case 1: return MainPages::ShowDocked(SingleData::SingleDataForm, panel);
    case 2: return MainPages::ShowDocked(CritForm, panel);
    case 3: return MainPages::ShowDocked(OptimForm, panel);
    case 4: return MainPages::ShowDocked(CantileverForm, panel);
    case 5: return MainPages::ShowDocked(Profile::ProfileForm, panel);
    case 6: return MainPages::ShowDocked(IntStressForm, panel);
    default: return nullptr;
    }
}

bool TMainForm::ToolSearchRunning() { return (CritForm && CritForm->berechne) || (OptimForm && OptimForm->running()); }
