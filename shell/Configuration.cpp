/*
 * Shows and edits the program settings: owner, data folder, start mode, calculation range, display
 * units and the result list. A fill copies model values into the widgets while AllowUpdate or
 * blocked signals keep the handlers still; a handler then takes a committed field back into the
 * model inside an edit, and the model subscription refreshes what other changes touch. Range
 * values are stored in internal units and multiplied by RowFactor for display. The result list is
 * edited in the working copy list_, which CommitList hands to the model when it belongs to the
 * model's application.
 */
#include "Configuration.h"

#include "AutoRange.h"
#include "ConfigRange.h"
#include "InputRanges.h"
#include "ConfigUnits.h"
#include "FieldSource.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "IntEdit.h"
#include "Main.h"
#include "MainInput.h"
#include "ModelWindow.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "ProjectFile.h"
#include "RealEdit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"
#include "SettingsIni.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

using namespace Parameter;

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <class W> W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Turns the limit check on but sets no limits; the caller or SetRangeFields has to supply them.
TRealEdit* RangeEdit(const char* name, int digits, int precision, QWidget* parent)
{
    auto* e = Named(new TRealEdit(parent), name);
    e->SetDigits(digits);
    e->SetPrecision(precision);
    e->SetWithLimit(true);
    e->setMaximumWidth(110);
    return e;
}

// The minimum is two points because a spacing needs at least one interval between points. The
// maximum given here is read back through MaxInt() and also bounds the counts derived from a typed
// spacing.
TIntEdit* CountEdit(const char* name, int maxCount, QWidget* parent)
{
    auto* e = Named(new TIntEdit(parent), name);
    e->SetMaxInt(maxCount);
    e->SetMinInt(ConfigRange::MinCount);
    e->SetWithLimit(true);
    e->setMaximumWidth(70);
    return e;
}

// In internal length units; SetRangeFields multiplies it by the length factor before using it as a
// field limit.
constexpr double FieldLimit = InputRanges::PlotBound.hi;

}  // namespace

TConfigForm::TConfigForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl2 = Named(new QTabWidget(this), "PageControl2");
    layout->addWidget(PageControl2);
    PageControl2->addTab(BuildMainTab(), QStringLiteral("Main"));
    PageControl2->addTab(BuildResultsTab(), QStringLiteral("Results"));
    using Parameter::Change;
    new TModelSubscription(this,
                           Change::Units | Change::ResultList | Change::PlotRange | Change::Language | Change::Replaced,
                           [this](Parameter::Changes what) {
                               if (what & Change::Language)
                                   RessourceStringUnit::SetLanguageDFM(this, ProgramLanguage);
                               // A full refill covers range, units and list, so the narrower cases
                               // below are skipped. The translation comes before it.
                               if (what & (Change::Language | Change::Replaced)) {
                                   SetFields();
                                   return;
                               }
                               if (what & Change::PlotRange) SetRangeFields();
                               // The working list takes the units the model's list now has, so that
                               // the next Modify does not write the old ones back.
                               if ((what & Change::Units || (what & Change::ResultList && !committing_)) && list_.app == AppNo) {
                                   // Reached only for a list of the model's application. A
                                   // result-list change made by this page is kept out by
                                   // committing_, since reloading would throw the selection back
                                   // to the first row after each edit.
                                   const UpdateGate::Hold filling(AllowUpdate);
                                   list_ = ConfigResultList::WorkingList{AppNo, ResultHeader};
                                   // MaxResultNo is clamped to the rows that exist, so a wrong
                                   // count can neither enlarge the copy nor turn negative.
                                   list_.rows.resize(std::size_t(std::clamp<int>(MaxResultNo, 0, int(ResultHeader.size()))));
                                   SetResultsListView();
                               }
                           });
    // The model is left alone here: the angle range is whatever the project holds.
}

TConfigForm::~TConfigForm() = default;

// Creates the widgets without model values; those arrive with the first FillFields. The fields of
// a range row are connected as they are made, the remaining handlers at the end.
QWidget* TConfigForm::BuildMainTab()
{
    auto* page = Named(new QWidget, "MainTabSheet");
    auto* v = new QVBoxLayout(page);

    auto* top = new QGridLayout;
    top->addWidget(Named(new QLabel(QStringLiteral("Program owner"), page), "OwnerLabel"), 0, 0);
    OwnerEdit = Named(new QLineEdit(QStringLiteral("User"), page), "OwnerEdit");
    // One less than the stored array, the same bound as OwnerText, so what can be typed fits
    // together with its terminating zero.
    OwnerEdit->setMaxLength(int(ProgramOwner.size()) - 1);
    top->addWidget(OwnerEdit, 0, 1, 1, 2);
    top->addWidget(Named(new QLabel(QStringLiteral("Data path"), page), "DataPathLabel"), 1, 0);
    DataPathEdit = Named(new QLineEdit(page), "DataPathEdit");
    DataPathEdit->setReadOnly(true);
    DataPathEdit->setToolTip(QStringLiteral("Please use the folder button to the right to modify or create a folder"));
    top->addWidget(DataPathEdit, 1, 1);
    auto* pathButton = Named(new QPushButton(QStringLiteral("..."), page), "DATpathButton");
    top->addWidget(pathButton, 1, 2);
    v->addLayout(top);

    const QString normalize =
        QStringLiteral("Normalize length and stress values with contact radius and mean pressure ");
    NormalizeCheckBox = Named(new QCheckBox(normalize, page), "NormalizeCheckBox");
    v->addWidget(NormalizeCheckBox);

    auto* start = Named(new QGroupBox(QStringLiteral("Start program with"), page), "StartRadioGroup");
    auto* sl = new QVBoxLayout(start);
    StartRadioGroup = new QButtonGroup(this);
    const char* startItems[] = {"Standard parameters", "Last used parameters"};
    for (int i = 0; i < 2; ++i) {
        auto* b = Named(new QRadioButton(QLatin1String(startItems[i]), start), i == 0 ? "StartRadio0" : "StartRadio1");
        // The button ids 0 and 1 are the values of StartParamType: StartRadioGroupClick stores the
        // id, FillFields looks the button up by it and SaveSettings tests for 1.
        StartRadioGroup->addButton(b, i);
        sl->addWidget(b);
    }
    v->addWidget(start);

    auto* range = Named(new QGroupBox(QStringLiteral("Calculation range definition"), page), "RangeGroupBox");
    auto* g = new QGridLayout(range);
    g->addWidget(Named(new QLabel(QStringLiteral("Min"), range), "Label3"), 0, 1);
    g->addWidget(Named(new QLabel(QStringLiteral("Max"), range), "Label4"), 0, 2);
    g->addWidget(Named(new QLabel(QStringLiteral("Points"), range), "Label5"), 0, 4);
    g->addWidget(Named(new QLabel(QStringLiteral("Spacing"), range), "Label6"), 0, 5);
    // The first seven entries of a line are object names in cell order and the eighth is the
    // caption. The line order is the row number that RowFactor, Lower, Upper and Count understand:
    // 0 is X or R, 1 is Y or F, 2 is Z.
    const char* names[3][9] = {{"Label1", "Fxmin", "Fxmax", "LabelUnitX", "Fnx", "Fdx", "Label11", "X", ""},
                               {"Label2", "Fymin", "Fymax", "LabelUnitY", "Fny", "Fdy", "Label12", "Y", ""},
                               {"Label14", "Fzmin", "Fzmax", "LabelUnitZ", "Fnz", "Fdz", "Label13", "Z", ""}};
    for (int r = 0; r < 3; ++r) {
        RangeRow& row = rows_[r];
        row.caption = Named(new QLabel(QLatin1String(names[r][7]), range), names[r][0]);
        row.lower = RangeEdit(names[r][1], 3, 5, range);
        row.upper = RangeEdit(names[r][2], 3, 5, range);
        row.unitUpper = Named(new QLabel(range), names[r][3]);
        row.count = CountEdit(names[r][4], ConfigRange::MaxCount, range);
        row.spacing = RangeEdit(names[r][5], 4, 4, range);
        row.unitSpacing = Named(new QLabel(range), names[r][6]);
        const QWidget* cells[] = {row.caption, row.lower,   row.upper,      row.unitUpper,
                                  row.count,   row.spacing, row.unitSpacing};
        for (int c = 0; c < 7; ++c) g->addWidget(const_cast<QWidget*>(cells[c]), r + 1, c);
        // Symmetric limits serve until SetRangeFields puts in those of the coordinate type and
        // unit. Both bounds share FxminExit, which tells them apart by the sender.
        for (TRealEdit* e : {row.lower, row.upper}) {
            e->SetMinReal(-FieldLimit);
            e->SetMaxReal(FieldLimit);
            connect(e, &TRealEdit::Committed, this, [this, e] { FxminExit(e); });
        }
        connect(row.spacing, &TRealEdit::Committed, this, [this, e = row.spacing] { FdxExit(e); });
        connect(row.count, &TIntEdit::Committed, this, [this, e = row.count] { FnxExit(e); });
    }
    g->addWidget(Named(new QLabel(QStringLiteral("Line graphs"), range), "Label7"), 4, 0);
    // Line graphs have a count of their own, with a higher maximum than the map rows. The field
    // belongs to no row, so RowOf returns -1 for it and FnxExit tests for it by itself.
    nLineIntEdit = CountEdit("nLineIntEdit", 10000, range);
    dlRealEdit = RangeEdit("dlRealEdit", 4, 4, range);
    // RangeEdit switched the check on, but this field is given no minimum or maximum.
    dlRealEdit->SetWithLimit(false);
    Label15 = Named(new QLabel(range), "Label15");
    g->addWidget(nLineIntEdit, 4, 4);
    g->addWidget(dlRealEdit, 4, 5);
    g->addWidget(Label15, 4, 6);
    connect(nLineIntEdit, &TIntEdit::Committed, this, [this] { FnxExit(nLineIntEdit); });
    connect(dlRealEdit, &TRealEdit::Committed, this, [this] { FdxExit(dlRealEdit); });

    FautoRange = Named(new QCheckBox(QStringLiteral("Automatic range"), range), "FautoRange");
    FautoRange->setToolTip(QStringLiteral("Automatic range calculation in dependence on contact radius"));
    TimesContactEdit = RangeEdit("TimesContactEdit", 4, 5, range);
    TimesContactEdit->SetMinReal(0.001);
    TimesContactEdit->SetMaxReal(100);
    TimesContactEdit->SetWithLimit(true);  // a range of no or negative size is refused
    TimesContactEdit->setToolTip(QStringLiteral("Multiplier of the contact radius for the range calculation"));
    g->addWidget(FautoRange, 5, 0, 1, 2);
    g->addWidget(TimesContactEdit, 5, 2);
    g->addWidget(Named(new QLabel(QStringLiteral("times contact radius"), range), "Label16"), 5, 3, 1, 3);
    MinLabel = Named(new QLabel(QStringLiteral("Min:"), range), "MinLabel");
    MaxLabel = Named(new QLabel(QStringLiteral("Max:"), range), "MaxLabel");
    g->addWidget(MinLabel, 6, 1, 1, 2);
    g->addWidget(MaxLabel, 6, 3, 1, 3);
    v->addWidget(range);
    v->addStretch(1);

    // Enter shows the limits of the field; the fifteen fields of the block share one handler.
    for (QWidget* w : range->findChildren<QWidget*>())
        if (qobject_cast<TRealEdit*>(w) || qobject_cast<TIntEdit*>(w)) w->installEventFilter(this);

    connect(OwnerEdit, &QLineEdit::editingFinished, this, &TConfigForm::OwnerEditExit);
    connect(pathButton, &QPushButton::clicked, this, &TConfigForm::DATpathButtonClick);
    connect(NormalizeCheckBox, &QCheckBox::toggled, this, &TConfigForm::NormalizeCheckBoxClick);
    connect(StartRadioGroup, &QButtonGroup::idClicked, this, &TConfigForm::StartRadioGroupClick);
    connect(FautoRange, &QCheckBox::toggled, this, &TConfigForm::FautoRangeClick);
    connect(TimesContactEdit, &TRealEdit::Committed, this, &TConfigForm::TimesContactEditExit);
    return page;
}

// Builds the unit boxes, the row editor and the grid, then connects them. Grid columns, editor
// fields and the column numbers tested in the handlers follow one order, from 0 for the number to
// 9 for the description, so a new column has to be added in all of them.
QWidget* TConfigForm::BuildResultsTab()
{
    auto* page = Named(new QWidget, "ResultsTabSheet");
    auto* v = new QVBoxLayout(page);
    auto* units = Named(new QGroupBox(QStringLiteral("Basic units"), page), "BasicUnitsGroupBox");
    auto* g = new QGridLayout(units);
    // Must stay in the order of ConfigUnits::UnitChoices: box i takes its caption from here and
    // its kind and field from there, and FillFields uses the same index again.
    const char* captions[] = {"Length unit", "Force unit", "Stress unit", "Strain unit",
                              "Angle unit",  "Mass unit",  "Energy unit"};
    for (int i = 0; i < 7; ++i) {
        const ConfigUnits::UnitChoice& c = ConfigUnits::UnitChoices[std::size_t(i)];
        auto* label = new QLabel(QLatin1String(captions[i]), units);
        // The label's name is derived from the box's: "LengthUnitBox" loses "Box" and becomes
        // "LengthUnitLabel".
        label->setObjectName(QLatin1String(c.box).chopped(3) + QStringLiteral("Label"));
        auto* box = Named(new QComboBox(units), c.box);
        box->setEditable(false);
        for (int k = 0; k < UnitCount(c.kind); ++k) box->addItem(UnitName(c.kind, k));
        unitBoxes_[std::size_t(i)] = box;
        g->addWidget(label, i, 0);
        g->addWidget(box, i, 1);
        // Connected after the items were added, because the first item added to an empty box
        // changes its current index and would run the handler during construction.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { LengthUnitBoxChange(box); });
    }
    auto* output = Named(new QGroupBox(QStringLiteral("Output definition"), page), "OutputGroupBox");
    auto* o = new QGridLayout(output);
    AppNoComboBox = Named(new QComboBox(output), "AppNoComboBox");
    // The position of an item is the application number: AppNoComboBoxChange passes the index on
    // as app, and FillFields selects by AppNo.
    AppNoComboBox->addItems({QStringLiteral("Stress/Strain/Deformation"), QStringLiteral("Resonance frequencies")});
    FormatFileEdit = Named(new QLineEdit(output), "FormatFileEdit");
    FormatFileEdit->setReadOnly(true);
    LanguageEdit = Named(new QLineEdit(output), "LanguageEdit");
    LanguageEdit->setReadOnly(true);
    auto* setDefault = Named(new QPushButton(QStringLiteral("Set Default"), output), "SetDefaultButton");
    auto* saveList = Named(new QPushButton(QStringLiteral("Save in RST file"), output), "SaveListSpeedButton");
    auto* chooseFile = Named(new QPushButton(QStringLiteral("..."), output), "SpeedButton2");
    SaveResultsSpeedButton = Named(new QPushButton(QStringLiteral("Save changes"), output), "SaveResultsSpeedButton");
    SaveResultsSpeedButton->hide();  // until a list was loaded or reset
    o->addWidget(AppNoComboBox, 0, 0, 1, 2);
    o->addWidget(Named(new QLabel(QStringLiteral("Format file"), output), "FormatFileLabel"), 0, 2);
    o->addWidget(FormatFileEdit, 0, 3, 1, 2);
    o->addWidget(chooseFile, 0, 5);
    o->addWidget(Named(new QLabel(QStringLiteral("Language"), output), "LanguageLabel"), 0, 6);
    o->addWidget(LanguageEdit, 0, 7);
    o->addWidget(setDefault, 0, 8);
    o->addWidget(SaveResultsSpeedButton, 0, 9);
    o->addWidget(units, 1, 0, 1, 8);

    ModResultsButton = Named(new QPushButton(QStringLiteral("&Modify"), output), "ModResultsButton");
    ModResultsButton->setEnabled(false);
    UpBitBtn = Named(new QPushButton(QStringLiteral("Up"), output), "UpBitBtn");
    DownBitBtn = Named(new QPushButton(QStringLiteral("Down"), output), "DownBitBtn");
    const std::pair<const char*, ConfigResultList::AllEqual> equal[] = {
        {"ShowEqualButton", ConfigResultList::AllEqual::Show},
        {"PrintEqualButton", ConfigResultList::AllEqual::Print},
        {"DigitsEqualButton", ConfigResultList::AllEqual::Digits},
        {"ColorEqualButton", ConfigResultList::AllEqual::Color},
        {"BoldEqualButton", ConfigResultList::AllEqual::Bold}};
    // Places each button above the field it spreads: the fields lie one grid row lower, with Show
    // in column 2, Print in 3, Digits in 5, Color in 6 and Bold in 7.
    const int equalColumns[] = {2, 3, 5, 6, 7};
    for (int i = 0; i < 5; ++i) {
        auto* b = Named(new QPushButton(QStringLiteral("All equal"), output), equal[i].first);
        o->addWidget(b, 2, equalColumns[i]);
        connect(b, &QPushButton::clicked, this, [this, what = equal[i].second] { ShowEqualButtonClick(what); });
    }
    SymbolEdit = Named(new QLineEdit(output), "SymbolEdit");
    // Limits what can be typed. Modify cuts to the row's real field size in any case, so the two
    // need not agree for memory's sake, only for the user to see the text that is kept.
    SymbolEdit->setMaxLength(10);
    ShowCheckBox = Named(new QCheckBox(output), "ShowCheckBox");
    PrintCheckBox = Named(new QCheckBox(output), "PrintCheckBox");
    UnitsComboBox = Named(new QComboBox(output), "UnitsComboBox");
    DigitsEdit = Named(new QSpinBox(output), "DigitsEdit");
    DigitsEdit->setMinimum(0);
    ColorComboBox = Named(new QComboBox(output), "ColorComboBox");
    // Items follow ColorTable, so the index of the box can go straight to GetColorName and come
    // back from GetColorIndex.
    for (const auto& c : ConfigResultList::ColorTable) {
        ColorComboBox->addItem(QLatin1String(c.caption));
        ColorComboBox->setItemData(ColorComboBox->count() - 1, QColor(c.red, c.green, c.blue), Qt::ForegroundRole);
    }
    BoldCheckBox = Named(new QCheckBox(output), "BoldCheckBox");
    TitleEdit = Named(new QLineEdit(output), "TitleEdit");
    TitleEdit->setMaxLength(29);
    CommentEdit = Named(new QLineEdit(output), "CommentEdit");
    CommentEdit->setMaxLength(99);
    QWidget* fields[] = {ModResultsButton, SymbolEdit,    ShowCheckBox, PrintCheckBox, UnitsComboBox,
                         DigitsEdit,       ColorComboBox, BoldCheckBox, TitleEdit,     CommentEdit};
    for (int c = 0; c < 10; ++c) o->addWidget(fields[c], 3, c);
    o->addWidget(UpBitBtn, 4, 0);
    o->addWidget(DownBitBtn, 4, 1);
    o->addWidget(
        Named(new QLabel(QStringLiteral("The order in the table defines the output order (screen, printer)"), output),
              "OrderLabel"),
        4, 2, 1, 6);
    o->addWidget(saveList, 4, 8, 1, 2);

    ResGrid = Named(new QTableWidget(0, 10, output), "ResGrid");
    ResGrid->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Symbol"), QStringLiteral("Show"),
                                        QStringLiteral("Print"), QStringLiteral("Unit"), QStringLiteral("Digits"),
                                        QStringLiteral("Color"), QStringLiteral("Bold"), QStringLiteral("Axis Title"),
                                        QStringLiteral("Description")});
    // Column names for the window's texts.
    const char* columns[] = {"ResNoColumn",     "ResSymbolColumn", "ResShowColumn", "ResPrintColumn", "ResUnitColumn",
                             "ResDigitsColumn", "ResColorColumn",  "ResBoldColumn", "ResTitleColumn", "ResCommentColumn"};
    // Header cells are items and not widgets, so each gets an entry with a setter. The labels were
    // set above because horizontalHeaderItem returns null for a column without an item.
    for (int c = 0; c < 10; ++c)
        TextRegistryOf(this)->Add(QLatin1String(columns[c]), QStringLiteral("TNxTextColumn6"), QStringLiteral("Header.Caption"),
                                  [this, c](const QString& t) { ResGrid->horizontalHeaderItem(c)->setText(t); });
    ResGrid->verticalHeader()->hide();
    ResGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ResGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResGrid->horizontalHeader()->setStretchLastSection(true);
    o->addWidget(ResGrid, 5, 0, 1, 10);
    o->setRowStretch(5, 1);
    v->addWidget(output, 1);

    // Modify becomes available when Show or Print is toggled; for the text, list and number fields
    // eventFilter does the same as soon as they get the focus.
    auto enableModify = [this] { ModResultsButton->setEnabled(true); };
    for (QWidget* w :
         {static_cast<QWidget*>(SymbolEdit), static_cast<QWidget*>(UnitsComboBox), static_cast<QWidget*>(ColorComboBox),
          static_cast<QWidget*>(DigitsEdit), static_cast<QWidget*>(TitleEdit), static_cast<QWidget*>(CommentEdit)})
        w->installEventFilter(this);
    connect(ShowCheckBox, &QCheckBox::toggled, this, enableModify);
    connect(PrintCheckBox, &QCheckBox::toggled, this, enableModify);
    connect(ModResultsButton, &QPushButton::clicked, this, &TConfigForm::ModResultsButtonClick);
    connect(UpBitBtn, &QPushButton::clicked, this, [this] { MoveButtonClick(-1); });
    connect(DownBitBtn, &QPushButton::clicked, this, [this] { MoveButtonClick(+1); });
    connect(ResGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ResGridSelect(row); });
    // Handles ticks made directly in the grid. SetResultCells blocks the grid's signals while it
    // writes cells, so its own check states do not arrive here as edits.
    connect(ResGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The check-box columns edit the row directly.
        if (!AllowUpdate || !item || (item->column() != 2 && item->column() != 3 && item->column() != 7)) return;
        const int row = item->row();
        if (row < 0 || row >= list_.count()) return;
        Parameter::TResultHeader& h = list_.rows[std::size_t(row)];
        // The conditional picks the member to assign: column 2 is show, 3 is print and the
        // remaining 7 is bold, the other columns having been refused above.
        const bool on = item->checkState() == Qt::Checked;
        (item->column() == 2 ? h.show : item->column() == 3 ? h.print : h.bold) = on;
        CommitList();
        LastRow = row;
        // The row field says the same, so that Modify keeps the tick; the colour cell follows bold.
        QCheckBox* field = item->column() == 2 ? ShowCheckBox : item->column() == 3 ? PrintCheckBox : BoldCheckBox;
        {
            const QSignalBlocker quiet(field);
            field->setChecked(on);
        }
        if (QTableWidgetItem* color = ResGrid->item(row, 6); color && item->column() == 7) {
            // Changing the font of an item emits itemChanged, which would enter this handler again
            // while it is still running.
            const QSignalBlocker quiet(ResGrid);
            QFont font = color->font();
            font.setBold(on);
            color->setFont(font);
        }
        ModResultsButton->setEnabled(true);
    });
    connect(AppNoComboBox, &QComboBox::currentIndexChanged, this, &TConfigForm::AppNoComboBoxChange);
    connect(setDefault, &QPushButton::clicked, this, &TConfigForm::SetDefaultButtonClick);
    connect(saveList, &QPushButton::clicked, this, &TConfigForm::SaveListSpeedButtonClick);
    connect(chooseFile, &QPushButton::clicked, this, &TConfigForm::SpeedButton2Click);
    connect(SaveResultsSpeedButton, &QPushButton::clicked, this, &TConfigForm::SaveResultsSpeedButtonClick);
    return page;
}

namespace {

QString FileName(const Parameter::TWideStringFileName& f)
{
    const auto end = std::find(f.begin(), f.end(), u'\0');
    return QString::fromUtf16(f.data(), end - f.begin());
}

void SetFileName(int app, const QString& name)
{
    if (app < 0) return;
    // The table grows on demand, so an application beyond the stored entries gets a place. The
    // reference below is taken after the resize because growing may move the entries.
    if (Parameter::AppResultsFile.size() <= std::size_t(app)) Parameter::AppResultsFile.resize(std::size_t(app) + 1);
    auto& f = Parameter::AppResultsFile[std::size_t(app)];
    // Leaves room for the terminating zero; the fill then clears what a longer earlier name left
    // behind.
    const QString t = name.left(int(f.size()) - 1);
    f.fill(u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), f.begin());
}

QString ResultsFileOf(int app)
{
    // An application without an entry or with an empty name uses the built-in list, so callers get
    // a name they can show and pass to LoadList.
    if (app < 0 || std::size_t(app) >= Parameter::AppResultsFile.size()) return QStringLiteral("Default");
    const QString name = FileName(Parameter::AppResultsFile[std::size_t(app)]);
    return name.isEmpty() ? QStringLiteral("Default") : name;
}

QString LanguageName(int language)
{
    // A language number outside the table is shown as the number itself instead of indexing past
    // the end.
    return language >= 0 && language < int(LanguageString.size()) ? LanguageString[std::size_t(language)]
                                                                  : QString::number(language);
}

QString Text16(const char16_t* s, std::size_t n)
{
    // The length n bounds the search, so a field without a terminating zero is read to its end and
    // no further.
    const char16_t* end = std::find(s, s + n, u'\0');
    return QString::fromUtf16(s, end - s);
}

}  // namespace

// Rebuilds the grid from list_ and starts over at its first row. Callers must have set list_
// first; an earlier selection is not kept.
void TConfigForm::SetResultsListView()
{
    const UpdateGate::Hold filling(AllowUpdate);
    ResGrid->setRowCount(list_.count());
    for (int r = 0; r < list_.count(); ++r) SetResultCells(r);
    LastRow = 0;
    if (list_.count() > 0) {
        // Selecting with signals blocked keeps ResGridSelect from running, so the editor fields
        // are filled by the explicit call below.
        const QSignalBlocker block(ResGrid);
        ResGrid->setCurrentCell(0, 0);
        SetResultFields(0);
    }
    // Row 0 is the current one, so there is nothing above it; moving down needs at least two rows.
    UpBitBtn->setEnabled(false);
    DownBitBtn->setEnabled(list_.count() > 1);
}

// Returns a translated copy of one row and leaves list_ as it is. The row must exist, as nothing
// is checked here; SetResultCells, SetResultFields and ModResultsButtonClick test it beforehand.
Parameter::TResultHeader TConfigForm::ShownRow(int row) const
{
    // The list stays in the language it was made in (a switch changes no model value); what the
    // page shows of it is in the language shown.
    return ConfigFilesUnit::ShownResultTexts({list_.rows[std::size_t(row)]}, list_.app, ResultsLanguage, ProgramLanguage)
        .front();
}

void TConfigForm::SetResultCells(int row)
{
    if (row < 0 || row >= list_.count()) return;
    const Parameter::TResultHeader h = ShownRow(row);
    // setItem and setCheckState emit itemChanged; unblocked, drawing a row would be taken for user
    // ticks and committed.
    const QSignalBlocker block(ResGrid);
    auto cell = [&](int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // The table owns the new item and deletes the one it replaces, so pointers to old cells
        // end here.
        ResGrid->setItem(row, c, item);
        return item;
    };
    auto check = [&](int c, bool on) {
        auto* item = cell(c, QString());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    cell(0, QString::number(row + 1));
    cell(1, Text16(h.symbol, std::size(h.symbol)));
    check(2, h.show);
    check(3, h.print);
    cell(4, Text16(h.sUnit, std::size(h.sUnit)));
    cell(5, QString::number(h.Digits));
    auto* color = cell(6, QStringLiteral("XXX"));
    // Undoes the packing of GetColorName, red in the lowest byte: 8388736 for Purple splits into
    // red 128, green 0 and blue 128.
    color->setForeground(QColor(h.color & 0xff, (h.color >> 8) & 0xff, (h.color >> 16) & 0xff));
    QFont font = color->font();
    font.setBold(h.bold);
    color->setFont(font);
    check(7, h.bold);
    cell(8, Text16(h.AxisTitle, std::size(h.AxisTitle)));
    cell(9, Text16(h.Description, std::size(h.Description)));
    // The axis titles are shown whole: the column grows to the longest.
    const int title = ResGrid->sizeHintForIndex(ResGrid->model()->index(row, 8)).width();
    if (title > ResGrid->columnWidth(8)) ResGrid->setColumnWidth(8, title);
}

void TConfigForm::SetResultFields(int row)
{
    if (row < 0 || row >= list_.count()) return;
    const Parameter::TResultHeader h = ShownRow(row);
    const ConfigResultList::RowFields f = ConfigResultList::FieldsOf(h);
    // Filling must not look like an edit: the toggled signals of these two boxes enable Modify.
    const QSignalBlocker b1(ShowCheckBox), b2(PrintCheckBox);
    SymbolEdit->setText(f.symbol);
    ShowCheckBox->setChecked(f.show);
    PrintCheckBox->setChecked(f.print);
    UnitsComboBox->clear();
    UnitsComboBox->addItems(ConfigResultList::UnitsOffered(h));
    // A stored index beyond the offered units shows the first entry. For a kind without units that
    // is the blank.
    UnitsComboBox->setCurrentIndex(f.unitIndex < UnitsComboBox->count() ? f.unitIndex : 0);
    UnitsComboBox->setEnabled(!h.FixedUnit);
    // The maximum goes first, because a spin box cuts a value to its current range: after a row
    // allowing 2 digits, a value of 5 would be shown as 2.
    DigitsEdit->setMaximum(std::max(h.MaxDigits, 0));
    DigitsEdit->setValue(f.digits);
    ColorComboBox->setCurrentIndex(f.colorIndex);
    BoldCheckBox->setChecked(f.bold);
    TitleEdit->setText(f.title);
    CommentEdit->setText(f.comment);
}

void TConfigForm::ResGridSelect(int row)
{
    // LastRow names the row the fields already show, so a move within the same row does not
    // overwrite what was typed; -1 means that no cell is current.
    if (row == LastRow || row < 0) return;
    UpBitBtn->setEnabled(row > 0);
    DownBitBtn->setEnabled(row < ResGrid->rowCount() - 1);
    SetResultFields(row);
    LastRow = row;
}

// Collects the fields, puts back untouched texts in the list's own language, writes the row,
// commits and redraws that one row. Modify is disabled until a field is entered or changed again.
void TConfigForm::ModResultsButtonClick()
{
    const int row = ResGrid->currentRow();
    if (row < 0 || row >= list_.count()) return;
    ConfigResultList::RowFields f;
    f.symbol = SymbolEdit->text();
    f.show = ShowCheckBox->isChecked();
    f.print = PrintCheckBox->isChecked();
    f.unitIndex = UnitsComboBox->currentIndex();
    f.digits = DigitsEdit->value();
    f.colorIndex = ColorComboBox->currentIndex();
    f.bold = BoldCheckBox->isChecked();
    f.title = TitleEdit->text();
    f.comment = CommentEdit->text();
    // A text left as shown keeps the list's own; one the user changed is taken as typed.
    const ConfigResultList::RowFields own = ConfigResultList::FieldsOf(list_.rows[std::size_t(row)]),
                                      shown = ConfigResultList::FieldsOf(ShownRow(row));
    // If the list is German and the page English, an untouched symbol equals the English text
    // shown, and the German one is stored again. Without this, pressing Modify for a new colour
    // would turn the row's texts into the language shown.
    if (f.symbol == shown.symbol) f.symbol = own.symbol;
    if (f.title == shown.title) f.title = own.title;
    if (f.comment == shown.comment) f.comment = own.comment;
    ConfigResultList::Modify(list_.rows[std::size_t(row)], f);
    CommitList();
    SetResultCells(row);
    ModResultsButton->setEnabled(false);
}

void TConfigForm::ShowEqualButtonClick(ConfigResultList::AllEqual what)
{
    // Only the flags, digits and colour are gathered, since AllEqual has no case for texts or
    // units. ApplyAllEqual then picks the one field that what names.
    ConfigResultList::RowFields f;
    f.show = ShowCheckBox->isChecked();
    f.print = PrintCheckBox->isChecked();
    f.digits = DigitsEdit->value();
    f.colorIndex = ColorComboBox->currentIndex();
    f.bold = BoldCheckBox->isChecked();
    ConfigResultList::ApplyAllEqual(list_.rows, list_.count(), what, f);
    CommitList();
    // Redrawn from the rows, not from the fields, because a row may have refused the digits.
    for (int r = 0; r < list_.count(); ++r) SetResultCells(r);
}

void TConfigForm::MoveButtonClick(int direction)
{
    // MoveRow works on this copy, so LastRow still holds the old position and both swapped rows
    // can be redrawn before it is updated.
    int row = LastRow;
    if (!ConfigResultList::MoveRow(list_.rows, list_.count(), row, direction)) return;
    CommitList();
    SetResultCells(LastRow);
    SetResultCells(row);
    LastRow = row;
    {
        // With signals blocked ResGridSelect does not run; its work, the fields and the two move
        // buttons, is done by the lines that follow.
        const QSignalBlocker block(ResGrid);
        ResGrid->setCurrentCell(row, 0);
    }
    SetResultFields(row);
    UpBitBtn->setEnabled(row > 0);
    DownBitBtn->setEnabled(row < ResGrid->rowCount() - 1);
}

void TConfigForm::AppNoComboBoxChange(int index)
{
    // Stops the handler while the page is being filled; loading here would replace the list just
    // shown.
    if (!AllowUpdate) return;
    if (index < 0 || index > 1) return;
    FormatFileEdit->setText(ResultsFileOf(index));
    // Only the working list changes: LoadList restores the shared header, and later commits reach
    // the model only if this application is the model's.
    list_ = ConfigResultList::LoadList(index, ResultsFileOf(index), DatabasePath);
    LanguageEdit->setText(LanguageName(ResultsLanguage));
    SetResultsListView();
}

void TConfigForm::SetDefaultButtonClick()
{
    FormatFileEdit->setText(QStringLiteral("Default"));
    // Held to the end, over both file names, the reload and the commit, so that the names and the
    // list change within one edit.
    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    // Both applications go back to the built-in list, though only the one shown is reloaded here.
    SetFileName(0, QStringLiteral("Default"));
    SetFileName(1, QStringLiteral("Default"));
    list_ = ConfigResultList::LoadList(list_.app, QStringLiteral("Default"), DatabasePath);
    CommitList();
    LanguageEdit->setText(LanguageName(ProgramLanguage));
    SetResultsListView();
    SaveResultsSpeedButton->show();
}

void TConfigForm::SpeedButton2Click()
{
    QString name;
    // Cancelling or a failed copy also returns a list, the built-in one, and sets name to
    // "Default", so the stored name, the field and the rows agree in each case.
    list_ = ConfigResultList::ChooseList(list_.app, DatabasePath, name);
    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    SetFileName(list_.app, name);
    FormatFileEdit->setText(name);
    ConfigResultList::CommitToShared(list_);
    ResultsLanguage = std::uint8_t(ProgramLanguage);
    LanguageEdit->setText(LanguageName(ResultsLanguage));
    SetResultsListView();
    SaveResultsSpeedButton->show();
}

void TConfigForm::SaveResultsSpeedButtonClick()
{
    // The name is stored first because SaveSettings writes the project right after it.
    EditModel(Parameter::Change::ResultList, [this] { SetFileName(list_.app, FormatFileEdit->text()); });
    SaveSettings();
    SaveResultsSpeedButton->hide();
}

void TConfigForm::SaveListSpeedButtonClick()
{
    // The writer saves ResultHeader: hand it the working copy, then give the model's list back.
    std::optional<Parameter::ModelDocument::Edit> edit(std::in_place, Parameter::Change::ResultList);
    // Rows and count are kept as a pair and restored as a pair below; the working list may have
    // another length or belong to another application.
    const Parameter::TResultHeaderArray shared = ResultHeader;
    const std::int32_t count = MaxResultNo;
    ResultHeader = list_.rows;
    MaxResultNo = list_.count();
    QString name = DatabasePath + ConfigResultList::SuggestedRstName(list_.app, ResultsLanguage);
    const bool written = ConfigFilesUnit::RSTFileSchreiben(list_.app, name, true);
    // Asked before SetFileName replaces the stored name, since the previous one is kept when
    // nothing was written and its file still exists.
    const QString kept = ConfigResultList::FileNameAfterSave(written, name, ResultsFileOf(list_.app), DatabasePath);
    ResultHeader = shared;
    MaxResultNo = count;
    SetFileName(list_.app, kept);
    // The optional lets the edit close here, after the model's rows are back and before
    // SaveSettings writes the project. Closing it earlier would announce the borrowed rows.
    edit.reset();
    FormatFileEdit->setText(kept);
    if (written) {
        SaveResultsSpeedButton->hide();
        SaveSettings();
    }
}

void TConfigForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    SetFields();  // shown again: filled (its subscription translates it)
}

void TConfigForm::SetFields()
{
    {
        const UpdateGate::Hold filling(AllowUpdate);
        FillFields();
    }
    // Set after the inner block has ended the hold, so it is the last assignment. Handlers that
    // test AllowUpdate do their work only from then on.
    AllowUpdate = true;  // ready from the first fill on
}

// Copies the model into all parts of the page. Units are repaired before anything is shown in
// them, since boxes, bounds and captions all use the indices in BasicUnits.
void TConfigForm::FillFields()
{
    const QSignalBlocker b1(NormalizeCheckBox), b2(StartRadioGroup);
    OwnerEdit->setText(ConfigUnits::ProgramOwnerText());
    DataPathEdit->setText(DataPath);
    // button() returns null for an unknown id, in which case the present choice is left as it is.
    if (QAbstractButton* b = StartRadioGroup->button(StartParamType)) b->setChecked(true);
    NormalizeCheckBox->setChecked(Normalized);
    // A unit the list does not hold is replaced by the internal one, and announced.
    EditModel(Parameter::Change::Units, [] { ConfigUnits::RepairUnitIndices(BasicUnits); });
    for (std::size_t i = 0; i < unitBoxes_.size(); ++i) {
        // Each box is blocked on its own, because a changed index would run LengthUnitBoxChange
        // and write the unit back as a new choice.
        const QSignalBlocker block(unitBoxes_[i]);
        unitBoxes_[i]->setCurrentIndex(BasicUnits.*ConfigUnits::UnitChoices[i].field);
    }
    SetRangeFields();
    {
        // Keeps AppNoComboBoxChange from loading a list from file; the rows shown come from the
        // model's header below.
        const QSignalBlocker block(AppNoComboBox);
        AppNoComboBox->setCurrentIndex(AppNo);
    }
    FormatFileEdit->setText(ResultsFileOf(AppNo));
    list_ = ConfigResultList::WorkingList{AppNo, ResultHeader};
    list_.rows.resize(std::size_t(std::clamp<int>(MaxResultNo, 0, int(ResultHeader.size()))));
    LanguageEdit->setText(LanguageName(ResultsLanguage));
    SetResultsListView();
}

void TConfigForm::SaveSettings()
{
    // Only the start mode "Last used parameters" needs the project kept; with the standard
    // parameters nothing is written.
    if (StartParamType != 1) return;
    // The name is appended directly, which relies on the trailing separator that FolderText gives
    // DataPath.
    QString name = DataPath + QStringLiteral("Last selection.TPJ");
    ConfigFilesUnit::WriteTProject(name, false);
}

void TConfigForm::CommitList()
{
    // Tells the subscription that the change comes from this page, so it does not replace list_
    // with the same rows and select the first one again.
    committing_ = true;  // the editor holds what it wrote
    ConfigResultList::CommitToShared(list_);  // an edit of the result list
    committing_ = false;
}

void TConfigForm::LengthUnitBoxChange(QComboBox* sender)
{
    if (!AllowUpdate || !sender) return;
    // The main window, the tools and the graph follow the new unit (and a calculation, while
    // immediate calculation is on) through the announcement.
    const Parameter::ModelDocument::Edit edit(Parameter::Change::Units);
    for (std::size_t i = 0; i < unitBoxes_.size(); ++i) {
        if (unitBoxes_[i] != sender) continue;
        // Changes the stored index and the rows of the model's header, not list_. The working list
        // takes over the new units when the subscription hears of the change.
        ConfigUnits::ApplyUnit(ConfigUnits::UnitChoices[i], sender->currentIndex(), BasicUnits, ResultHeader,
                               MaxResultNo);
        break;
    }
    // The stored bounds stay the same; they are shown again with the new factor, limits and
    // captions.
    SetRangeFields();
}

void TConfigForm::NormalizeCheckBoxClick()
{
    EditModel(Parameter::Change::Quantity, [this] { Normalized = NormalizeCheckBox->isChecked(); });
}

void TConfigForm::OwnerEditExit()
{
    const QString owner = ConfigUnits::OwnerText(OwnerEdit->text());
    // editingFinished also comes when the field is merely left, so the settings are written only
    // if the text changed. The text is cut first, so that it is compared in the form in which it
    // is stored.
    if (owner == ConfigUnits::ProgramOwnerText()) return;
    ConfigUnits::SetProgramOwner(owner);
    ConfigFilesUnit::WriteParamsToIniFile();
}

void TConfigForm::StartRadioGroupClick(int item)
{
    StartParamType = std::uint8_t(item);
    // Written at once, so the choice holds for the next start without a further save.
    ConfigFilesUnit::WriteParamsToIniFile();
}

void TConfigForm::DATpathButtonClick()
{
    const std::optional<QString> folder = ConfigFilesUnit::CurrentFileUi().ChooseFolder(DataPath);
    if (!folder || folder->isEmpty()) return;  // cancelled: nothing changes
    // The separator is added before the path is shown or stored, because file names are appended
    // to DataPath as they are.
    DataPath = ConfigUnits::FolderText(*folder);
    DataPathEdit->setText(DataPath);
    oldDataPath = DataPath;
    ConfigFilesUnit::WriteParamsToIniFile();
}

// ---- Calculation range ----

double TConfigForm::RowFactor(int row) const
{
    // Multiplying by this factor turns an internal value into the shown one, dividing turns it
    // back. In cylindrical coordinates the second row is an angle; the first and third remain
    // lengths.
    const double length = UnitFactor(utLength, BasicUnits.iLength);
    if (row == 1 && KoordinateType == koZyl) return UnitFactor(utAngle, BasicUnits.iAngle);
    return length;
}

// Returns a reference into the model, so assigning to it changes Pmin, and callers do that inside
// an edit. Row 0 is X or R and row 1 is Y or F by coordinate type; any other number ends at Z.
double& TConfigForm::Lower(int row) const
{
    const bool cyl = KoordinateType == koZyl;
    return row == 0 ? (cyl ? Pmin.R : Pmin.X) : row == 1 ? (cyl ? Pmin.F : Pmin.Y) : Pmin.Z;
}

// Chooses the member by the same rule as Lower, so the two form the bounds of one row.
double& TConfigForm::Upper(int row) const
{
    const bool cyl = KoordinateType == koZyl;
    return row == 0 ? (cyl ? Pmax.R : Pmax.X) : row == 1 ? (cyl ? Pmax.F : Pmax.Y) : Pmax.Z;
}

// Picks the count that belongs to the same axis as Lower and Upper; the line-graph count is kept
// apart in LinePoints.
int& TConfigForm::Count(int row) const
{
    const bool cyl = KoordinateType == koZyl;
    return row == 0 ? (cyl ? Points.nR : Points.nX) : row == 1 ? (cyl ? Points.nF : Points.nY) : Points.nZ;
}

// The caption and unit labels are not compared. A result of -1 marks a field outside the three
// rows, and callers must test it before using it as an index.
int TConfigForm::RowOf(const QObject* field) const
{
    for (int r = 0; r < 3; ++r) {
        const RangeRow& row = rows_[std::size_t(r)];
        if (field == row.lower || field == row.upper || field == row.spacing || field == row.count) return r;
    }
    return -1;
}

// Works from the values in the fields, so bounds and count must be set first. Bounds 0 and 10 with
// 11 points give a spacing of 1; with at most 2000 points the spacing may then run from 10 / 1999,
// about 0.005, up to the whole span of 10.
void TConfigForm::RenewSpacing(int row)
{
    RangeRow& w = rows_[std::size_t(row)];
    const double lo = w.lower->GetWert(), hi = w.upper->GetWert();
    w.spacing->SetWert(ConfigRange::SpacingOf(hi - lo, w.count->GetInt()));
    const ConfigRange::Limits l = ConfigRange::SpacingLimits(lo, hi, w.count->MaxInt());
    w.spacing->SetMinReal(l.min);
    w.spacing->SetMaxReal(l.max);
}

void TConfigForm::SetUnitCaptions()
{
    const QString length = UnitName(utLength, BasicUnits.iLength);
    // Only the second row can differ: an angle in cylindrical coordinates, otherwise the common
    // length unit.
    const QString second = KoordinateType == koZyl ? UnitName(utAngle, BasicUnits.iAngle) : length;
    const QString units[] = {length, second, length};
    for (int r = 0; r < 3; ++r) {
        rows_[std::size_t(r)].unitUpper->setText(units[r]);
        rows_[std::size_t(r)].unitSpacing->setText(units[r]);
    }
    Label15->setText(length);
}

// Shows the model's range in the present units and coordinates. The order is fixed: outer limits,
// the automatic range, scaling of rows that are too large, then bounds, counts and spacings, each
// built on the one before.
void TConfigForm::SetRangeFields()
{
    const bool cyl = KoordinateType == koZyl;
    const double angle = UnitFactor(utAngle, BasicUnits.iAngle);
    const double lf = UnitFactor(utLength, BasicUnits.iLength);
    // The outer limits bound the physical range (100000 µm) in the unit shown: a unit choice
    // never scales a bound.
    const double limit = FieldLimit * lf;
    rows_[0].caption->setText(cyl ? QStringLiteral("R") : QStringLiteral("X"));
    rows_[1].caption->setText(cyl ? QStringLiteral("F") : QStringLiteral("Y"));
    // A radius starts at 0, while a Cartesian bound may be negative.
    rows_[0].lower->SetMinReal(cyl ? 0 : -limit);
    // The angle runs from minus pi to two pi, converted to the unit shown; in degrees that is -180
    // to 360.
    rows_[1].lower->SetMinReal(cyl ? -std::numbers::pi * angle : -limit);
    rows_[1].upper->SetMaxReal(cyl ? 2 * std::numbers::pi * angle : limit);
    rows_[0].upper->SetMaxReal(limit);
    rows_[2].upper->SetMaxReal(limit);
    // Depth starts at 0 except for gePCrack. The value serves twice, for scaling the stored row
    // and as the minimum of the field.
    const double zLimit = geo == gePCrack ? -limit : 0;

    // The fill brings the range to what the fields can show (and, with the automatic range, the
    // contact radius and the range up to date): what it corrects is announced.
    const Parameter::ModelDocument::Edit edit(Parameter::Changes(Parameter::Change::PlotRange) |
                                              Parameter::Change::SolverResult);
    if (AutoRange) {
        // The contact radius of a snapshot, through the calculation context: no program-wide set-up is written.
        Par = Results::CheckModelContact(Parameter::CurrentModel()).par;
        // Follows the contact check because the automatic range depends on the contact radius;
        // with the old radius the fields would show an outdated range.
        Calculations::SetAutoRange();
    }
    // Corrected in the model before the rows are scaled and shown, in line with the lower limit 0
    // of the field.
    if (cyl && Pmin.R < 0) Pmin.R = 0;

    nLineIntEdit->SetInt(std::max(LinePoints, ConfigRange::MinCount));
    dlRealEdit->SetWert(ConfigRange::SpacingOf((Pmax.X - Pmin.X) * lf, LinePoints));
    TimesContactEdit->SetWert(TimesContact);
    {
        const QSignalBlocker block(FautoRange);  // a fill runs no handler
        FautoRange->setChecked(AutoRange);
    }
    Delta.Z = ConfigRange::SpacingOf(Pmax.Z - Pmin.Z, Points.nZ);

    // Rows too large for their fields: z, the first row, then the second row in Cartesian.
    const std::pair<int, double> scaled[] = {{2, zLimit}, {0, cyl ? 0.0 : -limit}, {1, -limit}};
    // The results go back to the model, so the calculation uses what is shown. With a factor of 1
    // and a limit of 100000, a row from 0 to 5000000 is divided by 1000 and becomes 0 to 5000.
    for (const auto& [row, lowerLimit] : scaled) {
        // In cylindrical coordinates this row is an angle with limits of its own; the length limit
        // does not apply to it.
        if (row == 1 && cyl) continue;
        const ConfigRange::Row r =
            ConfigRange::ScaleRowToLimits({Lower(row), Upper(row)}, RowFactor(row), lowerLimit, limit);
        Lower(row) = r.lower;
        Upper(row) = r.upper;
    }

    for (int row = 0; row < 3; ++row) {
        RangeRow& w = rows_[std::size_t(row)];
        const double f = RowFactor(row);
        const ConfigRange::Limits c = ConfigRange::CouplingLimits({Lower(row), Upper(row)}, f);
        // Outer limits first so that the shown values are accepted.
        w.lower->SetMaxReal(c.max);
        w.upper->SetMinReal(c.min);
        w.lower->SetWert(Lower(row) * f);
        w.upper->SetWert(Upper(row) * f);
        // Only the shown count is held within the field's range here; Count(row) itself is left as
        // it is.
        w.count->SetInt(std::clamp(Count(row), ConfigRange::MinCount, w.count->MaxInt()));
        // Comes last in the row because it reads both bounds and the count from the fields just
        // set.
        RenewSpacing(row);
    }
    rows_[2].lower->SetMinReal(zLimit);
    SetUnitCaptions();
}

// The way back from SetRangeFields: reads all three rows from the fields and divides by the factor
// used to show them. The fields must therefore be current, as a stale one would overwrite the
// model. The settings are saved at the end.
void TConfigForm::TakeRangeParams()
{
    for (int row : {0, 1, 2}) {
        const double f = RowFactor(row);
        Lower(row) = rows_[std::size_t(row)].lower->GetWert() / f;
        Upper(row) = rows_[std::size_t(row)].upper->GetWert() / f;
        if (row == 0) Pmin.X = ConfigRange::TakeBackLowerX(Pmin.X);
    }
    SaveSettings();
}

bool TConfigForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // The fields of the result row enable Modify on focus; the other watched widgets are the
        // number fields of the range block, which show their limits instead.
        if (o == SymbolEdit || o == UnitsComboBox || o == ColorComboBox || o == DigitsEdit || o == TitleEdit ||
            o == CommentEdit)
            ModResultsButton->setEnabled(true);
        else
            FxminEnter(qobject_cast<QWidget*>(o));
    }
    // The event is only observed: the base class does not stop it, so the field still receives its
    // focus.
    return QWidget::eventFilter(o, e);
}

void TConfigForm::FxminEnter(QWidget* sender)
{
    // The two casts tell real fields from whole-number fields. Any other widget, or null, leaves
    // both labels unchanged.
    if (auto* r = qobject_cast<TRealEdit*>(sender)) {
        MinLabel->setText(MainInput::LimitText(QStringLiteral("Min: "), r->MinReal()));
        MaxLabel->setText(MainInput::LimitText(QStringLiteral("Max: "), r->MaxReal()));
    } else if (auto* n = qobject_cast<TIntEdit*>(sender)) {
        MinLabel->setText(QStringLiteral("Min: ") + QString::number(n->MinInt()));
        MaxLabel->setText(QStringLiteral("Max: ") + QString::number(n->MaxInt()));
    }
}

// Takes over a typed bound: it first moves the limit of the opposite field, renews the spacing for
// the unchanged count, ends the automatic range and then stores all rows.
void TConfigForm::FxminExit(TRealEdit* sender)
{
    const int row = RowOf(sender);
    if (row < 0) return;
    const Parameter::ModelDocument::Edit edit(Parameter::Change::PlotRange);
    RangeRow& w = rows_[std::size_t(row)];
    // The opposite field gets its new limit from the bound just typed, which keeps the lower bound
    // below the upper one on the next entry.
    if (sender == w.lower)
        w.upper->SetMinReal(w.lower->GetWert() + ConfigRange::Coupling);
    else
        w.lower->SetMaxReal(w.upper->GetWert() - ConfigRange::Coupling);
    RenewSpacing(row);
    // A typed bound replaces the computed range; left on, the next SetRangeFields would calculate
    // the range again and discard the entry. The box is cleared with its signal blocked, so
    // FautoRangeClick does not run.
    AutoRange = false;
    {
        const QSignalBlocker block(FautoRange);
        FautoRange->setChecked(false);
    }
    TakeRangeParams();
}

void TConfigForm::FdxExit(TRealEdit* sender)
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::PlotRange);
    const int row = RowOf(sender);
    if (row >= 0) {
        RangeRow& w = rows_[std::size_t(row)];
        const double span = w.upper->GetWert() - w.lower->GetWert();
        // The count is a whole number, so a typed spacing is rarely kept exactly. A span of 10
        // with spacing 4 gives 2.5 intervals, rounded half to even to 2, hence 3 points.
        const int count = ConfigRange::CountFromSpacing(span, w.spacing->GetWert(), w.count->MaxInt());
        w.count->SetInt(count);
        // Shows the spacing that really results from the count: in the case of span 10 and 3
        // points, 5 instead of the typed 4.
        w.spacing->SetWert(ConfigRange::SpacingOf(span, count));
        Count(row) = count;
        // The stored step is in internal units, so the shown spacing is divided by the factor of
        // the third row.
        if (row == 2) Delta.Z = w.spacing->GetWert() / RowFactor(2);
    }
}

void TConfigForm::FnxExit(TIntEdit* sender)
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::PlotRange);
    if (sender == nLineIntEdit) {
        LinePoints = std::max(nLineIntEdit->GetInt(), ConfigRange::MinCount);
        // The line spacing is taken over the span of the first row, using the bounds as shown, so
        // it is already in the display unit.
        dlRealEdit->SetWert(ConfigRange::SpacingOf(rows_[0].upper->GetWert() - rows_[0].lower->GetWert(), LinePoints));
    } else if (const int row = RowOf(sender); row >= 0) {
        RangeRow& w = rows_[std::size_t(row)];
        // Held within the same limits as the field before it is stored, so Count(row) stays at 2
        // or more and a spacing can be formed.
        const int count = std::clamp(w.count->GetInt(), ConfigRange::MinCount, w.count->MaxInt());
        w.spacing->SetWert(ConfigRange::SpacingOf(w.upper->GetWert() - w.lower->GetWert(), count));
        Count(row) = count;
        if (row == 2) Delta.Z = w.spacing->GetWert() / RowFactor(2);
    }
}

// Ticking the box computes the range and stores it. Clearing it only drops the flag, so the last
// computed range stays as a starting point for typed bounds.
void TConfigForm::FautoRangeClick()
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::PlotRange);
    AutoRange = FautoRange->isChecked();
    if (AutoRange) {
        Calculations::SetAutoRange();
        // The refill has to stand between the two calls: TakeRangeParams reads the fields, and
        // without it the old bounds would be written over the range just computed.
        SetRangeFields();
        TakeRangeParams();
    }
}

void TConfigForm::TimesContactEditExit()
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::PlotRange);
    // The new multiplier is in force before the range is applied.
    TimesContact = TimesContactEdit->GetWert();
    // Computes the bounds from the multiplier stored above; the fields are then refilled from the
    // model before TakeRangeParams reads them back and saves.
    Calculations::SetAutoRange();
    SetRangeFields();
    TakeRangeParams();
}
