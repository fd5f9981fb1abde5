// The layered field summed as image series: point evaluation of every quantity from the series sums
// (MultilayerFieldSeries.cpp), the axis and the weighted sums of the series a field extrapolates from.

#include "SeriesField.h"

#include "FieldQuantity.h"
#include "MultilayerSetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Multilayer {

namespace {

constexpr double Pi = std::numbers::pi;

StressTensor::Tensor Total(SeriesContext& c)
{
    double t[6];
    TotalStress(c, t[0], t[1], t[2], t[3], t[4], t[5]);
    return {t[0], t[1], t[2], t[3], t[4], t[5]};
}

// acc += w·v for a value, the stress tensor and the displacement vector.
void AddWeighted(double& acc, double w, double v) { acc += w * v; }
void AddWeighted(StressTensor::Tensor& acc, double w, const StressTensor::Tensor& v)
{
    acc.xx += w * v.xx, acc.yy += w * v.yy, acc.zz += w * v.zz;
    acc.xy += w * v.xy, acc.xz += w * v.xz, acc.yz += w * v.yz;
}
void AddWeighted(std::array<double, 3>& acc, double w, const std::array<double, 3>& v)
{
    for (int k = 0; k < 3; ++k) acc[k] += w * v[k];
}

// The quantity f (a value, the stress tensor or the displacement vector) at the point of c: where
// the set-up's field sums several series (ImageSeries::parts), their weighted sum, which
// extrapolates to a zero raise of A11. The weights add up to one, so the parts that do not depend
// on the raise (intrinsic stress) stay. Each part's sums run in a copy of the context.
template <class F> auto Combined(SeriesContext& c, bool stress, F&& f)
{
    const ImageSeries& S = *c.held;
    if (S.parts.empty()) return f(c);
    decltype(f(c)) v{};
    for (const SeriesPart& part : S.parts) {
        const double w = stress ? part.weight : part.displacementWeight;
        if (w == 0.0) continue;
        SeriesContext t = c;
        SelectSeries(t, *part.series, *part.field);
        AddWeighted(v, w, f(t));
    }
    return v;
}

template <class F> auto StressOf(SeriesContext& c, F&& f) { return Combined(c, true, f); }
template <class F> auto DisplacementOf(SeriesContext& c, F&& f) { return Combined(c, false, f); }

// The quantity on the axis, where the kernels divide by the radius, as the limit r → 0 of the field
// off it: the mean of the stress tensor and of the displacement at two points opposite each other at
// ρ from the axis keeps the terms even in ρ alone (some (ρ/a)² = 1e-6 of the field at ρ = a/1000,
// below the series' own changes from point to point, which a step of Richardson's would amplify).
// What is odd in the distance from the axis (τrz and ur of a normal load) cancels to rounding.
double AxisValue(const Setup& s, SeriesContext& c, std::uint8_t stress, double rho, double z, double cz, double f,
                 bool subtract)
{
    StressTensor::Tensor t{};
    std::array<double, 3> u{};
    const bool tensor = StressTensor::ReadsTensor(stress), displacement = StressTensor::ReadsDisplacement(stress);
    const double opposite = f > 0 ? f - Pi : f + Pi;
    for (const double phi : {f, opposite}) {
        SetPoint(s, c, rho, z, phi);
        GetIntStressValue(c, cz);
        if (tensor) AddWeighted(t, 0.5, StressOf(c, Total));
        if (displacement) AddWeighted(u, 0.5, DisplacementOf(c, [](SeriesContext& x) { return Displacements(x); }));
    }
    const StressTensor::Displacement d{u[0] * s.ifak, u[1] * s.ifak, u[2] * s.ifak};
    c.shyd = subtract && Tensoria::TakesDeviator(stress) ? StressTensor::Hydrostatic(t) : 0.0;
    return StressTensor::Quantity(stress, t, d, Emod(c) * 1000.0, nmod(c), subtract);
}

}  // namespace

double SeriesValue(const Setup& s, SeriesContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    double value = 0.0;
    c.shyd = 0.0;
    if (stress < 1 || stress > 25 || !s.valid()) return value;
    const double ifak = s.ifak, ak0 = s.ak0;
    const auto& h = s.h;
    const bool BadRatio = s.S().BadRatio;
    // Keep the point off the surface and the punch edge; pin angles near 0 and ±π. A point within
    // rmin of the axis takes the axis value, whatever the size of the contact: a floor on the radius
    // in µm would put a contact of a few nm radius (a thousandth of it near 1e-5 µm) off the axis,
    // on one side, where τrz is some 4e-4 of p0.
    if (cr < 0) cr = 0;
    if (cz < 1e-5) cz = 1e-5;
    double r = cr / ifak, z = cz / ifak, f = cf;
    if (s.S().key.spitze == 2 && std::fabs(r - ak0) < 0.01) r = ak0 > r ? ak0 - 0.01 : ak0 + 0.01;
    const bool ftOn = s.tangential();
    const double rmin = BadRatio ? (ftOn ? ak0 / 200 : ak0 / 500) : (ftOn ? ak0 / 250 : ak0 / 1000);
    if (z < ak0 / 5000) z = h[1] / 4 > ak0 / 5000 ? ak0 / 5000 : h[1] / 8;
    if (std::fabs(f) < 1e-5) f = 0.0;
    if (std::fabs(f - Pi) < 1e-5) f = Pi;
    if (std::fabs(f + Pi) < 1e-5) f = -Pi;
    if (r < rmin) return AxisValue(s, c, stress, rmin, z, cz, f, subtract);
    SetPoint(s, c, r, z, f);
    // The intrinsic stress takes the layer the field uses, at the caller's depth.
    GetIntStressValue(c, cz);
    const Parameter::TIntStress& a = c.aIntStress;

    switch (stress) {
    case Tensoria::SigmaXX: value = StressOf(c, [](SeriesContext& x) { return xx(x); }); break;
    case Tensoria::SigmaYY: value = StressOf(c, [](SeriesContext& x) { return yy(x); }); break;
    case Tensoria::SigmaZZ: value = StressOf(c, [](SeriesContext& x) { return zzAll(x); }) + a.ZZ; break;
    case Tensoria::TauXY: value = StressOf(c, [](SeriesContext& x) { return tau_xy(x); }); break;
    case Tensoria::TauXZ: value = StressOf(c, [](SeriesContext& x) { return tauAll(x, 1); }) + a.XZ; break;
    case Tensoria::TauYZ: value = StressOf(c, [](SeriesContext& x) { return tauAll(x, 2); }) + a.YZ; break;
    case Tensoria::Ux: value = DisplacementOf(c, [](SeriesContext& x) { return uuAll(x, 1); }) * ifak; break;
    case Tensoria::Uy: value = DisplacementOf(c, [](SeriesContext& x) { return uuAll(x, 2); }) * ifak; break;
    case Tensoria::Uz: value = DisplacementOf(c, [](SeriesContext& x) { return wwAll(x); }) * ifak; break;
    default: {
        // Derived quantities from the fused stress tensor; the series give the displacement's
        // magnitude in one pass, which enters as a vector along x.
        const StressTensor::Tensor t = StressTensor::ReadsTensor(stress) ? StressOf(c, Total) : StressTensor::Tensor{};
        StressTensor::Displacement u;
        if (StressTensor::ReadsDisplacement(stress))
            u.ux = Magnitude(DisplacementOf(c, [](SeriesContext& x) { return Displacements(x); })) * ifak;
        value = StressTensor::Quantity(stress, t, u, Emod(c) * 1000.0, nmod(c), subtract);
        if (subtract && Tensoria::TakesDeviator(stress)) c.shyd = StressTensor::Hydrostatic(t);
        return value;
    }
    }
    // Deviatoric option on the normal stresses: the hydrostatic stress of the single sums.
    if (subtract && Tensoria::TakesDeviator(stress)) {
        c.shyd = StressOf(c, [](SeriesContext& x) { return hyd(x); });
        value -= c.shyd;
    }
    return value;
}

double SeriesValue(SeriesContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    return SeriesValue(Current(), c, stress, cr, cz, cf, subtract);
}

double SurfaceUz(SeriesContext& c, bool tangential)
{
    return DisplacementOf(c, [tangential](SeriesContext& x) { return tangential ? wwAll(x) : ww(x); });
}

double SeriesSurfaceUz(const Setup& s, double r, double z, double f, bool tangential)
{
    SeriesContext c;
    SetPoint(s, c, r < 1e-5 ? 1e-5 : r, z < 1e-5 ? 1e-5 : z, f);
    return SurfaceUz(c, tangential);
}

}  // namespace Multilayer
