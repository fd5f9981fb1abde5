#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WorkerPool.h"

#include <sched.h>

using Tensoria::Feedback;
using Tensoria::StatusCode;
using Tensoria::WorkerPool;

namespace {

// A row of work whose result depends only on its index (a slow, deterministic sum).
double Row(std::size_t i)
{
    double s = 0;
    for (int k = 1; k < 2000; ++k) s += std::sin(double(i) * 0.001 * k) / k;
    return s;
}

}  // namespace

TEST(WorkerPool, EveryIndexOnceAndBitIdenticalToSerial)
{
    std::vector<double> serial(500);
    for (std::size_t i = 0; i < serial.size(); ++i) serial[i] = Row(i);
    for (unsigned threads : {1u, 2u, 5u, 0u}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), threads == 0 ? WorkerPool::Cores() : threads);
        for (int round = 0; round < 3; ++round) {  // the same threads serve run after run
            std::vector<double> out(serial.size(), -1);
            std::vector<std::atomic<int>> visits(serial.size());
            const auto st = pool.Run(out.size(), [&](std::size_t i) {
                ++visits[i];
                out[i] = Row(i);
            });
            EXPECT_TRUE(st.ok());
            for (std::size_t i = 0; i < out.size(); ++i) {
                EXPECT_EQ(visits[i].load(), 1) << threads << ' ' << i;
                EXPECT_EQ(out[i], serial[i]) << threads << ' ' << i;
            }
        }
    }
}

// A program pinned to one core (taskset -c N, as a fuzzer or a benchmark is run) gets a pool of one
// thread, which runs every item on the caller instead of seven threads taking turns on that core.
TEST(WorkerPool, CoresAreThoseTheThreadMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(WorkerPool::Cores(), unsigned(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = WorkerPool::Cores();
    const unsigned size = WorkerPool(0).size();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(size, 1u);
}

TEST(WorkerPool, OneThreadRunsOnTheCaller)
{
    WorkerPool pool(1);
    std::set<std::thread::id> ids;
    pool.Run(50, [&](std::size_t) { ids.insert(std::this_thread::get_id()); });
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(*ids.begin(), std::this_thread::get_id());
}

TEST(WorkerPool, ProgressCancelAndErrors)
{
    WorkerPool pool(4);
    // Progress rises to 100 % and ends there.
    Feedback fb;
    std::atomic<double> last{0};
    fb.onProgress = [&](double p) { last = std::max(last.load(), p); };
    EXPECT_TRUE(pool.Run(
                        200, [](std::size_t i) { (void)Row(i); }, &fb)
                    .ok());
    EXPECT_DOUBLE_EQ(last.load(), 100.0);

    // A cancel from inside stops the items not yet started; the status says so.
    Feedback stop;
    std::atomic<int> ran{0};
    const auto st = pool.Run(
        10000,
        [&](std::size_t i) {
            ++ran;
            if (i == 20) stop.cancel();
        },
        &stop);
    EXPECT_EQ(st.code, StatusCode::Cancelled);
    EXPECT_LT(ran.load(), 10000);
    EXPECT_EQ(st.iterations, ran.load());

    // An exception reaches the caller, and the pool still works afterwards.
    EXPECT_THROW(pool.Run(100,
                          [](std::size_t i) {
                              if (i == 7) throw std::runtime_error("row");
                          }),
                 std::runtime_error);
    std::atomic<int> count{0};
    EXPECT_TRUE(pool.Run(100, [&](std::size_t) { ++count; }).ok());
    EXPECT_EQ(count.load(), 100);

    // A run from inside a body runs serially instead of waiting for itself.
    std::atomic<int> inner{0};
    EXPECT_TRUE(pool.Run(8, [&](std::size_t) { pool.Run(5, [&](std::size_t) { ++inner; }); }).ok());
    EXPECT_EQ(inner.load(), 40);
    EXPECT_TRUE(pool.Run(0, [](std::size_t) {}).ok());
}

// A body that answers false has left its item early (a Stop seen inside it): the Run is not Ok,
// even when no item was refused by the pool, and counts only the finished items.
TEST(WorkerPool, AnAbandonedItemIsNotAFinishedOne)
{
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        std::atomic<int> finished{0};
        const auto st = pool.Run(40, [&](std::size_t i) {
            if (i % 8 == 7) return false;
            ++finished;
            return true;
        });
        EXPECT_EQ(st.code, StatusCode::Cancelled);
        EXPECT_EQ(st.iterations, finished.load());
        EXPECT_LT(finished.load(), 40);
        EXPECT_TRUE(pool.Run(50, [](std::size_t) { return true; }).ok());
    }
}

TEST(WorkerPool, TwoCallersTakeTurns)
{
    WorkerPool pool(3);
    std::vector<double> a(300), b(300);
    std::thread other([&] { pool.Run(b.size(), [&](std::size_t i) { b[i] = Row(i); }); });
    pool.Run(a.size(), [&](std::size_t i) { a[i] = Row(i); });
    other.join();
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}
