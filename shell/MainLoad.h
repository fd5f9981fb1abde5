#pragma once

// Load panel of the main window without widgets: the step buttons, the impact speed and fall
// height, the indenter mass and the display factor of the load fields.

#include "Parameter.h"

#include <optional>

namespace MainLoad {

/// Step of a step button for the shown value x: 100, 10, 1, 0.1 or 0.01.
double StepSize(double x);

/// Which step button was pressed.
enum class StepKind { ForceUp, ForceDown, LForceUp, LForceDown, RadiusUp, RadiusDown };
/// The step button's name ("ForceUp", …); nullopt for another name.
std::optional<StepKind> StepKindOf(const QString& name);

/// The new shown value after a step, in shown units: `x` the field stepped, `stepBase` the shown
/// value that chooses the step (the normal force for both forces), [lo, hi] the field's limits.
/// Nothing when the press does nothing (down below the floor, or no change).
std::optional<double> Step(StepKind kind, double x, double stepBase, double lo, double hi);

/// Acceleration of free fall used for fall heights, m/s².
inline constexpr double FallAcceleration2 = 19.6133;  // 2 g
/// Fall height (m) of an impact speed (m/s) and back.
double FallHeight(double v);
double SpeedOfFallHeight(double h);

/// Mass (g) of a full sphere of radius r (µm) and density rho (g/cm³).
double SphereMass(double rho, double radius);

/// Factor of the normal and lateral load fields: the stress factor for the penny crack (its loads
/// are stresses), else the force factor.
double LoadFactor(const Parameter::Model& m);
/// Length, mass and energy display factors of the current units.
double LengthFactor(const Parameter::Model& m);
double MassFactor(const Parameter::Model& m);
double EnergyFactor(const Parameter::Model& m);

}  // namespace MainLoad
