// The graph window's one calculation entry and its load-depth mode on the offscreen platform:
// what a request computes by mode, a request that arrives during a run, the Hertz force-depth
// curve with its evaluation, and a measured text curve fitted back to the modulus or radius it
// was made with while the model stays as it was.

#include "GraphWindow.h"
#include "../../support/ModelEdit.h"
#include "ApplicationState.h"
#include "ModelDocument.h"
#include "RessourceStringUnit.h"

#include "files/support/AvrImage.h"
#include "support/JobWatch.h"
#include "support/ModelBuilder.h"
#include "support/ShownMessages.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Parameter;

namespace {

constexpr double Es = 210, ns = 0.3, Ei = 1140, ni = 0.07, R0 = 100, F0 = 100;

double ReducedModulus(double E) { return 1 / ((1 - ns * ns) / E + (1 - ni * ni) / Ei); }
/// Hertz: total approach of sphere and half-space at force F, µm.
double HertzDepth(double F, double R = R0, double E = Es)
{
    const double Er = ReducedModulus(E);
    return std::cbrt(9 * F * F / (16 * R * Er * Er));
}

Model Hertz()
{
    Model m =
        TensoriaTest::ModelBuilder().substrate(Es, ns).indenter(Ei, ni).sphere(R0).load(F0).mode(cmContact).build();
    m.stress = 3;
    m.LinePoints = 1000;
    m.GraphMode = 3;
    m.BasicUnits.iLength = 2;  // µm
    m.BasicUnits.iForce = 2;   // mN
    m.BasicUnits.iEnergy = 3;  // nJ
    TensoriaTest::Adopt();
    return m;
}

bool Wait(QSignalSpy& spy, int count)
{
    for (int i = 0; i < 600 && spy.count() < count; ++i) spy.wait(100);
    return spy.count() >= count;
}

/// The number after `key` in a text line ("Young´s modulus: 150.02 GPa").
double NumberAfter(const QString& text, const QString& key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0) return std::nan("");
    const QString rest = text.mid(at + key.size()).trimmed();
    return rest.section(u' ', 0, 0).toDouble();
}

}  // namespace

class GraphLoadDepthTest : public QObject {
    Q_OBJECT

private:
    QStringList messages_;
    std::unique_ptr<TensoriaTest::ShownMessages> shown_;
    int statusBars_ = 0;
    std::optional<ApplicationState::Filling> filling_;  ///< the main window fills its fields
    QTemporaryDir dir_;

    const Results::Series* series(TGraphForm& w, const char* name)
    {
        return w.document()->model().find(QLatin1String(name));
    }
    QString text(TGraphForm& w) { return w.findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText(); }
    /// Shows the window in load-depth mode; its fit button.
    static QPushButton* ShowDepthMode(TGraphForm& w)
    {
        w.show();
        GraphMode = 3;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        return w.findChild<QPushButton*>(QStringLiteral("FitLDButton"));
    }
    /// A file of the test folder with the given bytes; its path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return path;
    }
    /// A text file of a Hertz curve: depth (µm) tab force (mN), forces 1..100 mN.
    QString HertzFile(double E, double R)
    {
        QByteArray text;
        for (int i = 1; i <= 100; ++i)
            text += QByteArray::number(HertzDepth(i, R, E), 'g', 17) + '\t' + QByteArray::number(i) + '\n';
        return WriteFile(QStringLiteral("hertz_%1_%2.txt").arg(E).arg(R), text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        RessourceStringUnit::SetDefaultResourceStrings(true);
        ProgramPath = dir_.path() + u'/';  // no ImportLD.ini: the window's own description holds
        shown_ = std::make_unique<TensoriaTest::ShownMessages>(messages_);
        // The status bar and the single-point table follow the solver results the graph announces.
        QObject::connect(&ModelDocument::Instance(), &ModelDocument::changed, this, [this](Changes what, quint64) {
            if (what & Change::SolverResult) ++statusBars_;
        });
    }
    void cleanupTestCase() { shown_.reset(); }
    void init()
    {
        messages_.clear();
        statusBars_ = 0;
        filling_.reset();
        CurrentModel() = Hertz();
        TensoriaTest::Adopt();
        Arrangement = QStringLiteral("Sphere on steel");
    }

    void requestsWithoutACalculationStillRebuildTheTitle()
    {
        struct Case {
            const char* name;
            int mode;
            TGeometrie geo;
            bool allow;
            QString title1;
        };
        // Mode 4 is none; the crack draws no load-depth curve; the line waits while the main
        // window fills its fields.
        const Case cases[] = {{"mode 4", 4, geSphere, true, StressName[3]},
                              {"crack", 3, gePCrack, true, RessourceStringUnit::GraphWindow_Fdgraph},
                              {"line held", 0, geSphere, false, StressName[3]}};
        for (const Case& c : cases) {
            CurrentModel() = Hertz();
            TensoriaTest::Adopt();
            TGraphForm w;
            w.show();
            GraphMode = std::uint8_t(c.mode);
            geo = c.geo;
            TensoriaTest::Adopt();
            w.SetGraphMode();
            statusBars_ = 0;
            filling_.reset();
            if (!c.allow) filling_.emplace();
            QSignalSpy running(&w, &TGraphForm::runningChanged);
            w.NewCalculation();
            QVERIFY2(!w.CalculationRunning(), c.name);
            QCOMPARE(running.count(), 0);
            QCOMPARE(statusBars_, 0);  // nothing found: nothing announced
            const QStringList title = w.document()->model().title.lines;
            QCOMPARE(title.value(0), Arrangement);
            QCOMPARE(title.value(1), c.title1);
            QVERIFY2(series(w, "LineSeries")->x.empty(), c.name);
            QCOMPARE(ApplicationState::Instance().filling(), !c.allow);  // the window leaves the state alone
        }
    }

    void aRequestDuringAMapLeavesTheMapWholeAndTheFlagSet()
    {
        Model& m = CurrentModel();
        m.Normalized = true;
        m.schnitt = XZ;
        m.Points = {81, 2, 81, 2, 2};
        m.Pmin = {-20, 0, 0, 0, 0};
        m.Pmax = {20, 0, 20, 0, 0};
        m.AnzLevels = 30;
        TensoriaTest::Adopt();
        TGraphForm w;
        w.show();
        GraphMode = 1;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        filling_.emplace();  // the main window fills its fields: the map runs all the same
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        QSignalSpy running(&w, &TGraphForm::runningChanged);
        bool flagAfterNested = false;
        int doneBeforeNested = -1;
        QTimer::singleShot(0, &w, [&] {
            doneBeforeNested = int(done.count());
            w.NewCalculation();  // a timer fires inside the map
            flagAfterNested = w.CalculationRunning();
        });
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        QCOMPARE(doneBeforeNested, 0);
        QVERIFY(flagAfterNested);
        const Results::Series* s = series(w, "ContourSeries");
        QCOMPARE(s->grid.size(), std::size_t(81 * 81));
        const Results::ValueRange r = Results::FiniteRange(s->grid);
        QVERIFY(std::fabs(r.minimum + 1.5) < 2e-3);  // σzz/pm at the centre: the whole map
        QVERIFY(Wait(done, 2));                      // the nested request follows the run
        QTest::qWait(100);
        QCOMPARE(done.count(), 2);
        QCOMPARE(running.count(), 4);
        QVERIFY(!w.CalculationRunning());
        QCOMPARE(statusBars_, 1);  // the second run found the same contact: nothing new to announce
        QVERIFY(ApplicationState::Instance().filling());
        QVERIFY(text(w).isEmpty());  // no extrema text while the main window fills its fields
    }

    void depthModeDrawsTheHertzCurveAndItsEvaluation()
    {
        TGraphForm w;  // a new window starts with the line graph
        w.show();
        QVERIFY(w.findChild<QAbstractButton*>(QStringLiteral("DepthToolButton"))->isEnabled());
        GraphMode = 3;
        TensoriaTest::Adopt();
        w.SetGraphMode();
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("LDPanel"))->isVisibleTo(&w));
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(w.CalculationRunning());
        QVERIFY(Wait(done, 1));
        const Results::Series* s = series(w, "LineSeries");
        QCOMPARE(s->x.size(), std::size_t(1001));
        QCOMPARE(s->x[0], 0.0);
        for (std::size_t i = 1; i < s->x.size(); i += 37) {
            QVERIFY(std::fabs(s->y[i] - 0.1 * double(i)) < 1e-9);
            QVERIFY2(std::fabs(s->x[i] - HertzDepth(s->y[i])) < 1e-6, qPrintable(QString::number(i)));
        }
        const double Er = ReducedModulus(Es), a = std::cbrt(0.75 * F0 * R0 / Er), hmax = a * a / R0;
        // Hertz: F = (4/3)·Er·√R·h^1.5, so the unloading stiffness is 1.5·F/h, the work 0.4·F·h.
        QVERIFY2(std::fabs(w.St / (1.5 * F0 / hmax) - 1) < 1e-5, qPrintable(QString::number(w.St)));
        QVERIFY(std::fabs(w.mm - 1.5) < 1e-6);
        QVERIFY2(std::fabs(w.Ec / Er - 1) < 1e-5, qPrintable(QString::number(w.Ec)));
        QVERIFY(std::fabs(w.hr - hmax / 3) < 1e-6);
        QVERIFY2(std::fabs(w.We / (0.4 * F0 * hmax) - 1) < 1e-5, qPrintable(QString::number(w.We)));
        // The contact radius at full load goes back to the model and the main window's field.
        QVERIFY(std::fabs(Par.ak / a - 1) < 1e-6);
        QCOMPARE(Par.Fn, F0);
        QVERIFY(std::fabs(Par.pm - F0 / (3.141592653589793 * a * a)) < 1e-6);
        QCOMPARE(w.document()->model().title.lines,
                 (QStringList{Arrangement, RessourceStringUnit::GraphWindow_Fdgraph}));
        const QString t = text(w);
        QVERIFY2(t.contains(QStringLiteral("hc/h:       \t0.5\n")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("epsilon:           \t0.74962")), qPrintable(t));
        QCOMPARE(statusBars_, 1);

        // In nm the chart and the tangent's depth are a thousand times larger, the ratios the same.
        BasicUnits.iLength = 3;
        LinePoints = 100;
        TensoriaTest::Adopt();
        w.findChild<QCheckBox*>(QStringLiteral("ShowContactCheckBox"))->setChecked(true);
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        QVERIFY(std::fabs(series(w, "LineSeries")->x.back() - 1000 * hmax) < 1e-3);
        QVERIFY(std::fabs(w.hr - 1000 * hmax / 3) < 2e-3);
        const Results::Series* tangent = series(w, "ContactSeries");
        QVERIFY(tangent->active);
        QCOMPARE(tangent->x.size(), std::size_t(2));
        QVERIFY(text(w).contains(QStringLiteral("hc/h:       \t0.5\n")));

        // Normalised, the chart shows h/a while stiffness, exponent and modulus stay those of the depths.
        const double St = w.St;
        Normalized = true;
        TensoriaTest::Adopt();
        w.NewCalculation();
        QVERIFY(Wait(done, 3));
        QVERIFY(std::fabs(series(w, "LineSeries")->x.back() - hmax / a) < 1e-9);
        QCOMPARE(w.St, St);
        QVERIFY(std::fabs(w.Ec - 192.078) < 1e-3);
        QVERIFY(std::fabs(w.hr - (hmax / 3) / a) < 1e-6);
        QCOMPARE(w.document()->model().title.lines.value(1),
                 RessourceStringUnit::GraphWindow_Fdgraph + RessourceStringUnit::GraphWindow_normalized);
    }

    void cancelledCurveLeavesTheLoadCaseAndAFailedPowerLawShowsNoStiffness()
    {
        TensoriaTest::JobWatch canceller;
        TGraphForm w;
        ShowDepthMode(w);
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        w.NewCalculation();
        QVERIFY(Wait(done, 1));
        const double ak = Par.ak, work = w.We;
        const std::uint8_t order = accuracy;
        Par.Fn = 50;
        TensoriaTest::Adopt();
        canceller.stop = true;
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        canceller.stop = false;
        QCOMPARE(Par.ak, ak);  // not the contact radius of a partial force
        QCOMPARE(Par.Fn, 50.0);
        QCOMPARE(accuracy, order);
        QCOMPARE(w.We, work);
        QVERIFY(series(w, "LineSeries")->x.size() < std::size_t(10));

        // One force step leaves one point above a fifth of the force: no power law.
        LinePoints = 1;
        TensoriaTest::Adopt();
        w.findChild<QCheckBox*>(QStringLiteral("ShowContactCheckBox"))->setChecked(true);
        w.NewCalculation();
        QVERIFY(Wait(done, 3));
        QCOMPARE(w.St, 0.0);
        QCOMPARE(w.mm, 1.5);
        QCOMPARE(w.Ec, 0.0);
        QCOMPARE(w.hr, 0.0);
        QVERIFY(series(w, "ContactSeries")->x.empty());
        const QString t = text(w);
        QVERIFY2(t.contains(QStringLiteral("Ec:                  \t\u2013 GPa")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("hc/h:       \t\u2013")));
    }

    void instrumentFileSetsRadiusAndForceOrSaysWhatIsMissing()
    {
        using namespace AvrTest;
        TGraphForm w;
        QPushButton* fit = ShowDepthMode(w);
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        Image img;
        img.Set<std::uint8_t>(NStiffnessCorrected, 1);  // depths as written
        img.Set<double>(Indenter + IstRadius, 80.0);
        img.seqs = {Seq{4, 5, 1, 0, 4}, Seq{6, 8, 1, 5, 12}};  // load, unload
        img.fastRows.clear();
        for (int k = 1; k <= 5; ++k) img.fastRows.push_back({double(k), HertzDepth(2 * k, 80), 2.0 * k});
        for (int k = 8; k >= 1; --k) img.fastRows.push_back({10.0 + k, HertzDepth(1.25 * k, 80), 1.25 * k});
        QVERIFY(w.ReadMeasuredCurve(WriteFile(QStringLiteral("hertz.avr"), img.Bytes()), 1));
        QVERIFY(Wait(done, 1));
        QCOMPARE(Par.radius, 80.0);
        QCOMPARE(Par.Fn, 10.0);
        QCOMPARE(series(w, "MeasurementSeries")->x.size(), std::size_t(5));
        QVERIFY(fit->isEnabled());
        QVERIFY(messages_.isEmpty());

        // A sphere of no size in the file leaves the model's radius, with a word.
        const double noRadius[] = {0.0, -5.0, std::nan("")};
        for (const double r : noRadius) {
            messages_.clear();
            Par.radius = 33;
            TensoriaTest::Adopt();
            img.Set<double>(Indenter + IstRadius, r);
            QVERIFY(w.ReadMeasuredCurve(WriteFile(QStringLiteral("noradius.avr"), img.Bytes()), 1));
            QVERIFY(Wait(done, done.count() + 1));
            QCOMPARE(Par.radius, 33.0);
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_[0].contains(RessourceStringUnit::AllResults_R_D), qPrintable(messages_[0]));
        }
        messages_.clear();

        img.seqs = {Seq{6, 8, 1, 5, 12}};  // no load sequence
        QVERIFY(!w.ReadMeasuredCurve(WriteFile(QStringLiteral("unload.avr"), img.Bytes()), 1));
        QCOMPARE(messages_, QStringList{RessourceStringUnit::Profile_IncorrectDataStruc});
        QVERIFY(!fit->isEnabled());
        QVERIFY(series(w, "MeasurementSeries")->x.empty());
    }

    void measuredTextCurveFitsBackWhileTheModelStays()
    {
        struct Case {
            const char* name;
            double trueE, trueR;
            int parameter;  // 0 modulus, 1 radius
            QString key;
            double expected, tolerance;
        };
        const Case cases[] = {{"modulus", 150, R0, 0, QStringLiteral(": "), 150, 5e-4},
                              {"radius", Es, 60, 1, QStringLiteral("Radius:\t"), 60, 1e-3}};
        for (const Case& c : cases) {
            CurrentModel() = Hertz();
            TensoriaTest::Adopt();
            TGraphForm w;
            QPushButton* fit = ShowDepthMode(w);
            QSignalSpy done(&w, &TGraphForm::calculationFinished);
            QVERIFY(!fit->isEnabled());
            QVERIFY(w.ReadMeasuredCurve(HertzFile(c.trueE, c.trueR), 2));
            QVERIFY(w.CalculationRunning());  // the model curve at the measured force
            QVERIFY(Wait(done, 1));
            QCOMPARE(Par.Fn, 100.0);
            QCOMPARE(w.findChild<QSpinBox*>(QStringLiteral("EndPoint"))->value(), 100);
            QCOMPARE(w.findChild<QSpinBox*>(QStringLiteral("Period"))->value(), 3);
            QVERIFY(series(w, "MeasurementSeries")->active);
            QCOMPARE(series(w, "MeasurementSeries")->x.size(), std::size_t(100));
            w.findChild<QSpinBox*>(QStringLiteral("Period"))->setValue(10);
            w.findChild<QAbstractButton*>(c.parameter ? QStringLiteral("LDFitRadius") : QStringLiteral("LDFitModulus"))
                ->setChecked(true);
            const Model before = CurrentModel();
            const auto same = [&before] {
                QCOMPARE(Mat[0].E, before.Mat[0].E);
                QCOMPARE(Par.radius, before.Par.radius);
                QCOMPARE(Par.ak, before.Par.ak);
                QCOMPARE(Par.Fn, before.Par.Fn);
                QCOMPARE(accuracy, before.accuracy);
            };

            QVERIFY(fit->isEnabled());
            // While it searches the text box names the value tried and its mean difference.
            QStringList shown;
            auto* box = w.findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
            const QMetaObject::Connection watch =
                connect(box, &QTextEdit::textChanged, this, [&] { shown << box->toPlainText(); });
            fit->click();
            QVERIFY(w.CalculationRunning());
            QVERIFY(!w.FitLdGraph());  // one run at a time
            QVERIFY(Wait(done, 2));
            disconnect(watch);
            const QString progressHead = c.parameter ? QStringLiteral("Radius:\t   ")
                                                     : RessourceStringUnit::AllResults_Es_D + QStringLiteral(":\t   ");
            const auto progress = std::find_if(shown.begin(), shown.end(), [&](const QString& t) {
                const QStringList lines = t.split(u'\n');
                return lines.size() == 2 && lines[0].startsWith(progressHead) &&
                       lines[1].startsWith(RessourceStringUnit::GraphWindow_MeanDiff + QStringLiteral("\t  ")) &&
                       lines[1].endsWith(QStringLiteral(" \tnm"));
            });
            QVERIFY2(progress != shown.end(), qPrintable(shown.join(QStringLiteral(" | "))));
            const QString t = text(w);
            const double value = NumberAfter(t.section(u'\n', 0, 0), c.key);
            QVERIFY2(std::fabs(value / c.expected - 1) < c.tolerance, qPrintable(t));
            QCOMPARE(w.xw.size(), std::size_t(100));
            QCOMPARE(w.yw.back(), 100.0);
            // The model at the fitted value, at the measured forces of the range: indices 0, 1, 11,
            // .., 91, 99.
            QCOMPARE(series(w, "LineSeries")->x.size(), std::size_t(1 + 12));
            for (const int i : {0, 1, 11, 91, 99})
                QVERIFY(std::fabs(w.xf[std::size_t(i)] - w.xw[std::size_t(i)]) < 1e-3);
            for (const int i : {2, 10, 98}) QVERIFY(std::isnan(w.xf[std::size_t(i)]));
            same();

            // Cancelled at once: the model is the same again and the window is free.
            fit->click();
            w.Stop();
            QVERIFY(Wait(done, 3));
            QVERIFY(!w.CalculationRunning());
            same();
            QVERIFY(messages_.isEmpty());
        }
    }

    void aCurveWhoseForceChangedMeanwhileWritesNoContactRadius()
    {
        // With immediate calculation off nothing follows the change: the finished curve belongs
        // to the old force, and its contact radius must not overwrite the model's.
        TGraphForm w;
        ShowDepthMode(w);
        QSignalSpy done(&w, &TGraphForm::calculationFinished);
        const double before = 0.5;
        TensoriaTest::SetUp([] { Par.ak = 0.5; });
        w.NewCalculation();
        QVERIFY(w.CalculationRunning());
        EditModel(Change::LoadCase, [] { Par.Fn = 50; });
        QVERIFY(Wait(done, 1));
        QCOMPARE(Par.ak, before);
        QCOMPARE(Par.Fn, 50.0);
        // Unchanged, the next curve writes its radius at full load.
        w.NewCalculation();
        QVERIFY(Wait(done, 2));
        const double a = std::cbrt(0.75 * 50 * R0 / ReducedModulus(Es));
        QVERIFY2(std::fabs(Par.ak / a - 1) < 1e-6, qPrintable(QString::number(Par.ak)));
    }

    void invalidRangesAndBadFilesAreRefused()
    {
        TGraphForm w;
        QPushButton* fit = ShowDepthMode(w);
        QSignalSpy done(&w, &TGraphForm::calculationFinished);

        // One column: the reader refuses it with its own message.
        QVERIFY(!w.ReadMeasuredCurve(WriteFile(QStringLiteral("single.txt"), "0.1\n0.2\n0.3\n"), 2));
        QVERIFY(!fit->isEnabled());
        QVERIFY(!w.ReadMeasuredCurve(dir_.filePath(QStringLiteral("missing.txt")), 2));
        QVERIFY(!fit->isEnabled());
        // Read, but every point lies below 0.001 µm or 0.001 mN: nothing to fit.
        QVERIFY(w.ReadMeasuredCurve(WriteFile(QStringLiteral("tiny.txt"), "0.0005\t1\n0.01\t0.0002\n"), 2));
        QVERIFY(Wait(done, 1));
        QVERIFY(!fit->isEnabled());

        // A curve of three points: the period's limit stays at 1; From beyond to is refused.
        QVERIFY(w.ReadMeasuredCurve(WriteFile(QStringLiteral("short.txt"), "0.01\t1\n0.02\t3\n0.03\t5\n"), 2));
        QVERIFY(Wait(done, 2));
        auto* period = w.findChild<QSpinBox*>(QStringLiteral("Period"));
        QCOMPARE(period->minimum(), 1);
        QCOMPARE(period->maximum(), 1);
        w.findChild<QSpinBox*>(QStringLiteral("StartPoint"))->setValue(3);
        w.findChild<QSpinBox*>(QStringLiteral("EndPoint"))->setValue(2);
        messages_.clear();
        QVERIFY(!w.FitLDButtonClick());
        QVERIFY(!w.CalculationRunning());
        QCOMPARE(messages_, QStringList{RessourceStringUnit::FitMath_NotEnoughData});
    }
};

QTEST_MAIN(GraphLoadDepthTest)
#include "test_graph_load_depth.moc"
