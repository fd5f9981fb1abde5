// Level files: round trips with both decimal separators, damaged files refused whole, atomic saves.

#include "LevelFile.h"
#include "Levels.h"
#include "RessourceStringUnit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Results;

namespace {

// Writes level files into temporary folders, reads them back and compares bytes, values and status
// codes. A file is a count line followed by one value per line; the reader accepts counts from 5
// to 50 and hands its values over only after the whole file has proved good. ReadAll and WriteAll
// bypass LevelFile, so the tests see the raw bytes and can plant damaged files. The tests tell
// BadInput, for a missing file or a refused count on writing, from IoError, for damaged content
// and failed writes.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(LevelFile, RoundTripsWithEitherSeparator)
{
    QTemporaryDir dir;
    const std::vector<double> levels = EquallySpacedLevels(-2.5, 1200, 7, false);
    for (QChar sep : {QChar(u'.'), QChar(u',')}) {
        const QString name = dir.filePath(QStringLiteral("levels.LEV"));
        ASSERT_TRUE(LevelFile::Write(name, LevelFile::Texts(levels, sep)).ok());
        const QByteArray bytes = ReadAll(name);
        // Count line, then values (−2.5 + 1202.5/6 = 197.9167) with the writer's separator, CR LF throughout.
        EXPECT_TRUE(bytes.startsWith(sep == u'.' ? "7\r\n-2.5\r\n197.92\r\n" : "7\r\n-2,5\r\n197,92\r\n"))
            << bytes.constData();
        // The count line and seven values make eight lines. Equal numbers of CR LF and LF mean
        // that no line ends in a bare LF.
        EXPECT_EQ(bytes.count("\r\n"), 8);
        EXPECT_EQ(bytes.count('\n'), 8);
        std::vector<double> read;
        ASSERT_TRUE(LevelFile::Read(name, read).ok()) << "separator " << sep.toLatin1();
        ASSERT_EQ(read.size(), levels.size());
        // The texts carry five significant digits, so a value may be off by half a unit of the
        // fifth: 197.9167 is written as 197.92, an error of 0.0033 against the 0.0099 allowed.
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(read[i], levels[i], 5e-5 * std::max(1.0, std::fabs(levels[i])));
    }
}

TEST(LevelFile, OnlyTheEndsOfAFileSurviveAsRange)
{
    // 10 values 1, 7, 3, ..., 20: the dialog regenerates 10 equal steps from 1 to 20.
    QBuffer buf;
    buf.setData("10\r\n1\r\n7\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n20\r\n");
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    std::vector<double> values;
    ASSERT_TRUE(LevelFile::Read(buf, values).ok());
    ASSERT_EQ(values.size(), 10u);
    // Only the first value, the last value and the number of values go in. The 7 in second place
    // is lost, and the second level becomes 1 + 19/9 = 3.11.
    const std::vector<double> levels = EquallySpacedLevels(values.front(), values.back(), int(values.size()), false);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(levels[std::size_t(i)], 1 + i * 19.0 / 9, 1e-12);
}

TEST(LevelFile, DamagedFilesChangeNothing)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"count below 5", "4\r\n1\r\n2\r\n3\r\n4\r\n"},
        {"count above 50", "51\r\n" + QByteArray("1\r\n").repeated(51)},
        {"count 1", "1\r\n5\r\n"},
        {"count no integer", "seven\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
        {"fewer values", "6\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"},
        {"value no number", "5\r\n1\r\n2\r\nx\r\n4\r\n5\r\n"},
        {"two separators", "5\r\n1\r\n1,000.5\r\n3\r\n4\r\n5\r\n"},
        {"not finite", "5\r\n1\r\n2\r\nnan\r\n4\r\ninf\r\n"},
        {"empty", ""},
        {"overlong line", "5\r\n" + QByteArray(100000, '1') + "\r\n2\r\n3\r\n4\r\n5\r\n"},
    };
    for (const auto& c : cases) {
        QBuffer buf;
        buf.setData(c.bytes);
        ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
        // The vector starts with values of its own, so a reader that filled it line by line before
        // finding the damage would be caught.
        std::vector<double> levels{1, 2, 3};
        const Tensoria::Status st = LevelFile::Read(buf, levels);
        EXPECT_EQ(st.code, Tensoria::StatusCode::IoError) << c.what;
        EXPECT_EQ(levels, (std::vector<double>{1, 2, 3})) << c.what;
    }
}

TEST(LevelFile, AcceptsLineEndsAndBlanksOfOtherEditors)
{
    QBuffer buf;
    // Covers blanks around numbers, a comma as separator, a leading plus and both cases of the
    // exponent letter; 3E1 reads as 30.
    buf.setData(" 5 \n1,5\n+2\n3E1\r\n 4.25 \n1e2");  // LF only, no final line end
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    std::vector<double> levels;
    ASSERT_TRUE(LevelFile::Read(buf, levels).ok());
    EXPECT_EQ(levels, (std::vector<double>{1.5, 2, 30, 4.25, 100}));
}

TEST(LevelFile, MissingFileIsIgnoredAndFailuresNameTheFile)
{
    RessourceStringUnit::SetDefaultResourceStrings(true);
    QTemporaryDir dir;
    std::vector<double> levels{1};
    EXPECT_EQ(LevelFile::Read(dir.filePath("none.LEV"), levels).code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(LevelFile::Read(QString(), levels).code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(levels, std::vector<double>{1});

    const QString bad = dir.filePath("bad.LEV");
    // A count of 3 lies below the smallest accepted count, so the file exists and opens but is
    // refused for its content.
    WriteAll(bad, "3\r\n1\r\n2\r\n3\r\n");
    EXPECT_EQ(LevelFile::Read(bad, levels).code, Tensoria::StatusCode::IoError);
    EXPECT_EQ(LevelFile::ReadMessage(bad), "Error reading  " + bad);

    const QString unwritable = dir.filePath("no/such/folder/x.LEV");
    const QStringList five{"1", "2", "3", "4", "5"};
    EXPECT_EQ(LevelFile::Write(unwritable, five).code, Tensoria::StatusCode::IoError);
    EXPECT_EQ(LevelFile::WriteMessage(unwritable), "Error writing  " + unwritable);
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST(LevelFile, SaveReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("keep.LEV");
    const QByteArray old = "5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
    WriteAll(name, old);
    // A count the reader would refuse is not written; the old file stays.
    EXPECT_EQ(LevelFile::Write(name, {"1", "2", "3", "4"}).code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(ReadAll(name), old);
    // A save over a directory fails and leaves no temporary file behind.
    const QString folder = dir.filePath("folder.LEV");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(LevelFile::Write(folder, {"1", "2", "3", "4", "5"}).code, Tensoria::StatusCode::IoError);
    // The listing takes files only, so folder.LEV, a directory, does not count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.LEV"});
    // A good save replaces it.
    ASSERT_TRUE(LevelFile::Write(name, {"0", "1,5", "3", "4.5", "6"}).ok());
    EXPECT_EQ(ReadAll(name), QByteArray("5\r\n0\r\n1,5\r\n3\r\n4.5\r\n6\r\n"));
}
