// Database files: any bytes as the materials and the language database either connect and give
// their tables, rows and message strings, or are refused; the program neither crashes nor hangs.
// One database module serves the process, its connections kept open across inputs: each input
// becomes the whole content of the materials connection's in-memory database and, where the
// module's check takes it, of the language connection's too, which the module then reads as it
// does a file.

#include "FuzzFolder.h"
#include "FuzzSqlite.h"
#include "DBModulX.h"
#include "Language_ResString_LoadStrings.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Makes the input the whole database of the connection, as if the driver had opened a file of it.
bool LoadBytes(TDBConnection& c, const std::uint8_t* data, std::size_t size)
{
    if (!QSqlDatabase::contains(c.Name)) QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.Name);
    QSqlDatabase db = c.Database();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 || !db.isOpen()) {
            db.close();
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open()) return false;
        }
        if (Fuzz::ReplaceDatabase(Fuzz::HandleOf(db), data, size)) return true;
    }
    return false;
}

struct Session {
    Session()
    {
        Fuzz::PoolSqliteMemory();
        QTemporaryDir& dir = Fuzz::Folder("fuzz_database");
        if (!dir.isValid()) std::abort();
        // An empty folder: nothing is read from or written to files.
        Parameter::DatabasePath = dir.path() + u'/';
        Parameter::IntVersion = 5002;
        dm.BusyTimeoutMs = 0;
        TDataModuleX::MakeCurrent(&dm);
    }
    TDataModuleX dm;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: at exit Qt's list of connections may have gone before it.
    static Session* session = new Session;
    TDataModuleX& dm = session->dm;
    // The module's check of a database does not depend on the connection: bytes it refuses as the
    // materials database are marked refused for both, as a refused file is (not tried again), and
    // only bytes it takes are loaded and checked as the language database too.
    bool taken = true;
    for (TDBConnection* c : {&dm.ADOConnection_MaterialsDB, &dm.ADOConnection_LanguageDB}) {
        if (!taken) {
            c->Tag = -999;
            continue;
        }
        if (!LoadBytes(*c, data, size)) std::abort();
        const QString file = Parameter::DatabasePath + (c == &dm.ADOConnection_MaterialsDB
                                                            ? TDataModuleX::MaterialsFileName()
                                                            : TDataModuleX::LanguageFileName(5002));
        taken = dm.UseOpenDatabase(*c, file);
        c->Tag = taken ? 0 : -999;
    }
    bool translated = false;
    try {
        if (dm.ConnectToDB(dm.ADOConnection_MaterialsDB)) {
            const QStringList tables =
                dm.GetDBTableList(dm.ADOConnection_MaterialsDB).split(u',', Qt::SkipEmptyParts);
            for (const QString& table : tables.mid(0, 8)) {
                dm.GetDBFieldsToTable(dm.ADOConnection_MaterialsDB, table);
                QSqlQuery q(dm.ADOConnection_MaterialsDB.Database());
                if (!q.exec(u"SELECT * FROM \""_qs + QString(table).replace(u'"', u"\"\""_qs) + u"\" LIMIT 64"_qs))
                    continue;
                while (q.next())
                    for (int i = 0; i < q.record().count(); ++i) q.value(i).toString();
            }
        }
        RessourceStringUnit::LoadAvailableLanguagesFromDB(true);
        translated = RessourceStringUnit::LoadResourceStringsFromDB(1);
    } catch (const TDatabaseError&) {
    }
    // A refused translation has set the English texts already.
    if (translated) RessourceStringUnit::SetDefaultResourceStrings(true);
    Parameter::ProgramLanguage = 0;
    return 0;
}
