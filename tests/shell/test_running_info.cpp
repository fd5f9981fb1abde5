// The progress window follows the jobs: it shows for the running job after that job's delay, its
// Cancel, Escape or its closing stops that job and no other, and it has closed (and the inputs are given
// back) when the job's end is shown.

#include "JobManager.h"
#include "RunningInfo.h"

#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Tensoria::Job;
using Tensoria::JobManager;
using Tensoria::JobRole;
using Tensoria::JobSpec;

// A job that works until it is released or stopped.
struct Probe {
    std::atomic<bool> release{false}, stopped{false};
    bool done = false, windowOpenAtEnd = true, heldAtEnd = true;

    JobSpec spec(QObject* receiver, JobRole role, int delayMs, const bool* held)
    {
        JobSpec s;
        s.name = QStringLiteral("probe");
        s.role = role;
        s.receiver = receiver;
        s.progressDelayMs = delayMs;
        s.holdsInputs = true;
        s.work = [this](Tensoria::Feedback& feedback) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!release && !feedback.isCanceled() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = feedback.isCanceled();
        };
        s.done = [this, held](Job&) {
            done = true;
            windowOpenAtEnd = RunningInfo::Window() && RunningInfo::Window()->isVisible();
            heldAtEnd = *held;
        };
        return s;
    }
};

}  // namespace

class RunningInfoTest : public QObject {
    Q_OBJECT
private slots:
    void cancelAndClosingReachOnlyTheJobShown()
    {
        QWidget owner;
        bool held = false;
        RunningInfo::FollowJobs(&owner, [&held](bool on) { held = on; });
        JobManager& jobs = JobManager::Instance();
        QObject tool, graph;
        Probe run, calc;
        QCOMPARE(jobs.submit(run.spec(&tool, JobRole::Run, 0, &held)), JobManager::Answer::Started);
        QCOMPARE(jobs.submit(calc.spec(&graph, JobRole::Calculation, 50, &held)), JobManager::Answer::Waiting);
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        QVERIFY(held);
        RunningInfo::Window()->CancelButton->click();
        QTRY_VERIFY(run.done);
        QVERIFY(run.stopped);
        QVERIFY(!run.windowOpenAtEnd);  // closed, inputs back, before the result is shown
        QVERIFY(!run.heldAtEnd);

        // The calculation that waited runs on, not stopped; it shows the window after its delay,
        // and closing the window by the window manager stops it.
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        QVERIFY(!calc.done && !calc.stopped);
        RunningInfo::Window()->close();
        QTRY_VERIFY(calc.done);
        QVERIFY(calc.stopped);
        QVERIFY(!jobs.busy());
        QVERIFY(!held);

        // Escape cancels as the button does, and the job's end closes the window.
        Probe escaped;
        QCOMPARE(jobs.submit(escaped.spec(&tool, JobRole::Run, 0, &held)), JobManager::Answer::Started);
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        QTest::keyClick(RunningInfo::Window(), Qt::Key_Escape);
        QTRY_VERIFY(escaped.done);
        QVERIFY(escaped.stopped);
        QVERIFY(!escaped.windowOpenAtEnd);
        QVERIFY(!jobs.busy());
    }

    // The window closed at one job's end goes away while the next job runs: its going must not
    // stop that job, whose window shows at once.
    void theWindowOfAnEndedJobStopsNotTheNext()
    {
        QWidget owner;
        bool held = false;
        RunningInfo::FollowJobs(&owner, [&held](bool on) { held = on; });
        JobManager& jobs = JobManager::Instance();
        QObject graph, tool;
        Probe first, next;
        QCOMPARE(jobs.submit(first.spec(&graph, JobRole::Calculation, 0, &held)), JobManager::Answer::Started);
        QCOMPARE(jobs.submit(next.spec(&tool, JobRole::Run, 0, &held)), JobManager::Answer::Waiting);
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        first.release = true;
        QTRY_VERIFY(first.done);
        QVERIFY(!first.stopped);
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(jobs.busy());
        next.release = true;
        QTRY_VERIFY(next.done);
        QVERIFY(!next.stopped);
        QVERIFY(!jobs.busy());
    }
};

QTEST_MAIN(RunningInfoTest)
#include "test_running_info.moc"
