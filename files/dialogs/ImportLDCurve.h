#pragma once

// The import structure of load-displacement curves ("ImportLD.ini", type 1) and of surface
// profiles ("ImportProfile.ini", type 2), with the two columns and their units.

#include "ImportDialog.h"

#include <QPointer>

#include <cstdint>

class TImportLDForm : public TImportDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "ImportLDCurve")
public:
    explicit TImportLDForm(QWidget* parent = nullptr);
    /// 1 load-displacement (any value but 2), 2 surface profile; set before showing.
    void SetImportType(std::uint8_t iTyp) { iType = iTyp; }

    QLabel* ColLabel1;
    QLabel* ColLabel2;
    QComboBox* DepthComboBox;
    QComboBox* ForceComboBox;
    QComboBox* LengthUnitBox;
    QComboBox* ForceUnitBox;

protected:
    ConfigFilesUnit::TImportSettings Settings() const override;
    void ShowOwn(const ConfigFilesUnit::TImportDialogState& st) override;
    void AcceptOwn(ConfigFilesUnit::TImportDialogState& st) const override;

private:
    std::uint8_t iType = 1;
};

