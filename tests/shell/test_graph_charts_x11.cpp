// Every chart kind of the graph window as the program shows it, at the main window's first size
// and at 1280 x 800: the legend never covers the plot area and the axes keep to the computed range.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "ChartPlotView.h"
#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "GraphWindow.h"
#include "Main.h"
#include "Parameter.h"
#include "SurfaceView.h"

#include <qcustomplot.h>

#include <memory>

using namespace Parameter;

class TestGraphChartsX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TMainForm> form_;

    void Start(QSize size)
    {
        form_.reset();
        delete DataModuleX;
        CurrentModel() = Model{};
        dir_ = std::make_unique<QTemporaryDir>();
        ConfigFilesUnit::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        StartParamType = 0;
        if (size.isValid()) form_->resize(size);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Wait();
    }
    static void Wait() { QTRY_VERIFY_WITH_TIMEOUT(!GraphForm || !GraphForm->CalculationRunning(), 60000); }

    void Show(int mode)
    {
        GraphMode = mode;
        GraphForm->SetGraphMode();
        GraphForm->NewCalculation();
        Wait();
        QTest::qWait(200);
    }

    // Keeps a picture of the window for a reader of the test's output (TENSORIA_SHOTS=folder).
    void Keep(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TENSORIA_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        form_->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // The legend of a 2-D chart stands beside the plot area or inside it without covering drawn data.
    static void CheckLegend(Results::ChartPlotView* view, const char* what)
    {
        QCustomPlot* plot = view->plot();
        if (!plot->legend->visible()) return;
        const QRect legend = plot->legend->outerRect();
        const QRect area = plot->axisRect()->rect();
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

private slots:
    void cleanup() { form_.reset(); }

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
        auto* plotView = GraphForm->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"));
        QVERIFY(plotView);
        const QString tag = size.isValid() ? QStringLiteral("1280") : QStringLiteral("first");

        Show(0);
        CheckLegend(plotView, "line");
        Keep(QStringLiteral("line-") + tag);

        Show(1);
        QVERIFY(plotView->plot()->legend->visible());
        CheckLegend(plotView, "contour map");
        // The depth axis keeps to the map's range.
        const Results::Series* map = GraphForm->document()->model().find(QStringLiteral("ContourSeries"));
        const QCPRange depth = plotView->plot()->yAxis->range();
        const double z0 = map->grid.z.front(), z1 = map->grid.z.back(), span = z1 - z0;
        QVERIFY(depth.lower >= z0 - 0.05 * span && depth.upper <= z1 + 0.05 * span);
        Keep(QStringLiteral("contour-") + tag);

        Show(2);
        auto* surface = GraphForm->findChild<Results::SurfaceView*>(QStringLiteral("SurfaceView"));
        QVERIFY(surface && surface->isVisible());
        Keep(QStringLiteral("surface-") + tag);

        Show(3);
        CheckLegend(plotView, "load-depth curve");
        Keep(QStringLiteral("loaddepth-") + tag);
    }
};

QTEST_MAIN(TestGraphChartsX11)
#include "test_graph_charts_x11.moc"
