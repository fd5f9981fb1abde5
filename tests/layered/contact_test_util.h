#pragma once

// Layer stacks for the contact tests.

#include <vector>

#include "MultilayerSetup.h"
#include "Parameter.h"

namespace contact_test {

struct Layer { double E, n, d; };  // GPa, -, µm

// Indenter of the tests: E 1141 GPa, ν 0.07.
constexpr double kEi = 1141, kNi = 0.07;

// Sets the layered solver up for the load case p; layers from the top coating down to the
// substrate (last entry, thickness ignored).
inline void SetUpModel(const std::vector<Layer>& top_down, const Parameter::Paramtyp& p, int order,
                       Parameter::TContactmode mode, std::uint8_t tip = 1)
{
    using namespace Parameter;
    ContactMode = mode;
    spitze = tip;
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
    ind.E = kEi;
    ind.n = kNi;
    Multilayer::SetConstantsMulti(p, n - 1, mat, ind, d, TIntStressArray(n), order);
}

// Sets the layered solver up for a sphere of radius R in impact mode (length scale 1).
inline void SetUpLayers(const std::vector<Layer>& top_down, double R = 100, int order = 8)
{
    Parameter::Paramtyp p;
    p.radius = R;
    p.Fn = 1000;
    p.ak = 1;
    SetUpModel(top_down, p, order, Parameter::cmImpact);
}

// Hertz compliance 1/E* of a half-space against the test indenter (TPa⁻¹ = µm²/N).
inline double InvEstar(double E, double n) { return (1 - n * n) / (E / 1000) + (1 - kNi * kNi) / (kEi / 1000); }

// Default series order per number of coatings.
inline int DefaultOrder(int coatings) { return coatings == 1 ? 8 : (coatings == 2 ? 6 : 4); }

}  // namespace contact_test
