/*
 * Reads the language list and one language's message strings from the language database, and keeps
 * Qt's own translator in step. The language number is a position in the list that
 * LoadAvailableLanguagesFromDB returns; the name found there selects the text column of the string
 * table. If the database, the column or the rows are missing, the default strings are set again
 * and loading reports false.
 */
#include "Language_ResString_LoadStrings.h"

#include "DBModulX.h"
#include "RessourceStringUnit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

namespace RessourceStringUnit {

namespace {

// Expects a list with commas at both ends, such as ",A,B,". The added commas force whole names to
// match, so "LT_E" is not found in ",LT_EN,".
bool Listed(const QString& list, const QString& name)
{
    return list.contains(QLatin1Char(',') + name + QLatin1Char(','));
}

// Qt's own texts (standard buttons, file, print and progress dialogs) follow the program's language:
// for the language column "LT_XX" Qt's translation qtbase_xx is installed, for English none.
void FollowWithQtTexts(const QString& column)
{
    // Remembers the translator between calls; QPointer turns null if the application deletes it
    // first as its child.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // "LT_DE" gives "de"; a name without the prefix gives an empty code and thus no translator.
    const QString code = column.startsWith(QLatin1String("LT_")) ? column.mid(3).toLower() : QString();
    if (!app || code.isEmpty() || code == QLatin1String("en")) return;
    auto* t = new QTranslator(app);
    if (t->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t))
        installed = t;
    else
        delete t;  // a language Qt does not translate keeps Qt's English
}

}  // namespace

QString LoadAvailableLanguagesFromDB(bool aShowName)
{
    QString result;
    TDataModuleX* dm = TDataModuleX::Current();
    try {
        if (dm && dm->ConnectToDB(dm->ADOConnection_LanguageDB) &&
            Listed(dm->GetDBTableList(dm->ADOConnection_LanguageDB), QStringLiteral("L_Languages"))) {
            const QString column = aShowName ? QStringLiteral("L_ShownName") : QStringLiteral("L_ColName");
            TDBQuery q(&dm->ADOConnection_LanguageDB);
            q.SQL = QStringLiteral("Select * From L_Languages Order By L_ID ASC");
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) result += q.FieldByName(column).toString() + QStringLiteral("\r\n");
        }
    } catch (const TDatabaseError&) {
        result.clear();  // a damaged database offers no languages
    }
    if (result.isEmpty()) result = aShowName ? QStringLiteral("English") : QStringLiteral("LT_EN");
    return result;
}

bool LoadResourceStringsFromDB(std::uint8_t aLanguage)
{
    if (aLanguage == 0) {
        SetDefaultResourceStrings(true);
        FollowWithQtTexts(QStringLiteral("LT_EN"));
        return true;
    }
    SetDefaultResourceStrings(false);
    TDataModuleX* dm = TDataModuleX::Current();
    bool loaded = false;
    QString column = QStringLiteral("LT_EN");
    try {
        if (dm && dm->ConnectToDB(dm->ADOConnection_LanguageDB) &&
            Listed(dm->GetDBTableList(dm->ADOConnection_LanguageDB), QStringLiteral("L_Languages"))) {
            const QStringList names =
                LoadAvailableLanguagesFromDB(false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // Numbers count from 0: with three names, 2 takes the last, while 3 falls back to
            // LT_EN.
            column = aLanguage > names.size() - 1 ? QStringLiteral("LT_EN") : names.at(aLanguage);
            const QString columns =
                dm->GetDBFieldsToTable(dm->ADOConnection_LanguageDB, QStringLiteral("LT_ResStringTransTrans"));
            if (Listed(columns, column)) {
                TDBQuery q(&dm->ADOConnection_LanguageDB);
                q.SQL = QStringLiteral("Select * From LT_ResStringTransTrans Order By LT_ID ASC");
                q.Open();
                const QStringList fields = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
                // The position in the column list serves as field index in the row, so both must
                // have the same order. Skipping empty parts matters: in ",A,B,C," column C is 2,
                // but would be 3 if the leading comma counted.
                const int textField = static_cast<int>(fields.indexOf(column));
                for (q.First(); !q.Eof(); q.Next()) {
                    // One row is enough to count as loaded, even if its name is unknown; an empty
                    // table counts as failure.
                    loaded = true;
                    if (QString* v = FindResString(q.Field(1).toString())) *v = q.Field(textField).toString();
                }
            }
        }
    } catch (const TDatabaseError&) {
        loaded = false;  // a damaged database: English, as when it is missing
    }
    // Also replaces texts copied before an error broke off the loop, so two languages do not mix.
    if (!loaded) SetDefaultResourceStrings(true);
    // After a failure column may already name the requested language, so loaded decides which one
    // Qt follows.
    FollowWithQtTexts(loaded ? column : QStringLiteral("LT_EN"));
    return loaded;
}

}  // namespace RessourceStringUnit
