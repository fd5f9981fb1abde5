// Cantilever frequencies while the coatings grow: the bare strip against the beam formula, coatings
// of strip material scaling the frequency with the thickness, and the growth order of the stack.

#include "CantileverSweep.h"

#include "support/TableRunner.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kL = 1000, kT = 50, kE = 200, kRho = 7.8;

// Strip of steel with the given coatings (thickness µm, modulus, density), substrate first.
Parameter::Model Strip(const std::vector<std::array<double, 3>>& coatings)
{
    Parameter::Model m;
    m.geo = Parameter::geCantilever;
    m.CantLaenge = kL;
    m.CantDicke = kT;
    m.CantBreite = 100;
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
    const double c = kT * 1e-6 * std::sqrt(kE * 1e9 / (12 * kRho * 1e3)) / (2 * std::numbers::pi * 1e-6 * 1e-6 * kL * kL);
    for (const auto& coatings : std::vector<std::vector<std::array<double, 3>>>{
             {{10, kE, kRho}}, {{4, kE, kRho}, {6, kE, kRho}}, {{1, kE, kRho}, {2, kE, kRho}, {3, kE, kRho}}}) {
        const Cantilever::TThicknessResponse r = Cantilever::ThicknessResponse(Strip(coatings), {1, 2, 3}, 0);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.d.size(), 1001u);
        TensoriaTest::TableRunner t("frequency of a thicker strip", {.rel = 1e-9});
        for (int s = 0; s < 3; ++s) {
            const double f0 = roots[s] * roots[s] * c;
            EXPECT_NEAR(r.f[std::size_t(s)][0], published[s], 0.5 * (s == 0 ? 0.1 : 1)) << s;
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
        if (n >= 2) {
            EXPECT_NEAR(out[2], c.d2, 1e-12) << c.i;
        }
        EXPECT_EQ(out[0], 50);
    }
    // A coating thinner than 1e-9 µm is no coating.
    EXPECT_EQ(Cantilever::SweepStack({50, 1, 4e-10}, 2, 1000, 1000, out), 1);
}

}  // namespace
