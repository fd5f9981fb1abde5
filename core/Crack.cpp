#include "Crack.h"

#include <cmath>
#include <complex>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "CrackKernels.h"
#include "FieldQuantity.h"

namespace Crack {

namespace {

using Kernels::cplx;

constexpr double kPi2 = std::numbers::pi * std::numbers::pi;

using Side = SideConstants;

Setup gCurrent;  // replaced by the named set-up routine only

// Shear-load coefficients of one material seen from side k.
struct ShearCoef {
    double s21p, s23p, s22p, s13p, s13m, s12p, s12m, s11p, s11m;
    double t11p, t12p, t21p, t22p, t11m, t12m;
};

ShearCoef ShearCoefficients(double Ek, double nk, double Eo, double no, double E1, double E2)
{
    ShearCoef c{};
    const double Do = 2 * no * no + no - 1;
    const double Qk = 16 * E1 * E2 * (nk - 2) * (nk - 1) * (no - 2);
    c.s21p = (no * no - 1) / (2 * Eo * (no - 2));
    c.s23p = c.s21p;
    c.s22p = (no + 1) / (8 * Eo - 4 * Eo * no);
    c.s13p = (nk + 1) * (4 - 3 * no + nk * (2 * no - 3)) / (4 * Ek * (nk - 2) * (no - 2));
    c.s13m = -(nk + 1) * (nk - no) / (4 * Ek * (nk - 2) * (no - 2));
    c.s12p = -(Eo * (nk + 1) * (6 - 5 * nk + 2 * (nk - 1) * no) + Ek * (nk - 2) * Do) / Qk;
    c.s12m = (Eo * (nk + 1) * (2 - 3 * nk + 2 * (nk - 1) * no) - Ek * (nk - 2) * (no + 1) * (2 * no - 1)) / Qk;
    c.s11p = (Eo * (nk + 1) * (27 * nk - 14 - 12 * nk * nk + 4 * (nk - 1) * (nk - 1) * no) +
              Ek * (nk - 2) * (2 * nk - 1) * Do) /
             Qk;
    // Both sides with (nk − 1)²: the term vanishes for equal materials as all m coefficients do.
    c.s11m = (Eo * (3 * nk - 2 + nk * nk - 4 * nk * nk * nk + 4 * (nk - 1) * (nk - 1) * (nk + 1) * no) -
              Ek * (nk - 2) * (2 * nk - 1) * Do) /
             Qk;
    c.t11p = c.s11p + c.s12p * (4 * nk - 3);
    c.t12p = c.s12p;
    c.t21p = c.s21p + c.s22p * (4 * no - 3);
    c.t22p = c.s22p;
    c.t11m = -c.s11m + c.s12m * (4 * nk - 3);
    c.t12m = -c.s12m;
    return c;
}

void SetSide(Side& s, double Ek, double nk, double Eo, double no, const ShearCoef& own, const ShearCoef& other)
{
    s.E = Ek;
    s.n = nk;
    s.h = -0.5 / (1 - nk);
    s.g = s.h * (1 - 2 * nk);
    s.Ha = (1 - nk * nk) / Ek;
    s.A = Ek / 2 / (nk + 1);
    s.C = 2 / (1 - 2 * nk) * s.A * s.Ha;
    s.Cs = Ek / ((1 + nk) * (1 - 2 * nk));

    const double Dk = 2 * nk * nk + nk - 1, Do = 2 * no * no + no - 1;
    s.up1 = (Eo * Dk + Ek * Do) / (2 * Eo * (nk + 1) * (2 * nk - 1));
    s.up2 = (Eo * (nk + 1) * (2 * nk - 3) + Ek * Do) / (4 * Eo * (nk * nk - 1));
    s.um1 = (Ek * Do - Eo * (nk + 1) * (2 * nk - 1)) / (2 * Eo * Dk);
    s.um2 = (Eo * Dk - Ek * Do) / (4 * Eo * (nk * nk - 1));
    s.wp1 = s.g * s.up1 + s.h * s.up2 * (4 * nk - 3);
    s.wp2 = s.up2;
    s.wm1 = -s.g * s.um1 + s.h * s.um2 * (4 * nk - 3);
    s.wm2 = -s.um2;

    s.su1 = other.s21p + own.s11p;
    s.su3 = own.s13p + other.s23p;
    s.sm1 = own.s11m;
    s.sm3 = own.s13m;
    s.su2 = other.s22p + own.s12p;
    s.sm2 = own.s12m;
    s.tw1 = other.t21p + own.t11p;
    s.tm1 = own.t11m;
    s.tw2 = other.t22p + own.t12p;
    s.tm2 = own.t12m;
}

// Kernels of the mirror potential Ψ(r, −z): the derivatives of odd order in z change sign.
Kernels::Values Mirror(const Kernels::Values& k)
{
    Kernels::Values m = k;
    m.Phidz3 = -k.Phidz3;
    m.Phidzdl = -k.Phidzdl;
    m.Phidz3dl = -k.Phidz3dl;
    m.Phidzdl2 = -k.Phidzdl2;
    m.Phidzdl3 = -k.Phidzdl3;
    return m;
}

// Stores the stress tensor from σxx + σyy, σxx − σyy + 2i·τxy, σzz and τxz + i·τyz.
void StoreStresses(double sig1, cplx sig2, double zz, cplx tau, Field& out)
{
    out.s.xx = (sig1 + sig2.real()) / 2;
    out.s.yy = (sig1 - sig2.real()) / 2;
    out.s.xy = sig2.imag() / 2;
    out.s.zz = zz;
    out.s.xz = tau.real();
    out.s.yz = tau.imag();
}

// Crack field of the normal load on one side; sg = −1 on the film side, +1 on the substrate side.
// k holds the kernels of Ψ at height Z = |z|, m those of its mirror image Ψ(r, −z). With two
// materials the mirror terms make each side's field the one-material field of its own constants:
// elastic, with traction-free faces, but the displacements slip across the bonded interface.
void NormalField(const Side& s, double sg, double Z, const Kernels::Values& k, const Kernels::Values& m, double vorf,
                 Field& out)
{
    const double g = s.g, h = s.h, n = s.n;
    const cplx u =
        vorf / 1000 * s.Ha *
        (g * ((s.up1 + 1) * k.Phidzdl + s.um1 * m.Phidzdl) + Z * h * ((s.up2 + 1) * k.Phidz2dl + s.um2 * m.Phidz2dl));
    out.ux = u.real();
    out.uy = u.imag();
    out.uz = sg * vorf / 1000 * s.Ha *
             ((s.wp1 + 1) * k.Phidz2 + s.wm1 * m.Phidz2 + Z * h * ((s.wp2 + 1) * k.Phidz3 + s.wm2 * m.Phidz3));
    const cplx tau =
        sg * vorf * s.A * s.Ha *
        ((g * (s.up1 + 1) + h * (s.up2 + 1) + s.wp1 + 1) * k.Phidz2dl + (-g * s.um1 + h * s.um2 + s.wm1) * m.Phidz2dl +
         Z * h * ((s.up2 + s.wp2 + 2) * k.Phidz3dl + (s.wm2 - s.um2) * m.Phidz3dl));
    const double zz =
        vorf * s.C *
        ((-n * g * (s.up1 + 1) + (1 - n) * (s.wp1 + 1) - (s.wp2 + 1) / 2) * k.Phidz3 +
         (-n * g * s.um1 - (1 - n) * s.wm1 - s.wm2 / 2) * m.Phidz3 +
         Z * h * ((-n * (s.up2 + 1) + (1 - n) * (s.wp2 + 1)) * k.Phidz4 + (-(1 - n) * s.wm2 - n * s.um2) * m.Phidz4));
    const double sig1 =
        vorf * s.C *
        ((-g * (s.up1 + 1) + 2 * n * (s.wp1 + 1) + 2 * h * n * (s.wp2 + 1)) * k.Phidz3 +
         (-g * s.um1 - 2 * n * s.wm1 + 2 * h * n * s.wm2) * m.Phidz3 +
         Z * h * ((-(s.up2 + 1) + 2 * n * (s.wp2 + 1)) * k.Phidz4 + (-2 * n * s.wm2 - s.um2) * m.Phidz4));
    const cplx sig2 = 2 * vorf * s.A * s.Ha *
                      (g * ((s.up1 + 1) * k.Phidzdl2 + s.um1 * m.Phidzdl2) +
                       Z * h * ((s.up2 + 1) * k.Phidz2dl2 + s.um2 * m.Phidz2dl2));
    StoreStresses(sig1, sig2, zz, tau, out);
}

// Crack field of the shear load on one side; ux, uy and the stresses σxx, σyy, σzz, τxy are odd
// in z, uz, τxz and τyz even.
void ShearField(const Side& s, double sg, double Z, const Kernels::Values& k, const Kernels::Values& m, double vorft,
                Field& out)
{
    const double n = s.n, F = 2 * vorft;
    auto Ludz = [](const Kernels::Values& q) { return -q.Phidz2 + q.Phidl2; };
    auto Ludz3 = [](const Kernels::Values& q) { return q.Phidz2 + q.Phidl2; };
    auto Ludz2 = [](const Kernels::Values& q) { return -q.Phidz3 + q.Phidzdl2; };
    const cplx u = sg * F / 1000 *
                   (s.su1 * Ludz(k) + s.sm1 * Ludz(m) - s.su3 * Ludz3(k) - s.sm3 * Ludz3(m) +
                    Z * (s.su2 * Ludz2(k) + s.sm2 * Ludz2(m)));
    out.ux = u.real();
    out.uy = u.imag();
    out.uz = F / 1000 * 2 *
             (s.tw1 * k.Phidzdl.real() + s.tm1 * m.Phidzdl.real() +
              Z * (s.tw2 * k.Phidz2dl.real() + s.tm2 * m.Phidz2dl.real()));

    auto Ltau = [](const Kernels::Values& q) { return -q.Phidz3 + q.Phidzdl2; };
    auto Ltau3 = [](const Kernels::Values& q) { return q.Phidz3 + q.Phidzdl2; };
    auto Ltau2 = [](const Kernels::Values& q) { return -q.Phidz4 + q.Phidz2dl2; };
    const cplx tau = F * s.A *
                     ((s.su1 + s.tw1 + s.su2) * Ltau(k) + (-s.sm1 + s.tm1 + s.sm2) * Ltau(m) - s.su3 * Ltau3(k) +
                      s.sm3 * Ltau3(m) + Z * ((s.su2 + s.tw2) * Ltau2(k) + (-s.sm2 + s.tm2) * Ltau2(m)));

    const double Lzz = 2 * k.Phidz2dl.real(), Lzz2 = 2 * k.Phidz3dl.real();
    const double Mzz = 2 * m.Phidz2dl.real(), Mzz2 = 2 * m.Phidz3dl.real();
    const double zz = sg * F * s.Cs *
                      ((-n * s.su1 + (1 - n) * (s.tw1 + s.tw2)) * Lzz + (-n * s.sm1 + (1 - n) * (s.tm2 - s.tm1)) * Mzz +
                       Z * ((-n * s.su2 + (1 - n) * s.tw2) * Lzz2 - (n * s.sm2 + (1 - n) * s.tm2) * Mzz2));
    const double sig1 = sg * F * s.Cs *
                        ((-s.su1 + 2 * n * (s.tw1 + s.tw2)) * Lzz + (-s.sm1 + 2 * n * (s.tm2 - s.tm1)) * Mzz +
                         Z * ((-s.su2 + 2 * n * s.tw2) * Lzz2 - (s.sm2 + 2 * n * s.tm2) * Mzz2));
    auto Ludzdl = [](const Kernels::Values& q) { return -q.Phidz2dl + q.Phidl3; };
    auto Ludzdl3 = [](const Kernels::Values& q) { return q.Phidz2dl + q.Phidl3; };
    auto Ludz2dl = [](const Kernels::Values& q) { return -q.Phidz3dl + q.Phidzdl3; };
    const cplx sig2 = sg * F * 2 * s.A *
                      (s.su1 * Ludzdl(k) + s.sm1 * Ludzdl(m) - s.su3 * Ludzdl3(k) - s.sm3 * Ludzdl3(m) +
                       Z * (s.su2 * Ludz2dl(k) + s.sm2 * Ludz2dl(m)));
    StoreStresses(sig1, sig2, zz, tau, out);
}

}  // namespace

Setup::Setup(double cp, double cpt, double cEf, double cEs, double cEi, double cnf, double cns, double cni,
             double cradius)
{
    auto ratioOk = [](double n) { return n > -1 && n < 0.5; };
    valid_ = cEf > 0 && cEs > 0 && ratioOk(cnf) && ratioOk(cns) && cradius > 0 && std::isfinite(cEf) &&
             std::isfinite(cEs) && std::isfinite(cradius);
    p_ = cp;
    pt_ = cpt;
    Ei_ = cEi / 1000;
    ni_ = cni;
    ak_ = cradius;
    const double E1 = cEf / 1000, E2 = cEs / 1000;
    // Positive p is a remote tension that opens the crack; the crack's own field then carries
    // σzz = −p on the faces, which the remote σzz = +p cancels. Likewise the remote τxz = +pt.
    vorf_ = -cp / kPi2;
    vorft_ = cpt / kPi2;
    const ShearCoef film = ShearCoefficients(E1, cnf, E2, cns, E1, E2);
    const ShearCoef subs = ShearCoefficients(E2, cns, E1, cnf, E1, E2);
    SetSide(side_[0], E1, cnf, E2, cns, film, subs);
    SetSide(side_[1], E2, cns, E1, cnf, subs, film);
}

Setup Setup::FromModel(const Parameter::Model& m)
{
    const Parameter::Materialtyp3 none{};
    const Parameter::Materialtyp3& film = m.Mat.size() > 1 ? m.Mat[1] : none;
    const Parameter::Materialtyp3& sub = m.Mat.empty() ? none : m.Mat[0];
    return Setup(m.Par.Fn, m.Par.Ft, film.E, sub.E, m.Ind.E, film.n, sub.n, m.Ind.n, m.Par.ak);
}

Tensoria::Status Setup::status() const
{
    return valid_ ? Tensoria::Status::Success() : Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
}

bool SetConstantsPCrack(double cp, double cpt, double cEf, double cEs, double cEi, double cnf, double cns, double cni,
                        double cradius)
{
    gCurrent = Setup(cp, cpt, cEf, cEs, cEi, cnf, cns, cni, cradius);
    return gCurrent.status().ok();
}

namespace {

// Kernels of one point and the side it lies on.
struct PointKernels {
    Kernels::Values k, m;
    const Side* side = nullptr;
    double sg = 1, Z = 0;
};

void Prepare(const SideConstants (&sides)[2], double ak, double r, double z, double f, PointKernels& pk)
{
    if (r < 0) {  // (−r, φ) is the point (r, φ + π)
        r = -r;
        f += std::numbers::pi;
    }
    pk.side = &sides[z < 0 ? 0 : 1];
    pk.sg = z < 0 ? -1.0 : 1.0;
    pk.Z = std::abs(z);
    Kernels::Evaluate(ak, r, pk.Z, f, pk.k);
    pk.m = Mirror(pk.k);
}

Field FieldOf(Load load, const PointKernels& pk, double vorf, double vorft)
{
    Field out;
    if (load == Load::Normal)
        NormalField(*pk.side, pk.sg, pk.Z, pk.k, pk.m, vorf, out);
    else
        ShearField(*pk.side, pk.sg, pk.Z, pk.k, pk.m, vorft, out);
    return out;
}

}  // namespace

Field Setup::LoadField(Load load, double r, double z, double f) const
{
    PointKernels pk;
    Prepare(side_, ak_, r, z, f, pk);
    return FieldOf(load, pk, vorf_, vorft_);
}

Field LoadField(Load load, double r, double z, double f) { return gCurrent.LoadField(load, r, z, f); }

namespace {

constexpr double kShearThreshold = 1e-8;  // a shear load of smaller magnitude counts as none

// A point on the interface plane is evaluated just inside the substrate: 1e-4 µm, or 1e-4·a for a
// crack smaller than 1 µm.
double EvalZ(double cz, double ak)
{
    const double off = ak < 1 ? 1e-4 * ak : 1e-4;
    return std::abs(cz) < off ? off : cz;
}

// Clears displacements below 1e-6 of the crack radius and stresses below 1e-6 GPa.
void Clamp(Field& fl, double ak)
{
    const double du = 1e-6 * ak;
    for (double* u : {&fl.ux, &fl.uy, &fl.uz})
        if (std::abs(*u) < du) *u = 0;
    for (double* s : {&fl.s.xx, &fl.s.yy, &fl.s.zz, &fl.s.xy, &fl.s.xz, &fl.s.yz})
        if (std::abs(*s) < 1e-6) *s = 0;
}

}  // namespace

Field Setup::TotalField(double cr, double cz, double cf) const
{
    PointKernels pk;
    Prepare(side_, ak_, cr, EvalZ(cz, ak_), cf, pk);
    Field total = FieldOf(Load::Normal, pk, vorf_, vorft_);
    total.s.zz += p_;
    Clamp(total, ak_);
    if (std::abs(pt_) >= kShearThreshold) {
        Field sh = FieldOf(Load::Shear, pk, vorf_, vorft_);
        sh.s.xz += pt_;
        Clamp(sh, ak_);
        total.ux += sh.ux;
        total.uy += sh.uy;
        total.uz += sh.uz;
        total.s.xx += sh.s.xx;
        total.s.yy += sh.s.yy;
        total.s.zz += sh.s.zz;
        total.s.xy += sh.s.xy;
        total.s.xz += sh.s.xz;
        total.s.yz += sh.s.yz;
    }
    return total;
}

Field TotalField(double cr, double cz, double cf) { return gCurrent.TotalField(cr, cz, cf); }

void Setup::Value(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value) const
{
    if (!Tensoria::IsSelector(stress)) return;
    if (!valid_) {
        value = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const Field fl = TotalField(cr, cz, cf);
    const Side& sd = side_[EvalZ(cz, ak_) < 0 ? 0 : 1];
    value = StressTensor::Quantity(stress, fl.s, {fl.ux, fl.uy, fl.uz}, sd.E * 1000, sd.n, subtract);
}

void GetValuePCrack(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    gCurrent.Value(stress, cr, cz, cf, subtract, value);
}

}  // namespace Crack
