#pragma once

// Small math helpers shared by the matrix routines, the minimisers and the extremum search.

#include <functional>

namespace fmath {

/// An objective of one double.
using TFunc = std::function<double(double)>;

/// X when X > Y, otherwise Y (so a NaN in either place yields Y).
double Max(double X, double Y);

/// Exchanges the two values.
void Swap(double& X, double& Y);

/// Angle of the point (X, Y) in radians, -pi..pi; 0 at the origin, pi for Y = 0 (also -0) and X < 0.
double ArcTan2(double Y, double X);

}  // namespace fmath
