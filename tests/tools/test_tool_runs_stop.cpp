// Stop at random moments of the tool runs on eight threads (the surface profile's points, the
// critical load's radii): a run reported finished has every point; a stopped one says so.

#include "CritLoadSearch.h"
#include "ProfileStress.h"
#include "WorkerPool.h"

#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Tensoria::StatusCode;

// Runs run(feedback) `trials` times, each stopped at a random progress report of up to 1.1 times
// the count of a whole run (so that some runs end first): the reports come from the workers as
// items end, so the Stop finds the other items under way. Checks each outcome.
template <class Run, class Check>
void StopAtRandomMoments(int trials, std::uint32_t seed, Run run, Check check)
{
    Tensoria::Feedback counting;
    std::atomic<long> reports{0};
    counting.onProgress = [&](double) { ++reports; };
    check(run(&counting));
    const long whole = reports.load();
    ASSERT_GT(whole, 1);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> stopAt(1, whole + whole / 10);
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        Tensoria::Feedback fb;
        std::atomic<long> seen{0};
        const long at = stopAt(random);
        fb.onProgress = [&](double) {
            if (++seen == at) fb.cancel();
        };
        check(run(&fb));
    }
}

TEST(ToolRuns, ProfileStoppedAtRandomMomentsNeverPassesForAFinishedRun)
{
    Parameter::Model m = TensoriaTest::ModelBuilder().substrate(210, 0.3).sphere(100).load(50).build();
    m.ContactMode = Parameter::cmPressure;
    m.Par.ak = 2;
    m.stress = 3;
    m.schnitt = Parameter::YZ;
    m.AutoRange = true;
    m.TimesContact = 3;
    std::vector<double> x, y;
    for (int i = 0; i < 161; ++i) {
        x.push_back(-40 + 0.5 * i);
        y.push_back(std::sqrt(300.0 * 300.0 - x.back() * x.back()) - 300);
    }
    Tensoria::WorkerPool pool(8);
    struct Outcome {
        Tensoria::Status status;
        std::vector<Profile::TResultRow> rows;
    };
    int stopped = 0;
    StopAtRandomMoments(
        60, 4405,
        [&](Tensoria::Feedback* fb) {
            Outcome o;
            o.status = Profile::CalculationRun(x, y, m, {}, o.rows, fb, &pool);
            return o;
        },
        [&](const Outcome& o) {
            if (!o.status.ok()) {
                ++stopped;
                EXPECT_EQ(o.status.code, StatusCode::Cancelled);
                return;
            }
            for (std::size_t i = 1; i + 1 < o.rows.size(); ++i)
                ASSERT_TRUE(o.rows[i][5] > 0 && std::isfinite(o.rows[i][6])) << "point " << i << " never computed";
        });
    EXPECT_GT(stopped, 0);
}

TEST(ToolRuns, CriticalLoadStoppedAtRandomMomentsNeverPassesForAFinishedRun)
{
    Parameter::Model m = TensoriaTest::ModelBuilder().substrate(210, 0.3).sphere(10).load(100).build();
    m.Mat[0].Y = 2;
    m.Mat[0].T = 1;
    CritLoad::TCritInput in;
    in.Rmin = 5;
    in.Rmax = 40;
    in.Rsteps = 24;
    Tensoria::WorkerPool pool(8);
    int stopped = 0;
    StopAtRandomMoments(
        60, 4406, [&](Tensoria::Feedback* fb) { return CritLoad::Calculate(in, m, fb, &pool); },
        [&](const CritLoad::TCritResult& r) {
            if (r.status != CritLoad::CritStatus::Done) {
                ++stopped;
                EXPECT_EQ(r.status, CritLoad::CritStatus::Cancelled);
                EXPECT_LT(r.points.size(), std::size_t(in.Rsteps));
                return;
            }
            ASSERT_EQ(r.points.size(), std::size_t(in.Rsteps));
            for (const CritLoad::TCritPoint& p : r.points) EXPECT_GT(p.F, 0);
        });
    EXPECT_GT(stopped, 0);
}

}  // namespace
