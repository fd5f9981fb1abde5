/*
 * Lists the literature references for browsing, searching and editing, and doubles as a picker for
 * the reference of a value. The Fields table drives the edit fields, the grid columns, ShowRecord
 * and RecordValues, so these stay in step. As a picker, the window needs SetPicker before it is
 * shown; showEvent then moves to the wanted record, and FormCloseQuery leaves the ID of the
 * current one in the database module, where it can be read afterwards.
 */
#include "ReferencesDB.h"

#include "FormTranslation.h"
#include "QuickFind.h"
#include "RessourceStringUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace R = RessourceStringUnit;

namespace {

// Ties a table column to its edit field and grid column. The edit name is also the key by which
// the field is found again later.
struct Field {
    const char* column;
    const char* edit;
    const char* label;
    int maxLength;  // 0: no limit
    const char* gridColumn;
    const char* header;
};
// A column added here appears in the form, the grid and the saved values without further code, but
// it must exist in the table under this name.
const Field Fields[] = {
    {"Title", "TitleEdit", "Title", 180, "TitleDBTextColumn", "Title"},
    {"Author", "AuthorEdit", "Author", 40, "AuthorDBTextColumn", "Author"},
    {"Journal", "JournalEdit", "Journal", 40, "JournalDBTextColumn", "Journal"},
    {"PubYear", "YearEdit", "Year", 0, "YearDBTextColumn", "Year"},
    {"Volume", "VolumeEdit", "Volume", 20, "VolumeDBTextColumn", "Volume"},
    {"PagesFromTo", "PagesEdit", "Pages", 15, "PagesDBTextColumn", "Pages"},
    {"Comments", "CommentEdit", "Comment", 200, "CommentsDBTextColumn", "Comments"},
};

}  // namespace

// Builds the four find fields, then one edit row and one grid column for each entry of Fields.
TReferencesForm::TReferencesForm(QWidget* parent) : TDatabaseWindow(parent)
{
    setObjectName(QStringLiteral("ReferencesForm"));
    setWindowTitle(QStringLiteral("References Database"));
    auto* findLayout = new QHBoxLayout(FindPanel);
    findLayout->setContentsMargins(0, 0, 0, 0);
    FindGroupBox = new QGroupBox(QStringLiteral("Quick find"), FindPanel);
    FindGroupBox->setObjectName(QStringLiteral("FindGroupBox"));
    findLayout->addWidget(FindGroupBox, 1);
    auto* g = new QGridLayout(FindGroupBox);
    const auto find = [&](const char* name, const char* label, int col) {
        auto* l = new QLabel(QString::fromLatin1(label), FindGroupBox);
        l->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(name)));
        auto* e = new QLineEdit(FindGroupBox);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(QStringLiteral("Type search word"));
        // Set before textChanged is connected, so that filling in the placeholder starts no
        // search.
        e->setText(QStringLiteral("none"));
        g->addWidget(l, 0, col);
        g->addWidget(e, 1, col);
        InstallFindPlaceholder(e, false);
        connect(e, &QLineEdit::textChanged, this, [this] { FindTextEditChange(); });
        return e;
    };
    FindTextEdit = find("FindTextEdit", "Title", 0);
    FindTextAuthorEdit = find("FindTextAuthorEdit", "Author", 1);
    FindTextYearEdit = find("FindTextYearEdit", "Year", 2);
    FindTextVolumeEdit = find("FindTextVolumeEdit", "Volume", 3);
    Reset_BitBtn = new QPushButton(QStringLiteral("Reset"), FindPanel);
    Reset_BitBtn->setObjectName(QStringLiteral("Reset_BitBtn"));
    findLayout->addWidget(Reset_BitBtn);
    connect(Reset_BitBtn, &QPushButton::clicked, this, [this] { Reset_DataFilter(); });

    auto* e = new QGridLayout(GroupBox_Edit);
    int row = 0;
    for (const Field& f : Fields) {
        auto* l = new QLabel(QString::fromLatin1(f.label), GroupBox_Edit);
        l->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(f.edit)));
        auto* edit = new QLineEdit(GroupBox_Edit);
        edit->setObjectName(QString::fromLatin1(f.edit));
        if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
        e->addWidget(l, row, 0);
        e->addWidget(edit, row, 1);
        ++row;
    }
    // The lookup goes by object name, so these strings must equal the edit names in Fields;
    // otherwise the pointer is null.
    TitleEdit = findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    AuthorEdit = findChild<QLineEdit*>(QStringLiteral("AuthorEdit"));
    JournalEdit = findChild<QLineEdit*>(QStringLiteral("JournalEdit"));
    YearEdit = findChild<QLineEdit*>(QStringLiteral("YearEdit"));
    VolumeEdit = findChild<QLineEdit*>(QStringLiteral("VolumeEdit"));
    PagesEdit = findChild<QLineEdit*>(QStringLiteral("PagesEdit"));
    CommentEdit = findChild<QLineEdit*>(QStringLiteral("CommentEdit"));

    std::vector<TDBQueryModel::Column> columns;
    for (const Field& f : Fields)
        columns.push_back({QString::fromLatin1(f.gridColumn), QString::fromLatin1(f.column),
                           QString::fromLatin1(f.header), false, -1});
    Model->SetColumns(columns);
    Model->HeaderHint = R::MatDB_HeaderSort;
    TTextRegistry* reg = TextRegistryOf(this);
    // The callback captures the index by value and so does not depend on the local vector.
    for (std::size_t i = 0; i < columns.size(); ++i)
        reg->Add(columns[i].name, QStringLiteral("TNxDBTextColumn6"), QStringLiteral("Header.Caption"),
                 [this, i](const QString& t) { Model->SetHeader(i, t); });
    connect(TransferBitBtn, &QPushButton::clicked, this, [this] { TransferBitBtnClick(); });
}

TReferencesForm::~TReferencesForm() = default;

// Only notes the mode and the ID. It has to be called before the window is shown, because
// showEvent acts on them.
void TReferencesForm::SetPicker(int ID)
{
    picker_ = true;
    pickerID_ = ID;
}

void TReferencesForm::showEvent(QShowEvent* e)
{
    TDatabaseWindow::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps the record the user has moved to in the meantime.
    if (picker_ && !e->spontaneous()) FindReferenceRecord();
}

// The buttons are set up before the ID is checked, so the picker offers Transfer even when no
// reference was cited yet. Without a match the current record stays where it is.
bool TReferencesForm::FindReferenceRecord()
{
    EditSpeedButton->hide();
    AddBitBtn->hide();
    DeleteBitBtn->hide();
    TransferBitBtn->show();
    TransferBitBtn->setEnabled(true);
    if (pickerID_ <= 0 || !ADOQuery_Master.Active()) return false;
    // Rows count from 1. Column 0 of the query is compared with the ID, so the ID must remain the
    // first column selected.
    for (int r = 1; r <= ADOQuery_Master.RecordCount(); ++r)
        if (ADOQuery_Master.ValueAt(r, 0).toInt() == pickerID_) {
            ADOQuery_Master.MoveTo(r);
            SetFields(true);
            return true;
        }
    return false;
}

// Reference_ID keeps its former value when there is no database module, no connection or no
// current record. The record the window stands on decides the ID, whether or not Transfer was
// pressed.
void TReferencesForm::FormCloseQuery()
{
    TDataModuleX* databases = TDataModuleX::Current();
    if (databases && DBconnected_ && ADOQuery_Master.Active() && !ADOQuery_Master.IsEmpty())
        databases->Reference_ID = CurrentID();
}

void TReferencesForm::InitComponents()
{
    sqlMSelectPart.clear();
    sqlMWherePart.clear();
    sqlMOrderPart.clear();
    whereParams.clear();
    NextDBGrid61->horizontalHeader()->setSortIndicatorShown(false);
}

// Finds each field by its name in Fields and passes the length limit along, 0 for the year.
void TReferencesForm::ShowRecord()
{
    for (const Field& f : Fields)
        ShowStoredText(findChild<QLineEdit*>(QString::fromLatin1(f.edit)),
                       ADOQuery_Master.FieldByName(QString::fromLatin1(f.column)).toString(), f.maxLength);
}

// The result of findChild is used without a check, so each edit name in Fields needs its field in
// the form; the constructor creates them from the same table.
std::vector<std::pair<QString, QVariant>> TReferencesForm::RecordValues() const
{
    std::vector<std::pair<QString, QVariant>> v;
    for (const Field& f : Fields)
        v.emplace_back(QString::fromLatin1(f.column), findChild<QLineEdit*>(QString::fromLatin1(f.edit))->text());
    return v;
}

void TReferencesForm::AllowEditFields(bool allow)
{
    for (QLineEdit* e : GroupBox_Edit->findChildren<QLineEdit*>()) {
        e->setEnabled(allow);
        e->setReadOnly(!allow);
    }
    for (QPushButton* b : GroupBox_Edit->findChildren<QPushButton*>()) b->setEnabled(allow);
    if (!picker_) TransferBitBtn->hide();
    EditSpeedButton->setEnabled(true);
    // Comes last, so that in picker mode the editing buttons end up hidden whatever was set
    // before.
    if (picker_) {
        EditSpeedButton->hide();
        AddBitBtn->hide();
        DeleteBitBtn->hide();
    }
}

// Each text that really changes emits textChanged and so runs FindTextEditChange, unless FindMark
// is above zero.
void TReferencesForm::ResetFindFields()
{
    for (QLineEdit* e : {FindTextEdit, FindTextAuthorEdit, FindTextYearEdit, FindTextVolumeEdit})
        e->setText(R::General_none);
}

// Joins the filled fields with "and". Title "Glass" and year "199" give two conditions with the
// values "%glass%" and "%199%", which finds 1990 to 1999. Fields that are blank or hold "none" add
// nothing; if all four do, the WHERE part is empty.
void TReferencesForm::FindTextEditChange()
{
    if (!DBconnected_ || !ADOQuery_Master.Active() || FindMark > 0) return;
    QuickFind::TWhereBuilder b(R::General_none);
    b.AddWord(QStringLiteral("Title"), FindTextEdit->text());
    b.AddWord(QStringLiteral("Author"), FindTextAuthorEdit->text());
    b.AddWordAsTyped(QStringLiteral("PubYear"), FindTextYearEdit->text());
    b.AddWord(QStringLiteral("Volume"), FindTextVolumeEdit->text());
    ApplyWhere(b.Where().sql, b.Where().params);
}
