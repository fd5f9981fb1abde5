#pragma once

// Conversion of a user's Access file into an SQLite database with the mdbtools programs:
// mdb-tables for the table names, mdb-schema for the columns in Access order, mdb-json for the rows.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <QString>

namespace AccessImport {

/// Where the tools are (empty: the search path), how long each run may take and how much each
/// may print (a tool that prints more is stopped: its output is not what an Access file gives).
struct Tools {
    QString dir;
    int timeoutMs = 60000;
    qint64 maxOutputBytes = 256 * 1024 * 1024;
    /// Polled while a tool runs: true stops the tool and the conversion (unset: never).
    std::function<bool()> stopped;
};
/// The output limit for an Access file of `fileBytes`: 16 times the file plus 16 MB, at most 1 GB.
qint64 OutputLimitFor(qint64 fileBytes);

/// Outcome of a conversion; `error` says what failed.
struct Result {
    bool ok = false;
    QString error;
    bool stopped = false;  ///< ended by Tools::stopped
    QStringList missingTables;  ///< of those required, the tables the Access file does not hold
};

/// One column of an Access table: its name and its SQLite declaration.
struct Column {
    QString name;
    QString type;
};

/// The columns of `table` in the tool's schema text (mdb-schema, sqlite dialect), in their order.
QList<Column> ParseSchema(const QString& schemaText, const QString& table);

/// Writes every table of the Access file into a new SQLite file `target` (which must not exist or
/// be empty). Text columns compare without case; the first column of the materials tables is the
/// key. An Access file without every table of `required` (names as spelt, case counts) is refused
/// before anything is written.
Result ConvertToSqlite(const QString& mdbFile, const QString& target, const Tools& tools,
                       const QStringList& required = {});

/// Runs one tool (name, arguments) and hands back its standard output or an error text.
using ToolRunner = std::function<bool(const QString& name, const QStringList& args, QByteArray& out, QString& error)>;
/// ConvertToSqlite with the tools' output taken from `run` (the conversion of what the tools print).
Result ConvertToolOutput(const QString& mdbFile, const QString& target, const ToolRunner& run,
                         const QStringList& required = {});
/// The tables the Access file holds (mdb-tables from `run`); a failure when the tool fails or
/// lists none.
Result ListTables(const QString& mdbFile, const ToolRunner& run, QStringList& tables);
/// Writes `tables` of the Access file (their schemas and rows from `run`) into `db`, an open
/// database without them, in one transaction that a failure rolls back. ConvertToolOutput lists
/// the tables, opens its new file and calls this. A table whose name begins with '-' is refused
/// before any tool runs: the tools would take it for an option.
Result ConvertInto(QSqlDatabase db, const QString& mdbFile, const QStringList& tables, const ToolRunner& run);

/// Converts into a temporary file beside `sqliteFile` (".~<name>.<8 hex digits>.tmp", locked while
/// the conversion runs) and renames it into place; an existing `sqliteFile` is kept as
/// "<name>_Back.sqlite", unless it lacks a table of `required` and a backup exists: a backup is
/// never replaced by a database the program cannot use. An Access file without the tables of
/// `required` is refused (missingTables names them). On failure no file is changed. The Access
/// file is only read. Temporary files of conversions that were killed are removed first.
Result ImportAccessFile(const QString& mdbFile, const QString& sqliteFile, const Tools& tools,
                        const QStringList& required = {});
/// The tables of `required` that the SQLite file `file` lacks (all of them when it cannot be read).
QStringList MissingTables(const QString& file, const QStringList& required);

}  // namespace AccessImport
