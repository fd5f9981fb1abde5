// Closed-form field of a homogeneous half-space under the normal load of a sphere (Hertz),
// a flat punch, a cone and a point force (Boussinesq).

#include "NoLayerFields.h"

#include <algorithm>

namespace NoLayer {

namespace {

constexpr double kCut = 1e-15;  // cut-off of stresses and vertical displacements
constexpr double kCutU = 1e-9;  // cut-off of horizontal displacements, µm (times the floor unit)
constexpr double kSurf = 1e-6;  // surface threshold of most routines, µm (times the floor unit)

// Reads the stored squares, so Recompute or LWerte must have run for the current r and z; MinR
// keeps r² in step when it moves the point.
double Rho(const Ctx& c) { return std::sqrt(c.r2 + c.z2); }
double BigL(const State& s, const Ctx& c)
{
    // The difference is 0 on the surface outside the contact, where l2 = r, and rounding can push
    // it below 0. The cut-off therefore sits on the squared length: L is either exactly 0 or at
    // least 1e-4 floor units. Callers that divide by L need Div0.
    return c.l22 - c.r2 < 1e-8 * s.unit * s.unit ? 0.0 : std::sqrt(c.l22 - c.r2);
}

/// E·tanβ/(2(1−ν²)) of the cone, TPa.
double ConeK(const State& s) { return s.Es * std::tan(s.al) / (2.0 * (1.0 - s.ns * s.ns)); }

/// Radial amplitude U of the horizontal displacement (ux = U cos φ, uy = U sin φ).
double RadialU(const State& s, Ctx& c, double rMinSphere)
{
    const double F = s.Fn, E = s.Es, nu = s.ns, a = s.ak;
    Recompute(c);
    const bool surface = c.z < kSurf * s.unit;
    switch (c.spitze) {
    case Tensoria::Sphere:
        if (surface) {
            double e = 1.0;
            // e is the share of the Hertz load inside radius r, 1 − (1 − r²/a²)^(3/2); at r = a/2
            // it is 1 − 0.75^1.5 ≈ 0.35. Outside the contact it stays 1, which leaves the point
            // force's value.
            if (c.r < a) {
                const double q = 1.0 - c.r2 / s.ak2;
                e = 1.0 - q * Sqrt0(q);
            }
            // Only now may r be raised: e was taken at the true radius, so at r = 0 it is 0 and
            // the quotient below gives 0 instead of 0/0.
            MinR(c, 1e-6 * s.unit);
            return -F * (1 + nu) * (1 - 2 * nu) / (2 * pi * E * c.r) * e;
        }
        // The caller sets this limit: uun_r passes 1e-9 and uun_i 1e-6 floor units, so at r = 1e-8
        // units the first still evaluates the formula while the second returns 0. It also keeps r
        // = 0 out of the divisions below.
        if (c.r < rMinSphere) return 0.0;
        LWerte(s, c);
        CapL1(c);
        {
            const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2);
            return 3 * F * (1 + nu) / (4 * pi * E * s.ak3) * c.r *
                   (2 * (1 - nu) * c.z * th - c.z * a * S2 / c.l22 -
                    (1 - 2 * nu) * (2 * s.ak3 + (3 * c.r2 - 2 * s.ak2 - c.l12) * S1) / (3 * c.r2));
        }
    case Tensoria::Punch:
        if (surface) {
            if (c.r <= a) {
                if (c.r < 1e-6 * s.unit) return 0.0;
                // At r = 0.6a the root is 0.8a and A = 1/3. Within 1e-10 units of the edge the
                // root is dropped, so A runs into a/r, the factor that holds outside the contact.
                const double A = std::fabs(c.r - a) < 1e-10 * s.unit ? a / c.r : (a - Sqrt0(s.ak2 - c.r2)) / c.r;
                return -(1 - 2 * nu) * (1 + nu) * F / (2 * pi * E * a) * A;
            }
            return -(1 - 2 * nu) * (1 + nu) * F / (2 * pi * E * c.r);
        }
        LWerte(s, c);
        if (c.r < 1e-6 * s.unit) return 0.0;
        {
            const double S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2), D = c.l22 - c.l12;
            return F * (1 + nu) / (2 * pi * E * a) * (-(1 - 2 * nu) * (a - S1) / c.r + c.z * c.l1 * S2 / (c.l2 * D));
        }
    case Tensoria::Cone: {
        // The cone's formulas divide by r, and the surface one takes its logarithm, so the minimum
        // radius comes before both branches and before LWerte, whose lengths must belong to the
        // moved point.
        MinR(c, 0.001 * s.unit);
        const double T = std::tan(s.al), k = -T * (1 - 2 * nu) / (2 * (1 - nu));
        if (surface) {
            if (c.r < a) {
                const double h = Sqrt0(s.ak2 - c.r2);
                // The two logarithms together are r/2·arcosh(a/r). At r = a they cancel and h is
                // 0, which leaves a²/(2r), the value returned outside the contact.
                return k *
                       (-a * h / (2 * c.r) + c.r / 2 * std::log(a + h) - c.r / 2 * std::log(c.r) + s.ak2 / (2 * c.r));
            }
            return k * s.ak2 / (2 * c.r);
        }
        LWerte(s, c);
        const double rho = Rho(c), L = BigL(s, c), S2 = Sqrt0(c.l22 - s.ak2);
        return -T / (2 * (1 - nu)) *
               ((1 - 2 * nu) * ((c.r * c.l2 - 2 * a * c.l1) * L / (2 * c.r2) + c.r / 2 * std::log(c.l2 + L) -
                                c.z * rho / (2 * c.r) - c.r / 2 * std::log(c.z + rho) + s.ak2 / (2 * c.r)) +
                c.z / c.r * (S2 - rho));
    }
    case Tensoria::PointForce: {
        if (surface) return -F * (1 + nu) * (1 - 2 * nu) / (2 * pi * E * c.r);
        const double rho = Rho(c);
        // The second term is (1 − z/ρ)/r rewritten as r/(ρ(ρ + z)). Below the load it goes to 0 on
        // the axis without dividing by r or subtracting nearly equal numbers.
        return F * (1 + nu) / (2 * pi * E) *
               (c.r * c.z / (rho * rho * rho) - (1 - 2 * nu) * c.r / (rho * rho + c.z * rho));
    }
    default: return 0.0;
    }
}

/// Σ2 amplitude G of the normal load (Re Σ2 = G cos 2φ, Im Σ2 = G sin 2φ), TPa.
double Sigma2Amp(const State& s, Ctx& c, bool imaginary)
{
    const double F = s.Fn, nu = s.ns, a = s.ak;
    Recompute(c);
    const bool surface = c.z < kSurf * s.unit;
    switch (c.spitze) {
    case Tensoria::Sphere: {
        // Near the axis the sphere's bracket is a small difference of terms close to 2a³ and is
        // then divided by r², so r gets a minimum that grows with the load. At r = 0 a load of 500
        // N gives 1e-4 floor units and 5000 N gives 0.001; above 1e6 N it is 0.003.
        auto minRadius = [&] {
            if (c.r >= 0.003 * s.unit) return;
            if (F > 1e6) {
                c.r = 0.003 * s.unit;
                c.r2 = c.r * c.r;
            } else if (F > 1000) {
                MinR(c, 0.001 * s.unit);
            } else {
                MinR(c, 1e-4 * s.unit);
            }
        };
        if (surface) {
            double g = 1.0;
            // g is taken before minRadius moves the point, so it belongs to the true radius. At r
            // = 0.6a it is (2 − 2.36·0.8)/2 = 0.056, and at r = a it reaches 1, the value used
            // outside.
            if (c.r < a) g = (2 * s.ak3 - (c.r2 + 2 * s.ak2) * Sqrt0(s.ak2 - c.r2)) / (2 * s.ak3);
            minRadius();
            return F * (1 - 2 * nu) / (pi * c.r2) * g;
        }
        minRadius();
        LWerte(s, c);
        const double S1 = Sqrt0(s.ak2 - c.l12), S3 = Sqrt0(c.r2 - c.l12), D = c.l22 - c.l12;
        return F / (2 * pi * s.ak3 * c.r2) *
               (-3 * c.z * c.l1 * c.l12 * S3 / D + (1 - 2 * nu) * (2 * s.ak3 - (c.l12 + 2 * s.ak2) * S1));
    }
    case Tensoria::Punch: {
        if (surface) {
            if (c.r <= a) {
                if (!imaginary) MinR(c, 1e-6 * s.unit);
                const double h = Sqrt0(s.ak2 - c.r2);
                const double edge = (imaginary && c.r <= 1e-6 * s.unit) ? 0.0 : 2 * (a - h) / c.r2;
                return -F * (1 - 2 * nu) / (2 * pi * a) * (1 / h - edge);
            }
            return F * (1 - 2 * nu) / (pi * c.r2);
        }
        MinR(c, 1e-6 * s.unit);
        LWerte(s, c);
        const double S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2), D = c.l22 - c.l12;
        return F / (2 * pi * a) *
               ((2 * nu - 1) * (S1 / D - 2 * (a - S1) / c.r2) -
                a * c.z * S2 * (2 * c.l12 * c.l12 + c.r2 * (c.l12 + 3 * c.l22 - 6 * s.ak2)) / (c.l22 * D * D * D));
    }
    case Tensoria::Cone: {
        const double K = ConeK(s);
        if (surface) {
            // At the edge the root is 0 and the expression becomes K(1 − 2ν)a²/r², so the two
            // surface branches join without a step.
            if (c.r < a) return -K * (1 - 2 * nu) * (a * Sqrt0(s.ak2 - c.r2) - s.ak2) / c.r2;
            return K * (1 - 2 * nu) * s.ak2 / c.r2;
        }
        LWerte(s, c);
        const double rho = Rho(c), S1 = Sqrt0(s.ak2 - c.l12), D = c.l22 - c.l12;
        return -K * ((1 - 2 * nu) * ((2 * s.ak2 - c.l22) * S1 / (a * c.r2) + c.z * rho / c.r2 - s.ak2 / c.r2) +
                     Div0(c.z2 * a * (c.r2 + 2 * c.l12 - 2 * c.l22), c.r2 * S1 * D) +
                     c.z * (c.r2 + 2 * c.z2) / (c.r2 * rho));
    }
    // The point force ends here with 0; xxn, yyn and tau_xyn build its in-plane stresses from
    // sigma_r and sigma_f instead.
    default: return 0.0;
    }
}

/// Vertical shear amplitude K (τxz = K cos φ, τyz = K sin φ), TPa.
double ShearAmp(const State& s, Ctx& c)
{
    const double F = s.Fn, a = s.ak;
    Recompute(c);
    // A purely normal load leaves the surface free of shear, inside the contact as well as
    // outside, so the amplitude is 0 there for each tip.
    if (c.z < kSurf * s.unit) return 0.0;
    switch (c.spitze) {
    case Tensoria::Sphere: {
        MinR(c, 1e-6 * s.unit);
        // The larger of the two minimum radii wins: with a floor unit of 1 µm and s.radius = 50
        // µm, r is at least 5e-5 µm. Both must come before LWerte so that l1 and l2 fit the moved
        // radius.
        MinR(c, s.radius * 1e-6);
        LWerte(s, c);
        const double D = c.l22 - c.l12;
        return -3 * F / (2 * pi * s.ak3) * c.z * s.ak2 * c.l1 * BigL(s, c) / (c.l22 * D);
    }
    case Tensoria::Punch: {
        LWerte(s, c);
        const double S1 = Sqrt0(s.ak2 - c.l12), D = c.l22 - c.l12;
        // r is a factor here and D is a² + z² on the axis, so the punch gives 0 at r = 0 without a
        // minimum radius.
        return -F / (2 * pi * a) * c.z * c.r * S1 * (3 * c.l22 + c.l12 - 4 * s.ak2) / (D * D * D);
    }
    case Tensoria::Cone: {
        LWerte(s, c);
        const double D = c.l22 - c.l12;
        return -ConeK(s) / c.r * (c.z * c.l2 * BigL(s, c) / D - c.z2 / Rho(c));
    }
    case Tensoria::PointForce: {
        const double rho = Rho(c);
        return -3 * F * c.r * c.z2 / (2 * pi * rho * rho * rho * rho * rho);
    }
    default: return 0.0;
    }
}

}  // namespace

// Sets l1 and l2, half the difference and half the sum of the point's distances A and B to the far
// and near edge of the contact, with their squares and r², z². For a = 5.5, r = 10.5, z = 12: A =
// 20, B = 13, so l2 = 16.5 and l1 = 3.5. Their product is r·a, which gives the form used for l1.
// Call it again after each move of r or z.
void LWerte(const State& s, Ctx& c)
{
    const double a = s.ak;
    c.r2 = c.r * c.r;
    c.z2 = c.z * c.z;
    // The key holds r and z but not a, so a Ctx has to stay with one contact radius or have lr and
    // lz reset. A routine that moves the point misses the cache and gets fresh lengths.
    if (c.r == c.lr && c.z == c.lz) {  // the components of one point share r and z
        c.l1 = c.ll1;
        c.l2 = c.ll2;
    } else if (c.z < 1e-16 * s.unit) {
        // On the surface A + B is 2·max(r, a), so the lengths are known exactly and differences
        // such as a² − l1² come out as a true 0 outside the contact.
        c.l1 = std::min(c.r, a);
        c.l2 = std::max(c.r, a);
    } else {
        const double A = std::sqrt((c.r + a) * (c.r + a) + c.z2);
        const double B = std::sqrt((c.r - a) * (c.r - a) + c.z2);
        c.l2 = 0.5 * (A + B);
        c.l1 = 2.0 * c.r * a / (A + B);  // (A − B)/2 without cancellation
    }
    c.lr = c.r;
    c.lz = c.z;
    // The cache keeps l1 as computed here. CapL1 later changes only c.l1, so the next routine at
    // this point starts from the uncapped value.
    c.ll1 = c.l1;
    c.ll2 = c.l2;
    c.l12 = c.l1 * c.l1;
    c.l22 = c.l2 * c.l2;
}

double wwn(const State& s, Ctx& c)
{
    const double F = s.Fn, E = s.Es, nu = s.ns, a = s.ak;
    Recompute(c);
    const bool surface = c.z < kSurf * s.unit;
    double w = 0.0;
    switch (c.spitze) {
    case Tensoria::Sphere:
        if (surface) {
            // The displacement is 2ka² at the centre and ka² at the edge; there the outer formula
            // gives k·2/π·a²·π/2, the same value.
            const double k = 3 * F * (1 - nu * nu) / (8 * E * s.ak3);
            if (c.r <= a)
                w = k * (2 * s.ak2 - c.r2);
            else
                w = k * 2 / pi * ((2 * s.ak2 - c.r2) * Asin1(a / c.r) + a * Sqrt0(c.r2 - s.ak2));
        } else {
            MinR(c, 1e-6 * s.unit);
            LWerte(s, c);
            CapL1(c);
            const double ratio = c.l1 / c.r;
            const double e = ratio < 1e-5 ? 0.0 : (2 * (1 - nu) * (2 * s.ak2 - c.r2) - 4 * nu * c.z2) * Asin1(ratio);
            const double S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2);
            w = 3 * F * (1 + nu) / (8 * pi * E * s.ak3) *
                (e + 4 * c.z * S1 + 2 * (1 - nu) * (3 * c.l12 - 2 * s.ak2) * S2 / a);
        }
        break;
    case Tensoria::Punch:
        if (surface) {
            // The flat face sinks evenly, so w does not depend on r inside the contact. At r = a
            // the arc sine is π/2 and the outer formula gives the same value.
            w = c.r <= a ? F * (1 - nu * nu) / (2 * E * a) : F * (1 - nu * nu) / (pi * E * a) * Asin1(a / c.r);
        } else {
            LWerte(s, c);
            const double S1 = Sqrt0(s.ak2 - c.l12), D = c.l22 - c.l12;
            w = F * (1 - nu * nu) / (pi * E * a) * (Asin1(a / c.l2) + c.z * S1 / (2 * (1 - nu) * D));
        }
        break;
    case Tensoria::Cone: {
        const double T = std::tan(s.al);
        // Below the surface the formula needs l1/r, which is 0/0 on the axis. CapL1 is not needed
        // here because Asin1 limits the ratio itself.
        MinR(c, 1e-6 * s.unit);
        if (surface) {
            w = c.r <= a ? T * (pi * a / 2 - c.r) : T * (a * Asin1(a / c.r) + Sqrt0(c.r2 - s.ak2) - c.r);
        } else {
            LWerte(s, c);
            const double rho = Rho(c), L = BigL(s, c), S2 = Sqrt0(c.l22 - s.ak2);
            w = T * (a * Asin1(c.l1 / c.r) + S2 - rho -
                     c.z * (1 - 2 * nu) / (2 * (1 - nu)) * (std::log(c.l2 + L) - std::log(c.z + rho)));
        }
        break;
    }
    case Tensoria::PointForce:
        if (surface) {
            w = F * (1 - nu * nu) / (pi * E * c.r);
        } else {
            const double rho = Rho(c);
            w = F * (1 + nu) / (2 * pi * E) * (c.z2 / (rho * rho * rho) + 2 * (1 - nu) / rho);
        }
        break;
    default: break;
    }
    return Cut(w, kCut);
}

// The cut-off acts on the projected component, so the rounding residue of cos φ at 90° is cleared
// to an exact 0.
double uun_r(const State& s, Ctx& c) { return Cut(RadialU(s, c, 1e-9 * s.unit) * std::cos(c.f), kCutU * s.unit); }

double uun_i(const State& s, Ctx& c) { return Cut(RadialU(s, c, 1e-6 * s.unit) * std::sin(c.f), kCutU * s.unit); }

// The sum σxx + σyy in TPa, which xxn and yyn combine with Re Σ2. On the surface outside the
// contact v stays 0, since radial and hoop stress cancel there. At the centre of a sphere's
// contact with ν = 0.3 it is −1.6 times the peak pressure 3F/(2πa²), so each of the two stresses
// is −0.8 times it.
double sig1n(const State& s, Ctx& c)
{
    const double F = s.Fn, nu = s.ns, a = s.ak;
    Recompute(c);
    double v = 0.0;
    switch (c.spitze) {
    case Tensoria::Sphere:
        // This surface limit is a hundred times smaller than kSurf. Between the two depths Σ1
        // comes from the interior formula while Sigma2Amp still takes its surface branch.
        if (c.z < 1e-8 * s.unit) {
            if (c.r < a) v = -3 * F * (1 + 2 * nu) / (2 * pi * s.ak3) * Sqrt0(s.ak2 - c.r2);
        } else {
            MinR(c, 1e-6 * s.unit);
            LWerte(s, c);
            CapL1(c);
            const double th = Asin1(c.l1 / c.r), S1 = Sqrt0(s.ak2 - c.l12), S2 = Sqrt0(c.l22 - s.ak2);
            const double D = c.l22 - c.l12;
            v = 3 * F / (2 * pi * s.ak3) * (2 * (1 + nu) * c.z * th - (1 + 2 * nu) * S1 - c.z * a * S2 / D);
        }
        break;
    case Tensoria::Punch:
        if (c.z < kSurf * s.unit) {
            if (c.r <= a) v = -F * (1 + 2 * nu) / (2 * pi * a * Sqrt0(s.ak2 - c.r2));
        } else {
            LWerte(s, c);
            const double S1 = Sqrt0(s.ak2 - c.l12), D = c.l22 - c.l12;
            v = -F / (2 * pi * a) *
                ((1 + 2 * nu) * S1 / D +
                 Div0(c.z2 * (c.l12 * c.l12 - s.ak2 * (2 * s.ak2 - c.r2 + 2 * c.z2)), S1 * D * D * D));
        }
        break;
    case Tensoria::Cone: {
        const double K = ConeK(s);
        if (c.z < 1e-8 * s.unit) {
            if (c.r < a) v = -K * (1 + 2 * nu) * (std::log(a + Sqrt0(s.ak2 - c.r2)) - std::log(c.r));
        } else {
            LWerte(s, c);
            const double rho = Rho(c), L = BigL(s, c), S2 = Sqrt0(c.l22 - s.ak2), D = c.l22 - c.l12;
            v = -K * ((1 + 2 * nu) * (std::log(c.l2 + L) - std::log(c.z + rho)) + c.z * (S2 / D - 1 / rho));
        }
        break;
    }
    default: break;
    }
    return Cut(v, kCut);
}

double sig2n_r(const State& s, Ctx& c) { return Cut(Sigma2Amp(s, c, false) * std::cos(2 * c.f), kCut); }
double sig2n_i(const State& s, Ctx& c) { return Cut(Sigma2Amp(s, c, true) * std::sin(2 * c.f), kCut); }

double zzn(const State& s, Ctx& c)
{
    const double F = s.Fn, a = s.ak;
    Recompute(c);
    const bool surface = c.z < kSurf * s.unit;
    double v = 0.0;
    switch (c.spitze) {
    case Tensoria::Sphere:
        if (surface) {
            if (c.r < a) v = -3 * F / (2 * pi * s.ak3) * Sqrt0(s.ak2 - c.r2);
        } else {
            // Here A is the near-edge distance and B the far one, the reverse of LWerte. (A −
            // B)²/4 is l1² and A·B is l2² − l1², so the stress is −3F/(2πa³)·(a² − l1²)^(3/2)/(l2²
            // − l1²). Nothing divides by r, so the point is not moved; on the axis it gives
            // −3F/(2π(a² + z²)).
            const double sa = (c.r - a) * (c.r - a) + c.z2, sb = (c.r + a) * (c.r + a) + c.z2;
            const double u2 = s.unit * s.unit;
            const double A = std::fabs(sa) < 1e-16 * u2 ? 0.0 : std::sqrt(sa);
            const double B = std::fabs(sb) < 1e-16 * u2 ? 0.0 : std::sqrt(sb);
            const double q = s.ak2 - (A - B) * (A - B) / 4;
            const double cc = std::fabs(q) < 1e-8 * u2 || q < 0 ? 0.0 : q * std::sqrt(q);
            v = -3 * F / (2 * pi * s.ak3) * Div0(cc, A * B);
        }
        break;
    case Tensoria::Punch:
        if (surface) {
            // The strict comparison keeps r = a, where the root vanishes, out of the division; the
            // edge and the free surface beyond it read 0.
            if (c.r < a) v = -F / (2 * pi * s.ak2 * Sqrt0(1 - c.r2 / s.ak2));
        } else {
            LWerte(s, c);
            const double S1 = Sqrt0(s.ak2 - c.l12), D = c.l22 - c.l12;
            v = F / (2 * pi * a) *
                (-S1 / D + Div0(c.z2 * (c.l12 * c.l12 + s.ak2 * (c.r2 - 2 * s.ak2 - 2 * c.z2)), S1 * D * D * D));
        }
        break;
    case Tensoria::Cone:
        if (surface) {
            if (c.r < a) v = -ConeK(s) * (std::log(a + Sqrt0(s.ak2 - c.r2)) - std::log(c.r));
        } else {
            LWerte(s, c);
            const double rho = Rho(c), L = BigL(s, c), D = c.l22 - c.l12;
            // Just below the surface outside the contact L is 0 and the term z²·l2/(L·D) tends to 0.
            v = -ConeK(s) * (std::log(c.l2 + L) - std::log(c.z + rho) - Div0(c.z2 * c.l2, L * D) + c.z / rho);
        }
        break;
    case Tensoria::PointForce:
        if (!surface) {
            const double rho = Rho(c);
            v = -3 * F * c.z2 * c.z / (2 * pi * rho * rho * rho * rho * rho);
        }
        break;
    default: break;
    }
    // The cut-off is applied in TPa, before the conversion, so the smallest nonzero result is
    // about 1e-12 GPa.
    return Cut(v, kCut) * 1000.0;
}

double taun_r(const State& s, Ctx& c) { return Cut(ShearAmp(s, c) * std::cos(c.f), kCut) * 1000.0; }
double taun_i(const State& s, Ctx& c) { return Cut(ShearAmp(s, c) * std::sin(c.f), kCut) * 1000.0; }

// Radial stress of the point force in TPa, 0 for the other tips. The surface branch is the z = 0
// limit of the interior form, in which ρ(ρ + z) becomes r².
double sigma_r(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::PointForce) return 0.0;
    const double F = s.Fn, nu = s.ns;
    Recompute(c);
    if (c.z < kSurf * s.unit) return Cut(F * (1 - 2 * nu) / (2 * pi * c.r2), kCut);
    const double rho = Rho(c);
    // 1/r² − z/(r²ρ) = 1/(ρ(ρ + z)), free of cancellation near the axis.
    return Cut(F / (2 * pi) * ((1 - 2 * nu) / (rho * (rho + c.z)) - 3 * c.r2 * c.z / (rho * rho * rho * rho * rho)),
               kCut);
}

// Hoop stress of the point force in TPa. On the surface it is the exact opposite of sigma_r. On
// the axis below the load both equal F(1 − 2ν)/(4πz²), so xxn and yyn do not depend on the azimuth
// there.
double sigma_f(const State& s, Ctx& c)
{
    if (c.spitze != Tensoria::PointForce) return 0.0;
    const double F = s.Fn, nu = s.ns;
    Recompute(c);
    if (c.z < kSurf * s.unit) return Cut(-F * (1 - 2 * nu) / (2 * pi * c.r2), kCut);
    const double rho = Rho(c);
    return Cut(F * (1 - 2 * nu) / (2 * pi) * (-1 / (rho * (rho + c.z)) + c.z / (rho * rho * rho)), kCut);
}

double xxn(const State& s, Ctx& c)
{
    if (c.spitze == Tensoria::PointForce) {
        const double sr = sigma_r(s, c), sf = sigma_f(s, c), co = std::cos(c.f), si = std::sin(c.f);
        return (sr * co * co + sf * si * si) * 1000.0;
    }
    // sig1n runs in its own statement because C++ leaves the order of operands in a sum open and
    // both routines may move r. For a sphere below the surface at r = 0, sig1n raises r to 1e-6
    // floor units and sig2n_r then raises it further from there.
    const double s1 = sig1n(s, c);
    return (s1 + sig2n_r(s, c)) / 2 * 1000.0;
}

double yyn(const State& s, Ctx& c)
{
    if (c.spitze == Tensoria::PointForce) {
        const double sr = sigma_r(s, c), sf = sigma_f(s, c), co = std::cos(c.f), si = std::sin(c.f);
        return (sr * si * si + sf * co * co) * 1000.0;
    }
    // The same order as in xxn, so both see the same moved point and their sum is Σ1, their
    // difference Re Σ2, apart from rounding.
    const double s1 = sig1n(s, c);
    return (s1 - sig2n_r(s, c)) / 2 * 1000.0;
}

double tau_xyn(const State& s, Ctx& c)
{
    if (c.spitze == Tensoria::PointForce) {
        const double sr = sigma_r(s, c), sf = sigma_f(s, c);
        return (sr - sf) * std::sin(c.f) * std::cos(c.f) * 1000.0;
    }
    // Only Σ2 enters the in-plane shear, so sig1n is not called and Sigma2Amp starts from the
    // caller's own point.
    return sig2n_i(s, c) / 2 * 1000.0;
}

}  // namespace NoLayer
