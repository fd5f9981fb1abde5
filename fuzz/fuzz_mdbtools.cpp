// What the Access tools print: any table list, schema and rows either convert into an SQLite
// database or are refused with a reason and leave no table behind; the program neither crashes nor
// hangs. The input is the three outputs separated by form feeds. The conversion writes into one
// in-memory database of the process, emptied for every input.

#include "FuzzFolder.h"
#include "FuzzSqlite.h"
#include "AccessImport.h"

#include <QSqlDatabase>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The number of tables in the database that are not SQLite's own.
int UserTables(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                              "substr(name, 1, 7) <> 'sqlite_'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: at exit Qt's list of connections may have gone before it.
    static const QSqlDatabase& db = *[] {
        Fuzz::PoolSqliteMemory();
        Fuzz::Folder("fuzz_mdbtools");  // the application the database driver needs
        auto* d = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz_mdbtools")));
        d->setDatabaseName(QStringLiteral(":memory:"));
        if (!d->open()) std::abort();
        return d;
    }();
    sqlite3* h = Fuzz::HandleOf(db);
    if (!Fuzz::ReplaceDatabase(h, nullptr, 0)) std::abort();  // empty for every input

    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f');
    const auto part = [&](qsizetype i) { return i < parts.size() ? QByteArray(parts[i]) : QByteArray(); };
    const AccessImport::ToolRunner tools = [&](const QString& tool, const QStringList&, QByteArray& out, QString&) {
        out = part(tool == QStringLiteral("mdb-tables") ? 0 : tool == QStringLiteral("mdb-schema") ? 1 : 2);
        return true;
    };
    const QString mdb = QStringLiteral("input.mdb");
    QStringList tables;
    AccessImport::Result r = AccessImport::ListTables(mdb, tools, tables);
    if (r.ok) r = AccessImport::ConvertInto(db, mdb, tables, tools);
    const int written = UserTables(h);
    if (r.ok ? written != tables.size() : written != 0) {
        std::fprintf(stderr, "fuzz_mdbtools: %s conversion left %d of %d tables\n", r.ok ? "a" : "a refused",
                     written, int(tables.size()));
        std::abort();
    }
    return 0;
}
