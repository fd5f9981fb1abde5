#pragma once

// Field half of the layered solver: every quantity of the result selector at a point of a
// substrate carrying one to three coatings, from the set-up's field summed in the transform domain
// (TransformField.h). All routines read the set-up state (MultilayerSetup.h) and keep what points
// share in a FieldContext, so that after the set-up points may be evaluated on many threads.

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
    const Setup* setup = nullptr;      ///< the set-up evaluated
    int layer = 1;                     ///< layer holding the point: 1 top coating .. lay + 1 substrate
    Parameter::TIntStress aIntStress;  ///< intrinsic stress at the point's depth
    double shyd = 0;                   ///< hydrostatic stress subtracted from the last result
    TransformField::Cache transform;   ///< what the transform-domain field keeps between points
    RadiusBlocks radii;                ///< what it keeps between calls of Values
};

/// Quantity `stress` (1..25) of set-up s at radius cr, depth cz (µm) and azimuth cf (rad);
/// `subtract` removes the hydrostatic stress from the normal and principal stresses. From the
/// transform-domain field s carries (Setup::transform); NaN where it cannot take the point, and at every
/// point of a set-up without it. Re-entrant with its own context; s is only read.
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

/// uz (solver length units) at radius r and depth z (solver length, each taken at 1e-5 at least) and
/// azimuth f of set-up s, of the normal load alone or with the tangential one: from the
/// transform-domain field s carries, NaN where it has none or it cannot take the point.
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
