// Standard parameters and the layer stack with its memory of removed coatings.

#include "files_test_util.h"

#include "ModelDocument.h"

#include <cmath>
#include <numbers>

using namespace Parameter;
using namespace ConfigFilesUnit;
using filestest::FilesTest;

namespace {

// The tests work on the global model that the base fixture has already reset and filled with the
// standard parameters, so each starts from that state. They change the number of coatings through
// SetFilmDimensions and then check the materials, the thicknesses in Dicken and the depths in hh.
class DefaultParametersTest : public FilesTest {};

QString Name(const Materialtyp3& m) { return WideCharsToString(m.Material); }

// Resizes as the main window does: the routine, then the new count.
void Layers(int n)
{
    // The old count is passed to the routine, so schichten may change only after the call. Both
    // steps share one edit so that they belong to the same change of the model.
    TensoriaTest::Edit([n] {
        SetFilmDimensions(n, schichten);
        schichten = std::uint8_t(n);
    });
}

using TensoriaTest::Edit;

}  // namespace

TEST_F(DefaultParametersTest, StandardParametersAreTheHertzContactOfDiamondOnSteel)
{
    // Hertz (Johnson, Contact Mechanics, ch. 4): 1/E* = (1−ν1²)/E1 + (1−ν2²)/E2, a³ = 3FR/(4E*),
    // pm = F/(πa²), p0 = 1.5 pm.
    const double Estar = 1 / ((1 - 0.3 * 0.3) / 200 + (1 - 0.07 * 0.07) / 1140);
    // Load 50 and radius 10 with steel (200, 0.3) and diamond (1140, 0.07) give 1500 / (4 *
    // 184.403) = 2.0336, whose cube root is 1.26693.
    const double a = std::cbrt(3 * 50 * 10 / (4 * Estar));
    EXPECT_NEAR(Estar, 184.403, 5e-4);
    EXPECT_NEAR(a, 1.26693, 5e-6);
    EXPECT_NEAR(Par.ak, a, 1e-6 * a);
    EXPECT_NEAR(Par.pm, 9.9154, 5e-4);
    EXPECT_NEAR(Par.pmax, 14.873, 5e-4);
    EXPECT_NEAR(Pmax.X, 3.16734, 5e-5);
    EXPECT_NEAR(Pmin.X, -3.16734, 5e-5);
    // The range reaches 2.5 contact radii to either side, and its full width is divided into 99
    // steps, the number between 100 points.
    EXPECT_NEAR(Delta.X, 2 * 2.5 * a / 99, 1e-9);
    // Impact energy in mJ: ½ · 0.001 g · (1 m/s)².
    EXPECT_DOUBLE_EQ(Par.Ui, 0.0005);
    EXPECT_EQ(Name(Ind), "Diamond");
    EXPECT_EQ(Name(Mat[0]), "Steel");
    EXPECT_EQ(Dicken[0], 1e6);
    // There are two entries more than coatings: the substrate's at the front and a closing 0 for
    // the surface.
    ASSERT_EQ(hh.size(), 2u);
    EXPECT_EQ(hh[0], 1e12);
    EXPECT_EQ(hh[1], 0);
    EXPECT_EQ(geo, geSphere);
    EXPECT_EQ(ContactMode, cmContact);
    EXPECT_EQ(accuracy, 8);
    EXPECT_EQ(BasicUnits.iLength, 2);
    EXPECT_EQ(BasicUnits.iEnergy, 3);
    EXPECT_EQ(Points.nZ, 100);
    EXPECT_EQ(LinePoints, 1000);
    EXPECT_EQ(Pmax.R, 10);
    EXPECT_NEAR(Delta.F, 2 * std::numbers::pi / 99, 1e-15);
    EXPECT_EQ(IntStress.size(), 1u);
}

TEST_F(DefaultParametersTest, StandardParametersKeepAUsersSubstrateAndTheLayerMemory)
{
    // RememberLayers puts the edited thickness into the layer memory. After the reset, going back
    // to two coatings must bring out 3.5 again and not the default.
    Layers(2);
    Edit([] {
        Mat[0].E = 70;
        Dicken[2] = 3.5;
        RememberLayers();
    });
    SetStandardParameter();
    EXPECT_EQ(Mat[0].E, 70);
    Layers(2);
    EXPECT_EQ(Dicken[2], 3.5);
    EXPECT_EQ(Name(Mat[1]), "TiN");
}

TEST_F(DefaultParametersTest, RaisingLoweringAndRestoringCoatings)
{
    Layers(1);
    Layers(3);  // first time: the defaults, 1 µm each
    EXPECT_EQ(Name(Mat[2]), "CrN");
    EXPECT_EQ(Name(Mat[3]), "AlN");
    EXPECT_EQ(Dicken[3], 1);
    ASSERT_EQ(hh.size(), 5u);
    // An entry of hh is the sum of the thicknesses from that coating up to the top, so three
    // coatings of 1 give 3 at the first, 1 at the third and 0 at the surface.
    EXPECT_DOUBLE_EQ(hh[1], 3);
    EXPECT_DOUBLE_EQ(hh[3], 1);
    EXPECT_EQ(hh[4], 0);

    Edit([] {
        Mat[2].E = 222;
        Dicken[3] = 0.25;
        RememberLayers();
    });
    // Lowering really drops the upper materials, leaving the substrate and one coating. The values
    // checked after the next raise can therefore come only from the memory.
    Layers(1);
    EXPECT_EQ(Mat.size(), 2u);
    Layers(3);
    EXPECT_EQ(Mat[2].E, 222);
    EXPECT_EQ(Dicken[3], 0.25);

    // A kept thickness below 1e-5 µm: an existing coating takes the defaults, a new one is restored.
    Edit([] { Lastdi[2] = 1e-6; });
    // Equal old and new counts make coating 2 an existing one, so its kept 1e-6 is rejected in
    // favour of CrN with thickness 1.
    SetFilmDimensions(3, 3);
    EXPECT_EQ(Name(Mat[2]), "CrN");
    EXPECT_EQ(Dicken[2], 1);
    Edit([] { Lastdi[3] = 1e-6; });
    Layers(2);
    // Set once more after the lowering, so that the raise surely meets 1e-6. Coating 3 is now new,
    // and the small value is taken over as it is.
    Edit([] { Lastdi[3] = 1e-6; });
    Layers(3);
    EXPECT_EQ(Dicken[3], 1e-6);
}

TEST_F(DefaultParametersTest, SubstrateLimitsAndLengthUnit)
{
    struct Case {
        double E;
        const char* name;
    };
    // The two moduli stand on either side of the limit: 1e-4 itself is still accepted, 0.99e-4 is
    // replaced by steel. The name Soft shows which of the two happened.
    for (const Case& c : {Case{1e-4, "Soft"}, Case{0.99e-4, "Steel"}}) {
        SCOPED_TRACE(c.E);
        Edit([&c] {
            SetWideChars(Mat[0].Material, u"Soft"_qs);
            Mat[0].E = c.E;
        });
        SetFilmDimensions(0, 0);
        EXPECT_EQ(Name(Mat[0]), c.name);
    }
    Edit([] { BasicUnits.iLength = 3; });  // nm
    DefineDemoMaterial();
    EXPECT_DOUBLE_EQ(DemoThickness[1], 0.001);
    EXPECT_DOUBLE_EQ(DemoThickness[0], 1000);
    Edit([] { geo = geCantilever; });
    SetFilmDimensions(0, 0);
    // With the cantilever geometry the substrate's entry is the cantilever thickness instead of
    // the 1e12 of the standard parameters.
    EXPECT_EQ(hh[0], CantDicke);
}

TEST_F(DefaultParametersTest, CantileverCoatingsAboveTheThirdKeepTheirData)
{
    Edit([] { geo = geCantilever; });
    Layers(7);
    for (int k = 4; k <= 7; ++k) {  // new: a copy of the third
        EXPECT_EQ(Name(Mat[k]), "AlN") << k;
        EXPECT_EQ(Dicken[k], Dicken[3]) << k;
    }
    Edit([] {
        Mat[5].E = 555;
        Dicken[6] = 6.5;
        RememberLayers();
    });
    // A call with an unchanged count must not copy the third coating over the edited ones again.
    SetFilmDimensions(7, 7);
    EXPECT_EQ(Mat[5].E, 555);
    EXPECT_EQ(Dicken[6], 6.5);
    // Coatings 5 to 7 go away and come back, so their edited values have to survive in the memory
    // as well.
    Layers(4);
    Layers(7);
    EXPECT_EQ(Mat[5].E, 555);
    EXPECT_EQ(Dicken[6], 6.5);
    EXPECT_DOUBLE_EQ(hh[1], Dicken[1] + Dicken[2] + Dicken[3] + Dicken[4] + Dicken[5] + Dicken[6] + Dicken[7]);
    EXPECT_EQ(hh[0], CantDicke);
}

TEST_F(DefaultParametersTest, LayerChangeIsAnnouncedWithTheLimitOfTheNewTopMaterial)
{
    // A subscriber reads the limit when the batch of the layer change ends, with the new stack in place.
    LimitTexts seen;
    int calls = 0;
    // The lambda refers to local variables of this test, so the connection must be cut before they
    // go out of scope.
    const QMetaObject::Connection c = QObject::connect(
        &ModelDocument::Instance(), &ModelDocument::changed, [&](Changes what, quint64) {
            // Other kinds of change would raise the call count and read the limit at a moment this
            // test is not about.
            if (!(what & Change::Layers)) return;
            seen = TopLayerLimit();
            ++calls;
        });
    // The first case shows the unit at work: 12 GPa is reported as 12000 with iStress 1. In the
    // two undefined cases the value is 0.
    struct Case {
        int stress, iStress;
        double value;
        const char* type;
        const char* label;
    };
    // TiN on top: Y = 12 GPa, T = 6 GPa.
    const Case cases[] = {{13, 1, 12000, "Yield strength", "Limit(MPa)"},
                          {2, 0, 6, "Tensile strength", "Limit(GPa)"},
                          {3, 0, 0, "undefined", "Limit(GPa)"},
                          {20, 0, 0, "undefined", "Limit( )"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stress);
        stress = std::uint8_t(k.stress);
        BasicUnits.iStress = std::uint8_t(k.iStress);
        BasicUnits.iStrain = 0;
        // The factors and unit texts depend on the indices set just above, so they are renewed
        // before the limit is read.
        SetUnitFakAndString();
        schichten = 0;
        ModelDocument::Instance().adoptUnannounced();  // the case as the test wrote it
        {
            // The edit ends with this block and the subscriber runs then. The new count must be
            // set inside it, or the limit would be read for the old top material.
            const ModelDocument::Edit edit(Change::Layers);
            SetFilmDimensions(1, 0);
            schichten = 1;
        }
        EXPECT_DOUBLE_EQ(seen.value, k.value);
        EXPECT_EQ(seen.limitTypeLabel, k.type);
        EXPECT_EQ(seen.limitLabel, k.label);
    }
    QObject::disconnect(c);
    // One call for each of the four cases: adopting the directly written settings must not
    // announce a layer change of its own.
    EXPECT_EQ(calls, 4);
}

TEST_F(DefaultParametersTest, ResizingBeforeTheDefaultsKeepsTheIndenter)
{
    // With the default tables empty, the resize has to fill them itself. TiN on the first coating
    // shows that it did, and the 777 that doing so leaves the user's indenter alone.
    DemoMat.clear();
    DemoThickness.clear();
    Edit([] { Ind.E = 777; });
    SetFilmDimensions(1, 0);
    EXPECT_EQ(Ind.E, 777);
    EXPECT_EQ(Name(Mat[1]), "TiN");
}
