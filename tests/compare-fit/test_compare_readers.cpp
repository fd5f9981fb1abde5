// Readers of the comparison window: line graphs, column files, the own export and fdop files.

#include "CompareReaders.h"

#include "FileUi.h"
#include "RessourceStringUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "files/support/ChildProcess.h"

using namespace Compare2D;

namespace {

// The last line gets a line end as well, so files built here do not end in the middle of a line.
QByteArray Lines(std::initializer_list<const char*> lines, const char* end = "\r\n")
{
    QByteArray b;
    for (const char* l : lines) b += QByteArray(l) + end;
    return b;
}

// Nine header lines of a line graph file, then the data lines.
QByteArray Gra(std::initializer_list<const char*> data)
{
    QByteArray b = Lines({"Title one", "Title two", "", "", "", "Depth", "Load", "", ""});
    for (const char* l : data) b += QByteArray(l) + "\r\n";
    return b;
}

Parameter::TMatrixCol NoChoice;
// Acts as a column dialog closed without OK. A read that still returns curves with this chooser
// has therefore not depended on the user's choice.
const TColumnChooser Refuse = [](int, Parameter::TMatrixCol&) { return false; };

}  // namespace

TEST(GraReader, DataLinesAndTheirNumbers)
{
    struct Case {
        const char* line;
        bool ok;
        double x, y;
    } cases[] = {
        {"1.5 2.5 7", true, 1.5, 2.5},      // further numbers ignored
        {"1.5e-3 2.0", true, 1.5e-3, 2.0},  // lower-case exponent read as exponent, not as -3
        {"1.5E-3\t-2", true, 1.5e-3, -2.0},
        {"x=1.5; y=2.5", true, 1.5, 2.5},  // text before and between numbers separates
        {"Depth 1 2", true, 1.0, 2.0},     // the letters of a word are no number
        {"7", false, 0, 0},                // a single number stops reading
        {"1.5 -", false, 0, 0},
        {"1..5 2", false, 0, 0},
    };
    // A data line needs two readable numbers. In "1.5 -" the lone sign is none, and "1..5 2" fails
    // as a whole instead of being split into 1. and .5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The empty string puts a blank line ahead of the data. The name has two dots to show that
        // just the last extension is cut off, leaving "run.b" as the title.
        const TFileCurves r = ReadGra(Gra({"", c.line}), QStringLiteral("/data/run.b.GRA"));
        // Checked before ok because a failed read also returns its one curve, and the branches
        // below index it.
        ASSERT_EQ(r.curves.size(), 1u);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            ASSERT_EQ(r.curves[0].x.size(), 1u);  // the blank line was skipped
            EXPECT_DOUBLE_EQ(r.curves[0].x[0], c.x);
            EXPECT_DOUBLE_EQ(r.curves[0].y[0], c.y);
            EXPECT_EQ(r.curves[0].title, QStringLiteral("run.b"));
        } else {
            EXPECT_TRUE(r.curves[0].x.empty());  // the curve stays, emptied
            EXPECT_EQ(r.messageName, QStringLiteral("General_InvalidFormat"));
            EXPECT_EQ(r.captionName, QStringLiteral("General_Information"));
            // The message carries the bare file name here, unlike the column reader, which reports
            // the name with its folder.
            EXPECT_EQ(r.messageFile, QStringLiteral("run.b.GRA"));
        }
    }
}

TEST(GraReader, TitlesAndEncodings)
{
    // Windows-1252 'µ' (0xB5) and UTF-8 'µ' decode alike; LF and CR LF alike.
    for (const char* end : {"\n", "\r\n"}) {
        // The text is written with LF and then converted, so one literal serves both line ends. A
        // single 0xB5 before an ASCII letter is not valid UTF-8, which is what lets a reader tell
        // the two encodings apart.
        const QByteArray latin = QByteArray("Run 1\n \n\n\n\nDepth / \xB5m\nLoad\n\n\n1 2\n").replace("\n", end);
        const QByteArray utf8 = QByteArray("Run 1\n \n\n\n\nDepth / \xC2\xB5m\nLoad\n\n\n1 2\n").replace("\n", end);
        for (const QByteArray& bytes : {latin, utf8}) {
            const TFileCurves r = ReadGra(bytes, QStringLiteral("a.gra"));
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.titleLines, QStringList{QStringLiteral("Run 1")});  // a single blank is no title line
            EXPECT_EQ(r.axes[BottomAxis].title, QStringLiteral("Depth / µm"));
            EXPECT_EQ(r.axes[LeftAxis].title, QStringLiteral("Load"));
            EXPECT_EQ(r.curves[0].y, std::vector<double>{2});
        }
    }
}

TEST(ReadMessages, OpenFailureAndFormatErrorShowTheirTexts)
{
    // The expected texts are the default resource strings. The message list is shared, so it is
    // emptied first; otherwise messages from earlier tests would upset the count of two.
    RessourceStringUnit::SetDefaultResourceStrings(true);
    ConfigFilesUnit::DefaultFileUi().Clear();
    const QString missing = QStringLiteral("/nonexistent/folder/x.gra");
    const TFileCurves r = GRAfilelesen(missing);
    EXPECT_FALSE(r.ok);
    // Reading just records the names of message and caption; this call looks up the texts and
    // shows them. That is why the other tests can compare names without any user interface.
    ShowReadMessage(r);
    ShowReadMessage(ReadGra(Gra({"7"}), QStringLiteral("/d/b.gra")));
    const auto& shown = ConfigFilesUnit::DefaultFileUi().messages;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Error reading ") + missing);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Invalid file format at b.gra"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Information"));
    // A column file that does not exist is passed over without a message.
    EXPECT_TRUE(MatrixLesen(QStringLiteral("/nonexistent/a.txt"), Refuse).messageName.isEmpty());
}

// The numbers are the kinds ReadCompareFile takes: 1 for column files, 3 for line graphs, 4 for
// fdop files. Case does not matter, and an unknown extension gives 0.
TEST(FileKinds, ByExtensionUnderAllFiles)
{
    EXPECT_EQ(FileKindOf(QStringLiteral("/x/a.TXT")), 1);
    EXPECT_EQ(FileKindOf(QStringLiteral("a.asc")), 1);
    EXPECT_EQ(FileKindOf(QStringLiteral("b.gra")), 3);
    EXPECT_EQ(FileKindOf(QStringLiteral("c.xyz")), 0);
    EXPECT_EQ(FileKindOf(QStringLiteral("d.FDOP")), 4);
}

TEST(ColumnDialog, CurvesOfferedByColumnCount)
{
    struct Case {
        int columns, sets;
        bool withError, boxEnabled;
    } cases[] = {{2, 1, false, false}, {3, 1, true, true}, {4, 2, false, false}, {6, 3, false, true},
                 {8, 4, false, false}, {9, 3, true, true}, {12, 6, false, true}};
    for (const Case& c : cases) {
        bool enabled = false;
        // The error box is enabled when the column count divides by three. It starts checked for 3
        // and 9, which cannot be split into pairs, and unchecked for 6 and 12, which can. Nine
        // columns thus offer 9 / 3 = 3 curves, six offer 6 / 2 = 3.
        const Parameter::TMatrixCol m = PrepareColumnChoice(c.columns, &enabled);
        EXPECT_EQ(m.sets, c.sets) << c.columns;
        EXPECT_EQ(m.withError, c.withError) << c.columns;
        EXPECT_EQ(enabled, c.boxEnabled) << c.columns;
        EXPECT_EQ(m.gno, 1);
        EXPECT_FALSE(m.all);
    }
    // The same six columns are two triples of x, y and error or three pairs, so the number of
    // curves must be worked out again whenever the box changes.
    EXPECT_EQ(ColumnSets(6, true), 2);  // checking the box for six columns offers two curves
    EXPECT_EQ(ColumnSets(6, false), 3);
}

TEST(ColumnReader, DataLinesHeadersAndCommas)
{
    // Comma decimals; line ends in Tab, blank or ';' make no empty column.
    const TFileCurves commas = ReadMatrix(Lines({"head", "1,5\t2,5\t", "2,5 3,5 ", "3,5;4,5;"}), "c.txt", Refuse);
    // Two columns leave nothing to choose, so the curve arrives although the chooser refuses.
    ASSERT_TRUE(commas.ok);
    ASSERT_EQ(commas.curves.size(), 1u);
    EXPECT_EQ(commas.curves[0].x, (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(commas.curves[0].y, (std::vector<double>{2.5, 3.5, 4.5}));
    // One header line is too few to supply titles: "head" is not taken as chart title and the axes
    // get their default names.
    EXPECT_TRUE(commas.titleLines.isEmpty());
    EXPECT_EQ(commas.axes[BottomAxis].title, QStringLiteral("X axis"));

    // The fifth line is never a data line: it is read as a header line.
    const TFileCurves fifth =
        ReadMatrix(Lines({"a", "b", "c", "d", "10.0 20.0", "11.0 21.0", "12.0 22.0"}), "f.txt", Refuse);
    ASSERT_TRUE(fifth.ok);
    EXPECT_EQ(fifth.curves[0].x, (std::vector<double>{11, 12}));

    // Nine header lines: title from line 1; axis titles from lines 6 and 7 when line 5 is a number.
    for (const char* line5 : {"3", "three"}) {
        const TFileCurves nine =
            ReadMatrix(Lines({"My title", "x", "x", "x", line5, "Depth", "Force", "x", "x", "1.0 2.0", "2.0 3.0"}),
                       "n.txt", Refuse);
        ASSERT_TRUE(nine.ok) << line5;
        EXPECT_EQ(nine.titleLines, QStringList{QStringLiteral("My title")});
        const bool number = QByteArray(line5) == "3";
        EXPECT_EQ(nine.axes[BottomAxis].title, number ? QStringLiteral("Depth") : QStringLiteral("X axis"));
        EXPECT_EQ(nine.axes[LeftAxis].title, number ? QStringLiteral("Force") : QStringLiteral("Y axis"));
    }
}

TEST(ColumnReader, RefusedFiles)
{
    const char* file = "/d/r.txt";
    // Each file breaks one rule. Five columns fail because they form neither pairs nor triples,
    // and the blank at the line end does not add a sixth.
    const QByteArray refused[] = {
        Lines({"head", "1.0 2.0"}),                            // one data line
        Lines({"head", "1 2 3 4 5 ", "1 2 3 4 5 "}),           // five columns
        Lines({"head", "1.0 2.0", "1.0 abc"}),                 // a text column in the second data line
        Lines({"head", "1.0 2.0", "3.0 4.0", "5.0 6.0 7.0"}),  // a line of another column count
        Lines({"only text", "more text"}),
    };
    for (const QByteArray& bytes : refused) {
        const TFileCurves r = ReadMatrix(bytes, file, Refuse);
        EXPECT_FALSE(r.ok) << bytes.constData();
        // Nothing is kept from a refused file, not even the lines read before the bad one. The
        // line graph reader differs: it returns an emptied curve.
        EXPECT_TRUE(r.curves.empty());
        EXPECT_EQ(r.messageName, QStringLiteral("General_InvalidFormat"));
        EXPECT_EQ(r.messageFile, QString::fromLatin1(file));  // the full name
    }
}

TEST(ColumnReader, ColumnChoice)
{
    // Six columns can be read in more than one way, so the chooser has to be asked.
    const QByteArray six = Lines({"h", "1 2 3 4 5 6 ", "7 8 9 10 11 12 "});
    // Closing the dialog without OK adds nothing from that file and shows nothing.
    const TFileCurves cancelled = ReadMatrix(six, "s.txt", Refuse);
    EXPECT_TRUE(cancelled.curves.empty());
    // No curves together with no message marks a cancelled choice; a format error would have set a
    // message name.
    EXPECT_TRUE(cancelled.messageName.isEmpty());

    int offered = 0;
    const TFileCurves second = ReadMatrix(six, "s.txt", [&](int columns, Parameter::TMatrixCol& c) {
        // The chooser receives the prepared offer in c and answers by changing that same object,
        // so the offered count has to be read from it here.
        offered = c.sets;
        EXPECT_EQ(columns, 6);
        c.all = false;
        // Choices count from 1, and without errors curve g uses columns 2g - 1 and 2g. For 2 that
        // is columns 3 and 4, giving x {3, 9} and y {4, 10}.
        c.gno = 2;
        return true;
    });
    EXPECT_EQ(offered, 3);
    ASSERT_EQ(second.curves.size(), 1u);
    EXPECT_EQ(second.curves[0].x, (std::vector<double>{3, 9}));
    EXPECT_EQ(second.curves[0].y, (std::vector<double>{4, 10}));

    // Nine columns: triples with errors; a line counts for a curve only where its columns are numbers.
    const TFileCurves triples =
        ReadMatrix(Lines({"h", "1 2 0.1 3 4 0.2 5 6 0.3", "1 2 0.1 3 4 0.2 5 6 0.3", "2 3 0.1 x 5 0.2 6 7 0.3"}),
                   "t.txt", [](int, Parameter::TMatrixCol& c) { return c.all = true; });
    ASSERT_EQ(triples.curves.size(), 3u);
    EXPECT_TRUE(triples.hasErrorBars);
    // The last line has "x" in column 4, the x of the second triple, so that curve keeps two
    // points while the third still has three. The text stands in the third data line because in
    // the second it would have the whole file refused.
    EXPECT_EQ(triples.curves[1].x, (std::vector<double>{3, 3}));
    EXPECT_EQ(triples.curves[2].error, (std::vector<double>{0.3, 0.3, 0.3}));
    // A choice that does not fit the file takes nothing.
    EXPECT_TRUE(ReadMatrix(six, "s.txt", [](int, Parameter::TMatrixCol& c) { return c.gno = 7, true; }).curves.empty());
}

namespace {

// The graph commander's ASCII matrix with header for curves (x, y[, e]) with titles and axis
// indices, written after the documented layout (five decimals in ten characters, Tab after every
// column, CR LF).
struct ExportCurve {
    const char* title;
    int horizontal, vertical;
    // x and y must be equally long, since Export takes the row count from x and indexes y with it.
    // An empty e writes no error column; a shorter e is filled up with blanks.
    std::vector<double> x, y, e;
};

QByteArray Export(const std::vector<ExportCurve>& curves, int customAxes, const char* role = nullptr)
{
    QByteArray b;
    const auto line = [&](const QByteArray& l) { b += l + "\r\n"; };
    line("Produced with Tensoria version 5002");
    line("Chart title");
    line("");
    line("");
    line("");
    line("Export from Graph");
    // The first field tells whether the axis is inverted: 0 for no, -1 for yes, as on the left
    // axis below. A title of one blank stands for an axis without a title.
    line("0\tDepth\t; Bottom axis title");
    line("0\t \t; No top axis");
    line("-1\tLoad\t; Left axis title");
    line("0\tRight load\t; Right axis title");
    // A count above zero is followed by that many axis lines, which pushes the row count, the
    // titles and the role line down. A reader cannot use fixed line numbers beyond this point.
    line(customAxes == 0 ? QByteArray("0\t \t; No additional axes") : QByteArray::number(customAxes));
    for (int i = 0; i < customAxes; ++i) line("0\tCustom\t; Custom axis title");
    // The announced row count is that of the longest curve; shorter ones are filled up below.
    std::size_t n = 0;
    for (const auto& c : curves) n = std::max(n, c.x.size());
    line(QByteArray::number(qulonglong(n)));
    line("");
    line("");
    QByteArray titles, hor, ver, roles;
    for (const auto& c : curves) {
        // The entry stands over the x column, and the second Tab skips y.
        titles += QByteArray(c.title) + "\t\t";
        hor += QByteArray::number(c.horizontal) + "\t\t";
        ver += QByteArray::number(c.vertical) + "\t\t";
        roles += "X\tY\t";
        if (!c.e.empty()) {
            // The error column needs its own Tab in all of these lines, or the entries of the
            // following curves would slip one column to the left.
            titles += "\t", hor += "\t", ver += "\t", roles += "E\t";
        }
    }
    line(titles);
    line(hor);
    line(ver);
    line("");
    // A given text replaces the X, Y, E letters, which makes a file whose columns cannot be
    // assigned from its own content.
    line(role ? QByteArray(role) : roles);
    for (std::size_t r = 0; r < n; ++r) {
        QByteArray row;
        for (const auto& c : curves) {
            // A curve that has ended still writes its blank cells. Without them the values of the
            // next curve would move into its columns.
            if (r < c.x.size())
                row += QByteArray::number(c.x[r], 'f', 5).rightJustified(10) + "\t" +
                       QByteArray::number(c.y[r], 'f', 5).rightJustified(10) + "\t";
            else
                row += " \t \t";
            if (!c.e.empty())
                row += (r < c.e.size() ? QByteArray::number(c.e[r], 'f', 5).rightJustified(10) : " ") + "\t";
        }
        line(row);
    }
    return b;
}

}  // namespace

TEST(OwnExport, TwoCurvesReadBack)
{
    const std::vector<ExportCurve> curves = {
        {"Sigma x", 1, 0, {0, 0.5, 1}, {1.25, -2.5, 3.125}, {}},
        {"Sigma z  top", 1, 1, {0, 1, 2, 3}, {10, 20, 30, 40}, {0.5, 0.25, 0.125, 1}},
    };
    for (int customAxes : {0, 1, 12}) {  // the role line moves with the custom-axis lines
        SCOPED_TRACE(customAxes);
        // The role line already assigns the columns, so both curves arrive although the chooser
        // refuses.
        const TFileCurves r = ReadMatrix(Export(curves, customAxes), "/d/e.txt", Refuse);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.curves.size(), 2u);
        EXPECT_TRUE(r.hasErrorBars);
        EXPECT_TRUE(r.axesFromFile);
        EXPECT_EQ(r.titleLines, QStringList{QStringLiteral("Chart title")});
        EXPECT_EQ(r.axes[BottomAxis].title, QStringLiteral("Depth"));
        EXPECT_FALSE(r.axes[BottomAxis].inverted);
        EXPECT_EQ(r.axes[LeftAxis].title, QStringLiteral("Load"));
        EXPECT_TRUE(r.axes[LeftAxis].inverted);
        EXPECT_EQ(r.axes[RightAxis].title, QStringLiteral("Right load"));
        EXPECT_FALSE(r.axes[TopAxis].titleVisible);
        for (std::size_t k = 0; k < 2; ++k) {
            // The second title has two blanks in a row, which must survive the reading.
            EXPECT_EQ(r.curves[k].title, QString::fromLatin1(curves[k].title));
            EXPECT_EQ(r.curves[k].x, curves[k].x);  // values exact in five decimals
            EXPECT_EQ(r.curves[k].y, curves[k].y);
            EXPECT_EQ(r.curves[k].verticalAxis, curves[k].vertical);
            EXPECT_EQ(r.curves[k].horizontalAxis, 1);
        }
        EXPECT_EQ(r.curves[0].error, (std::vector<double>{0, 0, 0}));  // no error column: bars of 0
        EXPECT_EQ(r.curves[1].error, curves[1].e);
    }
}

TEST(OwnExport, AxisIndicesOfCopiedCharts)
{
    // 0 top, 1 bottom, 2 (both) bottom; vertical 0 left, 1 right, 2 (both) left, 3 (custom) right.
    const std::vector<ExportCurve> curves = {
        {"a", 0, 2, {1, 2}, {1, 2}, {}}, {"b", 2, 3, {1, 2}, {1, 2}, {}}, {"c", 3, 1, {1, 2}, {1, 2}, {}}};
    const TFileCurves r = ReadMatrix2(Export(curves, 0), "x.txt", Refuse);
    ASSERT_EQ(r.curves.size(), 3u);
    // Each pair is horizontal, then vertical axis after reading. Curve "b" has 2 and 3 in the file
    // and ends up at 1 and 1; curve "c" shows that a horizontal 3 goes to the bottom too.
    const int expected[3][2] = {{0, 0}, {1, 1}, {1, 1}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.curves[k].horizontalAxis, expected[k][0]) << k;
        EXPECT_EQ(r.curves[k].verticalAxis, expected[k][1]) << k;
    }
}

TEST(OwnExport, AnnouncedCountsAreChecked)
{
    const std::vector<ExportCurve> one = {{"a", 1, 0, {1, 2, 3}, {4, 5, 6}, {}}};
    QByteArray rows = Export(one, 0);
    // The line ends belong to the search text so that it matches the row count line and not a 3
    // inside a value or another field.
    rows.replace("\r\n3\r\n", "\r\n4\r\n");  // one row more than the file holds
    EXPECT_EQ(ReadMatrix(rows, "r.txt", Refuse).messageName, QStringLiteral("General_InvalidFormat"));
    QByteArray axes = Export(one, 0);
    // The count now promises far more axis lines than the file has, so it has to be checked
    // against the file before anything relies on it.
    axes.replace("0\t \t; No additional axes", "999999999");
    EXPECT_EQ(ReadMatrix(axes, "a.txt", Refuse).messageName, QStringLiteral("General_InvalidFormat"));
    // Fewer rows announced than present: only those are read.
    QByteArray fewer = Export(one, 0);
    fewer.replace("\r\n3\r\n", "\r\n2\r\n");
    // The third row, 3 and 6, is still in the file but lies beyond the announced count.
    EXPECT_EQ(ReadMatrix(fewer, "f.txt", Refuse).curves.at(0).x, (std::vector<double>{1, 2}));
}

TEST(OwnExport, WithoutRoleLineTheDialogDecides)
{
    const std::vector<ExportCurve> two = {{"a", 1, 0, {1, 2}, {3, 4}, {}}, {"b", 1, 0, {5, 6}, {7, 8}, {}}};
    // Without role letters the reader knows just that there are four columns and has to ask.
    // Choice 2 takes columns 3 and 4, and title and values must both come from there.
    const TFileCurves r = ReadMatrix2(Export(two, 0, "no roles"), "w.txt", [](int columns, Parameter::TMatrixCol& c) {
        EXPECT_EQ(columns, 4);
        c.gno = 2;
        return true;
    });
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_EQ(r.curves[0].title, QStringLiteral("b"));  // the title of the curve taken
    EXPECT_EQ(r.curves[0].y, (std::vector<double>{7, 8}));
    EXPECT_TRUE(ReadMatrix2(Export(two, 0, "no roles"), "w.txt", Refuse).curves.empty());
}

TEST(FdopReader, FactorsAndLateralCurve)
{
    // The extra keys go into the [Curve] section. The lateral loads 0, 3 and -1e-12 are present in
    // every file built here, so it is load_l_5 alone that decides whether they are used.
    const auto fdop = [](const char* extra) {
        return QByteArray("[Curve]\r\npoint_count=3\r\n") + extra +
               "load_0=1\r\nload_1=2.5\r\nload_2=4\r\ndepth_0=0.5\r\ndepth_1=1\r\ndepth_2=2\r\n"
               "load_l_0=0\r\nload_l_1=3\r\nload_l_2=-1e-12\r\ndepth_l_1=7\r\n";
    };
    // The factors are powers of ten relative to their defaults: loads are multiplied by
    // 10^(loadfactor + 3), depths by 10^(depthfactor + 6). A loadfactor of -6 gives 1e-3, and so
    // does a depthfactor of -9.
    struct Case {
        const char* extra;
        double loadMultiplier, depthMultiplier;
    } cases[] = {
        {"", 1, 1},                     // defaults -3 and -6
        {"loadfactor=0\r\n", 1000, 1},  // 10^(0+3)
        {"depthfactor=-6\r\nloadfactor=-6\r\n", 1e-3, 1},
        {"depthfactor=-9\r\n", 1, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const TFileCurves r = ReadFdop(fdop(c.extra), QStringLiteral("/d/sample.fdop"));
        ASSERT_EQ(r.curves.size(), 1u);  // load_l_5 is 0: no lateral curve
        EXPECT_EQ(r.curves[0].title, QStringLiteral("sample.fdop"));
        const double loads[] = {1, 2.5, 4}, depths[] = {0.5, 1, 2};
        for (int i = 0; i < 3; ++i) {
            // Loads become y and depths x. The tolerance grows with the expected value, so
            // multipliers of 1000 and 1e-3 are checked equally strictly.
            EXPECT_NEAR(r.curves[0].y[i], loads[i] * c.loadMultiplier, 1e-7 * loads[i] * c.loadMultiplier);
            EXPECT_NEAR(r.curves[0].x[i], depths[i] * c.depthMultiplier, 1e-7 * depths[i] * c.depthMultiplier);
        }
        EXPECT_FALSE(r.setsAxisTitles);
        EXPECT_FALSE(r.setsTitle);
    }
    // |load_l_5| > 0 marks the lateral curve: only lateral loads above 1e-8 in magnitude are points.
    const TFileCurves lateral = ReadFdop(fdop("load_l_5=-0.5\r\n"), QStringLiteral("s.fdop"));
    // Index 5 lies beyond the three points, so load_l_5 serves as a mark and adds no point itself.
    // Of the lateral loads 0, 3 and -1e-12 only 3 exceeds the limit, and depth_l_1 = 7 supplies
    // its x.
    ASSERT_EQ(lateral.curves.size(), 2u);
    EXPECT_EQ(lateral.curves[1].title, QStringLiteral("s.fdop_lateral"));
    EXPECT_EQ(lateral.curves[1].x, std::vector<double>{7});
    EXPECT_EQ(lateral.curves[1].y, std::vector<double>{3});
}

TEST(FdopReader, CountsAgainstTheFile)
{
    // A count of zero gives no curve even though a load key exists, and a count outside the
    // [Curve] section is not used.
    EXPECT_TRUE(ReadFdop("[Curve]\r\npoint_count=0\r\nload_0=1\r\n", "z.fdop").curves.empty());
    EXPECT_TRUE(ReadFdop("[Other]\r\npoint_count=3\r\n", "o.fdop").curves.empty());
    // A count far beyond the file's keys is refused before anything is reserved or walked.
    const TFileCurves huge = ReadFdop("[Curve]\r\npoint_count=1000000000\r\nload_0=1\r\n", "h.fdop");
    EXPECT_TRUE(huge.curves.empty());
    EXPECT_EQ(huge.messageName, QStringLiteral("General_InvalidFormat"));
}

TEST(Readers, LargeFilesStayUnderTheMemoryBound)
{
    // About 1 MB each; the readers may take 12 times a file's size plus 16 MB of their own.
    const QByteArray shortLines = QByteArray("1\n").repeated(1 << 19);
    // The three texts have 2^20 bytes each: lines of two, four and eight bytes. The shorter the
    // lines, the more of them there are, and the more any memory spent per line weighs.
    const QByteArray graphLines = Gra({}) + QByteArray("1 2\n").repeated(1 << 18);
    const QByteArray pairs = QByteArray("1\t2\t3\t4\n").repeated(1 << 17);
    QByteArray fdop = "[Curve]\r\n";
    // None of these keys is point_count, so the right result is no curve. What is measured is the
    // cost of holding a great number of keys.
    for (int i = 0; fdop.size() < (1 << 20); ++i) fdop += "k" + QByteArray::number(i) + "=1\r\n";
    struct Case {
        const char* what;
        const QByteArray& bytes;
        // Returns true when the result is the expected one. The child runs it, and a false shows
        // up as exit code 1.
        std::function<bool(const QByteArray&)> read;
    } cases[] = {
        {"a column file of one-character lines", shortLines,
         [](const QByteArray& b) { return !ReadMatrix(b, "c.txt", Refuse).ok; }},
        {"a long line graph", graphLines, [](const QByteArray& b) { return ReadGra(b, "g.gra").ok; }},
        {"a column file of four columns", pairs,
         [](const QByteArray& b) {
             const TColumnChooser all = [](int, Parameter::TMatrixCol& c) {
                 c.all = true;
                 return true;
             };
             return ReadMatrix(b, "p.txt", all).curves.size() == 2;
         }},
        {"an fdop file of many keys", fdop, [](const QByteArray& b) { return ReadFdop(b, "f.fdop").curves.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For a file of 1 MB this allows 12 + 16 = 28 MB.
        const std::size_t bound = 12 * std::size_t(c.bytes.size()) + (std::size_t(16) << 20);
        // The limit applies to a child process, so running out of memory ends as exit code 2 there
        // and the remaining cases still run.
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] { return c.read(c.bytes); });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (1 wrong result, 2 out of memory)";
    }
}

TEST(GraReader, AFileWithoutPointsGivesTheFormatWarningWithinTheMemoryBound)
{
    // 60 MB of blank lines is refused in a child that may take 12 times the file plus 16 MB.
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"an empty file", {}},
        {"titles and blank lines", Gra({}) + QByteArray("\r\n").repeated(50)},
        {"blank lines with blanks", QByteArray(" \t \n").repeated(1000)},
        {"60 MB of blank lines", QByteArray(60 << 20, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty file gets the fixed 16 MB. The 60 MB file gets 736 MB, a little over 12 bytes
        // for each of its one-byte lines, so storing more than that per blank line would break the
        // bound.
        const std::size_t bound = 12 * std::size_t(c.bytes.size()) + (std::size_t(16) << 20);
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] {
            // The result is judged inside the child, where it exists; what comes back is the
            // outcome with its exit code. The one emptied curve must be there for an empty file as
            // well.
            const TFileCurves r = ReadGra(c.bytes, QStringLiteral("/d/blank.gra"));
            return !r.ok && r.messageName == QStringLiteral("General_InvalidFormat") &&
                   r.messageFile == QStringLiteral("blank.gra") && r.curves.size() == 1 && r.curves[0].x.empty();
        });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (1 no format warning, 2 out of memory)";
    }
}

TEST(Readers, FilesOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two of the extensions are upper case, so the mixed list below also checks that case is
    // ignored on real files.
    const QString gra = dir.filePath(QStringLiteral("g.GRA")), txt = dir.filePath(QStringLiteral("t.TXT")),
                  fd = dir.filePath(QStringLiteral("f.fdop"));
    // The file is closed when f goes out of scope, so its content is complete before a reader
    // opens it. A failed assertion leaves just this lambda, not the test.
    const auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(gra, Gra({"1 2", "3 4"}));
    write(txt, Lines({"h", "1.0 2.0", "3.0 4.0"}, "\n"));
    write(fd, "[Curve]\npoint_count=1\nload_0=2\ndepth_0=3\n");
    EXPECT_EQ(GRAfilelesen(gra).curves.at(0).y, (std::vector<double>{2, 4}));
    EXPECT_EQ(MatrixLesen(txt, Refuse).curves.at(0).y, (std::vector<double>{2, 4}));
    EXPECT_EQ(FDOP_lesen(fd).curves.at(0).x, std::vector<double>{3});
    // A name of one blank gives no curve at all, not the emptied one that a format error leaves
    // behind.
    EXPECT_TRUE(GRAfilelesen(QStringLiteral(" ")).curves.empty());

    // Several files under "All files": each by its extension; a bad file does not stop the others.
    const QString bad = dir.filePath(QStringLiteral("a.TXT")), other = dir.filePath(QStringLiteral("c.xyz"));
    write(bad, Lines({"h", "1.0 x"}));
    write(other, Gra({"1 2"}));
    std::vector<int> counts;
    // The bad file comes first, so the later ones show that its failure has no effect on them.
    // Kind 5 picks the reader by extension for each name.
    for (const QString& name : {bad, gra, other, fd}) {
        const TFileCurves r = ReadCompareFile(5, name, Refuse);
        counts.push_back(int(r.curves.size()));
        // The .xyz file holds a valid line graph but has an unknown extension: it is passed over
        // with no curve and no message. The bad column file alone reports an error.
        EXPECT_EQ(r.messageName.isEmpty(), name != bad);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(ReadCompareFile(3, other, Refuse).curves.at(0).x, std::vector<double>{1});  // entry 3 reads any name
}
