#pragma once

// "ASCII import configuration": the import structure of the fit window's text import ("Import.ini").

#include "ImportDialog.h"

#include <QPointer>

class TImportForm : public TImportDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "ImportASCII")
public:
    explicit TImportForm(QWidget* parent = nullptr);

protected:
    ConfigFilesUnit::TImportSettings Settings() const override;
};

