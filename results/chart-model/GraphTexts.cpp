/*
 * Composes the title, footer and extrema texts of the graph window from the model and from
 * computed extrema. The footer converts internal values with a factor and a unit name picked by
 * the same unit index, so number and unit belong together. The extrema text instead receives its
 * value factor and unit from the caller and prints positions unconverted. Small helpers keep table
 * lookups in range and format numbers.
 */
#include "GraphTexts.h"

#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <algorithm>

namespace Results {

namespace R = RessourceStringUnit;
using namespace Parameter;

namespace {

// Clamps a unit index into the table: with four entries, -1 becomes 0 and 7 becomes 3. The table
// must not be empty, since size() - 1 would wrap round.
template <class Table> std::size_t Index(const Table& t, int i)
{
    return std::min<std::size_t>(std::size_t(std::max(i, 0)), t.size() - 1);
}

QString G(double v, int digits, QChar sep) { return NumberFormat::FormatGeneral(v, digits, 2, sep); }

QString Name(const Model& m, int k)
{
    // A material missing from the list becomes an empty name, so the footer is still built. Only
    // the upper end is checked; k must not be negative.
    return k < int(m.Mat.size()) ? WideCharsToString(m.Mat[std::size_t(k)].Material) : QString();
}

}  // namespace

QStringList GraphTitleLines(const QString& arrangement, const QString& quantity, bool normalized)
{
    return {arrangement, normalized ? quantity + R::GraphWindow_normalized : quantity};
}

QStringList GraphFooterLines(const Model& m)
{
    const QChar sep = LocalFormat.DecimalSeparator;
    const TUnitsRecord& u = m.BasicUnits;
    const double lf = LengthFak[Index(LengthFak, u.iLength)], ff = ForceFak[Index(ForceFak, u.iForce)];
    const double sf = StressFak[Index(StressFak, u.iStress)];
    const QString lu = LengthUnit[Index(LengthUnit, u.iLength)], fu = ForceUnit[Index(ForceUnit, u.iForce)];
    const QString su = StressUnit[Index(StressUnit, u.iStress)], au = AngleUnit[Index(AngleUnit, u.iAngle)];
    const bool crack = m.geo == gePCrack;
    const int n = m.schichten;

    QString layers;
    // The thickness is given only for a single layer outside the crack geometry. It is read from
    // index 1, as index 0 belongs to the body beneath, hence the size test.
    if (!crack && n == 1 && m.Dicken.size() > 1)
        layers += G(m.Dicken[1] * lf, 6, sep) + QStringLiteral(" ") + lu + QStringLiteral(" ");
    // Names run from the outermost layer inwards: two layers read material 2, "/", material 1, the
    // "on" word, material 0. Without layers only material 0 remains.
    if (n == 3) layers += Name(m, 3) + QStringLiteral("/");
    if (n >= 2) layers += Name(m, 2) + QStringLiteral("/");
    if (n >= 1) layers += Name(m, 1) + u' ' + R::Cantilever_on + u' ';
    layers += Name(m, 0);

    const Paramtyp& p = m.Par;
    QString load;
    // The crack geometry is loaded by a stress, the others by a force, so the same field Fn takes
    // a different factor and unit.
    if (!crack)
        load += QStringLiteral("   ") + R::General_NormalForce + QStringLiteral(": ") + G(p.Fn * ff, 6, sep) +
                QStringLiteral(" ") + fu;
    else
        load += QStringLiteral(" ") + R::General_NormalTension + QStringLiteral(": ") + G(p.Fn * sf, 6, sep) +
                QStringLiteral(" ") + su;
    // The threshold applies to the internal value before conversion, so whether the lateral part
    // appears does not depend on the chosen unit.
    if (m.geo == geSphere && p.Ft > 1e-6)
        load += QStringLiteral("    ") + R::General_LateralForce + QStringLiteral(": ") + G(p.Ft * ff, 6, sep) +
                QStringLiteral(" ") + fu;
    if (crack && p.Ft > 1e-6)
        load += QStringLiteral("     ") + R::General_LateralTension + QStringLiteral(": ") + G(p.Ft * sf, 6, sep) +
                QStringLiteral(" ") + su;
    // Adds the one size that describes the geometry: a radius, an angle or the crack's length ak.
    // Other geometries add nothing.
    switch (m.geo) {
    case geSphere:
    case gePunch:
        load += QStringLiteral("   ") + R::AllResults_R_D + QStringLiteral(": ") + G(p.radius * lf, 6, sep) +
                QStringLiteral(" ") + lu;
        break;
    case geCone:
        load += QStringLiteral("   ") + R::AllResults_al_D + QStringLiteral(": ") +
                G(p.winkel * ConeAngleFak(u.iAngle), 6, sep) + QStringLiteral(" ") + au;
        break;
    case gePCrack:
        load += QStringLiteral("   ") + R::AllResults_Rcrack + QStringLiteral(": ") + G(p.ak * lf, 6, sep) + lu;
        break;
    default: break;
    }
    return {layers, load};
}

std::vector<ExtremaLine> ExtremaText(const ExtremaValues& v, int mode, Tschnitt schnitt, const TUnitsRecord& units,
                                     QChar sep)
{
    std::vector<ExtremaLine> out;
    // Checked even when values are not normalised, so a zero nfak always means no text; it also
    // protects the division below.
    if (v.nfak == 0) return out;
    const QString lu = LengthUnit[Index(LengthUnit, units.iLength)];
    const QString au = AngleUnit[Index(AngleUnit, units.iAngle)];
    auto value = [&](double x) {
        // Normalised values have no unit. A value of 3 with nfak 2 is shown as 1.5; not
        // normalised, with unitFak 1000, as 3000 and its unit.
        return v.normalized ? G(x / v.nfak, 5, sep) : G(x * v.unitFak, 5, sep) + QStringLiteral(" ") + v.unit;
    };
    // The three tables are indexed by the plane or line number and must keep six entries each,
    // matching the clamp to 0..5 below.
    static const char* lineLabels[] = {"x: ", "y: ", "z: ", "r: ", "f: ", "z: "};
    static const char* firstLabels[] = {"x: ", "y: ", "x: ", "r: ", "f: ", "r: "};
    static const char* secondLabels[] = {"  z: ", "  z: ", "  y: ", "  z: ", "  z: ", "  f: "};
    const int s = std::clamp<int>(schnitt, 0, 5);
    // Line mode uses p1 alone; maps print both coordinates. One unit closes the text: the angle
    // unit is kept for a normalised graph, while the length unit is dropped.
    auto position = [&](double p1, double p2) {
        QString t = R::GraphWindow_At;
        bool angle = false;
        if (mode == 0) {
            t += QLatin1String(lineLabels[s]) + NumberFormat::FormatFixed(p1, 4, sep);
            angle = s == 4;
        } else {
            t += QLatin1String(firstLabels[s]) + NumberFormat::FormatFixed(p1, 4, sep) +
                 QLatin1String(secondLabels[s]) + NumberFormat::FormatFixed(p2, 4, sep);
            angle = s == 5;
        }
        if (angle)
            t += QStringLiteral(" ") + au;
        else if (!v.normalized)
            t += QStringLiteral(" ") + lu;
        return t;
    };
    // The order is fixed, with each position right after its value; the mean belongs to no point
    // and has none.
    out.push_back({QStringLiteral("Max.: ") + value(v.smax), false});
    out.push_back({position(v.posMax1, v.posMax2), true});
    out.push_back({QStringLiteral("Min.: ") + value(v.smin), false});
    out.push_back({position(v.posMin1, v.posMin2), true});
    out.push_back({R::GraphWindow_Mean + value(v.average), false});
    return out;
}

}  // namespace Results
