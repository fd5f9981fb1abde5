// The job manager: one job at a time, a refused run starts no thread, a calculation waits and the
// ones of a window that wait together are one, Stop reaches only its job, the end comes on the
// window thread, and a window that goes takes its jobs with it.

#include "JobManager.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Tensoria::Job;
using Tensoria::JobManager;
using Tensoria::JobRole;
using Tensoria::JobSpec;
using Answer = JobManager::Answer;

// The event loop the jobs hand their ends to.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "tensoria_core_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` holds (at most 20 s).
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A job that works until it is released or stopped, recording what happens to it in `log`.
struct Probe {
    std::atomic<bool> release{false}, workStarted{false}, workEnded{false}, sawStop{false};
    int prepared = 0, done = 0;
    bool doneOnWindowThread = false;

    JobSpec spec(QObject* receiver, JobRole role, std::vector<QString>* log = nullptr, const QString& name = {})
    {
        JobSpec s;
        s.name = name;
        s.role = role;
        s.receiver = receiver;
        s.prepare = [this, log, name](Job&) {
            ++prepared;
            if (log) log->push_back("prepare " + name);
            return true;
        };
        s.work = [this](Tensoria::Feedback& feedback) {
            workStarted = true;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!release && !feedback.isCanceled() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = feedback.isCanceled();
            workEnded = true;
        };
        s.done = [this, log, name](Job&) {
            ++done;
            doneOnWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (log) log->push_back("done " + name);
        };
        return s;
    }
};

TEST(Jobs, OneAtATimeARefusedRunStartsNothingAndWaitingCalculationsOfAWindowAreOne)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    QObject tool, graph, other;
    std::vector<QString> log;
    Probe a, refused, calc, again;
    ASSERT_EQ(jobs.submit(a.spec(&tool, JobRole::Run, &log, "a")), Answer::Started);
    ASSERT_TRUE(PumpUntil([&] { return a.workStarted.load(); }));
    EXPECT_TRUE(jobs.busy());
    EXPECT_EQ(jobs.running(), jobs.running(&tool));
    EXPECT_EQ(jobs.running(&graph), nullptr);

    // A second run, of any window, is refused: nothing prepared, no work, the first not stopped.
    EXPECT_EQ(jobs.submit(refused.spec(&other, JobRole::Run)), Answer::Refused);
    // A calculation waits; a second one of the same window waiting with it is the same request.
    EXPECT_EQ(jobs.submit(calc.spec(&graph, JobRole::Calculation, &log, "calc")), Answer::Waiting);
    EXPECT_EQ(jobs.submit(again.spec(&graph, JobRole::Calculation)), Answer::Waiting);
    // A run is refused while another run goes on, even with a calculation between them.
    EXPECT_EQ(jobs.submit(refused.spec(&other, JobRole::Run)), Answer::Refused);
    EXPECT_TRUE(jobs.busy(&graph));
    EXPECT_TRUE(jobs.waiting(&graph, JobRole::Calculation));
    EXPECT_EQ(calc.prepared, 0);  // prepared when its turn comes, not before

    a.release = true;
    ASSERT_TRUE(PumpUntil([&] { return calc.workStarted.load(); }));
    calc.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_EQ(log, (std::vector<QString>{"prepare a", "done a", "prepare calc", "done calc"}));
    EXPECT_FALSE(a.sawStop);
    EXPECT_TRUE(a.doneOnWindowThread && calc.doneOnWindowThread);
    for (const Probe* p : {&refused, &again}) {
        EXPECT_EQ(p->prepared, 0);
        EXPECT_FALSE(p->workStarted.load());
        EXPECT_EQ(p->done, 0);
    }

    // A run waits behind a calculation (the user's run after an edit's recalculation).
    Probe first, run;
    ASSERT_EQ(jobs.submit(first.spec(&graph, JobRole::Calculation)), Answer::Started);
    EXPECT_EQ(jobs.submit(run.spec(&tool, JobRole::Run)), Answer::Waiting);
    first.release = run.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_EQ(run.done, 1);
    EXPECT_FALSE(run.sawStop);
}

TEST(Jobs, StopReachesOnlyTheJobOfItsWindow)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    QObject tool, graph;
    Probe run, calc;
    ASSERT_EQ(jobs.submit(run.spec(&tool, JobRole::Run)), Answer::Started);
    ASSERT_EQ(jobs.submit(calc.spec(&graph, JobRole::Calculation)), Answer::Waiting);
    jobs.cancel(&graph);  // not running: nothing stops
    ASSERT_TRUE(PumpUntil([&] { return run.workStarted.load(); }));
    EXPECT_FALSE(run.workEnded.load());
    jobs.cancel(&tool);
    ASSERT_TRUE(PumpUntil([&] { return calc.workStarted.load(); }));
    EXPECT_TRUE(run.sawStop);
    EXPECT_EQ(run.done, 1);  // a stopped job still hands its end back
    calc.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_FALSE(calc.sawStop);
    EXPECT_EQ(calc.done, 1);
}

// A hold keeps the running job's work from beginning; Stop lets that job through (its work sees the
// stop) and the next job is held in turn until the last of the holds has gone.
TEST(Jobs, AHoldKeepsTheWorkWaitingUntilTheJobIsStoppedOrTheLastHoldGoes)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    // Events handed on for a while: long enough for a job let through to begin its work.
    const auto pumpAWhile = [] {
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    QObject tool, graph;
    Probe stopped, held;
    held.release = true;  // its work ends as soon as it begins
    auto outer = std::make_unique<Tensoria::JobHold>();
    auto inner = std::make_unique<Tensoria::JobHold>();
    ASSERT_EQ(jobs.submit(stopped.spec(&tool, JobRole::Run)), Answer::Started);
    ASSERT_EQ(jobs.submit(held.spec(&graph, JobRole::Calculation)), Answer::Waiting);
    pumpAWhile();
    EXPECT_FALSE(stopped.workStarted.load());
    EXPECT_EQ(jobs.running(), jobs.running(&tool));
    jobs.cancel(&tool);
    ASSERT_TRUE(PumpUntil([&] { return stopped.done == 1; }));
    EXPECT_TRUE(stopped.sawStop);
    ASSERT_TRUE(PumpUntil([&] { return jobs.running(&graph) != nullptr; }));
    inner.reset();
    pumpAWhile();
    EXPECT_FALSE(held.workStarted.load());
    outer.reset();
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_TRUE(held.workStarted.load());
    EXPECT_FALSE(held.sawStop);
    EXPECT_EQ(held.done, 1);
}

TEST(Jobs, AWindowThatGoesTakesItsJobsWithoutTheirEnds)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    auto window = std::make_unique<QObject>();
    QObject other;
    Probe running, waiting, next;
    ASSERT_EQ(jobs.submit(running.spec(window.get(), JobRole::Calculation)), Answer::Started);
    ASSERT_EQ(jobs.submit(waiting.spec(window.get(), JobRole::Run)), Answer::Waiting);
    ASSERT_EQ(jobs.submit(next.spec(&other, JobRole::Calculation)), Answer::Waiting);
    ASSERT_TRUE(PumpUntil([&] { return running.workStarted.load(); }));
    jobs.cancelAndWait(window.get());
    EXPECT_TRUE(running.workEnded.load());  // its work has ended when the window's destructor goes on
    EXPECT_TRUE(running.sawStop);
    window.reset();
    next.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_EQ(running.done, 0);
    EXPECT_EQ(waiting.prepared, 0);
    EXPECT_EQ(next.done, 1);

    // A receiver destroyed while its job waits: the job is dropped when its turn comes.
    auto gone = std::make_unique<QObject>();
    Probe ahead, dropped;
    ASSERT_EQ(jobs.submit(ahead.spec(&other, JobRole::Calculation)), Answer::Started);
    ASSERT_EQ(jobs.submit(dropped.spec(gone.get(), JobRole::Run)), Answer::Waiting);
    gone.reset();
    ahead.release = true;
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_EQ(dropped.prepared, 0);
    EXPECT_EQ(dropped.done, 0);
}

// A job asked for while another is being prepared (its window's preparation announces a change
// that a window answers with a request) waits for its turn: each runs once, one after the other,
// whether the one being prepared goes on or finds nothing to run.
TEST(Jobs, AJobAskedForDuringAPreparationWaitsItsTurn)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    for (const bool firstRuns : {true, false}) {
        QObject graph, tool;
        Probe inner;
        std::vector<QString> log;
        Answer innerAnswer = Answer::Refused;
        JobSpec outer;
        outer.name = QStringLiteral("outer");
        outer.role = JobRole::Calculation;
        outer.receiver = &graph;
        outer.prepare = [&](Job&) {
            innerAnswer = jobs.submit(inner.spec(&tool, JobRole::Run, &log, QStringLiteral("inner")));
            log.push_back(QStringLiteral("prepare outer"));
            return firstRuns;
        };
        outer.work = [](Tensoria::Feedback&) {};
        outer.done = [&log](Job&) { log.push_back(QStringLiteral("done outer")); };
        inner.release = true;
        EXPECT_EQ(jobs.submit(std::move(outer)), firstRuns ? Answer::Started : Answer::Nothing);
        EXPECT_EQ(innerAnswer, Answer::Waiting);
        ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
        const std::vector<QString> expected =
            firstRuns ? std::vector<QString>{"prepare outer", "done outer", "prepare inner", "done inner"}
                      : std::vector<QString>{"prepare outer", "prepare inner", "done inner"};
        EXPECT_EQ(log, expected) << "first runs: " << firstRuns;
        EXPECT_EQ(inner.done, 1);
    }
}

TEST(Jobs, AJobOnThePoolGivesWhatASerialPassGives)
{
    EnsureApplication();
    JobManager& jobs = JobManager::Instance();
    const std::size_t n = 20000;
    const auto value = [](std::size_t i) {
        double v = 0;
        for (int k = 1; k < 30; ++k) v += std::sin(double(i) * 1e-3 * k) / k;
        return v;
    };
    std::vector<double> serial(n);
    for (std::size_t i = 0; i < n; ++i) serial[i] = value(i);
    // Two windows' jobs, the second waiting for the first, each with its items on the shared pool.
    QObject windows[2];
    std::vector<double> out[2] = {std::vector<double>(n), std::vector<double>(n)};
    int whole = 0;
    bool ok[2] = {false, false};
    for (int w = 0; w < 2; ++w) {
        JobSpec spec;
        spec.role = JobRole::Calculation;
        spec.receiver = &windows[w];
        spec.work = [o = &out[w], ok = &ok[w], value, n](Tensoria::Feedback& feedback) {
            *ok = Tensoria::WorkerPool::Shared().Run(n, [&](std::size_t i) { (*o)[i] = value(i); }, &feedback).ok();
        };
        // Every item finished (the last progress report may come from any worker, so not always 100).
        spec.done = [&whole, ok = &ok[w]](Job&) { whole += *ok ? 1 : 0; };
        EXPECT_EQ(jobs.submit(std::move(spec)), w == 0 ? Answer::Started : Answer::Waiting);
    }
    ASSERT_TRUE(PumpUntil([&] { return !jobs.busy(); }));
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(out[0], serial);
    EXPECT_EQ(out[1], serial);
}

}  // namespace
