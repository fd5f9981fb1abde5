// The top coating far from the contact: its field is the half-space's closed form of its own
// material plus the transform of what the layers beneath change, so the closed form's digits there
// are the field's. In a coating of its substrate's material the two sides of the interface carry one
// field: the top coating's value at its bottom equals the substrate's at its top (the closed form's
// terms once cancelled there to 1e-4 of the field at 1e4 a and 10–60 % at 1e5 a).

#include "TransformField.h"
#include "core/support/HalfSpaceReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace transform_top_far_test {

using Multilayer::TransformField;

double Comp(const TransformField::Part& p, int q)
{
    const double v[9] = {p.sxx, p.syy, p.szz, p.sxy, p.sxz, p.syz, p.ux, p.uy, p.uz};
    return v[q];
}

// Coatings a, 300a and 1e4 a thick (200 GPa, ν 0.3, on the same), points at the interface 1e4–1e5 a
// out and on the axis 1e4 a deep, taken as the coating's bottom and as the substrate's top: every
// component of the pressure's field and of the traction's (friction 1) against the point-force
// solutions superposed over the load (p0 = 1 on a = 1; the punch: its mean pressure 1), within
// 1e-8 of the field's size at the point (its largest stress, its largest displacement), for the
// sphere's pressure and the punch's. (The substrate's side 300a deep and 1e4–1e5 a out is left
// out: its own sums are 3e-7 and 2e-5 of the field off there under the sphere.)
TEST(TransformField, TopCoatingOfItsSubstratesMaterialMeetsItFarOut)
{
    using HalfSpaceReference::Field;
    const double E = 200, nu = 0.3, pi = HalfSpaceReference::pi;
    struct Case {
        double t, r;     // coating thickness and radius of the point at its bottom, contact radii
        bool substrate;  // the substrate's side too
    };
    const Case cases[] = {{1, 1e4, true},    {1, 3e4, true}, {1, 1e5, true},  {300, 1e4, false},
                          {300, 1e5, false}, {1e4, 0, true}, {1e4, 1e4, true}};
    for (const auto load : {TransformField::Load::Hertz, TransformField::Load::Punch}) {
        const bool punch = load == TransformField::Load::Punch;
        auto dF = [punch](double t) { return punch ? 0.5 * std::sin(t) : std::sin(t) * std::cos(t) * std::cos(t); };
        auto rho = [](double t) { return std::sin(t); };
        const std::vector<double> panels{0, pi / 8, pi / 4, 3 * pi / 8, pi / 2};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (punch ? "punch" : "sphere") << ", coating " << c.t << "a, r " << c.r << "a");
            const std::vector<TransformField::Layer> stack{{E, nu, c.t}, {E, nu, 0}};
            const auto f = TransformField::Build(stack, load);
            ASSERT_TRUE(f);
            const double phi = 0.4, x = c.r * std::cos(phi), y = c.r * std::sin(phi);
            auto kernel = [&](Field (*k)(double, double, double, double, double)) {
                return HalfSpaceReference::Superpose(x, y, c.t, rho, dF, panels,
                                                     [&](double u, double v, double w) { return k(u, v, w, E, nu); });
            };
            const Field want[2] = {kernel(HalfSpaceReference::Boussinesq), kernel(HalfSpaceReference::Cerruti)};
            double size[2] = {0, 0};
            for (int q = 0; q < 9; ++q)
                for (const Field& w : want) size[q > 5] = std::max(size[q > 5], std::fabs(w[q + 1]));
            double worst[2] = {0, 0};
            for (int layer : {0, 1}) {
                TransformField::Point p;
                ASSERT_TRUE(f->At(c.r, c.t, phi, layer, p));
                for (int part = 0; part < (punch ? 1 : 2); ++part)
                    for (int q = 0; q < 9; ++q) {
                        const double v = Comp(part == 0 ? p.normal : p.tangential, q);
                        const double e = std::fabs(v - want[part][q + 1]) / size[q > 5];
                        worst[layer] = std::max(worst[layer], e);
                        if (layer == 0 || c.substrate) {
                            EXPECT_LT(e, 1e-8)
                                << (layer == 0 ? "coating" : "substrate") << (part == 0 ? ", pressure" : ", traction")
                                << ", component " << q << ": " << v << " against " << want[part][q + 1];
                        }
                    }
            }
            std::printf("%s, coating %5.0fa, r %6.0fa: worst %.2e in the coating, %.2e in the substrate\n",
                        punch ? "punch " : "sphere", c.t, c.r, worst[0], worst[1]);
        }
    }
}

}  // namespace transform_top_far_test
