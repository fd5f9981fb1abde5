#pragma once

// A materials-table record as the model takes it, and the materials database delivered inside the
// program. Without widgets.

#include "Parameter.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace MaterialRecord {

/// The longest material name the model holds.
inline constexpr int MaxNameLength = 50;

/// The nine value columns of the Materials table in grid order, and the reference column of each.
extern const std::array<const char*, 9> ValueColumns;
extern const std::array<const char*, 9> ReferenceColumns;

/// The material of a record whose columns `field` returns by name (NULL reads as 0): strengths
/// from MPa to GPa, the other values in the table's units, the name cut to 50 characters.
Parameter::Materialtyp3 ToModel(const std::function<QVariant(const QString&)>& field);
/// Copies a name into the model's 51-character array (cut before a split surrogate pair).
void SetName(Parameter::Materialtyp3& m, const QString& name);
/// A value as it is written to the table: NULL for 0.
QVariant Stored(double value);
/// Why material m cannot be taken into a model: a missing (0) Young's modulus or Poisson's ratio
/// ("Young´s modulus of Fused silica is undefined!") or one outside InputRanges (named with its
/// value, then "Min: … Max: …"); empty when it can.
/// Its strengths may be missing (0): the tools then say they are undefined.
QString ElasticProblem(const Parameter::Materialtyp3& m);

}  // namespace MaterialRecord

namespace MaterialsDatabase {

/// The SQL script of the materials database delivered with the program.
QString ShippedScript();
/// Creates Materials.sqlite in the folder from the delivered script when neither it nor an Access
/// file of that name exists; true when a database is there afterwards.
bool EnsureMaterialsDatabase(const QString& folder, QString& error);

}  // namespace MaterialsDatabase
