#include "DatabaseDialogs.h"

#include "DBModulX.h"

#include <QApplication>
#include <QMessageBox>

void InstallDatabaseDialogs(TDataModuleX& module)
{
    module.Question = [](const QString& text, const QString& caption) {
        return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    module.ShowError = [](const QString& text, const QString& caption) {
        QMessageBox::critical(QApplication::activeWindow(), caption, text);
    };
}
