#include "MultilayerSetup.h"

#include "RecentCache.h"
#include "SeriesOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <malloc.h>
#include <mutex>
#include <numbers>

namespace Multilayer {

int lay = 0;
double Fn = 0, Ft = 0, my = 0, radius = 0;
double ifak = 1, ifak2 = 1;
double ak0 = 0, ak2 = 0, ak3 = 0, vorf = 0;
double Ei = 0, ni = 0;
std::vector<double> h, di, E, ny;
bool BadRatio = false;
std::vector<Parameter::TIntStresses> mIntStress;

namespace {

// Lowest series order that gives a field in every layer: with one coating the sums stop
// below l1max - 1 in the coating, so an order below 2 would leave the field zero.
constexpr int kMinOrder = 2;
// Highest series order of two and of three coatings (the main window's order is lowered to it).
constexpr int kMaxOrderTwo = HighestSeriesOrder(2);
constexpr int kMaxOrderThree = HighestSeriesOrder(3);
// Highest order the main window offers. With one coating the image amplitudes grow by about two
// decades per pass pair and cancel: above 14 the field loses its digits (order 18 is off by tens of
// per cent, order 20 by orders of magnitude), so a larger order from a project file is lowered to it.
constexpr int kMaxOrder = HighestSeriesOrder(1);
// Stack data kept for reuse: a sweep alternates between few stacks.
constexpr std::size_t kCacheSize = 8;

// Set-ups and their fields write blocks of up to megabytes into fresh arrays (the transform-domain
// field's tables) and free those the caches drop. By default the allocator maps every block above
// 128 kB afresh, faulted in page by page, and unmaps it when freed, which flushes the mapping on every
// core the process runs on. Blocks up to 32 MB come from the heap instead, and up to 256 MB of freed
// heap is kept for the next set-up. Set once, before anything is allocated.
const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

int SeriesOrder(int accur, int nCoatings)
{
    int p = std::clamp(accur, kMinOrder, kMaxOrder);
    if (nCoatings >= 2 && p > kMaxOrderTwo) p = kMaxOrderTwo;
    if (nCoatings >= 3 && p > kMaxOrderThree) p = kMaxOrderThree;
    return p;
}

// Length scale chosen from the indenter radius (1 in impact mode).
double LengthScale(double R, Parameter::TContactmode mode)
{
    double f = 1;
    if (mode != Parameter::cmImpact) {
        if (R < 0.1) f = 0.001;
        if (R >= 1000) f = 1000;
        if (R >= 1e6) f = 1e6;
        if (R >= 1e9) f = 1e9;
        if (R >= 1e12) f = 1e12;
        if (R >= 1e15) f = 1e15;
    }
    return f;
}

std::mutex& BuildMutex()
{
    static std::mutex m;
    return m;
}

RecentCache<StackKey, StackData, kCacheSize>& TheCache()
{
    static RecentCache<StackKey, StackData, kCacheSize> c;
    return c;
}

// The stack data of key k, from the cache.
std::shared_ptr<const StackData> CachedStack(const StackKey& k) { return TheCache().Get(k, BuildMutex(), BuildStack); }

// The load and contact part of a set-up on top of its stack data.
Setup Assemble(const SetupInput& in, std::shared_ptr<const StackData> series)
{
    Setup s;
    s.series = std::move(series);
    const StackData& d = *s.series;
    s.lay = in.lay;
    s.mode = in.mode;
    s.spitze = in.spitze;
    s.Fn = in.par.Fn / 1000;
    s.Ft = in.par.Ft / 1000;
    s.my = in.par.my;
    s.radius = in.par.radius;
    s.maxIntStressDepth = in.maxIntStressDepth;
    const std::size_t nMat = static_cast<std::size_t>(std::max(s.lay, 0)) + 1;
    s.mIntStress.assign(in.intStress.begin(), in.intStress.begin() + std::min(nMat, in.intStress.size()));
    s.mIntStress.resize(nMat);
    s.ak0 = in.par.ak > 1e-5 ? in.par.ak : 1;
    s.ifak = d.ifak;
    s.ifak2 = s.ifak * s.ifak;
    s.ak0 = s.ak0 / s.ifak;
    if (in.mode == Parameter::cmPressure) {
        if (s.spitze == 1)
            s.vorf = s.SphereAmplitude(s.Fn);
        else if (s.spitze == 2)
            s.vorf = s.PunchAmplitude(s.Fn);
        // Small contact: a length unit a thousand times finer (again while the contact is below
        // 0.9 units, so that the point floors of 1e-5 units stay small against it).
        const double stack = in.lay >= 1 && std::size_t(in.lay) < d.h.size() ? d.h[in.lay] * d.ifak : 0;  // µm
        for (int k = 0; k < 40 && s.ak0 < 0.9 && s.ak0 > 0 && (k == 0 || stack / (s.ifak / 1000) < 1e10); ++k) {
            s.ifak = s.ifak / 1000;
            s.ifak2 = s.ifak * s.ifak;
            s.ak0 = s.ak0 * 1000;
            s.vorf = s.vorf / 1000;
            if (s.spitze == 2) s.vorf = s.PunchAmplitude(s.Fn);
        }
    }
    s.ak2 = s.ak0 * s.ak0;
    s.ak3 = s.ak0 * s.ak0 * s.ak0;
    s.di.assign(nMat, 0);
    for (std::size_t i = 0; i < nMat; ++i) s.di[i] = i < in.thickness.size() ? in.thickness[i] / s.ifak : 0;
    const double ratio = d.ifak / s.ifak;
    s.h = d.h;
    for (std::size_t n = 1; n + 1 < s.h.size(); ++n) s.h[n] = d.h[n] * ratio;
    s.Ei = in.ind.E / 1000;
    s.ni = in.ind.n;
    return s;
}

std::shared_ptr<const Setup>& CurrentSlot()
{
    static std::shared_ptr<const Setup> current = std::make_shared<const Setup>();
    return current;
}

}  // namespace

StackKey KeyOf(const SetupInput& in)
{
    StackKey k;
    k.lay = in.lay;
    k.order = SeriesOrder(in.accuracy, in.lay);
    k.ifak = LengthScale(in.par.radius, in.mode);
    k.tangRows = k.tangFill = Tensoria::HasTangentialPart(in.par.Ft, in.par.Fn);
    k.spitze = in.spitze;
    k.maxIntStressDepth = in.maxIntStressDepth;
    for (int i = 0; i <= std::clamp(in.lay, 0, 3); ++i) {
        const std::size_t u = std::size_t(i);
        k.E[u] = u < in.mat.size() ? in.mat[u].E : 0;
        k.n[u] = u < in.mat.size() ? in.mat[u].n : 0;
        k.thickness[u] = u < in.thickness.size() ? in.thickness[u] : 0;
    }
    return k;
}

void FillStack(const StackKey& k, StackData& d)
{
    const int nl = k.lay;
    const std::size_t nMat = static_cast<std::size_t>(std::max(nl, 0)) + 1;
    d.key = k;
    d.lay = nl;
    d.E.assign(nMat, 0);
    d.ny.assign(nMat, 0);
    for (std::size_t i = 0; i < nMat && nMat <= 4; ++i) {
        d.E[i] = k.E[nMat - 1 - i] / 1000;
        d.ny[i] = k.n[nMat - 1 - i];
    }
    d.BadRatio = false;
    const double allowed = nl == 1 ? 5 : 3;
    for (std::size_t i = 0; i + 1 < nMat; ++i)
        if (d.E[i + 1] / d.E[i] > allowed || d.E[i] / d.E[i + 1] > allowed) d.BadRatio = true;
    d.ifak = k.ifak;
    d.h.assign(nMat + 1, 0);
    double depth = 0;
    for (std::size_t n = 1; n < nMat && nMat <= 4; ++n) {
        depth += k.thickness[nMat - n];
        d.h[n] = depth / k.ifak;
    }
    d.h[nMat] = 1e12;
}

double Setup::SphereAmplitude(double F) const { return 1.5 * F / (ifak2 * std::numbers::pi * ak0 * ak0 * ak0); }
// Both carry the length scale squared (force over area in µm²), so the pressure is right for every ifak.
double Setup::PunchAmplitude(double F) const { return F / (2 * std::numbers::pi * ifak2 * ak0); }

SetupInput SetupInput::FromModel(const Parameter::Model& m)
{
    SetupInput in;
    in.par = m.Par;
    in.lay = m.schichten;
    in.mat = m.Mat;
    in.ind = m.Ind;
    in.thickness = m.Dicken;
    in.intStress = m.IntStress;
    in.accuracy = m.accuracy;
    in.mode = m.ContactMode;
    in.spitze = m.spitze;
    in.maxIntStressDepth = m.MaxIntStressDepth;
    return in;
}

Setup BuildSetup(const SetupInput& in)
{
    const bool usable =
        in.lay >= 1 && in.lay <= 3 && in.mat.size() > std::size_t(in.lay) && in.thickness.size() > std::size_t(in.lay);
    SetupInput safe;
    const SetupInput& use = usable ? in : safe;
    Setup s = Assemble(use, CachedStack(KeyOf(use)));
    if (!usable) s.lay = in.lay;  // no stack: every value is 0
    return s;
}

Setup BuildSetupUncached(const SetupInput& in)
{
    const std::lock_guard build(BuildMutex());
    return Assemble(in, BuildStack(KeyOf(in)));
}

void ClearSeriesCache() { TheCache().Clear(); }

const Setup& Current() { return *CurrentSlot(); }
std::shared_ptr<const Setup> CurrentShared()
{
    std::shared_ptr<const Setup> plain = CurrentSlot();
    if (plain->transform || !plain->valid() || (plain->spitze != 1 && plain->spitze != 2) || !(plain->ak0 > 0))
        return plain;
    static std::mutex m;
    static std::shared_ptr<const Setup> of, withField;
    const std::lock_guard lock(m);
    if (of != plain) {
        withField = std::make_shared<const Setup>(WithTransformField(*plain));
        of = plain;
    }
    return withField;
}

void MakeCurrent(Setup s)
{
    auto p = std::make_shared<const Setup>(std::move(s));
    const Setup& c = *p;
    CurrentSlot() = p;
    // The globals mirror the set-up: its load, contact and stack.
    lay = c.lay;
    Fn = c.Fn, Ft = c.Ft, my = c.my, radius = c.radius;
    ifak = c.ifak, ifak2 = c.ifak2;
    ak0 = c.ak0, ak2 = c.ak2, ak3 = c.ak3, vorf = c.vorf;
    Ei = c.Ei, ni = c.ni;
    h = c.h, di = c.di;
    mIntStress = c.mIntStress;
    if (c.series) E = c.S().E, ny = c.S().ny, BadRatio = c.S().BadRatio;
}

double SphereAmplitude(double F) { return Current().SphereAmplitude(F); }
double PunchAmplitude(double F) { return Current().PunchAmplitude(F); }

void SetConstantsMulti(const Parameter::Paramtyp& cPar, int clay, const Parameter::MatArray& cMat,
                       const Parameter::Materialtyp3& cInd, const Parameter::DickenArray& cdi,
                       const Parameter::TIntStressArray& cIntStress, int accur)
{
    SetupInput in;
    in.par = cPar;
    in.lay = clay;
    in.mat = cMat;
    in.ind = cInd;
    in.thickness = cdi;
    in.intStress = cIntStress;
    in.accuracy = accur;
    in.mode = Parameter::ContactMode;
    in.spitze = Parameter::spitze;
    in.maxIntStressDepth = Parameter::MaxIntStressDepth;
    Setup s = BuildSetup(in);
    if (in.mode != Parameter::cmPressure) s.vorf = vorf;  // left to the contact search
    MakeCurrent(std::move(s));
}

}  // namespace Multilayer
