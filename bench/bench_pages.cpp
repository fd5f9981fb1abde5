// The main window's pages: a language change with the main window, the settings page, the graph
// window and the single-point table open; copying a 200 x 200 map into a comparison chart; a unit
// change refilling the main window and the settings page. No calculation is timed (immediate
// calculation is off).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

#include "ConfigFilesUnit.h"
#include "Configuration.h"
#include "DBModulX.h"
#include "Main.h"
#include "PageDock.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

using namespace Parameter;

namespace {

// A main window on a program folder with the shipped databases, the settings page shown.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    Window()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Database"));
        const QDir shipped(QStringLiteral(TENSORIA_DATABASE_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir.path() + QStringLiteral("/Database/") + name);
        CurrentModel() = Model{};
        form = std::make_unique<TMainForm>(nullptr, dir.path());
        form->show();
        QApplication::processEvents();
        PromptCalc = false;
        AutoRange = false;
        form->findChild<QTabWidget*>(QStringLiteral("PageControl2"))->setCurrentIndex(1);  // single-point table
        form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        QApplication::processEvents();
    }
};

void BM_LanguageChange(benchmark::State& state)
{
    Window w;
    int language = 0;
    for (auto _ : state) {
        language = 1 - language;
        w.form->LanguageComboBoxChange(language);
    }
    if (ProgramLanguage != language) state.SkipWithError("language not switched");
    w.form->LanguageComboBoxChange(0);
}
BENCHMARK(BM_LanguageChange)->Unit(benchmark::kMillisecond);

void BM_CopyMapToPanel(benchmark::State& state)
{
    Window w;
    w.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);  // charts painted
    Results::ChartModel map;
    Results::Series& s = map.add(Results::SeriesKind::Contour, "ContourSeries");
    s.grid = Results::MapGrid::Regular(200, -25, 25, 200, 0, 50);
    // A smooth field like a stress map under a contact.
    for (std::size_t ix = 0; ix < s.grid.nx(); ++ix)
        for (std::size_t iz = 0; iz < s.grid.nz(); ++iz) {
            const double x = s.grid.x[ix], z = s.grid.z[iz] + 1;
            s.grid.at(ix, iz) = z * z * z / std::pow(x * x + z * z, 2.5);
        }
    for (auto _ : state) {
        w.form->CopyGraphToPanel(map);
        w.form->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CopyMapToPanel)->Unit(benchmark::kMillisecond);

void BM_UnitChange(benchmark::State& state)
{
    Window w;
    auto* box = PageDock::Find<TConfigForm>()->findChild<QComboBox*>(QStringLiteral("LengthUnitBox"));
    int unit = 2;
    for (auto _ : state) {
        unit = unit == 2 ? 3 : 2;
        box->setCurrentIndex(unit);
    }
    if (BasicUnits.iLength != unit) state.SkipWithError("unit not changed");
}
BENCHMARK(BM_UnitChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    RessourceStringUnit::SetDefaultResourceStrings(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
