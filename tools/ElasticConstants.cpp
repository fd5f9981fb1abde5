/*
 * Converts between the elastic constants of an indenter-sample pair, estimates a yield strength
 * from a hardness and keeps the linked values consistent while one of them is edited. The setters
 * of elastic constants turn their entry into a candidate Ei, ni, Es and ns for Accept, which
 * checks all four before storing them. Er, K, G and the yield estimate are derived from these and
 * H, so Recompute refreshes them together.
 */
#include "ElasticConstants.h"

#include <cmath>
#include <limits>

namespace ElasticConstants {

using Tensoria::Status;
using Tensoria::StatusCode;

double ReducedModulus(double Ei, double ni, double Es, double ns)
{
    return 1 / ((1 - ni * ni) / Ei + (1 - ns * ns) / Es);
}

double BulkModulus(double E, double n)
{
    const double d = 3 * (1 - 2 * n);
    return d > 0 ? E / d : std::numeric_limits<double>::infinity();
}

double ShearModulus(double E, double n) { return E / (2 * (1 + n)); }

double SampleModulus(double Er, double Ei, double ni, double ns)
{
    const double d = 1 / Er - (1 - ni * ni) / Ei;
    // From Er = Ei / (1 - ni^2) upwards, about 1145.6 for Ei = 1140 and ni = 0.07, the indenter
    // alone uses up the whole compliance. The NaN is then refused by Accept.
    if (!(d > 0)) return std::numeric_limits<double>::quiet_NaN();
    return (1 - ns * ns) / d;
}

namespace {

constexpr int StepCap = 1000000;

double Residual(double H, double Er, double Y)
{
    return H / Y - (1.25 + 0.666667 * std::log(0.3580518 * Er / (3 * Y)));
}

double Mismatch(double H, double Er, double Y) { return std::abs(Residual(H, Er, Y)); }

// The root inside [Y - w, Y + w] by bisection (the residual falls with Y); Y when no sign change.
double Refine(double H, double Er, double Y, double w)
{
    // For Y up to 0.002 the difference would be 0 or negative; half of Y keeps the division and
    // the logarithm defined.
    double lo = std::max(Y - w, Y / 2), hi = Y + w;
    if (!(Residual(H, Er, lo) > 0 && Residual(H, Er, hi) < 0)) return Y;
    for (int i = 0; i < 60 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (Residual(H, Er, mid) > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Walks from Y by `step` while the mismatch does not grow; false at the cap.
bool Walk(double H, double Er, double step, double& Y, int& steps)
{
    for (int i = 0; i < StepCap; ++i) {
        const double next = Y + step;
        if (!(next > 0) || !(Mismatch(H, Er, next) <= Mismatch(H, Er, Y))) return true;
        Y = next;
        ++steps;
    }
    return false;
}

}  // namespace

TYieldEstimate YieldCalculation(double H, double Er)
{
    TYieldEstimate r;
    if (!std::isfinite(Er) || !(Er > 0) || !std::isfinite(H) || H < 0) {
        r.status = Status::Failure(StatusCode::BadInput);
        return r;
    }
    if (H < 1e-5) H = 9;
    double Y = H / 5;
    int steps = 0;
    // Coarse steps up, finer ones back down, then the finest up again, each stage starting where
    // the last one stopped. The first stage to hit its cap skips the rest, and steps holds the sum
    // so far.
    if (!Walk(H, Er, 0.01, Y, steps) || !Walk(H, Er, -0.001, Y, steps) || !Walk(H, Er, 0.0001, Y, steps)) {
        r.status = Status::Failure(StatusCode::NoConvergence, steps);
        return r;
    }
    if (Y - 0.0001 > 0) Y -= 0.0001;
    // The steps end up to 6e-4 from the root; the last digits shown need the root itself.
    Y = Refine(H, Er, Y, 0.002);
    // Limits the ratio from above by raising Y: H = 7 gives at least Y = 2.06.
    if (H / 3.4 > Y) Y = H / 3.4;
    r.Y = Y;
    r.ratio = H / Y;
    r.status = Status::Success(steps);
    return r;
}

bool TConverter::BulkDefined() const { return ns < 0.5; }

bool TConverter::Accept(double ei, double ni_, double es, double ns_)
{
    // Setters pass on computed values unchecked, so NaN and infinity must stop here. Nothing is
    // assigned until the last check has passed, which leaves the old state whole on refusal.
    if (!std::isfinite(ei) || !std::isfinite(ni_) || !std::isfinite(es) || !std::isfinite(ns_)) return false;
    if (!(ei > 0) || ni_ < 0 || ni_ > 0.5) return false;
    if (!(ns_ > 0) || ns_ > 0.5 || es < MinSampleE || es > MaxSampleE) return false;
    const double er = ReducedModulus(ei, ni_, es, ns_);
    if (!std::isfinite(er) || !(er > 0)) return false;
    Ei = ei;
    ni = ni_;
    Es = es;
    ns = ns_;
    Recompute();
    return true;
}

void TConverter::Recompute()
{
    Er = ReducedModulus(Ei, ni, Es, ns);
    K = BulkModulus(Es, ns);
    G = ShearModulus(Es, ns);
    yield = YieldCalculation(H, Er);
}

bool TConverter::SetSample(double E, double n) { return Accept(Ei, ni, E, n); }
bool TConverter::SetIndenterModulus(double E) { return Accept(E, ni, Es, ns); }
bool TConverter::SetIndenterPoisson(double n) { return Accept(Ei, n, Es, ns); }
bool TConverter::SetSampleModulus(double E) { return Accept(Ei, ni, E, ns); }
bool TConverter::SetSamplePoisson(double n) { return Accept(Ei, ni, Es, n); }

bool TConverter::SetReducedModulus(double er)
{
    if (!std::isfinite(er) || !(er > 0) || er > Ei) return false;
    return Accept(Ei, ni, SampleModulus(er, Ei, ni, ns), ns);
}

bool TConverter::SetBulk(double k)
{
    if (!std::isfinite(k) || !(k > 0)) return false;
    // With Es = 210, k = 175 gives ns = (525 - 210) / 1050 = 0.3. An entry of Es / 3 or less gives
    // ns <= 0 and is refused.
    if (constantModulus) return Accept(Ei, ni, Es, (3 * k - Es) / (6 * k));
    // At ns = 0.5 the product is 0, below MinSampleE, so no bulk entry is accepted there.
    return Accept(Ei, ni, 3 * k * (1 - 2 * ns), ns);
}

bool TConverter::SetShear(double g)
{
    if (!std::isfinite(g) || !(g > 0)) return false;
    // For Es = 210, entries from 70 up to just under 105 keep ns within (0, 0.5].
    if (constantModulus) return Accept(Ei, ni, Es, Es / (2 * g) - 1);
    return Accept(Ei, ni, 2 * g * (1 + ns), ns);
}

bool TConverter::SetHardness(double h)
{
    if (!std::isfinite(h) || h < 0) return false;
    H = h;
    Recompute();
    return true;
}

}  // namespace ElasticConstants
