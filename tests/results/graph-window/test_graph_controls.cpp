// The graph window's controls on the offscreen platform: when the strength overlay may be shown
// and where it lies on the chart, step size and position buttons at their limits in µm and nm,
// the measuring cursor in display units, "Find min./max." on the Hertz axis, and the rows the
// extrema add to the single-point table in µm and rad whatever the display units.

#include "GraphWindow.h"
#include "../../support/ModelEdit.h"
#include "PageDock.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include "support/JobWatch.h"
#include "support/ModelBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <numbers>

using namespace Parameter;

namespace {

// The user types a text into a numeric field and leaves it with Tab.
void TypeAndLeave(QLineEdit* e, const QString& text)
{
    e->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

// Von Mises stress over x, y from −2 to 2 µm and depths from 0 to zmax, lengths in µm.
Model Graphed(Model m, double zmax)
{
    m.stress = 13;
    m.Points = {11, 2, 11, 2, 2};
    m.Pmin = {-2, -2, 0, 0, 0};
    m.Pmax = {2, 2, zmax, 2, 2 * std::numbers::pi};
    m.LinePoints = 31;
    m.AnzLevels = 30;
    m.BasicUnits.iLength = 2;  // µm
    m.PromptCalc = false;
    TensoriaTest::Adopt();
    return m;
}

// Hertz contact of the standard parameters: diamond (1140 GPa, 0.07) on steel (200 GPa, 0.3),
// sphere of 10 µm radius at 50 mN.
Model Hertz()
{
    return Graphed(TensoriaTest::ModelBuilder()
                       .substrate(200, 0.3)
                       .indenter(1140, 0.07)
                       .sphere(10)
                       .load(50)
                       .mode(cmContact)
                       .build(),
                   3);
}

// Two coatings of 0.5 µm each on steel, low series order: a quick layered field.
Model TwoCoatings()
{
    return Graphed(TensoriaTest::ModelBuilder()
                       .coating(400, 0.25, 0.5)
                       .coating(300, 0.25, 0.5)
                       .substrate(210, 0.3)
                       .indenter(1140, 0.07)
                       .sphere(10)
                       .load(50)
                       .mode(cmContact)
                       .order(3)
                       .build(),
                   2);
}

bool Wait(QSignalSpy& spy, int count)
{
    for (int i = 0; i < 600 && spy.count() < count; ++i) spy.wait(100);
    return spy.count() >= count;
}

// Index of the result definition with this ID.
std::size_t Definition(int id)
{
    for (std::size_t i = 0; i < ResultHeader.size(); ++i)
        if (ResultHeader[i].ID == id) return i;
    return ResultHeader.size();
}

// Cartesian point of table row `row` (0-based): the x, y and z columns.
struct RowPoint {
    double x, y, z;
};
RowPoint TableRow(int row)
{
    const std::size_t r = std::size_t(row);
    return {ResultArray[Definition(2)][r], ResultArray[Definition(3)][r], ResultArray[Definition(4)][r]};
}

}  // namespace

class GraphControlsTest : public QObject {
    Q_OBJECT

private:
    // A pass of the current model in its graph mode, then "Find min./max.".
    static bool PassAndSearch(TGraphForm& w)
    {
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        QSignalSpy found(&w, &TGraphForm::extremaFinished);
        w.NewCalculation();
        if (!Wait(done, 1)) return false;
        w.findChild<QPushButton*>(QStringLiteral("ExtremaButton"))->click();
        return Wait(found, 1) && w.ExtremaFound();
    }

private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }
    void cleanup() { delete PageDock::Find<TSingleDataForm>(); }

    void strengthOverlayIsOfferedOnlyWhereEveryLayerHasAStrength()
    {
        TGraphForm w;
        w.show();
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("ShowLimits"));
        box->setChecked(true);
        // Steps on one window: the overlay's state carries over where a rule leaves it alone.
        struct Step {
            const char* name;
            int mode;
            std::uint8_t stress;
            double coatingT, coatingY;
            bool enabled;
        } steps[] = {
            {"sigma xx, tensile strengths given", 0, 1, 1.5, 2.0, true},
            {"sigma xx, the coating has none", 0, 1, 0.0, 2.0, false},
            {"von Mises, yield strengths given", 0, 13, 0.0, 2.0, true},
            {"Tresca, the coating has none", 0, 17, 1.5, 0.0, false},
            {"von Mises again", 0, 13, 1.5, 2.0, true},
            {"sigma zz has no strength", 0, 3, 1.5, 2.0, false},
            {"von Mises once more", 0, 13, 1.5, 2.0, true},
            {"contour mode leaves it as it was", 1, 1, 0.0, 2.0, true},
        };
        for (const Step& s : steps) {
            Model m = TwoCoatings();
            for (auto& mat : m.Mat) mat.T = 1.0, mat.Y = 3.0;
            m.Mat[1].T = s.coatingT;
            m.Mat[1].Y = s.coatingY;
            m.stress = s.stress;
            m.GraphMode = std::uint8_t(s.mode);
            CurrentModel() = m;
            TensoriaTest::Adopt();
            w.SetGraphMode();
            QVERIFY2(box->isEnabled() == s.enabled, s.name);
            const Results::Series* line = w.document()->model().find(QStringLiteral("LimitSeries"));
            QVERIFY2(!line->active || (s.enabled && s.mode == 0), s.name);
        }
    }

    void overlayLiesOnTheChartsScale()
    {
        // A depth line from 0 to 2 µm through 0.5 + 0.5 µm of coatings, shown in nm and MPa.
        Model m = TwoCoatings();
        m.Mat[0].T = 2, m.Mat[1].T = 3, m.Mat[2].T = 4;  // substrate, lower, top coating (GPa)
        m.stress = 1;
        m.schnitt = XY;
        m.BasicUnits.iLength = 3;  // nm
        m.BasicUnits.iStress = 1;  // MPa
        TGraphForm w;              // made first: a new window starts with a line along X
        w.show();
        CurrentModel() = m;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.SetSchnitt();
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("ShowLimits"));
        QVERIFY(box->isEnabled());
        box->click();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::Series* s = w.document()->model().find(QStringLiteral("LimitSeries"));
        QVERIFY(s->active);
        // Three steps from the deepest point up: substrate to 1 µm, lower coating to 0.5, top to 0.
        const std::vector<double> x{2000, 1000, 1000, 500, 500, 0}, y{2000, 2000, 3000, 3000, 4000, 4000};
        QCOMPARE(s->x.size(), x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            QVERIFY2(std::fabs(s->x[i] - x[i]) < 1e-6, qPrintable(QString::number(s->x[i])));
            QVERIFY2(std::fabs(s->y[i] - y[i]) < 1e-9, qPrintable(QString::number(s->y[i])));
        }
    }

    void interfacesFollowTheCoatingsWhenShownAgain()
    {
        Model m = TwoCoatings();
        m.GraphMode = 1;
        m.schnitt = XZ;
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        CurrentModel() = m;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("ShowInterface"));
        QVERIFY(box->isChecked());
        QVERIFY(w.document()->model().find(QStringLiteral("Interface2")));
        // One coating left, now 0.8 µm thick: hiding and showing draws it at its new depth.
        CurrentModel() = TensoriaTest::ModelBuilder()
                             .coating(400, 0.25, 0.8)
                             .substrate(210, 0.3)
                             .edit([&](Model& n) {
                                 n.GraphMode = 1;
                                 n.schnitt = XZ;
                                 n.Pmin = m.Pmin;
                                 n.Pmax = m.Pmax;
                             })
                             .build();
        box->click();
        box->click();
        const Results::Series* i1 = w.document()->model().find(QStringLiteral("Interface1"));
        QVERIFY(i1 && i1->active);
        QCOMPARE(i1->y.size(), std::size_t(2));
        QVERIFY(std::fabs(i1->y[0] - 0.8) < 1e-12);
        QVERIFY(!w.document()->model().find(QStringLiteral("Interface2")));
    }

    void stepSizeAndPositionButtonsAtTheirLimits()
    {
        CurrentModel() = Hertz();
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        auto* edit = w.findChild<TRealEdit*>(QStringLiteral("StepSizeRealEdit"));
        auto* up = w.findChild<QToolButton*>(QStringLiteral("StepSizeUp"));
        auto* down = w.findChild<QToolButton*>(QStringLiteral("StepSizeDown"));
        QCOMPARE(edit->Value(), 0.1);
        down->click();  // 0.1 − 0.1 is raised to 0.001
        QCOMPARE(edit->Value(), 0.001);
        down->click();
        QCOMPARE(edit->Value(), 0.001);
        // A typed step counts on leaving the edit; one outside 0.001 .. 10 is refused.
        struct Typed {
            double typed, kept;
        } typed[] = {{9.5, 9.5}, {20, 9.5}, {0.0001, 9.5}, {2.5, 2.5}};
        for (const Typed& t : typed) {
            TypeAndLeave(edit, QString::number(t.typed));
            QCOMPARE(edit->Value(), t.kept);
        }
        TypeAndLeave(edit, QStringLiteral("9.5"));
        up->click();  // 10.5, capped at 10
        QCOMPARE(edit->Value(), 10.0);
        // Each showing of the window starts again from the fine step.
        w.hide();
        w.show();
        QCOMPARE(edit->Value(), 0.1);
        // The captions of the mode buttons and of the strength and interface boxes.
        const struct {
            const char* name;
            const char* text;
        } captions[] = {{"SurfaceToolButton", "Surface"}, {"DepthToolButton", "Depth"},
                        {"ShowLimits", "Show strength"},  {"ShowInterface", "Show interface"},
                        {"DefineLevelsButton", "Define"}};
        for (const auto& c : captions) {
            auto* b = w.findChild<QAbstractButton*>(QLatin1String(c.name));
            QVERIFY2(b, c.name);
            QCOMPARE(b->text(), QLatin1String(c.text));
        }

        // Position steps on a line along X: Z moves by 0.1 µm whatever the unit, not below 0.
        // The main window's recalculation follows what the model document announces.
        const QMetaObject::Connection recalculation =
            QObject::connect(&ModelDocument::Instance(), &ModelDocument::settled, &w, [&w](Changes what) {
                if (PromptCalc && what & Change::PlotRange) w.NewCalculation();
            });
        for (int unit : {2, 3}) {
            const double factor = unit == 3 ? 1000 : 1;
            Model m = Hertz();
            m.BasicUnits.iLength = std::uint8_t(unit);
            m.schnitt = XZ;
            m.aPos = {};
            m.PromptCalc = true;
            CurrentModel() = m;
            TensoriaTest::Adopt();
            w.SetGraphMode();
            w.SetSchnitt();
            w.UpdateUnits();
            QSignalSpy runs(&w, &TGraphForm::runningChanged);
            QSignalSpy done(&w, &TGraphForm::calculationFinished);
            auto* zEdit = w.findChild<TRealEdit*>(QStringLiteral("ZPosRealEdit"));
            w.findChild<QToolButton*>(QStringLiteral("ZPosUp"))->click();
            QCOMPARE(aPos.Z, 0.1);
            QCOMPARE(zEdit->Value(), 0.1 * factor);
            QVERIFY(Wait(done, 1));  // a changed position recalculates
            w.findChild<QToolButton*>(QStringLiteral("ZPosDown"))->click();
            QVERIFY(Wait(done, 2));
            QCOMPARE(aPos.Z, 0.0);
            const int before = runs.count();
            w.findChild<QToolButton*>(QStringLiteral("ZPosDown"))->click();  // at the limit
            QCOMPARE(aPos.Z, 0.0);
            QCOMPARE(zEdit->Value(), 0.0);
            QTest::qWait(50);
            QCOMPARE(runs.count(), before);  // nothing changed, nothing computed
        }
        QObject::disconnect(recalculation);
        PromptCalc = false;
        TensoriaTest::Adopt();
    }

    void cursorStoresItsPointInMicrometresAndRadians()
    {
        // Display units nm and degrees; the chart and the edits show them, the cursor stores µm, rad.
        TGraphForm w;
        w.show();
        const double nm = 1000, deg = 180 / std::numbers::pi;
        struct Case {
            const char* name;
            int mode;
            Tschnitt schnitt;
            double x, y;     // chart values of the cursor
            double R, F, Z;  // expected point
        } cases[] = {
            // Line along the angle at R 1.5 µm, depth 0.25 µm: the cursor's angle (degrees).
            {"line along F", 0, FZ, 90, 0, 1.5, std::numbers::pi / 2, 0.25},
            // Cylindrical depth line at R 1.5 µm, angle 30°: the cursor's depth (nm).
            {"cylindrical depth line", 0, RF, 400, 0, 1.5, std::numbers::pi / 6, 0.4},
            // RF map at depth 0.25 µm: radius (nm) and angle (degrees) from the cursor.
            {"RF map", 1, RF, 800, 45, 0.8, std::numbers::pi / 4, 0.25},
            // RZ map at angle 30°: radius and depth from the cursor.
            {"RZ map", 1, RZ, 700, 300, 0.7, std::numbers::pi / 6, 0.3},
        };
        for (const Case& c : cases) {
            Model m = Hertz();
            m.BasicUnits.iLength = 3;
            m.BasicUnits.iAngle = 1;
            m.KoordinateType = koZyl;
            m.GraphMode = std::uint8_t(c.mode);
            m.schnitt = c.schnitt;
            m.aPos = {0, 0, 0.25, 1.5, std::numbers::pi / 6};
            CurrentModel() = m;
            TensoriaTest::Adopt();
            w.SetGraphMode();
            w.SetSchnitt();
            w.UpdateUnits();
            // The factors a pass of these units sets: lengths in nm, angles in degrees.
            w.bfak = c.mode == 0 && c.schnitt == FZ ? deg : nm;
            w.bfak2 = deg;
            w.CursorToolChange(c.x, c.y);
            // The edits hold their values as text of ten digits.
            QVERIFY2(std::fabs(w.Rcur - c.R) < 1e-9, c.name);
            QVERIFY2(std::fabs(w.Fcur - c.F) < 1e-9, c.name);
            QVERIFY2(std::fabs(w.Zcur - c.Z) < 1e-9, c.name);
        }
        KoordinateType = koKart;
        TensoriaTest::Adopt();
    }

    void searchBeforeAnyPassDoesNothing()
    {
        CurrentModel() = Hertz();
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        QSignalSpy found(&w, &TGraphForm::extremaFinished);
        w.ExtremaButtonClick();
        w.TableButtonClick();
        QVERIFY(!w.CalculationRunning());
        QCOMPARE(found.count(), 0);
        QVERIFY(!w.ExtremaFound());
        QVERIFY(!PageDock::Find<TSingleDataForm>());
    }

    void hertzVonMisesPeakOnTheAxisLine()
    {
        Model m = Hertz();
        m.schnitt = XY;  // along Z through the axis
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        CurrentModel() = m;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        w.SetSchnitt();
        QVERIFY(PassAndSearch(w));
        // Johnson, Contact Mechanics §4.2 (ν 0.3): the largest von Mises stress on the axis is
        // 0.620·p0 at z = 0.481a; a and p0 from the closed form.
        const double Estar = 1 / ((1 - 0.09) / 200 + (1 - 0.0049) / 1140);
        const double a = std::cbrt(3 * 50 * 10 / (4 * Estar));
        const double p0 = 3 * 50 / (2 * std::numbers::pi * a * a);
        QVERIFY2(std::fabs(w.layers.vmax[0] / (0.620 * p0) - 1) < 3e-3, qPrintable(QString::number(w.layers.vmax[0])));
        QVERIFY2(std::fabs(w.layers.pmaxX[0] / (0.481 * a) - 1) < 3e-3, qPrintable(QString::number(w.layers.pmaxX[0])));
        // One pair of crosses, at the refined record in the chart's units.
        const Results::Series* max = w.document()->model().find(QStringLiteral("MaximaSeries"));
        const Results::Series* min = w.document()->model().find(QStringLiteral("MinimaSeries"));
        QVERIFY(max->active && min->active);
        QCOMPARE(max->x.size(), std::size_t(1));
        QCOMPARE(min->x.size(), std::size_t(1));
        QVERIFY(std::fabs(max->x[0] - w.layers.pmaxX[0] * w.bfak) < 1e-12);
        QVERIFY(std::fabs(max->y[0] - w.layers.vmax[0] * UnitFak) < 1e-9);
        // "Show extrema" hides and shows them without clearing.
        auto* show = w.findChild<QCheckBox*>(QStringLiteral("ShowExtremaBox"));
        QVERIFY(show->isEnabled() && show->isChecked());
        show->click();
        QVERIFY(!w.document()->model().find(QStringLiteral("MaximaSeries"))->active);
        QCOMPARE(w.document()->model().find(QStringLiteral("MaximaSeries"))->x.size(), std::size_t(1));
        // A new pass clears the marks and disables the table button until the next search.
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        QVERIFY(w.document()->model().find(QStringLiteral("MaximaSeries"))->x.empty());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("TableButton"))->isEnabled());
    }

    void cancelledSearchEndsAndKeepsTheSampledExtrema()
    {
        // The progress window's Cancel reaches the search through its feedback at once.
        TensoriaTest::JobWatch observer;
        TGraphForm w;
        w.show();
        Model m = TwoCoatings();
        m.GraphMode = 1;
        CurrentModel() = m;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const Results::LayerExtremes sampled = w.layers;
        observer.stop = true;
        QSignalSpy found(&w, &TGraphForm::extremaFinished);
        QSignalSpy running(&w, &TGraphForm::runningChanged);
        w.ExtremaButtonClick();
        QVERIFY(w.CalculationRunning());
        w.ExtremaButtonClick();  // refused while it runs
        QVERIFY(Wait(found, 1));
        QCOMPARE(found.count(), 1);
        QVERIFY(!w.CalculationRunning());
        QCOMPARE(observer.ended, 2);
        QCOMPARE(running.count(), 2);  // on, off: the search alone
        // Nothing refined: the marks stand at the sampled extrema, three layers, and none is worse.
        QCOMPARE(w.document()->model().find(QStringLiteral("MaximaSeries"))->x.size(), std::size_t(3));
        for (int k = 0; k < 3; ++k) {
            QVERIFY(w.layers.vmax[std::size_t(k)] >= sampled.vmax[std::size_t(k)]);
            QVERIFY(w.layers.vmin[std::size_t(k)] <= sampled.vmin[std::size_t(k)]);
        }
        // A recalculation requested during a search does not start beside it; it follows it.
        w.ExtremaButtonClick();
        QVERIFY(w.CalculationRunning());
        w.NewCalculation();
        QCOMPARE(done.count(), 1);
        QVERIFY(Wait(found, 2));
        QVERIFY(Wait(done, 2));
        QVERIFY(!w.CalculationRunning());
        observer.stop = false;
    }

    void extremaRowsReachTheTableInMicrometresAndRadians()
    {
        struct Case {
            const char* name;
            Model model;
            int rows;
        };
        Model lateral = Hertz();  // along X at depth 0.6 µm, shown in nm
        lateral.schnitt = XZ;
        lateral.aPos = {0, 0.2, 0.6, 0, 0};
        lateral.BasicUnits.iLength = 3;
        Model angle = Hertz();  // along the angle at R 0.8 µm, shown in degrees
        angle.KoordinateType = koZyl;
        angle.schnitt = FZ;
        angle.aPos = {0, 0, 0.6, 0.8, 0};
        angle.Pmin.F = 0.3, angle.Pmax.F = 2.5;
        angle.BasicUnits.iAngle = 1;
        Model map = TwoCoatings();  // vertical map of three layers, normalised
        map.GraphMode = 1;
        map.schnitt = XZ;
        map.aPos = {0, 0.1, 0, 0, 0};
        map.Normalized = true;
        const Case cases[] = {{"lateral line in nm", lateral, 2},
                              {"line along the angle in degrees", angle, 2},
                              {"vertical map of two coatings, normalised", map, 6}};
        for (const Case& c : cases) {
            // A fresh table for the case's coordinate type.
            delete PageDock::Find<TSingleDataForm>();
            ResLines = 0;
            TGraphForm w;
            w.show();
            CurrentModel() = c.model;
            TensoriaTest::Adopt();
            w.SetGraphMode();
            w.SetSchnitt();
            QVERIFY2(PassAndSearch(w), c.name);
            auto* table = w.findChild<QPushButton*>(QStringLiteral("TableButton"));
            table->click();
            QVERIFY(PageDock::Find<TSingleDataForm>());
            QVERIFY2(ResLines == c.rows, c.name);
            const Model& m = c.model;
            // Expected points from the refined record (µm, rad), maximum first, top coating first.
            std::vector<RowPoint> expected;
            const Results::LayerExtremes& l = w.layers;
            if (m.GraphMode == 0) {
                for (double u : {l.pmaxX[0], l.pminX[0]}) {
                    if (m.schnitt == XZ)
                        expected.push_back({u, m.aPos.Y, m.aPos.Z});
                    else
                        expected.push_back({m.aPos.R * std::cos(u), m.aPos.R * std::sin(u), m.aPos.Z});
                }
            } else {
                for (int k : {2, 1, 0}) {
                    expected.push_back({l.pmaxX[k], m.aPos.Y, l.pmaxY[k]});
                    expected.push_back({l.pminX[k], m.aPos.Y, l.pminY[k]});
                }
                // Every layer's marks lie inside it: the top coating's maximum above 0.5 µm.
                QVERIFY(l.pmaxY[2] <= 0.5 && l.pmaxY[0] >= 1.0);
            }
            // A second press appends the same rows again.
            table->click();
            QVERIFY2(ResLines == 2 * c.rows, c.name);
            for (int i = 0; i < 2 * c.rows; ++i) {
                const RowPoint got = TableRow(i), want = expected[std::size_t(i % c.rows)];
                QVERIFY2(std::fabs(got.x - want.x) < 1e-9 && std::fabs(got.y - want.y) < 1e-9 &&
                             std::fabs(got.z - want.z) < 1e-9,
                         qPrintable(QStringLiteral("%1, row %2: %3 %4 %5")
                                        .arg(QLatin1String(c.name))
                                        .arg(i)
                                        .arg(got.x)
                                        .arg(got.y)
                                        .arg(got.z)));
            }
        }
        KoordinateType = koKart;
        TensoriaTest::Adopt();
    }
};

QTEST_MAIN(GraphControlsTest)
#include "test_graph_controls.moc"
