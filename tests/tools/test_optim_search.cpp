// Optimisation on the half-space against Hertz, the minimum thickness on a coated stack, and the
// runs that end before any work.

#include "OptimSearch.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "SeriesField.h"
#include "RessourceStringUnit.h"

#include "support/HertzReference.h"
#include "support/ModelBuilder.h"
#include "support/TableRunner.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <numbers>

namespace {

using Optimization::OptimStatus;

constexpr double kNu = 0.3, kE = 210;

Parameter::Model HalfSpace(double F, double R, double Y, double T)
{
    Parameter::Model m = TensoriaTest::ModelBuilder().substrate(kE, kNu).sphere(R).load(F).build();
    m.Mat[0].Y = Y;
    m.Mat[0].T = T;
    m.accuracy = 8;
    return m;
}

double Es(const Parameter::Model& m) { return 1 / ((1 - kNu * kNu) / kE + (1 - m.Ind.n * m.Ind.n) / m.Ind.E); }

TEST(Optimization, HalfSpaceAgainstHertz)
{
    const double F = 100, R = 50, k = TensoriaTest::HertzVonMisesFactor(kNu);
    const Parameter::Model m = HalfSpace(F, R, 2, 1);
    const double a = std::cbrt(0.75 * F * R / Es(m)), p0 = 1.5 * F / (std::numbers::pi * a * a);

    const Optimization::TOptimResult req = Optimization::Calculate(Optimization::RequiredStrength, 2, m);
    ASSERT_EQ(req.status, OptimStatus::Done);
    TensoriaTest::TableRunner t("required strengths and load check", {.rel = 0.003});
    t.row("Y = 0.620 p0", k * p0, req.stress[0].smax1);
    // The tensile maximum sits on a kink at the contact edge, on the surface.
    TensoriaTest::TableRunner tensile("required tensile strength", {.rel = 0.001});
    tensile.row("T = (1 - 2ν) p0 / 3", (1 - 2 * kNu) * p0 / 3, req.stress[0].smax2);
    EXPECT_TRUE(tensile.result());
    const Optimization::TOptimResult check = Optimization::Calculate(Optimization::LoadCheck, 0, m);
    ASSERT_EQ(check.status, OptimStatus::Done);
    t.row("bar of the load check, %", 100 * k * p0 / 2, 100 * check.maxratio);
    EXPECT_TRUE(t.result());
    EXPECT_EQ(check.limitex, k * p0 > 2);

    // Minimum radius: the contact whose mean pressure is the critical 1.0752 Y.
    const Optimization::TOptimResult rad = Optimization::Calculate(Optimization::MinRadius, 0, m);
    ASSERT_EQ(rad.status, OptimStatus::Done);
    const double ac = std::sqrt(F / (2.0 / 3.0 / k * 2 * std::numbers::pi));
    EXPECT_NEAR(2.0 / 3.0 / k, 1.0752, 0.001);
    EXPECT_NEAR(rad.minRadius, 4 * Es(m) * ac * ac * ac / (3 * F), 0.005 * rad.minRadius);
}

TEST(Optimization, MinimumThicknessLeavesTheModel)
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .coating(400, 0.25, 0.5)
                             .substrate(200, 0.3)
                             .indenter(1140, 0.07)
                             .sphere(100)
                             .load(500)
                             .mode(Parameter::cmContact)
                             .build();
    m.Mat[0].Y = 2, m.Mat[0].T = 2;
    m.Mat[1].Y = 12, m.Mat[1].T = 6;
    const Parameter::Model before = m;
    const Optimization::TOptimResult r = Optimization::Calculate(Optimization::MinThickness, 0, m);
    ASSERT_EQ(r.status, OptimStatus::Done);
    EXPECT_GT(r.minThickness, 0.001);
    // Just above the minimum the stack holds; a tenth below it a layer fails.
    for (const auto& [d, fails] : {std::pair{r.minThickness * 1.02, false}, std::pair{r.minThickness * 0.9, true}}) {
        Parameter::Model trial = m;
        trial.Dicken[1] = d;
        const Optimization::TOptimResult c = Optimization::Calculate(Optimization::LoadCheck, 0, trial);
        EXPECT_EQ(c.limitex, fails) << d;
    }
    EXPECT_EQ(m.Dicken, before.Dicken);
    EXPECT_EQ(m.schichten, before.schichten);
}

// A TiN coating (400 GPa, 0.25, Y 12 GPa) on steel (200 GPa, 0.3, Y 2 GPa) under a sphere of
// 10 µm at 20 mN: the von Mises stress jumps at the interface (about 2.9 GPa above it, 1.95 GPa
// below at 1.9 µm), and the substrate's largest value lies on its own side, just below the
// interface on the axis. Each layer is judged by its own side.
class TiNOnSteel : public ::testing::Test {
protected:
    static Parameter::Model Stack(double d)
    {
        Parameter::Model m = TensoriaTest::ModelBuilder()
                                 .coating(400, 0.25, d)
                                 .substrate(200, 0.3)
                                 .indenter(1140, 0.07)
                                 .sphere(10)
                                 .load(20)
                                 .mode(Parameter::cmContact)
                                 .build();
        m.Mat[1].Y = 12, m.Mat[1].T = 6;
        m.Mat[0].Y = 2, m.Mat[0].T = 2;
        m.accuracy = 8;
        return m;
    }
    // The field of the stack at coating thickness d, straight from the layered solver.
    static Multilayer::Setup Field(double d)
    {
        Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(Stack(d));
        in.accuracy = Optimization::OrderCap(1, 8);
        const Multilayer::ContactResult c = Multilayer::SearchContact(Multilayer::BuildSetup(in), 20, 10, 0);
        EXPECT_TRUE(c.status.ok());
        return c.setup;
    }
    // The largest von Mises stress of the substrate on a grid of its top 0.4 contact radii, the
    // first row a nanometre's millionth below the interface; and the coating's at the interface.
    static std::pair<double, double> Sides(double d)
    {
        const Multilayer::Setup s = Field(d);
        const double a = s.ak0 * s.ifak;
        Multilayer::SeriesContext ctx;
        double sub = 0, coat = 0;
        for (int i = 0; i <= 40; ++i) {
            const double x = -a + 2 * a * i / 40;
            const double f = x < 0 ? std::numbers::pi : 0;
            coat = std::max(coat, Multilayer::SeriesValue(s, ctx, 13, std::fabs(x), d * (1 - 1e-9), f));
            for (int k = 0; k <= 20; ++k)
                sub = std::max(sub, Multilayer::SeriesValue(s, ctx, 13, std::fabs(x), d * (1 + 1e-9) + 0.4 * a * k / 20, f));
        }
        return {sub, coat};
    }
};

TEST_F(TiNOnSteel, SubstrateIsJudgedByItsOwnSide)
{
    TensoriaTest::TableRunner t("substrate's largest von Mises stress, GPa", {.rel = 0.001});
    double last = 0;
    for (const double d : {1.85, 1.89, 1.90, 1.91, 1.92}) {
        const auto [sub, coat] = Sides(d);
        ASSERT_GT(coat, 1.4 * sub) << d;  // the jump the search must not take
        const Optimization::TOptimResult r = Optimization::Calculate(Optimization::LoadCheck, 0, Stack(d));
        ASSERT_EQ(r.status, OptimStatus::Done);
        t.row("d " + std::to_string(d), sub, r.stress[0].smax1);
        // Continuous in the thickness: about -0.9 % per 0.01 µm here.
        if (last > 0) {
            EXPECT_NEAR(r.stress[0].smax1 / last, 1, 0.04) << d;
        }
        last = r.stress[0].smax1;
    }
    EXPECT_TRUE(t.result());
}

// The minimum thickness is where the substrate's own-side stress below the interface reaches its
// yield strength (found here by bisection on the field summed as image series, on the axis).
TEST_F(TiNOnSteel, MinimumThicknessWhereTheSubstrateReachesItsStrength)
{
    const auto own = [](double d) {
        Multilayer::SeriesContext ctx;
        return Multilayer::SeriesValue(Field(d), ctx, 13, 0, d * (1 + 1e-9), 0);
    };
    double lo = 1.5, hi = 2.5;
    ASSERT_GT(own(lo), 2);
    ASSERT_LT(own(hi), 2);
    for (int n = 0; n < 30; ++n) (own(0.5 * (lo + hi)) > 2 ? lo : hi) = 0.5 * (lo + hi);
    const Optimization::TOptimResult r = Optimization::Calculate(Optimization::MinThickness, 0, Stack(1));
    ASSERT_EQ(r.status, OptimStatus::Done);
    // The result is one refinement step (0.1 nm) and the 0.5 nm margin above the limit, at most.
    EXPECT_GE(r.minThickness, lo);
    EXPECT_LE(r.minThickness, lo + 0.0007);
    EXPECT_NEAR(r.minThickness, lo, 0.001 * lo);
}

TEST(Optimization, RunsThatEndBeforeWork)
{
    Parameter::Model noY = HalfSpace(100, 50, 0, 1);
    Parameter::Model noT = HalfSpace(100, 50, 2, 0);
    Parameter::Model cone = HalfSpace(100, 50, 2, 1);
    cone.geo = Parameter::geCone;
    cone.spitze = 3;
    Parameter::Model strong =
        TensoriaTest::ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).sphere(100).load(1).build();
    for (auto& mat : strong.Mat) mat.Y = 50, mat.T = 50;
    const struct {
        const char* label;
        const Parameter::Model* m;
        int art;
        OptimStatus status;
    } cases[] = {
        {"yield strength 0", &noY, 1, OptimStatus::UndefinedStrength},
        {"tensile strength 0", &noT, 3, OptimStatus::UndefinedStrength},
        {"cone", &cone, 1, OptimStatus::NotSphere},
        {"substrate strong enough", &strong, 2, OptimStatus::SubstrateStrong},
    };
    for (const auto& c : cases) {
        const Optimization::TOptimResult r = Optimization::Calculate(c.art, 0, *c.m);
        EXPECT_EQ(r.status, c.status) << c.label;
        EXPECT_EQ(r.trials, c.status == OptimStatus::SubstrateStrong ? 1 : 0) << c.label;
    }
    RessourceStringUnit::SetDefaultResourceStrings(true);
    // A yield strength of 10 kPa is exceeded by a 100 mN load on any sphere up to 1 km: no answer,
    // and a message instead of the radius at which the search gave up.
    const Optimization::TOptimResult none = Optimization::Calculate(Optimization::MinRadius, 0, HalfSpace(100, 50, 1e-5, 1));
    EXPECT_EQ(none.status, OptimStatus::NoRadius);
    EXPECT_TRUE(Optimization::MemoLines(none, Optimization::MinRadius, 0, u'.').isEmpty());
    EXPECT_EQ(Optimization::StatusMessage(none), RessourceStringUnit::Optimization_NoRadius);
    EXPECT_EQ(Optimization::StatusMessage(Optimization::Calculate(1, 0, noY)),
              QStringLiteral("Yield strength  of  Layer 0 is undefined!"));
    EXPECT_TRUE(Optimization::StatusMessage(none).startsWith(QStringLiteral("No counterpart radius")));
    const Optimization::TOptimResult t = Optimization::Calculate(1, 0, noT);
    EXPECT_EQ(t.undefinedLayer, 0);
    EXPECT_TRUE(t.undefinedTensile);
    const Parameter::Model bare = HalfSpace(100, 50, 2, 1);
    EXPECT_EQ(Optimization::Calculate(Optimization::MinThickness, 0, bare).status, OptimStatus::NoCoating);
    // Stopped before the layers are searched: the load check and the required strengths end stopped,
    // never with the stresses of searches that did not run.
    Tensoria::Feedback stop;
    stop.cancel();
    for (const int art : {Optimization::LoadCheck, Optimization::RequiredStrength}) {
        const Optimization::TOptimResult r = Optimization::Calculate(art, 0, strong, &stop);
        EXPECT_EQ(r.status, OptimStatus::Cancelled) << art;
        EXPECT_TRUE(Optimization::MemoLines(r, art, 0, u'.').isEmpty()) << art;
    }
    EXPECT_EQ(Optimization::OrderCap(3, 7), 3);
    EXPECT_EQ(Optimization::OrderCap(2, 7), 5);
    EXPECT_EQ(Optimization::OrderCap(1, 7), 7);
}

TEST(Optimization, MemoAndBars)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    Optimization::TOptimResult r;
    r.Y = {2, 10};
    r.T = {1, 5};
    r.stress = {{1.0, 0.2, false, false}, {13.0, 1.0, true, false}};
    r.limitex = true;
    r.maxratio = 1.3;
    r.imax = 1;
    EXPECT_EQ(Optimization::MemoLines(r, 1, 0, u','),
              (QStringList{"Material strength exceeded by 30,0%", "in layer 1"}));
    r.limitex = false;
    r.maxratio = 0.8;
    EXPECT_EQ(Optimization::MemoLines(r, 1, 0, u'.'),
              (QStringList{"Materials resist the loading conditions", "Stresses below materials strength by 20.0%"}));
    r.status = OptimStatus::TopLayerWeak;
    r.weakY = r.weakT = true;
    EXPECT_EQ(Optimization::MemoLines(r, 2, 2, u'.'),
              (QStringList{"Top layer can not protect the substrate at all",
                           "Please use another material with higher yield strengthand tensile strength"}));
    r.undefinedLayer = 2;
    r.undefinedTensile = false;
    EXPECT_EQ(Optimization::UndefinedMessage(r), "Yield strength  of  Layer 2 is undefined!");

    r.status = OptimStatus::Done;
    const auto both = Optimization::Bars(r, 2);
    ASSERT_EQ(both.first.size(), 2u);
    ASSERT_EQ(both.second.size(), 2u);
    EXPECT_DOUBLE_EQ(both.first[0].percent, 50);
    EXPECT_DOUBLE_EQ(both.first[1].percent, 130);
    EXPECT_EQ(both.first[0].label, "Substrate");
    EXPECT_EQ(both.first[1].label, "Layer 1");
    EXPECT_EQ(both.first[1].rgb, 0xFF0000u);
    EXPECT_EQ(both.second[0].rgb, 0x008000u);
    EXPECT_TRUE(both.second[0].label.isEmpty());
    const auto tensile = Optimization::Bars(r, 1);
    EXPECT_TRUE(tensile.first.empty());
    EXPECT_EQ(tensile.second[0].label, "Substrate");
    EXPECT_EQ(tensile.second[0].rgb, 0x00FF00u);
}

}  // namespace
