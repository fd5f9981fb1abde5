#pragma once

// A map of the selected quantity over a section plane: rows evaluated on the worker pool, then
// one serial sweep in point order for the limit filter, extremes, per-layer extremes, mean and
// scatter statistics, so that any number of threads gives the same result as one. No widgets.

#include "FieldSource.h"
#include "Parameter.h"
#include "Status.h"
#include "WorkerPool.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Results {

/// What a map is computed from: a snapshot of plane, range, counts and fixed position.
struct MapInput {
    Parameter::Tschnitt plane = Parameter::XZ;
    Parameter::TPosition pmin, pmax, pos;  ///< µm and rad
    Parameter::TPoints points;
    int coatings = 0;
    std::vector<double> hh;    ///< coatings + 2 interface depths, µm (hh[0] far below)
    int limitMode = LimitAll;  ///< LimitBelow clips values above `limit`, LimitAbove those below
    double limit = 0;          ///< internal units
    bool scatter = false;      ///< keep scatter statistics (coatings under the layered solver)

    /// The map of model m in its plane; limit in internal units.
    static MapInput FromModel(const Parameter::Model& m, int limitMode = LimitAll, double limit = 0);
    /// Outer and inner point counts of the plane.
    int outerCount() const;
    int innerCount() const;
    /// Depth planes (XZ, YZ, RZ, FZ) run the inner loop over the depth.
    bool depthPlane() const;
};

/// Allocates like std::allocator but leaves the values of a vector that grows unwritten: a map's
/// values are written first by the worker that computes them, so that their memory is met first in
/// that worker's core rather than filled by the caller's and fetched from there.
template <class T> struct UnfilledAllocator {
    using value_type = T;
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const UnfilledAllocator&, const UnfilledAllocator&) { return true; }
};
using MapValues = std::vector<double, UnfilledAllocator<double>>;

/// A computed map, internal units.
struct MapResult {
    Tensoria::Status status;           ///< Cancelled after Stop: the leading rows are kept
    std::vector<double> outer, inner;  ///< coordinates of the rows and of the points in a row
    MapValues values;                  ///< outer × inner, row by row; NaN where not computed or not finite
    std::size_t rowsDone = 0;          ///< leading rows computed
    std::size_t counted = 0;           ///< finite values computed
    double smin = 1e64, smax = -1e64, average = 0;
    std::size_t imin = 0, imax = 0;  ///< 1-based point number of the extremes; 0 when none
    LayerExtremes layers;
    double scatter = 0, dmax = 0;  ///< scatter measure and largest step inside a layer
    bool scatterWarning = false;
};

/// Computes a map. Points are evaluated by evaluators of `factory`, one per worker at a time, or,
/// where given, by those of `batches`, whole blocks of rows at a time (the same values); Stop
/// (feedback) ends the run after the rows started.
MapResult ComputeMap(const MapInput& in, const EvaluatorFactory& factory, Tensoria::WorkerPool& pool,
                     Tensoria::Feedback* feedback = nullptr, const BatchFactory& batches = {});

/// Makes the solver of a model snapshot (SharedFieldSource by default, or a stub in checks).
using SourceMaker = std::function<FieldSource(const Parameter::Model&, Tensoria::Feedback*)>;

/// The passes of one graph: the source's status, load case and the order of every pass.
struct PassOrders {
    Tensoria::Status status;      ///< not Ok when the solver could not be set up or a pass was stopped (nothing to draw)
    Parameter::Paramtyp par;      ///< load case with the contact found
    std::vector<int> passOrders;  ///< series order of each pass
    int accuracy = 3;             ///< the order to keep (at least 3)
    EvaluatorFactory field;       ///< the field of the last pass, for searches on what was drawn
    double estimatedError = 0;    ///< of the last pass's field, relative (see FieldSource)
    /// The field drawn is estimated to be off by more than Multilayer::kAccuracyWarningLimit.
    bool accuracyWarning() const;
};

/// A map with its retries: while uz (selector 9) has a negative minimum the map is computed again
/// one series order lower, down to order 3; each pass replaces the one before. A field that does not
/// depend on the order (FieldSource::orderIndependent) is not computed again.
struct MapRun : PassOrders {
    MapResult map;  ///< the last pass
};
MapRun RunMap(const Parameter::Model& snapshot, const MapInput& in, Tensoria::WorkerPool& pool,
              Tensoria::Feedback* feedback = nullptr, const SourceMaker& make = {});
/// Runs pass on a set-up of the snapshot at its order (at least 3). While the uz retry applies and
/// pass answers true (a negative uz was drawn) on a field that depends on the order, runs it again
/// one order lower, down to 3; each pass replaces the last. pass answers false when it failed or is
/// complete.
PassOrders RunPasses(const Parameter::Model& snapshot, Tensoria::Feedback* feedback, const SourceMaker& make,
                     const std::function<bool(const FieldSource& source)>& pass);

/// Whether the uz retry applies to a model: not the crack, selector 9.
bool RetriesUz(const Parameter::Model& m);

}  // namespace Results
