// The databases delivered beside the program: a row per message with English as built in and
// German for every shown text, and the materials database with the default materials.

#include "Language_ResString_LoadStrings.h"
#include "db_test_support.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace {

namespace R = RessourceStringUnit;

// The trailing slash belongs to the value, because file names are appended to it directly, as in
// Shipped + "Materials.sqlite" further down.
const QString Shipped = QStringLiteral(TENSORIA_DATABASE_DIR "/");

// Points the database path at the delivered folder, so tests on this fixture open the delivered
// files themselves. They should read and not write; a test that changes rows has to work on a
// copy, as the last DatabaseFolderTest case here does.
class ShippedDatabasesTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // The base class sets up first and the path is replaced afterwards, so that the delivered
        // folder is the value in force when a test body connects.
        DatabaseFolderTest::SetUp();
        Parameter::DatabasePath = Shipped;
    }
};

// Counts the spaces (U+0020, no tabs) at one end of s. The bound n < s.size() ends the count for
// empty and all-blank texts: " von " gives 1 at either end, three blanks give 3 at either end, and
// an empty text gives 0.
int Blanks(const QString& s, bool leading)
{
    int n = 0;
    if (leading)
        while (n < s.size() && s[n] == u' ') ++n;
    else
        while (n < s.size() && s[s.size() - 1 - n] == u' ') ++n;
    return n;
}

// Walks the message table of the database and the built-in table side by side, row i against entry
// i. The order by LT_ID therefore has to be the order of ResStringTable, not merely the same set
// of names.
TEST_F(ShippedDatabasesTest, LanguageDatabaseHoldsARowPerMessage)
{
    auto& c = module->ADOConnection_LanguageDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    EXPECT_EQ(module->LanguageDBWithVersNum, QStringLiteral("LanguageDB_5002.sqlite"));
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(true), QStringLiteral("English\r\nDeutsch\r\n"));
    TDBQuery q(&c);
    q.SQL = QStringLiteral("Select * From LT_ResStringTransTrans Order By LT_ID ASC");
    q.Open();
    // Fatal on a mismatch, because the loop below uses the row number as index into
    // ResStringTable.
    ASSERT_EQ(q.RecordCount(), R::ResStringVariablesNumber);
    // The loop reads columns 2 and 3 by position, so their names are pinned here first; swapped
    // columns would otherwise show up as a flood of text differences.
    EXPECT_EQ(q.FieldName(2), QStringLiteral("LT_EN"));
    EXPECT_EQ(q.FieldName(3), QStringLiteral("LT_DE"));
    int i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i) {
        const R::ResStringEntry& e = R::ResStringTable()[static_cast<std::size_t>(i)];
        const QString en = q.Field(2).toString(), de = q.Field(3).toString();
        // Stops at the first wrong name: after a missing or shifted row, each later comparison
        // would pair texts of different messages.
        ASSERT_EQ(q.Field(1).toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(en, QString::fromUtf16(e.defaultText)) << e.name;
        EXPECT_FALSE(de.trimmed().isEmpty()) << e.name;
        // Some texts carry their own spacing for being joined to others, such as General_von with
        // " von ". A translation that loses a blank at either end would run the words together.
        EXPECT_EQ(Blanks(de, true), Blanks(en, true)) << e.name;
        EXPECT_EQ(Blanks(de, false), Blanks(en, false)) << e.name;
        // The placeholders are replaced by text at run time, so a German text with fewer of them
        // would drop a value and one with more would show a bare %s.
        EXPECT_EQ(de.count(QStringLiteral("%s")), en.count(QStringLiteral("%s"))) << e.name;
    }
}

// Gathers the built-in names, then puts three sources through the same check: the built-in
// English, and the LT_EN and LT_DE columns of each table read below.
TEST_F(ShippedDatabasesTest, NoTextInAnyLanguageIsAMessageName)
{
    // A text that is a message's name (or spelled like one) would be shown to the user as a key.
    QSet<QString> names;
    for (const R::ResStringEntry& e : R::ResStringTable()) names.insert(QString::fromLatin1(e.name));
    // Letters, an underscore, then letters, digits or underscores, anchored at both ends.
    // AllResults_Type matches although it need not be in the name set; a text with a blank inside,
    // such as "Yield strength", does not.
    const QRegularExpression keyLike(QStringLiteral("^[A-Za-z]+_[A-Za-z0-9_]+$"));
    // Texts are trimmed before both checks, so that a key padded with blanks is still recognised.
    const auto check = [&](const QString& text, const QString& where) {
        EXPECT_FALSE(names.contains(text.trimmed())) << where.toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(keyLike.match(text.trimmed()).hasMatch()) << where.toStdString() << ": " << text.toStdString();
    };
    for (const R::ResStringEntry& e : R::ResStringTable())
        check(QString::fromUtf16(e.defaultText), QString::fromLatin1(e.name) + QStringLiteral(" (built in)"));

    auto& c = module->ADOConnection_LanguageDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    TDBQuery tables(&c);
    // sqlite_master is SQLite's own list of the schema. Apart from L_Languages, each table it
    // names must have the columns LT_EN and LT_DE, which are read by name below.
    tables.SQL = QStringLiteral("Select name From sqlite_master Where type = 'table' And name <> 'L_Languages'");
    tables.Open();
    QStringList tableNames;
    for (tables.First(); !tables.Eof(); tables.Next()) tableNames << tables.Field(0).toString();
    ASSERT_TRUE(tableNames.contains(QStringLiteral("LT_ResStringTransTrans")));
    ASSERT_GT(tableNames.size(), 1);  // the windows' tables as well
    int rows = 0;
    for (const QString& table : tableNames) {
        TDBQuery q(&c);
        // SQL takes no bound parameter for a table name, so it is joined into the statement; the
        // names come from the database's own schema.
        q.SQL = QStringLiteral("Select * From ") + table;
        q.Open();
        for (q.First(); !q.Eof(); q.Next(), ++rows) {
            const QString where = table + u' ' + q.Field(1).toString();
            check(q.FieldByName(QStringLiteral("LT_EN")).toString(), where + QStringLiteral(" (English)"));
            check(q.FieldByName(QStringLiteral("LT_DE")).toString(), where + QStringLiteral(" (German)"));
        }
    }
    // The message table alone accounts for ResStringVariablesNumber rows, so a larger total proves
    // that the other tables were not empty.
    EXPECT_GT(rows, R::ResStringVariablesNumber);
}

TEST_F(ShippedDatabasesTest, GermanLoadsAndEnglishComesBack)
{
    // Loading overwrites the R:: variables, while defaultText keeps the built-in English. That is
    // what lets the loop below compare the two.
    ASSERT_TRUE(R::LoadResourceStringsFromDB(1));
    EXPECT_EQ(R::General_Error, QStringLiteral("Fehler"));
    EXPECT_EQ(R::General_von, QStringLiteral(" von "));
    // Works on a copy, because QString::replace changes its object in place and would otherwise
    // alter the loaded message for later code.
    EXPECT_EQ(QString(R::General_OverwriteFile).replace(QStringLiteral("%s"), QStringLiteral("a.txt")),
              QStringLiteral("Überschreiben  a.txt"));
    // Every text differs from English in German but for words German spells alike and symbols.
    const QSet<QString> alike{QStringLiteral("Radius"),     QStringLiteral("norm."),       QStringLiteral("Ra"),
                              QStringLiteral("Rq"),         QStringLiteral("Rt"),          QStringLiteral("Rp"),
                              QStringLiteral("Rv"),         QStringLiteral("Normal"),      QStringLiteral("Lateral"),
                              QStringLiteral("Exponent"),   QStringLiteral("Signal"),      QStringLiteral("Status"),
                              QStringLiteral("Info"),       QStringLiteral("Minimum"),     QStringLiteral("Maximum"),
                              QStringLiteral("Position: "), QStringLiteral("Amplitude"),   QStringLiteral("Rate"),
                              QStringLiteral("transversal"), QStringLiteral("longitudinal"), QStringLiteral("Rayleigh"),
                              QStringLiteral("Sigma"),      QStringLiteral("Min"),         QStringLiteral("Max"),
                              QStringLiteral("Cantilever")};
    // The check runs one way: a text equal to its English must be in the list, but a listed word
    // may well differ, so an outdated entry in the list does not fail.
    for (const R::ResStringEntry& e : R::ResStringTable()) {
        if (*e.variable == QString::fromUtf16(e.defaultText)) {
            EXPECT_TRUE(alike.contains(*e.variable)) << e.name << ": " << e.variable->toStdString();
        }
    }
    ASSERT_TRUE(R::LoadResourceStringsFromDB(2));  // beyond the list: the English column
    EXPECT_EQ(R::General_Error, QStringLiteral("Error"));
}

TEST_F(ShippedDatabasesTest, QtsOwnTextsFollowTheLanguage)
{
    // Qt's standard buttons and dialogs take their texts from Qt's translations (qt6-translations-l10n).
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Installed translators need an application object, and there may be just one per process, so
    // it is made here if none exists. Qt keeps references to argc and argv for the lifetime of
    // that object, hence the static variables above.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    // QCoreApplication::translate returns the source text itself when no installed translator
    // knows it, so getting "&Yes" back means that no German translation is active.
    const auto qt = [](const char* context, const char* text) { return QCoreApplication::translate(context, text); };
    ASSERT_TRUE(R::LoadResourceStringsFromDB(1));
    EXPECT_EQ(qt("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(qt("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
    ASSERT_TRUE(R::LoadResourceStringsFromDB(1));  // loaded again: one translation, still German
    EXPECT_EQ(qt("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
    for (std::uint8_t english : {0, 2}) {  // built-in English, and the English column beyond the list
        // German is loaded before each English variant, so that there is a translation to be
        // removed; without this the second round would start from English and prove nothing.
        ASSERT_TRUE(R::LoadResourceStringsFromDB(1));
        ASSERT_TRUE(R::LoadResourceStringsFromDB(english));
        EXPECT_EQ(qt("QPlatformTheme", "&Yes"), QStringLiteral("&Yes")) << int(english);
    }
    // A language that cannot be loaded leaves Qt's English too.
    ASSERT_TRUE(R::LoadResourceStringsFromDB(1));
    // The path is changed before the new module is made, and the module is replaced because the
    // old one may still hold a connection to the delivered database. MakeCurrent comes after the
    // assignment, which destroys the old module, so that the new one is registered.
    Parameter::DatabasePath = dir.path() + u'/';  // an empty folder: no language database
    module = std::make_unique<TDataModuleX>();
    TDataModuleX::MakeCurrent(module.get());
    EXPECT_FALSE(R::LoadResourceStringsFromDB(1));
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Pins the schema first, then the values. The lists are compared as whole strings with a comma at
// both ends, so an added, missing, renamed or reordered table or column fails.
TEST_F(ShippedDatabasesTest, DefaultMaterialsAreThoseOfANewProject)
{
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",Materials,Referencesdb,SingleCrystals,"));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Materials")),
              QStringLiteral(",ID,Material,E_Modulus,Poisson,Density,Yield_strength,Tensile_strength,KIC,Fatigue,"
                             "Thermal_expansion,Surface_En,remarks,selection,costs,Ref_E_Modulus,Ref_Poisson,"
                             "Ref_Density,Ref_Yield,Ref_Tensile,Ref_KIC,Ref_Fatigue,Ref_Thermal,Ref_Surface_En,"));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Referencesdb")),
              QStringLiteral(",ID,Title,Author,Journal,PubYear,Volume,PagesFromTo,Comments,"));
    QString crystalColumns = QStringLiteral(",ID,Material,Class,Density,");
    // The number is padded with zeros to two digits, which gives ElaConst01, ElaConst02 and so on
    // up to ElaConst21.
    for (int n = 1; n <= 21; ++n) crystalColumns += QStringLiteral("ElaConst%1,").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("SingleCrystals")),
              crystalColumns + QStringLiteral("Reference,"));

    // The indenter and the four sample materials of a new project (E GPa, ν, ρ g/cm³, Y and T GPa).
    const struct {
        const char* name;
        double E, n, rho, Y, T;
    } defaults[] = {
        {"Diamond", 1140, 0.07, 3.51, 50, 20}, {"Steel", 200, 0.3, 7.8, 2, 2}, {"TiN", 400, 0.25, 3.5, 12, 6},
        {"CrN", 300, 0.25, 2.8, 9, 4},         {"AlN", 380, 0.25, 3.0, 10, 5},
    };
    TDBQuery q(&c);
    for (const auto& d : defaults) {
        int rows = 0;
        module->ExecuteSQL(
            q, QStringLiteral("select * from Materials where Material = '%1'").arg(QLatin1String(d.name)), rows);
        // Exactly one row: none means the default is missing, and two would leave open which
        // values are taken. Fatal, since the fields are read from that row.
        ASSERT_EQ(q.RecordCount(), 1) << d.name;
        // Compared for exact equality, so the database must hold the very number of the list;
        // 0.2999 in place of 0.3 fails.
        EXPECT_EQ(q.FieldByName(QStringLiteral("E_Modulus")).toDouble(), d.E) << d.name;
        EXPECT_EQ(q.FieldByName(QStringLiteral("Poisson")).toDouble(), d.n) << d.name;
        EXPECT_EQ(q.FieldByName(QStringLiteral("Density")).toDouble(), d.rho) << d.name;
        // Strengths are stored in MPa; the transfer divides by 1000.
        EXPECT_EQ(q.FieldByName(QStringLiteral("Yield_strength")).toDouble() / 1000, d.Y) << d.name;
        // Steel, with T = 2 GPa, must be stored as 2000.
        EXPECT_EQ(q.FieldByName(QStringLiteral("Tensile_strength")).toDouble() / 1000, d.T) << d.name;
    }
}

// Each statement counts citations that lead nowhere, for Ref_E_Modulus, Ref_Poisson and the
// crystals' Reference. Zero and NULL do not pass the > 0 condition and so count as not cited.
TEST_F(ShippedDatabasesTest, EveryCitedReferenceExists)
{
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    // Uses the module's own connection. The copper query calls lcase, which SQLite does not have
    // built in, so it runs only where the connection provides that function.
    QSqlQuery q(c.Database());
    for (const char* sql : {"select count(*) from Materials m where Ref_E_Modulus > 0 and not exists "
                            "(select 1 from Referencesdb r where r.ID = m.Ref_E_Modulus)",
                            "select count(*) from Materials m where Ref_Poisson > 0 and not exists "
                            "(select 1 from Referencesdb r where r.ID = m.Ref_Poisson)",
                            "select count(*) from SingleCrystals s where Reference > 0 and not exists "
                            "(select 1 from Referencesdb r where r.ID = s.Reference)"}) {
        // A QSqlQuery stands before its first row after exec, so next() has to succeed before
        // value(0) can be read.
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql)) && q.next()) << sql;
        EXPECT_EQ(q.value(0).toInt(), 0) << sql;
    }
    // Copper: the Voigt bulk and shear moduli of its constants, K = (C11 + 2 C12)/3 and
    // G = (C11 - C12 + 3 C44)/5, are the averaging window's reference values 137.067 and 54.640 GPa.
    ASSERT_TRUE(q.exec(QStringLiteral("select ElaConst01, ElaConst02, ElaConst03, Density, Class from SingleCrystals "
                                      "where lcase(Material) = 'copper'")) &&
                q.next());
    // For a cubic crystal the first three columns hold C11, C12 and C44. With 168.4, 121.4 and
    // 75.4, K = 411.2 / 3 = 137.0667 and G = 273.2 / 5 = 54.64; the tolerance of 5e-4 covers the
    // rounding of K to three decimals.
    const double c11 = q.value(0).toDouble(), c12 = q.value(1).toDouble(), c44 = q.value(2).toDouble();
    EXPECT_NEAR((c11 + 2 * c12) / 3, 137.067, 5e-4);
    EXPECT_NEAR((c11 - c12 + 3 * c44) / 5, 54.640, 5e-4);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 8.96);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Cubic"));
}

// Inserts and deletes rows, so it uses the base fixture and a copy in the test's own folder,
// leaving the delivered file as it is.
TEST_F(DatabaseFolderTest, DatabaseWindowsSqlRunsOnTheDeliveredMaterials)
{
    ASSERT_TRUE(QFile::copy(Shipped + QStringLiteral("Materials.sqlite"), Path(QStringLiteral("Materials.sqlite"))));
    // QFile::copy carries the permissions of the source over to the copy; a read-only delivered
    // file would make the inserts fail.
    QFile(Path(QStringLiteral("Materials.sqlite"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    const struct {
        const char* table;
        const char* insert;
    } windows[] = {
        {"Referencesdb", "insert into Referencesdb (Title) values ('undefined')"},
        {"Materials", "insert into Materials (material, selection) values ('undefined', true)"},
        {"SingleCrystals", "insert into SingleCrystals (Material) values ('undefined')"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.table);
        TDBQuery master(&c);
        int rows = 0;
        module->ExecuteSQL(master, QStringLiteral("select * from %1 order by ID asc").arg(QLatin1String(w.table)),
                           rows);
        const int before = master.RecordCount();
        // The insert goes through the query object that holds the select. Afterwards that object
        // must show the select's rows again, with the new one included, and rows must give the
        // number inserted.
        module->ExecuteSQL(master, QString::fromLatin1(w.insert), rows);
        EXPECT_EQ(rows, 1);
        ASSERT_EQ(master.RecordCount(), before + 1);
        master.Last();  // ordered by the key, the new record comes last
        // The field names are given in lower case although the columns are Title and Material, so
        // the lookup must ignore case.
        const bool references = QLatin1String(w.table) == QLatin1String("Referencesdb");
        EXPECT_EQ(master.FieldByName(references ? QStringLiteral("title") : QStringLiteral("material")).toString(),
                  QStringLiteral("undefined"));
        // master still stands on the new record here. The count must fall back to its old value,
        // so the copy keeps no test rows.
        EXPECT_TRUE(module->DeleteRecord(1, master, QString::fromLatin1(w.table), false));
        EXPECT_EQ(master.RecordCount(), before);
    }
    // The quick find of the materials window: word, range and order.
    TDBQuery q(&c);
    int rows = 0;
    // The pattern wants names ending in n, in either case, and BETWEEN includes both limits. AlN
    // (380) and TiN (400) pass, while CrN fits the pattern but has 300. The count of 2 also says
    // that no other delivered material fits.
    module->ExecuteSQL(q,
                       QStringLiteral("select * from Materials where lcase(Material) like '%n' and "
                                      "E_Modulus between 370 and 400 order by Material asc"),
                       rows);
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Material")).toString(), QStringLiteral("AlN"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Material")).toString(), QStringLiteral("TiN"));
}

TEST(ShippedSources, GermanTextsNameExistingMessages)
{
    QList<QPair<QString, QString>> german;
    QString error;
    ASSERT_TRUE(ShippedDatabases::ReadQuotedPairs(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_messages_de.txt"),
                                                  german, error))
        << error.toStdString();
    // A misspelt or outdated key in the German source finds no message and is reported by name.
    for (const auto& p : german) EXPECT_NE(R::FindResString(p.first), nullptr) << p.first.toStdString();
    // A shown message without German text stops the build.
    german.removeFirst();
    const QString out = QDir::tempPath() + QStringLiteral("/tensoria_incomplete_language.sqlite");
    // The first pair of the source, for AllResults_Type, has just been dropped. The build must
    // refuse, name that message in the error and leave no output file behind.
    EXPECT_FALSE(ShippedDatabases::BuildLanguageDatabase(out, german, {}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("AllResults_Type")));
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ShippedSources, SqlScriptsSplitOutsideQuotesAndComments)
{
    // Four semicolons must not split: those in the two comments, the one inside the quoted text,
    // where '' is an escaped quote and does not end the string, and none may arise from the blanks
    // at the end. Two statements remain, without their closing semicolons.
    const QStringList s = ShippedDatabases::SplitSqlStatements(
        QStringLiteral("-- a; comment\nCREATE TABLE a (x);\nINSERT INTO a VALUES ('it''s; fine'); -- tail;\n  "));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO a VALUES ('it''s; fine')"));
}

}  // namespace
