#include "WorkerPool.h"

#include <algorithm>

namespace Tensoria {

namespace {
thread_local const WorkerPool* tInside = nullptr;  // the pool whose body this thread is running
thread_local unsigned tWorker = 0;                  // this thread's number in its pool (0: not a worker)
}

WorkerPool::WorkerPool(unsigned threads)
{
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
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
        stop_ = true;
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

void WorkerPool::WorkerLoop()
{
    std::size_t seen = 0;
    for (;;) {
        std::unique_lock lock(m_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        ++active_;
        lock.unlock();
        Work();
        lock.lock();
        if (--active_ == 0) finished_.notify_all();
    }
}

// Takes items until none is left or the job is halted. Only a finished item counts as done; an
// abandoned one halts the job.
void WorkerPool::Work()
{
    const WorkerPool* outer = tInside;
    tInside = this;
    for (;;) {
        if (halted_.load(std::memory_order_acquire)) break;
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
    {
        const std::lock_guard lock(m_);
        body_ = &body;
        feedback_ = feedback;
        n_ = n;
        next_.store(0, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        reported_ = 0;
        error_ = nullptr;
        // Last: a worker still inside Work from before that sees the job open sees all of it.
        halted_.store(false, std::memory_order_release);
        ++generation_;
    }
    wake_.notify_all();
    Work();
    std::unique_lock lock(m_);
    finished_.wait(lock, [&] { return active_ == 0; });
    // Workers that woke late find the job halted and leave at once.
    const std::size_t done = done_.load(std::memory_order_acquire);
    halted_.store(true, std::memory_order_release);
    body_ = nullptr;
    feedback_ = nullptr;
    n_ = 0;
    std::exception_ptr error = error_;
    error_ = nullptr;
    lock.unlock();
    if (error) std::rethrow_exception(error);
    if (done < n) return Status::Failure(StatusCode::Cancelled, int(done));
    return Status::Success(int(n));
}

}  // namespace Tensoria
