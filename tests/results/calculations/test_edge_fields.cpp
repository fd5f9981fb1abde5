// The coated field at the edges of what a user can enter, through the program's calculation context
// and load-depth curve, against closed forms and the independent transform solution of the layered
// tests: the flat punch's curve on several coatings, a top coating thinner than the evaluator takes
// (the thin-film limit), a top coating so thick that it acts as a half-space (Huber's field), and
// coatings under a cone or a point force (refused, never a field of zeros).

#include "FieldSource.h"
#include "InputRanges.h"
#include "LoadDepth.h"
#include "Selectors.h"
#include "layered/reference/LayeredReference.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace edge_fields_test {
namespace {

using Results::FieldSource;
using Results::MakeFieldSource;

constexpr double Pi = std::numbers::pi;

struct Coat {
    double E, nu, t;  // GPa, -, µm
};

/// Coatings (top first) on a substrate, pressure mode with contact radius a (µm) and p0 (the punch:
/// its mean pressure) of 1 GPa, or contact mode at force F (mN).
Parameter::Model Stack(const std::vector<Coat>& coats, Coat substrate, Parameter::TGeometrie geo, double a)
{
    TensoriaTest::ModelBuilder b;
    for (const Coat& c : coats) b.coating(c.E, c.nu, c.t);
    b.substrate(substrate.E, substrate.nu).indenter(1141, 0.07).geometry(geo).radius(a).contactRadius(a);
    // 1 GPa = 1 mN/µm²: p0 = 3F/(2πa²) under a sphere, pm = F/(πa²) under a punch.
    const double F = geo == Parameter::gePunch ? Pi * a * a : 2 * Pi * a * a / 3;
    return b.load(F).mode(Parameter::cmPressure).build();
}

double ValueAt(const FieldSource& src, std::uint8_t q, double r, double z, double f = 0)
{
    return src.quantities()(q, r, z, f, false);
}

// The flat punch's load-depth curve takes its depths from the field the graph shows: at full load
// the depth of contact mode (ww0 + the punch's flattening), and both that of the independent solution
// under the punch's pressure. On one coating the image series agreed; on two and three they were
// some 1e7 times too deep.
TEST(EdgeFields, PunchCurveEndsAtContactModesDepthOnEveryStack)
{
    struct Case {
        const char* what;
        std::vector<Coat> coats;
    };
    const Case cases[] = {
        {"400/1 on 200", {{400, 0.25, 1}}},
        {"400/1, 100/2 on 200", {{400, 0.25, 1}, {100, 0.3, 2}}},
        {"600/0.5, 300/1, 150/2 on 200", {{600, 0.22, 0.5}, {300, 0.25, 1}, {150, 0.3, 2}}},
    };
    const Coat substrate{200, 0.3, 0};
    constexpr double R = 10, F = 500;  // µm, mN
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter::Model m = Stack(c.coats, substrate, Parameter::gePunch, R);
        m.Par.Fn = F;
        m.ContactMode = Parameter::cmContact;
        m.LinePoints = 10;
        const LoadDepth::Curve curve = LoadDepth::ModelCurve(m);
        ASSERT_TRUE(curve.status.ok());
        EXPECT_FALSE(curve.accuracyWarning()) << curve.estimatedError;

        const FieldSource src = MakeFieldSource(m);
        ASSERT_TRUE(src.status.ok());
        Parameter::Model depths = m;
        ASSERT_TRUE(src.depths(depths));
        const double contact = depths.ww0 + depths.wwi0;
        EXPECT_NEAR(curve.h.back(), contact, 1e-9 * contact);

        std::vector<LayeredReference::Layer> layers;
        for (const Coat& k : c.coats) layers.push_back({k.E, k.nu, k.t});
        layers.push_back({substrate.E, substrate.nu, 0});
        const LayeredReference::Solution ref(layers, LayeredReference::Load::FlatPunch, R, F);
        const double flattening = F / (2 * R) * (1 - 0.07 * 0.07) / 1141;
        EXPECT_NEAR(curve.h.back(), ref.at(0, 0).uz + flattening, 2e-5 * contact);
        // Linear in the force: half the force, half the depth.
        EXPECT_NEAR(curve.h[5], curve.h.back() / 2, 1e-9 * contact);
    }
}

// A top coating thinner than the evaluator's millionth of the contact radius takes the field of the
// thin-film limit, as the coating of exactly that thickness: in the film at the centre σzz = −p0 and
// the in-plane strain that of the stack beneath's surface, so that σxx = E/(1 − ν)·ε + ν/(1 − ν)·σzz.
// The image series showed −0.936 p0 for 600 GPa over 300/3 and 150/5 µm on 200, without a warning.
TEST(EdgeFields, ATopCoatingThinnerThanTheEvaluatorTakesHasTheThinFilmLimit)
{
    constexpr double a = 10;  // µm
    const Coat film{600, 0.25, 0};
    const std::vector<Coat> beneath = {{300, 0.25, 3}, {150, 0.3, 5}};
    const Coat substrate{200, 0.3, 0};
    // The stack beneath alone under the same Hertz pressure: the surface strain on the axis.
    const LayeredReference::Solution below({{300, 0.25, 3}, {150, 0.3, 5}, {200, 0.3, 0}},
                                           LayeredReference::Load::Hertz, a, 1.0);
    const LayeredReference::Field s = below.at(0, 0);
    const double strain = (s.srr - 0.25 * (s.stt + s.szz)) / 300;
    const double limit = film.E / (1 - film.nu) * strain - film.nu / (1 - film.nu);

    for (const double t : {1e-6, 0.99e-6, 0.5e-6, 1e-9}) {  // contact radii
        SCOPED_TRACE(t);
        std::vector<Coat> coats{{film.E, film.nu, t * a}};
        coats.insert(coats.end(), beneath.begin(), beneath.end());
        const FieldSource src = MakeFieldSource(Stack(coats, substrate, Parameter::geSphere, a));
        ASSERT_TRUE(src.status.ok());
        EXPECT_NEAR(ValueAt(src, Tensoria::SigmaXX, 0, 0), limit, 2e-5);
        EXPECT_NEAR(ValueAt(src, Tensoria::SigmaZZ, 0, 0), -1, 1e-6);
        EXPECT_LT(src.estimatedError(), 0.01);  // no warning
    }
}

// A top coating thick against the contact has the field of its half-space, to the substrate's
// share, some (a/t)² of p0 in the stresses and a/t of the depth: at its surface beside the contact
// Huber's σrr = (1 − 2ν)/3 · p0 · a²/r² = −σθθ and ur = −(1 − 2ν)(1 + ν)/(3E) · p0 · a²/r, on the
// axis σzz = −p0/(1 + ζ²) and σrr = −p0·((1 + ν)(1 − ζ·atan(1/ζ)) − 1/(2(1 + ζ²))), and uz Hertz's
// but for a shift of some a/t. From 1e5 contact radii the field deep in the coating had been so far
// off (its half-space's closed forms cancel there) that the self-check took the image series: 2.5e-3
// p0 off at 1.01a without a warning. From a million contact radii, which the evaluator does not take,
// the stack is cut below the coating and its half-space's field shown.
TEST(EdgeFields, ATopCoatingThickAsAHalfSpaceHasHubersField)
{
    constexpr double E = 600, nu = 0.25;
    struct Case {
        double t, a;  // µm
    };
    const Case cases[] = {{1e4, 10}, {1e5, 10}, {3e5, 10}, {1e6, 10}, {3e5, 1}, {1e6, 1}, {1e6, 0.1}};  // 1e3 to 1e7 radii
    for (const Case c : cases) {
        SCOPED_TRACE(c.t / c.a);
        const FieldSource src = MakeFieldSource(Stack({{E, nu, c.t}}, {200, 0.3, 0}, Parameter::geSphere, c.a));
        ASSERT_TRUE(src.status.ok());
        const double stress = 1e-7 + 0.5 * (c.a / c.t) * (c.a / c.t);  // p0
        const double unit = c.a / E;                                    // p0·a/E, µm
        const double r = 1.01 * c.a, rho = 1.01;
        const double srr = (1 - 2 * nu) / 3 / (rho * rho);  // 0.16338
        const double at[] = {ValueAt(src, Tensoria::SigmaXX, r, 0), ValueAt(src, Tensoria::SigmaYY, r, 0),
                             ValueAt(src, Tensoria::SigmaZZ, r, 0), ValueAt(src, Tensoria::TauXY, r, 0),
                             ValueAt(src, Tensoria::TauXZ, r, 0),   ValueAt(src, Tensoria::TauYZ, r, 0)};
        const double want[] = {srr, -srr, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(at[i], want[i], stress) << "stress " << i << " at 1.01a";
        EXPECT_NEAR(ValueAt(src, Tensoria::Ux, r, 0), -(1 - 2 * nu) * (1 + nu) / 3 / rho * unit, stress * unit);
        EXPECT_NEAR(ValueAt(src, Tensoria::Uy, r, 0), 0, stress * unit);
        // uz: the centre's π/2 · p0·a·(1 − ν²)/E to the shift, what it sinks beyond the edge exactly.
        const double uz0 = Pi / 2 * (1 - nu * nu) * unit;
        const double uzEdge =
            (1 - nu * nu) / 2 * ((2 - rho * rho) * std::asin(1 / rho) + rho * std::sqrt(1 - 1 / (rho * rho))) * unit;
        const double centre = ValueAt(src, Tensoria::Uz, 0, 0);
        EXPECT_NEAR(centre, uz0, 2 * c.a / c.t * uz0);
        EXPECT_NEAR(centre - ValueAt(src, Tensoria::Uz, r, 0), uz0 - uzEdge, 1e-7 * uz0);
        for (const double zeta : {0.0, 0.48, 1.0}) {
            SCOPED_TRACE(zeta);
            const double z = zeta * c.a;
            const double szz = -1 / (1 + zeta * zeta);
            const double sr = zeta == 0 ? -(0.5 + nu)
                                        : -((1 + nu) * (1 - zeta * std::atan(1 / zeta)) - 0.5 / (1 + zeta * zeta));
            EXPECT_NEAR(ValueAt(src, Tensoria::SigmaXX, 0, z), sr, stress);
            EXPECT_NEAR(ValueAt(src, Tensoria::SigmaYY, 0, z), sr, stress);
            EXPECT_NEAR(ValueAt(src, Tensoria::SigmaZZ, 0, z), szz, stress);
            for (const std::uint8_t q : {Tensoria::TauXY, Tensoria::TauXZ, Tensoria::TauYZ})
                EXPECT_NEAR(ValueAt(src, q, 0, z), 0, stress) << int(q);
            EXPECT_NEAR(ValueAt(src, Tensoria::Ux, 0, z), 0, stress * unit);
            EXPECT_NEAR(ValueAt(src, Tensoria::Uy, 0, z), 0, stress * unit);
        }
        EXPECT_LT(src.estimatedError(), 0.01);  // no warning
    }
}

// Coatings reach no solver under a cone or a point force, nor under an indenter code other than the
// sphere's or the punch's: the calculation context and the load-depth curve refuse them (the windows
// then show InputRanges::ArrangementProblem), where the field was zeros with status ok.
TEST(EdgeFields, CoatingsUnderAConeOrAPointForceAreRefused)
{
    struct Case {
        const char* what;
        Parameter::TGeometrie geo;
        int spitze;
    };
    const Case cases[] = {
        {"cone", Parameter::geCone, Tensoria::Cone},
        {"point force", Parameter::gePoint, Tensoria::PointForce},
        {"sphere with the cone's code", Parameter::geSphere, Tensoria::Cone},
        {"punch with the point force's code", Parameter::gePunch, Tensoria::PointForce},
    };
    for (const Parameter::TContactmode mode : {Parameter::cmPressure, Parameter::cmContact}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Parameter::Model m = Stack({{400, 0.25, 1}, {300, 0.25, 1}}, {200, 0.3, 0}, Parameter::geSphere, 10);
            m.geo = c.geo;
            m.spitze = std::uint8_t(c.spitze);
            m.Par.winkel = 70;
            m.ContactMode = mode;
            m.LinePoints = 10;
            EXPECT_TRUE(InputRanges::CoatedTipRefused(m));
            const FieldSource src = MakeFieldSource(m);
            EXPECT_EQ(src.status.code, Tensoria::StatusCode::BadInput);
            EXPECT_FALSE(src.quantities);
            EXPECT_EQ(LoadDepth::ModelCurve(m).status.code, Tensoria::StatusCode::BadInput);
            // Without the coatings the same indenter is the half-space's.
            m.schichten = 0;
            m.spitze = std::uint8_t(Parameter::SpitzeOf(c.geo));
            EXPECT_FALSE(InputRanges::CoatedTipRefused(m));
        }
    }
}

}  // namespace
}  // namespace edge_fields_test
