// Comparison and fit data: reading large column, export and line-graph files, scaling and offset
// of many curves, a 9-term fit and the spline of the fit window.

#include "CompareCurves.h"
#include "CompareReaders.h"
#include "FitData.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Builds rows of tab-terminated cells under an 8-byte header line. Cell (r, c) holds r * 0.001 + c
// with five decimals, padded on the left to ten characters: row 2, column 1 gives 1.00200 after
// three blanks.
QByteArray ColumnFile(int rows, int columns)
{
    QByteArray b = "header\r\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) b += QByteArray::number(r * 0.001 + c, 'f', 5).rightJustified(10) + '\t';
        b += "\r\n";
    }
    return b;
}

// Each curve takes two columns, X and Y, so the per-curve texts below carry two tabs each and the
// data block needs 2 * curves columns.
QByteArray ExportFile(int curves, int rows)
{
    QByteArray b = "Produced with Tensoria version 5002\r\nTitle\r\n\r\n\r\n\r\nExport from Graph\r\n"
                   "0\tX\t; Bottom axis title\r\n0\t \t; No top axis\r\n0\tY\t; Left axis title\r\n"
                   "0\t \t; No right axis\r\n0\t \t; No additional axes\r\n";
    // This count and the data block at the end both come from rows, so they agree.
    b += QByteArray::number(rows) + "\r\n\r\n\r\n";
    QByteArray titles, hor, ver, roles;
    for (int c = 0; c < curves; ++c) {
        titles += "Curve " + QByteArray::number(c) + "\t\t";
        hor += "1\t\t", ver += "0\t\t", roles += "X\tY\t";
    }
    b += titles + "\r\n" + hor + "\r\n" + ver + "\r\n\r\n" + roles + "\r\n";
    // mid(8) drops the header line of ColumnFile, six letters plus CR and LF. A longer header
    // there would leave its tail in front of the first data row.
    b += ColumnFile(rows, 2 * curves).mid(8);
    return b;
}

void BM_ColumnReader(benchmark::State& state)
{
    const QByteArray bytes = ColumnFile(int(state.range(0)), 6);
    // The assignment doubles as the return value: the chooser sets c.all and answers true whatever
    // column it is asked about.
    const Compare2D::TColumnChooser all = [](int, Parameter::TMatrixCol& c) { return c.all = true; };
    for (auto _ : state) benchmark::DoNotOptimize(Compare2D::ReadMatrix(bytes, QStringLiteral("b.txt"), all));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ColumnReader)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportReader(benchmark::State& state)
{
    // 20 curves make 40 data columns. The bytes are built before the loop, so only the reading is
    // timed.
    const QByteArray bytes = ExportFile(20, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Compare2D::ReadMatrix2(bytes, QStringLiteral("e.txt"), {}));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ExportReader)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GraReader(benchmark::State& state)
{
    // Nine lines precede the data: two titles, three empty lines, X, Y and two empty lines. Row 1
    // then reads 1.000000e-03, two blanks, 0.5000.
    QByteArray bytes = "T1\r\nT2\r\n\r\n\r\n\r\nX\r\nY\r\n\r\n\r\n";
    for (int r = 0; r < state.range(0); ++r)
        bytes += QByteArray::number(r * 1e-3, 'e', 6) + "  " + QByteArray::number(r * 0.5, 'f', 4) + "\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(Compare2D::ReadGra(bytes, QStringLiteral("g.gra")));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GraReader)->Arg(100000)->Unit(benchmark::kMillisecond);

// A scale change and an offset change on 50 curves of 10 000 points, with the shown values drawn.
void BM_ScaleAndOffset(benchmark::State& state)
{
    Compare2D::CompareCurves m;
    for (int k = 0; k < 50; ++k) {
        Compare2D::TCompareCurve c;
        for (int i = 0; i < 10000; ++i)
            c.x.push_back(i * 0.1), c.y.push_back(std::sin(i * 0.01) + k), c.error.push_back(0.1);
        m.Add(std::move(c));
    }
    int step = 0;
    for (auto _ : state) {
        // The scale choice runs 1, 2, 3, 0 and the offset 1 to 6, then 0. Both therefore differ
        // from the previous iteration's, and a pair comes back only after 28 iterations.
        m.SetScaleChoice(++step % 4);
        m.SetOffset(step % 7);
        // Curve numbers start at 1, so Count() itself is a valid number.
        for (int k = 1; k <= m.Count(); ++k) {
            benchmark::DoNotOptimize(m.ShownX(k));
            benchmark::DoNotOptimize(m.ShownY(k));
            benchmark::DoNotOptimize(m.ShownError(k));
        }
    }
}
BENCHMARK(BM_ScaleAndOffset)->Unit(benchmark::kMillisecond);

// Formula 12 has nine terms.
void BM_NineTermFit(benchmark::State& state)
{
    std::vector<double> x, y;
    // Starting at i = 1 keeps x above zero; i = 100 gives x = 1 and y = 1.3.
    for (int i = 1; i <= state.range(0); ++i) x.push_back(i * 0.01), y.push_back(std::sqrt(i * 0.01) + 0.3 * i * 0.01);
    FitFormular::FitData f;
    f.AddSeries(x, y);
    // The offset from ChoiceFormula1 is one less than the formula's number, hence 11 for formula
    // 12.
    f.SetChoice(FitFormular::ChoiceFormula1 + 11);
    for (auto _ : state) benchmark::DoNotOptimize(f.BerechneFit());
}
BENCHMARK(BM_NineTermFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Spline(benchmark::State& state)
{
    std::vector<double> x, y;
    // 10 000 points reach x = 99.99, about 16 periods of the sine.
    for (int i = 0; i < state.range(0); ++i) x.push_back(i * 0.01), y.push_back(std::sin(i * 0.01));
    FitFormular::FitData f;
    f.AddSeries(x, y);
    f.SetChoice(FitFormular::ChoiceSpline);
    for (auto _ : state) benchmark::DoNotOptimize(f.BerechneFit());
}
BENCHMARK(BM_Spline)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
