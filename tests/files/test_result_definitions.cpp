// The built-in result lists of both applications, their units and factors.

#include "files_test_util.h"

#include <numbers>

using namespace Parameter;
using namespace ConfigFilesUnit;
using filestest::FilesTest;

namespace {

// Adds nothing to its base fixture; it only gives these tests a suite of their own. They work on
// shared globals such as ResultHeader, BasicUnits and the stress name tables, so each test first
// sets the state it depends on and then rebuilds the list.
class ResultDefinitionsTest : public FilesTest {};

// Rows are counted from 1 as in the result list, while ResultHeader is indexed from 0, so row 25
// reads element 24. There is no range check: row 0 would turn into a huge index, so check the list
// size before using these helpers.
QString Sym(int row) { return WideCharsToString(ResultHeader[std::size_t(row - 1)].symbol); }
QString Desc(int row) { return WideCharsToString(ResultHeader[std::size_t(row - 1)].Description); }
QString Axis(int row) { return WideCharsToString(ResultHeader[std::size_t(row - 1)].AxisTitle); }
QString Unit(int row) { return WideCharsToString(ResultHeader[std::size_t(row - 1)].sUnit); }
// Refers into the global list itself, so fetch it again after each SetDefaultResultValues instead
// of keeping the reference.
const TResultHeader& Row(int row) { return ResultHeader[std::size_t(row - 1)]; }

// One row as it should look after a rebuild. Unit text and factor are left out because they depend
// on the display units and have their own tests.
struct Expected {
    int row;
    const char* symbol;
    const char* description;
    const char* axis;
    TUnitType kind;
    bool shown;
    int digits;
};

// Compares only the rows handed in, so a change to an unlisted row goes unnoticed here. The ID
// check ties position to identity: in a freshly built list, row n carries ID n.
void CheckRows(std::initializer_list<Expected> rows)
{
    for (const Expected& e : rows) {
        // Adds the row number to a failure message, since all rows fail at the same source lines.
        SCOPED_TRACE(e.row);
        EXPECT_EQ(Row(e.row).ID, e.row);
        // The expected texts hold non-ASCII characters such as the accent in "Young´s", hence the
        // explicit UTF-8 conversion.
        EXPECT_EQ(Sym(e.row), QString::fromUtf8(e.symbol));
        EXPECT_EQ(Desc(e.row), QString::fromUtf8(e.description));
        EXPECT_EQ(Axis(e.row), QString::fromUtf8(e.axis));
        EXPECT_EQ(Row(e.row).UnitType, e.kind);
        EXPECT_EQ(Row(e.row).show, e.shown);
        // The print flag is expected to equal the show flag, so one expected value covers both.
        EXPECT_EQ(Row(e.row).print, e.shown);
        EXPECT_EQ(Row(e.row).Digits, e.digits);
        EXPECT_EQ(Row(e.row).MaxDigits, 6);
    }
}

}  // namespace

TEST_F(ResultDefinitionsTest, ContactListRowsAndTexts)
{
    // A non-zero start value, so that the zero expected below proves the rebuild resets it.
    ResLines = 5;
    SetDefaultResultValues(0);
    // These are assertions rather than expectations because the row checks below read up to
    // element 63 and must not run on a shorter list.
    ASSERT_EQ(MaxResultNo, 64);
    ASSERT_EQ(ResultHeader.size(), 64u);
    EXPECT_EQ(ResLines, 0);
    EXPECT_EQ(ResultArray.size(), 64u);
    CheckRows({
        {1, "Type", "Type", "Type", utNone, true, 3},
        {2, "X", "X position", "X", utLength, true, 3},
        {7, "my", "Friction coefficient", "Friction", utNone, true, 3},
        {8, "R", "Indenter radius", "Radius", utLength, true, 1},
        {9, "al", "Indenter angle", "Angle", utAngle, false, 1},
        {13, "Eimp", "Impact energy", "Energy", utEnergy, false, 3},
        {19, "_", "none", "none", utNone, false, 3},
        {24, "_", "none", "none", utNone, false, 3},
        {25, "XX", "Stress XX", "Stress XX", utPressure, true, 3},
        {33, "W", "Deformation W", "Deformation W", utLength, true, 3},
        {34, "e_abs", "Absolute deformation", "Absolute deformation", utLength, true, 3},
        {35, "S1", "Principal stress S1", "Principal stress S1", utPressure, true, 3},
        {41, "S_Tr", "Tresca stress", "Tresca stress", utPressure, true, 3},
        {42, "ex", "Strain ex", "Strain ex", utPercent, true, 3},
        {49, "ED", "Energy density", "Energy density", utEdensity, true, 3},
        {50, "norm.", "Normalized", " ", utNone, true, 0},
        {51, "S_H sub.", "Hydrostatic stress subtracted", " ", utNone, true, 0},
        {54, "t3", "Thickness layer 3", "Thickness 3", utLength, true, 3},
        {55, "Es", "Young´s modulus Substrate", "Substrate modulus", utPressure, true, 3},
        {57, "E2", "Modulus Layer 2", "Modulus 2", utPressure, true, 3},
        {59, "nys", "Poisson´s ratio Substrate", "Poisson´s ratio Substrate", utNone, true, 3},
        {62, "ny3", "Poisson´s ratio Layer 3", "Poisson´s ratio 3", utNone, true, 3},
        {63, "Ei", "Modulus Indenter", "Indenter Modulus", utPressure, true, 3},
        {64, "nyi", "Poisson´s ratio Indenter", "Poisson´s ratio Indenter", utNone, true, 3},
    });
    EXPECT_TRUE(Row(1).FixedUnit);
    EXPECT_TRUE(Row(49).FixedUnit);
    EXPECT_FALSE(Row(2).FixedUnit);
}

// The list is rebuilt for each case, and one row's unit text and factor are compared. The factor
// turns the held value into the displayed one: 2.5 µm times 1000 shows as 2500 nm.
TEST_F(ResultDefinitionsTest, UnitsFollowTheDisplayUnits)
{
    struct Case {
        int row;
        int iLength, iAngle;
        const char* unit;
        double factor;
    };
    // Factors from the unit definitions: 1 µm = 1000 nm; strain in % ×100; 1 GPa = 1e9 J/m³;
    // the cone angle is held in degrees (deg ×1, rad ×π/180); the impact energy is held in mJ
    // (1 mJ = 1e6 nJ).
    const Case cases[] = {
        {2, 2, 0, "µm", 1},      {2, 3, 0, "nm", 1000},
        {10, 3, 0, "nm", 1000},  {33, 3, 0, "nm", 1000},
        {54, 3, 0, "nm", 1000},  {42, 2, 0, "%", 100},
        {49, 2, 0, "J/m³", 1e9}, {13, 2, 0, "nJ", 1e6},
        {9, 2, 1, "deg", 1},     {9, 2, 0, "rad", std::numbers::pi / 180},
        {14, 2, 0, "GPa", 1},    {11, 2, 0, "g", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " length unit " << c.iLength);
        TensoriaTest::Edit([&] { BasicUnits.iLength = std::uint8_t(c.iLength); });
        TensoriaTest::Edit([&] { BasicUnits.iAngle = std::uint8_t(c.iAngle); });
        // Must follow the unit changes, because the rebuild is what brings the chosen units into
        // the rows.
        SetDefaultResultValues(0);
        EXPECT_EQ(Unit(c.row), QString::fromUtf8(c.unit));
        // The tolerance is relative, as factors run from about 0.017 to 1e9. The rounded
        // 57.2957795 is off by about 2.3e-10 of its value, which passes at 1e-9 but would fail an
        // exact comparison.
        EXPECT_NEAR(Row(c.row).ufak, c.factor, 1e-9 * c.factor);  // the angle table holds 57.2957795
    }
}

// A list made in one language shown in another: the built-in texts of either coordinate system
// and of either application in the language shown, the user's own as typed; the list itself and a
// language whose texts were never loaded leave it alone.
TEST_F(ResultDefinitionsTest, AListIsShownWithTheBuiltInTextsOfTheLanguageShown)
{
    // Stores the texts now in force as language 0. This has to come before the strings are
    // replaced below, or there would be nothing to translate from.
    RememberResultTexts(0);
    SetStressNameAndSybol(koZyl);  // the list is made with cylindrical names
    SetDefaultResultValues(0);
    // A copy, because ResultHeader is rebuilt later in this test while the list is still needed.
    TResultHeaderArray list = ResultHeader;
    // Element 25 is row 26. The new text matches no built-in one, so it stands for a description
    // typed by the user.
    SetWideChars(list[25].Description, QStringLiteral("my stress"));
    // Back to Cartesian names, so the list no longer matches the coordinate system in force and
    // its RR must still be handled.
    SetStressNameAndSybol(koKart);
    // Another language: other words for the type, a stress and a resonance frequency.
    RessourceStringUnit::AllResults_Type = QStringLiteral("Typ");
    RessourceStringUnit::AllResults_XX = QStringLiteral("Spannung XX");
    RessourceStringUnit::AllCResults_fRes = QStringLiteral("Resonanzfrequenz");
    RememberResultTexts(1);
    EXPECT_EQ(StressName[1], QStringLiteral("Stress XX"));  // the tables in force stay
    EXPECT_EQ(StressSymbol[1], QStringLiteral("XX"));

    // The arguments after the list are the application, the language the list was made in and the
    // language to show.
    const TResultHeaderArray shown = ShownResultTexts(list, 0, 0, 1);
    ASSERT_EQ(shown.size(), list.size());
    EXPECT_EQ(WideCharsToString(shown[0].symbol), QStringLiteral("Typ"));
    // The cylindrical symbol survives although Cartesian names are in force; only the description
    // changes language.
    EXPECT_EQ(WideCharsToString(shown[24].symbol), QStringLiteral("RR"));
    EXPECT_EQ(WideCharsToString(shown[24].Description), QStringLiteral("Spannung XX"));
    EXPECT_EQ(WideCharsToString(shown[25].Description), QStringLiteral("my stress"));
    // The result is a new list; the one passed in keeps its texts.
    EXPECT_EQ(WideCharsToString(list[0].symbol), QStringLiteral("Type"));
    // Back: the shown texts are those of the list again.
    const TResultHeaderArray back = ShownResultTexts(shown, 0, 1, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(WideCharsToString(back[i].Description), WideCharsToString(list[i].Description)) << i;
        EXPECT_EQ(WideCharsToString(back[i].symbol), WideCharsToString(list[i].symbol)) << i;
    }
    // The cantilever list.
    RessourceStringUnit::SetDefaultResourceStrings(true);
    // The default strings were restored just before, so this list is built with the texts of
    // language 0 and not with the replaced ones.
    SetDefaultResultValues(1);
    const TResultHeaderArray cantilever = ShownResultTexts(ResultHeader, 1, 0, 1);
    EXPECT_EQ(WideCharsToString(cantilever[0].symbol), QStringLiteral("Typ"));
    // Only the start is compared, because the last row's text goes on after the replaced word, as
    // in "Resonance frequency Y 7".
    EXPECT_TRUE(WideCharsToString(cantilever.back().Description).startsWith(QStringLiteral("Resonanzfrequenz ")));
    // A language never loaded, or the list's own: as it is.
    EXPECT_EQ(WideCharsToString(ShownResultTexts(list, 0, 0, 2)[0].symbol), QStringLiteral("Type"));
    // Source and target language are equal here, so nothing is replaced, even though language 1
    // has been stored.
    EXPECT_EQ(WideCharsToString(ShownResultTexts(list, 0, 1, 1)[0].symbol), QStringLiteral("Type"));
}

TEST_F(ResultDefinitionsTest, CylindricalNamesAndSymbols)
{
    // Has to precede the rebuild, which takes the symbols from the tables in force. Only symbols
    // differ between the systems: row 25 becomes RR but is still described as "Stress XX".
    SetStressNameAndSybol(koZyl);
    SetDefaultResultValues(0);
    EXPECT_EQ(Sym(25), "RR");
    EXPECT_EQ(Sym(26), "FF");
    EXPECT_EQ(Sym(27), "ZZ");
    EXPECT_EQ(Sym(42), "er");
    EXPECT_EQ(Desc(25), "Stress XX");
}

TEST_F(ResultDefinitionsTest, CantileverListIsInKilohertzWhateverTheUnits)
{
    TensoriaTest::Edit([&] { BasicUnits.iFrequency = 2; });
    TensoriaTest::Edit([&] { BasicUnits.iDensity = 3; });
    SetDefaultResultValues(1);
    ASSERT_EQ(MaxResultNo, 41);
    CheckRows({
        {2, "L", "Cantilever length", "Length", utLength, true, 3},
        {4, "T", "Cantilever thickness", "Thickness", utLength, true, 3},
        {6, "t1", "Thickness layer 1", "Thickness 1", utLength, true, 3},
        {7, "t2", "Thickness layer 2", "Thickness 2", utLength, false, 3},
        {13, "E1", "Young´s modulus Layer 1", "Modulus Layer 1", utPressure, true, 3},
        {19, "E7", "Young´s modulus Layer 7", "Modulus Layer 7", utPressure, false, 3},
        {20, "rho", "Density Substrate", "Density Substrate", utDensity, true, 3},
        {22, "rho2", "Density Layer 2", "Density Layer 2", utDensity, false, 3},
        {28, "fx1", "Resonance frequency X 1", "Resonance frequency X 1", utFrequency, true, 3},
        {41, "fy7", "Resonance frequency Y 7", "Resonance frequency Y 7", utFrequency, true, 3},
    });
    // The first and last frequency rows. A factor of 0.001 means the values are held in hertz:
    // 25000 shows as 25 kHz.
    for (int row : {28, 41}) {
        EXPECT_EQ(Unit(row), "kHz");
        EXPECT_DOUBLE_EQ(Row(row).ufak, 0.001);
    }
    EXPECT_EQ(Unit(20), "g/cm³");
    EXPECT_EQ(Row(20).ufak, 1);
}

TEST_F(ResultDefinitionsTest, SquareAndCubeOfADefinition)
{
    TResultHeader h;
    h.UnitType = utLength;
    h.Square = true;
    BasicUnits.iLength = 1;  // mm: 0.001 per µm
    // The unit factor is raised along with the unit text: 0.001 squared gives 1e-6.
    ApplyDefinitionUnit(h, 0);
    EXPECT_EQ(WideCharsToString(h.sUnit), "mm²");
    EXPECT_DOUBLE_EQ(h.ufak, 1e-6);
    // Square is cleared so that only one power applies. The second call starts again from the
    // plain length factor, giving 0.001 cubed = 1e-9, and does not build on the 1e-6 left in ufak.
    h.Square = false;
    h.Cubic = true;
    ApplyDefinitionUnit(h, 0);
    EXPECT_EQ(WideCharsToString(h.sUnit), "mm³");
    EXPECT_DOUBLE_EQ(h.ufak, 1e-9);
}

// A language switch: the rows with the built-in texts take the other language's, wherever the
// user moved them; a description or axis title the user wrote stays.
TEST_F(ResultDefinitionsTest, BuiltInTextsFollowALanguageWhereverTheRowsAre)
{
    const TResultHeaderArray english = DefaultResultTexts(0);
    ASSERT_EQ(english.size(), 64u);
    // Both text lists keep the same order, so element i of one is the translation of element i of
    // the other. Symbols stay identical in both.
    TResultHeaderArray german = english;  // the same list in another language
    for (TResultHeader& h : german) {
        SetWideChars(h.Description, QStringLiteral("de ") + WideCharsToString(h.Description));
        SetWideChars(h.AxisTitle, QStringLiteral("de ") + WideCharsToString(h.AxisTitle));
    }
    SetDefaultResultValues(0);
    TResultHeaderArray list = ResultHeader;
    std::swap(list[1], list[40]);                       // moved rows
    SetWideChars(list[2].Description, QStringLiteral("my depth"));  // renamed by the user
    SetWideChars(list[3].AxisTitle, QStringLiteral("my force"));    // own axis title
    // 64 rows less the one with its own description. The row with its own axis title still counts,
    // since its description is translated.
    EXPECT_EQ(TranslateResultTexts(list, english, german), 63);
    // The row now at element 1 came from element 40 and gets that row's text, so the match does
    // not go by position.
    EXPECT_EQ(WideCharsToString(list[1].Description), QStringLiteral("de ") + WideCharsToString(english[40].Description));
    EXPECT_EQ(WideCharsToString(list[40].Description), QStringLiteral("de ") + WideCharsToString(english[1].Description));
    EXPECT_EQ(WideCharsToString(list[40].AxisTitle), QStringLiteral("de ") + WideCharsToString(english[1].AxisTitle));
    EXPECT_EQ(WideCharsToString(list[2].Description), QStringLiteral("my depth"));
    EXPECT_EQ(WideCharsToString(list[3].Description), QStringLiteral("de ") + WideCharsToString(english[3].Description));
    EXPECT_EQ(WideCharsToString(list[3].AxisTitle), QStringLiteral("my force"));
    // Units, digits and order are the list's own.
    EXPECT_EQ(list[40].ID, 2);
    EXPECT_EQ(WideCharsToString(list[1].symbol), WideCharsToString(english[40].symbol));
}
