// What a user meets in the graph window, the graph commander and the charts of the other windows,
// through the real main window under an X server (the 3-D view needs one): one row per route.

#include "AppHarness.h"
#include "PageDock.h"

#include "ChartModel.h"
#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "Compare2D.h"
#include "GraphCommander.h"
#include "OptimForm.h"
#include "ParameterUnits.h"
#include "ProfileForm.h"
#include "ProjectFile.h"
#include "RessourceStringUnit.h"
#include "SurfaceView.h"
#include "../support/ProfileFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace Parameter;
using AppTest::App;
namespace R = RessourceStringUnit;

namespace {

GraphCommander::TCommanderForm* Commander() { return PageDock::Find<GraphCommander::TCommanderForm>(); }

QCustomPlot* GraphPlot() { return PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->plot(); }

const Results::Series* GraphSeries(const char* name)
{
    return PageDock::Find<TGraphForm>()->document()->model().find(QLatin1String(name));
}

// A press, moves and a release of the left button on a widget or a window (the 3-D graph is a window of
// its own).
template <class Target>
void Drag(Target* w, QPoint from, std::initializer_list<QPoint> to)
{
    auto send = [w](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QGuiApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QPoint last = from;
    for (QPoint p : to) send(QEvent::MouseMove, last = p, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
}

// Object names as a list.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names) list << QLatin1String(n);
    return list;
}

// The graph window in surface mode, its run ended and the 3-D view shown.
Results::SurfaceView* ShowSurface(App& app)
{
    if (!app.Click(QStringLiteral("SurfaceToolButton")) || !App::WaitForRuns()) return nullptr;
    auto* view = PageDock::Find<TGraphForm>()->findChild<Results::SurfaceView*>(QStringLiteral("SurfaceView"));
    if (!view || !QTest::qWaitForWindowExposed(view->graph())) return nullptr;
    return view;
}

}  // namespace

class AppGraphChartsTest : public QObject {
    Q_OBJECT

private slots:
    void userActionShowsWhatIsRight_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("the commander names the graph's chart and acts on it") << 0;
        QTest::newRow("a picture typed as x.png is a PNG named x.png") << 1;
        QTest::newRow("the optimisation bars arrive in a comparison panel") << 2;
        QTest::newRow("impact mode shows a diamond sphere's mass; the cone angle has its unit") << 3;
        QTest::newRow("the 3-D view has the chart's title and footer and fills its width") << 4;
        QTest::newRow("the cantilever page's status bar describes the cantilever") << 5;
        QTest::newRow("the profile's right axis is red, its scale equal on zoom") << 6;
    }

    void userActionShowsWhatIsRight()
    {
        QFETCH(int, row);
        App app;
        QVERIFY(App::WaitForRuns());
        switch (row) {
        case 0: commanderActsOnTheGraphChart(app); break;
        case 1: pictureTypedAsPng(app); break;
        case 2: optimisationBarsToPanel(app); break;
        case 3: impactMassAndConeUnit(app); break;
        case 4: surfaceTitleAndFooter(app); break;
        case 5: cantileverStatusBar(app); break;
        case 6: profileRightAxisAndEqualScale(app); break;
        default: QFAIL("no such row");
        }
    }

    // The graph window opens in the line view of the standard parameters, or in the view of the last
    // used parameters: at its first showing it shows the controls of that view, the same that a change
    // to that view shows, and no extrema box before a search has made marks.
    void firstShowingShowsTheControlsOfItsView_data()
    {
        QTest::addColumn<bool>("lastUsed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        const QStringList always =
            Names({"WithTitle", "ShowContactCheckBox", "WhiteCheckBox", "FooterCheckBox", "LegendBox", "InvertBox"});
        const QStringList plane = Names({"PlaneRadioGroup", "Panel2", "Panel3", "ExtremaButton", "Panel4"});
        const QStringList line = always + plane + Names({"PointMarksCheckBox", "ShowLimits", "CopyCompareButton"});
        QTest::newRow("standard parameters") << false << 0 << line;
        QTest::newRow("line") << true << 0 << line;
        QTest::newRow("contour") << true << 1
                                 << always + plane + Names({"FullColorCheckBox", "ShowInterface", "LevelsPanel"});
        QTest::newRow("surface") << true << 2 << always + plane + Names({"ShowLimits", "FrameCheckBox"});
        QTest::newRow("load-depth") << true << 3
                                    << always + Names({"PointMarksCheckBox", "LDPanel", "CopyCompareButton"});
    }

    void firstShowingShowsTheControlsOfItsView()
    {
        QFETCH(bool, lastUsed);
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        // Last used: the standard sphere in contact with one coating (its interface line belongs to
        // the contour map of the XZ plane) in the view of the row; the program is started again on
        // the same folder.
        QTemporaryDir folder;
        Model last;
        if (lastUsed) {
            App first(0, {}, true, folder.path());
            QVERIFY(first.Click(QStringLiteral("OneRadioButton")));
            QVERIFY(App::WaitForRuns());
            last = CurrentModel();
            last.GraphMode = std::uint8_t(mode);
        }
        const auto startOnLastUsed = [&](const QString& database) {
            if (!lastUsed) return;
            QFile ini(database + QStringLiteral("/Tensoria.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[Settings]\r\nStartParamType=1\r\n") > 0);
            QFile project(folder.filePath(QStringLiteral("Data/Last selection.TPJ")));
            QVERIFY(project.open(QIODevice::WriteOnly));
            QVERIFY(project.write(ConfigFilesUnit::ProjectBytes(last, ProgramOwner, IntVersion)) > 0);
        };
        App app(0, startOnLastUsed, true, folder.path());
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QCOMPARE(App::TakeMessages(), QStringList());
        QCOMPARE(int(GraphMode), mode);
        QCOMPARE(int(schichten), lastUsed ? 1 : 0);
        TGraphForm* graph = PageDock::Find<TGraphForm>();
        QVERIFY(QTest::qWaitForWindowExposed(graph->window()));
        App::Shot(QStringLiteral("graph_first_showing_%1.png").arg(QLatin1String(QTest::currentDataTag())));
        const QStringList controls =
            Names({"PointMarksCheckBox", "WithTitle", "ShowExtremaBox", "ShowLimits", "ShowContactCheckBox",
                   "ShowInterface", "FullColorCheckBox", "WhiteCheckBox", "FooterCheckBox", "LegendBox", "InvertBox",
                   "FrameCheckBox", "PlaneRadioGroup", "Panel2", "LevelsPanel", "Panel3", "ExtremaButton", "Panel4",
                   "LDPanel", "CopyCompareButton"});
        QStringList wrong;
        for (const QString& name : controls) {
            auto* w = graph->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            if (w->isVisible() != shown.contains(name))
                wrong << name + (w->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        // The legend's box says whether the view has a legend: the maps have one.
        QCOMPARE(app.Get<QCheckBox>(QStringLiteral("LegendBox"))->isChecked(), mode == 1 || mode == 2);
    }

private:
    static void commanderActsOnTheGraphChart(App& app)
    {
        QVERIFY(app.Click(QStringLiteral("CommanderSpeedButton")));
        QVERIFY(Commander() && Commander()->isVisible());
        QTest::mouseClick(GraphPlot(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Commander()->MyChart(), PageDock::Find<TGraphForm>()->document());
        QCOMPARE(Commander()->statusText(0), R::GCommander_Active + PageDock::Find<TGraphForm>()->windowTitle());
        // Thicker lines, then Back: the line graph's first presentation, also after a map was shown.
        for (int pass = 0; pass < 2; ++pass) {
            const int pen = GraphSeries("LineSeries")->penWidth;
            QVERIFY(app.Click(QStringLiteral("LineBigButton")));
            QCOMPARE(GraphSeries("LineSeries")->penWidth, pen + 1);
            QVERIFY(app.Click(QStringLiteral("StandardButton")));
            QCOMPARE(GraphSeries("LineSeries")->penWidth, pen);
            QVERIFY(GraphSeries("LineSeries")->active && !GraphSeries("LineSeries")->x.empty());
            QVERIFY(!PageDock::Find<TGraphForm>()->document()->model().legend.visible);
            if (pass == 0) {
                QVERIFY(app.Click(QStringLiteral("ContourToolButton")) && App::WaitForRuns());
                QVERIFY(app.Click(QStringLiteral("LineToolButton")) && App::WaitForRuns());
                QTest::mouseClick(GraphPlot(), Qt::LeftButton, {}, QPoint(5, 5));
            }
        }
        App::Shot(QStringLiteral("commander_line.png"));

        // The 3-D view: a click registers it, Zoom and a drag upwards zoom it in.
        Results::SurfaceView* view = ShowSurface(app);
        QVERIFY(view);
        Drag(view->graph(), {50, 50}, {});
        QCOMPARE(Commander()->ChartView(), view);
        QCOMPARE(Commander()->statusText(0), R::GCommander_Active + PageDock::Find<TGraphForm>()->windowTitle());
        QVERIFY(app.Click(QStringLiteral("ZoomButton")));
        const int zoom = PageDock::Find<TGraphForm>()->document()->model().view3D.zoom;
        const int h = view->height();
        Drag(view->graph(), {view->graph()->width() / 2, h / 2}, {{view->graph()->width() / 2, h / 2 - h / 4}});
        QVERIFY2(PageDock::Find<TGraphForm>()->document()->model().view3D.zoom > zoom,
                 qPrintable(QStringLiteral("%1 -> %2").arg(zoom).arg(PageDock::Find<TGraphForm>()->document()->model().view3D.zoom)));
        // Back gives the 3-D view its first presentation.
        QVERIFY(app.Click(QStringLiteral("StandardButton")));
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().view3D.zoom, zoom);
        App::Shot(QStringLiteral("commander_surface.png"));
    }

    static void pictureTypedAsPng(App& app)
    {
        QVERIFY(app.Click(QStringLiteral("CommanderSpeedButton")));
        QTest::mouseClick(GraphPlot(), Qt::LeftButton, {}, QPoint(5, 5));
        auto& ui = ConfigFilesUnit::DefaultFileUi();
        ui.Clear();
        // The dialog's filter stays on its first entry while the name is typed with ".png".
        const QString typed = app.folder() + QStringLiteral("/x.png");
        ui.fileAnswers = {typed};
        ui.filterAnswers = {1};
        QVERIFY(app.Click(QStringLiteral("WMFButton")));
        QCOMPARE(ui.dialogs.size(), std::size_t(1));
        QVERIFY2(ui.dialogs[0].filter.contains(QStringLiteral("*.PNG")), qPrintable(ui.dialogs[0].filter));
        QVERIFY(!QFileInfo::exists(typed + QStringLiteral(".SVG")));
        QImageReader reader(typed);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->size());
        QVERIFY(ui.messages.empty());
    }

    static void optimisationBarsToPanel(App& app)
    {
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(PageDock::Find<TOptimForm>());
        // An empty chart draws no empty legend box; after the run the legend stands near the chart's
        // upper right corner (80 % from the left, 10 % from the top, kept within the chart).
        QCustomPlot* plot = PageDock::Find<TOptimForm>()->findChild<Results::ChartPlotView*>()->plot();
        QVERIFY(!plot->legend->visible());
        QSignalSpy done(PageDock::Find<TOptimForm>(), &TOptimForm::finished);
        QTest::mouseClick(PageDock::Find<TOptimForm>()->Button1, Qt::LeftButton);
        QVERIFY(done.wait(30000));
        QTRY_VERIFY(plot->legend->visible());
        const QRect legend = plot->legend->outerRect();
        QVERIFY2(legend.right() < plot->width() && legend.left() > plot->width() / 3 &&
                     std::abs(legend.top() - plot->height() / 10) <= 2,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(legend.left()).arg(legend.top())
                                .arg(legend.width()).arg(legend.height()).arg(plot->width()).arg(plot->height())));
        App::Shot(QStringLiteral("optimisation.png"));
        const Results::Series* bars = PageDock::Find<TOptimForm>()->chart()->model().find(QStringLiteral("Series1"));
        QVERIFY(bars && bars->active && !bars->y.empty());
        QTest::mouseClick(PageDock::Find<TOptimForm>()->SpeedButton1, Qt::LeftButton);
        QVERIFY(app.ShowPage(QStringLiteral("ComparisonTabSheet")));
        const Results::Series* copied = app.main().ComparisonChart(1).find(QStringLiteral("Series1"));
        QVERIFY(copied);
        QCOMPARE(copied->kind, Results::SeriesKind::Bar);
        QCOMPARE(copied->y, bars->y);
        QCOMPARE(copied->labels, bars->labels);
        auto* panel = app.Get(QStringLiteral("ChartPanel1"))->findChild<Results::ChartPlotView*>();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->plot()->plottableCount() >= int(bars->y.size()));
        App::Shot(QStringLiteral("comparison_bars.png"));
    }

    static void impactMassAndConeUnit(App& app)
    {
        auto* impact = app.main().findChild<QAction*>(QStringLiteral("Impact1"));
        QVERIFY(impact);
        impact->trigger();
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Type(QStringLiteral("RadiusRealEdit"), QStringLiteral("10")));
        QVERIFY(App::WaitForRuns());
        // A full sphere: m = ρ·4/3·π·R³, ρ in g/cm³ and R in µm (1 µm³ = 1e-12 cm³).
        const double mass = Ind.rho * 4.0 / 3.0 * std::numbers::pi * 1000 * 1e-12;
        QVERIFY(std::abs(mass / 1.4703e-8 - 1) < 1e-4);  // diamond, 3.51 g/cm³
        auto* field = app.Get<TRealEdit>(QStringLiteral("MassRealEdit"));
        QCOMPARE(field->text(), QStringLiteral("1.4703E-0008"));
        App::Shot(QStringLiteral("impact_mass.png"));

        auto* pressure = app.main().findChild<QAction*>(QStringLiteral("Pressure1"));
        pressure->trigger();
        QVERIFY(app.Click(QStringLiteral("ConeButton")));
        QVERIFY(App::WaitForRuns());
        auto* label = app.Get<QLabel>(QStringLiteral("AngleLabel"));
        QVERIFY(label && label->isVisible());
        const QString unit = AngleUnit[std::min<std::size_t>(BasicUnits.iAngle, AngleUnit.size() - 1)];
        QVERIFY2(label->text().endsWith(QStringLiteral(" (") + unit + u')'), qPrintable(label->text()));
        // The unit stays through a change of language and back, once.
        const QString english = label->text();
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("Deutsch")));
        QVERIFY(App::WaitForRuns());
        QVERIFY2(label->text().endsWith(QStringLiteral(" (") + unit + u')') && label->text().count(u'(') == 1,
                 qPrintable(label->text()));
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("English")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(label->text(), english);
    }

    static void surfaceTitleAndFooter(App& app)
    {
        if (!app.Get<QCheckBox>(QStringLiteral("FooterCheckBox"))->isChecked()) QVERIFY(app.Click(QStringLiteral("FooterCheckBox")));
        Results::SurfaceView* view = ShowSurface(app);
        QVERIFY(view);
        const Results::ChartModel& m = PageDock::Find<TGraphForm>()->document()->model();
        // The texts as the chart holds them, broken to the view's width.
        const auto shown = [](const QLabel* l) { return l->text().simplified(); };
        QTRY_VERIFY(view->titleLabel()->isVisible());
        QCOMPARE(shown(view->titleLabel()), m.title.lines.join(u' ').simplified());
        QTRY_VERIFY(view->footLabel()->isVisible());
        QCOMPARE(shown(view->footLabel()), m.foot.lines.join(u' ').simplified());
        // The graph fills the view's width, as a flat chart does (not a small box in the middle),
        // and nothing of it is cut at the view's sides. The surface's own colours (not the grey and
        // black of walls, grid and labels, whose drawn size follows the fonts a machine has) span
        // half the width at the first zoom by the camera's rule, the same with any font: 0.4 leaves
        // a margin that no font reaches. Everything drawn, labels included, stays clear of both sides.
        const QImage image = view->graph()->renderToImage(0, view->graph()->size());
        const QRgb background = image.pixel(0, 0);
        int left = image.width(), right = -1, surfaceLeft = image.width(), surfaceRight = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == background) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                if (QColor(pixel).hsvSaturation() > 100) {
                    surfaceLeft = std::min(surfaceLeft, x);
                    surfaceRight = std::max(surfaceRight, x);
                }
            }
        App::Shot(QStringLiteral("surface.png"));
        const QString span = QStringLiteral("drawn %1..%2, surface %3..%4 of %5 pixels")
                                 .arg(left)
                                 .arg(right)
                                 .arg(surfaceLeft)
                                 .arg(surfaceRight)
                                 .arg(image.width());
        qInfo("%s", qPrintable(span));
        QVERIFY2(surfaceRight - surfaceLeft >= 0.4 * image.width(), qPrintable(span));
        QVERIFY2(left > 0 && right < image.width() - 1, qPrintable(span));
    }

    static void cantileverStatusBar(App& app)
    {
        QVERIFY(app.Click(QStringLiteral("CantileverButton")));
        QVERIFY(App::WaitForRuns());
        auto panel = [&app](int i) { return app.Get<QLabel>(QStringLiteral("StatusPanel%1").arg(i))->text(); };
        QVERIFY2(panel(0).contains(R::Cantilever_frequencies), qPrintable(panel(0)));
        QVERIFY2(!panel(0).contains(R::Arrangement2s), qPrintable(panel(0)));
        QVERIFY2(panel(3).isEmpty() && panel(4).isEmpty(), qPrintable(panel(3) + panel(4)));
        // A coating on the cantilever's page appears in the status bar at once.
        auto* layers = app.Get(QStringLiteral("CantileverTabSheet"))->findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"));
        QVERIFY(layers);
        layers->setValue(1);
        QCoreApplication::processEvents();
        QCOMPARE(panel(1), R::Main_Layers + QStringLiteral(": 1"));
        QVERIFY2(panel(0).contains(u' ' + R::Cantilever_on + u' '), qPrintable(panel(0)));
        App::Shot(QStringLiteral("cantilever_status.png"));
    }

    static void profileRightAxisAndEqualScale(App& app)
    {
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* f = app.Get<TProfileForm>(QStringLiteral("ProfileForm"));
        QVERIFY(f && f->ReadProfile(TensoriaTest::WriteProfile(app.folder(), 81)));
        f->PointSpinEdit->setValue(30);
        QTest::mouseClick(f->CalculationButton, Qt::LeftButton);
        QVERIFY(App::WaitForRuns());
        QVERIFY(f->CalculationDone);
        // The right axis in red, line and ticks as well as title and labels.
        const auto red = [](const QCPAxis* a) {
            return a->visible() && a->basePen().color() == Qt::red && a->tickPen().color() == Qt::red &&
                   a->tickLabelColor() == Qt::red && a->labelColor() == Qt::red;
        };
        QCustomPlot* plot = f->findChild<Results::ChartPlotView*>()->plot();
        QVERIFY(red(plot->yAxis2));
        App::Shot(QStringLiteral("profile.png"));
        // The comparison window with the profile's curves: its right axis is red too.
        QTest::mouseClick(f->findChild<QToolButton*>(QStringLiteral("CopyCompareButton")), Qt::LeftButton);
        QTRY_VERIFY(PageDock::Find<TCompareGraph>() && PageDock::Find<TCompareGraph>()->isVisible());
        QVERIFY(red(PageDock::Find<TCompareGraph>()->CompareChart->plot()->yAxis2));
        App::Shot(QStringLiteral("comparison.png"));
        PageDock::Find<TCompareGraph>()->close();

        // Equal scale: a drag of the mouse zooms the chart, and the bottom span stays twice the left span.
        f->EqualScaleCheckBox->click();
        const Results::ChartModel& m = f->chart()->model();
        const auto span = [&m](Results::AxisId id) { return m.axis(id).maximum - m.axis(id).minimum; };
        const double before = plot->yAxis->range().size();  // as shown: the automatic range
        const QRect area = plot->axisRect()->rect();
        Drag(plot, area.topLeft() + QPoint(area.width() / 4, area.height() / 4),
             {area.topLeft() + QPoint(area.width() / 2, area.height() / 2),
              area.topLeft() + QPoint(area.width() * 2 / 3, area.height() * 2 / 3)});
        QTRY_VERIFY(m.zoomed());
        const double left = span(Results::LeftAxis), bottom = span(Results::BottomAxis);
        QVERIFY2(left < 0.6 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(left)));
        QVERIFY2(std::abs(bottom - 2 * left) <= 1e-9 * bottom, qPrintable(QStringLiteral("%1 %2").arg(bottom).arg(left)));
        App::Shot(QStringLiteral("profile_zoomed.png"));
    }
};

QTEST_MAIN(AppGraphChartsTest)
#include "test_app_graph_charts_x11.moc"
