#pragma once

// The automatic plot range: bounds and grid steps that follow the contact radius.

namespace Calculations {

/// Sets Pmin, Pmax and the in-plane steps of Delta from TimesContact·Par.ak (Delta.Z is kept).
void SetAutoRange();
/// Brings Par.ak up to date for the current model and contact mode, then SetAutoRange.
/// Returns the status of the layered contact or impact search when one ran (0 otherwise).
int AutoRangeCalculation();

}  // namespace Calculations
