#pragma once

// The databases delivered with the program, built from the text sources in ui-services/data:
// the language database (languages, message strings, window texts) and the materials database.

#include <QList>
#include <QString>
#include <QStringList>

namespace ShippedDatabases {

/// One row of a window's text table.
struct FormText {
    QString table;         ///< "<Module>_dfm"
    QString className;     ///< class of the component (only reported)
    QString propertyPath;  ///< component name, '.', property
    QString english, german;
};

/// Splits an SQL script into its statements (semicolons inside quotes and comments do not count).
QStringList SplitSqlStatements(const QString& script);
/// Reads "name TAB "text"" lines (# comments, blank lines skipped); false on a malformed line.
bool ReadQuotedPairs(const QString& file, QList<QPair<QString, QString>>& pairs, QString& error);
/// Reads "table TAB class TAB path TAB "English" TAB "German"" lines.
bool ReadFormTexts(const QString& file, QList<FormText>& rows, QString& error);

/// Writes the language database: L_Languages (English, Deutsch), LT_ResStringTransTrans with a row
/// per message (English as built in, German from the pairs) and one table per window module.
/// Fails when a message has no German text.
bool BuildLanguageDatabase(const QString& file, const QList<QPair<QString, QString>>& german,
                           const QList<FormText>& forms, QString& error);
/// Runs an SQL script into a new database file.
bool BuildDatabaseFromScript(const QString& file, const QString& script, QString& error);

}  // namespace ShippedDatabases
