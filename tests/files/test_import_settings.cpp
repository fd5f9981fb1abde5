// The import settings dialogs without widgets: what they show from their files and what OK stores.

#include "ImportSettings.h"

#include "FileUi.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConfigFilesUnit;

namespace {

// Gives each test an empty temporary folder, so the ini files in it are those the test writes
// itself or the settings object creates. A test typically calls Show, edits the returned state,
// passes it to Accept and then compares the bytes on disk through Read. The file UI object
// outlives a single test, so it is cleared before and after each one.
class ImportSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        RessourceStringUnit::SetDefaultResourceStrings(false);
        DefaultFileUi().Clear();
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is needed because file names are appended to folder directly, both
        // here and in the expected FileName.
        folder = dir.path() + '/';
    }
    void TearDown() override { DefaultFileUi().Clear(); }
    // A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
    // comparison with the expected content.
    QByteArray Read(const QString& name)
    {
        QFile f(folder + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole file, which lets a loop reuse one name. A failed ASSERT leaves this
    // helper but not the calling test.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    QString folder;
};

// Compared as a whole, so the order of the keys and the CRLF line ends count too. Columns are
// numbered from 1 here, while the unit indexes start at 0.
const QByteArray DefaultFile = "[Import]\r\nToplines=0\r\nFootlines=0\r\nDelimiterIndex=0\r\nDelimiter=;\r\n"
                               "FileExtension=TXT\r\nhColumn=1\r\nFColumn=2\r\nhUnitIndex=2\r\nFUnitIndex=2\r\n";

}  // namespace

TEST_F(ImportSettings, OpeningWithoutAFileCreatesItFromTheDefaults)
{
    for (auto [kind, name] :
         {std::pair{TImportSettings::LoadDepth, "ImportLD.ini"}, std::pair{TImportSettings::Ascii, "Import.ini"},
          std::pair{TImportSettings::Profile, "ImportProfile.ini"}}) {
        TImportSettings s(kind, folder);
        EXPECT_EQ(s.FileName(), folder + name);
        const TImportDialogState st = s.Show();
        // A profile instrument's export has 19 header lines and tabs, as the profile page reads it.
        const bool profile = kind == TImportSettings::Profile;
        // The expected bytes start from the common defaults, and the profile kind differs from
        // them in two keys.
        QByteArray file = DefaultFile;
        if (profile) file.replace("Toplines=0", "Toplines=19").replace("Delimiter=;", "Delimiter=\t");
        EXPECT_EQ(Read(name), file) << name;
        EXPECT_EQ(st.DelimiterItem, 0) << name;
        EXPECT_EQ(st.OwnSign, profile ? "\t" : ";") << name;
        EXPECT_EQ(st.Extension, "TXT");
        EXPECT_EQ(st.FirstLine, profile ? 19 : 0);
        if (kind == TImportSettings::Ascii) continue;
        // Items count from 0 and columns from 1: hColumn=1 selects item 0 and FColumn=2 selects
        // item 1.
        EXPECT_EQ(st.DepthItems, QStringList({"1", "2"}));
        EXPECT_EQ(st.DepthItem, 0);
        EXPECT_EQ(st.ForceItem, 1);
        EXPECT_EQ(st.LengthUnitItem, 2);
        EXPECT_EQ(st.ForceUnitItem, 2);
    }
    // Creating a missing file must not bring up a message for the user.
    EXPECT_TRUE(DefaultFileUi().messages.empty());
}

TEST_F(ImportSettings, CaptionsLabelsAndUnits)
{
    const TImportDialogState ld = TImportSettings(TImportSettings::LoadDepth, folder).Show();
    EXPECT_EQ(ld.Caption, "Configuration of load-displacement data import");
    EXPECT_EQ(ld.ColLabel1, "Depth column");
    EXPECT_EQ(ld.ColLabel2, "Force column");
    EXPECT_EQ(ld.LengthUnits, QStringList({"m", "mm", "µm", "nm", "in", "ft"}));
    // ASSERT stops the test here if the list has another size, because the next line indexes into
    // it.
    ASSERT_EQ(ld.ForceUnits.size(), 10);
    EXPECT_EQ(ld.ForceUnits[2], "mN");

    const TImportDialogState pr = TImportSettings(TImportSettings::Profile, folder).Show();
    EXPECT_EQ(pr.Caption, "Configuration of surface profile data import");
    EXPECT_EQ(pr.ColLabel1, "Distance column");
    EXPECT_EQ(pr.ColLabel2, "Height column");
    // Height is a length as well, so the second unit list of a profile holds the six length units
    // instead of the ten force units.
    EXPECT_EQ(pr.ForceUnits, pr.LengthUnits);
    EXPECT_EQ(pr.ForceUnits.size(), 6);
    // Valid items are 0 to 6, with the free sign last. The next test relies on this with its
    // indexes 6 and 9.
    EXPECT_EQ(TImportSettings::DelimiterItems().size(), 7);
    EXPECT_EQ(TImportSettings::DelimiterItems()[6], "Other sign");
}

TEST_F(ImportSettings, TheOtherSignSurvivesShowingAndOk)
{
    struct Case {
        const char* what;
        QByteArray file;
        int item;
        QString shown, edited;
        // The line end belongs to the searched text, so a longer value beginning with the same
        // sign does not match.
        QByteArray storedKey;
    } cases[] = {
        {"other sign #", "[Import]\r\nDelimiterIndex=6\r\nDelimiter=#\r\n", 6, "#", "#", "Delimiter=#\r\n"},
        // The field shows the key's own sign, not the separator of the index, so OK keeps it.
        {"semicolon chosen, # kept", "[Import]\r\nDelimiterIndex=1\r\nDelimiter=#\r\n", 1, "#", "#", "Delimiter=#\r\n"},
        {"empty field keeps the stored sign", "[Import]\r\nDelimiterIndex=6\r\nDelimiter=|\r\n", 6, "|", "",
         "Delimiter=|\r\n"},
        {"new sign", "[Import]\r\nDelimiterIndex=6\r\nDelimiter=|\r\n", 6, "|", "!", "Delimiter=!\r\n"},
        {"index without an item", "[Import]\r\nDelimiterIndex=9\r\nDelimiter=#\r\n", 0, "#", "#", "Delimiter=#\r\n"},
    };
    for (auto kind : {TImportSettings::Ascii, TImportSettings::LoadDepth}) {
        for (const Case& c : cases) {
            const QString name = kind == TImportSettings::Ascii ? "Import.ini" : "ImportLD.ini";
            Write(name, c.file);
            TImportSettings s(kind, folder);
            TImportDialogState st = s.Show();
            EXPECT_EQ(st.DelimiterItem, c.item) << c.what;
            EXPECT_EQ(st.OwnSign, c.shown) << c.what;
            st.OwnSign = c.edited;
            s.Accept(st);
            const QByteArray stored = Read(name);
            EXPECT_TRUE(stored.contains(c.storedKey)) << c.what << ": " << stored.toStdString();
            // The stored index is that of the item shown: index 9 has no item, shows item 0 and is
            // written back as 0.
            EXPECT_TRUE(stored.contains("DelimiterIndex=" + QByteArray::number(c.item) + "\r\n")) << c.what;
        }
    }
}

TEST_F(ImportSettings, ColumnsAndUnitsAreKept)
{
    Write("ImportLD.ini", "[Import]\r\nhColumn=4\r\nFColumn=2\r\nhUnitIndex=3\r\nFUnitIndex=1\r\nToplines=5\r\n");
    TImportSettings s(TImportSettings::LoadDepth, folder);
    TImportDialogState st = s.Show();
    // Column 4 is not among the usual 1 and 2, so it is added to the depth list as item 2. The
    // force list stays at two entries.
    EXPECT_EQ(st.DepthItems, QStringList({"1", "2", "4"}));
    EXPECT_EQ(st.DepthItem, 2);
    EXPECT_EQ(st.ForceItems, QStringList({"1", "2"}));
    EXPECT_EQ(st.ForceItem, 1);
    EXPECT_EQ(st.LengthUnitItem, 3);
    EXPECT_EQ(st.ForceUnitItem, 1);
    EXPECT_EQ(st.FirstLine, 5);
    // With the state untouched, item 2 must turn back into column 4 through its text; item number
    // plus one would give 3.
    const auto unchanged = s.Accept(st);
    EXPECT_EQ(unchanged.hColumn, 4);
    EXPECT_EQ(unchanged.FColumn, 2);
    const QByteArray stored = Read("ImportLD.ini");
    for (const char* key : {"hColumn=4\r\n", "FColumn=2\r\n", "hUnitIndex=3\r\n", "FUnitIndex=1\r\n", "Toplines=5\r\n"})
        EXPECT_TRUE(stored.contains(key)) << key;

    st.DepthItem = 0;
    st.ForceItem = 0;
    st.LengthUnitItem = 4;
    // Eight characters go in and the first six are stored.
    st.Extension = "ABCDEFGH";
    st.LastLine = 7;
    s.Accept(st);
    const QByteArray changed = Read("ImportLD.ini");
    for (const char* key :
         {"hColumn=1\r\n", "FColumn=1\r\n", "hUnitIndex=4\r\n", "FileExtension=ABCDEF\r\n", "Footlines=7\r\n"})
        EXPECT_TRUE(changed.contains(key)) << key;

    // A unit index outside the profile's list shows its first unit.
    Write("ImportProfile.ini", "[Import]\r\nFUnitIndex=9\r\n");
    // Index 9 would fit the ten force units of the load-depth dialog, but the profile list ends at
    // 5.
    EXPECT_EQ(TImportSettings(TImportSettings::Profile, folder).Show().ForceUnitItem, 0);
}
