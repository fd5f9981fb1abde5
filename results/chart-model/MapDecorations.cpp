/*
 * Draws the coating interfaces of a map as two-point lines and composes its axis and value
 * captions. The series are found by name, so creating, filling and showing them are separate calls
 * with no stored link: creation must come first, as the other two pass over series that are
 * missing. The captions need no chart, just the plane, the kind of value and the units.
 */
#include "MapDecorations.h"

#include "ParameterUnits.h"
#include "RessourceStringUnit.h"

namespace Results {

namespace {

// The name is the only key to an interface series; ShowInterfaceSeries() parses k back out of it,
// so both must use the same prefix.
QString InterfaceName(int k) { return QStringLiteral("Interface") + QString::number(k); }

const QColor kMaroon(128, 0, 0);

}  // namespace

void CreateInterfaceSeries(ChartModel& chart, int coatings)
{
    for (int k = 1; k <= coatings; ++k) {
        if (chart.find(InterfaceName(k))) continue;
        Series& s = chart.add(SeriesKind::Line, InterfaceName(k));
        s.active = false;
        s.color = kMaroon;
        s.marksVisible = false;
        s.tag = k + 6;
    }
}

void FillInterfaceSeries(ChartModel& chart, Parameter::Tschnitt plane, const Parameter::TPosition& pmin,
                         const Parameter::TPosition& pmax, std::span<const double> hh, int coatings,
                         double lengthFactor, double angleFactor)
{
    for (int k = 1; k <= coatings; ++k) {
        Series* s = chart.find(InterfaceName(k));
        if (!s) continue;
        // Emptied before any check, so a series that gets no depth, or belongs to an XY or RF
        // plane, does not keep points of an earlier map.
        s->clear();
        // hh is indexed by k itself: hh[0] is not used, and two coatings need three entries.
        if (std::size_t(k) >= hh.size()) continue;
        double x0 = 0, x1 = 0, f = lengthFactor;
        switch (plane) {
        case Parameter::XZ: x0 = pmin.X, x1 = pmax.X; break;
        case Parameter::YZ: x0 = pmin.Y, x1 = pmax.Y; break;
        case Parameter::RZ: x0 = pmin.R, x1 = pmax.R; break;
        case Parameter::FZ: x0 = pmin.F, x1 = pmax.F, f = angleFactor; break;
        case Parameter::XY:
        case Parameter::RF: continue;
        }
        const double depth = hh[std::size_t(k)] * lengthFactor;
        s->add(x0 * f, depth);
        s->add(x1 * f, depth);
    }
}

void ShowInterfaceSeries(ChartModel& chart, int coatings, bool show)
{
    const QString prefix = QStringLiteral("Interface");
    for (Series& s : chart.series) {
        if (!s.name.startsWith(prefix)) continue;
        bool ok = false;
        const int k = s.name.mid(prefix.size()).toInt(&ok);
        if (ok) s.active = show && k >= 1 && k <= coatings;
    }
}

MapAxisTitles MakeMapAxisTitles(Parameter::Tschnitt plane, bool normalized, int unitKind,
                                const Parameter::TUnitsRecord& units)
{
    using namespace Parameter;
    struct PlaneRow {
        const char16_t *bottom, *depth;
        bool bottomAngle, depthAngle;
    };
    static constexpr PlaneRow kPlanes[] = {{u"X", u"Z", false, false}, {u"Y", u"Z", false, false},
                                           {u"X", u"Y", false, false}, {u"r", u"Z", false, false},
                                           {u"f", u"Z", true, false},  {u"r", u"f", false, true}};
    // plane is the row index, so the table must keep the order of Tschnitt; a value past RF falls
    // back to the XZ row.
    const PlaneRow& row = kPlanes[plane <= RF ? plane : XZ];
    const QString lengthUnit = UnitName(utLength, units.iLength);
    const QString angleUnit = UnitName(utAngle, units.iAngle);
    auto caption = [&](const QString& letter, bool angle) {
        if (angle) return letter + QStringLiteral(" (") + angleUnit + u')';
        // Normalised, X in the XZ plane reads "X/a"; in FZ the depth keeps its length unit.
        if (normalized && plane != FZ) return letter + QStringLiteral("/a");
        return letter + QStringLiteral(" (") + lengthUnit + u')';
    };
    MapAxisTitles t;
    t.bottomLetter = QString::fromUtf16(row.bottom);
    t.depthLetter = QString::fromUtf16(row.depth);
    t.bottomAxis = caption(t.bottomLetter, row.bottomAngle);
    t.verticalAxis = caption(t.depthLetter, row.depthAngle);

    QString name, unit, normalizedSuffix;
    switch (unitKind) {
    case 0:
        name = RessourceStringUnit::AllResults_Strain;
        unit = QStringLiteral(" (") + UnitName(utPercent, units.iStrain) + u')';
        break;
    case 1:
        name = RessourceStringUnit::AllResults_Def;
        unit = QStringLiteral(" (") + lengthUnit + u')';
        normalizedSuffix = QStringLiteral("/a");
        break;
    case 3:
        name = RessourceStringUnit::AllResults_Stress;
        unit = QStringLiteral(" (") + UnitName(utPressure, units.iStress) + u')';
        normalizedSuffix = QStringLiteral("/pm");
        break;
    case 4:
        name = RessourceStringUnit::AllResults_Edens;
        unit = QStringLiteral(" (") + EdensityUnit + u')';
        break;
    default: break;
    }
    if (!normalized) {
        t.axisUnit = unit;
        t.leftAxis3D = name + unit;
        t.limitLabel = RessourceStringUnit::Main_Limit + unit;
    } else if (!normalizedSuffix.isEmpty()) {
        t.leftAxis3D = name + normalizedSuffix;
    } else {
        // Strain and energy density have no suffix when normalised: their title is the bare name,
        // while axisUnit still carries the unit.
        t.leftAxis3D = name;
        t.axisUnit = unit;
    }
    return t;
}

}  // namespace Results
