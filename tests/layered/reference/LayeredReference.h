// Independent reference for the coated half-space under an axisymmetric normal surface pressure, and
// under a shear traction along x whose magnitude is that pressure's distribution (a sliding load):
// classical transfer solution per wavenumber (Hankel transform) and numerical inverse transform.
// Used only by the tests. Units: µm, mN, GPa (1 GPa = 1 mN/µm²); depth z positive downwards.
#pragma once

#include <vector>

namespace LayeredReference {

/// One layer: Young's modulus (GPa), Poisson's ratio, thickness (µm; ignored for the substrate).
struct Layer {
    double E, nu, thickness;
};

/// Surface pressure: Hertz p0·sqrt(1-r²/a²), uniform p0 on r < a, or rigid flat punch F/(2πa·sqrt(a²-r²)).
enum class Load { Hertz, UniformDisc, FlatPunch };

/// Cylindrical field at a point: stresses (GPa, tension positive), displacements (µm, uz downwards).
struct Field {
    double srr, stt, szz, srz, ur, uz;
};

/// Cartesian field at azimuth phi (x along phi = 0).
struct CartesianField {
    double sxx, syy, szz, sxy, sxz, syz, ux, uy, uz;
};

/// Rotates a cylindrical field to Cartesian components at azimuth phi (rad).
CartesianField toCartesian(const Field& f, double phi);

/// Full-bonded layer stack (top coating first, substrate last) under one pressure distribution.
/// Thread-safe after construction; evaluation allocates nothing.
class Solution {
public:
    static constexpr int MaxLayers = 8;

    /// amplitude: p0 (GPa) for Hertz and UniformDisc, force F (mN) for FlatPunch; a: contact radius (µm).
    /// Throws std::invalid_argument on non-physical input.
    Solution(std::vector<Layer> topDown, Load load, double a, double amplitude);

    /// Field at radius r >= 0 and depth z >= 0; a point on an interface takes the layer above.
    /// Throws std::domain_error when the integration would exceed its panel cap (z extremely small).
    Field at(double r, double z) const;

    /// Field evaluated with the constitutive law of the given layer (0 = top) at depth z, for
    /// one-sided values on an interface.
    Field atInLayer(double r, double z, int layer) const;

    /// Cartesian field at (r cos phi, r sin phi, z), z > 0, in the given layer, of the shear traction
    /// q(r) = pressure(r) along +x on the surface (the body's surface pulled towards +x: σzx = -q
    /// there); a sliding load of friction coefficient μ adds μ times this field to the pressure's.
    /// Throws std::domain_error for z <= 0 (its transforms converge only algebraically there).
    CartesianField tangentialAt(double r, double z, int layer, double phi) const;

    /// Surface pressure p(r) of the load (GPa).
    double pressure(double r) const;

    /// Index of the layer holding depth z.
    int layerAt(double z) const;

private:
    // 4 coefficients per layer for surface values S = s0, T = t0 (the pressure: s0 = -1, t0 = 0).
    void solveTransfer(double k, double* coeff, double s0 = -1.0, double t0 = 0.0) const;
    void solveShear(double k, double* coeff) const;     // 2 per layer, horizontal shear σzt = 1 at the surface
    double loadTransform(double k) const;               // ∫ p(r) J0(kr) r dr
    double meanInside(double r) const;                  // (1/r²) ∫0^r p(s) s ds
    double surfacePotential(double r) const;            // ∫ p̄(k) J0(kr) dk

    std::vector<Layer> layers_;
    std::vector<double> top_;  // depth of each layer's top
    std::vector<double> mu_;
    Load load_;
    double a_, amp_;
    double coatTotal_;
};

}  // namespace LayeredReference
