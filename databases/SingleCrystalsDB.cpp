/*
 * Builds the window that lists single crystals with their elastic constants, edits one record and
 * averages its constants. The constructor creates the controls, wires the signals and describes
 * the list's columns; ShowRecord then carries the current record into the edits and RecordValues
 * carries the edits back as column/value pairs. AverageCalculation works from the edits, not from
 * the record, so values not yet saved are averaged too. A constant is known by its position in
 * ConstantNames, which links labels, edits, database columns and the input of the average.
 * FindMark, when above zero, keeps the search from running while its own controls are being
 * changed.
 */
#include "SingleCrystalsDB.h"

#include "FormTranslation.h"
#include "MaterialRecord.h"
#include "NameEdit.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "QuickFind.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace R = RessourceStringUnit;

namespace {

// The order is binding: position n here belongs to edits_[n], labels_[n], the database column
// Column(n + 1) and element n of the array passed to CrystalAverage::Average. Moving a name would
// put it over another constant's stored values. C11, C12 and C44 must stay the first three,
// because EnableElasticFields keeps those enabled for each class.
const char* const ConstantNames[CrystalAverage::ConstantCount] = {"C11", "C12", "C44", "C13", "C33", "C66", "C16",
                                                                  "C14", "C15", "C22", "C23", "C55", "C26", "C34",
                                                                  "C35", "C24", "C36", "C45", "C46", "C56", "C25"};

// Takes the constant's number counted from 1, not the array index, and pads it to two digits: 1
// gives ElaConst01 and 21 gives ElaConst21.
QString Column(int n) { return QStringLiteral("ElaConst%1").arg(n, 2, 10, QLatin1Char('0')); }

// "#,##0.000": fixed decimals with the user's thousands separator.
QString Grouped(double v, int decimals)
{
    // Both steps get the same decimal separator, so the grouping can tell the integer digits from
    // the decimals that the first step wrote. With a point and a comma as separators, 1234.5 at
    // three decimals becomes 1,234.500.
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    return NumberFormat::GroupThousands(NumberFormat::FormatFixed(v, decimals, sep), sep,
                                        Parameter::LocalFormat.ThousandSeparator);
}

}  // namespace

// Fills the panels the base window provides (FindPanel, GroupBox_Edit, MainLayout) and then sets
// up the model's columns and the translatable texts. Grid cells and the class list have to exist
// before the callbacks that use them can run.
TSingleCrystalsForm::TSingleCrystalsForm(QWidget* parent) : TDatabaseWindow(parent)
{
    setObjectName(QStringLiteral("SingleCrystalsForm"));
    setWindowTitle(QStringLiteral("Material Parameters Database"));
    auto* findLayout = new QHBoxLayout(FindPanel);
    findLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox2 = new QGroupBox(QStringLiteral("Quick find"), FindPanel);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    findLayout->addWidget(GroupBox2, 1);
    auto* g = new QGridLayout(GroupBox2);
    const auto label = [](QWidget* p, const QString& name, const QString& text) {
        auto* l = new QLabel(text, p);
        l->setObjectName(name);
        return l;
    };
    g->addWidget(label(GroupBox2, QStringLiteral("FindTextLabel"), QStringLiteral("Material")), 0, 0);
    FindTextEdit = new QLineEdit(QStringLiteral("none"), GroupBox2);
    FindTextEdit->setObjectName(QStringLiteral("FindTextEdit"));
    FindTextEdit->setToolTip(QStringLiteral("Type search word"));
    g->addWidget(FindTextEdit, 1, 0);
    g->addWidget(label(GroupBox2, QStringLiteral("FieldsLabel"), QStringLiteral("Properties")), 0, 1);
    FieldsComboBox = new QComboBox(GroupBox2);
    FieldsComboBox->setObjectName(QStringLiteral("FieldsComboBox"));
    g->addWidget(FieldsComboBox, 1, 1);
    // The range edits and their labels are kept as members because CheckSearchFields and
    // ResetFindFields hand them back to the base window's range helpers.
    const RangeEdits range = AddRangeEdits(g, GroupBox2, 2, findLayout);
    Label3 = range.minLabel;
    Label4 = range.maxLabel;
    Edit_Min = range.min;
    Edit_Max = range.max;
    InstallFindPlaceholder(FindTextEdit, false);
    for (QLineEdit* e : {Edit_Min, Edit_Max})
        connect(e, &QLineEdit::textChanged, this, [this] { FindTextEditChange(); });
    connect(Reset_BitBtn, &QPushButton::clicked, this, [this] { Reset_DataFilter(); });
    connect(FindTextEdit, &QLineEdit::textChanged, this, [this] { FindTextEditChange(); });
    // This signal also fires when InitComponents clears and refills the list; FindMark is raised
    // there so that the search does not start from it.
    connect(FieldsComboBox, &QComboBox::currentIndexChanged, this, [this] { FindTextEditChange(); });

    auto* outer = new QVBoxLayout(GroupBox_Edit);
    auto* top = new QHBoxLayout();
    auto* e = new QGridLayout();
    outer->addLayout(top);
    outer->addLayout(e);
    top->addWidget(label(GroupBox_Edit, QStringLiteral("MaterialLabel"), QStringLiteral("Material")));
    MaterialEdit = new QLineEdit(GroupBox_Edit);
    MaterialEdit->setObjectName(QStringLiteral("MaterialEdit"));
    LimitNameLength(MaterialEdit, MaterialRecord::MaxNameLength);
    // The property "Tag" holds the reference number of the record shown, 0 for none. ShowRecord
    // sets it, ReferenceButtonClick replaces it, GetDetailData looks up its text and RecordValues
    // saves it.
    MaterialEdit->setProperty("Tag", 0);
    top->addWidget(MaterialEdit, 2);
    top->addWidget(label(GroupBox_Edit, QStringLiteral("ClassLabel"), QStringLiteral("Class")));
    ClassComboBox = new QComboBox(GroupBox_Edit);
    ClassComboBox->setObjectName(QStringLiteral("ClassComboBox"));
    // The items follow ClassNames in order, so a list index is also the class index that
    // EnableElasticFields, RecordValues and the average expect. Sorting the list or inserting an
    // entry would break this.
    for (std::string_view n : CrystalAverage::ClassNames)
        ClassComboBox->addItem(QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size())));
    top->addWidget(ClassComboBox, 1);
    // The constants a class takes become editable as soon as it is chosen.
    connect(ClassComboBox, &QComboBox::activated, this, [this](int k) { EnableElasticFields(k); });
    top->addWidget(label(GroupBox_Edit, QStringLiteral("DensityLabel"), QStringLiteral("Density (g/cm³)")));
    DensityRealEdit = new TRealEdit(GroupBox_Edit);
    DensityRealEdit->setObjectName(QStringLiteral("DensityRealEdit"));
    DensityRealEdit->SetMinReal(0);
    DensityRealEdit->SetMaxReal(100);
    DensityRealEdit->SetWithLimit(false);
    DensityRealEdit->SetStartSign(true);
    top->addWidget(DensityRealEdit, 1);
    for (int n = 0; n < CrystalAverage::ConstantCount; ++n) {
        // Seven constants to a row, each taking a label column and an edit column. C22 has n = 9,
        // so it lands in row 1 with its label in column 4 and its edit in column 5. The 21 names
        // fill rows 0 to 2, which leaves row 3 for the reference.
        const int row = n / 7, col = (n % 7) * 2;
        labels_[static_cast<std::size_t>(n)] = label(GroupBox_Edit, QStringLiteral("Label_ela_const_%1").arg(n + 1),
                                                     QString::fromLatin1(ConstantNames[n]));
        e->addWidget(labels_[static_cast<std::size_t>(n)], row, col);
        auto* r = new TRealEdit(GroupBox_Edit);
        r->setObjectName(QStringLiteral("RealEdit_ela_const_%1").arg(n + 1));
        r->SetDigits(4);
        r->SetPrecision(5);
        r->SetWithLimit(false);
        r->SetStartSign(true);
        edits_[static_cast<std::size_t>(n)] = r;
        e->addWidget(r, row, col + 1);
    }
    ReferenceButton = new QPushButton(QStringLiteral("..."), GroupBox_Edit);
    ReferenceButton->setObjectName(QStringLiteral("ReferenceButton"));
    ReferenceButton->setToolTip(QStringLiteral("Click for reference"));
    e->addWidget(label(GroupBox_Edit, QStringLiteral("ReferenceLabel"), QStringLiteral("Reference:")), 3, 0);
    e->addWidget(ReferenceButton, 3, 1);
    ReferencesMemo = new QPlainTextEdit(GroupBox_Edit);
    ReferencesMemo->setObjectName(QStringLiteral("ReferencesMemo"));
    ReferencesMemo->setReadOnly(true);
    ReferencesMemo->setMaximumHeight(80);
    ReferencesMemo->setMinimumHeight(2 * ReferencesMemo->fontMetrics().lineSpacing() + 12);  // gives way to the list
    // Starting at column 2 and spanning 12, the memo ends at the last of the 14 columns that seven
    // label and edit pairs take up.
    e->addWidget(ReferencesMemo, 3, 2, 1, 12);
    connect(ReferenceButton, &QPushButton::clicked, this, [this] { ReferenceButtonClick(); });

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p = new QGridLayout(Panel3);
    p->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = new QPushButton(QStringLiteral("Calculation"), Panel3);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // The averages' grid, and beside it what is averaged and the button: the list above keeps
    // the height for several crystals on a small screen.
    p->addWidget(label(Panel3, QStringLiteral("AverageLabel"), QStringLiteral("Elastic average")), 0, 1);
    p->addWidget(label(Panel3, QStringLiteral("ForLabel"), QStringLiteral("for")), 0, 2);
    CalcMaterialEdit = new QLineEdit(Panel3);
    CalcMaterialEdit->setObjectName(QStringLiteral("CalcMaterialEdit"));
    CalcMaterialEdit->setReadOnly(true);
    p->addWidget(CalcMaterialEdit, 1, 1, 1, 2);
    p->addWidget(SpeedButton1, 2, 1, 1, 2, Qt::AlignLeft);
    p->setRowStretch(3, 1);
    p->setColumnStretch(2, 1);
    Grid1 = new QTableWidget(4, 8, Panel3);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    Grid1->setHorizontalHeaderLabels({QStringLiteral("Result"), QStringLiteral("Reuss"), QStringLiteral("Hill"),
                                      QStringLiteral("Voigt"), QStringLiteral("Result"), QStringLiteral("Reuss"),
                                      QStringLiteral("Hill"), QStringLiteral("Voigt")});
    Grid1->verticalHeader()->setDefaultSectionSize(22);
    // Header, four rows of 22 pixels as set just above, the frame on both sides and 2 spare
    // pixels. A change of the row height or the row count has to be made here as well.
    Grid1->setFixedHeight(Grid1->horizontalHeader()->sizeHint().height() + 4 * 22 + 2 * Grid1->frameWidth() + 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            // Each cell gets its item now, because AverageCalculation and the text callbacks below
            // write through item(r, c) without testing for null. Columns 0 and 4 hold row names
            // and keep the default alignment; the others hold numbers and are aligned right.
            auto* item = new QTableWidgetItem();
            if (c % 4 != 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid1->setItem(r, c, item);
        }
    // The first text of a pair names the elastic value in the left half of the grid, the second
    // the wave speed in the right half. There are three speeds for four rows, so the last one is
    // blank.
    const char* rowTexts[4][2] = {{"E modulus", "transversal"},
                                  {"Poisson r.", "longitudinal"},
                                  {"Shear modulus", "Rayleigh"},
                                  {"Bulk modulus", ""}};
    for (int r = 0; r < 4; ++r) {
        Grid1->item(r, 0)->setText(QString::fromLatin1(rowTexts[r][0]));
        Grid1->item(r, 4)->setText(QString::fromLatin1(rowTexts[r][1]));
    }
    // As wide as its columns (they widen for longer words).
    Grid1->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    p->addWidget(Grid1, 0, 0, 4, 1);
    // Inserting at the index of ButtonPanel puts the averages directly above the buttons.
    MainLayout->insertWidget(MainLayout->indexOf(ButtonPanel), Panel3);
    // The list shows at least three crystals whole; the references' memo gives way first.
    NextDBGrid61->setMinimumHeight(NextDBGrid61->horizontalHeader()->minimumHeight() +
                                   3 * NextDBGrid61->verticalHeader()->defaultSectionSize() +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * NextDBGrid61->frameWidth() + 2);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    // Positions matter here: column 1 must be the class, which SetShownText below addresses by
    // index, and from column 2 on the columns must be numeric, since InitComponents offers those
    // for the range search.
    std::vector<TDBQueryModel::Column> columns;
    columns.push_back(
        {QStringLiteral("MaterialDBTextColumn"), QStringLiteral("Material"), QStringLiteral("Material"), false, -1});
    columns.push_back(
        {QStringLiteral("ClassDBTextColumn"), QStringLiteral("Class"), QStringLiteral("Class"), false, -1});
    columns.push_back({QStringLiteral("DensityDBNumberColumn"), QStringLiteral("Density"),
                       QStringLiteral("Density\n(g/cm³)"), true, -1});
    for (int n = 0; n < CrystalAverage::ConstantCount; ++n)
        columns.push_back({QStringLiteral("%1DBNumberColumn").arg(QLatin1String(ConstantNames[n])), Column(n + 1),
                           QString::fromLatin1(ConstantNames[n]) + QStringLiteral("\n(GPa)"), true, -1});
    Model->SetColumns(columns);
    // The class column names each class as the class list shows it, in the language shown.
    Model->SetShownText(1, [this](const QString& stored) {
        // The text is looked up in the list each time it is needed, so it follows a change of
        // language. A stored name that matches no class is shown as it is.
        const int k = CrystalAverage::ClassIndex(stored.toStdU16String());
        return k >= 0 && k < ClassComboBox->count() ? ClassComboBox->itemText(k) : stored;
    });
    Model->HeaderHint = R::MatDB_HeaderSort;
    TTextRegistry* reg = TextRegistryOf(this);
    for (std::size_t i = 0; i < columns.size(); ++i)
        reg->Add(columns[i].name, QStringLiteral("TNxDBNumberColumn6"), QStringLiteral("Header.Caption"),
                 [this, i](const QString& t) { Model->SetHeader(i, t); });
    // Columns 0 and 4 are the ones with fixed words. The key gives the column first and then the
    // row, so Cells_4_1 is "longitudinal". Row and column are captured by value, which ties each
    // callback to its own cell after the loop has moved on.
    for (int r = 0; r < 4; ++r)
        for (int c : {0, 4})
            reg->Add(QStringLiteral("Grid1"), QStringLiteral("TStringGrid"),
                     QStringLiteral("Cells_%1_%2").arg(c).arg(r),
                     [this, r, c](const QString& t) {
                         // The width set after this is the larger of the present width and the new
                         // text's, so a shorter word does not narrow the column again.
                         Grid1->item(r, c)->setText(t);
                         // The column is as wide as its longest word in the language shown.
                         Grid1->setColumnWidth(c, std::max(Grid1->columnWidth(c), Grid1->fontMetrics().horizontalAdvance(t) + 12));
                     });
    // The column titles, numbered from 1.
    for (int c = 0; c < Grid1->columnCount(); ++c)
        reg->Add(QStringLiteral("Grid1"), QStringLiteral("TStringGrid"), QStringLiteral("Caption_%1").arg(c + 1),
                 [this, c](const QString& t) { Grid1->horizontalHeaderItem(c)->setText(t); });
}

TSingleCrystalsForm::~TSingleCrystalsForm() = default;

// Resets the parts of the query and rebuilds the property list from the model's present headers,
// so the list carries the texts those headers show at the time of the call.
void TSingleCrystalsForm::InitComponents()
{
    sqlMSelectPart.clear();
    sqlMWherePart.clear();
    sqlMOrderPart.clear();
    whereParams.clear();
    // Clearing, filling and selecting below all can emit currentIndexChanged. Without the raised
    // mark FindTextEditChange would run while PropertyIndex is only partly filled.
    ++FindMark;
    FieldsComboBox->clear();
    PropertyIndex.clear();
    FieldsComboBox->addItem(R::General_none);
    const auto& c = Model->Columns();
    // Starts behind Material, which has its own search word, and Class, which is no number. Entry
    // 0 of the list is "none", so list entry n belongs to PropertyIndex[n - 1]: entry 1 is
    // Density, model column 2.
    for (std::size_t i = 2; i < c.size(); ++i) {
        QString h = c[i].header;
        // Headers carry a line break before the unit. In the list "Density\n(g/cm³)" becomes
        // "Density (g/cm³)", and double spaces left by the replacement are reduced to one.
        h.replace(QLatin1Char('\n'), QLatin1Char(' '));
        while (h.contains(QStringLiteral("  "))) h.replace(QStringLiteral("  "), QStringLiteral(" "));
        FieldsComboBox->addItem(h);
        PropertyIndex.push_back(static_cast<int>(i));
    }
    FieldsComboBox->setCurrentIndex(0);
    --FindMark;
    // Called directly because the handler that would otherwise do it was held back by FindMark.
    CheckSearchFields();
}

// Changes the enabled state and nothing else. Values in disabled edits are not cleared, and
// RecordValues and AverageCalculation read the edits without regard to that state.
void TSingleCrystalsForm::EnableElasticFields(int ClassIndex)
{
    for (int n = 1; n <= CrystalAverage::ConstantCount; ++n) {
        // The first three are enabled before the class is consulted, so they remain usable with
        // index -1, when no class is selected.
        const bool on = n <= 3 || CrystalAverage::TakesConstant(ClassIndex, n);
        edits_[static_cast<std::size_t>(n - 1)]->setEnabled(on);
        labels_[static_cast<std::size_t>(n - 1)]->setEnabled(on);
    }
}

// Copies the current record into the edits. Database nulls appear as 0, the counterpart of
// RecordValues, which writes 0 back as null.
void TSingleCrystalsForm::ShowRecord()
{
    ShowStoredText(MaterialEdit, ADOQuery_Master.FieldByName(QStringLiteral("Material")).toString(),
                   MaterialRecord::MaxNameLength);
    const QVariant d = ADOQuery_Master.FieldByName(QStringLiteral("Density"));
    DensityRealEdit->SetWert(d.isNull() ? 0.0 : d.toDouble());
    // The stored class name, trimmed and without case; one that matches no class selects none.
    const QString stored = ADOQuery_Master.FieldByName(QStringLiteral("Class")).toString();
    // The database's own class names are tried first and the names shown in the list second. If
    // neither matches, k stays -1, the list shows no selection and C11, C12 and C44 are left
    // enabled.
    int k = CrystalAverage::ClassIndex(stored.toStdU16String());
    if (k < 0) k = ClassComboBox->findText(stored.trimmed(), Qt::MatchFixedString);  // a name as shown (German)
    ClassComboBox->setCurrentIndex(k);
    // Setting the index from code does not emit activated, which is reserved for a choice by the
    // user, so the edits have to be switched here.
    EnableElasticFields(k);
    for (int n = 1; n <= CrystalAverage::ConstantCount; ++n) {
        const QVariant v = ADOQuery_Master.FieldByName(Column(n));
        edits_[static_cast<std::size_t>(n - 1)]->SetWert(v.isNull() ? 0.0 : v.toDouble());
    }
    const QVariant ref = ADOQuery_Master.FieldByName(QStringLiteral("Reference"));
    // Must come before GetDetailData, which takes the reference number from this property.
    MaterialEdit->setProperty("Tag", ref.isNull() ? 0 : ref.toInt());
    GetDetailData();
}

void TSingleCrystalsForm::GetDetailData()
{
    const int id = MaterialEdit->property("Tag").toInt();
    // Without a reference the memo is emptied, so the text of the record shown before does not
    // linger.
    ReferencesMemo->setPlainText(id > 0 ? GetDetailDataList(id) : QString());
}

void TSingleCrystalsForm::ReferenceButtonClick()
{
    const int id = MaterialEdit->property("Tag").toInt();
    // The number returned replaces the one kept with the edits; it reaches the database when
    // RecordValues is next used for saving.
    MaterialEdit->setProperty("Tag", GetReferenceFromForm(R::SCrystalDB_Reference, id, id));
    GetDetailData();
}

// Collects what the edits hold as pairs of column name and value. The column names must match
// those that ShowRecord reads.
std::vector<std::pair<QString, QVariant>> TSingleCrystalsForm::RecordValues() const
{
    std::vector<std::pair<QString, QVariant>> v;
    // A zero is stored as a null of type double, so "not given" and 0 are the same thing in this
    // table. A constant of 0 therefore comes back as null and is shown as 0 again.
    const auto stored = [](double x) { return x == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(x); };
    v.emplace_back(QStringLiteral("Material"), MaterialEdit->text());
    // The class is stored by its name in the database's own words, whatever language the list shows.
    const int k = ClassComboBox->currentIndex();
    const std::string_view name = k >= 0 && k < CrystalAverage::ClassCount ? CrystalAverage::ClassNames[std::size_t(k)]
                                                                           : std::string_view();
    v.emplace_back(QStringLiteral("Class"), k >= 0 ? QString::fromLatin1(name.data(), qsizetype(name.size()))
                                                   : ClassComboBox->currentText());
    v.emplace_back(QStringLiteral("Density"), stored(DensityRealEdit->GetWert()));
    for (int n = 1; n <= CrystalAverage::ConstantCount; ++n)
        v.emplace_back(Column(n), stored(edits_[static_cast<std::size_t>(n - 1)]->GetWert()));
    // Unlike the numbers above, a missing reference is stored as 0 and not as null; ShowRecord
    // reads both as 0.
    v.emplace_back(QStringLiteral("Reference"), MaterialEdit->property("Tag").toInt());
    return v;
}

void TSingleCrystalsForm::AllowEditFields(bool allow)
{
    // The edits are found by type at any depth inside the group box, so a line edit added there
    // later is covered without a change here. Read-only is separate from the enabled state that
    // EnableElasticFields sets by class.
    for (QLineEdit* e : GroupBox_Edit->findChildren<QLineEdit*>()) {
        e->setReadOnly(!allow);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, allow ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
        e->setPalette(p);
    }
    for (QPushButton* b : GroupBox_Edit->findChildren<QPushButton*>()) b->setEnabled(allow);
    ClassComboBox->setEnabled(allow);
    // The memo stays read-only in both modes, because its text is looked up from the reference
    // number and is not saved with the record.
    ReferencesMemo->setReadOnly(true);
    TransferBitBtn->hide();
    // Comes after the loop over the buttons, so editing can be started whatever state the loop
    // left.
    EditSpeedButton->setEnabled(true);
}

void TSingleCrystalsForm::ResetFindFields()
{
    ResetRangeFind(FindTextEdit, FieldsComboBox, Edit_Min, Edit_Max, Label3, Label4);
}

void TSingleCrystalsForm::CheckSearchFields()
{
    CheckRangeFields(FieldsComboBox, Edit_Min, Edit_Max, Label3, Label4);
}

// Builds one condition from the search word and the optional number range and applies it to the
// list. It serves the word, both limits and the property list alike.
void TSingleCrystalsForm::FindTextEditChange()
{
    if (!ADOQuery_Master.Active() || FindMark > 0) return;
    // Raised for the whole run, so a change made to the search controls by the checks below does
    // not call this method again from within itself.
    ++FindMark;
    QuickFind::TWhereBuilder w(R::General_none);
    w.AddWord(QStringLiteral("Material"), FindTextEdit->text());
    CheckSearchFields();
    const QString a = CheckNumbersInput(Edit_Min), b = CheckNumbersInput(Edit_Max);
    // Index 0 means no property and -1 an empty list; both leave the range out. The upper test
    // guards against a list longer than PropertyIndex.
    const int n = FieldsComboBox->currentIndex();
    if (n > 0 && n - 1 < static_cast<int>(PropertyIndex.size()))
        w.AddRange(Model->Columns()[static_cast<std::size_t>(PropertyIndex[static_cast<std::size_t>(n - 1)])].field, a,
                   b);
    ApplyWhere(w.Where().sql, w.Where().params);
    --FindMark;
}

// Takes constants, class and density from the edits and writes the three averages into Grid1. It
// depends on the list index being the class index and on edits_ having the order of ConstantNames.
bool TSingleCrystalsForm::AverageCalculation()
{
    std::array<double, CrystalAverage::ConstantCount> c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = edits_[i]->GetWert();
    const double rho = DensityRealEdit->GetWert();
    // The name is copied at the moment of calculation, so the results still tell which crystal
    // they belong to after another record has been selected.
    CalcMaterialEdit->setText(MaterialEdit->text());
    const CrystalAverage::TAverages a = CrystalAverage::Average(c, ClassComboBox->currentIndex(), rho);
    if (!a.status.ok()) {
        DatabaseDialogs().Message(R::SCrystalDB_NumError);
        return false;
    }
    // Same order as the grid's headers. Step k fills column 1 + k on the left and 5 + k on the
    // right, so Hill with k = 1 goes to columns 2 and 6.
    const CrystalAverage::TAverage* cols[3] = {&a.Reuss, &a.Hill, &a.Voigt};
    for (int k = 0; k < 3; ++k) {
        const CrystalAverage::TAverage& v = *cols[k];
        Grid1->item(0, 1 + k)->setText(Grouped(v.E, 3));
        Grid1->item(1, 1 + k)->setText(Grouped(v.nu, 3));
        Grid1->item(2, 1 + k)->setText(Grouped(v.G, 3));
        Grid1->item(3, 1 + k)->setText(Grouped(v.K, 3));
        // Without a density the speeds stay empty.
        Grid1->item(0, 5 + k)->setText(v.HasSpeeds ? Grouped(v.ct, 1) : QString());
        Grid1->item(1, 5 + k)->setText(v.HasSpeeds ? Grouped(v.cl, 1) : QString());
        Grid1->item(2, 5 + k)->setText(v.HasSpeeds ? Grouped(v.cR, 1) : QString());
    }
    return true;
}
