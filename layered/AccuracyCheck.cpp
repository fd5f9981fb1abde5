#include "AccuracyCheck.h"

#include "FieldLimits.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "TransformField.h"
#include "Selectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace Multilayer {

namespace {

// Whether the stack of s has no intrinsic stress in σzz, τxz or τyz: the field of those quantities
// is then the value at every point.
bool NoIntrinsicJumpStress(const Setup& s)
{
    for (const Parameter::TIntStresses& i : s.mIntStress)
        for (const double* v : {i.ZZ, i.XZ, i.YZ})
            if (v[0] != 0.0 || v[1] != 0.0) return false;
    return true;
}

}  // namespace

FieldResiduals MeasureResiduals(const Setup& s)
{
    FieldResiduals res;
    if (!s.valid() || (s.spitze != 1 && s.spitze != 2)) return res;
    FieldContext c;
    const double a = s.ak0 * s.ifak;  // µm
    const double pi = std::numbers::pi;
    // Contact pressure (GPa) at ρ = r/a: Hertz's of the force, or the flat punch's.
    auto pressure = [&](double rho) {
        return s.spitze == 1 ? 1000 * 1.5 * s.Fn / (pi * a * a) * std::sqrt(1 - rho * rho)
                             : 1000 * s.Fn / (2 * pi * a * a * std::sqrt(1 - rho * rho));
    };
    const double p = pressure(0);
    const double uz = std::fabs(s.Value(c, Tensoria::Uz, 0, 0, 0));
    if (!(p > 0) || !(uz > 0)) return res;
    const double f = pi / 4;

    // The points: on the surface inside the contact (σzz against the pressure) and outside it (free of
    // traction), and on every interface from each side (1e-7 a off it), above then below.
    constexpr double kInside[] = {0.0, 0.3, 0.5, 0.7, 0.9};
    // Outside the contact the surface is free of traction. Under a thin stiff top coating on a soft
    // one the traction the series leave there peaks between 1.3 and 1.7 contact radii, the nearer the
    // thinner the coating (500/100 on 200 GPa, 0.1a and 0.5a thick: σzz 0.41 % of p0 at 1.3a against
    // 0.37 % at 1.2a, while the stresses beside the contact are 1.1 % off).
    constexpr double kOutside[] = {1.2, 1.3, 1.5, 1.7, 2.0};
    std::vector<double> r, z;
    for (const double rho : kInside) r.push_back(rho * a), z.push_back(0);
    for (const double rho : kOutside) r.push_back(rho * a), z.push_back(0);
    const std::size_t first = r.size();  // the interfaces' points
    for (int k = 1; k <= s.lay; ++k) {
        const double H = s.h[std::size_t(k)] * s.ifak, d = 1e-7 * a;
        for (const double x : {0.0, 0.5 * a, a, 1.5 * a})
            for (const double depth : {H - d, H + d}) r.push_back(x), z.push_back(depth);
    }
    // A quantity at the points from `from` on, without the intrinsic stress, which may jump across an
    // interface. Where the stack has none, all at once: points at one depth share its row, points at
    // one radius its factors (the costliest part of a point), each value that of the point alone.
    const bool batch = NoIntrinsicJumpStress(s);
    const auto field = [&](std::uint8_t sel, std::size_t from) {
        const std::span<const double> pr = std::span<const double>(r).subspan(from), pz = std::span<const double>(z).subspan(from);
        std::vector<double> v(pr.size());
        if (batch || sel == Tensoria::Uz) {
            const std::vector<double> pf(pr.size(), f);
            Values(s, c, sel, false, pr, pz, pf, v);
            return v;
        }
        for (std::size_t i = 0; i < pr.size(); ++i) {
            v[i] = s.Value(c, sel, pr[i], pz[i], f);
            const Parameter::TIntStress& is = c.aIntStress;
            v[i] -= sel == Tensoria::SigmaZZ ? is.ZZ : sel == Tensoria::TauXZ ? is.XZ : is.YZ;
        }
        return v;
    };
    const std::size_t inside = std::size(kInside);
    const std::vector<double> szz = field(Tensoria::SigmaZZ, 0), txz = field(Tensoria::TauXZ, inside),
                              tyz = field(Tensoria::TauYZ, inside), w = field(Tensoria::Uz, first);
    for (std::size_t i = 0; i < inside; ++i)
        res.surface = std::max(res.surface, std::fabs(szz[i] + pressure(kInside[i])) / p);
    for (std::size_t i = inside; i < first; ++i)
        for (const double v : {szz[i], txz[i - inside], tyz[i - inside]}) res.surface = std::max(res.surface, std::fabs(v) / p);
    for (std::size_t i = first; i < r.size(); i += 2) {
        for (const std::vector<double>* q : {&szz, &txz, &tyz}) {
            const std::size_t at = q == &szz ? i : i - inside;
            res.jump = std::max(res.jump, std::fabs((*q)[at] - (*q)[at + 1]) / p);
        }
        res.jump = std::max(res.jump, std::fabs(w[i - first] - w[i - first + 1]) / uz);
    }
    return res;
}

double ContactRadiusEstimate(const Setup& s)
{
    if (s.mode == Parameter::cmPressure || s.spitze != 1 || !s.valid() || !(s.ak0 > 0) || !(s.radius > 0)) return 0;
    // The contact condition balances the normal load's displacements alone (a tangential force
    // leaves the contact radius as it is): those of the field shown.
    Depths d;
    if (!FieldNormalDepths(s, d).ok() || !d.indenter) return 0;
    const double a = s.ak0 * s.ifak, profile = a * a / (2 * s.radius);  // µm
    const double mismatch = (d.ww0 + d.wwi0 / 2 - d.wwa) / profile - 1;
    return std::isfinite(mismatch) ? 2.0 / 3.0 * std::fabs(mismatch) : 1.0;
}

CheckedSetup SelfChecked(const Setup& s)
{
    CheckedSetup out{std::make_shared<const Setup>(s), 0, Tensoria::Status::Success()};
    if (!s.valid() || (s.spitze != 1 && s.spitze != 2) || !(s.ak0 > 0)) {
        out.status = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
        return out;
    }
    auto T = TransformFieldOf(s);
    if (!T) {
        out.status = Tensoria::Status::Failure(Tensoria::StatusCode::Singular);
        return out;
    }
    Setup exact = s;
    exact.transform = std::move(T);
    out.setup = std::make_shared<const Setup>(std::move(exact));
    // A coating at an edge of the thicknesses the evaluator takes: the field of its limit, with what
    // the limit leaves out.
    out.estimate = std::max({MeasureResiduals(*out.setup).estimate(), ContactRadiusEstimate(*out.setup),
                             EvaluatedStackOf(*out.setup).limitError});
    return out;
}

}  // namespace Multilayer
