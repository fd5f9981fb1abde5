// Long runs as a user starts them from the main window: each is a job of the one job manager, which
// is the one answer to "is something running"; a second run is refused with the message and
// starts nothing; a calculation waits for the run ahead of it; Stop ends only its own run; the
// force search leaves the window thread free.

#include "AppHarness.h"
#include "../support/ModelEdit.h"
#include "PageDock.h"

#include "CritForm.h"
#include "JobManager.h"
#include "MultilayerSetup.h"
#include "OptimForm.h"
#include "OptimSearch.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"
#include "../support/JobWatch.h"
#include "../support/ProfileFile.h"

#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace Parameter;
using AppTest::App;
using Tensoria::JobManager;

namespace {

// A Hertz load-depth curve as text (depth µm, tab, force mN) for a sphere of radius R (µm) on a
// reduced modulus Es (GPa): δ = a²/R, a = (3FR / 4Es)^(1/3) (Johnson, eq. 4.22-4.23).
QString HertzCurve(const QString& folder, double R, double Es)
{
    const QString path = folder + QStringLiteral("/hertz.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    for (int i = 1; i <= 100; ++i) {
        const double a = std::cbrt(0.75 * i * R / Es);
        f.write(QByteArray::number(a * a / R, 'g', 17) + '\t' + QByteArray::number(i) + '\n');
    }
    return path;
}

// The bars an optimisation chart shows, both series.
std::vector<double> Bars()
{
    std::vector<double> bars;
    for (const char* name : {"Series1", "Series2"})
        for (double y : PageDock::Find<TOptimForm>()->chart()->model().find(QLatin1String(name))->y) bars.push_back(y);
    return bars;
}

}  // namespace

class Jobs : public QObject {
    Q_OBJECT
private slots:
    // Every kind of long run, started as the user starts it, is the running job while it goes: the
    // one answer is "busy", and the window's own flags say the same; afterwards nothing runs.
    void oneAnswerWhileEachKindOfRunGoes()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* profile = qobject_cast<TProfileForm*>(app.Get(QStringLiteral("ProfileForm")));
        QVERIFY(profile && profile->ReadProfile(TensoriaTest::WriteProfile(app.folder(), 41)));
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(PageDock::Find<TOptimForm>() && PageDock::Find<TCritForm>());
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        JobManager& jobs = JobManager::Instance();
        struct Row {
            const char* what;
            QString job;
            std::function<void()> start;
            std::function<bool()> windowSaysRunning;
        };
        const auto graphRuns = [] { return PageDock::Find<TGraphForm>()->CalculationRunning(); };
        // On the graph's page, a click on one of its controls.
        const auto graph = [&app](const char* button) {
            return [&app, button] {
                app.ShowPage(QStringLiteral("ProfileTabSheet"));
                app.Click(QLatin1String(button));
            };
        };
        // On a tool's page, a click on its calculation button.
        const auto tool = [&app](const char* page, QPushButton* button) {
            return [&app, page, button] {
                app.ShowPage(QLatin1String(page));
                QTest::mouseClick(button, Qt::LeftButton);
            };
        };
        const Row rows[] = {
            {"line", "graph", [&] { app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("60")); }, graphRuns},
            {"extrema", "extrema", graph("ExtremaButton"), graphRuns},
            {"map", "graph", graph("ContourToolButton"), graphRuns},
            {"load-depth curve", "graph", graph("DepthToolButton"), graphRuns},
            {"measured curve", "graph",
             [&] { PageDock::Find<TGraphForm>()->ReadMeasuredCurve(HertzCurve(app.folder(), Par.radius, 150), 2); }, graphRuns},
            {"load-depth fit", "graph", graph("FitLDButton"), graphRuns},
            {"critical load", "critical load", tool("CapacityTabSheet", PageDock::Find<TCritForm>()->Button1),
             [] { return PageDock::Find<TCritForm>()->running(); }},
            {"optimisation", "optimisation", tool("OptimizationTabSheet", PageDock::Find<TOptimForm>()->Button1),
             [] { return PageDock::Find<TOptimForm>()->running(); }},
            {"profile", "profile", tool("SurfaceTabSheet", profile->CalculationButton), [&] { return profile->running(); }},
            {"force search", "force search",
             [&] {
                 app.main().findChild<QAction*>(QStringLiteral("Contact1"))->trigger();
                 QVERIFY(App::WaitForRuns());
                 app.Type(QStringLiteral("akRealEdit"), QStringLiteral("1.5"));
             },
             [&app] { return JobManager::Instance().running(&app.main()) != nullptr; }},
        };
        for (const Row& row : rows) {
            QVERIFY2(App::WaitForRuns(), row.what);
            QStringList seen;
            bool busy = true, window = true;
            const QMetaObject::Connection at = connect(&jobs, &JobManager::started, this, [&] {
                seen << jobs.running()->name();
                busy = busy && jobs.busy();
                if (seen.last() == row.job) window = window && row.windowSaysRunning();
            });
            row.start();
            QVERIFY2(App::WaitForRuns(), row.what);
            disconnect(at);
            QVERIFY2(seen.contains(row.job), qPrintable(QStringLiteral("%1: %2").arg(row.what, seen.join(u','))));
            QVERIFY2(busy && window, row.what);
            QVERIFY2(!jobs.busy() && !jobs.running() && !row.windowSaysRunning(), row.what);
            QVERIFY2(App::TakeMessages().isEmpty(), row.what);
        }
        QVERIFY(std::abs(Par.ak - 1.5) <= 1.5e-4);  // the force search's result arrived
    }

    // While a critical-load search runs, every other run the user starts is refused with the
    // message: no job starts, its window keeps what it shows, and the search ends whole.
    void aSecondRunIsRefusedAndStartsNothing()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* profile = qobject_cast<TProfileForm*>(app.Get(QStringLiteral("ProfileForm")));
        QVERIFY(profile && profile->ReadProfile(TensoriaTest::WriteProfile(app.folder(), 41)));
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QSignalSpy optimised(PageDock::Find<TOptimForm>(), &TOptimForm::finished);
        QTest::mouseClick(PageDock::Find<TOptimForm>()->Button1, Qt::LeftButton);
        QVERIFY(optimised.wait(30000));
        const std::vector<double> bars = Bars();
        QVERIFY(!bars.empty());
        app.main().findChild<QAction*>(QStringLiteral("Contact1"))->trigger();
        QVERIFY(App::WaitForRuns());
        const Paramtyp par = Par;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        Rsteps = 5;
        TensoriaTest::Adopt();  // the test sets the model up
        App::TakeMessages();

        JobManager& jobs = JobManager::Instance();
        TensoriaTest::JobWatch watch;
        QStringList refusals;
        // The tries come while the search is the running job, before its first step.
        const QMetaObject::Connection tries = connect(&jobs, &JobManager::started, this, [&] {
            QCOMPARE(jobs.running()->name(), QStringLiteral("critical load"));
            PageDock::Find<TOptimForm>()->Button1->click();
            refusals << App::TakeMessages();
            profile->CalculationButton->click();
            refusals << App::TakeMessages();
            app.Type(QStringLiteral("akRealEdit"), QStringLiteral("1.5"), false);
            refusals << App::TakeMessages();
            QVERIFY(!PageDock::Find<TCritForm>()->Berechnung2());  // its own window's second start
        });
        QSignalSpy searched(PageDock::Find<TCritForm>(), &TCritForm::finished);
        QTest::mouseClick(PageDock::Find<TCritForm>()->Button1, Qt::LeftButton);
        disconnect(tries);
        QVERIFY(searched.wait(60000));
        QVERIFY(App::WaitForRuns());
        const QString refused = RessourceStringUnit::General_CalcRunning;
        QCOMPARE(refusals, (QStringList{refused, refused, refused}));
        QCOMPARE(watch.begun, 1);  // the search alone: no other job, no other thread
        QCOMPARE(int(PageDock::Find<TCritForm>()->result().status), int(CritLoad::CritStatus::Done));
        QCOMPARE(int(PageDock::Find<TCritForm>()->result().points.size()), 5);
        QCOMPARE(Bars(), bars);
        QVERIFY(!profile->CalculationDone);
        QCOMPARE(std::memcmp(&Par, &par, sizeof par), 0);
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("akRealEdit"))->Value(), par.ak * LengthFak[BasicUnits.iLength]);
    }

    // Stop ends its own run only: the calculation that waits behind a stopped search runs in full,
    // and a run that waits behind a stopped map does too.
    void stopOfOneRunLeavesTheOthersResult()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        JobManager& jobs = JobManager::Instance();

        // A search stopped in the progress window; the recalculation of a force typed meanwhile.
        // Both happen while the search is the running job, before its first step.
        QSignalSpy searched(PageDock::Find<TCritForm>(), &TCritForm::finished);
        QSignalSpy drawn(PageDock::Find<TGraphForm>(), &TGraphForm::calculationFinished);
        QMetaObject::Connection during = connect(&jobs, &JobManager::started, this, [&] {
            disconnect(during);
            QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("70")));
            QVERIFY(PageDock::Find<TGraphForm>()->CalculationRunning());  // it waits for the search
            QCOMPARE(jobs.running()->name(), QStringLiteral("critical load"));
            QVERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
            App::Shot(QStringLiteral("progress_window.png"));
            RunningInfo::Window()->CancelButton->click();
        });
        QTest::mouseClick(PageDock::Find<TCritForm>()->Button1, Qt::LeftButton);
        QVERIFY(searched.count() == 1 || searched.wait(60000));
        QCOMPARE(int(PageDock::Find<TCritForm>()->result().status), int(CritLoad::CritStatus::Cancelled));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(Par.Fn, 70.0);
        const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line->x.size() > 10);
        for (double y : line->y) QVERIFY(std::isfinite(y));
        // Its contact, written back, is the one of the typed force (the model's own set-up gives it).
        QVERIFY(std::abs(Par.ak / Results::MakeFieldSource(CurrentModel()).par.ak - 1) < 1e-12);

        // A map stopped in the graph window; the optimisation asked for meanwhile.
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QSignalSpy optimised(PageDock::Find<TOptimForm>(), &TOptimForm::finished);
        during = connect(&jobs, &JobManager::started, this, [&] {
            disconnect(during);
            QCOMPARE(jobs.running()->name(), QStringLiteral("graph"));
            QTest::mouseClick(PageDock::Find<TOptimForm>()->Button1, Qt::LeftButton);
            QVERIFY(PageDock::Find<TOptimForm>()->running());  // it waits for the map
            PageDock::Find<TGraphForm>()->findChild<QPushButton*>(QStringLiteral("StopButton"))->click();
        });
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(optimised.count() == 1 || optimised.wait(60000));
        QVERIFY(App::TakeMessages().isEmpty());
        for (const Results::Series& s : PageDock::Find<TGraphForm>()->document()->model().series)
            QVERIFY2(!s.isMap() || s.grid.empty(), "the stopped map is not drawn");
        QCOMPARE(int(PageDock::Find<TOptimForm>()->result().status), int(Optimization::OptimStatus::Done));
        const Optimization::TOptimResult direct =
            Optimization::Calculate(1, PageDock::Find<TOptimForm>()->StressGroup->itemIndex(), CurrentModel());
        QCOMPARE(PageDock::Find<TOptimForm>()->result().maxratio, direct.maxratio);
        QCOMPARE(int(Bars().size()), 2);
        QVERIFY(App::WaitForRuns());
    }

    // Stop ends a run soon, whatever its points: a line and a map across the whole range the fields
    // take, under a sphere of 1 nm on the thinnest coating (points up to some 1e9 contact radii from
    // the axis, where a point's work once grew with its distance), end soon after Stop is pressed
    // once their first points are in.
    void stopEndsAFarRangeRun()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Type(QStringLiteral("RadiusRealEdit"), QStringLiteral("0.001")));
        QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("0.000001")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(Par.ak > 0 && Par.ak < 1e-3);
        App::TakeMessages();
        JobManager& jobs = JobManager::Instance();
        auto* stop = PageDock::Find<TGraphForm>()->findChild<QPushButton*>(QStringLiteral("StopButton"));
        const struct {
            const char* what;
            std::function<void()> start;
        } runs[] = {
            {"line",
             [] {
                 TensoriaTest::Edit([] {
                     Dicken[1] = Lastdi[1] = 0.001;
                     AutoRange = false;
                     Pmin.X = Pmin.Y = -1e5, Pmax.X = Pmax.Y = 1e5, Pmin.Z = 0, Pmax.Z = 1e5;
                     LinePoints = 10000;
                     Points.nX = Points.nY = 400;
                 });
             }},
            {"map", [&] { app.Click(QStringLiteral("ContourToolButton")); }},
        };
        for (const auto& run : runs) {
            QVERIFY2(App::WaitForRuns(), run.what);
            bool ended = false;
            const QMetaObject::Connection at = connect(&jobs, &JobManager::finished, this, [&] { ended = true; });
            run.start();
            // Its first points are in (or, on a fast machine, all of them).
            QTRY_VERIFY_WITH_TIMEOUT(ended || (jobs.running() && jobs.running()->name() == QStringLiteral("graph") &&
                                               jobs.running()->feedback().progress() > 0),
                                     30000);
            if (!ended) stop->click();
            QTRY_VERIFY2_WITH_TIMEOUT(!jobs.busy(), run.what, 10000);
            disconnect(at);
            QVERIFY2(App::TakeMessages().isEmpty(), run.what);
            QCOMPARE(Dicken[1], 0.001);
            QCOMPARE(Pmax.X, 1e5);
        }
    }

    // The force search of a typed contact radius runs beside the window thread: the handler has
    // returned before the search ends, and the force found is Hertz's.
    void forceSearchLeavesTheWindowThreadFree()
    {
        App app;
        app.main().findChild<QAction*>(QStringLiteral("Contact1"))->trigger();
        QVERIFY(App::WaitForRuns());
        JobManager& jobs = JobManager::Instance();
        bool handlerReturned = false, endedAfterIt = false;
        const QMetaObject::Connection end = connect(&jobs, &JobManager::finished, this, [&](const QString& name) {
            if (name == QLatin1String("force search")) endedAfterIt = handlerReturned;
        });
        QVERIFY(app.Type(QStringLiteral("akRealEdit"), QStringLiteral("1.5"), false));
        handlerReturned = true;
        QVERIFY(jobs.busy());
        QVERIFY(App::WaitForRuns());
        disconnect(end);
        QVERIFY(endedAfterIt);
        // Hertz (Johnson, eq. 4.22): F = 4 E* a³ / (3 R), to the search's tolerance of 1e-4 in a.
        const double Es = 1 / ((1 - Mat[0].n * Mat[0].n) / Mat[0].E + (1 - Ind.n * Ind.n) / Ind.E);
        const double F = 4 * Es * 1.5 * 1.5 * 1.5 / (3 * Par.radius);
        QVERIFY2(std::abs(Par.Fn / F - 1) < 4e-4, qPrintable(QStringLiteral("%1 against %2").arg(Par.Fn).arg(F)));
        QVERIFY(std::abs(Par.ak - 1.5) <= 1.5e-4);
        QVERIFY(App::TakeMessages().isEmpty());
    }

    // A coating's thickness edited, then Calculation on the optimisation page at once: no refusal,
    // the bars of the edited model, and no edit of a series lost by the graph.
    void optimisationRightAfterAnEdit()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(PageDock::Find<TOptimForm>());
        const double lf = LengthFak[BasicUnits.iLength];
        for (const double thickness : {0.5, 1.0, 2.0, 0.3}) {
            const QString what = QStringLiteral("thickness %1").arg(thickness);
            const int calculations = app.main().CalculationCount();
            QSignalSpy drawn(PageDock::Find<TGraphForm>(), &TGraphForm::calculationFinished);
            QSignalSpy optimised(PageDock::Find<TOptimForm>(), &TOptimForm::finished);
            QVERIFY(app.EditCell(QStringLiteral("MatNextGrid"), 1, 2,
                                 QString::number(thickness * lf).replace(u'.', LocalFormat.DecimalSeparator)));
            QTest::mouseClick(PageDock::Find<TOptimForm>()->Button1, Qt::LeftButton);
            QVERIFY2(optimised.wait(60000), qPrintable(what));
            QVERIFY(App::WaitForRuns());
            QVERIFY2(App::TakeMessages().isEmpty(), qPrintable(what));
            QCOMPARE(Dicken[1], thickness);
            QCOMPARE(app.main().CalculationCount(), calculations + 1);
            QVERIFY2(drawn.count() >= 1, qPrintable(what));
            const Optimization::TOptimResult direct =
                Optimization::Calculate(1, PageDock::Find<TOptimForm>()->StressGroup->itemIndex(), CurrentModel());
            QCOMPARE(int(PageDock::Find<TOptimForm>()->result().status), int(Optimization::OptimStatus::Done));
            QVERIFY2(PageDock::Find<TOptimForm>()->result().maxratio == direct.maxratio, qPrintable(what));
            QCOMPARE(int(Bars().size()), 2);
        }
        App::Shot(QStringLiteral("optimisation_after_edits.png"));
    }
};

QTEST_MAIN(Jobs)
#include "test_app_jobs.moc"
