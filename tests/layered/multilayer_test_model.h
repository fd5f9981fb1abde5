#pragma once

// Small helpers that build a layer system and run the layered set-up for the tests.

#include "ImageSeries.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "support/LayeredSetUp.h"

#include <algorithm>
#include <vector>

namespace MultilayerTest {

/// One layer of a test model: modulus (GPa), Poisson ratio, thickness (µm).
using Layer = TensoriaTest::Layer;

/// Sets the solver up for layers given top coating first, substrate last; layer i (model order) carries
/// an intrinsic stress XX of i + 0.5 GPa at its top.
inline void SetUpModel(const std::vector<Layer>& topFirst, int accur, double Fn = 1000, double Ft = 0,
                       double radius = 100, double ak = 5, Parameter::TContactmode mode = Parameter::cmPressure,
                       int spitze = 1)
{
    Parameter::TIntStressArray is(topFirst.size());
    for (std::size_t i = 0; i < is.size(); ++i) is[i].XX[0] = double(i) + 0.5;
    TensoriaTest::SetUpLayered(TensoriaTest::ModelBuilder()
                                   .stack(topFirst)
                                   .indenter(1140, 0.07)
                                   .tip(spitze)
                                   .radius(radius)
                                   .load(Fn, Ft)
                                   .friction(Ft / Fn)
                                   .contactRadius(ak)
                                   .mode(mode)
                                   .order(accur)
                                   .intrinsicStresses(is));
    // With its image series, whose arrays the checks of the series read from the globals.
    Multilayer::MakeCurrentWithImages(Multilayer::Current());
}

/// Value of a cell of a sparse image array (0 when not listed).
inline double CellOf(const Multilayer::ImageArray& a, int row, int k1, int l1, int k2 = 0, int l2 = 0, int k3 = 0,
                     int l3 = 0)
{
    const Multilayer::ImageTerm key{
        std::uint8_t(k1), std::uint8_t(l1), std::uint8_t(k2), std::uint8_t(l2), std::uint8_t(k3), std::uint8_t(l3), 0};
    const auto& r = a.at(static_cast<std::size_t>(row));
    const auto it = std::lower_bound(r.begin(), r.end(), key, [](const auto& x, const auto& y) {
        return Multilayer::ImageKey(x) < Multilayer::ImageKey(y);
    });
    return it != r.end() && Multilayer::ImageKey(*it) == Multilayer::ImageKey(key) ? it->value : 0.0;
}

}  // namespace MultilayerTest
