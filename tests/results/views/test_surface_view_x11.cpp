// The 3-D surface view draws the model's surface with its titles, colours and view values.
// Needs an OpenGL platform: run under xvfb-run with the xcb platform.

#include "SurfaceView.h"
#include "view_test_util.h"

#include <QLabel>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>
#include <QtTest>

using namespace Results;

class TestSurfaceView : public QObject {
    Q_OBJECT
private slots:
    void cameraFollowsTheViewValues()
    {
        // Rotation and elevation 360 look at the front; the surface mode's 317 and 342 turn
        // the chart by 43° and tilt it by 18°.
        const struct {
            int rotation, elevation, zoom;
            float x, y, zoomPercent;  // the chart's zoom the camera takes (at least 5 %)
        } cases[] = {{360, 360, 100, 0, 0, 100},
                     {317, 342, 66, -43, 18, 66},
                     {270, 270, 3, -90, 90, 5},
                     {10, 350, 150, 10, 10, 150}};
        for (const auto& c : cases) {
            View3D v;
            v.rotation = c.rotation;
            v.elevation = c.elevation;
            v.zoom = c.zoom;
            const CameraAngles a = CameraOf(v);
            QCOMPARE(a.xRotation, c.x);
            QCOMPARE(a.yRotation, c.y);
            QCOMPARE(a.zoom, c.zoomPercent * SurfaceView::kZoomScale);
        }
    }

    void drawsTheSurface()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.view3D.enabled = true;
            m.view3D.rotation = 330;
            m.view3D.elevation = 315;
            m.view3D.zoom = 80;
            m.backWallVisible = false;
            m.axis(BottomAxis).title = QStringLiteral("X (µm)");
            m.axis(DepthAxis).title = QStringLiteral("Z (µm)");
            m.axis(LeftAxis).title = QStringLiteral("Stress (GPa)");
            m.add(SeriesKind::Contour, QStringLiteral("ContourSeries")).active = false;
            Series& s = m.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries"), QStringLiteral("Von Mises"));
            s.grid = ViewTest::Hill(61, 31);
        });
        SurfaceView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Q3DSurface* g = view.graph();
        QCOMPARE(g->seriesList().size(), 2);  // the surface and its (empty) overlay
        QCOMPARE(g->seriesList().at(1)->dataProxy()->rowCount(), 0);
        QSurfaceDataProxy* proxy = g->seriesList().at(0)->dataProxy();
        QCOMPARE(proxy->rowCount(), 31);     // one row per z
        QCOMPARE(proxy->columnCount(), 61);  // one column per x
        QCOMPARE(proxy->itemAt(0, 0)->x(), -2.0f);
        QCOMPARE(proxy->itemAt(30, 0)->z(), 2.0f);
        QVERIFY(std::isnan(proxy->itemAt(15, 45)->y()));  // the hole at (1, 1) stays a hole
        QCOMPARE(g->axisX()->title(), QStringLiteral("X (µm)"));
        QCOMPARE(g->axisY()->title(), QStringLiteral("Stress (GPa)"));
        QCOMPARE(g->axisZ()->title(), QStringLiteral("Z (µm)"));
        QCOMPARE(g->scene()->activeCamera()->xRotation(), -30.0f);
        QCOMPARE(g->scene()->activeCamera()->yRotation(), 45.0f);
        QCOMPARE(g->scene()->activeCamera()->zoomLevel(), 80.0f * SurfaceView::kZoomScale);
        // Grid lines over the colours where they stand apart: on this grid in this view, not on a
        // fine grid nor in a small view (they would cover the colours); the frame-only look keeps
        // them always.
        QSurface3DSeries* surface = g->seriesList().at(0);
        QCOMPARE(surface->drawMode(), QSurface3DSeries::DrawSurfaceAndWireframe);
        doc.update([](ChartModel& m) { m.series[1].grid = ViewTest::Hill(201, 201); });
        QCOMPARE(surface->drawMode(), QSurface3DSeries::DrawSurface);
        doc.update([](ChartModel& m) { m.series[1].surface.wireFrame = true; });
        QCOMPARE(surface->drawMode(), QSurface3DSeries::DrawSurfaceAndWireframe);
        doc.update([](ChartModel& m) {
            m.series[1].surface.wireFrame = false;
            m.series[1].grid = ViewTest::Hill(61, 31);
        });
        // Labels at round steps in the chart's label format; a smaller view draws them larger.
        QTRY_COMPARE(g->axisX()->labels(), (QStringList{"-2", "-1", "0", "1", "2"}));
        QCOMPARE(g->axisX()->segmentCount(), 4);
        const int points = g->activeTheme()->font().pointSize();
        view.resize(320, 240);
        QTRY_COMPARE(surface->drawMode(), QSurface3DSeries::DrawSurface);
        QCOMPARE(g->activeTheme()->font().pointSize(), 2 * points);
        view.resize(640, 480);
        QTRY_COMPARE(surface->drawMode(), QSurface3DSeries::DrawSurfaceAndWireframe);

        QTest::qWait(200);
        const QImage img = g->renderToImage(0, QSize(640, 480));
        QVERIFY(!img.isNull());
        ViewTest::Keep(img, QStringLiteral("surface_view.png"));
        // The colour range runs from blue (flanks) to red (peak), shaded by the light.
        QVERIFY(ViewTest::CountDominant(img, 2) > 500);
        QVERIFY(ViewTest::CountDominant(img, 0) > 100);

        // A large map is sampled down; a change of the model is followed.
        doc.update([](ChartModel& m) { m.series[1].grid = ViewTest::Hill(1000, 700); });
        QCOMPARE(proxy->columnCount(), SurfaceView::kMaxSide);
        QCOMPARE(proxy->rowCount(), SurfaceView::kMaxSide);
        QCOMPARE(proxy->itemAt(SurfaceView::kMaxSide - 1, SurfaceView::kMaxSide - 1)->x(), 2.0f);
        doc.update([](ChartModel& m) { m.series[1].active = false; });
        QCOMPARE(proxy->rowCount(), 0);
    }

    void showsTheTitleAndTheFooterAsTheFlatChart()
    {
        // Title over the graph, footer under it, broken between its items to the view's width
        // first; a hidden or empty text takes no room.
        const QString foot = QStringLiteral("Normal force: 50 mN   Lateral force: 0 mN   Indenter radius: 10 µm");
        ChartDocument doc;
        doc.update([&](ChartModel& m) {
            m.title.lines = QStringList{QStringLiteral("Von Mises stress")};
            m.title.fontSize = 14;
            m.subTitle.lines = QStringList{QStringLiteral("  ")};
            m.foot.lines = QStringList{foot};
            Series& s = m.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries"), QStringLiteral("Von Mises"));
            s.grid = ViewTest::Hill(21, 11);
        });
        SurfaceView view;
        view.resize(900, 500);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QLabel* title = view.findChild<QLabel*>(QStringLiteral("SurfaceTitle"));
        QLabel* sub = view.findChild<QLabel*>(QStringLiteral("SurfaceSubTitle"));
        QLabel* footer = view.findChild<QLabel*>(QStringLiteral("SurfaceFoot"));
        QVERIFY(title && sub && footer);
        QCOMPARE(title->text(), QStringLiteral("Von Mises stress"));
        QCOMPARE(title->font().pointSize(), 14);
        QVERIFY(title->isVisible() && !sub->isVisible() && footer->isVisible());
        QCOMPARE(footer->text(), foot);  // a line that fits stays as written
        QTRY_VERIFY(title->geometry().bottom() < footer->geometry().top());
        QCOMPARE(title->y(), 0);
        QCOMPARE(footer->geometry().bottom(), view.height() - 1);
        // Narrower views: every line fits, and the lines break between the items, not within.
        for (int width : {300, 200}) {
            view.resize(width, 400);
            QTRY_COMPARE(view.width(), width);
            const QStringList lines = footer->text().split(u'\n');
            const QFontMetrics fm(footer->font());
            for (const QString& line : lines) QVERIFY2(fm.horizontalAdvance(line) < width, qPrintable(line));
            if (fm.horizontalAdvance(foot) >= width - 12) QVERIFY(lines.size() >= 2);
            QCOMPARE(lines.join(QStringLiteral("   ")), foot);
        }

        doc.update([](ChartModel& m) {
            m.title.visible = false;
            m.foot.lines.clear();
        });
        QVERIFY(!title->isVisible() && !footer->isVisible());
        view.setDocument(nullptr);
        QVERIFY(!title->isVisible());
    }
};

QTEST_MAIN(TestSurfaceView)
#include "test_surface_view_x11.moc"
