// Image-series sums of the layered field: one generic driver over the prepared terms,
// parameterised by the radial kernels a sum needs and by the kernel family (sphere or punch).

#include "MultilayerFieldSeries.h"

#include "MultilayerField.h"
#include "MultilayerFieldKernels.h"
#include "MultilayerSetup.h"

#include <cmath>

namespace Multilayer {

namespace series {

FieldSetup Field;

std::size_t TermCount(int layer, bool tangential)
{
    const auto& rows = tangential ? Field.tang : Field.normal;
    if (layer < 1 || layer >= int(rows.size())) return 0;
    std::size_t n = 0;
    for (const auto& c : rows[layer].cls) n += c.size();
    return n;
}

namespace {

// Whether a one-coating term of pass count l1 belongs to the series of layer i.
bool OneCoatingPass(int i, bool up, int l1)
{
    if (up) return (l1 % 2 == 1) && l1 < l1max;
    if (i == 1) return (l1 % 2 == 0) && l1 < l1max - 1;
    return (l1 % 2 == 1) && l1 < l1max;
}

// Adds the non-zero terms of one array row to a class, with their thickness weights.
void AddTerms(TermClass& out, const ImageTerms& src, int i, bool up, int pot)
{
    // pot: 1, 2 for the two potentials, 3 for the torsion potential.
    const auto& Gp = pot == 1 ? G1 : (pot == 2 ? G2 : G3);
    const double g = Gp[i - 1];
    out.dz = up ? -1.0 / g : 1.0 / g;
    for (const ImageTerm& t : src) {
        if (!(std::fabs(t.value) > 1e-14)) continue;
        const int k[3] = {t.k1, t.k2, t.k3}, l[3] = {t.l1, t.l2, t.l3};
        if (lay == 1 && !OneCoatingPass(i, up, l[0])) continue;
        bool inside = true;
        for (int n = 0; n < 3; ++n) inside = inside && l[n] <= (n < lay ? l1max : 0);
        if (!inside) continue;
        double q[3] = {0, 0, 0};
        for (int n = 0; n < lay; ++n) {
            q[n] = pot == 3 ? l[n] / G3[n] : k[n] / G1[n] + (l[n] - k[n]) / G2[n];
            // Offset of the point's depth from the top (down) or bottom (up) of its layer.
            if (!up && n + 1 <= i - 1) q[n] -= 1.0 / g;
            if (up && n + 1 <= i) q[n] += 1.0 / g;
        }
        out.c.push_back(t.value);
        out.q0.push_back(q[0]);
        out.q1.push_back(q[1]);
        out.q2.push_back(q[2]);
    }
}

const ImageTerms* RowOf(const ImageArray& a, int i) { return i < int(a.size()) ? &a[i] : nullptr; }

void BuildRows(std::vector<Row>& rows, const ImageArray& d1, const ImageArray& d2, const ImageArray& u1,
               const ImageArray& u2, const ImageArray* t3d, const ImageArray* t3u)
{
    rows.assign(lay + 2, Row{});
    for (int i = 1; i <= lay + 1; ++i) {
        Row& row = rows[i];
        const bool coating = i <= lay;
        if (auto s = RowOf(d1, i)) AddTerms(row.cls[Down1], *s, i, false, 1);
        if (auto s = RowOf(d2, i)) AddTerms(row.cls[Down2], *s, i, false, 2);
        if (coating) {
            if (auto s = RowOf(u1, i)) AddTerms(row.cls[Up1], *s, i, true, 1);
            if (auto s = RowOf(u2, i)) AddTerms(row.cls[Up2], *s, i, true, 2);
        }
        if (t3d) {
            if (auto s = RowOf(*t3d, i)) AddTerms(row.cls[TorDown], *s, i, false, 3);
            if (coating)
                if (auto s = RowOf(*t3u, i)) AddTerms(row.cls[TorUp], *s, i, true, 3);
        }
    }
}

}  // namespace
}  // namespace series

// Precomputes the per-term data of the field from the state the set-up has just filled.
void PrepareField()
{
    using namespace series;
    Field = FieldSetup{};
    Field.lay = lay;
    Field.spitze = Parameter::spitze;
    Field.maxIntStressDepth = Parameter::MaxIntStressDepth;
    if (lay < 1 || lay > 3) return;
    Field.punch = lay == 1 && Field.spitze == 2;
    Field.normalOn = lay > 1 || Field.spitze == 1 || Field.spitze == 2;
    // Tangential traction follows the Hertz distribution: it exists only under a sphere.
    Field.tangOn = std::fabs(Ft) >= 1e-8 && Field.spitze == 1;
    if (Field.normalOn) BuildRows(Field.normal, cp1, cp2, cm1, cm2, nullptr, nullptr);
    if (Field.tangOn) BuildRows(Field.tang, sp1, sp2, sm1, sm2, &sp3, &sm3);
}

namespace series {
namespace {

using kernel::NSlots;

/// Per class and kernel slot, the sums Σ c·K(zw) over the point's row.
struct Sums {
    double v[NSlots][NClasses] = {};
};

// With one coating the image amplitudes grow by about two decades per pass pair and cancel
// (at order 14 terms of 1e14 sum to order 1), while deep images carry kernels that lose digits as
// (depth/a)²: those few terms are evaluated and summed in extended precision. Two and three
// coatings (orders up to 9 and 7) stay in double.
using Wide = long double;

/// The generic image-series driver.
template <unsigned Need, bool Punch, class Real>
void SumRow(const FieldContext& c, const Row& row, int firstCls, int lastCls, Sums& s)
{
    const kernel::Geo g(c);
    for (int k = firstCls; k <= lastCls; ++k) {
        const TermClass& tc = row.cls[k];
        const std::size_t n = tc.size();
        if (n == 0) continue;
        const double az = tc.dz * c.z;
        const double* cc = tc.c.data();
        const double* q0 = tc.q0.data();
        const double* q1 = tc.q1.data();
        const double* q2 = tc.q2.data();
        Real acc[NSlots] = {};
        for (std::size_t j = 0; j < n; ++j) {
            const double zw = az + q0[j] * c.d[0] + q1[j] * c.d[1] + q2[j] * c.d[2];
            Real K[NSlots];
            kernel::Radial<Need, Punch, Real>(g, zw, K);
            for (unsigned sl = 0; sl < NSlots; ++sl)
                if (Need & (1u << sl)) acc[sl] += Real(cc[j]) * K[sl];
        }
        for (unsigned sl = 0; sl < NSlots; ++sl) s.v[sl][k] = double(acc[sl]);
    }
}

template <unsigned Need>
Sums NormalSums(const FieldContext& c)
{
    Sums s;
    if (!Field.normalOn || c.layer < 1 || c.layer >= int(Field.normal.size())) return s;
    const Row& row = Field.normal[c.layer];
    const int last = c.subst ? Up2 : Down2;
    if (Field.punch)
        SumRow<Need, true, Wide>(c, row, Down1, last, s);
    else if (Field.lay == 1)
        SumRow<Need, false, Wide>(c, row, Down1, last, s);
    else
        SumRow<Need, false, double>(c, row, Down1, last, s);
    return s;
}

template <unsigned Need>
Sums TangSums(const FieldContext& c, bool torsion)
{
    Sums s;
    if (!c.tangential || c.layer < 1 || c.layer >= int(Field.tang.size())) return s;
    const Row& row = Field.tang[c.layer];
    if (Field.lay == 1) {
        SumRow<Need, false, Wide>(c, row, Down1, c.subst ? Up2 : Down2, s);
        if (torsion) SumRow<Need, false, Wide>(c, row, TorDown, c.subst ? TorUp : TorDown, s);
    } else {
        SumRow<Need, false, double>(c, row, Down1, c.subst ? Up2 : Down2, s);
        if (torsion) SumRow<Need, false, double>(c, row, TorDown, c.subst ? TorUp : TorDown, s);
    }
    return s;
}

/// Material constants of the point's layer and the in-plane weights of the two potentials.
struct LayerMat {
    double m[2], G[2], G3, A11, A13, A44, A66, vf[2], vs[2];
    explicit LayerMat(const FieldContext& c)
    {
        const int i = c.layer - 1;
        m[0] = m1[i], m[1] = m2[i], G[0] = G1[i], G[1] = G2[i], G3 = Multilayer::G3[i];
        A11 = Multilayer::A11[i], A13 = Multilayer::A13[i], A44 = Multilayer::A44[i], A66 = Multilayer::A66[i];
        for (int n = 0; n < 2; ++n) {
            vf[n] = A66 * 2.0 * (1.0 - ((m[n] + 1.0) * A44 / A66) / (G[n] * G[n]));
            vs[n] = ((A66 - A11) + m[n] * A13 / (G[n] * G[n])) * 2.0;
        }
    }
};

double ZeroRel(double x, double ak0) { return std::fabs(x) / ak0 < 1e-6 ? 0.0 : x; }
double ZeroAbs(double x) { return std::fabs(x) < 1e-6 ? 0.0 : x; }

using kernel::Bit;
namespace K = kernel;

// Weighted combinations of the class sums of one slot.
double SumPot(const Sums& s, int sl) { return s.v[sl][Down1] + s.v[sl][Down2] + s.v[sl][Up1] + s.v[sl][Up2]; }
double SumTor(const Sums& s, int sl) { return s.v[sl][TorDown] + s.v[sl][TorUp]; }
// Σ w_n·(down_n ∓ up_n) over the two potentials.
double Pot(const Sums& s, int sl, const double w[2], double upSign)
{
    return w[0] * (s.v[sl][Down1] + upSign * s.v[sl][Up1]) + w[1] * (s.v[sl][Down2] + upSign * s.v[sl][Up2]);
}

}  // namespace
}  // namespace series

using namespace series;

void SetPoint(FieldContext& c, double r, double z, double f)
{
    c.r = r < 1e-5 ? 1e-5 : r;
    c.z = z < 1e-5 ? 1e-5 : z;
    c.f = f;
    c.r2 = c.r * c.r;
    c.layer = 1;
    for (int k = 1; k <= lay && k < int(h.size()); ++k)
        if (h[k] <= c.z) ++c.layer;
    c.subst = lay >= 1 && lay < int(h.size()) && c.z < h[lay];
    for (int n = 1; n <= 3; ++n) {
        const double co = std::cos(n * f), si = std::sin(n * f);
        c.tc[n] = std::fabs(co) < 1e-5 ? 0.0 : co;
        c.ts[n] = std::fabs(si) < 1e-5 ? 0.0 : si;
    }
    c.ak0 = ak0, c.ak2 = ak2, c.ak3 = ak3, c.vorf = vorf;
    for (int n = 0; n < 3; ++n) c.d[n] = n < lay && n + 1 < int(h.size()) ? h[n + 1] - h[n] : 0.0;
    c.tangential = Field.tangOn && std::fabs(Ft) >= 1e-8;
    // Tangential traction amplitude: the pressure amplitude scaled by Ft/Fn, or, without a
    // normal force, the Hertz amplitude of Ft itself.
    if (!c.tangential)
        c.vorft = 0.0;
    else if (Fn != 0.0)
        c.vorft = vorf * (Ft / Fn);
    else
        c.vorft = 1.5 * Ft / (kernel::Pi * ak3) / ifak2;
}

// ---- Normal load ----

double ww(const FieldContext& c)
{
    const Sums s = NormalSums<Bit(K::Z0)>(c);
    if (!Field.normalOn) return 0.0;
    const LayerMat M(c);
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return ZeroRel(Pot(s, K::Z0, w, -1.0) * c.vorf, c.ak0);
}

double uu(const FieldContext& c, std::int16_t w)
{
    const double t = K::Angular(c, 1, w);
    if (t == 0.0) return 0.0;
    const Sums s = NormalSums<Bit(K::L1)>(c);
    return ZeroRel(SumPot(s, K::L1) * t * c.vorf, c.ak0);
}

double zz(const FieldContext& c)
{
    const Sums s = NormalSums<Bit(K::ZZ)>(c);
    if (!Field.normalOn) return 0.0;
    const LayerMat M(c);
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return ZeroRel(Pot(s, K::ZZ, w, 1.0) * M.A44 * c.vorf * 1000.0, c.ak0);
}

double tau(const FieldContext& c, std::int16_t w)
{
    const double t = K::Angular(c, 1, w);
    if (t == 0.0) return 0.0;
    const Sums s = NormalSums<Bit(K::ZL)>(c);
    const LayerMat M(c);
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    return ZeroRel(Pot(s, K::ZL, wt, -1.0) * t * M.A44 * c.vorf * 1000.0, c.ak0);
}

double Sigma2(const FieldContext& c, std::int16_t w)
{
    const double t = K::Angular(c, 2, w);
    if (t == 0.0) return 0.0;
    const Sums s = NormalSums<Bit(K::L2)>(c);
    const LayerMat M(c);
    return ZeroRel(SumPot(s, K::L2) * t * 2.0 * M.A66 * c.vorf * 1000.0, c.ak0);
}

namespace {
double InPlaneSum(const Sums& s, const LayerMat& M, int sl)
{
    return M.vf[0] * s.v[sl][Down1] + M.vf[1] * s.v[sl][Down2] + M.vs[0] * s.v[sl][Up1] + M.vs[1] * s.v[sl][Up2];
}
}  // namespace

double Sigma1(const FieldContext& c)
{
    const Sums s = NormalSums<Bit(K::ZZ)>(c);
    if (!Field.normalOn) return 0.0;
    const LayerMat M(c);
    return ZeroRel(InPlaneSum(s, M, K::ZZ) * c.vorf * 1000.0, c.ak0);
}

void GetAllStresses(FieldContext& c)
{
    c.ss1r = c.ss2r = c.ssz = c.hxz = c.hyz = c.hxy = 0.0;
    if (!Field.normalOn) return;
    const Sums s = NormalSums<Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL)>(c);
    const LayerMat M(c);
    const double wz[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    const double f = c.vorf * 1000.0;
    const double l2 = SumPot(s, K::L2) * 2.0 * M.A66 * f;
    const double zl = Pot(s, K::ZL, wt, -1.0) * M.A44 * f;
    c.ss1r = ZeroRel(InPlaneSum(s, M, K::ZZ) * f, c.ak0);
    c.ss2r = ZeroRel(l2 * c.tc[2], c.ak0);
    c.ssz = ZeroRel(Pot(s, K::ZZ, wz, 1.0) * M.A44 * f, c.ak0);
    c.hxy = ZeroRel(l2 * c.ts[2] / 2.0, c.ak0);
    c.hxz = ZeroRel(zl * c.tc[1], c.ak0);
    c.hyz = ZeroRel(zl * c.ts[1], c.ak0);
}

// ---- Tangential load (sphere only; see PrepareField) ----

double wwt(const FieldContext& c)
{
    if (!c.tangential) return 0.0;
    const Sums s = TangSums<Bit(K::L1)>(c, false);
    const LayerMat M(c);
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return ZeroRel(Pot(s, K::L1, w, -1.0) * 2.0 * c.tc[1] * c.vorft, c.ak0);
}

double uut(const FieldContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    const Sums s = TangSums<Bit(K::Z0) | Bit(K::U2)>(c, true);
    // Potentials: lambdau = −Z0 + t2·U2 (x) or t2·U2 (y); torsion subtracts lambdau3 = −Z0 − t2·U2.
    const double ang = SumPot(s, K::U2) + SumTor(s, K::U2);
    double v = K::Angular(c, 2, w) * ang;
    if (w == 1) v += SumTor(s, K::Z0) - SumPot(s, K::Z0);
    return ZeroRel(v * c.vorft, c.ak0);
}

double zzt(const FieldContext& c)
{
    if (!c.tangential) return 0.0;
    const Sums s = TangSums<Bit(K::ZL)>(c, false);
    const LayerMat M(c);
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return ZeroRel(Pot(s, K::ZL, w, 1.0) * 2.0 * c.tc[1] * M.A44 * c.vorft * 1000.0, c.ak0);
}

namespace {
// taut / Sigma2t / Sigma1t in raw form (before zeroing), from tangential sums that hold the slots.
double TautRaw(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    // Potentials: ±((m+1)/G)·c·lambdatau; torsion: ∓(c/G3)·lambdatau3.
    const double potL2 = Pot(s, K::L2, wt, -1.0);
    const double torL2 = (s.v[K::L2][TorUp] - s.v[K::L2][TorDown]) / M.G3;
    double v = K::Angular(c, 2, w) * (potL2 - torL2);
    if (w == 1) v -= Pot(s, K::ZZ, wt, -1.0) + (s.v[K::ZZ][TorUp] - s.v[K::ZZ][TorDown]) / M.G3;
    return v * M.A44 * c.vorft * 1000.0;
}
double Sigma2tRaw(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    // lambdaudl = −t1·ZL + t3·K3 (potentials, added); lambdaudl3 = −t1·ZL − t3·K3 (torsion, subtracted).
    const double v = K::Angular(c, 1, w) * (SumTor(s, K::ZL) - SumPot(s, K::ZL)) +
                     K::Angular(c, 3, w) * (SumPot(s, K::K3) + SumTor(s, K::K3));
    return v * 2.0 * M.A66 * c.vorft * 1000.0;
}
double Sigma1tRaw(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    return InPlaneSum(s, M, K::ZL) * 2.0 * c.tc[1] * c.vorft * 1000.0;
}
}  // namespace

double taut(const FieldContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    const Sums s = TangSums<Bit(K::ZZ) | Bit(K::L2)>(c, true);
    return ZeroRel(TautRaw(c, s, LayerMat(c), w), c.ak0);
}

double Sigma2t(const FieldContext& c, std::int16_t w)
{
    if (!c.tangential || (w != 1 && w != 2)) return 0.0;
    const Sums s = TangSums<Bit(K::ZL) | Bit(K::K3)>(c, true);
    return ZeroRel(Sigma2tRaw(c, s, LayerMat(c), w), c.ak0);
}

double Sigma1t(const FieldContext& c)
{
    if (!c.tangential) return 0.0;
    const Sums s = TangSums<Bit(K::ZL)>(c, false);
    return ZeroRel(Sigma1tRaw(c, s, LayerMat(c)), c.ak0);
}

void GetAllStresses_t(FieldContext& c)
{
    c.ss1rt = c.ss2rt = c.sszt = c.hxzt = c.hyzt = c.hxyt = 0.0;
    if (!c.tangential) return;
    const Sums s = TangSums<Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL) | Bit(K::K3)>(c, true);
    const LayerMat M(c);
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    // Torsion terms add nothing to σxx + σyy and σzz: their class sums are left out there.
    c.ss1rt = ZeroAbs(Sigma1tRaw(c, s, M));
    c.ss2rt = ZeroAbs(Sigma2tRaw(c, s, M, 1));
    c.sszt = ZeroAbs(Pot(s, K::ZL, w, 1.0) * 2.0 * c.tc[1] * M.A44 * c.vorft * 1000.0);
    c.hxyt = ZeroAbs(Sigma2tRaw(c, s, M, 2) / 2.0);
    c.hxzt = ZeroAbs(TautRaw(c, s, M, 1));
    c.hyzt = ZeroAbs(TautRaw(c, s, M, 2));
}

}  // namespace Multilayer
