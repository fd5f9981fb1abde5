// Accuracy of the truncated image series per series order, against the independent transform
// solution (tests/layered/reference), over a grid of stacks: one coating of modulus ratio 1/5 .. 5
// to its substrate and thickness 0.2a .. 5a, plus two- and three-coating stacks; points from the
// surface down to 3a and out to 2a from the axis. Errors: uz relative to the largest |uz| of the
// stack's grid, the six stresses relative to the Hertz peak pressure p0, near the surface
// (z < 0.3a, where the raise of A11 in the material model biases them most) and below. The worst row
// of each table is printed with expected, actual and difference.
#include "MultilayerContact.h"
#include "SurfaceSeries.h"
#include "test_multilayer_field_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace layered_accuracy_test {

using namespace fieldtest;

namespace {

constexpr double kA = 10.0;                                                           // contact radius, µm
const std::vector<double> kRadii = {0.0, 0.5, 0.9, 1.3, 2.0};                         // r / a
const std::vector<double> kDepths = {0.0, 0.1, 0.2, 0.45, 0.7, 1.05, 1.6, 2.2, 3.0};  // z / a
constexpr double kPhi = 0.4;

/// One stack of the grid, top coating first (thicknesses in units of a).
struct Stack {
    std::string name;
    std::vector<Mat> layers;
};

std::vector<Stack> OneCoatingStacks()
{
    std::vector<Stack> s;
    for (double ratio : {1.0 / 5, 1.0 / 3, 1.0 / 2, 2.0, 3.0, 5.0})
        for (double t : {0.2, 0.5, 1.0, 2.0, 5.0}) {
            char name[64];
            std::snprintf(name, sizeof name, "E %.3g/200 t %.1fa", 200 * ratio, t);
            s.push_back({name, {{200 * ratio, 0.25, t * kA}, {200, 0.3, 0}}});
        }
    return s;
}

std::vector<Stack> MultiCoatingStacks()
{
    return {
        {"400/100 on 210, 0.5a each", {{400, 0.25, 0.5 * kA}, {100, 0.3, 0.5 * kA}, {210, 0.3, 0}}},
        {"100/300 on 200, 0.3a+1a", {{100, 0.3, 0.3 * kA}, {300, 0.25, 1.0 * kA}, {200, 0.3, 0}}},
        {"400/100/300 on 210, 0.5a each",
         {{400, 0.25, 0.5 * kA}, {100, 0.3, 0.5 * kA}, {300, 0.25, 0.5 * kA}, {210, 0.3, 0}}},
        {"300/260/230 on 200, 0.4a+0.3a+0.4a", {{300, 0.25, 4}, {260, 0.27, 3}, {230, 0.28, 4}, {200, 0.3, 0}}},
        {"600/200 on 200, 0.2a+0.5a", {{600, 0.25, 2}, {200, 0.3, 5}, {200, 0.3, 0}}},
        {"100/300 on 100, 1a+0.5a", {{100, 0.3, 10}, {300, 0.25, 5}, {100, 0.3, 0}}},
        {"200/600 on 300, 0.3a+0.3a", {{200, 0.3, 3}, {600, 0.25, 3}, {300, 0.3, 0}}},
        {"70/210 on 210, 0.2a+2a", {{70, 0.3, 2}, {210, 0.3, 20}, {210, 0.3, 0}}},
        {"100/300/200 on 210, 0.3a each", {{100, 0.3, 3}, {300, 0.25, 3}, {200, 0.3, 3}, {210, 0.3, 0}}},
        {"600/300/150 on 200, 0.2a+0.3a+0.5a", {{600, 0.25, 2}, {300, 0.25, 3}, {150, 0.3, 5}, {200, 0.3, 0}}},
        {"200/400/100 on 300, 0.5a each", {{200, 0.3, 5}, {400, 0.25, 5}, {100, 0.3, 5}, {300, 0.3, 0}}},
        {"70/210/500 on 200, 0.2a+0.5a+0.5a", {{70, 0.3, 2}, {210, 0.3, 5}, {500, 0.22, 5}, {200, 0.3, 0}}},
        {"70/210/210 on 210, 0.2a+0.5a+0.5a", {{70, 0.3, 2}, {210, 0.3, 5}, {210, 0.3, 5}, {210, 0.3, 0}}},
    };
}

/// Reference values of one grid point: the six Cartesian stresses and uz.
struct RefPoint {
    double r, z;
    double s[6];
    double uz;
};

/// Largest errors of one stack at one order, with the row that gave them.
struct Row {
    double uz = 0, near = 0, below = 0;  ///< uz / max|uz|; stress / p0 above and below 0.3a
    std::string where;                   ///< worst point of the combined figure
    double expected = 0, actual = 0;
    std::string uzWhere;  ///< worst uz point
};

Model ModelOf(const Stack& s, int order)
{
    Model m;
    m.layers = s.layers;
    m.a = kA;
    m.order = order;
    return m;
}

int LayerOf(const Model& m, double z)
{
    double depth = 0;
    int j = 0;
    for (; j < m.coatings(); ++j) {
        depth += m.layers[j].t;
        if (z < depth) break;
    }
    return j;
}

std::vector<RefPoint> Reference(const Stack& s)
{
    const Model m = ModelOf(s, 8);
    const auto ref = m.reference();
    std::vector<RefPoint> pts;
    for (double rr : kRadii)
        for (double zr : kDepths) {
            // The field keeps points off the axis (a/1000 at least): compare there.
            const double r = std::max(rr, 0.002) * kA, z = zr * kA;
            const auto f = LayeredReference::toCartesian(ref.atInLayer(r, z, LayerOf(m, z)), kPhi);
            pts.push_back({r, z, {f.sxx, f.syy, f.szz, f.sxy, f.sxz, f.syz}, f.uz});
        }
    return pts;
}

Row Errors(const Stack& s, int order, const std::vector<RefPoint>& ref)
{
    const Model m = ModelOf(s, order);
    m.setUp();
    // Every stack is extrapolated to a zero raise of A11 from series of other raises (none left out
    // for a truncation that they would not share): three coatings at every order, two where their
    // field is extrapolated over the round trips (from order 7 on here).
    if (m.coatings() == 3 || (m.coatings() == 2 && order >= 7)) {
        EXPECT_FALSE(Multilayer::ImagesOf(Multilayer::Current())->parts.empty()) << s.name << " order " << order;
        EXPECT_LE(Multilayer::ImagesOf(Multilayer::Current())->parts.size(), Multilayer::ImageSeries::kMaxParts) << s.name;
    }
    const double p0 = m.p0();
    double umax = 0;
    for (const RefPoint& p : ref) umax = std::max(umax, std::fabs(p.uz));
    Row row;
    double worst = -1;
    auto note = [&](double e, const RefPoint& p, const char* what, double exp, double act) {
        if (e > worst) {
            worst = e;
            char b[96];
            std::snprintf(b, sizeof b, "%s at r %.2fa z %.2fa", what, p.r / kA, p.z / kA);
            row.where = b, row.expected = exp, row.actual = act;
        }
    };
    static const char* names[6] = {"sxx", "syy", "szz", "sxy", "sxz", "syz"};
    for (const RefPoint& p : ref) {
        const double uz = Value(9, p.r, p.z, kPhi);
        const double eu = std::fabs(uz - p.uz) / umax;
        if (eu > row.uz) {
            char b[128];
            std::snprintf(b, sizeof b, "r %.2fa z %.2fa: expected %.5g, actual %.5g", p.r / kA, p.z / kA, p.uz, uz);
            row.uzWhere = b;
        }
        row.uz = std::max(row.uz, eu);
        note(eu, p, "uz", p.uz, uz);
        for (int k = 0; k < 6; ++k) {
            const double v = Value(std::uint8_t(k + 1), p.r, p.z, kPhi);
            const double e = std::fabs(v - p.s[k]) / p0;
            (p.z < 0.3 * kA ? row.near : row.below) = std::max(p.z < 0.3 * kA ? row.near : row.below, e);
            note(e, p, names[k], p.s[k], v);
        }
    }
    return row;
}

/// Worst of all stacks of a table at each order, printed per order; returns the rows at `check`.
/// From order `monotoneFrom` on, the worst uz of each order is no larger than the order's below.
Row Table(const char* title, const std::vector<Stack>& stacks, const std::vector<int>& orders, int check,
          int monotoneFrom = 1000)
{
    double previousUz = 1;
    std::vector<std::vector<RefPoint>> refs;
    for (const Stack& s : stacks) refs.push_back(Reference(s));
    std::printf("%s\n order |  uz %%max|uz| | stress %%p0 z<0.3a | stress %%p0 z>=0.3a | worst row\n", title);
    Row checked;
    for (int order : orders) {
        Row w;
        std::string worstStack;
        double worstAll = -1;
        for (std::size_t k = 0; k < stacks.size(); ++k) {
            const Row r = Errors(stacks[k], order, refs[k]);
            if (r.uz > w.uz) w.uzWhere = stacks[k].name + ": " + r.uzWhere;
            w.uz = std::max(w.uz, r.uz);
            w.near = std::max(w.near, r.near);
            w.below = std::max(w.below, r.below);
            const double all = std::max({r.uz, r.near, r.below});
            if (all > worstAll) {
                worstAll = all;
                w.where = stacks[k].name + ": " + r.where;
                w.expected = r.expected, w.actual = r.actual;
            }
        }
        std::printf("  %3d  | %12.3f | %16.3f | %17.3f | %s: expected %.5g, actual %.5g, diff %.3g\n", order,
                    100 * w.uz, 100 * w.near, 100 * w.below, w.where.c_str(), w.expected, w.actual,
                    w.actual - w.expected);
        std::printf("        worst uz: %s\n", w.uzWhere.c_str());
        if (order == check) checked = w;
        if (order > monotoneFrom) {
            EXPECT_LE(w.uz, previousUz + 1e-5) << title << ": order " << order;
        }
        previousUz = w.uz;
    }
    std::fflush(stdout);
    return checked;
}

}  // namespace

/// Bounds of one table at its checked order: uz / max|uz|, stresses / p0 above and below 0.3a.
struct Bound {
    double uz, near, below;
};

void ExpectWithin(const Row& r, const Bound& b)
{
    EXPECT_LT(r.uz, b.uz) << r.where;
    EXPECT_LT(r.near, b.near) << r.where;
    EXPECT_LT(r.below, b.below) << r.where;
}

// One coating over the whole grid of ratios and thicknesses, at every even order the window
// offers (odd orders sum the same images); the default order 8 is checked: uz within 0.4 % of the
// largest |uz|, the stresses within 0.6 % of p0 above 0.3a and 0.3 % below. Summing only the four
// round trips of order 8 left the stresses at the surface next to the contact under the thin stiff
// 5:1 coating 1.3 % of p0 off; taken with the raise of A11 alone, they were 5 % off near the
// surface, 0.6 % below.
TEST(LayeredAccuracy, OneCoatingGrid)
{
    const Row r = Table("one coating", OneCoatingStacks(), {4, 6, 8, 10, 12, 14}, 8, 8);
    ExpectWithin(r, {0.004, 0.006, 0.003});
}

// Two and three coatings at the orders up to their caps (default 8, capped at 7 for three); orders
// above what the summation precision resolves sum as the highest one that it does. Two coatings sum
// the levels of a hundredfold amplitude growth more in extended precision and are extrapolated over
// the round trips in the top coating where that resolves the whole box of passes (from order 7);
// there their stresses are extrapolated to a zero raise of A11 from the series of the model's raise
// and of twice it: uz of 400/100 on 210 within 0.2 % (1.7 % in double, unextrapolated), of 100/300
// on 200 within 0.06 %; their stresses within 0.06 % of p0 (2.0 % above 0.3a and 0.4 % below with
// the model's raise alone). Three coatings sum the series of five and eight times the raise, whose
// amplitudes grow less, so that their sums in double resolve the round trips and extrapolate over
// them, extrapolated in turn to a zero raise (at the default order 7 the displacements from the
// series of eight times the raise with one pass more, its bias taken off by its first orders): uz
// within 0.25 % (4.1 % with the model's raise alone), the stresses within 0.4 % of p0 (3.5 and
// 2.5 %). The orders below the default resolve fewer passes and are not extrapolated (up to 39 %,
// as they stood). A higher order is no worse in uz from order 7 on with two coatings, from order 6
// on with three.
TEST(LayeredAccuracy, MultiCoatingStacks)
{
    const auto all = MultiCoatingStacks();
    ExpectWithin(Table("two coatings", {all[0], all[1]}, {4, 5, 6, 7, 8, 9}, 8, 7), {0.0025, 0.001, 0.001});
    // Thin stiff and soft top coatings (extrapolated: 4.9 % and 12.7 % in uz as they stand), a stiff
    // middle coating between soft ones (its passes in the middle coating converge slowly; the model's
    // raise does not resolve the round trips in the top coating: from the pair of four and eight
    // times the raise with four passes more, 0.4 % in uz, 1.6 % summed at the model's raise as it
    // stood) and thick ones. The stresses of the thin top coatings were 5 % of p0 off as they stood,
    // above and below 0.3a, 2.8 % at the surface on the axis under the thin stiff one with the model's
    // raise alone; now 0.16 %, 0.3 % below 0.3a.
    ExpectWithin(Table("two coatings, more stacks", {all[4], all[5], all[6], all[7]}, {6, 7, 8, 9}, 8, 7),
                 {0.0075, 0.002, 0.004});
    ExpectWithin(Table("three coatings", {all[2], all[3], all[12]}, {4, 5, 6, 7}, 7, 6), {0.003, 0.005, 0.003});
    // Three coatings under a thin top coating, stiff or soft on contrasting coatings: with the
    // model's raise alone their sums resolve too few round trips in the top coating to extrapolate
    // (10.6 % and 15.7 % in uz, 8.7 % and 15.9 % of p0 in the stresses); now 0.7 % in uz under the
    // thin soft one, whose passes through the deeper coatings converge slowly (1.4 % as long as its
    // displacements summed the passes of the order alone), 0.9 % of p0 in the stresses above 0.3a
    // and 0.4 % below.
    ExpectWithin(Table("three coatings, thin top coatings", {all[8], all[9], all[10], all[11]}, {4, 5, 6, 7}, 7, 6),
                 {0.008, 0.011, 0.005});
}

// Smoothness in the contact radius at every order the window offers: the centre uz and σzz at
// (0, 0.2 µm) for a = 5.00 .. 5.06 µm in steps of 0.01 µm. A smooth field changes its second
// difference by about (0.01/5)² ≈ 4e-6 of itself; rounding noise of cancelling image terms shows
// far above. Bound: 1e-4 of the value at every order. The largest second difference per order is
// printed.
TEST(LayeredAccuracy, SmoothInTheContactRadius)
{
    struct Case {
        const char* name;
        std::vector<Mat> layers;
        int maxOrder;
    };
    const Case cases[] = {
        {"one 600/200, 0.5 um", {{600, 0.25, 0.5}, {200, 0.3, 0}}, 14},
        {"one 40/200, 0.5 um", {{40, 0.25, 0.5}, {200, 0.3, 0}}, 14},
        {"one 1000/200, 25 um", {{1000, 0.25, 25}, {200, 0.3, 0}}, 14},
        {"two 400/100 on 210, 0.5 um each", {{400, 0.25, 0.5}, {100, 0.3, 0.5}, {210, 0.3, 0}}, 9},
        {"two 400/100 on 210, 2.5 um each", {{400, 0.25, 2.5}, {100, 0.3, 2.5}, {210, 0.3, 0}}, 9},
        {"three 400/100/300 on 210, 0.5 um each",
         {{400, 0.25, 0.5}, {100, 0.3, 0.5}, {300, 0.25, 0.5}, {210, 0.3, 0}},
         7},
    };
    for (const Case& cs : cases) {
        std::printf("%s: order (uz, szz)", cs.name);
        for (int order = 2; order <= cs.maxOrder; ++order) {
            SCOPED_TRACE(testing::Message() << cs.name << " order " << order);
            double uz[7], sz[7];
            for (int k = 0; k < 7; ++k) {
                Model m;
                m.layers = cs.layers;
                m.a = 5.0 + 0.01 * k;
                m.radius = 100;
                m.order = order;
                m.setUp();
                uz[k] = Value(9, 0, 0);
                sz[k] = Value(3, 0, 0.2);
            }
            double du = 0, ds = 0;
            for (int k = 1; k < 6; ++k) {
                du = std::max(du, std::fabs(uz[k + 1] - 2 * uz[k] + uz[k - 1]) / std::fabs(uz[k]));
                ds = std::max(ds, std::fabs(sz[k + 1] - 2 * sz[k] + sz[k - 1]) / std::fabs(sz[k]));
            }
            std::printf(" %d (%.0e, %.0e)", order, du, ds);
            EXPECT_LE(du, 1e-4);
            EXPECT_LE(ds, 1e-4);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Smoothness in space: uz and von Mises along lines through thin coatings of 5:1 and 1:5 (where the
// extrapolation of the displacements carries most) and through contrasting two- and three-coating
// stacks (whose stresses are extrapolated too, the first also under a sliding load, μ = 0.3), r from 0
// to 2a in steps of a/200, at depths 0.35a and 0.8a. The field curves on the scale of the depth,
// so its second differences stay below about (0.005/0.35)² ≈ 2e-4 of its largest value on the
// line; an extrapolation that jumps from point to point leaves steps far above. Bound: 5e-4.
TEST(LayeredAccuracy, SmoothAlongLines)
{
    std::vector<Stack> stacks;
    for (double E : {1000.0, 40.0})
        for (double t : {0.2, 0.5}) stacks.push_back({"", {{E, 0.25, t * kA}, {200, 0.3, 0}}});
    const auto multi = MultiCoatingStacks();
    stacks.push_back(multi[0]);   // 400/100 on 210
    stacks.push_back(multi[4]);   // 600/200 on 200
    stacks.push_back(multi[9]);   // 600/300/150 on 200
    stacks.push_back(multi[11]);  // 70/210/500 on 200
    stacks.push_back(multi[0]);
    stacks.back().name += ", sliding";
    for (const Stack& st : stacks) {
        Model m;
        m.layers = st.layers;
        m.a = kA;
        if (st.name.ends_with("sliding")) m.Ft = 0.3 * m.Fn;
        m.setUp();
        for (double zr : {0.35, 0.8})
            for (std::uint8_t sel : {std::uint8_t(9), std::uint8_t(13)}) {
                SCOPED_TRACE(testing::Message() << "E " << st.layers[0].E << " t " << st.layers[0].t / kA << "a "
                                                << st.name << " z " << zr << "a selector " << int(sel));
                std::vector<double> f;
                double largest = 0;
                for (int k = 0; k <= 400; ++k) {
                    f.push_back(Value(sel, k * kA / 200, zr * kA, 0.0));
                    largest = std::max(largest, std::fabs(f.back()));
                }
                // Under a sliding load from the first point off the axis on: the field moves points
                // within a/250 of the axis off it, which distorts the first step.
                double worst = 0;
                int at = 0;
                for (int k = m.Ft > 0 ? 2 : 1; k < 400; ++k) {
                    const double d2 = std::fabs(f[k + 1] - 2 * f[k] + f[k - 1]) / largest;
                    if (d2 > worst) worst = d2, at = k;
                }
                EXPECT_LE(worst, 5e-4) << "at r = " << at * kA / 200;
            }
    }
}

// The surface compliance series (behind the contact-radius search and the impact) takes the same
// mend: the surface displacement at the centre and at the contact edge per unit force, times the
// force, against the transform solution's uz there, within 1% at order 8, for the slowest stacks
// of the grid (thin soft, thin and thick stiff coatings).
// Two coatings at the default order likewise, within 0.5 %. Three coatings at order 8 (capped at 7) within 0.7 %
// (they were 5 to 11 % off as long as their surface series were not extrapolated like their field;
// the thin soft top coating on contrasting coatings 1.3 % as long as its displacements summed the
// passes of the order alone).
TEST(LayeredAccuracy, SurfaceComplianceMatchesTransformSolution)
{
    std::vector<std::pair<Stack, double>> cases;
    for (const Stack& s : OneCoatingStacks())
        if (s.layers[0].t <= 2 * kA && !(s.layers[0].E > 100 && s.layers[0].E < 600)) cases.push_back({s, 0.01});
    for (const Stack& s : MultiCoatingStacks())
        if (s.layers.size() == 3) cases.push_back({s, 0.005});
    for (const Stack& s : MultiCoatingStacks())
        if (s.layers.size() == 4) cases.push_back({s, 0.007});
    for (const auto& [s, tolerance] : cases) {
        SCOPED_TRACE(s.name);
        const Model m = ModelOf(s, 8);
        m.setUp();
        const auto ref = m.reference();
        const double F = m.Fn / 1000;  // N
        const double centre = ref.at(0, 0).uz, edge = ref.at(kA, 0).uz;
        EXPECT_NEAR(Multilayer::w0L(kA, 0) * F, centre, tolerance * centre);
        EXPECT_NEAR(Multilayer::w0L(kA, kA) * F, edge, tolerance * centre);
    }
}

}  // namespace layered_accuracy_test
