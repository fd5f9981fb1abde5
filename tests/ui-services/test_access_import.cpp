// Conversion of users' Access files: the real mdbtools on the sample files (Jet 3, and Jet 4 with a
// database password), and stand-in tools printing recorded output for the awkward texts, missing
// keys, failures and the time limit.

#include "AccessImport.h"
#include "access_test_support.h"
#include "db_test_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>

#include <sys/file.h>

namespace {

using namespace AccessTestSupport;

// The build has to define TENSORIA_TESTDATA as a string literal, since it is joined to the rest of
// the path at compile time.
const QString Samples = QStringLiteral(TENSORIA_TESTDATA "/access/");

// Looks for mdb-json on the PATH and takes it as the sign that the whole set is installed; the
// tests of the real tools skip themselves without it.
bool HaveMdbTools() { return !QStandardPaths::findExecutable(QStringLiteral("mdb-json")).isEmpty(); }

// The schema of the references and single-crystal tables, which a materials database must hold
// besides its materials.
const QByteArray kReferencesAndCrystals = "\nCREATE TABLE `Referencesdb`\n (\n\t`ID`\t\t\tINTEGER, \n"
                                          "\t`Title`\t\t\tvarchar\n);\n\n"
                                          "CREATE TABLE `SingleCrystals`\n (\n\t`ID`\t\t\tINTEGER\n);\n";
// A materials table of one column, and the other two.
const QByteArray kMaterialsSchema =
    "CREATE TABLE `Materials`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Material`\t\t\tvarchar\n);\n" + kReferencesAndCrystals;

// The rows of the three tables: `materials` for the materials, none for the others.
std::map<QString, QByteArray> MaterialsRows(const QByteArray& materials)
{
    // An empty value still puts the table in the printed list and gives it an empty rows file, so
    // the table is converted with no rows instead of failing for want of a file.
    return {{QStringLiteral("Materials"), materials},
            {QStringLiteral("Referencesdb"), {}},
            {QStringLiteral("SingleCrystals"), {}}};
}

// Marks a file as last changed a day ago (older than an Access file put beside it now).
void MakeOld(const QString& file)
{
    // The file time can be set only through an open file, and ReadWrite keeps the content where
    // WriteOnly alone would truncate it. A failed ASSERT leaves this helper, not the test that
    // called it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
}

// Runs a query and copies its whole result, one list per record with the values in the order of
// the select. A query without records gives an empty list, so tests check the size before they
// index.
QList<QVariantList> Rows(TDataModuleX& dm, TDBConnection& c, const QString& sql)
{
    TDBQuery q(&c);
    q.SQL = sql;
    q.Open();
    QList<QVariantList> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < q.FieldCount(); ++i) r << q.Field(i);
        out << r;
    }
    (void)dm;
    return out;
}

// Adds a second temporary folder for the tool scripts, apart from the database folder, so that
// scripts and recorded rows do not turn up when a test lists the database folder. The tool folder
// and the time limit are set on the module, so a test that makes a new module has to set them
// again.
class AccessImportTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // The base version comes first because it creates the module whose time limit is set
        // below.
        DatabaseFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(tools.path()));
        module->MdbToolsTimeoutMs = 20000;
    }
    // Sets the folder only; the scripts in it come from WriteStandInTools, which may run before or
    // after this but before the conversion.
    void UseStandIns() { module->MdbToolsDir = tools.path(); }
    QTemporaryDir tools;
};

// Calls the conversion directly instead of through ConnectToDB, with default tools and without
// handing over a password. It works on a copy of the sample, whose hash is compared afterwards.
TEST_F(AccessImportTest, RealToolsConvertTheJet4FileWithPassword)
{
    if (!HaveMdbTools()) GTEST_SKIP() << "mdbtools not installed";
    const QString mdb = Path(QStringLiteral("Jet4.mdb"));
    ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet4-password.mdb"), mdb));
    const QByteArray before = Hash(mdb);
    const QString target = Path(QStringLiteral("Jet4.sqlite"));
    const AccessImport::Result r = AccessImport::ImportAccessFile(mdb, target, AccessImport::Tools{});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    TDBConnection c(QStringLiteral("jet4"));
    ASSERT_TRUE(Open(c, target));
    // The list functions put a comma before, between and after the names, so one table gives
    // ",Table1," and two fields give ",ID,Data,".
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",Table1,"));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Table1")), QStringLiteral(",ID,Data,"));
    const auto rows = Rows(*module, c, QStringLiteral("select * from Table1 order by ID"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QVariantList{1, QStringLiteral("One")}));
    EXPECT_EQ(rows[2], (QVariantList{3, QStringLiteral("Three")}));
    EXPECT_EQ(Hash(mdb), before);  // the Access file is only read
    // Nothing stood at the target before, so there was no old database to set aside as a backup.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Jet4_Back.sqlite"))));
}

TEST_F(AccessImportTest, RealToolsKeepAccessColumnOrderAndTypes)
{
    if (!HaveMdbTools()) GTEST_SKIP() << "mdbtools not installed";
    const QString target = Path(QStringLiteral("Jet3.sqlite"));
    const AccessImport::Result r =
        AccessImport::ImportAccessFile(Samples + QStringLiteral("jet3-sample.mdb"), target, AccessImport::Tools{});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    TDBConnection c(QStringLiteral("jet3"));
    ASSERT_TRUE(Open(c, target));
    // Table3 is in this list although it has no rows, as the last check shows: an empty table is
    // created too.
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",Table1,Table2,Table3,Table4,"));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Table1")), QStringLiteral(",A,B,C,D,E,F,G,H,I,"));
    EXPECT_TRUE(
        module->GetDBFieldsToTable(c, QStringLiteral("Table2")).startsWith(QStringLiteral(",column1,column2,")));
    // The indexes below follow this select and not the table: A is 0, C is 1, E is 2, F is 3 and G
    // is 4. SQLite has no lcase of its own, so the query also shows that Access SQL works on a
    // converted database.
    const auto rows = Rows(*module, c, QStringLiteral("select A, C, E, F, G from Table1 where lcase(A) = 'abcdefg'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toInt(), 2);
    EXPECT_EQ(rows[0][2].toLongLong(), 333333333);
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 444.555);
    // A date arrives as text, the year first and with its time, even when that is midnight.
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("1974-09-21 00:00:00"));
    EXPECT_TRUE(Rows(*module, c, QStringLiteral("select * from Table3")).isEmpty());
}

TEST_F(AccessImportTest, RecordedTextsKeysAndNullsArriveUnchanged)
{
    UseStandIns();
    // The doubled backtick in the schema stands for one backtick in the column's name, which the
    // JSON key spells singly. The second Materials row leaves out three keys on purpose. Its
    // non-ASCII letters are UTF-8 bytes written as hex escapes; such an escape runs on over
    // following hex digits, so a letter from a to f must not come directly after one.
    WriteStandInTools(tools.path(),
                      "CREATE TABLE `Materials`\n (\n\t`ID`\t\t\tINTEGER, \n\t`Material`\t\t\tvarchar, \n"
                      "\t`remarks`\t\t\tvarchar, \n\t`E_Modulus`\t\t\tREAL, \n\t`selection`\t\t\tBOOL\n);\n\n"
                      "CREATE TABLE `Other table`\n (\n\t`we``ird`\t\t\tvarchar\n);\n" + kReferencesAndCrystals,
                      {{QStringLiteral("Referencesdb"), {}},
                       {QStringLiteral("SingleCrystals"), {}},
                       {QStringLiteral("Materials"),
                        "{\"ID\":3,\"Material\":\"O'Brien \\\"steel\\\"\",\"remarks\":\"line 1\\r\\nline 2\","
                        "\"E_Modulus\":210.5,\"selection\":true}\n"
                        "{\"ID\":5,\"Material\":\"\xc2\xb5m film \xc3\xa4 m\xc2\xb2\"}\n"},
                       {QStringLiteral("Other table"), "{\"we`ird\":\"x\"}\n"}});
    // The scripts print their recorded output without reading this file; it is there so that
    // ConnectToDB finds an Access file to convert.
    ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet3-sample.mdb"), Path(QStringLiteral("Materials.mdb"))));
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c)) << module->LastImportDetail.toStdString();
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",Materials,Other table,Referencesdb,SingleCrystals,"));
    const auto rows = Rows(*module, c, QStringLiteral("select * from Materials order by ID"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("O'Brien \"steel\""));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 210.5);
    // The JSON value true is stored as the number 1.
    EXPECT_EQ(rows[0][4].toInt(), 1);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("µm film ä m²"));
    EXPECT_TRUE(rows[1][2].isNull());  // a missing key is NULL
    EXPECT_TRUE(rows[1][3].isNull());
    // The materials tables' first column is the key: a new row counts on, text ignores case.
    int n = 0;
    TDBQuery q(&c);
    module->ExecuteSQL(q, QStringLiteral("insert into Materials (material, selection) values ('undefined', true)"), n);
    // The converted rows have the IDs 3 and 5 and the insert gives none, so the new row gets 5 + 1
    // = 6. It is stored as 'undefined' and found as 'UNDEFINED'.
    EXPECT_EQ(Rows(*module, c, QStringLiteral("select ID from Materials where material = 'UNDEFINED'"))[0][0].toInt(),
              6);
    EXPECT_EQ(Rows(*module, c, QStringLiteral("select * from \"Other table\"")).size(), 1);
}

TEST_F(AccessImportTest, NewerAccessFileReplacesTheDatabaseAndKeepsTheOldOne)
{
    UseStandIns();
    WriteStandInTools(tools.path(), kMaterialsSchema,
                      {{QStringLiteral("Materials"), "{\"ID\":1,\"Material\":\"Fresh\"}\n"},
                       {QStringLiteral("Referencesdb"), {}},
                       {QStringLiteral("SingleCrystals"), {}}});
    // The table Old occurs nowhere in the recorded schema, so it tells the old database from the
    // converted one.
    MakeDatabase(QStringLiteral("Materials.sqlite"), QStringLiteral("CREATE TABLE Old (x)"));
    const QString mdb = Path(QStringLiteral("Materials.mdb"));
    ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet3-sample.mdb"), mdb));
    // Without this the two files would be almost equally old, and whether the Access file counts
    // as newer would depend on the clock.
    MakeOld(Path(QStringLiteral("Materials.sqlite")));
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",Materials,Referencesdb,SingleCrystals,"))
        << module->LastImportDetail.toStdString();
    TDBConnection back(QStringLiteral("back"));
    ASSERT_TRUE(Open(back, Path(QStringLiteral("Materials_Back.sqlite"))));
    EXPECT_EQ(module->GetDBTableList(back), QStringLiteral(",Old,"));
    // The database is newer now: the next run does not convert again.
    WriteStandInTools(tools.path(), kMaterialsSchema,
                      {{QStringLiteral("Materials"), "{\"ID\":1,\"Material\":\"Again\"}\n"},
                       {QStringLiteral("Referencesdb"), {}},
                       {QStringLiteral("SingleCrystals"), {}}});
    // A second module plays the next start of the program and needs its own tool folder. The
    // scripts would now deliver "Again", so reading "Fresh" proves that no conversion took place.
    TDataModuleX run2;
    run2.MdbToolsDir = tools.path();
    ASSERT_TRUE(run2.ConnectToDB(run2.ADOConnection_MaterialsDB));
    EXPECT_EQ(Rows(run2, run2.ADOConnection_MaterialsDB, QStringLiteral("select Material from Materials")),
              QList<QVariantList>{{QStringLiteral("Fresh")}});
}

// An Access file without the tables the program needs never replaces the database, and a
// database without them never replaces the backup: the conversion is refused with the tables it
// lacks (the database and its backup keep every byte), or the converted database takes the place
// of the unusable one while the backup stays.
TEST_F(AccessImportTest, TheDatabaseAndItsBackupAreOnlyReplacedByUsableOnes)
{
    UseStandIns();
    const QString db = Path(QStringLiteral("Materials.sqlite")), backup = Path(QStringLiteral("Materials_Back.sqlite"));
    const QByteArray otherTables = "CREATE TABLE `Table1`\n (\n\t`A`\t\t\tvarchar\n);\n";
    // Kept is missing from the recorded schema, so a table list without it can come only from the
    // converted database and not from the old one left in place.
    const QString usable = QStringLiteral("CREATE TABLE Materials (ID); CREATE TABLE Referencesdb (ID); "
                                          "CREATE TABLE SingleCrystals (ID); CREATE TABLE Kept (x)");
    const QString unusable = QStringLiteral("CREATE TABLE Table1 (A); CREATE TABLE Kept (x)");
    // In the second case the schema is cut off before SingleCrystals. In the third the tools list
    // "materials" while "Materials" is needed, which counts as missing because case matters here;
    // it has no backup, so backupKept means there that none appears. The fourth and fifth differ
    // only in the backup: where a usable one exists it stays and the unusable database is dropped,
    // and where there is none the old database becomes the backup.
    const struct {
        const char* what;
        QByteArray schema;
        QStringList tables;
        QString database, backup;  // SQL of the database and the backup before (empty: no file)
        QStringList missing;       // the tables the message names; empty: converted
        bool backupKept;           // the backup keeps every byte (else: the old database is in it)
    } cases[] = {
        {"none of the three tables", otherTables, {QStringLiteral("Table1")}, usable, usable,
         {QStringLiteral("Materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")}, true},
        {"the single crystals missing", kMaterialsSchema.left(kMaterialsSchema.indexOf("CREATE TABLE `SingleCrystals`")),
         {QStringLiteral("Materials"), QStringLiteral("Referencesdb")}, usable, usable,
         {QStringLiteral("SingleCrystals")}, true},
        {"a table of another case", kMaterialsSchema,
         {QStringLiteral("materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")}, usable, {},
         {QStringLiteral("Materials")}, true},
        {"an unusable database, a backup", kMaterialsSchema,
         {QStringLiteral("Materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")}, unusable,
         usable, {}, true},
        {"an unusable database, no backup", kMaterialsSchema,
         {QStringLiteral("Materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")}, unusable, {},
         {}, false},
        {"a usable database, a backup", kMaterialsSchema,
         {QStringLiteral("Materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")}, usable,
         unusable, {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one folder, so hidden files go too: a database or backup left by one
        // case would change the starting point of the next.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(Path(f));
        // The assignment destroys the previous module, so the new one has to be made current at
        // once and given its tool folder again.
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        UseStandIns();
        std::map<QString, QByteArray> rows;
        for (const QString& t : k.tables) rows[t] = {};
        // Row files of earlier cases stay in the tool folder but do no harm, because the table
        // list is rewritten and only listed names are asked for.
        WriteStandInTools(tools.path(), k.schema, rows);
        MakeDatabase(QStringLiteral("Materials.sqlite"), k.database);
        if (!k.backup.isEmpty()) MakeDatabase(QStringLiteral("Materials_Back.sqlite"), k.backup);
        // The database has to be older than the Access file copied next, or no conversion would
        // start.
        MakeOld(db);
        ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet3-sample.mdb"), Path(QStringLiteral("Materials.mdb"))));
        // Taken after the setup and before the connection. Without a backup the second hash is
        // empty.
        const QByteArray dbBefore = Hash(db), backupBefore = Hash(backup);
        QStringList shown;
        module->ShowError = [&](const QString& text, const QString&) { shown << text; };

        auto& c = module->ADOConnection_MaterialsDB;
        // Connecting succeeds in both outcomes: after a refusal the old database is opened,
        // otherwise the converted one.
        ASSERT_TRUE(module->ConnectToDB(c));
        const QString tables = module->GetDBTableList(c);
        // Closed before the files are hashed, so that no open connection stands between the checks
        // and what is on disk.
        c.Close();
        if (!k.missing.isEmpty()) {
            // One message names all missing tables, a line for each in the order of k.missing. The
            // second case expects "Error reading Materials.mdb", a line break and "Table
            // SingleCrystals not available!".
            QString said = QStringLiteral("Error reading Materials.mdb");
            for (const QString& t : k.missing) said += QStringLiteral("\nTable %1 not available!").arg(t);
            EXPECT_EQ(shown, QStringList{said});
            EXPECT_EQ(Hash(db), dbBefore);
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(tables, QStringLiteral(",Materials,Referencesdb,SingleCrystals,"));
        }
        if (k.backupKept) {
            EXPECT_EQ(Hash(backup), backupBefore);
        } else {
            // Equal hashes mean that the old database became the backup byte for byte, replacing
            // an earlier backup if there was one.
            EXPECT_EQ(Hash(backup), dbBefore);
        }
        // No temporary file may remain after a refusal or a success. Their names begin with a dot,
        // so the listing needs QDir::Hidden to see them.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A conversion killed before its end leaves its temporary file (".~<name>.<8 hex digits>.tmp",
// no longer locked); the next conversion removes those, and only those: one a running conversion
// holds locked stays, as do files of other names and other databases.
TEST_F(AccessImportTest, TheNextConversionRemovesTheFilesOfKilledOnes)
{
    UseStandIns();
    WriteStandInTools(tools.path(), kMaterialsSchema,
                      {{QStringLiteral("Materials"), {}}, {QStringLiteral("Referencesdb"), {}},
                       {QStringLiteral("SingleCrystals"), {}}});
    // Both names fit the pattern, with eight lower-case hex digits, and nobody holds a lock on
    // them.
    const QStringList left{QStringLiteral(".~Materials.0badf00d.tmp"), QStringLiteral(".~Materials.00000000.tmp")};
    const QString running = QStringLiteral(".~Materials.12345678.tmp");
    // Near misses, each off in one point: upper-case digits, seven digits instead of eight, the
    // names of two other databases, no leading ".~", and a longer ending.
    const QStringList others{QStringLiteral(".~Materials.0BADF00D.tmp"), QStringLiteral(".~Materials.0badf00.tmp"),
                             QStringLiteral(".~Materials_Back.0badf00d.tmp"), QStringLiteral(".~LanguageDB.0badf00d.tmp"),
                             QStringLiteral("Materials.0badf00d.tmp"), QStringLiteral(".~Materials.0badf00d.tmpx")};
    for (const QString& n : left + others + QStringList{running}) WriteFile(Path(n), "partial");
    QDir().mkpath(Path(QStringLiteral(".~Materials.f00df00d.tmp")));  // a folder of the pattern stays
    QFile held(Path(running));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // A flock lock belongs to the opened file and not to the process, so the conversion meets it
    // even though it runs in this same process. The variable held must stay open until after
    // ConnectToDB, as closing it drops the lock. LOCK_NB makes a failure show at once instead of
    // waiting.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet3-sample.mdb"), Path(QStringLiteral("Materials.mdb"))));

    ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB)) << module->LastImportDetail.toStdString();
    EXPECT_EQ(module->GetDBTableList(module->ADOConnection_MaterialsDB),
              QStringLiteral(",Materials,Referencesdb,SingleCrystals,"));
    QStringList expected = others + QStringList{running, QStringLiteral(".~Materials.f00df00d.tmp")};
    expected.sort();
    // The trailing star also catches the ".tmpx" file, and AllEntries the folder. The two unlocked
    // files must be gone, and so must the temporary file of the conversion that has just run. Both
    // lists are sorted because they are put together in different orders.
    QStringList got = QDir(dir.path()).entryList({QStringLiteral("*.tmp*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    got.sort();
    EXPECT_EQ(got, expected);
}

TEST_F(AccessImportTest, FailedConversionReportsAndChangesNoFile)
{
    const QString mdb = Path(QStringLiteral("Materials.mdb"));
    const QString db = Path(QStringLiteral("Materials.sqlite"));
    // Each prepare function runs after the sample and the old database are in place, so it can
    // overwrite them or the tools to bring about its failure.
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"tool missing", [&] { module->MdbToolsDir = Path(QStringLiteral("no-tools-here")); }},
        {"damaged file",
         [&] {
             // The file is damaged only where the tools are installed; elsewhere the sample stays
             // as it is, and the same failure is expected either way.
             if (!HaveMdbTools()) return;
             WriteFile(mdb, QByteArray("this is no Access file").repeated(100));
         }},
        {"time-out",
         [&] {
             UseStandIns();
             // Only mdb-json sleeps, for 30 seconds against a limit of 300 ms; the other two
             // scripts answer at once.
             WriteStandInTools(tools.path(), kMaterialsSchema, MaterialsRows("{\"ID\":1}\n"), 30);
             module->MdbToolsTimeoutMs = 300;
         }},
        {"endless output",  // stopped at its limit, long before its time limit
         [&] {
             UseStandIns();
             WriteStandInTools(tools.path(), kMaterialsSchema, MaterialsRows("{\"ID\":1}\n"));
             // Has to follow WriteStandInTools, which writes an mdb-json of its own. With exec the
             // shell turns into yes, so stopping the tool's process stops the output itself and
             // leaves no child printing.
             WriteFile(QDir(tools.path()).filePath(QStringLiteral("mdb-json")), "#!/bin/sh\nexec yes '{\"ID\":1}'\n",
                       true);
         }},
        {"unreadable rows",
         [&] {
             UseStandIns();
             // The first row is good and the second is not: one unreadable row is enough to refuse
             // the conversion.
             WriteStandInTools(tools.path(), kMaterialsSchema, MaterialsRows("{\"ID\":1}\n{\"ID\": broken\n"));
         }},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The new module starts with its own defaults, so neither the tool folder of the case
        // before nor the time limit from SetUp carries over.
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        QFile::remove(mdb);
        ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("jet3-sample.mdb"), mdb));
        MakeDatabase(QStringLiteral("Materials.sqlite"), QStringLiteral("CREATE TABLE Kept (x)"));
        {
            // The inner block closes the file before it is hashed and opened as a database.
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        }
        k.prepare();
        // Has to come after prepare, which may replace the Access file; taken earlier, the hash
        // would differ for that reason alone.
        const QByteArray mdbBefore = Hash(mdb), dbBefore = Hash(db);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QStringList shown;
        module->ShowError = [&](const QString& text, const QString& caption) {
            shown << caption + QLatin1Char('|') + text;
        };
        // The old database still opens; the failure is reported once.
        ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
        // Kept is the old database's only table, so this shows which file was opened.
        EXPECT_EQ(module->GetDBTableList(module->ADOConnection_MaterialsDB), QStringLiteral(",Kept,"));
        // Exactly one message, with the same text for every cause; the cause itself is left to
        // LastImportDetail.
        EXPECT_EQ(shown, QStringList{QStringLiteral("Error|Error reading Materials.mdb")});
        // The message does not tell a stop for too much output from a time-out, so the detail text
        // is checked to make sure that the output limit was what ended it.
        if (std::string(k.what) == "endless output") {
            EXPECT_TRUE(module->LastImportDetail.contains(QStringLiteral("printed more than")))
                << module->LastImportDetail.toStdString();
        }
        module->ADOConnection_MaterialsDB.Close();
        EXPECT_EQ(Hash(mdb), mdbBefore);
        EXPECT_EQ(Hash(db), dbBefore);
        // An unchanged list means that the failure left behind neither a backup nor a temporary
        // file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
}

// What the tools print, converted into an open database: the listed tables with their rows, or on
// any failure none of them, while what the database held before stays.
TEST(AccessIntoDatabase, ConvertsEveryListedTableOrRollsAllOfThemBack)
{
    const QByteArray schema = "CREATE TABLE `T1`\n (\n\t`a`\t\t\tINTEGER, \n\t`b`\t\t\tvarchar\n);\n\n"
                              "CREATE TABLE `T2`\n (\n\t`c`\t\t\tREAL\n);\n";
    // T1 gets the same two rows in every case where it is read; only the listed tables, the schema
    // and T2's rows vary. The error is a fragment that the message must contain. When T1 is listed
    // twice, creating it again fails after both tables were made, so there is finished work to
    // undo.
    const struct {
        const char* what;
        QByteArray tables, schema, rowsT2;
        const char* error;  // empty: converted
    } cases[] = {
        {"both tables", "T1\nT2\n", schema, "{\"c\":2.5}\n{\"c\":null}\n", ""},
        {"no tables listed", " \n\n", schema, "", "no tables"},
        {"second table's rows unreadable", "T1\nT2\n", schema, "{\"c\":2.5}\n{\"c\": broken\n",
         "unreadable row in T2"},
        {"second table without columns", "T1\nT2\n", schema.left(schema.indexOf("CREATE TABLE `T2`")), "",
         "no columns in T2"},
        {"a table listed twice", "T1\nT2\nT1\n", schema, "{\"c\":1}\n", "already exists"},
        // The tools know no "--" and would take it for an option: no tool may see it.
        {"a table named like an option", "T1\n-h\n", schema, "", "table name begins with '-': -h"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString name = QStringLiteral("access_into_database");
        {
            // The connection and its queries live in this inner block because Qt wants no object
            // to use a connection any more when removeDatabase is called. The database is in
            // memory, so each case starts empty.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Kept (x)"));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO Kept VALUES (7)"));
            // Takes the place of running programs: it reports success each time, so a failure can
            // come only from what was printed. The table name is the last argument, which decides
            // whose rows are returned. T1's second row has no "b".
            const AccessImport::ToolRunner tools = [&](const QString& tool, const QStringList& args, QByteArray& out,
                                                       QString&) {
                // EXPECT and not ASSERT, because ASSERT returns without a value and this function
                // has to return a bool.
                EXPECT_FALSE(args.contains(QStringLiteral("-h"))) << tool.toStdString();
                if (tool == QStringLiteral("mdb-tables")) out = k.tables;
                else if (tool == QStringLiteral("mdb-schema")) out = k.schema;
                else out = args.last() == QStringLiteral("T1") ? "{\"a\":1,\"b\":\"x\"}\n{\"a\":2}\n" : k.rowsT2;
                return true;
            };
            QStringList tables;
            AccessImport::Result r = AccessImport::ListTables(QStringLiteral("in.mdb"), tools, tables);
            // Runs only if the listing succeeded, so r holds the first failure of the two steps.
            if (r.ok) r = AccessImport::ConvertInto(db, QStringLiteral("in.mdb"), tables, tools);
            QStringList present = db.tables();
            // SQLite creates this table itself for AUTOINCREMENT keys; it is not one of the
            // converted tables.
            present.removeAll(QStringLiteral("sqlite_sequence"));
            present.sort();
            const auto count = [&](const QString& table) {
                QSqlQuery q(db);
                // A failed query gives -1 and not 0, so a missing table cannot pass for an empty
                // one.
                return q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next() ? q.value(0).toInt() : -1;
            };
            // Holds for both outcomes: the row that was there before the conversion survives a
            // success as well as a rollback.
            EXPECT_EQ(count(QStringLiteral("Kept")), 1);
            if (*k.error == 0) {
                EXPECT_TRUE(r.ok) << r.error.toStdString();
                EXPECT_EQ(present, (QStringList{QStringLiteral("Kept"), QStringLiteral("T1"), QStringLiteral("T2")}));
                EXPECT_EQ(count(QStringLiteral("T1")), 2);
                // The row whose only value is null counts as a row too.
                EXPECT_EQ(count(QStringLiteral("T2")), 2);
            } else {
                EXPECT_FALSE(r.ok);
                EXPECT_TRUE(r.error.contains(QLatin1String(k.error))) << r.error.toStdString();
                // T1 must be absent even where its own rows were fine and T2 caused the failure,
                // since the listed tables stand or fall together.
                EXPECT_EQ(present, QStringList{QStringLiteral("Kept")});
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

TEST(AccessSchema, ColumnsInOrderWithQuotedNames)
{
    // The comment line and table A come first, so the parser has to pass over both to reach the
    // table asked for.
    const QString schema =
        QStringLiteral("-- comment\nCREATE TABLE `A`\n (\n\t`x`\t\t\tvarchar\n);\n\n"
                       "CREATE TABLE `B b`\n (\n\t`first`\t\t\tINTEGER, \n\t`se``cond`\t\t\tREAL, \n\t`third "
                       "col`\t\t\tDateTime\n);\n");
    const auto cols = AccessImport::ParseSchema(schema, QStringLiteral("B b"));
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].name, QStringLiteral("first"));
    // The doubled backtick within the quotes is read as one character of the name and not as its
    // end.
    EXPECT_EQ(cols[1].name, QStringLiteral("se`cond"));
    EXPECT_EQ(cols[1].type, QStringLiteral("REAL"));
    EXPECT_EQ(cols[2].name, QStringLiteral("third col"));
    // A table that the schema does not contain gives an empty list.
    EXPECT_TRUE(AccessImport::ParseSchema(schema, QStringLiteral("C")).isEmpty());
}

}  // namespace
