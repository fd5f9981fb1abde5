/*
 * Supplies unit names and conversion factors and fills shared display state such as the current
 * unit, the stress names and symbols, the version and the number formats. Unit queries go through
 * TableOf, which pairs the names of a kind with its factors, and they answer with neutral values
 * when there is no table or the index is out of range. SetUnitFakAndString builds on these
 * queries, taking the kind from the selected stress and the index from BasicUnits. The Set
 * functions store their results in variables of the namespace instead of returning them. Other
 * helpers handle separators, version text, the system language and a file write test.
 */
#include "ParameterUnits.h"

#include "RessourceStringUnit.h"
#include "Selectors.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Parameter {

// The position in each of these arrays is the unit index, and the factor table of the same kind
// must use the same order. Index 1 means "mm" here and LengthFak[1] there; reordering only one of
// them would pair names with wrong factors without a compile error.
const std::array<QString, 6> LengthUnit{u"m"_qs, u"mm"_qs, u"µm"_qs, u"nm"_qs, u"in"_qs, u"ft"_qs};
const std::array<QString, 10> ForceUnit{u"kN"_qs, u"N"_qs,   u"mN"_qs, u"µN"_qs,  u"kp"_qs,
                                        u"p"_qs,  u"kgf"_qs, u"gf"_qs, u"mgf"_qs, u"lbf"_qs};
const std::array<QString, 6> StressUnit{u"GPa"_qs, u"MPa"_qs, u"kPa"_qs, u"N/mm²"_qs, u"kp/mm²"_qs, u"kgf/mm²"_qs};
const std::array<QString, 2> StrainUnit{u" "_qs, u"%"_qs};
const std::array<QString, 3> MassUnit{u"kg"_qs, u"g"_qs, u"mg"_qs};
const std::array<QString, 2> AngleUnit{u"rad"_qs, u"deg"_qs};
const std::array<QString, 7> EnergyUnit{u"J"_qs, u"mJ"_qs, u"µJ"_qs, u"nJ"_qs, u"cal"_qs, u"Nm"_qs, u"mNµm"_qs};
const std::array<QString, 4> StiffnessUnit{u"mN/µm"_qs, u"N/µm"_qs, u"mN/nm"_qs, u"N/m"_qs};
// Each entry is the reciprocal of the StiffnessUnit entry at the same index. TableOf supplies no
// factors for this kind, so UnitFactor gives 1.0 for all four.
const std::array<QString, 4> ComplianceUnit{u"µm/mN"_qs, u"µm/N"_qs, u"nm/mN"_qs, u"m/N"_qs};
const std::array<QString, 6> SpeedUnit{u"m/s"_qs, u"km/h"_qs, u"cm/s"_qs, u"km/s"_qs, u"mi/h"_qs, u"ft/s"_qs};
const std::array<QString, 4> DensityUnit{u"g/cm³"_qs, u"kg/m³"_qs, u"lb/in³"_qs, u"lb/ft³"_qs};
const std::array<QString, 3> FrequencyUnit{u"Hz"_qs, u"kHz"_qs, u"MHz"_qs};

const QString EdensityUnit = u"J/m³"_qs;
const QString TemperatureUnit = u"°C"_qs;

const std::array<QString, 9> SGeoShort{u"Sphere on flat"_qs,
                                       u"Punch on flat"_qs,
                                       u"Cone on flat"_qs,
                                       u"Penny shaped crack"_qs,
                                       u"Point force"_qs,
                                       u"Cantilever"_qs,
                                       u" "_qs,
                                       u" "_qs,
                                       u" "_qs};
const std::array<QString, 2> LanguageString{u"English"_qs, u"Deutsch"_qs};

namespace {

// Non-owning view of one kind's tables. The pointers stay valid because they refer to
// namespace-level objects, not to locals.
struct UnitTable {
    const QString* names = nullptr;
    const double* factors = nullptr;  // null: names only or fixed factor
    int count = 0;
};

// Both arrays share N, so a name list and a factor list of different lengths fail to compile.
template <std::size_t N> UnitTable Table(const std::array<QString, N>& names, const std::array<double, N>& factors)
{
    return {names.data(), factors.data(), int(N)};
}

UnitTable TableOf(TUnitType kind)
{
    switch (kind) {
    case utLength: return Table(LengthUnit, LengthFak);
    case utForce: return Table(ForceUnit, ForceFak);
    case utPressure: return Table(StressUnit, StressFak);
    case utEnergy: return Table(EnergyUnit, EnergyFak);
    case utStiffness: return Table(StiffnessUnit, StiffnessFak);
    case utMass: return Table(MassUnit, MassFak);
    case utSpeed: return Table(SpeedUnit, SpeedFak);
    case utAngle: return Table(AngleUnit, AngleFak);
    case utPercent: return Table(StrainUnit, StrainFak);
    case utDensity: return Table(DensityUnit, DensityFak);
    case utFrequency: return Table(FrequencyUnit, FrequencyFak);
    case utCompliance: return {ComplianceUnit.data(), nullptr, int(ComplianceUnit.size())};
    case utTemperature: return {&TemperatureUnit, nullptr, 1};
    // A single name and a single factor are treated as tables of length one, so only index 0 is
    // valid.
    case utEdensity: return {&EdensityUnit, &EdensityFak, 1};
    // These kinds have no units and end up with the empty table. Without a default label, a
    // compiler that checks switches can point out an enumerator that is not handled.
    case utNone:
    case utTime:
    case utOther: break;
    }
    return {};
}

}  // namespace

// Reports at least one unit even for a kind without a table, such as utNone, for which UnitName
// still returns an empty string.
int UnitCount(TUnitType kind) { return std::max(TableOf(kind).count, 1); }

double UnitFactor(TUnitType kind, int index)
{
    const UnitTable t = TableOf(kind);
    // A factor of 1.0 leaves a value unconverted. It is the answer for kinds without factors and
    // for a bad index, for example 6 with the six length units.
    if (!t.factors || index < 0 || index >= t.count) return 1.0;
    return t.factors[index];
}

QString UnitName(TUnitType kind, int index)
{
    const UnitTable t = TableOf(kind);
    if (!t.names || index < 0 || index >= t.count) return {};
    return t.names[index];
}

// Gives the user's chosen index for a kind. Kinds without a field in BasicUnits get 0, which for
// utTemperature and utEdensity is their only entry.
int BasicUnitIndex(TUnitType kind)
{
    switch (kind) {
    case utLength: return BasicUnits.iLength;
    case utForce: return BasicUnits.iForce;
    case utPressure: return BasicUnits.iStress;
    case utPercent: return BasicUnits.iStrain;
    case utMass: return BasicUnits.iMass;
    case utAngle: return BasicUnits.iAngle;
    case utEnergy: return BasicUnits.iEnergy;
    case utSpeed: return BasicUnits.iSpeed;
    case utStiffness: return BasicUnits.iStiffness;
    case utCompliance: return BasicUnits.iCompliance;
    case utDensity: return BasicUnits.iDensity;
    case utFrequency: return BasicUnits.iFrequency;
    default: return 0;
    }
}

// Works from the values stress and BasicUnits have at the time of the call, so it has to be called
// again after either changes.
void SetUnitFakAndString()
{
    TUnitType kind = utNone;
    // Guards the array access below: UnitTyp is indexed only when stress is a selector.
    if (Tensoria::IsSelector(stress)) {
        switch (UnitTyp[stress]) {
        case 0: kind = utPercent; break;
        case 1: kind = utLength; break;
        case 3: kind = utPressure; break;
        case 4: kind = utEdensity; break;
        // Other codes keep utNone, which leads to factor 1.0 and an empty unit name.
        default: break;
        }
    }
    const int index = BasicUnitIndex(kind);
    UnitFak = UnitFactor(kind, index);
    UnitString = UnitName(kind, index);
}

// Dividing by the degree factor first takes the stored degrees back to radians. For index 1 the
// two factors cancel and the result is 1.
double ConeAngleFak(int iAngle)
{
    // The angle table converts from radians; the cone angle is held in degrees.
    return UnitFactor(utAngle, iAngle) / AngleFak[1];
}

// An index outside the energy table gives 1e6, which is the value in nJ.
double ImpactEnergyFak(int iEnergy)
{
    // The energy table converts from nJ; the impact energy is held in mJ (1 mJ = 1e6 nJ).
    return 1e6 * UnitFactor(utEnergy, iEnergy);
}

// Fills StressName and StressSymbol for selectors 1 to 25. The names do not depend on the
// coordinate type; only the symbols do.
void SetStressNameAndSybol(TKoordinateType myKoordinateType)
{
    namespace R = RessourceStringUnit;
    // Slot 0 is null and must not be dereferenced, which is why the loops start at 1. The table
    // holds addresses, so each call picks up the text the resource strings have at that moment.
    static const std::array<const QString*, 26> names{nullptr,
                                                      &R::AllResults_XX,
                                                      &R::AllResults_YY,
                                                      &R::AllResults_ZZ,
                                                      &R::AllResults_XY,
                                                      &R::AllResults_XZ,
                                                      &R::AllResults_YZ,
                                                      &R::AllResults_UU,
                                                      &R::AllResults_VV,
                                                      &R::AllResults_WW,
                                                      &R::AllResults_S1,
                                                      &R::AllResults_S2,
                                                      &R::AllResults_S3,
                                                      &R::AllResults_vM,
                                                      &R::AllResults_Hyd,
                                                      &R::AllResults_tmax,
                                                      &R::AllResults_wmax,
                                                      &R::AllResults_Tre,
                                                      &R::AllResults_ex,
                                                      &R::AllResults_ey,
                                                      &R::AllResults_ez,
                                                      &R::AllResults_exy,
                                                      &R::AllResults_exz,
                                                      &R::AllResults_eyz,
                                                      &R::AllResults_eabs,
                                                      &R::AllResults_Edens};
    // Uses the same selector positions as the table above; a new selector needs an entry in both
    // and a higher loop limit.
    static const std::array<const char*, 26> kart{"",   "XX", "YY", "ZZ",  "XY",   "XZ",  "YZ",    "U",     "V",
                                                  "W",  "S1", "S2", "S3",  "S_vM", "S_H", "Tmax",  "e_abs", "S_Tr",
                                                  "ex", "ey", "ez", "exy", "exz",  "eyz", "e_abs", "ED"};
    // Cylindrical symbols of the components that change; the others stay as they are.
    static const std::array<std::pair<int, const char*>, 10> zyl{{{1, "RR"},
                                                                  {2, "FF"},
                                                                  {4, "RF"},
                                                                  {5, "RZ"},
                                                                  {6, "FZ"},
                                                                  {18, "er"},
                                                                  {19, "ef"},
                                                                  {21, "erf"},
                                                                  {22, "erz"},
                                                                  {23, "efz"}}};
    for (int s = 1; s <= 25; ++s) {
        // 8-bit text of at most 20 characters: characters outside Latin-1 become '?'.
        StressName[s] = QString::fromLatin1(names[s]->left(20).toLatin1());
    }
    if (myKoordinateType == koKart) {
        for (int s = 1; s <= 25; ++s) StressSymbol[s] = QString::fromLatin1(kart[s]);
    } else {
        // Writes ten entries only, for example 1 becomes "RR". Selectors 3 and 20 are not among
        // them because the z axis is common to both systems. The remaining symbols must already
        // have been filled.
        for (const auto& [s, sym] : zyl) StressSymbol[s] = QString::fromLatin1(sym);
    }
}

namespace {
void ReplaceAll(QString& S, QChar from, QChar to)
{
    // The search resumes at the position just replaced, so it ends only if from and to differ, as
    // they do in both callers.
    for (qsizetype i = S.indexOf(from); i >= 0; i = S.indexOf(from, i)) S[i] = to;
}
}  // namespace

void ReplaceComma(QString& S) { ReplaceAll(S, u',', u'.'); }
void ReplacePoint(QString& S) { ReplaceAll(S, u'.', u','); }

// With aOutputAsNumber the parts are joined without dots and a one-digit revision is padded: 1, 2,
// 3 gives "1203", otherwise "1.2.3". The build number is appended without padding.
QString FormatFileVersion(int major, int minor, int revision, int build, bool aOutputAsNumber, bool aOutputWithBuild)
{
    const QString delim = aOutputAsNumber ? QString() : QStringLiteral(".");
    QString rev = QString::number(revision);
    if (aOutputAsNumber && rev.size() == 1) rev.prepend(u'0');
    QString s = QString::number(major) + delim + QString::number(minor) + delim + rev;
    if (aOutputWithBuild) s += delim + QString::number(build);
    return s;
}

QString GetFileVersion(bool aOutputAsNumber, bool aOutputWithBuild)
{
    return FormatFileVersion(TENSORIA_VERSION_MAJOR, TENSORIA_VERSION_MINOR, TENSORIA_VERSION_PATCH, 0, aOutputAsNumber,
                             aOutputWithBuild);
}

QString GetFileVersion() { return GetFileVersion(false, false); }

// Knows the version of the running program only; for other files the result is empty.
QString GetFileVersion(const QString& aFileName, bool aOutputAsNumber, bool aOutputWithBuild)
{
    // Canonical paths resolve symbolic links, so a link to the executable matches too. The path is
    // empty for a file that does not exist, hence the isEmpty test before the comparison.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString file = QFileInfo(aFileName).canonicalFilePath();
    if (file.isEmpty() || file != self) return {};
    return GetFileVersion(aOutputAsNumber, aOutputWithBuild);
}

void SetProgramVersion()
{
    ProgramVersion = QStringLiteral("Version ") + GetFileVersion(false, false);
    // The form without dots is needed here, since toInt returns 0 for text such as "1.2.3".
    IntVersion = GetFileVersion(true, false).toInt();
}

void SetFormatSettings()
{
    const QLocale loc = QLocale::system();
    const QString dec = loc.decimalPoint(), group = loc.groupSeparator();
    // The locale returns strings, but the setting holds one character, so the first is taken and
    // an empty string is replaced by a default.
    LocalFormat.DecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    LocalFormat.ThousandSeparator = group.isEmpty() ? QChar(u' ') : group.at(0);
    LocalFormat.ShortDateFormat = loc.dateFormat(QLocale::ShortFormat);
    LocalFormat.LongTimeFormat = loc.timeFormat(QLocale::LongFormat);
    LocalFormat.ShortTimeFormat = loc.timeFormat(QLocale::ShortFormat);
    // Fixed values that do not follow the system locale, unlike LocalFormat.
    DefaultFormat =
        TFormatSettings{u'.', u',', QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
}

QString GetOSLanguageIDStr()
{
    // The three-letter ISO 639-2 code of the user's language, upper case: "DEU" for German.
    const QLocale::Language lang = QLocale::system().language();
    QString code = QLocale::languageToCode(lang, QLocale::ISO639Part2T);
    // Falls back to whichever code Qt has for the language, so the result may not have three
    // letters.
    if (code.isEmpty()) code = QLocale::languageToCode(lang);
    return code.toUpper();
}

bool FileWriteRightsCheck(const QString& FileName)
{
    // Linux has no mandatory share modes: this test opens the file for reading and writing and
    // takes an exclusive advisory lock (flock). It detects missing rights, a missing folder and
    // programs that hold an advisory lock on the file, but not a program that merely keeps the
    // file open without locking it (most editors and viewers do so).
    const QByteArray path = QFile::encodeName(FileName);
    if (path.isEmpty()) return false;
    // The struct keyword is required because a function named stat hides the type; the same
    // applies to flock below.
    struct stat st {};
    const bool existed = ::stat(path.constData(), &st) == 0;
    // A missing file is created as a probe. O_EXCL makes this fail if another program creates the
    // file after the stat call, so the unlink at the end does not remove a file made by someone
    // else.
    const int fd = existed ? ::open(path.constData(), O_RDWR | O_CLOEXEC)
                           : ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // LOCK_NB returns at once instead of waiting for another holder. A lock this process has
    // through a separate open of the file counts as a conflict too.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ok) {
        // Also respect POSIX record locks held by other processes.
        struct flock fl {};
        // F_GETLK only asks whether such a lock could be set. With l_start and l_len zero the
        // query covers the whole file; l_type comes back as F_UNLCK when nothing stands in the
        // way.
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) ok = false;
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    // The probe is removed even if the lock test failed, and a probe that cannot be deleted makes
    // the result false.
    if (!existed && ::unlink(path.constData()) != 0) return false;
    return ok;
}

}  // namespace Parameter
