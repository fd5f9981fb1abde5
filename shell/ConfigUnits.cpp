/*
 * Applies the display-unit choices to the stored unit indices and to the matching result rows, and
 * converts owner and folder texts to their stored form. UnitChoices ties each box to a unit kind
 * and a member of TUnitsRecord, so the repair and the unit change work through a member pointer
 * instead of a branch per unit.
 */
#include "ConfigUnits.h"

#include "ParameterUnits.h"

#include <algorithm>

namespace ConfigUnits {

using namespace Parameter;

const std::array<UnitChoice, 7> UnitChoices{{
    {"LengthUnitBox", utLength, &TUnitsRecord::iLength},
    {"ForceUnitBox", utForce, &TUnitsRecord::iForce},
    {"StressUnitBox", utPressure, &TUnitsRecord::iStress},
    {"StrainUnitBox", utPercent, &TUnitsRecord::iStrain},
    {"AngleUnitBox", utAngle, &TUnitsRecord::iAngle},
    {"MassUnitBox", utMass, &TUnitsRecord::iMass},
    {"EnergyUnitBox", utEnergy, &TUnitsRecord::iEnergy},
}};

int InternalUnitIndex(TUnitType kind)
{
    // Falls back to row 0 when no factor equals 1, so the result is a usable index for a table
    // that has rows.
    for (int i = 0; i < UnitCount(kind); ++i)
        if (UnitFactor(kind, i) == 1.0) return i;
    return 0;
}

bool RepairUnitIndices(TUnitsRecord& units)
{
    bool repaired = false;
    for (const UnitChoice& c : UnitChoices) {
        std::uint8_t& index = units.*c.field;
        // The index is unsigned, so the upper end is the only one to test.
        if (index >= UnitCount(c.kind)) {
            index = std::uint8_t(InternalUnitIndex(c.kind));
            repaired = true;
        }
    }
    return repaired;
}

void ApplyUnit(const UnitChoice& choice, int index, TUnitsRecord& units, TResultHeaderArray& header, int rows)
{
    // An index of -1, as an empty box reports, is replaced before use; the stored index, factor
    // and name below all come from the corrected value.
    if (index < 0 || index >= UnitCount(choice.kind)) index = InternalUnitIndex(choice.kind);
    units.*choice.field = std::uint8_t(index);
    const double factor = UnitFactor(choice.kind, index);
    const QString name = UnitName(choice.kind, index).left(10);
    rows = std::min<int>(rows, int(header.size()));
    for (int r = 0; r < rows; ++r) {
        TResultHeader& h = header[std::size_t(r)];
        // Rows of other kinds and rows with a fixed unit keep their index, factor and name.
        if (h.UnitType != choice.kind || h.FixedUnit) continue;
        h.iUnit = std::uint8_t(index);
        h.ufak = factor;
        std::fill(std::begin(h.sUnit), std::end(h.sUnit), u'\0');
        std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), name.size(), h.sUnit);
    }
}

QString OwnerText(const QString& text) { return text.left(int(ProgramOwner.size()) - 1); }

void SetProgramOwner(const QString& text)
{
    // Cut to one less than the array and written over zeros, so a terminating zero is left behind
    // the text.
    const QString owner = OwnerText(text);
    ProgramOwner.fill(u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(owner.utf16()), owner.size(), ProgramOwner.begin());
}

QString ProgramOwnerText()
{
    const auto end = std::find(ProgramOwner.begin(), ProgramOwner.end(), u'\0');
    return QString::fromUtf16(ProgramOwner.data(), end - ProgramOwner.begin());
}

QString FolderText(const QString& folder)
{
    // Both kinds of slash count as an ending, so "D:\Data\" is kept and "D:/Data" becomes
    // "D:/Data/". File names can then be appended directly.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

}  // namespace ConfigUnits
