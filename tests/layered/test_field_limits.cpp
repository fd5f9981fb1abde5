// The solvers over the limits of the main window's input: moduli 0.001–10000 GPa, Poisson's ratios
// 0.01–0.49999, thicknesses 0.001–1e6 µm, radius and force 1e-6–1e6, series orders 3–14, 0–3
// coatings, every tip, with and without friction, in pressure, contact and impact mode.
// The rows are a pairwise design over the corners (every pair of factor levels meets in some row),
// generated with a fixed seed. Each row must give finite values wherever its status is ok, at the
// awkward points: the axis, the surface, the contact edge ± 1 ulp, each interface ± 1 ulp and deep
// down; and a search that fails must leave the current model as it was.

#include "AccuracyCheck.h"
#include "Crack.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "Selectors.h"
#include "support/ModelBuilder.h"
#include "support/ModelEquality.h"
#include "support/TableRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace field_limits_test {

namespace {

using TensoriaTest::ModelBuilder;

// ---- The factors and their levels ----

enum Factor {
    fCoatings,
    fTip,
    fMode,
    fFriction,
    fESub,
    fECoat,
    fNuSub,
    fNuCoat,
    fThick,
    fRadius,
    fForce,
    fOrder,
    fEInd,
    fAk,
    kFactors
};
constexpr std::array<int, kFactors> kLevels = {4, 4, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

constexpr double kModulus[] = {0.001, 210, 10000};  // GPa
constexpr double kNu[] = {0.01, 0.3, 0.49999};
constexpr double kThickness[] = {0.001, 1, 1e6};  // µm
constexpr double kSize[] = {1e-6, 1, 1e6};        // radius µm, force mN, energy mJ, contact radius µm
constexpr int kOrder[] = {3, 8, 14};

using Row = std::array<int, kFactors>;

/// Cone and point load exist on the half-space only; an impact is a sphere's.
bool Allowed(const Row& r)
{
    if (r[fCoatings] > 0 && r[fTip] >= 2) return false;
    if (r[fMode] == 2 && r[fTip] != 0) return false;
    return true;
}

bool PairAllowed(int f, int a, int g, int b)
{
    // A pair is needed when some allowed row holds it; the constraints involve coatings, tip and mode.
    for (int c = 0; c < kLevels[fCoatings]; ++c)
        for (int t = 0; t < kLevels[fTip]; ++t)
            for (int m = 0; m < kLevels[fMode]; ++m) {
                Row r{};
                r[fCoatings] = c, r[fTip] = t, r[fMode] = m;
                if ((f == fCoatings || f == fTip || f == fMode) && r[f] != a) continue;
                if ((g == fCoatings || g == fTip || g == fMode) && r[g] != b) continue;
                if (Allowed(r)) return true;
            }
    return false;
}

/// Pairwise design: rows added greedily (the best of a few seeded candidates, each completed factor
/// by factor) until every allowed pair of levels of two factors is held by a row.
std::vector<Row> PairwiseRows(unsigned seed)
{
    constexpr int L = 4;  // largest level count
    std::vector<char> needed(std::size_t(kFactors * kFactors * L * L), 0);
    const auto idx = [](int f, int a, int g, int b) { return std::size_t(((f * kFactors + g) * L + a) * L + b); };
    int open = 0;
    for (int f = 0; f < kFactors; ++f)
        for (int g = f + 1; g < kFactors; ++g)
            for (int a = 0; a < kLevels[std::size_t(f)]; ++a)
                for (int b = 0; b < kLevels[std::size_t(g)]; ++b)
                    if (PairAllowed(f, a, g, b)) needed[idx(f, a, g, b)] = 1, ++open;
    const auto gain = [&](const Row& r) {
        int n = 0;
        for (int f = 0; f < kFactors; ++f)
            for (int g = f + 1; g < kFactors; ++g) n += needed[idx(f, r[std::size_t(f)], g, r[std::size_t(g)])];
        return n;
    };
    std::mt19937 rng(seed);
    std::vector<Row> rows;
    while (open > 0 && rows.size() < 200) {
        Row best{};
        int bestGain = -1;
        for (int candidate = 0; candidate < 40; ++candidate) {
            Row r{};
            for (int f = 0; f < kFactors; ++f) r[std::size_t(f)] = int(rng() % unsigned(kLevels[std::size_t(f)]));
            for (int tries = 0; tries < 16 && !Allowed(r); ++tries) {
                r[fTip] = int(rng() % 4u);
                r[fMode] = int(rng() % 3u);
            }
            if (!Allowed(r)) continue;
            // Improve factor by factor: each level in turn, keeping the best.
            for (int f = 0; f < kFactors; ++f) {
                Row t = r;
                for (int a = 0; a < kLevels[std::size_t(f)]; ++a) {
                    t[std::size_t(f)] = a;
                    if (Allowed(t) && gain(t) > gain(r)) r = t;
                }
            }
            if (gain(r) > bestGain) best = r, bestGain = gain(r);
        }
        if (bestGain <= 0) break;
        for (int f = 0; f < kFactors; ++f)
            for (int g = f + 1; g < kFactors; ++g) {
                char& c = needed[idx(f, best[std::size_t(f)], g, best[std::size_t(g)])];
                if (c) c = 0, --open;
            }
        rows.push_back(best);
    }
    return rows;
}

// ---- One row as a model ----

struct Case {
    Parameter::Model model;
    std::string label;
};

Case MakeCase(const Row& r)
{
    const int n = r[fCoatings];
    const double R = kSize[r[fRadius]], F = kSize[r[fForce]], ak = kSize[r[fAk]];
    ModelBuilder b;
    b.substrate(kModulus[r[fESub]], kNu[r[fNuSub]]);
    // The top coating takes the coating level; the ones below alternate with the substrate's, so
    // that two-sided interfaces of the corner moduli and ratios appear.
    for (int k = 0; k < n; ++k) {
        const bool own = k % 2 == 0;
        b.coating(own ? kModulus[r[fECoat]] : kModulus[r[fESub]], own ? kNu[r[fNuCoat]] : kNu[r[fNuSub]],
                  kThickness[r[fThick]]);
    }
    b.indenter(kModulus[r[fEInd]], 0.07);
    switch (r[fTip]) {
    case 0: b.sphere(R); break;
    case 1: b.punch(R); break;
    case 2: b.cone(70); break;
    default: b.point(); break;
    }
    const double my = r[fFriction] ? 0.5 : 0;
    b.load(F, my * F).friction(my).contactRadius(r[fTip] == 1 ? R : ak).order(kOrder[r[fOrder]]);
    if (r[fMode] == 0) b.mode(Parameter::cmPressure);
    if (r[fMode] == 1) b.mode(Parameter::cmContact);
    if (r[fMode] == 2) b.impact(1.0, std::sqrt(2 * F));  // an energy of F mJ
    b.edit([](Parameter::Model& m) {
        // Pressures consistent with the load case, as the contact check would store them.
        m.Par.pm = m.Par.ak != 0 ? m.Par.Fn / (std::numbers::pi * m.Par.ak * m.Par.ak) : 0.0;
        m.Par.pmax = 1.5 * m.Par.pm;
    });
    static const char* const kTip[] = {"sphere", "punch", "cone", "point"};
    static const char* const kMode[] = {"pressure", "contact", "impact"};
    char label[320];
    std::snprintf(label, sizeof label, "%d coat %s %s%s E %g/%g/%g nu %g/%g t %g R %g F %g a %g order %d", n,
                  kTip[r[fTip]], kMode[r[fMode]], r[fFriction] ? " friction" : "", kModulus[r[fESub]],
                  kModulus[r[fECoat]], kModulus[r[fEInd]], kNu[r[fNuSub]], kNu[r[fNuCoat]], kThickness[r[fThick]], R, F,
                  ak, kOrder[r[fOrder]]);
    return {b.build(), label};
}

/// Independent pairwise designs joined: each seed meets the pairs in other company.
constexpr unsigned kSeeds[] = {20261212, 7, 1999, 424242, 31337, 271828, 99991, 123457};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = [] {
        std::vector<Case> c;
        std::vector<Row> rows;
        for (unsigned seed : kSeeds)
            for (const Row& r : PairwiseRows(seed))
                if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
        for (const Row& r : rows) c.push_back(MakeCase(r));
        return c;
    }();
    return cases;
}

// ---- The awkward points ----

double Up(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }
double Down(double x) { return std::nextafter(x, 0.0); }

/// Radii: the axis, just off it, inside, the contact edge ± 1 ulp, and out to a few contact radii.
std::vector<double> Radii(double a) { return {0.0, a * 1e-9, 0.5 * a, Down(a), a, Up(a), 1.5 * a, 4 * a}; }

/// Depths: the surface, just below it, each interface ± 1 ulp, a contact radius down and deep down.
std::vector<double> Depths(double a, const std::vector<double>& interfaces)
{
    std::vector<double> z = {0.0, a * 1e-9, 0.3 * a, a, 20 * a};
    double deepest = 0;
    for (double h : interfaces) {
        z.insert(z.end(), {Down(h), h, Up(h)});
        deepest = std::max(deepest, h);
    }
    if (deepest > 0) z.push_back(10 * deepest);
    return z;
}

/// Counts the non-finite values of the 25 selectors over the points; first names the first of them.
template <class Eval>
int CountNonFinite(double a, const std::vector<double>& interfaces, Eval&& eval, std::string& first, int& nonzero)
{
    int bad = 0;
    nonzero = 0;
    for (double r : Radii(a))
        for (double z : Depths(a, interfaces))
            for (double f : {0.0, 1.0})
                for (int s = Tensoria::SigmaXX; s <= Tensoria::EnergyDensity; ++s) {
                    // Off the force direction the deviatoric values are taken as well.
                    const double v = eval(std::uint8_t(s), r, z, f, f != 0);
                    nonzero += v != 0;
                    if (std::isfinite(v)) continue;
                    if (bad++ == 0) {
                        char text[120];
                        std::snprintf(text, sizeof text, " [selector %d r %.17g z %.17g f %g%s: %g]", s, r, z, f,
                                      f != 0 ? " deviatoric" : "", v);
                        first = text;
                    }
                }
    return bad;
}

/// Heights about a crack of radius a in the interface (z = 0): both sides, down to the smallest double.
std::vector<double> CrackHeights(double a)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    return {-20 * a, -a, -1e-9 * a, -tiny, 0.0, tiny, 1e-9 * a, a, 20 * a};
}

/// Interface depths of a model, µm (coatings only).
std::vector<double> Interfaces(const Parameter::Model& m)
{
    std::vector<double> h;
    for (int k = 1; k <= m.schichten; ++k) h.push_back(m.hh[std::size_t(k)]);
    return h;
}

// ---- The tests ----

TEST(FieldLimits, DesignCoversEveryPairOfCorners)
{
    // A few dozen rows hold all pairs of the corner levels; the rows obey the tip and mode rules.
    const std::vector<Row> rows = PairwiseRows(kSeeds[0]);
    EXPECT_GE(rows.size(), 16u);  // at least the 4 × 4 pairs of coatings and tip levels
    EXPECT_LE(rows.size(), 60u);
    for (const Row& r : rows) EXPECT_TRUE(Allowed(r));
    for (int f = 0; f < kFactors; ++f)
        for (int g = f + 1; g < kFactors; ++g)
            for (int a = 0; a < kLevels[std::size_t(f)]; ++a)
                for (int b = 0; b < kLevels[std::size_t(g)]; ++b) {
                    if (!PairAllowed(f, a, g, b)) continue;
                    bool held = false;
                    for (const Row& r : rows) held |= r[std::size_t(f)] == a && r[std::size_t(g)] == b;
                    EXPECT_TRUE(held) << "factors " << f << "/" << g << " levels " << a << "/" << b;
                }
}

TEST(FieldLimits, EveryValueIsFiniteWhenTheStatusIsOk)
{
    TensoriaTest::TableRunner values("non-finite values of a set-up found ok", {});
    TensoriaTest::TableRunner depths("non-finite depths of a set-up found ok", {});
    TensoriaTest::TableRunner loaded("a set-up found ok whose field is zero everywhere", {});
    int ok = 0;
    for (const Case& c : Cases()) {
        const Parameter::Model& m = c.model;
        const std::vector<double> interfaces = Interfaces(m);
        std::string first;
        int nonzero = 0;
        if (m.schichten == 0) {
            const NoLayer::Setup base = NoLayer::Setup::FromModel(m);
            NoLayer::Setup s = base;
            Tensoria::Status st;
            if (m.ContactMode == Parameter::cmContact) {
                const NoLayer::ContactResult r = base.WithContact(m.spitze, m.Par.Fn, m.Par.radius);
                st = r.status, s = r.setup;
            } else if (m.ContactMode == Parameter::cmImpact) {
                const NoLayer::ImpactResult r = base.WithImpact(m.Par);
                st = r.status, s = r.setup;
            }
            if (!st.ok()) continue;
            ++ok;
            const double a = s.ContactRadius() > 0 ? s.ContactRadius() : 1;
            const int bad = CountNonFinite(
                a, interfaces,
                [&](std::uint8_t sel, double r, double z, double f, bool dev) {
                    return s.Value(m.spitze, sel, r, z, f, dev);
                },
                first, nonzero);
            values.row(c.label + first, 0, bad);
            loaded.row(c.label, 1, nonzero > 0);
            const NoLayer::Depths d = s.Depth(m.spitze);
            if (d.status.ok()) depths.row(c.label, 0, std::isfinite(d.ww0) && std::isfinite(d.wwa) ? 0 : 1);
            continue;
        }
        const Multilayer::Setup base = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
        Multilayer::Setup s = base;
        Tensoria::Status st;
        if (m.ContactMode == Parameter::cmContact) {
            const Multilayer::ContactResult r = Multilayer::SearchContact(base, m.Par.Fn, m.Par.radius, m.Par.ak);
            st = r.status, s = r.setup;
        } else if (m.ContactMode == Parameter::cmImpact) {
            const Multilayer::ImpactResult r = Multilayer::SearchImpact(base, m.Par.Ui);
            st = r.status, s = r.setup;
        }
        if (!st.ok()) continue;
        ++ok;
        ASSERT_TRUE(s.valid()) << c.label;
        const double a = s.ak0 * s.ifak;
        // The field the program shows: where the self-check refuses the stack, none.
        const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(s);
        if (checked.status.ok()) {
            Multilayer::FieldContext ctx;
            const Multilayer::Setup& field = *checked.setup;
            const int bad = CountNonFinite(
                a, interfaces,
                [&](std::uint8_t sel, double r, double z, double f, bool dev) { return field.Value(ctx, sel, r, z, f, dev); },
                first, nonzero);
            values.row(c.label + first, 0, bad);
            loaded.row(c.label, 1, nonzero > 0);
        }
        Multilayer::Depths d;
        if (Multilayer::SurfaceDepths(s, d).ok())
            depths.row(c.label, 0,
                       std::isfinite(d.ww0) && std::isfinite(d.wwa) && (!d.indenter || std::isfinite(d.wwi0)) ? 0 : 1);
    }
    EXPECT_TRUE(values.result());
    EXPECT_TRUE(depths.result());
    EXPECT_TRUE(loaded.result());
    // Most of the corners are solvable: a design whose searches all failed would check nothing.
    EXPECT_GE(ok * 2, int(Cases().size())) << ok << " of " << Cases().size() << " rows ok";
}

TEST(FieldLimits, CrackValuesAreFiniteOverTheCorners)
{
    // Film and substrate at every pair of corner moduli and Poisson's ratios, the crack radius and
    // the remote stresses cycled through their corners; the crack edge and the interface ± 1 ulp.
    TensoriaTest::TableRunner values("non-finite crack values of a valid set-up", {});
    int row = 0;
    for (double Ef : kModulus)
        for (double Es : kModulus)
            for (double nf : kNu)
                for (double ns : kNu)
                    for (double a : kSize) {
                        const double p = kSize[row % 3], pt = (row / 3) % 2 ? p : 0;
                        ++row;
                        const Crack::Setup s(p, pt, Ef, Es, 1141, nf, ns, 0.07, a);
                        if (!s.status().ok()) {
                            values.row("refused valid constants", 0, 1);
                            continue;
                        }
                        int bad = 0;
                        std::string first;
                        for (double r : Radii(a))
                            for (double z : CrackHeights(a))
                                for (double f : {0.0, 1.0})
                                    for (int sel = Tensoria::SigmaXX; sel <= Tensoria::EnergyDensity; ++sel) {
                                        double v = 0;
                                        s.Value(std::uint8_t(sel), r, z, f, f != 0, v);
                                        if (std::isfinite(v)) continue;
                                        if (bad++ == 0) {
                                            char text[120];
                                            std::snprintf(text, sizeof text, " [selector %d r %.17g z %.17g f %g: %g]",
                                                          sel, r, z, f, v);
                                            first = text;
                                        }
                                    }
                        char label[200];
                        std::snprintf(label, sizeof label, "E %g/%g nu %g/%g a %g p %g pt %g", Ef, Es, nf, ns, a, p,
                                      pt);
                        values.row(label + first, 0, bad);
                    }
    EXPECT_TRUE(values.result());
}

TEST(FieldLimits, AFailedSearchLeavesTheModelUnchanged)
{
    TensoriaTest::ScopedModel keep;
    TensoriaTest::TableRunner unchanged("model changed by a failed search", {});
    TensoriaTest::TableRunner finite("non-finite result of a search reported ok", {});
    for (const Case& c : Cases()) {
        Parameter::CurrentModel() = c.model;
        using namespace Parameter;
        if (schichten == 0) {
            // The half-space routines report no status: every result from a valid model is finite.
            NoLayer::SetConstantsNL(Par, Mat[0].E, Ind.E, Mat[0].n, Ind.n);
            if (ContactMode == cmImpact) {
                Paramtyp p = Par;
                NoLayer::GetAkImpactNL(p);
                finite.row(c.label + " GetAkImpactNL", 0, std::isfinite(p.ak) && std::isfinite(p.Fn) ? 0 : 1);
            } else {
                const double ak = NoLayer::GetAkNL(spitze, Par.Fn, Par.radius);
                finite.row(c.label + " GetAkNL", 0, std::isfinite(ak) ? 0 : 1);
            }
            double wwi0 = 0, ww0 = 0, wwa = 0;
            NoLayer::GetDepthNL(spitze, wwi0, ww0, wwa);
            finite.row(c.label + " GetDepthNL", 0, std::isfinite(ww0) && std::isfinite(wwa) ? 0 : 1);
            std::uint8_t res = 0;
            Multilayer::CalcContactRadius(res);
            finite.row(c.label + " CalcContactRadius", 0, std::isfinite(Par.ak) ? 0 : 1);
            continue;
        }
        Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
        const Model before = CurrentModel();
        bool found = true;
        if (geo == geSphere && ContactMode == cmImpact) {
            const int st = Multilayer::GetAkImpact(Par);
            found = st == Multilayer::csOk;
            if (!found)
                unchanged.row(c.label + " GetAkImpact", 0, TensoriaTest::SameModel(before, CurrentModel()) ? 0 : 1);
        } else {
            int st = -1;
            const double ak = Multilayer::GetAkMulti(Par.Fn, Par.radius, Par.ak, &st);
            found = st == Multilayer::csOk;
            if (!found)
                unchanged.row(c.label + " GetAkMulti", 0, TensoriaTest::SameModel(before, CurrentModel()) ? 0 : 1);
            else
                finite.row(c.label + " GetAkMulti", 0, std::isfinite(ak) && ak > 0 ? 0 : 1);
        }
        if (found) {
            double wwi0 = 0, ww0 = 0, wwa = 0;
            Multilayer::GetDepthMulti(wwi0, ww0, wwa);
            finite.row(c.label + " GetDepthMulti", 0, std::isfinite(ww0) && std::isfinite(wwa) ? 0 : 1);
        }
        // The contact check from the model as it was: a failed search keeps the model's radius.
        CurrentModel() = before;
        Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
        const Multilayer::ContactCheckResult check = Multilayer::CheckContact(Multilayer::Current(), Par, ContactMode);
        std::uint8_t res = 0;
        Multilayer::CalcContactRadius(res);
        if (geo == geSphere && !check.status.ok())
            unchanged.row(c.label + " CalcContactRadius", 0, TensoriaTest::SameModel(before, CurrentModel()) ? 0 : 1);
        else
            finite.row(c.label + " CalcContactRadius", 0, std::isfinite(Par.ak) && std::isfinite(Par.pm) ? 0 : 1);
    }
    // Without a failure in the design the first table would be empty; it is reported only when filled.
    if (!unchanged.rows().empty()) {
        EXPECT_TRUE(unchanged.result());
    }
    EXPECT_TRUE(finite.result());
}

}  // namespace

}  // namespace field_limits_test
