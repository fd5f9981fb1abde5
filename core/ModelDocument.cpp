#include "ModelDocument.h"

#include "Parameter.h"

#include <QScopeGuard>
#include <QStringList>

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace Parameter {

// ---- The parts of the model and the kinds they belong to ----

/// What the document compares: the model value and the result definitions the model names.
struct ModelDocument::State {
    Model model;
    TResultHeaderArray headers;
    std::int32_t maxResultNo = 0;

    static State Now() { return State{CurrentModel(), ResultHeader, MaxResultNo}; }
};

namespace {

// Values compare by their bits: a NaN equals itself, and a write of a different value always counts.
template <class T> bool Same(const T& a, const T& b);
template <class T, std::size_t N> bool Same(const T (&a)[N], const T (&b)[N]);
template <class T, std::size_t N> bool Same(const std::array<T, N>& a, const std::array<T, N>& b);
template <class T> bool Same(const std::vector<T>& a, const std::vector<T>& b);
bool Same(const Materialtyp3& a, const Materialtyp3& b);
bool Same(const TResultHeader& a, const TResultHeader& b);

// Records of doubles, integers or bytes only (no padding): their bytes.
template <class R> bool SameBytes(const R& a, const R& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const TPosition& a, const TPosition& b) { return SameBytes(a, b); }
bool Same(const TPoints& a, const TPoints& b) { return SameBytes(a, b); }
bool Same(const TDPoint& a, const TDPoint& b) { return SameBytes(a, b); }
bool Same(const TIntStresses& a, const TIntStresses& b) { return SameBytes(a, b); }
bool Same(const TUnitsRecord& a, const TUnitsRecord& b) { return SameBytes(a, b); }
static_assert(sizeof(TPosition) == 5 * sizeof(double) && sizeof(TDPoint) == 2 * sizeof(double) &&
              sizeof(TIntStresses) == 50 * sizeof(double) && sizeof(TPoints) == 5 * sizeof(std::int32_t) &&
              sizeof(TUnitsRecord) == 17);

template <class T> bool Same(const T& a, const T& b)
{
    static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> ||
                  std::is_same_v<T, bool> || std::is_enum_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <class T, std::size_t N> bool Same(const T (&a)[N], const T (&b)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
template <class T, std::size_t N> bool Same(const std::array<T, N>& a, const std::array<T, N>& b)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
template <class T> bool Same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
// A material: the name, then doubles from E to the end (the two bytes between are padding).
bool Same(const Materialtyp3& a, const Materialtyp3& b)
{
    constexpr std::size_t from = offsetof(Materialtyp3, E);
    return Same(a.Material, b.Material) &&
           std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from,
                       sizeof(Materialtyp3) - from) == 0;
}
bool Same(const TResultHeader& a, const TResultHeader& b)
{
    return Same(a.ID, b.ID) && Same(a.symbol, b.symbol) && Same(a.Description, b.Description) &&
           Same(a.AxisTitle, b.AxisTitle) && Same(a.UnitType, b.UnitType) && Same(a.iUnit, b.iUnit) &&
           Same(a.sUnit, b.sUnit) && Same(a.FixedUnit, b.FixedUnit) && Same(a.Square, b.Square) &&
           Same(a.Cubic, b.Cubic) && Same(a.ufak, b.ufak) && Same(a.Digits, b.Digits) &&
           Same(a.MaxDigits, b.MaxDigits) && Same(a.color, b.color) && Same(a.bold, b.bold) &&
           Same(a.show, b.show) && Same(a.print, b.print) && Same(a.UpperLimit, b.UpperLimit) &&
           Same(a.LowerLimit, b.LowerLimit) && Same(a.withSigma, b.withSigma) && Same(a.withError, b.withError) &&
           Same(a.Tag, b.Tag) && Same(a.dfree1, b.dfree1) && Same(a.dfree2, b.dfree2) && Same(a.ifree1, b.ifree1) &&
           Same(a.ifree2, b.ifree2) && Same(a.bfree1, b.bfree1) && Same(a.bfree2, b.bfree2);
}

// The elastic constants of the materials (the solvers' inputs), and the rest of them.
bool SameElastic(const Materialtyp3& a, const Materialtyp3& b) { return Same(a.E, b.E) && Same(a.n, b.n); }
bool SameElastic(const MatArray& a, const MatArray& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameElastic(a[i], b[i])) return false;
    return true;
}
Materialtyp3 DataOf(Materialtyp3 m)
{
    m.E = m.n = 0;
    return m;
}
bool SameData(const MatArray& a, const MatArray& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(DataOf(a[i]), DataOf(b[i]))) return false;
    return true;
}

// The load case without the values a calculation writes back (ak, Fn, Ui, pm, pmax).
Paramtyp Inputs(Paramtyp p)
{
    p.ak = p.Fn = p.Ui = p.pm = p.pmax = 0;
    return p;
}
bool SameLoadInputs(const Paramtyp& a, const Paramtyp& b)
{
    const Paramtyp x = Inputs(a), y = Inputs(b);
    static_assert(sizeof(Paramtyp) == 24 * sizeof(double));
    return std::memcmp(&x, &y, sizeof x) == 0;
}

using State = ModelDocument::State;

struct Part {
    const char* name;
    Changes owners;
    bool (*same)(const State&, const State&);
};

constexpr Changes C(Change c) { return Changes(c); }

#define TENSORIA_PART(name, owners, expr) \
    Part { name, owners, [](const State& a, const State& b) { return expr; } }

// Every value of the model and the kinds it belongs to. A test changes each field and finds it here.
const Part Parts[] = {
    TENSORIA_PART("load case", C(Change::LoadCase), SameLoadInputs(a.model.Par, b.model.Par)),
    TENSORIA_PART("contact radius", Change::LoadCase | Change::SolverResult, Same(a.model.Par.ak, b.model.Par.ak)),
    TENSORIA_PART("normal force", Change::LoadCase | Change::SolverResult, Same(a.model.Par.Fn, b.model.Par.Fn)),
    TENSORIA_PART("impact energy", Change::LoadCase | Change::SolverResult, Same(a.model.Par.Ui, b.model.Par.Ui)),
    TENSORIA_PART("contact pressures", Change::LoadCase | Change::SolverResult,
                  Same(a.model.Par.pm, b.model.Par.pm) && Same(a.model.Par.pmax, b.model.Par.pmax)),
    TENSORIA_PART("elastic constants", C(Change::Materials),
                  SameElastic(a.model.Ind, b.model.Ind) && SameElastic(a.model.Mat, b.model.Mat)),
    TENSORIA_PART("material data", MaterialChanges(),
                  Same(DataOf(a.model.Ind), DataOf(b.model.Ind)) && SameData(a.model.Mat, b.model.Mat)),
    TENSORIA_PART("last elastic constants", Change::Materials | Change::Layers,
                  SameElastic(a.model.LastMat, b.model.LastMat)),
    TENSORIA_PART("last material data", MaterialChanges() | Change::Layers, SameData(a.model.LastMat, b.model.LastMat)),
    TENSORIA_PART("coatings", C(Change::Layers), Same(a.model.schichten, b.model.schichten)),
    TENSORIA_PART("thicknesses", C(Change::Layers),
                  Same(a.model.Dicken, b.model.Dicken) && Same(a.model.hh, b.model.hh) &&
                      Same(a.model.Lastdi, b.model.Lastdi)),
    TENSORIA_PART("intrinsic stresses", Change::IntStresses | Change::Layers,
                  Same(a.model.IntStress, b.model.IntStress) &&
                      Same(a.model.InternalStressesDefined, b.model.InternalStressesDefined) &&
                      Same(a.model.MaxIntStressDepth, b.model.MaxIntStressDepth)),
    TENSORIA_PART("geometry", C(Change::Geometry), Same(a.model.geo, b.model.geo)),
    TENSORIA_PART("indenter code", C(Change::Geometry), Same(a.model.spitze, b.model.spitze)),
    TENSORIA_PART("contact mode", C(Change::ContactMode), Same(a.model.ContactMode, b.model.ContactMode)),
    TENSORIA_PART("coordinates", C(Change::Coordinates), Same(a.model.KoordinateType, b.model.KoordinateType)),
    TENSORIA_PART("quantity", C(Change::Quantity),
                  Same(a.model.stress, b.model.stress) && Same(a.model.Normalized, b.model.Normalized)),
    TENSORIA_PART("hydrostatic subtraction", Change::Quantity | Change::Deviatoric,
                  Same(a.model.SubtractHyd, b.model.SubtractHyd)),
    TENSORIA_PART("series order",
                  Change::SeriesOrder | Change::LoadCase | Change::SolverResult,
                  Same(a.model.accuracy, b.model.accuracy)),
    TENSORIA_PART("immediate calculation", C(Change::Immediate), Same(a.model.PromptCalc, b.model.PromptCalc)),
    TENSORIA_PART("depths", C(Change::SolverResult),
                  Same(a.model.wwi0, b.model.wwi0) && Same(a.model.ww0, b.model.ww0) &&
                      Same(a.model.wwa, b.model.wwa) && Same(a.model.uu0, b.model.uu0) &&
                      Same(a.model.wmax, b.model.wmax)),
    TENSORIA_PART("range", C(Change::PlotRange),
                  Same(a.model.GraphMode, b.model.GraphMode) && Same(a.model.schnitt, b.model.schnitt) &&
                      Same(a.model.Pmin, b.model.Pmin) && Same(a.model.Pmax, b.model.Pmax) &&
                      Same(a.model.Delta, b.model.Delta) && Same(a.model.Points, b.model.Points) &&
                      Same(a.model.LinePoints, b.model.LinePoints) && Same(a.model.aPos, b.model.aPos) &&
                      Same(a.model.AutoRange, b.model.AutoRange) && Same(a.model.TimesContact, b.model.TimesContact)),
    TENSORIA_PART("levels", C(Change::Levels),
                  Same(a.model.AnzLevels, b.model.AnzLevels) && Same(a.model.myLevels, b.model.myLevels) &&
                      Same(a.model.AutoLevels, b.model.AutoLevels)),
    TENSORIA_PART("tool parameters", C(Change::Tools),
                  Same(a.model.Rmin, b.model.Rmin) && Same(a.model.Rmax, b.model.Rmax) &&
                      Same(a.model.Rsteps, b.model.Rsteps) && Same(a.model.myCrit, b.model.myCrit)),
    TENSORIA_PART("cantilever", Change::Layers | Change::Cantilever,
                  Same(a.model.CantBreite, b.model.CantBreite) && Same(a.model.CantLaenge, b.model.CantLaenge) &&
                      Same(a.model.CantDicke, b.model.CantDicke)),
    TENSORIA_PART("resonances", C(Change::SolverResult),
                  Same(a.model.Ns, b.model.Ns) && Same(a.model.Fres, b.model.Fres)),
    TENSORIA_PART("units", C(Change::Units), Same(a.model.BasicUnits, b.model.BasicUnits)),
    TENSORIA_PART("result list", C(Change::ResultList),
                  Same(a.model.AppNo, b.model.AppNo) && Same(a.model.AppResultsFile, b.model.AppResultsFile)),
    TENSORIA_PART("result definitions", Change::ResultList | Change::Units,
                  Same(a.maxResultNo, b.maxResultNo) && Same(a.headers, b.headers)),
};

#undef TENSORIA_PART

struct Difference {
    Changes announced;  ///< the named kinds of the changed parts
    QStringList unnamed;  ///< changed parts of which the edit named no kind
};

Difference Compare(const State& before, const State& after, Changes declared)
{
    Difference d;
    const bool whole = declared & Change::Replaced;
    for (const Part& p : Parts) {
        if (p.same(before, after)) continue;
        if (whole) {
            d.announced |= p.owners | Change::Replaced;
            continue;
        }
        const Changes named = p.owners & declared;
        if (named) {
            d.announced |= named;
        } else {
            d.announced |= p.owners;  // announced all the same: no window may miss it
            d.unnamed << QString::fromLatin1(p.name);
        }
    }
    return d;
}

bool ChecksByDefault()
{
#ifndef NDEBUG
    return true;
#else
    return qEnvironmentVariableIsSet("TENSORIA_CHECK_EDITS") && qEnvironmentVariable("TENSORIA_CHECK_EDITS") != QLatin1String("0");
#endif
}

}  // namespace

ModelDocument& ModelDocument::Instance()
{
    static ModelDocument* document = new ModelDocument;  // lives as long as the program
    return *document;
}

ModelDocument::ModelDocument()
{
    checks_ = ChecksByDefault();
    baseline_ = std::make_unique<State>(State::Now());
    faultHandler_ = [](const QString& text) { qFatal("Model document: %s", qPrintable(text)); };
}

ModelDocument::~ModelDocument() = default;

Model& ModelDocument::model() { return CurrentModel(); }

std::uint64_t ModelDocument::revision(Change kind) const
{
    const auto bits = std::uint32_t(kind);
    return bits == 0 ? 0 : kindRevisions_[std::size_t(std::countr_zero(bits))];
}

std::uint64_t ModelDocument::revision(Changes kinds) const
{
    std::uint64_t sum = 0;
    for (std::size_t bit = 0; bit < kindRevisions_.size(); ++bit)
        if (kinds.toInt() & (1u << bit)) sum += kindRevisions_[bit];
    return sum;
}

void ModelDocument::setChecksWrites(bool on)
{
    checks_ = on;
    if (on) *baseline_ = State::Now();
}

void ModelDocument::adoptUnannounced()
{
    if (depth_ == 0) *baseline_ = State::Now();
}

void ModelDocument::setFaultHandler(FaultHandler handler)
{
    faultHandler_ = handler ? std::move(handler)
                            : FaultHandler([](const QString& text) { qFatal("Model document: %s", qPrintable(text)); });
}

void ModelDocument::fault(const QString& text)
{
    if (faultHandler_) faultHandler_(text);
}

void ModelDocument::replace(const Model& m)
{
    edit(Change::Replaced, [&] { CurrentModel() = m; });
}

void ModelDocument::beginEdit(Changes kinds)
{
    if (depth_++ > 0) {
        declared_ |= kinds;
        return;
    }
    declared_ = kinds;
    State now = State::Now();
    if (checks_) {
        const Difference outside = Compare(*baseline_, now, Changes());
        if (!outside.unnamed.isEmpty())
            fault(QStringLiteral("written outside an edit: ") + outside.unnamed.join(QStringLiteral(", ")));
    }
    before_ = std::make_unique<State>(std::move(now));
}

void ModelDocument::endEdit()
{
    if (--depth_ > 0) return;
    State now = State::Now();
    const Difference d = Compare(*before_, now, declared_);
    before_.reset();
    const Changes declared = declared_;
    declared_ = Changes();
    *baseline_ = std::move(now);
    if (checks_ && !d.unnamed.isEmpty())
        fault(QStringLiteral("an edit of %1 changed %2")
                  .arg(QString::number(declared.toInt(), 16), d.unnamed.join(QStringLiteral(", "))));
    if (d.announced) announce(d.announced);
}

void ModelDocument::announce(Changes what)
{
    ++revision_;
    for (std::size_t bit = 0; bit < kindRevisions_.size(); ++bit)
        if (what.toInt() & (1u << bit)) ++kindRevisions_[bit];
    queue_.emplace_back(what, revision_);
    if (emitting_) return;  // heard after the announcement that is being heard now
    emitting_ = true;
    Changes all;
    {
        const auto done = qScopeGuard([this] { emitting_ = false; });
        while (!queue_.empty()) {
            const auto [kinds, revision] = queue_.front();
            queue_.pop_front();
            all |= kinds;
            emit changed(kinds, revision);
        }
    }
    emit settled(all);
}

}  // namespace Parameter
