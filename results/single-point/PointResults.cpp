/*
 * Evaluates a model at one point and keeps the table of such rows in order. Geometry and coating
 * count choose a solver; its shared set-up first writes the load case it found into the model,
 * then the depths, and after that serves the field values. The row collects everything by ID
 * before it is copied into the table, which is stored column by column. The row operations
 * therefore apply the same indices to each column, so that one index keeps meaning one point.
 */
#include "PointResults.h"

#include "FieldSource.h"
#include "Selectors.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Results {

namespace {

using namespace Parameter;

enum class Solver { None, HalfSpace, Crack, Layered };

// The order of the tests decides: a crack stays Crack however many coatings there are, and without
// coatings the remaining geometries other than the cantilever are HalfSpace. A coated cone falls
// through to None, so its field values become 0.
Solver SolverOf(const Model& m)
{
    if (m.geo == geCantilever) return Solver::None;
    if (m.geo == gePCrack) return Solver::Crack;
    if (m.schichten == 0) return Solver::HalfSpace;
    if (m.geo == geSphere || m.geo == gePunch) return Solver::Layered;
    return Solver::None;
}

// A depth routine serves the half-space under sphere, punch and cone, and coatings under sphere and punch.
bool HasDepths(const Model& m)
{
    const Solver s = SolverOf(m);
    if (s == Solver::HalfSpace) return m.geo == geSphere || m.geo == gePunch || m.geo == geCone;
    return s == Solver::Layered;
}

// The calculation context of the model, taken once for the whole row: the set-up the graph of
// the same model uses, with its contact radius.
struct Snapshot {
    FieldSource source;
    QuantityEvaluator value;

    explicit Snapshot(const Model& m)
    {
        // Without a solver `value` stays empty: Value then returns 0, and LoadCase and Depths
        // leave the model as it is.
        if (SolverOf(m) == Solver::None) return;
        source = SharedFieldSource(m);
        if (source.status.ok() && source.quantities) value = source.quantities();
    }

    double Value(const Model& m, std::uint8_t s, double r, double z, double phi) const
    {
        return value ? value(s, r, z, phi, m.SubtractHyd) : 0.0;
    }

    // The load case the set-up found (contact radius, pressures; the force of an impact) into the model.
    void LoadCase(Model& m) const
    {
        if (!value) return;
        m.Par.ak = source.par.ak;
        // For an impact the force is itself a result of the set-up, so it is copied together with
        // its pressures. In the other modes SetPressures must run after ak has been replaced.
        if (m.ContactMode == cmImpact) {
            m.Par.Fn = source.par.Fn;
            m.Par.pm = source.par.pm;
            m.Par.pmax = source.par.pmax;
        } else {
            SetPressures(m.Par);
        }
    }

    // Depths into the model; false when the set-up gives none.
    bool Depths(Model& m) const { return value && source.depths && source.depths(m); }
};

// Coating k's own value in its column (1 on the substrate, `schichten` at the surface); 0 where
// the stack has no coating k.
double CoatingValue(const Model& m, int k, double value) { return k <= m.schichten ? value : 0.0; }

}  // namespace

PointRow ComputePointRow(Model& m, double r, double z, double phi)
{
    PointRow row;
    const Snapshot solver(m);
    solver.LoadCase(m);
    // Has to follow LoadCase, which may replace the pm and ak that serve as divisors here. Without
    // normalisation both divisors are 1.
    const double normp = m.Normalized ? m.Par.pm : 1.0;
    const double norma = m.Normalized ? m.Par.ak * LengthFak[m.BasicUnits.iLength] : 1.0;

    const bool depths = HasDepths(m) && solver.Depths(m);
    if (depths) {
        if (m.Par.my > 1e-4) {
            // uu0 has to be found first, because it is the radius at which Uz is then read for
            // wmax.
            m.uu0 = solver.Value(m, Tensoria::Ux, 0, 0, 0);
            m.wmax = solver.Value(m, Tensoria::Uz, m.uu0, 0, 0);
        } else {
            m.wmax = m.ww0;
            m.uu0 = 0;
        }
    }

    row.set(1, static_cast<double>(m.geo));
    row.set(2, r * std::cos(phi));
    row.set(3, r * std::sin(phi));
    row.set(4, z);
    row.set(5, m.Par.Fn);
    row.set(6, m.Par.Ft);
    row.set(7, m.Par.my);
    row.set(8, m.Par.radius);
    row.set(9, m.Par.winkel);
    row.set(10, m.Par.ak);
    row.set(11, m.Par.m);
    row.set(12, m.Par.v);
    row.set(13, m.Par.Ui);
    row.set(14, m.Par.pm);
    row.set(15, m.Par.pmax);
    row.set(16, depths ? m.ww0 + m.wwi0 : 0.0);
    row.set(17, depths ? m.ww0 - m.wwa : 0.0);
    row.set(18, depths ? m.wwi0 : 0.0);

    for (int s = 1; s <= 25; ++s) {
        double v = solver.Value(m, static_cast<std::uint8_t>(s), r, z, phi);
        const bool stress = (s >= 1 && s <= 6) || (s >= 10 && s <= 15) || s == Tensoria::Tresca;
        const bool length = (s >= 7 && s <= 9) || s == Tensoria::AbsDisplacement;
        if (stress) v /= normp;
        if (length) v /= norma;
        // Maps the 25 quantities onto IDs 25 to 49 without a gap: 1 to 9 give 25 to 33, 16 gives
        // 34, 10 to 15 give 35 to 40, and 17 to 25 give 41 to 49.
        const int id = (s <= 9 || s >= 17) ? s + 24 : (s <= 15 ? s + 25 : 34);
        row.set(id, v);
    }

    const auto E = [&](int k) { return k < static_cast<int>(m.Mat.size()) ? m.Mat[k].E : 0.0; };
    const auto n = [&](int k) { return k < static_cast<int>(m.Mat.size()) ? m.Mat[k].n : 0.0; };
    const auto d = [&](int k) { return k < static_cast<int>(m.Dicken.size()) ? m.Dicken[k] : 0.0; };
    row.set(50, m.Normalized ? 1 : 0);
    row.set(51, m.SubtractHyd ? 1 : 0);
    // With schichten = 2 the third coating's IDs 54, 58 and 62 are still written, as 0, so a
    // stored row keeps no value from an earlier model there.
    for (int k = 1; k <= 3; ++k) {
        row.set(51 + k, CoatingValue(m, k, d(k)));
        row.set(55 + k, CoatingValue(m, k, E(k)));
        row.set(59 + k, CoatingValue(m, k, n(k)));
    }
    row.set(55, E(0));
    row.set(59, n(0));
    row.set(63, m.Ind.E);
    row.set(64, m.Ind.n);
    return row;
}

void StorePointRow(const PointRow& row, const Parameter::TResultHeaderArray& headers, Parameter::TResultArray& values,
                   int rowIndex)
{
    const std::size_t count = std::min(headers.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int id = headers[i].ID;
        // The range test comes first because the ID indexes `written` directly.
        if (id < 1 || id > kMaxPointId || !row.written[id]) continue;
        if (rowIndex < 0 || rowIndex >= static_cast<int>(values[i].size())) continue;
        values[i][rowIndex] = row.value[id];
    }
}

void DeleteResultRows(Parameter::TResultArray& values, int first, int count)
{
    for (auto& column : values) {
        const int n = static_cast<int>(column.size());
        if (first < 0 || first >= n || count <= 0) continue;
        // Cuts the range at the column's end: with 5 rows, first = 3 and count = 4, last is 5 and
        // rows 3 and 4 go.
        const int last = std::min(n, first + count);
        column.erase(column.begin() + first, column.begin() + last);
    }
}

bool MoveResultRowsUp(Parameter::TResultArray& values, int first, int last)
{
    if (first < 1 || last < first) return false;
    // All columns are checked before one is changed, so a false result leaves the table untouched.
    for (const auto& column : values)
        if (last >= static_cast<int>(column.size())) return false;
    for (auto& column : values) {
        // Rows A B C D with first = 2 and last = 3 become A C D B; the moved rows now start at
        // first - 1.
        std::rotate(column.begin() + first - 1, column.begin() + first, column.begin() + last + 1);
    }
    return true;
}

bool MoveResultRowsDown(Parameter::TResultArray& values, int first, int last)
{
    if (first < 0 || last < first) return false;
    for (const auto& column : values)
        if (last + 1 >= static_cast<int>(column.size())) return false;
    for (auto& column : values) {
        // Rows A B C D with first = 0 and last = 1 become C A B D. The row at last + 1 must exist,
        // which the check above ensures.
        std::rotate(column.begin() + first, column.begin() + last + 1, column.begin() + last + 2);
    }
    return true;
}

}  // namespace Results
