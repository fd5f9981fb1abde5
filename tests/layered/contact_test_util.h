#pragma once

// Layer stacks for the contact tests.

#include <vector>

#include "MultilayerSetup.h"
#include "Parameter.h"
#include "support/LayeredSetUp.h"

namespace contact_test {

using Layer = TensoriaTest::Layer;  // GPa, -, µm

// Indenter of the tests: E 1141 GPa, ν 0.07.
constexpr double kEi = 1141, kNi = 0.07;

// Sets the layered solver up for the load case p; layers from the top coating down to the
// substrate (last entry, thickness ignored: a half-space).
inline void SetUpModel(const std::vector<Layer>& top_down, const Parameter::Paramtyp& p, int order,
                       Parameter::TContactmode mode, std::uint8_t tip = 1)
{
    TensoriaTest::SetUpLayered(TensoriaTest::ModelBuilder()
                                   .stack(top_down)
                                   .substrate(top_down.back().E, top_down.back().nu)
                                   .indenter(kEi, kNi)
                                   .loadCase(p)
                                   .tip(tip)
                                   .mode(mode)
                                   .order(order));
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

using TensoriaTest::DefaultOrder;

}  // namespace contact_test
