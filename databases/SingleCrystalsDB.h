#pragma once

// The single-crystal window: elastic constants of single crystals by crystal class, and their
// averages for a randomly oriented polycrystal (Voigt, Reuss, Hill).

#include "CrystalAverage.h"
#include "DatabaseWindow.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TRealEdit;

class TSingleCrystalsForm : public TDatabaseWindow {
    Q_OBJECT
    Q_CLASSINFO("Module", "SingleCrystalsDB")
public:
    explicit TSingleCrystalsForm(QWidget* parent = nullptr);
    ~TSingleCrystalsForm() override;

    /// Enables the constant edits (and labels) that a class takes; -1 enables C11, C12, C44 only.
    void EnableElasticFields(int ClassIndex);
    /// Averages the constants in the edits and fills the result grid; false after "Numerical error!".
    bool AverageCalculation();
    void SpeedButton1Click() { AverageCalculation(); }
    void GetDetailData();
    void ReferenceButtonClick();
    void FindTextEditChange();
    /// The result grid (4 rows, 8 columns).
    QTableWidget* ResultGrid() const { return Grid1; }

protected:
    QString TableName() const override { return QStringLiteral("SingleCrystals"); }
    QString StdOrderColumn() const override { return QStringLiteral("Material"); }
    QString InsertSql() const override
    {
        return QStringLiteral("insert into SingleCrystals (Material) values ('undefined')");
    }
    void InitComponents() override;
    void ShowRecord() override;
    std::vector<std::pair<QString, QVariant>> RecordValues() const override;
    void AllowEditFields(bool allow) override;
    void ResetFindFields() override;
    bool UsesReferences() const override { return true; }
    bool EmptySumWhileLoading() const override { return true; }

private:
    void CheckSearchFields();
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit *FindTextEdit = nullptr, *Edit_Min = nullptr, *Edit_Max = nullptr, *MaterialEdit = nullptr,
              *CalcMaterialEdit = nullptr;
    QComboBox *FieldsComboBox = nullptr, *ClassComboBox = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    TRealEdit* DensityRealEdit = nullptr;
    std::array<TRealEdit*, CrystalAverage::ConstantCount> edits_{};
    std::array<QLabel*, CrystalAverage::ConstantCount> labels_{};
    QPushButton *ReferenceButton = nullptr, *SpeedButton1 = nullptr;
    QPlainTextEdit* ReferencesMemo = nullptr;
    QWidget* Panel3 = nullptr;
    QTableWidget* Grid1 = nullptr;
    std::vector<int> PropertyIndex;
};

