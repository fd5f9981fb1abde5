// The table's text matrix and the cells and sheet name a workbook gets.

#include "SingleDataFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pins down what leaves the program when a result table is exported, as text or as a workbook. The
// table built here feeds both TextMatrix tests: the first fixes the bytes literally, and the
// second then uses the same byte function as its reference for the saved file. The Workbook tests
// need no table and run lists of inputs through the functions that derive cells, sheet names and
// column widths.
Results::ShownTable TwoByTwo()
{
    Results::ShownTable t;
    t.symbols = {QString(), QStringLiteral("z"), QStringLiteral("σzz")};
    t.units = {QString(), QStringLiteral("µm"), QStringLiteral("GPa")};
    t.rows = {{"1", "0.500", "-11.898"}, {"2", "1.250", "-7.000"}};
    return t;
}

TEST(TextMatrix, BytesAreCp1252LinesOfTabTerminatedFields)
{
    const QByteArray bytes = Results::TextMatrixBytes(TwoByTwo());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5);  // four lines and the empty rest after the last CR LF
    EXPECT_TRUE(lines.back().isEmpty());
    // The last field is closed by a tab as well, so three columns give three tabs, and splitting
    // at the line feed leaves the carriage return at the end of each piece.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].endsWith("\t\r")) << i;
        EXPECT_EQ(lines[i].count('\t'), 3) << i;
    }
    EXPECT_EQ(lines[0], QByteArray("\tz\t?zz\t\r"));  // σ has no Windows-1252 byte
    // µ is the single byte B5 in Windows-1252, where UTF-8 would need two.
    EXPECT_EQ(lines[1], QByteArray("\t\xB5m\tGPa\t\r"));
    EXPECT_EQ(lines[2], QByteArray("1\t0.500\t-11.898\t\r"));
    EXPECT_EQ(lines[3], QByteArray("2\t1.250\t-7.000\t\r"));
}

TEST(TextMatrix, SavedAtomicallyAndRefusedWhenUnwritable)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/table.RES";  // the chosen type counts, not the extension
    ASSERT_TRUE(Results::SaveTextMatrix(TwoByTwo(), name).ok());
    QFile f(name);
    // Opened without the Text flag, so CR LF pairs arrive unconverted and can be compared byte for
    // byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Results::TextMatrixBytes(TwoByTwo()));
    f.close();
    // The folders do not exist, and saving must report that instead of creating them.
    const QString missing = dir.path() + "/no/such/folder/table.txt";
    EXPECT_EQ(Results::SaveTextMatrix(TwoByTwo(), missing).code, Tensoria::StatusCode::IoError);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Workbook, CellsKeepShownDecimalsAsNumberFormats)
{
    struct Case {
        QString text;
        QChar sep;
        bool number;
        double value;
        QString format;
    };
    // The format repeats the decimals shown, so -11.8985 gets four zeros, and it is the same for
    // either separator. A leading apostrophe is dropped before reading. With a point as separator,
    // 1,250 stays text and is not taken for 1250.
    const Case cases[] = {
        {"0.500", u'.', true, 0.5, "#,##0.000"},
        {"1.250", u'.', true, 1.25, "#,##0.000"},
        {"12", u'.', true, 12, "#,##0"},
        {"-11.8985", u'.', true, -11.8985, "#,##0.0000"},
        {"1,250", u',', true, 1.25, "#,##0.000"},
        {"'0.5", u'.', true, 0.5, "#,##0.0"},
        {"Sphere on flat", u'.', false, 0, ""},
        {"1,250", u'.', false, 0, ""},
        {"", u'.', false, 0, ""},
    };
    for (const Case& c : cases) {
        const Results::WorkbookCell cell = Results::WorkbookCellOf(c.text, c.sep);
        EXPECT_EQ(cell.number, c.number) << c.text.toStdString();
        if (c.number) {
            EXPECT_DOUBLE_EQ(cell.value, c.value) << c.text.toStdString();
            EXPECT_EQ(cell.format, c.format) << c.text.toStdString();
        } else {
            EXPECT_EQ(cell.text, c.text);
        }
    }
}

TEST(Workbook, SheetNamesTheWriterAccepts)
{
    struct Case {
        QString file;
        bool german;
        QString sheet;
    };
    // Only the part after the last slash counts. The characters [ ] : * ? are removed, and 40
    // letters are cut to 31, which takes the extension off too. Three apostrophes leave nothing,
    // so a default name in the chosen language steps in.
    const Case cases[] = {
        {"/data/results.xlsx", false, "results.xlsx"},
        {"/data/a[1]:b*c?.xlsx", false, "a1bc.xlsx"},
        {"/data/" + QString(40, u'x') + ".xlsx", false, QString(31, u'x')},
        {"/data/[]*?.", false, "."},
        {"/data/'''", true, "Tabelle1"},
        {"/data/'''", false, "Sheet1"},
    };
    for (const Case& c : cases) {
        const QString sheet = Results::SheetNameOf(c.file, c.german);
        EXPECT_EQ(sheet, c.sheet) << c.file.toStdString();
        EXPECT_LE(sheet.size(), 31);
    }
    EXPECT_DOUBLE_EQ(Results::ColumnWidthOf("abcdefghij"), 11.5);
}

}  // namespace
