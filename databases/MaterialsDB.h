#pragma once

// The materials window: material parameters with the reference cited for each value, and the
// transfer of the current material into the model ("Choose from database").

#include "DatabaseWindow.h"
#include "Parameter.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRealEdit;

class TMaterialsForm : public TDatabaseWindow {
    Q_OBJECT
    Q_CLASSINFO("Module", "MaterialsDB")
public:
    explicit TMaterialsForm(QWidget* parent = nullptr);
    ~TMaterialsForm() override;

    /// Offers Transfer: the button shows until Transfer is pressed or the window closes.
    void BeginTransfer();
    /// True while a transfer is awaited.
    bool TransferringData() const { return transferring_; }
    /// Copies the current record into Parameter::DBMaterial and ends the wait.
    void TransferBitBtnClick();

    /// The reference text of each of the nine values of the current record.
    const std::array<QString, 9>& ReferenceTexts() const { return sRef_; }
    void GetDetailData();
    /// Runs the quick find as a change of a find field does.
    void FindTextEditChange(QObject* sender);
    void CheckSearchFields();
    /// Handler of the nine reference buttons (0 = modulus ... 8 = surface energy).
    void ModulusRefButtonClick(int value);

signals:
    /// A wait for a material ended: transferred (with the material) or the window closed.
    void TransferFinished(bool transferred, const Parameter::Materialtyp3& material);

protected:
    QString TableName() const override { return QStringLiteral("Materials"); }
    QString StdOrderColumn() const override { return QStringLiteral("Material"); }
    QString InsertSql() const override
    {
        return QStringLiteral("insert into Materials (material, selection) values ('undefined', true)");
    }
    void InitComponents() override;
    void ShowRecord() override;
    std::vector<std::pair<QString, QVariant>> RecordValues() const override;
    void AllowEditFields(bool allow) override;
    void ResetFindFields() override;
    bool UsesReferences() const override { return true; }
    bool ResetBeforeInit() const override { return true; }
    bool EmptySumWhileLoading() const override { return true; }
    void OnClose() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QGroupBox* GroupBox_Search = nullptr;
    QLineEdit *FindTextEdit = nullptr, *Edit_Min = nullptr, *Edit_Max = nullptr, *MaterialEdit = nullptr;
    QComboBox* FieldsComboBox = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    std::array<TRealEdit*, 9> edits_{};
    std::array<QPushButton*, 9> refButtons_{};
    QPlainTextEdit *Memo_remarks = nullptr, *ReferencesMemo = nullptr;
    std::array<QString, 9> sRef_;
    std::vector<int> PropertyIndex;
    QString clickReference_ = QStringLiteral("Click Reference");
    bool transferring_ = false;
};

