#pragma once

// Penny-shaped crack of radius a in the interface between a film (z < 0) and its substrate
// (z > 0), loaded by a uniform remote normal tension p (σzz, opens the crack) and a uniform
// remote shear pt (τxz); the crack faces are traction-free. A `Setup` is an immutable value whose
// members evaluate points from any number of threads; the named routines keep the calling protocol
// over one program-wide current set-up. Lengths µm, stresses GPa (the unit of p and pt), displacements µm.

#include <cstdint>

#include "Parameter.h"
#include "Status.h"
#include "StressTensor.h"

namespace Crack {

/// Displacements (µm) and stresses (GPa) at one point.
struct Field {
    double ux = 0, uy = 0, uz = 0;
    StressTensor::Tensor s;
};

enum class Load { Normal, Shear };

/// Material constants and field coefficients of one side of the interface (moduli in TPa).
struct SideConstants {
    double E = 0, n = 0, g = 0, h = 0, Ha = 0, A = 0, C = 0, Cs = 0;
    // normal load
    double up1 = 0, up2 = 0, um1 = 0, um2 = 0, wp1 = 0, wp2 = 0, wm1 = 0, wm2 = 0;
    // shear load, combined as the field uses them
    double su1 = 0, su3 = 0, sm1 = 0, sm3 = 0, su2 = 0, sm2 = 0;
    double tw1 = 0, tm1 = 0, tw2 = 0, tm2 = 0;
};

/// Immutable set-up of the crack solver. A default set-up is invalid: its values are NaN.
class Setup {
public:
    Setup() = default;
    /// Remote normal and shear stress (GPa), moduli of film, substrate and indenter (GPa), their
    /// Poisson ratios and the crack radius (µm). Invalid unless E > 0, −1 < ν < 0.5 and a > 0.
    Setup(double cp, double cpt, double cEf, double cEs, double cEi, double cnf, double cns, double cni,
          double cradius);
    /// From a model snapshot: Par.Fn and Par.Ft as the stresses, Mat[1] film, Mat[0] substrate, Par.ak.
    static Setup FromModel(const Parameter::Model& m);

    /// Ok, or BadInput for constants outside the valid range.
    Tensoria::Status status() const;
    /// Complete field at a point (remote stress included, tiny values cleared), as the selectors see it.
    Field TotalField(double cr, double cz, double cf) const;
    /// Field that the crack adds to the remote stress under one load, unclamped (see LoadField below).
    Field LoadField(Load load, double r, double z, double f) const;
    /// Selector 1..25 at (r, z, φ) into value; any other selector leaves value unchanged.
    void Value(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value) const;

private:
    bool valid_ = false;
    double p_ = 0, pt_ = 0, Ei_ = 0, ni_ = 0, ak_ = 0;
    double vorf_ = 0, vorft_ = 0;  // field factors of the normal and the shear load
    SideConstants side_[2];        // 0 film (z < 0), 1 substrate (z ≥ 0)
};

/// Loads the remote normal and shear stress (GPa), the moduli of film, substrate and indenter
/// (GPa), their Poisson ratios and the crack radius (µm) into the current set-up. The indenter's
/// constants are not used. Returns false (and every later value is NaN) unless E > 0,
/// −1 < ν < 0.5 and a > 0.
bool SetConstantsPCrack(double cp, double cpt, double cEf, double cEs, double cEi, double cnf, double cns, double cni,
                        double cradius);

/// Writes result selector 1..25 at (r, z, φ) to value; any other selector leaves value unchanged.
/// A point with |z| < 1e-4 µm (1e-4·a for a crack below 1 µm) is evaluated at that height.
/// subtract removes the hydrostatic stress from the normal and principal stresses (1..3, 10..12);
/// shear components stay as they are.
void GetValuePCrack(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value);

/// Complete field at a point (remote stress included, tiny values cleared), as the selectors see it.
Field TotalField(double cr, double cz, double cf);

/// Field that the crack adds to the uniform remote stress under one load, unclamped; z ≠ 0 or
/// r ≠ a. Displacements are those of the crack alone (the remote field's are not included).
Field LoadField(Load load, double r, double z, double f);

}  // namespace Crack
