#include "JobManager.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace Tensoria {

namespace {

std::mutex holdMutex;
std::condition_variable holdGone;
int holds = 0;

// The start of a job's work while a hold lives: until the holds have gone or the job is stopped
// (polled, as Stop signals nothing), at most a minute.
void WaitWhileHeld(const Feedback& feedback)
{
    std::unique_lock lock(holdMutex);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (holds > 0 && !feedback.isCanceled() && std::chrono::steady_clock::now() < end)
        holdGone.wait_for(lock, std::chrono::milliseconds(5));
}

}  // namespace

JobHold::JobHold()
{
    const std::lock_guard lock(holdMutex);
    ++holds;
}

JobHold::~JobHold()
{
    {
        const std::lock_guard lock(holdMutex);
        --holds;
    }
    holdGone.notify_all();
}

Job::Job(JobSpec spec) : spec_(std::move(spec)), receiver_(spec_.receiver) {}

JobManager& JobManager::Instance()
{
    static JobManager* manager = new JobManager;  // lives as long as the program
    return *manager;
}

JobManager::Answer JobManager::submit(JobSpec spec)
{
    const auto isRun = [](const std::shared_ptr<Job>& j) { return j->role() == JobRole::Run; };
    if (spec.role == JobRole::Run &&
        ((current_ && isRun(current_)) || std::any_of(waiting_.begin(), waiting_.end(), isRun)))
        return Answer::Refused;
    if (spec.role == JobRole::Calculation && waiting(spec.receiver, JobRole::Calculation))
        return Answer::Waiting;  // the one waiting reads the model when its turn comes
    auto job = std::make_shared<Job>(std::move(spec));
    if (current_ || !waiting_.empty() || starting_) {
        waiting_.push_back(std::move(job));
        return Answer::Waiting;
    }
    // A job asked for while this one is prepared waits; it starts here when this one finds nothing.
    starting_ = true;
    const bool started = launch(job);
    starting_ = false;
    if (!current_) startNext();
    return started ? Answer::Started : Answer::Nothing;
}

bool JobManager::busy(const QObject* receiver) const
{
    if (current_ && current_->receiver() == receiver) return true;
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [receiver](const std::shared_ptr<Job>& j) { return j->receiver() == receiver; });
}

Job* JobManager::running(const QObject* receiver) const
{
    if (!current_ || (receiver && current_->receiver() != receiver)) return nullptr;
    return current_.get();
}

bool JobManager::waiting(const QObject* receiver, JobRole role) const
{
    return std::any_of(waiting_.begin(), waiting_.end(), [receiver, role](const std::shared_ptr<Job>& j) {
        return j->receiver() == receiver && j->role() == role;
    });
}

void JobManager::cancel(const QObject* receiver)
{
    if (Job* j = running(receiver)) j->cancel();
}

void JobManager::cancelAndWait(const QObject* receiver)
{
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [receiver](const std::shared_ptr<Job>& j) { return j->receiver() == receiver; }),
                   waiting_.end());
    if (current_ && current_->receiver() == receiver) {
        const std::shared_ptr<Job> job = std::move(current_);
        job->cancel();
        if (job->thread_.joinable()) job->thread_.join();
        emit finished(job->name());
        // The next job starts from the event loop, not from inside a window's destructor.
        QMetaObject::invokeMethod(this, [this] { startNext(); }, Qt::QueuedConnection);
    }
}

bool JobManager::launch(const std::shared_ptr<Job>& job)
{
    if (job->spec_.receiver && !job->receiver_) return false;  // its window has gone
    if (job->spec_.prepare && !job->spec_.prepare(*job)) return false;
    current_ = job;
    emit started(job->name());
    if (current_ != job) return true;  // stopped and taken by its window's end meanwhile
    std::weak_ptr<Job> weak = job;
    Job* j = job.get();
    j->thread_ = std::thread([this, j, weak] {
        WaitWhileHeld(j->feedback_);
        try {
            if (j->spec_.work) j->spec_.work(j->feedback_);
        } catch (...) {
            j->failed_ = true;
        }
        QEvent* notice = nullptr;
        {
            // Made under the lock that the window thread takes before it reads the notice.
            const std::lock_guard lock(endedMutex_);
            ended_.push_back(weak);
            notice = new QEvent(kEndedEvent);
        }
        QCoreApplication::postEvent(this, notice);
    });
    return true;
}

bool JobManager::event(QEvent* e)
{
    std::vector<std::weak_ptr<Job>> ended;
    bool notice = false;
    {
        // A notice is made under this lock on its job's thread and read here only under it, so the
        // reading follows the making also for a checker that does not see inside Qt's event queue.
        const std::lock_guard lock(endedMutex_);
        notice = e->type() == kEndedEvent;
        if (notice) ended.swap(ended_);
    }
    if (!notice) return QObject::event(e);
    for (const std::weak_ptr<Job>& weak : ended)
        if (std::shared_ptr<Job> job = weak.lock()) end(job);
    return true;
}

void JobManager::end(const std::shared_ptr<Job>& job)
{
    if (current_ != job) return;  // its window went and took it meanwhile
    if (job->thread_.joinable()) job->thread_.join();
    current_.reset();
    emit finished(job->name());
    if (job->spec_.done && (!job->spec_.receiver || job->receiver_)) job->spec_.done(*job);
    startNext();
}

void JobManager::startNext()
{
    if (starting_) return;
    starting_ = true;
    // Each waiting job is prepared once: one that finds nothing to run is dropped.
    while (!current_ && !waiting_.empty()) {
        std::shared_ptr<Job> next = std::move(waiting_.front());
        waiting_.pop_front();
        launch(next);
    }
    starting_ = false;
}

}  // namespace Tensoria
