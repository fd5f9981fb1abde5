// The tool pages of the main window: the critical-load, optimisation, cantilever, profile and intrinsic-stress
// windows are created when their page is first shown and docked into it; their runs use the progress window.
// The graph commander, the comparison window and the curve-fit window of the tools page are bound here too.

#include "Main.h"

#include "ChartRegistry.h"
#include "FileUi.h"
#include "ModelDocument.h"
#include "PageDock.h"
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

// The graph commander: created hidden with the main window (closing it only hides it).
GraphCommander::TCommanderForm* Commander(QWidget* owner)
{
    if (!GraphCommander::CommanderForm) GraphCommander::CommanderForm = new GraphCommander::TCommanderForm(owner);
    return GraphCommander::CommanderForm;
}

// The curve-fit window as the user reaches it: the tools page with "Fit window" chosen, which
// docks the window (created when missing) into the tool panel.
void ShowFitWindow(TMainForm& main)
{
    auto* pages = main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* page = main.findChild<QWidget*>(QStringLiteral("ToolsTabSheet"));
    auto* fit = main.findChild<QCheckBox*>(QStringLiteral("FitRadioButton"));
    auto* panel = main.findChild<QWidget*>(QStringLiteral("ToolsPanel"));
    if (!pages || !page || !fit || !panel) return;
    pages->setCurrentWidget(page);
    if (fit->isChecked())
        MainPages::ShowDocked(FitForm, panel);
    else
        fit->setChecked(true);
}

}  // namespace

void TMainForm::InstallToolPages()
{
    Commander(this);
    // A window that hands a curve on asks for the fit window by name.
    connect(&PageDock::Requests::Instance(), &PageDock::Requests::showAsked, this, [this](const QString& window) {
        if (window == QLatin1String("FitForm")) ShowFitWindow(*this);
    });
    // The copy-to-comparison buttons of every chart fill the comparison window.
    connect(&TChartRegistry::Instance(), &TChartRegistry::compareAsked, this, [](QObject* chart, const QString&) {
        if (auto* document = qobject_cast<Results::ChartDocument*>(chart)) CopyToCompareWindow(document->model());
    });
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
