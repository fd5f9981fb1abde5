/*
 * Holds the program's single current model and the operations that keep its dependent values in
 * step. Most of the global names are references into that one object, so writing through a name
 * and writing through CurrentModel() change the same data; the others have storage of their own
 * and are not copied along with a Model. The layer functions rely on `schichten`, which they read
 * but never set, so the caller sets it before computing depths or remembering layers. Thicknesses
 * must also be in place before the depths are computed.
 */
#include "Parameter.h"

#include "ModelDocument.h"
#include "Selectors.h"

#include <algorithm>
#include <numbers>

namespace Parameter {

// Every variable starts zero, false or empty; Init_Parameter then sets the start values.

namespace {
// The references below stay bound to this object for the whole run, so another model is taken over
// by assigning into it.
Model current;
}

Model& CurrentModel() { return current; }

void SetPressures(Paramtyp& p)
{
    // mN/µm² is GPa, so no factor is needed: 10 mN on a contact radius of 1 µm gives pm = 3.18 and
    // pmax = 4.77.
    p.pm = p.ak != 0 ? p.Fn / (std::numbers::pi * p.ak * p.ak) : 0.0;
    p.pmax = 1.5 * p.pm;
}

Paramtyp& Par = current.Par;
Materialtyp3& Ind = current.Ind;
std::uint8_t& schichten = current.schichten;
MatArray& Mat = current.Mat;
DickenArray& Dicken = current.Dicken;
DickenArray& hh = current.hh;
MatArray& LastMat = current.LastMat;
DickenArray& Lastdi = current.Lastdi;
// Has its own storage outside the model, like the other names declared here without a reference.
MatArray DemoMat;
DickenArray DemoThickness;
Materialtyp3 DBMaterial;
TIntStressArray& IntStress = current.IntStress;
bool& InternalStressesDefined = current.InternalStressesDefined;
double& MaxIntStressDepth = current.MaxIntStressDepth;

TGeometrie& geo = current.geo;
std::uint8_t& spitze = current.spitze;
TContactmode& ContactMode = current.ContactMode;
TKoordinateType& KoordinateType = current.KoordinateType;
std::uint8_t& stress = current.stress;
std::uint8_t& accuracy = current.accuracy;
bool& SubtractHyd = current.SubtractHyd;
bool& Normalized = current.Normalized;
bool& PromptCalc = current.PromptCalc;
std::uint8_t& AppNo = current.AppNo;
QString Arrangement;

// Each name needs its own &; without it the name would be a separate double, cut off from the
// model.
double &wwi0 = current.wwi0, &ww0 = current.ww0, &wwa = current.wwa, &uu0 = current.uu0, &wmax = current.wmax;

std::uint8_t& GraphMode = current.GraphMode;
Tschnitt& schnitt = current.schnitt;
TPosition &Pmin = current.Pmin, &Pmax = current.Pmax;
TPosition& Delta = current.Delta;
TPoints& Points = current.Points;
std::int32_t& LinePoints = current.LinePoints;
TPosition& aPos = current.aPos;
bool& AutoRange = current.AutoRange;
double& TimesContact = current.TimesContact;
std::int32_t& AnzLevels = current.AnzLevels;
std::vector<double>& myLevels = current.myLevels;
bool& AutoLevels = current.AutoLevels;
double UnitFak = 0;
QString UnitString;

TResultHeaderArray ResultHeader;
std::int32_t MaxResultNo = 0;
TResultArray ResultArray;
std::int32_t ResLines = 0;
TResultStatistics ResultStatistics;
std::vector<TWideStringFileName>& AppResultsFile = current.AppResultsFile;
std::uint8_t ResultsLanguage = 0;
bool LanguageConflictShown = false;

double &Rmin = current.Rmin, &Rmax = current.Rmax;
std::int32_t& Rsteps = current.Rsteps;
double& myCrit = current.myCrit;
double &CantBreite = current.CantBreite, &CantLaenge = current.CantLaenge, &CantDicke = current.CantDicke;
TDPoint (&Ns)[8] = current.Ns;
double (&Fres)[8][3] = current.Fres;

QString ProgramVersion;
std::int32_t IntVersion = 0;
std::array<char16_t, 256> ProgramOwner = {};
std::uint8_t ProgramLanguage = 0;
std::uint8_t StartParamType = 0;
bool MaterialsDatabase_Available = false;
QString ProgramPath, DataPath, DatabasePath, oldDataPath, LastFileRead;
std::int32_t oldCompareFilterIndex = 0;
TFormatSettings LocalFormat, DefaultFormat;
charset zsatz;
TMatrixCol MatrixCol;
TIndexType ID;

TUnitsRecord& BasicUnits = current.BasicUnits;
TStressName StressName;
TStressSymbol StressSymbol;

// Sets only part of the state: load case, layers, geometry and plot range keep their values, so a
// second call is no full reset.
void Init_Parameter()
{
    // The object must have a name: it then lives until the function ends and spans all assignments
    // below, while a temporary would be gone after this line.
    const ModelDocument::Edit edit(Changes(Change::ResultList) | Change::Immediate | Change::Tools);
    AppNo = 0;
    SetWideChars(ProgramOwner, QStringLiteral("undefined"));
    ProgramLanguage = 0;
    ResultsLanguage = 0;
    // One entry for each AppNo, 0 and 1; earlier file names are dropped.
    AppResultsFile.assign(2, TWideStringFileName{});
    for (auto& f : AppResultsFile) SetWideChars(f, QStringLiteral("Default"));
    LanguageConflictShown = false;
    oldCompareFilterIndex = 0;
    PromptCalc = false;
    Rmin = 1;
    Rmax = 30;
    Rsteps = 30;
    myCrit = 0;
}

std::uint8_t SpitzeOf(TGeometrie g)
{
    switch (g) {
    case geSphere: return Tensoria::Sphere;
    case gePunch: return Tensoria::Punch;
    case geCone: return Tensoria::Cone;
    case gePoint: return Tensoria::PointForce;
    case gePCrack: return Tensoria::Sphere;
    case geCantilever: return 0;
    }
    // Reached only by a value outside the enumeration. With no default label, compilers can warn
    // when a new geometry lacks a case.
    return 0;
}

void SetGeometry(TGeometrie g)
{
    geo = g;
    // SpitzeOf gives 0 for the cantilever, which would overwrite the code of the last indenter.
    if (g != geCantilever) spitze = SpitzeOf(g);
}

void ResizeLayerArrays(int n)
{
    // A negative n is raised to 0 before the cast, as it would otherwise wrap to a huge size.
    const std::size_t count = std::size_t(std::max(n, 0)) + 1;
    Mat.resize(count);
    Dicken.resize(count);
    IntStress.resize(count);
    hh.resize(count + 1);
    // Shrinking Mat and Dicken drops the upper coatings, but what RememberLayers stored before
    // stays here for RestoreLayer.
    if (LastMat.size() < count) LastMat.resize(count);
    if (Lastdi.size() < count) Lastdi.resize(count);
}

void CalcInterfaceDepths()
{
    const std::size_t n = schichten;
    // The assignment also clears old depths and leaves the last entry, the surface, at 0.
    hh.assign(n + 2, 0.0);
    hh[0] = geo == geCantilever ? CantDicke : HalfSpaceDepth;
    // Summed from the top coating downwards.
    double depth = 0;
    // With two coatings of Dicken[1] = 2 and Dicken[2] = 0.5, hh[2] becomes 0.5 and hh[1] 2.5.
    // Without coatings the loop does not run.
    for (std::size_t k = n; k >= 1; --k) {
        depth += k < Dicken.size() ? Dicken[k] : 0.0;
        hh[k] = depth;
    }
}

void RememberLayers()
{
    const std::size_t count = std::size_t(schichten) + 1;
    if (LastMat.size() < count) LastMat.resize(count);
    if (Lastdi.size() < count) Lastdi.resize(count);
    // `schichten` and the array sizes are set separately, so the sizes are checked too.
    for (std::size_t i = 0; i < count && i < Mat.size() && i < Dicken.size(); ++i) {
        LastMat[i] = Mat[i];
        Lastdi[i] = Dicken[i];
    }
}

bool RestoreLayer(int k)
{
    // E is 0 in a new entry and so marks a position where nothing was kept. Mat and Dicken must
    // already reach k, so ResizeLayerArrays comes first.
    if (k < 0 || std::size_t(k) >= LastMat.size() || std::size_t(k) >= Lastdi.size() || std::size_t(k) >= Mat.size() ||
        std::size_t(k) >= Dicken.size() || LastMat[k].E == 0)
        return false;
    Mat[k] = LastMat[k];
    Dicken[k] = Lastdi[k];
    return true;
}

// Grams times (m/s)² give mJ directly: 2 g at 3 m/s is 9 mJ.
double ImpactEnergy(double m, double v) { return 0.5 * m * v * v; }

void UpdateImpactEnergy(Paramtyp& p) { p.Ui = ImpactEnergy(p.m, p.v); }

void SetWideChars(char16_t* dst, std::size_t n, const QString& s)
{
    const std::size_t len = std::min(std::size_t(s.size()), n - 1);
    // Filling the rest with zeros ends the text and removes what a longer earlier one left behind.
    for (std::size_t i = 0; i < n; ++i) dst[i] = i < len ? char16_t(s.at(qsizetype(i)).unicode()) : u'\0';
}

QString WideCharsToString(const char16_t* src, std::size_t n)
{
    std::size_t len = 0;
    while (len < n && src[len] != 0) ++len;
    // The length is passed along, so an array filled to its last unit without a zero is read
    // correctly.
    return QString::fromUtf16(src, qsizetype(len));
}

}  // namespace Parameter
