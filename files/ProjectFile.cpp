#include "ProjectFile.h"
#include "ModelDocument.h"

#include "DefaultParameters.h"
#include "FileIo.h"
#include "InputRanges.h"
#include "ParameterRecords.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ConfigFilesUnit {

using namespace Parameter;
using Tensoria::Status;
using Tensoria::StatusCode;


namespace {

const QString TpjFilter = u"Tensoria project file (*.TPJ)|*.TPJ"_qs;
constexpr int StoredNameBytes = 251;  // of the 502 bytes of a file-name entry
constexpr int SelectorCount = 25;

TWideStringFileName DefaultName()
{
    TWideStringFileName name{};
    SetWideChars(name, u"Default"_qs);
    return name;
}

template <class T> const T& ItemOr(const std::vector<T>& v, std::size_t i, const T& fallback)
{
    return i < v.size() ? v[i] : fallback;
}

// One result-list name: its stored length, then that many bytes of the entry.
TWideStringFileName ReadName(RecordReader& r)
{
    if (r.remaining() < 4) return DefaultName();
    const std::int32_t len = r.Int();
    if (len < 0 || len > r.remaining()) return DefaultName();
    if (len > TWideStringFileNameSize) {
        r.Skip(len);
        return DefaultName();
    }
    QByteArray image(TWideStringFileNameSize, '\0');
    for (int i = 0; i < len; ++i) image[i] = char(r.Byte());
    TWideStringFileName name{};
    RecordFromBytes(image, name);
    // A name needs its terminating zero within the whole code units stored.
    const int whole = len / 2;
    const bool terminated = std::find(name.begin(), name.begin() + whole, u'\0') != name.begin() + whole;
    return terminated ? name : DefaultName();
}

// Steps over a result-list name that is not kept, as ReadName does: its length, then its bytes
// when they lie within the file.
void SkipName(RecordReader& r)
{
    const std::int32_t len = r.Int();
    if (len >= 0 && len <= r.remaining()) r.Skip(len);
}

// A material's name holds at most the characters of its field less one: the last place is its end,
// also when a file fills it.
void EndName(Materialtyp3& m) { m.Material[std::size(m.Material) - 1] = u'\0'; }

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A material whose numbers are finite and whose strengths and density lie within their fields'
// ranges; its elastic constants are tested by ElasticOutside.
bool ValidMaterial(const Materialtyp3& m)
{
    if (!Finite({m.E, m.n, m.rho, m.Y, m.T, m.KIc, m.Fat, m.al, m.g, m.price, m.free1, m.free2, m.free3, m.free4}))
        return false;
    return Within(m.rho, 0, 1e6) && Within(m.Y, 0, 1000000) && Within(m.T, 0, 1000000);
}

// The elastic constant of m outside its range, named; a sample material's modulus or ratio of
// exactly 0 marks it incomplete (it takes the default material) and passes.
QString ElasticOutside(const Materialtyp3& m, bool incompleteAllowed)
{
    Materialtyp3 tested = m;
    if (incompleteAllowed && (m.E == 0 || m.n == 0)) {
        if (m.E == 0) tested.E = InputRanges::Modulus.lo;
        if (m.n == 0) tested.n = InputRanges::Ratio.lo;
    }
    return InputRanges::ElasticProblem(tested, QString::fromUtf16(m.Material));
}

// The first value of a structurally sound model that its field would not take, named; empty when
// there is none. Values of another geometry or contact mode (the cone's angle, the impact's mass
// and speed, the force an impact computes) are not looked at.
QString ValueOutside(const Model& m)
{
    namespace R = RessourceStringUnit;
    using namespace InputRanges;
    if (QString e = ArrangementProblem(m); !e.isEmpty()) return e;
    if (QString e = ElasticOutside(m.Ind, false); !e.isEmpty()) return e;
    for (const Materialtyp3& mat : m.Mat)
        if (QString e = ElasticOutside(mat, true); !e.isEmpty()) return e;
    const Paramtyp& p = m.Par;
    const bool impact = m.ContactMode == cmImpact;
    if (!impact && !NormalForce.contains(p.Fn)) return OutsideText(R::AllResults_Fn, p.Fn, NormalForce);
    if (!impact && !LateralForce.contains(p.Ft)) return OutsideText(R::AllResults_Fl, p.Ft, LateralForce);
    if (!Friction.contains(p.my)) return OutsideText(R::AllResults_my_D, p.my, Friction);
    if (!Radius.contains(p.radius)) return OutsideText(R::AllResults_R_D, p.radius, Radius);
    if (m.geo == geCone && !ConeAngle.contains(p.winkel)) return OutsideText(R::AllResults_al, p.winkel, ConeAngle);
    if (impact && !Mass.contains(p.m)) return OutsideText(R::AllResults_m, p.m, Mass);
    if (impact && !Speed.contains(p.v)) return OutsideText(R::AllResults_v, p.v, Speed);
    // The calculation range: a row far beyond what its fields take would only run for ever.
    for (const TPosition* q : {&m.Pmin, &m.Pmax}) {
        const std::pair<const char16_t*, double> bounds[] = {{u"X", q->X}, {u"Y", q->Y}, {u"Z", q->Z}, {u"R", q->R}};
        for (const auto& [name, v] : bounds)
            if (!PlotBound.contains(v)) return OutsideText(QString::fromUtf16(name), v, PlotBound);
    }
    return {};
}

template <std::size_t N> bool IndexBelow(std::uint8_t i, const std::array<QString, N>&) { return i < N; }

// Unit indices that name a unit, finite numbers, counts and the values no field shows (thicknesses,
// positions, levels) within their bounds: a file the program could have written.
bool SoundProject(const Model& m)
{
    // Lengths in µm and forces in mN: the fields' limits in the smallest and largest units.
    constexpr double MaxLength = 1e12, MaxForce = 1e12;
    const TUnitsRecord& u = m.BasicUnits;
    if (!IndexBelow(u.iLength, LengthUnit) || !IndexBelow(u.iForce, ForceUnit) || !IndexBelow(u.iStress, StressUnit) ||
        !IndexBelow(u.iStrain, StrainUnit) || !IndexBelow(u.iMass, MassUnit) || !IndexBelow(u.iAngle, AngleUnit) ||
        !IndexBelow(u.iEnergy, EnergyUnit) || !IndexBelow(u.iSpeed, SpeedUnit) ||
        !IndexBelow(u.iStiffness, StiffnessUnit) || !IndexBelow(u.iCompliance, ComplianceUnit) ||
        !IndexBelow(u.iDensity, DensityUnit) || !IndexBelow(u.iFrequency, FrequencyUnit))
        return false;
    if (m.accuracy < 3 || m.accuracy > 14 || m.stress < 1 || m.stress > 25 || m.GraphMode > 3) return false;
    if (!ValidMaterial(m.Ind)) return false;
    for (std::size_t i = 0; i < m.Mat.size(); ++i)
        if (!ValidMaterial(m.Mat[i]) || !Finite({m.Dicken[i]}) || !Within(m.Dicken[i], 0, MaxLength))
            return false;
    for (double h : m.hh)
        if (!Finite({h})) return false;
    for (const TIntStresses& s : m.IntStress)
        for (const auto* a : {&s.XX, &s.YY, &s.ZZ, &s.XY, &s.XZ, &s.YZ})
            if (!std::all_of(std::begin(*a), std::end(*a), [](double v) { return std::isfinite(v); })) return false;
    const Paramtyp& p = m.Par;
    if (!Finite({p.radius, p.winkel, p.Fn, p.Ft, p.my, p.ak, p.m, p.v, p.Ui, p.pm, p.pmax, p.length, p.width,
                 p.height}))
        return false;
    // The load fields' ranges are tested by ValueOutside; an impact's forces are its own results.
    if (m.ContactMode == cmImpact && (!Within(p.Fn, 0, MaxForce) || !Within(std::abs(p.Ft), 0, MaxForce)))
        return false;
    if (!Within(p.winkel, 0, 90) || !Within(p.ak, 0, MaxLength) || !Within(p.m, 0, 1e12) || !Within(p.v, 0, 1e6))
        return false;
    for (const TPosition* q : {&m.Pmin, &m.Pmax, &m.aPos})
        if (!Finite({q->X, q->Y, q->Z, q->R, q->F}) || std::abs(q->X) > MaxLength || std::abs(q->Y) > MaxLength ||
            std::abs(q->Z) > MaxLength || std::abs(q->R) > MaxLength)
            return false;
    if (!Finite({m.MaxIntStressDepth, m.TimesContact, m.Rmin, m.Rmax, m.myCrit}) ||
        !std::all_of(m.myLevels.begin(), m.myLevels.end(), [](double v) { return std::isfinite(v); }))
        return false;
    if (m.geo == geCantilever &&
        (!Within(m.CantBreite, 0, MaxLength) || !Within(m.CantLaenge, 0, MaxLength) ||
         !Within(m.CantDicke, 0, MaxLength)))
        return false;
    return true;
}

}  // namespace

bool ValidProject(const Model& m) { return SoundProject(m) && ValueOutside(m).isEmpty(); }

QByteArray ProjectBytes(const Model& m, const std::array<char16_t, 256>& owner, std::int32_t version)
{
    const std::size_t n = m.schichten;
    const std::size_t levels = std::size_t(std::max(m.AnzLevels, 0));
    QByteArray out;
    out.reserve(qsizetype(2330 + 632 * n + 8 * levels));
    RecordWriter w(out);
    w.Int(version);
    w.WideChars(owner.data(), owner.size());
    WriteRecord(w, m.BasicUnits);
    w.Bool(m.Normalized);
    w.Bool(m.PromptCalc);
    w.Byte(m.accuracy);
    w.Byte(m.AppNo);
    w.Byte(m.KoordinateType);
    w.Byte(m.geo);
    w.Byte(m.schnitt);
    w.Byte(m.ContactMode);
    w.Int(SelectorCount);
    w.Byte(m.stress);
    w.Byte(m.spitze);
    WriteRecord(w, m.Ind);
    w.Byte(m.schichten);
    for (std::size_t i = 0; i <= n; ++i) WriteRecord(w, ItemOr(m.Mat, i, Materialtyp3{}));
    for (std::size_t i = 0; i <= n; ++i) w.Double(ItemOr(m.Dicken, i, 0.0));
    for (std::size_t i = 0; i <= n + 1; ++i) w.Double(ItemOr(m.hh, i, 0.0));
    for (std::size_t i = 0; i <= n; ++i) WriteRecord(w, ItemOr(m.IntStress, i, TIntStresses{}));
    WriteRecord(w, m.Par);
    w.Bool(m.InternalStressesDefined);
    w.Double(m.MaxIntStressDepth);
    w.Bool(m.AutoRange);
    w.Double(m.TimesContact);
    WriteRecord(w, m.Pmax);
    WriteRecord(w, m.Pmin);
    WriteRecord(w, m.Points);
    w.Int(m.LinePoints);
    WriteRecord(w, m.aPos);
    w.Byte(m.GraphMode);
    w.Bool(m.AutoLevels);
    w.Int(std::int32_t(levels));
    for (std::size_t i = 0; i < levels; ++i) w.Double(ItemOr(m.myLevels, i, 0.0));
    w.Double(m.Rmin);
    w.Double(m.Rmax);
    w.Int(m.Rsteps);
    w.Double(m.myCrit);
    w.Int(2);
    for (std::size_t i = 0; i < 2; ++i) {
        const QByteArray entry = RecordBytes(ItemOr(m.AppResultsFile, i, DefaultName()));
        w.Int(StoredNameBytes);
        out.append(entry.constData(), StoredNameBytes);
    }
    if (m.geo == geCantilever) {
        w.Double(m.CantBreite);
        w.Double(m.CantLaenge);
        w.Double(m.CantDicke);
    }
    return out;
}

Status ParseProject(const QByteArray& bytes, ProjectImage& project, QString* outside)
{
    const auto bad = Status::Failure(StatusCode::BadInput);
    RecordReader r(bytes);
    ProjectImage p;
    p.model = project.model;
    Model& m = p.model;
    p.version = r.Int();
    r.WideChars(p.owner.data(), p.owner.size());
    ReadRecord(r, m.BasicUnits);
    m.Normalized = r.Bool();
    m.PromptCalc = r.Bool();
    m.accuracy = r.Byte();
    m.AppNo = r.Byte();
    if (m.AppNo > 1) m.AppNo = 0;
    const std::uint8_t koord = r.Byte(), geo = r.Byte(), schnitt = r.Byte(), mode = r.Byte();
    if (koord > koZyl || geo > geCantilever || schnitt > RF || mode > cmImpact) return bad;
    m.KoordinateType = TKoordinateType(koord);
    m.geo = TGeometrie(geo);
    m.schnitt = Tschnitt(schnitt);
    m.ContactMode = TContactmode(mode);
    r.Int();  // number of result selectors
    m.stress = r.Byte();
    m.spitze = r.Byte();
    ReadRecord(r, m.Ind);
    EndName(m.Ind);
    const int n = r.Byte();
    if (!r.ok() || n > (m.geo == geCantilever ? MaxCantileverCoatings : MaxContactCoatings)) return bad;
    m.schichten = std::uint8_t(n);
    m.Mat.assign(std::size_t(n) + 1, {});
    m.Dicken.assign(std::size_t(n) + 1, 0.0);
    m.hh.assign(std::size_t(n) + 2, 0.0);
    m.IntStress.assign(std::size_t(n) + 1, {});
    for (auto& x : m.Mat) {
        ReadRecord(r, x);
        EndName(x);
    }
    for (auto& x : m.Dicken) x = r.Double();
    for (auto& x : m.hh) x = r.Double();
    for (auto& x : m.IntStress) ReadRecord(r, x);
    ReadRecord(r, m.Par);
    m.InternalStressesDefined = r.Bool();
    m.MaxIntStressDepth = r.Double();
    m.AutoRange = r.Bool();
    m.TimesContact = r.Double();
    ReadRecord(r, m.Pmax);
    ReadRecord(r, m.Pmin);
    ReadRecord(r, m.Points);
    for (auto* c : {&m.Points.nX, &m.Points.nY, &m.Points.nZ, &m.Points.nR, &m.Points.nF}) *c = std::clamp(*c, 2, 2000);
    m.LinePoints = std::clamp(r.Int(), 2, 10000);
    ReadRecord(r, m.aPos);
    m.GraphMode = r.Byte();
    m.AutoLevels = r.Bool();
    const std::int32_t levels = r.Int();
    if (!r.ok() || levels < 0 || std::int64_t(levels) * 8 > r.remaining()) return bad;
    m.AnzLevels = levels;
    m.myLevels.assign(std::size_t(levels), 0.0);
    for (auto& x : m.myLevels) x = r.Double();
    m.Rmin = r.Double();
    m.Rmax = r.Double();
    m.Rsteps = r.Int();
    m.myCrit = r.Double();
    if (!r.ok()) return bad;

    // Result-list names: all optional; every name read consumes its bytes, two are kept.
    std::int32_t count = r.remaining() >= 4 ? r.Int() : 2;
    std::vector<TWideStringFileName> names;
    for (std::int32_t i = 0; i < count && r.remaining() >= 4; ++i) {
        if (names.size() < 2)
            names.push_back(ReadName(r));
        else
            SkipName(r);
    }
    names.resize(2, DefaultName());
    m.AppResultsFile = names;

    if (m.geo == geCantilever) {
        m.CantBreite = r.Double();
        m.CantLaenge = r.Double();
        m.CantDicke = r.Double();
    }
    if (!r.ok() || p.version <= 0 || !SoundProject(m)) return bad;
    if (QString value = ValueOutside(m); !value.isEmpty()) {
        if (outside) *outside = std::move(value);
        return bad;
    }
    project = std::move(p);
    return Status::Success();
}

bool WriteTProject(QString& MyFileName, bool withDialog)
{
    if (withDialog || MyFileName.isEmpty()) {
        if (const auto chosen =
                ChooseFileName(true, TpjFilter, u"TPJ"_qs, DataPath, QFileInfo(MyFileName).fileName())) {
            MyFileName = *chosen;
            if (FileExists(MyFileName) && !AskOverwrite(MyFileName)) return false;
        }
    }
    if (MyFileName.isEmpty()) return false;
    if (!WriteFileAtomically(MyFileName, ProjectBytes(CurrentModel(), ProgramOwner, IntVersion))) {
        ShowFileError(RessourceStringUnit::General_ErrorWriting, MyFileName);
        return false;
    }
    return true;
}

bool ReadTProject(const QString& MyFileName, bool withMessages, bool* kept)
{
    if (kept) *kept = false;
    using namespace RessourceStringUnit;
    if (!FileExists(MyFileName)) {
        if (withMessages)
            CurrentFileUi().ShowMessage(MyFileName + General_NotFound + ConfigFiles_DefaultUsed, General_Information,
                                        MessageIcon::Warning);
        SetStandardParameter();
        return false;
    }
    QByteArray bytes;
    ProjectImage project;
    project.model = CurrentModel();
    bool tooLarge = false;
    const bool read = ReadWholeFile(MyFileName, bytes, MaxProjectFileBytes, &tooLarge);
    if (tooLarge) {
        // No project is that large: the file is not read, and nothing the user has is replaced.
        if (kept) *kept = true;
        if (withMessages)
            CurrentFileUi().ShowMessage(General_ErrorReading + MyFileName + u"\n"_qs +
                                            TooLargeText(MaxProjectFileBytes),
                                        General_Error, MessageIcon::Error);
        return false;
    }
    QString outside;
    const bool parsed = read && ParseProject(bytes, project, &outside);
    if (!parsed && !outside.isEmpty()) {
        // A sound file with a value no field takes: refused, and the open model stays as it was.
        if (kept) *kept = true;
        if (withMessages)
            CurrentFileUi().ShowMessage(ConfigFiles_ConfigFileError + u"\n"_qs + MyFileName + u"\n"_qs + outside, {},
                                        MessageIcon::Warning);
        return false;
    }
    if (!parsed) {
        if (withMessages)
            CurrentFileUi().ShowMessage(ConfigFiles_ConfigFileError + ConfigFiles_DefaultUsed + u"\n"_qs + MyFileName,
                                        {}, MessageIcon::Warning);
        SetStandardParameter();
        return false;
    }
    if (project.version > IntVersion && withMessages)
        CurrentFileUi().ShowMessage(ConfigFiles_NewerVersion, {}, MessageIcon::Information);

    Model& m = project.model;
    // Names lose any folder; a name whose file is not in the database folder becomes "Default".
    for (TWideStringFileName& entry : m.AppResultsFile) {
        QString name = WideCharsToString(entry);
        name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
        if (name != u"Default"_qs && !FileExists(DatabasePath + name)) name = u"Default"_qs;
        entry = {};
        SetWideChars(entry, name);
    }

    // Incomplete materials take the defaults (above the third coating: a copy of the third).
    EnsureDemoLayers();
    const std::size_t n = m.schichten;
    m.LastMat.assign(n + 1, {});
    m.Lastdi.assign(n + 1, 0.0);
    for (std::size_t i = 0; i <= n; ++i) {
        const Materialtyp3& mat = m.Mat[i];
        if (m.Dicken[i] == 0 || mat.Material[0] == 0 || mat.E == 0 || mat.n == 0) {
            m.Mat[i] = i <= 3 ? DemoMat[i] : m.Mat[3];
            m.Dicken[i] = i <= 3 ? DemoThickness[i] : m.Dicken[3];
        }
        m.LastMat[i] = m.Mat[i];
        m.Lastdi[i] = m.Dicken[i];
    }

    const ModelDocument::Edit edit(Parameter::Change::Replaced);  // announced once, with the result list
    CurrentModel() = std::move(m);
    ProgramOwner = project.owner;

    const QString listName = WideCharsToString(AppResultsFile[AppNo]);
    if (listName == u"Default"_qs) {
        SetDefaultResultValues(AppNo);
    } else {
        QString file = DatabasePath + listName;
        if (!RSTFileLesen(AppNo, file, false)) SetDefaultResultValues(AppNo);
    }
    return true;
}

}  // namespace ConfigFilesUnit
