#include "Main.h"

#include "Parameter.h"
#include "RessourceStringUnit.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    // Start-up order: version and caption, number formats, model defaults, English texts.
    Parameter::SetProgramVersion();
    SetMainFormCaption();
    Parameter::SetFormatSettings();
    Parameter::Init_Parameter();
    RessourceStringUnit::SetDefaultResourceStrings(true);
    resize(1200, 800);
}

QString TMainForm::MainFormCaption()
{
    return QStringLiteral("Korvan GmbH    Tensoria  ") + Parameter::ProgramVersion +
           QStringLiteral("    [64 Bit]");
}

void TMainForm::SetMainFormCaption() { setWindowTitle(MainFormCaption()); }
