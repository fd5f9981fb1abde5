#include "RunningInfo.h"

#include "FormTranslation.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "Status.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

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
    Stop = false;
    CancelButton->setVisible(withbutton);
    setFixedHeight(withbutton ? 36 : 1);
    show();
    raise();
}

void TRunningInfoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
    // The title bar shows the caption whole (in bold, beside the bar's own room): the window is
    // as wide as that needs, and the button fills it.
    const int width = std::max(249, RessourceStringUnit::TitleBarWidth(this));
    setFixedWidth(width);
    CancelButton->setGeometry(4, 1, width - 6, 31);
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

namespace {

struct Owner {
    const void* holder = nullptr;
    std::function<void()> cancel;
    QMetaObject::Connection button, closed;
};
Owner& TheOwner()
{
    static Owner owner;
    return owner;
}

}  // namespace

bool Acquire(const void* holder, std::function<void()> cancel)
{
    Owner& o = TheOwner();
    if (o.holder && o.holder != holder) return false;
    o.holder = holder;
    o.cancel = std::move(cancel);
    return true;
}

TRunningInfoForm* Present(const void* holder, QWidget* owner)
{
    Owner& o = TheOwner();
    if (!holder || o.holder != holder) return nullptr;
    TRunningInfoForm* form = Begin(owner);
    QObject::disconnect(o.button);
    QObject::disconnect(o.closed);
    // Cancel and closing reach the holder that is current when they happen, and only it.
    const auto cancel = [holder] {
        Owner& now = TheOwner();
        if (now.holder == holder && now.cancel) now.cancel();
    };
    o.button = QObject::connect(form->CancelButton, &QPushButton::clicked, cancel);
    o.closed = QObject::connect(form, &QObject::destroyed, cancel);
    return form;
}

void Release(const void* holder)
{
    Owner& o = TheOwner();
    if (!holder || o.holder != holder) return;
    QObject::disconnect(o.button);
    QObject::disconnect(o.closed);
    o = Owner{};
    End();
}

const void* Holder() { return TheOwner().holder; }

bool StartRun(Tensoria::Feedback* feedback, QWidget* owner, const QString& what)
{
    if (!feedback || !Acquire(feedback, [feedback] { feedback->cancel(); })) return false;
    Parameter::ModelDocument::Instance().announceRun(what, true);
    Present(feedback, owner);
    return true;
}

void EndRun(Tensoria::Feedback* feedback, const QString& what)
{
    if (!feedback || Holder() != feedback) return;
    Release(feedback);
    Parameter::ModelDocument::Instance().announceRun(what, false);
}

TRunningInfoForm* Begin(QWidget* owner)
{
    if (!RunningInfoForm) RunningInfoForm = new TRunningInfoForm(owner);
    RunningInfoForm->Present(true);
    return RunningInfoForm;
}

bool Poll()
{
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
