#pragma once

// The stress part of a profile point and the run over a whole profile: each point's local load
// case (effective radius, normal and lateral force) is put into a private copy of the model in
// contact mode, its contact radius found and the chosen value (at a position or a layer's
// extremum) evaluated. The caller's model is never changed. Lengths µm, forces mN.

#include "Parameter.h"
#include "ProfileGeometry.h"
#include "Status.h"

#include <array>
#include <span>
#include <vector>

namespace Tensoria {
class WorkerPool;
}

namespace Profile {

/// What a point stores in column 6 of its result row.
struct TStressChoice {
    bool searchInLayer = false;  ///< extremum in a layer instead of the value at (posX, posZ)
    int layer = 0;               ///< layer of the extremum, 0 = substrate
    bool minimum = true;         ///< the minimum (else the maximum) of the layer is stored
    double posX = 0, posZ = 0;   ///< evaluation position relative to the contact centre, µm
    double friction = 0;         ///< friction coefficient added to Ft / Fn
};

/// One result row: distance, Reff, Fn, Ft, Ft / Fn, contact radius, the chosen value.
using TResultRow = std::array<double, 7>;

/// The stress part of one point.
struct TPointStress {
    double ak = 0;                   ///< contact radius of the local load case, µm
    double value = 0;                ///< the chosen value (internal unit of the quantity)
    std::vector<double> vmin, vmax;  ///< per layer (0 = substrate) with a layer search
};

/// The stress part of a point with geometry g on model m (the model's sphere and load case):
/// contact radius of radius g.Reff under g.Fn, g.Ft and friction + Ft / Fn, then the chosen value.
/// BadInput for a geometry other than the sphere or a non-positive Reff or Fn.
Tensoria::Status PointStress(const Parameter::Model& m, const TPointGeometry& g, const TStressChoice& choice,
                             TPointStress& out);

/// The run over every interior point of the profile (x, y in µm) for model m: rows has one row per
/// profile point, rows 0 and n - 1 zero, a point whose geometry fails keeps zeros in 1..6 and one
/// whose stress part fails zeros in 5..6. Points run in parallel on pool (the shared one when
/// null) with results equal to a serial run; a layer search runs only the search whose value a row
/// stores, which gives the value PointStress finds. Progress and cancel through feedback; after a cancel
/// the rows of the points done are kept, the others have NaN as their position (column 0), and the
/// status is Cancelled.
Tensoria::Status CalculationRun(std::span<const double> x, std::span<const double> y, const Parameter::Model& m,
                                const TStressChoice& choice, std::vector<TResultRow>& rows,
                                Tensoria::Feedback* feedback = nullptr, Tensoria::WorkerPool* pool = nullptr);

}  // namespace Profile
