#pragma once

// The surface compliance of the layer system summed as image series: an independent method against
// which the tests check the stack's exact surface compliance in the transform domain
// (StackCompliance.h), which the program's contact searches, depths and impact take.
// Contact radius a and depths in µm, displacements per unit force in µm/N.

#include <cstdint>
#include <vector>

#include "MultilayerSetup.h"

namespace Multilayer {

/// Newtonian potential of a Hertz pressure of unit force and radius a at radius r, depth z.
double phidzhelp0(double z, double a, double r);
/// d/da of phidzhelp0 on the axis (r = 0); depths below 1e-6 taken as 1e-6.
double wg0dahelp(double z, double a);
/// d/da of phidzhelp0 at the moving contact edge (r = a); depths below 1e-6 taken as 1e-6.
double wgadahelp(double z, double a);
/// Image series of the surface displacement per unit force at radius r (µm/N).
double w0L(double a, double r);
/// Image series of the derivative by a at the centre and at the moving edge (µm/N/µm).
double w0daL(double a);
double wadaL(double a);
/// Compliance at the centre and at the edge including the indenter, and their derivatives by a.
double wg0(double a);
double wga(double a);
double wg0da(double a);
double wgada(double a);
/// The same series and compliances of set-up st (the functions above read the current set-up).
double w0L(const Setup& st, double a, double r);
double w0daL(const Setup& st, double a);
double wadaL(const Setup& st, double a);
double wg0(const Setup& st, double a);
double wga(const Setup& st, double a);
double wg0da(const Setup& st, double a);
double wgada(const Setup& st, double a);

/// The four compliances of one contact radius from a single pass over the image series.
struct SurfaceCompliance {
    double wg0, wga, wg0da, wgada;
};
/// The surface image terms of a set-up: weight, effective depth (µm), direct term, the pass level or
/// round trip the sums group it in, and the series of the field it belongs to; terms at equal depths
/// merged. Prepared once for a search that evaluates many radii.
struct SurfaceTerms {
    std::vector<double> w;
    std::vector<long double> zw;  ///< effective depths, extended where the sums are
    std::vector<std::uint8_t> direct, level;
    std::vector<std::uint8_t> part;  ///< the series of the field the term belongs to (ImageSeries::parts)
};
SurfaceTerms PrepareSurfaceTerms(const Setup& st);
SurfaceTerms PrepareSurfaceTerms();
SurfaceCompliance Compliances(const Setup& st, double a, const SurfaceTerms& terms);
SurfaceCompliance Compliances(double a, const SurfaceTerms& terms);
SurfaceCompliance Compliances(double a);
/// Integrand of the impact work at contact radius x (µm): force times growth of the approach, N.
double Fktn(const Setup& st, double x, const SurfaceTerms& terms);
double Fktn(double x, const SurfaceTerms& terms);
double Fktn(double x);
/// Work done while the contact grows (µJ) up to contact radius a (µm): integral of Fktn from a/100.
double ImpactWork(const Setup& st, double a, const SurfaceTerms& terms);
double ImpactWork(double a, const SurfaceTerms& terms);
double ImpactWork(double a);

}  // namespace Multilayer
