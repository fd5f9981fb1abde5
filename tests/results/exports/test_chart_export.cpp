// The data exports of a chart: the text matrix as the comparison window reads it back, the
// workbook as a spreadsheet reader sees it and the Gwyddion file as Gwyddion converts it.

#include "ChartExport.h"
#include "Workbook.h"

#include <FileUi.h>
#include <Parameter.h>
#include <ParameterUnits.h>
#include <RessourceStringUnit.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "files/support/ChildProcess.h"
#include "files/support/FailingDisk.h"
#include <map>

using namespace Results;

namespace {

// Builds small charts in memory, exports them into a temporary folder and reads the results back
// by a separate route: text as CR LF lines, workbooks through a Python script, Gwyddion files
// through its thumbnailer. TwoCurves and Map supply the data, whose simple formulas let the tests
// recompute the expected numbers. The fixture installs a recording FileUi, so messages and beeps
// can be counted, and a test that provokes several errors clears it in between. Later tests run
// the same exports against a full disk, a killed process, a read-only mount and a lock file.
class ChartExportTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        RessourceStringUnit::SetDefaultResourceStrings(false);
        ConfigFilesUnit::SetFileUi(&ui);
        ASSERT_TRUE(dir.isValid());
    }
    // The registered pointer refers to a member of this fixture, so it must be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { ConfigFilesUnit::SetFileUi(nullptr); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // GoogleTest builds a new fixture for each test, so the record starts empty without a Clear.
    ConfigFilesUnit::RecordingFileUi ui;
    QTemporaryDir dir;
};

// Replaces existing content, because WriteOnly alone truncates. A short or failed write gives a
// byte count other than the requested one and so returns false.
bool WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns an empty array for a file that cannot be opened, the same as for an empty file. Without
// the Text flag the CR LF pairs arrive unchanged.
QByteArray ReadAll(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines of a CR LF file; fails the test on a bare LF.
QStringList CrLfLines(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so no byte is lost or merged. Text such as
    // "a\r\nb\r\n" splits into "a", "b" and an empty string, and that last piece proves the
    // closing CR LF.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with CR LF";
    lines.removeLast();
    for (const QString& l : lines) EXPECT_FALSE(l.contains(u'\n')) << qPrintable(l);
    return lines;
}

// A line chart: two curves of 3 and 5 points, the second followed by its error bars, and a
// point series that is never exported.
ChartModel TwoCurves()
{
    ChartModel chart;
    chart.title.lines = {QStringLiteral("Stress µ €")};
    chart.foot.lines = {QStringLiteral("Foot 1"), QStringLiteral("Foot 2")};
    chart.axis(BottomAxis).title = QStringLiteral("x / µm");
    chart.axis(LeftAxis).title = QStringLiteral("Stress / MPa");
    Series& a = chart.add(SeriesKind::Line, QStringLiteral("A"), QStringLiteral("Short"));
    for (double x : {0.0, 0.5, 1.25}) a.add(x, 2 * x);
    Series& b = chart.add(SeriesKind::FastLine, QStringLiteral("B"), QStringLiteral("Long"));
    // The added 1e-6 lies below the five decimals of the text export but must survive in the
    // workbook: the last y is -12 + 1e-6. At i = 0 it is the whole value and needs the exponent
    // form.
    for (int i = 0; i < 5; ++i) b.add(i, -3.0 * i + 1e-6);
    Series& e = chart.add(SeriesKind::ErrorBar, QStringLiteral("E"), QStringLiteral("Err"));
    // The third argument is the error, 0 to 1 in steps of 0.25; the exports give this series a
    // single column and do not repeat its x.
    for (int i = 0; i < 5; ++i) e.add(i, 0, 0.25 * i);
    chart.add(SeriesKind::Point, QStringLiteral("P"), QStringLiteral("Marks")).add(1, 1);
    return chart;
}

// A map y = x + 100 z on nx × nz points (x outer, as the map calculation stores it).
ChartModel Map(std::size_t nx, std::size_t nz)
{
    ChartModel chart;
    chart.title.lines = {QStringLiteral("Map")};
    chart.axis(BottomAxis).title = QStringLiteral("x");
    chart.axis(DepthAxis).title = QStringLiteral("z");
    chart.axis(LeftAxis).title = QStringLiteral("value");
    Series& s = chart.add(SeriesKind::Contour, QStringLiteral("Contour"), QStringLiteral("von Mises"));
    // x runs from -1 to 1 and z from 0 to 2, both ends included. Values therefore range from -1 at
    // the first corner to 1 + 200 = 201 at the last.
    s.grid = MapGrid::Regular(nx, -1.0, 1.0, nz, 0.0, 2.0);
    for (std::size_t ix = 0; ix < nx; ++ix)
        for (std::size_t iz = 0; iz < nz; ++iz) s.grid.at(ix, iz) = s.grid.x[ix] + 100 * s.grid.z[iz];
    // An extra line series, there so that the tests can show that a map's export leaves it out.
    chart.add(SeriesKind::Line, QStringLiteral("Interface1"), QStringLiteral("Interface")).add(0, 1);
    return chart;
}

}  // namespace

TEST(ChartExportNumbers, FixedFiveDecimalsInTenPlacesAndSmallValuesInExponentForm)
{
    // Fixed numbers are padded on the left to ten characters, and a longer one widens the field
    // instead of being cut: 123456.7 takes twelve. The pair 0.01 and -0.0099999 brackets the
    // change to the exponent form.
    const std::map<double, QString> cases = {
        {1.5, QStringLiteral("   1.50000")},
        {-3, QStringLiteral("  -3.00000")},
        {0, QStringLiteral("   0.00000")},
        {-0.0, QStringLiteral("   0.00000")},
        {0.01, QStringLiteral("   0.01000")},
        {123456.7, QStringLiteral("123456.70000")},
        {1.2345678e-6, QStringLiteral("1.23457E-06")},
        {-0.0099999, QStringLiteral("-9.99990E-03")},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ChartExport::MatrixNumber(value), text) << value;
    // Read back, the exponent form keeps six significant digits of a strain.
    EXPECT_NEAR(ChartExport::MatrixNumber(1.2345678e-6).toDouble(), 1.2345678e-6, 1e-11);
    // Two decimals would turn -0.001 into "-0.00"; the sign must go when the rounded number is
    // zero.
    EXPECT_EQ(ChartExport::GwyddionNumber(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(ChartExport::GwyddionNumber(-1234.567), QStringLiteral("-1234.57"));
}

TEST_F(ChartExportTest, MatrixHeaderReadsBackAsTheComparisonReaderDoes)
{
    // Hidden, inverted and custom axes are combined here so that one header shows each kind of
    // axis line.
    ChartModel chart = TwoCurves();
    chart.axis(BottomAxis).visible = false;
    chart.axis(LeftAxis).inverted = true;
    chart.axis(TopAxis).visible = true;
    chart.axis(TopAxis).title = QStringLiteral("Top");
    chart.axis(RightAxis).visible = false;
    chart.customAxes.resize(2);
    chart.customAxes[0].title = QStringLiteral("C1");
    chart.customAxes[1].title = QStringLiteral("C2");
    chart.customAxes[1].inverted = true;
    Parameter::IntVersion = 5002;
    // The last argument selects the format: 1 is text with a header, 2 the data lines alone, 3 a
    // workbook.
    ASSERT_TRUE(ChartExport::WriteMatrix(path("a.txt"), chart, QStringLiteral("Graph"), 1));
    const QByteArray bytes = ReadAll(path("a.txt"));
    // The euro sign has no Latin-1 code but is byte 0x80 in Windows-1252, so it tells the two
    // encodings apart; the micro sign is 0xB5 in both.
    EXPECT_TRUE(bytes.contains("Stress \xB5 \x80")) << "Windows-1252 text";
    const QStringList lines = CrLfLines(bytes);

    EXPECT_EQ(lines[0], QStringLiteral("Produced with Tensoria version 5002"));
    EXPECT_EQ(lines[1], QStringLiteral("Stress \u00B5 \u0080"));  // bytes read as Latin-1
    EXPECT_EQ(lines[2], QString()) << "a one-line title leaves line 3 empty";
    EXPECT_EQ(lines[3], QStringLiteral("Foot 1"));
    EXPECT_EQ(lines[4], QStringLiteral("Foot 2"));
    EXPECT_EQ(lines[5], QStringLiteral("Export from Graph"));
    // A hidden axis keeps its line, with a blank for the title, so that the lines after it do not
    // move up.
    EXPECT_EQ(lines[6], QStringLiteral("0\t \t; No bottom axis"));
    EXPECT_EQ(lines[7], QStringLiteral("0\tTop\t; Top axis title"));
    // The first field is -1 for an inverted axis and 0 otherwise.
    EXPECT_EQ(lines[8], QStringLiteral("-1\tStress / MPa\t; Left axis title"));
    EXPECT_EQ(lines[9], QStringLiteral("0\t \t; No right axis"));
    // Positions the reader relies on: custom-axis count on line 11, the point count after the
    // custom axes, data seven lines after it.
    const int m = lines[10].section(u'\t', 0, 0).toInt();
    ASSERT_EQ(m, 2);
    EXPECT_EQ(lines[11], QStringLiteral("0\tC1\t; Custom axis title"));
    EXPECT_EQ(lines[12], QStringLiteral("-1\tC2\t; Custom axis title"));
    // The longest curve sets the number of rows, here 5 against the 3 points of the short one.
    const int n = lines[11 + m].toInt();
    ASSERT_EQ(n, 5);
    // A curve's name stands over its X column and its Y column stays blank; the error column has
    // no name of its own.
    EXPECT_EQ(lines[11 + m + 3], QStringLiteral("Short\t\tLong\t\t\t"));
    EXPECT_EQ(lines[11 + m + 4], QStringLiteral("1\t\t1\t\t\t"));
    EXPECT_EQ(lines[11 + m + 5], QStringLiteral("0\t\t0\t\t\t"));
    EXPECT_EQ(lines[11 + m + 7], QStringLiteral("X\tY\tX\tY\tE\t"));
    const int first = 11 + m + 8;
    // 21 header lines and 5 rows make 26, so nothing may follow the data.
    ASSERT_EQ(lines.size(), first + n);
    for (int r = 0; r < n; ++r) {
        // The TAB after the fifth column makes split return a sixth, empty field.
        const QStringList cols = lines[first + r].split(u'\t');
        ASSERT_EQ(cols.size(), 6) << "five columns, each closed by a TAB";
        EXPECT_TRUE(cols[5].isEmpty());
        if (r < 3) {
            EXPECT_NEAR(cols[0].toDouble(), chart.series[0].x[r], 1e-12);
            EXPECT_NEAR(cols[1].toDouble(), chart.series[0].y[r], 1e-12);
        } else {
            // Below the end of the short curve the cells hold one space rather than nothing or a
            // zero, which would read as a point.
            EXPECT_EQ(cols[0], QStringLiteral(" "));
            EXPECT_EQ(cols[1], QStringLiteral(" "));
        }
        EXPECT_NEAR(cols[2].toDouble(), r, 1e-12);
        EXPECT_NEAR(cols[3].toDouble(), -3.0 * r + 1e-6, 5e-6) << "row " << r;  // five decimals
        EXPECT_NEAR(cols[4].toDouble(), 0.25 * r, 1e-12);
    }
    // Without header: the same data lines only.
    ASSERT_TRUE(ChartExport::WriteMatrix(path("a.asc"), chart, QStringLiteral("Graph"), 2));
    EXPECT_EQ(CrLfLines(ReadAll(path("a.asc"))), lines.mid(first));
}

// Without custom axes the header shrinks by two lines compared with the previous test: the count
// is at index 11, the names at 14, the column letters at 18 and the data starts at 19.
TEST_F(ChartExportTest, MapMatrixListsTheMapOnlyAndSortsByDepthThenPosition)
{
    // Unequal sizes, 20 by 10, make a swap of x and z visible.
    const ChartModel chart = Map(20, 10);
    ASSERT_TRUE(ChartExport::WriteMatrix(path("m.txt"), chart, QStringLiteral("Graph"), 1));
    const QStringList lines = CrLfLines(ReadAll(path("m.txt")));
    EXPECT_EQ(lines[11].toInt(), 200);
    EXPECT_EQ(lines[14], QStringLiteral("von Mises\t\t\t")) << "no interface series in a map's header";
    EXPECT_EQ(lines[18], QStringLiteral("X\tZ\tY\t"));
    ASSERT_EQ(lines.size(), 19 + 200);
    double lastZ = -1e9, lastX = -1e9;
    for (int k = 0; k < 200; ++k) {
        const QStringList c = lines[19 + k].split(u'\t');
        ASSERT_EQ(c.size(), 4);
        const double x = c[0].toDouble(), z = c[1].toDouble(), y = c[2].toDouble();
        // The grid is stored with x outermost, so the export has to reorder it. Both comparisons
        // are strict, which also rules out repeated points; neighbours in x are 2/19 apart, far
        // more than five decimals can blur, and equal depths give identical text.
        EXPECT_TRUE(z > lastZ || (z == lastZ && x > lastX)) << "line " << k;
        // Rounding contributes up to 5e-6 from x, 100 times that from z and once more from y,
        // which makes the factor 102.
        EXPECT_NEAR(y, x + 100 * z, 5e-6 * 102) << "each of x, z, y to five decimals";
        lastZ = z;
        lastX = x;
    }
}

TEST_F(ChartExportTest, UnwritableFilesGiveTheWritingErrorAndNothingElse)
{
    // The parent folders do not exist, so the export cannot create its file.
    const QString name = path("missing/folder/a.txt");
    for (int mode : {1, 3}) {
        // Clearing in each round ties the count of one message to the mode being tested.
        ui.Clear();
        EXPECT_EQ(ChartExport::WriteMatrix(name, TwoCurves(), QString(), mode).code, Tensoria::StatusCode::IoError);
        ASSERT_EQ(ui.messages.size(), 1u) << "mode " << mode;
        EXPECT_EQ(ui.messages[0].text, RessourceStringUnit::General_ErrorWriting + name);
        EXPECT_EQ(ui.messages[0].caption, RessourceStringUnit::General_Error);
    }
    EXPECT_EQ(ChartExport::WriteGwyddion(name, Map(3, 3)).code, Tensoria::StatusCode::IoError);
}

TEST_F(ChartExportTest, GwyddionRowsAscendInDepthWithTheNegatedValuesTimesThousand)
{
    Parameter::ProgramVersion = QStringLiteral("Version 5.0.2");
    // A square, a wide and a tall map: with the square one alone, exchanged pixel counts would go
    // unnoticed.
    for (auto [nx, nz] : {std::pair<std::size_t, std::size_t>{10, 10}, {20, 10}, {7, 12}}) {
        const ChartModel chart = Map(nx, nz);
        const QString name = path(QStringLiteral("g%1x%2.asc").arg(nx).arg(nz));
        ASSERT_TRUE(ChartExport::WriteGwyddion(name, chart));
        const QStringList lines = CrLfLines(ReadAll(name));
        ASSERT_EQ(lines.size(), 11 + int(nz));
        EXPECT_EQ(lines[0], QStringLiteral("# File Format = ASCII"));
        EXPECT_EQ(lines[1], QStringLiteral("# Created by Tensoria Version 5.0.2"));
        EXPECT_EQ(lines[2], QStringLiteral("# Original file: ") + QFileInfo(name).absoluteFilePath());
        EXPECT_EQ(lines[3], QStringLiteral("# x-pixels = %1").arg(nx));
        EXPECT_EQ(lines[4], QStringLiteral("# y-pixels = %1").arg(nz));
        // Lengths and offsets are scaled by 1000 at the default unit: an x range of -1 to 1 gives
        // a length of 2000.00 and an offset of -1000.00.
        EXPECT_EQ(lines[5], QStringLiteral("# x-length = 2000.00"));
        EXPECT_EQ(lines[6], QStringLiteral("# y-length = 2000.00"));
        EXPECT_EQ(lines[7], QStringLiteral("# x-offset = -1000.00"));
        EXPECT_EQ(lines[8], QStringLiteral("# y-offset = 0.00"));
        EXPECT_EQ(lines[9], QStringLiteral("# Bit2nm = 1.0"));
        EXPECT_EQ(lines[10], QStringLiteral("# Start of Data:"));
        for (std::size_t iz = 0; iz < nz; ++iz) {
            const QStringList values = lines[11 + int(iz)].split(u'\t');
            ASSERT_EQ(values.size(), int(nx));
            // Depth is recomputed from the row number, so a file with its rows in reverse order
            // fails.
            const double z = 2.0 * double(iz) / double(nz - 1);
            for (std::size_t ix = 0; ix < nx; ++ix) {
                const double x = -1.0 + 2.0 * double(ix) / double(nx - 1);
                // Two decimals allow an error of 0.005; the extra 0.0001 absorbs floating-point
                // noise.
                EXPECT_NEAR(values[int(ix)].toDouble(), -1000 * (x + 100 * z), 0.0051) << nx << "x" << nz;
                // In the 7 by 12 map the middle column of the first row has x = 0 and z = 0, and
                // negating that zero must not leave a minus sign in the text.
                EXPECT_NE(values[int(ix)], QStringLiteral("-0.00"));
            }
        }
        // Gwyddion itself converts the file to a picture.
        const QString png = name + QStringLiteral(".png");
        QProcess thumb;
        thumb.start(QStringLiteral(TENSORIA_GWYDDION_THUMBNAILER),
                    {QStringLiteral("gnome2"), QStringLiteral("256"), name, png});
        // This is also false when the program could not be started, so a missing thumbnailer fails
        // here and not at the picture.
        ASSERT_TRUE(thumb.waitForFinished(60000));
        EXPECT_EQ(thumb.exitCode(), 0) << thumb.readAllStandardError().constData();
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), int(nx)) << "one picture pixel per x-pixel";
        EXPECT_EQ(image.height(), int(nz));
    }
}

TEST_F(ChartExportTest, GwyddionConvertsNanometresAndRefusesGapsAndNonMaps)
{
    const ChartModel nm = Map(4, 3);
    // The last argument converts the axis unit before the scaling by 1000: a length of 2 becomes 2
    // * 1e-3 * 1000 = 2.00, and the offset -1 becomes -1.00.
    const QString text = ChartExport::GwyddionText(nm, path("nm.asc"), 1e-3);
    EXPECT_TRUE(text.contains(QStringLiteral("# x-length = 2.00\r\n"))) << "2000 nm = 2 µm = 2000 nm";
    EXPECT_TRUE(text.contains(QStringLiteral("# x-offset = -1.00\r\n")));

    ChartModel gap = nm;
    gap.series[0].grid.at(1, 1) = std::nan("");  // a filtered point: that row would be short
    // The gap must be found before any file is created, hence the check below that none exists.
    EXPECT_EQ(ChartExport::WriteGwyddion(path("gap.asc"), gap).code, Tensoria::StatusCode::BadInput);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, RessourceStringUnit::Profile_IncorrectDataStruc);
    EXPECT_FALSE(QFile::exists(path("gap.asc")));

    // The refusal of a chart without a map is silent, so the message about the gap has to be
    // cleared first.
    ui.Clear();
    EXPECT_FALSE(ChartExport::WriteGwyddion(path("line.asc"), TwoCurves()));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(QFile::exists(path("line.asc")));
}

// What a spreadsheet reader sees: (row, column) → type, value, number format, bold, colour.
struct SeenCell {
    // The type is a Python type name such as "int" or "float", and stays empty for a cell that was
    // not reported. Text values keep their Python quotes, as in 'Short'.
    QString type, value, format;
    bool bold = false;
    QString color;
};
struct SeenBook {
    QStringList sheets;
    // The key is row and column, both counted from 1 as in the spreadsheet.
    std::map<std::pair<int, int>, SeenCell> cells;
};

// Runs the script on the file and parses its output: one line that starts with SHEETS and lists
// the sheet names, and one TAB-separated line per cell. Failures are recorded without stopping, so
// the caller goes on with whatever was read.
SeenBook ReadWithOpenpyxl(const QString& fileName)
{
    QProcess p;
    p.start(QStringLiteral(TENSORIA_PYTHON),
            {QStringLiteral(TENSORIA_TESTDATA "/../results/check_workbook.py"), fileName});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    SeenBook book;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields must be kept here, unlike empty lines above, because a cell line is read by
        // position up to its seventh field.
        const QStringList f = line.split(u'\t');
        if (f[0] == QStringLiteral("SHEETS")) {
            book.sheets = f.mid(1);
            continue;
        }
        book.cells[{f[0].toInt(), f[1].toInt()}] = {f[2], f[3], f[4], f[5] == QStringLiteral("1"), f[6]};
    }
    return book;
}

TEST_F(ChartExportTest, WorkbookHasHeaderNumbersFormatsAndEmptyCellsUnderShortCurves)
{
    const ChartModel chart = TwoCurves();
    ASSERT_TRUE(ChartExport::WriteMatrix(path("c.xlsx"), chart, QString(), 3));
    const SeenBook book = ReadWithOpenpyxl(path("c.xlsx"));
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Stress µ €")});
    // Looks a cell up without adding it to the map or throwing; an absent cell comes back with an
    // empty type, which the checks for blank cells rely on.
    auto cell = [&](int r, int c) {
        const auto it = book.cells.find({r, c});
        return it == book.cells.end() ? SeenCell{} : it->second;
    };
    // Row 1 holds the series names and row 2 the axis titles, so point i of a curve is in row i +
    // 3.
    EXPECT_EQ(cell(1, 1).value, QStringLiteral("'Short'"));
    EXPECT_EQ(cell(1, 3).value, QStringLiteral("'Long'"));
    EXPECT_EQ(cell(2, 1).value, QStringLiteral("'x / µm'"));
    EXPECT_EQ(cell(2, 2).value, QStringLiteral("'Stress / MPa'"));
    EXPECT_EQ(cell(2, 5).value, QStringLiteral("'Error'"));
    for (auto [r, c] : {std::pair{1, 1}, {2, 2}, {2, 5}}) {
        EXPECT_TRUE(cell(r, c).bold) << r << "," << c;
        // The colour is alpha, red, green, blue: opaque blue.
        EXPECT_EQ(cell(r, c).color, QStringLiteral("FF0000FF")) << r << "," << c;
    }
    // Column 1 holds 0, 0.5, 1.25: two decimals; column 3 holds 0..4: integers.
    for (int r = 3; r <= 5; ++r) {
        // The script reports the whole number 0 as an int and the fractions 0.5 and 1.25 as
        // floats.
        EXPECT_EQ(cell(r, 1).type, r == 3 ? QStringLiteral("int") : QStringLiteral("float"));
        // The format belongs to the column and not to the value: 1.25 needs two decimals, so 0 and
        // 0.5 get them too.
        EXPECT_EQ(cell(r, 1).format, QStringLiteral("#,##0.00"));
        EXPECT_DOUBLE_EQ(cell(r, 1).value.toDouble(), chart.series[0].x[std::size_t(r - 3)]);
    }
    EXPECT_EQ(cell(7, 3).format, QStringLiteral("#,##0"));
    EXPECT_DOUBLE_EQ(cell(7, 3).value.toDouble(), 4);
    // The workbook stores the full double, so the 1e-6 that the text export rounds away is still
    // there.
    EXPECT_DOUBLE_EQ(cell(7, 4).value.toDouble(), -12 + 1e-6);
    // The short curve ends in row 5; the cells below it must be truly absent, not zeros or blanks
    // stored as text.
    for (int r : {6, 7}) {
        EXPECT_EQ(cell(r, 1).type, QString()) << "empty under the short curve";
        EXPECT_EQ(cell(r, 2).type, QString());
    }
    EXPECT_DOUBLE_EQ(cell(7, 5).value.toDouble(), 1.0);
}

TEST_F(ChartExportTest, WorkbookOfAMapNamesPositionDepthAndValue)
{
    ChartModel chart = Map(3, 2);
    chart.view3D.enabled = true;  // a surface: z on the depth axis, the value on the vertical axis
    chart.title.lines = {QStringLiteral("A very long chart title: σ/τ [MPa] * ? that goes on")};
    ASSERT_TRUE(ChartExport::WriteMatrix(path("m.xlsx"), chart, QString(), 3));
    const SeenBook book = ReadWithOpenpyxl(path("m.xlsx"));
    ASSERT_EQ(book.sheets.size(), 1);
    // Spreadsheets limit a sheet name to 31 characters. Without its forbidden characters the
    // title's start, "A very long chart title στ MPa", already takes 30 of them.
    EXPECT_LE(book.sheets[0].size(), 31);
    EXPECT_TRUE(book.sheets[0].startsWith(QStringLiteral("A very long chart title στ MPa")));
    EXPECT_EQ(book.cells.at({1, 1}).value, QStringLiteral("'von Mises'"));
    EXPECT_EQ(book.cells.at({2, 1}).value, QStringLiteral("'x'"));
    EXPECT_EQ(book.cells.at({2, 2}).value, QStringLiteral("'z'"));
    EXPECT_EQ(book.cells.at({2, 3}).value, QStringLiteral("'value'"));
    // A flat contour map shows z on its vertical axis (the depth axis keeps a stale title) and
    // names its value only by the series: the three columns are still x, z and the value.
    ChartModel flat = Map(3, 2);
    flat.view3D.enabled = false;
    flat.axis(LeftAxis).title = QStringLiteral("Z (nm)");
    flat.axis(DepthAxis).title = QString();
    ASSERT_TRUE(ChartExport::WriteMatrix(path("flat.xlsx"), flat, QString(), 3));
    const SeenBook flatBook = ReadWithOpenpyxl(path("flat.xlsx"));
    EXPECT_EQ(flatBook.cells.at({2, 1}).value, QStringLiteral("'x'"));
    EXPECT_EQ(flatBook.cells.at({2, 2}).value, QStringLiteral("'Z (nm)'"));
    EXPECT_EQ(flatBook.cells.at({2, 3}).value, QStringLiteral("'von Mises'"));
    EXPECT_EQ(book.cells.count({1, 4}), 0u) << "the interface line is not exported";
    EXPECT_EQ(book.cells.count({2, 4}), 0u);
    // The rows run through x first: k = 0 to 2 have z = 0 and k = 3 to 5 have z = 2, in sheet rows
    // 3 to 8.
    for (int k = 0; k < 6; ++k) {
        const double x = book.cells.at({3 + k, 1}).value.toDouble(), z = book.cells.at({3 + k, 2}).value.toDouble();
        EXPECT_DOUBLE_EQ(z, k < 3 ? 0.0 : 2.0);
        EXPECT_NEAR(book.cells.at({3 + k, 3}).value.toDouble(), x + 100 * z, 1e-9);
    }
}

TEST_F(ChartExportTest, ExportsUnderFaultsKeepTheOldFileAndLeaveNothingBehind)
{
    using faulttest::Entries;
    QDir().mkpath(path("out"));
    const QByteArray old = "the old export";
    // A disk that fills up while the text exports are written.
    for (const char* name : {"out/a.txt", "out/a.asc", "out/g.asc"}) {
        SCOPED_TRACE(name);
        // Restores the old content for each round, so that a surviving file can be recognised by
        // its bytes.
        ASSERT_TRUE(WriteAll(path(name), old));
        ui.Clear();
        {
            // The inner block limits the fault to the export; reading the old file back happens
            // after it.
            faulttest::FailingDisk full(16);
            const bool gwyddion = QByteArray(name) == "out/g.asc";
            EXPECT_FALSE(gwyddion ? bool(ChartExport::WriteGwyddion(path(name), Map(4, 3)))
                                  : bool(ChartExport::WriteMatrix(path(name), TwoCurves(), QString(),
                                                                  QByteArray(name).endsWith("txt") ? 1 : 2)));
        }
        EXPECT_EQ(ReadAll(path(name)), old);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, RessourceStringUnit::General_ErrorWriting + path(name));
    }
    // Comparing the whole folder listing, and not just the three names, also catches a leftover
    // temporary file.
    EXPECT_EQ(Entries(path("out")), (QStringList{"a.asc", "a.txt", "g.asc"}));

    // A workbook is created readable like any new file, and replaces the old one whole.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(ChartExport::WriteMatrix(path("out/w.xlsx"), TwoCurves(), QString(), 3));
    ::umask(mask);
    EXPECT_EQ(QFileInfo(path("out/w.xlsx")).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(Entries(path("out")), (QStringList{"a.asc", "a.txt", "g.asc", "w.xlsx"}));

    // A workbook export killed in the middle leaves the old workbook or the new one, and no
    // temporary file.
    const ChartModel large = Map(400, 300);
    // Taken before the first kill; in later rounds the file may already be a complete new workbook
    // from an earlier round.
    const QByteArray before = ReadAll(path("out/w.xlsx"));
    for (int round = 0; round < 4; ++round) {
        // The child exports in an endless loop and ends by SIGKILL alone, which it cannot catch to
        // clean up. The delays of 20, 50, 80 and 110 ms hit the large export at different stages.
        const pid_t pid = childtest::Start([&] {
            for (;;) ChartExport::WriteMatrix(path("out/w.xlsx"), large, QString(), 3);
        });
        ::usleep(useconds_t(20000 + 30000 * round));
        ::kill(pid, SIGKILL);
        // The child must be gone before the folder is listed, otherwise it could still be changing
        // files.
        childtest::Wait(pid);
        EXPECT_EQ(Entries(path("out")), (QStringList{"a.asc", "a.txt", "g.asc", "w.xlsx"})) << "round " << round;
        // The closing record of a zip is written last and takes 22 bytes without a comment, so it
        // lies within the final 64 bytes; a truncated file lacks it.
        const QByteArray now = ReadAll(path("out/w.xlsx"));
        // Either the old workbook or a whole new one, which ends with the zip's closing record.
        EXPECT_TRUE(now == before || now.right(64).contains(QByteArray("PK\x05\x06", 4))) << "round " << round;
    }
}

TEST_F(ChartExportTest, ReadOnlyFolderIsAWritingErrorNotAnOpenFile)
{
    // As root a read-only folder needs a read-only mount: a child in its own mount namespace.
    QDir().mkpath(path("ro"));
    // Must be written before the folder becomes read-only; the workbook export then meets an
    // existing file, the text export a new name.
    ASSERT_TRUE(WriteAll(path("ro/w.xlsx"), "old"));
    const QString folder = path("ro");
    // Failed expectations in the child would not reach this process, so it collects its findings
    // as bits of the exit code; 3, for example, means reported success and a wrong message.
    const pid_t pid = childtest::Start([&] {
        const QByteArray p = QFile::encodeName(folder);
        // The steps depend on each other: a private namespace, propagation switched off so that
        // the mounts do not reach the parent, a bind of the folder onto itself to make it a mount
        // point, and a read-only remount of that point.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            ::_exit(77);
        ui.Clear();
        int code = 0;
        for (int mode : {1, 3}) {
            const QString name = folder + (mode == 1 ? "/t.txt" : "/w.xlsx");
            ui.Clear();
            if (ChartExport::WriteMatrix(name, TwoCurves(), QString(), mode)) code |= 1;
            if (ui.messages.size() != 1 || ui.messages[0].text != RessourceStringUnit::General_ErrorWriting + name)
                code |= 2;
        }
        if (ReadAll(folder + "/w.xlsx") != "old") code |= 4;
        ::_exit(code);
    });
    const childtest::Outcome o = childtest::Wait(pid);
    // The bits add up to 7 at most, so 77 cannot be mistaken for a test result.
    if (o.exited && o.code == 77) GTEST_SKIP() << "this machine does not allow a read-only mount";
    EXPECT_TRUE(o.ok()) << "code " << o.code << " (1 reported success, 2 other message, 4 old file changed)";
}

TEST_F(ChartExportTest, LockedWorkbookBeepsAsksToCloseAndKeepsTheFile)
{
    const QString name = path("open.xlsx");
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing flushes the bytes to disk, so the comparison at the end sees the old content.
    old.close();
    // The lock file's existence beside the workbook marks it as open; it is left empty, and the
    // workbook itself is not held open here.
    QFile lock(path(".~lock.open.xlsx#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_FALSE(ChartExport::WriteMatrix(name, TwoCurves(), QString(), 3));
    // One beep and one message: the lock is reported as an open file, not followed by the general
    // writing error.
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    using namespace RessourceStringUnit;
    EXPECT_EQ(ui.messages[0].text, General_File + ": " + name + General_IsOpen + "\r\n" + General_TryAgain);
    EXPECT_EQ(ui.messages[0].caption, General_Information);
    EXPECT_EQ(ReadAll(name), QByteArray("old"));
}

TEST(ChartExportNames, SheetAndFileNamesAreCleaned)
{
    // Forbidden characters are dropped without a substitute, while CR and LF each become a space,
    // hence the two spaces before the i.
    EXPECT_EQ(Workbook::SheetName(QStringLiteral("a/b\\c[d]e:f*g?h\r\ni")), QStringLiteral("abcdefgh  i"));
    EXPECT_EQ(Workbook::SheetName(QStringLiteral("'quoted'")), QStringLiteral("quoted"));
    // Nothing is left of this name after cleaning, so the second argument is used instead.
    EXPECT_EQ(Workbook::SheetName(QStringLiteral("[]"), QStringLiteral("Tabelle1")), QStringLiteral("Tabelle1"));
    EXPECT_EQ(Workbook::SheetName(QString(40, u'x')).size(), 31);
    // The folder is dropped, the project's extension stays, and the trimmed title follows after an
    // underscore.
    EXPECT_EQ(ChartExport::ProposedFileName(QStringLiteral("/data/Sample.TPJ"), QStringLiteral(" Von Mises ")),
              QStringLiteral("Sample.TPJ_Von Mises"));
    // In file names, unlike sheet names, a slash becomes an underscore, and the line break becomes
    // a space.
    EXPECT_EQ(ChartExport::ProposedFileName(QStringLiteral("Sample.TPJ"), QStringLiteral("σ1/σ3\nat z")),
              QStringLiteral("Sample.TPJ_σ1_σ3 at z"));
    // Entries are pairs of description and pattern separated by bars; the Gwyddion pair comes last
    // and is offered when the argument is true.
    EXPECT_TRUE(ChartExport::SaveFilter(true).endsWith(QStringLiteral("|Gwyddion SPIP ASCII (*.ASC)|*.ASC")));
    EXPECT_FALSE(ChartExport::SaveFilter(false).contains(QStringLiteral("Gwyddion")));
    EXPECT_TRUE(ChartExport::SaveFilter(false).contains(QStringLiteral("Scalable Vector Graphics (*.SVG)|*.SVG")));
}

// Runs with a German user locale through its own ctest entry (results.workbook_german).
TEST_F(ChartExportTest, GermanSystemNamesAnUntitledSheetTabelle1)
{
    if (!Parameter::GetOSLanguageIDStr().contains(QStringLiteral("DEU"))) GTEST_SKIP() << "needs a German locale";
    ChartModel chart = TwoCurves();
    // A title of blanks counts as no title, so the localized default name applies.
    chart.title.lines = {QStringLiteral("   ")};
    ASSERT_TRUE(ChartExport::WriteMatrix(path("de.xlsx"), chart, QString(), 3));
    EXPECT_EQ(ReadWithOpenpyxl(path("de.xlsx")).sheets, QStringList{QStringLiteral("Tabelle1")});
}

TEST_F(ChartExportTest, UntitledSheetOutsideGermanyIsSheet1)
{
    // The reverse of the condition in the German test, so under a given locale one of the two runs
    // and the other is skipped.
    if (Parameter::GetOSLanguageIDStr().contains(QStringLiteral("DEU"))) GTEST_SKIP() << "needs a non-German locale";
    ChartModel chart = TwoCurves();
    // No title lines at all, the other way for a chart to be untitled.
    chart.title.lines.clear();
    ASSERT_TRUE(ChartExport::WriteMatrix(path("en.xlsx"), chart, QString(), 3));
    EXPECT_EQ(ReadWithOpenpyxl(path("en.xlsx")).sheets, QStringList{QStringLiteral("Sheet1")});
}
