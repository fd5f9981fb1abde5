// The database module on SQLite: connecting with its failure mark, the language file choice,
// table and column lists, commands, record deletion and the maintenance routines.

#include "db_test_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

using DatabaseModule = DatabaseFolderTest;

// ReadWrite opens the file without truncating it, so the database inside stays as it was while the
// open handle lets setFileTime change its time. A failed ASSERT in here leaves only this helper;
// the calling test runs on with the failure recorded.
void SetModified(const QString& file, const QDateTime& t)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

TEST_F(DatabaseModule, MissingFileMarksTheConnectionAndCreatesNothing)
{
    EXPECT_EQ(TDataModuleX::GetDBMSAccessProvider(), QStringLiteral("QSQLITE"));
    EXPECT_FALSE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
    EXPECT_EQ(module->ADOConnection_MaterialsDB.Tag, -999);
    // SQLite by default creates a missing file on open, so a plain open would leave an empty
    // Materials.sqlite behind and later look like a success.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Materials.sqlite"))));
    // Marked: a file that appears later is not tried in this run.
    MakeDatabase(QStringLiteral("Materials.sqlite"), QStringLiteral("CREATE TABLE A (x)"));
    EXPECT_FALSE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
    EXPECT_EQ(module->GetDBTableList(module->ADOConnection_MaterialsDB), QString());
    // A new module (a new run) connects.
    TDataModuleX fresh;
    EXPECT_TRUE(fresh.ConnectToDB(fresh.ADOConnection_MaterialsDB));
    EXPECT_EQ(fresh.ADOConnection_MaterialsDB.Tag, 0);
}

TEST_F(DatabaseModule, FileThatIsNoDatabaseIsMarkedAndLeftUntouched)
{
    // The SQLite header (with its NUL) and garbage after it: the length counts the literal's bytes.
    static constexpr char header[] = "SQLite format 3\0 but then garbage follows here";
    // The first content fails at the start of the file, the second has the right 16 bytes there
    // and is wrong only after them. Its size is passed because a construction from the bare
    // pointer would stop at the NUL; minus 1 drops the literal's own terminator, leaving 46 bytes.
    for (const QByteArray& content : {QByteArray("Standard Jet DB - not SQLite at all"),
                                      QByteArray(header, sizeof header - 1)}) {
        // Each content needs its own module: the first failure sets Tag to -999, and a marked
        // connection would return false without looking at the second file.
        TDataModuleX dm;
        const QString file = Path(QStringLiteral("Materials.sqlite"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.repeated(200));
        // Closing flushes the buffered bytes. Without it the hash below could be taken of a partly
        // written file.
        f.close();
        const QByteArray before = Hash(file);
        EXPECT_FALSE(dm.ConnectToDB(dm.ADOConnection_MaterialsDB));
        EXPECT_EQ(dm.ADOConnection_MaterialsDB.Tag, -999);
        EXPECT_EQ(Hash(file), before);
        // A journal beside the file would mean that SQLite had begun to write to it.
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    }
}

TEST_F(DatabaseModule, LockedDatabaseFailsAtOnceWithItsNameAndIsTriedAgainLater)
{
    MakeDatabase(QStringLiteral("Materials.sqlite"), QStringLiteral("CREATE TABLE A (x)"));
    // Another program holds the database in an exclusive transaction.
    const QString file = Path(QStringLiteral("Materials.sqlite"));
    {
        // SQLite's locks also work between two connections of one process, so a second connection
        // under its own name can play the other program.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_program"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(lock.exec(QStringLiteral("INSERT INTO A VALUES (1)")));

        // The lock is released further down on this same thread, so any waiting time would just be
        // spent in full before the same failure.
        module->BusyTimeoutMs = 0;
        EXPECT_FALSE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
        EXPECT_TRUE(module->LastError.contains(file)) << module->LastError.toStdString();
        // A lock passes, unlike a missing file or one that is no database. The connection
        // therefore stays unmarked, which is what lets the last call of this test succeed with the
        // same module.
        EXPECT_NE(module->ADOConnection_MaterialsDB.Tag, -999);

        ASSERT_TRUE(lock.exec(QStringLiteral("COMMIT")));
        // The query is replaced by an empty one so that it no longer holds the connection when
        // that is closed and removed.
        lock = QSqlQuery();
        other.close();
    }
    // This has to come after the block: removeDatabase expects that no QSqlDatabase or query
    // object uses the connection any more, and both end with the scope.
    QSqlDatabase::removeDatabase(QStringLiteral("other_program"));
    // Released: the next connection succeeds in the same run.
    EXPECT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
}

TEST_F(DatabaseModule, LanguageFileIsTheVersionedOneElseTheNewestByModificationTime)
{
    // Versioned file present: it is taken although another one is newer.
    MakeDatabase(QStringLiteral("LanguageDB_5002.sqlite"), QStringLiteral("CREATE TABLE V5002 (x)"));
    MakeDatabase(QStringLiteral("LanguageDB.sqlite"), QStringLiteral("CREATE TABLE Plain (x)"));
    const QDateTime now = QDateTime::currentDateTime();
    // Thirty days back makes LanguageDB.sqlite clearly the newer file, so the result can only come
    // from the preference for the versioned name.
    SetModified(Path(QStringLiteral("LanguageDB_5002.sqlite")), now.addDays(-30));
    ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_LanguageDB));
    EXPECT_EQ(module->LanguageDBWithVersNum, QStringLiteral("LanguageDB_5002.sqlite"));
    // Names stand between commas, with one at each end, so a search for ",V5002," cannot hit a
    // part of a longer name.
    EXPECT_EQ(module->GetDBTableList(module->ADOConnection_LanguageDB), QStringLiteral(",V5002,"));

    // Without it the newest file wins, whatever the order of the names.
    QFile::remove(Path(QStringLiteral("LanguageDB_5002.sqlite")));
    MakeDatabase(QStringLiteral("LanguageDB_9999.sqlite"), QStringLiteral("CREATE TABLE Old9999 (x)"));
    // Times are set after the files are made, since making a file stamps it with the current time.
    // The plain file is now one day old and the 9999 one two days, so the lower name wins by age.
    SetModified(Path(QStringLiteral("LanguageDB_9999.sqlite")), now.addDays(-2));
    SetModified(Path(QStringLiteral("LanguageDB.sqlite")), now.addDays(-1));
    // This file is made last and keeps its fresh time, which makes it newer than both others. The
    // test still expects LanguageDB.sqlite from the day before, so the _Back file takes no part in
    // the choice.
    MakeDatabase(QStringLiteral("LanguageDB_Back.sqlite"), QStringLiteral("CREATE TABLE Backup (x)"));
    // The first module is already connected to the versioned file, so the new choice is made by a
    // new one.
    TDataModuleX run2;
    ASSERT_TRUE(run2.ConnectToDB(run2.ADOConnection_LanguageDB));
    EXPECT_EQ(run2.LanguageDBWithVersNum, QStringLiteral("LanguageDB.sqlite"));
    EXPECT_EQ(run2.GetDBTableList(run2.ADOConnection_LanguageDB), QStringLiteral(",Plain,"));

    // No file at all: "undefined", marked.
    QFile::remove(Path(QStringLiteral("LanguageDB.sqlite")));
    QFile::remove(Path(QStringLiteral("LanguageDB_9999.sqlite")));
    // LanguageDB_Back.sqlite still lies in the folder here. The result "undefined" thus also shows
    // that it is not used as a last resort.
    TDataModuleX run3;
    EXPECT_FALSE(run3.ConnectToDB(run3.ADOConnection_LanguageDB));
    EXPECT_EQ(run3.LanguageDBWithVersNum, QStringLiteral("undefined"));
    EXPECT_EQ(run3.ADOConnection_LanguageDB.Tag, -999);
}

TEST_F(DatabaseModule, TableAndColumnListsAreSortedWithoutSystemTables)
{
    // AUTOINCREMENT makes SQLite add its own table sqlite_sequence, which gives the lists a system
    // table to leave out. The tables are created in an order that differs from the sorted one.
    MakeDatabase(
        QStringLiteral("Materials.sqlite"),
        QStringLiteral("CREATE TABLE b_second (x);"
                       "CREATE TABLE Materials (ID INTEGER PRIMARY KEY AUTOINCREMENT, Material TEXT, E_Modulus REAL);"
                       "CREATE TABLE A (z, y);"
                       "INSERT INTO Materials (Material) VALUES ('x')"));
    auto& c = module->ADOConnection_MaterialsDB;
    ASSERT_TRUE(module->ConnectToDB(c));
    // The sort ignores case: by character code b_second would come after Materials.
    EXPECT_EQ(module->GetDBTableList(c), QStringLiteral(",A,b_second,Materials,"));
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Materials")), QStringLiteral(",ID,Material,E_Modulus,"));
    // Columns keep the order of their declaration, z before y; only the table list is sorted.
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("A")), QStringLiteral(",z,y,"));
    // This table exists, so the empty result means that system tables are refused. The next check
    // gives the same result for a table that does not exist.
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("sqlite_sequence")), QString());
    EXPECT_EQ(module->GetDBFieldsToTable(c, QStringLiteral("Missing")), QString());

    // Setting user_version writes the file header, which yields a valid database without any
    // table. The connection succeeds and the list is an empty string, not a lone comma.
    MakeDatabase(QStringLiteral("LanguageDB_5002.sqlite"), QStringLiteral("PRAGMA user_version = 1"));
    ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_LanguageDB));
    EXPECT_EQ(module->GetDBTableList(module->ADOConnection_LanguageDB), QString());
}

// Gives each test four records with gaps in their keys (7, 8, 10, 12), an open connection and a
// query bound to it. The gaps let a test tell a deletion by key from one by range.
class Commands : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // Has to run first, because the lines below already use the module and the database
        // folder.
        DatabaseFolderTest::SetUp();
        MakeDatabase(QStringLiteral("Materials.sqlite"),
                     QStringLiteral("CREATE TABLE Materials (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "Material TEXT COLLATE NOCASE, E_Modulus REAL);"
                                    "INSERT INTO Materials VALUES (7, 'Steel', 200), (8, 'ÄBC Glas', 70), "
                                    "(10, 'Filtered', 1), (12, 'TiN', 400)"));
        ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
        // The query keeps the address of a member of the module. A test that replaces the module
        // has to set this pointer again.
        query.Connection = &module->ADOConnection_MaterialsDB;
    }
    // Reads the keys with a separate statement on the same connection, so the result shows the
    // table itself, whatever filter, order or position the tested query has.
    QList<qlonglong> Keys()
    {
        QList<qlonglong> k;
        QSqlQuery q(module->ADOConnection_MaterialsDB.Database());
        q.exec(QStringLiteral("SELECT ID FROM Materials ORDER BY ID"));
        while (q.next()) k << q.value(0).toLongLong();
        return k;
    }
    TDBQuery query;
};

TEST_F(Commands, SelectIsRecognisedInTheFirstSevenCharacters)
{
    // A start value that no call returns shows that a select sets the count to 0 itself.
    int rows = -5;
    // One blank and the six letters of "select" fill the seven characters exactly, so this is
    // still a select. With two blanks the seventh character is the "c" and the word is incomplete.
    module->ExecuteSQL(query, QStringLiteral(" select * from Materials order by ID"), rows);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(query.RecordCount(), 4);
    // Two blanks cut the word: the text runs as an action command, the previous select is reopened.
    module->ExecuteSQL(query, QStringLiteral("  select * from Materials where ID = 7"), rows);
    // The SQL text and the four records belong to the earlier select. Had the new text been taken
    // as a select, there would be one record, key 7.
    EXPECT_EQ(query.SQL, QStringLiteral("select * from Materials order by ID"));
    EXPECT_EQ(query.RecordCount(), 4);
    // An insert on the master query shows its table again with the new row.
    module->ExecuteSQL(query, QStringLiteral("insert into Materials (material) values ('undefined')"), rows);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.RecordCount(), 5);
    query.Last();
    EXPECT_EQ(query.Field(0).toInt(), 13);  // the key counts on from the highest ever used
    // Errors are thrown for action commands and selects alike, not reported through the row count.
    EXPECT_THROW(module->ExecuteSQL(query, QStringLiteral("update Nothing set x = 1"), rows), TDatabaseError);
    EXPECT_THROW(module->ExecuteSQL(query, QStringLiteral("select * from Nothing"), rows), TDatabaseError);
}

TEST_F(Commands, WindowsSqlRunsWithUnicodeLcaseAndCaseInsensitiveText)
{
    int rows = 0;
    // lcase is no function of SQLite, and SQLite's own lower() and LIKE fold ASCII letters only.
    // The hit on 'ÄBC Glas' therefore needs a function on the connection that turns Ä into ä.
    module->ExecuteSQL(query, QStringLiteral("select * from Materials where lcase(Material) like '%äbc%'"), rows);
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("material")).toString(), QStringLiteral("ÄBC Glas"));
    // The match of 'STEEL' with 'Steel' rests on the column's COLLATE NOCASE; SQLite compares text
    // with = by exact bytes otherwise.
    module->ExecuteSQL(query, QStringLiteral("select * from Materials where Material = 'STEEL'"), rows);
    EXPECT_EQ(query.RecordCount(), 1);
    module->ExecuteSQL(query, QStringLiteral("select * from Materials order by material asc"), rows);
    // 'Filtered' comes first because Ä lies outside ASCII and sorts behind the plain letters, so
    // 'ÄBC Glas' does not lead the list as it would in a dictionary.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Material")).toString(), QStringLiteral("Filtered"));
    // Of the values 200, 70, 1 and 400 only 200 lies within the limits.
    module->ExecuteSQL(query, QStringLiteral("select * from Materials where E_Modulus between 100 and 300"), rows);
    EXPECT_EQ(query.RecordCount(), 1);
    module->ExecuteSQL(query, QStringLiteral("insert into Materials (material, E_Modulus) values ('undefined', true)"),
                       rows);
    EXPECT_EQ(rows, 1);
}

TEST_F(Commands, DeleteRemovesExactlyTheRecordsPassed)
{
    int rows = 0;
    // The window shows a filtered list: keys 7, 8, 12 (10 is filtered out).
    module->ExecuteSQL(query, QStringLiteral("select * from Materials where ID <> 10 order by ID"), rows);
    query.First();
    // Three records from the current one are the shown keys 7, 8 and 12. Deleting the key range
    // from 7 to 12 would also remove the hidden 10, which the next check expects to survive.
    EXPECT_TRUE(module->DeleteRecord(3, query, QStringLiteral("Materials"), false));
    EXPECT_EQ(Keys(), (QList<qlonglong>{10}));
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_FALSE(module->DeleteRecord(1, query, QStringLiteral("Materials"), false));  // empty query
}

TEST_F(Commands, DeleteAsksAndKeepsThePosition)
{
    int rows = 0;
    module->ExecuteSQL(query, QStringLiteral("select * from Materials order by ID desc"), rows);
    QStringList asked;
    bool answer = false;
    // The handler holds asked and answer by reference, so changing answer later changes its reply.
    // It must not be called after this test ends, when both are gone.
    module->Question = [&](const QString& text, const QString& caption) {
        asked << text + QLatin1Char('|') + caption;
        return answer;
    };
    query.MoveTo(2);  // key 10
    EXPECT_FALSE(module->DeleteRecord(1, query, QStringLiteral("Materials"), true));
    // The 2 is the record's position: one record was to be deleted and its key is 10. The part
    // after the bar is the caption, joined on by the handler above.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete Record? 2|Please confirm")});
    EXPECT_EQ(Keys().size(), 4);

    // Descending keys: the current record and the next one, nothing between them.
    answer = true;
    // The order is 12, 10, 8, 7 and the query still stands on 10, so two records mean 10 and 8.
    EXPECT_TRUE(module->DeleteRecord(2, query, QStringLiteral("Materials"), true));
    EXPECT_EQ(Keys(), (QList<qlonglong>{7, 12}));
    // The list is now 12, 7. The position is kept by number, so the query stands on key 7, which
    // moved up into second place.
    EXPECT_EQ(query.RecNo(), 2);
    // Deleting the last record moves to the new last one.
    query.Last();
    // With the last argument false no question is put, even though a handler is set.
    EXPECT_TRUE(module->DeleteRecord(1, query, QStringLiteral("Materials"), false));
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(query.Field(0).toInt(), 12);
    // Without a question handler a question is answered No.
    module->Question = nullptr;
    EXPECT_FALSE(module->DeleteRecord(1, query, QStringLiteral("Materials"), true));
    EXPECT_EQ(Keys(), (QList<qlonglong>{12}));
}

// A database the driver has open, on a file or in memory, is checked as ConnectToDB checks a file:
// taken with the program's functions when sound, closed and reported under the given name when it
// is no database or damaged, the file never written.
TEST_F(DatabaseModule, AnOpenDatabaseIsTakenOnlyWhenSound)
{
    static constexpr char header[] = "SQLite format 3\0 but then garbage follows here";
    const QString garbage = Path(QStringLiteral("Garbage.sqlite"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(header, sizeof header - 1).repeated(200));
    }
    // 300 rows of 200 characters are 60,000 bytes of text, far more than a page of the usual 4096
    // bytes holds, so the table spreads over many pages below its root.
    MakeDatabase(QStringLiteral("Damaged.sqlite"),
                 QStringLiteral("CREATE TABLE T (x TEXT);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                "INSERT INTO T SELECT printf('%0200d', i) FROM n"));
    const QString damaged = Path(QStringLiteral("Damaged.sqlite"));
    {
        // Root page and page size are read from the file instead of assumed, as both depend on how
        // SQLite laid it out.
        int root = 0, size = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(damaged);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'T'")) && q.next());
            root = q.value(0).toInt();
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            size = q.value(0).toInt();
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        // Page 1 holds the file header and the schema. Damage there would test another failure
        // than a broken table in a readable database.
        ASSERT_GT(root, 1);
        QFile f(damaged);  // the table's first page gets a header no page has
        // Pages count from 1, so page 2 of 4096 bytes starts at offset 4096. The cast makes the
        // product 64 bits wide.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(qint64(root - 1) * size));
        ASSERT_EQ(f.write(QByteArray(8, '\xff')), 8);
    }
    const struct {
        const char* what;
        QString file;  // empty: in memory
        // Each error message has ": " after the name, so cases with that text leave SQLite's
        // wording open; only the damaged one asks for a certain word.
        const char* error;  // in LastError; empty: taken
    } cases[] = {
        {"sound, in memory", {}, ""},
        {"no database", garbage, ": "},
        {"damaged", damaged, "malformed"},
        {"a record longer than the file", QStringLiteral(TENSORIA_TESTDATA "/databases/record-longer-than-file.sqlite"),
         ": "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TDataModuleX dm;
        auto& c = dm.ADOConnection_MaterialsDB;
        const QByteArray before = k.file.isEmpty() ? QByteArray() : Hash(k.file);
        {
            // The connection is registered under c.Name, which is how the module can find it, as
            // it gets no handle. It stays open in Qt's registry when db leaves the scope. That
            // matters for the memory case, whose contents vanish with their connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.Name);
            db.setDatabaseName(k.file.isEmpty() ? QStringLiteral(":memory:") : k.file);
            ASSERT_TRUE(db.open());
            if (k.file.isEmpty()) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Materials (ID INTEGER, Material TEXT)")));
                ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Materials VALUES (8, 'ÄBC Glas')")));
            }
        }
        const QString shown = k.file.isEmpty() ? QStringLiteral("bytes of Materials") : k.file;
        // Sets SQLite's peak back to the memory in use now, so the value read after the call
        // covers what the check itself needed. This is what bounds the record that claims to be
        // longer than its file.
        sqlite3_memory_highwater(1);
        const bool taken = dm.UseOpenDatabase(c, shown);
        EXPECT_LE(sqlite3_memory_highwater(0), TDataModuleX::SqliteHeapLimit);
        // Tag stays 0 even when the database is refused, whereas ConnectToDB marks a bad file with
        // -999.
        EXPECT_EQ(c.Tag, 0);
        if (*k.error == 0) {
            ASSERT_TRUE(taken) << dm.LastError.toStdString();
            EXPECT_EQ(c.ConnectionString, shown);
            // No Materials.sqlite was made in this test, so success means that the connection
            // already taken is kept and no file is looked for.
            EXPECT_TRUE(dm.ConnectToDB(c));
            EXPECT_EQ(dm.GetDBTableList(c), QStringLiteral(",Materials,"));
            QSqlQuery q(c.Database());
            // The connection was opened by the test without lcase, so this query works only if
            // taking it over added the program's functions.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID FROM Materials WHERE lcase(Material) = 'äbc glas'")) && q.next());
            EXPECT_EQ(q.value(0).toInt(), 8);
        } else {
            EXPECT_FALSE(taken);
            EXPECT_FALSE(c.Connected());
            EXPECT_TRUE(c.ConnectionString.isEmpty());
            EXPECT_TRUE(dm.LastError.startsWith(QStringLiteral("Error reading ") + shown + QStringLiteral(": ")))
                << dm.LastError.toStdString();
            EXPECT_TRUE(dm.LastError.contains(QLatin1String(k.error))) << dm.LastError.toStdString();
            EXPECT_EQ(Hash(k.file), before);
        }
    }
}

}  // namespace
