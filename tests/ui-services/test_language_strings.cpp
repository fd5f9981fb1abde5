// The language list and the message strings of a language, from language databases made by SQL.

#include "Language_ResString_LoadStrings.h"
#include "db_test_support.h"

namespace {

namespace R = RessourceStringUnit;

class LanguageStrings : public DatabaseFolderTest {
protected:
    // Languages and the two General_von rows are inserted out of id order, so a reader that relies
    // on the order of insertion gives wrong results. extra is appended after the last statement
    // and has to be complete SQL itself.
    void MakeLanguageDb(const QString& extra = {})
    {
        MakeDatabase(
            QStringLiteral("LanguageDB_5002.sqlite"),
            QStringLiteral("CREATE TABLE L_Languages (L_ID INTEGER, L_ColName TEXT, L_ShownName TEXT);"
                           "INSERT INTO L_Languages VALUES (20, 'LT_FR', 'Français'), (1, 'LT_EN', 'English'),"
                           "  (10, 'LT_DE', 'Deutsch');"
                           "CREATE TABLE LT_ResStringTransTrans (LT_ID INTEGER, Name TEXT, LT_DE TEXT, LT_EN TEXT);"
                           "INSERT INTO LT_ResStringTransTrans VALUES"
                           " (1, 'General_Error', 'Fehler', 'Error (db)'),"
                           " (2, 'general_information', 'Information (klein)', 'x'),"
                           " (3, 'General_File ', 'Datei mit Blank', 'x'),"
                           " (4, 'General_Table', NULL, 'Table (db)'),"
                           " (5, 'General_SaveChanges', '', 'x'),"
                           " (6, 'Unknown_Name', 'egal', 'x'),"
                           " (8, 'General_von', ' von ', ' of '),"
                           " (7, 'General_von', 'wird überschrieben', 'x');") +
                extra);
    }
};

TEST_F(LanguageStrings, EnglishNeverOpensTheDatabase)
{
    // Starting at 3 makes the change to 0 visible.
    Parameter::ProgramLanguage = 3;
    EXPECT_TRUE(R::LoadResourceStringsFromDB(0));
    EXPECT_EQ(Parameter::ProgramLanguage, 0);
    EXPECT_FALSE(module->ADOConnection_LanguageDB.Connected());
    // There is no language database in the folder, so an attempt to connect would have left -999
    // here.
    EXPECT_EQ(module->ADOConnection_LanguageDB.Tag, 0);
}

TEST_F(LanguageStrings, LanguageListInIdOrder)
{
    MakeLanguageDb();
    // The order follows L_ID (1, 10, 20), not the insertion (20, 1, 10). The place in this list is
    // the language number: 0 English, 1 German, 2 French. Each entry ends with a line break, the
    // last one too; true gives shown names and false column names.
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(true), QStringLiteral("English\r\nDeutsch\r\nFrançais\r\n"));
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(false), QStringLiteral("LT_EN\r\nLT_DE\r\nLT_FR\r\n"));
}

TEST_F(LanguageStrings, RowsMatchExactNamesOnly)
{
    MakeLanguageDb();
    Parameter::ProgramLanguage = 1;
    // Number 1 is the second language by L_ID, so the texts come from column LT_DE.
    ASSERT_TRUE(R::LoadResourceStringsFromDB(1));
    EXPECT_EQ(Parameter::ProgramLanguage, 1);
    EXPECT_EQ(R::General_Error, QStringLiteral("Fehler"));
    EXPECT_EQ(R::General_Information, QStringLiteral("Information"));  // name differs in case
    EXPECT_EQ(R::General_File, QStringLiteral("File "));               // trailing blank in the name
    EXPECT_EQ(R::General_Table, QString());                            // NULL cell empties
    EXPECT_EQ(R::General_SaveChanges, QString());                      // empty cell empties
    // Row 7 is inserted after row 8 but sorts before it, so ' von ' from row 8 is applied last.
    EXPECT_EQ(R::General_von, QStringLiteral(" von "));                // the last row of a name wins (LT_ID order)
    EXPECT_EQ(R::General_NotFound, QStringLiteral("not found!"));      // no row: English
    // Back to English: nothing of German survives.
    ASSERT_TRUE(R::LoadResourceStringsFromDB(0));
    EXPECT_EQ(R::General_Error, QStringLiteral("Error"));
    EXPECT_EQ(R::General_Table, QStringLiteral("Table"));
}

TEST_F(LanguageStrings, IndexBeyondTheListReadsTheEnglishColumn)
{
    MakeLanguageDb();
    Parameter::ProgramLanguage = 7;
    // The list has three languages, so 7 has no column of its own. The "(db)" in the texts below
    // tells the database column from the built-in English words, and the number is kept rather
    // than set to 0.
    EXPECT_TRUE(R::LoadResourceStringsFromDB(7));
    EXPECT_EQ(Parameter::ProgramLanguage, 7);
    EXPECT_EQ(R::General_Error, QStringLiteral("Error (db)"));
    EXPECT_EQ(R::General_Table, QStringLiteral("Table (db)"));
}

TEST_F(LanguageStrings, MissingDamagedOrIncompleteDatabaseGivesEnglishAndFalse)
{
    // Expects a failed load to undo whatever was there: the number goes from 2 to 0 and the
    // "stale" text becomes the built-in one. Both are set before each load, so an earlier round
    // cannot make a later one pass.
    const auto expectEnglish = [](const char* what) {
        SCOPED_TRACE(what);
        Parameter::ProgramLanguage = 2;
        R::General_Error = QStringLiteral("stale");
        EXPECT_FALSE(R::LoadResourceStringsFromDB(2));
        EXPECT_EQ(Parameter::ProgramLanguage, 0);
        EXPECT_EQ(R::General_Error, QStringLiteral("Error"));
    };
    expectEnglish("no database");
    // Without a database the list is the single entry with no line break after it, unlike a list
    // read from the tables.
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(true), QStringLiteral("English"));
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(false), QStringLiteral("LT_EN"));

    const QString file = Path(QStringLiteral("LanguageDB_5002.sqlite"));
    // Each script gives a readable database that lacks one thing. In the third, LT_FR is listed as
    // a language but has no column, and number 2 asks for just that one. In the last everything is
    // declared, yet a message table without rows also counts as a failure.
    const struct {
        const char* what;
        QString script;
    } incomplete[] = {
        {"no language table", QStringLiteral("CREATE TABLE LT_ResStringTransTrans (LT_ID, Name, LT_EN, LT_DE)")},
        {"no message table",
         QStringLiteral("CREATE TABLE L_Languages (L_ID, L_ColName, L_ShownName);"
                        "INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch'),"
                        " (3, 'LT_FR', 'Français')")},
        {"column missing",
         QStringLiteral("CREATE TABLE L_Languages (L_ID, L_ColName, L_ShownName);"
                        "INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch'),"
                        " (3, 'LT_FR', 'Français');"
                        "CREATE TABLE LT_ResStringTransTrans (LT_ID, Name, LT_EN, LT_DE);"
                        "INSERT INTO LT_ResStringTransTrans VALUES (1, 'General_Error', 'E', 'F')")},
        {"no rows", QStringLiteral("CREATE TABLE L_Languages (L_ID, L_ColName, L_ShownName);"
                                   "INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch'),"
                                   " (3, 'LT_FR', 'Français');"
                                   "CREATE TABLE LT_ResStringTransTrans (LT_ID, Name, LT_EN, LT_DE, LT_FR)")},
    };
    for (const auto& c : incomplete) {
        // The old file has to go first, or CREATE TABLE would meet the tables of the round before.
        QFile::remove(file);
        MakeDatabase(QStringLiteral("LanguageDB_5002.sqlite"), c.script);
        // The previous module has already tried its language file and may be connected or marked,
        // so each round needs a new one. The assignment destroys the old module, and the load
        // functions take no module as argument, so the new one must be made current before they
        // are called.
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        expectEnglish(c.what);
    }
    // A damaged file: English, and the file is not written.
    QFile::remove(file);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 16 keeps the NUL that ends SQLite's file signature. The signature is
        // therefore right and all 5000 bytes after it are wrong.
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, '\x7f'));
    }
    const QByteArray before = Hash(file);
    module = std::make_unique<TDataModuleX>();
    TDataModuleX::MakeCurrent(module.get());
    expectEnglish("damaged");
    // The list is asked for after the load has failed in the same module, and it still falls back
    // to the single English entry.
    EXPECT_EQ(R::LoadAvailableLanguagesFromDB(true), QStringLiteral("English"));
    EXPECT_EQ(Hash(file), before);
}

}  // namespace
