#pragma once

// Layer stacks for the contact tests.

#include <vector>

#include "MultilayerField.h"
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

// The sphere's contact condition at contact radius a (µm) under force F (mN) and radius R (µm) on
// set-up `base`, evaluated directly from the field: approach at the centre less the approach at
// the edge less the profile height a²/2R, in µm. Evaluated in a length unit in which the contact
// radius is at least 1000 units, so that the sample points 1e-5 units off the axis and below the
// surface sit close to it whatever the contact's size. A sphere's stack the transform domain takes
// the field summed in the transform domain at that radius (its contact search takes no series).
inline double ContactCondition(Multilayer::Setup s, double a, double F, double R)
{
    double f = s.ifak;
    for (int k = 0; k < 10 && a / f < 1e3; ++k) f /= 1000;
    const double ratio = s.ifak / f;
    for (std::size_t n = 1; n + 1 < s.h.size(); ++n) s.h[n] *= ratio;
    s.ifak = f, s.ifak2 = f * f;
    s.Fn = F / 1000;
    s.radius = R;
    s.ak0 = a / f, s.ak2 = s.ak0 * s.ak0, s.ak3 = s.ak2 * s.ak0;
    s.vorf = s.SphereAmplitude(s.Fn);
    s.transform = s.S().compliance ? Multilayer::TransformFieldOf(s) : nullptr;
    const double w0 = Multilayer::SurfaceUz(s, 1e-5, 1e-5, 0, false) * f;
    const double wa = Multilayer::SurfaceUz(s, s.ak0, 1e-5, 0, false) * f;
    const double wi0 = 0.75 * s.Fn / a * (1 - s.ni * s.ni) / s.Ei;
    return w0 + wi0 / 2 - wa - a * a / (2 * R);
}

// Hertz compliance 1/E* of a half-space against the test indenter (TPa⁻¹ = µm²/N).
inline double InvEstar(double E, double n) { return (1 - n * n) / (E / 1000) + (1 - kNi * kNi) / (kEi / 1000); }

using TensoriaTest::DefaultOrder;

}  // namespace contact_test
