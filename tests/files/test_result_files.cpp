// Result definition files and results files built byte by byte from their layout tables.

#include "files_test_util.h"

#include "ParameterRecords.h"

#include <cstring>

using namespace Parameter;
using namespace ConfigFilesUnit;
using filestest::Bytes;
using filestest::F64At;
using filestest::FilesTest;
using filestest::I32At;
using filestest::ReadAll;
using filestest::WriteAll;

namespace {

class ResultFilesTest : public FilesTest {};

// Copies n raw bytes over the record at byte offset off, in the byte order of the machine. The
// array keeps its size, so off + n must stay within it.
void Poke(QByteArray& b, int off, const void* v, int n) { std::memcpy(b.data() + off, v, std::size_t(n)); }
// Writes the text as 16-bit units, two bytes per character, and adds no terminator. It relies on
// the record being zero-filled beforehand and on the text being shorter than its field: the symbol
// field, for instance, runs from 4 to 26, which is 22 bytes or 11 units.
void PokeWide(QByteArray& b, int off, const QString& s)
{
    for (int i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        Poke(b, off + 2 * i, &c, 2);
    }
}

// Kind, unit index and the factor the program derives for them (µm, MPa, %, none).
struct KindUnit {
    TUnitType kind;
    int iUnit;
    const char* unit;
    double factor;
};
// Record i uses row i % 4, so record 2 is in MPa with factor 1000 and record 3 in percent with
// factor 100. The factors have to be those the program derives from kind and index, because
// reading computes them anew; with others neither ExpectHeader nor the byte comparison after
// writing would hold.
constexpr KindUnit Kinds[] = {
    {utNone, 0, "", 1}, {utLength, 2, "µm", 1}, {utPressure, 1, "MPa", 1000}, {utPercent, 1, "%", 100}};

// A 400-byte definition record from the offsets of its layout table; every field differs per row.
QByteArray HeaderImage(int i)
{
    // Zero filling terminates the texts and also fixes the gaps between the fields (313 to 319,
    // 343, 362 to 363 and 394 to 399). The tests that write a file back compare all bytes, so
    // these gaps have to come out as zero as well.
    QByteArray b(400, '\0');
    const KindUnit& k = Kinds[i % 4];
    // Fixed 32-bit types, because Poke copies exactly four bytes from each. For i = 5 this gives
    // id 6, digits 5, maxDigits 8, color 0x50A0F and tag 1005.
    const std::int32_t id = 1 + i, digits = i % 7, maxDigits = 6 + i % 3, color = 0x10203 * i, tag = 1000 + i;
    const std::int32_t ifree1 = -i, ifree2 = 2 * i;
    const double upper = 10.5 + i, lower = -0.25 * i, dfree1 = 1e-3 * i, dfree2 = 7.0;
    Poke(b, 0, &id, 4);
    PokeWide(b, 4, QString("s%1").arg(i));
    PokeWide(b, 26, QString("Description of result %1").arg(i));
    PokeWide(b, 226, QString("Axis %1").arg(i));
    b[286] = char(k.kind);
    b[287] = char(k.iUnit);
    PokeWide(b, 288, QString::fromUtf8(k.unit));
    b[310] = char(i % 2);
    b[311] = 0;
    b[312] = 0;
    Poke(b, 320, &k.factor, 8);
    Poke(b, 328, &digits, 4);
    Poke(b, 332, &maxDigits, 4);
    Poke(b, 336, &color, 4);
    // The flags follow different periods (3, 2, 5, 4 and 6), so two flags read from each other's
    // offset disagree in some record of a 64-record file.
    b[340] = char(i % 3 == 0);
    b[341] = char(i % 2 == 0);
    b[342] = char(i % 5 != 0);
    Poke(b, 344, &upper, 8);
    Poke(b, 352, &lower, 8);
    b[360] = char(i % 4 == 1);
    b[361] = char(i % 6 == 1);
    Poke(b, 364, &tag, 4);
    Poke(b, 368, &dfree1, 8);
    Poke(b, 376, &dfree2, 8);
    Poke(b, 384, &ifree1, 4);
    Poke(b, 388, &ifree2, 4);
    b[392] = char(i % 2);
    b[393] = char(1 - i % 2);
    return b;
}

// Counterpart of HeaderImage: i is the record's zero-based position, while the ID stored in it is
// i + 1. Both functions must be changed together. The floating-point fields are compared exactly,
// which works because both sides evaluate the same expressions and the file carries the bits
// unrounded.
void ExpectHeader(const TResultHeader& h, int i)
{
    SCOPED_TRACE(i);
    const KindUnit& k = Kinds[i % 4];
    EXPECT_EQ(h.ID, 1 + i);
    EXPECT_EQ(WideCharsToString(h.symbol), QString("s%1").arg(i));
    EXPECT_EQ(WideCharsToString(h.Description), QString("Description of result %1").arg(i));
    EXPECT_EQ(WideCharsToString(h.AxisTitle), QString("Axis %1").arg(i));
    EXPECT_EQ(h.UnitType, k.kind);
    EXPECT_EQ(h.iUnit, k.iUnit);
    EXPECT_EQ(WideCharsToString(h.sUnit), QString::fromUtf8(k.unit));
    EXPECT_EQ(h.FixedUnit, i % 2 == 1);
    EXPECT_EQ(h.ufak, k.factor);
    EXPECT_EQ(h.Digits, i % 7);
    EXPECT_EQ(h.MaxDigits, 6 + i % 3);
    EXPECT_EQ(h.color, 0x10203 * i);
    EXPECT_EQ(h.bold, i % 3 == 0);
    EXPECT_EQ(h.show, i % 2 == 0);
    EXPECT_EQ(h.print, i % 5 != 0);
    EXPECT_EQ(h.UpperLimit, 10.5 + i);
    EXPECT_EQ(h.LowerLimit, -0.25 * i);
    EXPECT_EQ(h.withSigma, i % 4 == 1);
    EXPECT_EQ(h.withError, i % 6 == 1);
    EXPECT_EQ(h.Tag, 1000 + i);
    EXPECT_EQ(h.dfree1, 1e-3 * i);
    EXPECT_EQ(h.dfree2, 7.0);
    EXPECT_EQ(h.ifree1, -i);
    EXPECT_EQ(h.ifree2, 2 * i);
    EXPECT_EQ(h.bfree1, i % 2 == 1);
    EXPECT_EQ(h.bfree2, i % 2 == 0);
}

// Builds a whole definition file: a 4-byte number, the language byte at offset 4, the record count
// at 5 to 8, then the records. The head is 9 bytes long, so record i starts at 9 + 400 * i; the
// tests that damage or patch a file count on these offsets.
QByteArray RstImage(int count, int language = 0)
{
    Bytes f;
    f.i32(5002).u8(language).i32(count);
    for (int i = 0; i < count; ++i) f.b += HeaderImage(i);
    return f.b;
}

}  // namespace

TEST_F(ResultFilesTest, DefinitionFileReadsEveryFieldAndWritesTheSameBytes)
{
    const QByteArray file = RstImage(64);
    // 9 bytes of head plus 64 * 400 bytes of records. A wrong size here points at the test's own
    // image and not at the reader.
    ASSERT_EQ(file.size(), 25609);
    QString name = path("Database/mine.RST");
    ASSERT_TRUE(WriteAll(name, file));
    ASSERT_TRUE(RSTFileLesen(0, name, false));
    ASSERT_EQ(ResultHeader.size(), 64u);
    for (int i = 0; i < 64; ++i) ExpectHeader(ResultHeader[std::size_t(i)], i);
    QString out = path("again.RST");
    ASSERT_TRUE(RSTFileSchreiben(0, out, false));
    EXPECT_EQ(ReadAll(out), file);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(ResultFilesTest, BuiltInListWrittenAndReadBack)
{
    SetDefaultResultValues(0);
    const TResultHeaderArray before = ResultHeader;
    QString name = path("builtin.RST");
    ASSERT_TRUE(RSTFileSchreiben(0, name, false));
    EXPECT_EQ(ReadAll(name).size(), 9 + 64 * 400);
    // The list is emptied after saving, so that the comparison below can only succeed with records
    // that reading has put back.
    TensoriaTest::Edit([] { ResultHeader.clear(); });
    ASSERT_TRUE(RSTFileLesen(0, name, false));
    ASSERT_EQ(ResultHeader.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(RecordBytes(ResultHeader[i]), RecordBytes(before[i])) << i;
}

TEST_F(ResultFilesTest, DefinitionFileShorterOrLongerThanTheList)
{
    struct Case {
        int stored;
    };
    // With 60 stored records, positions 60 to 63 must be filled with placeholders whose IDs
    // continue at 61. With 70, the last six are dropped and the placeholder loop below does not
    // run. The list has 64 entries either way.
    for (const Case& c : {Case{60}, Case{70}}) {
        SCOPED_TRACE(c.stored);
        QString name = path("n.RST");
        ASSERT_TRUE(WriteAll(name, RstImage(c.stored)));
        ASSERT_TRUE(RSTFileLesen(0, name, false));
        ASSERT_EQ(ResultHeader.size(), 64u);
        for (int i = 0; i < std::min(c.stored, 64); ++i) EXPECT_EQ(ResultHeader[std::size_t(i)].ID, i + 1);
        for (int i = c.stored; i < 64; ++i) {
            const TResultHeader& h = ResultHeader[std::size_t(i)];
            EXPECT_EQ(h.ID, i + 1);
            EXPECT_EQ(WideCharsToString(h.symbol), "no");
            EXPECT_EQ(WideCharsToString(h.Description), "undefined");
            EXPECT_EQ(h.Digits, 2);
            EXPECT_FALSE(h.show);
            EXPECT_FALSE(h.print);
        }
    }
}

TEST_F(ResultFilesTest, DefinitionFileFactorsAreDerivedAnew)
{
    QByteArray file = RstImage(64);
    const double wrong = 12345;
    // The factor lies at 320 within its record, so this overwrites bytes 1129 to 1136 of the file.
    // The value must be replaced by the factor for the record's kind and unit index, not taken
    // over.
    std::memcpy(file.data() + 9 + 2 * 400 + 320, &wrong, 8);  // record 2: MPa, factor 1000
    QString name = path("f.RST");
    ASSERT_TRUE(WriteAll(name, file));
    ASSERT_TRUE(RSTFileLesen(0, name, false));
    EXPECT_EQ(ResultHeader[2].ufak, 1000);
}

TEST_F(ResultFilesTest, DefinitionFileOfAnotherLanguage)
{
    QString name = path("en.RST");
    // The file itself is intact and its language byte is 0. Only the program language set next
    // makes it unacceptable, so the built-in list must be loaded in its place: symbol "X" at
    // position 1, where the file has "s1".
    ASSERT_TRUE(WriteAll(name, RstImage(64, 0)));
    ProgramLanguage = 1;
    // The second pass shows that the refusal is repeated while the message is not.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(RSTFileLesen(0, name, false));
        EXPECT_EQ(ResultHeader.size(), 64u);
        EXPECT_EQ(WideCharsToString(ResultHeader[1].symbol), "X");  // the built-in list
        EXPECT_EQ(ResultsLanguage, 1);
    }
    ASSERT_EQ(ui().messages.size(), 1u);  // once per run
    EXPECT_EQ(ui().messages[0].text,
              "Conflict between program language and language of results format (RST file) - Default parameters set!");
}

TEST_F(ResultFilesTest, DamagedDefinitionFilesLeaveTheListAlone)
{
    // Starts from the list for argument 1, whose MaxResultNo of 41 must still stand after each
    // refused file.
    SetDefaultResultValues(1);
    const QByteArray good = RstImage(64);
    QByteArray negative = good;
    // Bytes 5 to 8 hold the count, so four times 0xFF makes it -1.
    negative[5] = char(0xFF), negative[6] = char(0xFF), negative[7] = char(0xFF), negative[8] = char(0xFF);
    QByteArray huge = good;
    // Byte 8 is the highest byte of the little-endian count: 64 turns into 0x7F000040, far more
    // records than the file holds.
    huge[8] = char(0x7F);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // One byte short: 9 + 63 * 400 + 399 is 25608 of 25609 bytes. The next case stops after two of
    // the four count bytes.
    const Case cases[] = {{"truncated record", good.left(9 + 63 * 400 + 399)},
                          {"no count", good.left(7)},
                          {"negative count", negative},
                          {"count beyond the file", huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().Clear();
        QString name = path("bad.RST");
        ASSERT_TRUE(WriteAll(name, c.bytes));
        EXPECT_FALSE(RSTFileLesen(0, name, false));
        EXPECT_EQ(MaxResultNo, 41);
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].text, "Error reading results format file " + name);
    }
    QString missing = path("none.RST");
    EXPECT_FALSE(RSTFileLesen(0, missing, false));
    // The one message is still that of the last damaged file, as nothing was cleared in between: a
    // missing file fails without adding a message.
    EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_F(ResultFilesTest, DefinitionFileDialogs)
{
    SetDefaultResultValues(0);
    // An empty name makes the reader ask for a file. No answer has been prepared, which counts as
    // cancelling.
    QString empty;
    EXPECT_FALSE(RSTFileLesen(0, empty, false));  // the dialog is cancelled
    ASSERT_EQ(ui().dialogs.size(), 1u);
    EXPECT_FALSE(ui().dialogs[0].save);
    EXPECT_EQ(ui().dialogs[0].initialDirectory, DatabasePath);
    EXPECT_TRUE(ui().messages.empty());

    QString named = path("kept.RST");
    // The last argument asks for the dialog although a name is given.
    EXPECT_FALSE(RSTFileSchreiben(0, named, true));  // cancelled save dialog: nothing written
    EXPECT_FALSE(QFile::exists(named));

    ASSERT_TRUE(WriteAll(named, "old"));
    ui().fileAnswers = {named};
    EXPECT_FALSE(RSTFileSchreiben(0, named, true));  // overwrite question answered No
    EXPECT_EQ(ReadAll(named), "old");
    ASSERT_EQ(ui().questions.size(), 1u);
    EXPECT_EQ(ui().questions[0].text, "Overwrite  " + named);
    EXPECT_EQ(ui().questions[0].caption, "Overwrite?");

    // The same target again, now with Yes prepared for the overwrite question, so "old" gives way
    // to a full file of 9 + 64 * 400 bytes.
    ui().fileAnswers = {named};
    ui().questionAnswers = {true};
    EXPECT_TRUE(RSTFileSchreiben(0, named, true));
    EXPECT_EQ(ReadAll(named).size(), 25609);
}

// ---- Results files ----

namespace {

// Builds a results file: language byte at 4, type number at 5, coordinate type at 9, definition
// count at 10, record size at 14, records from 18. The row count follows at 18 + n * recordSize,
// then the values as doubles, row by row.
QByteArray ResImage(int n, int rows, int recordSize = 400, std::int32_t typeNo = 0, int language = 1, int koord = 1)
{
    Bytes f;
    f.i32(5002).u8(language).i32(typeNo).u8(koord).i32(n).i32(recordSize);
    for (int i = 0; i < n; ++i) {
        QByteArray h = HeaderImage(i);
        // A size below 400 cuts the record's tail off. A larger one appends 0xAB bytes, which a
        // reader must skip by the stored record size; taking 400 for granted would shift all that
        // follows.
        h.resize(recordSize, char(0xAB));
        f.b += h;
    }
    f.i32(rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < n; ++i) f.f64(1000.0 * j + i + 0.5);
    return f.b;
}

// Receives what RESFileLesen returns. The starting values differ from those in the test files
// (language 99, counts -1, koKart), so a value that was never set is noticed, and a refused file
// can be shown to have left them untouched.
struct ResOut {
    std::int32_t TypeNo = -1, maxResultNo = -1, resLines = -1;
    std::uint8_t language = 99;
    TResultHeaderArray headers;
    TResultArray values;
    TKoordinateType koord = koKart;
    // The name is taken by value, so constant and temporary paths can be passed and the caller's
    // string stays as it is.
    bool Read(QString name)
    {
        return RESFileLesen(TypeNo, name, false, language, maxResultNo, resLines, headers, values, koord);
    }
};

}  // namespace

TEST_F(ResultFilesTest, ResultsFileReadsEveryFieldAndWritesTheSameBytes)
{
    const QByteArray file = ResImage(64, 3, 400, 0, 1, 1);
    // 22 bytes of fixed fields, 64 * 400 bytes of records and 3 * 64 * 8 bytes of values.
    ASSERT_EQ(file.size(), 27158);
    const QString name = path("table.RES");
    ASSERT_TRUE(WriteAll(name, file));
    ResOut r;
    ASSERT_TRUE(r.Read(name));
    EXPECT_EQ(r.TypeNo, 0);
    EXPECT_EQ(r.language, 1);
    EXPECT_EQ(r.koord, koZyl);
    ASSERT_EQ(r.maxResultNo, 64);
    ASSERT_EQ(r.resLines, 3);
    for (int i = 0; i < 64; ++i) ExpectHeader(r.headers[std::size_t(i)], i);
    ASSERT_EQ(r.values.size(), 64u);
    // In memory the definition comes first and the row second, the reverse of the order in the
    // file. Row 2 of definition 5 holds 2005.5.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(r.values[std::size_t(i)][std::size_t(j)], 1000.0 * j + i + 0.5);

    // Reading filled only the local copies, whereas writing is given just the type number and the
    // coordinate type. The rest has to be placed in the globals first.
    ResultHeader = r.headers;
    MaxResultNo = r.maxResultNo;
    ResultArray = r.values;
    ResLines = r.resLines;
    ResultsLanguage = r.language;
    QString out = path("again.RES");
    ASSERT_TRUE(QFile::copy(name, out));
    ASSERT_TRUE(RESFileSchreiben(0, koZyl, out, false));  // a given name is replaced without asking
    EXPECT_TRUE(ui().questions.empty());
    EXPECT_EQ(ReadAll(out), file);
}

TEST_F(ResultFilesTest, ResultsFileRecordSizesAndEmptyMatrix)
{
    {
        SCOPED_TRACE("no rows");
        ASSERT_TRUE(WriteAll(path("e.RES"), ResImage(5, 0)));
        ResOut r;
        ASSERT_TRUE(r.Read(path("e.RES")));
        EXPECT_EQ(r.resLines, 0);
        // Without rows there is still one column for each definition, each of them empty.
        ASSERT_EQ(r.values.size(), 5u);
        EXPECT_TRUE(r.values[4].empty());
    }
    {
        SCOPED_TRACE("short records");
        ASSERT_TRUE(WriteAll(path("s.RES"), ResImage(3, 2, 300)));
        ResOut r;
        ASSERT_TRUE(r.Read(path("s.RES")));
        // Record 2 was built with 2 digits and tag 1002, at offsets 328 and 364. Both lie past the
        // cut at 300, while the description ends at 226 and survives.
        const TResultHeader& h = r.headers[2];
        EXPECT_EQ(WideCharsToString(h.Description), "Description of result 2");
        EXPECT_EQ(h.Digits, 0);  // beyond the 300 bytes: zero
        EXPECT_EQ(h.Tag, 0);
        EXPECT_EQ(r.values[2][1], 1002.5);
    }
    {
        SCOPED_TRACE("long records");
        ASSERT_TRUE(WriteAll(path("l.RES"), ResImage(3, 2, 416)));
        ResOut r;
        ASSERT_TRUE(r.Read(path("l.RES")));
        ExpectHeader(r.headers[1], 1);
        EXPECT_EQ(r.values[1][1], 1001.5);
    }
}

TEST_F(ResultFilesTest, DamagedResultsFilesAreRefused)
{
    const QByteArray good = ResImage(4, 3);
    // Returns a copy of the good file with one 32-bit field replaced, so each case has a single
    // fault.
    auto withInt = [&](int off, std::int32_t v) {
        QByteArray b = good;
        std::memcpy(b.data() + off, &v, 4);
        return b;
    };
    // Offset of the row count: behind the 18-byte head and the four records, at 1618.
    const int rowsAt = 18 + 4 * 400;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The 0x7FFFFFFF cases also guard the size arithmetic: multiplied by 400 or by the bytes of a
    // row, such a count no longer fits 32 bits. In the last case there are no definitions, so the
    // rows would take up no bytes at all and a comparison with the file's length alone could not
    // refuse them.
    const Case cases[] = {{"ends inside the matrix", good.left(good.size() - 1)},
                          {"ends in the header", good.left(12)},
                          {"negative definition count", withInt(10, -1)},
                          {"definition count beyond the file", withInt(10, 0x7FFFFFFF)},
                          {"negative record size", withInt(14, -400)},
                          {"record size beyond the file", withInt(14, 0x7FFFFFFF)},
                          {"negative row count", withInt(rowsAt, -3)},
                          {"row count beyond the file", withInt(rowsAt, 0x7FFFFFFF)},
                          {"coordinate type out of range",
                           [&] {
                               QByteArray b = good;
                               b[9] = 2;
                               return b;
                           }()},
                          {"rows without definitions", ResImage(0, 0x7FFFFFFF)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().Clear();
        const QString name = path("bad.RES");
        ASSERT_TRUE(WriteAll(name, c.bytes));
        ResOut r;
        EXPECT_FALSE(r.Read(name));
        EXPECT_EQ(r.maxResultNo, -1);  // outputs untouched
        EXPECT_TRUE(r.headers.empty());
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].text, "Error reading " + name);
    }
}

TEST_F(ResultFilesTest, ResultsFileWritingRules)
{
    SetDefaultResultValues(0);
    QString name = path("w.RES");
    EXPECT_FALSE(RESFileSchreiben(0, koKart, name, true));  // no rows: no dialog, no file
    EXPECT_TRUE(ui().dialogs.empty());
    EXPECT_FALSE(QFile::exists(name));

    ResLines = 2;
    // Both rows are filled for each column, matching ResLines, because the matrix is written row
    // by row across the columns.
    for (auto& column : ResultArray) column = {1.0, 2.0};
    const QString folder = path("Data/sub");
    QDir().mkpath(folder);
    ui().fileAnswers = {folder + "/x.RES"};
    QString chosen;
    ASSERT_TRUE(RESFileSchreiben(1, koKart, chosen, false));  // empty name: the dialog
    EXPECT_EQ(chosen, folder + "/x.RES");
    // The folder of the chosen file is remembered, with a closing slash.
    EXPECT_EQ(oldDataPath, folder + "/");
    const QByteArray bytes = ReadAll(chosen);
    ASSERT_EQ(bytes.size(), 22 + 64 * 400 + 2 * 64 * 8);
    EXPECT_EQ(I32At(bytes, 5), 1);
    EXPECT_EQ(I32At(bytes, 14), 400);
    // Skips the 22 bytes of fixed fields, the records and the 64 values of row 0. Finding 2.0
    // here, and not 1.0, shows that the values are stored by row.
    EXPECT_EQ(F64At(bytes, 22 + 64 * 400 + 64 * 8), 2.0);  // row 1, definition 0
}
