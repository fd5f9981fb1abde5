// The strength overlay of line graphs and surface maps, its enabling, and the interface lines.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ChartModel.h"
#include "Parameter.h"
#include "StrengthLimits.h"

using namespace StrengthLimits;

namespace {

// Substrate (yield 1.5, tensile 0.8 GPa) under a 2 µm coating (yield 4, tensile 1.2 GPa).
Parameter::Model Coated()
{
    Parameter::Model m;
    m.schichten = 1;
    m.Mat.resize(2);
    m.Mat[0].Y = 1.5, m.Mat[0].T = 0.8;
    m.Mat[1].Y = 4.0, m.Mat[1].T = 1.2;
    m.hh = {1e12, 2.0, 0.0};
    m.stress = 13;  // von Mises
    return m;
}

void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].from, want[i].from, 1e-9 * (1 + std::abs(want[i].from))) << what << " " << i;
        EXPECT_NEAR(got[i].to, want[i].to, 1e-9 * (1 + std::abs(want[i].to))) << what << " " << i;
        EXPECT_NEAR(got[i].value, want[i].value, 1e-9 * (1 + std::abs(want[i].value))) << what << " " << i;
    }
}

}  // namespace

TEST(StrengthLimits, EnablingFollowsTheQuantityAndEveryLayersStrength)
{
    struct Row {
        const char* name;
        std::uint8_t stress, mode;
        double coatingT, coatingY;
        std::optional<bool> enabled;
    } rows[] = {
        {"sxx, all tensile strengths", 1, 0, 1.2, 4, true},
        {"syy, coating tensile strength 0", 2, 0, 0, 4, false},
        {"sxx, tensile strength below 1e-6 GPa", 1, 2, 5e-7, 4, false},
        {"von Mises, all yield strengths", 13, 0, 1.2, 4, true},
        {"Tresca, coating yield strength 0", 17, 2, 1.2, 0, false},
        {"Tresca ignores the tensile strength", 17, 2, 0, 4, true},
        {"szz has no strength", 3, 0, 1.2, 4, false},
        {"displacement has no strength", 20, 2, 1.2, 4, false},
        {"contour mode leaves the controls", 13, 1, 1.2, 4, std::nullopt},
        {"load-depth mode leaves the controls", 1, 3, 1.2, 4, std::nullopt},
    };
    for (const Row& r : rows) {
        Parameter::Model m = Coated();
        m.stress = r.stress;
        m.GraphMode = r.mode;
        m.Mat[1].T = r.coatingT;
        m.Mat[1].Y = r.coatingY;
        EXPECT_EQ(LimitsEnabled(m), r.enabled) << r.name;
    }
    // A material record shorter than the layer count (coatings added since) counts as not given.
    Parameter::Model m = Coated();
    m.schichten = 2;
    EXPECT_EQ(LimitsEnabled(m), false);
    EXPECT_EQ(Strength(m, 13, 2), 0);
    EXPECT_EQ(Strength(m, 13, -1), 0);
}

TEST(StrengthLimits, LayerAtAnInterfaceIsTheLayerBelow)
{
    const Parameter::Model m = Coated();
    const struct {
        double depth;
        int layer;
    } rows[] = {{0, 1}, {1.9, 1}, {2 - 2e-8, 1}, {2 - 0.5e-8, 0}, {2 - 1e-8 + 1e-12, 0}, {2, 0}, {50, 0}};
    for (const auto& r : rows) EXPECT_EQ(LayerAt(m, r.depth), r.layer) << r.depth;

    // A lateral line lying exactly on the interface is drawn at the substrate's strength.
    Parameter::Model line = m;
    line.schnitt = Parameter::XZ;
    line.aPos.Z = 2;
    ExpectSegments(LineOverlay(line, -3, 3, {}), {{-3, 3, 1.5}}, "on the interface");
    line.aPos.Z = 1;
    ExpectSegments(LineOverlay(line, -3, 3, {}), {{-3, 3, 4}}, "inside the coating");
}

TEST(StrengthLimits, DepthLinesDrawOneStepPerLayerInTheChartsScale)
{
    // µm and GPa; MPa and nm (both × 1000); normalised by a contact radius 1.25 µm and a mean
    // pressure 5 GPa. The chart shows positions × position, values × value.
    const struct {
        const char* name;
        ChartScale scale;
    } scales[] = {{"µm, GPa", {1, 1, 1}}, {"nm, MPa", {1000, 1000, 1}}, {"normalised", {1 / 1.25, 1 / 5.0, 1}}};
    for (const auto& sc : scales) {
        for (const Parameter::Tschnitt s : {Parameter::XY, Parameter::RF}) {  // Cartesian and cylindrical
            Parameter::Model m = Coated();
            m.schnitt = s;
            const double p = sc.scale.position, v = sc.scale.value;
            ExpectSegments(LineOverlay(m, 0, 10, sc.scale), {{10 * p, 2 * p, 1.5 * v}, {2 * p, 0, 4 * v}}, sc.name);
            // A line ending inside the substrate draws its one step; one starting in the coating two.
            ExpectSegments(LineOverlay(m, 3, 10, sc.scale), {{10 * p, 3 * p, 1.5 * v}}, sc.name);
            ExpectSegments(LineOverlay(m, 0.5, 1.5, sc.scale), {{1.5 * p, 0.5 * p, 4 * v}}, sc.name);
            m.stress = 1;
            ExpectSegments(LineOverlay(m, 0, 10, sc.scale), {{10 * p, 2 * p, 0.8 * v}, {2 * p, 0, 1.2 * v}}, sc.name);
        }
    }
    Parameter::Model m = Coated();
    m.GraphMode = 1;
    EXPECT_TRUE(LineOverlay(m, 0, 10, {}).empty());
}

TEST(StrengthLimits, SurfaceMapsGetOneRectanglePerLayer)
{
    Parameter::Model m = Coated();
    m.GraphMode = 2;
    m.schnitt = Parameter::XZ;
    const ChartScale nmMPa{1000, 1000, 1};
    std::vector<Rectangle> r = SurfaceOverlay(m, -3, 3, 0, 10, nmMPa);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0].x1, -3000);
    EXPECT_DOUBLE_EQ(r[0].x2, 3000);
    EXPECT_DOUBLE_EQ(r[0].za, 10000);
    EXPECT_DOUBLE_EQ(r[0].zb, 2000);
    EXPECT_DOUBLE_EQ(r[0].value, 1500);
    EXPECT_NEAR(r[1].za, (2 - 0.0001) * 1000, 1e-9);
    EXPECT_DOUBLE_EQ(r[1].zb, 0);
    EXPECT_DOUBLE_EQ(r[1].value, 4000);

    // FZ: the first coordinate is an angle (degrees here).
    m.schnitt = Parameter::FZ;
    r = SurfaceOverlay(m, 0, 3.14159, 0, 1, {1, 1, 57.2957795});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].x2, 180, 1e-3);
    EXPECT_DOUBLE_EQ(r[0].value, 4);

    // A plane at fixed depth: one rectangle at the strength of the layer at that depth.
    m.schnitt = Parameter::XY;
    m.aPos.Z = 2;
    r = SurfaceOverlay(m, -3, 3, -2, 2, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].value, 1.5);
    EXPECT_DOUBLE_EQ(r[0].za, -2);
    EXPECT_DOUBLE_EQ(r[0].zb, 2);

    m.GraphMode = 1;  // contour maps carry no overlay
    EXPECT_TRUE(SurfaceOverlay(m, -3, 3, 0, 10, {}).empty());
}

TEST(StrengthLimits, InterfacesAreRefilledFromTheLayerDepthsWhenShown)
{
    Parameter::Model m;
    m.schichten = 2;
    m.hh = {1e12, 3.0, 1.0, 0.0};
    m.schnitt = Parameter::XZ;
    m.Pmin.X = -4, m.Pmax.X = 4;
    Results::ChartModel chart;
    ShowInterfaces(chart, m, true, 1000, 1);
    const Results::Series* s1 = chart.find(QStringLiteral("Interface1"));
    const Results::Series* s2 = chart.find(QStringLiteral("Interface2"));
    ASSERT_TRUE(s1 && s2);
    EXPECT_TRUE(s1->active && s2->active);
    EXPECT_EQ(s1->y, (std::vector<double>{3000, 3000}));
    EXPECT_EQ(s2->y, (std::vector<double>{1000, 1000}));
    EXPECT_EQ(s1->x, (std::vector<double>{-4000, 4000}));

    // One coating less and a thinner stack: the remaining line moves, the other one goes.
    m.schichten = 1;
    m.hh = {1e12, 0.5, 0.0};
    ShowInterfaces(chart, m, true, 1, 1);
    s1 = chart.find(QStringLiteral("Interface1"));
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->y, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(chart.find(QStringLiteral("Interface2")), nullptr);

    ShowInterfaces(chart, m, false, 1, 1);  // hiding keeps the points
    s1 = chart.find(QStringLiteral("Interface1"));
    ASSERT_TRUE(s1);
    EXPECT_FALSE(s1->active);
    EXPECT_EQ(s1->x.size(), 2u);
}
