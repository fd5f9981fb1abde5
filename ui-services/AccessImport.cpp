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

namespace AccessImport {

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
        if (!p.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 0, 100))) &&
            p.state() != QProcess::NotRunning)
            p.waitForFinished(0);
        drain();
        if (out.size() > tools.maxOutputBytes)
            return stop(QStringLiteral(" printed more than %1 MB").arg(tools.maxOutputBytes / (1024 * 1024)));
    }
    drain();
    if (out.size() > tools.maxOutputBytes)
        return stop(QStringLiteral(" printed more than %1 MB").arg(tools.maxOutputBytes / (1024 * 1024)));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.clear();
        error = name + QStringLiteral(" failed: ") + QString::fromUtf8(errText).trimmed();
        return false;
    }
    return true;
}

QString Quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite declaration of an Access column type as mdb-schema writes it.
QString SqliteType(const QString& accessType)
{
    const QString t = accessType.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (t.startsWith(QStringLiteral("int")) || t == QStringLiteral("boolean") || t == QStringLiteral("bool") ||
        t == QStringLiteral("bigint") || t == QStringLiteral("smallint") || t == QStringLiteral("byte"))
        return QStringLiteral("INTEGER");
    if (t == QStringLiteral("real") || t == QStringLiteral("double") || t == QStringLiteral("float") ||
        t.startsWith(QStringLiteral("numeric")) || t.startsWith(QStringLiteral("decimal")) ||
        t == QStringLiteral("money") || t == QStringLiteral("currency"))
        return QStringLiteral("REAL");
    if (t == QStringLiteral("blob") || t == QStringLiteral("ole")) return QStringLiteral("BLOB");
    return QStringLiteral("TEXT COLLATE NOCASE");
}

bool IsMaterialsTable(const QString& table)
{
    static const QStringList keyed{QStringLiteral("Materials"), QStringLiteral("Referencesdb"),
                                   QStringLiteral("SingleCrystals")};
    return keyed.contains(table, Qt::CaseInsensitive);
}

QVariant JsonToVariant(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const qint64 i = v.toInteger();
        return static_cast<double>(i) == d ? QVariant(i) : QVariant(d);
    }
    case QJsonValue::String: return v.toString();
    default: return QVariant();  // null, missing: NULL
    }
}

Result Fail(const QString& e) { return Result{false, e}; }

}  // namespace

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
        if (line.startsWith(QStringLiteral(");")) || line == QStringLiteral(")")) break;
        const auto m = colRe.match(raw);
        if (m.hasMatch())
            cols.append(
                Column{m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")), m.captured(2).trimmed()});
    }
    return cols;
}

Result ConvertToSqlite(const QString& mdbFile, const QString& target, const Tools& tools)
{
    return ConvertToolOutput(mdbFile, target,
                             [&](const QString& name, const QStringList& args, QByteArray& out, QString& error) {
                                 return RunTool(tools, name, args, out, error);
                             });
}

Result ConvertToolOutput(const QString& mdbFile, const QString& target, const ToolRunner& run)
{
    if (QFileInfo::exists(target)) return Fail(QStringLiteral("target exists"));
    QStringList tables;
    if (const Result listed = ListTables(mdbFile, run, tables); !listed.ok) return listed;
    const QString conn = QStringLiteral("tensoria_import_%1").arg(QRandomGenerator::global()->generate64());
    Result result{true, {}};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(target);
        if (!db.open()) {
            result = Fail(db.lastError().text());
        } else {
            {
                QSqlQuery q(db);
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

Result ListTables(const QString& mdbFile, const ToolRunner& RunTool, QStringList& tables)
{
    QByteArray out;
    QString error;
    tables.clear();
    if (!RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), mdbFile}, out, error)) return Fail(error);
    for (const QString& t : QString::fromUtf8(out).split(QLatin1Char('\n')))
        if (!t.trimmed().isEmpty()) tables << t.trimmed();
    if (tables.isEmpty()) return Fail(QStringLiteral("no tables"));
    return Result{true, {}};
}

Result ConvertInto(QSqlDatabase db, const QString& mdbFile, const QStringList& tables, const ToolRunner& RunTool)
{
    QString error;
    Result result{true, {}};
    QSqlQuery q(db);
    db.transaction();
    for (const QString& table : tables) {
        QByteArray schema;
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
            for (int i = 0; i < cols.size(); ++i) ins.bindValue(i, JsonToVariant(o.value(cols[i].name)));
            if (!ins.exec()) result = Fail(ins.lastError().text());
        }
        if (!result.ok) break;
    }
    q = QSqlQuery();
    if (result.ok && !db.commit()) result = Fail(db.lastError().text());
    if (!result.ok) db.rollback();
    return result;
}

Result ImportAccessFile(const QString& mdbFile, const QString& sqliteFile, const Tools& tools)
{
    const QFileInfo fi(sqliteFile);
    const QString dir = fi.absolutePath();
    const QString temp = QDir(dir).filePath(QStringLiteral(".~%1.%2.tmp")
                                                .arg(fi.completeBaseName())
                                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    Result r = ConvertToSqlite(mdbFile, temp, tools);
    if (tools.stopped && tools.stopped()) {
        QFile::remove(temp);
        return Result{false, QStringLiteral("stopped"), true};
    }
    if (!r.ok) return r;
    const QString backup = QDir(dir).filePath(fi.completeBaseName() + QStringLiteral("_Back.sqlite"));
    if (fi.exists()) {
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            QFile::remove(temp);
            return Fail(QStringLiteral("backup not replaced"));
        }
        if (!QFile::rename(sqliteFile, backup)) {
            QFile::remove(temp);
            return Fail(QStringLiteral("backup not written"));
        }
    }
    if (!QFile::rename(temp, sqliteFile)) {
        if (QFileInfo::exists(backup) && !QFileInfo::exists(sqliteFile)) QFile::rename(backup, sqliteFile);
        QFile::remove(temp);
        return Fail(QStringLiteral("database not replaced"));
    }
    return r;
}

}  // namespace AccessImport
