// Database windows on a materials table of 10 000 generated rows: showing the window, a quick-find
// keystroke, a range change, a header sort, Add and Save.

#include "MaterialRecord.h"
#include "MaterialsDB.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ShippedDatabases.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets up a temporary materials database and the data module the windows work on. dir is declared
// before module, so it is destroyed after it: the module is gone before the directory is removed.
struct MaterialsFixture {
    QTemporaryDir dir;
    std::unique_ptr<TDataModuleX> module;

    MaterialsFixture()
    {
        // Set before the database is built and the module created, with the closing slash that
        // makes it usable as a prefix.
        Parameter::DatabasePath = dir.path() + QLatin1Char('/');
        RessourceStringUnit::SetDefaultResourceStrings(true);
        // No one is there to answer a dialog, so questions get yes, messages are dropped and an
        // error ends the process with its title.
        DatabaseDialogs().AskYes = [](const QString&, const QString&) { return true; };
        DatabaseDialogs().Error = [](const QString& t, const QString&) { qFatal("%s", qPrintable(t)); };
        DatabaseDialogs().Message = [](const QString&) {};
        QString script = MaterialsDatabase::ShippedScript();
        // The recursive query counts i from 1 to 9980 and adds one row for each to those of the
        // shipped script. Row 100 gets E_Modulus 50 + 3700 % 400 = 150 and Poisson 0.2 + 10 /
        // 100.0 = 0.3; the .0 matters, as an integer division would give 0.
        script += QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9980) "
                                 "INSERT INTO Materials (Material, E_Modulus, Poisson, Density, Yield_strength, "
                                 "Tensile_strength, KIC, Fatigue, Thermal_expansion, Surface_En, remarks, selection) "
                                 "SELECT 'Alloy ' || i, 50 + (i * 37) % 400, 0.2 + (i % 30) / 100.0, 1 + (i % 20), "
                                 "100 + (i * 13) % 2000, 200 + (i * 17) % 2500, i % 50, (i * 7) % 800, i % 25, "
                                 "i % 900, 'generated', 1 FROM n;");
        QString error;
        if (!ShippedDatabases::BuildDatabaseFromScript(dir.filePath(TDataModuleX::MaterialsFileName()), script, error))
            qFatal("%s", qPrintable(error));
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
    }
    // Clears the current module while it still exists; the member itself is destroyed after this
    // body.
    ~MaterialsFixture() { TDataModuleX::MakeCurrent(nullptr); }
};

MaterialsFixture& Fixture()
{
    // Built on the first call, which comes from a benchmark and so after main has created the
    // QApplication. All benchmarks share it, so records changed or added by one are there for the
    // next.
    static MaterialsFixture f;
    return f;
}

void BM_ShowMaterialsWindow(benchmark::State& state)
{
    Fixture();
    for (auto _ : state) {
        // The form lives inside the loop, so its construction and destruction are timed along with
        // showing it.
        TMaterialsForm form;
        form.resize(1100, 750);
        form.show();
        QApplication::processEvents();
        // Guards the figure: with 9980 generated rows, the shipped script has to supply at least
        // 20 more.
        if (form.MasterQuery().RecordCount() < 10000) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ShowMaterialsWindow)->Unit(benchmark::kMillisecond);

void BM_QuickFindKeystroke(benchmark::State& state)
{
    Fixture();
    TMaterialsForm form;
    form.show();
    auto* find = form.findChild<QLineEdit*>(QStringLiteral("FindTextEdit"));
    // Neighbouring words differ by one letter, also from the last back to the first, so each step
    // is one key typed or deleted.
    const QString words[] = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("all"), QStringLiteral("al")};
    int i = 0;
    for (auto _ : state) {
        find->setText(words[i++ % 4]);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_QuickFindKeystroke)->Unit(benchmark::kMillisecond);

void BM_RangeChange(benchmark::State& state)
{
    Fixture();
    TMaterialsForm form;
    form.show();
    form.findChild<QComboBox*>(QStringLiteral("FieldsComboBox"))->setCurrentIndex(1);
    auto* max = form.findChild<QLineEdit*>(QStringLiteral("Edit_Max"));
    int i = 0;
    for (auto _ : state) {
        // Alternates between 200 and 300, because setting an unchanged text would signal no
        // change.
        max->setText(QString::number(200 + (i++ % 2) * 100));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RangeChange)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state)
{
    Fixture();
    TMaterialsForm form;
    form.show();
    int i = 0;
    for (auto _ : state) {
        // Nine columns against two values of the flag: column 1 comes with false at i = 0 and with
        // true at i = 9, so 18 iterations cover every pair.
        form.SortByColumn(1 + i % 9, (i % 2) == 1);
        ++i;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond);

void BM_AddRecord(benchmark::State& state)
{
    Fixture();
    TMaterialsForm form;
    form.show();
    form.EditSpeedButtonClick(true);
    for (auto _ : state) {
        form.AddBitBtnClick();
        QApplication::processEvents();
        // Saving stays outside the measured time, yet it has to happen in each pass so that the
        // next Add starts without a pending insert.
        state.PauseTiming();
        form.SaveChanges(false);  // keeps the new record, ends the pending insert
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond);

void BM_SaveRecord(benchmark::State& state)
{
    Fixture();
    TMaterialsForm form;
    form.show();
    form.EditSpeedButtonClick(true);
    auto* yield = form.findChild<TRealEdit*>(QStringLiteral("YieldRealEdit"));
    // A local counter would start at 0 in each run: after a run of one iteration had saved 300,
    // the next would write 300 again and change nothing.
    static int i = 0;  // the benchmark runs more than once on the same record
    for (auto _ : state) {
        yield->setText(QString::number(300 + (i++ % 2)));
        const int r = form.SaveChanges(false);
        if (r != 2) {
            state.SkipWithError(qPrintable(QStringLiteral("not saved: %1").arg(r)));
            // SkipWithError only marks the run as failed; leaving the loop takes the break.
            break;
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the QApplication is constructed, so this must come first.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
