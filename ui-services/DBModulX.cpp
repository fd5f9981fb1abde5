#include "DBModulX.h"

#include "AccessImport.h"
#include "JobManager.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>

namespace {

TDataModuleX* moduleInUse = nullptr;

const QString Undefined = QStringLiteral("undefined");

// lcase(text): the text in lower case (Unicode), NULL stays NULL.
void SqlLcase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const QByteArray lower = QString::fromUtf8(text, n).toLower().toUtf8();
    sqlite3_result_text(ctx, lower.constData(), static_cast<int>(lower.size()), SQLITE_TRANSIENT);
}

void SqlUcase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const QByteArray upper = QString::fromUtf8(text, n).toUpper().toUtf8();
    sqlite3_result_text(ctx, upper.constData(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}

// Registers the Access string functions the windows' SQL uses on the connection's sqlite3 handle.
void RegisterFunctions(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return;
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h) return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "lcase", 1, flags, nullptr, SqlLcase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "ucase", 1, flags, nullptr, SqlUcase, nullptr, nullptr, nullptr);
}

// A file is taken for an SQLite database when it is empty or begins with the SQLite header.
bool LooksLikeSqlite(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() == 0) return true;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Checks a database for damage (the structure of every page and of the records in it). No error:
// none found.
QSqlError DamageIn(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return q.lastError();
    if (q.next() && q.value(0).toString() == QStringLiteral("ok")) return {};
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), QSqlError::StatementError,
                     QString::number(SQLITE_CORRUPT));
}

// A query met a damaged file (SQLITE_CORRUPT, SQLITE_NOTADB): the connection is closed and marked
// for the session, so that nothing more is written into the file.
void CloseDamaged(TDBConnection* c, const QSqlError& e)
{
    if (!c || (e.nativeErrorCode() != QStringLiteral("11") && e.nativeErrorCode() != QStringLiteral("26"))) return;
    c->Close();
    c->Tag = -999;
}

QString ListText(QStringList names)
{
    if (names.isEmpty()) return {};
    return QLatin1Char(',') + names.join(QLatin1Char(',')) + QLatin1Char(',');
}

}  // namespace

// ---- TDBConnection ----

TDBConnection::~TDBConnection()
{
    Close();
    if (QSqlDatabase::contains(Name)) QSqlDatabase::removeDatabase(Name);
}

bool TDBConnection::Connected() const
{
    return QSqlDatabase::contains(Name) && QSqlDatabase::database(Name, false).isOpen();
}

void TDBConnection::Close()
{
    if (QSqlDatabase::contains(Name)) {
        QSqlDatabase db = QSqlDatabase::database(Name, false);
        db.close();
    }
}

// ---- TDBQuery ----

void TDBQuery::Open()
{
    Close();
    if (!Connection || !Connection->Connected()) throw TDatabaseError(QStringLiteral("Connection not open"));
    q_ = QSqlQuery(Connection->Database());
    q_.setForwardOnly(false);
    bool ok = false;
    if (Params.isEmpty()) {
        ok = q_.exec(SQL);
    } else if (q_.prepare(SQL)) {
        for (const QVariant& v : Params) q_.addBindValue(v);
        ok = q_.exec();
    }
    if (!ok) {
        const QSqlError e = q_.lastError();
        q_ = QSqlQuery();
        CloseDamaged(Connection, e);
        throw TDatabaseError(e.text());
    }
    active_ = true;
    count_ = q_.last() ? q_.at() + 1 : 0;
    pos_ = 0;
    if (count_ > 0) q_.first();
}

void TDBQuery::Close()
{
    if (active_) q_.finish();
    q_ = QSqlQuery();
    active_ = false;
    count_ = 0;
    pos_ = 0;
}

bool TDBQuery::MoveTo(int n)
{
    if (count_ == 0) return false;
    pos_ = std::clamp(n, 1, count_) - 1;
    return q_.seek(pos_);
}

bool TDBQuery::Next()
{
    if (pos_ >= count_) return false;
    ++pos_;
    return pos_ < count_ && q_.seek(pos_);
}

int TDBQuery::FieldCount() const { return active_ ? q_.record().count() : 0; }

QString TDBQuery::FieldName(int index) const { return active_ ? q_.record().fieldName(index) : QString(); }

QVariant TDBQuery::Field(int index) const
{
    if (!active_ || Eof()) return {};
    return q_.value(index);
}

QVariant TDBQuery::ValueAt(int recNo, int index) const
{
    if (!active_ || recNo < 1 || recNo > count_) return {};
    if (!q_.seek(recNo - 1)) return {};
    const QVariant v = q_.value(index);
    q_.seek(pos_);
    return v;
}

QVariant TDBQuery::FieldByName(const QString& name) const
{
    if (!active_ || Eof()) return {};
    const QSqlRecord r = q_.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return q_.value(i);
    return {};
}

// ---- TDataModuleX ----

TDataModuleX::TDataModuleX()
    : ADOConnection_MaterialsDB(QStringLiteral("tensoria_materials_%1").arg(reinterpret_cast<quintptr>(this))),
      ADOConnection_LanguageDB(QStringLiteral("tensoria_language_%1").arg(reinterpret_cast<quintptr>(this)))
{}

TDataModuleX::~TDataModuleX()
{
    ADOConnection_MaterialsDB.Close();
    ADOConnection_LanguageDB.Close();
    if (moduleInUse == this) moduleInUse = nullptr;
}

TDataModuleX* TDataModuleX::Current() { return moduleInUse; }

void TDataModuleX::MakeCurrent(TDataModuleX* module) { moduleInUse = module; }

QString TDataModuleX::GetDBMSAccessProvider()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ? QStringLiteral("QSQLITE") : QString();
}

QString TDataModuleX::LanguageFileName(int intVersion)
{
    return QStringLiteral("LanguageDB_%1.sqlite").arg(intVersion);
}

QString TDataModuleX::languageFile()
{
    if (LanguageDBWithVersNum.isEmpty()) LanguageDBWithVersNum = LanguageFileName(Parameter::IntVersion);
    const QDir dir(Parameter::DatabasePath);
    const auto present = [&](const QString& sqliteName) {
        const QString base = QFileInfo(sqliteName).completeBaseName();
        return dir.exists(sqliteName) || dir.exists(base + QStringLiteral(".mdb"));
    };
    if (!present(LanguageDBWithVersNum) && LanguageDBWithVersNum != Undefined) {
        // The newest language database by modification time (an Access file counts by its
        // converted name).
        LanguageDBWithVersNum = Undefined;
        const QFileInfoList files = dir.entryInfoList(
            {QStringLiteral("LanguageDB*.sqlite"), QStringLiteral("LanguageDB*.mdb")}, QDir::Files, QDir::Time);
        for (const QFileInfo& f : files) {
            if (f.completeBaseName().endsWith(QStringLiteral("_Back"))) continue;  // a kept previous database
            LanguageDBWithVersNum = f.completeBaseName() + QStringLiteral(".sqlite");
            break;
        }
    }
    return Parameter::DatabasePath + LanguageDBWithVersNum;
}

QString TDataModuleX::NewerAccessFile(TDBConnection& c)
{
    QString file;
    if (&c == &ADOConnection_MaterialsDB)
        file = Parameter::DatabasePath + MaterialsFileName();
    else if (&c == &ADOConnection_LanguageDB)
        file = languageFile();
    if (file.isEmpty()) return {};
    const QFileInfo target(file);
    const QFileInfo mdb(target.path() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".mdb"));
    if (!mdb.isFile()) return {};
    if (target.exists() && target.lastModified() >= mdb.lastModified()) return {};
    return mdb.filePath();
}

namespace {

AccessImport::Tools ToolsFor(const QString& dir, int timeoutMs, const QString& mdbFile)
{
    AccessImport::Tools tools;
    tools.dir = dir;
    tools.timeoutMs = timeoutMs;
    tools.maxOutputBytes = AccessImport::OutputLimitFor(QFileInfo(mdbFile).size());
    return tools;
}

}  // namespace

QStringList TDataModuleX::RequiredTables(const TDBConnection& c) const
{
    if (&c == &ADOConnection_MaterialsDB)
        return {QStringLiteral("Materials"), QStringLiteral("Referencesdb"), QStringLiteral("SingleCrystals")};
    if (&c == &ADOConnection_LanguageDB) return {QStringLiteral("L_Languages"), QStringLiteral("LT_ResStringTransTrans")};
    return {};
}

namespace {

// What the user is told of a failed conversion: the reading error, and each table the program
// needs that the file lacks.
QString ImportMessage(const QString& mdb, const AccessImport::Result& r)
{
    QString text = RessourceStringUnit::General_ErrorReading + QFileInfo(mdb).fileName();
    for (const QString& table : r.missingTables)
        text += QLatin1Char('\n') + RessourceStringUnit::General_Table + QLatin1Char(' ') + table + QLatin1Char(' ') +
                RessourceStringUnit::General_NotAvailable + QLatin1Char('!');
    return text;
}

}  // namespace

void TDataModuleX::importAccessIfNewer(TDBConnection& c, const QString& sqliteFile)
{
    const QFileInfo target(sqliteFile);
    const QFileInfo mdb(target.path() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".mdb"));
    if (!mdb.isFile()) return;
    if (target.exists() && target.lastModified() >= mdb.lastModified()) return;
    const AccessImport::Result r = AccessImport::ImportAccessFile(
        mdb.filePath(), sqliteFile, ToolsFor(MdbToolsDir, MdbToolsTimeoutMs, mdb.filePath()), RequiredTables(c));
    LastImportDetail = r.error;
    if (!r.ok) {
        LastError = ImportMessage(mdb.filePath(), r);
        if (ShowError) ShowError(LastError, RessourceStringUnit::General_Error);
    }
}

bool TDataModuleX::Converting(const TDBConnection& c) const
{
    return std::find(converting_.begin(), converting_.end(), &c) != converting_.end();
}

void TDataModuleX::WhenConverted(const TDBConnection& c, QObject* context, std::function<void()> fn)
{
    if (!Converting(c)) {
        fn();
        return;
    }
    waiters_.push_back(Waiter{&c, context, std::move(fn)});
}

bool TDataModuleX::ConvertInBackground(TDBConnection& c, QObject* receiver,
                                       std::function<void(const QString& error)> ended)
{
    if (Converting(c)) return false;
    const QString mdb = NewerAccessFile(c);
    if (mdb.isEmpty()) return false;
    if (!converting_.empty()) {
        // One conversion at a time: this one starts when those before it have ended.
        converting_.push_back(&c);
        convertedInBackground_.push_back(&c);
        queued_.push_back(Queued{&c, mdb, receiver, std::move(ended)});
        return true;
    }
    converting_.push_back(&c);
    convertedInBackground_.push_back(&c);
    if (startConversion(c, mdb, receiver, std::move(ended))) return true;
    converting_.erase(std::remove(converting_.begin(), converting_.end(), &c), converting_.end());
    convertedInBackground_.pop_back();
    return false;
}

bool TDataModuleX::startConversion(TDBConnection& c, const QString& mdb, QObject* receiver,
                                   std::function<void(const QString& error)> ended)
{
    const QFileInfo fi(mdb);
    const QString sqliteFile =
        fi.path() + QLatin1Char('/') + (&c == &ADOConnection_MaterialsDB ? MaterialsFileName() : LanguageDBWithVersNum);
    struct Run {
        AccessImport::Tools tools;
        AccessImport::Result result;
    };
    auto run = std::make_shared<Run>();
    run->tools = ToolsFor(MdbToolsDir, MdbToolsTimeoutMs, mdb);
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("database conversion");
    spec.role = Tensoria::JobRole::Run;
    spec.receiver = receiver;
    spec.progressDelayMs = 500;
    spec.progressCaption = RessourceStringUnit::DBModul_Converting;
    spec.prepare = [](Tensoria::Job&) { return true; };
    spec.work = [run, mdb, sqliteFile, required = RequiredTables(c)](Tensoria::Feedback& feedback) {
        run->tools.stopped = [&feedback] { return feedback.isCanceled(); };
        run->result = AccessImport::ImportAccessFile(mdb, sqliteFile, run->tools, required);
        run->tools.stopped = nullptr;
    };
    TDBConnection* connection = &c;
    spec.done = [this, run, connection, mdb, ended = std::move(ended)](Tensoria::Job&) {
        converting_.erase(std::remove(converting_.begin(), converting_.end(), connection), converting_.end());
        LastImportDetail = run->result.error;
        LastConversionStopped = run->result.stopped;
        QString error;
        if (run->result.ok) {
            // The old database was renamed aside: a connection open on it goes to the new one.
            const bool wasOpen = connection->Connected();
            connection->Close();
            connection->ConnectionString.clear();
            connection->Tag = 0;
            if (wasOpen) ConnectToDB(*connection);
        } else if (!run->result.stopped) {
            error = LastError = ImportMessage(mdb, run->result);
        } else {
            error = RessourceStringUnit::DBModul_ConversionStopped + QFileInfo(mdb).fileName();
        }
        if (ended) ended(error);
        conversionEnded(connection);
    };
    const auto answer = Tensoria::JobManager::Instance().submit(std::move(spec));
    return answer != Tensoria::JobManager::Answer::Refused && answer != Tensoria::JobManager::Answer::Nothing;
}

void TDataModuleX::conversionEnded(const TDBConnection* connection)
{
    std::vector<Waiter> due;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if (it->connection == connection) {
            due.push_back(std::move(*it));
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiter& w : due)
        if (w.context) w.fn();
    // The next conversion that waited; one that cannot start (another run holds the jobs) is left
    // to the next use of its connection, as without a conversion in the background.
    if (queued_.empty()) return;
    Queued next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    if (next.receiver && startConversion(*next.connection, next.mdb, next.receiver, std::move(next.ended))) return;
    converting_.erase(std::remove(converting_.begin(), converting_.end(), next.connection), converting_.end());
    convertedInBackground_.erase(
        std::remove(convertedInBackground_.begin(), convertedInBackground_.end(), next.connection),
        convertedInBackground_.end());
    conversionEnded(next.connection);
}

bool TDataModuleX::openFailed(const QString& file, const QSqlError& e)
{
    LastError = RessourceStringUnit::General_ErrorReading + file + QStringLiteral(": ") + e.text();
    // SQLITE_BUSY and SQLITE_LOCKED: held by another program for the moment.
    lastOpenBusy_ = e.nativeErrorCode() == QStringLiteral("5") || e.nativeErrorCode() == QStringLiteral("6");
    return false;
}

bool TDataModuleX::open(TDBConnection& c, const QString& file)
{
    if (!QSqlDatabase::contains(c.Name)) QSqlDatabase::addDatabase(provider_, c.Name);
    QSqlDatabase db = QSqlDatabase::database(c.Name, false);
    db.setDatabaseName(file);
    // A database another program holds locked is reported at once instead of after the driver's
    // five seconds of waiting.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    lastOpenBusy_ = false;
    if (!db.open()) return openFailed(file, db.lastError());
    return UseOpenDatabase(c, file);
}

bool TDataModuleX::UseOpenDatabase(TDBConnection& c, const QString& file)
{
    // SQLite reserves a record as long as its header claims before it finds the pages missing: a
    // damaged file of two kilobytes could make it take 67 MB. The program's databases need far less,
    // so SQLite's memory as a whole is capped and such a file fails like other damaged ones.
    static const bool capped = (sqlite3_hard_heap_limit64(SqliteHeapLimit), true);
    (void)capped;
    lastOpenBusy_ = false;
    QSqlDatabase db = c.Database();
    if (!db.isOpen()) return openFailed(file, db.lastError());
    // The driver opens any file; a file that is no database fails at its first query.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError e = probe.lastError();
        probe = QSqlQuery();
        db.close();
        return openFailed(file, e);
    }
    probe = QSqlQuery();
    // A damaged file is never written: a write into it may spread the damage over the user's
    // records (the check takes about a millisecond for the delivered files).
    if (const QSqlError e = DamageIn(db); e.type() != QSqlError::NoError) {
        db.close();
        return openFailed(file, e);
    }
    RegisterFunctions(db);
    c.ConnectionString = file;
    return true;
}

bool TDataModuleX::ConnectToDB(TDBConnection& c)
{
    if (c.Tag == -999) return false;
    if (provider_.trimmed().isEmpty()) provider_ = GetDBMSAccessProvider();
    if (provider_.trimmed().isEmpty()) return false;
    if (c.Connected()) return true;
    if (!c.ConnectionString.isEmpty() && QFileInfo::exists(c.ConnectionString)) {
        if (open(c, c.ConnectionString)) return true;
    }
    QString file;
    if (&c == &ADOConnection_MaterialsDB)
        file = Parameter::DatabasePath + MaterialsFileName();
    else if (&c == &ADOConnection_LanguageDB)
        file = languageFile();
    // While a conversion runs in the background the database as it was serves.
    // A conversion that ran in the background is not tried again in this session.
    const bool inBackground = std::find(convertedInBackground_.begin(), convertedInBackground_.end(), &c) !=
                              convertedInBackground_.end();
    if (!file.isEmpty() && !inBackground) importAccessIfNewer(c, file);
    bool ok = false;
    // The driver would create a missing file, and writes into whatever it opens: check first.
    lastOpenBusy_ = false;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        if (LooksLikeSqlite(file))
            ok = open(c, file);
        else
            LastError = RessourceStringUnit::General_ErrorReading + file;
    }
    // A database another program holds locked is tried again at the next connection; a missing
    // or damaged one stays marked for the session.
    c.Tag = ok || lastOpenBusy_ ? 0 : -999;
    return ok;
}

void TDataModuleX::ExecuteSQL(TDBQuery& query, const QString& sql, int& ModRows)
{
    const QString previous = query.SQL.trimmed();
    query.Close();
    query.SQL = sql;
    ModRows = -1;
    if (sql.left(7).toLower().contains(QStringLiteral("select"))) {
        query.Params.clear();
        query.Open();
        ModRows = 0;
        return;
    }
    if (!query.Connection || !query.Connection->Connected())
        throw TDatabaseError(QStringLiteral("Connection not open"));
    QSqlQuery q(query.Connection->Database());
    if (!q.prepare(sql) || !q.exec()) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        CloseDamaged(query.Connection, e);
        throw TDatabaseError(e.text());
    }
    ModRows = q.numRowsAffected();
    if (!previous.isEmpty()) {
        query.SQL = previous;
        query.Open();
    }
}

bool TDataModuleX::DeleteRecord(int Number, TDBQuery& query, const QString& TableName, bool withQuestion,
                                const QString& name)
{
    if (!query.Active() || query.IsEmpty()) return false;
    const int recNo = query.Tag > 0 ? query.Tag : query.RecNo();
    if (withQuestion) {
        QString text = RessourceStringUnit::DBModul_DelRecord + QLatin1Char(' ') + QString::number(recNo);
        if (!name.trimmed().isEmpty()) text += QLatin1Char('\n') + name.trimmed();
        if (!Question || !Question(text, RessourceStringUnit::General_PleaseConfirm)) return false;
    }
    // Exactly the records passed: the current one and the next Number-1 of the query.
    const QString key = query.FieldName(0);
    QStringList keys;
    query.MoveTo(query.RecNo());
    for (int i = 0; i < std::max(Number, 1) && !query.Eof(); ++i) {
        keys << QString::number(query.Field(0).toLongLong());
        if (!query.Next()) break;
    }
    QString sql = QStringLiteral("delete from ") + TableName + QStringLiteral(" where ") + key;
    if (keys.size() == 1)
        sql += QStringLiteral(" = ") + keys.first();
    else
        sql += QStringLiteral(" in (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    int rows = 0;
    ExecuteSQL(query, sql, rows);
    if (query.RecordCount() >= recNo)
        query.MoveTo(recNo);
    else if (!query.IsEmpty())
        query.Last();
    return rows > 0;
}

QString TDataModuleX::GetDBTableList(TDBConnection& c)
{
    if (!c.Connected()) return {};
    QStringList names;
    for (const QString& t : c.Database().tables(QSql::Tables))
        if (!t.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive)) names << t.trimmed();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ListText(names);
}

QString TDataModuleX::GetDBFieldsToTable(TDBConnection& c, const QString& table)
{
    if (!c.Connected()) return {};
    if (!GetDBTableList(c).contains(QLatin1Char(',') + table + QLatin1Char(','))) return {};
    const QSqlRecord r = c.Database().record(table);
    QStringList names;
    for (int i = 0; i < r.count(); ++i) names << r.fieldName(i).trimmed();
    return ListText(names);
}
