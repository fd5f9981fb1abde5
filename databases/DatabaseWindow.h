#pragma once

// What the three material database windows share: a grid over one table of the materials
// database, a quick find that builds the WHERE part, sorting by a header click, an edit group for
// the current record with change detection, and Edit, Save, Add, Delete (and Transfer).

#include "DBModulX.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;

/// The message boxes of the database windows; tests replace them.
struct TDatabaseDialogs {
    /// A Yes/No question with Yes as default; true for Yes.
    std::function<bool(const QString& text, const QString& caption)> AskYes;
    /// An error box (error icon, OK).
    std::function<void(const QString& text, const QString& caption)> Error;
    /// A plain message dialog.
    std::function<void(const QString& text)> Message;
};
/// The dialogs in use (message boxes unless replaced).
TDatabaseDialogs& DatabaseDialogs();

/// A grid model over the records of a query, read where they are shown.
class TDBQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString name;    ///< the column's component name, e.g. MaterialDBTextColumn
        QString field;   ///< table column
        QString header;  ///< caption (may hold a line break)
        bool numeric = false;
        int index = -1;  ///< field index in the query
    };
    explicit TDBQueryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetColumns(std::vector<Column> columns) { columns_ = std::move(columns); }
    std::vector<Column>& Columns() { return columns_; }
    /// A translated header: trimmed, line breaks of any kind as '\n' with no blank after them.
    void SetHeader(std::size_t column, QString text);
    /// A text column shows a stored text as `shown` gives it (a name in the language shown); the
    /// query, the sort and the record keep the stored text.
    void SetShownText(std::size_t column, std::function<QString(const QString& stored)> shown);
    /// Shows the records of q (null: none); call after every opening of the query.
    void Reset(const TDBQuery* q);
    QString HeaderHint;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    const TDBQuery* q_ = nullptr;
    std::vector<Column> columns_;
    std::vector<std::function<QString(const QString&)>> shown_;  ///< by column; empty: as stored
};

/// The database window pattern.
class TDatabaseWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDatabaseWindow(QWidget* parent = nullptr);
    ~TDatabaseWindow() override;

    /// Translates, connects, loads and resets the quick find. Runs at the first show after creation
    /// or closing; the main window calls it again after a change of language.
    void FormShow();
    bool InitDatabase();
    /// Reopens the master query and moves to record RecNo (1-based; below 1 the first); the count.
    int LoadMaster(int RecNo, bool FocusGrid);
    void SetFields(bool FocusGrid);
    QString GetSumStringForSave() const;
    /// 0 nothing done, 1 changes discarded, 2 saved, 254 the write failed, 255 rejected.
    std::uint8_t SaveChanges(bool Ask);
    bool PlausibilityTest() const { return true; }
    void AllowEdit(bool Allow);
    bool DeleteRecord(bool WithQuestion);
    void Reset_DataFilter();
    void CheckSortMark();
    /// Header sort on a grid column (descending or ascending); false when refused.
    bool SortByColumn(int column, bool descending);
    /// The edit-mode switch, the Add and the Save button as the user presses them.
    void EditSpeedButtonClick(bool down);
    void AddBitBtnClick();
    void SaveBitBtnClick() { SaveChanges(false); }
    /// Moves to record RecNo as a grid click does (offering to save first in edit mode).
    void GoToRecord(int RecNo);

    bool DBconnected() const { return DBconnected_; }
    bool EditMode() const;
    TDBQuery& MasterQuery() { return ADOQuery_Master; }
    QTableView* Grid() const { return NextDBGrid61; }
    /// The record footer, "Record n of m".
    QString FooterText() const;
    QString WherePart() const { return sqlMWherePart; }

signals:
    /// The window was closed (queries closed).
    void Closed();

protected:
    // ---- what each window adds ----
    virtual QString TableName() const = 0;
    virtual QString StdOrderColumn() const = 0;
    virtual QString InsertSql() const = 0;
    virtual void InitComponents() = 0;
    /// Copies the current record into the edit group.
    virtual void ShowRecord() = 0;
    /// The table columns and values written by Save.
    virtual std::vector<std::pair<QString, QVariant>> RecordValues() const = 0;
    virtual void AllowEditFields(bool allow) = 0;
    /// Puts the find fields back to their empty state (with the quick-find mark set).
    virtual void ResetFindFields() = 0;
    virtual bool UsesReferences() const { return false; }
    virtual bool ResetBeforeInit() const { return false; }
    virtual bool EmptySumWhileLoading() const { return false; }
    virtual void OnCloseQuery() {}
    virtual void OnClose() {}

    /// The picker of the references window; the chosen ID, or ID unchanged.
    int GetReferenceFromForm(const QString& caption, int ID, int handedIn);
    /// The reference text of one Referencesdb record (empty when not found).
    QString GetDetailDataList(int ID) const;
    /// Applies a built WHERE part and reloads (order kept, grid not focused).
    void ApplyWhere(const QString& sql, const QVariantList& params);
    /// A numeric bound edit: trimmed, ',' as '.', light red when it is no number; '' then.
    static QString CheckNumbersInput(QLineEdit* edit);
    /// Shows a stored text in a field limited to `limit` characters (0: none); a longer stored text
    /// is shown whole (the field then takes its length), so that saving never cuts it unasked.
    static void ShowStoredText(QLineEdit* edit, const QString& text, int limit);
    /// Drops keys other than digits, signs, separators and backspace in the edit.
    static void FilterBoundKeys(QLineEdit* edit);
    /// The bound part of a find panel: "between Min." and "Max." over their edits in columns
    /// column and column + 1 of grid, keys filtered and watched by this window; then Reset_BitBtn
    /// at the end of resetRow.
    struct RangeEdits {
        QLabel *minLabel, *maxLabel;
        QLineEdit *min, *max;
    };
    RangeEdits AddRangeEdits(QGridLayout* grid, QWidget* box, int column, QBoxLayout* resetRow);
    /// Shows the placeholder `none` in the find edit while it is empty and unfocused.
    void InstallFindPlaceholder(QLineEdit* edit, bool quietly);
    /// Puts a word edit and a field choice with bound edits back to `none`, then checks the bounds.
    void ResetRangeFind(QLineEdit* word, QComboBox* fields, QLineEdit* min, QLineEdit* max, QLabel* minLabel,
                        QLabel* maxLabel);
    /// Enables the bound edits and labels only while a field is chosen; clears them (quietly) otherwise.
    void CheckRangeFields(QComboBox* fields, QLineEdit* min, QLineEdit* max, QLabel* minLabel, QLabel* maxLabel);
    void ShowEmptyTableMessage(const QString& table) const;
    int CurrentID() const;

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    TDBQuery ADOQuery_Master, ADOQuery_Detail;
    QString MasterID_FieldName, DetailID_FieldName, SumStringForSave;
    QString sqlMSelectPart, sqlMWherePart, sqlMOrderPart, sqlMStdOrderPart;
    QVariantList whereParams;
    bool AddRecord = false;
    bool DBconnected_ = false;
    int LoadingMark = 0, SavingMark = 0, FindMark = 0;

    // Layout: find panel, grid with footer, edit group, button panel (filled by the windows).
    QVBoxLayout* MainLayout = nullptr;
    QWidget* FindPanel = nullptr;
    QTableView* NextDBGrid61 = nullptr;
    TDBQueryModel* Model = nullptr;
    QLabel* FooterLabel = nullptr;
    QGroupBox* GroupBox_Edit = nullptr;
    QWidget* ButtonPanel = nullptr;
    QPushButton *EditSpeedButton = nullptr, *SaveBitBtn = nullptr, *AddBitBtn = nullptr, *DeleteBitBtn = nullptr,
                *TransferBitBtn = nullptr, *Reset_BitBtn = nullptr;

private:
    void selectGridRow();
    void FitColumnsToHeaders();
    bool columnsFitted_ = false;
    void onCurrentRowChanged(int row);
    void reloadAt(int id);
    bool selecting_ = false;
    bool shown_ = false;
    bool waitingForConversion_ = false;  ///< loads once the database being converted is in place
};
