// Critical load of a sphere: Hertz limits of the three criteria, coatings of substrate material,
// the order of the radii, the ends of a run and the parallel run.

#include "CritLoadSearch.h"
#include "LoadCase.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "SeriesField.h"
#include "RessourceStringUnit.h"
#include "WorkerPool.h"

#include "support/HertzReference.h"
#include "support/ModelBuilder.h"
#include "support/TableRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using CritLoad::CritStatus;
using CritLoad::TCritInput;

constexpr double kNu = 0.3, kE = 210, kY = 2.0, kT = 1.0;

Parameter::Model HalfSpace()
{
    Parameter::Model m = TensoriaTest::ModelBuilder().substrate(kE, kNu).sphere(10).load(100).build();
    m.Mat[0].Y = kY;
    m.Mat[0].T = kT;
    return m;
}

double EffectiveModulus(const Parameter::Model& m)
{
    return 1 / ((1 - kNu * kNu) / kE + (1 - m.Ind.n * m.Ind.n) / m.Ind.E);
}

TCritInput Input(double Rmin, double Rmax, int steps, int item)
{
    TCritInput in;
    in.Rmin = Rmin;
    in.Rmax = Rmax;
    in.Rsteps = steps;
    in.stressItem = item;
    return in;
}

TEST(CritLoad, HertzLimitsOfTheThreeCriteria)
{
    const double k = TensoriaTest::HertzVonMisesFactor(kNu);
    EXPECT_NEAR(k, 0.620, 0.001);
    const struct {
        const char* label;
        int item;
        double pm;
    } cases[] = {
        {"von Mises", 0, 2.0 / 3.0 * kY / k},
        {"tensile", 1, 2 * kT / (1 - 2 * kNu)},
        {"hydrostatic", 3, kY / (1 + kNu)},
    };
    const Parameter::Model m = HalfSpace();
    const double Es = EffectiveModulus(m);
    TensoriaTest::TableRunner pm("critical mean pressure", {.rel = 0.003});
    // The tensile maximum sits on a kink at the contact edge, on the surface.
    TensoriaTest::TableRunner pmTensile("critical mean pressure, tensile", {.rel = 0.001});
    TensoriaTest::TableRunner force("critical force against Hertz", {.rel = 0.0025});
    for (const auto& c : cases) {
        const CritLoad::TCritResult r = CritLoad::Calculate(Input(10, 50, 2, c.item), m);
        ASSERT_EQ(r.status, CritStatus::Done) << c.label;
        ASSERT_EQ(r.points.size(), 2u) << c.label;
        for (const CritLoad::TCritPoint& p : r.points) {
            const std::string label = std::string(c.label) + " R " + std::to_string(p.R);
            (c.item == 1 ? pmTensile : pm).row(label, c.pm, p.pm);
            const double p0 = 1.5 * p.pm;
            force.row(label, std::pow(std::numbers::pi, 3) * p.R * p.R * p0 * p0 * p0 / (6 * Es * Es), p.F);
        }
    }
    EXPECT_TRUE(pm.result());
    EXPECT_TRUE(pmTensile.result());
    EXPECT_TRUE(force.result());
    // The von Mises limit in the usual figure.
    EXPECT_NEAR(cases[0].pm / kY, 1.0752, 0.001);
}

// The tensile limit of the half-space, pm = 2T / (1 - 2ν), on small and large contacts: steel
// (200 GPa, 0.3, T = 2 GPa) under diamond; the contact radius at R = 1 µm is 0.13 µm, no larger than
// the depths at which the searches of the section keep off the surface.
TEST(CritLoad, TensileLimitOnSmallContacts)
{
    Parameter::Model m = TensoriaTest::ModelBuilder().substrate(200, 0.3).indenter(1140, 0.07).sphere(10).build();
    m.Mat[0].Y = m.Mat[0].T = 2;
    const double Es = 1 / ((1 - 0.3 * 0.3) / 200 + (1 - 0.07 * 0.07) / 1140);
    const double p0 = 1.5 * 2 * 2 / (1 - 2 * 0.3);
    TensoriaTest::TableRunner force("tensile critical force, mN", {.rel = 0.001});
    for (const double R : {1.0, 10.0, 30.0}) {
        const CritLoad::TCritResult r = CritLoad::Calculate(Input(R, R, 1, 1), m);
        ASSERT_EQ(r.status, CritStatus::Done) << R;
        ASSERT_EQ(r.points.size(), 1u);
        // Hertz: F = π³ R² p0³ / (6 E*²): 0.5129, 51.290, 461.61 mN.
        const double F = std::pow(std::numbers::pi, 3) * R * R * p0 * p0 * p0 / (6 * Es * Es);
        force.row("R " + std::to_string(R), F, r.points[0].F);
        // The critical force is the upper end of its bracket: never on the unsafe side by more than it.
        EXPECT_GE(r.points[0].F, F * (1 - 1e-4)) << R;
    }
    EXPECT_TRUE(force.result());
}

// A coating of strength 0 is exceeded under any load: no critical load exists. Under the halved
// forces the contact shrinks to a few nanometres, where the stresses at the coating's depth are
// tiny but never 0.
TEST(CritLoad, StrengthZeroInALowerCoatingHasNoLimit)
{
    TensoriaTest::ModelBuilder b;
    b.coating(400, 0.25, 1.0).coating(300, 0.25, 1.0).coating(380, 0.25, 1.0);
    Parameter::Model m =
        b.substrate(200, 0.3).indenter(1140, 0.07).sphere(10).load(20).mode(Parameter::cmContact).build();
    for (auto& mat : m.Mat) mat.Y = mat.T = 5;
    m.Mat[2].Y = 0;
    const CritLoad::TCritResult r = CritLoad::Calculate(Input(10, 30, 3, 0), m);
    EXPECT_EQ(r.status, CritStatus::NoLimits);
    EXPECT_TRUE(r.points.empty());
}

TEST(CritLoad, CoatingsOfSubstrateMaterialGiveTheHalfSpace)
{
    const Parameter::Model bare = HalfSpace();
    const CritLoad::TCritResult ref = CritLoad::Calculate(Input(10, 40, 2, 0), bare);
    ASSERT_EQ(ref.status, CritStatus::Done);
    for (int coatings : {1, 2}) {
        TensoriaTest::ModelBuilder b;
        for (int c = 0; c < coatings; ++c) b.coating(kE, kNu, 0.5);
        Parameter::Model m = b.substrate(kE, kNu).sphere(10).load(100).mode(Parameter::cmContact).build();
        for (auto& mat : m.Mat) mat.Y = kY, mat.T = kT;
        const CritLoad::TCritResult r = CritLoad::Calculate(Input(10, 40, 2, 0), m);
        ASSERT_EQ(r.status, CritStatus::Done) << coatings;
        ASSERT_EQ(r.points.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(r.points[i].pm, ref.points[i].pm, 0.01 * ref.points[i].pm) << coatings << " coatings";
            EXPECT_NEAR(r.points[i].F, ref.points[i].F, 0.05 * ref.points[i].F) << coatings << " coatings";
        }
    }
}

// The critical force is where some layer first exceeds its strength: checked on a stack of three
// hard coatings with fresh load cases and the searches at their fine defaults, a force 0.2 % above
// exceeds a strength and one 0.3 % below (the bracket is 0.1 % wide) exceeds none.
TEST(CritLoad, CriticalForceLiesAtTheFirstExceededStrength)
{
    TensoriaTest::ModelBuilder b;
    b.coating(380, 0.25, 1.0).coating(300, 0.25, 1.0).coating(400, 0.25, 1.0);  // AlN, CrN, TiN from the top
    Parameter::Model m = b.substrate(200, 0.3).indenter(1140, 0.07).sphere(100).mode(Parameter::cmContact).build();
    const double Y[] = {2, 12, 9, 10}, T[] = {2, 6, 4, 5};
    for (std::size_t k = 0; k < 4; ++k) m.Mat[k].Y = Y[k], m.Mat[k].T = T[k];
    const int order = std::max(int(m.accuracy) - 1, 1);
    for (int item : {0, 1}) {
        const CritLoad::TCritResult r = CritLoad::Calculate(Input(10, 200, 3, item), m);
        ASSERT_EQ(r.status, CritStatus::Done);
        ASSERT_EQ(r.points.size(), 3u);
        for (const CritLoad::TCritPoint& p : r.points) {
            for (const double f : {1.002, 0.997}) {
                Tools::LoadCase lc(m, order, 0);
                ASSERT_TRUE(lc.Set(f * p.F, p.R, 0).ok());
                EXPECT_EQ(lc.TestLayers(Tools::Criterion(item), Tools::RangeRules::CritLoad, true, false), f > 1)
                    << "criterion " << item << " R " << p.R << " F " << f << " x " << p.F;
            }
        }
    }
}

// A TiN coating (400 GPa, 0.25, Y 12 GPa) 1.90 µm thick on steel (200 GPa, 0.3, Y 2 GPa): the von
// Mises stress jumps at the interface, and near R = 13..14 µm the substrate's own side just below it
// decides. The critical load at 13 and 14 µm against an independent reference: bisection on the
// force, each layer's largest stress taken on a grid of its own side of the field summed as image series.
TEST(CritLoad, CoatedCurveFollowsEachLayersOwnSide)
{
    constexpr double d = 1.90, Ycoat = 12, Ysub = 2;
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(400, 0.25, d)
                             .substrate(200, 0.3)
                             .indenter(1140, 0.07)
                             .sphere(13)
                             .mode(Parameter::cmContact)
                             .build();
    m.Mat[1].Y = Ycoat, m.Mat[1].T = 6;
    m.Mat[0].Y = Ysub, m.Mat[0].T = 2;
    Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(m);
    in.accuracy = std::max(int(m.accuracy) - 1, 1);  // the search's order
    const Multilayer::Setup base = Multilayer::BuildSetup(in);
    // True when some layer's largest von Mises stress exceeds its strength at force F.
    const auto exceeds = [&](double F, double R) {
        const Multilayer::ContactResult c = Multilayer::SearchContact(base, F, R, 0);
        EXPECT_TRUE(c.status.ok());
        const double a = c.setup.ak0 * c.setup.ifak;
        Multilayer::SeriesContext ctx;
        double coat = 0, sub = 0;
        for (int i = 0; i <= 20; ++i) {
            const double r = 1.6 * a * i / 20;
            for (int k = 0; k <= 24; ++k) {
                coat = std::max(coat, Multilayer::SeriesValue(c.setup, ctx, 13, r, d * (1e-9 + (1 - 2e-9) * k / 24), 0));
                sub = std::max(sub, Multilayer::SeriesValue(c.setup, ctx, 13, r, d * (1 + 1e-9) + 1.2 * a * k / 24, 0));
            }
        }
        return coat > Ycoat || sub > Ysub;
    };
    const CritLoad::TCritResult r = CritLoad::Calculate(Input(13, 14, 2, 0), m);
    ASSERT_EQ(r.status, CritStatus::Done);
    ASSERT_EQ(r.points.size(), 2u);
    double ref[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        const double R = r.points[i].R;
        double lo = 0.9 * r.points[i].F, hi = 1.1 * r.points[i].F;
        ASSERT_FALSE(exceeds(lo, R)) << R;
        ASSERT_TRUE(exceeds(hi, R)) << R;
        while (hi - lo > 2e-4 * lo) (exceeds(0.5 * (lo + hi), R) ? hi : lo) = 0.5 * (lo + hi);
        ref[i] = 0.5 * (lo + hi);
        // The search's bracket is 0.1 % wide; the grid may miss the peak by a little more.
        EXPECT_NEAR(r.points[i].F / ref[i], 1, 0.004) << "R " << R << ": " << r.points[i].F << " against " << ref[i];
    }
    // Continuous in the radius (the jump was 60 %): the ratio of the two loads as the reference's.
    EXPECT_NEAR((r.points[1].F / r.points[0].F) / (ref[1] / ref[0]), 1, 0.005);
}

TEST(CritLoad, RadiiRunFromRminToRmaxInclusive)
{
    const std::vector<double> r = CritLoad::Radii(Input(1, 30, 30, 0));
    ASSERT_EQ(r.size(), 30u);
    for (int k = 0; k < 30; ++k) EXPECT_DOUBLE_EQ(r[std::size_t(k)], k + 1.0);
    EXPECT_EQ(CritLoad::Radii(Input(5, 30, 1, 0)), std::vector<double>{5});
    EXPECT_TRUE(CritLoad::Radii(Input(5, 30, 0, 0)).empty());
    const struct {
        double R, F;
    } starts[] = {{1, 5e-6}, {1.0001, 0.0005}, {10, 0.0005}, {50, 0.05}, {500, 5}, {5000, 500}, {2e4, 5000}};
    for (const auto& s : starts) EXPECT_EQ(CritLoad::StartForce(s.R), s.F) << s.R;
}

TEST(CritLoad, EndsOfARun)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    const Parameter::Model good = HalfSpace();
    Parameter::Model noStrength = good;
    noStrength.Mat[0].Y = 0;
    Parameter::Model punch = good;
    punch.geo = Parameter::gePunch;
    Parameter::Model tooStrong = good;
    tooStrong.Mat[0].Y = 5000;  // the contact grows beyond 0.4 R first
    Tensoria::Feedback stopped;
    stopped.cancel();
    TCritInput sticking = Input(10, 20, 2, 0);
    sticking.myCrit = -0.1;
    const struct {
        const char* label;
        const Parameter::Model* m;
        TCritInput in;
        Tensoria::Feedback* fb;
        CritStatus status;
        std::size_t points;
    } cases[] = {
        {"strength 0", &noStrength, Input(10, 20, 2, 0), nullptr, CritStatus::NoLimits, 0},
        {"not a sphere", &punch, Input(10, 20, 2, 0), nullptr, CritStatus::NotSphere, 0},
        {"contact beyond 0.4 R", &tooStrong, Input(10, 20, 2, 0), nullptr, CritStatus::ResultsOutside, 0},
        {"cancelled", &good, Input(10, 20, 3, 0), &stopped, CritStatus::Cancelled, 0},
        {"no steps", &good, Input(10, 20, 0, 0), nullptr, CritStatus::BadInput, 0},
        {"negative friction", &good, sticking, nullptr, CritStatus::BadInput, 0},
        {"one step", &good, Input(10, 20, 1, 0), nullptr, CritStatus::Done, 1},
    };
    for (const auto& c : cases) {
        const CritLoad::TCritResult r = CritLoad::Calculate(c.in, *c.m, c.fb);
        EXPECT_EQ(r.status, c.status) << c.label;
        EXPECT_EQ(r.points.size(), c.points) << c.label;
        // A run that ends without its points says why; a stopped or refused one says nothing.
        const bool told = c.status != CritStatus::Done && c.status != CritStatus::Cancelled &&
                          c.status != CritStatus::NotSphere;
        EXPECT_EQ(CritLoad::StatusMessage(r.status).isEmpty(), !told) << c.label;
    }
    EXPECT_EQ(CritLoad::StatusMessage(CritStatus::SolverFailed), RessourceStringUnit::CritLoad_Failed);
}

// In pressure mode the coated stack keeps the contact radius of the load case for every force.
TEST(CritLoad, PressureModeKeepsTheContactRadius)
{
    Parameter::Model m =
        TensoriaTest::ModelBuilder().coating(400, 0.25, 1.0).substrate(kE, kNu).sphere(10).load(100).build();
    m.Mat[0].Y = kY, m.Mat[0].T = kT;
    m.Mat[1].Y = 12, m.Mat[1].T = 6;
    m.Par.ak = 2;
    const CritLoad::TCritResult r = CritLoad::Calculate(Input(10, 20, 2, 0), m);
    ASSERT_EQ(r.status, CritStatus::Done);
    for (const CritLoad::TCritPoint& p : r.points) {
        EXPECT_EQ(p.ak, 2);
        EXPECT_DOUBLE_EQ(p.pm, p.F / (std::numbers::pi * 4));
    }
    m.Par.ak = 0;
    EXPECT_EQ(CritLoad::Calculate(Input(10, 20, 2, 0), m).status, CritStatus::SolverFailed);
}

// In impact mode the impact data set the load: the force never reaches a limit, and the
// doubling stops at its cap.
TEST(CritLoad, DoublingIsCapped)
{
    Parameter::Model m =
        TensoriaTest::ModelBuilder().coating(400, 0.25, 1.0).substrate(kE, kNu).sphere(100).impact(1e-6, 0.01).build();
    for (auto& mat : m.Mat) mat.Y = 1e3, mat.T = 1e3;
    const CritLoad::TCritResult r = CritLoad::Calculate(Input(100, 100, 1, 0), m);
    EXPECT_EQ(r.status, CritStatus::NoLimits);
    EXPECT_TRUE(r.points.empty());
    EXPECT_EQ(r.trials, CritLoad::kMaxDoublings + 1);
}

TEST(CritLoad, ParallelRunEqualsSerialAndLeavesTheModel)
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(450, 0.25, 1.0)
                             .substrate(kE, kNu)
                             .sphere(10)
                             .load(100)
                             .mode(Parameter::cmContact)
                             .build();
    m.Mat[0].Y = kY, m.Mat[0].T = kT;
    m.Mat[1].Y = 8, m.Mat[1].T = 3;
    Parameter::CurrentModel() = m;
    const auto currentBefore = Multilayer::CurrentShared();
    const TCritInput in = Input(5, 40, 6, 2);
    const CritLoad::TCritResult serial = CritLoad::Calculate(in, m);
    Tensoria::WorkerPool pool(4);
    const CritLoad::TCritResult parallel = CritLoad::Calculate(in, m, nullptr, &pool);
    const CritLoad::TCritResult shared = CritLoad::Berechnung2(in);
    ASSERT_EQ(serial.status, CritStatus::Done);
    ASSERT_EQ(serial.points.size(), 6u);
    for (const CritLoad::TCritResult* r : {&parallel, &shared}) {
        EXPECT_EQ(r->status, serial.status);
        ASSERT_EQ(r->points.size(), serial.points.size());
        for (std::size_t i = 0; i < serial.points.size(); ++i) {
            EXPECT_EQ(r->points[i].F, serial.points[i].F);
            EXPECT_EQ(r->points[i].ak, serial.points[i].ak);
            EXPECT_EQ(r->points[i].pm, serial.points[i].pm);
        }
    }
    // Larger spheres carry more; the program's model and current set-up are untouched.
    for (std::size_t i = 1; i < serial.points.size(); ++i) EXPECT_GT(serial.points[i].F, serial.points[i - 1].F);
    EXPECT_EQ(Parameter::CurrentModel().accuracy, m.accuracy);
    EXPECT_EQ(std::memcmp(&Parameter::CurrentModel().Par, &m.Par, sizeof m.Par), 0);
    EXPECT_EQ(Multilayer::CurrentShared(), currentBefore);
}

}  // namespace
