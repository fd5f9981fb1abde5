// Homogeneous half-space solver: set-up, contact radius, impact, depths and value dispatch.

#include "NoLayer.h"

#include "NoLayerFields.h"

#include <cmath>

namespace NoLayer {

namespace {

State g;  // written by the set-up routines only

/// Intrinsic stress at depth cz: the surface value falls linearly to zero at intDepth.
Parameter::TIntStress IntStressAt(const State& s, double cz)
{
    const double D = s.intDepth;
    if (cz > D || std::fabs(D) < 1e-5) return {};
    const double k = (D - cz) / D;
    const Parameter::TIntStress& t = s.intTop;
    return {t.XX * k, t.YY * k, t.ZZ * k, t.XY * k, t.XZ * k, t.YZ * k};
}

/// Surface displacement uz at (r, z) along azimuth 0, normal plus tangential load.
double SurfaceUz(const State& s, std::uint8_t tip, double r, double z, bool tan)
{
    Ctx c;
    c.spitze = tip;
    c.r = r;
    c.z = z;
    LWerte(s, c);
    const double w = wwn(s, c);
    return tan ? w + wwt(s, c) : w;
}

}  // namespace

bool State::Tangential() const { return std::fabs(Ft) >= 1e-8; }

bool State::Unloaded(std::uint8_t spitze) const
{
    if (!(Fn > 0.0)) return true;
    return spitze >= 1 && spitze <= 3 && !(ak > 0.0);
}

void SetConstantsNL(const Parameter::Paramtyp& cPar, double cEs, double cEi, double cns, double cni)
{
    g.Fn = cPar.Fn / 1000;
    g.Ft = cPar.Ft / 1000;
    g.my = cPar.my;
    g.radius = cPar.radius;
    g.ak = cPar.ak;
    g.ak2 = g.ak * g.ak;
    g.ak3 = g.ak2 * g.ak;
    g.al0 = (90 - cPar.winkel) * kPi / 180;
    g.al = g.al0;
    g.Es = cEs / 1000;
    if (!(g.Es >= 1e-6 && g.Es <= 1e6)) g.Es = 0.2;
    g.Ei = cEi / 1000;
    if (!(g.Ei >= 1e-6 && g.Ei <= 1e6)) g.Ei = 1.0;
    g.ns = cns;
    if (!(g.ns >= 1e-7 && g.ns <= 0.4999999)) g.ns = 0.3;
    g.ni = cni;
    if (!(g.ni >= 1e-7 && g.ni <= 0.4999999)) g.ni = 0.3;
    g.intTop = {};
    if (!Parameter::IntStress.empty()) {
        const Parameter::TIntStresses& t = Parameter::IntStress[0];
        g.intTop = {t.XX[0], t.YY[0], t.ZZ[0], t.XY[0], t.XZ[0], t.YZ[0]};
    }
    g.intDepth = Parameter::MaxIntStressDepth;
}

double EffectiveModulusNL()
{
    return 1.0 / ((1 - g.ns * g.ns) / (g.Es * 1000) + (1 - g.ni * g.ni) / (g.Ei * 1000));
}

double GetAkNL(std::uint8_t Indenter, double cFn, double cradius)
{
    g.radius = cradius;
    const double Estar = EffectiveModulusNL();
    double a = 1.0;
    switch (Indenter) {
    case 1: {
        const double x = 0.75 * cFn * cradius / Estar;
        a = x > 0 ? std::cbrt(x) : 0.0;
        break;
    }
    case 2:
        a = cradius > 0 ? cradius : 0.0;
        break;
    case 3: {
        const double t = std::tan(g.al0);
        a = (cFn > 0 && t > 0) ? std::sqrt(2 * cFn / (kPi * Estar * t)) : 0.0;
        break;
    }
    case 4:
        a = 0.01;
        break;
    default:
        break;
    }
    g.ak = a;
    g.ak2 = a * a;
    g.ak3 = g.ak2 * a;
    if (Indenter == 3) {
        // Effective flank angle: the half-space alone, with its own modulus, takes up the
        // indentation depth of half-space and indenter together.
        g.al = g.al0;
        if (a > 0) {
            const double ratio = (1 - g.ni * g.ni) / (1 - g.ns * g.ns) * (g.Es / g.Ei);
            const double w0 = SurfaceUz(g, 3, 0.0, 0.0, false);
            for (int it = 0; it < 100000; ++it) {
                g.al -= 0.001;
                const double w = SurfaceUz(g, 3, 0.0, 0.0, false);
                if (w + w * ratio < w0 || g.al < 0.01) break;
            }
        }
    }
    return a;
}

void GetAkImpactNL(Parameter::Paramtyp& cPar)
{
    const double Estar = EffectiveModulusNL();
    const double R = cPar.radius, m = cPar.m, v = cPar.v;
    cPar.Ui = m / 2 * v * v;
    const bool valid = m > 0 && R > 0 && v != 0 && std::isfinite(m * v * R);
    const double a = valid ? std::pow(0.9375 * m * v * v * R * R / Estar * 1e6, 0.2) : 0.0;
    const double Ui = cPar.Ui;
    const double force = valid ? std::pow(Ui * Ui * Ui * 250 * R * Estar * Estar / 9 * 1000, 0.2) * 1000 : 0.0;
    cPar.ak = a;
    cPar.Fn = force;
    g.ak = a;
    g.ak2 = a * a;
    g.ak3 = g.ak2 * a;
    g.Fn = force / 1000;
    g.Ft = 0.0;  // normal impact: the tangential field is off for every quantity
}

void GetDepthNL(std::uint8_t Indenter, double& wwi0, double& ww0, double& wwa)
{
    const State& s = g;
    wwi0 = ww0 = wwa = 0.0;
    if (s.Unloaded(Indenter)) return;
    const bool tan = s.Tangential();
    const double a = s.ak, z = tan ? 1e-4 : 1e-8;
    if (Indenter == 4) {
        // The point force has no finite centre displacement: report the surface displacement at the
        // smallest radius the value request evaluates (0.01 µm), and no indenter deflection.
        wwa = SurfaceUz(s, 4, a > 0.01 ? a : 0.01, 1e-8, false);
        ww0 = SurfaceUz(s, 4, 0.01, 1e-8, false);
        return;
    }
    wwa = SurfaceUz(s, Indenter, a, z, tan);
    ww0 = SurfaceUz(s, Indenter, 0.0, z, tan);
    if (tan) {
        // Deepest point along the force direction (azimuth 0), starting near its fitted position.
        const double nu = s.ns, mu = s.my;
        double r = (0.2965 - 0.38657 * nu + 0.56737 * nu * nu - 1.960179 * nu * nu * nu) *
                   (mu <= 1 ? mu : std::sqrt(mu)) * a;
        if (r < 0) r = 0;
        if (r > 0.002) r -= 0.002;
        double prev;
        for (int it = 0; it < 1000; ++it) {
            prev = ww0;
            r += a / 100;
            ww0 = SurfaceUz(s, Indenter, r, z, true);
            if (prev > ww0 || r > a) break;
        }
        for (int it = 0; it < 100000; ++it) {
            prev = ww0;
            r -= a / 1000;
            ww0 = SurfaceUz(s, Indenter, r, z, true);
            if (prev > ww0 || r < 1e-4) break;
        }
    }
    if (Indenter == 1)
        wwi0 = 0.75 * s.Fn * (1 - s.ni * s.ni) / (a * s.Ei);
    else if (Indenter == 2 || Indenter == 3)
        wwi0 = ww0 * (1 - s.ni * s.ni) / (1 - s.ns * s.ns) * s.Es / s.Ei;
}

double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                  double& value)
{
    const State& s = g;
    const double a = s.ak;
    Ctx c;
    c.spitze = Indenter;
    c.r = cr;
    if (c.r < a / 2000) {
        c.r = a / 2000;
        if (c.r < 1e-4) c.r = 1e-4;
    }
    c.z = cz;
    c.f = cf;
    c.is = IntStressAt(s, cz);
    // Displacements (and their magnitude) are finite at the punch edge and the cone tip.
    const bool displacement = (stress >= 7 && stress <= 9) || stress == 16;
    if (Indenter == 2 && !displacement && std::fabs(c.r - a) < 0.01) {
        c.r = a > c.r ? a - 0.01 : a + 0.01;
        if (c.r < 0) c.r = 0;  // a punch narrower than the edge guard
    } else if (Indenter == 3 && !displacement && c.r < 0.01) {
        c.r = 0.01;
    } else if (Indenter == 4 && c.r < 0.01) {
        c.r = 0.01;
    }
    c.r2 = c.r * c.r;
    c.z2 = c.z * c.z;

    const bool deviatoric = subtract && ((stress >= 1 && stress <= 3) || (stress >= 10 && stress <= 12));
    double v = 0.0;
    if (deviatoric) {
        // Deviatoric normal or principal stress: the hydrostatic part of the same tensor removed.
        const StressTensor::Tensor t = FullTensor(s, c);
        const double h = StressTensor::Hydrostatic(t);
        if (stress <= 3) {
            v = (stress == 1 ? t.xx : stress == 2 ? t.yy : t.zz) - h;
        } else {
            double p[3];
            StressTensor::Principal(t, p);
            v = p[stress - 10] - h;
        }
    } else if (stress >= 1 && stress <= 9) {
        v = Component(s, c, stress);
        const Parameter::TIntStress& is = c.is;
        const double add[7] = {0, is.XX, is.YY, is.ZZ, is.XY, is.XZ, is.YZ};
        if (stress <= 6) v += add[stress];
    } else if (stress >= 10 && stress <= 25) {
        v = Derived(s, c, stress);
    }
    value = v;
    return v;
}

double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    double v;
    return GetValueNL(Indenter, stress, cr, cz, cf, subtract, v);
}

}  // namespace NoLayer
