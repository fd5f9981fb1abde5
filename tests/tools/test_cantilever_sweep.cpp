// Cantilever frequencies while the coatings grow: the bare strip against the beam formula, coatings
// of strip material scaling the frequency with the thickness, and the growth order of the stack.

#include "CantileverSweep.h"

#include "RessourceStringUnit.h"
#include "support/TableRunner.h"

#include <cmath>
#include <numbers>

namespace {

// Checks the thickness sweep, the stack that it builds at each step, and the two ways results are
// put out: as text lines and as a row of numbers picked by identifier. Strip builds the models for
// the sweep and for the row of numbers, while Row builds the headers that choose units, digits and
// values. The tests share these constants and no changing state. Lengths are in µm, moduli in GPa
// and densities in g/cm³, as the conversion factors in the beam formula show.
constexpr double kL = 1000, kT = 50, kE = 200, kRho = 7.8;

// Strip of steel with the given coatings (thickness µm, modulus, density), substrate first.
Parameter::Model Strip(const std::vector<std::array<double, 3>>& coatings)
{
    Parameter::Model m;
    m.geo = Parameter::geCantilever;
    m.CantLaenge = kL;
    m.CantDicke = kT;
    m.CantBreite = 100;
    // Counts the coatings without the substrate, so Mat and Dicken hold one entry more and coating
    // k sits at index k + 1.
    m.schichten = std::uint8_t(coatings.size());
    m.Mat.assign(coatings.size() + 1, Parameter::Materialtyp3{});
    m.Dicken.assign(coatings.size() + 1, 0.0);
    m.Mat[0].E = kE;
    m.Mat[0].rho = kRho;
    m.Dicken[0] = kT;
    for (std::size_t k = 0; k < coatings.size(); ++k) {
        m.Dicken[k + 1] = coatings[k][0];
        m.Mat[k + 1].E = coatings[k][1];
        m.Mat[k + 1].rho = coatings[k][2];
    }
    return m;
}

TEST(CantileverSweep, BareStripAndCoatingsOfStripMaterial)
{
    // Euler–Bernoulli: f = x²/(2π L²) · t · √(E / 12ρ), x the roots of cos x cosh x = −1.
    const double roots[3] = {1.8751040687119611, 4.6940911329741746, 7.8547574382376126};
    const double published[3] = {40899.5, 256313, 717683};
    // The powers of ten turn µm, GPa and g/cm³ into SI units. c is about 11632 Hz, and times
    // 1.8751² it gives the 40899.5 Hz of the first mode.
    const double c =
        kT * 1e-6 * std::sqrt(kE * 1e9 / (12 * kRho * 1e3)) / (2 * std::numbers::pi * 1e-6 * 1e-6 * kL * kL);
    for (const auto& coatings : std::vector<std::vector<std::array<double, 3>>>{
             {{10, kE, kRho}}, {{4, kE, kRho}, {6, kE, kRho}}, {{1, kE, kRho}, {2, kE, kRho}, {3, kE, kRho}}}) {
        const Cantilever::TThicknessResponse r = Cantilever::ThicknessResponse(Strip(coatings), {1, 2, 3}, 0);
        ASSERT_TRUE(r.ok);
        // 1000 steps and both ends: index 0 is the bare strip, the last index the full coating.
        ASSERT_EQ(r.d.size(), 1001u);
        TensoriaTest::TableRunner t("frequency of a thicker strip", {.rel = 1e-9});
        for (int s = 0; s < 3; ++s) {
            const double f0 = roots[s] * roots[s] * c;
            // The tolerance is half of the last digit given: 0.05 Hz for the first mode, 0.5 Hz
            // for the others.
            EXPECT_NEAR(r.f[std::size_t(s)][0], published[s], 0.5 * (s == 0 ? 0.1 : 1)) << s;
            // With E and rho equal throughout, only the thickness counts: at d = 10 the factor is
            // 60 / 50 = 1.2, however the coating is divided.
            for (std::size_t i = 0; i < r.d.size(); i += 1)
                t.row("mode " + std::to_string(s + 1) + " d " + std::to_string(r.d[i]), f0 * (kT + r.d[i]) / kT,
                      r.f[std::size_t(s)][i]);
        }
        EXPECT_TRUE(t.result()) << coatings.size() << " coatings";
        double total = 0;
        for (const auto& layer : coatings) total += layer[0];
        EXPECT_DOUBLE_EQ(r.d.back(), total);
    }
}

TEST(CantileverSweep, CoatingsGrowFromTheSubstrateUp)
{
    const std::vector<double> th = {50, 1, 1};
    // Step i of 1000 lays down i / 1000 of the 2 µm in total: 700 gives 1.4 µm, a full first
    // coating and 0.4 of the second. At 500 the first is just complete and the second does not
    // count yet.
    const struct {
        int i;
        int layers;
        double d1, d2;
    } cases[] = {{0, 0, 0, 0}, {400, 1, 0.8, 0}, {1000 / 2, 1, 1, 0}, {700, 2, 1, 0.4}, {1000, 2, 1, 1}};
    std::vector<double> out;
    for (const auto& c : cases) {
        const int n = Cantilever::SweepStack(th, 2, c.i, 1000, out);
        EXPECT_EQ(n, c.layers) << c.i;
        EXPECT_NEAR(out[1], c.d1, 1e-12) << c.i;
        // The thickness of the second coating is checked only once it counts as a layer.
        if (n >= 2) {
            EXPECT_NEAR(out[2], c.d2, 1e-12) << c.i;
        }
        EXPECT_EQ(out[0], 50);
    }
    // A coating thinner than 1e-9 µm is no coating.
    EXPECT_EQ(Cantilever::SweepStack({50, 1, 4e-10}, 2, 1000, 1000, out), 1);
}

Parameter::TResultHeader Row(int id, double ufak = 1, int digits = 0, const char16_t* unit = u"")
{
    Parameter::TResultHeader h;
    h.ID = id;
    h.ufak = ufak;
    h.Digits = digits;
    // Copies at most ten characters and leaves out the closing null.
    for (int i = 0; unit[i] && i < 10; ++i) h.sUnit[i] = unit[i];
    return h;
}

TEST(CantileverSweep, FrequencyListUsesTheRowsOfTheResultList)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    double fres[8][3] = {};
    // Modes count from 1, with column 1 for x and column 2 for y. The added 0.7 makes rounding
    // visible: 1000.7 · 0.001 is shown with three digits as 1,001.
    for (int i = 1; i <= 7; ++i) fres[i][1] = 1000.0 * i + 0.7, fres[i][2] = 2000.0 * i;
    // Row 0 is never searched; fx[1] has a kHz row; fy[1] finds none and shows plain Hz.
    const Parameter::TResultHeaderArray headers = {Row(35, 1, 1, u"bad"), Row(28, 0.001, 3, u"kHz"),
                                                   Row(36, 1, 1, u"Hz")};
    const QStringList l = Cantilever::FrequencyLines(headers, fres, u',');
    // Title, one further line, then two headings with seven modes each and a blank line between
    // them: 2 + 8 + 1 + 8.
    ASSERT_EQ(l.size(), 19);
    EXPECT_EQ(l[0], "Resonance frequencies");
    EXPECT_EQ(l[2], "X Direction");
    EXPECT_EQ(l[3], "fx[1]:\t1,001 kHz");
    EXPECT_EQ(l[4], "fx[2]:\t2000,7");
    EXPECT_EQ(l[10], "");
    EXPECT_EQ(l[11], "Y Direction");
    EXPECT_EQ(l[12], "fy[1]:\t2000");
    EXPECT_EQ(l[13], "fy[2]:\t4000,0 Hz");
}

TEST(CantileverSweep, TableLineByIdentifier)
{
    Parameter::Model m = Strip({{2, 400, 5.2}, {3, 300, 6.1}});
    m.Fres[3][1] = 123;
    m.Fres[7][2] = 456;
    // Identifier 1 is the coating total, 2 + 3 = 5. Identifiers 8, 15 and 23 ask for a third
    // coating that the stack lacks and give 0, as does 42, one past the last y mode.
    const struct {
        int id;
        double value;
    } cases[] = {{1, 5},    {2, kL}, {3, 100},   {4, kT},   {5, kE},   {6, 2},  {7, 3},    {8, 0},    {13, 400},
                 {14, 300}, {15, 0}, {20, kRho}, {21, 5.2}, {22, 6.1}, {23, 0}, {30, 123}, {41, 456}, {42, 0}};
    Parameter::TResultHeaderArray headers;
    for (const auto& c : cases) headers.push_back(Row(c.id));
    const std::vector<double> line = Cantilever::TableLine(headers, m);
    ASSERT_EQ(line.size(), headers.size());
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i], cases[i].value) << cases[i].id;
}

}  // namespace
