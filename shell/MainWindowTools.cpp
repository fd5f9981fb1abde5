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

// The curve-fit window as the user reaches it: the tools page with "Fit window" chosen, which
// docks the window (created when missing) into the tool panel.
void ShowFitWindow(TMainForm& main, QPointer<TFitForm>& fitForm)
{
    auto* pages = main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* page = main.findChild<QWidget*>(QStringLiteral("ToolsTabSheet"));
    auto* fit = main.findChild<QCheckBox*>(QStringLiteral("FitRadioButton"));
    auto* panel = main.findChild<QWidget*>(QStringLiteral("ToolsPanel"));
    if (!pages || !page || !fit || !panel) return;
    pages->setCurrentWidget(page);
    if (fit->isChecked())
        MainPages::ShowDocked(fitForm, panel);
    else
        fit->setChecked(true);
}

}  // namespace

void TMainForm::InstallToolPages()
{
    // The graph commander: created hidden with the main window (closing it only hides it).
    commander_ = new GraphCommander::TCommanderForm(this);
    // A window that hands a curve on asks for the fit window by its type.
    connect(&PageDock::Requests::Instance(), &PageDock::Requests::showAsked, this, [this](const QMetaObject* type) {
        if (type == &TFitForm::staticMetaObject) ShowFitWindow(*this, fitForm_);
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
    commander_->show();
    commander_->raise();
}

QWidget* TMainForm::ShowToolPage(int tab)
{
    QWidget* panel = ToolPanel(tab);
    if (!panel) return nullptr;
    switch (tab) {
    case 0:  // the graph window lives as long as the main window: it is made once, at the first showing
        MainPages::DockInto(graphForm_, panel);
        return graphForm_;
    case 1: {  // the graph window's rows may have made the table already
        QPointer<TSingleDataForm> table = PageDock::Find<TSingleDataForm>();
        return MainPages::ShowDocked(table, panel);
    }
    case 2: return MainPages::ShowDocked(critForm_, panel);
    case 3: return MainPages::ShowDocked(optimForm_, panel);
    case 4: return MainPages::ShowDocked(cantileverForm_, panel);
    case 5: return MainPages::ShowDocked(profileForm_, panel);
    case 6: return MainPages::ShowDocked(intStressForm_, panel);
    default: return nullptr;
    }
}
