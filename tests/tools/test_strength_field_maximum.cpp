// The strength tools against the field's own maximum. On stacks where a stiff coating bends (its
// largest tensile stress at its bottom, on the axis), where the largest von Mises stress sits at an
// interface, or where friction puts it on the surface behind the contact, each layer's largest
// stress is taken from a dense grid of the field through the calculation context, the one the
// graph draws; the critical force must bring the largest stress over strength to 1, and the load
// check and the required strengths must read those maxima. A homogeneous half-space checks the
// same against Hertz (Johnson 3.4: von Mises 0.620 p0 at z = 0.48a for ν 0.3; σr (1 − 2ν)/3 p0 at
// the contact edge).

#include "CritLoadSearch.h"
#include "FieldSource.h"
#include "OptimSearch.h"
#include "ProfileStress.h"

#include "support/HertzReference.h"
#include "support/ModelBuilder.h"
#include "support/TableRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// File-local names in a namespace of the file's own: the tests compile in batches.
namespace strength_field_maximum {

struct Layer {
    double E, nu, d, Y, T;
};

struct Stack {
    const char* label;
    std::vector<Layer> coatings;  // top first
    Layer substrate;
    double my;     // friction coefficient of the sliding sphere
    int item;      // stress criterion: 0 von Mises, 1 tensile, 3 hydrostatic
    double check;  // force of the load check (mN); 0: none (the optimisation has no hydrostatic check)
};

constexpr double kR = 10;  // sphere radius, µm

Parameter::Model Build(const Stack& s, double F)
{
    TensoriaTest::ModelBuilder b;
    for (const Layer& c : s.coatings) b.coating(c.E, c.nu, c.d);
    Parameter::Model m = b.substrate(s.substrate.E, s.substrate.nu)
                             .indenter(1141, 0.07)
                             .sphere(kR)
                             .load(F, F * s.my)
                             .mode(Parameter::cmContact)
                             .build();
    m.Par.my = s.my;
    m.Mat[0].Y = s.substrate.Y, m.Mat[0].T = s.substrate.T;
    for (std::size_t k = 0; k < s.coatings.size(); ++k) {
        const Layer& c = s.coatings[s.coatings.size() - 1 - k];
        m.Mat[k + 1].Y = c.Y, m.Mat[k + 1].T = c.T;
    }
    return m;
}

// The field of model m, with its contact radius, from the calculation context.
struct Field {
    Results::FieldSource source;
    Results::BatchQuantityEvaluator batch;
    Results::QuantityEvaluator point;
    double a = 0;

    explicit Field(const Parameter::Model& m) : source(Results::MakeFieldSource(m))
    {
        if (!source.status.ok()) return;
        if (source.batchQuantities) batch = source.batchQuantities();
        point = source.quantities();
        a = source.par.ak;
    }
    // Quantity `selector` at x along the XZ section (azimuth π behind the axis) and depth z.
    void Row(std::uint8_t selector, double z, const std::vector<double>& x, std::vector<double>& out) const
    {
        std::vector<double> r(x.size()), zs(x.size(), z), f(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = std::fabs(x[i]), f[i] = x[i] < 0 ? std::numbers::pi : 0;
        out.assign(x.size(), 0.0);
        if (batch) return batch(selector, false, r, zs, f, out);
        for (std::size_t i = 0; i < x.size(); ++i) out[i] = point(selector, r[i], z, f[i], false);
    }
};

// The largest (sign +1) or minus the smallest (sign −1) value of `selector` in layer k of m: 4
// contact radii either side, the layer's whole depth down to 4 contact radii below its top, on a
// grid of a/100 and 160 depths, with its top and bottom (a hair inside) at a/4000.
double GridMaximum(const Field& f, const Parameter::Model& m, int k, std::uint8_t selector, double sign)
{
    const double a = f.a;
    const double top = std::size_t(k + 1) < m.hh.size() ? m.hh[std::size_t(k) + 1] : 0;
    const double bottom = k > 0 ? std::min(m.hh[std::size_t(k)], top + 4 * a) : top + 4 * a;
    const double hairTop = top > 0 ? top + 1e-9 * std::max(1.0, top) : 0;
    const double hairBottom = bottom - 1e-9 * std::max(1.0, bottom);
    std::vector<double> coarse, fine, v;
    for (int i = -400; i <= 400; ++i) coarse.push_back(a * i / 100.0);
    for (int i = -16000; i <= 16000; ++i) fine.push_back(a * i / 4000.0);
    double best = -std::numeric_limits<double>::infinity();
    const auto take = [&](double z, const std::vector<double>& x) {
        f.Row(selector, z, x, v);
        for (const double value : v)
            if (std::isfinite(value)) best = std::max(best, sign * value);
    };
    take(hairTop, fine);
    take(hairBottom, fine);
    for (int i = 1; i < 160; ++i) take(top + (bottom - top) * i / 160.0, coarse);
    return best;
}

// Each layer's largest stress of criterion item (von Mises, σxx, hydrostatic pressure) over its strength.
double RatioOfField(const Field& f, const Parameter::Model& m, int item)
{
    double worst = -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= m.schichten; ++k) {
        const Parameter::Materialtyp3& mat = m.Mat[std::size_t(k)];
        const double s = item == 0   ? GridMaximum(f, m, k, 13, 1)
                         : item == 1 ? GridMaximum(f, m, k, 1, 1)
                                     : GridMaximum(f, m, k, 14, -1);
        worst = std::max(worst, s / (item == 1 ? mat.T : mat.Y));
    }
    return worst;
}

const Stack kStacks[] = {
    {"tensile, 600/0.22 0.5 um on steel", {{600, 0.22, 0.5, 30, 3}}, {200, 0.3, 0, 30, 2}, 0, 1, 5},
    {"tensile, 800/0.25 0.5 um on 100/0.3", {{800, 0.25, 0.5, 30, 3}}, {100, 0.3, 0, 30, 2}, 0, 1, 2},
    {"tensile, 400/0.25 1 um on aluminium", {{400, 0.25, 1.0, 30, 3}}, {70, 0.33, 0, 30, 2}, 0, 1, 17},
    {"von Mises, 800 on 100", {{800, 0.25, 0.5, 6, 3}}, {100, 0.3, 0, 2, 2}, 0, 0, 2.5},
    {"von Mises, 1000 on 50", {{1000, 0.25, 0.5, 6, 3}}, {50, 0.3, 0, 2, 2}, 0, 0, 2},
    {"hydrostatic, 800 on 100", {{800, 0.25, 0.5, 6, 3}}, {100, 0.3, 0, 2, 2}, 0, 3, 0},
    {"von Mises, friction 0.3, TiN 1 um on steel", {{400, 0.25, 1.0, 8, 4}}, {200, 0.3, 0, 2.5, 2}, 0.3, 0, 20},
    {"tensile, friction 0.3, TiN 1 um on steel", {{400, 0.25, 1.0, 8, 4}}, {200, 0.3, 0, 2.5, 2}, 0.3, 1, 20},
    {"von Mises, two coatings on steel", {{300, 0.25, 0.3, 8, 4}, {600, 0.22, 0.4, 10, 3}}, {200, 0.3, 0, 2, 2}, 0, 0, 5},
    {"homogeneous steel, von Mises", {}, {210, 0.3, 0, 2, 1}, 0, 0, 50},
    {"homogeneous steel, tensile", {}, {210, 0.3, 0, 2, 1}, 0, 1, 50},
};

void Report(const TensoriaTest::TableRunner& t)
{
    if (const TensoriaTest::TableRunner::Row* w = t.worst())
        std::printf("worst row: %s: %.6g against %.6g\n", w->label.c_str(), w->actual, w->expected);
}

TEST(StrengthTools, EachLayersMaximumIsTheFieldsOwn)
{
    // The critical force is found to 0.1 %; the stresses grow with about its cube root.
    TensoriaTest::TableRunner crit("largest stress / strength of the field at the critical force", {.rel = 0.005});
    // Each layer's maximum as the grid has it, within 0.5 % of the mean pressure's scale.
    TensoriaTest::TableRunner check("load check: each layer's largest stress (GPa)");
    TensoriaTest::TableRunner required("required strengths: each layer's largest stress (GPa)");
    TensoriaTest::TableRunner hertz("homogeneous control against Hertz", {.rel = 0.003});
    const double kVM = TensoriaTest::HertzVonMisesFactor(0.3);
    for (const Stack& s : kStacks) {
        SCOPED_TRACE(s.label);
        CritLoad::TCritInput in;
        in.Rmin = in.Rmax = kR;
        in.Rsteps = 1;
        in.myCrit = s.my;
        in.stressItem = s.item;
        const Parameter::Model m0 = Build(s, 1);
        const CritLoad::TCritResult r = CritLoad::Calculate(in, m0);
        ASSERT_EQ(r.status, CritLoad::CritStatus::Done);
        ASSERT_EQ(r.points.size(), 1u);
        const double F = r.points[0].F;
        Parameter::Model atF = Build(s, F);
        atF.accuracy = std::uint8_t(std::max(int(m0.accuracy) - 1, 1));  // the search's order
        const Field field(atF);
        ASSERT_TRUE(field.source.status.ok());
        crit.row(std::string(s.label) + ", F " + std::to_string(F) + " mN", 1, RatioOfField(field, atF, s.item));
        if (s.coatings.empty()) {
            const double Es = 1 / ((1 - 0.09) / 210 + (1 - 0.07 * 0.07) / 1141);
            const double p0 = s.item == 0 ? s.substrate.Y / kVM : 3 * s.substrate.T / (1 - 2 * 0.3);
            hertz.row(std::string(s.label) + ": critical force",
                      std::pow(std::numbers::pi, 3) * kR * kR * p0 * p0 * p0 / (6 * Es * Es), F);
        }
        if (s.check <= 0) continue;

        Parameter::Model mc = Build(s, s.check);
        mc.accuracy = std::uint8_t(Optimization::OrderCap(mc.schichten, mc.accuracy));
        const Field at(mc);
        ASSERT_TRUE(at.source.status.ok());
        const double pm = s.check / (std::numbers::pi * at.a * at.a);
        const TensoriaTest::Tolerance tol{.abs = 0.005 * pm, .rel = 0};
        const Optimization::TOptimResult lc = Optimization::Calculate(Optimization::LoadCheck, s.item, mc);
        const Optimization::TOptimResult req = Optimization::Calculate(Optimization::RequiredStrength, 2, mc);
        ASSERT_EQ(lc.status, Optimization::OptimStatus::Done);
        ASSERT_EQ(req.status, Optimization::OptimStatus::Done);
        double ratio = -std::numeric_limits<double>::infinity();
        for (int k = 0; k <= mc.schichten; ++k) {
            const std::size_t i = std::size_t(k);
            const std::string row = std::string(s.label) + ", layer " + std::to_string(k);
            const double vm = GridMaximum(at, mc, k, 13, 1), sxx = GridMaximum(at, mc, k, 1, 1);
            check.row(row, s.item == 0 ? vm : sxx, s.item == 0 ? lc.stress[i].smax1 : lc.stress[i].smax2, tol);
            required.row(row + ", Y", vm, req.stress[i].smax1, tol);
            required.row(row + ", T", std::max(sxx, 0.0), req.stress[i].smax2, tol);
            ratio = std::max(ratio, s.item == 0 ? vm / req.Y[i] : sxx / req.T[i]);
            if (s.coatings.empty())
                hertz.row(std::string(s.label) + ": load check",
                          s.item == 0 ? kVM * 1.5 * pm : (1 - 2 * 0.3) / 3 * 1.5 * pm,
                          s.item == 0 ? lc.stress[i].smax1 : lc.stress[i].smax2);
        }
        EXPECT_NEAR(lc.maxratio, ratio, 0.005 * ratio) << "the load check's largest ratio";
    }
    for (const TensoriaTest::TableRunner* t : {&crit, &check, &required, &hertz}) Report(*t);
    EXPECT_TRUE(crit.result());
    EXPECT_TRUE(check.result());
    EXPECT_TRUE(required.result());
    EXPECT_TRUE(hertz.result());
}

// The profile tool's layer searches (a point's largest value of the chosen quantity in each layer)
// against the same dense grid of the field: at the bottom of a stiff coating on a soft substrate
// (σxx on the axis, von Mises at the interface) and, for uncoated steel, Hertz's 0.620 p0.
TEST(StrengthTools, TheProfileToolsLayerMaximaAreTheFieldsOwn)
{
    struct Case {
        const Stack* stack;
        std::uint8_t selector;
        double F;  // mN
    };
    const Case cases[] = {{&kStacks[1], 1, 2}, {&kStacks[0], 1, 5}, {&kStacks[3], 13, 2.5}, {&kStacks[9], 13, 50}};
    TensoriaTest::TableRunner grid("profile tool: each layer's largest value against the grid's (GPa)");
    TensoriaTest::TableRunner hertz("profile tool, uncoated: von Mises against Hertz", {.rel = 0.002});
    const double kVM = TensoriaTest::HertzVonMisesFactor(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack->label);
        Parameter::Model m = Build(*c.stack, c.F);
        m.stress = c.selector;
        m.AutoRange = true;
        m.TimesContact = 4;
        Profile::TPointGeometry g;
        g.Reff = kR, g.Fn = c.F;
        Profile::TStressChoice choice;
        choice.searchInLayer = true;
        choice.minimum = false;
        Profile::TPointStress point;
        ASSERT_TRUE(Profile::PointStress(m, g, choice, point).ok());
        const Field field(m);
        ASSERT_TRUE(field.source.status.ok());
        ASSERT_NEAR(point.ak, field.a, 1e-6 * field.a);
        const double p0 = 1.5 * c.F / (std::numbers::pi * field.a * field.a);
        ASSERT_EQ(point.vmax.size(), std::size_t(m.schichten) + 1);
        for (int k = 0; k <= m.schichten; ++k)
            grid.row(std::string(c.stack->label) + ", layer " + std::to_string(k), GridMaximum(field, m, k, c.selector, 1),
                     point.vmax[std::size_t(k)], {.abs = 1e-3 * p0, .rel = 0});
        if (m.schichten == 0) hertz.row(c.stack->label, kVM * p0, point.vmax[0]);
    }
    Report(grid);
    EXPECT_TRUE(grid.result());
    EXPECT_TRUE(hertz.result());
}

}  // namespace strength_field_maximum
