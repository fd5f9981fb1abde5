#pragma once

// The layered field summed as image series of closed-form half-space kernels: every quantity of the
// result selector at a point of a substrate carrying one to three coatings, from the image series of
// the set-up's stack (ImageSeries.h). The exact field's independent reference for the tests and the
// benchmarks. The routines keep the point and the partial sums in a SeriesContext, so that points
// may be evaluated on many threads.

#include "ImageSeries.h"
#include "MultilayerField.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Multilayer {

/// Evaluation state of one point of the series (lengths in solver units). One per thread or per call.
struct SeriesContext : FieldContext {
    std::shared_ptr<const ImageSeries> held;    ///< the image series of the set-up evaluated (SetPoint)
    const ImageSeries* series = nullptr;        ///< the series summed: held, or a part (SelectSeries)
    const series::FieldSetup* field = nullptr;  ///< its prepared terms summed
    double r = 0, z = 0, f = 0, r2 = 0;         ///< point: radius, depth, azimuth (rad), r²
    bool subst = true;                          ///< the point lies in a coating (up-travelling images present)
    double tc[4] = {}, ts[4] = {};              ///< cos(n f), sin(n f), n = 1..3 (0 below 1e-5 in magnitude)
    double ak0 = 1, ak2 = 1, ak3 = 1;           ///< contact radius and its powers
    double vorf = 0;                            ///< normal pressure amplitude
    double vorft = 0;                           ///< tangential traction amplitude (vorf·Ft/Fn, or from Ft when Fn = 0)
    bool tangential = false;                    ///< a tangential part is added
    double uScale = 0;         ///< displacement scale of the load: pressure over the stiffest modulus, times a
    double sScale = 1;         ///< stress scale of the point for the flush of small sums (GPa), at most 1
    double d[3] = {};          ///< thicknesses of coatings 1..3 from the top (0 when absent)
    double depthScale = 1;     ///< d / thicknesses at the set-up, when all share one ratio
    bool depthUniform = true;  ///< the thicknesses changed by one common ratio since the set-up
    bool wide = false;         ///< terms summed in extended precision for this contact
    /// One coating: its levels below this one are summed in double, those from it on (where `wide`)
    /// from their extended depths. 0 with two and three coatings.
    int doubleLevels = 0;
    // Normal-load stress components of the last fused evaluation (GPa, without intrinsic stress).
    double ss1r = 0, ss2r = 0, ssz = 0, hxz = 0, hyz = 0, hxy = 0;
    // The same for the tangential load.
    double ss1rt = 0, ss2rt = 0, sszt = 0, hxzt = 0, hyzt = 0, hxyt = 0;
};

/// Quantity `stress` (1..25) of set-up s at radius cr, depth cz (µm) and azimuth cf (rad), summed as
/// the image series of its stack (whatever field s carries); `subtract` removes the hydrostatic
/// stress from the normal and principal stresses. Re-entrant with its own context; s is only read.
double SeriesValue(const Setup& s, SeriesContext& ctx, std::uint8_t stress, double cr, double cz, double cf,
                   bool subtract = false);
/// The same on the current set-up.
double SeriesValue(SeriesContext& ctx, std::uint8_t stress, double cr, double cz, double cf, bool subtract = false);

/// Sets the point of set-up s (solver length units, no guards except r, z ≥ 1e-5) and takes in
/// its contact state (ak0, vorf, interface depths) and its image series.
void SetPoint(const Setup& s, SeriesContext& ctx, double r, double z, double f);
/// The same on the current set-up.
void SetPoint(SeriesContext& ctx, double r, double z, double f);
/// Makes the sums of ctx use the terms F of series S (the set-up's own, or a part of its field, see
/// ImageSeries::parts) at the point already set.
void SelectSeries(SeriesContext& ctx, const ImageSeries& S, const series::FieldSetup& F);

// Image-series sums at the point of ctx (displacements in solver length units, stresses in GPa).
double ww(const SeriesContext& ctx);                       ///< vertical displacement, normal load
double uu(const SeriesContext& ctx, std::int16_t w);       ///< ux (w = 1) or uy (w = 2), normal load
double zz(const SeriesContext& ctx);                       ///< σzz, normal load
double tau(const SeriesContext& ctx, std::int16_t w);      ///< τxz (1) or τyz (2), normal load
double Sigma1(const SeriesContext& ctx);                   ///< σxx + σyy, normal load
double Sigma2(const SeriesContext& ctx, std::int16_t w);   ///< σxx − σyy (1) or 2τxy (2), normal load
double wwt(const SeriesContext& ctx);                      ///< vertical displacement, tangential load
double uut(const SeriesContext& ctx, std::int16_t w);      ///< ux / uy, tangential load
double zzt(const SeriesContext& ctx);                      ///< σzz, tangential load
double taut(const SeriesContext& ctx, std::int16_t w);     ///< τxz / τyz, tangential load
double Sigma1t(const SeriesContext& ctx);                  ///< σxx + σyy, tangential load
double Sigma2t(const SeriesContext& ctx, std::int16_t w);  ///< σxx − σyy / 2τxy, tangential load

// Normal plus tangential part from one pass over the terms (each part zeroed like its single sum).
double wwAll(const SeriesContext& ctx);                   ///< uz
double uuAll(const SeriesContext& ctx, std::int16_t w);   ///< ux (1) / uy (2)
double zzAll(const SeriesContext& ctx);                   ///< σzz
double tauAll(const SeriesContext& ctx, std::int16_t w);  ///< τxz (1) / τyz (2)

/// All six normal-load components in one pass into ctx.ss1r .. ctx.hxy.
void GetAllStresses(SeriesContext& ctx);
/// All six tangential-load components in one pass into ctx.ss1rt .. ctx.hxyt (zeros without tangential load).
void GetAllStresses_t(SeriesContext& ctx);

/// Total stress tensor at the point: fused normal and tangential parts plus intrinsic stress.
void TotalStress(SeriesContext& ctx, double& sxx, double& syy, double& szz, double& txy, double& txz, double& tyz);

double xx(const SeriesContext& ctx);      ///< σxx with tangential part and intrinsic stress
double yy(const SeriesContext& ctx);      ///< σyy likewise
double tau_xy(const SeriesContext& ctx);  ///< τxy likewise
double hyd(const SeriesContext& ctx);     ///< hydrostatic stress likewise
/// ux, uy, uz (solver length units) from one pass over the terms.
std::array<double, 3> Displacements(const SeriesContext& ctx);
/// Length of a displacement vector.
double Magnitude(const std::array<double, 3>& u);
/// uz (solver length units) at the point of ctx (SetPoint), of the normal load alone or with the
/// tangential one, from every series the field sums, as SeriesValue gives it (the ww and wwAll sums
/// above take the one series the context selects: after SetPoint the first the field sums).
double SurfaceUz(SeriesContext& ctx, bool tangential);
/// The same at radius r and depth z (solver length, each taken at 1e-5 at least) and azimuth f of
/// set-up s.
double SeriesSurfaceUz(const Setup& s, double r, double z, double f, bool tangential);

}  // namespace Multilayer
