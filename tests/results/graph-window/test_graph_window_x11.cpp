// The graph window on a real (virtual) X server: a coated contour map with its interface lines
// and the same map as a surface; the window is grabbed into PNG files beside the program.

#include "GraphWindow.h"
#include "../../support/ModelEdit.h"
#include "RessourceStringUnit.h"
#include "SurfaceView.h"

#include "support/ModelBuilder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>

using namespace Parameter;

// Runs the graph window on a live display with a sphere pressed on a substrate under two coatings,
// and judges the results partly from grabbed pixels and partly from the document model. One model
// is set up before the tests, and both draw from it. Each test sets the graph mode, adopts the
// model, tells the window and only then starts a run, whose end arrives as a signal. The first
// test draws a contour map and then a surface in the same window, while the second adds the
// strength overlay and the extrema marks to a surface.
class GraphWindowX11Test : public QObject {
    Q_OBJECT

private:
    // The count is the total since the spy was made, so a second run on the same spy needs 2.
    // Events are handled in up to 600 slices of 100 ms, which gives a run about a minute before
    // the result is false.
    static bool Wait(QSignalSpy& spy, int count)
    {
        for (int i = 0; i < 600 && spy.count() < count; ++i) spy.wait(100);
        return spy.count() >= count;
    }
    // Distinct colours in a coarse sample of the picture.
    static int Colours(const QImage& img)
    {
        QSet<QRgb> seen;
        // Every seventh pixel each way is enough: a 1000 by 650 image gives 143 by 93 samples. A
        // picture of one flat colour yields 1, well under the 10 the tests must exceed.
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7) seen.insert(img.pixel(x, y));
        return int(seen.size());
    }

private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        Model m = TensoriaTest::ModelBuilder()
                      .coating(600, 0.25, 1)
                      .coating(400, 0.28, 1)
                      .substrate(210, 0.3)
                      .indenter(1141, 0.07)
                      .sphere(10)
                      .load(50, 10)
                      .mode(cmContact)
                      .order(3)
                      .build();
        m.stress = 13;  // von Mises
        m.schnitt = XZ;
        m.Points = {60, 2, 60, 2, 2};
        m.Pmin = {-3, 0, 0.001, 0, 0};
        // Depth reaches 3 while the two coatings are 1 thick each, so the interfaces at 1 and 2
        // both fall inside the map.
        m.Pmax = {3, 0, 3, 0, 0};
        m.AnzLevels = 20;
        m.BasicUnits.iLength = 2;
        m.BasicUnits.iStress = 0;
        CurrentModel() = m;
        TensoriaTest::Adopt();
    }

    void contourAndSurfaceAreDrawn()
    {
        TGraphForm w;
        w.resize(1000, 650);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        QImage contour = w.grab().toImage();
        // Saved before the colour check, so a failing picture is still there to look at.
        contour.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("graph_contour.png")));
        QVERIFY(Colours(contour) > 10);
        const Results::Series* i1 = w.document()->model().find(QStringLiteral("Interface1"));
        QVERIFY(i1 && i1->active && i1->x.size() == 2);

        GraphMode = 2;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        QVERIFY(w.document()->model().find(QStringLiteral("SurfaceSeries"))->active);
        // The 3-D view is an OpenGL window of its own: grabbed from the screen once it has drawn.
        QImage surface;
        // Each call grabs afresh into the captured image, so the picture saved later is the one
        // that passed. Colours in the right third of the window are cropped away and cannot
        // satisfy the check.
        const auto drawn = [&] {
            surface = w.screen()->grabWindow(w.winId()).toImage();
            return Colours(surface.copy(0, 0, surface.width() * 2 / 3, surface.height())) > 10;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 20000);
        surface.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("graph_surface.png")));
    }

    void surfaceShowsTheStrengthOverlayAndTheExtremaMarks()
    {
        TGraphForm w;
        w.resize(1000, 650);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (auto& mat : Mat) mat.Y = 5;
        // These strengths stay set after the test, because the model is prepared only once for the
        // whole class.
        Mat[2].Y = 12;  // the top coating
        GraphMode = 2;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        auto* limits = w.findChild<QCheckBox*>(QStringLiteral("ShowLimits"));
        QVERIFY(limits->isEnabled());
        limits->click();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        QSignalSpy found(&w, &TGraphForm::extremaFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        w.ExtremaButtonClick();
        QVERIFY(Wait(found, 1));
        // Gives the view time to draw the marks before the grab; the saved picture itself is not
        // checked.
        QTest::qWait(300);
        w.screen()->grabWindow(w.winId()).toImage().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("graph_surface_marks.png")));
        auto* view = w.findChild<Results::SurfaceView*>(QStringLiteral("SurfaceView"));
        QVERIFY(view);
        // The map, the overlay (two rows per layer, three layers) and a mark per extremum.
        const QList<QSurface3DSeries*> series = view->graph()->seriesList();
        QCOMPARE(series.size(), 2 + 6);
        // Relies on the order of the list: the map at index 0, the overlay at 1, then the marks.
        QCOMPARE(series[1]->dataProxy()->rowCount(), 6);
        const Results::Series* marks = w.document()->model().find(QStringLiteral("Extrema3DSeries"));
        QVERIFY(marks->active);
        QCOMPARE(marks->z.size(), std::size_t(6));
    }
};

QTEST_MAIN(GraphWindowX11Test)
#include "test_graph_window_x11.moc"
