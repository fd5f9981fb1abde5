#pragma once

// The model of the program: shared records, enumerations and the model state.
// All values are held in internal units: length µm, force mN, modulus and stress GPa,
// mass g, speed m/s, energy nJ, density g/cm³, stiffness mN/µm, frequency Hz, position
// angles rad; exceptions: the cone half-angle `winkel` in degrees and the impact energy
// `Ui` in mJ.
//
// Layer index: in Mat, Dicken, IntStress, LastMat, Lastdi and hh index 0 is the substrate
// and index `schichten` the top coating. Contact geometries carry 0..3 coatings, the
// cantilever up to 7, so the layer arrays may hold up to 8 entries (hh 9).
//
// Tables indexed from 1 in the model (Ns, Fres, StressName, StressSymbol, UnitTyp) keep an
// unused entry 0 so that they are addressed with their natural numbers.
//
// The in-memory records below have the same size and field offsets as their file images
// (checked in ParameterRecords.cpp); files are still read and written field by field.

#include <QChar>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace Parameter {

// ---- Enumerations (one byte each, ordinal = stored value) ----

enum TKoordinateType : std::uint8_t { koKart = 0, koZyl = 1 };
enum Tschnitt : std::uint8_t { XZ = 0, YZ = 1, XY = 2, RZ = 3, FZ = 4, RF = 5 };
enum TGeometrie : std::uint8_t { geSphere = 0, gePunch = 1, geCone = 2, gePCrack = 3, gePoint = 4, geCantilever = 5 };
enum TContactmode : std::uint8_t { cmPressure = 0, cmContact = 1, cmImpact = 2 };
/// The kind of a quantity; selects its unit table.
enum TUnitType : std::uint8_t {
    utNone = 0,
    utLength = 1,
    utForce = 2,
    utPressure = 3,
    utTime = 4,
    utEnergy = 5,
    utStiffness = 6,
    utMass = 7,
    utSpeed = 8,
    utTemperature = 9,
    utAngle = 10,
    utPercent = 11,
    utCompliance = 12,
    utEdensity = 13,
    utDensity = 14,
    utFrequency = 15,
    utOther = 16
};

// ---- Records ----

/// The load case (192 bytes in files).
struct Paramtyp {
    double radius = 0;                         ///< indenter radius, µm
    double winkel = 0;                         ///< cone half-angle between axis and flank, degrees
    double Fn = 0;                             ///< normal force, mN
    double Ft = 0;                             ///< tangential force, mN
    double my = 0;                             ///< friction coefficient
    double ak = 0;                             ///< contact radius (crack radius for the crack), µm
    double m = 0;                              ///< impact mass, g
    double v = 0;                              ///< impact speed, m/s
    double Ui = 0;                             ///< impact energy, mJ
    double pm = 0;                             ///< mean contact pressure, GPa
    double pmax = 0;                           ///< maximum contact pressure, GPa
    double length = 0, width = 0, height = 0;  ///< carried in files, read by no computation
    double free1 = 0, free2 = 0, free3 = 0, free4 = 0, free5 = 0, free6 = 0, free7 = 0, free8 = 0, free9 = 0,
           free10 = 0;
};

/// The mean and peak (Hertz, 1.5 × mean) contact pressure of load case p from its force and contact
/// radius; no contact, no pressure.
void SetPressures(Paramtyp& p);

/// One material (216 bytes in files).
struct Materialtyp3 {
    char16_t Material[51] = {};  ///< zero-terminated name, at most 50 characters
    double E = 0;                ///< Young's modulus, GPa
    double n = 0;                ///< Poisson's ratio
    double rho = 0;              ///< density, g/cm³
    double Y = 0;                ///< yield strength, GPa
    double T = 0;                ///< tensile strength, GPa
    double KIc = 0;              ///< fracture toughness, MPa·m½
    double Fat = 0;              ///< fatigue strength, MPa
    double al = 0;               ///< thermal expansion, 1e-6/K
    double g = 0;                ///< surface energy, mJ/m²
    double price = 0;
    double free1 = 0, free2 = 0, free3 = 0, free4 = 0;
};

/// Intrinsic stresses of one layer: per component [0] top of the layer, [1] bottom, GPa (400 bytes in files).
struct TIntStresses {
    double XX[5] = {}, YY[5] = {}, ZZ[5] = {}, XY[5] = {}, XZ[5] = {}, YZ[5] = {};
    double free1[5] = {}, free2[5] = {}, free3[5] = {}, free4[5] = {};
};

/// Intrinsic stress tensor at one depth, GPa (48 bytes).
struct TIntStress {
    double XX = 0, YY = 0, ZZ = 0, XY = 0, XZ = 0, YZ = 0;
};

/// A point, range bound or grid step: x, y, z, r in µm, φ in rad (40 bytes).
struct TPosition {
    double X = 0, Y = 0, Z = 0, R = 0, F = 0;
};

/// Grid point counts per coordinate (20 bytes).
struct TPoints {
    std::int32_t nX = 0, nY = 0, nZ = 0, nR = 0, nF = 0;
};

/// A pair of doubles (16 bytes).
struct TDPoint {
    double X = 0, Y = 0;
};

/// The chosen display unit per kind: an index into that kind's unit table (17 bytes).
struct TUnitsRecord {
    std::uint8_t iLength = 0, iForce = 0, iStress = 0, iStrain = 0, iMass = 0, iAngle = 0, iEnergy = 0, iSpeed = 0,
                 iStiffness = 0, iCompliance = 0, iDensity = 0, iFrequency = 0;
    std::uint8_t iFree1 = 0, iFree2 = 0, iFree3 = 0, iFree4 = 0, iFree5 = 0;
};

/// One column definition of a results table (400 bytes in files).
struct TResultHeader {
    std::int32_t ID = 0;             ///< number of the quantity in its built-in list
    char16_t symbol[11] = {};        ///< short symbol
    char16_t Description[100] = {};  ///< description
    char16_t AxisTitle[30] = {};     ///< axis title of charts
    TUnitType UnitType = utNone;     ///< kind of quantity
    std::uint8_t iUnit = 0;          ///< index into the unit table of that kind
    char16_t sUnit[11] = {};         ///< unit text as shown
    bool FixedUnit = false;          ///< the unit stays as stored when the display unit changes
    bool Square = false;             ///< square of its kind ("²", factor squared)
    bool Cubic = false;              ///< cube of its kind ("³", factor cubed)
    double ufak = 0;                 ///< display factor
    std::int32_t Digits = 0;         ///< decimal digits shown
    std::int32_t MaxDigits = 0;      ///< largest number of digits allowed
    std::int32_t color = 0;          ///< 32-bit colour value
    bool bold = false, show = false, print = false;
    double UpperLimit = 0, LowerLimit = 0;
    bool withSigma = false, withError = false;  ///< statistics flags
    std::int32_t Tag = 0;
    double dfree1 = 0, dfree2 = 0;
    std::int32_t ifree1 = 0, ifree2 = 0;
    bool bfree1 = false, bfree2 = false;
};

/// How to read a delimited text data file (kept in ini files, not dumped).
struct TImportStructure {
    std::int32_t toplines = 0, footlines = 0;  ///< header and footer lines to skip
    char16_t Delimiter = 0;
    std::int32_t DelimiterIndex = 0;                              ///< the delimiter's index in the dialog's list
    QString FileExtension;                                        ///< at most 6 characters
    std::int32_t tColumn = 0, hColumn = 0, FColumn = 0;           ///< columns of time, depth, force
    std::int32_t tUnitIndex = 0, hUnitIndex = 0, FUnitIndex = 0;  ///< their unit indices
};

/// The column choice for a multi-column data file of the comparison window (16 bytes).
struct TMatrixCol {
    bool all = false;        ///< take all graphs
    std::int32_t gno = 0;    ///< the graph number otherwise
    std::int32_t sets = 0;   ///< number of data sets
    bool withError = false;  ///< error-bar columns present
};

/// Column index of every channel of a loaded instrument data file, −1 when absent (288 bytes).
struct TIndexType {
    std::int32_t t = 0, tl = 0, te = 0, ts = 0;
    std::int32_t hn = 0, Fn = 0, Sn3 = 0, Un = 0, An2 = 0;
    std::int32_t hl = 0, Fl = 0, Sl3 = 0, Ul = 0, Al2 = 0;
    std::int32_t AmpFn = 0, PhFn = 0, Amphn = 0, Phhn = 0, AmpFl = 0, PhFl = 0, Amphl = 0, Phhl = 0;
    std::int32_t PosX = 0, PosY = 0, PosZ = 0, PosW = 0, PosT = 0, Pos6 = 0, Pos7 = 0;
    std::int32_t E1 = 0, E2 = 0, E3 = 0, E4 = 0, E5 = 0, E6 = 0, E7 = 0, E8 = 0;
    std::int32_t T1 = 0, T2 = 0;
    std::int32_t sdt = 0, sdhn = 0, sdfn = 0, sdSn3 = 0, Sn = 0, dPn = 0;
    std::int32_t sdhl = 0, sdfl = 0, sdSl3 = 0, Sl = 0, dPl = 0;
    std::int32_t sdSn = 0, sddPn = 0, sdSl = 0, sddPl = 0;
    std::int32_t sdE1 = 0, sdE2 = 0, sdE3 = 0, sdE4 = 0, sdE5 = 0, sdE6 = 0, sdE7 = 0, sdE8 = 0;
    std::int32_t sdT1 = 0, sdT2 = 0;
    std::int32_t hlk = 0, Flk = 0, my = 0;
    std::int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
};

/// Number and date format of the user or of files.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString ShortDateFormat;  ///< e.g. "dd.MM.yyyy"
    QString LongTimeFormat;   ///< e.g. "HH:mm:ss"
    QString ShortTimeFormat;  ///< e.g. "HH:mm"
};

using MatArray = std::vector<Materialtyp3>;
using DickenArray = std::vector<double>;
using TIntStressArray = std::vector<TIntStresses>;
using TResultHeaderArray = std::vector<TResultHeader>;
using TResultArray = std::vector<std::vector<double>>;  ///< [quantity][row]
using TResultStatistics = std::vector<std::array<double, 5>>;
using TWideStringFileName = std::array<char16_t, 251>;  ///< fixed-size file name (502 bytes)
using TStressName = std::array<QString, 26>;            ///< [1..25], at most 20 characters
using TStressSymbol = std::array<QString, 26>;          ///< [1..25], at most 10 characters
using charset = std::bitset<256>;                       ///< one bit per 8-bit character code

/// Largest number of coatings: 3 for contact geometries, 7 for the cantilever.
inline constexpr int MaxContactCoatings = 3;
inline constexpr int MaxCantileverCoatings = 7;
/// Depth given to the bottom of the substrate of a half-space, µm.
inline constexpr double HalfSpaceDepth = 1e12;

// ---- The model as a value ----

/// The whole model state: load case, layer stack, geometry and options, solver write-backs, plot
/// range, contour levels, tool parameters and display units. A calculation or a tool copies the
/// current model when it starts and works on its copy; a file reader fills a value and only a
/// whole read replaces the current model.
struct Model {
    // Load case, materials and layers
    Paramtyp Par;                          ///< the load case
    Materialtyp3 Ind;                      ///< indenter material
    std::uint8_t schichten = 0;            ///< number of coatings (0 = homogeneous half-space)
    MatArray Mat;                          ///< schichten+1 materials, [0] substrate
    DickenArray Dicken;                    ///< schichten+1 thicknesses, µm
    DickenArray hh;                        ///< schichten+2 interface depths, µm
    MatArray LastMat;                      ///< last materials per position; only grows
    DickenArray Lastdi;                    ///< last thicknesses per position; only grows
    TIntStressArray IntStress;             ///< schichten+1 intrinsic stresses
    bool InternalStressesDefined = false;  ///< some intrinsic stress component is non-zero
    double MaxIntStressDepth = 0;          ///< depth where the half-space's intrinsic stress reaches 0, µm

    // Geometry and calculation options
    TGeometrie geo = geSphere;
    std::uint8_t spitze = 0;  ///< indenter code: 1 sphere, 2 punch, 3 cone, 4 point (crack 1)
    TContactmode ContactMode = cmPressure;
    TKoordinateType KoordinateType = koKart;
    std::uint8_t stress = 0;    ///< selected result quantity 1..25
    std::uint8_t accuracy = 0;  ///< series order of the layered solver
    bool SubtractHyd = false;   ///< show deviatoric values
    bool Normalized = false;    ///< lengths / contact radius, stresses / mean pressure
    bool PromptCalc = false;    ///< recalculate after every input change
    std::uint8_t AppNo = 0;     ///< 0 contact results, 1 cantilever frequencies

    // Values written back by the solvers, µm
    double wwi0 = 0, ww0 = 0, wwa = 0, uu0 = 0, wmax = 0;

    // Graph, range and contour settings
    std::uint8_t GraphMode = 0;    ///< 0 line, 1 contour map, 2 surface, 3 load-depth curve
    Tschnitt schnitt = XZ;         ///< section plane
    TPosition Pmin, Pmax;          ///< plot range bounds
    TPosition Delta;               ///< grid step per coordinate
    TPoints Points;                ///< grid points per coordinate
    std::int32_t LinePoints = 0;   ///< points of a line graph or load-depth curve
    TPosition aPos;                ///< fixed coordinates of the current line or plane
    bool AutoRange = false;        ///< plot range follows the contact radius
    double TimesContact = 0;       ///< automatic range as multiple of the contact radius
    std::int32_t AnzLevels = 0;    ///< number of contour levels
    std::vector<double> myLevels;  ///< user contour levels
    bool AutoLevels = false;

    // Parameters of the tools
    double Rmin = 0, Rmax = 0;  ///< counterpart radius range of the critical-load run, µm
    std::int32_t Rsteps = 0;
    double myCrit = 0;
    double CantBreite = 0, CantLaenge = 0, CantDicke = 0;  ///< cantilever width, length, thickness, µm
    TDPoint Ns[8];           ///< [1..7] cantilever eigenvalues (X root / length, Y residual)
    double Fres[8][3] = {};  ///< [1..7][1..2] resonance frequencies, Hz

    // Display units and result lists
    TUnitsRecord BasicUnits;
    std::vector<TWideStringFileName> AppResultsFile;  ///< result-definition file per AppNo
};

/// The program's current model. The model names below are references into it.
Model& CurrentModel();

// ---- Model state: load case, materials and layers ----
extern Paramtyp& Par;                  ///< the current load case
extern Materialtyp3& Ind;              ///< indenter material
extern std::uint8_t& schichten;        ///< number of coatings (0 = homogeneous half-space)
extern MatArray& Mat;                  ///< schichten+1 materials, [0] substrate
extern DickenArray& Dicken;            ///< schichten+1 thicknesses, µm
extern DickenArray& hh;                ///< schichten+2 interface depths, µm
extern MatArray& LastMat;              ///< last materials per position; only grows
extern DickenArray& Lastdi;            ///< last thicknesses per position; only grows
extern MatArray DemoMat;               ///< default substrate and three coatings
extern DickenArray DemoThickness;      ///< their thicknesses, µm
extern Materialtyp3 DBMaterial;        ///< material handed over by the materials window
extern TIntStressArray& IntStress;     ///< schichten+1 intrinsic stresses
extern bool& InternalStressesDefined;  ///< some intrinsic stress component is non-zero
extern double& MaxIntStressDepth;      ///< depth where the half-space's intrinsic stress reaches 0, µm

// ---- Geometry and calculation options ----
extern TGeometrie& geo;
extern std::uint8_t& spitze;  ///< indenter code: 1 sphere, 2 punch, 3 cone, 4 point (crack 1)
extern TContactmode& ContactMode;
extern TKoordinateType& KoordinateType;
extern std::uint8_t& stress;    ///< selected result quantity 1..25
extern std::uint8_t& accuracy;  ///< series order of the layered solver
extern bool& SubtractHyd;       ///< show deviatoric values
extern bool& Normalized;        ///< lengths / contact radius, stresses / mean pressure
extern bool& PromptCalc;        ///< recalculate after every input change
extern std::uint8_t& AppNo;     ///< 0 contact results, 1 cantilever frequencies
extern QString Arrangement;     ///< caption text of the current arrangement

// ---- Values written back by the solvers, µm ----
extern double &wwi0, &ww0, &wwa, &uu0, &wmax;

// ---- Graph, range and contour settings ----
extern std::uint8_t& GraphMode;        ///< 0 line, 1 contour map, 2 surface, 3 load-depth curve
extern Tschnitt& schnitt;              ///< section plane
extern TPosition &Pmin, &Pmax;         ///< plot range bounds
extern TPosition& Delta;               ///< grid step per coordinate
extern TPoints& Points;                ///< grid points per coordinate
extern std::int32_t& LinePoints;       ///< points of a line graph or load-depth curve
extern TPosition& aPos;                ///< fixed coordinates of the current line or plane
extern bool& AutoRange;                ///< plot range follows the contact radius
extern double& TimesContact;           ///< automatic range as multiple of the contact radius
extern std::int32_t& AnzLevels;        ///< number of contour levels
extern std::vector<double>& myLevels;  ///< user contour levels
extern bool& AutoLevels;
extern double UnitFak;      ///< display factor of the selected quantity
extern QString UnitString;  ///< display unit of the selected quantity

// ---- Results table and result definitions ----
extern TResultHeaderArray ResultHeader;
extern std::int32_t MaxResultNo;
extern TResultArray ResultArray;
extern std::int32_t ResLines;
extern TResultStatistics ResultStatistics;
extern std::vector<TWideStringFileName>& AppResultsFile;  ///< result-definition file per AppNo
extern std::uint8_t ResultsLanguage;                      ///< 0 English, 1 German
extern bool LanguageConflictShown;

// ---- Parameters of the tools ----
extern double &Rmin, &Rmax;  ///< counterpart radius range of the critical-load run, µm
extern std::int32_t& Rsteps;
extern double& myCrit;
extern double &CantBreite, &CantLaenge, &CantDicke;  ///< cantilever width, length, thickness, µm
extern TDPoint (&Ns)[8];                             ///< [1..7] cantilever eigenvalues (X root / length, Y residual)
extern double (&Fres)[8][3];                         ///< [1..7][1..2] resonance frequencies, Hz

// ---- Program, language, paths and formats ----
extern QString ProgramVersion;   ///< "Version " + major.minor.revision
extern std::int32_t IntVersion;  ///< 5.0.2 gives 5002
extern std::array<char16_t, 256> ProgramOwner;
extern std::uint8_t ProgramLanguage;  ///< 0 built-in English, n language n of the database
extern std::uint8_t StartParamType;   ///< 0 standard parameters, 1 last parameters
extern bool MaterialsDatabase_Available;
extern QString ProgramPath, DataPath, DatabasePath, oldDataPath, LastFileRead;
extern std::int32_t oldCompareFilterIndex;
extern TFormatSettings LocalFormat, DefaultFormat;
extern charset zsatz;
extern TMatrixCol MatrixCol;
extern TIndexType ID;

// ---- Units and names ----
extern TUnitsRecord& BasicUnits;
extern TStressName StressName;
extern TStressSymbol StressSymbol;

// ---- Operations on the model ----

/// Start values of the model state (owner, languages, result-definition files, critical-load run).
void Init_Parameter();

/// Indenter code of the field solvers for a geometry: sphere 1, punch 2, cone 3, point 4, crack 1;
/// 0 for the cantilever, which runs no field solver.
std::uint8_t SpitzeOf(TGeometrie g);
/// Sets `geo` and `spitze` together (the cantilever leaves `spitze` as it was).
void SetGeometry(TGeometrie g);

/// Resizes Mat, Dicken, IntStress to n+1 and hh to n+2 (new entries zero); grows LastMat and
/// Lastdi to n+1 entries when shorter, never shrinks them. Does not change `schichten`.
void ResizeLayerArrays(int n);
/// Recomputes `hh` from `Dicken` for `schichten` coatings: hh[0] = 1e12 (CantDicke for the
/// cantilever), hh[k] = Dicken[k] + … + Dicken[schichten], hh[schichten+1] = 0.
void CalcInterfaceDepths();
/// Copies Mat[i] and Dicken[i] into LastMat[i] and Lastdi[i] for i = 0..schichten.
void RememberLayers();
/// Brings back coating k from LastMat/Lastdi when a modulus was kept there; false otherwise.
bool RestoreLayer(int k);

/// Impact energy in mJ of a mass in g at a speed in m/s: ½ m v².
double ImpactEnergy(double m, double v);
/// Recomputes Par.Ui from Par.m and Par.v.
void UpdateImpactEnergy(Paramtyp& p);

/// Sets a fixed UTF-16 array of n code units from a text: cut to n−1, the rest zero.
void SetWideChars(char16_t* dst, std::size_t n, const QString& s);
template <std::size_t N> void SetWideChars(char16_t (&dst)[N], const QString& s) { SetWideChars(dst, N, s); }
template <std::size_t N> void SetWideChars(std::array<char16_t, N>& dst, const QString& s)
{
    SetWideChars(dst.data(), N, s);
}
/// The zero-terminated text of a fixed UTF-16 array.
QString WideCharsToString(const char16_t* src, std::size_t n);
template <std::size_t N> QString WideCharsToString(const char16_t (&src)[N]) { return WideCharsToString(src, N); }
template <std::size_t N> QString WideCharsToString(const std::array<char16_t, N>& src)
{
    return WideCharsToString(src.data(), N);
}

}  // namespace Parameter

// Unit tables, result names and small utilities of the same unit.
#include "ParameterUnits.h"
