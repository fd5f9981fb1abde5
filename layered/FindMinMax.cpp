#include "FindMinMax.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Crack.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "fmath.h"
#include "matrices.h"
#include "optim.h"

namespace FindMinMax {

namespace {

using Parameter::Tschnitt;

struct Cancelled {};
// The quantity was not finite at a point of the rectangle: no extremum can be trusted.
struct NonFinite {};

// One search: the rectangle, the plane, the evaluation count and the best point evaluated.
struct Search {
    const PointEvaluator& eval;
    Tschnitt schnitt;
    TSearchRect rect;
    bool amax;
    double b;  // fixed third coordinate
    const SearchControl* control = nullptr;
    int count = 0;
    bool haveBest = false;
    double bestV = 0, bestX1 = 0, bestX2 = 0;  // objective sign (negated for a maximum)

    double Value(double x1, double x2)
    {
        const bool outside = rect.l > x1 || x1 > rect.r || rect.t > x2 || x2 > rect.b;
        if (outside) {
            if (x1 <= rect.l) x1 = rect.l;
            if (x1 >= rect.r) x1 = rect.r;
            if (x2 <= rect.t) x2 = rect.t;
            if (x2 >= rect.b) x2 = rect.b;
        }
        const double px1 = x1, px2 = x2;
        // In a plane through the depth the rectangle spans one layer: its bounds are the layer's
        // interfaces, where the stresses jump. A point on a bound (as every point moved onto it) is
        // evaluated a hair inside, so that it takes this layer's side and never the neighbour's.
        if (schnitt != Parameter::XY && schnitt != Parameter::RF) {
            const double top = rect.t + 1e-9 * std::max(1.0, std::fabs(rect.t));
            const double bottom = rect.b - 1e-9 * std::max(1.0, std::fabs(rect.b));
            if (top < bottom) {
                if (x2 == rect.t) x2 = top;
                if (x2 == rect.b) x2 = bottom;
            }
        }
        if (std::fabs(x1) < 1e-5) x1 = 1e-5;
        if (std::fabs(x2) < 1e-5) x2 = 1e-5;
        double r, z, f;
        switch (schnitt) {
        case Parameter::YZ:
            r = std::sqrt(b * b + x1 * x1);
            z = x2;
            f = fmath::ArcTan2(x1, b);
            break;
        case Parameter::XY:
            r = std::sqrt(x1 * x1 + x2 * x2);
            z = b;
            f = fmath::ArcTan2(x2, x1);
            break;
        case Parameter::RZ:
            r = x1;
            z = x2;
            f = b;
            break;
        case Parameter::FZ:
            r = b;
            z = x2;
            f = x1;
            break;
        case Parameter::RF:
            r = x1;
            z = b;
            f = x2;
            break;
        default:
            r = std::sqrt(x1 * x1 + b * b);
            z = x2;
            f = fmath::ArcTan2(b, x1);
            break;
        }
        const double value = eval(r, z, f);
        ++count;
        if (!std::isfinite(value) && control) throw NonFinite{};  // a search stops; the bare objective reports it
        double v = amax ? -value : value;
        if (std::isfinite(v) && (!haveBest || v < bestV)) {
            haveBest = true;
            bestV = v;
            bestX1 = px1;
            bestX2 = px2;
        }
        if (outside) v = v > 0 ? v * 10 + 1e-5 : v * 0.1 + 1e-5;
        if (control) {
            if (count >= control->maxEvaluations) throw Cancelled{};
            if (control->progress && !control->progress(count)) throw Cancelled{};
        }
        return v;
    }
};

}  // namespace

PointEvaluator ModelEvaluator(std::uint8_t aStress)
{
    return [aStress, layered = Multilayer::CurrentShared()](double r, double z, double f) {
        using namespace Parameter;
        double value = 0;
        if (schichten == 0) NoLayer::GetValueNL(spitze, aStress, r, z, f, false, value);
        if (geo == gePCrack) Crack::GetValuePCrack(aStress, r, z, f, false, value);
        if (schichten > 0 && (geo == geSphere || geo == gePunch)) {
            thread_local Multilayer::FieldContext ctx;
            value = Multilayer::Value(*layered, ctx, aStress, r, z, f, false);
        }
        return value;
    };
}

PointEvaluator SetupEvaluator(std::shared_ptr<const Multilayer::Setup> setup, std::uint8_t aStress)
{
    return [aStress, setup = std::move(setup)](double r, double z, double f) {
        thread_local Multilayer::FieldContext ctx;
        return Multilayer::Value(*setup, ctx, aStress, r, z, f, false);
    };
}

int FindMinimum(std::uint8_t aStress, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max, double bpos,
                double& xpos, double& zpos, double& value, int& evaluations, const SearchControl& control)
{
    return FindMinimum(ModelEvaluator(aStress), cschnitt, Rect, max, bpos, xpos, zpos, value, evaluations, control);
}

double GetStressValue(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                      double bpos, double x1, double x2)
{
    Search s{eval, cschnitt, Rect, max, std::fabs(bpos) < 1e-5 ? 1e-5 : bpos};
    return s.Value(x1, x2);
}

int FindMinimum(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                double bpos, double& xpos, double& zpos, double& value, int& evaluations, const SearchControl& control)
{
    Search s{eval, cschnitt, Rect, max, std::fabs(bpos) < 1e-5 ? 1e-5 : bpos, &control};
    const TSearchRect& q = s.rect;
    int status = srNotConverged;
    const auto takeBest = [&] {
        if (s.haveBest) {
            value = s.bestV;
            xpos = s.bestX1;
            zpos = s.bestX2;
        } else {
            value = std::numeric_limits<double>::quiet_NaN();
        }
    };
    try {
        const optim::TFuncNVar func = [&s](const TDMathVector& X) { return s.Value(X[0], X[1]); };
        TDMathVector V;
        matrices::DimVector(V, 1);
        V[0] = xpos;
        V[1] = zpos;
        TMatrix H_inv;
        matrices::DimMatrix(H_inv, 1, 1);
        double fmin = 0;
        int res =
            optim::Simplex(func, V, 0, 1, control.simplexIter, control.tolerance > 0 ? control.tolerance : 1e-6, fmin);
        if (res == 0) {
            status = srConverged;
            value = fmin;
            xpos = V[0];
            zpos = V[1];
        } else {
            // No converged point yet: start from the best one evaluated (never from a made-up 0 at the origin).
            takeBest();
            res = optim::BFGS(func, optim::NumGradient, V, 0, 1, control.bfgsIter, 1e-6, fmin, H_inv);
            if (res != 0)
                res = optim::Marquardt(func, optim::NumHessGrad, V, 0, 1, control.marquardtIter, 1e-5, fmin, H_inv);
            if (res == 0) {
                status = srConverged;
                if (fmin < value) {
                    value = fmin;
                    xpos = V[0];
                    zpos = V[1];
                }
            }
        }
        // A penalised end point outside the rectangle is never better than the best point inside.
        if (s.haveBest && s.bestV < value) takeBest();

        double cc = 0;  // the fixed plane coordinate of the current edge search
        const fmath::TFunc funcX = [&s, &cc](double X) { return s.Value(X, cc); };
        const fmath::TFunc funcZ = [&s, &cc](double X) { return s.Value(cc, X); };
        const auto edge = [&](bool alongX, double constant, double tol) {
            cc = constant;
            double A, B;
            if (alongX) {
                A = xpos <= q.l ? q.l : xpos - (xpos - q.l) * 0.2;
                B = xpos >= q.r ? q.r : xpos + (q.r - xpos) * 0.2;
            } else {
                A = zpos <= q.t ? q.t : zpos - (zpos - q.t) * 0.2;
                B = zpos >= q.b ? q.b : zpos + (q.b - zpos) * 0.2;
            }
            double apos = 0, emin = 0;
            const int r =
                optim::GoldSearch(alongX ? funcX : funcZ, A, B, control.edgeIter, tol, apos, emin, control.tolerance);
            if (r == 0 && emin < value) {
                value = emin;
                (alongX ? xpos : zpos) = apos;
            }
        };
        if (xpos <= q.l + 5e-5) edge(false, q.l + 5e-5, 1e-5);
        if (xpos >= q.r - 5e-5) edge(false, q.r - 5e-5, 1e-5);
        if (zpos <= q.t + 5e-4) edge(true, q.t + 5e-5, 1e-6);
        if (zpos >= q.b - 5e-4) edge(true, q.b - 5e-5, 1e-5);
        if (s.haveBest && s.bestV < value) takeBest();
    } catch (const Cancelled&) {
        status = srCancelled;
        takeBest();
    } catch (const NonFinite&) {
        status = srNotConverged;
        takeBest();
    }
    // The objective is evaluated on the rectangle only, so that is where the reported point lies.
    const auto into = [](double v, double a, double b) {
        const double lo = std::min(a, b), hi = std::max(a, b);
        return lo <= hi ? std::clamp(v, lo, hi) : v;  // a NaN bound clamps nothing
    };
    xpos = into(xpos, q.l, q.r);
    zpos = into(zpos, q.t, q.b);
    if (max) value = -value;
    if (std::fabs(xpos) < 5e-5) xpos = 0;
    if (std::fabs(zpos) < 5e-5) zpos = 0;
    evaluations = s.count;
    return status;
}

}  // namespace FindMinMax
