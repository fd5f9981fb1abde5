/*
 * Prints the image-series term sizes of one coated substrate, then its stresses and displacements
 * beside the transform reference, for orders 2 to 14, asserting nothing.
 */
#include "test_multilayer_field_fixture.h"
#include <gtest/gtest.h>
#include <cstdio>
using namespace fieldtest;
TEST(Explore, OneCoating)
{
    for (int order : {2,4,6,8,10,12,14}) {
    Model m;
    m.layers = {{400, 0.25, 10}, {200, 0.3, 0}};
    m.order = order;
    m.setUp();
    auto ref = m.reference();
    printf("order %d terms(l1)=%zu p0=%g\n", order, Multilayer::cp1[1].size(), m.p0());
    // The maximum ignores sign but the sum keeps it, so a small sum beside a large maximum shows
    // cancelling terms.
    for (auto* arr : {&Multilayer::cp1, &Multilayer::cp2, &Multilayer::cm1, &Multilayer::cm2}) for (int i=1;i<(int)arr->size();++i){ double mx=0, sm=0; for (auto&t:(*arr)[i]) {mx=std::max(mx,std::fabs(t.value)); sm+=t.value;} printf("   row %d max %g sum %g\n", i, mx, sm);}
    // With a coating 10 thick, z = 9.99 lies just above the interface and z = 10 on it.
    for (auto [r, z] : std::vector<std::pair<double,double>>{{0,5},{5,5},{5,9.99},{5,10},{12,15},{3,2}}) {
        auto f = LayeredReference::toCartesian(ref.at(r, z), 0.0);
        printf(" r=%g z=%g  szz %g ref %g | sxx %g ref %g | syy %g ref %g| txz %g ref %g | ux %g ref %g | uz %g ref %g\n", r, z,
            Value(3, r, z), f.szz, Value(1, r, z), f.sxx, Value(2,r,z), f.syy, Value(5, r, z), f.sxz, Value(7, r, z), f.ux, Value(9, r, z), f.uz);
    }
    }
}
