// The ini class: literal values, case-blind names, lines kept in place, encodings, numbers.

#include "IniFile.h"

#include "Parameter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using Tensoria::IniFile;

namespace {

// Parses bytes in memory, so most tests below need no file on disk.
IniFile FromBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.SetBytes(bytes);
    return ini;
}

// Holds the awkward cases together: spaces around the equals sign, a quoted value, separators
// inside values, a comment that looks like a key, and blank lines at the end of both sections.
const QByteArray Sample = "; settings of the program\r\n"
                          "[Settings]\r\n"
                          "ProgramLanguage=1\r\n"
                          "Owner = \"Lab; room 2, bench 3\" \r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "; a comment with = sign\r\n"
                          "Path=C:\\data\\x;y,z\r\n"
                          "List=1,2;3\r\n"
                          "\r\n";

}  // namespace

TEST(IniFile, ValuesAreLiteralAndNamesIgnoreCase)
{
    const IniFile ini = FromBytes(Sample);
    // The outer spaces and the quotes are dropped, while the semicolon inside the value does not
    // start a comment.
    EXPECT_EQ(ini.ReadString("settings", "OWNER"), "Lab; room 2, bench 3");
    EXPECT_EQ(ini.ReadString("OTHER", "path"), "C:\\data\\x;y,z");
    EXPECT_EQ(ini.ReadString("Other", "List"), "1,2;3");
    // The default differs from the stored 1, so a failed lookup cannot pass as a found value.
    EXPECT_EQ(ini.ReadInteger("Settings", "ProgramLanguage", -1), 1);
    // If comment lines were parsed as keys, the text before the equals sign would be found under
    // this name.
    EXPECT_EQ(ini.ReadString("Other", "; a comment with", "none"), "none");
    EXPECT_EQ(ini.ReadString("Missing", "Owner", "User"), "User");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Settings", "Other"}));
    // Names come back in file order and in the spelling of the file, although the section was
    // asked for in lower case.
    EXPECT_EQ(ini.ReadSection("other"), QStringList({"Path", "List"}));
    EXPECT_TRUE(ini.ValueExists("SETTINGS", "programlanguage"));
    EXPECT_FALSE(ini.ValueExists("Other", "Owner"));
}

TEST(IniFile, WriteKeepsEveryOtherLineByteForByte)
{
    IniFile ini = FromBytes(Sample);
    ini.WriteInteger("SETTINGS", "programlanguage", 2);           // existing key: only its value changes
    ini.WriteString("Settings", "StartParamType", "0");           // missing key: behind the section's last line
    ini.WriteString("Directories", "Datapath", "/home/u/Data/");  // missing section: appended
    // StartParamType goes in before the blank line that closes its section, and the spaces and
    // quotes of Owner survive the changes around it. ProgramLanguage keeps the file's spelling
    // although the call used lower case.
    const QByteArray expected = "; settings of the program\r\n"
                                "[Settings]\r\n"
                                "ProgramLanguage=2\r\n"
                                "Owner = \"Lab; room 2, bench 3\" \r\n"
                                "StartParamType=0\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "; a comment with = sign\r\n"
                                "Path=C:\\data\\x;y,z\r\n"
                                "List=1,2;3\r\n"
                                "\r\n"
                                "[Directories]\r\n"
                                "Datapath=/home/u/Data/\r\n";
    EXPECT_EQ(ini.ToBytes(), expected);
    // Reading the written file gives the same values.
    const IniFile again = FromBytes(ini.ToBytes());
    EXPECT_EQ(again.ReadString("other", "path"), "C:\\data\\x;y,z");
    EXPECT_EQ(again.ReadInteger("Settings", "ProgramLanguage", 0), 2);
}

TEST(IniFile, LineEndsAreWrittenAsCrLf)
{
    // A lone LF and a lone CR both end a line. The untouched line b=2 also gets CRLF on output, so
    // bytes stay identical just for files that use CRLF already.
    IniFile ini = FromBytes("[A]\nx=1\rb=2\n");
    EXPECT_EQ(ini.ReadString("a", "B"), "2");
    ini.WriteString("A", "x", "3");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[A]\r\nx=3\r\nb=2\r\n"));
}

TEST(IniFile, EncodingsAreDetectedAndChosen)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString owner;
    };
    // The byte FC followed by a letter is not valid UTF-8, so the first file has to be read as
    // Windows-1252. In the last one the letter d is written as \x64 because a plain d would extend
    // the hex escape before it.
    const Case cases[] = {
        {"Windows-1252", "[S]\r\nOwner=M\xFCller \x80\x9C\r\n", QString::fromUtf8("Müller €œ")},
        {"UTF-8", "[S]\r\nOwner=M\xC3\xBCller \xE2\x82\xAC\r\n", QString::fromUtf8("Müller €")},
        {"UTF-8 with mark", "\xEF\xBB\xBF[S]\r\nOwner=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n", QString::fromUtf8("Łódź")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromBytes(c.file).ReadString("S", "Owner"), c.owner);
    }
    // Windows-1252 when every character fits, UTF-8 with mark otherwise.
    IniFile ini;
    ini.WriteString("S", "Owner", QString::fromUtf8("Müller €"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[S]\r\nOwner=M\xFCller \x80\r\n"));
    // The same object changes its encoding: the choice follows the current text, and Ł has no
    // place in Windows-1252.
    ini.WriteString("S", "Owner", QString::fromUtf8("Łódź"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("\xEF\xBB\xBF[S]\r\nOwner=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"));
    // Every byte of a Windows-1252 file travels back unchanged, the unassigned ones too.
    QByteArray all;
    // Starting at 0x20 leaves out the line breaks, which would split the value. The four skipped
    // characters have a meaning of their own in ini files.
    for (int b = 0x20; b < 0x100; ++b)
        if (b != '=' && b != '[' && b != ';' && b != '#') all.append(char(b));
    const QByteArray file = "[S]\r\nK=" + all + "\r\n";
    EXPECT_EQ(FromBytes(file).ToBytes(), file);
}

TEST(IniFile, NumbersUseTheFileFormatWhateverTheLocale)
{
    // The default locale is global to the process, so it is saved here and put back before the
    // reading checks. The checks in between are EXPECT, which do not leave the test before the
    // restore.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    IniFile ini;
    ini.WriteFloat("N", "a", 1234.5);
    ini.WriteFloat("N", "b", 1e-7);
    ini.WriteFloat("N", "c", 0.1 + 0.2);
    EXPECT_EQ(ini.ReadString("N", "a"), "1234.5");
    EXPECT_EQ(ini.ReadString("N", "b"), "1E-7");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "b", 0), 1e-7);
    // 0.1 + 0.2 is not exactly 0.3 in binary, so the tolerance accepts a text of about 15
    // significant digits.
    EXPECT_NEAR(ini.ReadFloat("N", "c", 0), 0.3, 1e-15);
    QLocale::setDefault(saved);

    const IniFile in = FromBytes("[N]\r\nc=1,5\r\nd= 2.5 \r\nh=0x1F\r\nd2=$20\r\nbig=4294967296\r\nneg=-2\r\nx=abc\r\n"
                                 "t=true\r\nf=0\r\n");
    struct IntCase {
        const char* key;
        int expected;
    };
    // 0x and $ both introduce hexadecimal, so $20 is 32. 4294967296 is 2^32 and does not fit a
    // 32-bit integer; it gives the default 7 instead of wrapping to 0. The value 2.5 also gives 7
    // and is not cut to 2.
    for (const IntCase& c : {IntCase{"h", 31}, IntCase{"d2", 32}, IntCase{"big", 7}, IntCase{"neg", -2},
                             IntCase{"x", 7}, IntCase{"none", 7}, IntCase{"d", 7}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(in.ReadInteger("N", c.key, 7), c.expected);
    }
    EXPECT_EQ(in.ReadFloat("N", "c", -1), -1);  // a decimal comma is no number of the file format
    EXPECT_EQ(in.ReadFloat("N", "d", -1), 2.5);
    // The defaults are the opposite of the stored values here, so each result must come from the
    // file. The text abc below is no truth value and leaves the default.
    EXPECT_TRUE(in.ReadBool("N", "t", false));
    EXPECT_FALSE(in.ReadBool("N", "f", true));
    EXPECT_TRUE(in.ReadBool("N", "x", true));
}

TEST(IniFile, SaveAndLoadThroughTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("Tensoria.ini");
    {
        // The inner block closes the file, which flushes the bytes before IniFile opens it by
        // name.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Sample);
    }
    IniFile ini(name);
    EXPECT_TRUE(ini.Loaded());
    ini.WriteString("Settings", "Owner", "x");
    ASSERT_TRUE(ini.Save());
    // A second object reads from disk, so the check cannot be satisfied by values still held in
    // ini.
    IniFile back(name);
    EXPECT_EQ(back.ReadString("Settings", "Owner"), "x");
    EXPECT_EQ(back.ReadString("Other", "List"), "1,2;3");

    IniFile missing(dir.filePath("none.ini"));
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.ReadInteger("Settings", "ProgramLanguage", 0), 0);
    // Writing a value works in memory even though the folder does not exist; the failure is
    // reported by Save, which does not create folders.
    IniFile nowhere(dir.filePath("no/such/folder/x.ini"));
    nowhere.WriteString("A", "b", "c");
    EXPECT_FALSE(nowhere.Save());
}

TEST(IniFile, LineBreaksInValuesDoNotSplitLines)
{
    IniFile ini;
    // CRLF counts as one break and becomes a single space. Kept as it is, the break would turn
    // "two" into a line of its own when the file is read again.
    ini.WriteString("A", "b", "one\r\ntwo\nthree");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[A]\r\nb=one two three\r\n"));
}

// Lookups by name, not by walking the lines: a file of a megabyte of keys reads every key (a walk
// per key would take some 10^10 line comparisons), the first of repeated sections and keys is the
// one found, names fold case beyond ASCII, and the lookups follow every change of the lines.
TEST(IniFile, EveryKeyOfALargeFileIsFoundAndLookupsFollowTheChanges)
{
    QByteArray bytes = "[Big]\r\n";
    int keys = 0;
    // Each key holds its own number, so the loop below can check the value along with the
    // presence. The default -1 equals none of the numbers.
    for (; bytes.size() < (1 << 20); ++keys)
        bytes += "key" + QByteArray::number(keys) + "=" + QByteArray::number(keys) + "\r\n";
    // Repeats the first section in another case and one key in another case, to show that the
    // first occurrence wins in both.
    bytes += "[big]\r\nkey0=second section\r\n[Straße]\r\nÄrger=1\r\nÄRGER=2\r\n";
    IniFile ini = FromBytes(bytes);
    int found = 0;
    for (int i = 0; i < keys; ++i) found += ini.ReadInteger("BIG", QStringLiteral("KEY%1").arg(i), -1) == i;
    EXPECT_EQ(found, keys);
    // The key0 of the repeated section is not counted; a merged section would give one name more.
    EXPECT_EQ(ini.ReadSection("big").size(), keys);
    EXPECT_EQ(ini.ReadString("STRASSE", "ärger", "none"), "none");  // ß folds to itself, not to "ss"
    EXPECT_EQ(ini.ReadString(QStringLiteral("STRAßE"), QStringLiteral("ärger")), "1");

    struct Step {
        const char* what;
        std::function<void(IniFile&)> change;
        const char* section;
        const char* key;
        const char* value;  // expected afterwards; nullptr: missing
    };
    // The steps run in order on the same object, each on the result of the ones before. An empty
    // change repeats a lookup after an earlier edit, where a remembered line position that was not
    // moved would lead to the wrong line.
    const Step steps[] = {
        {"a key inserted in the first section moves the lines below",
         [](IniFile& f) { f.WriteString("Big", "New", "n"); }, "Big", "new", "n"},
        {"a key below the inserted one", [](IniFile&) {}, "STRAßE", "Ärger", "1"},
        {"a section appended", [](IniFile& f) { f.WriteString("Tail", "Last", "t"); }, "TAIL", "last", "t"},
        {"a repeated section: the first one's key is found", [](IniFile&) {}, "BIG", "key0", "0"},
        {"new bytes replace everything", [](IniFile& f) { f.SetBytes("[a]\r\nb=c\r\n"); }, "Tail", "Last", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(ini);
        const QString section = QString::fromUtf8(s.section), key = QString::fromUtf8(s.key);
        // Presence and value are checked separately, so a key that is found but read from the
        // wrong line is noticed as well.
        EXPECT_EQ(ini.ValueExists(section, key), s.value != nullptr);
        EXPECT_EQ(ini.ReadString(section, key, "missing"), s.value ? QString::fromUtf8(s.value) : QStringLiteral("missing"));
    }
    EXPECT_EQ(ini.ReadString("A", "B"), "c");
}
