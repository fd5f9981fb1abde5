// Small model builder for the layered-field tests: a sphere (or punch) on a substrate with
// coatings, set up through the layered solver's own set-up in pressure mode.
#pragma once

#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "layered/reference/LayeredReference.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fieldtest {

/// One layer: modulus GPa, Poisson's ratio, thickness µm (ignored for the substrate).
struct Mat {
    double E, nu, t;
};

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
        using namespace Parameter;  // model records and state
        ContactMode = cmPressure;
        MaxIntStressDepth = maxIntStressDepth;
        Paramtyp par;
        par.radius = radius;
        par.Fn = Fn;
        par.Ft = Ft;
        par.ak = a;
        const int n = coatings();
        MatArray mats(n + 1);
        DickenArray dick(n + 1, 0.0);
        for (int k = 0; k <= n; ++k) {
            const Mat& m = layers[n - k];  // model order: 0 substrate
            mats[k].E = m.E;
            mats[k].n = m.nu;
            dick[k] = k == 0 ? 1000.0 : m.t;
        }
        Materialtyp3 ind;
        ind.E = 1e6;
        ind.n = 0.2;
        TIntStressArray is = intStress;
        is.resize(n + 1);
        Parameter::spitze = this->spitze;
        Multilayer::SetConstantsMulti(par, n, mats, ind, dick, is, order);
    }

    /// The transform reference for the same stack under the Hertz pressure.
    LayeredReference::Solution reference() const
    {
        std::vector<LayeredReference::Layer> l;
        for (const Mat& m : layers) l.push_back({m.E, m.nu, m.t});
        return LayeredReference::Solution(l, LayeredReference::Load::Hertz, a, p0());
    }
};

/// Value of one selector at (r, z, phi), µm and rad.
inline double Value(std::uint8_t sel, double r, double z, double phi = 0.0, bool subtract = false)
{
    Multilayer::FieldContext c;
    double v = 0;
    Multilayer::GetValueMulti(c, sel, r, z, phi, subtract, v);
    return v;
}

}  // namespace fieldtest
