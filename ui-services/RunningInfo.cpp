#include "RunningInfo.h"

#include "FormTranslation.h"
#include "JobManager.h"
#include "Parameter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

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
    connect(CancelButton, &QPushButton::clicked, this, &TRunningInfoForm::cancelRequested);
    setFixedWidth(249);
}

void TRunningInfoForm::Present(bool withbutton)
{
    CancelButton->setVisible(withbutton);
    setFixedHeight(withbutton ? 36 : 1);
    show();
    raise();
}

void TRunningInfoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
    if (!caption_.isEmpty()) setWindowTitle(caption_);
    FitWidth();
}

void TRunningInfoForm::SetCaption(const QString& caption)
{
    caption_ = caption;
    setWindowTitle(caption);
    FitWidth();
}

void TRunningInfoForm::FitWidth()
{
    // The title bar shows the caption whole (in bold, beside the bar's own room): the window is
    // as wide as that needs, and the button fills it.
    const int width = std::max(249, RessourceStringUnit::TitleBarWidth(this));
    setFixedWidth(width);
    CancelButton->setGeometry(4, 1, width - 6, 31);
}

void TRunningInfoForm::closeEvent(QCloseEvent* e)
{
    emit cancelRequested();
    e->accept();  // not QDialog's: its reject() would keep the window open
}

void TRunningInfoForm::reject()
{
    // Escape: cancel the run, as the button does; the run's end closes the window.
    emit cancelRequested();
}

namespace RunningInfo {

namespace {

// Follows the job manager: one job at a time runs, so the window belongs to the running job. A
// generation counts the starts and ends of jobs: a delay or a Cancel from an earlier job's time
// reaches no later job.
class Follower : public QObject {
public:
    Follower()
    {
        Tensoria::JobManager& jobs = Tensoria::JobManager::Instance();
        connect(&jobs, &Tensoria::JobManager::started, this, [this] { jobStarted(); });
        connect(&jobs, &Tensoria::JobManager::finished, this, [this] { jobEnded(); });
    }

    QPointer<QWidget> owner;
    std::function<void(bool)> hold;
    QPointer<TRunningInfoForm> window;  ///< the progress window, made on first use

private:
    void jobStarted()
    {
        const Tensoria::Job* job = Tensoria::JobManager::Instance().running();
        if (!job) return;
        const quint64 generation = ++generation_;
        const bool holds = job->holdsInputs();
        if (job->progressDelayMs() <= 0) {
            present(holds);
            return;
        }
        QTimer::singleShot(job->progressDelayMs(), this, [this, generation, holds] {
            if (generation == generation_) present(holds);
        });
    }
    void jobEnded()
    {
        ++generation_;
        if (!shown_) return;
        shown_ = false;
        disconnect(button_);
        disconnect(closed_);
        close();
        if (held_ && owner && hold) hold(false);
        held_ = false;
    }
    void present(bool holds)
    {
        TRunningInfoForm* form = open();
        if (const Tensoria::Job* job = Tensoria::JobManager::Instance().running();
            job && !job->progressCaption().isEmpty())
            form->SetCaption(job->progressCaption());
        shown_ = true;
        const quint64 generation = generation_;
        const auto cancel = [this, generation] {
            if (generation != generation_) return;
            if (Tensoria::Job* job = Tensoria::JobManager::Instance().running()) job->cancel();
        };
        disconnect(button_);
        disconnect(closed_);
        button_ = connect(form, &TRunningInfoForm::cancelRequested, this, cancel);
        closed_ = connect(form, &QObject::destroyed, this, cancel);
        if (holds && owner && hold) {
            held_ = true;
            hold(true);
        }
    }

    // The progress window, made when missing (owned by the owner), presented with Cancel.
    TRunningInfoForm* open()
    {
        if (!window) window = new TRunningInfoForm(owner);
        window->Present(true);
        return window;
    }
    // The closed window goes later (it is deleted on close): the next job gets a window of its
    // own, so that this one's going reaches no later job.
    void close()
    {
        if (TRunningInfoForm* closing = window) {
            window = nullptr;
            closing->close();
        }
    }

    quint64 generation_ = 0;
    bool shown_ = false, held_ = false;
    QMetaObject::Connection button_, closed_;
};

Follower& TheFollower()
{
    static Follower* follower = new Follower;  // lives as long as the program
    return *follower;
}

}  // namespace

void FollowJobs(QWidget* owner, std::function<void(bool)> hold)
{
    Follower& f = TheFollower();
    f.owner = owner;
    f.hold = std::move(hold);
}

TRunningInfoForm* Window() { return TheFollower().window; }

}  // namespace RunningInfo
