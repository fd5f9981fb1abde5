// The 2-D chart view draws what the model holds and follows its changes.

#include "AxisNumberFormat.h"
#include "ChartPlotView.h"
#include "view_test_util.h"

#include <QSignalSpy>
#include <QtTest>
#include <qcustomplot.h>

using namespace Results;

class TestChartPlotView : public QObject {
    Q_OBJECT
private slots:
    void drawsCurvesPointsAndErrorBars()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.color = Qt::white;
            m.title.lines = QStringList{"Sphere on steel", "Von Mises"};
            m.foot.lines = QStringList{"F = 50 mN"};
            m.axis(BottomAxis).title = QStringLiteral("X (µm)");
            m.axis(LeftAxis).title = QStringLiteral("Stress (GPa)");
            m.axis(LeftAxis).automatic = false;
            m.axis(LeftAxis).minimum = -1;
            m.axis(LeftAxis).maximum = 3;
            m.axis(LeftAxis).inverted = true;
            m.axis(LeftAxis).labelFormat = QStringLiteral("#,##0.00");
            Series& line = m.add(SeriesKind::Line, QStringLiteral("LineSeries"), QStringLiteral("Results"));
            line.penWidth = 2;
            line.marksVisible = true;
            for (int i = 0; i <= 40; ++i) line.add(i * 0.1, std::sin(i * 0.1));
            line.y[20] = std::numeric_limits<double>::quiet_NaN();  // a gap
            Series& iface = m.add(SeriesKind::Line, QStringLiteral("Interface1"));
            iface.color = QColor(128, 0, 0);
            iface.add(4, 0.5);
            iface.add(0, 0.5);  // unordered: drawn as added
            Series& err = m.add(SeriesKind::ErrorBar, QStringLiteral("ErrorSeries"));
            err.color = Qt::blue;
            err.add(1, 2, 0.3);
            err.add(2, 2.5, 0.2);
            Series& hidden = m.add(SeriesKind::Point, QStringLiteral("MaximaSeries"));
            hidden.active = false;
            hidden.add(0, 0);
        });
        ChartPlotView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCustomPlot* p = view.plot();
        // Line (graph), interface (curve, unordered), error bars (graph + bars); the inactive one not.
        QCOMPARE(p->plottableCount(), 4);
        QCOMPARE(p->graphCount(), 2);
        QVERIFY(qobject_cast<QCPCurve*>(p->plottable(1)));
        QCOMPARE(p->xAxis->label(), QStringLiteral("X (µm)"));
        QCOMPARE(p->yAxis->range().lower, -1.0);
        QCOMPARE(p->yAxis->range().upper, 3.0);
        QVERIFY(p->yAxis->rangeReversed());
        QCOMPARE(p->yAxis->numberPrecision(), 2);
        QVERIFY(p->xAxis->range().lower <= 0.0 && p->xAxis->range().upper >= 4.0);
        auto* title = qobject_cast<QCPTextElement*>(p->plotLayout()->element(0, 0));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Sphere on steel\nVon Mises"));
        auto* foot = qobject_cast<QCPTextElement*>(p->plotLayout()->element(p->plotLayout()->rowCount() - 1, 0));
        QVERIFY(foot);
        QCOMPARE(foot->text(), QStringLiteral("F = 50 mN"));
        {
            // A footer wider than the chart breaks between its items, an item wider alone between words.
            const QString items = QStringLiteral("   Normal force: 50 mN   Indenter radius: 10 µm");
            doc.update([&](ChartModel& m) { m.foot.lines = {QStringLiteral("TiN on steel"), items}; });
            foot = qobject_cast<QCPTextElement*>(p->plotLayout()->element(p->plotLayout()->rowCount() - 1, 0));
            const QFontMetrics fm(foot->font());
            view.resize(fm.horizontalAdvance(QStringLiteral("Indenter radius: 10 µm")) + 40, 480);
            QTRY_COMPARE(foot->text(), QStringLiteral("TiN on steel\nNormal force: 50 mN\nIndenter radius: 10 µm"));
            view.resize(fm.horizontalAdvance(QStringLiteral("Indenter radius: 10")) + 4, 480);
            QTRY_VERIFY(foot->text().endsWith(QStringLiteral("\nIndenter radius:\n10 µm")));
            view.resize(640, 480);
            QTRY_COMPARE(foot->text(), QStringLiteral("TiN on steel\n") + items);  // as written where it fits
            doc.update([](ChartModel& m) { m.foot.lines = {QStringLiteral("F = 50 mN")}; });
        }
        const QImage img = view.grab().toImage();
        ViewTest::Keep(img, QStringLiteral("chart_plot_view_lines.png"));
        QVERIFY(ViewTest::CountDominant(img, 0) > 300);  // the maroon interface line across the plot

        // A legend dragged to chart pixels (200, 150) is drawn there.
        doc.update([](ChartModel& m) {
            m.legend.customPosition = true;
            m.legend.left = 200;
            m.legend.top = 150;
        });
        p->replot();
        QCOMPARE(p->legend->outerRect().topLeft(), QPoint(200, 150));

        // A change of the model redraws: title hidden, series gone.
        doc.update([](ChartModel& m) {
            m.title.visible = false;
            m.series.resize(1);
        });
        QCOMPARE(p->plottableCount(), 1);
        QVERIFY(!qobject_cast<QCPTextElement*>(p->plotLayout()->element(0, 0)));
    }

    // A legend shows only with entries; at a place given in percent it keeps that share of the
    // chart's size when the chart is resized; an axis reads in its own colour.
    void legendPlaceFrameAndAxisColour()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.legend.customPosition = true;
            m.legend.percent = true;
            m.legend.left = 80;
            m.legend.top = 10;
            m.legend.frame = false;
            m.axis(RightAxis).visible = true;
            m.axis(RightAxis).color = Qt::red;
            m.add(SeriesKind::Bar, QStringLiteral("Series1"), QStringLiteral("Yield"));
        });
        ChartPlotView view;
        view.resize(600, 400);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCustomPlot* p = view.plot();
        QVERIFY(!p->legend->visible());  // no series with points: no empty box
        doc.update([](ChartModel& m) { m.series[0].add(1, 50); });
        QVERIFY(p->legend->visible());
        QCOMPARE(p->legend->borderPen().style(), Qt::NoPen);
        const auto near = [p](QPoint at) { return (p->legend->outerRect().topLeft() - at).manhattanLength() <= 1; };
        QVERIFY(near(QPoint(480, 40)));
        view.resize(800, 500);
        QTRY_VERIFY(near(QPoint(640, 50)));
        // Near the right edge it stays wholly inside the chart.
        doc.update([](ChartModel& m) { m.legend.left = 99; });
        QVERIFY(p->legend->outerRect().right() < p->width());

        for (const QColor& c : {p->yAxis2->tickLabelColor(), p->yAxis2->labelColor(), p->yAxis2->basePen().color(),
                                p->yAxis2->tickPen().color(), p->yAxis2->subTickPen().color()})
            QCOMPARE(c, QColor(Qt::red));
        QCOMPARE(p->yAxis->tickLabelColor(), QColor(Qt::black));
        QCOMPARE(p->yAxis->basePen().color(), QColor(Qt::black));
    }

    // A drag to the lower right zooms every shown axis into the dragged rectangle with labels for
    // its span; a click, a drag on the legend or from outside the plot area does not; a drag to
    // the upper left gives the former limits back.
    void dragZoomsAndUndoes()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.axis(RightAxis).visible = true;
            m.axis(LeftAxis).automatic = false;
            m.axis(LeftAxis).minimum = -2;
            m.axis(LeftAxis).maximum = 2;
            Series& a = m.add(SeriesKind::Line, QStringLiteral("A"));
            for (int i = 0; i <= 100; ++i) a.add(i, std::sin(i * 0.1));
            Series& b = m.add(SeriesKind::Line, QStringLiteral("B"));
            b.verticalAxis = 1;
            for (int i = 0; i <= 100; ++i) b.add(i, 1000 + i);
        });
        ChartPlotView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCustomPlot* p = view.plot();
        QSignalSpy zoomed(&view, &ChartPlotView::zoomed), undone(&view, &ChartPlotView::zoomUndone);
        const QRect area = p->axisRect()->rect();
        const auto drag = [p](QPoint from, QPoint to) {
            QTest::mousePress(p, Qt::LeftButton, {}, from);
            QTest::mouseMove(p, to);
            QTest::mouseRelease(p, Qt::LeftButton, {}, to);
        };
        const QPoint from = area.center() - QPoint(100, 80), to = area.center() + QPoint(60, 40);
        drag(from, from + QPoint(2, 2));                                                          // a click
        drag(p->legend->outerRect().center(), p->legend->outerRect().center() + QPoint(50, 50));  // on the legend
        drag(QPoint(area.left() - 5, area.top() + 5), area.center());  // from beside the plot area
        QCOMPARE(zoomed.count(), 0);

        const double x0 = p->xAxis->pixelToCoord(from.x()), x1 = p->xAxis->pixelToCoord(to.x());
        const double y0 = p->yAxis->pixelToCoord(to.y()), y1 = p->yAxis->pixelToCoord(from.y());
        const double r0 = p->yAxis2->pixelToCoord(to.y()), r1 = p->yAxis2->pixelToCoord(from.y());
        doc.update([](ChartModel& c) { AxisNumberFormat::SetAxisNumberFormat(c); });
        const double fullIncrement = doc.model().axis(LeftAxis).increment;
        drag(from, to);
        QCOMPARE(zoomed.count(), 1);
        const ChartModel& m = doc.model();
        QCOMPARE(m.axis(BottomAxis).minimum, x0);
        QCOMPARE(m.axis(BottomAxis).maximum, x1);
        QCOMPARE(m.axis(LeftAxis).minimum, y0);
        QCOMPARE(m.axis(LeftAxis).maximum, y1);
        QCOMPARE(m.axis(RightAxis).minimum, r0);
        QCOMPARE(m.axis(RightAxis).maximum, r1);
        QCOMPARE(p->xAxis->range().lower, x0);
        QVERIFY(!m.axis(BottomAxis).automatic && !m.axis(TopAxis).unzoomed);  // the hidden top axis stays
        QVERIFY(m.axis(LeftAxis).increment > 0 && m.axis(LeftAxis).increment < fullIncrement);  // finer labels

        drag(to, to + QPoint(20, 20));  // zooming further keeps the first limits for the undo
        QCOMPARE(zoomed.count(), 2);
        drag(to, from);
        QCOMPARE(undone.count(), 1);
        QVERIFY(m.axis(BottomAxis).automatic && m.axis(RightAxis).automatic && !m.zoomed());
        QCOMPARE(m.axis(LeftAxis).minimum, -2.0);  // the manual axis gets its own limits back
        QVERIFY(!m.axis(LeftAxis).automatic);
        QCOMPARE(p->xAxis->range().lower, 0.0);
        drag(to, from);  // nothing left to undo
        QCOMPARE(undone.count(), 1);
    }

    // Error bars at the ends of automatic axes keep their end caps inside the plot area.
    void errorBarCapsStayInsideThePlotArea()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.legend.visible = false;
            Series& e = m.add(SeriesKind::ErrorBar, QStringLiteral("ErrorSeries"));
            e.errorPenWidth = 2;
            e.add(1, 10, 8);
            e.add(2, 20, 8);
            e.add(3, 40, 8);
        });
        ChartPlotView view;
        view.resize(500, 400);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCustomPlot* p = view.plot();
        auto* bars = qobject_cast<QCPErrorBars*>(p->plottable(p->plottableCount() - 1));
        QVERIFY(bars);
        const double half = bars->whiskerWidth() / 2 + 2;
        constexpr double slack = 0.01;  // pixels of rounding
        const auto capsInside = [&] {
            const QRect area = p->axisRect()->rect();
            return p->yAxis->coordToPixel(48) - 2 >= area.top() - slack &&
                   p->yAxis->coordToPixel(2) + 2 <= area.bottom() + 1 + slack &&
                   p->xAxis->coordToPixel(1) - half >= area.left() - slack &&
                   p->xAxis->coordToPixel(3) + half <= area.right() + 1 + slack &&
                   // the room is a few pixels, not a stretched axis
                   p->yAxis->coordToPixel(48) - area.top() < 8 && p->xAxis->coordToPixel(1) - area.left() < half + 6;
        };
        QTRY_VERIFY(capsInside());
        view.resize(300, 200);  // the room stays in pixels on a smaller chart
        QTRY_VERIFY(capsInside());
    }

    void drawsContourBandsInThePaletteColours()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.legend.pointValues = true;
            m.axis(BottomAxis).title = QStringLiteral("X (µm)");
            m.axis(LeftAxis).title = QStringLiteral("Z (µm)");
            m.axis(LeftAxis).inverted = true;
            Series& c = m.add(SeriesKind::Contour, QStringLiteral("ContourSeries"));
            c.grid = ViewTest::Hill(101, 51);
            c.contour.levelCount = 10;
            c.contour.filled = true;
        });
        ChartPlotView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.plot()->plottableCount(), 1);
        // The legend lists the 10 levels, highest first: 1 down to the lowest value of the hill.
        QCOMPARE(view.plot()->legend->itemCount(), 10);
        QCOMPARE(view.plot()->legend->item(0)->metaObject(), view.plot()->legend->item(9)->metaObject());
        QCOMPARE(view.plot()->xAxis->range().lower, -2.0);
        QCOMPARE(view.plot()->xAxis->range().upper, 2.0);
        const QImage img = view.grab().toImage();
        ViewTest::Keep(img, QStringLiteral("chart_plot_view_contour.png"));
        const Palette& pal = doc.model().series[0].palette;
        // The low band fills the corners, the top band the hill's peak; the hole stays white.
        QVERIFY(ViewTest::CountNear(img, pal.low) > 2000);
        QVERIFY(ViewTest::CountNear(img, pal.high) > 50);
        QVERIFY(ViewTest::CountNear(img, Qt::white) > 200);
    }

    // A legend of 30 colour steps beside a small map (a comparison panel) shrinks to fit its
    // height, and grows back when the chart is large again.
    void longLevelLegendFitsASmallChart()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.legend.pointValues = true;
            Series& c = m.add(SeriesKind::Contour, QStringLiteral("ContourSeries"));
            c.grid = ViewTest::Hill(41, 41);
            c.contour.levelCount = 30;
            c.contour.filled = false;
        });
        ChartPlotView view;
        view.resize(420, 300);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCPLegend* legend = view.plot()->legend;
        QCOMPARE(legend->itemCount(), 30);
        QTRY_VERIFY(legend->outerRect().bottom() <= view.plot()->height());
        view.resize(420, 1400);
        QTRY_COMPARE(legend->iconSize(), QSize(32, 18));
        QVERIFY(legend->outerRect().bottom() <= view.plot()->height());
    }

    // A large map paints after the next turn of the event loop; its small band pieces tile the
    // plot area without a seam of the white back wall, and each band shows.
    void largeMapBandsTileThePlotArea()
    {
        ChartDocument doc;
        ChartPlotView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy painted(view.plot(), &QCustomPlot::afterReplot);
        doc.update([](ChartModel& m) {
            m.legend.visible = false;
            Series& c = m.add(SeriesKind::Contour, QStringLiteral("ContourSeries"));
            c.grid = MapGrid::Regular(201, -2, 2, 101, 0, 2);
            for (std::size_t i = 0; i < c.grid.nx(); ++i)
                for (std::size_t j = 0; j < c.grid.nz(); ++j) {
                    const double x = c.grid.x[i], z = c.grid.z[j];
                    c.grid.at(i, j) = std::exp(-(x * x + (z - 1) * (z - 1))) + 0.1 * std::sin(8 * x) * std::cos(6 * z);
                }
            c.contour.levelCount = 30;
            c.contour.filled = true;
        });
        QCOMPARE(painted.count(), 0);  // not yet: the window handles its events first
        QVERIFY(painted.wait(2000));
        const QImage img = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ViewTest::Keep(img, QStringLiteral("chart_plot_view_large_contour.png"));
        const QRect inside = view.plot()->axisRect()->rect().adjusted(3, 3, -3, -3);
        int white = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) white += img.pixel(x, y) == qRgb(255, 255, 255);
        QCOMPARE(white, 0);
        const Palette& pal = doc.model().series[0].palette;
        QVERIFY(ViewTest::CountNear(img, pal.low) > 100);
        QVERIFY(ViewTest::CountNear(img, pal.high) > 10);
    }
};

QTEST_MAIN(TestChartPlotView)
#include "test_chart_plot_view.moc"
