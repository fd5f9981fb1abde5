// Title, footer and extrema texts of the graph window.

#include "GraphTexts.h"
#include "RessourceStringUnit.h"

#include <gtest/gtest.h>

namespace {

using namespace Results;
using namespace Parameter;

// Compares the texts around a graph with literal strings: footer lines built from a layer model,
// extrema lines built from plain values, and title lines. Stack supplies the model for the footer
// cases, with index 0 as the substrate and the coatings from 1 upwards, each 2 thick. The resource
// strings are global, so the tests choose their set themselves before they ask for texts that
// depend on it.
Model Stack(TGeometrie geo, int coatings)
{
    RessourceStringUnit::SetDefaultResourceStrings(false);
    Model m;
    m.geo = geo;
    m.schichten = std::uint8_t(coatings);
    m.Mat.resize(std::size_t(coatings) + 1);
    m.Dicken.assign(std::size_t(coatings) + 1, 0);
    SetWideChars(m.Mat[0].Material, QStringLiteral("Substrate"));
    for (int k = 1; k <= coatings; ++k) {
        SetWideChars(m.Mat[std::size_t(k)].Material, QStringLiteral("Coating%1").arg(k));
        m.Dicken[std::size_t(k)] = 2;
    }
    m.BasicUnits.iLength = 2;  // µm
    m.BasicUnits.iForce = 2;   // mN
    m.BasicUnits.iStress = 0;  // GPa
    m.Par.Fn = 100;
    m.Par.radius = 200;
    return m;
}

TEST(GraphTexts, FooterNamesTheLayersAndTheLoad)
{
    struct Case {
        TGeometrie geo;
        int coatings;
        double Ft;
        QString layers, load;
    };
    const QString mu = QStringLiteral("µm");
    // A thickness stands before a single coating only; with more coatings the names are joined
    // from the highest index down to 1.
    const Case cases[] = {
        {geSphere, 1, 0, "2 " + mu + " Coating1 on Substrate", "   Normal force: 100 mN   Indenter radius: 200 " + mu},
        {geSphere, 1, 20, "2 " + mu + " Coating1 on Substrate",
         "   Normal force: 100 mN    Lateral force: 20 mN   Indenter radius: 200 " + mu},
        {geSphere, 2, 0, "Coating2/Coating1 on Substrate", "   Normal force: 100 mN   Indenter radius: 200 " + mu},
        {geSphere, 3, 0, "Coating3/Coating2/Coating1 on Substrate",
         "   Normal force: 100 mN   Indenter radius: 200 " + mu},
        {gePunch, 0, 20, "Substrate", "   Normal force: 100 mN   Indenter radius: 200 " + mu},  // no lateral force
        {gePoint, 0, 0, "Substrate", "   Normal force: 100 mN"},
    };
    for (const Case& c : cases) {
        Model m = Stack(c.geo, c.coatings);
        m.Par.Ft = c.Ft;
        const QStringList f = GraphFooterLines(m);
        ASSERT_EQ(f.size(), 2);
        EXPECT_EQ(f[0], c.layers);
        EXPECT_EQ(f[1], c.load);
    }
    // The crack: tension in the stress unit, the crack radius without a blank before its unit.
    Model crack = Stack(gePCrack, 1);
    crack.Par.Fn = 2;
    crack.Par.ak = 50;
    EXPECT_EQ(GraphFooterLines(crack)[1], " Normal tension: 2 GPa   Crack radius: 50" + mu);
    // The crack names its single coating without the thickness that the sphere shows for the same
    // stack.
    EXPECT_EQ(GraphFooterLines(crack)[0], "Coating1 on Substrate");
}

TEST(GraphTexts, ExtremaTextLabelsItsPositions)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);  // "at ", "Mean: " are message texts
    TUnitsRecord u;
    u.iLength = 2;
    ExtremaValues v;
    v.smax = 2;
    v.smin = -3;
    v.average = 0.5;
    v.posMax1 = 1.5;
    v.posMax2 = 0.25;
    v.unitFak = 1;
    v.unit = QStringLiteral("GPa");
    // With 1 as second argument a position has two coordinates, as in a map; with 0, further down,
    // it has one, as along a line. The five lines are maximum, its position, minimum, its position
    // and mean.
    std::vector<ExtremaLine> t = ExtremaText(v, 1, XZ, u);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].text, "Max.: 2 GPa");
    EXPECT_EQ(t[1].text, QStringLiteral("at x: 1.5000  z: 0.2500 µm"));
    EXPECT_TRUE(t[1].position);
    EXPECT_EQ(t[2].text, "Min.: -3 GPa");
    EXPECT_EQ(t[4].text, "Mean: 0.5 GPa");
    // Normalised: no value unit, no length unit; angles keep theirs.
    v.normalized = true;
    v.nfak = 2;
    t = ExtremaText(v, 1, RF, u);
    // The maximum is divided by nfak: 2 / 2 = 1.
    EXPECT_EQ(t[0].text, "Max.: 1");
    EXPECT_EQ(t[1].text, "at r: 1.5000  f: 0.2500 rad");
    t = ExtremaText(v, 0, Tschnitt(5), u);  // the line along Z, cylindrical
    EXPECT_EQ(t[1].text, "at z: 1.5000");
    t = ExtremaText(v, 0, FZ, u);  // the line along the angle
    EXPECT_EQ(t[1].text, "at f: 1.5000 rad");
    // A zero nfak cannot divide the values, so no lines come back at all, not even the positions.
    v.nfak = 0;
    EXPECT_TRUE(ExtremaText(v, 1, XZ, u).empty());
}

TEST(GraphTexts, TitleAddsTheNormalisedSuffix)
{
    EXPECT_EQ(GraphTitleLines("A", "Q", false), (QStringList{"A", "Q"}));
    RessourceStringUnit::SetDefaultResourceStrings(false);
    EXPECT_EQ(GraphTitleLines("A", "Q", true), (QStringList{"A", "Q  (normalized)"}));
}

}  // namespace
