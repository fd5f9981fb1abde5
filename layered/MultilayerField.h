#pragma once

// Field half of the layered solver: every quantity of the result selector at a point of a
// substrate carrying one to three coatings, as image series of closed-form half-space kernels.
// All routines read the set-up state (MultilayerSetup.h) and keep the point and the partial
// results in a FieldContext, so that after the set-up points may be evaluated on many threads.

#include "Parameter.h"
#include "TransformField.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Multilayer {

struct Setup;
struct SeriesData;
namespace series {
struct FieldSetup;
}

/// The radial factors of the transform-domain field at the radii a worker met in Values,
/// TransformField::kLanes radii to a block. A copy starts empty.
struct RadiusBlocks {
    RadiusBlocks() = default;
    RadiusBlocks(const RadiusBlocks&) {}
    RadiusBlocks& operator=(const RadiusBlocks&)
    {
        clear();
        return *this;
    }
    void clear()
    {
        field = 0;
        blocks.clear();
        where.clear();
    }
    /// A block of radii: the context's own until it is offered to a table, then read only (a
    /// longer one is made on a copy).
    struct Block {
        std::shared_ptr<const TransformField::Radii> radii;
        std::shared_ptr<TransformField::Radii> own;  ///< the same block where it is the context's alone
    };
    std::uint64_t field = 0;  ///< id of the evaluator
    std::vector<Block> blocks;
    std::unordered_map<std::uint64_t, std::pair<std::size_t, int>> where;  ///< radius (bits) → block, lane
    TransformField::DepthRow row;  ///< a row where no table keeps it
};

/// Evaluation state of one point (lengths in solver units). One per thread or per call.
struct FieldContext {
    const Setup* setup = nullptr;               ///< the set-up evaluated (set by SetPoint)
    const SeriesData* series = nullptr;         ///< the series summed: the set-up's, or a part (SelectSeries)
    const series::FieldSetup* field = nullptr;  ///< its prepared terms summed
    double r = 0, z = 0, f = 0, r2 = 0;         ///< point: radius, depth, azimuth (rad), r²
    int layer = 1;                              ///< layer holding the point: 1 top coating .. lay + 1 substrate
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
    Parameter::TIntStress aIntStress;  ///< intrinsic stress at the point's depth
    double shyd = 0;                   ///< hydrostatic stress subtracted from the last result
    TransformField::Cache transform;   ///< what the transform-domain field keeps between points
    RadiusBlocks radii;                ///< what it keeps between calls of Values
};

/// Quantity `stress` (1..25) of set-up s at radius cr, depth cz (µm) and azimuth cf (rad);
/// `subtract` removes the hydrostatic stress from the normal and principal stresses. Re-entrant
/// with its own context; s is only read.
double Value(const Setup& s, FieldContext& ctx, std::uint8_t stress, double cr, double cz, double cf,
             bool subtract = false);
/// Quantity `stress` of set-up s at the points (cr[i], cz[i], cf[i]) (µm, rad) into out[i], each
/// what Value gives the point alone, bit for bit. With the transform-domain field, points at one
/// depth share its amplitudes (kept in `rows` for every thread, where given) and points at one radius
/// its radial factors (kept in ctx, and in `radii` for every thread, where given): a map's rows and
/// columns cost a fraction of their points.
void Values(const Setup& s, FieldContext& ctx, std::uint8_t stress, bool subtract, std::span<const double> cr,
            std::span<const double> cz, std::span<const double> cf, std::span<double> out,
            TransformField::RowTable* rows = nullptr, TransformField::RadiiTable* radii = nullptr);
/// The same on the current set-up.
void GetValueMulti(FieldContext& ctx, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                   double& value);
/// The same with a context private to the calling thread.
void GetValueMulti(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value);

/// Sets the point of set-up s (solver length units, no guards except r, z ≥ 1e-5) and takes in
/// its contact state (ak0, vorf, interface depths).
void SetPoint(const Setup& s, FieldContext& ctx, double r, double z, double f);
/// The same on the current set-up.
void SetPoint(FieldContext& ctx, double r, double z, double f);
/// Makes the sums of ctx use the terms F of series S (the set-up's own, or a part of its field, see
/// SeriesData::parts) at the point already set.
void SelectSeries(FieldContext& ctx, const SeriesData& S, const series::FieldSetup& F);

// Image-series sums at the point of ctx (displacements in solver length units, stresses in GPa).
double ww(const FieldContext& ctx);                       ///< vertical displacement, normal load
double uu(const FieldContext& ctx, std::int16_t w);       ///< ux (w = 1) or uy (w = 2), normal load
double zz(const FieldContext& ctx);                       ///< σzz, normal load
double tau(const FieldContext& ctx, std::int16_t w);      ///< τxz (1) or τyz (2), normal load
double Sigma1(const FieldContext& ctx);                   ///< σxx + σyy, normal load
double Sigma2(const FieldContext& ctx, std::int16_t w);   ///< σxx − σyy (1) or 2τxy (2), normal load
double wwt(const FieldContext& ctx);                      ///< vertical displacement, tangential load
double uut(const FieldContext& ctx, std::int16_t w);      ///< ux / uy, tangential load
double zzt(const FieldContext& ctx);                      ///< σzz, tangential load
double taut(const FieldContext& ctx, std::int16_t w);     ///< τxz / τyz, tangential load
double Sigma1t(const FieldContext& ctx);                  ///< σxx + σyy, tangential load
double Sigma2t(const FieldContext& ctx, std::int16_t w);  ///< σxx − σyy / 2τxy, tangential load

// Normal plus tangential part from one pass over the terms (each part zeroed like its single sum).
double wwAll(const FieldContext& ctx);                   ///< uz
double uuAll(const FieldContext& ctx, std::int16_t w);   ///< ux (1) / uy (2)
double zzAll(const FieldContext& ctx);                   ///< σzz
double tauAll(const FieldContext& ctx, std::int16_t w);  ///< τxz (1) / τyz (2)

/// All six normal-load components in one pass into ctx.ss1r .. ctx.hxy.
void GetAllStresses(FieldContext& ctx);
/// All six tangential-load components in one pass into ctx.ss1rt .. ctx.hxyt (zeros without tangential load).
void GetAllStresses_t(FieldContext& ctx);

/// Total stress tensor at the point: fused normal and tangential parts plus intrinsic stress.
void TotalStress(FieldContext& ctx, double& sxx, double& syy, double& szz, double& txy, double& txz, double& tyz);

double xx(const FieldContext& ctx);      ///< σxx with tangential part and intrinsic stress
double yy(const FieldContext& ctx);      ///< σyy likewise
double tau_xy(const FieldContext& ctx);  ///< τxy likewise
double hyd(const FieldContext& ctx);     ///< hydrostatic stress likewise
/// ux, uy, uz (solver length units) from one pass over the terms.
std::array<double, 3> Displacements(const FieldContext& ctx);
/// Length of a displacement vector.
double Magnitude(const std::array<double, 3>& u);
/// uz (solver length units) at the point of ctx (SetPoint), of the normal load alone or with the
/// tangential one, from every series the field sums, as Value gives it (the ww and wwAll sums
/// above take the one series the context selects: after SetPoint the first the field sums).
double SurfaceUz(FieldContext& ctx, bool tangential);
/// The same at radius r and depth z (solver length, each taken at 1e-5 at least) and azimuth f of
/// set-up s: from the transform-domain field where s carries one that takes the point (no series
/// summed then), else from the series.
double SurfaceUz(const Setup& s, double r, double z, double f, bool tangential);
/// The same with the caller's context, which keeps what points of s at one depth or one radius share
/// (the transform-domain field's row and radial factors): the same values as with a fresh one.
double SurfaceUz(const Setup& s, FieldContext& ctx, double r, double z, double f, bool tangential);
/// SurfaceUz(s, ctx, r[i], z, 0, tangential) into out[i] for every radius: with the transform-domain
/// field, the radii share the row of the depth and are summed TransformField::kLanes at a time, for
/// the cost of one of them.
void SurfaceUzAlong(const Setup& s, FieldContext& ctx, std::span<const double> r, double z, bool tangential,
                    std::span<double> out);
double Emod(const FieldContext& ctx);  ///< Young's modulus of the layer holding the point, TPa
double nmod(const FieldContext& ctx);  ///< Poisson's ratio of that layer

/// Intrinsic stress at depth cz (µm) in the layer ctx.layer (the layer the field uses), into ctx.aIntStress.
void GetIntStressValue(FieldContext& ctx, double cz);

}  // namespace Multilayer
