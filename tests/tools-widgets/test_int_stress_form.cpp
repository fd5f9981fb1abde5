// The intrinsic-stress page: grid rows per material, typed values in the chosen stress unit, the
// dragged profile read back (never the substrate's fixed bottom), and at most four rows.

#include "ChartModel.h"
#include "../support/ModelEdit.h"
#include "ChartPlotView.h"
#include "IntStressForm.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>

namespace {

void SetModel(int coatings, Parameter::TGeometrie geo = Parameter::geSphere)
{
    Parameter::Model m;
    m.geo = geo;
    m.schichten = std::uint8_t(coatings);
    TensoriaTest::Adopt();
    m.Mat.assign(std::size_t(coatings) + 1, Parameter::Materialtyp3{});
    m.Dicken.assign(std::size_t(coatings) + 1, 1.0);
    m.Dicken[0] = 1e6;
    m.IntStress.assign(std::size_t(coatings) + 1, Parameter::TIntStresses{});
    m.MaxIntStressDepth = 0;
    m.BasicUnits.iLength = 2;
    m.BasicUnits.iStress = 1;  // MPa
    Parameter::CurrentModel() = m;
    Parameter::CalcInterfaceDepths();
    TensoriaTest::Adopt();
}

// Presses the left button on point i of the profile, moves sideways to stress x and lets go.
// Returns the stress the pointer's pixel stands for.
double DragWithMouse(TIntStressForm& f, std::size_t i, double x)
{
    QCustomPlot* plot = f.Chart1->plot();
    plot->replot();
    const Results::Series* p = f.chart()->model().find(QStringLiteral("ProfileSeries"));
    const QPoint from(int(plot->xAxis->coordToPixel(p->x[i])), int(plot->yAxis->coordToPixel(p->y[i])));
    const QPoint to(int(plot->xAxis->coordToPixel(x)), from.y());
    const double shown = plot->xAxis->pixelToCoord(to.x());
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), plot->mapToGlobal(QPointF(to)), Qt::LeftButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    return shown;
}

}  // namespace

class IntStressFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    void gridRowsAndTypedValues()
    {
        SetModel(3);
        TIntStressForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QStringList names{"Substrate", "Layer 1", "Layer 2", "Top layer"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!f.StressNextGrid->isRowHidden(i));
            QCOMPARE(f.StressNextGrid->item(i, 0)->text(), names[i]);
        }
        QVERIFY(!(f.StressNextGrid->item(0, 2)->flags() & Qt::ItemIsEnabled));
        for (const char* n : {"Interface1Series", "Interface2Series", "Interface3Series"})
            QVERIFY(f.chart()->model().find(QString::fromLatin1(n))->active);
        QCOMPARE(Parameter::MaxIntStressDepth, 3.0);

        // 100 typed in MPa is 0.1 GPa; the profile and the defined-components label follow.
        f.StressNextGrid->item(3, 1)->setData(Qt::EditRole, 100.0);
        QCOMPARE(Parameter::IntStress[3].XX[0], 0.1);
        QCOMPARE(f.chart()->model().find(QStringLiteral("ProfileSeries"))->x.front(), 100.0);
        f.StressComboBox->setCurrentIndex(1);
        f.StressNextGrid->item(1, 2)->setData(Qt::EditRole, -50.0);
        QCOMPARE(Parameter::IntStress[1].YY[1], -0.05);
        QCOMPARE(f.AvStressesLabel->text(), QStringLiteral("XX YY "));
        QVERIFY(Parameter::InternalStressesDefined);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // A model read while the page is shown (a project, the standard parameters) brings its own
    // depth of the substrate's stresses: the page shows it and keeps it.
    void aReadModelBringsItsDepth()
    {
        SetModel(0);
        Parameter::EditModel(Parameter::Change::IntStresses, [] { Parameter::MaxIntStressDepth = 2; });
        TIntStressForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.MaxStressDepthRealEdit->Value(), 2.0);
        Parameter::EditModel(Parameter::Change::Replaced, [] { Parameter::MaxIntStressDepth = 5; });
        QCOMPARE(Parameter::MaxIntStressDepth, 5.0);
        QCOMPARE(f.MaxStressDepthRealEdit->Value(), 5.0);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void dragStoresValuesButNotTheFixedBottom()
    {
        SetModel(1);
        TIntStressForm f;
        f.resize(900, 600);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Typed below the coating, so that the substrate's bottom stands apart from the interface.
        f.MaxStressDepthRealEdit->setFocus();
        f.MaxStressDepthRealEdit->selectAll();
        QTest::keyClicks(f.MaxStressDepthRealEdit, QStringLiteral("3"));
        QTest::keyClick(f.MaxStressDepthRealEdit, Qt::Key_Return);
        QCOMPARE(Parameter::MaxIntStressDepth, 3.0);
        // Points: top coating top, its bottom, substrate top, substrate bottom (fixed at 0).
        const auto profile = [&f] { return f.chart()->model().find(QStringLiteral("ProfileSeries")); };
        QCOMPARE(profile()->y.back(), 3.0);

        // The coating's bottom value (the first of the two points at the interface) moves sideways.
        double expected = DragWithMouse(f, 1, 200);
        QVERIFY(std::fabs(expected - 200) < 5);
        QVERIFY(std::fabs(Parameter::IntStress[1].XX[1] * 1000 - expected) < 1e-9 * std::fabs(expected));
        QVERIFY(std::fabs(f.StressNextGrid->item(1, 2)->data(Qt::EditRole).toDouble() - expected) <
                1e-9 * std::fabs(expected));
        QCOMPARE(Parameter::IntStress[1].XX[0], 0.0);

        // The deepest point is not taken by the mouse: the substrate's bottom stays 0.
        DragWithMouse(f, 3, 500);
        QCOMPARE(Parameter::IntStress[0].XX[1], 0.0);
        QCOMPARE(profile()->x.back(), 0.0);

        // The first point, the top coating's top value.
        expected = DragWithMouse(f, 0, profile()->x[0] + 40);
        QVERIFY(std::fabs(Parameter::IntStress[1].XX[0] * 1000 - expected) < 1e-6 * std::fabs(expected) + 1e-9);
        QVERIFY(Parameter::IntStress[1].XX[0] > 0);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cantileverLayersStayWithinFourRows()
    {
        SetModel(6, Parameter::geCantilever);
        TIntStressForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (int i = 0; i < 4; ++i) QVERIFY(!f.StressNextGrid->isRowHidden(i));
        f.StressNextGrid->item(3, 1)->setData(Qt::EditRole, 10.0);
        QCOMPARE(Parameter::IntStress[3].XX[0], 0.01);
        QCOMPARE(Parameter::IntStress[6].XX[0], 0.0);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

QTEST_MAIN(IntStressFormTest)
#include "test_int_stress_form.moc"
