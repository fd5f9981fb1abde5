// The graph window's results leave the program through its export frame: a line graph, a map
// shown in nanometres and a load-depth curve are saved in every offered format from the running
// main window, read back by their consumers and compared with the solver at the same points.

#include <QApplication>
#include "../support/ModelEdit.h"
#include "PageDock.h"
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "Compare2D.h"
#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "FieldSource.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "GraphWindow.h"
#include "Main.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"

#include <cmath>
#include <memory>

using namespace Parameter;
namespace CF = ConfigFilesUnit;

namespace {

// The numbers of a text matrix: its header keeps the point count at a fixed place (the line after
// the custom axes) and the data seven lines after it; mode 2 has no header.
struct Matrix {
    int points = -1;
    std::vector<std::vector<double>> rows;
};

Matrix ParseMatrix(const QString& fileName, bool header)
{
    QFile f(fileName);
    Matrix m;
    if (!f.open(QIODevice::ReadOnly)) return m;
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    int first = 0;
    if (header) {
        const int customAxes = lines.value(10).section(u'\t', 0, 0).toInt();
        m.points = lines.value(11 + customAxes).toInt();
        TensoriaTest::Adopt();
        first = 11 + customAxes + 8;  // the seven lines after the count, then the data
    }
    for (int i = first; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        std::vector<double> row;
        for (const QString& cell : lines[i].split(u'\t', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double v = cell.trimmed().toDouble(&ok);
            if (ok) row.push_back(v);
        }
        m.rows.push_back(row);
    }
    return m;
}

// What openpyxl reads: row, column → value, for the numbers of the sheet (text cells as text).
std::map<std::pair<int, int>, QString> ReadWorkbook(const QString& fileName)
{
    QProcess p;
    p.start(QStringLiteral(TENSORIA_PYTHON),
            {QStringLiteral(TENSORIA_SOURCE_DIR "/tests/results/check_workbook.py"), fileName});
    std::map<std::pair<int, int>, QString> cells;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return cells;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() > 3 && f[0] != QStringLiteral("SHEETS")) cells[{f[0].toInt(), f[1].toInt()}] = f[3];
    }
    return cells;
}

}  // namespace

class TestGraphExports : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TMainForm> form_;
    CF::RecordingFileUi& ui_ = CF::DefaultFileUi();

    void Start()
    {
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        ui_.Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        StartParamType = 0;
        form_->show();
        QApplication::setActiveWindow(form_.get());
        (void)QTest::qWaitForWindowExposed(form_.get());
        Wait();
    }
    static void Wait() { QTRY_VERIFY_WITH_TIMEOUT(!PageDock::Find<TGraphForm>() || !PageDock::Find<TGraphForm>()->CalculationRunning(), 60000); }
    QString Path(const QString& name) const { return dir_->filePath(name); }

    // Saves the graph through the frame's save button with filter `filter`; the name as typed.
    QString Save(const QString& typed, int filter)
    {
        ui_.fileAnswers = {Path(typed)};
        ui_.filterAnswers = {filter};
        ui_.messages.clear();
        PageDock::Find<TGraphForm>()->findChild<TGraphExportFrame*>(QStringLiteral("GraphExportFrame1"))->SaveGraphButton()->click();
        return ui_.dialogs.empty() ? QString() : Path(typed);
    }

    // Shows graph mode `mode` and computes it.
    void Show(int mode)
    {
        GraphMode = mode;
        TensoriaTest::Adopt();
        PageDock::Find<TGraphForm>()->SetGraphMode();
        PageDock::Find<TGraphForm>()->NewCalculation();
        Wait();
    }

    // The quantity shown at a point in µm (Cartesian), in the display unit.
    static double Solver(const Results::PointEvaluator& f, double x, double y, double z)
    {
        return f(std::hypot(x, y), z, std::atan2(y, x)) * UnitFak;
    }

private slots:
    void cleanup()
    {
        form_.reset();
        ui_.Clear();
    }

    void lineGraphInEveryFormat()
    {
        Start();
        PromptCalc = true;
        LinePoints = 21;
        TensoriaTest::Adopt();
        Show(0);
        const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line && line->active && line->x.size() == 21);
        const Results::FieldSource source = Results::MakeFieldSource(CurrentModel());
        QVERIFY(source.status.ok());
        const Results::PointEvaluator f = source.factory();
        const double lf = LengthFak[BasicUnits.iLength];

        // The chosen filter decides the type: a name typed ".ASC" under filter 1 is a matrix with header.
        Save(QStringLiteral("line.ASC"), 1);
        QVERIFY(ui_.messages.empty());
        QVERIFY(!QFile::exists(Path(QStringLiteral("line.ASC"))));
        const Matrix withHeader = ParseMatrix(Path(QStringLiteral("line.TXT")), true);
        QCOMPARE(withHeader.points, 21);
        QCOMPARE(int(withHeader.rows.size()), 21);
        QFile txt(Path(QStringLiteral("line.TXT")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QList<QByteArray> header = txt.readAll().split('\n');
        QCOMPARE(header.value(5).trimmed(), QByteArray("Export from ") + PageDock::Find<TGraphForm>()->windowTitle().toUtf8());
        QVERIFY(!PageDock::Find<TGraphForm>()->windowTitle().isEmpty());
        // The file's points are the chart's (five decimals); its values the solver's there. A point on
        // the contact edge may lie where the surface field jumps: the solver takes the chart's position.
        for (std::size_t i = 0; i < withHeader.rows.size(); ++i) {
            const auto& row = withHeader.rows[i];
            QCOMPARE(row.size(), std::size_t(2));
            QVERIFY(std::abs(row[0] - line->x[i]) <= 5e-6);
            const double expected = Solver(f, line->x[i] / lf, aPos.Y, aPos.Z);
            QVERIFY2(std::abs(row[1] - expected) <= 5e-6 + 1e-6 * std::abs(expected),
                     qPrintable(QStringLiteral("x %1: %2, solver %3").arg(row[0]).arg(row[1]).arg(expected)));
        }
        Save(QStringLiteral("line"), 2);
        const Matrix plain = ParseMatrix(Path(QStringLiteral("line.ASC")), false);
        QCOMPARE(int(plain.rows.size()), 21);
        QCOMPARE(plain.rows.front(), withHeader.rows.front());

        Save(QStringLiteral("line.TXT"), 3);
        const auto cells = ReadWorkbook(Path(QStringLiteral("line.xlsx")));
        QVERIFY(!cells.empty());
        for (int r = 0; r < 21; ++r) {
            const double x = cells.at({r + 3, 1}).toDouble(), y = cells.at({r + 3, 2}).toDouble();
            QVERIFY(std::abs(x - line->x[std::size_t(r)]) <= 1e-12 * std::max(1.0, std::abs(x)));
            const double expected = Solver(f, line->x[std::size_t(r)] / lf, aPos.Y, aPos.Z);
            QVERIFY(std::abs(y - expected) <= 1e-12 + 1e-12 * std::abs(expected));
        }

        // The picture filter writes a picture whatever the typed extension.
        Save(QStringLiteral("line.png"), 4);
        QFile svg(Path(QStringLiteral("line.png.SVG")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.read(200).contains("<svg") || svg.readAll().contains("<svg"));

        // Copy to the comparison window keeps every exported curve.
        PageDock::Find<TGraphForm>()->findChild<TGraphExportFrame*>(QStringLiteral("GraphExportFrame1"))->CopyCompareButton()->click();
        QVERIFY(PageDock::Find<TCompareGraph>());
        QCOMPARE(PageDock::Find<TCompareGraph>()->kanz(), 1);
        QCOMPARE(PageDock::Find<GraphCommander::TCommanderForm>()->MyChart(), PageDock::Find<TCompareGraph>()->chart());
    }

    void mapInNanometresInEveryFormat()
    {
        Start();
        PromptCalc = true;
        BasicUnits.iLength = 3;  // nm
        Points.nX = 9;
        Points.nZ = 7;
        schnitt = XZ;
        TensoriaTest::Adopt();
        Show(1);
        const Results::Series* map = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("ContourSeries"));
        QVERIFY(map && map->active && map->grid.nx() == 9 && map->grid.nz() == 7);
        const Results::FieldSource source = Results::MakeFieldSource(CurrentModel());
        const Results::PointEvaluator f = source.factory();

        Save(QStringLiteral("map.ASC"), 5);
        QVERIFY(ui_.messages.empty());
        QFile gwy(Path(QStringLiteral("map.ASC")));
        QVERIFY(gwy.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(gwy.readAll()).split(QStringLiteral("\r\n"));
        // Lengths and offsets in nanometres: the range of the map in µm times 1000, once.
        const double xmin = map->grid.x.front() / 1000, xmax = map->grid.x.back() / 1000;  // µm
        QCOMPARE(lines.value(3), QStringLiteral("# x-pixels = 9"));
        QCOMPARE(lines.value(4), QStringLiteral("# y-pixels = 7"));
        QCOMPARE(lines.value(5).section(u'=', 1).trimmed().toDouble(), std::round((xmax - xmin) * 1000 * 100) / 100);
        QCOMPARE(lines.value(7).section(u'=', 1).trimmed().toDouble(), std::round(xmin * 1000 * 100) / 100);
        for (int iz = 0; iz < 7; ++iz) {
            const QStringList values = lines.value(11 + iz).split(u'\t');
            QCOMPARE(values.size(), 9);
            for (int ix = 0; ix < 9; ++ix) {
                const double expected =
                    -1000 * Solver(f, map->grid.x[std::size_t(ix)] / 1000, aPos.Y, map->grid.z[std::size_t(iz)] / 1000);
                QVERIFY(std::abs(values[ix].toDouble() - expected) <= 0.0051 + 1e-7 * std::abs(expected));
            }
        }
        QProcess thumb;
        const QString png = Path(QStringLiteral("map.png"));
        thumb.start(QStringLiteral(TENSORIA_GWYDDION_THUMBNAILER),
                    {QStringLiteral("gnome2"), QStringLiteral("64"), Path(QStringLiteral("map.ASC")), png});
        QVERIFY(thumb.waitForFinished(60000));
        QCOMPARE(thumb.exitCode(), 0);
        QCOMPARE(QImage(png).size(), QSize(9, 7));

        // The matrix without header under filter 2 with the same ".ASC" name: three columns per point.
        Save(QStringLiteral("map2.ASC"), 2);
        const Matrix plain = ParseMatrix(Path(QStringLiteral("map2.ASC")), false);
        QCOMPARE(int(plain.rows.size()), 63);
        for (const auto& row : plain.rows) {
            QCOMPARE(row.size(), std::size_t(3));
            const double expected = Solver(f, row[0] / 1000, aPos.Y, row[1] / 1000);
            QVERIFY(std::abs(row[2] - expected) <= 1e-5 + 1e-4 * std::abs(expected));
        }
        Save(QStringLiteral("map"), 3);
        const auto cells = ReadWorkbook(Path(QStringLiteral("map.xlsx")));
        QVERIFY(cells.count({2, 1}) && cells.count({2, 2}) && cells.count({2, 3}));
        QVERIFY(cells.at({2, 1}).contains(QStringLiteral("nm")));
        QVERIFY(cells.at({2, 2}).contains(QStringLiteral("nm")));
        QVERIFY(!cells.at({2, 3}).contains(QStringLiteral("nm")));
        // Six significant digits of position and value: within a few millionths of the map's scale.
        double scale = 0;
        for (double v : map->grid.y) scale = std::max(scale, std::abs(v));
        for (int k = 0; k < 63; ++k) {
            const double x = cells.at({k + 3, 1}).toDouble(), z = cells.at({k + 3, 2}).toDouble();
            const double v = cells.at({k + 3, 3}).toDouble(), expected = Solver(f, x / 1000, aPos.Y, z / 1000);
            QVERIFY2(std::abs(v - expected) <= 2e-5 * scale,
                     qPrintable(QStringLiteral("%1 %2: %3 %4").arg(x).arg(z).arg(v).arg(expected)));
        }
    }

    void loadDepthCurveInEveryFormat()
    {
        Start();
        LinePoints = 15;
        TensoriaTest::Adopt();
        Show(3);
        const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line && line->active && line->x.size() > 2);
        QVERIFY(PageDock::Find<TGraphForm>()->findChild<TGraphExportFrame*>(QStringLiteral("GraphExportFrame1"))
                    ->CopyCompareButton()
                    ->isVisibleTo(PageDock::Find<TGraphForm>()));
        Save(QStringLiteral("ld"), 1);
        const Matrix m = ParseMatrix(Path(QStringLiteral("ld.TXT")), true);
        QCOMPARE(m.points, int(line->x.size()));
        QCOMPARE(m.rows.size(), line->x.size());
        // The curve ends at the load of the model, in the force unit shown.
        QVERIFY(std::abs(m.rows.back().at(1) - Par.Fn * ForceFak[BasicUnits.iForce]) <= 1e-5 * Par.Fn + 1e-5);
        // Force grows with depth along the whole curve.
        for (std::size_t i = 1; i < m.rows.size(); ++i) QVERIFY(m.rows[i][1] >= m.rows[i - 1][1]);
        Save(QStringLiteral("ld"), 3);
        const auto cells = ReadWorkbook(Path(QStringLiteral("ld.xlsx")));
        QCOMPARE(cells.at({3 + int(line->x.size()) - 1, 2}).toDouble(), m.rows.back().at(1));
    }

    // The commander acts on the graph window's chart, which registers with its caption and view.
    void commanderOnTheGraphChart()
    {
        Start();
        Show(0);
        GraphCommander::TCommanderForm* c = PageDock::Find<GraphCommander::TCommanderForm>();
        QVERIFY(c);
        QCOMPARE(c->MyChart(), PageDock::Find<TGraphForm>()->document());
        QVERIFY(c->ChartView() && PageDock::Find<TGraphForm>()->isAncestorOf(c->ChartView()));
        QCOMPARE(c->statusText(0), RessourceStringUnit::GCommander_Active + PageDock::Find<TGraphForm>()->windowTitle());
        QCOMPARE(c->LastChartName, QStringLiteral("GraphForm_Chart1_Line"));

        // Pictures of every filter, each of its own kind whatever the name typed.
        const std::pair<int, QByteArray> kinds[] = {{1, "<svg"}, {2, "BM"}, {3, "\xFF\xD8\xFF"}, {4, "%PDF"}};
        for (const auto& [filter, magic] : kinds) {
            ui_.fileAnswers = {Path(QStringLiteral("picture%1").arg(filter))};
            ui_.filterAnswers = {filter};
            c->WMFButtonClick();
            const QStringList made = QDir(dir_->path()).entryList({QStringLiteral("picture%1.*").arg(filter)});
            QCOMPARE(made.size(), 1);
            QFile pic(Path(made.first()));
            QVERIFY(pic.open(QIODevice::ReadOnly));
            const QByteArray bytes = pic.readAll();
            QVERIFY2(bytes.size() > 100, qPrintable(made.first()));
            QVERIFY2(filter == 1 ? bytes.left(400).contains(magic) : bytes.startsWith(magic), qPrintable(made.first()));
        }
        // A picture that cannot be written is reported.
        ui_.messages.clear();
        ui_.fileAnswers = {Path(QStringLiteral("missing/folder/p.BMP"))};
        ui_.filterAnswers = {2};
        c->WMFButtonClick();
        QCOMPARE(int(ui_.messages.size()), 1);
        QVERIFY(c->AllowAssignment);

        c->CopyButtonClick();
        const QImage copied = QGuiApplication::clipboard()->image();
        QVERIFY(!copied.isNull() && copied.width() > 50 && copied.height() > 50);
        QVERIFY(copied.pixelColor(copied.width() / 2, copied.height() / 2) != QColor(Qt::black) ||
                copied.pixelColor(1, 1) != QColor(Qt::black));

        // Letters larger and Back: the look returns, the axis title of the result stays.
        const QString bottom = PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).title;
        QVERIFY(bottom.contains(LengthUnit[BasicUnits.iLength]));
        const int size = PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).labelFontSize;
        c->ChangeFontSize(3);
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).labelFontSize, size + 3);
        c->StandardButtonClick();
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).labelFontSize, size);
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).title, bottom);

        // Another chart registered, a click on the graph takes the commander back.
        Results::ChartDocument other;
        c->AssignChart(QStringLiteral("Other"), &other);
        QTest::mousePress(PageDock::Find<TGraphForm>()->chartView()->findChildren<QWidget*>().value(0, PageDock::Find<TGraphForm>()->chartView()),
                          Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(c->MyChart(), PageDock::Find<TGraphForm>()->document());
    }
};

QTEST_MAIN(TestGraphExports)
#include "test_graph_exports.moc"
