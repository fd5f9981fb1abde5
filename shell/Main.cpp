#include "Main.h"

#include "Parameter.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    Parameter::ProgramVersion = QStringLiteral("Version ") + Parameter::GetFileVersion();
    SetMainFormCaption();
    resize(1200, 800);
}

QString TMainForm::MainFormCaption()
{
    return QStringLiteral("Korvan GmbH    Tensoria  ") + Parameter::ProgramVersion +
           QStringLiteral("    [64 Bit]");
}

void TMainForm::SetMainFormCaption() { setWindowTitle(MainFormCaption()); }
