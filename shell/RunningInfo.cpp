/*
 * Keeps a small cancel window on screen during a long run and tells the run when to stop. The run
 * calls Begin, then Poll repeatedly, and End when done; Poll handles waiting events, so a click
 * can set Stop. One window is shared through RunningInfoForm, which becomes null once the closed
 * window is deleted.
 */
#include "RunningInfo.h"

#include "FormTranslation.h"
#include "Parameter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

QPointer<TRunningInfoForm> RunningInfoForm;

TRunningInfoForm::TRunningInfoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RunningInfoForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calculation running - please wait!"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(4, 1, 243, 31);
    connect(CancelButton, &QPushButton::clicked, this, [this] { Stop = true; });
    setFixedWidth(249);
}

void TRunningInfoForm::Present(bool withbutton)
{
    // Begin may reuse an open window, whose earlier stop request must not end the new run.
    Stop = false;
    CancelButton->setVisible(withbutton);
    // The button ends at 1 + 31 = 32, so 36 holds it; without it, little more than the title bar
    // remains.
    setFixedHeight(withbutton ? 36 : 1);
    show();
    raise();
}

void TRunningInfoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
}

void TRunningInfoForm::closeEvent(QCloseEvent* e)
{
    Stop = true;
    e->accept();  // not QDialog's: its reject() would keep the window open
}

void TRunningInfoForm::reject()
{
    // Escape: cancel the run, as the button does; the loop closes the window.
    Stop = true;
}

namespace RunningInfo {

TRunningInfoForm* Begin(QWidget* owner)
{
    if (!RunningInfoForm) RunningInfoForm = new TRunningInfoForm(owner);
    RunningInfoForm->Present(true);
    return RunningInfoForm;
}

bool Poll()
{
    // Handling events may delete the window, so a guarded local copy is tested afterwards; with no
    // window at all, the answer is also true.
    QPointer<TRunningInfoForm> form = RunningInfoForm;
    QApplication::processEvents();
    // A window closed meanwhile asked to stop before it went.
    if (form.isNull()) return true;
    return form->Stop;
}

void End()
{
    if (RunningInfoForm) RunningInfoForm->close();
}

}  // namespace RunningInfo
