// Model state: start values, interface depths, layer memory, geometry code, impact energy, version.

#include "ModelDocument.h"
#include "Parameter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Parameter;

TEST(Parameter, InitParameterSetsTheStartValues)
{
    AppResultsFile.assign(5, TWideStringFileName{});  // more entries than the start value
    SetWideChars(AppResultsFile[0], QStringLiteral("Custom.RST"));
    SetWideChars(ProgramOwner, QStringLiteral("a much longer owner name than undefined"));
    ProgramLanguage = 3;
    ResultsLanguage = 1;
    LanguageConflictShown = true;
    PromptCalc = true;
    AppNo = 1;
    myCrit = 0.3;
    // Set up as a model the program had before (the start values' routine takes the model through
    // the document: its check would take these writes for writes outside an edit).
    ModelDocument::Instance().adoptUnannounced();

    Init_Parameter();

    ASSERT_EQ(AppResultsFile.size(), 2u);
    for (const auto& f : AppResultsFile) {
        EXPECT_EQ(WideCharsToString(f), QStringLiteral("Default"));
        EXPECT_TRUE(std::all_of(f.begin() + 7, f.end(), [](char16_t c) { return c == 0; }));
    }
    EXPECT_EQ(WideCharsToString(ProgramOwner), QStringLiteral("undefined"));
    EXPECT_TRUE(std::all_of(ProgramOwner.begin() + 9, ProgramOwner.end(), [](char16_t c) { return c == 0; }));
    EXPECT_EQ(ProgramLanguage, 0);
    EXPECT_EQ(ResultsLanguage, 0);
    EXPECT_FALSE(LanguageConflictShown);
    EXPECT_FALSE(PromptCalc);
    EXPECT_EQ(AppNo, 0);
    EXPECT_EQ(oldCompareFilterIndex, 0);
    EXPECT_EQ(Rmin, 1);
    EXPECT_EQ(Rmax, 30);
    EXPECT_EQ(Rsteps, 30);
    EXPECT_EQ(myCrit, 0);
    EXPECT_EQ(schnitt, XZ);
    EXPECT_EQ(geo, geSphere);
}

TEST(Parameter, InterfaceDepthsFollowTheThicknesses)
{
    struct Case {
        TGeometrie g;
        std::vector<double> dicken;  // [0] substrate
        double cantDicke;
        std::vector<double> hh;
    };
    const Case cases[] = {
        {geSphere, {1000}, 0, {1e12, 0}},                    // homogeneous half-space
        {geSphere, {1000, 2, 1}, 0, {1e12, 3, 1, 0}},        // coating 2 between 0 and 1, coating 1 between 1 and 3
        {geSphere, {1000, 1, 2, 3}, 0, {1e12, 6, 5, 3, 0}},  // three coatings
        {geCantilever, {50, 2, 1}, 50, {50, 3, 1, 0}},       // cantilever: bottom is its thickness
        {geCantilever, {40, 1, 1, 1, 1, 1, 1, 0.5}, 40, {40, 6.5, 5.5, 4.5, 3.5, 2.5, 1.5, 0.5, 0}},  // 7 coatings
    };
    for (const Case& c : cases) {
        geo = c.g;
        CantDicke = c.cantDicke;
        schichten = std::uint8_t(c.dicken.size() - 1);
        ResizeLayerArrays(schichten);
        EXPECT_EQ(Mat.size(), c.dicken.size());
        EXPECT_EQ(IntStress.size(), c.dicken.size());
        Dicken = c.dicken;
        CalcInterfaceDepths();
        EXPECT_EQ(hh, c.hh) << "layers " << int(schichten);
    }
    geo = geSphere;
}

TEST(Parameter, RemovedCoatingsComeBackWhenTheLayerCountGrows)
{
    LastMat.clear();
    Lastdi.clear();
    schichten = 3;
    ResizeLayerArrays(3);
    for (int k = 0; k <= 3; ++k) {
        SetWideChars(Mat[k].Material, QStringLiteral("M%1").arg(k));
        Mat[k].E = 100 + k;
        Dicken[k] = k + 0.5;
    }
    RememberLayers();

    schichten = 1;  // drop coatings 2 and 3
    ResizeLayerArrays(1);
    EXPECT_EQ(Mat.size(), 2u);
    EXPECT_EQ(LastMat.size(), 4u);  // the memory never shrinks
    EXPECT_EQ(Lastdi.size(), 4u);

    schichten = 3;
    ResizeLayerArrays(3);
    EXPECT_EQ(Mat[3].E, 0);  // new entries start zero
    for (int k = 2; k <= 3; ++k) EXPECT_TRUE(RestoreLayer(k));
    EXPECT_EQ(WideCharsToString(Mat[3].Material), QStringLiteral("M3"));
    EXPECT_EQ(Mat[2].E, 102);
    EXPECT_EQ(Dicken[3], 3.5);

    // Nothing kept for a position never filled: no restore.
    ResizeLayerArrays(4);
    EXPECT_FALSE(RestoreLayer(4));
    EXPECT_FALSE(RestoreLayer(9));
}

TEST(Parameter, GeometrySetsTheIndenterCode)
{
    const std::pair<TGeometrie, int> cases[] = {{geSphere, 1}, {gePunch, 2}, {geCone, 3}, {gePoint, 4}, {gePCrack, 1}};
    for (auto [g, code] : cases) {
        SetGeometry(g);
        EXPECT_EQ(geo, g);
        EXPECT_EQ(spitze, code);
    }
    SetGeometry(gePunch);
    SetGeometry(geCantilever);  // runs no field solver: the code stays
    EXPECT_EQ(geo, geCantilever);
    EXPECT_EQ(spitze, 2);
    SetGeometry(geSphere);
}

TEST(Parameter, ImpactEnergyIsHalfMassTimesSpeedSquared)
{
    // 1 g at 2 m/s: ½·1e-3 kg·(2 m/s)² = 2e-3 J = 2 mJ.
    Paramtyp p;
    p.m = 1;
    p.v = 2;
    UpdateImpactEnergy(p);
    EXPECT_DOUBLE_EQ(p.Ui, 2);
}

TEST(Parameter, FileVersionFormats)
{
    struct Case {
        int major, minor, rev, build;
        bool asNumber, withBuild;
        const char* text;
    };
    const Case cases[] = {
        {5, 0, 2, 0, false, false, "5.0.2"},      {5, 0, 2, 0, false, true, "5.0.2.0"},
        {5, 0, 2, 0, true, false, "5002"},        {5, 0, 2, 0, true, true, "50020"},
        {5, 0, 12, 0, true, false, "5012"},       {5, 1, 2, 0, true, false, "5102"},
        {12, 3, 45, 6, false, true, "12.3.45.6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFileVersion(c.major, c.minor, c.rev, c.build, c.asNumber, c.withBuild),
                  QString::fromLatin1(c.text));

    SetProgramVersion();
    const QString v =
        QStringLiteral("%1.%2.%3").arg(TENSORIA_VERSION_MAJOR).arg(TENSORIA_VERSION_MINOR).arg(TENSORIA_VERSION_PATCH);
    EXPECT_EQ(ProgramVersion, QStringLiteral("Version ") + v);
    EXPECT_EQ(IntVersion, TENSORIA_VERSION_MAJOR * 1000 + TENSORIA_VERSION_MINOR * 100 + TENSORIA_VERSION_PATCH);
    EXPECT_EQ(GetFileVersion(), v);
}

TEST(Parameter, FileVersionOfAFileWithoutVersionIsEmpty)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no version here");
    f.close();
    EXPECT_TRUE(GetFileVersion(plain, false, false).isEmpty());
    EXPECT_TRUE(GetFileVersion(dir.filePath(QStringLiteral("missing.exe")), true, true).isEmpty());
    EXPECT_EQ(GetFileVersion(QStringLiteral("/proc/self/exe"), false, false), GetFileVersion());
}

TEST(Parameter, FileNumberFormatIsFixed)
{
    SetFormatSettings();
    EXPECT_EQ(DefaultFormat.DecimalSeparator, u'.');
    EXPECT_EQ(DefaultFormat.ThousandSeparator, u',');
    EXPECT_EQ(DefaultFormat.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(DefaultFormat.LongTimeFormat, QStringLiteral("HH:mm:ss"));
    EXPECT_FALSE(LocalFormat.DecimalSeparator.isNull());
}

// The model names are views of one model value: a copy taken before a change keeps the old
// state, and assigning a value back restores every name at once.
TEST(Parameter, ModelNamesReferToTheCurrentModelValue)
{
    using namespace Parameter;
    Model saved = CurrentModel();
    Par.Fn = 123.5;
    ResizeLayerArrays(2);
    Dicken[2] = 0.75;
    EXPECT_EQ(CurrentModel().Par.Fn, 123.5);
    EXPECT_EQ(CurrentModel().Dicken[2], 0.75);

    Model snapshot = CurrentModel();
    Par.Fn = 1;
    EXPECT_EQ(snapshot.Par.Fn, 123.5);

    CurrentModel() = saved;
    EXPECT_EQ(Par.Fn, saved.Par.Fn);
    EXPECT_EQ(Dicken.size(), saved.Dicken.size());
}
