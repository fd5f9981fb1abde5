// The graph window on the offscreen platform: a map and a line drawn from a run in the
// background, the inputs held during a run with one request queued, Stop, the position edits in
// display units and a failed contact search that keeps the old chart.

#include "GraphWindow.h"
#include "JobManager.h"
#include "../../support/ModelEdit.h"
#include "LevelsForm.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include "support/JobWatch.h"
#include "support/ModelBuilder.h"
#include "support/ShownMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Parameter;

namespace {

// The user types a text into a numeric field and leaves it with Tab.
void TypeAndLeave(QLineEdit* e, const QString& text)
{
    e->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

}  // namespace

class GraphWindowTest : public QObject {
    Q_OBJECT

private:
    QStringList messages_;
    std::unique_ptr<TensoriaTest::ShownMessages> shown_;

    static void HertzModel(int n)
    {
        Model m = TensoriaTest::ModelBuilder()
                      .substrate(210, 0.3)
                      .indenter(1141, 0.07)
                      .sphere(100)
                      .load(1000)
                      .mode(cmContact)
                      .build();
        m.stress = 3;  // σzz
        m.Normalized = true;
        m.schnitt = XZ;
        m.Points = {n, 2, n, 2, 2};
        m.Pmin = {-20, 0, 0, 0, 0};
        m.Pmax = {20, 0, 20, 0, 0};
        m.LinePoints = 101;
        m.AnzLevels = 30;
        m.BasicUnits.iLength = 2;  // µm
        CurrentModel() = m;
        TensoriaTest::Adopt();
    }
    static bool Wait(QSignalSpy& spy, int count)
    {
        for (int i = 0; i < 600 && spy.count() < count; ++i) spy.wait(100);
        return spy.count() >= count;
    }

private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        shown_ = std::make_unique<TensoriaTest::ShownMessages>(messages_);
    }
    void cleanupTestCase() { shown_.reset(); }
    void init() { messages_.clear(); }

    void contourMapOfHertzHasItsMinimumAtTheOrigin()
    {
        HertzModel(41);
        TGraphForm w;
        w.resize(900, 600);
        w.show();
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(w.CalculationRunning());
        QVERIFY(Wait(done, 1));
        const Results::Series* s = w.document()->model().find(QStringLiteral("ContourSeries"));
        QVERIFY(s && s->active);
        QCOMPARE(s->grid.size(), std::size_t(41 * 41));
        const Results::ValueRange r = Results::FiniteRange(s->grid);
        QVERIFY(std::fabs(r.minimum + 1.5) < 2e-3);
        QCOMPARE(w.PosMin1, 0.0);  // at x = 0 ...
        QCOMPARE(w.PosMin2, 0.0);  // ... on the surface
        QVERIFY(Par.ak > 0);       // the contact found is written back
        QVERIFY(messages_.isEmpty());
    }

    void inputsWaitDuringARunAndOneRequestFollows()
    {
        HertzModel(61);
        TGraphForm w;
        w.show();
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        QSignalSpy running(&w, &TGraphForm::runningChanged);
        w.NewCalculation();
        auto* panel = w.findChild<QWidget*>(QStringLiteral("Panel2"));
        auto* planes = w.findChild<QWidget*>(QStringLiteral("PlaneRadioGroup"));
        QVERIFY(!panel->isEnabled());
        QVERIFY(!planes->isEnabled());
        w.NewCalculation();
        w.NewCalculation();  // both wait as one
        QVERIFY(Wait(done, 2));
        QTest::qWait(300);
        QCOMPARE(done.count(), 2);
        QVERIFY(panel->isEnabled());
        QCOMPARE(running.count(), 4);  // on, off, on, off
        QVERIFY(!w.CalculationRunning());
    }

    void stopEndsTheRunAndTheWindowStaysUsable()
    {
        // The progress window sees the run begin and end, and its Cancel reaches the run through
        // the job's feedback.
        TensoriaTest::JobWatch observer;
        observer.stop = true;
        HertzModel(400);
        TGraphForm w;
        w.show();
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        QCOMPARE(observer.begun, 1);
        QCOMPARE(observer.ended, 1);
        QVERIFY(!w.CalculationRunning());
        QVERIFY(messages_.isEmpty());  // Stop is no error
        // Stopped before the first row: nothing drawn, and the next request runs in full.
        observer.stop = false;
        w.NewCalculation();
        w.Stop();
        QVERIFY(Wait(done, 2));
        QVERIFY(!w.CalculationRunning());
    }

    void closingIsRefusedDuringARunAndDestroyingStopsIt()
    {
        auto* w = new TGraphForm;
        w->show();
        HertzModel(41);
        GraphMode = 1;
        TensoriaTest::Adopt();
        w->SetGraphMode();
        {
            const Tensoria::JobHold hold;  // the run goes on until the window stops it
            w->NewCalculation();
            QVERIFY(w->CalculationRunning());
            QTest::qWait(50);  // events handed on while it runs
            QVERIFY(w->CalculationRunning());
            QVERIFY(!w->close());  // refused while running
            QVERIFY(w->isVisible());
            delete w;  // stops the run and waits for it
            QVERIFY(!Tensoria::JobManager::Instance().busy());
        }
        QTest::qWait(50);  // the run's late notice finds no window
    }

    void lineAlongZFollowsTheClosedForm()
    {
        HertzModel(11);
        Pmax.Z = 20;
        GraphMode = 0;
        TensoriaTest::Adopt();
        TGraphForm w;  // starts in the XZ plane
        w.show();
        w.SetGraphMode();
        schnitt = XY;  // the line along Z
        TensoriaTest::Adopt();
        w.SetSchnitt();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::Series* s = w.document()->model().find(QStringLiteral("LineSeries"));
        QCOMPARE(s->x.size(), std::size_t(101));
        // Normalised: x is z/a and y is σzz/pm.
        for (std::size_t i = 0; i < s->x.size(); i += 10) {
            const double z = s->x[i];
            QVERIFY2(std::fabs(s->y[i] + 1.5 / (1 + z * z)) < 2e-3, qPrintable(QString::number(z)));
        }
    }

    void positionEditsStoreInternalUnits()
    {
        HertzModel(11);
        BasicUnits.iLength = 3;  // nm: 1000 per µm
        GraphMode = 0;
        schnitt = XZ;  // line along X: Y and Z fixed
        aPos = {};
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        w.SetSchnitt();
        w.UpdateUnits();
        auto* z = w.findChild<TRealEdit*>(QStringLiteral("ZPosRealEdit"));
        QVERIFY(z->isEnabled());
        TypeAndLeave(z, QStringLiteral("500"));
        QCOMPARE(aPos.Z, 0.5);
        w.UpdateUnits();
        QCOMPARE(z->Value(), 500.0);
    }

    void normalisedMapsScaleTheirInterfacesAndLabelWhatIsPlotted()
    {
        TGraphForm w;
        w.show();
        Model m = TensoriaTest::ModelBuilder()
                      .coating(400, 0.25, 1)
                      .substrate(210, 0.3)
                      .sphere(10)
                      .load(50)
                      .mode(cmContact)
                      .order(3)
                      .build();
        m.stress = 3;
        m.Normalized = true;
        m.GraphMode = 1;
        m.schnitt = XZ;
        m.Points = {11, 2, 11, 2, 2};
        m.Pmin = {-2, 0, 0, 0, 0};
        m.Pmax = {2, 0, 2, 0, 0};
        m.BasicUnits.iLength = 2;
        m.AnzLevels = 30;
        CurrentModel() = m;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.findChild<QCheckBox*>(QStringLiteral("ShowInterface"))->setChecked(true);
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::Series* i1 = w.document()->model().find(QStringLiteral("Interface1"));
        QVERIFY(i1 && i1->active);
        QCOMPARE(i1->y.size(), std::size_t(2));
        // The interface at 1 µm lies at 1/a on the normalised map, as the map's own points.
        QVERIFY(std::fabs(i1->y[0] - 1 / Par.ak) < 1e-12);
        QVERIFY(std::fabs(w.bfak - 1 / Par.ak) < 1e-12);

        // A line along the angle keeps its angle unit when normalised.
        GraphMode = 0;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        KoordinateType = koZyl;
        schnitt = FZ;  // ordinal 4: along the angle
        Pmin.F = 0;
        Pmax.F = 3;
        aPos.R = 0.5;
        LinePoints = 20;
        TensoriaTest::Adopt();
        w.SetSchnitt();
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        KoordinateType = koKart;
        TensoriaTest::Adopt();
        const QString bottom = w.document()->model().axis(Results::BottomAxis).title;
        QVERIFY2(bottom.endsWith(QStringLiteral("f (rad)")), qPrintable(bottom));
        QCOMPARE(w.document()->model().axis(Results::LeftAxis).title, QStringLiteral("Stress/pm"));
    }

    void limitIsTypedInTheUnitShown()
    {
        TGraphForm w;
        w.show();
        HertzModel(21);
        Normalized = false;
        BasicUnits.iStress = 1;  // MPa
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.findChild<QRadioButton*>(QStringLiteral("LimitBelow"))->setChecked(true);
        w.findChild<TRealEdit*>(QStringLiteral("LimitRealEdit"))->SetValue(-1000);  // -1 GPa
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::ValueRange r =
            Results::FiniteRange(w.document()->model().find(QStringLiteral("ContourSeries"))->grid);
        QCOMPARE(r.maximum, -1000.0);  // everything above the limit drawn at it, in MPa
        QVERIFY(r.minimum < -1000);
        QCOMPARE(w.smax, -1.0);  // internal GPa
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LimitLabel"))->text(), QStringLiteral("Limit (MPa)"));

        // A line draws only the points below the limit, while its extremes cover every point.
        GraphMode = 0;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        schnitt = XY;  // along Z, down to where σzz has fallen to a tenth of 1 GPa
        Pmax.Z = 60;
        TensoriaTest::Adopt();
        w.SetSchnitt();
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        const Results::Series* line = w.document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(!line->y.empty());
        QVERIFY(line->y.size() < std::size_t(LinePoints));
        for (double y : line->y) QVERIFY(y < -1000);
        QVERIFY(w.smax > -1);  // deep points, not drawn, still count
    }

    void stepSizesAndPositionSteps()
    {
        HertzModel(11);
        BasicUnits.iLength = 3;  // nm
        GraphMode = 0;
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        w.SetSchnitt();
        w.UpdateUnits();
        aPos.Z = 0;
        TensoriaTest::Adopt();
        auto* up = w.findChild<QToolButton*>(QStringLiteral("ZPosUp"));
        auto* down = w.findChild<QToolButton*>(QStringLiteral("ZPosDown"));
        up->click();  // the step is 0.1 µm whatever the display unit
        QCOMPARE(aPos.Z, 0.1);
        QCOMPARE(w.findChild<TRealEdit*>(QStringLiteral("ZPosRealEdit"))->Value(), 100.0);
        down->click();
        down->click();  // not below the edit's lower limit 0
        QCOMPARE(aPos.Z, 0.0);
    }

    void levelCountTurnsAutomaticLevelsOn()
    {
        HertzModel(11);
        GraphMode = 1;
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        w.SetGraphMode();
        auto* spin = w.findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"));
        auto* autoBox = w.findChild<QCheckBox*>(QStringLiteral("AutoLevelsCheckBox"));
        QCOMPARE(spin->minimum(), 5);
        QCOMPARE(spin->maximum(), 50);
        autoBox->click();
        QVERIFY(!autoBox->isChecked());
        spin->setValue(50);
        QVERIFY(autoBox->isChecked());
        QCOMPARE(AnzLevels, 50);
        const Results::Series* s = w.document()->model().find(QStringLiteral("ContourSeries"));
        QCOMPARE(s->contour.levelCount, 50);
        QVERIFY(s->contour.autoLevels);
    }

    // Levels defined in the dialog hold for the map shown; the next map starts from automatic levels.
    void newMapStartsFromAutomaticLevels()
    {
        HertzModel(11);
        TGraphForm w;
        w.show();
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.NewCalculation();
        QTRY_VERIFY_WITH_TIMEOUT(!w.CalculationRunning(), 20000);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<TLevelsForm*>(QApplication::activeModalWidget())) {
                d->findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"))->setValue(6);
                d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            }
        });
        w.findChild<QPushButton*>(QStringLiteral("DefineLevelsButton"))->click();
        const Results::Series* s = w.document()->model().find(QStringLiteral("ContourSeries"));
        QVERIFY(!s->contour.autoLevels);
        QCOMPARE(s->contour.levels.size(), std::size_t(6));
        QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("AutoLevelsCheckBox"))->isChecked());
        w.NewCalculation();
        QTRY_VERIFY_WITH_TIMEOUT(!w.CalculationRunning(), 20000);
        s = w.document()->model().find(QStringLiteral("ContourSeries"));
        QVERIFY(s->contour.autoLevels);
        QVERIFY(AutoLevels);
        QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("AutoLevelsCheckBox"))->isChecked());
    }

    // The plane and axis captions are shown whole, in both coordinate systems, line and map.
    void planeCaptionsFitTheColumn()
    {
        HertzModel(11);
        TGraphForm w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (TKoordinateType ko : {koKart, koZyl}) {
            for (int mode : {0, 1}) {
                KoordinateType = ko;
                GraphMode = mode;
                TensoriaTest::Adopt();
                w.SetGraphMode();
                w.UpdateUnits();
                QApplication::processEvents();
                for (const char* name : {"XZPlane", "YZPlane", "XYPlane"}) {
                    auto* b = w.findChild<QRadioButton*>(QLatin1String(name));
                    QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
                }
            }
        }
        KoordinateType = koKart;
        TensoriaTest::Adopt();
    }

    void failedContactSearchKeepsTheChart()
    {
        HertzModel(21);
        GraphMode = 1;
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::MapGrid before = w.document()->model().find(QStringLiteral("ContourSeries"))->grid;
        // A coated sphere without a force finds no contact radius.
        Model& m = CurrentModel();
        m = TensoriaTest::ModelBuilder()
                .coating(400, 0.25, 1)
                .substrate(210, 0.3)
                .sphere(10)
                .load(0)
                .mode(cmContact)
                .build();
        m.stress = 3;
        m.GraphMode = 1;
        m.Points = {21, 2, 21, 2, 2};
        m.Pmax = {1, 0, 1, 0, 0};
        TensoriaTest::Adopt();
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        QCOMPARE(messages_.size(), 1);
        const Results::MapGrid after = w.document()->model().find(QStringLiteral("ContourSeries"))->grid;
        QCOMPARE(after.y.size(), before.y.size());
        QVERIFY(std::equal(after.y.begin(), after.y.end(), before.y.begin(),
                           [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }));
    }
};

QTEST_MAIN(GraphWindowTest)
#include "test_graph_window.moc"
