#pragma once

// Root of a function of one variable inside a bracket (a sign change), by Brent's method:
// inverse quadratic interpolation and secant steps, with bisection whenever they do not shrink
// the bracket fast enough. Guaranteed to converge on a continuous function.

#include "Status.h"

#include <functional>

namespace Tensoria {

/// Controls of a bracketed root search.
struct RootControl {
    double xTolerance = 1e-12;  ///< relative width of the final bracket
    int maxIterations = 200;    ///< function evaluations at most
    Feedback* feedback = nullptr;
};

/// A root and the bracket around it.
struct RootResult {
    Status status;
    double x = 0, fx = 0;   ///< the best point and its value
    double lo = 0, hi = 0;  ///< final bracket
};

/// Root of f in [a, b], where fa = f(a) and fb = f(b) have opposite signs (or one is 0). BadInput
/// when they do not; NoConvergence at the cap or on a non-finite value; Cancelled by the feedback.
RootResult BrentRoot(const std::function<double(double)>& f, double a, double b, double fa, double fb,
                     const RootControl& control = {});

}  // namespace Tensoria
