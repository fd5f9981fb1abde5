// The settings ini, the data and database folders, and the program's writable place.

#include "files_test_util.h"

#include "IniFile.h"

using namespace Parameter;
using namespace ConfigFilesUnit;
using filestest::FilesTest;
using filestest::ReadAll;
using filestest::WriteAll;

namespace {

// IniPath follows ProgramPath at the moment of the call, not DatabasePath, so it still names the
// program's own ini after a test has chosen another database folder. WriteIni replaces the whole
// file and returns void because ASSERT_TRUE requires it.
class SettingsIniTest : public FilesTest {
protected:
    QString IniPath() const { return ProgramPath + "Database/Tensoria.ini"; }
    void WriteIni(const QByteArray& bytes) { ASSERT_TRUE(WriteAll(IniPath(), bytes)); }
};

}  // namespace

TEST_F(SettingsIniTest, DefaultsWithoutAFile)
{
    // Removed so that its existence further down proves that reading the settings creates it. The
    // two values set next are nonzero for the same reason: they must be reset, not just left
    // alone.
    QDir(DataPath).removeRecursively();
    ProgramLanguage = 3;
    StartParamType = 1;
    ASSERT_TRUE(ReadParamsFromIniFile());
    EXPECT_EQ(ProgramLanguage, 0);
    EXPECT_EQ(WideCharsToString(ProgramOwner), "User");
    EXPECT_EQ(StartParamType, 0);
    EXPECT_EQ(DataPath, ProgramPath + "Data/");
    EXPECT_TRUE(QDir(DataPath).exists());
    EXPECT_EQ(oldDataPath, DataPath);
    EXPECT_EQ(DatabasePath, ProgramPath + "Database/");
}

TEST_F(SettingsIniTest, ValuesAndTheirLimits)
{
    const QString other = path("elsewhere");
    QDir().mkpath(other);
    struct Case {
        const char* what;
        // Pasted between two section headings, so a text that is not empty has to end with a line
        // break; otherwise the next heading would become part of its last value.
        QByteArray settings;
        QByteArray datapath;
        int language, start;
        QString owner, data;
    };
    const QString d = ProgramPath + "Data/";
    const QString longOwner(300, u'o');
    // Numbers out of range fall back to 0 and are not moved to the nearest limit: language 300 and
    // start type 2 both give 0. A data folder that is blank, empty or does not exist gives the
    // program's Data folder, a relative one is resolved against the program folder, and a missing
    // closing slash is added. An owner of 300 characters is cut to 255.
    const Case cases[] = {
        {"plain", "ProgramLanguage=1\r\nOwner=Lab 1\r\nStartParamType=1\r\n", other.toUtf8(), 1, 1, "Lab 1",
         other + "/"},
        {"negative language", "ProgramLanguage=-2\r\nStartParamType=-1\r\n", " ", 0, 0, "User", d},
        {"too large", "ProgramLanguage=300\r\nStartParamType=2\r\n", "", 0, 0, "User", d},
        {"not numbers", "ProgramLanguage=de\r\nStartParamType=x\r\n", (other + "/").toUtf8(), 0, 0, "User",
         other + "/"},
        {"relative to the program folder", "", "elsewhere", 0, 0, "User", other + "/"},
        {"long owner", "Owner=" + longOwner.toUtf8() + "\r\n", "/no/such/folder", 0, 0, longOwner.left(255), d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("[Settings]\r\n" + c.settings + "[Directories]\r\nDatapath=" + c.datapath + "\r\nDBpath=/x/\r\n");
        ASSERT_TRUE(ReadParamsFromIniFile());
        EXPECT_EQ(ProgramLanguage, c.language);
        EXPECT_EQ(StartParamType, c.start);
        EXPECT_EQ(WideCharsToString(ProgramOwner), c.owner);
        EXPECT_EQ(DataPath, c.data);
        EXPECT_EQ(DatabasePath, ProgramPath + "Database/");  // the stored one is not taken over
    }
}

TEST_F(SettingsIniTest, WritingKeepsTheRestOfTheFile)
{
    // Holds what must survive untouched: a comment line, values with semicolons, commas and
    // backslashes, a blank line and a foreign section.
    const QByteArray before = "; kept\r\n[Settings]\r\nProgramLanguage=0\r\nTheme=dark;blue,green\r\n\r\n"
                              "[Import]\r\nPath=C:\\data\\in;1\r\n";
    WriteIni(before);
    ProgramLanguage = 1;
    SetWideChars(ProgramOwner, u"Müller"_qs);
    StartParamType = 1;
    DataPath = ProgramPath + "Data/";
    const QString chosenDb = path("db2/");
    QDir().mkpath(chosenDb);
    // Remembered before the switch, for the check at the end that the next start returns to it.
    const QString programDb = DatabasePath;
    DatabasePath = chosenDb;
    // Writing edits the ini in the current DatabasePath, so the file to be preserved must lie
    // there and not only in the program's folder.
    ASSERT_TRUE(WriteAll(chosenDb + "Tensoria.ini", before));
    ASSERT_TRUE(WriteParamsToIniFile());
    const QByteArray after = ReadAll(chosenDb + "Tensoria.ini");
    // An existing key is changed in place, new keys go to the end of their section ahead of its
    // blank line, and a missing section is appended to the file. The owner is stored with one byte
    // for the umlaut, whereas the folders are compared as UTF-8.
    EXPECT_EQ(after, "; kept\r\n[Settings]\r\nProgramLanguage=1\r\nTheme=dark;blue,green\r\nOwner=M\xFCller\r\n"
                     "StartParamType=1\r\n\r\n[Import]\r\nPath=C:\\data\\in;1\r\n[Directories]\r\nDatapath=" +
                         DataPath.toUtf8() + "\r\nDBpath=" + chosenDb.toUtf8() + "\r\n");
    // The next start uses the program's database folder again.
    ASSERT_TRUE(ReadParamsFromIniFile());
    EXPECT_EQ(DatabasePath, programDb);
}

TEST_F(SettingsIniTest, InputWidthIsKeptBesideTheOtherSettings)
{
    const QByteArray before = "[Settings]\r\nProgramLanguage=1\r\n";
    WriteIni(before);
    EXPECT_EQ(ReadInputWidth(), 0);  // never moved
    ASSERT_TRUE(WriteInputWidth(612));
    // Only the new section is added; the earlier bytes stay the same.
    EXPECT_EQ(ReadAll(IniPath()), before + "[Window]\r\nInputWidth=612\r\n");
    EXPECT_EQ(ReadInputWidth(), 612);
    ASSERT_TRUE(ReadParamsFromIniFile());
    EXPECT_EQ(ProgramLanguage, 1);
    // What is no width at all counts as never moved.
    for (const char* bad : {"-5", "0", "wide", "2000000"}) {
        SCOPED_TRACE(bad);
        WriteIni(before + "[Window]\r\nInputWidth=" + bad + "\r\n");
        EXPECT_EQ(ReadInputWidth(), 0);
    }
}

TEST_F(SettingsIniTest, FolderThatCannotBeCreated)
{
    // A plain file where the program folder should be: no folder can be made below it.
    const QString blocker = path("blocker");
    ASSERT_TRUE(WriteAll(blocker, "x"));
    ProgramPath = blocker + "/";
    DatabasePath = ProgramPath + "Database/";
    QString error;
    EXPECT_FALSE(ReadParamsFromIniFile(&error));
    // The text follows the folder's closing slash directly. As a string was passed for the error,
    // the reason is returned there.
    EXPECT_EQ(error, ProgramPath + "Data/not created");
}

TEST_F(SettingsIniTest, ProgramPlaceAndSeeding)
{
    const QString installed = path("install/");
    QDir().mkpath(installed + "Database");
    // The contents tell the copies apart: "shipped" comes from the installation, "mine" from the
    // user.
    ASSERT_TRUE(WriteAll(installed + "Database/Materials.db", "shipped"));
    ASSERT_TRUE(WriteAll(installed + "Database/Tensoria.ini", "[Settings]\r\nOwner=Shipped\r\n"));

    SetProgramPaths(installed);  // writable: the program's own folder
    EXPECT_EQ(ProgramPath, installed);
    EXPECT_EQ(DatabasePath, installed + "Database/");

    const QString fallback = path("home/Tensoria");
    // The first folder does not exist, so the third becomes the program folder and its Database is
    // filled from the second. Unlike the third argument, the resulting ProgramPath ends with a
    // slash.
    SetProgramPaths(path("missing"), installed, fallback);
    EXPECT_EQ(ProgramPath, fallback + "/");
    EXPECT_EQ(ReadAll(DatabasePath + "Materials.db"), "shipped");
    // A user's file is never replaced by a later start.
    ASSERT_TRUE(WriteAll(DatabasePath + "Materials.db", "mine"));
    SetProgramPaths(path("missing"), installed, fallback);
    EXPECT_EQ(ReadAll(DatabasePath + "Materials.db"), "mine");

    // The start's steps, as the main window takes them: paths, settings, standard parameters.
    SetProgramPaths(installed);
    QString error;
    EXPECT_TRUE(ReadParamsFromIniFile(&error)) << error.toStdString();
    SetStandardParameter();
    // The owner comes from the installed ini, so the paths must be set before the settings are
    // read.
    EXPECT_EQ(WideCharsToString(ProgramOwner), "Shipped");
    EXPECT_EQ(Par.Fn, 50);
    EXPECT_TRUE(QDir(installed + "Data").exists());
}

TEST_F(SettingsIniTest, WritingNeedsTheDatabaseFolder)
{
    // Writing does not create a missing database folder. It fails with one message that names the
    // full path of the ini.
    DatabasePath = path("no/such/db/");
    EXPECT_FALSE(WriteParamsToIniFile());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "Error writing " + DatabasePath + "Tensoria.ini");
}
