// Stresses along a profile against Hertz: contact radius a³ = 3 F R / (4 E*) (mN, µm, GPa),
// surface pressure pmax = 3 F / (2 π a²) and on the axis σzz = −pmax / (1 + z²/a²). A coating of
// the substrate's own material must give the half-space's values.

#include "ProfileStress.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using Profile::TResultRow;
using Tensoria::StatusCode;

constexpr double Es = 210, ns = 0.3, Ei = 1140, ni = 0.07;
const double Estar = 1 / ((1 - ns * ns) / Es + (1 - ni * ni) / Ei);

double HertzRadius(double F, double R) { return std::cbrt(3 * F * R / (4 * Estar)); }
double Pmax(double F, double a) { return 1.5 * F / (std::numbers::pi * a * a); }

// A sphere of radius 100 on the half-space (or `coatings` coatings of the same material, 1 µm each).
Parameter::Model Model(int coatings = 0)
{
    Parameter::Model m;
    m.geo = Parameter::geSphere;
    m.spitze = 1;
    m.Par.radius = 100;
    m.Par.Fn = 50;
    m.Par.ak = 2;
    m.schichten = std::uint8_t(coatings);
    m.Mat.resize(std::size_t(coatings) + 1);
    for (auto& mat : m.Mat) mat.E = Es, mat.n = ns;
    m.Dicken.assign(std::size_t(coatings) + 1, 1.0);
    m.IntStress.resize(std::size_t(coatings) + 1);
    m.Ind.E = Ei, m.Ind.n = ni;
    m.accuracy = 4;
    m.stress = 3;  // σzz
    m.ContactMode = Parameter::cmPressure;
    m.schnitt = Parameter::YZ;
    m.AutoRange = true;
    m.TimesContact = 3;
    return m;
}

Profile::TPointGeometry Geometry(double Reff, double Fn, double Ft = 0)
{
    Profile::TPointGeometry g;
    g.Reff = Reff, g.Fn = Fn, g.Ft = Ft;
    g.Ratio = Ft / Fn;
    return g;
}

TEST(ProfileStress, PointOnHalfSpaceAndOnMatchingCoatingIsHertz)
{
    struct Case {
        int coatings;
        double Reff, Fn;
    };
    for (const Case c : {Case{0, 75, 50}, Case{0, 400, 5}, Case{1, 75, 50}, Case{2, 150, 20}}) {
        SCOPED_TRACE(testing::Message() << c.coatings << " coatings, Reff " << c.Reff);
        const Parameter::Model m = Model(c.coatings);
        const double a = HertzRadius(c.Fn, c.Reff), p0 = Pmax(c.Fn, a);
        Profile::TStressChoice at;  // σzz at the contact centre, on the surface
        Profile::TPointStress s;
        ASSERT_TRUE(Profile::PointStress(m, Geometry(c.Reff, c.Fn), at, s).ok());
        EXPECT_NEAR(s.ak, a, 2e-3 * a);
        EXPECT_NEAR(s.value, -p0, 5e-3 * p0);

        // Layer searches: the top layer's minimum is −pmax at the surface; the substrate under
        // coatings of total thickness t holds its minimum on the axis at t.
        Profile::TStressChoice search;
        search.searchInLayer = true;
        ASSERT_TRUE(Profile::PointStress(m, Geometry(c.Reff, c.Fn), search, s).ok());
        ASSERT_EQ(s.vmin.size(), std::size_t(c.coatings) + 1);
        EXPECT_NEAR(s.vmin[std::size_t(c.coatings)], -p0, 5e-3 * p0);
        const double t = c.coatings;
        EXPECT_NEAR(s.vmin[0], -p0 / (1 + t * t / (a * a)), 5e-3 * p0);
        for (double v : s.vmax) EXPECT_LE(v, 5e-3 * p0);
        EXPECT_DOUBLE_EQ(s.value, s.vmin[0]);
    }
}

// The profile's stress is the field the graph and the table show for the same stack and load: at
// the default order, that of a thin coating seven times stiffer than its substrate is summed in the
// transform domain, where σzz at the centre of the surface is the contact's −p0 (the series at that
// order miss it by some 2 % of p0).
TEST(ProfileStress, ThinStiffCoatingTakesTheFieldOfTheSelfCheck)
{
    Parameter::Model m = Model(1);
    m.Mat[1].E = 1400, m.Mat[1].n = 0.25;
    m.Dicken[1] = 0.6;
    m.accuracy = 8;  // the default order of one coating
    Profile::TPointStress s;
    ASSERT_TRUE(Profile::PointStress(m, Geometry(75, 50), Profile::TStressChoice{}, s).ok());
    ASSERT_GT(s.ak, 1);
    EXPECT_NEAR(s.value / -Pmax(50, s.ak), 1, 1e-5);
}

TEST(ProfileStress, RefusesWhatItCannotServe)
{
    Profile::TPointStress s;
    Parameter::Model punch = Model();
    punch.geo = Parameter::gePunch;
    EXPECT_EQ(Profile::PointStress(punch, Geometry(75, 50), {}, s).code, StatusCode::BadInput);
    EXPECT_EQ(Profile::PointStress(Model(), Geometry(75, 0), {}, s).code, StatusCode::BadInput);
    EXPECT_EQ(Profile::PointStress(Model(), Geometry(-75, 50), {}, s).code, StatusCode::BadInput);
    Profile::TStressChoice tooDeep;
    tooDeep.searchInLayer = true;
    tooDeep.layer = 2;
    EXPECT_EQ(Profile::PointStress(Model(1), Geometry(75, 50), tooDeep, s).code, StatusCode::BadInput);

    std::vector<double> x(8), y(8, 0.0);
    for (int i = 0; i < 8; ++i) x[std::size_t(i)] = i;
    std::vector<TResultRow> rows;
    EXPECT_EQ(Profile::CalculationRun(x, y, Model(), {}, rows).code, StatusCode::BadInput);
}

// Upper half of a circle of radius Rs about x = 0, sampled every dx over [-half, half].
void Bump(double Rs, double half, double dx, std::vector<double>& x, std::vector<double>& y)
{
    const int n = static_cast<int>(std::lround(2 * half / dx)) + 1;
    for (int i = 0; i < n; ++i) {
        x.push_back(-half + i * dx);
        y.push_back(std::sqrt(Rs * Rs - x.back() * x.back()) - Rs);
    }
}

TEST(ProfileStress, RunOverCircularBumpGivesHertzAtEveryPoint)
{
    constexpr double Rs = 300, R = 100;
    std::vector<double> x, y;
    Bump(Rs, 40, 0.5, x, y);
    const Parameter::Model m = Model();
    std::vector<TResultRow> rows;
    ASSERT_TRUE(Profile::CalculationRun(x, y, m, {}, rows).ok());
    ASSERT_EQ(rows.size(), x.size());
    EXPECT_EQ(rows.front(), TResultRow{});
    EXPECT_EQ(rows.back(), TResultRow{});
    int checked = 0;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const TResultRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << "point " << i);
        EXPECT_EQ(r[0], x[i]);
        if (std::fabs(x[i]) < 30) {
            EXPECT_NEAR(r[1], R * Rs / (R + Rs), 0.01 * R * Rs / (R + Rs));
            ++checked;
        }
        ASSERT_GT(r[2], 0);
        EXPECT_NEAR(r[5], HertzRadius(r[2], r[1]), 2e-3 * r[5]);
        EXPECT_NEAR(r[6], -Pmax(r[2], r[5]), 1e-2 * Pmax(r[2], r[5]));
    }
    EXPECT_GT(checked, 100);
}

TEST(ProfileStress, ParallelRunEqualsSerialRun)
{
    std::vector<double> x, y;
    for (int i = 0; i < 41; ++i) {
        x.push_back(i * 0.5);
        y.push_back(std::cos(2 * std::numbers::pi * x.back() / 10) * 0.05);
    }
    const Parameter::Model m = Model(2);
    Profile::TStressChoice choice;
    choice.posX = 0.5, choice.posZ = 0.7;
    choice.friction = 0.2;
    Tensoria::WorkerPool one(1), four(4);
    std::vector<TResultRow> serial, parallel;
    ASSERT_TRUE(Profile::CalculationRun(x, y, m, choice, serial, nullptr, &one).ok());
    ASSERT_TRUE(Profile::CalculationRun(x, y, m, choice, parallel, nullptr, &four).ok());
    EXPECT_EQ(serial, parallel);
    int filled = 0;
    for (const TResultRow& r : serial) filled += r[5] > 0;
    EXPECT_EQ(filled, 39);
}

TEST(ProfileStress, LayerSearchOfTheRunEqualsThePointsFullSearch)
{
    std::vector<double> x, y;
    for (int i = 0; i < 15; ++i) {
        x.push_back(i * 0.5);
        y.push_back(std::cos(2 * std::numbers::pi * x.back() / 10) * 0.05);
    }
    Parameter::Model m = Model(1);
    m.Mat[1].E = 400, m.Mat[1].n = 0.25;
    m.stress = 13;
    for (const auto& [layer, minimum] : {std::pair{0, false}, std::pair{1, true}, std::pair{1, false}}) {
        Profile::TStressChoice choice;
        choice.searchInLayer = true;
        choice.layer = layer, choice.minimum = minimum;
        choice.friction = 0.3;
        std::vector<TResultRow> rows;
        ASSERT_TRUE(Profile::CalculationRun(x, y, m, choice, rows).ok());
        for (int i = 1; i + 1 < int(x.size()); ++i) {
            Profile::TPointGeometry g;
            ASSERT_TRUE(Profile::SurfaceRadiusCalculation(x, y, i, m.Par.radius, m.Par.ak, m.Par.Fn, g).ok());
            Profile::TPointStress s;
            ASSERT_TRUE(Profile::PointStress(m, g, choice, s).ok());
            EXPECT_EQ(rows[std::size_t(i)][6], minimum ? s.vmin[std::size_t(layer)] : s.vmax[std::size_t(layer)]);
            EXPECT_EQ(rows[std::size_t(i)][6], s.value);
            EXPECT_LT(s.vmin[std::size_t(layer)], s.vmax[std::size_t(layer)]);
        }
    }
}

TEST(ProfileStress, CancelledRunKeepsThePointsDone)
{
    std::vector<double> x, y;
    Bump(300, 40, 0.5, x, y);
    Tensoria::Feedback fb;
    int reports = 0;
    fb.onProgress = [&](double) {
        if (++reports == 3) fb.cancel();
    };
    Tensoria::WorkerPool one(1);
    std::vector<TResultRow> rows;
    EXPECT_EQ(Profile::CalculationRun(x, y, Model(), {}, rows, &fb, &one).code, StatusCode::Cancelled);
    int done = 0, open = 0;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const TResultRow& r = rows[i];
        done += r[5] > 0;
        // A point not computed has no position, so no point at (0, 0) is drawn for it.
        if (std::isnan(r[0]))
            ++open;
        else
            EXPECT_EQ(r[0], x[i]);
    }
    EXPECT_GT(done, 0);
    EXPECT_LT(done, int(rows.size()) - 2);
    EXPECT_EQ(done + open, int(rows.size()) - 2);
}

}  // namespace

namespace {

// 401 points of h = cos(2πx/100) half a micrometre apart, run on the program's own model: every
// interior point gets a result and the load case, contact mode and section plane stay as they were.
TEST(ProfileStress, CosineProfileRunLeavesTheModelAlone)
{
    std::vector<double> x, y;
    for (int i = 0; i < 401; ++i) {
        x.push_back(i * 0.5);
        y.push_back(std::cos(2 * std::numbers::pi * x.back() / 100));
    }
    Parameter::Model& current = Parameter::CurrentModel();
    const Parameter::Model saved = current;
    current = Model(1);
    const Parameter::Paramtyp par = current.Par;
    std::vector<TResultRow> rows;
    Profile::TStressChoice choice;
    choice.friction = 0.1;
    ASSERT_TRUE(Profile::CalculationRun(x, y, current, choice, rows).ok());
    int points = 0;
    for (const TResultRow& r : rows) points += r[5] > 0 && std::isfinite(r[6]) && r[6] < 0;
    EXPECT_EQ(points, 399);
    EXPECT_EQ(std::memcmp(&par, &current.Par, sizeof par), 0);
    EXPECT_EQ(current.ContactMode, Parameter::cmPressure);
    EXPECT_EQ(current.schnitt, Parameter::YZ);
    current = saved;
}

}  // namespace
