#include "DatabaseDialogs.h"

#include "DBModulX.h"

#include <QApplication>
#include <QMessageBox>

void FitCaption(QMessageBox& box)
{
    // The text label sets the box's width; the caption needs its own width and the title bar's buttons.
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }")
                          .arg(box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120));
}

void InstallDatabaseDialogs(TDataModuleX& module)
{
    module.Question = [](const QString& text, const QString& caption) {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::No);
        FitCaption(box);
        return box.exec() == QMessageBox::Yes;
    };
    module.ShowError = [](const QString& text, const QString& caption) {
        QMessageBox::critical(QApplication::activeWindow(), caption, text);
    };
}
