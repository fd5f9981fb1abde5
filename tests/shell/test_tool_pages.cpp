// The tool pages of the main window: the critical-load window docked on first showing of its page,
// its run behind the progress window, and the main window's calculation waiting for it.

#include "CantileverForm.h"
#include "../support/ModelEdit.h"
#include "CritForm.h"
#include "DBModulX.h"
#include "JobManager.h"
#include "Main.h"
#include "PageDock.h"
#include "Parameter.h"
#include "RunningInfo.h"
#include "SingleData.h"

#include "ChartModel.h"
#include "ToolWidgets.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

// Drives a real TMainForm through the tabs of its PageControl2, each test on a temporary folder of
// its own. Selecting a tab is what brings a tool window into being; PageDock::Find then returns
// it, and the test works it through that pointer. Results are read from program-wide state such as
// Parameter::CurrentModel(), ResLines and the JobManager, so every test puts a default model in
// place and adopts it before it builds the window.
class ToolPagesTest : public QObject {
    Q_OBJECT
private slots:
    void critLoadPageRunsAndGuardsTheMainWindow()
    {
        Parameter::CurrentModel() = Parameter::Model{};
        TensoriaTest::Adopt();
        QTemporaryDir dir;
        TMainForm f(nullptr, dir.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A homogeneous steel half-space under a sphere, five radii.
        Parameter::Model& m = Parameter::CurrentModel();
        // Geometry and indenter code belong together: 1 is the code of a sphere, so the two must
        // change as a pair.
        m.geo = Parameter::geSphere;
        m.spitze = 1;
        // No coatings, so the material list below needs one entry, index 0, the substrate.
        m.schichten = 0;
        TensoriaTest::Adopt();
        m.Mat.resize(1);
        m.Mat[0].E = 210, m.Mat[0].n = 0.3, m.Mat[0].Y = 2, m.Mat[0].T = 1;
        // Five steps from 10 to 50 give the radii 10, 20, 30, 40 and 50, hence the five points
        // expected in the series at the end.
        m.Rmin = 10, m.Rmax = 50, m.Rsteps = 5;
        m.BasicUnits.iStress = 0;
        TensoriaTest::Adopt();
        auto* pages = f.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        QVERIFY(pages);
        // The window must not exist yet, or the check after the tab change would prove nothing
        // about docking on first showing.
        QVERIFY(!PageDock::Find<TCritForm>());
        // The page is looked up by object name, so the test does not depend on the order of the
        // tabs.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == QLatin1String("CapacityTabSheet")) pages->setCurrentIndex(i);
        QVERIFY(PageDock::Find<TCritForm>());
        QCOMPARE(PageDock::Find<TCritForm>()->parentWidget()->objectName(), QStringLiteral("CapacityPanel"));
        PageDock::Find<TCritForm>()->ParamGroup->setItemIndex(1);
        // The first calculation of the main window runs before the search.
        QTRY_VERIFY_WITH_TIMEOUT(!Tensoria::JobManager::Instance().busy(), 30000);
        // Copied only once the job manager is idle, so that the first calculation cannot change
        // the model between this copy and the comparison below.
        const Parameter::Model before = Parameter::CurrentModel();
        // The spy is connected before the search starts, so its end is counted however early it
        // comes.
        QSignalSpy done(PageDock::Find<TCritForm>(), &TCritForm::finished);
        // The search is held at its start until the main window's calculation has been asked for.
        auto hold = std::make_unique<Tensoria::JobHold>();
        QVERIFY(PageDock::Find<TCritForm>()->Berechnung2());
        QTRY_VERIFY(RunningInfo::Window() && RunningInfo::Window()->isVisible());
        f.AllowUpdate = true;
        // Also connected before the request, so that the zero count further down really means no
        // drawing calculation has ended yet.
        QSignalSpy drawn(PageDock::Find<TGraphForm>(), &TGraphForm::calculationFinished);
        f.NewCalculation();  // waits for the search, then follows it
        // The graph already reports a running calculation while the job manager is still on the
        // critical load: a waiting calculation counts as running.
        QVERIFY(PageDock::Find<TGraphForm>()->CalculationRunning());
        QCOMPARE(Tensoria::JobManager::Instance().running()->name(), QStringLiteral("critical load"));
        hold.reset();
        // QSignalSpy::wait() sees only signals that arrive during the wait, so an end already
        // counted has to be accepted first; otherwise the wait would run to its timeout.
        QVERIFY(done.count() == 1 || done.wait(30000));
        // The search left the model as it found it.
        QCOMPARE(std::memcmp(&Parameter::CurrentModel().Par, &before.Par, sizeof before.Par), 0);
        QCOMPARE(Parameter::CurrentModel().accuracy, before.accuracy);
        // With the search just ended, the main window's calculation must still be outstanding,
        // which shows that it followed the search and did not overlap it.
        QCOMPARE(drawn.count(), 0);
        QVERIFY(drawn.wait(30000));
        const Results::Series* s = PageDock::Find<TCritForm>()->chart()->model().find(QStringLiteral("Series1"));
        QCOMPARE(int(s->y.size()), 5);
        // Divided by the Y of 2 given to the half-space, each value must lie within 0.003 of
        // 1.0752, so y itself between about 2.1444 and 2.1564, whatever the radius.
        for (double y : s->y) QVERIFY2(std::fabs(y / 2 - 1.0752) < 0.003, qPrintable(QString::number(y)));
    }

    // Every tool page, the profile's widest of them, leaves the main window narrow enough for a
    // screen 1600 pixels wide, in English and in the longer German texts.
    void everyToolPageFitsA1600PixelScreen()
    {
        Parameter::CurrentModel() = Parameter::Model{};
        TensoriaTest::Adopt();
        Parameter::CurrentModel().geo = Parameter::geSphere;
        QTemporaryDir dir;
        // QFile::copy() does not create folders, so the target folder has to exist before the
        // language databases are copied, and they are copied before the window is built on this
        // folder.
        QDir(dir.path()).mkpath(QStringLiteral("Database"));
        const QDir shipped(QStringLiteral(TENSORIA_DATABASE_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("LanguageDB*.sqlite")}, QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(name), dir.path() + QStringLiteral("/Database/") + name));
        TMainForm f(nullptr, dir.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* pages = f.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        QStringList tooWide;
        for (int language : {0, 1}) {
            f.LanguageComboBoxChange(language);
            // Confirms that the switch took effect; otherwise the same texts would be measured
            // twice.
            QCOMPARE(int(Parameter::ProgramLanguage), language);
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                // Lets the layout work posted by the page change run before the width is read.
                QCoreApplication::processEvents();
                // Takes the larger of the layout's hint and an explicitly set minimum: a hint of
                // 1500 with a minimum of 1620 counts as 1620.
                const int width = f.minimumSizeHint().expandedTo(f.minimumSize()).width();
                if (width > 1600)
                    tooWide << QStringLiteral("%1 (language %2) %3")
                                   .arg(pages->widget(i)->objectName())
                                   .arg(language)
                                   .arg(width);
            }
        }
        // The language is program-wide, and QVERIFY2 leaves the function when it fails, so English
        // is restored before the check.
        f.LanguageComboBoxChange(0);
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QStringLiteral(", "))));
    }

    void cantileverLineGoesToTheSinglePointTable()
    {
        Parameter::CurrentModel() = Parameter::Model{};
        TensoriaTest::Adopt();
        QTemporaryDir dir;
        TMainForm f(nullptr, dir.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* pages = f.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == QLatin1String("CCalcTabSheet")) pages->setCurrentIndex(i);
        QVERIFY(PageDock::Find<TCantileverForm>());
        // Compared as a difference, since the line count is program-wide and need not start at
        // zero.
        const int before = Parameter::ResLines;
        // The solution is calculated first, because the add button is to hand over a finished
        // line.
        PageDock::Find<TCantileverForm>()->CalcLoesungButtonClick();
        PageDock::Find<TCantileverForm>()->AddSpeedButtonClick();
        QVERIFY(PageDock::Find<TSingleDataForm>());
        QCOMPARE(Parameter::ResLines, before + 1);
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(ToolPagesTest)
#include "test_tool_pages.moc"
