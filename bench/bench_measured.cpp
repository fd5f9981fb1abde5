// Measured data: the text data-matrix reader (100 000 rows x 4 columns, both passes) and the
// instrument test-data reader (200 000 fast rows x 8 channels with the spline compliance).

#include <benchmark/benchmark.h>

#include "ImportData.h"
#include "InstrumentFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace ConfigFilesUnit;

namespace {

// The function-local static creates the directory on the first call and keeps it until program
// exit, when QTemporaryDir removes it with the generated files.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// The file is closed when f goes out of scope, so its bytes are flushed before a caller reads it.
// The path comes back even if the open fails; the readers' result check then has to catch it.
QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Dir().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

// Tab-separated, decimal commas in two columns, a header and a footer line.
const QString& TextFile()
{
    // Built once: the library may call a benchmark function several times while it settles the
    // iteration count, and later calls reuse the same file.
    static const QString path = [] {
        // \xB5 is the single Latin-1 byte of the micro sign, not UTF-8. The escape ends there
        // because m is no hex digit.
        QByteArray b = "Time (s)\tDepth (\xB5m)\tForce (mN)\tStiffness\r\n";
        // The longest row takes 38 bytes, so 48 per row also leaves room for the header and footer
        // without reallocation.
        b.reserve(100000 * 48);
        for (int i = 0; i < 100000; ++i) {
            // Row i = 1 reads 0.01, 1,250000e-04, 0,50310 and 1001: columns one and four keep the
            // point or have none.
            b += QByteArray::number(i * 0.01, 'f', 2) + '\t';
            b += QByteArray::number(i * 1.25e-4, 'e', 6).replace('.', ',') + '\t';
            b += QByteArray::number(0.5 + i * 3.1e-3, 'f', 5).replace('.', ',') + '\t';
            b += QByteArray::number(1000 + i, 'g', 8) + "\r\n";
        }
        b += "end\r\n";
        return WriteFile("data.txt", b);
    }();
    return path;
}

void BM_DataMatrixLesen(benchmark::State& state)
{
    Parameter::TImportStructure s;
    // One line skipped at each end matches the header and the closing "end", which leaves exactly
    // the 100000 rows checked below.
    s.toplines = 1;
    s.footlines = 1;
    s.Delimiter = u'\t';
    const QString path = TextFile();
    for (auto _ : state) {
        TDataMatrix data;
        int rows = 0, cols = 0;
        QStringList titles;
        if (!DataMatrixLesen(path, 1, s, data, rows, cols, titles) || rows != 100000 || cols != 4)
            state.SkipWithError("file not read");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DataMatrixLesen)->Unit(benchmark::kMillisecond);

// 8 fast channels (time, depth, force and five more), 200 000 rows, stiffness spline of 50 points.
const QString& TestDataFile()
{
    static const QString path = [] {
        constexpr int Rows = 200000, Channels = 8;
        TTestInformation5 info;
        info.SetApplicationMode(amModulus);
        info.Setindenter_typ(2);
        info.SetHardware_withNFU(true);
        info.SetAnalysis_ZeroCorrDone(true);
        info.SetAnalysis_DriftCorrDone(true);
        info.SetFastChannels(Channels);
        info.SetfCount(Rows);
        info.SetAppSettings_seqN(3);
        // The spline points have to be set and handed back through Setinstrument before info.bytes
        // is appended below.
        TInstrumentType5 in = info.instrument();
        in.SetNCorType(2);
        in.SetPointsN(50);
        for (int i = 0; i < 50; ++i) {
            in.SetXdataN(i, 0.5 * i);
            // y climbs from 2 at x = 0 to 4.499 at x = 24.5, ever more slowly but without turning.
            in.SetYdataN(i, 2 + 0.1 * i - 0.001 * i * i);
        }
        info.Setinstrument(in);

        QByteArray b;
        // Appends the four bytes in the machine's own byte order.
        auto i32 = [&](std::int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        i32(5000);
        i32(TTestInformation5::Size);
        b.append(reinterpret_cast<const char*>(info.bytes.data()), TTestInformation5::Size);
        i32(TSequenz5::Size);
        // Three records, as many as SetAppSettings_seqN announced: one approach, then two loads.
        for (int k = 0; k < 3; ++k) {
            TSequenz5 s;
            s.SetDtype(k == 0 ? daApproach : daLoad);
            s.Setanz(10);
            b.append(reinterpret_cast<const char*>(s.bytes.data()), TSequenz5::Size);
        }
        i32(0);
        i32(TSequenz5::Size);
        b.append(QByteArray(19, '\0'));
        i32(TChannelProperties::Size);
        const std::uint8_t types[Channels] = {0, 2, 3, 4, 5, 12, 13, 35};
        for (std::uint8_t t : types) {
            TChannelProperties p;
            p.SetcType(t);
            b.append(reinterpret_cast<const char*>(p.bytes.data()), TChannelProperties::Size);
        }
        i32(8);
        b.reserve(b.size() + qsizetype(Rows) * Channels * 8);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Channels; ++c) {
                // Samples are stored row by row. Channel 2 ramps from 0 to just under 25; the
                // others are offset by their index, so r = 1000, c = 3 gives 4.
                const double v = c == 2 ? 25.0 * r / Rows : 0.001 * r + c;
                b.append(reinterpret_cast<const char*>(&v), 8);
            }
        return WriteFile("test.AVR", b);
    }();
    return path;
}

void BM_Read_DAT5(benchmark::State& state)
{
    const QString path = TestDataFile();
    for (auto _ : state) {
        // Fresh containers in each iteration, so their allocation and release count in the
        // measured time.
        TTestInformation5 info;
        std::vector<TSequenz5> a, b;
        std::vector<TStageSequenz> s;
        std::vector<TChannelProperties> fp, sp;
        std::vector<TCalcChannelProperties> cp;
        TDataMatrix fc, sc, cc;
        if (!Read_DAT5(path, info, a, b, s, fp, sp, cp, fc, sc, cc) || fc.rows() != 200000)
            state.SkipWithError("file not read");
        benchmark::DoNotOptimize(fc.data());
    }
    // An item is one row of all eight channels.
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_Read_DAT5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
