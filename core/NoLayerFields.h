#pragma once

// Field routines of the homogeneous half-space solver (internal).
// Solver units: forces in N, moduli in TPa, lengths in µm; displacements come out in µm,
// the Σ routines in TPa, the Cartesian stress routines in GPa.
// The constants (`State`, NoLayer.h) belong to a set-up; the evaluation point and its
// contact-geometry lengths live in a per-call `Ctx`, which the routines may move.

#include "NoLayer.h"
#include "Parameter.h"
#include "Selectors.h"
#include "StressTensor.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace NoLayer {

using std::numbers::pi;

/// Square root that takes a difference rounded slightly below zero as 0.
inline double Sqrt0(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }
/// Arc sine of a ratio that rounding may push just past ±1.
inline double Asin1(double x) { return std::asin(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)); }
/// A result below the routine's cut-off in magnitude is exactly 0.
inline double Cut(double v, double eps) { return std::fabs(v) < eps ? 0.0 : v; }
/// num/den for a term whose limit is 0 where its denominator vanishes.
inline double Div0(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

/// Evaluation point and per-point values of one call.
struct Ctx {
    std::uint8_t spitze = 0;  ///< indenter code 1..4 (Tensoria::Tip)
    double r = 0, z = 0, f = 0, r2 = 0, z2 = 0;
    double l1 = 0, l2 = 0, l12 = 0, l22 = 0;
    double lr = -1, lz = -1, ll1 = 0, ll2 = 0;  ///< LWerte's last point and lengths (per-point cache)
    Parameter::TIntStress is;                   ///< intrinsic stress at the point's depth
};

/// Recomputes r² and z² from the point.
inline void Recompute(Ctx& c)
{
    c.r2 = c.r * c.r;
    c.z2 = c.z * c.z;
}
/// r := max(r, m), with r².
inline void MinR(Ctx& c, double m)
{
    if (c.r < m) {
        c.r = m;
        c.r2 = m * m;
    }
}
/// l1 may exceed r by rounding; l1² keeps its value.
inline void CapL1(Ctx& c)
{
    if (c.l1 / c.r > 1.0) c.l1 = c.r;
}

void LWerte(const State& s, Ctx& c);

// Normal load (moves of the point stay in c).
double wwn(const State& s, Ctx& c);
double uun_r(const State& s, Ctx& c);
double uun_i(const State& s, Ctx& c);
double sig1n(const State& s, Ctx& c);
double sig2n_r(const State& s, Ctx& c);
double sig2n_i(const State& s, Ctx& c);
double zzn(const State& s, Ctx& c);
double taun_r(const State& s, Ctx& c);
double taun_i(const State& s, Ctx& c);
double sigma_r(const State& s, Ctx& c);
double sigma_f(const State& s, Ctx& c);
double xxn(const State& s, Ctx& c);
double yyn(const State& s, Ctx& c);
double tau_xyn(const State& s, Ctx& c);

// Tangential load of the sliding sphere (0 for the other tips).
double uut_r(const State& s, Ctx& c);
double uut_i(const State& s, Ctx& c);
double wwt(const State& s, Ctx& c);
double sig1t(const State& s, Ctx& c);
double sig2t_r(const State& s, Ctx& c);
double sig2t_i(const State& s, Ctx& c);
double taut_r(const State& s, Ctx& c);
double taut_i(const State& s, Ctx& c);
double zzt(const State& s, Ctx& c);
double xxt(const State& s, Ctx& c);
double yyt(const State& s, Ctx& c);
double tau_xyt(const State& s, Ctx& c);

/// Distance from the contact's centre, in contact radii, beyond which the sphere's, the punch's and
/// the cone's fields are taken from the multipole expansion of their traction (the closed forms
/// lose digits to cancellation out there; the point force's form stays exact).
constexpr double kFarRadius = 10.0;
/// The point lies beyond kFarRadius contact radii of a sphere, punch or cone.
bool FarFromContact(const State& s, const Ctx& c);
/// Normal-load and tangential-load parts of component SigmaXX..Uz at a point far from the contact
/// (stresses in GPa, displacements in µm), to full relative precision (no cut-off: nothing there is
/// rounding residue); the tangential part is 0 unless switched on.
void FarComponentParts(const State& s, const Ctx& c, int selector, double& normal, double& tangential);

/// Field component SigmaXX..Uz (σxx σyy σzz τxy τxz τyz ux uy uz): normal load plus the tangential
/// part when switched on, without intrinsic stress; 0 without load. Leaves the point as it was.
double Component(const State& s, Ctx& c, int selector);
/// The same, its normal-load and tangential-load parts apart (normal + tangential is Component).
void ComponentParts(const State& s, Ctx& c, int selector, double& normal, double& tangential);

/// The six stress components at the point, GPa (each as its own selector gives it), with the
/// tangential part and the intrinsic stress.
StressTensor::Tensor FullTensor(const State& s, Ctx& c);

}  // namespace NoLayer
