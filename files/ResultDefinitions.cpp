/*
 * Builds the built-in result lists, derives the unit name and factor of a definition, and
 * translates built-in texts between languages. SetDefaultResultValues fills 100 prepared rows,
 * cuts them to the application's count, applies the units and then replaces ResultHeader,
 * MaxResultNo, ResLines and ResultArray together. The position of a row fixes its ID, and
 * DefinitionFactor tests the IDs 9 and 13, so the order of the Fill calls is part of the logic.
 * For a translation, RememberResultTexts must have run for both languages while their texts were
 * loaded; ShownResultTexts then works on a copy.
 */
#include "ResultDefinitions.h"

#include "ModelDocument.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"

#include <algorithm>
#include <array>
#include <map>

namespace ConfigFilesUnit {

using namespace Parameter;
using namespace RessourceStringUnit;

namespace {

// These counts must equal the number of rows the two fill functions write: a smaller count cuts
// rows off the end, a larger one leaves rows without texts in the list.
constexpr int App0Rows = 64;
constexpr int App1Rows = 41;

// Kinds whose unit follows the chosen display units.
bool FollowsBasicUnits(TUnitType kind)
{
    switch (kind) {
    case utLength:
    case utForce:
    case utPressure:
    case utEnergy:
    case utMass:
    case utSpeed:
    case utAngle:
    case utPercent:
    case utStiffness: return true;
    default: return false;
    }
}

// Definitions of these kinds get FixedUnit, so ApplyDefinitionUnit does not take their unit index
// from the display units.
bool FixedKind(TUnitType kind)
{
    return kind == utNone || kind == utTemperature || kind == utCompliance || kind == utEdensity || kind == utOther;
}

// Sets texts, kind, visibility and digits. ID, iUnit, ufak and the square and cube flags keep what
// the row held before, so callers set those separately.
void Fill(TResultHeader& h, const QString& symbol, const QString& description, const QString& axisTitle, TUnitType kind,
          bool shown, int digits = 3)
{
    SetWideChars(h.symbol, symbol);
    SetWideChars(h.Description, description);
    SetWideChars(h.AxisTitle, axisTitle);
    h.UnitType = kind;
    h.show = h.print = shown;
    h.Digits = digits;
}

// Puts one blank between parts, so "E" and "1" give "E 1". An empty first part adds no leading
// blank.
QString Join(std::initializer_list<QString> parts)
{
    QString s;
    for (const QString& p : parts) {
        if (!s.isEmpty()) s += u' ';
        s += p;
    }
    return s;
}

void FillApplication0(TResultHeaderArray& r)
{
    const QString blank = u" "_qs;
    int row = 0;
    // Hands out the rows in order, so inserting or removing a Fill call shifts the ID of the rows
    // after it. The list must already have at least App0Rows entries, since the index is not
    // checked.
    auto next = [&]() -> TResultHeader& { return r[std::size_t(row++)]; };
    Fill(next(), AllResults_Type, AllResults_Type, AllResults_Type, utNone, true);
    Fill(next(), u"X"_qs, AllResults_X, u"X"_qs, utLength, true);
    Fill(next(), u"Y"_qs, AllResults_Y, u"Y"_qs, utLength, true);
    Fill(next(), u"Z"_qs, AllResults_Z, u"Z"_qs, utLength, true);
    Fill(next(), u"Fn"_qs, AllResults_Fn, u"Fn"_qs, utForce, true);
    Fill(next(), u"Fl"_qs, AllResults_Fl, u"Fl"_qs, utForce, true);
    Fill(next(), u"my"_qs, AllResults_my_D, AllResults_my, utNone, true);
    Fill(next(), u"R"_qs, AllResults_R_D, AllResults_R, utLength, true, 1);
    Fill(next(), u"al"_qs, AllResults_al_D, AllResults_al, utAngle, false, 1);
    Fill(next(), u"ac"_qs, AllResults_a, AllResults_a, utLength, true);
    Fill(next(), u"m"_qs, AllResults_m_D, AllResults_m, utMass, false);
    Fill(next(), u"v"_qs, AllResults_v_D, AllResults_v, utSpeed, false);
    Fill(next(), u"Eimp"_qs, AllResults_E_D, AllResults_E, utEnergy, false);
    Fill(next(), u"pm"_qs, AllResults_p_D, AllResults_p, utPressure, true);
    Fill(next(), u"pmax"_qs, AllResults_pm_D, AllResults_pm, utPressure, false);
    Fill(next(), u"h"_qs, AllResults_h, AllResults_h, utLength, true);
    Fill(next(), u"hc"_qs, AllResults_hc, AllResults_hc, utLength, true);
    Fill(next(), u"hi"_qs, AllResults_hi, AllResults_hi, utLength, false);
    // Rows 19 to 24 are hidden placeholders; they keep the first stress row at ID 25.
    for (int i = 19; i <= 24; ++i) Fill(next(), u"_"_qs, General_none, General_none, utNone, false);
    // Indices into UnitTyp, StressSymbol and StressName in the order of display. Number 16 stands
    // between 9 and 10, so it takes row 34 and number 10 takes row 35.
    constexpr std::array<int, 25> selectors{1,  2,  3,  4,  5,  6,  7,  8,  9,  16, 10, 11, 12,
                                            13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (int s : selectors) {
        const TUnitType kind = UnitTyp[s] == 3   ? utPressure
                               : UnitTyp[s] == 1 ? utLength
                               : UnitTyp[s] == 0 ? utPercent
                                                 : utEdensity;
        TResultHeader& h = next();
        // The names are read from the global tables at the time of the call, so the same row can
        // carry a Cartesian or a cylindrical name. RememberResultTexts depends on this.
        Fill(h, StressSymbol[s], StressName[s], StressName[s], kind, true);
        if (kind == utPercent) h.iUnit = 1;
    }
    Fill(next(), AllResults_norm, AllResults_norm_D, blank, utNone, true, 0);
    Fill(next(), u"S_H sub."_qs, AllResults_Hsub, blank, utNone, true, 0);
    for (int k = 1; k <= 3; ++k) {
        const QString K = QString::number(k);
        Fill(next(), u't' + K, Join({AllResults_d_D, K}), Join({AllResults_d, K}), utLength, true);
    }
    Fill(next(), u"Es"_qs, Join({AllResults_Es_D, AllResults_Sub}), AllResults_Es, utPressure, true);
    for (int k = 1; k <= 3; ++k) {
        const QString K = QString::number(k);
        Fill(next(), u'E' + K, Join({AllResults_Ed, AllResults_Schicht, K}), Join({AllResults_Ed, K}), utPressure,
             true);
    }
    Fill(next(), u"nys"_qs, Join({AllResults_nys, AllResults_Sub}), Join({AllResults_nys, AllResults_Sub}), utNone,
         true);
    for (int k = 1; k <= 3; ++k) {
        const QString K = QString::number(k);
        Fill(next(), u"ny"_qs + K, Join({AllResults_nys, AllResults_Schicht, K}), Join({AllResults_nys, K}), utNone,
             true);
    }
    Fill(next(), u"Ei"_qs, Join({AllResults_Ed, AllResults_Ind}), Join({AllResults_Ind, AllResults_Ed}), utPressure,
         true);
    Fill(next(), u"nyi"_qs, Join({AllResults_nys, AllResults_Ind}), Join({AllResults_nys, AllResults_Ind}), utNone,
         true);
}

// Works like FillApplication0, with rows numbered by call order. Of the numbered rows t, E and
// rho, the first of seven starts visible and the other six start hidden; the f rows start visible
// for both axes.
void FillApplication1(TResultHeaderArray& r)
{
    int row = 0;
    auto next = [&]() -> TResultHeader& { return r[std::size_t(row++)]; };
    Fill(next(), AllResults_Type, AllResults_Type, AllResults_Type, utNone, true);
    Fill(next(), u"L"_qs, AllCResults_Length_D, AllCResults_Length, utLength, true);
    Fill(next(), u"W"_qs, AllCResults_Width_D, AllCResults_Width, utLength, true);
    Fill(next(), u"T"_qs, AllCResults_Thick, AllResults_d, utLength, true);
    Fill(next(), u"Es"_qs, Join({AllResults_Es_D, AllResults_Sub}), AllResults_Es, utPressure, true);
    for (int k = 1; k <= 7; ++k) {
        const QString K = QString::number(k);
        Fill(next(), u't' + K, Join({AllResults_d_D, K}), Join({AllResults_d, K}), utLength, k == 1);
    }
    for (int k = 1; k <= 7; ++k) {
        const QString K = QString::number(k);
        Fill(next(), u'E' + K, Join({AllResults_Es_D, AllResults_Schicht, K}),
             Join({AllResults_Ed, AllResults_Schicht, K}), utPressure, k == 1);
    }
    const QString rhoSub = Join({AllCResults_Density, AllResults_Sub});
    Fill(next(), u"rho"_qs, rhoSub, rhoSub, utDensity, true);
    for (int k = 1; k <= 7; ++k) {
        const QString K = QString::number(k);
        const QString text = Join({AllCResults_Density, AllResults_Schicht, K});
        Fill(next(), u"rho"_qs + K, text, text, utDensity, k == 1);
    }
    // The seven X rows come first as IDs 28 to 34, then the seven Y rows as 35 to 41.
    for (const char16_t* axis : {u"X", u"Y"}) {
        for (int k = 1; k <= 7; ++k) {
            const QString K = QString::number(k);
            const QString text = AllCResults_fRes + u' ' + QString::fromUtf16(axis) + u' ' + K;
            TResultHeader& h = next();
            Fill(h, u'f' + QString::fromUtf16(axis).toLower() + K, text, text, utFrequency, true);
            // The index survives ApplyDefinitionUnit because utFrequency is neither reset to 0
            // there nor tied to the display units.
            h.iUnit = 1;  // kHz
        }
    }
}

}  // namespace

int DefaultResultCount(int AppNo) { return AppNo == 0 ? App0Rows : AppNo == 1 ? App1Rows : 0; }

// The two special cases need the ID as well as the kind: row 9 of application 0 is "al", row 13 is
// "Eimp". Other angles and energies go through UnitFactor, and the kinds without a conversion keep
// 1.0.
double DefinitionFactor(const TResultHeader& h, int AppNo)
{
    double f = 1.0;
    if (AppNo == 0 && h.ID == 9 && h.UnitType == utAngle)
        f = ConeAngleFak(h.iUnit);
    else if (AppNo == 0 && h.ID == 13 && h.UnitType == utEnergy)
        f = ImpactEnergyFak(h.iUnit);
    else if (!(h.UnitType == utNone || h.UnitType == utTime || h.UnitType == utOther || h.UnitType == utTemperature ||
               h.UnitType == utCompliance))
        f = UnitFactor(h.UnitType, h.iUnit);
    // A squared or cubed quantity needs the power of the plain factor: with f = 10, Square gives
    // 100 and Cubic gives 1000.
    if (h.Square) f *= f;
    if (h.Cubic) f = f * f * f;
    return f;
}

// The unit index is settled first, because both the name and the factor are looked up with it.
// FixedUnit, and for application 0 also ID, must be set before the call. A kind that is in neither
// list below keeps the index it came with.
void ApplyDefinitionUnit(TResultHeader& h, int AppNo)
{
    if (h.UnitType == utNone || h.UnitType == utTime || h.UnitType == utOther || h.UnitType == utEdensity ||
        h.UnitType == utTemperature)
        h.iUnit = 0;
    else if (!h.FixedUnit && FollowsBasicUnits(h.UnitType))
        h.iUnit = std::uint8_t(BasicUnitIndex(h.UnitType));
    QString unit = UnitName(h.UnitType, h.iUnit);
    if (h.Square) unit += u'²';
    if (h.Cubic) unit += u'³';
    SetWideChars(h.sUnit, unit);
    h.ufak = DefinitionFactor(h, AppNo);
}

TResultHeaderArray DefaultResultTexts(int AppNo)
{
    // The fill functions write by index, so the list starts larger than either needs (64 or 41
    // rows) and is cut afterwards.
    TResultHeaderArray list(100);
    if (AppNo == 0) FillApplication0(list);
    if (AppNo == 1) FillApplication1(list);
    list.resize(std::size_t(DefaultResultCount(AppNo)));
    return list;
}

int TranslateResultTexts(TResultHeaderArray& list, const TResultHeaderArray& from, const TResultHeaderArray& to)
{
    const auto text = [](const auto& chars) { return WideCharsToString(chars, std::size(chars)); };
    int translated = 0;
    for (TResultHeader& h : list) {
        // The three texts are taken before anything is replaced, so the axis title is still
        // compared in its old wording after symbol and description have changed.
        const QString symbol = text(h.symbol), description = text(h.Description), axis = text(h.AxisTitle);
        // The shorter of the two lists sets the limit, because a match at i in `from` is answered
        // by row i of `to`. The first match wins: the six "_" placeholders share one symbol and
        // description and all take the texts of the first of them.
        for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
            if (text(from[i].symbol) != symbol || text(from[i].Description) != description) continue;
            SetWideChars(h.symbol, text(to[i].symbol));
            SetWideChars(h.Description, text(to[i].Description));
            // An axis title the user wrote himself stays.
            if (axis == text(from[i].AxisTitle)) SetWideChars(h.AxisTitle, text(to[i].AxisTitle));
            ++translated;
            break;
        }
    }
    return translated;
}

namespace {

// The built-in texts per language: application 0 with Cartesian and with cylindrical names of the
// quantities (a list keeps those it was made with), then application 1.
std::map<int, std::array<TResultHeaderArray, 3>>& RememberedResultTexts()
{
    static std::map<int, std::array<TResultHeaderArray, 3>> texts;
    return texts;
}

}  // namespace

// SetStressNameAndSybol changes the global names, so the current ones are copied before the first
// switch and put back at the end. A second call for the same language replaces its stored texts.
void RememberResultTexts(int language)
{
    const TStressName names = StressName;
    const TStressSymbol symbols = StressSymbol;
    auto& texts = RememberedResultTexts()[language];
    SetStressNameAndSybol(koKart);
    texts[0] = DefaultResultTexts(0);
    SetStressNameAndSybol(koZyl);
    texts[1] = DefaultResultTexts(0);
    texts[2] = DefaultResultTexts(1);
    StressName = names;
    StressSymbol = symbols;
}

// An unknown application, an unremembered language or two equal languages return the copy
// untouched. Application 1 needs one pass, having a single set of names.
TResultHeaderArray ShownResultTexts(const TResultHeaderArray& list, int AppNo, int listLanguage, int shownLanguage)
{
    TResultHeaderArray shown = list;
    const auto& remembered = RememberedResultTexts();
    const auto from = remembered.find(listLanguage), to = remembered.find(shownLanguage);
    if (listLanguage == shownLanguage || AppNo < 0 || AppNo > 1 || from == remembered.end() || to == remembered.end())
        return shown;
    if (AppNo == 1) {
        TranslateResultTexts(shown, from->second[2], to->second[2]);
        return shown;
    }
    // A row takes the Cartesian names' translation, or else the cylindrical ones'.
    for (TResultHeader& h : shown) {
        // A list of one row makes the return value tell whether this very row matched. Running
        // both passes over the whole list could translate a row twice, if its new texts also
        // occurred in the second set.
        TResultHeaderArray row{h};
        if (TranslateResultTexts(row, from->second[0], to->second[0]) == 0)
            TranslateResultTexts(row, from->second[1], to->second[1]);
        h = row.front();
    }
    return shown;
}

void SetDefaultResultValues(int AppNo)
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    ResultsLanguage = ProgramLanguage;
    TResultHeaderArray list(100);
    for (std::size_t i = 0; i < list.size(); ++i) {
        TResultHeader& h = list[i];
        h.ID = std::int32_t(i + 1);
        h.ufak = 1.0;
        h.Digits = 3;
        h.MaxDigits = 6;
    }
    const int rows = DefaultResultCount(AppNo);
    if (AppNo == 0) FillApplication0(list);
    if (AppNo == 1) FillApplication1(list);
    list.resize(std::size_t(rows));
    // FixedUnit and ID are set before ApplyDefinitionUnit, which reads FixedUnit and passes the
    // row on to DefinitionFactor, where the ID is tested.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TResultHeader& h = list[i];
        h.FixedUnit = FixedKind(h.UnitType);
        h.ID = std::int32_t(i + 1);
        ApplyDefinitionUnit(h, AppNo);
    }
    // These four belong together: one definition and one empty result column per row, and no
    // result lines. For an application other than 0 or 1 the list and the columns are empty.
    ResultHeader = std::move(list);
    MaxResultNo = rows;
    ResLines = 0;
    ResultArray.assign(std::size_t(rows), {});
}

}  // namespace ConfigFilesUnit
