// The optimisation page: start state, the bars of each stress choice, the undefined-strength message.

#include "ChartModel.h"
#include "../support/ModelEdit.h"
#include "OptimForm.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"
#include "../support/ShownMessages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Stores a sphere on a substrate with one coating as the current model. Index 0 is the substrate,
// so Mat, Dicken and IntStress each hold schichten + 1 = 2 entries. Only the substrate's Y varies
// between tests.
void CoatedModel(double substrateY)
{
    Parameter::Model m;
    m.geo = Parameter::geSphere;
    m.spitze = 1;
    m.Par.radius = 20;
    m.Par.Fn = 200;
    m.Ind.E = 1141;
    m.Ind.n = 0.07;
    m.schichten = 1;
    TensoriaTest::Adopt();
    m.Mat.assign(2, Parameter::Materialtyp3{});
    m.Mat[0].E = 200, m.Mat[0].n = 0.3, m.Mat[0].Y = substrateY, m.Mat[0].T = 2;
    m.Mat[1].E = 400, m.Mat[1].n = 0.25, m.Mat[1].Y = 12, m.Mat[1].T = 6;
    m.Dicken = {1e6, 1};
    TensoriaTest::Adopt();
    m.IntStress.resize(2);
    m.accuracy = 8;
    m.ContactMode = Parameter::cmContact;
    m.BasicUnits.iLength = 2;
    Parameter::CurrentModel() = m;
    TensoriaTest::Adopt();
}

}  // namespace

class OptimFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    void startState()
    {
        CoatedModel(2);
        // The coating is taken away before the form is made, so that the form starts from a bare
        // substrate and has no thickness to optimise.
        Parameter::schichten = 0;
        TensoriaTest::Adopt();
        TOptimForm f;
        f.show();
        QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("none"));
        QVERIFY(f.LoadButton->isChecked());
        QVERIFY(!f.ThicknessButton->isEnabled());
    }

    void barsOfEachStressChoice()
    {
        CoatedModel(2);
        TOptimForm f;
        f.show();
        for (int item : {0, 1, 2}) {
            f.StressGroup->setItemIndex(item);
            // A new spy for each pass, connected before the click, so that the wait cannot be
            // satisfied by the previous run's signal.
            QSignalSpy done(&f, &TOptimForm::finished);
            QTest::mouseClick(f.Button1, Qt::LeftButton);
            QVERIFY(!f.Calculation(1));  // refused while running
            QVERIFY(done.wait(30000));
            const Results::Series* y = f.chart()->model().find(QStringLiteral("Series1"));
            const Results::Series* t = f.chart()->model().find(QStringLiteral("Series2"));
            QCOMPARE(y->active, item != 1);
            QCOMPARE(t->active, item != 0);
            // A series left out must be empty as well as inactive: item 1 follows item 0, so the
            // two bars of Series1 have to go.
            QCOMPARE(int(y->y.size()), item != 1 ? 2 : 0);
            QCOMPARE(int(t->y.size()), item != 0 ? 2 : 0);
            QVERIFY(!f.Memo1->toPlainText().isEmpty());
        }
    }

    void undefinedStrength()
    {
        CoatedModel(0);
        QStringList messages;
        // Declared before the form and therefore destroyed after it, so messages are collected for
        // the form's whole life.
        const TensoriaTest::ShownMessages shown(messages);
        TOptimForm f;
        f.show();
        QSignalSpy done(&f, &TOptimForm::finished);
        // The start is accepted even with Y = 0; the single message is checked once the run has
        // finished.
        QVERIFY(f.Calculation(3));
        QVERIFY(done.wait(30000));
        QCOMPARE(messages, QStringList{QStringLiteral("Yield strength  of  Layer 0 is undefined!")});
        QVERIFY(f.chart()->model().find(QStringLiteral("Series1"))->y.empty());
    }
};

QTEST_MAIN(OptimFormTest)
#include "test_optim_form.moc"
