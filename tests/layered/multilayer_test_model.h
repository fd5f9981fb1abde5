#pragma once

// Small helpers that build a layer system and run the layered set-up for the tests.

#include "MultilayerSetup.h"
#include "Parameter.h"

#include <algorithm>
#include <vector>

namespace MultilayerTest {

/// One layer of a test model: modulus (GPa), Poisson ratio, thickness (µm).
struct Layer {
    double E, nu, d;
};

/// Sets the solver up for layers given top coating first, substrate last.
inline void SetUpModel(const std::vector<Layer>& topFirst, int accur, double Fn = 1000, double Ft = 0,
                  double radius = 100, double ak = 5, Parameter::TContactmode mode = Parameter::cmPressure,
                  int spitze = 1)
{
    Parameter::ContactMode = mode;
    Parameter::spitze = static_cast<std::uint8_t>(spitze);
    Parameter::Paramtyp par;
    par.radius = radius;
    par.Fn = Fn;
    par.Ft = Ft;
    par.my = Ft / Fn;
    par.ak = ak;
    Parameter::MatArray mat;
    Parameter::DickenArray d;
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
        Parameter::Materialtyp3 m;
        m.E = it->E;
        m.n = it->nu;
        mat.push_back(m);
        d.push_back(it->d);
    }
    Parameter::Materialtyp3 ind;
    ind.E = 1140;
    ind.n = 0.07;
    Parameter::TIntStressArray is(mat.size());
    for (std::size_t i = 0; i < is.size(); ++i) is[i].XX[0] = double(i) + 0.5;
    Multilayer::SetConstantsMulti(par, static_cast<int>(topFirst.size()) - 1, mat, ind, d, is, accur);
}

/// Value of a cell of a sparse image array (0 when not listed).
inline double CellOf(const Multilayer::ImageArray& a, int row, int k1, int l1, int k2 = 0, int l2 = 0, int k3 = 0,
                     int l3 = 0)
{
    const Multilayer::ImageTerm key{std::uint8_t(k1), std::uint8_t(l1), std::uint8_t(k2),
                                    std::uint8_t(l2), std::uint8_t(k3), std::uint8_t(l3), 0};
    const auto& r = a.at(static_cast<std::size_t>(row));
    const auto it = std::lower_bound(r.begin(), r.end(), key, [](const auto& x, const auto& y) {
        return Multilayer::ImageKey(x) < Multilayer::ImageKey(y);
    });
    return it != r.end() && Multilayer::ImageKey(*it) == Multilayer::ImageKey(key) ? it->value : 0.0;
}

}  // namespace MultilayerTest
