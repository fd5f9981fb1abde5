#pragma once

// The one way to run long work. A job's work runs on a thread of its own (its items on the shared
// worker pool), reports progress and polls Stop through the job's feedback, and its end is handed
// back on the window thread. The manager runs one job at a time and is the program's one answer to
// "is something running": a calculation asked for meanwhile waits its turn; a run that the user
// starts waits behind calculations and is refused while another run goes on or waits. Stop reaches
// only the job it is given to. Qt Core only.

#include "Status.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tensoria {

/// How a job meets the others.
enum class JobRole {
    Calculation,  ///< the graph's recalculation: waits behind any job; a second one of its window is the same
    Run,          ///< a run the user starts (a tool, a search, a fit): refused while another run goes on or waits
};

class Job;

/// What a job is and does.
struct JobSpec {
    QString name;  ///< what runs: "graph", "critical load", "force search", ...
    JobRole role = JobRole::Run;
    QObject* receiver = nullptr;  ///< the window: prepare and done are called only while it lives
    /// Window thread, when the job's turn comes: takes the snapshot the work runs on. False: nothing
    /// to run (the job ends without work and without done).
    std::function<bool(Job&)> prepare;
    /// Worker thread: the work, polling the job's feedback.
    std::function<void(Feedback&)> work;
    /// Window thread, after the work (finished or stopped): shows the result.
    std::function<void(Job&)> done;
    int progressDelayMs = 0;   ///< the progress window shows once the run has lasted this long
    bool holdsInputs = false;  ///< the model's inputs wait while its progress window shows
    QString progressCaption;   ///< what the progress window says runs (empty: a calculation)
};

/// One long run.
class Job {
public:
    explicit Job(JobSpec spec);
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    const QString& name() const { return spec_.name; }
    JobRole role() const { return spec_.role; }
    const QObject* receiver() const { return receiver_; }
    int progressDelayMs() const { return spec_.progressDelayMs; }
    bool holdsInputs() const { return spec_.holdsInputs; }
    const QString& progressCaption() const { return spec_.progressCaption; }
    /// Progress and Stop of this job (thread-safe).
    Feedback& feedback() { return feedback_; }
    /// Asks this job, and no other, to stop.
    void cancel() { feedback_.cancel(); }
    /// The work left by an exception (the work itself should catch its errors).
    bool failed() const { return failed_; }

private:
    friend class JobManager;
    JobSpec spec_;
    QPointer<QObject> receiver_;
    Feedback feedback_;
    std::thread thread_;
    bool failed_ = false;
};

/// Holds the work of every job at its start while one lives (holds count): the job runs, its progress
/// window shows and the inputs wait, but its work begins only once the last hold has gone, the job is
/// stopped, or a minute has passed. For checks that must meet a run while it goes, however fast the
/// machine; the program itself never holds a job.
class JobHold {
public:
    JobHold();
    ~JobHold();
    JobHold(const JobHold&) = delete;
    JobHold& operator=(const JobHold&) = delete;
};

/// Runs the program's jobs, one at a time.
class JobManager : public QObject {
    Q_OBJECT
public:
    /// The program's one manager (lives as long as the program).
    static JobManager& Instance();

    enum class Answer {
        Started,  ///< prepared and running
        Waiting,  ///< waits for the jobs ahead of it (prepared when its turn comes)
        Refused,  ///< another run goes on or waits: nothing happened, no thread started
        Nothing,  ///< its prepare found nothing to run
    };
    /// Asks for a job: started now when nothing runs or waits, else waiting or refused by its role.
    Answer submit(JobSpec spec);

    /// A job runs or waits: the program's one answer to "is something running".
    bool busy() const { return current_ != nullptr || !waiting_.empty(); }
    /// A job of `receiver` runs or waits.
    bool busy(const QObject* receiver) const;
    /// The running job (null: none), or the running job of `receiver` (null: none of its).
    Job* running(const QObject* receiver = nullptr) const;
    /// A job of `receiver` with `role` waits for its turn.
    bool waiting(const QObject* receiver, JobRole role) const;
    /// Stops the running job of `receiver`; its waiting jobs stay.
    void cancel(const QObject* receiver);
    /// For a window that goes: its waiting jobs are dropped, its running job is stopped and its work
    /// waited for; no done is called for them.
    void cancelAndWait(const QObject* receiver);

signals:
    /// A job starts: prepared, it is the running job, and its work begins right after.
    void started(const QString& name);
    /// A job ended; its done follows at once (the progress window has closed before it).
    void finished(const QString& name);

protected:
    /// Takes the ends of the jobs whose work has ended (posted by their threads).
    bool event(QEvent* e) override;

private:
    static constexpr QEvent::Type kEndedEvent = QEvent::Type(QEvent::User + 51);
    JobManager() = default;
    bool launch(const std::shared_ptr<Job>& job);
    void end(const std::shared_ptr<Job>& job);
    void startNext();

    std::shared_ptr<Job> current_;
    std::deque<std::shared_ptr<Job>> waiting_;
    bool starting_ = false;  ///< a job is being prepared (its prepare or a done may submit meanwhile)
    std::mutex endedMutex_;
    std::vector<std::weak_ptr<Job>> ended_;  ///< jobs whose work has ended, for the window thread
};

}  // namespace Tensoria
