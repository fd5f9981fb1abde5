#pragma once

// A persistent pool of worker threads for independent pieces of work: the rows of a map, the
// points of a line, the trials of a search. The calling thread works too; results written per
// index are the same as from a serial pass. After a job its threads watch for the next one for a
// fraction of a millisecond, giving way to any other thread, before they sleep. Qt-free.

#include "Status.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tensoria {

class WorkerPool {
public:
    /// A pool of `threads` threads in all, the caller's included (0: one per core the calling thread
    /// may run on, Cores()). With one
    /// thread, or on a machine with one core, every Run is a serial loop on the caller.
    explicit WorkerPool(unsigned threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Threads that work on a Run, the caller's included.
    unsigned size() const { return unsigned(workers_.size()) + 1; }

    /// Runs body(i) once for every i in [0, n), in any order and on any thread, and returns when all
    /// have ended. A body returning bool answers whether it finished its item: false (it left the
    /// item early, say after a Stop) marks the item abandoned and no further item starts; a body
    /// returning nothing finishes its item by returning. Reports progress (percent of items
    /// finished, rising, 100 at the end of a whole run; the report is made under the pool's lock
    /// of progress, so an observer of it must not wait for other items) and polls cancel through feedback: after a cancel no further item starts. The
    /// status is Ok only when every item finished, otherwise Cancelled; its iterations count the
    /// finished items. An exception thrown by a body stops the items not yet started and is
    /// rethrown here. A Run from inside a body, or while the pool serves another caller, runs
    /// serially on the calling thread.
    template <class Body>
    Status Run(std::size_t n, Body&& body, Feedback* feedback = nullptr)
    {
        if constexpr (std::is_same_v<std::invoke_result_t<Body&, std::size_t>, bool>) {
            return RunItems(n, body, feedback);
        } else {
            return RunItems(
                n,
                [&body](std::size_t i) {
                    body(i);
                    return true;
                },
                feedback);
        }
    }

    /// The program's shared pool (one thread per core), made on its first use.
    static WorkerPool& Shared();

    /// The cores the calling thread may run on: the machine's, or fewer where the program was
    /// pinned to some (taskset, a container's cpuset). At least 1.
    static unsigned Cores();

    /// The number of the calling thread among its pool's threads, the same from Run to Run: 1 to
    /// size() − 1 for a pool's own thread, 0 for any other (the caller of a Run). A body may use it
    /// to give each thread the items whose data it met in the Runs before.
    static unsigned Worker();

private:
    Status RunItems(std::size_t n, const std::function<bool(std::size_t)>& body, Feedback* feedback);
    void WorkerLoop();
    void Work();

    std::vector<std::thread> workers_;
    std::mutex runMutex_;  // one parallel Run at a time
    std::mutex m_;
    std::condition_variable wake_, finished_;
    // Raised under m_ when a job opens (or the pool stops). A worker that has ended a job watches it
    // for a short while before it sleeps on wake_, so that a job following soon after starts on
    // threads already running; the caller wakes only the workers counted as sleeping.
    std::atomic<std::size_t> generation_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> running_ = false;  // from a job's opening to the end of its last item
    unsigned sleeping_ = 0;  // under m_
    // The current job, set under m_ before its generation starts. Its items are handed out and
    // counted without the lock: a worker between two items writes only these counters.
    const std::function<bool(std::size_t)>* body_ = nullptr;
    Feedback* feedback_ = nullptr;
    std::size_t n_ = 0;
    std::atomic<std::size_t> next_ = 0, done_ = 0;  // done_: items finished (not abandoned)
    std::atomic<bool> halted_ = false;
    // Workers inside a job. A worker counts itself before it looks whether the job is open; the
    // caller halts the job before it waits for the count to fall to 0 (watching it for a short while,
    // then sleeping on finished_), so that no worker joins a job its caller has left.
    std::atomic<unsigned> active_ = 0;
    std::exception_ptr error_;
    std::mutex progressMutex_;  // reports in rising order
    std::size_t reported_ = 0;
};

}  // namespace Tensoria
