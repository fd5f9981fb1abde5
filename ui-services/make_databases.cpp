// Builds the delivered databases from their text sources:
//   tensoria_make_databases <source folder> <database folder> <integer version>

#include "DBModulX.h"
#include "RessourceStringUnit.h"
#include "ShippedDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Builds the language database first and then the materials database, stopping at the first
// failure with a message on stderr. Returns 2 for a wrong argument count, 1 for a failed step and
// 0 once both databases are built.
int main(int argc, char* argv[])
{
    // Qt may remove arguments it recognises from argc and argv, so the count is checked after
    // this.
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <source folder> <database folder> <integer version>\n", argv[0]);
        return 2;
    }
    const QDir src(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const int version = QString::fromLocal8Bit(argv[3]).toInt();
    // mkpath is called on the current directory because out.path() may be relative; called on out,
    // it would resolve that path a second time.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "%s not created\n", argv[2]);
        return 1;
    }
    QString error;
    QList<QPair<QString, QString>> german;
    QList<ShippedDatabases::FormText> forms;
    // The || chain stops at the first failing call, so error holds that call's message and
    // building starts only when both text files were read.
    if (!ShippedDatabases::ReadQuotedPairs(src.filePath(QStringLiteral("LanguageDB_messages_de.txt")), german, error) ||
        !ShippedDatabases::ReadFormTexts(src.filePath(QStringLiteral("LanguageDB_forms.txt")), forms, error) ||
        !ShippedDatabases::BuildLanguageDatabase(out.filePath(TDataModuleX::LanguageFileName(version)), german, forms,
                                                 error)) {
        std::fprintf(stderr, "language database: %s\n", qPrintable(error));
        return 1;
    }
    QFile script(src.filePath(QStringLiteral("Materials.sql")));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(script.fileName()));
        return 1;
    }
    // A failure here leaves the language database built above in place.
    if (!ShippedDatabases::BuildDatabaseFromScript(out.filePath(TDataModuleX::MaterialsFileName()),
                                                   QString::fromUtf8(script.readAll()), error)) {
        std::fprintf(stderr, "materials database: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
