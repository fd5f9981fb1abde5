/*
 * Sets up the shared import dialog for the Ascii settings under ProgramPath; it adds no rows, so
 * Finish gets 0.
 */
#include "ImportASCII.h"

#include "Parameter.h"

TImportForm::TImportForm(QWidget* parent) : TImportDialog(parent, QStringLiteral("&OK"), QStringLiteral("&Cancel"))
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("ASCII import configuration"));
    Finish(0);
}

ConfigFilesUnit::TImportSettings TImportForm::Settings() const
{
    return {ConfigFilesUnit::TImportSettings::Ascii, Parameter::ProgramPath};
}
