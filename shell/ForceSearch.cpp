/*
 * Inverts the contact calculation: the solvers give a radius for a force, and this looks for the
 * force that gives a wanted radius. Each step solves for the radius, narrows a bracket of forces
 * and corrects the force by a power law whose exponent is learned from the previous two steps. The
 * costly set-up is built once, and failures are reported through the status, with force and radius
 * left at 0.
 */
#include "ForceSearch.h"

#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ForceSearch {

namespace {

using Tensoria::Status;
using Tensoria::StatusCode;

}  // namespace

Result FindForce(const Parameter::Model& model, double aTarget, const CancelCheck& cancelled, const Options& options)
{
    Result r;
    const Parameter::Paramtyp& par = model.Par;
    const bool sphere = model.geo == Parameter::geSphere;
    const bool cone = model.geo == Parameter::geCone;
    const bool layered = model.schichten > 0;
    // The negated comparison also refuses NaN. A cone needs no radius but cannot have coatings.
    if (!(aTarget > 0) || !std::isfinite(aTarget) || (!sphere && !cone) || (cone && layered) ||
        !(par.radius > 0 || cone) || model.Mat.size() < std::size_t(model.schichten) + 1) {
        r.status = Status::Failure(StatusCode::BadInput);
        return r;
    }
    const std::uint8_t tip = sphere ? 1 : 3;

    // One set-up; afterwards only the force changes.
    NoLayer::Setup half;
    // Only one of the two set-ups is filled; contactRadius picks it by the same flag.
    Multilayer::Setup coated;
    if (layered)
        coated = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(model));
    else
        half = NoLayer::Setup(par, model.Mat[0].E, model.Ind.E, model.Mat[0].n, model.Ind.n);

    // Handed to the layered search: the target at first, then the radius of the latest step.
    double lastA = aTarget;
    auto contactRadius = [&](double F) {
        if (!layered) return half.WithContact(tip, F, par.radius).ak;
        const Multilayer::ContactResult c = Multilayer::SearchContact(coated, F, par.radius, lastA);
        // NaN marks a failed solve, which the loop turns into NoConvergence.
        return c.status.ok() ? c.ak : std::numeric_limits<double>::quiet_NaN();
    };

    // Bracket [lo, hi] of forces with a(lo) < a_t < a(hi), 0 and infinity while unknown.
    double lo = 0, hi = std::numeric_limits<double>::infinity();
    double F = par.Fn > 0 && std::isfinite(par.Fn) ? par.Fn : 1.0;
    double prevF = 0, prevA = 0;
    const double defaultSlope = sphere ? 3.0 : 2.0;  // F ∝ a³ (Hertz), F ∝ a² (cone)
    for (int step = 1; step <= options.maxSteps; ++step) {
        if (cancelled && cancelled()) {
            r.status = Status::Failure(StatusCode::Cancelled, step - 1);
            return r;
        }
        const double a = contactRadius(F);
        if (!(a > 0) || !std::isfinite(a)) {
            r.status = Status::Failure(StatusCode::NoConvergence, step);
            return r;
        }
        lastA = a;
        // For a target of 10 and a tolerance of 1e-4, radii from 9.999 to 10.001 are accepted.
        if (std::abs(a - aTarget) <= options.relativeTolerance * aTarget) {
            r.Fn = F;
            r.ak = a;
            r.status = Status::Success(step);
            return r;
        }
        // Relies on the radius growing with the force.
        if (a < aTarget)
            lo = std::max(lo, F);
        else
            hi = std::min(hi, F);
        // Slope d ln F / d ln a from the last two steps, else the homogeneous exponent.
        double slope = defaultSlope;
        // Skipped on the first step, and when two radii nearly coincide, as the division would
        // blow up.
        if (prevF > 0 && prevA > 0 && std::abs(std::log(a / prevA)) > 1e-12) {
            slope = std::log(F / prevF) / std::log(a / prevA);
            if (!std::isfinite(slope)) slope = defaultSlope;
            // Limits the step: at half the target radius the force grows by a factor of 2 to 64.
            slope = std::clamp(slope, 1.0, 6.0);
        }
        prevF = F;
        prevA = a;
        // With slope 3, force 1 and radius 2 for a target of 4, the next force is 8.
        double next = F * std::pow(aTarget / a, slope);
        // Stay strictly inside the bracket: bisect geometrically when the step leaves it.
        if (!(next > lo && next < hi)) next = std::isfinite(hi) && lo > 0 ? std::sqrt(lo * hi) : next;
        // While one end of the bracket is unknown, the step may have overflowed or shrunk to 0.
        if (!(next > 0) || !std::isfinite(next)) {
            r.status = Status::Failure(StatusCode::NoConvergence, step);
            return r;
        }
        F = next;
    }
    r.status = Status::Failure(StatusCode::NoConvergence, options.maxSteps);
    return r;
}

}  // namespace ForceSearch
