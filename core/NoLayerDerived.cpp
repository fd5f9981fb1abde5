// Field components of the half-space at a point and its full stress tensor. Normal load, tangential
// load (one switch for every quantity) and the intrinsic stress at the point's depth are summed;
// every component is taken at the point exactly as its own selector takes it.

#include "NoLayerFields.h"

namespace NoLayer {

namespace {

/// Normal-load routine plus its tangential partner, each from the same point: a guard that
/// moves the point in one routine leaves the others as the single selectors see them.
double Pair(const State& s, Ctx& c, bool tan, double (*normal)(const State&, Ctx&),
            double (*tangential)(const State&, Ctx&))
{
    const double r = c.r, z = c.z;  // every routine recomputes r², z² and l1, l2 from these
    double v = normal(s, c);
    c.r = r;
    c.z = z;
    if (tan) {
        v += tangential(s, c);
        c.r = r;
        c.z = z;
    }
    return v;
}

}  // namespace

namespace {

using Routine = double (*)(const State&, Ctx&);
constexpr Routine kNormal[9] = {xxn, yyn, zzn, tau_xyn, taun_r, taun_i, uun_r, uun_i, wwn};
constexpr Routine kTangential[9] = {xxt, yyt, zzt, tau_xyt, taut_r, taut_i, uut_r, uut_i, wwt};

}  // namespace

double Component(const State& s, Ctx& c, int selector)
{
    if (selector < Tensoria::SigmaXX || selector > Tensoria::Uz || s.Unloaded(c.spitze)) return 0.0;
    if (FarFromContact(s, c)) {
        double normal, tangential;
        FarComponentParts(s, c, selector, normal, tangential);
        return normal + tangential;
    }
    const int i = selector - Tensoria::SigmaXX;
    return Pair(s, c, s.Tangential(), kNormal[i], kTangential[i]);
}

void ComponentParts(const State& s, Ctx& c, int selector, double& normal, double& tangential)
{
    normal = tangential = 0.0;
    if (selector < Tensoria::SigmaXX || selector > Tensoria::Uz || s.Unloaded(c.spitze)) return;
    if (FarFromContact(s, c)) return FarComponentParts(s, c, selector, normal, tangential);
    const int i = selector - Tensoria::SigmaXX;
    const double r = c.r, z = c.z;  // as Pair: each routine from the same point
    normal = kNormal[i](s, c);
    c.r = r;
    c.z = z;
    if (s.Tangential()) {
        tangential = kTangential[i](s, c);
        c.r = r;
        c.z = z;
    }
}

StressTensor::Tensor FullTensor(const State& s, Ctx& c)
{
    using namespace Tensoria;
    return {c.is.XX + Component(s, c, SigmaXX), c.is.YY + Component(s, c, SigmaYY), c.is.ZZ + Component(s, c, SigmaZZ),
            c.is.XY + Component(s, c, TauXY),   c.is.XZ + Component(s, c, TauXZ),   c.is.YZ + Component(s, c, TauYZ)};
}

}  // namespace NoLayer
