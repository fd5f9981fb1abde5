// Import structures, the data-matrix reader for delimited text and the instrument's text export,
// and the number formatting of the import unit.

#include "ImportData.h"

#include "FileUi.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ConfigFilesUnit;
using Parameter::TImportStructure;

namespace {

// The folder and its files go when the object does (QTemporaryDir removes them by default), so a
// path from Write is good only while its TempFiles lives.
struct TempFiles {
    QTemporaryDir dir;
    // Opened without the Text flag, so CR LF and lone CR reach the disk exactly as given.
    // WriteOnly truncates, so loops may reuse one name for case after case. The QFile closes on
    // return, which flushes the bytes before the caller's reader opens the path. EXPECT is used
    // because the ASSERT macros need a function returning void.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Binary as well, so a comparison of the result also checks the line ends.
    QByteArray Read(const QString& name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// Only these three fields are set; the rest keep the defaults of TImportStructure.
TImportStructure Structure(int top, int foot, char16_t sep)
{
    TImportStructure s;
    s.toplines = top;
    s.footlines = foot;
    s.Delimiter = sep;
    return s;
}

class ImportData : public ::testing::Test {
protected:
    // The tests compare messages with literal English text and count them, so the strings are
    // reset and the message list, which is shared through DefaultFileUi(), starts empty.
    void SetUp() override
    {
        RessourceStringUnit::SetDefaultResourceStrings(false);
        DefaultFileUi().Clear();
    }
    void TearDown() override { DefaultFileUi().Clear(); }
    // A reference to the live list: calling clear() on it in the middle of a test empties the list
    // the next message is added to.
    std::vector<ShownMessage>& Messages() { return DefaultFileUi().messages; }
};

}  // namespace

TEST_F(ImportData, ImportStructureKeysAndDefaults)
{
    // Index 6 takes the file's own sign: a missing Delimiter key gives ';' but an empty one gives
    // a blank. The other indexes ignore the key, so index 9 with "#" still gives a tab. Section
    // and key names match in any case, and an extension is cut to six characters: "ABCDEFG"
    // becomes "ABCDEF".
    struct Case {
        const char* what;
        QByteArray ini;
        char16_t delimiter;
        int index;
        QString extension;
    } cases[] = {
        {"no Delimiter key, index 6", "[Import]\r\nDelimiterIndex=6\r\n", u';', 6, "TXT"},
        {"empty Delimiter, index 6", "[Import]\r\nDelimiterIndex=6\r\nDelimiter=\r\n", u' ', 6, "TXT"},
        {"own sign #", "[Import]\r\nDelimiterIndex=6\r\nDelimiter=#\r\n", u'#', 6, "TXT"},
        {"index 9", "[Import]\r\nDelimiterIndex=9\r\nDelimiter=#\r\n", u'\t', 9, "TXT"},
        {"index 3 ignores the own sign", "[Import]\r\nDelimiterIndex=3\r\nDelimiter=#\r\n", u' ', 3, "TXT"},
        {"index 5", "[import]\r\ndelimiterindex=5\r\n", u'\\', 5, "TXT"},
        {"seven-character extension", "[Import]\r\nFileExtension=ABCDEFG\r\n", u'\t', 0, "ABCDEF"},
        {"empty file", "", u'\t', 0, "TXT"},
    };
    for (const Case& c : cases) {
        const TImportStructure s = ImportStructureFromIni(c.ini);
        EXPECT_EQ(s.Delimiter, c.delimiter) << c.what;
        EXPECT_EQ(s.DelimiterIndex, c.index) << c.what;
        EXPECT_EQ(s.FileExtension, c.extension) << c.what;
        // No case has these keys, so their defaults must come out whatever the delimiter keys say.
        EXPECT_EQ(s.toplines, 0) << c.what;
        EXPECT_EQ(s.hColumn, 1) << c.what;
        EXPECT_EQ(s.FColumn, 2) << c.what;
        EXPECT_EQ(s.hUnitIndex, 2) << c.what;
        EXPECT_EQ(s.FUnitIndex, 2) << c.what;
    }
}

TEST_F(ImportData, ImportStructureFileRoundTripAndMissingFile)
{
    TempFiles t;
    // The comment line and the foreign section must survive the save, including the ';' inside the
    // path value. Toplines=9 is there to be replaced in place by 3, not added a second time.
    const QString path = t.Write("ImportLD.ini", "; kept\r\n[Other]\r\nPath=C:\\x;y\r\n[Import]\r\nToplines=9\r\n");
    TImportStructure s;
    s.toplines = 3;
    s.footlines = 2;
    s.DelimiterIndex = 6;
    s.Delimiter = u'#';
    s.FileExtension = "DAT";
    s.hColumn = 3;
    s.FColumn = 4;
    s.hUnitIndex = 1;
    s.FUnitIndex = 5;
    WriteImportStructure(path, s);
    // Compared byte for byte, which pins the order of the added keys and the CR LF ends too.
    EXPECT_EQ(t.Read("ImportLD.ini"),
              QByteArray("; kept\r\n[Other]\r\nPath=C:\\x;y\r\n[Import]\r\nToplines=3\r\nFootlines=2\r\n"
                         "DelimiterIndex=6\r\nDelimiter=#\r\nFileExtension=DAT\r\nhColumn=3\r\nFColumn=4\r\n"
                         "hUnitIndex=1\r\nFUnitIndex=5\r\n"));
    TImportStructure r;
    // The two t fields have no key in the file; odd values show that reading leaves them alone.
    r.tColumn = 7;
    r.tUnitIndex = 8;
    ReadImportStructure(path, r);
    EXPECT_EQ(r.toplines, 3);
    EXPECT_EQ(r.footlines, 2);
    EXPECT_EQ(r.Delimiter, u'#');
    EXPECT_EQ(r.FileExtension, "DAT");
    EXPECT_EQ(r.hColumn, 3);
    EXPECT_EQ(r.FColumn, 4);
    EXPECT_EQ(r.hUnitIndex, 1);
    EXPECT_EQ(r.FUnitIndex, 5);
    EXPECT_EQ(r.tColumn, 7);  // not stored: kept
    EXPECT_EQ(r.tUnitIndex, 8);
    EXPECT_TRUE(Messages().empty());

    // r still holds the values read above (3 top lines, '#', "DAT"), so the defaults checked below
    // prove that a missing file resets the structure instead of leaving it as it was. Reading must
    // not create the file either.
    const QString missing = t.dir.filePath("Import.ini");
    ReadImportStructure(missing, r);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, missing + " not found!");
    EXPECT_EQ(r.Delimiter, u'\t');
    EXPECT_EQ(r.toplines, 0);
    EXPECT_EQ(r.FileExtension, "TXT");
    EXPECT_EQ(r.FColumn, 2);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ImportData, FieldsAndNumbers)
{
    // Blanks inside a field are dropped, so " 2 3 " gives "23", except for the last character of
    // the line. An empty field in the middle counts, but a separator at the end adds no field.
    // With a blank as separator, leading blanks are skipped and a run of them separates once.
    struct Split {
        QString line;
        char16_t sep;
        QStringList fields;
    } splits[] = {
        {"1.5,2.5,3.5", u',', {"1.5", "2.5", "3.5"}},
        {"  1.0   2.0  3.0", u' ', {"1.0", "2.0", "3.0"}},
        {"0.1;2,5;abc", u';', {"0.1", "2,5", "abc"}},
        {"1;2;", u';', {"1", "2"}},
        {"1;;2", u';', {"1", "", "2"}},
        {" 1 ; 2 3 ;x", u';', {"1", "23", "x"}},
        {"1;2 ", u';', {"1", "2 "}},  // the line's last character is kept, a blank too
        {"a\tb\t", u'\t', {"a", "b"}},
        {"   ", u' ', {}},
        {"", u';', {}},
    };
    for (const Split& s : splits) EXPECT_EQ(SplitFields(s.line, s.sep), s.fields) << s.line.toStdString();

    // The separator matters because a comma is a decimal sign only when it does not separate
    // fields: "2,5" is 2.5 with ';' and refused with ','. Text must be a number to its end, with
    // one decimal sign at most, and a value too large for a double, such as 1e999, is refused.
    struct Number {
        const char* text;
        char16_t sep;
        bool ok;
        double value;
    } numbers[] = {
        {"0.1", u';', true, 0.1},
        {"2,5", u';', true, 2.5},
        {"2,5", u',', false, 0},
        {"1e5", u';', true, 1e5},
        {"-1.5E-3", u';', true, -1.5e-3},
        {"+3", u';', true, 3},
        {".5", u';', true, 0.5},
        {"5.", u';', true, 5},
        {"2 ", u';', true, 2},
        {"1.2.3", u';', false, 0},
        {"1,2.3", u';', false, 0},
        {"abc", u';', false, 0},
        {"", u';', false, 0},
        {"e5", u';', false, 0},
        {"1e", u';', false, 0},
        {"1e+", u';', false, 0},
        {"inf", u';', false, 0},
        {"nan", u';', false, 0},
        {"0x10", u';', false, 0},
        {"--1", u';', false, 0},
        {"1e999", u';', false, 0},
        {"12µm", u';', false, 0},
        {"-", u';', false, 0},
        {"3,0E+02", u'\t', true, 300},
    };
    for (const Number& n : numbers) {
        // A value no case expects, so a reader that returns true without storing a number fails
        // the comparison. After a refusal v is not checked.
        double v = -99;
        EXPECT_EQ(ReadNumber(QString::fromUtf8(n.text), n.sep, v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
}

TEST_F(ImportData, DelimitedFileWithHeaderAndFooter)
{
    TempFiles t;
    auto file = [](bool blankLine) {
        QByteArray b = "header 1\r\nheader 2\r\nheader 3\r\n";
        if (blankLine) b += "\r\n";
        for (int i = 0; i < 100; ++i) b += "0.1;2,5;abc\r\n";
        return b + "footer 1\r\nfooter 2\r\n";
    };
    const TImportStructure s = Structure(3, 2, u';');
    // The 1 x 1 matrix, the counts of -1 and the title "old" are markers: the refused load must
    // leave the matrix and the row count alone, and the good load must replace them and clear the
    // titles.
    TDataMatrix data(1, 1);
    int rows = -1, cols = -1;
    QStringList titles = {"old"};

    // The second pass skips 3 lines whatever they hold: the blank line becomes the first row.
    EXPECT_FALSE(DataMatrixLesen(t.Write("blank.txt", file(true)), 1, s, data, rows, cols, titles));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Incorrect file structure!");
    EXPECT_EQ(Messages()[0].caption, "Information");
    EXPECT_EQ(Messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(data.rows(), 1);
    EXPECT_EQ(rows, -1);

    EXPECT_TRUE(DataMatrixLesen(t.Write("plain.txt", file(false)), 1, s, data, rows, cols, titles));
    // 105 lines less 3 header and 2 footer lines. Each row has three fields, but "abc" is no
    // number, so two columns remain.
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(data[0][0], 0.1);
    EXPECT_EQ(data[0][1], 2.5);
    EXPECT_EQ(data[99][1], 2.5);
    EXPECT_TRUE(titles.isEmpty());

    // A missing file: false without a message.
    Messages().clear();
    EXPECT_FALSE(DataMatrixLesen(t.dir.filePath("none.txt"), 1, s, data, rows, cols, titles));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImportData, DelimitedLayoutsAndRefusals)
{
    // The first data row decides which columns are read: in "0,5;a;1e-3" the text field drops out
    // and two columns remain. Later rows may have more fields, but a missing one, or text in a
    // chosen column, refuses the whole input. Fewer than two numeric columns, or no row left
    // between header and footer, is refused too.
    struct Case {
        const char* what;
        QByteArray text;
        TImportStructure s;
        int rows, cols;  // 0 rows: refused
        std::vector<double> firstRow;
    } cases[] = {
        {"commas", "1.5,2.5,3.5\n4,5,6\n", Structure(0, 0, u','), 2, 3, {1.5, 2.5, 3.5}},
        {"runs of blanks", "  1.0   2.0  3.0\n 4 5 6", Structure(0, 0, u' '), 2, 3, {1, 2, 3}},
        {"text column skipped", "t;x;h\n0,5;a;1e-3\n1;b;2e-3\n", Structure(1, 0, u';'), 2, 2, {0.5, 1e-3}},
        {"extra fields ignored", "1;2\n3;4;5;6\n", Structure(0, 0, u';'), 2, 2, {1, 2}},
        {"empty line after the header", "h\n\n1;2\n3;4\n", Structure(1, 0, u';'), 0, 0, {}},
        {"empty lines between rows", "h\n1;2\n3;4\n\n\n5;6\n", Structure(1, 0, u';'), 0, 0, {}},
        {"one numeric column", "1;a\n2;b\n", Structure(0, 0, u';'), 0, 0, {}},
        {"only header lines", "h1\nh2\n", Structure(2, 0, u';'), 0, 0, {}},
        {"footer eats all rows", "1;2\n3;4\n", Structure(0, 2, u';'), 0, 0, {}},
        {"text in a numeric column", "1;2\n3;x\n", Structure(0, 0, u';'), 0, 0, {}},
        {"short line", "1;2;3\n4;5\n", Structure(0, 0, u';'), 0, 0, {}},
        {"negative header count", "1;2\n3;4\n", Structure(-1, 0, u';'), 0, 0, {}},
        {"empty file", "", Structure(0, 0, u';'), 0, 0, {}},
    };
    for (const Case& c : cases) {
        TMatrixData m;
        const TMatrixOutcome o = ParseDataMatrix(QString::fromUtf8(c.text), 1, c.s, m);
        EXPECT_EQ(o == TMatrixOutcome::Ok, c.rows > 0) << c.what;
        // The row checks below index m.Data[0], which a refused case need not have, so the loop
        // goes on before them.
        if (c.rows == 0) {
            EXPECT_EQ(o, TMatrixOutcome::IncorrectStructure) << c.what;
            continue;
        }
        EXPECT_EQ(m.Data.rows(), c.rows) << c.what;
        EXPECT_EQ(m.Data.cols(), c.cols) << c.what;
        // Copied into a vector so that one comparison covers both length and values, with no
        // tolerance.
        EXPECT_EQ(std::vector<double>(m.Data[0].begin(), m.Data[0].end()), c.firstRow) << c.what;
    }
}

TEST_F(ImportData, GeneratedFileInEveryEncodingAndLineEnd)
{
    // Decimal commas, exponents and runs of blanks; "µm" in the header, as Windows-1252 or UTF-8.
    std::vector<std::array<double, 3>> written;
    QString body;
    for (int i = 0; i < 40; ++i) {
        // The first value is a multiple of 1/8, so three decimals hold it exactly. The second runs
        // from 2^-20 up to about 3.4 million, and the third is always negative, from -1 to about
        // -120000.
        const std::array<double, 3> v = {i * 0.125 - 2.5, std::ldexp(1.0 + i / 7.0, i - 20), -std::exp(i * 0.3)};
        written.push_back(v);
        QString a = QString::number(v[0], 'f', 3).replace('.', ',');
        // 17 digits after the decimal sign make 18 significant ones, while 17 are enough to
        // identify any double.
        QString b = QString::number(v[1], 'e', 17).replace('.', ',');
        // This column keeps its point, so both decimal signs occur in the same row.
        QString c = QString::number(v[2], 'E', 17);
        body += QString("  %1   %2 %3\n").arg(a, b, c);
    }
    const QString text = QString::fromUtf8("Depth (µm)  Force (mN)  Time\n") + body + "end\n";
    struct Encoding {
        const char* name;
        // Latin-1 and Windows-1252 have the same byte for the "µ", the only character here outside
        // ASCII, so toLatin1 serves for both.
        QByteArray bytes;
    } encodings[] = {{"Windows-1252", text.toLatin1()},
                     {"UTF-8", text.toUtf8()},
                     {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()}};
    TempFiles t;
    for (const Encoding& e : encodings)
        for (const char* end : {"\n", "\r\n", "\r"}) {
            // A fresh copy for each line end: replace works in place, and the next round needs the
            // bare LFs again.
            QByteArray bytes = e.bytes;
            bytes.replace("\n", end);
            TDataMatrix data;
            int rows = 0, cols = 0;
            QStringList titles;
            ASSERT_TRUE(DataMatrixLesen(t.Write("gen.txt", bytes), 1, Structure(1, 1, u' '), data, rows, cols, titles))
                << e.name;
            ASSERT_EQ(rows, 40);
            ASSERT_EQ(cols, 3);
            // ASSERT_DOUBLE_EQ allows 4 units in the last place. The row and column counts are
            // asserted first, so the indexes stay within the matrix.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 3; ++c)
                    ASSERT_DOUBLE_EQ(data[r][c], written[r][c]) << e.name << " row " << r << " col " << c;
            EXPECT_EQ(data[39][1], written[39][1]);  // 18 significant digits read back exactly
        }
}

namespace {

// An instrument text export: 6 header lines, two channel lines, a count of skipped lines, the
// row count, 7 lines and the data.
QByteArray ExportFile(const QByteArray& skipCount, const QByteArray& rowCount, int dataRows)
{
    QByteArray b = "Instrument export\r\nSample A\r\nTest 12\r\n2026-05-04\r\nOperator\r\nx\r\n";
    b += "a\tDepth\tµm\r\nline 8\r\n-b\tForce\tmN\r\nline 10\r\n";
    b += skipCount + "\r\n";
    // Only the first character counts. For "x" it gives 120 - 48 = 72, which the loop below cuts
    // to 10 lines; an empty count has no first character to read and gives 0.
    const int n = skipCount.isEmpty() ? 0 : skipCount[0] - '0';
    for (int i = 0; i < n && i < 10; ++i) b += "skipped\r\n";
    // Written as given, independent of dataRows, so a case can state more rows than the file has.
    b += rowCount + "\r\n";
    for (int i = 0; i < 7; ++i) b += "head\r\n";
    // Row i holds i, i / 2 and 150: row 2 reads 2, 1 and 150, with a decimal comma and an exponent
    // in the last field.
    for (int i = 0; i < dataRows; ++i) b += QByteArray::number(i) + "\t" + QByteArray::number(i * 0.5) + "\t1,5e2\r\n";
    return b;
}

}  // namespace

TEST_F(ImportData, InstrumentTextExport)
{
    TMatrixData m;
    const QString text = QString::fromUtf8(ExportFile("2", "3", 3));
    ASSERT_EQ(ParseDataMatrix(text, 2, TImportStructure{}, m), TMatrixOutcome::Ok);
    EXPECT_EQ(m.TitleStrings, QStringList({"Sample A", "Test 12", "2026-05-04", "Operator", "Depth", "Force"}));
    ASSERT_EQ(m.Data.rows(), 3);
    ASSERT_EQ(m.Data.cols(), 3);
    EXPECT_EQ(m.Data[2][0], 2);
    EXPECT_EQ(m.Data[2][1], 1.0);
    EXPECT_EQ(m.Data[2][2], 150);

    // The stated row count must be a whole positive number that the file can supply: 5 stated with
    // 3 present is refused. 2000000000 still fits a 32-bit int, so it is a test of the count
    // against the file, not of the conversion.
    struct Case {
        const char* what;
        QByteArray file;
        bool ok;
    } cases[] = {
        {"no skipped lines", ExportFile("0", "4", 4), true},
        {"fewer rows than stated", ExportFile("2", "5", 3), false},
        {"row count far beyond the file", ExportFile("0", "2000000000", 3), false},
        {"row count not a whole number", ExportFile("0", "3.5", 3), false},
        {"row count text", ExportFile("0", "rows", 3), false},
        {"negative row count", ExportFile("0", "-3", 3), false},
        {"skip count not a digit", ExportFile("x", "3", 3), false},
        {"skip count empty", ExportFile("", "3", 3), false},
        {"no data lines", ExportFile("1", "1", 0), false},
        {"too short", "line 1\r\nline 2\r\n", false},
    };
    TempFiles t;
    for (const Case& c : cases) {
        // Each refused case must add exactly one message, so those of earlier cases have to go
        // first.
        Messages().clear();
        // A marker of one row, still there after a refusal because the caller's matrix is not
        // touched.
        TDataMatrix data(1, 1);
        int rows = -1, cols = -1;
        QStringList titles;
        EXPECT_EQ(DataMatrixLesen(t.Write("export.txt", c.file), 2, TImportStructure{}, data, rows, cols, titles), c.ok)
            << c.what;
        if (!c.ok) {
            ASSERT_EQ(Messages().size(), 1u) << c.what;
            EXPECT_EQ(Messages()[0].text, "Incorrect file structure!");
            EXPECT_EQ(data.rows(), 1) << c.what;
        }
    }
}

TEST_F(ImportData, FormatString)
{
    using namespace Parameter;
    // The units and the decimal sign are globals shared with other tests, saved here and put back
    // at the end. The checks between are EXPECTs, since a failed ASSERT would return before the
    // restore.
    const TUnitsRecord keep = BasicUnits;
    const QChar keepDecimal = LocalFormat.DecimalSeparator;
    LocalFormat.DecimalSeparator = u'.';
    BasicUnits.iStress = 0;
    BasicUnits.iLength = 3;
    // A positive number has a blank in the place of the minus sign. The precision counts
    // significant digits, but with three decimals at most: 12.5 gives "12.50", 0.0123 only
    // "0.012". The decimals follow the rounded value, so 9.9996 becomes "10.00" and not "10.000".
    // Very large and very small values switch to an exponent of two digits, and zero is written
    // without decimals.
    struct Case {
        double z;
        int unitNo, precision;
        QString expected;
    } cases[] = {
        {1.23456, 3, 4, " 1.235 GPa"},
        {-0.5, 3, 4, "-0.500 GPa"},
        {123456, 3, 4, " 1.235E05 GPa"},
        {-123456, 3, 4, "-1.235E05 GPa"},
        {0, 3, 4, " 0 GPa"},
        {1e-8, 3, 4, " 1E-08 GPa"},
        {9.9996, 3, 4, " 10.00 GPa"},
        {999.6, 3, 4, " 999.6 GPa"},
        {1234.4, 3, 4, "  1234 GPa"},
        {1234.5, 3, 4, "  1235 GPa"},  // half away from zero
        {12.5, 3, 4, " 12.50 GPa"},
        {0.0123, 3, 4, " 0.012 GPa"},
        {1.5, 1, 4, "  1500 nm"},  // length in nm: factor 1000, no decimals (d = 0 adds a blank)
        {2.25, 0, 3, " 2.25"},     // no unit kind
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFormatString(c.z, std::uint8_t(c.unitNo), c.precision, u' '), c.expected) << c.z;
    LocalFormat.DecimalSeparator = u',';
    // The last argument goes between number and unit only; the place of the sign stays a blank.
    EXPECT_EQ(GetFormatString(1.23456, 3, 4, u'_'), " 1,235_GPa");
    BasicUnits = keep;
    LocalFormat.DecimalSeparator = keepDecimal;
}
