// The critical-load page: a run to the end, a cancelled run, the close guard, refused restarts,
// the project's inputs kept and the plotted values following the units.

#include "CritForm.h"
#include "JobManager.h"
#include "../support/ModelEdit.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"
#include "WorkerPool.h"
#include "../support/ShownMessages.h"

#include "ChartModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The user types a text into a numeric field and leaves it with Tab.
void TypeAndLeave(QLineEdit* e, const QString& text)
{
    e->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

void HomogeneousModel()
{
    Parameter::Model m;
    m.geo = Parameter::geSphere;
    m.spitze = 1;
    m.Par.radius = 10;
    m.Par.Fn = 100;
    m.Ind.E = 1141;
    m.Ind.n = 0.07;
    m.schichten = 0;
    TensoriaTest::Adopt();
    m.Mat.assign(1, Parameter::Materialtyp3{});
    m.Mat[0].E = 210;
    m.Mat[0].n = 0.3;
    m.Mat[0].Y = 2;
    m.Mat[0].T = 1;
    m.Dicken.assign(1, 1e6);
    m.IntStress.resize(1);
    m.accuracy = 8;
    m.Rmin = 10;
    m.Rmax = 50;
    m.Rsteps = 5;
    m.myCrit = 0;
    m.BasicUnits.iLength = 2;  // µm
    m.BasicUnits.iForce = 2;   // mN
    m.BasicUnits.iStress = 0;  // GPa
    Parameter::CurrentModel() = m;
    TensoriaTest::Adopt();
}

const Results::Series& Series1(TCritForm& f) { return *f.chart()->model().find(QStringLiteral("Series1")); }

}  // namespace

class CritFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        shown_ = std::make_unique<TensoriaTest::ShownMessages>(messages);
    }
    void cleanupTestCase() { shown_.reset(); }

    void init()
    {
        HomogeneousModel();
        messages.clear();
    }

    void runDrawsTheCriticalPressure()
    {
        TCritForm f;
        f.show();
        f.ParamGroup->setItemIndex(1);
        QSignalSpy done(&f, &TCritForm::finished);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(f.running());
        QVERIFY(!f.Berechnung2());  // a second start is refused
        QVERIFY(done.wait(30000));
        const Results::Series& s = Series1(f);
        QCOMPARE(int(s.y.size()), 5);
        for (std::size_t i = 0; i < s.y.size(); ++i) {
            QVERIFY(std::fabs(s.x[i] - (10 + 10.0 * double(i))) < 1e-12);
            QVERIFY2(std::fabs(s.y[i] / 2 - 1.0752) < 0.003, qPrintable(QString::number(s.y[i])));
        }
        QVERIFY(!f.running());
        QVERIFY(messages.isEmpty());
        // A later change of the stress unit redraws the same results in it (MPa: 1000).
        Parameter::BasicUnits.iStress = 1;
        TensoriaTest::Adopt();
        f.UpdateUnits();
        QVERIFY(std::fabs(Series1(f).y[0] / 2000 - 1.0752) < 0.003);
        Parameter::BasicUnits.iStress = 0;
        TensoriaTest::Adopt();
    }

    void cancelKeepsTheRadiiDone()
    {
        const Parameter::Model before = Parameter::CurrentModel();
        Tensoria::WorkerPool serial(1);
        TCritForm f;
        f.setPool(&serial);
        f.show();
        QSignalSpy done(&f, &TCritForm::finished);
        // Cancel once 40 % of the radii are done, set before the search's first step.
        const QMetaObject::Connection at =
            connect(&Tensoria::JobManager::Instance(), &Tensoria::JobManager::started, this, [&f] {
                f.feedback()->onProgress = [fb = f.feedback()](double percent) {
                    if (percent >= 40) fb->cancel();
                };
            });
        QVERIFY(f.Berechnung2());
        disconnect(at);
        QVERIFY(!f.close());  // busy: refused
        QVERIFY(f.isVisible());
        QVERIFY(done.wait(30000));
        QCOMPARE(int(Series1(f).y.size()), 2);
        QCOMPARE(int(f.result().status), int(CritLoad::CritStatus::Cancelled));
        QVERIFY(messages.isEmpty());
        const Parameter::Model& after = Parameter::CurrentModel();
        QCOMPARE(after.accuracy, before.accuracy);
        QCOMPARE(after.Rmin, before.Rmin);
        QCOMPARE(std::memcmp(&after.Par, &before.Par, sizeof after.Par), 0);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(f.close());
    }

    void singleRadiusFixesTheAxisAndParameterSwitchClears()
    {
        Parameter::Rsteps = 1;
        TensoriaTest::Adopt();
        TCritForm f;
        f.show();
        QSignalSpy done(&f, &TCritForm::finished);
        QVERIFY(f.Berechnung2());
        QVERIFY(done.wait(30000));
        const Results::Series& s = Series1(f);
        QCOMPARE(int(s.y.size()), 1);
        QCOMPARE(s.x[0], 10.0);
        const Results::Axis& left = f.chart()->model().axis(Results::LeftAxis);
        QVERIFY(!left.automatic);
        QCOMPARE(left.minimum, 0.9 * s.y[0]);
        QCOMPARE(left.maximum, 1.1 * s.y[0]);
        // The other parameter: the chart is cleared, the axis named after it.
        QTest::mouseClick(f.ParamGroup->findChildren<QRadioButton*>()[1], Qt::LeftButton);
        QVERIFY(Series1(f).y.empty());
        QVERIFY(f.chart()->model().axis(Results::LeftAxis).automatic);
        QVERIFY(
            f.chart()->model().axis(Results::LeftAxis).title.startsWith(QStringLiteral("Critical contact pressure (")));
    }

    void zeroStrengthShowsNoLimits()
    {
        Parameter::CurrentModel().Mat[0].Y = 0;
        TCritForm f;
        f.show();
        QSignalSpy done(&f, &TCritForm::finished);
        QVERIFY(f.Berechnung2());
        QVERIFY(done.wait(30000));
        QCOMPARE(messages, QStringList{QStringLiteral("No limit found! - Please check the internal stress!")});
        QVERIFY(!f.running());
        QVERIFY(Series1(f).y.empty());
    }

    void projectInputsKeptAndStoredInInternalUnits()
    {
        Parameter::Rmin = 2;
        Parameter::Rmax = 20;
        Parameter::Rsteps = 7;
        Parameter::BasicUnits.iLength = 1;  // mm
        TensoriaTest::Adopt();
        TCritForm f;
        f.show();
        QCOMPARE(Parameter::Rmin, 2.0);
        QCOMPARE(Parameter::Rsteps, 7);
        QVERIFY(std::fabs(f.RminRealEdit->GetWert() - 0.002) < 1e-12);
        TypeAndLeave(f.RminRealEdit, QStringLiteral("0.005"));
        QVERIFY(std::fabs(Parameter::Rmin - 5) < 1e-9);
        // A refused radius is neither shown nor stored: the field and the model keep 5 µm.
        for (const char* refused : {"-7", "0", "abc"}) {
            TypeAndLeave(f.RminRealEdit, QString::fromLatin1(refused));
            QVERIFY2(std::fabs(Parameter::Rmin - 5) < 1e-9, refused);
            QVERIFY2(std::fabs(f.RminRealEdit->GetWert() - 0.005) < 1e-12, refused);
        }
        // The friction coefficient is taken from 0 to 100, the limits included; a value outside
        // is refused and the one taken before stays in the field and the model.
        const struct {
            const char* typed;
            double taken;
        } friction[] = {{"0.3", 0.3}, {"1e30", 0.3}, {"-0.1", 0.3}, {"100.01", 0.3}, {"100", 100}, {"0", 0}};
        for (const auto& k : friction) {
            TypeAndLeave(f.MyEdit, QString::fromLatin1(k.typed));
            QVERIFY2(Parameter::myCrit == k.taken, k.typed);
            QVERIFY2(f.MyEdit->GetWert() == k.taken, k.typed);
            QVERIFY2(f.MyEdit->text() == QString::number(k.taken), k.typed);
        }
        // Rmin beyond Rmax: the adjusted Rmax is stored at once.
        f.RminRealEdit->SetMaxReal(1e9);
        TypeAndLeave(f.RminRealEdit, QStringLiteral("0.05"));
        QVERIFY(std::fabs(Parameter::Rmax - 55) < 1e-9);
        Parameter::BasicUnits.iLength = 2;
        TensoriaTest::Adopt();
    }

    // The window fills itself from the model when it is made and from its subscription, not when
    // it is shown: a change made elsewhere reaches its fields, at once while shown.
    void fieldsFollowTheModel()
    {
        Parameter::Rmin = 2;
        Parameter::Rmax = 20;
        Parameter::Rsteps = 7;
        Parameter::myCrit = 0.25;
        TensoriaTest::Adopt();
        TCritForm f;
        QVERIFY(std::fabs(f.RminRealEdit->GetWert() - 2) < 1e-12);  // µm, filled before any show
        QCOMPARE(f.StepsSpinEdit->value(), 7);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Parameter::EditModel(Parameter::Change::Tools, [] {
            Parameter::Rmin = 3;
            Parameter::Rmax = 30;
            Parameter::Rsteps = 9;
            Parameter::myCrit = 0.4;
        });
        QVERIFY(std::fabs(f.RminRealEdit->GetWert() - 3) < 1e-12);
        QVERIFY(std::fabs(f.RmaxRealEdit->GetWert() - 30) < 1e-12);
        QCOMPARE(f.StepsSpinEdit->value(), 9);
        QVERIFY(std::fabs(f.MyEdit->GetWert() - 0.4) < 1e-12);
        QCOMPARE(Parameter::Rsteps, 9);  // filling the step count is no edit of its own
    }

private:
    QStringList messages;
    std::unique_ptr<TensoriaTest::ShownMessages> shown_;
};

QTEST_MAIN(CritFormTest)
#include "test_crit_form.moc"
