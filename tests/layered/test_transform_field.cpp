// The transform-domain field of a coated half-space against the independent transform solution of
// the tests (tests/layered/reference), the homogeneous closed forms and the Bessel functions of
// the standard library.
#include "AccuracyCheck.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Selectors.h"
#include "SeriesOrder.h"
#include "TransformBessel.h"
#include "TransformField.h"
#include "layered/multilayer_test_model.h"
#include "layered/reference/LayeredReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

using Multilayer::TransformField;

namespace {

using Layers = std::vector<TransformField::Layer>;

std::shared_ptr<const TransformField> Make(const Layers& l)
{
    auto f = TransformField::Build(l);
    EXPECT_TRUE(f);
    return f;
}

double Comp(const TransformField::Part& p, int q)
{
    const double v[9] = {p.sxx, p.syy, p.szz, p.sxy, p.sxz, p.syz, p.ux, p.uy, p.uz};
    return v[q];
}

}  // namespace

// J0..J3 over the arguments a point meets (k·r up to a few thousand), across the switch from the
// power series to the asymptotic expansion at 14 and from the series of J2, J3 to the recurrence at 2.
TEST(TransformField, BesselFunctions)
{
    double worst = 0;
    for (double x = 0; x < 3000; x += x < 30 ? 0.0137 : 1.37) {
        double j[4];
        TransformField::Bessel0123(x, j);
        for (int n = 0; n < 4; ++n) worst = std::max(worst, std::fabs(j[n] - std::cyl_bessel_j(double(n), x)));
    }
    EXPECT_LT(worst, 1e-11);
}

// The lanes' form that the sums take, at arguments on both sides of every switch of the terms (2, 6,
// 10, 14, 20, 25, 40, 100) and far out: within 1e-11 of the standard library, and each lane the same
// whichever arguments its neighbours have.
TEST(TransformField, BesselFunctionsOfLanes)
{
    constexpr int L = Multilayer::kBesselLanes;
    double worst = 0;
    for (double x = 0; x < 20000; x += x < 30 ? 0.0137 : x < 400 ? 0.37 : 13.7) {
        double xs[L], j[4 * L];
        for (int l = 0; l < L; ++l) xs[l] = x * (1 + 0.03 * (l - 3));
        Multilayer::Bessel0123Lanes(xs, j);
        for (int l = 0; l < L; ++l) {
            double alone[L] = {}, ja[4 * L];
            alone[(l + 5) % L] = xs[l];
            Multilayer::Bessel0123Lanes(alone, ja);
            for (int n = 0; n < 4; ++n) {
                worst = std::max(worst, std::fabs(j[n * L + l] - std::cyl_bessel_j(double(n), xs[l])));
                ASSERT_EQ(ja[n * L + (l + 5) % L], j[n * L + l]) << "x " << xs[l] << " order " << n;
            }
        }
    }
    EXPECT_LT(worst, 1e-11);
}

// All layers of one material: the field is the half-space's closed form, in every layer (whose
// sums there are the full transforms, not a remainder) and on the surface, for the pressure and for
// the traction along x.
TEST(TransformField, HomogeneousStackIsTheHalfSpace)
{
    const double E = 210, nu = 0.3;
    const auto f = Make({{E, nu, 0.3}, {E, nu, 0.4}, {E, nu, 0.5}, {E, nu, 0}});
    Parameter::Paramtyp par;
    par.ak = 1, par.Fn = 1000 * 2 * std::numbers::pi / 3, par.radius = 1;  // p0 = 1 TPa
    const NoLayer::Setup normal(par, E, 1e6, nu, 0.3);
    par.Ft = par.Fn, par.my = 1;
    const NoLayer::Setup sliding(par, E, 1e6, nu, 0.3);
    double worstS = 0, worstU = 0;
    for (double r : {0.0, 0.4, 0.95, 1.5, 3.0, 6.0, 12.0, 30.0})  // beyond 8a the panels are split
        for (double z : {0.0, 0.1, 0.3, 0.55, 0.9, 1.2, 2.0, 4.0}) {
            const double phi = 0.7;
            TransformField::Point p;
            ASSERT_TRUE(f->At(r, z, phi, f->LayerAt(z), p));
            for (int q = 0; q < 9; ++q) {
                const std::uint8_t sel = std::uint8_t(Tensoria::SigmaXX + q);
                // The closed form divides by r: on the axis, the mean of two opposite points a
                // thousandth of a off it.
                auto closed = [&](const NoLayer::Setup& s) {
                    if (r > 0) return s.Value(Tensoria::Sphere, sel, r, z, phi, false);
                    return 0.5 * (s.Value(Tensoria::Sphere, sel, 1e-3, z, phi, false) +
                                  s.Value(Tensoria::Sphere, sel, 1e-3, z, phi + std::numbers::pi, false));
                };
                const double n = closed(normal), t = closed(sliding) - n;
                // Stresses (GPa) and displacements (µm) of p0 = 1000 GPa on a = 1 µm, per p0 and p0·a/GPa.
                const double e = std::max(std::fabs(Comp(p.normal, q) - n * 1e-3), std::fabs(Comp(p.tangential, q) - t * 1e-3));
                (q < 6 ? worstS : worstU) = std::max(q < 6 ? worstS : worstU, e);
                EXPECT_LT(e, q < 6 ? 2e-6 : 2e-6 / E) << "r " << r << " z " << z << " component " << q;
            }
        }
    std::printf("homogeneous stack: worst stress %.2e p0, displacement %.2e p0·a/E\n", worstS, worstU);
}

// Coated stacks of one to three coatings against the transform reference: the pressure's field
// (stresses of p0, uz of its value at the centre) and the traction's below the surface.
TEST(TransformField, AgreesWithTheReference)
{
    struct Case {
        const char* name;
        std::vector<LayeredReference::Layer> layers;  // GPa, -, thickness in a
    };
    const std::vector<Case> cases = {
        {"600/0.25 0.5a on 200", {{600, 0.25, 0.5}, {200, 0.3, 0}}},
        {"1600 0.2a on 200", {{1600, 0.25, 0.2}, {200, 0.3, 0}}},
        {"700 0.2a/100 0.5a on 200", {{700, 0.25, 0.2}, {100, 0.3, 0.5}, {200, 0.3, 0}}},
        {"150/1000 0.3a each on 200", {{150, 0.3, 0.3}, {1000, 0.25, 0.3}, {200, 0.3, 0}}},
        {"70/210/500 0.2a/0.5a/0.5a on 200", {{70, 0.3, 0.2}, {210, 0.3, 0.5}, {500, 0.22, 0.5}, {200, 0.3, 0}}},
        {"1000/500/200 0.2a each on 100", {{1000, 0.25, 0.2}, {500, 0.25, 0.2}, {200, 0.3, 0.2}, {100, 0.3, 0}}},
    };
    const double a = 10, p0 = 2;  // µm, GPa
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layers l;
        std::vector<LayeredReference::Layer> ref;
        for (const auto& x : c.layers) l.push_back({x.E, x.nu, x.thickness}), ref.push_back({x.E, x.nu, x.thickness * a});
        const auto f = Make(l);
        const LayeredReference::Solution s(ref, LayeredReference::Load::Hertz, a, p0);
        TransformField::Point centre;
        ASSERT_TRUE(f->At(0, 0, 0, 0, centre));
        const double uzScale = std::fabs(centre.normal.uz) * p0 * a;
        double worst = 0;
        for (double r : {0.0, 0.5, 1.0, 1.3, 2.5})
            for (double z : {0.0, 0.1, 0.2, 0.45, 1.05, 3.0}) {
                const double phi = 0.4;
                const int layer = s.layerAt(z * a);
                TransformField::Point p;
                ASSERT_TRUE(f->At(r, z, phi, layer, p));
                const auto n = LayeredReference::toCartesian(s.atInLayer(std::max(r, 1e-7) * a, z * a, layer), phi);
                // Stresses of p0, displacements of uz at the centre.
                const auto compare = [&](const TransformField::Part& got, const double(&want)[9], const char* load) {
                    for (int q = 0; q < 9; ++q) {
                        const double e = q < 6 ? std::fabs(p0 * Comp(got, q) - want[q]) / p0
                                               : std::fabs(p0 * a * Comp(got, q) - want[q]) / uzScale;
                        worst = std::max(worst, e);
                        EXPECT_LT(e, 1e-5) << load << ": r " << r << " z " << z << " component " << q;
                    }
                };
                compare(p.normal, {n.sxx, n.syy, n.szz, n.sxy, n.sxz, n.syz, n.ux, n.uy, n.uz}, "pressure");
                if (z <= 0) continue;
                const auto t = s.tangentialAt(r * a, z * a, layer, phi);
                compare(p.tangential, {t.sxx, t.syy, t.szz, t.sxy, t.sxz, t.syz, t.ux, t.uy, t.uz}, "traction");
            }
        std::printf("%-36s worst %.2e (of p0 / of uz at the centre), %d nodes\n", c.name, worst, f->Nodes());
    }
}

// Constants out of range and coatings too thin for the grid are refused, not evaluated wrongly.
TEST(TransformField, RefusesWhatItCannotEvaluate)
{
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.5, 0.3}, {200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{-1, 0.3, 0.3}, {200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.3, 1e-4}, {200, 0.3, 0}}));
    const auto f = TransformField::Build(Layers{{400, 0.25, 0.3}, {200, 0.3, 0}});
    ASSERT_TRUE(f);
    TransformField::Point p;
    EXPECT_FALSE(f->At(TransformField::kMaxRefinedRadius * 1.01, 0.5, 0, 1, p));
    EXPECT_FALSE(f->At(0.5, 0.5, 0, 0, p));  // below the layer asked for
}

// The grid's own nodes and the split panels beyond kMaxRadius give one field on either side of it.
TEST(TransformField, SplitPanelsContinueTheGrid)
{
    const auto f = Make({{1000, 0.25, 0.2}, {500, 0.25, 0.2}, {200, 0.3, 0.2}, {100, 0.3, 0}});
    const double r = TransformField::kMaxRadius;
    for (double z : {0.0, 0.1, 0.5, 1.5}) {
        TransformField::Point in, out;
        ASSERT_TRUE(f->At(r * (1 - 1e-9), z, 0.3, f->LayerAt(z), in));
        ASSERT_TRUE(f->At(r * (1 + 1e-9), z, 0.3, f->LayerAt(z), out));
        for (int q = 0; q < 9; ++q) {
            EXPECT_NEAR(Comp(in.normal, q), Comp(out.normal, q), q < 6 ? 1e-7 : 1e-9) << "z " << z << " component " << q;
            EXPECT_NEAR(Comp(in.tangential, q), Comp(out.tangential, q), q < 6 ? 1e-7 : 1e-9) << "z " << z << " component " << q;
        }
    }
}

namespace {

// A context kept across set-ups (one per thread) meets an evaluator made where a freed one lived:
// its values are that evaluator's own, not those the context kept of the freed one.
TEST(TransformField, CacheKeptAcrossEvaluatorsGivesEachItsOwnValues)
{
    TransformField::Cache cache;
    const Layers stiff{{1400, 0.25, 0.3}, {200, 0.3, 0}}, soft{{100, 0.3, 0.3}, {200, 0.3, 0}};
    TransformField::Point kept, fresh, p;
    bool sameAddress = false;
    for (int round = 0; round < 8 && !sameAddress; ++round) {
        auto a = TransformField::Build(stiff);
        ASSERT_TRUE(a && a->At(0.7, 0.2, 0.4, 0, p, true, &cache));
        const void* where = a.get();
        a.reset();
        const auto b = TransformField::Build(soft);
        ASSERT_TRUE(b && b->At(0.7, 0.2, 0.4, 0, kept, true, &cache) && b->At(0.7, 0.2, 0.4, 0, fresh, true));
        EXPECT_EQ(kept.normal.szz, fresh.normal.szz);
        EXPECT_EQ(kept.tangential.sxz, fresh.tangential.sxz);
        EXPECT_EQ(kept.normal.uz, fresh.normal.uz);
        sameAddress = b.get() == where;
    }
    std::printf("an evaluator made where a freed one lived: %s\n", sameAddress ? "yes" : "not met");
}

}  // namespace

// Points that share depths and radii are summed together (a row of coefficients per depth, the
// Bessel functions of eight radii per block, kept and extended from depth to depth): each point's
// field is the one it has alone, bit for bit, in every layer and on both sides of an interface, on
// the axis and at the grid's reach, with and without the traction, whichever sums are read.
TEST(TransformField, SharedSumsAreThoseOfEachPointAlone)
{
    const auto f = Make({{600, 0.25, 1}, {400, 0.28, 1}, {340, 0.24, 1}, {210, 0.3, 0}});
    const std::vector<double> radii = {0.0, 1e-4, 0.3, 0.999, 1.0, 1.7, 2.5, 4.0, 7.9, TransformField::kMaxRadius};
    const std::span<const double> all(radii);
    for (const bool tangential : {false, true})
        for (const unsigned reads : {unsigned(TransformField::ReadsAll), unsigned(TransformField::ReadsStresses)}) {
            TransformField::Radii first, second;  // eight radii and two, kept from depth to depth
            f->SetRadii(all.first(TransformField::kLanes), first);
            f->SetRadii(all.subspan(TransformField::kLanes), second);
            for (const double z : {5.0, 2.2, 1.0, 0.5, 0.0, 3.0})
                for (int layer = 0; layer < f->Layers(); ++layer) {
                    TransformField::DepthRow row;
                    if (!f->MakeRow(z, layer, tangential, reads, row)) continue;
                    double sums[2][TransformField::kLanes][15];
                    f->SumsAt(row, first, sums[0]);
                    f->SumsAt(row, second, sums[1]);
                    for (std::size_t i = 0; i < radii.size(); ++i) {
                        const double r = radii[i], phi = 0.1 + 0.7 * double(i);
                        TransformField::Point alone, shared;
                        ASSERT_TRUE(f->At(r, z, phi, layer, alone, tangential));
                        f->Combine(r, z, phi, layer, tangential, sums[i / 8][i % 8], shared, reads);
                        const int parts = reads == TransformField::ReadsAll ? 9 : 6;
                        for (int q = 0; q < parts; ++q) {
                            const double a[2] = {Comp(alone.normal, q), Comp(alone.tangential, q)};
                            const double s[2] = {Comp(shared.normal, q), Comp(shared.tangential, q)};
                            EXPECT_EQ(std::memcmp(a, s, sizeof a), 0)
                                << "r " << r << " z " << z << " layer " << layer << " component " << q << ": "
                                << a[0] << " " << s[0] << ", " << a[1] << " " << s[1];
                        }
                    }
                }
        }
}

// A batch of points (the rows and columns of a map, with points beyond the grid's reach, beyond the
// evaluator's and on an interface among them) gives every point the value it has alone, bit for
// bit: a quantity of the stresses, one of the displacements and a deviatoric stress, with the
// intrinsic stresses, with and without a table of rows, in a first call and in one that takes the
// radii and rows the first one kept.
TEST(TransformField, BatchOfPointsGivesEachItsValueAlone)
{
    MultilayerTest::SetUpModel({{600, 0.25, 1}, {400, 0.28, 1}, {200, 0.3, 0}}, Multilayer::DefaultSeriesOrder(2), 1000,
                               300, 100, 5);
    const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(Multilayer::Current());
    const Multilayer::Setup& s = *checked.setup;
    ASSERT_TRUE(Multilayer::UsableTransform(s));
    std::vector<double> r, z, f;
    for (const double x : {-30.0, -4.0, 0.0, 4.0, 5.0, 30.0})
        for (const double d : {0.0, 0.5, 1.0, 1.7, 2.0, 9.0}) r.push_back(std::fabs(x)), z.push_back(d), f.push_back(x < 0 ? 3.14159 : 0.2);
    for (const auto& [pr, pz] : {std::pair{-1.0, 0.5}, {50.0, 0.5}, {50.0, 3.0}, {400.0, 1.0}, {4.0, -1.0}})
        r.push_back(pr), z.push_back(pz), f.push_back(1.1);
    Multilayer::TransformField::RowTable table;
    for (const auto& [stress, subtract] : {std::pair<std::uint8_t, bool>{13, false}, {9, false}, {1, true}}) {
        for (Multilayer::TransformField::RowTable* rows : {static_cast<Multilayer::TransformField::RowTable*>(nullptr), &table}) {
            Multilayer::FieldContext batch, lone;
            for (int call = 0; call < 2; ++call) {
                std::vector<double> v(r.size());
                Multilayer::Values(s, batch, stress, subtract, r, z, f, v, rows);
                for (std::size_t i = 0; i < r.size(); ++i) {
                    const double alone = Multilayer::Value(s, lone, stress, r[i], z[i], f[i], subtract);
                    EXPECT_EQ(std::memcmp(&alone, &v[i], sizeof alone), 0)
                        << "selector " << int(stress) << " r " << r[i] << " z " << z[i] << ": " << v[i] << " " << alone;
                }
            }
        }
    }
}
