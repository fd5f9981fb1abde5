// Database files: any bytes as the materials and the language database either connect and give
// their tables, rows and message strings, or are refused; the program neither crashes nor hangs.

#include "FuzzFolder.h"
#include "DBModulX.h"
#include "Language_ResString_LoadStrings.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir& dir = Fuzz::Folder("fuzz_database");
    if (!dir.isValid()) return 0;
    Parameter::DatabasePath = dir.path() + u'/';
    Parameter::IntVersion = 5002;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : {TDataModuleX::MaterialsFileName(), TDataModuleX::LanguageFileName(5002)}) {
        QFile f(Parameter::DatabasePath + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    bool translated = false;
    {
        TDataModuleX dm;
        dm.BusyTimeoutMs = 0;
        TDataModuleX::MakeCurrent(&dm);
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
        TDataModuleX::MakeCurrent(nullptr);
    }
    // A refused translation has set the English texts already.
    if (translated) RessourceStringUnit::SetDefaultResourceStrings(true);
    Parameter::ProgramLanguage = 0;
    return 0;
}
