// Results files of 64 definitions × 100 000 rows (51 MB): writing and reading through the
// program's routines, file system included.

#include "ConfigFilesUnit.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 64 columns of 100 000 doubles at 8 bytes each make 51.2 MB.
constexpr int Definitions = 64;
constexpr int Rows = 100000;

// Prepares the program-wide state that both benchmarks use. The table is filled last, so none of
// the initialising calls can overwrite it.
void FillTable()
{
    using namespace Parameter;
    RessourceStringUnit::SetDefaultResourceStrings(true);
    Init_Parameter();
    SetStressNameAndSybol(koKart);
    ConfigFilesUnit::SetDefaultResultValues(0);
    // Must equal the length of each column in ResultArray, so both are taken from Rows.
    ResLines = Rows;
    ResultArray.assign(Definitions, std::vector<double>(Rows));
    // Column 2, row 500 holds 2.5.
    for (int i = 0; i < Definitions; ++i)
        for (int j = 0; j < Rows; ++j) ResultArray[std::size_t(i)][std::size_t(j)] = i + 1e-3 * j;
}

void BM_WriteResultsFile(benchmark::State& state)
{
    FillTable();
    QTemporaryDir dir;
    QString name = dir.filePath("bench.RES");
    for (auto _ : state) {
        if (!ConfigFilesUnit::RESFileSchreiben(0, Parameter::koKart, name, false)) state.SkipWithError("write failed");
    }
    // The size is read from the finished file, after the loop, and stands for every pass.
    state.SetBytesProcessed(state.iterations() * QFile(name).size());
}
// Wall-clock time, since CPU time would leave out waiting for the disk.
BENCHMARK(BM_WriteResultsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadResultsFile(benchmark::State& state)
{
    FillTable();
    QTemporaryDir dir;
    QString name = dir.filePath("bench.RES");
    // Written once ahead of the loop, so the timing covers reading alone.
    ConfigFilesUnit::RESFileSchreiben(0, Parameter::koKart, name, false);
    std::int32_t typeNo = 0, maxResultNo = 0, resLines = 0;
    std::uint8_t language = 0;
    Parameter::TResultHeaderArray headers;
    Parameter::TResultArray values;
    Parameter::TKoordinateType koord = Parameter::koKart;
    for (auto _ : state) {
        if (!ConfigFilesUnit::RESFileLesen(typeNo, name, false, language, maxResultNo, resLines, headers, values,
                                           koord))
            state.SkipWithError("read failed");
        // Keeps the compiler from discarding a result that nothing else uses.
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(name).size());
}
BENCHMARK(BM_ReadResultsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
