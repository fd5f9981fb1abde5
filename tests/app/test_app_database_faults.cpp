// The materials database when something is wrong with it, through the real program: a user's
// Access file whose conversion hangs, fails or takes its time while the program starts; a table
// missing; a damaged page.

#include "AppHarness.h"
#include "../ui-services/access_test_support.h"
#include "DatabaseWindow.h"
#include "FormTranslation.h"
#include "MaterialsDB.h"
#include "PageDock.h"
#include "RessourceStringUnit.h"
#include "RunningInfo.h"
#include "SingleCrystalsDB.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>

#include <map>

using namespace AppTest;
namespace R = RessourceStringUnit;

namespace {

QByteArray Sha(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL on a database file outside the program.
bool Sql(const QString& file, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements) ok = ok && q.exec(s);
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    return ok;
}

// What the sqlite3 program prints for a query on a file (trimmed), or "sqlite3 failed".
QString Sqlite3(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("sqlite3 failed");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The page (1-based) where a table's records begin, and the page size.
std::pair<int, int> RootPage(const QString& file, const QString& table)
{
    const int root = Sqlite3(file, QStringLiteral("select rootpage from sqlite_master where name = '%1'").arg(table)).toInt();
    const int size = Sqlite3(file, QStringLiteral("pragma page_size")).toInt();
    return {root, size};
}

// Overwrites `bytes` of a file at `offset`.
bool Damage(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
    return f.write(bytes) == bytes.size();
}

QTableView* MaterialsGrid()
{
    TMaterialsForm* form = PageDock::Find<TMaterialsForm>();
    return form ? form->Grid() : nullptr;
}

int MaterialsRows()
{
    QTableView* grid = MaterialsGrid();
    return grid && grid->model() ? grid->model()->rowCount() : -1;
}

// The search path as it was, put back at the end of the scope.
struct SavedSearchPath {
    const QByteArray path = qgetenv("PATH");
    ~SavedSearchPath() { qputenv("PATH", path); }
};

// Stand-in mdb-tables: hangs until stopped; fails, or lists the tables, once RELEASE exists.
constexpr const char* kHangs = "touch STARTED; exec sleep 600";
constexpr const char* kFailsOnRelease = "touch STARTED; while [ ! -f RELEASE ]; do sleep 0.05; done; exit 1";
constexpr const char* kConvertsOnRelease = "touch STARTED; while [ ! -f RELEASE ]; do sleep 0.05; done; cat TABLES";

// Puts the stand-in Access tools (the tables and rows given) into `tools` with an mdb-tables
// running `body`, whose words RELEASE, STARTED and TABLES name files in `tools` (the tool's tables
// file for the last), and the folder first on the search path.
void UseHangingTools(const QTemporaryDir& tools, const QByteArray& searchPath, const char* body,
                     const QByteArray& schema, const std::map<QString, QByteArray>& rows)
{
    const QString t = tools.path() + QLatin1Char('/');
    AccessTestSupport::WriteStandInTools(tools.path(), schema, rows);
    QByteArray script = QByteArray("#!/bin/sh\n") + body + '\n';
    script.replace("RELEASE", (t + QStringLiteral("RELEASE")).toUtf8())
        .replace("STARTED", (t + QStringLiteral("STARTED")).toUtf8())
        .replace("TABLES", (t + QStringLiteral("tables.txt")).toUtf8());
    AccessTestSupport::WriteFile(t + QStringLiteral("mdb-tables"), script, true);
    qputenv("PATH", tools.path().toUtf8() + ':' + searchPath);
}

}  // namespace

class DatabaseFaults : public QObject {
    Q_OBJECT

    QStringList shown;
    TDatabaseDialogs dialogs;

private slots:
    void init()
    {
        shown.clear();
        dialogs = DatabaseDialogs();
        DatabaseDialogs().AskYes = [this](const QString& text, const QString&) {
            shown << text;
            return true;
        };
        DatabaseDialogs().Error = [this](const QString& text, const QString&) { shown << text; };
        DatabaseDialogs().Message = [this](const QString& text) { shown << text; };
    }
    void cleanup() { DatabaseDialogs() = dialogs; }

    // A user's Materials.mdb newer than the database, with Access tools that hang until they are
    // stopped, fail, or convert once released: the main window is up while the tool still runs;
    // the materials window opened meanwhile waits and then shows the database in place (the old
    // one after a stop or a failure, the converted one after a conversion); a failure is said once.
    void aStartNeverWaitsForTheAccessTools()
    {
        struct Case {
            const char* what;
            const char* mdbTables;  // the stand-in mdb-tables; RELEASE and STARTED are files
            bool stop;              // the user stops the conversion in the progress window
            QString message;        // said when it has ended
            int rows;               // rows the materials window shows then
            QString material;       // the first material in the database then
        } cases[] = {
            {"hangs, stopped", kHangs, true,
             QStringLiteral("Conversion stopped - the database as it was stays in use: Materials.mdb"), -1,
             QStringLiteral("AlN")},
            {"fails", kFailsOnRelease, false,
             QStringLiteral("Error reading Materials.mdb"), -1, QStringLiteral("AlN")},
            {"converts", kConvertsOnRelease, false, {}, 1,
             QStringLiteral("Converted steel")},
        };
        const SavedSearchPath search;  // the stand-ins come first on it until the case ends
        for (const Case& k : cases) {
            QTemporaryDir tools;
            const QString t = tools.path() + QLatin1Char('/');
            UseHangingTools(
                tools, search.path, k.mdbTables,
                "CREATE TABLE `Materials`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Material`\t\t\tvarchar, \n"
                "\t`E_Modulus`\t\t\tREAL\n);\n\n"
                "CREATE TABLE `Referencesdb`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Title`\t\t\tvarchar\n);\n\n"
                "CREATE TABLE `SingleCrystals`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Material`\t\t\tvarchar\n);\n",
                {{QStringLiteral("Materials"), "{\"ID\":1,\"Material\":\"Converted steel\",\"E_Modulus\":205}\n"},
                 {QStringLiteral("Referencesdb"), "{\"ID\":1,\"Title\":\"A reference\"}\n"},
                 {QStringLiteral("SingleCrystals"), "{\"ID\":1,\"Material\":\"Cu\"}\n"}});

            QElapsedTimer clock;
            clock.start();
            QString folder;
            App app(0,
                    [&](const QString& database) {
                        folder = database + QLatin1Char('/');
                        AccessTestSupport::WriteFile(folder + QStringLiteral("Materials.mdb"), "an Access file");
                        QFile db(folder + TDataModuleX::MaterialsFileName());
                        if (db.open(QIODevice::ReadWrite))
                            db.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
                    },
                    false);
            const qint64 shownAfter = clock.elapsed();
            // Up while the tool still runs (it hangs until released or stopped).
            QVERIFY2(app.main().isVisible(), k.what);
            QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(t + QStringLiteral("STARTED")), k.what, 30000);
            QVERIFY2(TDataModuleX::Current()->Converting(TDataModuleX::Current()->ADOConnection_MaterialsDB), k.what);
            qInfo("%s: the main window was shown after %lld ms", k.what, shownAfter);
            QVERIFY(App::TakeMessages().isEmpty());

            // The materials window waits for the database in conversion.
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
            QCOMPARE(MaterialsRows(), 0);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));

            if (k.stop) {
                // The progress window says that a database is being converted, its title whole.
                QTRY_VERIFY_WITH_TIMEOUT(RunningInfo::Window() && RunningInfo::Window()->isVisible(), 30000);
                QCOMPARE(RunningInfo::Window()->windowTitle(), R::DBModul_Converting);
                QVERIFY(RunningInfo::Window()->width() >= RessourceStringUnit::TitleBarWidth(RunningInfo::Window()));
                App::Shot(QStringLiteral("access-conversion.png"));
                QTest::mouseClick(RunningInfo::Window()->CancelButton, Qt::LeftButton);
            } else {
                AccessTestSupport::WriteFile(t + QStringLiteral("RELEASE"), "");
            }
            QVERIFY(App::WaitForRuns());
            QVERIFY(!TDataModuleX::Current()->Converting(TDataModuleX::Current()->ADOConnection_MaterialsDB));
            const QStringList said = App::TakeMessages();
            QVERIFY2(said == (k.message.isEmpty() ? QStringList() : QStringList{k.message}),
                     qPrintable(said.join(QLatin1Char('|'))));
            if (k.rows >= 0) {
                QCOMPARE(MaterialsRows(), k.rows);
            } else {
                QVERIFY(MaterialsRows() > 10);
            }
            QCOMPARE(MaterialsGrid()->model()->data(MaterialsGrid()->model()->index(0, 0)).toString(), k.material);
            QCOMPARE(Sqlite3(folder + TDataModuleX::MaterialsFileName(),
                             QStringLiteral("select Material from Materials order by Material limit 1")),
                     k.material);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
        }
    }

    // A user's language database in Access form newer than the one in use (or the only one), with
    // Access tools that hang: the main window is up at once in English; the languages are filled
    // anew from the converted database, in the language of the settings; a failure is said once, a
    // stop keeps English. Where a Materials.mdb is converted too (here one without the materials
    // tables, which is refused), the language database follows it.
    void theLanguageDatabaseIsConvertedAfterTheStart()
    {
        struct Case {
            const char* what;
            const char* mdbTables;  // the stand-in mdb-tables; RELEASE and STARTED are files
            bool stop;              // the user stops the conversion in the progress window
            bool materialsToo;      // a Materials.mdb newer than the materials database as well
            QString message;        // said when it has ended (before the Access file's name)
            QStringList languages;  // the language box then
            QString error;          // the text of "Error" then
        } cases[] = {
            {"hangs, stopped", kHangs, true, false,
             QStringLiteral("Conversion stopped - the database as it was stays in use: "), {QStringLiteral("English")},
             QStringLiteral("Error")},
            {"fails", kFailsOnRelease, false, false,
             QStringLiteral("Error reading "), {QStringLiteral("English")}, QStringLiteral("Error")},
            {"converts", kConvertsOnRelease, false, false, {},
             {QStringLiteral("English"), QStringLiteral("Deutsch")}, QStringLiteral("Fehler (umgewandelt)")},
            {"converts after the materials", kConvertsOnRelease,
             false, true, {}, {QStringLiteral("English"), QStringLiteral("Deutsch")},
             QStringLiteral("Fehler (umgewandelt)")},
        };
        const SavedSearchPath search;
        for (const Case& k : cases) {
            QTemporaryDir tools;
            const QString t = tools.path() + QLatin1Char('/');
            UseHangingTools(
                tools, search.path, k.mdbTables,
                "CREATE TABLE `L_Languages`\n (\n\t`L_ID`\t\t\tINTEGER, \n\t`L_ColName`\t\t\tvarchar, \n"
                "\t`L_ShownName`\t\t\tvarchar\n);\n\n"
                "CREATE TABLE `LT_ResStringTransTrans`\n (\n\t`LT_ID`\t\t\tINTEGER, \n\t`LT_Name`\t\t\tvarchar, \n"
                "\t`LT_EN`\t\t\tvarchar, \n\t`LT_DE`\t\t\tvarchar\n);\n",
                {{QStringLiteral("L_Languages"), "{\"L_ID\":1,\"L_ColName\":\"LT_EN\",\"L_ShownName\":\"English\"}\n"
                                                 "{\"L_ID\":2,\"L_ColName\":\"LT_DE\",\"L_ShownName\":\"Deutsch\"}\n"},
                 {QStringLiteral("LT_ResStringTransTrans"),
                  "{\"LT_ID\":1,\"LT_Name\":\"General_Error\",\"LT_EN\":\"Error\",\"LT_DE\":\"Fehler (umgewandelt)\"}\n"}});

            QString folder, mdb;
            App app(1,
                    [&](const QString& database) {
                        folder = database + QLatin1Char('/');
                        // The shipped language database gives way to the user's Access file.
                        for (const QString& shipped : QDir(database).entryList({QStringLiteral("LanguageDB*")})) {
                            QFile::remove(folder + shipped);
                            mdb = QFileInfo(shipped).completeBaseName() + QStringLiteral(".mdb");
                            AccessTestSupport::WriteFile(folder + mdb, "an Access file");
                        }
                        if (!k.materialsToo) return;
                        AccessTestSupport::WriteFile(folder + QStringLiteral("Materials.mdb"), "an Access file");
                        QFile db(folder + TDataModuleX::MaterialsFileName());
                        if (db.open(QIODevice::ReadWrite))
                            db.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
                    },
                    false);
            TDataModuleX& databases = *TDataModuleX::Current();
            // Up, in English, while the tool still runs.
            QVERIFY2(app.main().isVisible(), k.what);
            QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(t + QStringLiteral("STARTED")), k.what, 30000);
            QVERIFY2(databases.Converting(databases.ADOConnection_LanguageDB), k.what);
            QCOMPARE(databases.Converting(databases.ADOConnection_MaterialsDB), k.materialsToo);
            auto* box = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
            QVERIFY(box);
            QCOMPARE(box->count(), 1);
            QCOMPARE(R::General_Error, QStringLiteral("Error"));
            QVERIFY(App::TakeMessages().isEmpty());

            if (k.stop) {
                QTRY_VERIFY_WITH_TIMEOUT(RunningInfo::Window() && RunningInfo::Window()->isVisible(), 30000);
                QTest::mouseClick(RunningInfo::Window()->CancelButton, Qt::LeftButton);
            } else {
                AccessTestSupport::WriteFile(t + QStringLiteral("RELEASE"), "");
            }
            QVERIFY(App::WaitForRuns());
            QVERIFY(!databases.Converting(databases.ADOConnection_LanguageDB));
            QVERIFY(!databases.Converting(databases.ADOConnection_MaterialsDB));
            // The materials conversion comes first; its Access file holds the language tables only.
            QStringList expected;
            if (k.materialsToo)
                expected << QStringLiteral("Error reading Materials.mdb\nTable Materials not available!\n"
                                           "Table Referencesdb not available!\nTable SingleCrystals not available!");
            if (!k.message.isEmpty()) expected << k.message + mdb;
            const QStringList said = App::TakeMessages();
            QVERIFY2(said == expected, qPrintable(said.join(QLatin1Char('|'))));
            QStringList listed;
            for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
            QCOMPARE(listed, k.languages);
            QCOMPARE(box->currentIndex(), k.languages.size() - 1);
            QCOMPARE(R::General_Error, k.error);
            if (k.languages.size() > 1 && !k.materialsToo) App::Shot(QStringLiteral("language-converted.png"));
            if (k.materialsToo)  // refused: the materials database is as it was
                QCOMPARE(Sqlite3(folder + TDataModuleX::MaterialsFileName(),
                                 QStringLiteral("select group_concat(name) from sqlite_master where name in "
                                                "('L_Languages', 'Materials')")),
                         QStringLiteral("Materials"));
        }
    }

    // A user's Materials.mdb that holds none of the materials tables (another Access file of that
    // name), converted with the real Access tools: refused with a message naming the missing
    // tables, at this start and at the next one after the file was touched again; the database
    // and its backup keep every byte, the materials window shows the database as it was, and no
    // temporary file is left.
    void anAccessFileWithoutTheMaterialsTablesNeverReplacesTheDatabase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-json")).isEmpty()) QSKIP("mdbtools not installed");
        QTemporaryDir program;
        const QString folder = program.path() + QStringLiteral("/Database/");
        const QString db = folder + TDataModuleX::MaterialsFileName();
        const QString backup = folder + QStringLiteral("Materials_Back.sqlite");
        const QString mdb = folder + QStringLiteral("Materials.mdb");
        const QString said = QStringLiteral("Error reading Materials.mdb\nTable Materials not available!\n"
                                            "Table Referencesdb not available!\nTable SingleCrystals not available!");
        QByteArray dbBefore, backupBefore;
        for (int start = 1; start <= 2; ++start) {
            shown.clear();
            App app(0,
                    [&](const QString&) {
                        if (start == 1) {
                            QVERIFY(QFile::copy(QStringLiteral(TENSORIA_TESTDATA "/access/jet3-sample.mdb"), mdb));
                            QVERIFY(QFile::copy(db, backup));
                            QVERIFY(Sql(backup, {QStringLiteral("DELETE FROM Materials WHERE ID IN "
                                                                "(SELECT ID FROM Materials LIMIT 1)")}));
                            QFile f(db);
                            QVERIFY(f.open(QIODevice::ReadWrite));
                            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                                  QFileDevice::FileModificationTime));
                            dbBefore = Sha(db);
                            backupBefore = Sha(backup);
                        } else {  // touched again
                            QFile f(mdb);
                            QVERIFY(f.open(QIODevice::ReadWrite));
                            QVERIFY(f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
                        }
                    },
                    false, program.path());
            if (QTest::currentTestFailed()) return;
            QVERIFY(App::WaitForRuns());
            QCOMPARE(App::TakeMessages(), QStringList{said});
            QCOMPARE(TDataModuleX::Current()->LastImportDetail,
                     QStringLiteral("tables missing: Materials, Referencesdb, SingleCrystals"));
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
            QTRY_VERIFY(MaterialsRows() > 10);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
            QVERIFY2(Sha(db) == dbBefore, "the database was changed");
            QVERIFY2(Sha(backup) == backupBefore, "the backup was changed");
            QCOMPARE(QDir(folder).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // A damaged language database with German chosen: the start says so as it says it of the
    // materials database, the program goes on in English, and the file keeps every byte.
    void aDamagedLanguageDatabaseIsReportedAndNeverWritten()
    {
        QString file;
        QByteArray damaged;
        App app(1, [&](const QString& database) {
            const QStringList found = QDir(database).entryList({QStringLiteral("LanguageDB*.sqlite")});
            QCOMPARE(found.size(), 1);
            file = database + QLatin1Char('/') + found[0];
            const auto [root, size] = RootPage(file, QStringLiteral("LT_ResStringTransTrans"));
            QVERIFY(root > 0 && size >= 512);
            QVERIFY(Damage(file, qint64(root - 1) * size, QByteArray(8, '\xff')));
            damaged = Sha(file);
        });
        if (QTest::currentTestFailed()) return;
        QVERIFY(Sqlite3(file, QStringLiteral("pragma quick_check")) != QStringLiteral("ok"));
        const QStringList atStart = App::TakeMessages();
        QCOMPARE(atStart.size(), 1);
        QVERIFY2(atStart[0].startsWith(R::General_ErrorReading), qPrintable(atStart[0]));
        QVERIFY2(atStart[0].contains(QFileInfo(file).fileName()), qPrintable(atStart[0]));
        QVERIFY2(atStart[0].contains(QStringLiteral("database disk image is malformed")), qPrintable(atStart[0]));
        auto* box = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
        QVERIFY(box);
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("English"));
        QCOMPARE(R::General_Error, QStringLiteral("Error"));
        // Choosing a language again reads nothing more of the file and writes nothing into it.
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("English")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(Sha(file) == damaged);
    }

    // A database without the references table: each window that shows references says so.
    void aMissingReferencesTableIsReported()
    {
        const struct {
            const char* button;
        } cases[] = {{"DBMechParamRadioButton"}, {"DBSingleCrystalConstRadioButton"}};
        for (const auto& k : cases) {
            shown.clear();
            App app(0, [](const QString& database) {
                QVERIFY(Sql(database + QLatin1Char('/') + TDataModuleX::MaterialsFileName(),
                            {QStringLiteral("DROP TABLE Referencesdb")}));
            });
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QVERIFY(app.Click(QLatin1String(k.button)));
            QCOMPARE(shown, QStringList{QStringLiteral("Table Referencesdb not available!")});
        }
    }

    // A damaged page anywhere in the file: the start and the materials window say so, an attempted
    // edit writes nothing and the file keeps every byte.
    void aDamagedDatabaseIsReportedAndNeverWritten()
    {
        const struct {
            const char* what;
            const char* table;  // whose first page is damaged
            qint64 offset;      // in that page
            QByteArray bytes;
        } cases[] = {
            {"the key counter's page header", "sqlite_sequence", 0, QByteArray(8, '\xff')},
            {"single crystals' page zeroed", "SingleCrystals", 0, QByteArray(4096, '\0')},
            {"a record's header of single crystals", "SingleCrystals", -1, QByteArray(1, '\x7f')},
        };
        for (const auto& k : cases) {
            shown.clear();
            QString file;
            QByteArray damaged;
            App app(0, [&](const QString& database) {
                file = database + QLatin1Char('/') + TDataModuleX::MaterialsFileName();
                const auto [root, size] = RootPage(file, QLatin1String(k.table));
                QVERIFY(root > 0 && size >= 512);
                qint64 at = qint64(root - 1) * size + k.offset;
                if (k.offset < 0) {  // the first byte of the first record's header: its length
                    QFile f(file);
                    QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(qint64(root - 1) * size + 8));
                    const QByteArray ptr = f.read(2);
                    const int cell = (uchar(ptr[0]) << 8) | uchar(ptr[1]);
                    QVERIFY(f.seek(qint64(root - 1) * size + cell));
                    const QByteArray head = f.read(3);  // payload length and row number, one byte each here
                    QVERIFY(uchar(head[0]) < 0x80 && uchar(head[1]) < 0x80);
                    at = qint64(root - 1) * size + cell + 2;
                }
                QVERIFY(Damage(file, at, k.bytes));
                damaged = Sha(file);
            });
            if (QTest::currentTestFailed()) return;
            QVERIFY2(Sqlite3(file, QStringLiteral("pragma quick_check")) != QStringLiteral("ok"), k.what);
            const QStringList atStart = App::TakeMessages();
            QCOMPARE(atStart.size(), 1);
            QVERIFY2(atStart[0].startsWith(R::Main_MainDB + QLatin1Char('\n')), qPrintable(atStart[0]));
            QVERIFY2(atStart[0].contains(QStringLiteral("database disk image is malformed")), qPrintable(atStart[0]));

            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith(R::Main_MainDB), qPrintable(shown[0]));
            // Whatever of an edit the window still offers: nothing reaches the file.
            app.Click(QStringLiteral("EditSpeedButton"));
            if (auto* name = app.Find<QLineEdit>(QStringLiteral("MaterialEdit")); name && name->isEnabled())
                name->setText(QStringLiteral("Changed"));
            app.Click(QStringLiteral("SaveBitBtn"));
            app.Click(QStringLiteral("AddBitBtn"));
            app.Click(QStringLiteral("EditSpeedButton"));
            QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
            QVERIFY2(Sha(file) == damaged, k.what);
        }
    }
};

QTEST_MAIN(DatabaseFaults)
#include "test_app_database_faults.moc"
