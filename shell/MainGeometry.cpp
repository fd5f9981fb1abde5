/*
 * Turns the model's geometry, coating count and contact mode into what the window shows: series
 * order, arrangement text, coordinates and button numbers. The functions keep no state between
 * calls; SwitchCoordinates alone writes to its argument, the others return a result for the caller
 * to store. HighModulusRatio stands apart from SeriesOrder, which never looks at the moduli.
 */
#include "MainGeometry.h"

#include "RessourceStringUnit.h"
#include "SeriesOrder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MainGeometry {

using namespace Parameter;
using namespace RessourceStringUnit;

OrderChoice SeriesOrder(TGeometrie geo, int schichten, int accuracy)
{
    // Combinations handled by neither branch keep the caller's order, and spinMax stays 0 so that
    // the spin box is left alone.
    OrderChoice c{accuracy, 0};
    if (geo == geSphere && schichten >= 1) {
        // More than three coatings take the entry for three.
        const int n = std::min(schichten, 3);
        c = {Multilayer::DefaultSeriesOrder(n), Multilayer::HighestSeriesOrder(n)};
    } else if (geo == gePunch && schichten >= 1) {
        // Raises a low order but keeps a higher one: 7 becomes 10, 12 stays 12.
        c = {std::max(accuracy, 10), 14};
    }
    c.accuracy = std::clamp(c.accuracy, MinOrder, MaxOrder);
    // The test for 0 matters: without it, "leave the maximum alone" would pull the order down to
    // 0, below MinOrder.
    if (c.spinMax) c.accuracy = std::min(c.accuracy, c.spinMax);
    return c;
}

bool HighModulusRatio(int schichten, const MatArray& mat)
{
    // Index 0 is the substrate, so a stack of n coatings needs n + 1 entries; a shorter array
    // gives false instead of a read past its end.
    if (schichten < 1 || schichten > 3 || int(mat.size()) <= schichten) return false;
    const double limit = schichten == 1 ? 8 : schichten == 2 ? 7 : 6;
    for (int k = 1; k <= schichten; ++k) {
        const double a = mat[k].E, b = mat[k - 1].E;
        // A pair with an unset (zero, negative or NaN) modulus is skipped, which also keeps the
        // division below away from zero.
        if (!(a > 0) || !(b > 0)) continue;
        // Taking the larger of both quotients makes the test independent of which side is stiffer.
        // One coating of 1700 on 200 gives 8.5 and is reported; 1600 on 200 gives exactly 8 and is
        // not.
        if (std::max(a / b, b / a) > limit) return true;
    }
    return false;
}

QString ArrangementText(TGeometrie geo, int schichten, TContactmode mode, const QString& current)
{
    const int m = int(mode);
    // Mode 0 picks the first text, 1 the second and every other value the third.
    auto pick = [m](const QString& p, const QString& c, const QString& i) { return m == 0 ? p : m == 1 ? c : i; };
    switch (geo) {
    case geSphere:
        if (schichten == 0) return pick(Arrangement1, Arrangement2, Arrangement3);
        return pick(Arrangement1s, Arrangement2s, Arrangement3s) + QStringLiteral(" %1 ").arg(schichten) +
               (schichten == 1 ? AllResults_Schicht : AllResults_Schichten);
    case gePunch:
        if (schichten == 0) return pick(Arrangement1p, Arrangement2p, Arrangement3p);
        if (schichten == 1) return pick(Arrangement1ps, Arrangement2ps, Arrangement3p);
        return current;
    case geCone: return pick(Arrangement1c, Arrangement2c, Arrangement3p);
    case gePCrack: return pick(ArrangementCrack, Arrangement3p, Arrangement3p);
    case gePoint: return pick(ArrangementPoint, Arrangement3p, Arrangement3p);
    default: return current;
    }
}

// Each branch reads one pair and writes the other, so the source pair survives. Angles are in
// radians, and atan2 returns them within -π..π: an F of 3π/2 comes back as -π/2, and at R = 0 the
// former angle is lost because X and Y are both 0.
void SwitchCoordinates(TPosition& p, TKoordinateType to)
{
    if (to == koKart) {
        p.X = p.R * std::cos(p.F);
        p.Y = p.R * std::sin(p.F);
    } else {
        p.R = std::hypot(p.X, p.Y);
        p.F = std::atan2(p.Y, p.X);
    }
}

bool HydSubtractAllowed(int stress) { return (stress >= 1 && stress <= 6) || (stress >= 10 && stress <= 12); }

namespace {
// The empty entry 0 lets the selector serve directly as the index, so the order here must follow
// the selector numbers: 13 gives MisesRadioButton.
const std::array<const char*, 26> ButtonNames{"",
                                              "XXRadioButton",
                                              "YYRadioButton",
                                              "ZZRadioButton",
                                              "XYRadioButton",
                                              "XZRadioButton",
                                              "YZRadioButton",
                                              "URadioButton",
                                              "VRadioButton",
                                              "WRadioButton",
                                              "S1RadioButton",
                                              "S2RadioButton",
                                              "S3RadioButton",
                                              "MisesRadioButton",
                                              "HydRadioButton",
                                              "TauMaxRadioButton",
                                              "AbsRadioButton",
                                              "TrescaRadioButton",
                                              "exRadioButton",
                                              "eyRadioButton",
                                              "ezRadioButton",
                                              "exyRadioButton",
                                              "exzRadioButton",
                                              "eyzRadioButton",
                                              "AbsStrainRadioButton",
                                              "EnergyRadioButton"};
}  // namespace

QString QuantityButtonName(int stress)
{
    return stress >= 1 && stress <= 25 ? QString::fromLatin1(ButtonNames[std::size_t(stress)]) : QString();
}

// Must stay the inverse of GeometryOfButton: a special case added to one needs its counterpart in
// the other.
int GeometryButton(TGeometrie geo)
{
    switch (geo) {
    case gePoint: return 3;
    case gePCrack: return 4;
    default: return int(geo);
    }
}

TGeometrie GeometryOfButton(int button)
{
    switch (button) {
    case 3: return gePoint;
    case 4: return gePCrack;
    // The clamp keeps the cast within the enumeration: -1 gives the geometry numbered 0, and a
    // number past the end gives geCantilever.
    default: return TGeometrie(std::clamp(button, 0, int(geCantilever)));
    }
}

}  // namespace MainGeometry
