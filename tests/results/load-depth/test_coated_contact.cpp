// A sphere on coated half-spaces in contact mode as the program gives it (the calculation context's
// contact radius, depths and estimate, and the load-depth curve at full load) against the contact
// solved on the independent transform solution of the tests (tests/layered/reference), over stacks
// of one to three coatings up to the contrasts the program warns of, with and without a lateral force.

#include "FieldSource.h"
#include "LoadDepth.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "SeriesOrder.h"
#include "layered/reference/LayeredReference.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double kEi = 1140, kNi = 0.07;  // diamond

struct Stack {
    const char* name;
    std::vector<LayeredReference::Layer> layers;  ///< GPa, -, µm; top first, the substrate last
    double R, F;                                  ///< µm, mN
};

// The standard three coatings, the stacks the contact was farthest off on with the series (1000 GPa
// on 50 GPa: −9.4 % in the radius; 1200/200/1200: −1.7 %), contrasts of 20 both ways, thin top
// coatings, Poisson's ratios near their bounds.
const std::vector<Stack>& Stacks()
{
    static const std::vector<Stack> s = {
        {"600/400/340 on 210, 1 µm each", {{600, 0.25, 1}, {400, 0.25, 1}, {340, 0.25, 1}, {210, 0.3, 0}}, 10, 50},
        {"1000 (0.5 µm) on 50", {{1000, 0.25, 0.5}, {50, 0.3, 0}}, 10, 20},
        {"1200/200/1200 on 200, 0.5 µm each", {{1200, 0.2, 0.5}, {200, 0.3, 0.5}, {1200, 0.2, 0.5}, {200, 0.3, 0}}, 10, 50},
        {"50 (1 µm) on 1000", {{50, 0.3, 1}, {1000, 0.2, 0}}, 10, 20},
        {"1400 (0.2 µm) on 200", {{1400, 0.2, 0.2}, {200, 0.3, 0}}, 20, 100},
        {"150/1000 on 200", {{150, 0.3, 0.5}, {1000, 0.2, 0.5}, {200, 0.3, 0}}, 10, 50},
        {"70/210/500 on 200, 0.1 µm top", {{70, 0.3, 0.1}, {210, 0.3, 0.5}, {500, 0.22, 0.5}, {200, 0.3, 0}}, 10, 50},
        {"1000/500/200 on 200", {{1000, 0.2, 0.3}, {500, 0.25, 0.3}, {200, 0.3, 0.3}, {200, 0.3, 0}}, 100, 1000},
        {"400 (ν 0.01)/100 (ν 0.49) on 200 (ν 0.49)", {{400, 0.01, 0.4}, {100, 0.49, 0.6}, {200, 0.49, 0}}, 10, 50},
    };
    return s;
}

Parameter::Model ModelOf(const Stack& s, double Ft = 0, int order = 0)
{
    TensoriaTest::ModelBuilder b;
    for (std::size_t k = 0; k + 1 < s.layers.size(); ++k) b.coating(s.layers[k].E, s.layers[k].nu, s.layers[k].thickness);
    const int coatings = int(s.layers.size()) - 1;
    Parameter::Model m = b.substrate(s.layers.back().E, s.layers.back().nu)
                             .indenter(kEi, kNi)
                             .sphere(s.R)
                             .load(s.F, Ft)
                             .friction(Ft / s.F)
                             .mode(Parameter::cmContact)
                             .order(order > 0 ? order : Multilayer::DefaultSeriesOrder(coatings))
                             .build();
    m.LinePoints = 20;
    return m;
}

/// The contact of the sphere solved on the reference: the radius at which the approach at the centre
/// less that at the edge equals the profile height a²/2R (Hertz pressure, the indenter's flattening
/// 3F/(4a)·(1 − ν²)/E at the centre and half of it at the edge), and the total depth there.
struct ReferenceContact {
    double a = 0, depth = 0;
};

ReferenceContact Solve(const Stack& s)
{
    const double ci = (1 - kNi * kNi) / kEi;
    double u0 = 0;
    const auto condition = [&](double a) {
        const LayeredReference::Solution ref(s.layers, LayeredReference::Load::Hertz, a, 3 * s.F / (2 * Pi * a * a));
        u0 = ref.at(0, 0).uz;
        const double ua = ref.at(a, 0).uz, wi0 = 0.75 * s.F / a * ci;
        return (u0 - ua + wi0 / 2) / (a * a / (2 * s.R)) - 1;
    };
    // Bracket between the Hertz radii of the softest and the stiffest layer, then bisection.
    double Emin = 1e300, Emax = 0;
    for (const auto& l : s.layers) Emin = std::min(Emin, l.E), Emax = std::max(Emax, l.E);
    const auto hertz = [&](double E) { return std::cbrt(0.75 * s.F * s.R * (1 / E + ci)); };
    double lo = 0.9 * hertz(Emax), hi = 1.1 * hertz(Emin);
    EXPECT_GT(condition(lo), 0) << s.name;
    EXPECT_LT(condition(hi), 0) << s.name;
    for (int it = 0; it < 60 && hi - lo > 1e-13 * hi; ++it) {
        const double mid = 0.5 * (lo + hi);
        (condition(mid) > 0 ? lo : hi) = mid;
    }
    ReferenceContact out;
    out.a = 0.5 * (lo + hi);
    condition(out.a);
    out.depth = u0 + 0.75 * s.F / out.a * ci;
    return out;
}

}  // namespace

// Radius and depth within 1e-6 of the reference (the program's own tolerance of the contact search;
// the series were up to 9.4 % off), the estimate below 1e-4; a lateral force of a fifth of the normal
// one leaves the radius as it is and the estimate below 1e-4 (the field is exact; it gave 2.85 %);
// the load-depth curve ends at contact mode's depth, unwarned.
TEST(CoatedContact, RadiusDepthsAndCurveAreTheExactContact)
{
    double worstA = 0, worstH = 0, worstE = 0;
    const char *whereA = "", *whereH = "";
    for (const Stack& s : Stacks()) {
        const ReferenceContact ref = Solve(s);
        const Parameter::Model m = ModelOf(s);
        const Results::FieldSource src = Results::MakeFieldSource(m);
        ASSERT_TRUE(src.status.ok() && src.depths && src.estimatedError) << s.name;
        Parameter::Model depths = m;
        ASSERT_TRUE(src.depths(depths)) << s.name;
        const double a = src.par.ak, h = depths.ww0 + depths.wwi0;
        const double eA = std::fabs(a / ref.a - 1), eH = std::fabs(h / ref.depth - 1);
        if (eA > worstA) worstA = eA, whereA = s.name;
        if (eH > worstH) worstH = eH, whereH = s.name;
        EXPECT_LT(eA, 1e-6) << s.name << ": a " << a << " against " << ref.a;
        EXPECT_LT(eH, 1e-6) << s.name << ": depth " << h << " against " << ref.depth;
        worstE = std::max(worstE, src.estimatedError());
        EXPECT_LT(src.estimatedError(), 1e-4) << s.name;

        const Results::FieldSource sliding = Results::MakeFieldSource(ModelOf(s, 0.2 * s.F));
        ASSERT_TRUE(sliding.status.ok() && sliding.estimatedError) << s.name;
        EXPECT_NEAR(sliding.par.ak, a, 1e-12 * a) << s.name;
        worstE = std::max(worstE, sliding.estimatedError());
        EXPECT_LT(sliding.estimatedError(), 1e-4) << s.name << " sliding";

        const LoadDepth::Curve c = LoadDepth::ModelCurve(m);
        ASSERT_TRUE(c.status.ok()) << s.name;
        EXPECT_NEAR(c.F.back(), s.F, 1e-12 * s.F);
        EXPECT_NEAR(c.h.back(), h, 1e-12 * h) << s.name;
        EXPECT_NEAR(c.akFull, a, 1e-12 * a) << s.name;
        EXPECT_LT(c.estimatedError, 1e-4) << s.name;
        EXPECT_FALSE(c.accuracyWarning()) << s.name;
    }
    std::printf("worst radius %.3g (%s), depth %.3g (%s), estimate %.3g\n", worstA, whereA, worstH, whereH, worstE);
}

// The order set by hand governs only the stacks the exact evaluator refuses: at every order the
// radius, the depth and the curve's depth at full load are the exact contact's, equal to the default
// order's (at any other order they once came from the series: 1000 on 50 GPa was 9.4 % off at order
// 10 as at 8), the impact's radius and force too. A stack the evaluator refuses (a Poisson's ratio of
// 0) has no surface compliance either.
TEST(CoatedContact, EveryOrderGivesTheExactContact)
{
    const std::vector<Stack>& all = Stacks();
    for (const Stack* s : {&all[0], &all[1], &all[2], &all[5], &all[8]}) {
        const ReferenceContact ref = Solve(*s);
        const int coatings = int(s->layers.size()) - 1;
        const int byDefault = Multilayer::DefaultSeriesOrder(coatings);
        double a0 = 0, h0 = 0, impactA0 = 0, impactF0 = 0;
        // The default first: the other orders are compared with it.
        for (int order : {byDefault, 2, 4, 8, 10, 14}) {
            SCOPED_TRACE(std::string(s->name) + ", order " + std::to_string(order));
            const Parameter::Model m = ModelOf(*s, 0, order);
            const Multilayer::Setup base = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
            const Results::FieldSource src = Results::MakeFieldSource(m);
            ASSERT_TRUE(src.status.ok() && src.depths && src.estimatedError);
            Parameter::Model depths = m;
            ASSERT_TRUE(src.depths(depths));
            const double a = src.par.ak, h = depths.ww0 + depths.wwi0;
            EXPECT_LT(std::fabs(a / ref.a - 1), 1e-6) << a << " against " << ref.a;
            EXPECT_LT(std::fabs(h / ref.depth - 1), 1e-6) << h << " against " << ref.depth;
            EXPECT_LT(src.estimatedError(), 1e-4);
            const LoadDepth::Curve c = LoadDepth::ModelCurve(m);
            ASSERT_TRUE(c.status.ok());
            EXPECT_NEAR(c.h.back(), h, 1e-12 * h);
            EXPECT_FALSE(c.accuracyWarning());

            Parameter::Model impact = m;
            impact.ContactMode = Parameter::cmImpact;
            impact.Par.Ui = 1e-6;  // mJ
            const Multilayer::ImpactResult hit =
                Multilayer::SearchImpact(Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(impact)), impact.Par.Ui);
            ASSERT_TRUE(hit.status.ok());
            if (order == byDefault) {
                a0 = a, h0 = h, impactA0 = hit.ak, impactF0 = hit.Fn;
                continue;
            }
            EXPECT_NEAR(a, a0, 1e-9 * a0);
            EXPECT_NEAR(h, h0, 1e-9 * h0);
            EXPECT_NEAR(hit.ak, impactA0, 1e-9 * impactA0);
            EXPECT_NEAR(hit.Fn, impactF0, 1e-9 * impactF0);
        }
    }
    Stack refused = all[1];
    refused.layers[0].nu = 0;
    for (int order : {Multilayer::DefaultSeriesOrder(1), 10}) {
        const Multilayer::Setup base = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(ModelOf(refused, 0, order)));
        EXPECT_EQ(base.S().compliance, nullptr) << order;
    }
}
