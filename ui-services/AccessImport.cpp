/*
 * Turns an Access file into an SQLite database by running the mdbtools programs and replaying what
 * they print as CREATE TABLE and INSERT statements. ImportAccessFile is the outer path: it
 * converts into a locked temporary file in the target's directory and only then swaps files by
 * renaming. Below it, ConvertToSqlite supplies RunTool as the runner, ConvertToolOutput lists and
 * checks the tables before it opens the target, and ConvertInto copies table by table. Because the
 * tools are reached through a ToolRunner, the conversion works the same on output from another
 * source. Errors travel up as a Result.
 */
#include "AccessImport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AccessImport {

// A 1 MB file gets 16 + 16 = 32 MB. The cap of 1024 MB is reached at 63 MB (16 * 63 + 16), and a
// negative size counts as 0, which leaves 16 MB.
qint64 OutputLimitFor(qint64 fileBytes)
{
    constexpr qint64 MB = 1024 * 1024;
    return std::min<qint64>(16 * std::max<qint64>(fileBytes, 0) + 16 * MB, 1024 * MB);
}

namespace {

// Runs one tool; its standard output, or an error text. The output is read as it comes, so that
// neither the tool nor this program holds more than the limit; the time limit covers the whole run.
bool RunTool(const Tools& tools, const QString& name, const QStringList& args, QByteArray& out, QString& error)
{
    // Only this much of the error output is kept for the message. Whatever follows is still read
    // and dropped, so it does not pile up in the process object.
    constexpr qsizetype errorBytes = 64 * 1024;
    const QString program = tools.dir.isEmpty() ? name : QDir(tools.dir).filePath(name);
    const QDeadlineTimer deadline(tools.timeoutMs);
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        error = name + QStringLiteral(" could not be started");
        return false;
    }
    out.clear();
    QByteArray errText;
    const auto drain = [&] {
        out += p.readAllStandardOutput();
        const QByteArray e = p.readAllStandardError();
        errText += e.left(std::max<qsizetype>(errorBytes - errText.size(), 0));
    };
    // Ends the run early. The killed process gets up to a second to go before `p` is destroyed,
    // and partial output is cleared so that no caller can take it for a whole result.
    const auto stop = [&](const QString& why) {
        p.kill();
        p.waitForFinished(1000);
        out.clear();
        error = name + why;
        return false;
    };
    while (p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) return stop(QStringLiteral(" did not finish in time"));
        if (tools.stopped && tools.stopped()) return stop(QStringLiteral(" stopped"));
        // Waits in slices of at most 100 ms, so the deadline and `stopped` are looked at again
        // even while the tool prints nothing. A false return can mean a timeout or the end of the
        // process; waitForFinished(0) brings the state up to date without waiting.
        if (!p.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 0, 100))) &&
            p.state() != QProcess::NotRunning)
            p.waitForFinished(0);
        drain();
        if (out.size() > tools.maxOutputBytes)
            return stop(QStringLiteral(" printed more than %1 MB").arg(tools.maxOutputBytes / (1024 * 1024)));
    }
    // Output that arrived just before the process ended may not have been read in the loop, so it
    // is fetched here and the limit is checked once more.
    drain();
    if (out.size() > tools.maxOutputBytes)
        return stop(QStringLiteral(" printed more than %1 MB").arg(tools.maxOutputBytes / (1024 * 1024)));
    // A tool that printed something but crashed or returned a code other than 0 counts as failed,
    // and its output is discarded.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.clear();
        error = name + QStringLiteral(" failed: ") + QString::fromUtf8(errText).trimmed();
        return false;
    }
    return true;
}

// Table and column names cannot be bound as parameters, so they go into the SQL text quoted, with
// inner quotes doubled: a"b becomes "a""b".
QString Quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite declaration of an Access column type as mdb-schema writes it.
QString SqliteType(const QString& accessType)
{
    // Only the first word decides, in lower case: "Double Precision" is looked up as "double".
    // Sizes may stay attached, as in "numeric(10", which is why some types are compared by their
    // beginning.
    const QString t = accessType.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (t.startsWith(QStringLiteral("int")) || t == QStringLiteral("boolean") || t == QStringLiteral("bool") ||
        t == QStringLiteral("bigint") || t == QStringLiteral("smallint") || t == QStringLiteral("byte"))
        return QStringLiteral("INTEGER");
    if (t == QStringLiteral("real") || t == QStringLiteral("double") || t == QStringLiteral("float") ||
        t.startsWith(QStringLiteral("numeric")) || t.startsWith(QStringLiteral("decimal")) ||
        t == QStringLiteral("money") || t == QStringLiteral("currency"))
        return QStringLiteral("REAL");
    if (t == QStringLiteral("blob") || t == QStringLiteral("ole")) return QStringLiteral("BLOB");
    // Every type not recognised above, dates included, is stored as text. NOCASE makes comparisons
    // ignore case for the letters A to Z only.
    return QStringLiteral("TEXT COLLATE NOCASE");
}

bool IsMaterialsTable(const QString& table)
{
    static const QStringList keyed{QStringLiteral("Materials"), QStringLiteral("Referencesdb"),
                                   QStringLiteral("SingleCrystals")};
    return keyed.contains(table, Qt::CaseInsensitive);
}

// Maps a JSON value to what is bound in the INSERT; booleans become 1 or 0, as SQLite has no
// boolean storage.
QVariant JsonToVariant(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const qint64 i = v.toInteger();
        // Whole numbers are stored as integers: 3.0 gives 3. For 2.5 toInteger() returns 0, which
        // differs from 2.5, so the double is kept.
        return static_cast<double>(i) == d ? QVariant(i) : QVariant(d);
    }
    case QJsonValue::String: return v.toString();
    default: return QVariant();  // null, missing: NULL
    }
}

Result Fail(const QString& e)
{
    Result r;
    r.error = e;
    return r;
}

Result Done()
{
    Result r;
    r.ok = true;
    return r;
}

// The name of a conversion's temporary file for the database `base`: ".~" + base + "." + eight
// hexadecimal digits + ".tmp".
QString ConversionFileName(const QString& base, quint32 tail)
{
    // The tail is padded with zeros to eight digits, a length IsConversionFileOf relies on: base
    // "Materials" and tail 0x1f give ".~Materials.0000001f.tmp".
    return QStringLiteral(".~%1.%2.tmp").arg(base).arg(tail, 8, 16, QLatin1Char('0'));
}

bool IsConversionFileOf(const QString& entry, const QString& base)
{
    const QString head = QStringLiteral(".~") + base + QLatin1Char('.');
    // The 12 characters after the head are eight digits and ".tmp". The exact length keeps the
    // files of another base, such as "A.B" when `base` is "A", from matching.
    if (entry.size() != head.size() + 12 || !entry.startsWith(head) || !entry.endsWith(QLatin1String(".tmp")))
        return false;
    for (const QChar c : QStringView(entry).sliced(head.size(), 8))
        if (!c.isDigit() && !(c >= u'a' && c <= u'f')) return false;
    return true;
}

// Removes what conversions into `base` that were killed left in `dir`. A running conversion holds
// its file locked, so a file that can be locked is one no conversion writes any more; only regular
// files of the conversions' pattern are touched.
void RemoveLeftConversionFiles(const QString& dir, const QString& base)
{
    // Names that begin with a dot are hidden files, so without QDir::Hidden none would be listed.
    const QStringList entries = QDir(dir).entryList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!IsConversionFileOf(entry, base)) continue;
        const QByteArray path = QFile::encodeName(QDir(dir).filePath(entry));
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a pipe
        // that carries such a name.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held{}, named{};
        // The lock is tried without waiting and fails while a conversion holds it. Device and
        // inode are then compared, because the name may have been renamed or reused since the
        // open; only the very file that was locked is unlinked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The new, empty temporary file of a conversion into `sqliteFile`, locked for as long as the
// object lives; the file itself is removed unless Keep() was called.
class ConversionFile {
public:
    explicit ConversionFile(const QFileInfo& sqliteFile)
    {
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            path_ = QDir(sqliteFile.absolutePath())
                        .filePath(ConversionFileName(sqliteFile.completeBaseName(), QRandomGenerator::global()->generate()));
            // O_EXCL makes the open fail when the name exists, so a foreign file is never taken
            // over; another random tail is then tried, up to 16 times. O_CLOEXEC keeps the
            // descriptor out of the started tools: one that outlived this program would otherwise
            // hold the lock on.
            fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
    }
    ~ConversionFile()
    {
        if (fd_ < 0) return;
        // The name is removed before the descriptor is closed, so the file stays locked for as
        // long as it can be found.
        if (!kept_) QFile::remove(path_);
        ::close(fd_);
    }
    ConversionFile(const ConversionFile&) = delete;
    ConversionFile& operator=(const ConversionFile&) = delete;
    bool IsOpen() const { return fd_ >= 0; }
    QString Path() const { return path_; }
    // To be called once the file has been renamed into place: the old path then no longer belongs
    // to this object, and the destructor must not remove anything there.
    void Keep() { kept_ = true; }

private:
    QString path_;
    int fd_ = -1;
    bool kept_ = false;
};

// The tables of `required` missing from `tables` (case counts, as the windows look for them).
QStringList Missing(const QStringList& required, const QStringList& tables)
{
    QStringList missing;
    for (const QString& t : required)
        if (!tables.contains(t, Qt::CaseSensitive)) missing << t;
    return missing;
}

}  // namespace

QStringList MissingTables(const QString& file, const QStringList& required)
{
    // With nothing required the file is not even opened, so an unreadable one also counts as
    // complete.
    if (required.isEmpty()) return {};
    QStringList tables;
    bool read = false;
    // A random connection name keeps this check from replacing another connection registered in
    // the program.
    const QString conn = QStringLiteral("tensoria_check_%1").arg(QRandomGenerator::global()->generate64());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        // Read-only, so that the check neither creates nor changes a file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (QFileInfo(file).isFile() && db.open()) {
            QSqlQuery q(db);
            read = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            while (read && q.next()) tables << q.value(0).toString();
        }
        db.close();
    }
    // The connection may be removed only when no QSqlDatabase or QSqlQuery uses it; the block
    // above ends their lives first.
    QSqlDatabase::removeDatabase(conn);
    return read ? Missing(required, tables) : required;
}

// Reads line by line in three states: looking for the CREATE TABLE line of `table`, then for the
// line that opens with "(", then taking columns until the closing ")". A line "`Nr` INTEGER,"
// gives the name Nr and the type INTEGER. Doubled backticks in names become single ones. The table
// name must match in case; if it is not found the list is empty, which ConvertInto treats as a
// failure.
QList<Column> ParseSchema(const QString& schemaText, const QString& table)
{
    QList<Column> cols;
    const QStringList lines = schemaText.split(QLatin1Char('\n'));
    bool inTable = false, inColumns = false;
    static const QRegularExpression createRe(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+`((?:[^`]|``)*)`"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colRe(QStringLiteral("^\\s*`((?:[^`]|``)*)`\\s*([^,]*),?\\s*$"));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!inTable) {
            // Only a line naming CREATE can begin a table: the others need no match.
            if (!line.contains(QLatin1String("create"), Qt::CaseInsensitive)) continue;
            const auto m = createRe.match(raw);
            if (m.hasMatch() && m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")) == table)
                inTable = true;
            continue;
        }
        if (!inColumns) {
            if (line.startsWith(QLatin1Char('('))) inColumns = true;
            continue;
        }
        // Stops at the end of this table, so columns of a table that follows are not added.
        if (line.startsWith(QStringLiteral(");")) || line == QStringLiteral(")")) break;
        const auto m = colRe.match(raw);
        if (m.hasMatch())
            cols.append(
                Column{m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")), m.captured(2).trimmed()});
    }
    return cols;
}

Result ConvertToSqlite(const QString& mdbFile, const QString& target, const Tools& tools, const QStringList& required)
{
    return ConvertToolOutput(
        mdbFile, target,
        [&](const QString& name, const QStringList& args, QByteArray& out, QString& error) {
            return RunTool(tools, name, args, out, error);
        },
        required);
}

Result ConvertToolOutput(const QString& mdbFile, const QString& target, const ToolRunner& run,
                         const QStringList& required)
{
    // The size is 0 for a missing file as well as an empty one, so the temporary file
    // ImportAccessFile has just created is accepted.
    if (QFileInfo(target).size() > 0) return Fail(QStringLiteral("target exists"));
    QStringList tables;
    if (const Result listed = ListTables(mdbFile, run, tables); !listed.ok) return listed;
    // Checked before the target is opened, so a refused Access file leaves nothing written.
    if (const QStringList missing = Missing(required, tables); !missing.isEmpty()) {
        Result refused = Fail(QStringLiteral("tables missing: ") + missing.join(QStringLiteral(", ")));
        refused.missingTables = missing;
        return refused;
    }
    const QString conn = QStringLiteral("tensoria_import_%1").arg(QRandomGenerator::global()->generate64());
    Result result = Done();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(target);
        if (!db.open()) {
            result = Fail(db.lastError().text());
        } else {
            {
                QSqlQuery q(db);
                // Set before ConvertInto begins its transaction, since SQLite does not change
                // these settings inside one. A failed target is deleted below, so neither a
                // journal nor waiting for the disk is needed to protect it.
                q.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
                q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            }
            result = ConvertInto(db, mdbFile, tables, run);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (!result.ok) QFile::remove(target);
    return result;
}

// The parameter RunTool hides the function of the same name above, so the call goes to the runner
// passed in. "-1" asks for one table name per line; blank lines are skipped and names are trimmed.
Result ListTables(const QString& mdbFile, const ToolRunner& RunTool, QStringList& tables)
{
    QByteArray out;
    QString error;
    tables.clear();
    if (!RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), mdbFile}, out, error)) return Fail(error);
    for (const QString& t : QString::fromUtf8(out).split(QLatin1Char('\n')))
        if (!t.trimmed().isEmpty()) tables << t.trimmed();
    if (tables.isEmpty()) return Fail(QStringLiteral("no tables"));
    return Done();
}

// `db` is a handle, so the copy works on the caller's connection. For each table the schema is
// fetched, the table created and its rows inserted; the first failure sets `result`, leaves the
// loops and ends in the rollback.
Result ConvertInto(QSqlDatabase db, const QString& mdbFile, const QStringList& tables, const ToolRunner& RunTool)
{
    QString error;
    Result result = Done();
    // The tools take a word that begins with '-' for an option wherever it stands (they know no
    // "--"): such a name is refused before any tool sees it.
    for (const QString& table : tables)
        if (table.startsWith(QLatin1Char('-'))) return Fail(QStringLiteral("table name begins with '-': ") + table);
    QSqlQuery q(db);
    db.transaction();
    for (const QString& table : tables) {
        QByteArray schema;
        // The options leave out constraints, defaults, indexes and comments, because ParseSchema
        // takes everything between the name and the comma as the type.
        if (!RunTool(QStringLiteral("mdb-schema"),
                     {QStringLiteral("--no-not-null"), QStringLiteral("--no-default-values"),
                      QStringLiteral("--no-indexes"), QStringLiteral("--no-relations"), QStringLiteral("--no-comments"),
                      QStringLiteral("-T"), table, mdbFile, QStringLiteral("sqlite")},
                     schema, error)) {
            result = Fail(error);
            break;
        }
        const QList<Column> cols = ParseSchema(QString::fromUtf8(schema), table);
        if (cols.isEmpty()) {
            result = Fail(QStringLiteral("no columns in ") + table);
            break;
        }
        QStringList defs, names, marks;
        for (int i = 0; i < cols.size(); ++i) {
            // As INTEGER PRIMARY KEY the column keeps the numbers bound from the Access rows, and
            // later inserts without a number get a new one.
            const bool key = i == 0 && IsMaterialsTable(table);
            defs << Quote(cols[i].name) + QLatin1Char(' ') +
                        (key ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : SqliteType(cols[i].type));
            names << Quote(cols[i].name);
            marks << QStringLiteral("?");
        }
        if (!q.exec(QStringLiteral("CREATE TABLE ") + Quote(table) + QStringLiteral(" (") +
                    defs.join(QStringLiteral(", ")) + QLatin1Char(')'))) {
            result = Fail(q.lastError().text());
            break;
        }
        QByteArray rows;
        // The formats give dates as text with the year first, so their text order is also their
        // order in time.
        if (!RunTool(QStringLiteral("mdb-json"),
                     {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"), QStringLiteral("-T"),
                      QStringLiteral("%Y-%m-%d %H:%M:%S"), mdbFile, table},
                     rows, error)) {
            result = Fail(error);
            break;
        }
        QSqlQuery ins(db);
        if (!ins.prepare(QStringLiteral("INSERT INTO ") + Quote(table) + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'))) {
            result = Fail(ins.lastError().text());
            break;
        }
        qsizetype start = 0;
        while (result.ok && start < rows.size()) {
            // The last row may lack a newline: `end` is then the size, and `start` moves past it,
            // which ends the loop.
            qsizetype end = rows.indexOf('\n', start);
            if (end < 0) end = rows.size();
            const QByteArray line = rows.mid(start, end - start).trimmed();
            start = end + 1;
            if (line.isEmpty()) continue;
            QJsonParseError pe;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
            if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
                result = Fail(QStringLiteral("unreadable row in ") + table);
                break;
            }
            const QJsonObject o = doc.object();
            // Values are looked up by column name and bound by position. Each position is bound
            // anew for every row, and a field absent from the object becomes NULL, so nothing is
            // carried over from the row before.
            for (int i = 0; i < cols.size(); ++i) ins.bindValue(i, JsonToVariant(o.value(cols[i].name)));
            if (!ins.exec()) result = Fail(ins.lastError().text());
        }
        if (!result.ok) break;
    }
    // Releases the statement before the transaction ends, as one still in use can keep SQLite from
    // finishing it. `ins` is already gone, since it lives inside the loop.
    q = QSqlQuery();
    if (result.ok && !db.commit()) result = Fail(db.lastError().text());
    if (!result.ok) db.rollback();
    return result;
}

Result ImportAccessFile(const QString& mdbFile, const QString& sqliteFile, const Tools& tools,
                        const QStringList& required)
{
    const QFileInfo fi(sqliteFile);
    const QString dir = fi.absolutePath();
    // Runs before this conversion's own file exists, so only files of earlier runs are considered.
    RemoveLeftConversionFiles(dir, fi.completeBaseName());
    ConversionFile temp(fi);
    if (!temp.IsOpen()) return Fail(QStringLiteral("cannot create a file in ") + dir);
    // An absolute path begins with '/', so a file named "-x.mdb" cannot be read as an option by
    // the tools.
    Result r = ConvertToSqlite(QFileInfo(mdbFile).absoluteFilePath(), temp.Path(), tools, required);
    // Asked before r.ok: a stop that comes when the conversion has just finished still leaves the
    // database in place untouched, and a tool ended by the stop is reported as stopped rather than
    // failed.
    if (tools.stopped && tools.stopped()) {
        Result stopped = Fail(QStringLiteral("stopped"));
        stopped.stopped = true;
        return stopped;
    }
    if (!r.ok) return r;
    const QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    const QString backup = QDir(dir).filePath(fi.completeBaseName() + QStringLiteral("_Back.sqlite"));
    // The database in place becomes the backup (replacing the one before it in one step), unless
    // the program could not use it and a backup is there.
    if (fi.exists() && (!QFileInfo::exists(backup) || MissingTables(sqliteFile, required).isEmpty())) {
        if (::rename(target.constData(), QFile::encodeName(backup).constData()) != 0)
            return Fail(QStringLiteral("backup not written"));
    }
    // The temporary file lies in the same directory, so this is a rename within one file system
    // that replaces the target in one step.
    if (::rename(QFile::encodeName(temp.Path()).constData(), target.constData()) != 0) {
        // When the database has been moved aside and the new one cannot take its place, the backup
        // gets the old name back.
        if (QFileInfo::exists(backup) && !QFileInfo::exists(sqliteFile)) QFile::rename(backup, sqliteFile);
        return Fail(QStringLiteral("database not replaced"));
    }
    temp.Keep();
    return r;
}

}  // namespace AccessImport
