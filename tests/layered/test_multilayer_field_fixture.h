// Small model builder for the layered-field tests: a sphere (or punch) on a substrate with
// coatings, set up through the layered solver's own set-up in pressure mode.
#pragma once

#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "SeriesField.h"
#include "Parameter.h"
#include "layered/reference/LayeredReference.h"
#include "support/LayeredSetUp.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fieldtest {

/// One layer: modulus GPa, Poisson's ratio, thickness µm (ignored for the substrate).
using Mat = TensoriaTest::Layer;

/// A model: coatings top-down, then the substrate; contact radius a (µm), normal and tangential force (mN).
struct Model {
    std::vector<Mat> layers;  ///< top coating first, substrate last
    double a = 10.0;
    double Fn = 1000.0;
    double Ft = 0.0;
    int order = 8;
    std::uint8_t spitze = 1;
    double radius = 200.0;
    std::vector<Parameter::TIntStresses> intStress;  ///< model order (0 substrate); empty for none
    double maxIntStressDepth = 0.0;

    /// Hertz peak pressure, GPa.
    double p0() const { return 1.5 * Fn / (std::numbers::pi * a * a); }
    int coatings() const { return int(layers.size()) - 1; }

    /// Runs the layered set-up for this model.
    void setUp() const
    {
        TensoriaTest::SetUpLayered(TensoriaTest::ModelBuilder()
                                       .stack(layers)
                                       .substrate(layers.back().E, layers.back().nu, 1000.0)
                                       .indenter(1e6, 0.2)
                                       .tip(spitze)
                                       .radius(radius)
                                       .load(Fn, Ft)
                                       .contactRadius(a)
                                       .order(order)
                                       .intrinsicStresses(intStress, maxIntStressDepth));
    }

    /// The transform reference for the same stack under the Hertz pressure.
    LayeredReference::Solution reference() const
    {
        std::vector<LayeredReference::Layer> l;
        for (const Mat& m : layers) l.push_back({m.E, m.nu, m.t});
        return LayeredReference::Solution(l, LayeredReference::Load::Hertz, a, p0());
    }
};

/// Value of one selector at (r, z, phi), µm and rad, of the current set-up: from its field summed in
/// the transform domain where it carries one (or is refused), else from its image series (the routine
/// on the globals gives the former).
inline double Value(std::uint8_t sel, double r, double z, double phi = 0.0, bool subtract = false)
{
    const Multilayer::Setup& s = Multilayer::Current();
    if (s.transform || s.refused) {
        Multilayer::FieldContext c;
        return Multilayer::Value(s, c, sel, r, z, phi, subtract);
    }
    Multilayer::SeriesContext c;
    return Multilayer::SeriesValue(s, c, sel, r, z, phi, subtract);
}

}  // namespace fieldtest
