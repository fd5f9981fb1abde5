// Point evaluation of the layered field, the derived quantities and the intrinsic stress.

#include "MultilayerField.h"

#include "FieldLimits.h"
#include "FieldQuantity.h"
#include "MultilayerSetup.h"
#include "TransformField.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace Multilayer {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Linear profile of one intrinsic-stress component (top value T, bottom value B) at depth cz, µm.
double IntComponent(const double v[5], bool substrate, double cz, double Htop, double Hbot, double maxDepth)
{
    const double T = v[0], B = v[1];
    if (T == 0.0 && B == 0.0) return 0.0;
    if (substrate) {
        if (cz > maxDepth || !(maxDepth > Htop)) return 0.0;
        return T * (maxDepth - cz) / (maxDepth - Htop);
    }
    return B + (T - B) * (Hbot - cz) / (Hbot - Htop);
}

// The layer (1 top coating .. lay + 1 substrate) holding depth z (solver length units) of set-up s.
int LayerOf(const Setup& s, double z)
{
    int layer = 1;
    for (int k = 1; k <= s.lay && k < int(s.h.size()); ++k)
        if (s.h[std::size_t(k)] <= z) ++layer;
    return layer;
}

// The scale (TPa) of the normal load of set-up s's transform-domain field T: a sphere's p0 = vorf·a
// (its pressure vorf·sqrt(a² − r²)), a punch's mean pressure 2·vorf/a (its pressure
// vorf/sqrt(a² − r²)).
double NormalAmplitude(const Setup& s, const TransformField& T)
{
    return T.LoadOf() == TransformField::Load::Punch ? 2 * s.vorf / s.ak0 : s.vorf * s.ak0;
}

// The amplitude (TPa) of the tangential part of T: 0 without it (a punch has none).
double TangentialAmplitude(const Setup& s, const TransformField& T, bool withTangential)
{
    if (T.LoadOf() == TransformField::Load::Punch || !withTangential || !s.tangential() || !s.S().key.tangRows)
        return 0.0;
    return (s.Fn != 0.0 ? s.vorf * (s.Ft / s.Fn) : s.SphereAmplitude(s.Ft)) * s.ak0;
}

// The radius (solver length) at which T takes a value at cr ≥ 0 (µm): under a punch, a point within
// 0.01 (solver lengths) of the edge, where the pressure is singular, is taken 0.01 from it on its own
// side, as the series take it.
double TransformRadius(const Setup& s, const TransformField& T, double cr)
{
    const double r = cr / s.ifak;
    if (T.LoadOf() == TransformField::Load::Punch && std::fabs(r - s.ak0) < 0.01) return s.ak0 > r ? s.ak0 - 0.01 : s.ak0 + 0.01;
    return r;
}

// The field of the evaluator's point p at the set-up's pressure p0 and traction pt (TPa), in GPa and
// solver length.
TransformField::Part Scaled(const Setup& s, const TransformField::Point& p, double p0, double pt)
{
    const auto add = [](double n, double t, double wn, double wt) { return n * wn + t * wt; };
    const TransformField::Part &n = p.normal, &t = p.tangential;
    TransformField::Part sum;
    sum.sxx = add(n.sxx, t.sxx, p0, pt) * 1000, sum.syy = add(n.syy, t.syy, p0, pt) * 1000;
    sum.szz = add(n.szz, t.szz, p0, pt) * 1000, sum.sxy = add(n.sxy, t.sxy, p0, pt) * 1000;
    sum.sxz = add(n.sxz, t.sxz, p0, pt) * 1000, sum.syz = add(n.syz, t.syz, p0, pt) * 1000;
    sum.ux = add(n.ux, t.ux, p0, pt) * s.ak0, sum.uy = add(n.uy, t.uy, p0, pt) * s.ak0;
    sum.uz = add(n.uz, t.uz, p0, pt) * s.ak0;
    return sum;
}

// The transform-domain field of a set-up that carries one (Setup::transform) at the point of c:
// the normal and tangential parts at the set-up's pressure and traction, in GPa and solver length.
// False where the evaluator cannot take the point; c then holds the point's layer and set-up.
bool TransformPoint(const Setup& s, const TransformField& T, FieldContext& c, double r, double z, double f,
                    bool withTangential, TransformField::Part& sum)
{
    c.setup = &s;
    c.layer = LayerOf(s, z);
    const double p0 = NormalAmplitude(s, T), pt = TangentialAmplitude(s, T, withTangential);
    TransformField::Point p;
    double zz;
    int layer;
    MapDepth(EvaluatedStackOf(s), c.layer - 1, z / s.ak0, zz, layer);
    if (!T.At(r / s.ak0, zz, f, layer, p, pt != 0.0, &c.transform)) return false;
    sum = Scaled(s, p, p0, pt);
    return true;
}

// Quantity `stress` of the transform-domain field u at the point of c (its layer set), depth cz ≥ 0
// (µm), with the intrinsic stress.
double TransformQuantity(const Setup& s, FieldContext& c, std::uint8_t stress, double cz, bool subtract,
                         const TransformField::Part& u)
{
    GetIntStressValue(c, cz);
    const Parameter::TIntStress& a = c.aIntStress;
    const StressTensor::Tensor t{u.sxx + a.XX, u.syy + a.YY, u.szz + a.ZZ, u.sxy + a.XY, u.sxz + a.XZ, u.syz + a.YZ};
    const StressTensor::Displacement d{u.ux * s.ifak, u.uy * s.ifak, u.uz * s.ifak};
    c.shyd = subtract && Tensoria::TakesDeviator(stress) ? StressTensor::Hydrostatic(t) : 0.0;
    return StressTensor::Quantity(stress, t, d, Emod(c) * 1000.0, nmod(c), subtract);
}

// Quantity `stress` from the transform-domain field, with the intrinsic stress; false where the
// evaluator cannot take the point.
bool TransformValue(const Setup& s, const TransformField& T, FieldContext& c, std::uint8_t stress, double cr, double cz,
                    double cf, bool subtract, double& value)
{
    if (cr < 0) cr = 0;
    if (cz < 0) cz = 0;
    TransformField::Part u;
    if (!TransformPoint(s, T, c, TransformRadius(s, T, cr), cz / s.ifak, cf, true, u)) return false;
    value = TransformQuantity(s, c, stress, cz, subtract, u);
    return true;
}

}  // namespace

void GetIntStressValue(FieldContext& c, double cz)
{
    c.aIntStress = Parameter::TIntStress{};
    const Setup& st = *c.setup;
    const int lay = st.lay;
    const auto& h = st.h;
    const auto& mIntStress = st.mIntStress;
    const double ifak = st.ifak;
    const int L = c.layer;      // 1 top coating .. lay + 1 substrate
    const int k = lay + 1 - L;  // model order, 0 = substrate
    if (L < 1 || k < 0 || k >= int(mIntStress.size()) || L > int(h.size()) - 1) return;
    const bool substrate = k == 0;
    const double Htop = ifak * h[L - 1];
    const double Hbot = substrate ? 0.0 : ifak * h[L];
    const Parameter::TIntStresses& s = mIntStress[k];
    const double md = st.maxIntStressDepth;
    c.aIntStress.XX = IntComponent(s.XX, substrate, cz, Htop, Hbot, md);
    c.aIntStress.YY = IntComponent(s.YY, substrate, cz, Htop, Hbot, md);
    c.aIntStress.ZZ = IntComponent(s.ZZ, substrate, cz, Htop, Hbot, md);
    c.aIntStress.XY = IntComponent(s.XY, substrate, cz, Htop, Hbot, md);
    c.aIntStress.XZ = IntComponent(s.XZ, substrate, cz, Htop, Hbot, md);
    c.aIntStress.YZ = IntComponent(s.YZ, substrate, cz, Htop, Hbot, md);
}

double Emod(const FieldContext& c) { return c.setup->S().E[c.layer - 1]; }
double nmod(const FieldContext& c) { return c.setup->S().ny[c.layer - 1]; }

double Value(const Setup& s, FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    double value = 0.0;
    c.shyd = 0.0;
    if (stress < 1 || stress > 25 || !s.valid()) return value;
    // A point the transform-domain field cannot take is left out (NaN), never given another field's
    // value; so is every point of a set-up without that field (a stack whose transfer system it
    // cannot solve).
    if (const TransformField* T = UsableTransform(s))
        return TransformValue(s, *T, c, stress, cr, cz, cf, subtract, value) ? value : kNaN;
    return kNaN;
}

double SurfaceUz(const Setup& s, double r, double z, double f, bool tangential)
{
    FieldContext c;
    return SurfaceUz(s, c, r, z, f, tangential);
}

double SurfaceUz(const Setup& s, FieldContext& c, double r, double z, double f, bool tangential)
{
    r = r < 1e-5 ? 1e-5 : r;
    z = z < 1e-5 ? 1e-5 : z;
    if (const TransformField* T = UsableTransform(s)) {
        TransformField::Part u;
        return TransformPoint(s, *T, c, r, z, f, tangential, u) ? u.uz : kNaN;
    }
    return kNaN;
}

void SurfaceUzAlong(const Setup& s, FieldContext& c, std::span<const double> r, double z, bool tangential,
                    std::span<double> out)
{
    const std::size_t n = std::min(r.size(), out.size());
    z = z < 1e-5 ? 1e-5 : z;
    // As SurfaceUz takes each point: the radii (in contact radii) the evaluator takes, the others alone.
    const TransformField* T = UsableTransform(s);
    double zz = z / s.ak0;
    int layer = LayerOf(s, z) - 1;  // of the evaluator
    if (T) MapDepth(EvaluatedStackOf(s), layer, z / s.ak0, zz, layer);
    const bool held = T && std::isfinite(zz) && T->Holds(zz, layer);
    std::vector<double> radii;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < n; ++i) {
        const double rr = (r[i] < 1e-5 ? 1e-5 : r[i]) / s.ak0;
        if (held && rr >= 0 && std::isfinite(rr))
            radii.push_back(rr), at.push_back(i);
        else
            out[i] = SurfaceUz(s, c, r[i], z, 0, tangential);
    }
    if (radii.empty()) return;
    const double p0 = NormalAmplitude(s, *T), pt = TangentialAmplitude(s, *T, tangential);
    const bool withTangential = pt != 0.0 && T->LoadOf() != TransformField::Load::Punch;
    TransformField::DepthRow& row = c.radii.row;
    T->MakeRow(zz, layer, withTangential, TransformField::ReadsAll, row);
    for (std::size_t from = 0; from < radii.size(); from += TransformField::kLanes) {
        const std::size_t count = std::min<std::size_t>(TransformField::kLanes, radii.size() - from);
        TransformField::Radii block;
        T->SetRadii(std::span<const double>(radii).subspan(from, count), block);
        double sums[TransformField::kLanes][15];
        T->SumsAt(row, block, sums);
        for (std::size_t l = 0; l < count; ++l) {
            TransformField::Point p;
            T->Combine(radii[from + l], zz, 0, layer, withTangential, sums[l], p);
            out[at[from + l]] = Scaled(s, p, p0, pt).uz;
        }
    }
}

namespace {

// A point of Values that the transform-domain field sums with others: radius and depth in contact
// radii, layer (1 top coating ..), index.
struct SharedPoint {
    double r, z;
    int layer;  ///< of the evaluator
    std::size_t i;
    int own;  ///< the set-up's layer
};
struct PointSums {
    double v[15];
};

// Radial factors a context keeps for Values, in doubles (32 MB).
constexpr std::size_t kRadiusBudget = std::size_t(4) << 20;

}  // namespace

void Values(const Setup& s, FieldContext& c, std::uint8_t stress, bool subtract, std::span<const double> cr,
            std::span<const double> cz, std::span<const double> cf, std::span<double> out,
            TransformField::RowTable* rows, TransformField::RadiiTable* radii)
{
    const std::size_t n = std::min({cr.size(), cz.size(), cf.size(), out.size()});
    const TransformField* T = stress >= 1 && stress <= 25 && s.valid() ? UsableTransform(s) : nullptr;
    std::vector<SharedPoint> points;
    points.reserve(T ? n : 0);
    const EvaluatedStack stack = T ? EvaluatedStackOf(s) : EvaluatedStack{};
    for (std::size_t i = 0; i < n; ++i) {
        if (T) {
            // As TransformValue takes the point.
            const double r = TransformRadius(s, *T, std::max(cr[i], 0.0)), z = std::max(cz[i], 0.0) / s.ifak;
            double zz;
            int layer;
            const int own = LayerOf(s, z);
            MapDepth(stack, own - 1, z / s.ak0, zz, layer);
            const double rr = r / s.ak0;
            if (rr >= 0 && std::isfinite(rr) && std::isfinite(zz) && T->Holds(zz, layer)) {
                points.push_back({rr, zz, layer + 1, i, own});
                continue;
            }
        }
        out[i] = Value(s, c, stress, cr[i], cz[i], cf[i], subtract);
    }
    if (points.empty()) return;

    const double p0 = NormalAmplitude(s, *T), pt = TangentialAmplitude(s, *T, true);
    const bool tangential = pt != 0.0;
    const unsigned reads =
        StressTensor::ReadsDisplacement(stress) ? TransformField::ReadsAll : TransformField::ReadsStresses;
    // The radii not met before, in blocks of their own.
    RadiusBlocks& rb = c.radii;
    if (rb.field != T->Id() || rb.blocks.size() * std::size_t(T->Nodes()) * 4 * TransformField::kLanes > kRadiusBudget)
        rb.clear();
    rb.field = T->Id();
    std::vector<double> fresh;
    for (const SharedPoint& p : points)
        if (rb.where.emplace(std::bit_cast<std::uint64_t>(p.r), std::pair<std::size_t, int>{0, -1}).second)
            fresh.push_back(p.r);
    for (std::size_t from = 0; from < fresh.size(); from += TransformField::kLanes) {
        const std::size_t count = std::min<std::size_t>(TransformField::kLanes, fresh.size() - from);
        const std::span<const double> lanes = std::span<const double>(fresh).subspan(from, count);
        RadiusBlocks::Block& block = rb.blocks.emplace_back();
        block.radii = radii ? radii->Find(T->Id(), lanes) : nullptr;
        if (!block.radii) {
            block.own = std::make_shared<TransformField::Radii>();
            T->SetRadii(lanes, *block.own);
            block.radii = block.own;
        }
        for (std::size_t l = 0; l < count; ++l)
            rb.where[std::bit_cast<std::uint64_t>(fresh[from + l])] = {rb.blocks.size() - 1, int(l)};
    }

    // Depth by depth: the row of the depth, the sums of each block of radii met at it, each point's
    // field from the sums of its radius.
    std::sort(points.begin(), points.end(), [](const SharedPoint& a, const SharedPoint& b) {
        return a.z != b.z ? a.z < b.z : a.layer < b.layer;
    });
    std::vector<std::size_t> blocks;
    std::vector<PointSums> sums;  // per block met at the depth and lane
    for (std::size_t from = 0; from < points.size();) {
        std::size_t to = from + 1;
        while (to < points.size() && points[to].z == points[from].z && points[to].layer == points[from].layer) ++to;
        const double z = points[from].z;
        const int layer = points[from].layer;
        const TransformField::DepthRow* row = rows ? rows->Find(T->Id(), z, layer - 1, tangential, reads) : nullptr;
        std::shared_ptr<const TransformField::DepthRow> kept;  // a row made here (the table may refuse it)
        if (!row) {
            if (rows) {
                auto made = std::make_shared<TransformField::DepthRow>();
                T->MakeRow(z, layer - 1, tangential, reads, *made);
                kept = made;
                rows->Offer(std::move(made));
            } else {
                T->MakeRow(z, layer - 1, tangential, reads, rb.row);
            }
            row = kept ? kept.get() : &rb.row;
        }
        blocks.clear();
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t b = rb.where[std::bit_cast<std::uint64_t>(points[k].r)].first;
            if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
        }
        sums.resize(blocks.size() * TransformField::kLanes);
        const std::size_t nodes = T->FactorsFor(*row);
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            RadiusBlocks::Block& block = rb.blocks[blocks[k]];
            if (block.radii->filled() < nodes) {
                // Extended in place while the context's alone; a shared block is taken longer from the
                // table where another worker extended it, else extended on a copy. Offered then.
                if (!block.own && radii) {
                    const TransformField::Radii& b = *block.radii;
                    std::vector<double> lanes(std::size_t(b.count()));
                    for (int l = 0; l < b.count(); ++l) lanes[std::size_t(l)] = b.radius(l);
                    if (auto longer = radii->Find(T->Id(), lanes); longer && longer->filled() >= nodes)
                        block.radii = std::move(longer);
                }
                if (block.radii->filled() < nodes) {
                    std::shared_ptr<TransformField::Radii> grown =
                        block.own ? std::move(block.own) : TransformField::CopyRadii(*block.radii);
                    T->ExtendRadii(*grown, nodes);
                    block.radii = grown;
                    if (radii) radii->Offer(block.radii);
                    else block.own = std::move(grown);
                }
            }
            double s8[TransformField::kLanes][15];
            T->SumsAt(*row, *block.radii, s8);
            for (int l = 0; l < block.radii->count(); ++l)
                std::copy(std::begin(s8[l]), std::end(s8[l]), sums[k * TransformField::kLanes + std::size_t(l)].v);
        }
        for (std::size_t k = from; k < to; ++k) {
            const SharedPoint& p = points[k];
            const auto [b, lane] = rb.where[std::bit_cast<std::uint64_t>(p.r)];
            const std::size_t slot = std::size_t(std::find(blocks.begin(), blocks.end(), b) - blocks.begin());
            TransformField::Point f;
            T->Combine(p.r, p.z, cf[p.i], p.layer - 1, tangential, sums[slot * TransformField::kLanes + std::size_t(lane)].v,
                       f, reads);
            c.setup = &s;
            c.layer = p.own;
            c.shyd = 0.0;
            out[p.i] = TransformQuantity(s, c, stress, std::max(cz[p.i], 0.0), subtract, Scaled(s, f, p0, pt));
        }
        from = to;
    }
}

double Setup::Value(FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract) const
{
    return Multilayer::Value(*this, c, stress, cr, cz, cf, subtract);
}

void GetValueMulti(FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    value = Value(*CurrentShared(), c, stress, cr, cz, cf, subtract);
}

void GetValueMulti(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    thread_local FieldContext ctx;
    GetValueMulti(ctx, stress, cr, cz, cf, subtract, value);
}

}  // namespace Multilayer
