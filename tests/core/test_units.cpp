// Unit tables, display factors, result names and symbols, separators, write-access test.

#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Parameter;

TEST(Units, TableFactorsAgreeWithTheUnitDefinitions)
{
    // References from the definitions 1 in = 25.4 mm, 1 ft = 0.3048 m, 1 kp = 9.80665 N,
    // 1 lbf = 4.4482216 N, 1 cal = 4.1868 J, 1 lb = 0.45359237 kg, 1 mi = 1609.344 m.
    // The tables are rounded to about six digits: relative tolerance 2e-5.
    struct Case {
        TUnitType kind;
        int index;
        // Shown value = internal value · factor. The internal units are the ones with factor 1,
        // such as µm, mN, GPa, nJ and g.
        double perInternal;  // display units per internal unit
    };
    // 1 g is 0.00220462 lb. Multiplied by 2.54³ = 16.387 cm³ per cubic inch, 1 g/cm³ becomes
    // 0.0361273 lb/in³.
    const double lbPerG = 1e-3 / 0.45359237;
    const Case cases[] = {
        {utLength, 0, 1e-6},
        {utLength, 3, 1e3},
        {utLength, 4, 1e-6 / 0.0254},
        {utLength, 5, 1e-6 / 0.3048},  // 1 µm → 3.28084e-06 ft
        {utForce, 0, 1e-6},
        {utForce, 1, 1e-3},
        {utForce, 4, 1e-3 / 9.80665},
        {utForce, 7, 1e-3 / 9.80665e-3},
        {utForce, 8, 1e-3 / 9.80665e-6},
        {utForce, 9, 1e-3 / 4.4482216},  // 1 mN → 2.24809e-04 lbf
        {utPressure, 1, 1e3},
        {utPressure, 3, 1e3},
        {utPressure, 4, 1e9 / 9.80665e6},  // 1 GPa → 101.97162 kp/mm²
        {utEnergy, 0, 1e-9},
        {utEnergy, 4, 1e-9 / 4.1868},  // 1 nJ → 2.3885e-10 cal
        {utEnergy, 6, 1},
        {utStiffness, 3, 1e3},
        {utStiffness, 2, 1e-3},
        {utMass, 0, 1e-3},
        {utSpeed, 1, 3.6},
        {utSpeed, 4, 3600 / 1609.344},
        {utSpeed, 5, 1 / 0.3048},
        {utDensity, 1, 1e3},
        {utDensity, 2, lbPerG * std::pow(2.54, 3)},   // 1 g/cm³ → 0.0361273 lb/in³
        {utDensity, 3, lbPerG * std::pow(30.48, 3)},  // 1 g/cm³ → 62.428 lb/ft³
        {utAngle, 1, 180 / std::numbers::pi},
        {utFrequency, 2, 1e-6},
        {utPercent, 1, 100},
        // The remaining rows, so that every factor of every table is checked.
        {utLength, 1, 1e-3},
        {utLength, 2, 1},
        {utForce, 2, 1},
        {utForce, 3, 1e3},
        {utForce, 5, 1e-3 / 9.80665e-3},
        {utForce, 6, 1e-3 / 9.80665},  // p = gf, kgf = kp
        {utPressure, 0, 1},
        {utPressure, 2, 1e6},
        {utPressure, 5, 1e9 / 9.80665e6},
        {utEnergy, 1, 1e-6},
        {utEnergy, 2, 1e-3},
        {utEnergy, 3, 1},
        {utEnergy, 5, 1e-9},  // N·m = J
        {utStiffness, 0, 1},
        {utStiffness, 1, 1e-3},
        {utMass, 1, 1},
        {utMass, 2, 1e3},
        {utSpeed, 0, 1},
        {utSpeed, 2, 100},
        {utSpeed, 3, 1e-3},
        {utDensity, 0, 1},
        {utAngle, 0, 1},
        {utFrequency, 0, 1},
        {utFrequency, 1, 1e-3},
        {utPercent, 0, 1},
    };
    // Indexed by the unit kind itself, so the size must stay above the largest kind in the table.
    int checked[17] = {};
    for (const Case& c : cases) {
        // The quotient is compared with 1 because the factors run from about 1e-10 to 1e9. An
        // absolute tolerance of 2e-5 would accept anything near zero for a factor such as
        // 2.3885e-10.
        EXPECT_NEAR(UnitFactor(c.kind, c.index) / c.perInternal, 1.0, 2e-5) << UnitName(c.kind, c.index).toStdString();
        ++checked[c.kind];
    }
    // A unit added to one of these tables fails here until it gets a case above. The comparison is
    // by number of rows, so each pair of kind and index may be listed once only.
    for (TUnitType kind : {utLength, utForce, utPressure, utEnergy, utStiffness, utMass, utSpeed, utDensity, utAngle,
                           utFrequency, utPercent})
        EXPECT_EQ(checked[kind], UnitCount(kind)) << "rows of kind " << int(kind);
}

TEST(Units, EnteredValuesAreDividedAndShownValuesMultiplied)
{
    EXPECT_DOUBLE_EQ(2 / ForceFak[1], 2000);      // 2 entered in N is 2000 mN
    EXPECT_DOUBLE_EQ(2000 * ForceFak[0], 0.002);  // 2000 mN shown in kN
    EXPECT_EQ(ForceUnit[1], QStringLiteral("N"));
    EXPECT_EQ(StrainUnit[0], QStringLiteral(" "));  // absolute strain: one blank
    // An absolute strain of 0.01 is shown as 1 %.
    EXPECT_EQ(StrainFak[1], 100);
    EXPECT_EQ(LengthUnit[2], QStringLiteral("µm"));
    EXPECT_EQ(LengthFak[2], 1);  // internal unit
    EXPECT_EQ(UnitName(utTemperature, 0), QStringLiteral("°C"));
    EXPECT_EQ(UnitFactor(utCompliance, 2), 1);  // names only
    EXPECT_EQ(UnitName(utCompliance, 3), QStringLiteral("m/N"));
    // An index outside the table gives the neutral factor 1 and an empty name, so a value passes
    // through unscaled and without a unit.
    EXPECT_EQ(UnitFactor(utLength, 99), 1);  // outside the table
    EXPECT_TRUE(UnitName(utLength, -1).isEmpty());
}

TEST(Units, SelectedQuantityGetsItsFactorAndUnit)
{
    // BasicUnits and stress are shared by the whole program. They are set back at the end so that
    // later tests do not inherit MPa, nm and %.
    BasicUnits = {};
    BasicUnits.iStress = 1;  // MPa
    BasicUnits.iLength = 3;  // nm
    BasicUnits.iStrain = 1;  // %
    struct Case {
        int sel;
        double fak;
        const char16_t* unit;
    };
    // The numbers do not run in blocks by quantity: 16 is a length between the stresses 13 and 17.
    // 0 and 26 lie just outside the results 1 to 25 and get factor 1 with an empty unit.
    const Case cases[] = {
        {1, 1000, u"MPa"}, {13, 1000, u"MPa"}, {17, 1000, u"MPa"}, {9, 1000, u"nm"}, {16, 1000, u"nm"},
        {18, 100, u"%"},   {24, 100, u"%"},    {25, 1e9, u"J/m³"},  // 1 GPa = 1 nJ/µm³ = 1e-9 J / 1e-18 m³ = 1e9 J/m³
        {0, 1, u""},       {26, 1, u""},
    };
    for (const Case& c : cases) {
        stress = std::uint8_t(c.sel);
        // Takes no arguments: the selection and the chosen units are read from the shared
        // variables, so both must be set before the call. The results land in UnitFak and
        // UnitString.
        SetUnitFakAndString();
        EXPECT_DOUBLE_EQ(UnitFak, c.fak) << c.sel;
        EXPECT_EQ(UnitString, QString::fromUtf16(c.unit)) << c.sel;
    }
    EXPECT_EQ(UnitFactor(utEdensity, 0), 1e9);  // result definitions of the energy density
    EXPECT_EQ(UnitName(utEdensity, 0), QStringLiteral("J/m³"));
    BasicUnits = {};
    stress = 0;
}

TEST(Units, ConeAngleHeldInDegreesIsShownInTheChosenUnit)
{
    // The angle table counts from radians (factor 1 for rad, 180/π for deg), but this angle is
    // stored in degrees. It needs its own factors, π/180 for rad and 1 for deg; the table's would
    // convert a second time.
    const double winkel = 60;                                           // stored, degrees
    EXPECT_DOUBLE_EQ(winkel * ConeAngleFak(1), 60);                     // "deg"
    EXPECT_NEAR(winkel * ConeAngleFak(0), std::numbers::pi / 3, 1e-9);  // "rad": 60° = π/3
    EXPECT_NEAR((std::numbers::pi / 3) / ConeAngleFak(0), 60, 1e-7);    // π/3 entered in rad stores 60°
}

TEST(Units, ImpactEnergyHeldInMillijouleIsShownInTheChosenUnit)
{
    // The energy table counts from nJ while Ui is held in mJ, and 1 mJ = 1e6 nJ. So the factor is
    // the table's times 1e6: for cal 2 · 1e6 · 2.3885e-10 = 4.777e-4, the same as 2e-3 J / 4.1868.
    const double Ui = 2;  // mJ
    struct Case {
        int index;
        double shown;
    };
    const Case cases[] = {{0, 2e-3}, {1, 2}, {2, 2e3}, {3, 2e6}, {4, 2e-3 / 4.1868}, {5, 2e-3}, {6, 2e6}};
    for (const Case& c : cases)
        EXPECT_NEAR(Ui * ImpactEnergyFak(c.index) / c.shown, 1, 2e-5) << EnergyUnit[c.index].toStdString();
}

TEST(Units, OtherConstantTables)
{
    EXPECT_EQ(SGeoShort[geSphere], QStringLiteral("Sphere on flat"));
    EXPECT_EQ(SGeoShort[gePCrack], QStringLiteral("Penny shaped crack"));
    EXPECT_EQ(SGeoShort[geCantilever], QStringLiteral("Cantilever"));
    EXPECT_EQ(SGeoShort[8], QStringLiteral(" "));
    EXPECT_EQ(LanguageString[1], QStringLiteral("Deutsch"));
    // Counts how many of the results 1 to 25 carry each unit code. The expected numbers 13 + 4 + 7
    // + 1 add up to 25, so code 2 is left without a result.
    int counts[5] = {};
    for (int s = 1; s <= 25; ++s) ++counts[UnitTyp[s]];
    EXPECT_EQ(counts[3], 13);  // stresses
    EXPECT_EQ(counts[1], 4);   // displacements
    EXPECT_EQ(counts[0], 7);   // strains
    EXPECT_EQ(counts[4], 1);   // energy density
    EXPECT_EQ(counts[2], 0);
}

TEST(Units, ResultSymbolsForCartesianAndCylindricalOutput)
{
    // The names are taken from the text resources, so these are put back to their defaults before
    // the names are compared.
    RessourceStringUnit::SetDefaultResourceStrings(false);
    SetStressNameAndSybol(koKart);
    // Entry 0 stays empty so that the index equals the result number. The symbol e_abs occurs
    // twice: 16 is the displacement, 24 the strain.
    const char* kart[26] = {"",   "XX", "YY", "ZZ",  "XY",   "XZ",  "YZ",    "U",     "V",
                            "W",  "S1", "S2", "S3",  "S_vM", "S_H", "Tmax",  "e_abs", "S_Tr",
                            "ex", "ey", "ez", "exy", "exz",  "eyz", "e_abs", "ED"};
    for (int s = 1; s <= 25; ++s) EXPECT_EQ(StressSymbol[s], QString::fromLatin1(kart[s])) << s;
    EXPECT_EQ(StressName[1], QStringLiteral("Stress XX"));
    EXPECT_EQ(StressName[25], QStringLiteral("Energy density"));

    SetStressNameAndSybol(koZyl);
    // Only the tensor components change, X to R and Y to F, as in XY to RF or exy to erf.
    // Displacements, principal stresses and the scalar results keep their symbols.
    const char* zyl[26] = {"",   "RR", "FF", "ZZ",  "RF",   "RZ",  "FZ",    "U",     "V",
                           "W",  "S1", "S2", "S3",  "S_vM", "S_H", "Tmax",  "e_abs", "S_Tr",
                           "er", "ef", "ez", "erf", "erz",  "efz", "e_abs", "ED"};
    for (int s = 1; s <= 25; ++s) EXPECT_EQ(StressSymbol[s], QString::fromLatin1(zyl[s])) << s;
    EXPECT_EQ(StressName[1], QStringLiteral("Stress XX"));  // names do not depend on the coordinates
}

TEST(Units, ResultNamesFollowTheLanguageAndAreCutToTwentyCharacters)
{
    RessourceStringUnit::SetDefaultResourceStrings(false);
    ASSERT_TRUE(RessourceStringUnit::SetResString(u"AllResults_vM", QStringLiteral("Vergleichsspannung nach")));  // 23
    ASSERT_TRUE(RessourceStringUnit::SetResString(u"AllResults_XX", QStringLiteral("Spannung XX mit 25 Zeich") +
                                                                        QStringLiteral("n")));  // 25
    // The new texts reach StressName through this call, which must therefore follow every change
    // of the resources or the language.
    SetStressNameAndSybol(koZyl);
    // 18 letters, a blank and the first letter of "nach" make 20.
    EXPECT_EQ(StressName[13], QStringLiteral("Vergleichsspannung n"));
    EXPECT_EQ(StressName[1], QStringLiteral("Spannung XX mit 25 Z"));
    EXPECT_EQ(StressName[1].size(), 20);
    RessourceStringUnit::SetResString(u"AllResults_ZZ", QStringLiteral("Spannung ZZ ≠"));  // outside 8-bit text
    SetStressNameAndSybol(koKart);
    // A character without a place in the 8-bit text becomes a question mark; it is not dropped, so
    // the length stays the same.
    EXPECT_EQ(StressName[3], QStringLiteral("Spannung ZZ ?"));
    // The resources are shared too; without this the German texts would stay in force for later
    // tests.
    RessourceStringUnit::SetDefaultResourceStrings(false);
}

TEST(Units, DecimalSeparatorsAreSwapped)
{
    // Replacement is by character, without regard to the meaning of the number: "1,234,5" turns
    // into "1.234.5", with both separators changed. Points already there stay.
    const std::pair<const char*, const char*> commas[] = {
        {"1,5", "1.5"}, {"1,234,5", "1.234.5"}, {"12.5", "12.5"}, {"", ""}, {",,", ".."}};
    for (auto [in, out] : commas) {
        QString s = QString::fromLatin1(in);
        ReplaceComma(s);
        EXPECT_EQ(s, QString::fromLatin1(out));
    }
    QString p = QStringLiteral("1.234.5e-3");
    ReplacePoint(p);
    EXPECT_EQ(p, QStringLiteral("1,234,5e-3"));
}

TEST(Units, WriteAccessTest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A missing file in a writable folder: true, and nothing is left behind.
    const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
    EXPECT_TRUE(FileWriteRightsCheck(fresh));
    EXPECT_FALSE(QFile::exists(fresh));

    // An existing file: true, and it is neither truncated nor removed.
    const QString existing = dir.filePath(QStringLiteral("old.xlsx"));
    {
        // The inner block destroys the QFile, which flushes and closes it. Otherwise the four
        // bytes might still be in its buffer when the size is checked.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }
    EXPECT_TRUE(FileWriteRightsCheck(existing));
    EXPECT_EQ(QFile(existing).size(), 4);

    // Another holder with an exclusive lock: false.
    const int fd = ::open(QFile::encodeName(existing).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so a second open of the same file
    // conflicts with it even within one process. No child process is needed for this case.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(FileWriteRightsCheck(existing));
    ::flock(fd, LOCK_UN);
    // The descriptor is still open here: an open file without a lock does not stand in the way of
    // writing.
    EXPECT_TRUE(FileWriteRightsCheck(existing));
    ::close(fd);

    // Another process holding a POSIX record lock on the file: false.
    int ready[2], release[2];
    // Two pipes keep the processes in step: through "ready" the child reports its lock, and
    // through "release" it is held until the parent has done its check.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // POSIX record locks belong to the process and never conflict with the process's own access,
    // so the holder has to be a second process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors. A normal return would let its
        // copy of QTemporaryDir delete the folder under the parent and would run the remaining
        // tests twice.
        const int cfd = ::open(QFile::encodeName(existing).constData(), O_RDWR);
        // The word struct is needed because a function is called flock as well. The braces zero
        // l_start and l_len; together with SEEK_SET a length of 0 locks the whole file.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // A failed assertion in the child would not reach the parent's test result, so the outcome
        // travels as one letter.
        char c = ::fcntl(cfd, F_SETLK, &fl) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to lock. Without this wait the check could run before the
    // lock exists and return true.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_FALSE(FileWriteRightsCheck(existing));
    (void)!::write(release[1], &c, 1);
    ::waitpid(child, nullptr, 0);
    for (int p : {ready[0], ready[1], release[0], release[1]}) ::close(p);
    // Valid only after waitpid: the lock ends with the child process, and before that the check
    // could still meet it.
    EXPECT_TRUE(FileWriteRightsCheck(existing));

    // A missing folder: false.
    EXPECT_FALSE(FileWriteRightsCheck(dir.filePath(QStringLiteral("no/such/dir/x.xlsx"))));
    // An empty name is refused as well.
    EXPECT_FALSE(FileWriteRightsCheck(QString()));
}
