// Message strings: table, English defaults, lookup by name for translations.

#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QSet>

#include <gtest/gtest.h>

namespace R = RessourceStringUnit;

TEST(Messages, TableCoversEveryVariableOnceInDeclarationOrder)
{
    const auto table = R::ResStringTable();
    ASSERT_EQ(int(table.size()), R::ResStringVariablesNumber);
    EXPECT_EQ(R::ResStringVariablesNumber, 454);  // the names of the language database, five of the tools,
                                                  // the name limit, the fit window's refused extrapolation
                                                  // and factor, the two of a database's conversion,
                                                  // the refused coatings under a cone or point force,
                                                  // fifteen texts the windows write themselves, the two of
                                                  // Help, 22 kinds of file of the file dialogs, the six
                                                  // geometries of a table's type cell and the comparison
                                                  // charts' name

    QSet<QString> names;
    QSet<const QString*> variables;
    for (const auto& e : table) {
        names.insert(QString::fromLatin1(e.name));
        variables.insert(e.variable);
        EXPECT_NE(e.defaultText[0], u'\0') << e.name;  // no default is empty
    }
    EXPECT_EQ(names.size(), R::ResStringVariablesNumber);
    EXPECT_EQ(variables.size(), R::ResStringVariablesNumber);

    // Declaration order: first, last and a few group boundaries.
    EXPECT_STREQ(table.front().name, "AllResults_Type");
    EXPECT_STREQ(table[1].name, "AllResults_X");
    EXPECT_STREQ(table.back().name, "Main_Chart");
    EXPECT_EQ(table.front().variable, &R::AllResults_Type);
    EXPECT_EQ(table.back().variable, &R::Main_Chart);
    for (const char* spelled : {"MaxtrixCol_FileContains", "MaxtrixCol_Graphs", "Summay_XYNoAgree",
                                "Summry_DifferentStyle", "ApplicationMode2", "Arrangement1ps"})
        EXPECT_NE(R::FindResString(QString::fromLatin1(spelled)), nullptr) << spelled;
}

TEST(Messages, EnglishDefaultsAreKeptExactly)
{
    R::SetDefaultResourceStrings(false);
    EXPECT_EQ(R::General_ErrorReading, QStringLiteral("Error reading "));
    EXPECT_EQ(R::GraphWindow_normalized, QStringLiteral("  (normalized)"));
    EXPECT_EQ(R::General_OverwriteFile, QStringLiteral("Overwrite  %s"));
    EXPECT_EQ(R::Profile_Fnor, QStringLiteral("Normal force:  "));
    EXPECT_EQ(R::AllResults_Es_D, QString::fromUtf16(u"Young\u00B4s modulus"));
    EXPECT_EQ(R::AllResults_nys, QString::fromUtf16(u"Poisson\u00B4s ratio"));
    EXPECT_EQ(R::General_Error, QStringLiteral("Error"));
    EXPECT_EQ(R::Main_MainDB, QStringLiteral("Materials database not available!"));
    EXPECT_EQ(R::Arrangement3p, R::General_undefined);
    EXPECT_EQ(R::General_Force, R::AllResults_F);
    for (const auto& e : R::ResStringTable()) EXPECT_FALSE(e.variable->contains(u'\n')) << e.name;
}

// A file dialog names the kinds of file in the language in force; the patterns stay.
TEST(Messages, FileKindsOfADialogFilterFollowTheLanguage)
{
    R::SetDefaultResourceStrings(false);
    const QString filter = QStringLiteral(
        "ASCII matrix with header(*.TXT)|*.TXT|EXCEL File (*.XLSX)|*.xlsx|Gwyddion SPIP ASCII (*.ASC)|*.ASC");
    EXPECT_EQ(R::ShownFilter(filter), filter);  // English as written, whatever the case of the description
    ASSERT_TRUE(R::SetResString(u"Filter_AsciiMatrixHeader", QStringLiteral("ASCII-Matrix mit Kopfzeile")));
    ASSERT_TRUE(R::SetResString(u"Filter_Excel", QStringLiteral("EXCEL-Datei")));
    ASSERT_TRUE(R::SetResString(u"Filter_AllFiles", QStringLiteral("Alle Dateien")));
    EXPECT_EQ(R::ShownFilter(filter), QStringLiteral("ASCII-Matrix mit Kopfzeile (*.TXT)|*.TXT|EXCEL-Datei (*.XLSX)|*.xlsx|"
                                                     "Gwyddion SPIP ASCII (*.ASC)|*.ASC"));
    // The filters of Qt's dialogs, joined by ";;".
    EXPECT_EQ(R::ShownFilter(QStringLiteral("Vandrix 5 data file (*.AVR);;All files (*.*)")),
              QStringLiteral("Vandrix 5 data file (*.AVR);;Alle Dateien (*.*)"));
    R::SetDefaultResourceStrings(false);
}

// A table's type cell names the geometry in the language in force: in English the short names
// by geometry number, in another language its texts.
TEST(Messages, GeometryNamesOfATypeCellFollowTheLanguage)
{
    R::SetDefaultResourceStrings(false);
    for (long geo = 0; geo < long(Parameter::SGeoShort.size()); ++geo)
        EXPECT_EQ(R::ShownGeoShort(geo), Parameter::SGeoShort[std::size_t(geo)]) << geo;
    EXPECT_EQ(R::ShownGeoShort(-1), QString());
    EXPECT_EQ(R::ShownGeoShort(9), QString());
    ASSERT_TRUE(R::SetResString(u"GeoShort_Point", QStringLiteral("Punktkraft")));
    EXPECT_EQ(R::ShownGeoShort(Parameter::gePoint), QStringLiteral("Punktkraft"));
    EXPECT_EQ(R::ShownGeoShort(Parameter::geSphere), QStringLiteral("Sphere on flat"));
    R::SetDefaultResourceStrings(false);
}

TEST(Messages, SetDefaultResetsTheLanguageOnlyWhenAsked)
{
    Parameter::ProgramLanguage = 2;
    R::General_Error = QStringLiteral("Fehler");
    R::SetDefaultResourceStrings(false);
    EXPECT_EQ(Parameter::ProgramLanguage, 2);
    EXPECT_EQ(R::General_Error, QStringLiteral("Error"));

    R::General_Error = QStringLiteral("Fehler");
    R::SetDefaultResourceStrings(true);
    EXPECT_EQ(Parameter::ProgramLanguage, 0);
    for (const auto& e : R::ResStringTable()) EXPECT_EQ(*e.variable, QString::fromUtf16(e.defaultText)) << e.name;
}

TEST(Messages, LookupByExactNameReplacesExactlyOneVariable)
{
    R::SetDefaultResourceStrings(false);
    ASSERT_TRUE(R::SetResString(u"General_Force", QStringLiteral("Kraft")));
    int changed = 0;
    for (const auto& e : R::ResStringTable()) changed += *e.variable != QString::fromUtf16(e.defaultText);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(R::General_Force, QStringLiteral("Kraft"));
    EXPECT_EQ(R::AllResults_F, QStringLiteral("Force"));  // same English text, own variable

    // Names are compared case-sensitively; unknown names change nothing.
    EXPECT_FALSE(R::SetResString(u"general_force", QStringLiteral("x")));
    EXPECT_FALSE(R::SetResString(u"General_Force ", QStringLiteral("x")));
    EXPECT_FALSE(R::SetResString(u"", QStringLiteral("x")));
    EXPECT_EQ(R::FindResString(u"NoSuch_Name"), nullptr);
    EXPECT_EQ(R::FindResString(u"Main_Warning1"), &R::Main_Warning1);
    R::SetDefaultResourceStrings(false);
}
