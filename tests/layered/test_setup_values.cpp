// Set-ups as values: shared series across loads, independent set-ups on many threads, searches
// that return a new set-up.

#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <vector>

#include "AccuracyCheck.h"
#include "FindMinMax.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "SeriesField.h"
#include "WorkerPool.h"

namespace setup_values_test {

namespace {

using Solver = Multilayer::Setup;  // (gtest has a Setup of its own)
using Multilayer::SetupInput;

// A sphere of radius 100 µm on 210 GPa / 0.3 with 1 to 3 coatings (top first: 400, 120, 300 GPa).
SetupInput Stack(int coatings, double F, double friction, Parameter::TContactmode mode, double ak = 0)
{
    SetupInput in;
    in.lay = coatings;
    in.par.radius = 100;
    in.par.Fn = F;
    in.par.my = friction;
    in.par.Ft = friction * F;
    in.par.ak = ak;
    in.mode = mode;
    in.spitze = 1;
    // Two coatings at their default order, whose displacements sum deep levels in extended precision.
    in.accuracy = coatings == 1 ? 8 : (coatings == 2 ? 8 : 5);
    const double E[4] = {210, 300, 120, 400}, n[4] = {0.3, 0.25, 0.3, 0.22}, t[4] = {1e12, 0.8, 0.5, 0.7};
    in.mat.resize(coatings + 1);
    in.thickness.resize(coatings + 1);
    for (int k = 0; k <= coatings; ++k) {
        // Model order: 0 substrate .. coatings top; the top coating is always the 400 GPa one.
        const int src = k == 0 ? 0 : 3 - (coatings - k);
        in.mat[k].E = E[src];
        in.mat[k].n = n[src];
        in.thickness[k] = t[src];
    }
    in.ind.E = 1141;
    in.ind.n = 0.07;
    in.intStress.resize(coatings + 1);
    return in;
}

// Points (r, z µm, azimuth) through the coatings and the substrate, and the selectors compared.
struct Point {
    double r, z, f;
};
const Point kPoints[] = {{0, 0, 0}, {1.5, 0.3, 0.4}, {3, 1.0, 2.5}, {4.5, 2.2, -1}, {8, 0.1, 3.1}};
const std::uint8_t kSelectors[] = {3, 7, 9, 13};

double Scale(const Solver& s, std::uint8_t sel, double v)
{
    // Displacements against the contact radius, stresses against the mean pressure.
    const double a = s.ak0 * s.ifak;
    return sel >= 7 && sel <= 9 ? std::fmax(std::fabs(v), 1e-3 * a) : std::fmax(std::fabs(v), s.Fn / (a * a));
}

}  // namespace

TEST(SetupValues, ReuseAcrossForcesEqualsFullSetUp)
{
    for (int coatings = 1; coatings <= 3; ++coatings)
        for (double friction : {0.0, 0.4}) {
            std::shared_ptr<const Multilayer::StackData> series;
            for (double F : {20.0, 150.0, 600.0, 2500.0}) {
                // Given contact radius (pressure) and searched one (contact).
                for (auto mode : {Parameter::cmPressure, Parameter::cmContact}) {
                    const SetupInput in = Stack(coatings, F, friction, mode, 0.3 * std::cbrt(F));
                    Solver reused = Multilayer::BuildSetup(in), full = Multilayer::BuildSetupUncached(in);
                    if (!series) series = reused.series;
                    // One series serves every force.
                    EXPECT_EQ(reused.series, series) << coatings << ' ' << F;
                    // Two coatings sum deep levels in extended precision; every stack sums the
                    // series of other raises of A11 too.
                    EXPECT_EQ(coatings == 2, Multilayer::ImagesOf(reused)->field.shallowLevels > 0);
                    EXPECT_FALSE(Multilayer::ImagesOf(reused)->parts.empty());
                    EXPECT_NE(full.series, series);
                    if (mode == Parameter::cmContact) {
                        auto a = Multilayer::SearchContact(reused, F, 100);
                        auto b = Multilayer::SearchContact(full, F, 100);
                        ASSERT_TRUE(a.status.ok() && b.status.ok());
                        EXPECT_NEAR(a.ak, b.ak, 1e-12 * b.ak);
                        reused = a.setup, full = b.setup;
                    }
                    Multilayer::SeriesContext c1, c2;
                    for (const Point& p : kPoints)
                        for (std::uint8_t sel : kSelectors) {
                            const double v1 = Multilayer::SeriesValue(reused, c1, sel, p.r, p.z, p.f);
                            const double v2 = Multilayer::SeriesValue(full, c2, sel, p.r, p.z, p.f);
                            EXPECT_NEAR(v1, v2, 1e-12 * Scale(full, sel, v2))
                                << coatings << ' ' << friction << ' ' << F << ' ' << int(sel) << ' ' << p.r;
                        }
                }
            }
        }
}

TEST(SetupValues, TwoModelsOnManyThreadsMatchTheirSerialPass)
{
    const Solver A = *Multilayer::SelfChecked(Multilayer::BuildSetup(Stack(2, 300, 0, Parameter::cmPressure, 3))).setup;
    const Solver B = *Multilayer::SelfChecked(Multilayer::BuildSetup(Stack(3, 800, 0.3, Parameter::cmPressure, 5))).setup;
    const int n = 64;
    std::vector<double> serial(2 * n), parallel(2 * n, -1);
    const auto point = [&](int i, Multilayer::FieldContext& c) {
        const Solver& s = i % 2 ? B : A;
        const int k = i / 2;
        return Multilayer::Value(s, c, std::uint8_t(3 + k % 11), 0.2 * k, 0.05 * (k % 9), 0.1 * k - 3);
    };
    Multilayer::FieldContext c;
    for (int i = 0; i < 2 * n; ++i) serial[i] = point(i, c);
    Tensoria::WorkerPool pool(4);
    pool.Run(parallel.size(), [&](std::size_t i) {
        Multilayer::FieldContext local;
        parallel[i] = point(int(i), local);
    });
    for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(parallel[i], serial[i]) << i;
    EXPECT_EQ(A.Value(c, 13, 1.0, 0.4, 0.3), Multilayer::Value(A, c, 13, 1.0, 0.4, 0.3));
    // The two models really differ.
    EXPECT_NE(serial[0], serial[1]);
}

TEST(SetupValues, SearchesReturnANewSetUpAndLeaveTheirInput)
{
    const Solver s = Multilayer::BuildSetup(Stack(2, 500, 0.2, Parameter::cmContact));
    const double ak0 = s.ak0, vorf = s.vorf, ifak = s.ifak;
    const auto r = Multilayer::SearchContact(s, 500, 100);
    ASSERT_TRUE(r.status.ok());
    EXPECT_EQ(s.ak0, ak0);
    EXPECT_EQ(s.vorf, vorf);
    EXPECT_EQ(s.ifak, ifak);
    EXPECT_NEAR(r.setup.ak0 * r.setup.ifak, r.ak, 1e-12 * r.ak);
    EXPECT_EQ(r.setup.series, s.series);  // the contact shares the stack's series

    // The wrapper applies a result only on success: a failed search leaves the current set-up.
    Multilayer::MakeCurrent(r.setup);
    const auto before = Multilayer::CurrentShared();
    int status = -1;
    EXPECT_TRUE(std::isnan(Multilayer::GetAkMulti(-1, 100, 0, &status)));
    EXPECT_EQ(status, Multilayer::csBadInput);
    EXPECT_EQ(Multilayer::CurrentShared(), before);

    // Depths of a set-up with its field (a sliding sphere's come from it): the same numbers as the
    // routine on the current one.
    Multilayer::Depths d;
    ASSERT_TRUE(Multilayer::SurfaceDepths(*Multilayer::SelfChecked(r.setup).setup, d).ok());
    double wwi0 = 0, ww0 = 0, wwa = 0;
    Multilayer::GetDepthMulti(wwi0, ww0, wwa);
    EXPECT_EQ(d.wwi0, wwi0);
    EXPECT_EQ(d.ww0, ww0);
    EXPECT_EQ(d.wwa, wwa);
}

TEST(SetupValues, ContactCheckAndExtremumSearchTakeASetUp)
{
    // A force whose contact exceeds 0.49 R: the check on a set-up halves it until the contact is
    // below 0.25 R, and the set-up it returns holds that contact; its input is left as it was.
    const Solver s = Multilayer::BuildSetup(Stack(1, 1e6, 0, Parameter::cmContact));
    Parameter::Paramtyp par = Stack(1, 1e6, 0, Parameter::cmContact).par;
    const double ak0 = s.ak0;
    const Multilayer::ContactCheckResult r = Multilayer::CheckContact(s, par, Parameter::cmContact);
    ASSERT_TRUE(r.status.ok());
    EXPECT_EQ(r.code, 2);
    EXPECT_LT(r.par.ak, 25);
    EXPECT_EQ(s.ak0, ak0);
    const double halvings = std::log2(1e6 / r.par.Fn);
    EXPECT_NEAR(halvings, std::round(halvings), 1e-12);
    EXPECT_NEAR(Multilayer::SearchContact(s, r.par.Fn, 100).ak, r.par.ak, 1e-9 * r.par.ak);
    EXPECT_NEAR(r.setup->ak0 * r.setup->ifak, r.par.ak, 1e-12 * r.par.ak);
    EXPECT_DOUBLE_EQ(r.par.pmax, 1.5 * r.par.Fn / (std::numbers::pi * r.par.ak * r.par.ak));

    // The extremum search reads the set-up it was given, whatever becomes current meanwhile.
    using namespace Parameter;
    schichten = 1;
    geo = geSphere;
    auto A = Multilayer::SelfChecked(*r.setup).setup;
    Multilayer::MakeCurrent(*A);
    const FindMinMax::PointEvaluator model = FindMinMax::ModelEvaluator(13), own = FindMinMax::SetupEvaluator(A, 13);
    Multilayer::MakeCurrent(Multilayer::BuildSetup(Stack(3, 800, 0.3, Parameter::cmPressure, 5)));
    const double a = r.par.ak;
    for (const auto* eval : {&model, &own}) {
        double x = 0.2 * a, z = 0.5 * a, value = 0;
        int evaluations = 0;
        FindMinMax::FindMinimum(*eval, XZ, FindMinMax::TSearchRect{-2 * a, 0, 2 * a, 2 * a}, true, 0, x, z, value,
                                evaluations);
        // von Mises under a sphere peaks on the axis near 0.48 a deep (Johnson §4.2, ν 0.3), at about 0.62 p0.
        const double p0 = 1.5 * r.par.Fn / (std::numbers::pi * a * a);
        EXPECT_NEAR(std::fabs(x), 0, 0.05 * a);
        EXPECT_NEAR(z, 0.48 * a, 0.1 * a);
        EXPECT_NEAR(value, 0.62 * p0, 0.08 * p0);
    }
}

TEST(SetupValues, SetUpsBuiltOnManyThreadsShareOneSeries)
{
    // Trials of one stack started at once: the series is built once and shared; each set-up carries
    // its own force.
    Multilayer::ClearSeriesCache();
    std::vector<Solver> setups(16);
    Tensoria::WorkerPool pool(4);
    pool.Run(setups.size(), [&](std::size_t i) {
        setups[i] = Multilayer::BuildSetup(Stack(2, 100.0 + 10.0 * double(i), 0.1, Parameter::cmPressure, 3));
    });
    for (const Solver& s : setups) {
        EXPECT_EQ(s.series, setups[0].series);
        EXPECT_NEAR(s.Fn * 1000, 100.0 + 10.0 * double(&s - setups.data()), 1e-9);
    }
}

TEST(SetupValues, ModelSnapshotGivesTheProgramsSetUp)
{
    // A set-up built from a copy of the model equals the one SetConstantsMulti builds from the
    // model's globals, and later edits of the model leave it alone.
    using namespace Parameter;
    const Model saved = CurrentModel();
    const SetupInput in = Stack(2, 400, 0.25, cmPressure, 4);
    Par = in.par, schichten = 2, Mat = in.mat, Ind = in.ind, Dicken = in.thickness, IntStress = in.intStress;
    accuracy = std::uint8_t(in.accuracy), ContactMode = cmPressure, spitze = 1, MaxIntStressDepth = 0;
    const Model snapshot = CurrentModel();
    Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
    const Solver fromModel = Multilayer::BuildSetup(SetupInput::FromModel(snapshot));
    Mat[1].E = 50;  // an edit after the snapshot
    const Solver checked = *Multilayer::SelfChecked(fromModel).setup;
    Multilayer::FieldContext c;
    for (const Point& p : kPoints)
        EXPECT_EQ(checked.Value(c, 13, p.r, p.z, p.f),
                  Multilayer::Value(*Multilayer::CurrentShared(), c, 13, p.r, p.z, p.f));
    CurrentModel() = saved;
}

TEST(SetupValues, ParallelForceSweepEqualsSerial)
{
    // A load-depth sweep as the tools run it: per force its set-up, contact search and depths, on
    // the pool and serially, bit for bit.
    const int n = 24;
    const auto run = [&](Tensoria::WorkerPool& pool, std::vector<double>& out) {
        pool.Run(n, [&](std::size_t i) {
            const double F = 20.0 + 40.0 * double(i);
            const Solver s = Multilayer::BuildSetup(Stack(3, F, 0.2, Parameter::cmContact));
            const Multilayer::ContactResult c = Multilayer::SearchContact(s, F, 100);
            Multilayer::Depths d;
            Multilayer::SurfaceDepths(c.setup, d);
            out[2 * i] = c.ak;
            out[2 * i + 1] = d.ww0 + d.wwi0;
        });
    };
    Multilayer::ClearSeriesCache();
    std::vector<double> serial(2 * n), parallel(2 * n);
    Tensoria::WorkerPool one(1), four(4);
    run(one, serial);
    Multilayer::ClearSeriesCache();
    run(four, parallel);
    for (int i = 0; i < 2 * n; ++i) {
        EXPECT_TRUE(std::isfinite(serial[i])) << i;
        EXPECT_EQ(parallel[i], serial[i]) << i;
    }
}

TEST(SetupValues, SearchesStopWhenCancelled)
{
    const Solver s = Multilayer::BuildSetup(Stack(2, 500, 0, Parameter::cmContact));
    Tensoria::Feedback stop;
    stop.cancel();
    const Multilayer::ContactResult c = Multilayer::SearchContact(s, 500, 100, 0, &stop);
    EXPECT_EQ(c.status.code, Tensoria::StatusCode::Cancelled);
    EXPECT_TRUE(std::isnan(c.ak));
    // An evaluation budget ends the impact search the same way.
    Tensoria::Feedback budget(2);
    const Multilayer::ImpactResult i =
        Multilayer::SearchImpact(Multilayer::BuildSetup(Stack(2, 1, 0, Parameter::cmImpact)), 1e-3, &budget);
    EXPECT_EQ(i.status.code, Tensoria::StatusCode::Cancelled);
    EXPECT_EQ(i.ak, 0);
}

}  // namespace setup_values_test
