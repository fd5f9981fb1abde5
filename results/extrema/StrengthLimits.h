#pragma once

// The strength overlay of line graphs and surface maps (each layer's tensile or yield strength
// over the quantity it limits), and the coating interfaces of contour maps. Headless: the
// overlay comes as segments and rectangles in the chart's scale.

#include <cstdint>
#include <optional>
#include <vector>

#include "ChartModel.h"
#include "Parameter.h"

namespace StrengthLimits {

/// Strength of material k for the quantity `selector` (GPa): tensile strength T for σxx and σyy,
/// yield strength Y for von Mises and Tresca, 0 for other quantities or k outside the record.
double Strength(const Parameter::Model& m, std::uint8_t selector, int k);

/// Whether the overlay can be shown in the current graph mode: every material 0..schichten has a
/// strength of at least 1e-6 GPa for the quantity. Empty (controls left as they are) outside the
/// line and surface modes.
std::optional<bool> LimitsEnabled(const Parameter::Model& m);

/// The layer containing `depth` (µm): the first from the substrate up whose top lies above it
/// (depth > hh[k+1] − 1e-8), the top coating when none does.
int LayerAt(const Parameter::Model& m, double depth);

/// Scale of the chart: positions (µm, or rad on angle lines) times `position`, values (GPa)
/// times `value` (the unit factor, or 1/nfak when normalised); the angle of FZ maps times `angle`.
struct ChartScale {
    double position = 1;
    double value = 1;
    double angle = 1;
};

/// A horizontal segment of the line overlay, in chart coordinates.
struct Segment {
    double from = 0, to = 0, value = 0;
};

/// The line overlay for a line graph spanning xmin..xmax (internal line coordinates): one segment
/// at the strength of the line's layer for lateral lines; for depth lines a step per layer from
/// the deepest point up to xmin. Empty outside line mode.
std::vector<Segment> LineOverlay(const Parameter::Model& m, double xmin, double xmax, const ChartScale& scale);

/// A horizontal rectangle of the surface overlay at height `value`, in chart coordinates.
struct Rectangle {
    double x1 = 0, x2 = 0, za = 0, zb = 0, value = 0;
};

/// The surface overlay for a map over x1..x2 and z1..z2 (internal plane coordinates): one
/// rectangle per layer the plane crosses for planes containing the depth axis (the deepest
/// first), one at the plane's depth otherwise. Empty outside surface mode.
std::vector<Rectangle> SurfaceOverlay(const Parameter::Model& m, double x1, double x2, double z1, double z2,
                                      const ChartScale& scale);

/// Shows or hides the interface lines of a contour map. Shown: they are created when missing and
/// refilled from `m.hh` every time, and lines beyond `m.schichten` are dropped from the chart.
void ShowInterfaces(Results::ChartModel& chart, const Parameter::Model& m, bool show, double lengthFactor,
                    double angleFactor);

}  // namespace StrengthLimits
