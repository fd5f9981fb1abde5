#pragma once

// A load case of the load tools on a private stack: the solver set-up of a model snapshot, the
// contact found for a force and a sphere radius, and the per-layer stress maxima that the strength
// checks compare: each layer's extremum anywhere in its part of the XZ section, found on a coarse
// grid of the field and refined from the grid's best points. Never reads or writes the program's
// model or its current set-up.

#include "FindMinMax.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "SearchRange.h"
#include "Status.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tools {

/// Stress criteria of the strength checks (item of the stress choice).
enum class Criterion : std::uint8_t { VonMises = 0, Tensile = 1, Both = 2, Hydrostatic = 3 };

/// The stresses a layer test found: smax1 (von Mises or hydrostatic pressure), smax2 (σxx), GPa.
struct LayerStress {
    double smax1 = 0, smax2 = 0;
    bool exceeded = false;
    bool failed = false;  ///< an extremum search found no finite value or was stopped
};

/// The columns (µm) of the coarse grid of a layer's extremum search under a contact of radius a:
/// every tenth of a out to 1.6a (the axis and both contact edges among them), then wider steps out
/// to 3.5a, where the field has long since flattened.
std::vector<double> LayerGridColumns(double a);

/// A load case on a private copy of a model's stack.
class LoadCase {
public:
    /// The stack of m (schichten, Mat, Ind, Dicken, IntStress, ContactMode), the series of order
    /// `order` built once, friction coefficient my.
    LoadCase(const Parameter::Model& m, int order, double my);

    /// Sets force F (mN) at sphere radius R (µm); start: contact-radius hint (µm, 0 none).
    Tensoria::Status Set(double F, double R, double start);
    /// Contact radius of the load case, µm.
    double ak() const { return ak_; }
    int layers() const { return lay_; }
    const std::vector<double>& depths() const { return hh_; }

    /// Tests layer j against its strengths Y (limit1) and T (limit2) with criterion c and the
    /// search ranges of rules.
    LayerStress Test(int j, Criterion c, RangeRules rules) const;
    /// Tests the layers in the given order (top down or bottom up), stopping at the first exceeded
    /// when stopAtFirst; returns whether one was exceeded, the stresses in out (one per layer).
    bool TestLayers(Criterion c, RangeRules rules, bool topDown, bool stopAtFirst,
                    std::vector<LayerStress>* out = nullptr) const;
    /// The same with the layers in the order given (layer indices).
    bool TestLayers(Criterion c, RangeRules rules, const std::vector<int>& order, bool stopAtFirst,
                    std::vector<LayerStress>* out = nullptr) const;

    /// Stops every later extremum search at a position tolerance of `relative` times the smaller of
    /// the contact radius and the layer's search depth (0: the searches' fine defaults). The stress
    /// varies on the scale of these lengths, so its extremum is then found to about `relative` or
    /// better (with the square of it inside a layer, where the extremum is smooth).
    void SetSearchTolerance(double relative) { tolerance_ = relative > 0 ? relative : 0; }

    /// Stops every later extremum search early (its layer then counts as failed) once `feedback`
    /// is cancelled; null: never.
    void SetFeedback(Tensoria::Feedback* feedback) { feedback_ = feedback; }

    std::vector<double> limit1, limit2;  ///< Y and T per layer, GPa
    mutable int searches = 0;            ///< extremum searches done (for benchmarks)

private:
    FindMinMax::BatchEvaluator Evaluator(std::uint8_t selector) const;
    double Extremum(int j, std::uint8_t selector, std::uint8_t rangeSelector, bool max, RangeRules rules,
                    bool& failed) const;

    double tolerance_ = 0;
    Tensoria::Feedback* feedback_ = nullptr;

    int lay_ = 0;
    double my_ = 0;
    Parameter::TContactmode mode_ = Parameter::cmPressure;
    Parameter::Paramtyp par_;
    std::vector<double> hh_;
    // Homogeneous half-space.
    Parameter::Materialtyp3 sub_, ind_;
    NoLayer::IntStressProfile is_;
    std::shared_ptr<const NoLayer::Setup> nl_;
    // Coated half-space.
    std::shared_ptr<const Multilayer::Setup> base_, ml_;
    double ak_ = 0;
};

}  // namespace Tools
