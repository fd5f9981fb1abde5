// The table's text matrix and the cells and sheet name a workbook gets.

#include "SingleDataFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The first column holds the row number and therefore has neither symbol nor unit. All cells are
// texts already formatted for display, so the writers never see the underlying numbers.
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
    // Splitting at the line feed leaves the carriage return on each line, which is why the checks
    // below expect it after the last tab.
    const QByteArray bytes = Results::TextMatrixBytes(TwoByTwo());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5);  // four lines and the empty rest after the last CR LF
    EXPECT_TRUE(lines.back().isEmpty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].endsWith("\t\r")) << i;
        // Three fields give three tabs, because the last field is terminated too and not merely
        // separated from the next.
        EXPECT_EQ(lines[i].count('\t'), 3) << i;
    }
    EXPECT_EQ(lines[0], QByteArray("\tz\t?zz\t\r"));  // σ has no Windows-1252 byte
    // In Windows-1252 µ is the single byte B5, where UTF-8 would need two. The escape ends before
    // the m, which is no hexadecimal digit.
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
    // Opened without text translation, so the CR LF line ends are compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Results::TextMatrixBytes(TwoByTwo()));
    f.close();
    const QString missing = dir.path() + "/no/such/folder/table.txt";
    // The missing folders are not created: the call reports an I/O error and leaves nothing
    // behind.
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
    // The format gets as many zeros as the text has decimals, so 1.250 stays 1.250 on screen
    // though its value is 1.25. A leading apostrophe is dropped before reading the number. A comma
    // is never taken as a thousands separator: with a point as separator, 1,250 remains text.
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
        // A text cell is checked for its unchanged text only; value and format in the table above
        // have no meaning for it.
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
    // The sheet is named after the file, extension included. Brackets, colon, asterisk and
    // question mark are removed, and the rest is cut to 31 characters, the limit for Excel sheet
    // names. If nothing remains, as with three apostrophes, the default name in the chosen
    // language is used.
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
}

// What a spreadsheet reader sees in the workbook: one line per used cell.
std::map<std::pair<int, int>, QStringList> ReadWithOpenpyxl(const QString& fileName, QStringList& sheets)
{
    QProcess p;
    p.start(QStringLiteral(TENSORIA_PYTHON),
            {QStringLiteral(TENSORIA_TESTDATA "/../results/check_workbook.py"), fileName});
    // These checks are not fatal because gtest's fatal ones only work in functions returning void.
    // After a failure the function carries on with whatever output there is.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    std::map<std::pair<int, int>, QStringList> cells;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // A line starting with SHEETS lists the sheet names. Every other line is one cell: row,
        // column, then its properties, so type ends up at index 0 of the stored list.
        const QStringList f = line.split(u'\t');
        if (f[0] == QStringLiteral("SHEETS"))
            sheets = f.mid(1);
        else
            cells[{f[0].toInt(), f[1].toInt()}] = f.mid(2);  // type, value, format, bold, colour
    }
    return cells;
}

TEST(Workbook, ReadBackByASpreadsheetReader)
{
    QTemporaryDir dir;
    Results::ShownTable t;
    t.symbols = {QString(), QStringLiteral("Type"), QStringLiteral("z"), QStringLiteral("σzz")};
    t.units = {QString(), QString(), QStringLiteral("µm"), QStringLiteral("GPa")};
    // The texts use a decimal comma, and the same separator has to be passed to SaveWorkbook for
    // them to become numbers.
    t.rows = {{"1", "Sphere on flat", "0,500", "-11,898"}, {"2", "Sphere on flat", "1,250", "-7,000"}};
    const QString name = dir.path() + "/results.xlsx";
    ASSERT_TRUE(Results::SaveWorkbook(t, name, u',', false).ok());
    QStringList sheets;
    const auto cells = ReadWithOpenpyxl(name, sheets);
    EXPECT_EQ(sheets, QStringList{QStringLiteral("results.xlsx")});
    // Sheet rows and columns count from 1; symbols and units take rows 1 and 2, so data starts in
    // row 3. A cell that isn't there gives an empty list, whose value() calls return empty
    // strings, so a missing cell fails a check without reading out of range.
    const auto at = [&](int r, int c) {
        const auto it = cells.find({r, c});
        return it == cells.end() ? QStringList{} : it->second;
    };
    // The row number column has empty header texts, and these must not create cells.
    EXPECT_TRUE(at(1, 1).isEmpty());
    EXPECT_TRUE(at(2, 1).isEmpty());
    // The reader reports texts in quotes and numbers without, so the quotes also prove the cell's
    // type.
    EXPECT_EQ(at(1, 4).value(1), QStringLiteral("'σzz'"));
    EXPECT_EQ(at(2, 3).value(1), QStringLiteral("'µm'"));
    EXPECT_EQ(at(1, 2).value(3), QStringLiteral("1"));  // header bold
    EXPECT_FALSE(at(1, 2).value(4).isEmpty());          // and coloured
    EXPECT_EQ(at(3, 1).value(0), QStringLiteral("int"));
    EXPECT_EQ(at(3, 1).value(2), QStringLiteral("#,##0"));
    EXPECT_EQ(at(3, 2).value(0), QStringLiteral("str"));
    EXPECT_EQ(at(3, 2).value(1), QStringLiteral("'Sphere on flat'"));
    // The shown text 1,250 arrives as the plain number 1.25; its third decimal lives only in the
    // format.
    EXPECT_EQ(at(4, 3).value(1), QStringLiteral("1.25"));
    EXPECT_EQ(at(4, 3).value(2), QStringLiteral("#,##0.000"));
    EXPECT_EQ(at(3, 4).value(1), QStringLiteral("-11.898"));
    // A folder that does not exist: a status, no file.
    EXPECT_FALSE(Results::SaveWorkbook(t, dir.path() + "/none/x.xlsx", u',', false).ok());
}

}  // namespace
