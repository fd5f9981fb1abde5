#pragma once

// Unit tables, result names and symbols, and small utilities of the model unit.
// Shown value = internal value × factor; stored value = entered value ÷ factor.

#include "Parameter.h"

#include <QString>

#include <array>

namespace Parameter {

// ---- Unit tables (row with factor 1 = internal unit) ----
extern const std::array<QString, 6> LengthUnit;  ///< internal µm
inline constexpr std::array<double, 6> LengthFak{1e-6, 0.001, 1, 1000, 3.937e-05, 3.28084e-06};
extern const std::array<QString, 10> ForceUnit;  ///< internal mN
inline constexpr std::array<double, 10> ForceFak{1e-6,       0.001,         1,          1000,      0.00010197162,
                                                 0.10197162, 0.00010197162, 0.10197162, 101.97162, 2.24809e-04};
extern const std::array<QString, 6> StressUnit;  ///< internal GPa
inline constexpr std::array<double, 6> StressFak{1, 1000, 1e6, 1000, 101.97162, 101.97162};
extern const std::array<QString, 2> StrainUnit;  ///< internal absolute; index 0 is one blank
inline constexpr std::array<double, 2> StrainFak{1, 100};
extern const std::array<QString, 3> MassUnit;  ///< internal g
inline constexpr std::array<double, 3> MassFak{0.001, 1, 1000};
extern const std::array<QString, 2> AngleUnit;  ///< internal rad
inline constexpr std::array<double, 2> AngleFak{1, 57.2957795};
extern const std::array<QString, 7> EnergyUnit;  ///< internal nJ
inline constexpr std::array<double, 7> EnergyFak{1e-9, 1e-6, 0.001, 1, 2.3885e-10, 1e-9, 1};
extern const std::array<QString, 4> StiffnessUnit;  ///< internal mN/µm
inline constexpr std::array<double, 4> StiffnessFak{1, 0.001, 0.001, 1000};
extern const std::array<QString, 4> ComplianceUnit;  ///< names only
extern const std::array<QString, 6> SpeedUnit;       ///< internal m/s
inline constexpr std::array<double, 6> SpeedFak{1, 3.6, 100, 0.001, 2.23694, 3.28084};
extern const std::array<QString, 4> DensityUnit;  ///< internal g/cm³
inline constexpr std::array<double, 4> DensityFak{1, 1000, 0.0361273, 62.428};
extern const std::array<QString, 3> FrequencyUnit;  ///< internal Hz
inline constexpr std::array<double, 3> FrequencyFak{1, 0.001, 1e-6};

/// Strain energy density: the solvers give GPa (= nJ/µm³ = 1e9 J/m³); shown in "J/m³".
inline constexpr double EdensityFak = 1e9;
extern const QString EdensityUnit;     ///< "J/m³"
extern const QString TemperatureUnit;  ///< "°C"

/// Unit kind per result selector [1..25]: 0 strain, 1 length, 3 stress, 4 energy density.
inline constexpr std::array<int, 26> UnitTyp{0, 3, 3, 3, 3, 3, 3, 1, 1, 1, 3, 3, 3,
                                             3, 3, 3, 1, 3, 0, 0, 0, 0, 0, 0, 0, 4};

/// English short names of the geometries by TGeometrie ordinal; 6..8 one blank each.
extern const std::array<QString, 9> SGeoShort;
/// Languages a result list can be written in (index = ResultsLanguage).
extern const std::array<QString, 2> LanguageString;

// ---- Generic access by kind ----

/// Number of rows of the unit table of a kind (1 for kinds with a fixed unit).
int UnitCount(TUnitType kind);
/// Factor of row `index` of the kind's table; 1 for kinds without table, 1e9 for utEdensity.
/// An index outside the table gives 1.
double UnitFactor(TUnitType kind, int index);
/// Name of row `index` of the kind's table ("°C", "J/m³" for the fixed kinds, empty otherwise).
QString UnitName(TUnitType kind, int index);
/// The row chosen in BasicUnits for a kind (0 for kinds without a choice).
int BasicUnitIndex(TUnitType kind);

/// UnitFak and UnitString of the selected quantity `stress` from UnitTyp and BasicUnits.
void SetUnitFakAndString();

/// Display factor of the cone half-angle, which is held in degrees: 1 for "deg", π/180 for "rad".
double ConeAngleFak(int iAngle);
/// Display factor of the impact energy, which is held in mJ (the energy table counts from nJ).
double ImpactEnergyFak(int iEnergy);

// ---- Names and symbols ----

/// Fills StressName (from the current message texts, Latin-1, at most 20 characters) and
/// StressSymbol for Cartesian or cylindrical output; cylindrical changes only the ten
/// symbols whose components differ.
void SetStressNameAndSybol(TKoordinateType myKoordinateType);

// ---- Utilities ----

/// Replaces every ',' by '.', in place.
void ReplaceComma(QString& S);
/// Replaces every '.' by ',', in place.
void ReplacePoint(QString& S);

/// The program version as major.minor.revision.
QString GetFileVersion();
/// The program version; with aOutputAsNumber no delimiter and a two-digit revision (5002),
/// with aOutputWithBuild the build number appended.
QString GetFileVersion(bool aOutputAsNumber, bool aOutputWithBuild);
/// Version of the named executable: the program's own version for the running program file,
/// empty for any other file (Linux executables carry no version information).
QString GetFileVersion(const QString& aFileName, bool aOutputAsNumber, bool aOutputWithBuild);
/// Formats a version as GetFileVersion does.
QString FormatFileVersion(int major, int minor, int revision, int build, bool aOutputAsNumber, bool aOutputWithBuild);
/// Sets ProgramVersion ("Version 5.0.2") and IntVersion (5002) from the program's version.
void SetProgramVersion();

/// LocalFormat from the user's locale and DefaultFormat as the fixed file format
/// ('.' decimal, ',' thousands, "dd.MM.yyyy", "HH:mm:ss", "HH:mm").
void SetFormatSettings();

/// The user locale's abbreviated language name, upper case (German "DEU", English "ENG").
QString GetOSLanguageIDStr();

/// True when the file can be opened (or created) for reading and writing with an exclusive
/// lock at this moment; a file created by the test is deleted again.
bool FileWriteRightsCheck(const QString& FileName);

}  // namespace Parameter
