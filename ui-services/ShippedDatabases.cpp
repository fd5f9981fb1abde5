/*
 * Reads tab-separated text files into lists and builds SQLite database files from such lists or
 * from an SQL script. Both builders hand a fill function to WithNewDatabase, which runs it in one
 * transaction on a temporary file and moves the result to the target path after the commit. A fill
 * that fails therefore leaves an existing database as it was. The fill functions return false with
 * a message, which reaches the caller through the error string.
 */
#include "ShippedDatabases.h"

#include "RessourceStringUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>

namespace ShippedDatabases {

namespace {

QString Unquote(const QString& field, bool& ok)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    // Quotes inside the field are kept as they are.
    ok = field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'));
    return ok ? field.mid(1, field.size() - 2) : QString();
}

bool ReadLines(const QString& file, QStringList& lines, QString& error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + file;
        return false;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A comment needs its # in the first column; with a space before it the line is handed on
        // as data.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        lines << line;
    }
    return true;
}

// Builds a database in a temporary file beside `file` and renames it into place.
bool WithNewDatabase(const QString& file, const std::function<bool(QSqlDatabase&, QString&)>& fill, QString& error)
{
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // A random 255 gives the ending .000000ff.tmp.
    const QString temp =
        file + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Qt keeps connections by name for the whole process, and adding one under a name in use
    // replaces the older one, so each build takes a random name.
    const QString conn = QStringLiteral("tensoria_build_%1").arg(QRandomGenerator::global()->generate64());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(temp);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            db.transaction();
            ok = fill(db, error);
            if (ok)
                ok = db.commit();
            else
                db.rollback();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or query of a connection alive when it is removed. The block above
    // ends the life of db first, and the queries end with the fill function.
    QSqlDatabase::removeDatabase(conn);
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old database has to go first.
        QFile::remove(file);
        ok = QFile::rename(temp, file);
        if (!ok) error = QStringLiteral("cannot write ") + file;
    }
    // After a successful rename nothing is left under this name; otherwise this clears away the
    // partly built file.
    QFile::remove(temp);
    return ok;
}

bool Exec(QSqlQuery& q, const QString& sql, QString& error)
{
    if (q.exec(sql)) return true;
    error = q.lastError().text() + QStringLiteral(" in: ") + sql.left(200);
    return false;
}

}  // namespace

// Cuts a script at its semicolons, leaving out line comments and empty statements. The text INSERT
// INTO t VALUES ('a;b'); DELETE FROM t gives two statements, because the first semicolon stands
// inside quotes. Only single quotes and line comments are recognised, so a semicolon within a
// trigger body also ends a statement.
QStringList SplitSqlStatements(const QString& script)
{
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n') ++i;
            // The line break goes back in so that the words before and after the comment stay
            // apart. The index stands on the original break, which the loop's own step then
            // passes.
            cur += u'\n';
            continue;
        }
        // A doubled quote inside a string, as in 'it''s', flips the state twice and leaves it
        // inside the string.
        if (c == u'\'') inQuote = !inQuote;
        if (!inQuote && c == u';') {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

bool ReadQuotedPairs(const QString& file, QList<QPair<QString, QString>>& pairs, QString& error)
{
    QStringList lines;
    if (!ReadLines(file, lines, error)) return false;
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // The name before the tab must not be empty. Only the first tab separates, so further ones
        // belong to the quoted text.
        bool ok = tab > 0;
        const QString text = ok ? Unquote(line.mid(tab + 1), ok) : QString();
        if (!ok) {
            error = QStringLiteral("malformed line: ") + line;
            return false;
        }
        pairs.append({line.left(tab), text});
    }
    return true;
}

bool ReadFormTexts(const QString& file, QList<FormText>& rows, QString& error)
{
    QStringList lines;
    if (!ReadLines(file, lines, error)) return false;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        bool ok1 = false, ok2 = false;
        FormText r;
        // With any other number of columns both flags stay false, and the line is refused below as
        // malformed.
        if (f.size() == 5) {
            r = FormText{f[0], f[1], f[2], Unquote(f[3], ok1), Unquote(f[4], ok2)};
        }
        if (!ok1 || !ok2 || !r.table.endsWith(QStringLiteral("_dfm"))) {
            error = QStringLiteral("malformed line: ") + line;
            return false;
        }
        // A list property holds its items in one cell, one per line.
        r.english.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        r.german.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        rows.append(r);
    }
    return true;
}

bool BuildLanguageDatabase(const QString& file, const QList<QPair<QString, QString>>& german,
                           const QList<FormText>& forms, QString& error)
{
    using namespace RessourceStringUnit;
    // The names are checked before a database is opened. A name that occurs twice keeps its last
    // text, as insert replaces the earlier one.
    QHash<QString, QString> de;
    for (const auto& p : german) {
        if (!FindResString(p.first)) {
            error = QStringLiteral("no message named ") + p.first;
            return false;
        }
        de.insert(p.first, p.second);
    }
    return WithNewDatabase(
        file,
        [&](QSqlDatabase& db, QString& err) {
            QSqlQuery q(db);
            if (!Exec(q,
                      QStringLiteral("CREATE TABLE L_Languages (L_ID INTEGER, L_ColName TEXT COLLATE NOCASE, "
                                     "L_ShownName TEXT COLLATE NOCASE)"),
                      err) ||
                !Exec(q,
                      QStringLiteral("INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch')"),
                      err) ||
                !Exec(q,
                      QStringLiteral("CREATE TABLE LT_ResStringTransTrans (LT_ID INTEGER PRIMARY KEY, "
                                     "LT_Name TEXT, LT_EN TEXT, LT_DE TEXT)"),
                      err))
                return false;
            // Prepared once and bound again for each message. The ids count from 1 in the order of
            // ResStringTable, so moving an entry there changes its LT_ID.
            q.prepare(QStringLiteral("INSERT INTO LT_ResStringTransTrans VALUES (?, ?, ?, ?)"));
            int id = 0;
            for (const ResStringEntry& e : ResStringTable()) {
                const QString name = QString::fromLatin1(e.name);
                const QString english = QString::fromUtf16(e.defaultText);
                // Together with the check of the names above, this makes the German list match the
                // program's messages exactly: neither an unknown nor a missing name gets through.
                if (!de.contains(name)) {
                    err = QStringLiteral("no German text for ") + name;
                    return false;
                }
                q.bindValue(0, ++id);
                q.bindValue(1, name);
                q.bindValue(2, english);
                q.bindValue(3, de.value(name));
                if (!q.exec()) {
                    err = q.lastError().text();
                    return false;
                }
            }
            QStringList made;
            for (const FormText& r : forms) {
                // SQLite ignores case in table names, so a second spelling such as main_dfm after
                // Main_dfm must not lead to another CREATE TABLE, which would fail.
                if (!made.contains(r.table, Qt::CaseInsensitive)) {
                    if (!Exec(q,
                              QStringLiteral("CREATE TABLE ") + r.table +
                                  QStringLiteral(
                                      " (DFM_ClassName TEXT COLLATE NOCASE, DFM_PropertyName TEXT COLLATE NOCASE, "
                                      "LT_EN TEXT, LT_DE TEXT)"),
                              err))
                        return false;
                    made << r.table;
                }
                QSqlQuery ins(db);
                // A table name cannot be bound as a parameter, so it is joined into the text and
                // the statement is prepared anew for each row.
                ins.prepare(QStringLiteral("INSERT INTO ") + r.table + QStringLiteral(" VALUES (?, ?, ?, ?)"));
                ins.addBindValue(r.className);
                ins.addBindValue(r.propertyPath);
                ins.addBindValue(r.english);
                ins.addBindValue(r.german);
                if (!ins.exec()) {
                    err = ins.lastError().text();
                    return false;
                }
            }
            return true;
        },
        error);
}

// The statements run in script order, and the first failure rolls all of them back. The script
// must not begin a transaction of its own, as one is already open and SQLite does not nest them.
bool BuildDatabaseFromScript(const QString& file, const QString& script, QString& error)
{
    return WithNewDatabase(
        file,
        [&](QSqlDatabase& db, QString& err) {
            QSqlQuery q(db);
            for (const QString& s : SplitSqlStatements(script))
                if (!Exec(q, s, err)) return false;
            return true;
        },
        error);
}

}  // namespace ShippedDatabases
