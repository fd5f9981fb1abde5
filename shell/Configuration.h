#pragma once

// The settings page: display units, owner, start option, data folder, normalisation and the
// calculation range of line graphs and maps. Docked into the main window's "Configuration" page.

#include "ConfigResultList.h"
#include "UpdateGate.h"

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TIntEdit;
class TRealEdit;

class TConfigForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "Configuration")
public:
    explicit TConfigForm(QWidget* parent = nullptr);
    ~TConfigForm() override;

    /// Every control from the model; no handler runs.
    void SetFields();
    /// Writes "Last selection.TPJ" into the data folder when the program starts with the last
    /// parameters; nothing otherwise.
    static void SaveSettings();

    /// The one handler of the seven unit boxes.
    void LengthUnitBoxChange(QComboBox* sender);
    void NormalizeCheckBoxClick();
    void OwnerEditExit();
    void StartRadioGroupClick(int item);
    void DATpathButtonClick();

    /// The calculation range block.
    void SetRangeFields();
    void TakeRangeParams();
    void FxminEnter(QWidget* sender);
    void FxminExit(TRealEdit* sender);
    void FdxExit(TRealEdit* sender);
    void FnxExit(TIntEdit* sender);
    void FautoRangeClick();
    void TimesContactEditExit();

    /// The result-list editor: a working copy of application tmpAppNo's list.
    void SetResultsListView();
    void SetResultCells(int row);
    void SetResultFields(int row);
    void ResGridSelect(int row);
    void ModResultsButtonClick();
    void ShowEqualButtonClick(ConfigResultList::AllEqual what);
    void MoveButtonClick(int direction);
    void AppNoComboBoxChange(int index);
    void SaveListSpeedButtonClick();
    void SetDefaultButtonClick();
    /// The folder button of the format file: loads a list file for tmpAppNo.
    void SpeedButton2Click();
    /// "Save changes": keeps the file name shown for tmpAppNo in the settings.
    void SaveResultsSpeedButtonClick();
    const ConfigResultList::WorkingList& ResultList() const { return list_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct RangeRow {
        TRealEdit *lower = nullptr, *upper = nullptr, *spacing = nullptr;
        TIntEdit* count = nullptr;
        QLabel *caption = nullptr, *unitUpper = nullptr, *unitSpacing = nullptr;
    };
    QWidget* BuildMainTab();
    QWidget* BuildResultsTab();
    double RowFactor(int row) const;
    double& Lower(int row) const;
    double& Upper(int row) const;
    int& Count(int row) const;
    int RowOf(const QObject* field) const;
    void RenewSpacing(int row);
    void SetUnitCaptions();
    /// Row `row` of the working list as shown: its built-in texts in the language shown.
    Parameter::TResultHeader ShownRow(int row) const;
    /// The working list into the model's list (when it is the model's application), announced.
    void CommitList();

    /// Shut before the first fill ends and while the page fills its controls.
    UpdateGate AllowUpdate;
    void FillFields();
    bool committing_ = false;
    QTabWidget* PageControl2 = nullptr;
    QLineEdit *OwnerEdit = nullptr, *DataPathEdit = nullptr;
    QCheckBox *NormalizeCheckBox = nullptr, *FautoRange = nullptr;
    QButtonGroup* StartRadioGroup = nullptr;
    std::array<QComboBox*, 7> unitBoxes_{};
    std::array<RangeRow, 3> rows_;
    TIntEdit* nLineIntEdit = nullptr;
    TRealEdit *dlRealEdit = nullptr, *TimesContactEdit = nullptr;
    QLabel *MinLabel = nullptr, *MaxLabel = nullptr, *Label15 = nullptr;

    ConfigResultList::WorkingList list_;
    int LastRow = 0;
    QComboBox *AppNoComboBox = nullptr, *UnitsComboBox = nullptr, *ColorComboBox = nullptr;
    QLineEdit *FormatFileEdit = nullptr, *LanguageEdit = nullptr, *SymbolEdit = nullptr, *TitleEdit = nullptr,
              *CommentEdit = nullptr;
    QCheckBox *ShowCheckBox = nullptr, *PrintCheckBox = nullptr, *BoldCheckBox = nullptr;
    QSpinBox* DigitsEdit = nullptr;
    QPushButton *ModResultsButton = nullptr, *UpBitBtn = nullptr, *DownBitBtn = nullptr,
                *SaveResultsSpeedButton = nullptr;
    QTableWidget* ResGrid = nullptr;
};

