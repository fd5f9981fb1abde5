/*
 * Narrows a sign change of a function down to a root. Each pass makes the better end b, tests the
 * bracket and the feedback, then takes an interpolated step or halves the bracket and evaluates f
 * once. The end values come from the caller, so f is not called for them.
 */
#include "RootFind.h"

#include <cmath>
#include <utility>

namespace Tensoria {

RootResult BrentRoot(const std::function<double(double)>& f, double a, double b, double fa, double fb,
                     const RootControl& control)
{
    RootResult out;
    out.lo = a, out.hi = b;
    // Zero counts as not positive in the sign test, so without the exemption fa = 0 with fb = -1
    // would pass for equal signs.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(fa) || !std::isfinite(fb) ||
        ((fa > 0) == (fb > 0) && fa != 0 && fb != 0)) {
        out.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    if (fa == 0) {
        out.x = a, out.fx = 0, out.status = Status::Success();
        return out;
    }
    if (fb == 0) {
        out.x = b, out.fx = 0, out.status = Status::Success();
        return out;
    }
    // b is the best estimate, a the previous one, c the other end of the bracket [b, c].
    double c = a, fc = fa, d = b - a, e = d;
    for (int it = 1; it <= control.maxIterations; ++it) {
        // The last step crossed the root, so the previous point a becomes the other end.
        if ((fb > 0) == (fc > 0)) {
            c = a, fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        // Compared with half the width: b = 2 and 1e-12 accept a bracket 2e-12 wide. The tiny
        // addend keeps tol above zero for a root at 0.
        const double tol = 0.5 * control.xTolerance * std::fabs(b) + 1e-300;
        const double m = 0.5 * (c - b);
        out.lo = std::fmin(b, c), out.hi = std::fmax(b, c);
        if (std::fabs(m) <= tol || fb == 0) {
            out.x = b, out.fx = fb, out.status = Status::Success(it);
            return out;
        }
        if (control.feedback && control.feedback->isCanceled()) {
            out.x = b, out.fx = fb, out.status = Status::Failure(StatusCode::Cancelled, it);
            return out;
        }
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            double p, q, r;
            const double s = fb / fa;
            if (a == c) {  // secant
                p = 2 * m * s;
                q = 1 - s;
            } else {  // inverse quadratic interpolation
                q = fa / fc;
                r = fb / fc;
                p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
                q = (q - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            // Interpolation must stay within three quarters of the way to c and under half the
            // step before last; otherwise the bracket is halved.
            if (2 * p < std::fmin(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b, fa = fb;
        // Moves by at least tol, towards c, so that b cannot stall beside the root.
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
        if (control.feedback) control.feedback->addEvaluations(1);
        // Falls back to the previous point, whose value is finite.
        if (!std::isfinite(fb)) {
            out.x = a, out.fx = fa, out.status = Status::Failure(StatusCode::NoConvergence, it);
            return out;
        }
    }
    out.x = b, out.fx = fb, out.status = Status::Failure(StatusCode::NoConvergence, control.maxIterations);
    return out;
}

}  // namespace Tensoria
