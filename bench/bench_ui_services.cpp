// User-interface services: translating a window of 300 components from 600 rows, loading the
// message strings of a language, and storing 10 000 rows of recorded Access tool output.

#include "AccessImport.h"
#include "DBModulX.h"
#include "FormTranslation.h"
#include "Language_ResString_LoadStrings.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ShippedDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A window of 300 buttons that the rows of LanguageFixture address by module and object name; the
// two must be changed together.
class TBenchForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "BenchForm")
public:
    TBenchForm()
    {
        for (int i = 0; i < 300; ++i) {
            auto* b = new QPushButton(QStringLiteral("Button"), this);
            // The number is padded to three digits, so 7 gives Button007, the spelling the rows
            // use.
            b->setObjectName(QStringLiteral("Button%1").arg(i, 3, 10, QLatin1Char('0')));
        }
    }
};

// Builds a language database in a folder of its own and makes a module current for as long as the
// fixture lives. The module is declared after the folder, so it is destroyed before the folder is
// removed.
struct LanguageFixture {
    QTemporaryDir dir;
    std::unique_ptr<TDataModuleX> module;

    LanguageFixture()
    {
        Parameter::DatabasePath = dir.path() + QLatin1Char('/');
        // The same number goes into LanguageFileName below; keep the two equal.
        Parameter::IntVersion = 5002;
        // Each built-in text gets the ending " (de)", so the second language differs from the
        // default everywhere.
        QList<QPair<QString, QString>> german;
        for (const auto& e : RessourceStringUnit::ResStringTable())
            german.append({QString::fromLatin1(e.name), QString::fromUtf16(e.defaultText) + QStringLiteral(" (de)")});
        QList<ShippedDatabases::FormText> forms;
        // Two rows for each button, caption and hint, make 2 x 300 = 600 rows.
        for (int i = 0; i < 300; ++i) {
            const QString name = QStringLiteral("Button%1").arg(i, 3, 10, QLatin1Char('0'));
            forms.append({QStringLiteral("BenchForm_dfm"), QStringLiteral("TButton"), name + QStringLiteral(".Caption"),
                          QStringLiteral("Caption"), QStringLiteral("Beschriftung")});
            forms.append({QStringLiteral("BenchForm_dfm"), QStringLiteral("TButton"), name + QStringLiteral(".Hint"),
                          QStringLiteral("Hint"), QStringLiteral("Hinweis")});
        }
        QString error;
        if (!ShippedDatabases::BuildLanguageDatabase(dir.filePath(TDataModuleX::LanguageFileName(5002)), german, forms,
                                                     error))
            qFatal("%s", qPrintable(error));
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
    }
    // Runs before the members are destroyed, so no pointer to the dead module stays current.
    ~LanguageFixture() { TDataModuleX::MakeCurrent(nullptr); }
};

void BM_SetLanguageDFM_300Components600Rows(benchmark::State& state)
{
    LanguageFixture f;
    TBenchForm form;
    form.show();
    std::uint8_t language = 1;
    for (auto _ : state) {
        RessourceStringUnit::SetLanguageDFM(&form, language);
        // Switching between 1 and 0 makes every round change the language instead of setting the
        // same one again.
        language = language == 1 ? 0 : 1;
    }
    if (RessourceStringUnit::LastUnmatchedRows().size() != 0) state.SkipWithError("rows not taken");
}
BENCHMARK(BM_SetLanguageDFM_300Components600Rows)->Unit(benchmark::kMillisecond);

void BM_LoadResourceStringsFromDB(benchmark::State& state)
{
    LanguageFixture f;
    for (auto _ : state) {
        if (!RessourceStringUnit::LoadResourceStringsFromDB(1)) state.SkipWithError("not loaded");
    }
    // The strings are global; the defaults are put back so that later benchmarks do not run with
    // the fixture's texts.
    RessourceStringUnit::SetDefaultResourceStrings(true);
}
BENCHMARK(BM_LoadResourceStringsFromDB)->Unit(benchmark::kMillisecond);

void WriteScript(const QString& file, const QByteArray& body)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(body);
    f.close();
    // The owner's execute right is added to the existing rights, as the script is to be started as
    // a program.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Scripts under the names of the three tools print prepared text whatever arguments they get, so
// no real Access file is needed.
void BM_StoreRecordedToolOutput_10000Rows(benchmark::State& state)
{
    QTemporaryDir tools, out;
    const QByteArray d = tools.path().toUtf8();
    QByteArray rows;
    // One JSON object per line, with a UTF-8 letter, an escaped line break and escaped quotes to
    // be decoded; row 250 has the E_Modulus 100 + 2.5 = 102.5.
    for (int i = 1; i <= 10000; ++i)
        rows += "{\"ID\":" + QByteArray::number(i) + ",\"Material\":\"Werkstoff \xc3\xa4 " + QByteArray::number(i) +
                "\",\"E_Modulus\":" + QByteArray::number(100 + i * 0.01) +
                ",\"Poisson\":0.3,\"remarks\":\"line 1\\r\\nline \\\"2\\\"\"}\n";
    QFile rf(tools.filePath(QStringLiteral("rows.json")));
    rf.open(QIODevice::WriteOnly);
    rf.write(rows);
    rf.close();
    QFile sf(tools.filePath(QStringLiteral("schema.txt")));
    sf.open(QIODevice::WriteOnly);
    // The column names must match the keys of the JSON rows.
    sf.write("CREATE TABLE `Materials`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Material`\t\t\tvarchar, \n"
             "\t`E_Modulus`\t\t\tREAL, \n\t`Poisson`\t\t\tREAL, \n\t`remarks`\t\t\tvarchar\n);\n");
    sf.close();
    WriteScript(tools.filePath(QStringLiteral("mdb-tables")), "#!/bin/sh\necho Materials\n");
    WriteScript(tools.filePath(QStringLiteral("mdb-schema")), "#!/bin/sh\ncat '" + d + "/schema.txt'\n");
    WriteScript(tools.filePath(QStringLiteral("mdb-json")), "#!/bin/sh\ncat '" + d + "/rows.json'\n");
    AccessImport::Tools t;
    t.dir = tools.path();
    const QString target = out.filePath(QStringLiteral("Materials.sqlite"));
    for (auto _ : state) {
        const AccessImport::Result r =
            AccessImport::ImportAccessFile(tools.filePath(QStringLiteral("rows.json")), target, t);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
    }
}
BENCHMARK(BM_StoreRecordedToolOutput_10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which chooses the platform when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_ui_services.moc"
