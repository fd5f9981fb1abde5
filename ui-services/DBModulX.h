#pragma once

// The database module: the connections to the materials and the language database (SQLite files
// in Parameter::DatabasePath, the program folder's Database/; a user's Access file beside them is
// converted on first connection) and the few database services shared by the windows. Database
// errors reach the caller as TDatabaseError.

#include <QPointer>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

/// An error raised by the database layer.
class TDatabaseError : public std::runtime_error {
public:
    explicit TDatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// One database connection. `Tag` is the failure mark: -999 after a failed attempt, 0 after a success.
class TDBConnection {
public:
    explicit TDBConnection(QString qtName) : Name(std::move(qtName)) {}
    TDBConnection(const TDBConnection&) = delete;
    TDBConnection& operator=(const TDBConnection&) = delete;
    ~TDBConnection();

    const QString Name;        ///< the Qt connection name
    int Tag = 0;               ///< failure mark
    QString ConnectionString;  ///< the database file, set when it was opened
    bool Connected() const;
    QSqlDatabase Database() const { return QSqlDatabase::database(Name, false); }
    void Close();
};

/// A query on a connection: an SQL text, a result set navigated by record number, and a free `Tag`.
class TDBQuery {
public:
    explicit TDBQuery(TDBConnection* connection = nullptr) : Connection(connection) {}

    TDBConnection* Connection;
    QString SQL;
    /// Values bound to the placeholders of SQL, in order (empty: SQL is run as it stands).
    QVariantList Params;
    int Tag = 0;

    /// Runs SQL as a select; throws TDatabaseError.
    void Open();
    void Close();
    bool Active() const { return active_; }
    bool IsEmpty() const { return count_ == 0; }
    int RecordCount() const { return count_; }
    /// 1-based number of the current record, 0 when there is none.
    int RecNo() const { return count_ > 0 ? pos_ + 1 : 0; }
    /// Moves to record n (1-based, clamped to the records); false when there are none.
    bool MoveTo(int n);
    bool First() { return MoveTo(1); }
    bool Last() { return MoveTo(count_); }
    bool Next();
    bool Eof() const { return count_ == 0 || pos_ >= count_; }
    int FieldCount() const;
    QString FieldName(int index) const;
    QVariant Field(int index) const;
    /// The field of that name (case-insensitive); invalid when there is none.
    QVariant FieldByName(const QString& name) const;
    /// Field `index` of record recNo (1-based) without moving the current record.
    QVariant ValueAt(int recNo, int index) const;

private:
    mutable QSqlQuery q_;
    bool active_ = false;
    int count_ = 0;
    int pos_ = 0;
};

/// The database module.
class TDataModuleX {
public:
    TDataModuleX();
    ~TDataModuleX();
    TDataModuleX(const TDataModuleX&) = delete;
    TDataModuleX& operator=(const TDataModuleX&) = delete;

    TDBConnection ADOConnection_MaterialsDB;
    TDBConnection ADOConnection_LanguageDB;
    /// Reference chosen in the references window.
    int Reference_ID = 0;
    /// File name (no folder) of the language database of this run, "undefined" when none was found.
    QString LanguageDBWithVersNum;

    /// Asks a Yes/No question (text, caption); true for Yes. Unset: every question is answered No.
    std::function<bool(const QString&, const QString&)> Question;
    /// Shows an error (text, caption); unset: nothing is shown. The last text stays in LastError.
    std::function<void(const QString&, const QString&)> ShowError;
    QString LastError;
    /// What failed in the last Access conversion (for logs and tests).
    QString LastImportDetail;
    /// The user stopped the last conversion in the background.
    bool LastConversionStopped = false;
    /// Folder of the Access tools (empty: the search path) and their time limit.
    QString MdbToolsDir;
    int MdbToolsTimeoutMs = 15000;
    /// How long a query waits for a database that another program holds locked.
    int BusyTimeoutMs = 200;
    /// The most memory the database library may hold at once, for all databases of the program.
    static constexpr long long SqliteHeapLimit = 32LL << 20;

    /// The Access file beside the connection's database that is newer than it, or the only one
    /// where the database is missing; empty when there is none to convert.
    QString NewerAccessFile(TDBConnection& connection);
    /// Converts the connection's newer Access file as one of the program's jobs (its progress and
    /// Stop), so that the caller goes on at once; false when there is none or another run holds
    /// the jobs. While another conversion of this module runs, this one follows it. Meanwhile the
    /// connection is not converted again and Converting() is true; when the converted database is
    /// in place, a connection open on the old one is opened on it.
    /// `ended` hears, on the window thread while `receiver` lives, an empty text when the database
    /// was converted, else the message for the user: why it failed (LastImportDetail says more) or
    /// that the user stopped it (LastConversionStopped).
    bool ConvertInBackground(TDBConnection& connection, QObject* receiver,
                             std::function<void(const QString& error)> ended);
    /// The tables a converted Access file must hold to replace the connection's database (the
    /// materials tables, the language tables); a file without them is refused with a message
    /// naming them.
    QStringList RequiredTables(const TDBConnection& connection) const;
    /// A conversion started by ConvertInBackground runs for the connection.
    bool Converting(const TDBConnection& connection) const;
    /// Calls `fn` once the connection's conversion has ended, while `context` lives (at once when
    /// none runs).
    void WhenConverted(const TDBConnection& connection, QObject* context, std::function<void()> fn);

    /// True when the connection is open after the call (see the failure mark).
    bool ConnectToDB(TDBConnection& connection);
    /// Takes the database the connection's driver has open (a file, or bytes put into an
    /// in-memory database) for the program: one that is no SQLite database or is damaged is closed,
    /// with LastError naming `file`; a sound one gets the program's SQL functions and `file` as its
    /// ConnectionString. True when the connection is open afterwards. ConnectToDB opens a file
    /// and calls this; the failure mark is ConnectToDB's.
    bool UseOpenDatabase(TDBConnection& connection, const QString& file);
    /// Runs one command; ModRows receives the affected rows of an action command, 0 for a select.
    void ExecuteSQL(TDBQuery& query, const QString& sql, int& ModRows);
    /// Deletes the current record and the next Number-1 records of the query (by their keys). The
    /// question names the record by its number and, when given, by `name`.
    bool DeleteRecord(int Number, TDBQuery& query, const QString& TableName, bool withQuestion,
                      const QString& name = {});
    /// ",A,B," for the user tables A and B, sorted by name; empty without connection or tables.
    QString GetDBTableList(TDBConnection& connection);
    /// ",a,b," for the columns of the table in table order; empty when the table is missing.
    QString GetDBFieldsToTable(TDBConnection& connection, const QString& table);
    /// The provider: "QSQLITE" when that driver is available, else empty.
    static QString GetDBMSAccessProvider();

    /// The program's database module in use: the one the main window made, or one put in place with
    /// MakeCurrent; null when none is. A module that goes stops being the one in use.
    static TDataModuleX* Current();
    /// Makes `module` (null: none) the one in use.
    static void MakeCurrent(TDataModuleX* module);

    /// Materials database file name and the language database name of a program version.
    static QString MaterialsFileName() { return QStringLiteral("Materials.sqlite"); }
    static QString LanguageFileName(int intVersion);

private:
    struct Waiter {
        const TDBConnection* connection;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<const TDBConnection*> converting_;
    std::vector<const TDBConnection*> convertedInBackground_;  ///< not converted again this session
    std::vector<Waiter> waiters_;
    struct Queued {
        TDBConnection* connection;
        QString mdb;
        QPointer<QObject> receiver;
        std::function<void(const QString& error)> ended;
    };
    std::vector<Queued> queued_;  ///< conversions waiting for the one that runs
    bool startConversion(TDBConnection& connection, const QString& mdb, QObject* receiver,
                         std::function<void(const QString& error)> ended);
    void conversionEnded(const TDBConnection* connection);
    bool lastOpenBusy_ = false;  ///< the last open failed on a lock held by another program
    QString provider_;
    bool open(TDBConnection& connection, const QString& file);
    bool openFailed(const QString& file, const QSqlError& error);
    QString languageFile();
    void importAccessIfNewer(TDBConnection& connection, const QString& sqliteFile);
};

