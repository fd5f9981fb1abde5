// Interface lines and map axis titles.

#include "MapDecorations.h"
#include "RessourceStringUnit.h"

#include <gtest/gtest.h>

using namespace Results;

namespace {

// Checks what is laid over a map: the axis titles for each plane and the lines that mark the
// interfaces between layers. Titles come from MakeMapAxisTitles alone, with Units choosing the
// unit indices. Interface lines go through three steps on one chart model: CreateInterfaceSeries
// adds the series, FillInterfaceSeries gives them their points, and ShowInterfaceSeries switches
// them on or off. Series stay in the chart when a later map has fewer coatings, so they have to be
// hidden and refilled instead of removed.
Parameter::TUnitsRecord Units(int length, int angle, int stress, int strain = 0)
{
    Parameter::TUnitsRecord u;
    u.iLength = std::uint8_t(length);
    u.iAngle = std::uint8_t(angle);
    u.iStress = std::uint8_t(stress);
    u.iStrain = std::uint8_t(strain);
    return u;
}

}  // namespace

TEST(MapAxisTitles, PlanesUnitsAndNormalisation)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    const struct {
        Parameter::Tschnitt plane;
        bool normalized;
        int kind;
        Parameter::TUnitsRecord units;
        const char *bottom, *vertical, *value, *unit, *limit;  // limit null: kept
    } cases[] = {
        // µm (2), MPa (1), radians (0), degrees (1)
        {Parameter::XZ, false, 3, Units(2, 0, 1), "X (µm)", "Z (µm)", "Stress (MPa)", " (MPa)", "Limit (MPa)"},
        {Parameter::YZ, false, 1, Units(3, 0, 0), "Y (nm)", "Z (nm)", "Deformation (nm)", " (nm)", "Limit (nm)"},
        {Parameter::FZ, false, 3, Units(2, 1, 0), "f (deg)", "Z (µm)", "Stress (GPa)", " (GPa)", "Limit (GPa)"},
        {Parameter::RF, false, 4, Units(2, 0, 0), "r (µm)", "f (rad)", "Energy density (J/m³)", " (J/m³)",
         "Limit (J/m³)"},
        {Parameter::XY, false, 0, Units(2, 0, 0, 1), "X (µm)", "Y (µm)", "Strain (%)", " (%)", "Limit (%)"},
        // Normalised: lengths over a, except in FZ where they are not divided; angles keep units.
        {Parameter::XZ, true, 3, Units(2, 0, 1), "X/a", "Z/a", "Stress/pm", "", nullptr},
        {Parameter::RF, true, 1, Units(2, 1, 0), "r/a", "f (deg)", "Deformation/a", "", nullptr},
        {Parameter::FZ, true, 3, Units(2, 0, 0), "f (rad)", "Z (µm)", "Stress/pm", "", nullptr},
        {Parameter::RZ, true, 0, Units(2, 0, 0, 1), "r/a", "Z/a", "Strain", " (%)", nullptr},
        {Parameter::XY, true, 4, Units(2, 0, 0), "X/a", "Y/a", "Energy density", " (J/m³)", nullptr},
    };
    for (const auto& c : cases) {
        const MapAxisTitles t = MakeMapAxisTitles(c.plane, c.normalized, c.kind, c.units);
        // Names the failing row by plane number, since several rows share a plane and differ in
        // normalisation.
        const std::string row = std::to_string(int(c.plane)) + (c.normalized ? " normalised" : "");
        EXPECT_EQ(t.bottomAxis.toStdString(), c.bottom) << row;
        EXPECT_EQ(t.verticalAxis.toStdString(), c.vertical) << row;
        EXPECT_EQ(t.leftAxis3D.toStdString(), c.value) << row;
        EXPECT_EQ(t.axisUnit.toStdString(), c.unit) << row;
        // An absent limit label means that the caller keeps the one it has, which is not the same
        // as an empty text. The table marks this with a null pointer.
        EXPECT_EQ(t.limitLabel.has_value(), c.limit != nullptr) << row;
        if (c.limit && t.limitLabel) {
            EXPECT_EQ(t.limitLabel->toStdString(), c.limit) << row;
        }
    }
}

TEST(InterfaceLines, OneLinePerCoatingAtItsDepthAcrossThePlane)
{
    ChartModel chart;
    CreateInterfaceSeries(chart, 0);
    EXPECT_TRUE(chart.series.empty());
    CreateInterfaceSeries(chart, 2);
    CreateInterfaceSeries(chart, 2);  // nothing new
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[1].name, QStringLiteral("Interface2"));
    EXPECT_EQ(chart.series[1].tag, 8);
    EXPECT_FALSE(chart.series[1].active);

    Parameter::TPosition pmin, pmax;
    pmin.R = 0, pmax.R = 30, pmin.F = 0.5, pmax.F = 1.5, pmin.X = -20, pmax.X = 20;
    const std::vector<double> hh{1e12, 3.0, 1.0, 0.0};  // two coatings: 2 µm and 1 µm
    // Interface k takes its depth from hh[k]. The coatings are 2 and 1 thick, so Interface1 lies
    // at 2 + 1 = 3 and Interface2 at 1; hh[0] is not drawn. In this plane the line runs from
    // pmin.R to pmax.R.
    FillInterfaceSeries(chart, Parameter::RZ, pmin, pmax, hh, 2, 1, 1);
    EXPECT_EQ(chart.find("Interface1")->x, (std::vector<double>{0, 30}));
    EXPECT_EQ(chart.find("Interface1")->y, (std::vector<double>{3, 3}));
    EXPECT_EQ(chart.find("Interface2")->y, (std::vector<double>{1, 1}));
    // Shown in mm and degrees: the lines take the map's factors (µm → mm 0.001, rad → deg).
    FillInterfaceSeries(chart, Parameter::FZ, pmin, pmax, hh, 2, 0.001, 57.2957795);
    // Lengths and angles have separate factors. Here the horizontal axis is an angle, 1.5 rad =
    // 85.94 degrees, while the depth takes the length factor, 3 * 0.001 = 0.003.
    EXPECT_NEAR(chart.find("Interface1")->x[1], 1.5 * 57.2957795, 1e-12);
    EXPECT_NEAR(chart.find("Interface1")->y[0], 0.003, 1e-15);
    FillInterfaceSeries(chart, Parameter::XZ, pmin, pmax, hh, 2, 0.001, 1);
    EXPECT_EQ(chart.find("Interface2")->x, (std::vector<double>{-0.02, 0.02}));
    // These planes have no depth axis, so an interface has no line in them. The series still hold
    // the points of the XZ call above and must be emptied, or old lines would stay in the map.
    for (auto plane : {Parameter::XY, Parameter::RF}) {
        FillInterfaceSeries(chart, plane, pmin, pmax, hh, 2, 1, 1);
        EXPECT_EQ(chart.find("Interface1")->count(), 0u);
        EXPECT_EQ(chart.find("Interface2")->count(), 0u);
    }
}

TEST(InterfaceLines, LinesOfRemovedCoatingsAreHidden)
{
    ChartModel chart;
    // An ordinary series is active from the start, to show at the end that hiding the interface
    // lines leaves other series alone.
    chart.add(SeriesKind::Line, QStringLiteral("LineSeries")).active = true;
    CreateInterfaceSeries(chart, 3);
    ShowInterfaceSeries(chart, 3, true);
    EXPECT_TRUE(chart.find("Interface3")->active);
    ShowInterfaceSeries(chart, 1, true);  // a later map with one coating
    EXPECT_TRUE(chart.find("Interface1")->active);
    EXPECT_FALSE(chart.find("Interface2")->active);
    EXPECT_FALSE(chart.find("Interface3")->active);
    ShowInterfaceSeries(chart, 1, false);
    EXPECT_FALSE(chart.find("Interface1")->active);
    EXPECT_TRUE(chart.find("LineSeries")->active);
}
