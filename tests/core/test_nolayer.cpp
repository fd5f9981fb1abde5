// Homogeneous half-space solver: contact radius, depths, impact, closed-form Hertz and
// Hamilton values, derived quantities, guards and concurrent evaluation.

#include "NoLayer.h"
#include "StressTensor.h"
#include "core/support/HalfSpaceReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

using std::numbers::pi;
constexpr double kEs = 210.0, kNs = 0.3, kEi = 1141.0, kNi = 0.07;  // steel on diamond, GPa

/// E* = 1/((1−ν1²)/E1 + (1−ν2²)/E2), Johnson (4.22).
double Estar(double E1, double n1, double E2, double n2) { return 1 / ((1 - n1 * n1) / E1 + (1 - n2 * n2) / E2); }

Parameter::Paramtyp Load(double Fn, double radius, double ak = 0, double Ft = 0, double my = 0, double winkel = 70)
{
    Parameter::Paramtyp p;
    p.Fn = Fn;
    p.radius = radius;
    p.ak = ak;
    p.Ft = Ft;
    p.my = my;
    p.winkel = winkel;
    return p;
}

void NoIntrinsicStress()
{
    Parameter::IntStress.clear();
    Parameter::MaxIntStressDepth = 0;
}

/// Sets up a load case and finds the contact radius for the tip.
double Contact(std::uint8_t tip, const Parameter::Paramtyp& p, double Es = kEs, double Ei = kEi)
{
    NoLayer::SetConstantsNL(p, Es, Ei, kNs, kNi);
    return NoLayer::GetAkNL(tip, p.Fn, p.radius);
}

double Value(std::uint8_t tip, int sel, double r, double z, double f = 0, bool subtract = false)
{
    return NoLayer::GetValueNL(tip, static_cast<std::uint8_t>(sel), r, z, f, subtract);
}

StressTensor::Tensor Components(std::uint8_t tip, double r, double z, double f)
{
    return {Value(tip, 1, r, z, f), Value(tip, 2, r, z, f), Value(tip, 3, r, z, f),
            Value(tip, 4, r, z, f), Value(tip, 5, r, z, f), Value(tip, 6, r, z, f)};
}

/// Eigenvalues of a symmetric 3×3 matrix by the trigonometric solution of the characteristic
/// cubic (O. K. Smith, 1961) in extended precision, largest first.
void ReferencePrincipal(const StressTensor::Tensor& t, double s[3])
{
    using LD = long double;
    const LD q = (LD(t.xx) + t.yy + t.zz) / 3;
    const LD p1 = LD(t.xy) * t.xy + LD(t.xz) * t.xz + LD(t.yz) * t.yz;
    const LD dx = t.xx - q, dy = t.yy - q, dz = t.zz - q;
    const LD p2 = dx * dx + dy * dy + dz * dz + 2 * p1;
    if (p2 == 0) {
        s[0] = s[1] = s[2] = double(q);
        return;
    }
    const LD p = std::sqrt(p2 / 6);
    const LD bxx = dx / p, byy = dy / p, bzz = dz / p, bxy = t.xy / p, bxz = t.xz / p, byz = t.yz / p;
    LD r = (bxx * (byy * bzz - byz * byz) - bxy * (bxy * bzz - byz * bxz) + bxz * (bxy * byz - byy * bxz)) / 2;
    r = std::clamp(r, LD(-1), LD(1));
    const LD phi = std::acos(r) / 3;
    const LD e1 = q + 2 * p * std::cos(phi), e3 = q + 2 * p * std::cos(phi + 2 * std::numbers::pi_v<LD> / 3);
    s[0] = double(e1);
    s[2] = double(e3);
    s[1] = double(3 * q - e1 - e3);
}

}  // namespace

// A constant outside the range is never replaced by another material: the set-up reports it and
// finds no contact or impact; at the range's ends the constants are taken as given.
TEST(NoLayerSetUp, ElasticConstantsOutsideTheRangeAreRefused)
{
    NoIntrinsicStress();
    struct Case {
        double Es, Ei, ns, ni;
        bool taken;
    } cases[] = {
        {0, 1141, 0.3, 0.07, false},          // zero half-space modulus (200 GPa before)
        {0.0005, 1141, 0.3, 0.07, false},     // below 0.001 GPa
        {2e6, 1141, 0.3, 0.07, false},        // above 1e6 GPa
        {1e308, 1141, 0.3, 0.07, false},      // far above
        {210, 0, 0.3, 0.07, false},           // zero indenter modulus (1000 GPa before)
        {210, 1141, 0.5, 0.07, false},        // incompressible
        {210, 1141, 0.4999995, 0.07, false},  // between 0.49999 and 0.5
        {210, 1141, 0.3, 0.0, false},         // ν = 0 of the indenter
        {210, 1141, std::nan(""), 0.07, false},
        {0.001, 1e6, 0.49999, 0.01, true},  // the range's ends
        {1e6, 0.001, 0.01, 0.49999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Es << " " << c.Ei << " " << c.ns << " " << c.ni);
        const NoLayer::Setup s(Load(10, 10), c.Es, c.Ei, c.ns, c.ni);
        EXPECT_EQ(s.status().ok(), c.taken);
        const NoLayer::ContactResult contact = s.WithContact(1, 10, 10);
        EXPECT_EQ(contact.status.ok(), c.taken);
        Parameter::Paramtyp impact = Load(10, 10);
        impact.m = 0.001, impact.v = 1;
        EXPECT_EQ(s.WithImpact(impact).status.ok(), c.taken);
        if (c.taken) {
            EXPECT_NEAR(s.EffectiveModulus(), Estar(c.Es, c.ns, c.Ei, c.ni), 1e-12 * s.EffectiveModulus());
            EXPECT_NEAR(contact.ak, std::cbrt(0.75 * 10 * 10 / Estar(c.Es, c.ns, c.Ei, c.ni)), 1e-12 * contact.ak);
        } else {
            EXPECT_EQ(contact.ak, 0);
        }
    }
}

// Contact radius and indentation depth: Hertz a = (3FR/4E*)^(1/3), δ = a²/R; rigid-punch
// δ = F/(2aE*); cone a = √(2F/(πE*·tanβ)), δ = (π/2)·a·tanβ (Johnson §4.2, §5.2, §5.6).
TEST(NoLayerContact, ContactRadiusAndDepthFollowTheClassicalSolutions)
{
    NoIntrinsicStress();
    const double F = 50, R = 5, Es = Estar(kEs, kNs, kEi, kNi);
    double wwi0, ww0, wwa;

    const double aS = Contact(1, Load(F, R));
    EXPECT_NEAR(aS, std::cbrt(3 * F * R / (4 * Es)), 1e-12);
    NoLayer::GetDepthNL(1, wwi0, ww0, wwa);
    EXPECT_NEAR(ww0 + wwi0, aS * aS / R, 1e-12);
    // Hertz edge displacement of the half-space: uz(a) = πp0a(1−ν²)/(2E)·½ ... = ww0/2.
    EXPECT_NEAR(wwa, ww0 / 2, 1e-12);

    const double aP = Contact(2, Load(F, R));
    EXPECT_DOUBLE_EQ(aP, R);
    NoLayer::GetDepthNL(2, wwi0, ww0, wwa);
    EXPECT_NEAR(ww0 + wwi0, F / (2 * aP * Es), 1e-12);

    const double beta = (90 - 70.3) * pi / 180;
    const double aC = Contact(3, Load(10, R, 0, 0, 0, 70.3), 100, kEi);
    const double EsC = Estar(100, kNs, kEi, kNi);
    EXPECT_NEAR(aC, std::sqrt(2 * 10 / (pi * EsC * std::tan(beta))), 1e-12);
    NoLayer::GetDepthNL(3, wwi0, ww0, wwa);
    EXPECT_NEAR((ww0 + wwi0) / (pi / 2 * aC * std::tan(beta)), 1.0, 5e-3);  // angle steps of 1e-3 rad
    // The cone's contact pressure carries the force (0.5 %: the effective-angle steps).
    std::vector<double> gx, gw;
    HalfSpaceReference::GaussLegendre(64, gx, gw);
    double force = 0;
    for (size_t i = 0; i < gx.size(); ++i) {
        const double t = pi / 4 * (gx[i] + 1), r = aC * std::sin(t);
        force += gw[i] * pi / 4 * (-Value(3, 3, r, 0)) * 2 * pi * r * aC * std::cos(t);
    }
    EXPECT_NEAR(force, 10.0, 0.05);

    EXPECT_DOUBLE_EQ(Contact(4, Load(F, R)), 0.01);
    EXPECT_EQ(Contact(1, Load(0, R)), 0.0);
    EXPECT_EQ(Contact(1, Load(-5, R)), 0.0);
    EXPECT_EQ(Contact(3, Load(-5, R)), 0.0);
}

// Hertz impact (Johnson §11.4): δ* = (15mv²/(16E*√R))^(2/5), a* = √(Rδ*), P* = (4/3)E*√R·δ*^(3/2).
TEST(NoLayerContact, ImpactOfASphere)
{
    NoIntrinsicStress();
    Parameter::Paramtyp p = Load(0, 10, 0, 30, 0.5);
    p.m = 1;
    p.v = 1;
    NoLayer::SetConstantsNL(p, kEs, kEi, kNs, kNi);
    NoLayer::GetAkImpactNL(p);
    const double E = Estar(kEs, kNs, kEi, kNi) * 1e9, R = 10e-6, m = 1e-3, v = 1;  // SI
    const double delta = std::pow(15 * m * v * v / (16 * E * std::sqrt(R)), 0.4);
    EXPECT_DOUBLE_EQ(p.Ui, 0.5);
    EXPECT_NEAR(p.ak, std::sqrt(R * delta) * 1e6, 1e-9);
    EXPECT_NEAR(p.Fn, 4.0 / 3 * E * std::sqrt(R) * std::pow(delta, 1.5) * 1e3, 1e-6);
    EXPECT_NEAR(p.ak, 13.73, 0.005);
    EXPECT_NEAR(p.Fn, 66304, 1);
    EXPECT_EQ(p.Ft, 30);  // the load case keeps its tangential force

    // The impact is normal: every quantity sees the frictionless field (one switch for all).
    const double r = 0.3 * p.ak, z = 0.4 * p.ak, f = 0.5;
    const StressTensor::Tensor t = Components(1, r, z, f);
    const double vm = Value(1, 13, r, z, f);
    EXPECT_NEAR(vm, StressTensor::VonMises(t), 1e-12 * vm);
    Parameter::Paramtyp q = Load(p.Fn, 10, p.ak);
    NoLayer::SetConstantsNL(q, kEs, kEi, kNs, kNi);
    EXPECT_NEAR(Value(1, 13, r, z, f), vm, 1e-12 * vm);
}

// Hertz field, Johnson (4.45): on the axis σz = −p0·a²/(a²+z²),
// σr = p0·[−(1+ν)(1 − (z/a)·atan(a/z)) + ½·a²/(a²+z²)]; largest τ1 ≈ 0.31p0 at z ≈ 0.48a and
// von Mises ≈ 0.62p0 for ν = 0.3; at the contact edge on the surface σr = (1−2ν)p0/3.
TEST(NoLayerHertz, ClassicalStressValues)
{
    NoIntrinsicStress();
    const double F = 100, a = Contact(1, Load(F, 10)), p0 = 3 * F / (2 * pi * a * a);
    for (double za : {0.1, 0.5, 1.0, 3.0}) {
        const double z = za * a, k = 1 / (1 + za * za);
        EXPECT_NEAR(Value(1, 3, 0, z), -p0 * k, 1e-6 * p0);  // the axis is evaluated at r = a/2000
        const double sr = p0 * (-(1 + kNs) * (1 - za * std::atan(1 / za)) + 0.5 * k);
        EXPECT_NEAR(Value(1, 1, 0, z), sr, 1e-6 * p0);
        EXPECT_NEAR(Value(1, 2, 0, z), sr, 1e-6 * p0);
    }
    double best = 0, zBest = 0, vmBest = 0;
    for (int i = 1; i <= 400; ++i) {
        const double z = i * a / 200;
        const double t = Value(1, 15, 0, z);
        if (t > best) best = t, zBest = z;
        vmBest = std::max(vmBest, Value(1, 13, 0, z));
    }
    EXPECT_NEAR(best / p0, 0.31, 0.005);
    EXPECT_NEAR(zBest / a, 0.48, 0.01);
    EXPECT_NEAR(vmBest / p0, 0.62, 0.005);
    EXPECT_NEAR(Value(1, 1, a, 0), (1 - 2 * kNs) * p0 / 3, 1e-9 * p0);
}

// Sliding sphere, Hamilton (1983): on the surface inside the contact the friction adds
// σx = −πμp0(4+ν)x/(8a); at the trailing edge σx = p0[(1−2ν)/3 + (4+ν)πμ/8].
TEST(NoLayerHertz, HamiltonSlidingSphereSurfaceStress)
{
    NoIntrinsicStress();
    const double F = 100, mu = 0.3, R = 10;
    const double a = Contact(1, Load(F, R, 0, mu * F, mu)), p0 = 3 * F / (2 * pi * a * a);
    std::vector<double> sliding;
    for (double xa : {-0.9, -0.5, -0.1, 0.2, 0.6, 0.95})
        sliding.push_back(Value(1, 1, std::fabs(xa) * a, 0, xa < 0 ? pi : 0));
    const double edge = Value(1, 1, a, 0, pi);
    Contact(1, Load(F, R));
    int i = 0;
    for (double xa : {-0.9, -0.5, -0.1, 0.2, 0.6, 0.95}) {
        const double normal = Value(1, 1, std::fabs(xa) * a, 0, xa < 0 ? pi : 0);
        EXPECT_NEAR(sliding[i++] - normal, -pi * mu * p0 * (4 + kNs) * xa / 8, 1e-9 * p0) << xa;
    }
    EXPECT_NEAR(edge, p0 * ((1 - 2 * kNs) / 3 + (4 + kNs) * pi * mu / 8), 1e-9 * p0);
}

// Principal stresses (10 largest, 11 middle, 12 smallest) are the eigenvalues of the tensor of
// selectors 1–6, also for repeated roots on the axis; Tresca and maximum shear follow them, and
// strains, energy density and displacement magnitude see the same field (one friction switch).
TEST(NoLayerDerived, PrincipalStressesAreEigenvaluesOfTheStressTensor)
{
    NoIntrinsicStress();
    struct Case {
        std::uint8_t tip;
        double Ft, my;
    } cases[] = {{1, 0, 0}, {1, 30, 0.3}, {1, 1e-3, 1e-6}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    for (const Case& c : cases) {
        const double a = Contact(c.tip, Load(100, 5, 0, c.Ft, c.my));
        const double span = std::max(a, 1.0);
        for (double ra : {0.0, 0.3, 0.9, 1.7})
            for (double za : {0.05, 0.5, 1.5})
                for (double f : {0.0, 1.0, 2.5}) {
                    const double r = ra * span, z = za * span;
                    const StressTensor::Tensor t = Components(c.tip, r, z, f);
                    double s[3];
                    ReferencePrincipal(t, s);
                    const double scale = std::fabs(s[0]) + std::fabs(s[2]) + 1e-12;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(Value(c.tip, 10 + k, r, z, f), s[k], 1e-8 * scale)
                            << "tip " << int(c.tip) << " root " << k << " r=" << r << " z=" << z << " f=" << f;
                    EXPECT_NEAR(Value(c.tip, 17, r, z, f), s[0] - s[2], 1e-8 * scale);
                    EXPECT_NEAR(Value(c.tip, 15, r, z, f), (s[0] - s[2]) / 2, 1e-8 * scale);
                    const double E = kEs;
                    EXPECT_NEAR(Value(c.tip, 18, r, z, f), (t.xx - kNs * (t.yy + t.zz)) / E, 1e-9 * scale / E);
                    EXPECT_NEAR(Value(c.tip, 22, r, z, f), (1 + kNs) * t.xz / E, 1e-9 * scale / E);
                    // W = ½·σij·εij with the tensor shear strains counted twice.
                    const double W = 0.5 * (t.xx * Value(c.tip, 18, r, z, f) + t.yy * Value(c.tip, 19, r, z, f) +
                                            t.zz * Value(c.tip, 20, r, z, f)) +
                                     t.xy * Value(c.tip, 21, r, z, f) + t.xz * Value(c.tip, 22, r, z, f) +
                                     t.yz * Value(c.tip, 23, r, z, f);
                    EXPECT_NEAR(Value(c.tip, 25, r, z, f), W, 1e-9 * scale * scale / E);
                    // The magnitude is taken where the stresses are: 0.01 µm off the cone tip.
                    const double ru = c.tip == 3 ? std::max(r, 0.01) : r;
                    const double ux = Value(c.tip, 7, ru, z, f), uy = Value(c.tip, 8, ru, z, f),
                                 uz = Value(c.tip, 9, ru, z, f);
                    EXPECT_NEAR(Value(c.tip, 16, r, z, f), std::sqrt(ux * ux + uy * uy + uz * uz), 1e-12);
                }
    }
}

// A stress-free field has exactly zero principal, Tresca and shear stresses; an intrinsic stress
// alone (σxx = −1 GPa, E = 200 GPa, ν = 0.3) gives εxx = −0.005, εyy = εzz = 0.0015.
TEST(NoLayerDerived, UnloadedAndIntrinsicOnlyFields)
{
    NoIntrinsicStress();
    Contact(1, Load(0, 10));
    for (int sel = 1; sel <= 25; ++sel) EXPECT_EQ(Value(1, sel, 0.5, 0.5, 0.3, sel % 2 == 0), 0.0) << sel;

    Parameter::IntStress.assign(1, Parameter::TIntStresses{});
    Parameter::IntStress[0].XX[0] = -1;
    Parameter::MaxIntStressDepth = 1e6;
    NoLayer::SetConstantsNL(Load(0, 10), 200, kEi, 0.3, kNi);
    EXPECT_NEAR(Value(1, 18, 0.5, 0), -0.005, 1e-12);
    EXPECT_NEAR(Value(1, 19, 0.5, 0), 0.0015, 1e-12);
    EXPECT_NEAR(Value(1, 20, 0.5, 0), 0.0015, 1e-12);
    EXPECT_NEAR(Value(1, 17, 0.5, 0), 1.0, 1e-9);
    EXPECT_NEAR(Value(1, 12, 0.5, 0), -1.0, 1e-9);
    EXPECT_EQ(Value(1, 16, 0.5, 0), 0.0);  // no displacement from the intrinsic stress
    NoIntrinsicStress();
}

// Random tensors (through the intrinsic stress of an unloaded half-space): principal stresses
// against the extended-precision trigonometric solution, and for tensors built as Q·diag(λ)·Qᵀ
// with repeated and nearly repeated λ against the λ themselves.
TEST(NoLayerDerived, PrincipalStressesOfRandomAndNearlyRepeatedTensors)
{
    std::mt19937 gen(1802);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto evaluate = [](const StressTensor::Tensor& t, double out[3]) {
        Parameter::IntStress.assign(1, Parameter::TIntStresses{});
        Parameter::TIntStresses& is = Parameter::IntStress[0];
        is.XX[0] = t.xx, is.YY[0] = t.yy, is.ZZ[0] = t.zz, is.XY[0] = t.xy, is.XZ[0] = t.xz, is.YZ[0] = t.yz;
        Parameter::MaxIntStressDepth = 10;
        NoLayer::SetConstantsNL(Load(0, 10), kEs, kEi, kNs, kNi);
        for (int k = 0; k < 3; ++k) out[k] = Value(1, 10 + k, 0.5, 0);
    };
    for (int i = 0; i < 200; ++i) {
        const StressTensor::Tensor t{u(gen), u(gen), u(gen), u(gen), u(gen), u(gen)};
        double got[3], ref[3];
        evaluate(t, got);
        ReferencePrincipal(t, ref);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], ref[k], 1e-9) << i;
    }
    for (double delta : {0.0, 1e-12, 1e-8, 1e-4}) {
        for (int i = 0; i < 50; ++i) {
            // Random rotation from a normalised quaternion.
            double q[4] = {u(gen), u(gen), u(gen), u(gen)};
            const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (double& x : q) x /= n;
            const double w = q[0], x = q[1], y = q[2], z = q[3];
            const double Q[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                                    {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                                    {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
            const double lam[3] = {0.7 + delta, 0.7, -1.3};  // largest first
            double A[3][3] = {};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k) A[r][c] += Q[r][k] * lam[k] * Q[c][k];
            double got[3];
            evaluate({A[0][0], A[1][1], A[2][2], A[0][1], A[0][2], A[1][2]}, got);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], lam[k], 1e-13) << delta << " " << i;
        }
    }
    NoIntrinsicStress();
}

// Intrinsic stress falls linearly from its surface value to 0 at MaxIntStressDepth.
TEST(NoLayerDerived, IntrinsicStressProfile)
{
    Parameter::IntStress.assign(1, Parameter::TIntStresses{});
    Parameter::IntStress[0].XX[0] = -1;
    struct Case {
        double D, z, added;
    } cases[] = {{10, 5, -0.5}, {10, 0, -1}, {10, 10, 0}, {10, 12, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        Parameter::MaxIntStressDepth = c.D;
        Contact(1, Load(100, 10));
        const double with = Value(1, 1, 0.7, c.z, 0.2);
        NoIntrinsicStress();
        Contact(1, Load(100, 10));
        const double without = Value(1, 1, 0.7, c.z, 0.2);
        EXPECT_NEAR(with - without, c.added, 1e-12) << c.D << " " << c.z;
        Parameter::IntStress.assign(1, Parameter::TIntStresses{});
        Parameter::IntStress[0].XX[0] = -1;
    }
    NoIntrinsicStress();
}

// Deviatoric option: the hydrostatic stress leaves the normal and principal stresses only;
// shear stresses, invariants and displacements are unchanged; unknown selectors give 0.
TEST(NoLayerDerived, DeviatoricOptionTouchesNormalAndPrincipalStressesOnly)
{
    NoIntrinsicStress();
    Contact(1, Load(100, 10, 0, 20, 0.2));
    const double r = 0.8, z = 0.6, f = 0.9;
    const StressTensor::Tensor t = Components(1, r, z, f);
    const double h = StressTensor::Hydrostatic(t);
    const double devSum = Value(1, 1, r, z, f, true) + Value(1, 2, r, z, f, true) + Value(1, 3, r, z, f, true);
    EXPECT_NEAR(devSum, 0.0, 1e-12);
    EXPECT_NEAR(Value(1, 1, r, z, f, true), t.xx - h, 1e-12);
    for (int sel : {4, 5, 6, 7, 9, 13, 14, 15, 17, 18, 25})
        EXPECT_EQ(Value(1, sel, r, z, f, true), Value(1, sel, r, z, f, false)) << sel;
    for (int sel : {10, 11, 12})
        EXPECT_NEAR(Value(1, sel, r, z, f, true), Value(1, sel, r, z, f, false) - h, 1e-12) << sel;
    for (bool sub : {false, true}) {
        EXPECT_EQ(Value(1, 0, r, z, f, sub), 0.0);
        EXPECT_EQ(Value(1, 26, r, z, f, sub), 0.0);
    }
}

// Every tip and selector gives a finite value everywhere, including the axis, the surface, the
// contact edge and the thin layer below the surface (1e-6 < z < 1e-4); no load gives zero.
TEST(NoLayerGuards, FieldsAreFiniteEverywhere)
{
    NoIntrinsicStress();
    const double rs[] = {0, 1e-7, 5e-6, 1e-3, 0.5, 1 - 1e-9, 1, 1 + 1e-9, 1.25, 3};
    const double zs[] = {0, 1e-8, 5e-7, 1e-6, 2e-6, 1e-5, 5e-5, 1e-4, 0.3, 2};
    for (std::uint8_t tip = 1; tip <= 4; ++tip) {
        for (double Ft : {0.0, 20.0}) {
            Parameter::Paramtyp p = Load(100, 1, 1, Ft, Ft / 100, 70);
            NoLayer::SetConstantsNL(p, kEs, kEi, kNs, kNi);  // pressure mode: a = 1 µm
            for (double r : rs)
                for (double z : zs)
                    for (double f : {0.0, 0.4, pi / 2})
                        for (int sel = 1; sel <= 25; ++sel) {
                            const double v = Value(tip, sel, r, z, f, sel <= 12);
                            ASSERT_TRUE(std::isfinite(v))
                                << "tip " << int(tip) << " sel " << sel << " r=" << r << " z=" << z << " f=" << f;
                        }
            // Just below the surface outside the contact the cone's σzz is (nearly) traction-free.
            if (tip == 3) {
                EXPECT_NEAR(Value(3, 3, 1.25, 1e-5), 0.0, 1e-3);
            }
        }
        for (const Parameter::Paramtyp& p : {Load(0, 1, 1), Load(-10, 1, 1), Load(100, 1, 0)}) {
            NoLayer::SetConstantsNL(p, kEs, kEi, kNs, kNi);
            if (tip == 4 && p.Fn > 0) continue;  // the point force needs no contact radius
            for (int sel = 1; sel <= 25; ++sel) EXPECT_EQ(Value(tip, sel, 0.5, 0.5, 0.3), 0.0);
            double wwi0 = 1, ww0 = 1, wwa = 1;
            NoLayer::GetDepthNL(tip, wwi0, ww0, wwa);
            EXPECT_EQ(wwi0 + ww0 + wwa, 0.0);
        }
    }
}

// Point force: the surface displacement F(1−ν²)/(πE·r) (Boussinesq) at the smallest radius the
// values use, 0.01 µm, instead of the singular centre; no indenter deflection.
TEST(NoLayerContact, PointForceDepthIsFinite)
{
    NoIntrinsicStress();
    const double F = 10;
    Contact(4, Load(F, 5));
    double wwi0 = 7, ww0, wwa;
    NoLayer::GetDepthNL(4, wwi0, ww0, wwa);
    const double E = kEs;
    EXPECT_NEAR(ww0, F * (1 - kNs * kNs) / (pi * E * 0.01), 1e-9);
    EXPECT_EQ(wwi0, 0.0);
}

// Under friction the deepest surface point lies along the force direction whatever the
// azimuth of earlier evaluations; it matches a fine scan of uz along +x.
TEST(NoLayerContact, DeepestPointUnderFrictionLiesAlongTheForce)
{
    NoIntrinsicStress();
    const double F = 100, mu = 0.5;
    const double a = Contact(1, Load(F, 10, 0, mu * F, mu));
    double wwi0[2], ww0[2], wwa[2];
    Value(1, 13, 0.5, 0.5, pi / 2);
    NoLayer::GetDepthNL(1, wwi0[0], ww0[0], wwa[0]);
    Value(1, 13, 0.5, 0.5, 0.0);
    NoLayer::GetDepthNL(1, wwi0[1], ww0[1], wwa[1]);
    EXPECT_EQ(ww0[0], ww0[1]);
    double scan = 0;
    for (int i = 0; i <= 2000; ++i) scan = std::max(scan, Value(1, 9, i * a / 2000, 1e-4, 0));
    EXPECT_NEAR(ww0[0], scan, 1e-6 * scan);
    EXPECT_GT(ww0[0], Value(1, 9, 0, 1e-4, 0));
}

// After the set-up, points evaluated on several threads equal a serial pass bit for bit.
TEST(NoLayerConcurrency, ThreadedGridEqualsSerialPass)
{
    NoIntrinsicStress();
    Contact(1, Load(100, 10, 0, 30, 0.3));
    const int n = 60, sels[] = {1, 5, 9, 10, 13, 17, 24, 25};
    const int count = n * n * 8;
    auto point = [&](int k, std::vector<double>& out) {
        const int i = k / (n * 8), j = (k / 8) % n, s = sels[k % 8];
        out[k] = Value(1, s, i * 0.05, j * 0.05, 0.1 * (i + j), s < 12);
    };
    std::vector<double> serial(count), parallel(count);
    for (int k = 0; k < count; ++k) point(k, serial);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = t; k < count; k += 4) point(k, parallel);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), count * sizeof(double)), 0);
}

// Surface branches: on the surface σzz = −p and τxz = −μp with the tips' pressures (Hertz,
// rigid punch, Sneddon cone; Johnson §4.2, §5.2, §5.6), and outside the contact every
// axisymmetric load gives σrr = −σθθ = (1−2ν)F/(2πr²) (Johnson §3.4).
TEST(NoLayerSurface, TractionsAndRadialStressOutsideTheContact)
{
    NoIntrinsicStress();
    const double F = 100, a = 2, mu = 0.25, K = kEs / (2 * (1 - kNs * kNs)) * std::tan(20 * pi / 180);
    auto pressure = [&](int tip, double r) {
        const double q = r / a;
        switch (tip) {
        case 1: return 3 * F / (2 * pi * a * a) * std::sqrt(1 - q * q);
        case 2: return F / (2 * pi * a * std::sqrt(a * a - r * r));
        default: return K * std::acosh(1 / q);
        }
    };
    for (std::uint8_t tip = 1; tip <= 3; ++tip) {
        const double Ft = tip == 1 ? mu * F : 0;
        NoLayer::SetConstantsNL(Load(F, 10, a, Ft, Ft / F, 70), kEs, kEi, kNs, kNi);  // pressure mode
        const double load = tip == 3 ? pi * a * a * K : F;  // the cone's pressure integrates to πa²K
        for (double q : {0.2, 0.5, 0.8}) {
            const double p = pressure(tip, q * a);
            EXPECT_NEAR(Value(tip, 3, q * a, 0, 0.4), -p, 1e-9 * p) << int(tip) << " " << q;
            if (tip == 1) {
                EXPECT_NEAR(Value(tip, 5, q * a, 0, 0.4), -mu * p, 1e-9 * p);
            }
        }
        NoLayer::SetConstantsNL(Load(F, 10, a, 0, 0, 70), kEs, kEi, kNs, kNi);
        for (double q : {1.2, 2.0, 5.0}) {
            const double r = q * a, s = (1 - 2 * kNs) * load / (2 * pi * r * r);
            EXPECT_NEAR(Value(tip, 1, r, 0, 0), s, 1e-9 * s) << int(tip) << " " << q;
            EXPECT_NEAR(Value(tip, 2, r, 0, 0), -s, 1e-9 * s) << int(tip) << " " << q;
        }
    }
}

// The surface formulas continue the interior field: every component just below the surface
// (z = 1e-5·a) is within 1e-3 of its surface value, with and without friction.
TEST(NoLayerSurface, SurfaceBranchesContinueTheInteriorField)
{
    NoIntrinsicStress();
    const double F = 100, a = 2;
    for (std::uint8_t tip = 1; tip <= 4; ++tip)
        for (double Ft : {0.0, 30.0}) {
            NoLayer::SetConstantsNL(Load(F, 10, a, Ft, Ft / F, 70), kEs, kEi, kNs, kNi);
            const double stress = F / (a * a), disp = F / (kEs * a);
            for (double q : {0.3, 0.7, 1.5})
                for (double f : {0.0, 0.6, 2.0})
                    for (int sel = 1; sel <= 9; ++sel) {
                        const double scale = sel <= 6 ? stress : disp;
                        EXPECT_NEAR(Value(tip, sel, q * a, 0, f), Value(tip, sel, q * a, 1e-5 * a, f), 1e-3 * scale)
                            << "tip " << int(tip) << " Ft " << Ft << " sel " << sel << " r/a " << q << " f " << f;
                    }
        }
}

// Set-ups as values: two different models alive at once, evaluated from several threads, each
// equal bit for bit to its own serial pass and to the named routines set up with the same inputs.
TEST(NoLayerSetupValue, TwoSetupsFromSeveralThreadsEqualTheirSerialPasses)
{
    NoIntrinsicStress();
    const NoLayer::Setup sphere =
        NoLayer::Setup(Load(100, 10, 0, 30, 0.3), kEs, kEi, kNs, kNi).WithContact(1, 100, 10).setup;
    const NoLayer::Setup punch = NoLayer::Setup(Load(40, 2), 70, 400, 0.22, 0.2).WithContact(2, 40, 2).setup;
    const int n = 40, sels[] = {1, 5, 9, 10, 13, 16, 17, 25};
    const int count = n * n * 8;
    auto point = [&](const NoLayer::Setup& s, std::uint8_t tip, int k) {
        const int i = k / (n * 8), j = (k / 8) % n, sel = sels[k % 8];
        return s.Value(tip, static_cast<std::uint8_t>(sel), i * 0.06, j * 0.05, 0.1 * (i + j), sel < 12);
    };
    std::vector<double> serial[2], parallel[2];
    for (int m = 0; m < 2; ++m) {
        serial[m].resize(count);
        parallel[m].resize(count);
        for (int k = 0; k < count; ++k) serial[m][k] = m == 0 ? point(sphere, 1, k) : point(punch, 2, k);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = t; k < count; k += 4) {
                parallel[0][k] = point(sphere, 1, k);
                parallel[1][k] = point(punch, 2, k);
            }
        });
    for (auto& th : threads) th.join();
    for (int m = 0; m < 2; ++m)
        EXPECT_EQ(std::memcmp(serial[m].data(), parallel[m].data(), count * sizeof(double)), 0) << m;
    // The named routines with the same inputs give the same numbers.
    NoLayer::SetConstantsNL(Load(40, 2), 70, 400, 0.22, 0.2);
    NoLayer::GetAkNL(2, 40, 2);
    for (int k = 0; k < count; k += 7) {
        const int i = k / (n * 8), j = (k / 8) % n, sel = sels[k % 8];
        EXPECT_EQ(Value(2, sel, i * 0.06, j * 0.05, 0.1 * (i + j), sel < 12), serial[1][k]) << k;
    }
}

// Searches return a new set-up and leave the one they read as it was; the named routines apply
// the result. Hertz radius and impact as in the tests above; a bad input is a status.
TEST(NoLayerSetupValue, SearchesReturnNewSetups)
{
    NoIntrinsicStress();
    const NoLayer::Setup base(Load(50, 5, 0.7, 0, 0, 70.3), 100, kEi, kNs, kNi);
    const double Es = Estar(100, kNs, kEi, kNi);

    const NoLayer::ContactResult hertz = base.WithContact(1, 50, 5);
    EXPECT_TRUE(hertz.status.ok());
    EXPECT_NEAR(hertz.ak, std::cbrt(3 * 50 * 5 / (4 * Es)), 1e-12);
    EXPECT_EQ(hertz.setup.ContactRadius(), hertz.ak);
    EXPECT_EQ(base.ContactRadius(), 0.7);

    const NoLayer::ContactResult cone = base.WithContact(3, 50, 5);
    EXPECT_TRUE(cone.status.ok());
    EXPECT_GT(cone.status.iterations, 0);
    EXPECT_LT(cone.setup.Constants().al, base.Constants().al0);
    EXPECT_EQ(base.Constants().al, base.Constants().al0);

    // A nearly flat cone (flank 0.007 rad) as compliant as the half-space needs about half its
    // angle; the first step already ends below the floor of 0.01 rad: reported as not found, with
    // the cone's radius all the same.
    const NoLayer::Setup flat(Load(50, 5, 0, 0, 0, 89.6), 100, 100, kNs, kNs);
    const NoLayer::ContactResult flatCone = flat.WithContact(3, 50, 5);
    EXPECT_EQ(flatCone.status.code, Tensoria::StatusCode::NoConvergence);
    EXPECT_EQ(flatCone.status.iterations, 1);
    EXPECT_NEAR(flatCone.ak, std::sqrt(2 * 50 / (pi * Estar(100, kNs, 100, kNs) * std::tan(0.4 * pi / 180))),
                1e-9 * flatCone.ak);
    EXPECT_TRUE(NoLayer::Setup(Load(50, 5, 0, 0, 0, 89.6), 100, kEi, kNs, kNi).WithContact(3, 50, 5).status.ok());

    for (const auto& bad : {base.WithContact(1, -5, 5), base.WithContact(2, 50, 0), base.WithContact(7, 50, 5)})
        EXPECT_EQ(bad.status.code, Tensoria::StatusCode::BadInput);

    Parameter::Paramtyp p = Load(0, 10);
    p.m = 1;
    p.v = 1;
    const NoLayer::ImpactResult hit = base.WithImpact(p);
    EXPECT_TRUE(hit.status.ok());
    EXPECT_DOUBLE_EQ(hit.Ui, 0.5);
    EXPECT_EQ(hit.setup.ContactRadius(), hit.ak);
    EXPECT_EQ(base.ContactRadius(), 0.7);
    p.m = 0;
    EXPECT_EQ(base.WithImpact(p).status.code, Tensoria::StatusCode::BadInput);

    // The named routines apply the same results.
    NoLayer::SetConstantsNL(Load(50, 5, 0.7, 0, 0, 70.3), 100, kEi, kNs, kNi);
    EXPECT_EQ(NoLayer::GetAkNL(3, 50, 5), cone.ak);
    EXPECT_EQ(Value(3, 13, 0.2, 0.1), cone.setup.Value(3, 13, 0.2, 0.1, 0, false));
    double wwi0, ww0, wwa;
    NoLayer::GetDepthNL(3, wwi0, ww0, wwa);
    const NoLayer::Depths d = cone.setup.Depth(3);
    EXPECT_TRUE(d.status.ok());
    EXPECT_EQ(d.ww0, ww0);
    EXPECT_EQ(d.wwi0, wwi0);
    EXPECT_EQ(d.wwa, wwa);
    EXPECT_EQ(base.WithContact(1, 0, 5).setup.Depth(1).status.code, Tensoria::StatusCode::BadInput);
}

// A set-up built from a model snapshot equals the named set-up from the same model, intrinsic
// stress included; later edits of the model do not reach it.
TEST(NoLayerSetupValue, BuiltFromAModelSnapshot)
{
    Parameter::Model m;
    m.Par = Load(80, 20, 0, 16, 0.2);
    m.Mat.resize(1);
    m.Mat[0].E = 120;
    m.Mat[0].n = 0.34;
    m.Ind.E = 1141;
    m.Ind.n = 0.07;
    m.IntStress.resize(1);
    m.IntStress[0].YY[0] = -2;
    m.MaxIntStressDepth = 4;
    const NoLayer::Setup s = NoLayer::Setup::FromModel(m).WithContact(1, 80, 20).setup;

    Parameter::Model& cur = Parameter::CurrentModel();
    const Parameter::Model saved = cur;
    cur = m;
    NoLayer::SetConstantsNL(Parameter::Par, Parameter::Mat[0].E, Parameter::Ind.E, Parameter::Mat[0].n,
                            Parameter::Ind.n);
    NoLayer::GetAkNL(1, Parameter::Par.Fn, Parameter::Par.radius);
    for (int sel = 1; sel <= 25; ++sel)
        EXPECT_EQ(s.Value(1, static_cast<std::uint8_t>(sel), 0.9, 1.1, 0.3, false), Value(1, sel, 0.9, 1.1, 0.3))
            << sel;
    EXPECT_NEAR(s.IntStressAt(1).YY, -1.5, 1e-15);
    Parameter::IntStress[0].YY[0] = -4;
    EXPECT_NEAR(s.IntStressAt(1).YY, -1.5, 1e-15);
    cur = saved;
}

// GetIntStressValueNL reads the current model itself: the surface value falls linearly to 0 at
// MaxIntStressDepth; a depth below 1e-5 µm switches it off.
TEST(NoLayerSetupValue, IntrinsicStressOfTheCurrentModel)
{
    Parameter::IntStress.assign(1, Parameter::TIntStresses{});
    Parameter::IntStress[0].XX[0] = -1;
    Parameter::IntStress[0].XZ[0] = 0.4;
    Parameter::IntStress[0].ZZ[1] = 3;  // a bottom value alone adds nothing
    struct Case {
        double D, z, xx, xz;
    } cases[] = {{10, 5, -0.5, 0.2}, {10, 0, -1, 0.4}, {10, 10, 0, 0}, {10, 12, 0, 0}, {0, 5, 0, 0}, {5e-6, 0, 0, 0}};
    for (const Case& c : cases) {
        Parameter::MaxIntStressDepth = c.D;
        const Parameter::TIntStress t = NoLayer::GetIntStressValueNL(c.z);
        EXPECT_NEAR(t.XX, c.xx, 1e-15) << c.D << " " << c.z;
        EXPECT_NEAR(t.XZ, c.xz, 1e-15) << c.D << " " << c.z;
        EXPECT_EQ(t.ZZ, 0.0);
        EXPECT_EQ(t.YY, 0.0);
    }
    NoIntrinsicStress();
}

// The punch-edge and cone-tip guards hold for every quantity but the displacement components:
// the absolute displacement is the magnitude of the displacement where the stresses are taken
// (punch a = 5 µm: 4.995 → 4.99, 5.0 → 5.01; cone tip: 0.01 µm), while uz at 5.0 stays at 5.0.
TEST(NoLayerGuards, AbsoluteDisplacementTakesTheEdgeAndTipGuards)
{
    NoIntrinsicStress();
    auto magnitude = [](std::uint8_t tip, double r, double z) {
        const double ux = Value(tip, 7, r, z, 0.3), uy = Value(tip, 8, r, z, 0.3), uz = Value(tip, 9, r, z, 0.3);
        return std::sqrt(ux * ux + uy * uy + uz * uz);
    };
    Contact(2, Load(50, 5));
    struct Case {
        std::uint8_t tip;
        double r, used;
    } cases[] = {{2, 4.995, 4.99}, {2, 5.0, 5.01}, {2, 5.005, 5.01}, {2, 4.0, 4.0}, {3, 0.0, 0.01}, {3, 0.004, 0.01}};
    for (const Case& c : cases) {
        if (c.tip == 3) Contact(3, Load(10, 5, 0, 0, 0, 70.3), 100, kEi);
        for (double z : {0.0, 0.2}) {
            EXPECT_EQ(Value(c.tip, 16, c.r, z, 0.3), magnitude(c.tip, c.used, z)) << int(c.tip) << " " << c.r;
            EXPECT_EQ(Value(c.tip, 13, c.r, z, 0.3), Value(c.tip, 13, c.used, z, 0.3));
        }
    }
    Contact(2, Load(50, 5));
    EXPECT_NE(Value(2, 9, 5.0, 0.2), Value(2, 9, 5.01, 0.2));
}

// The point floors follow the contact: a contact of 1e-6 or 1e-5 µm under the same force is the
// one of 0.01 µm scaled down (sphere and punch: σ ∝ F/a², u ∝ F/(E·a); cone: σ independent of a,
// u ∝ a), selector by selector, also on the axis, at the surface and at the punch edge.
TEST(NoLayerGuards, TinyContactsScaleLikeSmallOnes)
{
    NoIntrinsicStress();
    const double aRef = 0.01;
    const double rs[] = {0, 1e-3, 0.3, 0.995, 1, 1.005, 1.5, 4};
    const double zs[] = {0, 1e-3, 0.2, 1, 3};
    struct Case {
        std::uint8_t tip;
        double my;
    } cases[] = {{1, 0}, {1, 0.4}, {2, 0}, {3, 0}};
    for (const Case& c : cases)
        for (double a : {1e-6, 1e-5}) {
            const double k = a / aRef;  // length ratio
            const double sigma = c.tip == 3 ? 1 : 1 / (k * k), length = c.tip == 3 ? k : 1 / k;
            auto setup = [&](double ak) {
                return NoLayer::Setup(Load(1, 10 * ak, ak, c.my, c.my, 70), kEs, kEi, kNs, kNi);
            };
            const NoLayer::Setup ref = setup(aRef), tiny = setup(a);
            for (int sel = 1; sel <= 25; ++sel) {
                const bool isLength = (sel >= 7 && sel <= 9) || sel == 16;
                const double factor = isLength ? length : sel == 25 ? sigma * sigma : sigma;
                std::vector<double> expect, got;
                double scale = 0;  // largest magnitude of the quantity over the grid
                for (double r : rs)
                    for (double z : zs) {
                        expect.push_back(ref.Value(c.tip, sel, r * aRef, z * aRef, 0.4, false) * factor);
                        got.push_back(tiny.Value(c.tip, sel, r * a, z * a, 0.4, false));
                        scale = std::max(scale, std::fabs(expect.back()));
                    }
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ASSERT_TRUE(std::isfinite(got[i])) << int(c.tip) << " a=" << a << " sel " << sel;
                    // The closed forms cancel near the axis (the sliding sphere's to ~1e-5 of the
                    // field's peak at r = a/1000); rounding differs between the two sizes.
                    EXPECT_NEAR(got[i], expect[i], 1e-9 * std::fabs(expect[i]) + 1e-5 * scale)
                        << "tip " << int(c.tip) << " my " << c.my << " a=" << a << " sel " << sel
                        << " r/a=" << rs[i / std::size(zs)] << " z/a=" << zs[i % std::size(zs)];
                }
            }
        }
}

// A sphere sliding at the smallest forces the input accepts (1e-6 mN, μ 0.5) keeps its friction:
// on the same contact every stress is the large load's scaled by the force ratio (linear
// elasticity). The tangential part once switched off below 1e-8 N of tangential force.
TEST(NoLayerContact, TinySlidingLoadScalesLikeALargeOne)
{
    NoIntrinsicStress();
    const double a = 1, ratio = 1e-6;
    const NoLayer::Setup big(Load(1, 10, a, 0.5, 0.5, 70), kEs, kEi, kNs, kNi);
    const NoLayer::Setup tiny(Load(ratio, 10, a, 0.5 * ratio, 0.5, 70), kEs, kEi, kNs, kNi);
    const NoLayer::Setup frictionless(Load(1, 10, a, 0, 0, 70), kEs, kEi, kNs, kNi);
    const double points[][3] = {{0.5, 0.1, 0}, {1.2, 0.3, 0.4}, {0.3, 0.5, 2.5}};
    for (const auto& pt : points)
        for (int sel : {1, 2, 3, 4, 5, 6, 13}) {
            const double vb = big.Value(1, std::uint8_t(sel), pt[0], pt[1], pt[2], false);
            const double vt = tiny.Value(1, std::uint8_t(sel), pt[0], pt[1], pt[2], false);
            EXPECT_NEAR(vt / ratio, vb, 1e-9 * std::fabs(vb) + 1e-15) << sel << " at r " << pt[0];
        }
    // The friction changes the field at the first point: the scaled tiny load is not the frictionless one.
    EXPECT_GT(std::fabs(tiny.Value(1, 5, 0.5, 0.1, 0, false) / ratio - frictionless.Value(1, 5, 0.5, 0.1, 0, false)),
              0.01 * std::fabs(big.Value(1, 5, 0.5, 0.1, 0, false)));
}

// No selector gives a non-finite value at awkward points (axis, surface, contact edge ± 1 ulp,
// far field) for the smallest and largest radii and forces the input accepts, with and without
// friction, for every tip; nor do the depths.
TEST(NoLayerGuards, FiniteOverTheRangeOfRadiiAndForces)
{
    NoIntrinsicStress();
    for (std::uint8_t tip = 1; tip <= 4; ++tip)
        for (double R : {1e-6, 1e-3, 1e6})
            for (double F : {1e-6, 1e6})
                for (double my : {0.0, 0.5}) {
                    const NoLayer::ContactResult c =
                        NoLayer::Setup(Load(F, R, 0, my * F, my, 70), kEs, kEi, kNs, kNi).WithContact(tip, F, R);
                    const NoLayer::Setup& s = c.setup;
                    const double a = c.ak;
                    const double rs[] = {0,    1e-9 * a, 0.5 * a, std::nextafter(a, 0.0), a, std::nextafter(a, 2 * a),
                                         3 * a};
                    const double zs[] = {0, 1e-9 * a, 1e-6, 0.5 * a, 2 * a};
                    for (double r : rs)
                        for (double z : zs)
                            for (double f : {0.0, 0.4, pi / 2})
                                for (std::uint8_t sel = 1; sel <= 25; ++sel) {
                                    const double v = s.Value(tip, sel, r, z, f, sel <= 12);
                                    ASSERT_TRUE(std::isfinite(v))
                                        << "tip " << int(tip) << " R " << R << " F " << F << " my " << my << " sel "
                                        << int(sel) << " r=" << r << " z=" << z;
                                }
                    const NoLayer::Depths d = s.Depth(tip);
                    EXPECT_TRUE(std::isfinite(d.ww0) && std::isfinite(d.wwa) && std::isfinite(d.wwi0))
                        << "tip " << int(tip) << " R " << R << " F " << F;
                }
}

// The normal-load and tangential-load parts of the nine components add up to each selector's value
// (the intrinsic stress aside) at points where every tip moves the point its own way (the punch
// edge, the cone tip, the axis); without a tangential force the tangential part is 0, and the
// displacements are left 0 when not asked for.
TEST(NoLayerSetupValue, PartsAddUpToTheValues)
{
    NoIntrinsicStress();
    const NoLayer::Setup sliding =
        NoLayer::Setup(Load(100, 10, 0, 30, 0.3), kEs, kEi, kNs, kNi).WithContact(1, 100, 10).setup;
    const NoLayer::Setup punch = NoLayer::Setup(Load(40, 2), 70, 400, 0.22, 0.2).WithContact(2, 40, 2).setup;
    const NoLayer::Setup cone = NoLayer::Setup(Load(40, 2), 70, 400, 0.22, 0.2).WithContact(3, 40, 2).setup;
    struct Case {
        const NoLayer::Setup& s;
        std::uint8_t tip;
    };
    for (const Case& c : {Case{sliding, 1}, Case{punch, 2}, Case{cone, 3}}) {
        const double a = c.s.ContactRadius();
        for (const double r : {0.0, 0.3 * a, a, 1.004 * a, 2.5 * a})
            for (const double z : {0.0, 0.2 * a, a})
                for (const bool displacements : {false, true}) {
                    double n[9], t[9];
                    c.s.Parts(c.tip, r, z, 0.7, displacements, n, t);
                    for (int q = 0; q < 9; ++q) {
                        const double v = c.s.Value(c.tip, std::uint8_t(q + 1), r, z, 0.7, false);
                        const double sum = q < 6 || displacements ? v : 0.0;
                        EXPECT_NEAR(n[q] + t[q], sum, 1e-14 * (1 + std::fabs(v)))
                            << "tip " << int(c.tip) << " r/a " << r / a << " z/a " << z / a << " selector " << q + 1;
                        if (c.tip != 1) {
                            EXPECT_EQ(t[q], 0.0);
                        }
                    }
                }
    }
}
