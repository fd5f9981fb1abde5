// Image-series sums of the layered field: one generic driver over the prepared terms,
// parameterised by the radial kernels a sum needs and by the kernel family (sphere or punch).

#include "MultilayerFieldSeries.h"

#include "MultilayerField.h"
#include "MultilayerFieldKernels.h"
#include "MultilayerFieldKernelsAvx.h"
#include "MultilayerSetup.h"
#include "WorkerPool.h"

#include <cmath>

namespace Multilayer {

namespace series {

bool AllowAvx2 = true;

namespace {

// Whether a one-coating term of pass count l1 belongs to the series of layer i.
bool OneCoatingPass(const SeriesData& S, int i, bool up, int l1)
{
    if (up) return (l1 % 2 == 1) && l1 < S.l1max;
    if (i == 1) return (l1 % 2 == 0) && l1 < S.l1max - 1;
    return (l1 % 2 == 1) && l1 < S.l1max;
}

// Whether a stored cell takes part in the sums for layer i: above the skip threshold, inside the
// series orders and, with one coating, of the pass parity of its direction.
bool Accepted(const SeriesData& S, const ImageTerm& t, int i, bool up)
{
    if (!(std::fabs(t.value) > 1e-14)) return false;
    if (S.lay == 1 && !OneCoatingPass(S, i, up, t.l1)) return false;
    const int l[3] = {t.l1, t.l2, t.l3};
    for (int n = 0; n < 3; ++n)
        if (l[n] > (n < S.lay ? S.l1max : 0)) return false;
    return true;
}

// Appends one term to a class with its thickness weights.
void Append(const SeriesData& S, const FieldSetup& Field, TermClass& out, const ImageTerm& t, double cn, double ct,
            int i, bool up, int pot, double g)
{
    const int k[3] = {t.k1, t.k2, t.k3}, l[3] = {t.l1, t.l2, t.l3};
    double q[3] = {0, 0, 0};
    for (int n = 0; n < S.lay; ++n) {
        q[n] = pot == 3 ? l[n] / S.G3[n] : k[n] / S.G1[n] + (l[n] - k[n]) / S.G2[n];
        // Offset of the point's depth from the top (down) or bottom (up) of its layer.
        if (!up && n + 1 <= i - 1) q[n] -= 1.0 / g;
        if (up && n + 1 <= i) q[n] += 1.0 / g;
    }
    out.cn.push_back(cn);
    out.ct.push_back(ct);
    out.q0.push_back(q[0]);
    out.q1.push_back(q[1]);
    out.q2.push_back(q[2]);
    out.b.push_back(q[0] * Field.d[0] + q[1] * Field.d[1] + q[2] * Field.d[2]);
}

// Builds one class from the normal row `nrm` and the tangential row `tan` (either may be null),
// merging the two by their pass indices; both are in ascending key order.
void BuildClass(const SeriesData& S, const FieldSetup& Field, TermClass& out, const ImageTerms* nrm,
                const ImageTerms* tan, int i, bool up, int pot)
{
    const auto& Gp = pot == 1 ? S.G1 : (pot == 2 ? S.G2 : S.G3);
    const double g = Gp[i - 1];
    out.dz = up ? -1.0 / g : 1.0 / g;
    static const ImageTerms none;
    const ImageTerms& A = nrm ? *nrm : none;
    const ImageTerms& B = tan ? *tan : none;
    std::size_t ia = 0, ib = 0;
    while (ia < A.size() || ib < B.size()) {
        const bool takeA = ib >= B.size() || (ia < A.size() && ImageKey(A[ia]) <= ImageKey(B[ib]));
        const bool takeB = ia >= A.size() || (ib < B.size() && ImageKey(B[ib]) <= ImageKey(A[ia]));
        const ImageTerm& t = takeA ? A[ia] : B[ib];
        const double cn = takeA && Accepted(S, A[ia], i, up) ? A[ia].value : 0.0;
        const double ct = takeB && Accepted(S, B[ib], i, up) ? B[ib].value : 0.0;
        if (cn != 0.0 || ct != 0.0) Append(S, Field, out, t, cn, ct, i, up, pot, g);
        ia += takeA;
        ib += takeB;
    }
}

const ImageTerms* RowOf(const ImageArray& a, int i, bool use) { return use && i < int(a.size()) ? &a[i] : nullptr; }

// The prepared terms of the set-up a context evaluates.
const FieldSetup& FieldOf(const FieldContext& c) { return c.setup->S().field; }

}  // namespace
}  // namespace series

// Precomputes the per-term data of the field from the series of a set-up.
series::FieldSetup PrepareField(const SeriesData& S, std::uint8_t spitze, bool tangential, double maxIntStressDepth)
{
    using namespace series;
    FieldSetup Field;
    const int lay = S.lay;
    const auto& h = S.h;
    const auto &cp1 = S.cp1, &cp2 = S.cp2, &cm1 = S.cm1, &cm2 = S.cm2;
    const auto &sp1 = S.sp1, &sp2 = S.sp2, &sm1 = S.sm1, &sm2 = S.sm2, &sp3 = S.sp3, &sm3 = S.sm3;
    Field.lay = lay;
    Field.spitze = spitze;
    Field.avx2 = __builtin_cpu_supports("avx2");
    Field.maxIntStressDepth = maxIntStressDepth;
    if (lay < 1 || lay > 3) return Field;
    Field.punch = lay == 1 && Field.spitze == 2;
    Field.normalOn = lay > 1 || Field.spitze == 1 || Field.spitze == 2;
    // Tangential traction follows the Hertz distribution: it exists only under a sphere.
    Field.tangOn = tangential && Field.spitze == 1;
    const bool N = Field.normalOn, T = Field.tangOn;
    for (int n = 0; n < lay; ++n) Field.d[n] = h[n + 1] - h[n];
    Field.rows.assign(lay + 2, Row{});
    // The rows are independent: built on the shared pool.
    Tensoria::WorkerPool::Shared().Run(std::size_t(lay) + 1, [&](std::size_t k) {
        const int i = int(k) + 1;
        Row& row = Field.rows[i];
        const bool coating = i <= lay;
        BuildClass(S, Field, row.cls[Down1], RowOf(cp1, i, N), RowOf(sp1, i, T), i, false, 1);
        BuildClass(S, Field, row.cls[Down2], RowOf(cp2, i, N), RowOf(sp2, i, T), i, false, 2);
        BuildClass(S, Field, row.cls[Up1], RowOf(cm1, i, N && coating), RowOf(sm1, i, T && coating), i, true, 1);
        BuildClass(S, Field, row.cls[Up2], RowOf(cm2, i, N && coating), RowOf(sm2, i, T && coating), i, true, 2);
        BuildClass(S, Field, row.cls[TorDown], nullptr, RowOf(sp3, i, T), i, false, 3);
        BuildClass(S, Field, row.cls[TorUp], nullptr, RowOf(sm3, i, T && coating), i, true, 3);
    });
    return Field;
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

/// The generic image-series driver: for the classes first..last of the point's row, the sums of
/// normal amplitude × kernel for the slots NeedN into sn and of tangential amplitude × kernel for
/// the slots NeedT into st, one kernel evaluation per term.
template <unsigned NeedN, unsigned NeedT, bool Punch, class Real>
void SumRow(const FieldContext& c, const Row& row, int first, int last, Sums& sn, Sums& st)
{
    constexpr unsigned Need = NeedN | NeedT;
    const kernel::Geo g(c);
    for (int k = first; k <= last; ++k) {
        const TermClass& tc = row.cls[k];
        const std::size_t n = tc.size();
        const double az = tc.dz * c.z;
        const double* cn = tc.cn.data();
        const double* ct = tc.ct.data();
        const double* q0 = tc.q0.data();
        const double* q1 = tc.q1.data();
        const double* q2 = tc.q2.data();
        const double* b = tc.b.data();
        const double sb = c.depthScale;
        Real an[NSlots] = {}, at[NSlots] = {};
        for (std::size_t j = 0; j < n; ++j) {
            const double wn = NeedN ? cn[j] : 0.0, wt = NeedT ? ct[j] : 0.0;
            if (wn == 0.0 && wt == 0.0) continue;
            const double zw = c.depthUniform ? az + sb * b[j] : az + q0[j] * c.d[0] + q1[j] * c.d[1] + q2[j] * c.d[2];
            Real K[NSlots];
            kernel::Radial<Need, Punch, Real>(g, zw, K);
            for (unsigned sl = 0; sl < NSlots; ++sl) {
                if (NeedN & (1u << sl)) an[sl] += Real(wn) * K[sl];
                if (NeedT & (1u << sl)) at[sl] += Real(wt) * K[sl];
            }
        }
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            sn.v[sl][k] = double(an[sl]);
            st.v[sl][k] = double(at[sl]);
        }
    }
}

/// Four terms of SumRowAvx: kernels at their effective depths, added to the accumulators.
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX2 inline void Block4(const kernel::Geo& g, kernel::avx::V az, kernel::avx::V sb, const double* cn,
                                 const double* ct, const double* b, kernel::avx::V* an, kernel::avx::V* at)
{
    using namespace kernel::avx;
    const V zw = az + sb * _mm256_loadu_pd(b);
    V K[NSlots];
    Radial<NeedN | NeedT>(g, zw, K);
    const V wn = _mm256_loadu_pd(cn), wt = _mm256_loadu_pd(ct);
    for (unsigned sl = 0; sl < NSlots; ++sl) {
        if (NeedN & (1u << sl)) an[sl] += wn * K[sl];
        if (NeedT & (1u << sl)) at[sl] += wt * K[sl];
    }
}

/// The driver of SumRow, four terms at a time with AVX2 (sphere kernels, double precision).
template <unsigned NeedN, unsigned NeedT>
TENSORIA_AVX2 void SumRowAvx(const FieldContext& c, const Row& row, int first, int last, Sums& sn, Sums& st)
{
    using namespace kernel::avx;
    const kernel::Geo g(c);
    const V sb = Set(c.depthScale);
    for (int k = first; k <= last; ++k) {
        const TermClass& tc = row.cls[k];
        const std::size_t n = tc.size();
        const V az = Set(tc.dz * c.z);
        V an[NSlots], at[NSlots];
        for (unsigned sl = 0; sl < NSlots; ++sl) an[sl] = at[sl] = Set(0.0);
        std::size_t j = 0;
        for (; j + 4 <= n; j += 4)
            Block4<NeedN, NeedT>(g, az, sb, &tc.cn[j], &tc.ct[j], &tc.b[j], an, at);
        if (j < n) {  // the last terms, padded with zero amplitudes
            double pn[4] = {}, pt[4] = {}, pb[4] = {};
            for (std::size_t m = 0; j + m < n; ++m) pn[m] = tc.cn[j + m], pt[m] = tc.ct[j + m], pb[m] = tc.b[j + m];
            Block4<NeedN, NeedT>(g, az, sb, pn, pt, pb, an, at);
        }
        for (unsigned sl = 0; sl < NSlots; ++sl) {
            double vn[4], vt[4];
            _mm256_storeu_pd(vn, an[sl]);
            _mm256_storeu_pd(vt, at[sl]);
            sn.v[sl][k] = (vn[0] + vn[1]) + (vn[2] + vn[3]);
            st.v[sl][k] = (vt[0] + vt[1]) + (vt[2] + vt[3]);
        }
    }
}

/// Sums of the point's row: normal-load slots NeedN over the potential classes, tangential-load
/// slots NeedT over the potential classes and, with `torsion`, the torsion classes.
template <unsigned NeedN, unsigned NeedT>
void RowSums(const FieldContext& c, bool torsion, Sums& sn, Sums& st)
{
    constexpr unsigned N = NeedN, T = NeedT;
    const FieldSetup& Field = FieldOf(c);
    if (c.layer < 1 || c.layer >= int(Field.rows.size())) return;
    const bool useN = N != 0 && Field.normalOn, useT = T != 0 && c.tangential;
    if (!useN && !useT) return;
    const Row& row = Field.rows[c.layer];
    const int last = c.subst ? Up2 : Down2;
    if (Field.punch) {
        if constexpr (N != 0) SumRow<N, 0, true, Wide>(c, row, Down1, last, sn, st);
        return;
    }
    auto run = [&](auto real) {
        using Real = decltype(real);
        if (useN && useT)
            SumRow<N, T, false, Real>(c, row, Down1, last, sn, st);
        else if (useN)
            SumRow<N, 0, false, Real>(c, row, Down1, last, sn, st);
        else
            SumRow<0, T, false, Real>(c, row, Down1, last, sn, st);
        if (useT && torsion) SumRow<0, T, false, Real>(c, row, TorDown, c.subst ? TorUp : TorDown, sn, st);
    };
    if (Field.lay == 1) {
        run(Wide{});
    } else if (Field.avx2 && AllowAvx2 && c.depthUniform) {
        if (useN && useT)
            SumRowAvx<N, T>(c, row, Down1, last, sn, st);
        else if (useN)
            SumRowAvx<N, 0>(c, row, Down1, last, sn, st);
        else
            SumRowAvx<0, T>(c, row, Down1, last, sn, st);
        if (useT && torsion) SumRowAvx<0, T>(c, row, TorDown, c.subst ? TorUp : TorDown, sn, st);
    } else {
        run(double{});
    }
}

template <unsigned Need>
Sums NormalSums(const FieldContext& c)
{
    Sums sn, st;
    RowSums<Need, 0>(c, false, sn, st);
    return sn;
}

template <unsigned Need>
Sums TangSums(const FieldContext& c, bool torsion)
{
    Sums sn, st;
    RowSums<0, Need>(c, torsion, sn, st);
    return st;
}

/// Material constants of the point's layer and the in-plane weights of the two potentials.
struct LayerMat {
    double m[2], G[2], G3, A11, A13, A44, A66, vf[2], vs[2];
    explicit LayerMat(const FieldContext& c)
    {
        const int i = c.layer - 1;
        const SeriesData& S = c.setup->S();
        m[0] = S.m1[i], m[1] = S.m2[i], G[0] = S.G1[i], G[1] = S.G2[i], G3 = S.G3[i];
        A11 = S.A11[i], A13 = S.A13[i], A44 = S.A44[i], A66 = S.A66[i];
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

void SetPoint(FieldContext& c, double r, double z, double f) { SetPoint(Current(), c, r, z, f); }

void SetPoint(const Setup& s, FieldContext& c, double r, double z, double f)
{
    const FieldSetup& Field = s.S().field;
    const int lay = s.lay;
    const auto& h = s.h;
    const double Fn = s.Fn, Ft = s.Ft, vorf = s.vorf;
    c.setup = &s;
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
    c.ak0 = s.ak0, c.ak2 = s.ak2, c.ak3 = s.ak3, c.vorf = vorf;
    for (int n = 0; n < 3; ++n) c.d[n] = n < lay && n + 1 < int(h.size()) ? h[n + 1] - h[n] : 0.0;
    // The contact search may refine the length unit after the set-up: all thicknesses then change
    // by one ratio and the prepared depth offsets scale with it.
    c.depthScale = Field.d[0] > 0 ? c.d[0] / Field.d[0] : 1.0;
    c.depthUniform = true;
    for (int n = 0; n < 3; ++n)
        c.depthUniform = c.depthUniform && std::fabs(c.d[n] - c.depthScale * Field.d[n]) <= 1e-12 * c.d[n];
    c.tangential = Field.tangOn && std::fabs(Ft) >= 1e-8;
    // Tangential traction amplitude: the pressure amplitude scaled by Ft/Fn, or, without a
    // normal force, the Hertz amplitude of Ft itself.
    if (!c.tangential)
        c.vorft = 0.0;
    else if (Fn != 0.0)
        c.vorft = vorf * (Ft / Fn);
    else
        c.vorft = s.SphereAmplitude(Ft);
}

// ---- Component formulas from the class sums (before zeroing) ----

namespace {

double InPlaneSum(const Sums& s, const LayerMat& M, int sl)
{
    return M.vf[0] * s.v[sl][Down1] + M.vf[1] * s.v[sl][Down2] + M.vs[0] * s.v[sl][Up1] + M.vs[1] * s.v[sl][Up2];
}

// Kernel slots each component needs, normal load (N) and tangential load (T).
constexpr unsigned WwN = Bit(K::Z0), UuN = Bit(K::L1), ZzN = Bit(K::ZZ), TauN = Bit(K::ZL), Sig2N = Bit(K::L2),
                   Sig1N = Bit(K::ZZ);
constexpr unsigned WwT = Bit(K::L1), UuT = Bit(K::Z0) | Bit(K::U2), ZzT = Bit(K::ZL), TauT = Bit(K::ZZ) | Bit(K::L2),
                   Sig2T = Bit(K::ZL) | Bit(K::K3), Sig1T = Bit(K::ZL);

// Normal load: weights and signs of the down- and up-travelling images, final factors.
double WwRawN(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return Pot(s, K::Z0, w, -1.0) * c.vorf;
}
double UuRawN(const FieldContext& c, const Sums& s, std::int16_t w)
{
    return SumPot(s, K::L1) * K::Angular(c, 1, w) * c.vorf;
}
double ZzRawN(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return Pot(s, K::ZZ, w, 1.0) * M.A44 * c.vorf * 1000.0;
}
double TauRawN(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    return Pot(s, K::ZL, wt, -1.0) * K::Angular(c, 1, w) * M.A44 * c.vorf * 1000.0;
}
double Sig2RawN(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    return SumPot(s, K::L2) * K::Angular(c, 2, w) * 2.0 * M.A66 * c.vorf * 1000.0;
}
double Sig1RawN(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    return InPlaneSum(s, M, K::ZZ) * c.vorf * 1000.0;
}

// Tangential load: the tangential factors as combinations of the radial kernels; torsion classes
// enter uut, taut and Sigma2t only.
double WwRawT(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] / M.G[0], M.m[1] / M.G[1]};
    return Pot(s, K::L1, w, -1.0) * 2.0 * c.tc[1] * c.vorft;
}
double UuRawT(const FieldContext& c, const Sums& s, std::int16_t w)
{
    if (w != 1 && w != 2) return 0.0;
    // Potentials: lambdau = −Z0 + t2·U2 (x) or t2·U2 (y); torsion subtracts lambdau3 = −Z0 − t2·U2.
    double v = K::Angular(c, 2, w) * (SumPot(s, K::U2) + SumTor(s, K::U2));
    if (w == 1) v += SumTor(s, K::Z0) - SumPot(s, K::Z0);
    return v * c.vorft;
}
double ZzRawT(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    const double w[2] = {M.m[0] + 1.0, M.m[1] + 1.0};
    return Pot(s, K::ZL, w, 1.0) * 2.0 * c.tc[1] * M.A44 * c.vorft * 1000.0;
}
double TauRawT(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    if (w != 1 && w != 2) return 0.0;
    const double wt[2] = {(M.m[0] + 1.0) / M.G[0], (M.m[1] + 1.0) / M.G[1]};
    // Potentials: ±((m+1)/G)·c·lambdatau; torsion: ∓(c/G3)·lambdatau3.
    const double potL2 = Pot(s, K::L2, wt, -1.0);
    const double torL2 = (s.v[K::L2][TorUp] - s.v[K::L2][TorDown]) / M.G3;
    double v = K::Angular(c, 2, w) * (potL2 - torL2);
    if (w == 1) v -= Pot(s, K::ZZ, wt, -1.0) + (s.v[K::ZZ][TorUp] - s.v[K::ZZ][TorDown]) / M.G3;
    return v * M.A44 * c.vorft * 1000.0;
}
double Sig2RawT(const FieldContext& c, const Sums& s, const LayerMat& M, std::int16_t w)
{
    // lambdaudl = −t1·ZL + t3·K3 (potentials, added); lambdaudl3 = −t1·ZL − t3·K3 (torsion, subtracted).
    const double v = K::Angular(c, 1, w) * (SumTor(s, K::ZL) - SumPot(s, K::ZL)) +
                     K::Angular(c, 3, w) * (SumPot(s, K::K3) + SumTor(s, K::K3));
    return v * 2.0 * M.A66 * c.vorft * 1000.0;
}
double Sig1RawT(const FieldContext& c, const Sums& s, const LayerMat& M)
{
    return InPlaneSum(s, M, K::ZL) * 2.0 * c.tc[1] * c.vorft * 1000.0;
}

/// One pass over the point's row for the slots of a normal (N) and a tangential (T) formula.
template <unsigned N, unsigned T>
struct Pass {
    Sums n, t;
    explicit Pass(const FieldContext& c, bool torsion) { RowSums<N, T>(c, torsion, n, t); }
};

double Zr(double x, const FieldContext& c) { return ZeroRel(x, c.ak0); }

}  // namespace

// ---- Single sums: one load part each ----

double ww(const FieldContext& c) { return FieldOf(c).normalOn ? Zr(WwRawN(c, Pass<WwN, 0>(c, false).n, LayerMat(c)), c) : 0.0; }
double uu(const FieldContext& c, std::int16_t w)
{
    return K::Angular(c, 1, w) != 0.0 ? Zr(UuRawN(c, Pass<UuN, 0>(c, false).n, w), c) : 0.0;
}
double zz(const FieldContext& c) { return FieldOf(c).normalOn ? Zr(ZzRawN(c, Pass<ZzN, 0>(c, false).n, LayerMat(c)), c) : 0.0; }
double tau(const FieldContext& c, std::int16_t w)
{
    return K::Angular(c, 1, w) != 0.0 ? Zr(TauRawN(c, Pass<TauN, 0>(c, false).n, LayerMat(c), w), c) : 0.0;
}
double Sigma2(const FieldContext& c, std::int16_t w)
{
    return K::Angular(c, 2, w) != 0.0 ? Zr(Sig2RawN(c, Pass<Sig2N, 0>(c, false).n, LayerMat(c), w), c) : 0.0;
}
double Sigma1(const FieldContext& c)
{
    return FieldOf(c).normalOn ? Zr(Sig1RawN(c, Pass<Sig1N, 0>(c, false).n, LayerMat(c)), c) : 0.0;
}

// Tangential load (sphere only; see PrepareField): 0 without it.
double wwt(const FieldContext& c) { return c.tangential ? Zr(WwRawT(c, Pass<0, WwT>(c, false).t, LayerMat(c)), c) : 0.0; }
double uut(const FieldContext& c, std::int16_t w)
{
    return c.tangential && (w == 1 || w == 2) ? Zr(UuRawT(c, Pass<0, UuT>(c, true).t, w), c) : 0.0;
}
double zzt(const FieldContext& c) { return c.tangential ? Zr(ZzRawT(c, Pass<0, ZzT>(c, false).t, LayerMat(c)), c) : 0.0; }
double taut(const FieldContext& c, std::int16_t w)
{
    return c.tangential && (w == 1 || w == 2) ? Zr(TauRawT(c, Pass<0, TauT>(c, true).t, LayerMat(c), w), c) : 0.0;
}
double Sigma2t(const FieldContext& c, std::int16_t w)
{
    return c.tangential && (w == 1 || w == 2) ? Zr(Sig2RawT(c, Pass<0, Sig2T>(c, true).t, LayerMat(c), w), c) : 0.0;
}
double Sigma1t(const FieldContext& c)
{
    return c.tangential ? Zr(Sig1RawT(c, Pass<0, Sig1T>(c, false).t, LayerMat(c)), c) : 0.0;
}

// ---- Both load parts from one pass (each part zeroed as its single sum) ----

namespace {
// Normal part + tangential part of one component, each zeroed like its single sum.
double Both(const FieldContext& c, double normal, double tangential)
{
    return (FieldOf(c).normalOn ? Zr(normal, c) : 0.0) + (c.tangential ? Zr(tangential, c) : 0.0);
}
}  // namespace

double wwAll(const FieldContext& c)
{
    const Pass<WwN, WwT> p(c, false);
    const LayerMat M(c);
    return Both(c, WwRawN(c, p.n, M), WwRawT(c, p.t, M));
}

double uuAll(const FieldContext& c, std::int16_t w)
{
    const Pass<UuN, UuT> p(c, true);
    return Both(c, UuRawN(c, p.n, w), UuRawT(c, p.t, w));
}

double zzAll(const FieldContext& c)
{
    const Pass<ZzN, ZzT> p(c, false);
    const LayerMat M(c);
    return Both(c, ZzRawN(c, p.n, M), ZzRawT(c, p.t, M));
}

double tauAll(const FieldContext& c, std::int16_t w)
{
    const Pass<TauN, TauT> p(c, true);
    const LayerMat M(c);
    return Both(c, TauRawN(c, p.n, M, w), TauRawT(c, p.t, M, w));
}

namespace {
// σxx (sign +1) or σyy (sign −1) without intrinsic stress.
double InPlane(const FieldContext& c, double sign)
{
    const Pass<Sig1N | Sig2N, Sig1T | Sig2T> p(c, true);
    const LayerMat M(c);
    return (Both(c, Sig1RawN(c, p.n, M), Sig1RawT(c, p.t, M)) +
            sign * Both(c, Sig2RawN(c, p.n, M, 1), Sig2RawT(c, p.t, M, 1))) /
           2.0;
}
}  // namespace

double xx(const FieldContext& c) { return InPlane(c, 1.0) + c.aIntStress.XX; }
double yy(const FieldContext& c) { return InPlane(c, -1.0) + c.aIntStress.YY; }

double tau_xy(const FieldContext& c)
{
    const Pass<Sig2N, Sig2T> p(c, true);
    const LayerMat M(c);
    return Both(c, Sig2RawN(c, p.n, M, 2), Sig2RawT(c, p.t, M, 2)) / 2.0 + c.aIntStress.XY;
}

double hyd(const FieldContext& c)
{
    const Pass<ZzN | Sig1N, ZzT | Sig1T> p(c, false);
    const LayerMat M(c);
    const Parameter::TIntStress& a = c.aIntStress;
    return (Both(c, Sig1RawN(c, p.n, M), Sig1RawT(c, p.t, M)) + a.XX + a.YY + Both(c, ZzRawN(c, p.n, M), ZzRawT(c, p.t, M)) +
            a.ZZ) /
           3.0;
}

double AbsDef(const FieldContext& c)
{
    const Pass<WwN | UuN, WwT | UuT> p(c, true);
    const LayerMat M(c);
    const double ux = Both(c, UuRawN(c, p.n, 1), UuRawT(c, p.t, 1)), uy = Both(c, UuRawN(c, p.n, 2), UuRawT(c, p.t, 2));
    const double uz = Both(c, WwRawN(c, p.n, M), WwRawT(c, p.t, M));
    return std::sqrt(ux * ux + uy * uy + uz * uz);
}

// ---- Fused six-component evaluations ----

namespace {
constexpr unsigned FusedN = Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL);
constexpr unsigned FusedT = Bit(K::ZZ) | Bit(K::L2) | Bit(K::ZL) | Bit(K::K3);

// The six normal-load components (τxy zeroed as itself).
void FusedNormal(FieldContext& c, const Sums& s)
{
    c.ss1r = c.ss2r = c.ssz = c.hxz = c.hyz = c.hxy = 0.0;
    if (!FieldOf(c).normalOn) return;
    const LayerMat M(c);
    c.ss1r = Zr(Sig1RawN(c, s, M), c);
    c.ss2r = Zr(Sig2RawN(c, s, M, 1), c);
    c.ssz = Zr(ZzRawN(c, s, M), c);
    c.hxy = Zr(Sig2RawN(c, s, M, 2) / 2.0, c);
    c.hxz = Zr(TauRawN(c, s, M, 1), c);
    c.hyz = Zr(TauRawN(c, s, M, 2), c);
}

// The six tangential-load components, zeroed below 1e-6 GPa.
void FusedTang(FieldContext& c, const Sums& s)
{
    c.ss1rt = c.ss2rt = c.sszt = c.hxzt = c.hyzt = c.hxyt = 0.0;
    if (!c.tangential) return;
    const LayerMat M(c);
    c.ss1rt = ZeroAbs(Sig1RawT(c, s, M));
    c.ss2rt = ZeroAbs(Sig2RawT(c, s, M, 1));
    c.sszt = ZeroAbs(ZzRawT(c, s, M));
    c.hxyt = ZeroAbs(Sig2RawT(c, s, M, 2) / 2.0);
    c.hxzt = ZeroAbs(TauRawT(c, s, M, 1));
    c.hyzt = ZeroAbs(TauRawT(c, s, M, 2));
}
}  // namespace

void GetAllStresses(FieldContext& c) { FusedNormal(c, Pass<FusedN, 0>(c, false).n); }
void GetAllStresses_t(FieldContext& c) { FusedTang(c, Pass<0, FusedT>(c, true).t); }

void TotalStress(FieldContext& c, double& sxx, double& syy, double& szz, double& txy, double& txz, double& tyz)
{
    // One pass over the merged terms serves both load parts.
    const Pass<FusedN, FusedT> p(c, true);
    FusedNormal(c, p.n);
    FusedTang(c, p.t);
    const Parameter::TIntStress& a = c.aIntStress;
    sxx = (c.ss1r + c.ss1rt + c.ss2r + c.ss2rt) / 2.0 + a.XX;
    syy = (c.ss1r + c.ss1rt - c.ss2r - c.ss2rt) / 2.0 + a.YY;
    szz = c.ssz + c.sszt + a.ZZ;
    txy = c.hxy + c.hxyt + a.XY;
    txz = c.hxz + c.hxzt + a.XZ;
    tyz = c.hyz + c.hyzt + a.YZ;
}

}  // namespace Multilayer
