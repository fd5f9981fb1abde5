#include "MultilayerSetup.h"

#include "MultilayerPotentials.h"
#include "MultilayerRecursion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Multilayer {

int lay = 0;
double Fn = 0, Ft = 0, my = 0, radius = 0;
double ifak = 1, ifak2 = 1;
double ak0 = 0, ak2 = 0, ak3 = 0, vorf = 0;
double Ei = 0, ni = 0;
std::vector<double> h, di, E, ny, A11, A13, A44, A66, m1, m2, G1, G2, G3, Ha;
bool BadRatio = false;
std::vector<Parameter::TIntStresses> mIntStress;
int l1max = 0, l2max = 0, l3max = 0;
int l1dim = 1, l2dim = 1, l3dim = 1;
ImageArray cp1, cp2, cm1, cm2, sp1, sp2, sm1, sm2, sp3, sm3;
RecursionCounters Counters;

namespace {

// Lowest series order that gives a field in every layer: with one coating the sums stop
// below l1max - 1 in the coating, so an order below 2 would leave the field zero.
constexpr int kMinOrder = 2;
// Highest order the main window offers. With one coating the image amplitudes grow by about two
// decades per pass pair and cancel: above 14 the field loses its digits (order 18 is off by tens of
// per cent, order 20 by orders of magnitude), so a larger order from a project file is lowered to it.
constexpr int kMaxOrder = 14;

/// The material constants of material index i from E[i] and ny[i].
void SetMaterial(std::size_t i)
{
    const double e = E[i];
    const double v = ny[i];
    const PotentialConstants p = Potentials(e, v);
    A11[i] = p.A11;
    A13[i] = p.A13;
    A44[i] = p.A44;
    A66[i] = A44[i];
    m1[i] = p.m1;
    m2[i] = p.m2;
    G1[i] = p.G1;
    G2[i] = p.G2;
    G3[i] = std::sqrt(A44[i] / A66[i]);
    Ha[i] = (1 - v * v) / (std::numbers::pi * e);
}

}  // namespace

// Both carry the length scale squared (force over area in µm²), so the pressure is right for every ifak.
double SphereAmplitude(double F) { return 1.5 * F / (ifak2 * std::numbers::pi * ak0 * ak0 * ak0); }
double PunchAmplitude(double F) { return F / (2 * std::numbers::pi * ifak2 * ak0); }

void SetConstantsMulti(const Parameter::Paramtyp& cPar, int clay, const Parameter::MatArray& cMat,
                       const Parameter::Materialtyp3& cInd, const Parameter::DickenArray& cdi,
                       const Parameter::TIntStressArray& cIntStress, int accur)
{
    using Parameter::ContactMode;
    const bool pressureMode = ContactMode == Parameter::cmPressure;

    lay = clay;
    Fn = cPar.Fn / 1000;
    Ft = cPar.Ft / 1000;
    my = cPar.my;
    radius = cPar.radius;
    const std::size_t nMat = static_cast<std::size_t>(std::max(lay, 0)) + 1;
    mIntStress.assign(cIntStress.begin(), cIntStress.begin() + std::min(nMat, cIntStress.size()));
    mIntStress.resize(nMat);
    ak0 = cPar.ak > 1e-5 ? cPar.ak : 1;

    // Series order.
    int p = std::clamp(accur, kMinOrder, kMaxOrder);
    if (lay >= 2 && p > 9) p = 9;
    if (lay >= 3 && p > 7) p = 7;
    l1max = p;
    l1dim = p + 1;
    l2max = lay >= 2 ? p : 0;
    l2dim = l2max + 1;
    l3max = lay >= 3 ? p : 0;
    l3dim = l3max + 1;

    // Length scale.
    ifak = 1;
    if (ContactMode != Parameter::cmImpact) {
        if (radius < 0.1) ifak = 0.001;
        if (radius >= 1000) ifak = 1000;
        if (radius >= 1e6) ifak = 1e6;
        if (radius >= 1e9) ifak = 1e9;
        if (radius >= 1e12) ifak = 1e12;
        if (radius >= 1e15) ifak = 1e15;
    }
    ifak2 = ifak * ifak;
    ak0 = ak0 / ifak;

    if (pressureMode) {
        if (Parameter::spitze == 1)
            vorf = SphereAmplitude(Fn);
        else if (Parameter::spitze == 2)
            vorf = PunchAmplitude(Fn);
        if (ak0 < 0.9) {  // small contact: a length unit a thousand times finer
            ifak = ifak / 1000;
            ifak2 = ifak * ifak;
            ak0 = ak0 * 1000;
            vorf = vorf / 1000;
            if (Parameter::spitze == 2) vorf = PunchAmplitude(Fn);
        }
    }
    ak2 = ak0 * ak0;
    ak3 = ak0 * ak0 * ak0;

    for (std::vector<double>* v : {&E, &ny, &di, &A11, &A13, &A44, &A66, &m1, &m2, &G1, &G2, &G3, &Ha})
        v->assign(nMat, 0);
    for (std::size_t i = 0; i < nMat; ++i) {
        E[i] = cMat[nMat - 1 - i].E / 1000;
        ny[i] = cMat[nMat - 1 - i].n;
        di[i] = cdi[i] / ifak;
    }

    BadRatio = false;
    const double allowed = lay == 1 ? 5 : 3;
    for (std::size_t i = 0; i + 1 < nMat; ++i)
        if (E[i + 1] / E[i] > allowed || E[i] / E[i + 1] > allowed) BadRatio = true;

    h.assign(nMat + 1, 0);
    double depth = 0;
    for (std::size_t n = 1; n < nMat; ++n) {
        depth += cdi[nMat - n];
        h[n] = depth / ifak;
    }
    h[nMat] = 1e12;

    Ei = cInd.E / 1000;
    ni = cInd.n;

    for (std::size_t i = 0; i < nMat; ++i) SetMaterial(i);

    BuildImageSeries();
    PrepareField();
}

}  // namespace Multilayer
