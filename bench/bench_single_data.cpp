// The single-point table: one row of every quantity on three coatings under a sliding sphere,
// and a table of 64 definitions × 5 000 rows opened, shown, saved as text and thinned.

#include "ConfigFilesUnit.h"
#include "MultilayerContact.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitions.h"
#include "SingleData.h"
#include "support/LayeredSetUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <optional>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 5000;

// Brings the global texts, parameters and number formats to a known start. The benchmarks share
// them in one process, so each goes through here before it builds a form.
void Texts()
{
    using namespace Parameter;
    RessourceStringUnit::SetDefaultResourceStrings(true);
    Init_Parameter();
    SetFormatSettings();
    SetStressNameAndSybol(koKart);
}

void BM_AddResultRowThreeCoatingsOrder7Friction(benchmark::State& state)
{
    Texts();
    const auto model = TensoriaTest::ModelBuilder()
                           .coating(400, 0.25, 0.5)
                           .coating(250, 0.22, 1.0)
                           .coating(300, 0.28, 1.5)
                           .substrate(210, 0.3)
                           .sphere(10)
                           .load(50, 10)
                           .mode(Parameter::cmContact)
                           .order(7)
                           .build();
    TensoriaTest::SetUpLayered(model);
    Parameter::AppResultsFile.assign(2, {});
    std::uint8_t code = 0;
    Multilayer::CalcContactRadius(code);
    TSingleDataForm form;
    form.SetGrid();
    // Par.ak is read only after CalcContactRadius has run, and the point is scaled by it: a value
    // of 2 gives the position 0.6 and 1.0.
    const double a = Parameter::Par.ak;
    for (auto _ : state) {
        if (!form.AddResultRow(0.3 * a, 0.5 * a, 0.2)) state.SkipWithError("row refused");
        // Once ResLines passes 200 the table is emptied with the clock stopped, so neither a long
        // table nor the clearing weighs on the time of a row.
        if (Parameter::ResLines > 200) {
            state.PauseTiming();
            form.ClearTable();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddResultRowThreeCoatingsOrder7Friction)->Unit(benchmark::kMillisecond);

// A results file of 64 definitions × Rows rows.
QString TableFile(const QTemporaryDir& dir)
{
    using namespace Parameter;
    Texts();
    ConfigFilesUnit::SetDefaultResultValues(0);
    ResLines = Rows;
    ResultArray.assign(std::size_t(MaxResultNo), std::vector<double>(Rows));
    // The values differ by definition and row: definition 2 in row 500 holds 0.74 + 0.5 = 1.24,
    // while definition 0 stays 0.
    for (std::size_t i = 0; i < ResultArray.size(); ++i)
        for (int j = 0; j < Rows; ++j) ResultArray[i][std::size_t(j)] = i == 0 ? 0 : 0.37 * double(i) + 1e-3 * j;
    QString name = dir.filePath("table.RES");
    ConfigFilesUnit::RESFileSchreiben(0, koKart, name, false);
    // The globals served only to write the file; they are emptied so that a form opened later does
    // not start with these rows.
    ResLines = 0;
    ResultArray.clear();
    return name;
}

// Every round opens the file in a fresh form, and only the time from OpenResults to the drawn rows
// is reported.
void BM_OpenResultsAndShow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = TableFile(dir);
    std::optional<TSingleDataForm> form;
    for (auto _ : state) {
        form.reset();
        form.emplace();
        form->SetGrid();
        form->resize(900, 600);
        form->show();
        // Pending show events are worked off first, otherwise drawing the empty window would fall
        // into the measured time.
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        if (!form->OpenResults(name)) state.SkipWithError("open failed");
        form->repaint();  // the shown rows drawn
        QApplication::processEvents();
        // The library expects seconds: 2,500,000 ns become 0.0025, reported as 2.5 ms.
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_OpenResultsAndShow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The table is opened once and each round writes the same file again; the 2 goes with text here,
// the 3 with the workbook below.
void BM_SaveTextMatrix(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = TableFile(dir);
    TSingleDataForm form;
    form.SetGrid();
    form.OpenResults(name);
    const QString txt = dir.filePath("table.TXT");
    for (auto _ : state)
        if (!form.SaveTable(txt, 2)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveTextMatrix)->Unit(benchmark::kMillisecond);

void BM_SaveWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = TableFile(dir);
    TSingleDataForm form;
    form.SetGrid();
    form.OpenResults(name);
    const QString xlsx = dir.filePath("table.xlsx");
    for (auto _ : state)
        if (!form.SaveTable(xlsx, 3)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond);

// Deleting changes the table, so each round clears it, opens the file again and renews the
// selection before the timer starts.
void BM_DelTableRow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = TableFile(dir);
    TSingleDataForm form;
    form.SetGrid();
    for (auto _ : state) {
        form.ClearTable();
        form.OpenResults(name);
        form.SelectCells(1, 2, 1, 2);
        QElapsedTimer timer;
        timer.start();
        form.DelTableRow();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_DelTableRow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when QApplication is constructed, so the default must be in place
    // before; a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
