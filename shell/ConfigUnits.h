#pragma once

// Display units of the settings page without widgets: the seven unit choices, the repair of a
// stored index outside its table and the unit change of the result rows; owner and folder texts.

#include "Parameter.h"

#include <QString>

#include <array>

namespace ConfigUnits {

/// One unit choice: its box, its kind and its BasicUnits field.
struct UnitChoice {
    const char* box;
    Parameter::TUnitType kind;
    std::uint8_t Parameter::TUnitsRecord::*field;
};

/// The unit boxes in the order the change handler examines them.
extern const std::array<UnitChoice, 7> UnitChoices;

/// The row of a kind's table whose factor is 1 (the internal unit).
int InternalUnitIndex(Parameter::TUnitType kind);

/// Replaces every index outside its table by the internal unit's row; true when one was replaced.
bool RepairUnitIndices(Parameter::TUnitsRecord& units);

/// Stores `index` for the kind and gives the first `rows` result rows of that kind whose unit is
/// not fixed the new index, factor and unit name (cut to 10 characters).
void ApplyUnit(const UnitChoice& choice, int index, Parameter::TUnitsRecord& units,
               Parameter::TResultHeaderArray& header, int rows);

/// The owner name as stored: at most 255 characters.
QString OwnerText(const QString& text);
/// Stores the owner name (cut to fit) with its terminating zero.
void SetProgramOwner(const QString& text);
/// The owner name up to its terminating zero.
QString ProgramOwnerText();

/// A chosen folder as stored: with exactly one trailing separator.
QString FolderText(const QString& folder);

}  // namespace ConfigUnits
