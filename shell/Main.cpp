#include "Main.h"

#include "ConfigFilesUnit.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QCoreApplication>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    // Start-up order: version and caption, number formats, model defaults, English texts.
    Parameter::SetProgramVersion();
    SetMainFormCaption();
    Parameter::SetFormatSettings();
    Parameter::Init_Parameter();
    RessourceStringUnit::SetDefaultResourceStrings(true);
    // Program and data places, the settings ini and the standard parameters.
    QString error;
    if (!ConfigFilesUnit::RunStartSteps(QCoreApplication::applicationDirPath(), &error))
        ConfigFilesUnit::CurrentFileUi().ShowMessage(error, RessourceStringUnit::General_Error,
                                                     ConfigFilesUnit::MessageIcon::Error);
    resize(1200, 800);
}

QString TMainForm::MainFormCaption()
{
    return QStringLiteral("Korvan GmbH    Tensoria  ") + Parameter::ProgramVersion +
           QStringLiteral("    [64 Bit]");
}

void TMainForm::SetMainFormCaption() { setWindowTitle(MainFormCaption()); }
