#pragma once

// The model of the program: shared records, enumerations and the model state.
// All values are held in internal units: length µm, force mN, modulus and stress GPa,
// mass g, speed m/s, energy nJ, density g/cm³; exceptions: the cone half-angle `winkel`
// in degrees and the impact energy `Ui` in mJ.

#include <QString>

#include <cstdint>
#include <vector>

namespace Parameter {

enum TKoordinateType : std::uint8_t { koKart = 0, koZyl = 1 };
enum Tschnitt : std::uint8_t { XZ = 0, YZ = 1, XY = 2, RZ = 3, FZ = 4, RF = 5 };
enum TGeometrie : std::uint8_t { geSphere = 0, gePunch = 1, geCone = 2, gePCrack = 3, gePoint = 4, geCantilever = 5 };
enum TContactmode : std::uint8_t { cmPressure = 0, cmContact = 1, cmImpact = 2 };

/// The load case (192 bytes in files).
struct Paramtyp {
    double radius = 0;  ///< indenter radius, µm
    double winkel = 0;  ///< cone half-angle between axis and flank, degrees
    double Fn = 0;      ///< normal force, mN
    double Ft = 0;      ///< tangential force, mN
    double my = 0;      ///< friction coefficient
    double ak = 0;      ///< contact radius (crack radius for the crack), µm
    double m = 0;       ///< impact mass, g
    double v = 0;       ///< impact speed, m/s
    double Ui = 0;      ///< impact energy, mJ
    double pm = 0;      ///< mean contact pressure, GPa
    double pmax = 0;    ///< maximum contact pressure, GPa
    double length = 0, width = 0, height = 0;
    double free1 = 0, free2 = 0, free3 = 0, free4 = 0, free5 = 0, free6 = 0, free7 = 0, free8 = 0, free9 = 0,
           free10 = 0;
};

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

/// Intrinsic stress tensor at one depth, GPa.
struct TIntStress {
    double XX = 0, YY = 0, ZZ = 0, XY = 0, XZ = 0, YZ = 0;
};

/// A point, range bound or grid step: x, y, z, r in µm, φ in rad.
struct TPosition {
    double X = 0, Y = 0, Z = 0, R = 0, F = 0;
};

/// Grid point counts per coordinate.
struct TPoints {
    std::int32_t nX = 0, nY = 0, nZ = 0, nR = 0, nF = 0;
};

struct TDPoint {
    double X = 0, Y = 0;
};

using MatArray = std::vector<Materialtyp3>;
using DickenArray = std::vector<double>;
using TIntStressArray = std::vector<TIntStresses>;

// ---- Model state (index 0 = substrate, index schichten = top coating) ----
extern Paramtyp Par;
extern Materialtyp3 Ind;
extern std::uint8_t schichten;
extern MatArray Mat;
extern DickenArray Dicken;
extern DickenArray hh;
extern TIntStressArray IntStress;
extern bool InternalStressesDefined;
extern double MaxIntStressDepth;
extern TGeometrie geo;
extern std::uint8_t spitze;
extern TContactmode ContactMode;
extern TKoordinateType KoordinateType;
extern std::uint8_t stress;
extern std::uint8_t accuracy;
extern bool SubtractHyd;
extern double wwi0, ww0, wwa, uu0, wmax;

extern QString ProgramVersion;

/// The program version as major.minor.revision.
QString GetFileVersion();

}  // namespace Parameter
