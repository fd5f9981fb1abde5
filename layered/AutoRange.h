#pragma once

// The automatic plot range: bounds and grid steps that follow the contact radius.

#include "Parameter.h"

namespace Calculations {

/// Sets m's Pmin, Pmax and the in-plane steps of Delta from TimesContact·Par.ak (Delta.Z is kept).
void SetAutoRange(Parameter::Model& m);
/// The same on the current model.
void SetAutoRange();
/// Brings m.Par.ak up to date for model m and its contact mode (the half-space's in closed form;
/// coatings under a sphere or a flat punch: the contact or impact search on their set-up, a value
/// built from m, which also writes the impact's force and pressures), then SetAutoRange(m). Returns
/// the Multilayer::ContactStatus of the layered search when one ran (0 otherwise); a failed search
/// leaves the load case as it was.
int AutoRangeCalculation(Parameter::Model& m);
/// The same on the current model.
int AutoRangeCalculation();

}  // namespace Calculations
