/*
 * Shows the material records with their nine properties for browsing, filtering and editing, and
 * hands a chosen record to the model. One index from 0 to 8 ties a row of Values to its edit
 * field, reference button, reference text and table columns. ShowRecord fills the fields from the
 * master query and keeps the ID of each reference in the Tag property of its edit; RecordValues
 * collects the same fields again as column and value pairs. BeginTransfer opens a wait that ends
 * with one TransferFinished signal, sent by TransferBitBtnClick or by OnClose. While FindMark is
 * above zero, changes of the find fields start no search.
 */
#include "MaterialsDB.h"

#include "FormTranslation.h"
#include "InputRanges.h"
#include "MaterialRecord.h"
#include "NameEdit.h"
#include "QuickFind.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace R = RessourceStringUnit;

namespace {

// One property of a material: the object names and texts of its widgets, the limits of its input
// and its grid column. The database columns are not here but in MaterialRecord, under the same
// index.
struct Value {
    const char* edit;
    const char* label;
    double min, max;
    const char* button;
    const char* gridColumn;
    const char* header;
    const char* caption;  // of the reference picker
};
// The order must match MaterialRecord::ValueColumns and ReferenceColumns, because the loops pair
// them by index alone: a row moved here would show and save its number under another column.
// InitComponents also relies on modulus at 0 and Poisson's ratio at 1.
const std::array<Value, 9> Values = {{
    {"ModulusRealEdit", "E-Modulus", InputRanges::Modulus.lo, InputRanges::Modulus.hi, "ModulusRefButton", "ModulusDBNumberColumn",
     "Young's modulus\n(GPa)", "Reference for Young's Modulus"},
    {"PoissonRealEdit", "Poisson's ratio", InputRanges::Ratio.lo, InputRanges::Ratio.hi, "PoissonRefButton", "PoissonDBNumberColumn", "Poisson's ratio",
     "Reference for Poisson's ratio"},
    {"DensityRealEdit", "Density", 0, 100, "DensityRefButton", "DensityDBNumberColumn", "Density\n(g/cm³)",
     "Reference for Density"},
    {"YieldRealEdit", "Yield strength", 0, 100000, "YieldRefButton", "YieldDBNumberColumn", "Yield strength\n(MPa)",
     "Reference for Yield strength"},
    {"TensileRealEdit", "Tensile strength", 0, 100000, "TensileRefButton", "TensileDBNumberColumn",
     "Tensile strength\n(MPa)", "Reference for Tensile strength"},
    {"KICRealEdit", "Toughness KIc", 0, 1000, "KICRefButton", "K1CDBNumberColumn", "K1C\n(MPa*m½)",
     "Reference for KIC"},
    {"FatigueRealEdit", "Fatigue", 0, 100000, "FatigueRefButton", "FatigueDBNumberColumn", "Fatique strength\n(MPa)",
     "Reference for Fatigue"},
    {"ExpansionRealEdit", "Thermal expans.", -100, 1000, "ExpansionRefButton", "ExpansionDBNumberColumn",
     "Thermal exp.\n(10E-6*1/K)", "Reference for Thermal expansion"},
    {"EnergyRealEdit", "Surface energy", 0, 1000, "EnergyRefButton", "EnergyDBNumberColumn", "Surf. Energy\n(mJ/m²)",
     "Reference for Surface Energie"},
}};

// Turns a two-line grid header into one line for the property list: "Density\n(g/cm³)" becomes
// "Density (g/cm³)". The replacement is repeated because one pass can leave a pair behind: four
// spaces become two, then one.
QString OneLine(QString s)
{
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s.trimmed();
}

}  // namespace

// Builds the find panel, the edit fields and the grid columns; the values themselves come later
// through InitComponents and ShowRecord. Objects get fixed names, and the grid columns are entered
// in the text registry under theirs.
TMaterialsForm::TMaterialsForm(QWidget* parent) : TDatabaseWindow(parent)
{
    setObjectName(QStringLiteral("MaterialsForm"));
    setWindowTitle(QStringLiteral("Material Parameters Database"));
    auto* findLayout = new QHBoxLayout(FindPanel);
    findLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox_Search = new QGroupBox(QStringLiteral("Quick find"), FindPanel);
    GroupBox_Search->setObjectName(QStringLiteral("GroupBox_Search"));
    findLayout->addWidget(GroupBox_Search, 1);
    auto* g = new QGridLayout(GroupBox_Search);
    const auto label = [&](QWidget* parentWidget, const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), parentWidget);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    g->addWidget(label(GroupBox_Search, "FindTextLabel", "Material"), 0, 0);
    FindTextEdit = new QLineEdit(QStringLiteral("none"), GroupBox_Search);
    FindTextEdit->setObjectName(QStringLiteral("FindTextEdit"));
    FindTextEdit->setToolTip(QStringLiteral("Type search word"));
    g->addWidget(FindTextEdit, 1, 0);
    g->addWidget(label(GroupBox_Search, "FieldsLabel", "Properties"), 0, 1);
    FieldsComboBox = new QComboBox(GroupBox_Search);
    FieldsComboBox->setObjectName(QStringLiteral("FieldsComboBox"));
    g->addWidget(FieldsComboBox, 1, 1);
    // The range edits must exist before the connections below, which use Edit_Min and Edit_Max.
    // The find word was also set to "none" before its textChanged is connected, so building the
    // window starts no search from it.
    const RangeEdits range = AddRangeEdits(g, GroupBox_Search, 2, findLayout);
    Label3 = range.minLabel;
    Label4 = range.maxLabel;
    Edit_Min = range.min;
    Edit_Max = range.max;
    InstallFindPlaceholder(FindTextEdit, true);
    connect(Reset_BitBtn, &QPushButton::clicked, this, [this] { Reset_DataFilter(); });
    connect(FindTextEdit, &QLineEdit::textChanged, this, [this] { FindTextEditChange(FindTextEdit); });
    connect(Edit_Min, &QLineEdit::textChanged, this, [this] { FindTextEditChange(Edit_Min); });
    connect(Edit_Max, &QLineEdit::textChanged, this, [this] { FindTextEditChange(Edit_Max); });
    connect(FieldsComboBox, &QComboBox::currentIndexChanged, this, [this] { FindTextEditChange(FieldsComboBox); });

    auto* e = new QGridLayout(GroupBox_Edit);
    e->addWidget(label(GroupBox_Edit, "MaterialLabel", "Material"), 0, 0);
    MaterialEdit = new QLineEdit(GroupBox_Edit);
    MaterialEdit->setObjectName(QStringLiteral("MaterialEdit"));
    LimitNameLength(MaterialEdit, MaterialRecord::MaxNameLength);
    e->addWidget(MaterialEdit, 0, 1, 1, 3);
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const Value& v = Values[i];
        // Five properties go in the left block and four in the right one. For example, i = 7
        // (thermal expansion) gets row 1 + 7 % 5 = 3 and column 4, with its edit in column 5 and
        // its button in column 6.
        const int row = 1 + static_cast<int>(i % 5), col = i < 5 ? 0 : 4;
        // The temporary std::string lives until the end of this statement, and the label helper
        // copies the name into a QString, so no pointer to it is left over.
        e->addWidget(label(GroupBox_Edit, (std::string(v.edit) + "Label").c_str(), v.label), row, col);
        auto* edit = new TRealEdit(GroupBox_Edit);
        edit->setObjectName(QString::fromLatin1(v.edit));
        edit->SetDigits(4);
        edit->SetPrecision(5);
        edit->SetWithLimit(true);
        edit->SetMinReal(v.min);
        edit->SetMaxReal(v.max);
        edit->SetStartSign(false);
        // Tag holds the ID of the reference cited for this value; 0 means that none is cited.
        edit->setProperty("Tag", 0);
        // Lets eventFilter notice when the field gets the focus and show its reference text.
        edit->installEventFilter(this);
        edits_[i] = edit;
        e->addWidget(edit, row, col + 1);
        auto* b = new QPushButton(QStringLiteral("..."), GroupBox_Edit);
        b->setObjectName(QString::fromLatin1(v.button));
        b->setToolTip(QStringLiteral("Click for reference"));
        b->setMaximumWidth(30);
        refButtons_[i] = b;
        e->addWidget(b, row, col + 2);
        // The index is captured by value, since the loop variable is gone when the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, i] { ModulusRefButtonClick(static_cast<int>(i)); });
    }
    e->addWidget(label(GroupBox_Edit, "RemarksLabel", "Remarks"), 6, 0);
    Memo_remarks = new QPlainTextEdit(GroupBox_Edit);
    Memo_remarks->setObjectName(QStringLiteral("Memo_remarks"));
    Memo_remarks->setMaximumHeight(60);
    e->addWidget(Memo_remarks, 6, 1, 1, 3);
    e->addWidget(label(GroupBox_Edit, "ReferenceLabel", "Reference:"), 6, 4);
    ReferencesMemo = new QPlainTextEdit(GroupBox_Edit);
    ReferencesMemo->setObjectName(QStringLiteral("ReferencesMemo"));
    ReferencesMemo->setReadOnly(true);
    ReferencesMemo->setMaximumHeight(90);
    e->addWidget(ReferencesMemo, 6, 5, 1, 2);

    std::vector<TDBQueryModel::Column> columns;
    columns.push_back(
        {QStringLiteral("MaterialDBTextColumn"), QStringLiteral("Material"), QStringLiteral("Material"), false, -1});
    // Column 0 is the material name, so property i lands in grid column i + 1. InitComponents and
    // FindTextEditChange build on this shift.
    for (std::size_t i = 0; i < Values.size(); ++i)
        columns.push_back({QString::fromLatin1(Values[i].gridColumn),
                           QString::fromLatin1(MaterialRecord::ValueColumns[i]), QString::fromUtf8(Values[i].header),
                           true, -1});
    Model->SetColumns(columns);
    Model->HeaderHint = QStringLiteral(" ");
    TTextRegistry* reg = TextRegistryOf(this);
    // The callbacks keep only the column index, not a reference to the local vector, and so remain
    // usable after the constructor returns.
    for (std::size_t i = 0; i < columns.size(); ++i)
        reg->Add(columns[i].name, QStringLiteral("TNxDBNumberColumn6"), QStringLiteral("Header.Caption"),
                 [this, i](const QString& t) { Model->SetHeader(i, t); });
    reg->Add(QStringLiteral("ClickReferenceText"), QStringLiteral("TLabel"), QStringLiteral("Caption"),
             [this](const QString& t) { clickReference_ = t; });
    connect(TransferBitBtn, &QPushButton::clicked, this, [this] { TransferBitBtnClick(); });
}

TMaterialsForm::~TMaterialsForm() = default;

// Empties the query parts and their parameters together, since the parameters belong to the
// placeholders in the WHERE text, and then rebuilds the property list.
void TMaterialsForm::InitComponents()
{
    sqlMSelectPart.clear();
    sqlMWherePart.clear();
    sqlMOrderPart.clear();
    whereParams.clear();
    EditSpeedButton->setVisible(true);
    edits_[0]->SetWert(200);
    edits_[1]->SetWert(0.3);
    // Clearing and filling the combo box emits currentIndexChanged, and clearing the edits emits
    // textChanged. The raised mark makes FindTextEditChange return at once for these; it must be
    // lowered again below or the quick find would stay dead.
    ++FindMark;
    FieldsComboBox->clear();
    PropertyIndex.clear();
    FieldsComboBox->addItem(RessourceStringUnit::General_none);
    const auto& c = Model->Columns();
    // Starts at 1 because the name is searched by word, not by range. Entry 0 of the list is
    // "none", so list entry n belongs to PropertyIndex[n - 1].
    for (std::size_t i = 1; i < c.size(); ++i) {
        FieldsComboBox->addItem(OneLine(c[i].header));
        PropertyIndex.push_back(static_cast<int>(i));
    }
    FieldsComboBox->setCurrentIndex(0);
    Edit_Min->clear();
    Edit_Max->clear();
    --FindMark;
    CheckSearchFields();
}

// Puts the current record into the fields. A NULL value shows as 0 and a NULL reference becomes
// Tag 0, the same convention RecordValues uses for values on the way back.
void TMaterialsForm::ShowRecord()
{
    ShowStoredText(MaterialEdit, ADOQuery_Master.FieldByName(QStringLiteral("Material")).toString(),
                   MaterialRecord::MaxNameLength);
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        const QVariant v = ADOQuery_Master.FieldByName(QString::fromLatin1(MaterialRecord::ValueColumns[i]));
        edits_[i]->SetWert(v.isNull() ? 0.0 : v.toDouble());
        const QVariant r = ADOQuery_Master.FieldByName(QString::fromLatin1(MaterialRecord::ReferenceColumns[i]));
        edits_[i]->setProperty("Tag", r.isNull() ? 0 : r.toInt());
    }
    Memo_remarks->setPlainText(ADOQuery_Master.FieldByName(QStringLiteral("remarks")).toString());
    ReferencesMemo->setPlainText(clickReference_);
    // Must come after the loop, because it reads the Tags just set; called earlier, it would fetch
    // the references of the previous record.
    GetDetailData();
}

// Pairs each column with the content of its field. A value of 0 goes through Stored and becomes
// NULL, so a density left at 0 counts as missing, whereas a missing reference is handed over as
// the number 0.
std::vector<std::pair<QString, QVariant>> TMaterialsForm::RecordValues() const
{
    std::vector<std::pair<QString, QVariant>> v;
    v.emplace_back(QStringLiteral("Material"), MaterialEdit->text());
    for (std::size_t i = 0; i < edits_.size(); ++i)
        v.emplace_back(QString::fromLatin1(MaterialRecord::ValueColumns[i]),
                       MaterialRecord::Stored(edits_[i]->GetWert()));
    v.emplace_back(QStringLiteral("remarks"), Memo_remarks->toPlainText());
    for (std::size_t i = 0; i < edits_.size(); ++i)
        v.emplace_back(QString::fromLatin1(MaterialRecord::ReferenceColumns[i]), edits_[i]->property("Tag").toInt());
    return v;
}

void TMaterialsForm::AllowEditFields(bool allow)
{
    // Without an open query and a current record there is nothing to edit, so the fields stay
    // locked even when editing is allowed.
    const bool editable = allow && ADOQuery_Master.Active() && !ADOQuery_Master.IsEmpty();
    SaveBitBtn->setEnabled(editable);
    // Can only switch the button off: one that is already disabled stays so even when allow is
    // true.
    DeleteBitBtn->setEnabled(DeleteBitBtn->isEnabled() && allow);
    for (QLineEdit* e : GroupBox_Edit->findChildren<QLineEdit*>()) {
        e->setReadOnly(!editable);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, editable ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
        e->setPalette(p);
    }
    for (QPushButton* b : refButtons_) b->setEnabled(editable);
    Memo_remarks->setReadOnly(!editable);
    ReferencesMemo->setReadOnly(true);
    // Searching and editing exclude each other, so a filter cannot change the current record under
    // a running edit.
    GroupBox_Search->setEnabled(!allow);
}

void TMaterialsForm::ResetFindFields()
{
    ResetRangeFind(FindTextEdit, FieldsComboBox, Edit_Min, Edit_Max, Label3, Label4);
}

void TMaterialsForm::CheckSearchFields()
{
    CheckRangeFields(FieldsComboBox, Edit_Min, Edit_Max, Label3, Label4);
}

// Turns the find word and the range into a WHERE part and applies it. Both conditions hold
// together when both are given.
void TMaterialsForm::FindTextEditChange(QObject* sender)
{
    if (!ADOQuery_Master.Active() || FindMark > 0) return;
    CheckSearchFields();
    ++FindMark;
    const QString a = CheckNumbersInput(Edit_Min), b = CheckNumbersInput(Edit_Max);
    // Choosing a property without any bound adds no condition, so the query is not run again.
    if (sender == FieldsComboBox && a.isEmpty() && b.isEmpty()) {
        --FindMark;
        return;
    }
    QuickFind::TWhereBuilder w(R::General_none);
    w.AddWord(QStringLiteral("Material"), FindTextEdit->text());
    const int n = FieldsComboBox->currentIndex();
    // With n = 3, PropertyIndex[2] is 3, and grid column 3 is the density, whose field name goes
    // into the condition. Entry 0, "none", leaves the range out.
    if (n > 0 && n - 1 < static_cast<int>(PropertyIndex.size()))
        w.AddRange(Model->Columns()[static_cast<std::size_t>(PropertyIndex[static_cast<std::size_t>(n - 1)])].field, a,
                   b);
    ApplyWhere(w.Where().sql, w.Where().params);
    --FindMark;
}

// Caches the nine reference texts, so that a focus change only has to copy one. It must run again
// whenever a Tag changes; a value without a reference gets an empty text.
void TMaterialsForm::GetDetailData()
{
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        const int id = edits_[i]->property("Tag").toInt();
        sRef_[i] = id > 0 ? GetDetailDataList(id) : QString();
    }
}

void TMaterialsForm::ModulusRefButtonClick(int value)
{
    if (value < 0 || value >= 9) return;
    const auto i = static_cast<std::size_t>(value);
    const int id = edits_[i]->property("Tag").toInt();
    const int chosen = GetReferenceFromForm(QString::fromUtf8(Values[i].caption), id, id > 0 ? id : 1);
    // The new ID lives only in the Tag until RecordValues hands it over with the rest of the
    // record.
    edits_[i]->setProperty("Tag", chosen);
    ReferencesMemo->setPlainText(GetDetailDataList(chosen));
    GetDetailData();
}

// Only looks at the focus event and passes it on, so the field and the base class still handle it
// as usual.
bool TMaterialsForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (std::size_t i = 0; i < edits_.size(); ++i)
            if (o == edits_[i]) ReferencesMemo->setPlainText(sRef_[i]);
    return TDatabaseWindow::eventFilter(o, e);
}

void TMaterialsForm::BeginTransfer()
{
    transferring_ = true;
    TransferBitBtn->show();
    TransferBitBtn->setEnabled(true);
}

void TMaterialsForm::TransferBitBtnClick()
{
    if (!ADOQuery_Master.Active() || ADOQuery_Master.IsEmpty()) return;
    // Reads the record through the query, not from the edit fields.
    const Parameter::Materialtyp3 m =
        MaterialRecord::ToModel([this](const QString& c) { return ADOQuery_Master.FieldByName(c); });
    // A material without an elastic constant would reach the solvers as some other value: it is
    // not taken, and the user may choose another.
    const QString problem = MaterialRecord::ElasticProblem(m);
    // Leaves DBMaterial, the button and the wait untouched, so another record can be chosen and
    // transferred.
    if (!problem.isEmpty()) {
        DatabaseDialogs().Error(problem, RessourceStringUnit::General_Error);
        return;
    }
    Parameter::DBMaterial = m;
    // A longer stored name is taken shortened, and the user is told what was taken.
    const QString stored = ADOQuery_Master.FieldByName(QStringLiteral("Material")).toString();
    // A name of exactly 50 UTF-16 units is taken whole and gives no message.
    if (stored.size() > MaterialRecord::MaxNameLength)
        DatabaseDialogs().Message(R::General_NameTooLong + QLatin1Char('\n') + QString::fromUtf16(m.Material));
    TransferBitBtn->hide();
    // The flag is cleared before the signal goes out: if a receiver closes the window, OnClose
    // finds no wait and does not report a second, failed end.
    const bool waited = transferring_;
    transferring_ = false;
    if (waited) emit TransferFinished(true, Parameter::DBMaterial);
}

// Ends an open wait with false. The material sent along is just what DBMaterial held before, so
// receivers must look at the flag first.
void TMaterialsForm::OnClose()
{
    TransferBitBtn->hide();
    if (transferring_) {
        transferring_ = false;
        emit TransferFinished(false, Parameter::DBMaterial);
    }
}
