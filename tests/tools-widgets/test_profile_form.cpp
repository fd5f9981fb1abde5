// The surface-profile page: a cosine profile read from a file, its crest analysed (slope 0, crest
// radius λ²/(4π²A)), the run over all points leaving the model alone, refusals during a run.

#include "ChartModel.h"
#include "JobManager.h"
#include "../support/ModelEdit.h"
#include "Parameter.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"
#include "../support/ShownMessages.h"

#include "ChartPlotView.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

// h = A cos(2πx/λ) every 0.5 µm, after the 19 title lines the default import skips.
QString WriteProfile(const QString& dir, int n, const QString& name = QStringLiteral("profile.txt"))
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    // An empty path tells the caller that the file could not be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
    QTextStream out(&f);
    for (int i = 0; i < 19; ++i) out << "title line " << i << '\n';
    for (int i = 0; i < n; ++i) {
        const double x = i * 0.5;
        // Amplitude 1 and wavelength 100 put crests at x = 0, 100 and 200. With n = 401 the
        // profile covers 0 to 200, two full waves; with n = 41 it covers 0 to 20, a falling flank
        // only.
        out << x << '\t' << std::cos(2 * std::numbers::pi * x / 100) << '\n';
    }
    // On return the stream is destroyed before the file, in reverse order of declaration, so the
    // buffered text is written out before the caller reads the path.
    return path;
}

}  // namespace

// The model is set up once in initTestCase and shared by the tests, so a test that changes it has
// to put the old values back for those after it.
class ProfileFormTest : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { shown_.reset(); }
    // Qt Test calls this before the first test wherever it is declared, and a failed check in here
    // skips the tests.
    void initTestCase()
    {
        shown_ = std::make_unique<TensoriaTest::ShownMessages>(messages_);
        RessourceStringUnit::SetDefaultResourceStrings(true);
        QVERIFY(dir_.isValid());
        Parameter::ProgramPath = dir_.path() + u'/';
        Parameter::Model m;
        m.geo = Parameter::geSphere;
        m.spitze = 1;
        m.Par.radius = 100;
        m.Par.Fn = 50;
        m.Par.ak = 2;
        m.Par.my = 0.1;
        m.schichten = 0;
        TensoriaTest::Adopt();
        m.Mat.assign(1, Parameter::Materialtyp3{});
        m.Mat[0].E = 210, m.Mat[0].n = 0.3;
        m.Dicken = {1e6};
        TensoriaTest::Adopt();
        m.IntStress.resize(1);
        m.Ind.E = 1140, m.Ind.n = 0.07;
        m.stress = 3;
        // The contact mode, the section plane below and the parameters in Par are compared again
        // after a run, which must leave them as they are set here.
        m.ContactMode = Parameter::cmPressure;
        m.schnitt = Parameter::YZ;
        m.BasicUnits.iLength = 2;
        m.BasicUnits.iForce = 2;
        Parameter::CurrentModel() = m;
        TensoriaTest::Adopt();
    }

    // The steps build on each other: the clicks and the redraw at the end use the profile and the
    // result rows of the run before them.
    void readAnalyseAndRun()
    {
        TProfileForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.CalculationButton->isEnabled());
        QVERIFY(f.ReadProfile(WriteProfile(dir_.path(), 401)));
        QCOMPARE(int(f.ProfileX().size()), 401);
        // Points are numbered from 1, so 400 is the last of the 401 points that still has a
        // neighbour on its right.
        QCOMPARE(f.PointSpinEdit->maximum(), 400);
        QVERIFY(f.CalculationButton->isEnabled());

        // The crest at x = 100 is point 201 (1-based).
        f.PointSpinEdit->setValue(201);
        // The crest radius λ²/(4π²A) with λ = 100 and A = 1 is 10000 / 39.48 = 253.3 µm, which the
        // text shows as 253. The computed radius may differ from it by 1 %.
        const double crest = 100.0 * 100 / (4 * std::numbers::pi * std::numbers::pi);
        QVERIFY(std::fabs(f.Geometry().Anstieg) < 1e-9);
        QVERIFY(std::fabs(f.Geometry().Rsurf - crest) < 0.01 * crest);
        const QString text = f.RichEdit1->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Point: \t201")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Surface radius: \t253")), qPrintable(text));
        QVERIFY(!f.chart()->model().find(QStringLiteral("SphereSeries"))->x.empty());

        // During the run a second run, a read and a point analysis are refused.
        const Parameter::Paramtyp par = Parameter::Par;
        bool readRefused = false;
        int started = 0;
        // The refusals are tried from inside the started signal, when the run is certain to be
        // active. The lambda refers to local variables, so it is disconnected once the run is
        // over.
        const QMetaObject::Connection during = QObject::connect(
            &Tensoria::JobManager::Instance(), &Tensoria::JobManager::started, &f, [&] {
            // A second run would come through here again, so the count of 1 checked below proves
            // that the click on the button was refused.
            ++started;
            QVERIFY(f.running());
            // The other file is valid and has 50 points; had it been read, the size check of 401
            // after the run would fail.
            readRefused = !f.ReadProfile(WriteProfile(dir_.path(), 50, QStringLiteral("other.txt")));
            f.CalculationButtonClick();
            f.AnalysePoint(10);
        });
        QSignalSpy done(&f, &TProfileForm::finished);
        f.ResultComboBox->setCurrentIndex(4);
        f.CalculationButton->click();
        QVERIFY(done.wait(30000));
        QObject::disconnect(during);
        QCOMPARE(started, 1);
        QVERIFY(readRefused);
        QVERIFY(!f.running());
        QVERIFY(f.CalculationDone);
        QCOMPARE(int(f.ProfileX().size()), 401);
        QCOMPARE(int(f.ResultData.size()), 401);
        int points = 0;
        // Each comparison adds 0 or 1, and a NaN counts as 0, so this counts the rows that have a
        // positive value in column 5.
        for (const Profile::TResultRow& r : f.ResultData) points += r[5] > 0;
        // The first and the last point have a neighbour on one side only and get no result: 401 -
        // 2 = 399.
        QCOMPARE(points, 399);
        const Results::Series* results = f.chart()->model().find(QStringLiteral("ResultSeries"));
        QCOMPARE(int(results->x.size()), 399);
        QVERIFY(results->active);
        QCOMPARE(f.chart()->model().axis(Results::RightAxis).title, QStringLiteral("Contact radius (µm)"));
        // The comparison covers the whole structure byte by byte, so a change to any of its fields
        // during the run would show.
        QCOMPARE(std::memcmp(&par, &Parameter::Par, sizeof par), 0);
        QCOMPARE(int(Parameter::ContactMode), int(Parameter::cmPressure));
        QCOMPARE(int(Parameter::schnitt), int(Parameter::YZ));

        // Clicks on points name their profile point.
        f.ResultsCheckBox->setChecked(false);
        QCustomPlot* plot = f.Chart1->plot();
        // The axes must be laid out for the current data before coordinates are turned into
        // pixels, otherwise the click would land beside the point.
        plot->replot();
        const Results::Series* profile = f.chart()->model().find(QStringLiteral("ProfileSeries"));
        const QPoint hit(int(std::lround(plot->xAxis->coordToPixel(profile->x[100]))),
                         int(std::lround(plot->yAxis->coordToPixel(profile->y[100]))));
        QTest::mouseClick(plot, Qt::LeftButton, {}, hit);
        QCOMPARE(f.PointLabel->text(), QStringLiteral("Point 101"));
        f.ResultsCheckBox->setChecked(true);
        // Now the profile is hidden instead, so that the click meets a result point, which is
        // placed by the right axis (yAxis2).
        f.ShowProfileCheckBox->setChecked(false);
        plot->replot();
        const QPoint first(int(std::lround(plot->xAxis->coordToPixel(results->x[50]))),
                           int(std::lround(plot->yAxis2->coordToPixel(results->y[50]))));
        // Results begin at the second profile point, so result index 50 is profile index 51, which
        // is point 52 counted from 1.
        QTest::mouseClick(plot, Qt::LeftButton, {}, first);
        QCOMPARE(f.PointLabel->text(), QStringLiteral("Point 52"));
        f.ShowProfileCheckBox->setChecked(true);

        // A profile of fewer than 9 points is refused with its message; the profile stays.
        messages_.clear();
        // Eight data lines are one short of the minimum; the title lines do not count.
        QVERIFY(!f.ReadProfile(WriteProfile(dir_.path(), 8, QStringLiteral("short.txt"))));
        QCOMPARE(messages_, QStringList{QStringLiteral("Incorrect data structure")});
        QCOMPARE(int(f.ProfileX().size()), 401);

        // Another choice redraws the stored rows: the ratio, negative where the profile falls.
        f.ResultComboBox->setCurrentIndex(3);
        QCOMPARE(f.chart()->model().axis(Results::RightAxis).title, QStringLiteral("Force ratio Ft/Fn"));
        // Result 50 belongs to profile index 51, at x = 25.5. The cosine falls from x = 0 to 50,
        // so the slope there is negative and the ratio with it.
        QVERIFY(results->y[50] < 0);
        // The form lives on the stack, so closing it must not delete it.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(f.close());
    }

    // Equal scale: the bottom axis spans twice the left axis's span around its middle, before and
    // after a zoom (around the zoomed middle then); unticked, both axes follow the data again. The
    // results' axis reads in red.
    void equalScaleFollowsTheZoom()
    {
        TProfileForm f;
        f.resize(900, 600);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.ReadProfile(WriteProfile(dir_.path(), 41)));  // x 0..20
        QCustomPlot* plot = f.Chart1->plot();
        QCOMPARE(plot->yAxis2->tickLabelColor(), QColor(Qt::red));
        // Both the span and the centre are checked, with a tolerance relative to the bottom axis's
        // span.
        const auto twiceTheLeftSpan = [plot](double middle) {
            const QCPRange b = plot->xAxis->range(), l = plot->yAxis->range();
            return std::fabs(b.size() - 2 * l.size()) < 1e-9 * b.size() &&
                   std::fabs(b.center() - middle) < 1e-9 * b.size();
        };
        // Kept for the end of the test, where unticking the box must bring back exactly this
        // range.
        const QCPRange before = plot->xAxis->range();
        const double middle = before.center();
        f.EqualScaleCheckBox->click();
        QVERIFY(twiceTheLeftSpan(middle));

        const QRect area = plot->axisRect()->rect();
        const QPoint from = area.topLeft() + QPoint(area.width() / 3, 10), to = area.center() + QPoint(40, 30);
        // The expected values are computed before the drag, because the zoom changes how pixels
        // map to coordinates.
        const double zoomedMiddle = (plot->xAxis->pixelToCoord(from.x()) + plot->xAxis->pixelToCoord(to.x())) / 2;
        // Pixel rows count downwards, so the lower end of the range comes from the end point of
        // the drag.
        const QCPRange zoomedLeft(plot->yAxis->pixelToCoord(to.y()), plot->yAxis->pixelToCoord(from.y()));
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        // The left axis takes the height of the dragged rectangle as it is; the bottom axis is
        // then fitted to it around the rectangle's middle.
        QCOMPARE(plot->yAxis->range().lower, zoomedLeft.lower);
        QVERIFY(twiceTheLeftSpan(zoomedMiddle));

        f.EqualScaleCheckBox->click();
        const Results::ChartModel& m = f.chart()->model();
        for (Results::AxisId id : {Results::LeftAxis, Results::BottomAxis})
            QVERIFY(m.axis(id).automatic && !m.axis(id).unzoomed);
        QCOMPARE(plot->xAxis->range().lower, before.lower);
        QCOMPARE(plot->xAxis->range().upper, before.upper);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void runOnlyForTheSphere()
    {
        TProfileForm f;
        f.show();
        QVERIFY(f.ReadProfile(WriteProfile(dir_.path(), 41)));
        // The geometry changes only after the profile has been read, so the refusal comes from the
        // start of the run and not from the reading.
        Parameter::geo = Parameter::gePunch;
        TensoriaTest::Adopt();
        f.CalculationButton->click();
        // Restored before the checks, since a failing QVERIFY leaves the test at once and would
        // hand the punch to the next one.
        Parameter::geo = Parameter::geSphere;
        TensoriaTest::Adopt();
        QVERIFY(!f.CalculationDone);
        QVERIFY(f.ResultData.empty());
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void energyDensityIsDrawnInItsUnit()
    {
        // The solvers give the energy density in GPa; the axis says J/m³, so the points are 1e9 times it.
        Parameter::CurrentModel().stress = 25;
        TProfileForm f;
        f.show();
        QVERIFY(f.ReadProfile(WriteProfile(dir_.path(), 41)));
        // Choice 5 draws column 6 of the result rows, as the comparison below shows.
        f.ResultComboBox->setCurrentIndex(5);
        QSignalSpy done(&f, &TProfileForm::finished);
        f.CalculationButton->click();
        QVERIFY(done.wait(30000));
        Parameter::CurrentModel().stress = 3;
        QVERIFY(f.CalculationDone);
        QCOMPARE(f.chart()->model().axis(Results::RightAxis).title, QStringLiteral("Energy density (J/m³)"));
        const Results::Series* results = f.chart()->model().find(QStringLiteral("ResultSeries"));
        QVERIFY(!results->y.empty());
        // Counts the drawn points separately from the rows, because rows without a result are
        // skipped.
        std::size_t k = 0;
        for (std::size_t i = 1; i + 1 < f.ResultData.size(); ++i) {
            // A row whose first column is not finite has no point in the chart.
            if (!std::isfinite(f.ResultData[i][0])) continue;
            QVERIFY(f.ResultData[i][6] > 0);
            // 1 GPa is 1e9 J/m³, so a row value of 2e-6 has to be drawn as 2000.
            QCOMPARE(results->y[k++], f.ResultData[i][6] * 1e9);
        }
        // Every drawn point must have been matched by a row; none may be left over.
        QCOMPARE(k, results->y.size());
        f.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void layerChoiceAndFooter()
    {
        const Parameter::Model saved = Parameter::CurrentModel();
        // A reference, so the lines below edit the shared model itself; the copy taken above
        // restores it at the end.
        Parameter::Model& m = Parameter::CurrentModel();
        m.schichten = 2;
        TensoriaTest::Adopt();
        m.Mat.assign(3, Parameter::Materialtyp3{});
        Parameter::SetWideChars(m.Mat[0].Material, QStringLiteral("Steel"));
        Parameter::SetWideChars(m.Mat[1].Material, QStringLiteral("TiN"));
        Parameter::SetWideChars(m.Mat[2].Material, QStringLiteral("CrN"));
        m.Dicken = {1e6, 1, 2};
        TensoriaTest::Adopt();
        TProfileForm f;
        f.show();
        QCOMPARE(f.LayerComboBox->count(), 3);
        // The top coating is chosen at the start: with substrate 0 and coatings 1 and 2 that is
        // entry 2.
        QCOMPARE(f.LayerComboBox->currentText(), QStringLiteral("2"));
        // The footer names the coatings from the top down, and its 2 µm is the thickness of the
        // top one, not the total of 3 µm.
        QCOMPARE(f.chart()->model().foot.lines, QStringList{QStringLiteral("2µm CrN/TiN on Steel")});
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        Parameter::CurrentModel() = saved;
        TensoriaTest::Adopt();
    }

private:
    QTemporaryDir dir_;
    QStringList messages_;
    // Declared after the list it reports into, so it is destroyed first even without the reset.
    std::unique_ptr<TensoriaTest::ShownMessages> shown_;
};

QTEST_MAIN(ProfileFormTest)
#include "test_profile_form.moc"
