#pragma once

// Layer stacks for the contact tests.

#include <vector>

#include "MultilayerSetup.h"
#include "Parameter.h"

namespace contact_test {

struct Layer { double E, n, d; };  // GPa, -, µm

// Sets the layered solver up for a sphere of radius R (impact mode: length scale 1),
// layers given from the top coating down to the substrate (last entry).
inline void SetUpLayers(const std::vector<Layer>& top_down, double R = 100, int order = 8, double Ei = 1141, double ni = 0.07)
{
    using namespace Parameter;
    ContactMode = cmImpact;
    spitze = 1;
    const int n = int(top_down.size());
    MatArray mat(n);
    DickenArray d(n);
    for (int k = 0; k < n; ++k) {
        mat[k].E = top_down[n - 1 - k].E;
        mat[k].n = top_down[n - 1 - k].n;
        d[k] = top_down[n - 1 - k].d;
    }
    d[0] = 1e12;
    Materialtyp3 ind;
    ind.E = Ei;
    ind.n = ni;
    Paramtyp p;
    p.radius = R;
    p.Fn = 1000;
    p.ak = 1;
    Multilayer::SetConstantsMulti(p, n - 1, mat, ind, d, TIntStressArray(n), order);
}

// Hertz compliance 1/E* of the pair (TPa⁻¹ = µm²/N).
inline double InvEstar(double E, double n, double Ei = 1141, double ni = 0.07)
{
    return (1 - n * n) / (E / 1000) + (1 - ni * ni) / (Ei / 1000);
}

}  // namespace contact_test
