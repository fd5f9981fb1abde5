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
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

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
    commander_->show();  // translated when shown: its width is known from then on
    commander_->raise();
    if (!commanderPlaced_) {
        // First shown at the top of the screen, towards the right of this window and 150 pixels
        // short of its right edge: over the title and menu bar, clear of the pages' controls.
        commanderPlaced_ = true;
        commander_->adjustSize();
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        const int left = frameGeometry().left() + width() - commander_->width() - 150;
        commander_->move(std::clamp(left, free.left(), std::max(free.left(), free.right() - commander_->width())),
                         free.top() + 1);
    }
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
