#pragma once

// The references window: literature references of the materials database, browsed and edited as
// a page, or shown in a modal dialog as the picker of the reference cited for a value.

#include "DatabaseWindow.h"

class QLineEdit;
class QGroupBox;

class TReferencesForm : public TDatabaseWindow {
    Q_OBJECT
    Q_CLASSINFO("Module", "ReferencesDB")
public:
    explicit TReferencesForm(QWidget* parent = nullptr);
    ~TReferencesForm() override;

    /// Picker mode: the window will stand on reference ID (when it exists) and offer Transfer only.
    void SetPicker(int ID);
    bool Picker() const { return picker_; }
    /// Moves to the reference whose ID is the handed-in one and hides the editing buttons; true when found.
    bool FindReferenceRecord();
    /// Stores the current record's ID in the database module's Reference_ID (when connected).
    void FormCloseQuery();
    void TransferBitBtnClick() { emit TransferPressed(); }

signals:
    /// Transfer was pressed in the picker.
    void TransferPressed();

protected:
    QString TableName() const override { return QStringLiteral("Referencesdb"); }
    QString StdOrderColumn() const override { return QStringLiteral("Journal"); }
    QString InsertSql() const override
    {
        return QStringLiteral("insert into Referencesdb (Title) values ('undefined')");
    }
    void InitComponents() override;
    void ShowRecord() override;
    std::vector<std::pair<QString, QVariant>> RecordValues() const override;
    void AllowEditFields(bool allow) override;
    void ResetFindFields() override;
    void OnCloseQuery() override { FormCloseQuery(); }
    void showEvent(QShowEvent* e) override;

private:
    void FindTextEditChange();
    QGroupBox* FindGroupBox = nullptr;
    QLineEdit *FindTextEdit = nullptr, *FindTextAuthorEdit = nullptr, *FindTextYearEdit = nullptr,
              *FindTextVolumeEdit = nullptr;
    QLineEdit *TitleEdit = nullptr, *AuthorEdit = nullptr, *JournalEdit = nullptr, *YearEdit = nullptr,
              *VolumeEdit = nullptr, *PagesEdit = nullptr, *CommentEdit = nullptr;
    bool picker_ = false;
    int pickerID_ = 0;
};

