#pragma once

// The controls and handlers the two import settings dialogs share: header and footer lines,
// separator, other sign and data file extension, filled from and stored through TImportSettings.

#include "ImportSettings.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TIntEdit;

class TImportDialog : public QDialog {
    Q_OBJECT
public:
    TIntEdit* FirstLine;
    TIntEdit* LastLine;
    QComboBox* DelimiterBox;
    QLabel* Label3;
    QLineEdit* DelimiterEdit;
    QLineEdit* ExtEdit;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    /// okText and cancelText are the two buttons' captions.
    TImportDialog(QWidget* parent, const QString& okText, const QString& cancelText);
    /// Builds the settings of the dialog's file (called on every showing).
    virtual ConfigFilesUnit::TImportSettings Settings() const = 0;
    /// Fills the dialog's own controls after the common ones.
    virtual void ShowOwn(const ConfigFilesUnit::TImportDialogState&) {}
    /// Reads the dialog's own controls back on OK.
    virtual void AcceptOwn(ConfigFilesUnit::TImportDialogState&) const {}
    /// Grid of the controls, for the dialog's own rows below the common ones.
    QGridLayout* Grid() const { return grid_; }
    /// Rows below the common ones in Grid(); the buttons follow.
    void Finish(int ownRows);

    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void Button1Click();
    void DelimiterBoxChange(int index);

    QGridLayout* grid_;
    ConfigFilesUnit::TImportDialogState state_;
    std::unique_ptr<ConfigFilesUnit::TImportSettings> settings_;
};
