// Every chart kind of the graph window as the program shows it, at the main window's first size
// and at 1280 x 800: the window fits the screen, the graph's controls and texts are not cut off,
// the legend never covers the plot area and the axes keep to the computed range.

#include <QApplication>
#include "../support/ModelEdit.h"
#include "PageDock.h"
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableWidget>
#include <QTimer>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QDir>
#include <QScreen>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include "../app/AppHarness.h"
#include "ChartPlotView.h"
#include "GraphCommander.h"
#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "GraphWindow.h"
#include "Main.h"
#include "Parameter.h"
#include "SurfaceView.h"

#include <qcustomplot.h>

#include <memory>

using namespace Parameter;

// Drives the running program window and checks its charts by geometry, model values and camera
// state. The size test builds its own window through Start(), then for each graph mode calls
// Show() and, for the flat charts, CheckLegend() and CheckFits(). The commander test uses the
// harness's App instead and feeds it synthetic mouse events through Send() and Drag(). Both depend
// on the global parameters being set and adopted before a calculation is started, and on that
// calculation having ended before anything is measured.
class TestGraphChartsX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_, so it is destroyed first: the window goes before the temporary folder
    // whose path it was given.
    std::unique_ptr<TMainForm> form_;

    // Builds a fresh main window on a reset model and an empty folder, then waits until the graph
    // form is idle. A failed QVERIFY in here leaves only this function, so the calling test still
    // runs on.
    void Start(QSize size)
    {
        // The old window has to go first, because the lines below replace the model and delete the
        // folder it was created with.
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        ConfigFilesUnit::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        StartParamType = 0;
        // A default QSize() is -1 x -1 and therefore invalid, which leaves the window at the size
        // it chooses itself.
        if (size.isValid()) form_->resize(size);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Wait();
    }
    // Passes at once when there is no graph form, otherwise as soon as its calculation has
    // stopped. The macro keeps the event loop running while it polls, for at most 60 seconds.
    static void Wait() { QTRY_VERIFY_WITH_TIMEOUT(!PageDock::Find<TGraphForm>() || !PageDock::Find<TGraphForm>()->CalculationRunning(), 60000); }

    // Switches the graph form to a mode and computes it. The mode is written to the global and
    // adopted before SetGraphMode() and NewCalculation() are called. In this test 0 is the line
    // graph, 1 the contour map, 2 the surface and 3 the load-depth curve.
    void Show(int mode)
    {
        GraphMode = mode;
        TensoriaTest::Adopt();
        PageDock::Find<TGraphForm>()->SetGraphMode();
        PageDock::Find<TGraphForm>()->NewCalculation();
        Wait();
        // The end of the calculation does not mean that everything is laid out and painted; these
        // 200 ms let pending events run before geometry is read or a picture is taken.
        QTest::qWait(200);
    }

    // Keeps a picture of the window for a reader of the test's output (TENSORIA_SHOTS=folder).
    void Keep(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TENSORIA_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // Window id 0 stands for the whole screen, so the picture also shows whatever else is on
        // it.
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // The legend of a 2-D chart stands beside the plot area or inside it without covering drawn data.
    static void CheckLegend(Results::ChartPlotView* view, const char* what)
    {
        QCustomPlot* plot = view->plot();
        // A hidden legend passes, so a caller that needs one has to check its visibility itself,
        // as the contour map case does.
        if (!plot->legend->visible()) return;
        const QRect legend = plot->legend->outerRect();
        const QRect area = plot->axisRect()->rect();
        // Any overlap with the axis rectangle fails, even over a spot without data. The message
        // gives both rectangles so that a failure can be understood from the log alone.
        QVERIFY2(!legend.intersects(area), qPrintable(QStringLiteral("%1: legend %2,%3 %4x%5 over plot %6,%7 %8x%9")
                                                          .arg(QLatin1String(what))
                                                          .arg(legend.x())
                                                          .arg(legend.y())
                                                          .arg(legend.width())
                                                          .arg(legend.height())
                                                          .arg(area.x())
                                                          .arg(area.y())
                                                          .arg(area.width())
                                                          .arg(area.height())));
        QVERIFY2(plot->rect().contains(legend), what);
    }

    // The window fits the screen, and the graph's controls and texts are not cut off.
    void CheckFits(Results::ChartPlotView* view, const char* what)
    {
        const QRect screen = form_->screen()->availableGeometry();
        QVERIFY2(form_->width() <= screen.width() && form_->height() <= screen.height(), what);
        // A screen of 1280 x 800 takes the whole window, whatever the screen the test runs on.
        QVERIFY2(form_->minimumSizeHint().width() <= 1280 && form_->minimumSizeHint().height() <= 800, what);
        auto* scroll = PageDock::Find<TGraphForm>()->findChild<QScrollArea*>(QStringLiteral("SideScrollArea"));
        QVERIFY(scroll);
        // The search is recursive, so controls nested in group boxes or frames are checked as well
        // as the direct children.
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->inherits("QScrollBar")) continue;
            // The last pixel column of the control in viewport coordinates: a control 200 wide at
            // x = 10 ends at 209 and just fits a viewport 210 wide. Only the right edge counts, as
            // controls further down can be scrolled to.
            const QPoint right = w->mapTo(scroll->viewport(), QPoint(w->width() - 1, 0));
            QVERIFY2(right.x() < scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 cut off").arg(QLatin1String(what), w->objectName())));
        }
        QVERIFY2(view->width() >= 200, what);
        // Titles and footers break into lines no wider than the chart's plot column.
        QCustomPlot* plot = view->plot();
        // The layout also holds the axis rectangle and possibly empty cells; the cast gives null
        // for both, and they are skipped.
        for (int i = 0; i < plot->plotLayout()->elementCount(); ++i) {
            auto* text = qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(i));
            if (!text) continue;
            const QFontMetrics fm(text->font());
            for (const QString& line : text->text().split(u'\n'))
                QVERIFY2(fm.horizontalAdvance(line.trimmed()) <= text->outerRect().width(),
                         qPrintable(QStringLiteral("%1: \"%2\" wider than %3").arg(QLatin1String(what), line).arg(text->outerRect().width())));
        }
    }

    // Delivers the event directly and synchronously to the target, whatever lies under the real
    // pointer. `button` is the one that changed and `buttons` the state after the event, so a left
    // release passes LeftButton and NoButton. The same point serves as local and global position.
    static void Send(QObject* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // Moves in two steps: from (100,100) to (140,120) the pointer passes (120,110), so a handler
    // that adds up differences must still arrive at 40 and 20. Events queued by the handlers are
    // processed before returning.
    static void Drag(QObject* target, QPoint from, QPoint to)
    {
        Send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Send(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    }

private slots:
    void cleanup() { form_.reset(); }

    // The commander's actions on the graph window's chart, with the program started as a user
    // starts it: print preview, measuring, renaming axes and series, dragging the legend and the
    // 3-D modes.
    void commanderActsOnTheGraphChart()
    {
        AppTest::App app;
        auto* c = PageDock::Find<GraphCommander::TCommanderForm>();
        QVERIFY(c && PageDock::Find<TGraphForm>());
        c->show();
        // The comparison page's first chart is a "Chart1" too.
        auto* view = PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"));
        QCustomPlot* plot = view->plot();
        const QPoint middle = plot->axisRect()->rect().center();
        // A plain click in the plot is what makes the commander take over this chart; the
        // comparison below confirms it, and the later steps build on it.
        Send(plot, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        Send(plot, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(c->MyChart(), PageDock::Find<TGraphForm>()->document());

        // Print preview: the pages it asks for show the chart (a blank page is a PDF of ~1 kB).
        qint64 printed = -1;
        // Scheduled before the click because the preview is modal: the lambda runs in the dialog's
        // event loop, and `printed` must be filled by the time the click returns. If a check in
        // the lambda fails, `printed` keeps its -1 and the size check fails too.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()));
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(app.folder() + QStringLiteral("/preview.pdf"));
            // Asks the program to paint its pages on the PDF printer instead of the preview's own,
            // so the output can be measured as a file.
            emit preview->paintRequested(&pdf);
            printed = QFileInfo(pdf.outputFileName()).size();
            QVERIFY(preview->findChild<QPrintPreviewWidget*>()->pageCount() == 1);
            // Closes the dialog, which ends its event loop and lets the click on the print button
            // return.
            preview->reject();
        });
        QVERIFY(app.Click(QStringLiteral("PrintButton")));
        QVERIFY2(printed > 10000, qPrintable(QString::number(printed)));

        // Measuring: the values under the pointer in the status bar.
        QVERIFY(app.Click(QStringLiteral("MeasureButton")));
        QVERIFY(c->MeasureInGraph);
        Send(plot, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        const double x = plot->xAxis->pixelToCoord(middle.x());
        QVERIFY2(c->statusText(1).startsWith(QStringLiteral(" X: ")), qPrintable(c->statusText(1)));
        // mid(4) drops the four characters of " X: ". The expected value takes the same way
        // through six significant digits, so 1.23456789 is compared as 1.23457.
        QCOMPARE(c->statusText(1).mid(4).toDouble(), QString::number(x, 'g', 6).toDouble());
        QVERIFY(app.Click(QStringLiteral("MeasureButton")));
        QVERIFY(!c->MeasureInGraph);

        // An axis title renamed in place (right click on the axis, Enter).
        const QPoint onAxis(middle.x(), plot->axisRect()->bottom() + 2);
        // The point lies just below the plot area, so the click meets the bottom axis and not the
        // plot.
        Send(plot, QEvent::MouseButtonPress, onAxis, Qt::RightButton, Qt::RightButton);
        Send(plot, QEvent::MouseButtonRelease, onAxis, Qt::RightButton, Qt::NoButton);
        auto* titleEdit = app.Get<QLineEdit>(QStringLiteral("AxisTitleEdit"));
        QVERIFY(titleEdit && titleEdit->isVisible());
        QCOMPARE(titleEdit->text(), PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).title);
        titleEdit->setText(QStringLiteral("Distance"));
        QTest::keyClick(titleEdit, Qt::Key_Return);
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().axis(Results::BottomAxis).title, QStringLiteral("Distance"));
        QCOMPARE(plot->xAxis->label(), QStringLiteral("Distance"));

        // The legend: series renamed in place (right click), then dragged (left button).
        QVERIFY(app.Click(QStringLiteral("LegendBox")));
        QTRY_VERIFY(plot->legend->visible());
        // The legend's rectangle is computed during a replot; without this the centre could come
        // from an older layout.
        plot->replot();
        QPoint onLegend = plot->legend->outerRect().center();
        Send(plot, QEvent::MouseButtonPress, onLegend, Qt::RightButton, Qt::RightButton);
        Send(plot, QEvent::MouseButtonRelease, onLegend, Qt::RightButton, Qt::NoButton);
        auto* names = app.Get<QTableWidget>(QStringLiteral("SeriesNameGrid"));
        QVERIFY(names && names->isVisible() && names->rowCount() >= 1);
        names->item(0, 0)->setText(QStringLiteral("Stress at the surface"));
        QTest::keyClick(names, Qt::Key_Return);
        QVERIFY(!names->isVisible());
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"))->title ==
                QStringLiteral("Stress at the surface"));
        // The new series name changes the legend's size, so its centre and corner are taken again
        // after a replot.
        plot->replot();
        onLegend = plot->legend->outerRect().center();
        const QPoint before = plot->legend->outerRect().topLeft();
        Drag(plot, onLegend, onLegend + QPoint(-60, 40));
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().legend.customPosition);
        QTRY_COMPARE(plot->legend->outerRect().topLeft(), before + QPoint(-60, 40));

        // 3-D: move, turn and zoom change the view values, and the camera follows them.
        GraphMode = 2;
        TensoriaTest::Adopt();
        PageDock::Find<TGraphForm>()->SetGraphMode();
        PageDock::Find<TGraphForm>()->NewCalculation();
        QVERIFY(AppTest::App::WaitForRuns());
        auto* surface = app.Get<Results::SurfaceView>(QStringLiteral("SurfaceView"));
        QVERIFY(surface && surface->isVisible());
        QCOMPARE(c->ChartView(), static_cast<QWidget*>(surface));
        Q3DCamera* camera = surface->graph()->scene()->activeCamera();
        // A copy, not a reference: it keeps the values from before the drags for the comparisons
        // below.
        const Results::View3D start = PageDock::Find<TGraphForm>()->document()->model().view3D;
        QVERIFY(app.Click(QStringLiteral("MoveButton")));
        Drag(surface->graph(), {100, 100}, {140, 120});
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().view3D.horizontalOffset, start.horizontalOffset + 40);
        QCOMPARE(PageDock::Find<TGraphForm>()->document()->model().view3D.verticalOffset, start.verticalOffset + 20);
        QVERIFY(camera->target().x() != 0);
        QVERIFY(app.Click(QStringLiteral("RotateButton")));
        // The distance follows the commander's width, for example 100 pixels at a width of 900.
        // Only a change of the rotation is required, not a certain angle.
        Drag(surface->graph(), {100, 100}, {100 + c->width() / 9, 100});
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().view3D.rotation != start.rotation);
        QCOMPARE(camera->xRotation(), Results::CameraOf(PageDock::Find<TGraphForm>()->document()->model().view3D).xRotation);
        QVERIFY(app.Click(QStringLiteral("ZoomButton")));
        Drag(surface->graph(), {100, 300}, {100, 100});
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().view3D.zoom > start.zoom);
        QCOMPARE(camera->zoomLevel(), Results::CameraOf(PageDock::Find<TGraphForm>()->document()->model().view3D).zoom);
        QVERIFY(app.Click(QStringLiteral("NormalButton")));
    }

    void everyChartKindAtBothSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first size") << QSize();
        QTest::newRow("1280x800") << QSize(1280, 800);
    }

    void everyChartKindAtBothSizes()
    {
        QFETCH(QSize, size);
        Start(size);
        Points.nX = 21;
        Points.nZ = 21;
        TensoriaTest::Adopt();
        auto* plotView = PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"));
        QVERIFY(plotView);
        const QString tag = size.isValid() ? QStringLiteral("1280") : QStringLiteral("first");

        Show(0);
        CheckLegend(plotView, "line");
        CheckFits(plotView, "line");
        Keep(QStringLiteral("line-") + tag);

        Show(1);
        // CheckLegend() accepts a hidden legend, so the map's legend is required here first.
        QVERIFY(plotView->plot()->legend->visible());
        CheckLegend(plotView, "contour map");
        CheckFits(plotView, "contour map");
        // The depth axis keeps to the map's range.
        const Results::Series* map = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("ContourSeries"));
        const QCPRange depth = plotView->plot()->yAxis->range();
        const double z0 = map->grid.z.front(), z1 = map->grid.z.back(), span = z1 - z0;
        // The axis may exceed the map by 5 % of its span at either end: a map from 0 to 4 allows
        // -0.2 to 4.2.
        QVERIFY(depth.lower >= z0 - 0.05 * span && depth.upper <= z1 + 0.05 * span);
        Keep(QStringLiteral("contour-") + tag);

        Show(2);
        auto* surface = PageDock::Find<TGraphForm>()->findChild<Results::SurfaceView*>(QStringLiteral("SurfaceView"));
        QVERIFY(surface && surface->isVisible());
        // The 3-D chart shows its title over the graph and its footer under it, as the flat ones
        // do, in lines no wider than the view.
        const Results::ChartModel& model = PageDock::Find<TGraphForm>()->document()->model();
        QVERIFY(surface->titleLabel()->isVisible() && surface->footLabel()->isVisible());
        // Line breaking may put a newline where a space was, so both are removed and only the
        // remaining characters and their order are compared.
        QCOMPARE(surface->titleLabel()->text().remove(u'\n').remove(u' '),
                 model.title.lines.join(QString()).remove(u' '));
        // More than 100 pixels must remain between title and footer, which leaves room for the
        // graph.
        QVERIFY(surface->footLabel()->geometry().top() > surface->titleLabel()->geometry().bottom() + 100);
        for (QLabel* label : {surface->titleLabel(), surface->footLabel()})
            for (const QString& line : label->text().split(u'\n'))
                QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(line) < surface->width(), qPrintable(line));
        Keep(QStringLiteral("surface-") + tag);

        Show(3);
        CheckLegend(plotView, "load-depth curve");
        CheckFits(plotView, "load-depth curve");
        Keep(QStringLiteral("loaddepth-") + tag);
    }
};

// Creates the application object and runs the private slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestGraphChartsX11)
#include "test_graph_charts_x11.moc"
