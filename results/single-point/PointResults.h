#pragma once

// The row of every quantity at one point of the current model: load case, depths, the 25 field
// quantities and the material values, each under the ID of its built-in result definition.

#include "Parameter.h"

#include <array>

namespace Results {

/// Highest ID of the contact result list.
inline constexpr int kMaxPointId = 64;

/// Values by ID (1..64); `written` marks the IDs the row fills (19 to 24 never).
struct PointRow {
    std::array<double, kMaxPointId + 1> value{};
    std::array<bool, kMaxPointId + 1> written{};
    void set(int id, double v)
    {
        value[id] = v;
        written[id] = true;
    }
};

/// Every quantity of model m at radius r, depth z (µm) and azimuth phi (rad), evaluated on the shared
/// calculation context of m (the set-up the graph of the same model uses). Writes the contact radius and
/// pressures it found and the depth write-backs wwi0, ww0, wwa, uu0 and wmax into m.
/// Geometries without a depth routine (crack, point force, coated cone) give depths 0.
PointRow ComputePointRow(Parameter::Model& m, double r, double z, double phi);

/// Writes the row into values[i][row] for every definition i whose ID the row fills; the others keep
/// their values. values must hold headers.size() columns of more than `row` values.
void StorePointRow(const PointRow& row, const Parameter::TResultHeaderArray& headers, Parameter::TResultArray& values,
                   int rowIndex);

/// Removes `count` rows from `first` (0-based) in every definition; rows beyond the end are ignored.
void DeleteResultRows(Parameter::TResultArray& values, int first, int count);
/// Moves rows first..last (0-based) one row up; the row above goes below them. False at the top.
bool MoveResultRowsUp(Parameter::TResultArray& values, int first, int last);
/// Moves rows first..last one row down; the row below goes above them. False at the bottom.
bool MoveResultRowsDown(Parameter::TResultArray& values, int first, int last);

}  // namespace Results
