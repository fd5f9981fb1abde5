/*
 * Prepares material data for the grids and checks it for the calculation. StoreFallbacks changes
 * the global model by running WithFallbacks over the indenter and the layers in use, while
 * ElasticProblem only inspects the model it is handed and names the first fault. The remaining
 * functions derive names, depths and limits from their arguments, apart from the separator
 * LimitText takes from LocalFormat.
 */
#include "MainInput.h"

#include "InputRanges.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <cmath>

namespace MainInput {

using namespace Parameter;

QString CutName(const QString& name) { return name.left(MaxNameLength); }

Materialtyp3 WithFallbacks(const Materialtyp3& m, bool indenter)
{
    constexpr double tiny = 0.000001;
    Materialtyp3 r = m;
    // The negated comparisons here and below also catch NaN, which fails every comparison and so
    // takes the default.
    if (!(r.E > tiny)) r.E = indenter ? 1140 : 200;
    if (!(r.n > tiny && r.n < 0.5)) r.n = indenter ? 0.07 : 0.3;
    // A strength is never made up: one not given stays 0, which the tools report as undefined.
    if (!(r.Y > 0)) r.Y = 0;
    if (!(r.T > 0)) r.T = 0;
    if (!(r.rho > tiny)) r.rho = indenter ? 3.51 : 7.5;
    return r;
}

void StoreFallbacks()
{
    Ind = WithFallbacks(Ind, true);
    // Runs up to and including schichten because Mat[0] is the substrate; the size test guards
    // against an array shorter than the coating count.
    for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) Mat[i] = WithFallbacks(Mat[i], false);
}

QString ElasticProblem(const Model& m)
{
    // The indenter comes first, then the layers from the substrate upwards, so only the first
    // problem is reported.
    if (QString p = InputRanges::ElasticProblem(m.Ind, RessourceStringUnit::AllResults_Ind); !p.isEmpty()) return p;
    for (int i = 0; i <= m.schichten && i < int(m.Mat.size()); ++i)
        if (QString p = InputRanges::ElasticProblem(m.Mat[std::size_t(i)], PositionText(i, m.schichten, m.geo));
            !p.isEmpty())
            return p;
    return {};
}

QString PositionText(int row, int schichten, TGeometrie geo)
{
    using namespace RessourceStringUnit;
    if (geo == gePCrack && row <= 1) return Main_Halfspace + QStringLiteral(" ") + QString::number(row + 1);
    // Tested before the top layer: with no coatings, row 0 equals schichten as well and must still
    // read as the substrate.
    if (row == 0) return AllResults_Sub;
    if (row == schichten) return Main_Toplayer;
    return AllResults_Schicht + QStringLiteral(" ") + QString::number(row);
}

DickenArray InterfaceDepths(const DickenArray& dicken, int schichten, bool cantilever, double cantDicke)
{
    DickenArray h(std::size_t(schichten) + 2, 0.0);
    h[0] = cantilever ? cantDicke : HalfSpaceDepth;
    // Sums from the surface down, since each depth needs the one above it. Thicknesses 2 for layer
    // 1 and 3 for layer 2 give h[3] = 0, h[2] = 3 and h[1] = 5. A thickness absent from the array
    // counts as 0.
    for (int k = schichten; k >= 1; --k) h[k] = h[k + 1] + (k < int(dicken.size()) ? dicken[k] : 0.0);
    return h;
}

QString LimitText(const QString& prefix, double limit)
{
    return prefix + NumberFormat::FormatFixed(limit, 3, LocalFormat.DecimalSeparator);
}

ColumnLimits IndenterColumnLimits(int column)
{
    switch (column) {
    case 3: return {InputRanges::Modulus.lo, InputRanges::Modulus.hi};
    case 4: return {InputRanges::Ratio.lo, InputRanges::Ratio.hi};
    case 5:
    case 6: return {0.001, 1000000};
    case 7: return {0.0001, 100};
    // Both limits 0 is the answer for a column without a range of its own.
    default: return {0, 0};
    }
}

ColumnLimits SampleColumnLimits(int column)
{
    switch (column) {
    case 2: return {0.001, 1000000};
    case 3: return {InputRanges::Modulus.lo, InputRanges::Modulus.hi};
    case 4: return {InputRanges::Ratio.lo, InputRanges::Ratio.hi};
    case 5:
    case 6: return {0.001, 100000};
    case 7: return {0.0001, 100};
    default: return {0, 0};
    }
}

ColumnLimits CantileverColumnLimits(int column)
{
    switch (column) {
    case 2: return {0.001, 1000000};
    case 3: return {InputRanges::Modulus.lo, InputRanges::Modulus.hi};
    // Column 4 has its own range here, not the Poisson's ratio range that the sample grid uses.
    case 4: return {0.00001, 100};
    default: return {0, 0};
    }
}

}  // namespace MainInput
