// The shared model builder: the model value it fills and the layered set-up from it.

#include "support/LayeredSetUp.h"
#include "support/ModelBuilder.h"

#include "MultilayerSetup.h"
#include "Parameter.h"

#include <gtest/gtest.h>

namespace {

using TensoriaTest::ModelBuilder;

// Fills models through the chained calls of the builder and compares them with numbers worked out
// by hand. build() returns a model value. apply() and SetUpLayered() put the model into the static
// state of Parameter and Multilayer, which the checks then read there. The model counts layers
// from the substrate up, the solver from the top coating down, so the expected arrays of the two
// run in opposite directions. The last test changes that static state inside a scope and checks
// that it comes back.
TEST(ModelBuilder, LayersInModelOrderWithTheProgramsInterfaceDepths)
{
    const Parameter::Model m = ModelBuilder()
                                   .coating(400, 0.25, 1.0)
                                   .coating(150, 0.2, 2.0)
                                   .coating(300, 0.28, 1.5)
                                   .substrate(200, 0.3)
                                   .build();
    // A wrong count ends the test here, before the loop reads the layers up to index 3.
    ASSERT_EQ(m.schichten, 3);
    // Coatings are added from the top down but stored from the bottom up: index 0 is the substrate
    // (200), index 3 the coating added first (400). The substrate was given no thickness and gets
    // 1e12.
    const double E[] = {200, 300, 150, 400}, nu[] = {0.3, 0.28, 0.2, 0.25}, d[] = {1e12, 1.5, 2.0, 1.0};
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(m.Mat[k].E, E[k]) << k;
        EXPECT_EQ(m.Mat[k].n, nu[k]) << k;
        EXPECT_EQ(m.Dicken[k], d[k]) << k;
    }
    // Interface depths from the top: 4.5 (bottom of the lowest coating), 3, 1, 0.
    const std::vector<double> hh = {Parameter::HalfSpaceDepth, 4.5, 3.0, 1.0, 0.0};
    // Compared without a tolerance: sums of 1, 2 and 1.5 are exact in binary. Three coatings give
    // five entries, from the half-space depth down to 0 at the surface.
    EXPECT_EQ(m.hh, hh);

    // The same as the program's own routine on the current model.
    ModelBuilder().stack({{400, 0.25, 1.0}, {150, 0.2, 2.0}, {300, 0.28, 1.5}, {200, 0.3, 1e12}}).apply();
    // Takes no model and works on the static members, so apply() has to come first.
    Parameter::CalcInterfaceDepths();
    EXPECT_EQ(Parameter::hh, hh);
    EXPECT_EQ(Parameter::Mat.size(), 4u);
    EXPECT_EQ(Parameter::LastMat.size(), 4u);
    // The copies of the last model must match the current one in size and thicknesses.
    EXPECT_EQ(Parameter::Lastdi, Parameter::Dicken);
}

TEST(ModelBuilder, GeometryAndIndenterCodeAgree)
{
    struct Case {
        ModelBuilder b;
        Parameter::TGeometrie geo;
        int spitze;
    };
    // tip() takes the code instead of the shape: tip(2) must give the same geometry as punch(),
    // tip(3) the same as cone().
    const Case cases[] = {
        {ModelBuilder().sphere(50), Parameter::geSphere, 1}, {ModelBuilder().punch(50), Parameter::gePunch, 2},
        {ModelBuilder().cone(70), Parameter::geCone, 3},     {ModelBuilder().point(), Parameter::gePoint, 4},
        {ModelBuilder().tip(2), Parameter::gePunch, 2},      {ModelBuilder().tip(3), Parameter::geCone, 3},
    };
    for (const Case& c : cases) {
        // The cases are const, so the substrate is added to a copy of the builder.
        const Parameter::Model m = ModelBuilder(c.b).substrate(200, 0.3).build();
        EXPECT_EQ(m.geo, c.geo) << c.spitze;
        EXPECT_EQ(m.spitze, c.spitze);
        EXPECT_EQ(Parameter::SpitzeOf(m.geo), m.spitze);
    }
    EXPECT_EQ(ModelBuilder().cone(70).build().Par.winkel, 70);
}

TEST(ModelBuilder, LoadImpactOrderAndIntrinsicStresses)
{
    // Impact energy ½ m v²: 2 g at 3 m/s carry 9 mJ.
    const Parameter::Model hit = ModelBuilder().substrate(200, 0.3).coating(400, 0.25, 1).impact(2, 3).build();
    EXPECT_DOUBLE_EQ(hit.Par.Ui, 9.0);
    // impact() sets the contact mode as well as the energy.
    EXPECT_EQ(hit.ContactMode, Parameter::cmImpact);

    // Expected default order by number of coatings: 4 for the bare substrate, 8 for one coating, 6
    // for two, 4 for three.
    const int defaults[] = {4, 8, 6, 4};
    for (int n = 0; n <= 3; ++n) {
        ModelBuilder b;
        for (int k = 0; k < n; ++k) b.coating(300, 0.25, 1);
        EXPECT_EQ(b.substrate(200, 0.3).build().accuracy, defaults[n]) << n;
        // The same builder is built a second time: build() must leave it usable, and an explicit
        // order wins over the default for every n.
        EXPECT_EQ(b.order(12).build().accuracy, 12) << n;
    }

    const Parameter::Model plain = ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).load(1000, 100).build();
    EXPECT_EQ(plain.Par.Fn, 1000);
    EXPECT_EQ(plain.Par.Ft, 100);
    EXPECT_EQ(plain.Par.my, 0);  // the friction coefficient is set on its own
    // One entry per layer with the substrate counted, even when no stresses were given; the flag
    // below tells the two situations apart.
    EXPECT_EQ(plain.IntStress.size(), 2u);
    EXPECT_FALSE(plain.InternalStressesDefined);

    Parameter::TIntStressArray s(1);
    s[0].YZ[1] = -0.5;  // substrate only; the coating gets none
    const Parameter::Model stressed =
        ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).intrinsicStresses(s, 7).build();
    EXPECT_TRUE(stressed.InternalStressesDefined);
    // One entry was passed for two layers; the builder fills up the array and keeps entry 0.
    EXPECT_EQ(stressed.IntStress.size(), 2u);
    EXPECT_EQ(stressed.IntStress[0].YZ[1], -0.5);
    EXPECT_EQ(stressed.MaxIntStressDepth, 7);
}

TEST(ModelBuilder, LayeredSetUpSeesTheStackTopFirstInSolverUnits)
{
    // Solver order: 0 = top coating; moduli in TPa, forces in N, lengths µm / ifak.
    TensoriaTest::SetUpLayered(ModelBuilder()
                                   .coating(400, 0.25, 1.0)
                                   .coating(150, 0.2, 2.0)
                                   .substrate(200, 0.3)
                                   .sphere(100)
                                   .load(1000, 100)
                                   .friction(0.1)
                                   .contactRadius(5)
                                   .order(6));
    ASSERT_EQ(Multilayer::lay, 2);
    // The 400 of the top coating becomes 0.4 at index 0, and the substrate comes last.
    const double E[] = {0.4, 0.15, 0.2}, nu[] = {0.25, 0.2, 0.3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(Multilayer::E[k], E[k]) << k;
        EXPECT_DOUBLE_EQ(Multilayer::ny[k], nu[k]) << k;
    }
    // h holds depths, not thicknesses: 1 below the top coating, 1 + 2 = 3 below the second.
    // Multiplying by ifak takes out the solver's length scale.
    EXPECT_DOUBLE_EQ(Multilayer::h[1] * Multilayer::ifak, 1.0);
    EXPECT_DOUBLE_EQ(Multilayer::h[2] * Multilayer::ifak, 3.0);
    EXPECT_DOUBLE_EQ(Multilayer::Fn, 1.0);
    EXPECT_DOUBLE_EQ(Multilayer::Ft, 0.1);
    EXPECT_DOUBLE_EQ(Multilayer::my, 0.1);
    EXPECT_DOUBLE_EQ(Multilayer::ak0 * Multilayer::ifak, 5.0);
    EXPECT_EQ(Multilayer::Current().S().key.order, 6);
    // The model became the current one.
    EXPECT_EQ(Parameter::schichten, 2);
    // Only the solver's copy is scaled: the model keeps 1000 where Multilayer::Fn is 1.
    EXPECT_EQ(Parameter::Par.Fn, 1000);
}

}  // namespace

namespace {

TEST(ModelBuilder, ScopedModelPutsTheWholeModelBack)
{
    TensoriaTest::ModelBuilder().coating(400, 0.25, 1).substrate(200, 0.3).punch(20).load(300).apply();
    {
        // Must be constructed before the changes below; the model returns when it is destroyed at
        // the closing brace.
        TensoriaTest::ScopedModel keep;
        TensoriaTest::ModelBuilder().substrate(70, 0.33).cone(60).mode(Parameter::cmImpact).apply();
        Parameter::stress = 13;
        // Proves that the inner model took effect, without which the checks after the scope would
        // show nothing.
        ASSERT_EQ(Parameter::schichten, 0);
    }
    EXPECT_EQ(Parameter::schichten, 1);
    EXPECT_EQ(Parameter::geo, Parameter::gePunch);
    EXPECT_EQ(Parameter::Par.Fn, 300);
    EXPECT_EQ(Parameter::Mat[1].E, 400);
    EXPECT_EQ(Parameter::ContactMode, Parameter::cmPressure);
    EXPECT_EQ(Parameter::stress, 0);
}

}  // namespace
