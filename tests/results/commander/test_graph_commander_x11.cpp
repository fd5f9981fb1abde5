// The graph commander on a 3-D surface: the mouse turns the chart's view values, the camera
// follows them, and the graph's own mouse handling rests while a mode of the commander is on.

#include "GraphCommander.h"
#include "SurfaceView.h"
#include "view_test_util.h"

#include <Parameter.h>
#include <RessourceStringUnit.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtTest>

using namespace Results;

// Drives a real surface window and commander form with synthesized clicks and drags, then checks
// the document's model, the camera and the saved pictures. A drag on the graph window changes the
// rotation in the model, and the camera must then agree with what CameraOf derives from that
// model. Order matters: the view must be exposed before it is rendered, and the commander needs
// its chart and view assigned before its buttons are clicked.
class TestGraphCommanderSurface : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Delivers the event synchronously, so the caller can check the model on its next line without
    // running the event loop. A move passes NoButton as the button that changed, while buttons
    // still holds the pressed left one.
    static void Send(QWindow* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QGuiApplication::sendEvent(w, &e);
    }

private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(false);
        Parameter::ProgramPath = dir.path() + u'/';
    }

    void rotatingTheSurfaceTurnsTheCamera()
    {
        ChartDocument doc;
        doc.update([](ChartModel& m) {
            m.view3D.enabled = true;
            // Ten more degrees give 340, so the expected rotation needs no wrap at 360.
            m.view3D.rotation = 330;
            m.view3D.elevation = 340;
            Series& s = m.add(SeriesKind::Surface, QStringLiteral("SurfaceSeries"), QStringLiteral("Von Mises"));
            s.grid = ViewTest::Hill(31, 21);
            m.setIdentity(QStringLiteral("GraphForm"), QStringLiteral("_3D"));
        });
        SurfaceView view;
        view.resize(640, 480);
        view.setDocument(&doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        GraphCommander::TCommanderForm commander;
        commander.show();
        commander.AssignChart(QStringLiteral("Graph"), &doc, &view);
        QVERIFY(view.graph()->activeInputHandler());
        commander.findChild<QToolButton*>(QStringLiteral("RotateButton"))->click();
        // With the graph's own handler still active, the drag below could turn the camera without
        // going through the model.
        QVERIFY(!view.graph()->activeInputHandler());

        // A drag across the whole commander width stands for 90 degrees. For a width of 400 the
        // step is 44 pixels, 44 * 90 / 400 = 9.9 rounds to 10, and the expected rotation is 340.
        const int step = commander.width() / 9;  // 10 degrees, rounded half to even
        const int expected = 330 + int(std::nearbyint(step * 90.0 / commander.width()));
        Send(view.graph(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        Send(view.graph(), QEvent::MouseMove, {100 + step, 100}, Qt::NoButton, Qt::LeftButton);
        Send(view.graph(), QEvent::MouseButtonRelease, {100 + step, 100}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(doc.model().view3D.rotation, expected);
        QCOMPARE(view.graph()->scene()->activeCamera()->xRotation(), CameraOf(doc.model().view3D).xRotation);

        commander.findChild<QToolButton*>(QStringLiteral("NormalButton"))->click();
        QVERIFY(view.graph()->activeInputHandler());
        const QImage image = view.graph()->renderToImage(0, QSize(320, 240));
        ViewTest::Keep(image, QStringLiteral("commander_surface.png"));
        QVERIFY(commander.SavePicture(dir.filePath(QStringLiteral("s.bmp")), 2));
        QCOMPARE(QImage(dir.filePath(QStringLiteral("s.bmp"))).size(), view.size());

        // The picture holds the chart's title over the graph, as the view shows it.
        doc.update([](ChartModel& m) {
            m.title.lines = QStringList{QStringLiteral("Von Mises stress")};
            m.title.fontSize = 16;
        });
        // The label gets its text and height through the event loop, so poll for them; a picture
        // taken at once could miss the title.
        QTRY_VERIFY(view.titleLabel()->isVisible() && view.titleLabel()->height() > 10);
        QVERIFY(commander.SavePicture(dir.filePath(QStringLiteral("t.bmp")), 2));
        const QImage shot(dir.filePath(QStringLiteral("t.bmp")));
        QCOMPARE(shot.size(), view.size());
        const QRect band = view.titleLabel()->geometry();
        int dark = 0;
        // QRect::bottom() and right() are the last pixels inside the rectangle, hence the
        // inclusive bounds.
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
    }
};

QTEST_MAIN(TestGraphCommanderSurface)
#include "test_graph_commander_x11.moc"
