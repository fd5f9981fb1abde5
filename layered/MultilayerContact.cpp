// Contact radius of a sphere or punch on the coated half-space, indentation depths and impact.

#include "MultilayerContact.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "MultilayerField.h"
#include "MultilayerSetup.h"

namespace Multilayer {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Trial radii of one stepped search. A search from a sound start needs a few dozen; the cap only
// stops a start far off (the step is a tenth of the start radius) or a residual that never settles.
constexpr int kMaxTrials = 5000;

bool Positive(double v) { return std::isfinite(v) && v > 0; }

bool SetUp() { return lay >= 1 && lay <= 3 && E.size() > std::size_t(lay) && h.size() > std::size_t(lay) + 1; }

// Vertical surface displacement (solver length) at radius r, depth z, azimuth 0 for the contact state held.
double W(double r, double z, bool tangential)
{
    FieldContext c;
    SetPoint(c, r, z, 0);
    return tangential ? ww(c) + wwt(c) : ww(c);
}

// Start modulus and Poisson ratio: the substrate's under an indenter much larger than the coatings,
// otherwise the thickness-weighted means of the coatings.
void StartModulus(double& E1, double& ny1)
{
    if (radius / ifak > 100 * h[lay]) {
        E1 = E[lay];
        ny1 = ny[lay];
        return;
    }
    E1 = ny1 = 0;
    for (int k = 0; k < lay; ++k) {
        E1 += E[k] * (h[k + 1] - h[k]);
        ny1 += ny[k] * (h[k + 1] - h[k]);
    }
    E1 /= h[lay];
    ny1 /= h[lay];
}

void SetContact(double a)
{
    ak0 = a;
    ak2 = a * a;
    ak3 = ak2 * a;
    vorf = SphereAmplitude(Fn);
}

// Residual of the sphere's contact condition at the trial radius held in ak0.
double Residual()
{
    const double wi0 = 0.75 * (Fn / ifak2) / ak0 * (1 - ni * ni) / Ei;
    const double w0 = W(1e-5, 1e-5, false);
    const double wa = W(ak0, 1e-5, false);
    return (w0 + wi0) - ak0 * ak0 / (2 * radius / ifak) - wi0 / 2 - wa;
}

// Stepped search of the sphere's contact radius from a0 (solver length). False at the trial cap.
bool SearchSphere(double a0, double vz)
{
    SetContact(a0);
    double dak = a0 / 10;
    double diffa = Residual();
    SetContact(ak0 + vz * dak);
    double diffn = Residual();
    if (std::fabs(diffn) > std::fabs(diffa)) vz = -vz;
    if (std::fabs(diffn) <= 1e-10) return true;
    for (int trial = 0; trial < kMaxTrials; ++trial) {
        diffa = diffn;
        SetContact(ak0 + vz * dak);
        diffn = Residual();
        if (!std::isfinite(diffn)) return false;
        if (std::fabs(diffn) > std::fabs(diffa) || ak0 + vz * dak < 0) {
            vz = -vz;
            dak /= 10;
            if (dak / ak0 < 1e-5) {
                SetContact(ak0 + 10 * vz * dak);
                return true;
            }
        }
    }
    return false;
}

// One finer length unit when the contact is below 0.9 of the current one.
void RefineScale(bool punch)
{
    if (!(ak0 < 0.9)) return;
    ifak /= 1000;
    ifak2 = ifak * ifak;
    for (double& d : di) d *= 1000;
    double depth = 0;
    for (int n = 1; n <= lay; ++n) {
        depth += di[lay + 1 - n];
        h[n] = depth;
    }
    ak0 *= 1000;
    vorf = punch ? PunchAmplitude(Fn) : vorf / 1000;
}

}  // namespace

double GetAkMulti(double cFn, double cradius, double start, int* status)
{
    const auto done = [status](int s, double v) {
        if (status) *status = s;
        return v;
    };
    const std::uint8_t tip = Parameter::spitze;
    if (!SetUp() || ((tip == 1 || tip == 2) && (!Positive(cFn) || !Positive(cradius)))) return done(csBadInput, NaN);
    if (!std::isfinite(start)) start = 0;
    const double saved[6] = {ak0, ak2, ak3, vorf, Fn, radius};
    Fn = cFn / 1000;
    radius = cradius;
    if (tip == 1) {
        double E1, ny1;
        StartModulus(E1, ny1);
        const double Er = 1 / ((1 - ny1 * ny1) / E1 + (1 - ni * ni) / Ei);
        const double hertz = std::cbrt(0.75 * (Fn / ifak2) * (radius / ifak) / Er);
        const double vz = E1 > E[lay] && start < 1e-8 ? -1.0 : 1.0;
        bool ok = Positive(hertz);
        if (ok) ok = SearchSphere(start < 1e-6 ? hertz : start / ifak, vz);
        // A start radius far from the answer exhausts the steps of a tenth of it: once more from Hertz.
        if (!ok && start >= 1e-6 && Positive(hertz)) ok = SearchSphere(hertz, E1 > E[lay] ? -1.0 : 1.0);
        if (!ok || !Positive(ak0)) {
            ak0 = saved[0], ak2 = saved[1], ak3 = saved[2], vorf = saved[3], Fn = saved[4], radius = saved[5];
            return done(csNoConvergence, NaN);
        }
    } else if (tip == 2) {
        ak0 = radius / ifak;
        vorf = PunchAmplitude(Fn);
    }
    RefineScale(tip == 2);
    ak2 = ak0 * ak0;
    ak3 = ak2 * ak0;
    return done(csOk, ak0 * ifak);
}

void GetDepthMulti(double& wwi0, double& ww0, double& wwa)
{
    if (!SetUp() || !Positive(ak0)) return;
    const bool tangential = std::fabs(Ft) >= 1e-8;
    // Along azimuth 0, the direction of the tangential force.
    wwa = W(ak0, 1e-5, tangential) * ifak;
    if (!tangential) {
        ww0 = W(1e-5, 1e-5, false) * ifak;
    } else {
        double w = W(1e-5, 1e-5, true);
        const double nu = ny[lay];
        const double P = 0.2965 - 0.38657 * nu + 0.56737 * nu * nu - 1.960179 * nu * nu * nu;
        const double g = my <= 1 ? my : std::sqrt(my);
        double r = ak0 * P * g;
        if (!(r >= 1e-5 / ifak)) r = 1e-5 / ifak;
        if (r > 1e-5 / ifak + 0.002 / ifak) r -= 0.002 / ifak;
        double previous;
        for (int k = 0; k <= 200; ++k) {  // at most ~100 steps of a/100 to the edge
            previous = w;
            r += ak0 / 100;
            w = W(r, 1e-5, true);
            if (previous > w || r > ak0) break;
        }
        for (int k = 0; k <= 2000; ++k) {  // at most ~1000 steps of a/1000 back to the axis
            previous = w;
            r -= ak0 / 1000;
            w = W(r, 1e-5, true);
            if (previous > w || r < 1e-4 / ifak) break;
        }
        ww0 = w * ifak;
    }
    const std::uint8_t tip = Parameter::spitze;
    if (tip == 1) wwi0 = 0.75 * Fn / (ak0 * ifak) * (1 - ni * ni) / Ei;
    if (tip == 2) wwi0 = Fn / (2 * ak0 * ifak) * (1 - ni * ni) / Ei;
}

int GetAkImpact(Parameter::Paramtyp& cPar, const ContactProgress& progress)
{
    if (!SetUp() || !Positive(cPar.Ui) || !Positive(radius)) return csBadInput;
    double E1, ny1;
    StartModulus(E1, ny1);
    // Work in µJ (N·µm) against the energy in mJ; start at the Hertz radius of the elastic impact.
    const double U = 1000 * cPar.Ui;
    const double Estar = 1 / ((1 - ny1 * ny1) / (E1 * 1000) + (1 - ni * ni) / (Ei * 1000));  // GPa
    const double a0 = std::pow(1.875 * cPar.Ui * 1e6 * radius * radius / Estar, 0.2);
    if (!Positive(a0)) return csBadInput;
    double dak = a0 / 10, aa = a0;
    int trials = 0;
    const SurfaceTerms terms = PrepareSurfaceTerms();
    const auto D = [&](double a) {
        ++trials;
        if (progress && !progress(trials)) throw csCancelled;
        return U - ImpactWork(a, terms);
    };
    try {
        double diffa = D(aa);
        aa = a0 + dak;
        double diffn = D(aa);
        double vz = std::fabs(diffn) > std::fabs(diffa) ? -1.0 : 1.0;
        if (std::fabs(diffn) > 1e-10) {
            bool converged = false;
            for (int trial = 0; trial < kMaxTrials && !converged; ++trial) {
                diffa = diffn;
                aa += vz * dak;
                diffn = D(aa);
                if (!std::isfinite(diffn)) return csNoConvergence;
                if (std::fabs(diffn) > std::fabs(diffa) || aa + vz * dak < 0) {
                    vz = -vz;
                    dak /= 10;
                    converged = dak / aa < 1e-5;
                }
            }
            if (!converged) return csNoConvergence;
        }
    } catch (ContactStatus s) {
        return s;
    }
    const SurfaceCompliance c = Compliances(aa, terms);
    const double p = aa * aa * (0.5 / radius) / (c.wg0 - c.wga);  // N
    if (!Positive(aa) || !Positive(p)) return csNoConvergence;
    cPar.ak = aa;
    cPar.Fn = 1000 * p;
    cPar.pm = cPar.Fn / (pi * aa * aa);
    cPar.pmax = 1.5 * cPar.pm;
    Fn = p;
    SetContact(aa / ifak);
    return csOk;
}

}  // namespace Multilayer
