// The single-point table window: rows, editing, the coordinate-type guard, files and the bars.

#include "PageDock.h"
#include "SingleData.h"
#include "../../support/ModelEdit.h"

#include "GraphCommander.h"

#include "PointResults.h"
#include "PositionView.h"
#include "RealEdit.h"
#include "ResultsFile.h"
#include "single-point/single_point_test_util.h"

#include "NumberFormat.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <QLabel>

#include <cmath>
#include <numbers>

using namespace Parameter;

namespace {

// Finds the grid column that shows a quantity by probing ColumnId, and gives -1 when no column
// does. Grid columns shift when one is deleted, so tests look the column up again instead of
// keeping a number. The probe runs past the last column, so ColumnId has to accept such numbers.
int ColumnOfId(const TSingleDataForm& f, int id)
{
    for (int c = 0; c < 80; ++c)
        if (f.ColumnId(c) == id) return c;
    return -1;
}

// Gives the position in ResultHeader, which is also the first index into ResultArray. Unlike a
// grid column it does not depend on which quantities are shown or deleted.
int DefinitionOfId(int id)
{
    for (std::size_t i = 0; i < ResultHeader.size(); ++i)
        if (ResultHeader[i].ID == id) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, each between its own init() and
// cleanup(). The helpers read the grid through its model, where result k of ResultArray stands in
// row k + 1, because row 0 is a hidden extra row.
class TestSingleDataForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<singlepointtest::TempFolders> folders;
    // A QPointer turns null when the form is destroyed, so a test may delete the form itself and
    // cleanup() then deletes a null pointer, which does nothing.
    QPointer<TSingleDataForm> form;

    QTableView* grid() { return form->findChild<QTableView*>("NextGrid1"); }
    QAbstractItemModel* model() { return grid()->model(); }
    QString text(int row, int col) { return model()->index(row, col).data().toString(); }
    QColor background(int row, int col)
    {
        return model()->index(row, col).data(Qt::BackgroundRole).value<QBrush>().color();
    }
    QString cell(int row, int id) { return text(row, ColumnOfId(*form, id)); }
    // Row i gets x = 0.2 * (i + 1) and depth 0.1 * (i + 1) with y = 0, so three rows have x = 0.2,
    // 0.4 and 0.6. A failed QVERIFY leaves only this helper: the test is marked as failed, but its
    // body goes on.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) QVERIFY(form->AddResultRow(0.2 * (i + 1), 0.1 * (i + 1), 0));
    }

private slots:
    // The model is set up before the form is created, so the form starts from it. Tests also count
    // on an empty table here: the first row added must bring ResLines to 1.
    void init()
    {
        singlepointtest::StandardModel();
        folders = std::make_unique<singlepointtest::TempFolders>();
        form = new TSingleDataForm;
        form->resize(900, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() { delete form; }

    void gridIsBuiltFromTheDefinitions()
    {
        int shown = 0;
        for (const auto& h : ResultHeader) shown += h.show ? 1 : 0;
        // One column more than the shown definitions: column 0 holds the row numbers and reports
        // ID 0.
        QCOMPARE(model()->columnCount(), 1 + shown);
        QCOMPARE(form->ColumnId(0), 0);
        QCOMPARE(grid()->columnWidth(ColumnOfId(*form, 1)), 150);
        QVERIFY(grid()->isRowHidden(0));
        QVERIFY(PageDock::Find<TSingleDataForm>() == form);
    }

    void rowShowsTheQuantitiesWithTheirDigits()
    {
        const double a = Par.ak;
        QVERIFY(form->AddResultRow(0, 0.5 * a, 0));
        QCOMPARE(ResLines, 1);
        QCOMPARE(cell(1, 1), QStringLiteral("Sphere on flat"));
        const int i27 = DefinitionOfId(27);
        const auto& h = ResultHeader[i27];
        // ResultArray keeps the unscaled value; ufak and Digits are applied only for the text in
        // the cell.
        QCOMPARE(cell(1, 27),
                 NumberFormat::FormatFixed(ResultArray[i27][0] * h.ufak, h.Digits, LocalFormat.DecimalSeparator));
        // A fixed number from the calculation, since the check above compares the table only with
        // its own stored value.
        QVERIFY(std::fabs(ResultArray[i27][0] + 11.8985) < 0.01);
        const Results::Series* pos = form->PositionChart()->model().find("PosSeries");
        QCOMPARE(pos->x.size(), std::size_t(1));
        QCOMPARE(pos->y[0], 0.5 * a);  // markers go to the chart as (x, depth, y)
    }

    void rowOfAnotherCoordinateTypeIsRefusedBeforeAnythingGrows()
    {
        addRows(1);
        ConfigFilesUnit::DefaultFileUi().Clear();
        // The table was built for the other coordinate type, so this change alone must make the
        // next row fail. As elsewhere in these tests, Adopt() follows the change of the globals
        // before the form is used again.
        KoordinateType = koZyl;
        TensoriaTest::Adopt();
        QVERIFY(!form->AddResultRow(1, 1, 0));
        QCOMPARE(ResLines, 1);
        // All columns must stay equally long, as one row index reads across them. A refusal after
        // the first column had grown would show up here.
        for (const auto& column : ResultArray) QCOMPARE(column.size(), std::size_t(1));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages.size(), std::size_t(1));
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages[0].text, RessourceStringUnit::SingleData_CoType);
        KoordinateType = koKart;
        TensoriaTest::Adopt();
        QVERIFY(form->AddResultRow(1, 1, 0));
        QCOMPARE(cell(2, 1), QStringLiteral("Sphere on flat"));  // no empty row between
    }

    // Each case starts from x = 0.2, 0.4, 0.6, and SelectCells takes left column, top row, right
    // column, bottom row. Selecting (2, 2, 4, 3) marks rows 2 to 3, and moving them up gives 0.4,
    // 0.6, 0.2.
    void editingCases()
    {
        const int ix = DefinitionOfId(2);
        struct Case {
            const char* what;
            std::function<void()> act;
            std::vector<double> x;  // x of the rows afterwards
        };
        const Case cases[] = {
            {"delete row 2 of 3",
             [&] {
                 form->SelectCells(3, 2, 3, 2);
                 form->DelTableRow();
             },
             {0.2, 0.6}},
            {"move rows 2-3 up",
             [&] {
                 form->SelectCells(2, 2, 4, 3);
                 form->UpBitBtnClick();
             },
             {0.4, 0.6, 0.2}},
            {"move row 1 down",
             [&] {
                 form->SelectCells(2, 1, 2, 1);
                 form->DownBitBtnClick();
             },
             {0.4, 0.2, 0.6}},
            {"delete rows 1-2",
             [&] {
                 form->SelectCells(1, 1, 5, 2);
                 form->DelTableRow();
             },
             {0.6}},
        };
        for (const Case& c : cases) {
            form->ClearTable();
            addRows(3);
            c.act();
            // The results, the grid and the chart markers hold the same rows separately, so an
            // edit has to change all three alike.
            QCOMPARE(ResLines, static_cast<int>(c.x.size()));
            QCOMPARE(model()->rowCount(), ResLines + 1);
            const Results::Series* pos = form->PositionChart()->model().find("PosSeries");
            QCOMPARE(pos->x.size(), c.x.size());
            for (std::size_t k = 0; k < c.x.size(); ++k) {
                // A tolerance is needed because 0.2 * 3 in double is not exactly 0.6.
                QVERIFY2(std::fabs(ResultArray[ix][k] - c.x[k]) < 1e-12, c.what);
                QVERIFY2(std::fabs(pos->x[k] - c.x[k]) < 1e-12, c.what);
                // Row numbers follow the position, not the result: after row 2 of 3 is deleted,
                // the former row 3 reads 2.
                QCOMPARE(text(static_cast<int>(k) + 1, 0), QString::number(k + 1));
                QCOMPARE(cell(static_cast<int>(k) + 1, 2),
                         NumberFormat::FormatFixed(c.x[k] * ResultHeader[ix].ufak, ResultHeader[ix].Digits,
                                                   LocalFormat.DecimalSeparator));
            }
        }
        // A block moved up stays selected: moving it again moves the same rows.
        form->ClearTable();
        addRows(3);
        form->SelectCells(2, 2, 4, 3);
        form->UpBitBtnClick();
        const QColor green(192, 220, 192);
        QCOMPARE(background(1, 2), green);
        QCOMPARE(background(2, 4), green);
        QVERIFY(background(3, 2) != green);
        QVERIFY(background(1, 5) != green);
        // No new SelectCells call comes before this, so the selection must have travelled to rows
        // 1 and 2. Moving those down restores the order 0.2, 0.4, 0.6.
        form->DownBitBtnClick();
        QVERIFY(background(1, 2) != green);
        QCOMPARE(background(3, 3), green);
        QVERIFY(std::fabs(ResultArray[ix][0] - 0.2) < 1e-12);
        QVERIFY(std::fabs(ResultArray[ix][2] - 0.6) < 1e-12);

        // Copy a 2 × 3 range as shown.
        const int c2 = ColumnOfId(*form, 2);
        form->SelectCells(c2, 1, c2 + 2, 2);
        const QString copied = form->SelectionText();
        QStringList expected;
        for (int r = 1; r <= 2; ++r) expected << QStringList{text(r, c2), text(r, c2 + 1), text(r, c2 + 2)}.join('\t');
        // Tabs stand between cells and a CR LF ends every row, the last one included, so even a
        // single copied cell ends with it.
        QCOMPARE(copied, expected.join("\r\n") + "\r\n");
        form->SelectCells(c2, 1, c2, 1);
        QCOMPARE(form->SelectionText(), text(1, c2) + "\r\n");

        // Delete the column of ID 5: later rows leave no trace of it, the results keep it.
        const int c5 = ColumnOfId(*form, 5);
        const int columns = model()->columnCount();
        form->SelectCells(c5, 1, c5, 1);
        form->DelTableCol();
        QCOMPARE(model()->columnCount(), columns - 1);
        QCOMPARE(ColumnOfId(*form, 5), -1);
        // The next definition moves into the freed column, which holds as long as the definition
        // after ID 5 is a shown one.
        QCOMPARE(form->ColumnId(c5), ResultHeader[DefinitionOfId(5) + 1].ID);
        addRows(1);
        // Index 3 is the fourth row, added after the column was deleted: its value is still
        // calculated and stored.
        QCOMPARE(ResultArray[DefinitionOfId(5)][3], Par.Fn);
        // The row-number column stays.
        form->SelectCells(0, 1, 0, 1);
        form->DelTableCol();
        QCOMPARE(model()->columnCount(), columns - 1);
    }

    void filesWriteAndReadBack()
    {
        addRows(3);
        // Results file: 64 definitions of 3 rows, the table's application and coordinate type.
        const QString res = folders->path("table.RES");
        // The second argument picks the format: 1 is the results file, 2 the text matrix, 3 the
        // workbook.
        QVERIFY(form->SaveTable(res, 1));
        QFile f(res);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The exact size pins the file layout for three rows; a change to the definitions or to
        // the format would need a new number here.
        QCOMPARE(bytes.size(), 27158);
        ConfigFilesUnit::ResultsTable read;
        QVERIFY(ConfigFilesUnit::ParseResults(bytes, read).ok());
        QCOMPARE(read.rows, 3);
        QCOMPARE(read.TypeNo, 0);
        // Compared without tolerance, so the values must survive writing and reading unrounded.
        QVERIFY(read.values == ResultArray);
        const TResultArray saved = ResultArray;

        // Reopening into a table with rows asks once; No keeps the table.
        form->ClearTable();
        addRows(1);
        ConfigFilesUnit::DefaultFileUi().Clear();
        // With no answer queued the question counts as No, so the one row stays.
        QVERIFY(!form->OpenResults(res));
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().questions.size(), std::size_t(1));
        QCOMPARE(ResLines, 1);
        ConfigFilesUnit::DefaultFileUi().questionAnswers = {true};
        QVERIFY(form->OpenResults(res));
        QCOMPARE(ResLines, 3);
        QVERIFY(ResultArray == saved);
        QCOMPARE(model()->rowCount(), 4);
        QCOMPARE(form->PositionChart()->model().find("PosSeries")->x.size(), std::size_t(3));

        // A file of the other coordinate type is refused with its message.
        ConfigFilesUnit::ResultsTable other = read;
        // Only the coordinate type differs from the good file, so nothing else can be the cause of
        // the refusal.
        other.koordinateType = koZyl;
        const QString cyl = folders->path("cyl.RES");
        QFile c(cyl);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(ConfigFilesUnit::ResultsBytes(other));
        c.close();
        ConfigFilesUnit::DefaultFileUi().Clear();
        QVERIFY(!form->OpenResults(cyl));
        QCOMPARE(ResLines, 3);
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages.at(0).text, RessourceStringUnit::SingleData_CoType);
        // The type is checked before the user is asked about replacing the rows, although the
        // table has three of them.
        QVERIFY(ConfigFilesUnit::DefaultFileUi().questions.empty());

        // A damaged file: the reader's message, the table unchanged.
        const QString bad = folders->path("bad.RES");
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(bytes.left(500));
        b.close();
        ConfigFilesUnit::DefaultFileUi().Clear();
        QVERIFY(!form->OpenResults(bad));
        QCOMPARE(ResLines, 3);
        QVERIFY(ResultArray == saved);
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages.size(), std::size_t(1));

        // Text matrix of what is shown; an unwritable target gets "Error writing " and the name.
        const QString txt = folders->path("table.TXT");
        QVERIFY(form->SaveTable(txt, 2));
        QFile t(txt);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = t.readAll().split('\n');
        // Three result rows, two heading lines, and the empty piece that split() leaves after the
        // final line break.
        QCOMPARE(lines.size(), 3 + 2 + 1);
        QCOMPARE(lines[2].count('\t'), model()->columnCount());
        // The micro sign is the single byte B5. In UTF-8 a byte C2 would stand between the tab and
        // it, and this would not match.
        QVERIFY(lines[1].contains("\t\xB5m\t"));
        // A chosen name that exists is replaced only after one Yes.
        ConfigFilesUnit::DefaultFileUi().Clear();
        // Cut to three bytes, the file shows by its size whether it was overwritten.
        QFile::resize(txt, 3);
        QVERIFY(!form->SaveChosen(txt, 2));
        QCOMPARE(QFileInfo(txt).size(), 3);
        ConfigFilesUnit::DefaultFileUi().questionAnswers = {true};
        QVERIFY(form->SaveChosen(txt, 2));
        // Questions add up until Clear(): one from the refused attempt and one from the accepted
        // attempt.
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().questions.size(), std::size_t(2));
        QVERIFY(QFileInfo(txt).size() > 3);
        ConfigFilesUnit::DefaultFileUi().Clear();
        const QString nowhere = folders->path("no/such/folder/t.TXT");
        QVERIFY(!form->SaveTable(nowhere, 2));
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages.at(0).text,
                 RessourceStringUnit::General_ErrorWriting + nowhere);
        // The workbook: written whole, or an error named and no file.
        ConfigFilesUnit::DefaultFileUi().Clear();
        QVERIFY(form->SaveTable(folders->path("table.xlsx"), 3));
        QVERIFY(QFileInfo(folders->path("table.xlsx")).size() > 0);
        const QString badBook = folders->path("no/such/folder/t.xlsx");
        QVERIFY(!form->SaveTable(badBook, 3));
        QVERIFY(!QFileInfo::exists(badBook));
        QCOMPARE(ConfigFilesUnit::DefaultFileUi().messages.at(0).text,
                 RessourceStringUnit::General_ErrorWriting + badBook);
    }

    void barsAndEdits()
    {
        Pmin.X = -10;
        Pmax.X = 10;
        Pmin.Y = -10;
        Pmax.Y = 10;
        Pmin.Z = 0;
        Pmax.Z = 10;
        TensoriaTest::Adopt();
        form->DefineRange();
        auto* xBar = form->findChild<QSlider*>("XTrackBar");
        auto* xEdit = form->findChild<TRealEdit*>("XposRealEdit");
        // With limits of -10 and 10 a bar step is 0.4: position 25 gives 10, and -5 gives -2.
        xBar->setValue(25);
        QCOMPARE(xEdit->Value(), 10.0);
        QCOMPARE(form->xc, 10.0);
        xBar->setValue(-5);
        QCOMPARE(form->xc, -2.0);
        // A typed value stays as typed; the bar shows the nearest step.
        xEdit->SetValue(3.1);
        form->XposRealEditExit();
        QCOMPARE(xEdit->Value(), 3.1);
        QCOMPARE(form->xc, 3.1);
        // 3.1 / 0.4 = 7.75, which rounds to step 8. That step would mean 3.2, so moving the bar
        // must not write its value back into the edit.
        QCOMPARE(xBar->value(), 8);
        // In mm the point of 10 µm shows 0.01, and the calculation evaluates at 10 µm.
        BasicUnits.iLength = 1;
        TensoriaTest::Adopt();
        // The bar stands at 8, so this is a real change; a QSlider emits no valueChanged for the
        // value it already has.
        xBar->setValue(25);
        QCOMPARE(xEdit->Value(), 0.01);
        form->CalculationButtonClick();
        QCOMPARE(ResultArray[DefinitionOfId(2)][0], 10.0);
        BasicUnits.iLength = 2;
        TensoriaTest::Adopt();
        const Results::Series* point = form->PositionChart()->model().find("PointSeries");
        QCOMPARE(point->x.size(), std::size_t(1));
        QCOMPARE(point->x[0], 10.0);
    }

    void everyTranslatedTextFindsItsComponent()
    {
        QFile rows(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_forms.txt"));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        int found = 0;
        for (const QByteArray& line : rows.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // Column 0 names the form, column 2 the component and its property, column 4 the text.
            // Shorter lines are skipped, which also keeps the index 4 below in range.
            if (fields.size() < 5 || fields[0] != "SingleData_dfm") continue;
            const QString component = QString::fromUtf8(fields[2]).section(u'.', 0, 0);
            // findChild searches only below the form, so the form's own name is compared
            // separately.
            const bool exists = component == form->objectName() || form->findChild<QObject*>(component);
            QVERIFY2(exists, qPrintable(component));
            QVERIFY(!fields[4].trimmed().isEmpty());
            ++found;
        }
        // Without a minimum count, a file with no matching lines would pass with nothing checked.
        QVERIFY(found >= 10);
    }

    void cylindricalBarsAndLabels()
    {
        KoordinateType = koZyl;
        Pmin.R = 0;
        Pmax.R = 12.5;
        Pmin.F = -std::numbers::pi / 2;
        Pmax.F = std::numbers::pi / 2;
        TensoriaTest::Adopt();
        form->ClearTable();
        form->ChangeCoordinateSystem();
        QCOMPARE(form->findChild<QLabel*>("XmaxLabel")->text(), QStringLiteral("R: 12.5"));
        QCOMPARE(form->findChild<QLabel*>("YmaxLabel")->text(), QStringLiteral("F: 1.571"));
        QCOMPARE(form->findChild<QLabel*>("Label2")->text(),
                 QStringLiteral("R") + QString(24, u' ') + u'F' + QString(23, u' ') + u'Z');
        auto* yBar = form->findChild<QSlider*>("YTrackBar");
        yBar->setValue(-25);
        // The angle bar runs the other way round: its lowest position, -25, gives the largest
        // angle.
        QCOMPARE(form->fc, std::numbers::pi / 2);
        form->findChild<QSlider*>("XTrackBar")->setValue(50);
        // The radius bar starts at 0, so 50 steps cover 12.5 and one step is 0.25.
        QCOMPARE(form->rc, 12.5);
        // The Cartesian point follows from r = 12.5 and an angle of pi/2: x = r cos = 0 and y = r
        // sin = 12.5, up to rounding.
        QVERIFY(std::fabs(form->yc - 12.5) < 1e-12);
        QVERIFY(std::fabs(form->xc) < 1e-12);
        // The table was built for cylindrical coordinates: rows are taken.
        QVERIFY(form->AddResultRow(form->rc, 0.1, form->fc));
        // The coordinate type is global and outlives the form, so it is set back for the tests
        // that follow.
        KoordinateType = koKart;
        TensoriaTest::Adopt();
    }

    void positionChartGoesToTheCommander()
    {
        GraphCommander::TCommanderForm commander;
        auto* view = form->findChild<QWidget*>("Chart1");
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(commander.MyChart(), form->PositionChart());
        // The commander is still alive here and must drop its chart when the form that owns the
        // chart goes, or it would keep a dangling pointer.
        delete form;
        QVERIFY(commander.MyChart() == nullptr);
    }

    void windowPicture()
    {
        addRows(3);
        aPos.Y = 0;
        aPos.Z = 0.5;
        GraphMode = 0;
        schnitt = XZ;
        TensoriaTest::Adopt();
        form->findChild<QCheckBox*>("ShowCalcRangeCheckBox")->setChecked(true);
        form->ShowCalcRangeCheckBoxClick();
        // The picture is saved only when this variable names a folder; otherwise the test checks
        // just the range line.
        const QString out = qEnvironmentVariable("TENSORIA_GRAB_DIR");
        if (!out.isEmpty()) QVERIFY(form->grab().save(out + "/single_data_form.png"));
        QVERIFY(form->PositionChart()->model().find("CalcLineSeries")->active);
    }
};

QTEST_MAIN(TestSingleDataForm)
#include "test_single_data_form.moc"
