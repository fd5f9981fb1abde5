#include "WorkerPool.h"

#include <algorithm>
#include <chrono>

#include <sched.h>

namespace Tensoria {

namespace {
thread_local const WorkerPool* tInside = nullptr;  // the pool whose body this thread is running
thread_local unsigned tWorker = 0;                  // this thread's number in its pool (0: not a worker)
}

unsigned WorkerPool::Cores()
{
    // The cores the calling thread may run on (a program pinned to a few by its caller, or a
    // container's share), not every core of the machine: threads beyond them would only take
    // turns on the same cores, each watching for work while the others wait.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(unsigned threads)
{
    if (threads == 0) threads = Cores();
    for (unsigned t = 1; t < threads; ++t)
        workers_.emplace_back([this, t] {
            tWorker = t;
            WorkerLoop();
        });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(m_);
        stop_.store(true);
        generation_.fetch_add(1);
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

unsigned WorkerPool::Worker() { return tWorker; }

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool;
    return pool;
}

namespace {

// How long a thread watches for what it waits for before it sleeps. A worker that has ended its
// items watches for the next job while its job runs (at most kPoolTailWatch) and kPoolWatch after
// the job's end, so that a job that follows soon after (the passes of one calculation, a redrawn
// map) starts on threads already running instead of waiting for the wake-up of each; the caller
// watches for the job's last items kPoolTailWatch at most. Between two looks a watching thread
// gives its core to any other thread that wants it. Bounded: an idle pool sleeps.
constexpr auto kPoolWatch = std::chrono::microseconds(200);
constexpr auto kPoolTailWatch = std::chrono::microseconds(1000);

// Watches `done` until it comes true (answers true) or the watch ends (answers false): kPoolWatch
// after `running` was last seen true, kPoolWatch + kPoolTailWatch after the start at the latest.
template <class Done, class Running> bool PoolWatch(Done done, Running running)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point seen = start;
    for (;;) {
        if (done()) return true;
        std::this_thread::yield();
        const Clock::time_point now = Clock::now();
        if (running()) seen = now;
        if (now - seen >= kPoolWatch || now - start >= kPoolWatch + kPoolTailWatch) return done();
    }
}

}  // namespace

void WorkerPool::WorkerLoop()
{
    std::size_t seen = 0;
    bool watch = false;  // only after a job
    for (;;) {
        const auto opened = [&] { return generation_.load(std::memory_order_acquire) != seen; };
        if (!(watch && PoolWatch(opened, [this] { return running_.load(std::memory_order_relaxed); }))) {
            std::unique_lock lock(m_);
            ++sleeping_;
            wake_.wait(lock, opened);
            --sleeping_;
        }
        if (stop_.load()) return;
        seen = generation_.load(std::memory_order_acquire);
        watch = true;
        active_.fetch_add(1);
        Work();
        if (active_.fetch_sub(1) == 1) {
            // The caller may sleep on finished_: it looks at the count under m_.
            { const std::lock_guard lock(m_); }
            finished_.notify_all();
        }
    }
}

// Takes items until none is left or the job is halted. Only a finished item counts as done; an
// abandoned one halts the job.
void WorkerPool::Work()
{
    const WorkerPool* outer = tInside;
    tInside = this;
    for (;;) {
        if (halted_.load()) break;
        if (feedback_ && feedback_->isCanceled()) {
            halted_.store(true, std::memory_order_release);
            break;
        }
        const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= n_) break;
        bool finished = false;
        try {
            finished = (*body_)(i);
        } catch (...) {
            {
                const std::lock_guard lock(m_);
                if (!error_) error_ = std::current_exception();
            }
            halted_.store(true, std::memory_order_release);
            continue;
        }
        if (!finished) {
            halted_.store(true, std::memory_order_release);
            continue;
        }
        const std::size_t done = done_.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (feedback_) {
            // Reported in rising order: the progress never steps back, and the last report of a
            // whole run is 100 %.
            const std::lock_guard lock(progressMutex_);
            if (done > reported_) {
                reported_ = done;
                feedback_->setProgress(100.0 * double(done) / double(n_));
            }
        }
    }
    tInside = outer;
}

Status WorkerPool::RunItems(std::size_t n, const std::function<bool(std::size_t)>& body, Feedback* feedback)
{
    if (n == 0) return Status::Success();
    const auto serial = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            if (feedback && feedback->isCanceled()) return Status::Failure(StatusCode::Cancelled, int(i));
            if (!body(i)) return Status::Failure(StatusCode::Cancelled, int(i));
            if (feedback) feedback->setProgress(100.0 * double(i + 1) / double(n));
        }
        return Status::Success(int(n));
    };
    // Serial on a one-thread pool and for a Run from inside one of this pool's bodies.
    if (workers_.empty() || tInside == this || n == 1) return serial();
    // A pool busy with another caller's Run: this one runs on its own thread rather than wait.
    std::unique_lock run(runMutex_, std::try_to_lock);
    if (!run.owns_lock()) return serial();
    bool wake = false;
    {
        const std::lock_guard lock(m_);
        body_ = &body;
        feedback_ = feedback;
        n_ = n;
        next_.store(0, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        reported_ = 0;
        error_ = nullptr;
        // Last: a worker that sees the job open sees all of it.
        halted_.store(false);
        running_.store(true, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        wake = sleeping_ > 0;
    }
    if (wake) wake_.notify_all();
    Work();
    // Every item is taken (or the job halted): workers that come late find the job halted and
    // leave at once; those inside it end their items.
    halted_.store(true);
    const auto ended = [&] { return active_.load() == 0; };
    if (!PoolWatch(ended, [] { return true; })) {
        std::unique_lock lock(m_);
        finished_.wait(lock, ended);
    }
    running_.store(false, std::memory_order_relaxed);
    const std::size_t done = done_.load(std::memory_order_acquire);
    std::exception_ptr error;
    {
        const std::lock_guard lock(m_);
        body_ = nullptr;
        feedback_ = nullptr;
        n_ = 0;
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
    if (done < n) return Status::Failure(StatusCode::Cancelled, int(done));
    return Status::Success(int(n));
}

}  // namespace Tensoria
