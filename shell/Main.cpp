#include "Main.h"

#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "DatabaseDialogs.h"
#include "ForceSearch.h"
#include "FormTranslation.h"
#include "GraphWindow.h"
#include "Language_ResString_LoadStrings.h"
#include "MainGeometry.h"
#include "MainInput.h"
#include "MainLoad.h"
#include "MultilayerContact.h"
#include "NumberFormat.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "RunningInfo.h"
#include "SolverServices.h"
#include "AutoRange.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

TMainForm* MainForm = nullptr;

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Guard of AllowUpdate: clears it and restores the previous state ----

class UpdateBlock {
public:
    explicit UpdateBlock(TMainForm& f) : f_(f), old_(f.AllowUpdate) { f_.AllowUpdate = false; }
    ~UpdateBlock() { f_.AllowUpdate = old_; }
    UpdateBlock(const UpdateBlock&) = delete;
    UpdateBlock& operator=(const UpdateBlock&) = delete;

private:
    TMainForm& f_;
    bool old_;
};

namespace {

constexpr int ValueRole = Qt::UserRole;       // exact stored (shown-unit) value of a number cell
constexpr int EditedRole = Qt::UserRole + 1;  // the user committed a value since the last read-back

struct ColumnFormat {
    int minDecimals = 0, maxDecimals = 0;
};

// Column formats of the indenter and sample grids ("#,##0.00#", "#,##0.000", "#,##0", "#,##0.00").
ColumnFormat MaterialFormat(int col)
{
    switch (col) {
    case 2:
    case 3: return {2, 3};
    case 4: return {3, 3};
    case 5:
    case 6: return {0, 0};
    default: return {2, 2};
    }
}

QString FormatCell(double v, ColumnFormat f)
{
    const QChar sep = LocalFormat.DecimalSeparator.isNull() ? QChar(u'.') : LocalFormat.DecimalSeparator;
    QString s = NumberFormat::FormatFixed(v, f.maxDecimals, sep);
    int point = s.indexOf(sep);
    if (point >= 0) {
        int keep = point + 1 + f.minDecimals;
        while (s.size() > keep && s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(sep)) s.chop(1);
    }
    // Thousands grouping of the integer part.
    const QChar group = LocalFormat.ThousandSeparator;
    if (!group.isNull() && group != sep) {
        point = s.indexOf(sep);
        int end = point >= 0 ? point : int(s.size());
        const int start = s.startsWith(u'-') ? 1 : 0;
        for (int i = end - 3; i > start; i -= 3) s.insert(i, group);
    }
    return s;
}

void SetNumberCell(QTableWidget* g, int r, int c, double v, ColumnFormat f, bool enabled = true)
{
    auto* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, c, item);
    }
    item->setData(ValueRole, v);
    item->setData(EditedRole, false);
    item->setText(FormatCell(v, f));
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (enabled) flags |= Qt::ItemIsEditable;
    item->setFlags(enabled ? flags : Qt::ItemIsSelectable);
}

void SetTextCell(QTableWidget* g, int r, int c, const QString& t, bool editable)
{
    auto* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, c, item);
    }
    item->setText(t);
    item->setData(EditedRole, false);
    item->setFlags(editable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                            : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

bool Edited(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item && item->data(EditedRole).toBool();
}
double CellValue(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item ? item->data(ValueRole).toDouble() : 0.0;
}
QString CellText(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item ? item->text() : QString();
}

QString ModelName(const Materialtyp3& m) { return WideCharsToString(m.Material); }

}  // namespace

// ---- Grid delegate: the shared numeric edit for number columns, names cut to 50 characters ----

class TGridNumberDelegate : public QStyledItemDelegate {
public:
    using Limits = std::function<MainInput::ColumnLimits(int)>;
    using Format = std::function<ColumnFormat(int)>;
    TGridNumberDelegate(QObject* parent, Limits limits, Format format, int nameColumn)
        : QStyledItemDelegate(parent), limits_(std::move(limits)), format_(std::move(format)), nameColumn_(nameColumn)
    {
    }
    /// Called after a value was committed to a cell.
    std::function<void(int row, int col)> edited;

    /// Commits and closes an open editor.
    void Flush()
    {
        if (!open_) return;
        QWidget* e = open_;
        emit commitData(e);
        emit closeEditor(e);
        open_ = nullptr;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() == nameColumn_) {
            auto* e = new QLineEdit(parent);
            e->setMaxLength(MainInput::MaxNameLength);
            open_ = e;
            return e;
        }
        const auto lim = limits_(index.column());
        auto* e = new TRealEdit(parent);
        e->SetPrecision(10);
        e->SetMinReal(lim.min);
        e->SetMaxReal(lim.max);
        e->SetWithLimit(true);
        e->setAlignment(Qt::AlignCenter);
        open_ = e;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* r = qobject_cast<TRealEdit*>(editor))
            r->SetWert(index.data(ValueRole).toDouble());
        else if (auto* l = qobject_cast<QLineEdit*>(editor))
            l->setText(index.data(Qt::DisplayRole).toString());
        if (auto* l = qobject_cast<QLineEdit*>(editor)) l->setModified(false);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (open_ == editor) open_ = nullptr;
        if (!line || !line->isModified()) return;  // leaving a cell without typing changes nothing
        if (auto* r = qobject_cast<TRealEdit*>(editor)) {
            double v = 0;
            QString t = r->text().trimmed();
            const bool ok = NumberFormat::TextToFloat(t.replace(u',', u'.'), u'.', v);
            const auto lim = limits_(index.column());
            if (!ok || v < lim.min || v > lim.max) {
                QApplication::beep();  // the previous value stays
                return;
            }
            model->setData(index, v, ValueRole);
            model->setData(index, FormatCell(v, format_(index.column())), Qt::DisplayRole);
        } else {
            model->setData(index, MainInput::CutName(line->text()), Qt::DisplayRole);
        }
        model->setData(index, true, EditedRole);
        if (edited) edited(index.row(), index.column());
    }

private:
    Limits limits_;
    Format format_;
    int nameColumn_;
    mutable QPointer<QWidget> open_;
};

// ---- Creation ----

TMainForm::TMainForm(QWidget* parent, const QString& programDir)
    : QMainWindow(parent), programDir_(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir)
{
    setObjectName(QStringLiteral("MainForm"));
    if (!MainForm) MainForm = this;
    SetProgramVersion();
    SetMainFormCaption();
    SetFormatSettings();
    Init_Parameter();
    R::SetDefaultResourceStrings(true);
    changingLanguage_ = false;

    ConfigFilesUnit::SetProgramPaths(programDir_);
    BuildForm();

    ConnectDatabases();
    TransferringData = false;
    QString error;
    if (!ConfigFilesUnit::ReadParamsFromIniFile(&error))  // reported; start-up goes on
        ConfigFilesUnit::CurrentFileUi().ShowMessage(error, R::General_Error, ConfigFilesUnit::MessageIcon::Error);
    FillLanguages();
    ContactModeToolButton->setProperty("ImageIndex", 10);
    ContactModeToolButton->setText(QStringLiteral("Contact"));
    ConfigFilesUnit::SetStandardParameter();
    ConfigFilesUnit::ProjectLoaded = [this] { BeginProject(); };
    ConnectHandlers();
    resize(1280, 860);
}

TMainForm::~TMainForm()
{
    ConfigFilesUnit::ProjectLoaded = nullptr;
    if (MainForm == this) MainForm = nullptr;
}

QString TMainForm::MainFormCaption()
{
    return QStringLiteral("Korvan GmbH    Tensoria  ") + ProgramVersion + QStringLiteral("    [64 Bit]");
}

void TMainForm::SetMainFormCaption() { setWindowTitle(MainFormCaption()); }

void TMainForm::ConnectDatabases()
{
    if (!DataModuleX) {
        DataModuleX = new TDataModuleX;
        InstallDatabaseDialogs(*DataModuleX);
    }
    QCoreApplication::processEvents();
    MaterialsDatabase_Available = false;
    if (QFileInfo::exists(DatabasePath + TDataModuleX::MaterialsFileName())) {
        try {
            MaterialsDatabase_Available = DataModuleX->ConnectToDB(DataModuleX->ADOConnection_MaterialsDB);
        } catch (const TDatabaseError&) {
            MaterialsDatabase_Available = false;
        }
        if (!MaterialsDatabase_Available)
            ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_MainDB, R::General_Error,
                                                         ConfigFilesUnit::MessageIcon::Error);
    }
}

void TMainForm::FillLanguages()
{
    LanguageComboBox->clear();
    const QStringList names =
        R::LoadAvailableLanguagesFromDB(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        ProgramLanguage = 0;
        LanguageComboBox->addItem(QStringLiteral("English"));
        LanguageComboBox->setCurrentIndex(0);
        return;
    }
    LanguageComboBox->addItems(names);
    if (ProgramLanguage >= names.size()) ProgramLanguage = 0;
    LanguageComboBox->setCurrentIndex(ProgramLanguage);
    if (!R::LoadResourceStringsFromDB(ProgramLanguage)) {
        ProgramLanguage = 0;
        while (LanguageComboBox->count() > 1) LanguageComboBox->removeItem(1);
        LanguageComboBox->setCurrentIndex(0);
    }
}

// ---- The form ----

namespace {

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* Label(const char* name, const QString& text, QWidget* parent)
{
    return Named(new QLabel(text, parent), name);
}

TRealEdit* RealEdit(const char* name, int precision, QWidget* parent)
{
    auto* e = Named(new TRealEdit(parent), name);
    e->SetPrecision(precision);
    e->SetWithLimit(true);
    e->setMaximumWidth(110);
    return e;
}

QToolButton* StepButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

QTableWidget* Grid(const char* name, int rows, const QStringList& headers, const QStringList& columnNames,
                   QWidget* parent)
{
    auto* g = Named(new QTableWidget(rows, int(headers.size()), parent), name);
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(25);
    g->horizontalHeader()->setMinimumHeight(40);
    g->horizontalHeader()->setSectionsClickable(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column names for the translation tables.
    auto* reg = TextRegistryOf(parent->window());
    for (int c = 0; c < columnNames.size(); ++c)
        reg->Add(columnNames[c], QStringLiteral("TNxNumberColumn"), QStringLiteral("Header.Caption"),
                 [g, c](const QString& t) { g->horizontalHeaderItem(c)->setText(t); });
    return g;
}

void FitGridHeight(QTableWidget* g)
{
    int h = g->horizontalHeader()->height() + 2 * g->frameWidth();
    for (int r = 0; r < g->rowCount(); ++r)
        if (!g->isRowHidden(r)) h += g->rowHeight(r);
    g->setFixedHeight(h);
}

}  // namespace

void TMainForm::BuildForm()
{
    // Tool bar: project files, contact mode, geometry, language.
    auto* tools = Named(addToolBar(QStringLiteral("Tools")), "ToolBar1");
    auto* open = Named(new QToolButton(this), "OpenSpeedButton");
    open->setText(QStringLiteral("Open"));
    open->setToolTip(QStringLiteral("Open project"));
    tools->addWidget(open);
    connect(open, &QToolButton::clicked, this, [this] {
        ReadBackGrids();
        const QString name = QFileDialog::getOpenFileName(this, QString(), oldDataPath,
                                                          QStringLiteral("Tensoria Project File (*.TPJ)"));
        if (!name.isEmpty()) OpenProject(name);
    });
    auto* save = Named(new QToolButton(this), "SaveSpeedButton");
    save->setText(QStringLiteral("Save"));
    save->setToolTip(QStringLiteral("Save project"));
    tools->addWidget(save);
    connect(save, &QToolButton::clicked, this, [this] { SaveProject(); });

    auto* geoBar = Named(addToolBar(QStringLiteral("Geometry")), "ToolBar6");
    ContactModeToolButton = Named(new QToolButton(this), "ContactModeToolButton");
    ContactModeToolButton->setPopupMode(QToolButton::InstantPopup);
    auto* modeMenu = Named(new QMenu(ContactModeToolButton), "ContactModePopupMenu");
    const char* modeNames[] = {"Pressure1", "Contact1", "Impact1"};
    const char* modeTexts[] = {"Pressure", "Contact", "Impact"};
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = modeMenu->addAction(QLatin1String(modeTexts[tag]));
        a->setObjectName(QLatin1String(modeNames[tag]));
        connect(a, &QAction::triggered, this, [this, tag] { ContactModeClick(tag); });
    }
    ContactModeToolButton->setMenu(modeMenu);
    geoBar->addWidget(ContactModeToolButton);
    geometryGroup_ = new QButtonGroup(this);
    struct GeoButton {
        const char* name;
        const char* text;
        const char* hint;
    };
    const GeoButton geoButtons[] = {
        {"SphereButton", "Sphere", "Spherical indenter or corresponding pressure distribution on coated half-space"},
        {"PunchButton", "Flat punch",
         "Cylindrical flat punch indenter or corresponding pressure distribution on coated half-space"},
        {"ConeButton", "Cone", "Conical indenter or corresponding pressure distribution on uncoated half-space"},
        {"PointButton", "Point force", "Point force on half-space"},
        {"CrackButton", "Penny crack", "Penny shaped crack at interface under homogeneous tension"},
        {"CantileverButton", "Cantilever", "Resonance frequencies of coated cantilevers"}};
    for (int tag = 0; tag < 6; ++tag) {
        auto* b = Named(new QToolButton(this), geoButtons[tag].name);
        b->setText(QLatin1String(geoButtons[tag].text));
        b->setToolTip(QLatin1String(geoButtons[tag].hint));
        b->setCheckable(true);
        geometryGroup_->addButton(b, tag);
        QAction* action = geoBar->addWidget(b);
        b->setProperty("toolbarAction", QVariant::fromValue<QObject*>(action));
        action->setVisible(tag != 3 && tag != 4);  // point force and crack only in pressure mode
    }
    auto* free2 = Named(new QToolButton(this), "FreeButton2");
    geoBar->addWidget(free2)->setVisible(false);
    geoBar->addSeparator();
    LanguageComboBox = Named(new QComboBox(this), "LanguageComboBox");
    geoBar->addWidget(LanguageComboBox);

    // Pages: the calculation page holds model input (left) and the result tools (right).
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    auto* calcPage = Named(new QWidget, "CalculationTabSheet");
    PageControl1->addTab(calcPage, QStringLiteral("Calculation"));
    auto* split = new QSplitter(calcPage);
    auto* calcLayout = new QHBoxLayout(calcPage);
    calcLayout->setContentsMargins(2, 2, 2, 2);
    calcLayout->addWidget(split);

    PageControl3 = Named(new QTabWidget(split), "PageControl3");
    PageControl3->addTab(BuildInputPage(), QStringLiteral("Surface contact"));
    PageControl3->addTab(BuildCantileverPage(), QStringLiteral("Cantilever frequencies"));

    PageControl2 = Named(new QTabWidget(split), "PageControl2");
    const std::pair<const char*, const char*> toolPages[] = {
        {"ProfileTabSheet", "Curves"},       {"DataTabSheet", "Data"},          {"CapacityTabSheet", "Capacity"},
        {"OptimizationTabSheet", "Optimization"}, {"CCalcTabSheet", "Cantilever"}, {"SurfaceTabSheet", "Profile"},
        {"IntStressTabSheet", "Internal stress"}};
    for (const auto& [name, text] : toolPages) {
        auto* page = Named(new QWidget, name);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        if (QLatin1String(name) == QLatin1String("ProfileTabSheet")) l->addWidget(Named(new QWidget(page), "GraphPanel"));
        if (QLatin1String(name) == QLatin1String("CCalcTabSheet"))
            l->addWidget(Named(new QWidget(page), "CantileverPanel"));
        PageControl2->addTab(page, QLatin1String(text));
    }
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({830, 450});
    setCentralWidget(PageControl1);

    auto* status = Named(new QStatusBar(this), "StatusBar1");
    statusArrangement_ = new QLabel(status);
    status->addWidget(statusArrangement_, 1);
    setStatusBar(status);
}

QWidget* TMainForm::BuildInputPage()
{
    auto* page = Named(new QWidget, "SurfaceContactTabSheet");
    auto* grid = new QGridLayout(page);

    const QString thick = R::AllResults_d + QStringLiteral("   (µm)");
    IndNextGrid = Grid("IndNextGrid", 1,
                       {QString(), QStringLiteral("Material"), thick, QStringLiteral("E modulus (GPa)"),
                        QStringLiteral("Poisson's ratio"), QStringLiteral("Yield str. (MPa)"),
                        QStringLiteral("Tensile s. (MPa)"), QStringLiteral("Density (g/cm³)")},
                       {QStringLiteral("NxTextColumn65"), QStringLiteral("IndMaterialTextColumn"),
                        QStringLiteral("IndThicknessTextColumn"), QStringLiteral("IndModulusColumn"),
                        QStringLiteral("IndPoissonColumn"), QStringLiteral("IndYieldColumn"),
                        QStringLiteral("IndTensileColumn"), QStringLiteral("IndDensityColumn")},
                       page);
    MatNextGrid = Grid("MatNextGrid", 4,
                       {QStringLiteral("Position"), QStringLiteral("Material"), thick,
                        QStringLiteral("E modulus (GPa)"), QStringLiteral("Poisson's ratio"),
                        QStringLiteral("Yield str. (MPa)"), QStringLiteral("Tensile s. (MPa)"),
                        QStringLiteral("Density (g/cm³)")},
                       {QStringLiteral("NxTextColumn66"), QStringLiteral("MaterialTextColumn"),
                        QStringLiteral("ThicknessTextColumn"), QStringLiteral("MatModulusColumn"),
                        QStringLiteral("MatPoissonColumn"), QStringLiteral("MatYieldColumn"),
                        QStringLiteral("MatTensileColumn"), QStringLiteral("MatDensityColumn")},
                       page);
    indDelegate_ = new TGridNumberDelegate(this, MainInput::IndenterColumnLimits, MaterialFormat, 1);
    matDelegate_ = new TGridNumberDelegate(this, MainInput::SampleColumnLimits, MaterialFormat, 1);
    IndNextGrid->setItemDelegate(indDelegate_);
    MatNextGrid->setItemDelegate(matDelegate_);
    grid->addWidget(IndNextGrid, 0, 0, 1, 3);
    grid->addWidget(MatNextGrid, 1, 0, 1, 3);

    // Layers, series order, immediate calculation, Min/Max help.
    auto* layers = Named(new QGroupBox(QStringLiteral("Layers"), page), "LayersGroupBox");
    auto* ll = new QHBoxLayout(layers);
    layerGroup_ = new QButtonGroup(this);
    const char* layerNames[] = {"NoneRadioButton", "OneRadioButton", "TwoRadioButton", "ThreeRadioButton"};
    const char* layerTexts[] = {"None", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        auto* b = Named(new QRadioButton(QLatin1String(layerTexts[i]), layers), layerNames[i]);
        layerGroup_->addButton(b, i);
        ll->addWidget(b);
    }
    auto* options = new QWidget(page);
    auto* ol = new QGridLayout(options);
    ol->setContentsMargins(0, 0, 0, 0);
    AccuracySpinEdit = Named(new QSpinBox(options), "AccuracySpinEdit");
    AccuracySpinEdit->setRange(MainGeometry::MinOrder, MainGeometry::MaxOrder);
    ol->addWidget(Label("AccuracyLabel", QStringLiteral("Accuracy"), options), 0, 0);
    ol->addWidget(AccuracySpinEdit, 0, 1);
    PromptCalcBox = Named(new QCheckBox(QStringLiteral("Prompt calculation"), options), "PromptCalcBox");
    PromptCalcBox->setToolTip(QStringLiteral("Force prompt calculation after parameter change"));
    ol->addWidget(PromptCalcBox, 1, 0, 1, 2);
    CalculationButton = Named(new QPushButton(QStringLiteral("Calculation"), options), "CalculationButton");
    ol->addWidget(CalculationButton, 2, 0, 1, 2);
    MinLabel = Label("MinLabel", QStringLiteral("Min:"), options);
    MaxLabel = Label("MaxLabel", QStringLiteral("Max:"), options);
    ol->addWidget(MinLabel, 3, 0, 1, 2);
    ol->addWidget(MaxLabel, 4, 0, 1, 2);
    grid->addWidget(layers, 2, 0);
    grid->addWidget(options, 3, 0);

    // Quantity buttons, displacement/strain switch, coordinates, hydrostatic subtraction.
    auto* quantities = Named(new QGroupBox(QStringLiteral("Quantity"), page), "GroupBox1");
    auto* ql = new QGridLayout(quantities);
    quantityGroup_ = new QButtonGroup(this);
    const char* captions[26] = {"",        "XX",          "YY",      "ZZ",        "Tau XY",       "Tau XZ",
                                "Tau YZ",  "U  (X direction)", "V  (Y direction)", "W (Z direction)", "S1",
                                "S2",      "S3",          "von Mises", "Hydrostatic", "Tau max",     "Absolute",
                                "Tresca",  "ex",          "ey",      "ez",        "exy",          "exz",
                                "eyz",     "Absolute",    "Energy density"};
    for (int s = 1; s <= 25; ++s) {
        auto* b = new QRadioButton(QLatin1String(captions[s]), quantities);
        b->setObjectName(MainGeometry::QuantityButtonName(s));
        quantityGroup_->addButton(b, s);
        ql->addWidget(b, (s - 1) % 9, (s - 1) / 9);
    }
    auto* defBox = Named(new QGroupBox(page), "GroupBox2");
    auto* dl = new QVBoxLayout(defBox);
    auto* deformation = Named(new QRadioButton(QStringLiteral("Deformation"), defBox), "DeformationRadioButton");
    auto* strain = Named(new QRadioButton(QStringLiteral("Strain"), defBox), "StrainRadioButton");
    deformation->setChecked(true);
    dl->addWidget(deformation);
    dl->addWidget(strain);
    auto* coordBox = Named(new QGroupBox(QStringLiteral("  Coordinate System  "), page), "GroupBox3");
    auto* cl = new QVBoxLayout(coordBox);
    auto* cart = Named(new QRadioButton(QStringLiteral("Cartesian"), coordBox), "CartesianRadioButton");
    auto* cyl = Named(new QRadioButton(QStringLiteral("Cylindrical"), coordBox), "CylindricalRadioButton");
    cart->setChecked(true);
    cl->addWidget(cart);
    cl->addWidget(cyl);
    HydSubtractBox = Named(new QCheckBox(QStringLiteral("Subtract hyd. stress"), page), "HydSubtractBox");
    HydSubtractBox->setToolTip(QStringLiteral("Subtract hydrostatic stress from the other"));
    auto* side = new QVBoxLayout;
    side->addWidget(defBox);
    side->addWidget(coordBox);
    side->addWidget(HydSubtractBox);
    side->addWidget(Label("IntStressLabel", QStringLiteral("Internal stresses defined"), page));
    side->addStretch();
    grid->addWidget(quantities, 2, 1, 2, 1);
    grid->addLayout(side, 2, 2, 2, 1);
    grid->addWidget(BuildLoadPanel(), 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* TMainForm::BuildLoadPanel()
{
    auto* panel = Named(new QFrame, "Panel12");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    int row = 0;
    auto addField = [&](const char* labelName, const QString& text, TRealEdit* edit, int column,
                        std::initializer_list<QWidget*> extra = {}) {
        const int c = column * 4;
        g->addWidget(Label(labelName, text, panel), row, c);
        g->addWidget(edit, row, c + 1);
        int k = 2;
        for (QWidget* w : extra) g->addWidget(w, row, c + k++);
    };
    RadiusRealEdit = RealEdit("RadiusRealEdit", 5, panel);
    auto* radiusCalc = StepButton("RadiusCalcButton", QStringLiteral("..."), panel);
    radiusCalc->setToolTip(QStringLiteral("Click for reference"));
    auto* radiusUp = StepButton("RadiusUp", QStringLiteral("▲"), panel);
    auto* radiusDown = StepButton("RadiusDown", QStringLiteral("▼"), panel);
    auto* radiusSteps = new QWidget(panel);
    auto* rs = new QHBoxLayout(radiusSteps);
    rs->setContentsMargins(0, 0, 0, 0);
    rs->addWidget(radiusUp);
    rs->addWidget(radiusDown);
    rs->addWidget(radiusCalc);
    addField("RadiusLabel", QStringLiteral("Indenter radius"), RadiusRealEdit, 0, {radiusSteps});
    FnRealEdit = RealEdit("FnRealEdit", 5, panel);
    auto* fSteps = new QWidget(panel);
    auto* fs = new QHBoxLayout(fSteps);
    fs->setContentsMargins(0, 0, 0, 0);
    fs->addWidget(StepButton("ForceUp", QStringLiteral("▲"), panel));
    fs->addWidget(StepButton("ForceDown", QStringLiteral("▼"), panel));
    addField("ForceLabel", QStringLiteral("Normal force"), FnRealEdit, 1, {fSteps});
    ++row;
    AngleRealEdit = RealEdit("AngleRealEdit", 5, panel);
    addField("AngleLabel", QStringLiteral("Indenter halfangle"), AngleRealEdit, 0);
    FtRealEdit = RealEdit("FtRealEdit", 5, panel);
    auto* lSteps = new QWidget(panel);
    auto* ls = new QHBoxLayout(lSteps);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->addWidget(StepButton("LForceUp", QStringLiteral("▲"), panel));
    ls->addWidget(StepButton("LForceDown", QStringLiteral("▼"), panel));
    addField("FtLabel", QStringLiteral("Lateral force"), FtRealEdit, 1, {lSteps});
    ++row;
    MassRealEdit = RealEdit("MassRealEdit", 5, panel);
    MassRealEdit->setMaxLength(7);
    addField("MassLabel", QStringLiteral("Indenter mass (g)"), MassRealEdit, 0);
    myRealEdit = RealEdit("myRealEdit", 5, panel);
    addField("myLabel", QStringLiteral("Friction coefficient"), myRealEdit, 1);
    ++row;
    SpeedRealEdit = RealEdit("SpeedRealEdit", 5, panel);
    addField("SpeedLabel", QStringLiteral("Velocity (m/s)"), SpeedRealEdit, 0);
    akRealEdit = RealEdit("akRealEdit", 5, panel);
    addField("akLabel", QStringLiteral("Contact radius"), akRealEdit, 1);
    ++row;
    EnergyRealEdit = RealEdit("EnergyRealEdit", 4, panel);
    EnergyRealEdit->SetDigits(2);
    EnergyRealEdit->setMaxLength(7);
    EnergyRealEdit->setReadOnly(true);
    addField("EnergyLabel", QStringLiteral("Impact energy (mJ)"), EnergyRealEdit, 0);
    auto* impact = Named(new QGroupBox(QStringLiteral("Set for impact"), panel), "ImpactRadioGroup");
    impact->setProperty("radioGroup", true);
    auto* il = new QHBoxLayout(impact);
    ImpactVelocity = new QRadioButton(QStringLiteral("Velocity"), impact);
    ImpactFallHeight = new QRadioButton(QStringLiteral("Fall height"), impact);
    ImpactVelocity->setChecked(true);
    il->addWidget(ImpactVelocity);
    il->addWidget(ImpactFallHeight);
    ImpactRadioGroup = impact;
    g->addWidget(impact, row, 4, 1, 4);
    return panel;
}

QWidget* TMainForm::BuildCantileverPage()
{
    auto* page = Named(new QWidget, "CantileverTabSheet");
    auto* l = new QGridLayout(page);
    CantNextGrid = Grid("CantNextGrid", 8,
                        {QStringLiteral("Position"), QStringLiteral("Material"), R::AllResults_d + QStringLiteral("   (µm)"),
                         QStringLiteral("E modulus (GPa)"), QStringLiteral("Density (g/cm³)")},
                        {QStringLiteral("NxTextColumn61"), QStringLiteral("CMaterialColumn"),
                         QStringLiteral("CThicknessColumn"), QStringLiteral("CModulusColumn"),
                         QStringLiteral("CDensityColumn")},
                        page);
    cantDelegate_ = new TGridNumberDelegate(this, MainInput::CantileverColumnLimits,
                                            [](int) { return ColumnFormat{2, 2}; }, 1);
    CantNextGrid->setItemDelegate(cantDelegate_);
    l->addWidget(CantNextGrid, 0, 0, 1, 4);
    CLengthRealEdit = RealEdit("CLengthRealEdit", 5, page);
    CWidthRealEdit = RealEdit("CWidthRealEdit", 5, page);
    LevelsSpinEdit = Named(new QSpinBox(page), "LevelsSpinEdit");
    LevelsSpinEdit->setRange(0, 7);
    l->addWidget(Label("CLengthLabel", QStringLiteral("Length"), page), 1, 0);
    l->addWidget(CLengthRealEdit, 1, 1);
    l->addWidget(Label("UnitLabel1", QStringLiteral("µm"), page), 1, 2);
    l->addWidget(Label("CWidthLabel", QStringLiteral("Width"), page), 2, 0);
    l->addWidget(CWidthRealEdit, 2, 1);
    l->addWidget(Label("UnitLabel2", QStringLiteral("µm"), page), 2, 2);
    l->addWidget(Label("LevelsLabel", QStringLiteral("Layers"), page), 3, 0);
    l->addWidget(LevelsSpinEdit, 3, 1);
    l->setRowStretch(4, 1);
    return page;
}

// ---- Wiring: user-only signals ----

void TMainForm::ConnectHandlers()
{
    indDelegate_->edited = [this](int, int) { IndNextGridAfterEdit(); };
    IndNextGrid->installEventFilter(this);
    MatNextGrid->installEventFilter(this);
    CantNextGrid->installEventFilter(this);
    auto cellHelp = [this](QTableWidget* g, auto limits, int firstColumn) {
        connect(g, &QTableWidget::cellClicked, this, [this, limits, firstColumn](int, int c) {
            if (c >= firstColumn && c <= 7) ShowLimits(limits(c).min, limits(c).max);
        });
    };
    cellHelp(IndNextGrid, MainInput::IndenterColumnLimits, 3);
    cellHelp(MatNextGrid, MainInput::SampleColumnLimits, 2);
    connect(layerGroup_, &QButtonGroup::idClicked, this, &TMainForm::NoneRadioButtonClick);
    connect(AccuracySpinEdit, &QSpinBox::valueChanged, this, &TMainForm::AccuracySpinEditChange);
    connect(PromptCalcBox, &QCheckBox::clicked, this, &TMainForm::PromptCalcBoxClick);
    connect(CalculationButton, &QPushButton::clicked, this, [this] {
        ReadBackGrids();
        NewCalculation();
    });
    connect(quantityGroup_, &QButtonGroup::idClicked, this, &TMainForm::XXRadioButtonClick);
    connect(geometryGroup_, &QButtonGroup::idClicked, this, [this](int tag) {
        if (tag == 5)
            CantileverButtonClick();
        else
            SphereButtonClick(tag);
    });
    connect(findChild<QRadioButton*>(QStringLiteral("CartesianRadioButton")), &QRadioButton::clicked, this,
            [this] { CartesianRadioButtonClick(false); });
    connect(findChild<QRadioButton*>(QStringLiteral("CylindricalRadioButton")), &QRadioButton::clicked, this,
            [this] { CartesianRadioButtonClick(true); });
    for (const char* n : {"DeformationRadioButton", "StrainRadioButton"})
        connect(findChild<QRadioButton*>(QLatin1String(n)), &QRadioButton::clicked, this, [this] {
            if (AllowUpdate) SetStressDefButtons();
        });
    connect(HydSubtractBox, &QCheckBox::clicked, this, &TMainForm::HydSubtractBoxClick);
    connect(ImpactVelocity, &QRadioButton::clicked, this, [this] { ImpactRadioGroupClick(0); });
    connect(ImpactFallHeight, &QRadioButton::clicked, this, [this] { ImpactRadioGroupClick(1); });
    connect(LevelsSpinEdit, &QSpinBox::valueChanged, this, &TMainForm::LevelsSpinEditChange);
    for (const char* n : {"ForceUp", "ForceDown", "LForceUp", "LForceDown", "RadiusUp", "RadiusDown"})
        connect(findChild<QToolButton*>(QLatin1String(n)), &QToolButton::clicked, this,
                [this, n] { ForceUpClick(QLatin1String(n)); });
    for (TRealEdit* e : findChildren<TRealEdit*>()) {
        e->installEventFilter(this);
        if (e == akRealEdit)
            connect(e, &TRealEdit::Exited, this, &TMainForm::akRealEditExit);
        else if (e == CLengthRealEdit || e == CWidthRealEdit)
            connect(e, &TRealEdit::Exited, this, &TMainForm::CLengthRealEditExit);
        else if (e != EnergyRealEdit)
            connect(e, &TRealEdit::Exited, this, [this, e] { LoadFieldExit(e); });
    }
    for (QSpinBox* s : findChildren<QSpinBox*>()) s->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (qobject_cast<TRealEdit*>(o) || qobject_cast<QSpinBox*>(o))) {
            focusNextChild();  // Enter moves to the next control
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        if (auto* r = qobject_cast<TRealEdit*>(o)) ShowLimits(r->MinReal(), r->MaxReal());
    }
    if (e->type() == QEvent::FocusOut && (o == MatNextGrid || o == CantNextGrid)) {
        auto* g = static_cast<QTableWidget*>(o);
        // Focus moving into the grid's own editor does not leave the grid.
        QWidget* now = QApplication::focusWidget();
        if (!now || !g->isAncestorOf(now)) {
            if (g == MatNextGrid)
                MatNextGridExit();
            else
                CantNextGridExit();
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void TMainForm::ShowLimits(double min, double max)
{
    MinLabel->setText(MainInput::LimitText(QStringLiteral("Min: "), min));
    MaxLabel->setText(MainInput::LimitText(QStringLiteral("Max: "), max));
}

void TMainForm::Warn(const QString& text)
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text, QString(), ConfigFilesUnit::MessageIcon::Warning);
}

// ---- Life cycle ----

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        RunFormShow();
    }
}

void TMainForm::RunFormShow()
{
    R::SetLanguageDFM(this, ProgramLanguage);
    AllowUpdate = false;
    SetStressNameAndSybol(KoordinateType);
    if (StartParamType == 0 && !changingLanguage_) ConfigFilesUnit::SetStandardParameter();
    ConfigFilesUnit::SetDefaultResultValues(0);
    if (!GraphForm) {
        auto* panel = findChild<QWidget*>(QStringLiteral("GraphPanel"));
        GraphForm = new TGraphForm(panel);
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(GraphForm);
        GraphForm->show();
    }
    if (StartParamType == 1 && !changingLanguage_) {
        const QString last = DataPath + QStringLiteral("Last selection.TPJ");
        if (!ConfigFilesUnit::ReadTProject(last, true)) ConfigFilesUnit::SetStandardParameter();
    }
    findChild<QLabel*>(QStringLiteral("IntStressLabel"))->setVisible(InternalStressesDefined);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
    PageControl3->setCurrentIndex(0);
    FillFields();
    SetStressDefButtons();
    SetArrangementString();
    SetMainFormCaption();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    const bool cantilever = geo == geCantilever;
    for (int p : {0, 2, 3, 5}) PageControl2->setTabVisible(p, !cantilever);
    PageControl2->setTabVisible(4, cantilever);
    PageControl3->setTabVisible(0, !cantilever);
    if (cantilever) {
        PageControl3->setTabVisible(1, true);
        PageControl3->setCurrentIndex(1);
        PageControl2->setCurrentIndex(4);
        if (!Dicken.empty()) Dicken[0] = CantDicke;
        if (!hh.empty()) hh[0] = Dicken[0];
        CantileverSetCells();
    }
    QCoreApplication::processEvents();
    if (StartParamType == 0) PromptCalc = true;
    CalculationButton->setVisible(!PromptCalc);
    PromptCalcBox->setChecked(PromptCalc);
    AllowUpdate = true;
    if (PromptCalc && !cantilever) NewCalculation();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    if (searchRunning_) {
        // Stop the running search; the window closes when its loop has ended.
        if (RunningInfoForm) RunningInfoForm->Stop = true;
        closePending_ = true;
        e->ignore();
        return;
    }
    ReadBackGrids();
    AllowUpdate = false;
    if (StartParamType == 1) {
        QString name = DataPath + QStringLiteral("Last selection.TPJ");
        ConfigFilesUnit::WriteTProject(name, false);
        QCoreApplication::processEvents();
    }
    DemoMat.clear();
    DemoThickness.clear();
    e->accept();
}

void TMainForm::NewCalculation()
{
    if (!AllowUpdate) return;
    ++calculations_;
    if (GraphForm) GraphForm->NewCalculation();
}

void TMainForm::BeginProject()
{
    if (!GraphForm) return;
    const bool remembered = AllowUpdate;
    {
        UpdateBlock block(*this);
        if (geo == geCantilever) {
            PageControl2->setTabVisible(4, true);
            PageControl2->setCurrentIndex(4);
            PageControl3->setTabVisible(1, true);
            PageControl3->setCurrentIndex(1);
            if (!Dicken.empty()) Dicken[0] = CantDicke;
            if (!hh.empty()) hh[0] = Dicken[0];
            FillFields();
        } else {
            PageControl2->setTabVisible(4, false);
            PageControl2->setCurrentIndex(0);
            PageControl3->setCurrentIndex(0);
            ConfigFilesUnit::SetFilmDimensions(schichten, schichten);
            FillFields();
            SetStressButtonCaptions(KoordinateType);
            SetStressDefButtons();
            SetArrangementString();
            SetContactMode();
            GraphForm->SetSchnitt();
            GraphForm->SetGraphMode();
        }
    }
    CalculationButton->setVisible(!PromptCalc);
    if (geo != geCantilever && PromptCalc && remembered) NewCalculation();
}

bool TMainForm::OpenProject(const QString& fileName)
{
    ReadBackGrids();
    LastFileRead = fileName;
    oldDataPath = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    findChild<QToolButton*>(QStringLiteral("SaveSpeedButton"))->setEnabled(true);
    return ConfigFilesUnit::ReadTProject(fileName, true);
}

void TMainForm::SaveProject()
{
    ReadBackGrids();
    ConfigFilesUnit::WriteTProject(LastFileRead, true);
}

// ---- Filling the controls (no handler runs: they listen to user-only signals) ----

void TMainForm::FillFields()
{
    UpdateBlock block(*this);
    PromptCalcBox->setChecked(PromptCalc);
    {
        QSignalBlocker b(AccuracySpinEdit);
        AccuracySpinEdit->setValue(accuracy);
    }
    if (auto* b = layerGroup_->button(std::min<int>(schichten, 3))) b->setChecked(true);
    findChild<QRadioButton*>(KoordinateType == koKart ? QStringLiteral("CartesianRadioButton")
                                                      : QStringLiteral("CylindricalRadioButton"))
        ->setChecked(true);
    if (auto* b = quantityGroup_->button(stress)) b->setChecked(true);
    findChild<QRadioButton*>(stress >= 18 && stress <= 24 ? QStringLiteral("StrainRadioButton")
                                                          : QStringLiteral("DeformationRadioButton"))
        ->setChecked(true);
    HydSubtractBox->setChecked(SubtractHyd);
    HydSubtractBox->setEnabled(MainGeometry::HydSubtractAllowed(stress));
    if (auto* b = geometryGroup_->button(geo)) b->setChecked(true);
    AccuracySpinEdit->setVisible(schichten > 0);
    findChild<QLabel*>(QStringLiteral("AccuracyLabel"))->setVisible(schichten > 0);
    SetParFields();
    GeometrySettings();
    if (geo == geCantilever)
        CantileverSetCells();
    else
        SetCells();
}

void TMainForm::SetCells()
{
    MainInput::StoreFallbacks();  // the solver sees what the grids show
    const double lf = MainLoad::LengthFactor(CurrentModel());
    const QString thick = R::AllResults_d + QStringLiteral("   (") + LengthUnit[BasicUnits.iLength] + QStringLiteral(")");
    IndNextGrid->horizontalHeaderItem(2)->setText(thick);
    MatNextGrid->horizontalHeaderItem(2)->setText(thick);

    SetTextCell(IndNextGrid, 0, 0, QStringLiteral("Indenter"), false);
    SetTextCell(IndNextGrid, 0, 1, ModelName(Ind), true);
    SetTextCell(IndNextGrid, 0, 2, QStringLiteral("infinite"), false);
    SetNumberCell(IndNextGrid, 0, 3, Ind.E, MaterialFormat(3));
    SetNumberCell(IndNextGrid, 0, 4, Ind.n, MaterialFormat(4));
    SetNumberCell(IndNextGrid, 0, 5, Ind.Y * 1000, MaterialFormat(5));
    SetNumberCell(IndNextGrid, 0, 6, Ind.T * 1000, MaterialFormat(6));
    SetNumberCell(IndNextGrid, 0, 7, Ind.rho, MaterialFormat(7));

    for (int i = 1; i <= 3; ++i) MatNextGrid->setRowHidden(i, i > schichten);
    for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) {
        SetTextCell(MatNextGrid, i, 0, MainInput::PositionText(i, schichten, geo), false);
        SetTextCell(MatNextGrid, i, 1, ModelName(Mat[i]), true);
        const bool crackRow = geo == gePCrack && i == 1;
        SetNumberCell(MatNextGrid, i, 2, crackRow ? 1000000 : Dicken[i] * lf, MaterialFormat(2), i != 0 && !crackRow);
        SetNumberCell(MatNextGrid, i, 3, Mat[i].E, MaterialFormat(3));
        SetNumberCell(MatNextGrid, i, 4, Mat[i].n, MaterialFormat(4));
        SetNumberCell(MatNextGrid, i, 5, Mat[i].Y * 1000, MaterialFormat(5));
        SetNumberCell(MatNextGrid, i, 6, Mat[i].T * 1000, MaterialFormat(6));
        SetNumberCell(MatNextGrid, i, 7, Mat[i].rho, MaterialFormat(7));
    }
    FitGridHeight(IndNextGrid);
    FitGridHeight(MatNextGrid);
}

void TMainForm::CantileverSetCells()
{
    UpdateBlock block(*this);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    CLengthRealEdit->SetWert(CantLaenge * lf);
    CWidthRealEdit->SetWert(CantBreite * lf);
    {
        QSignalBlocker b(LevelsSpinEdit);
        LevelsSpinEdit->setValue(schichten);
    }
    for (const char* n : {"UnitLabel1", "UnitLabel2"})
        findChild<QLabel*>(QLatin1String(n))->setText(LengthUnit[BasicUnits.iLength]);
    CantNextGrid->horizontalHeaderItem(2)->setText(R::AllResults_d + QStringLiteral("   (") +
                                                   LengthUnit[BasicUnits.iLength] + QStringLiteral(")"));
    for (int i = 1; i <= 7; ++i) CantNextGrid->setRowHidden(i, i > schichten);
    for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) {
        if (!(Mat[i].E > 0.000001)) Mat[i].E = 200;
        if (!(Mat[i].rho > 0.000001)) Mat[i].rho = 7.5;
        SetTextCell(CantNextGrid, i, 0, MainInput::PositionText(i, schichten, geo), false);
        SetTextCell(CantNextGrid, i, 1, ModelName(Mat[i]), true);
        SetNumberCell(CantNextGrid, i, 2, Dicken[i] * lf, {2, 2});
        SetNumberCell(CantNextGrid, i, 3, Mat[i].E, {2, 2});
        SetNumberCell(CantNextGrid, i, 4, Mat[i].rho, {2, 2});
    }
}

void TMainForm::SetParFields()
{
    const Model& m = CurrentModel();
    const double lf = MainLoad::LengthFactor(m);
    const double ff = MainLoad::LoadFactor(m);
    FnRealEdit->SetWert(Par.Fn * ff);
    FtRealEdit->SetWert(Par.Ft * ff);
    myRealEdit->SetWert(Par.my);
    akRealEdit->SetWert(Par.ak * lf);
    RadiusRealEdit->SetWert(Par.radius * lf);
    AngleRealEdit->SetWert(Par.winkel * ConeAngleFak(BasicUnits.iAngle));
    MassRealEdit->SetWert(Par.m * MainLoad::MassFactor(m));
    SpeedRealEdit->SetWert(ImpactFallHeight->isChecked() ? MainLoad::FallHeight(Par.v) : Par.v);
    EnergyRealEdit->SetWert(Par.Ui * MainLoad::EnergyFactor(m));
    SetArrangementString();
}

void TMainForm::ReadBackGrids()
{
    for (TGridNumberDelegate* d : {indDelegate_, matDelegate_, cantDelegate_}) d->Flush();
    if (geo == geCantilever)
        CantNextGridExit();
    else
        MatNextGridExit();
}

// ---- Grid read-back: only edited cells change the model ----

void TMainForm::IndNextGridAfterEdit()
{
    bool changed = false;
    if (Edited(IndNextGrid, 0, 1)) SetWideChars(Ind.Material, CellText(IndNextGrid, 0, 1));
    auto take = [&](int c, double& field, double div, bool counts) {
        if (!Edited(IndNextGrid, 0, c)) return;
        const double v = CellValue(IndNextGrid, 0, c) / div;
        if (counts && v != field) changed = true;
        field = v;
        IndNextGrid->item(0, c)->setData(EditedRole, false);
    };
    take(3, Ind.E, 1, true);
    take(4, Ind.n, 1, true);
    take(5, Ind.Y, 1000, false);
    take(6, Ind.T, 1000, false);
    take(7, Ind.rho, 1, false);
    if (changed && PromptCalc) NewCalculation();
}

void TMainForm::MatNextGridExit()
{
    if (geo == geCantilever) return;
    bool changed = false;
    const double lf = MainLoad::LengthFactor(CurrentModel());
    ResizeLayerArrays(schichten);
    for (int i = 0; i <= schichten; ++i) {
        if (Edited(MatNextGrid, i, 1)) {
            SetWideChars(Mat[i].Material, CellText(MatNextGrid, i, 1));
            SetWideChars(LastMat[i].Material, CellText(MatNextGrid, i, 1));
        }
        auto take = [&](int c, double& field, double& last, double div, bool counts) {
            if (!Edited(MatNextGrid, i, c)) return;
            const double v = CellValue(MatNextGrid, i, c) / div;
            if (counts && v != field) changed = true;
            field = v;
            last = v;
            MatNextGrid->item(i, c)->setData(EditedRole, false);
        };
        take(2, Dicken[i], Lastdi[i], lf, true);
        take(3, Mat[i].E, LastMat[i].E, 1, true);
        take(4, Mat[i].n, LastMat[i].n, 1, true);
        take(5, Mat[i].Y, LastMat[i].Y, 1000, false);
        take(6, Mat[i].T, LastMat[i].T, 1000, false);
        take(7, Mat[i].rho, LastMat[i].rho, 1, false);
    }
    hh = MainInput::InterfaceDepths(Dicken, schichten, false, CantDicke);
    if (GraphForm) {
        if (PromptCalc && changed) NewCalculation();
        if (GraphForm->ShowLimits->isChecked()) GraphForm->FillLimitSeries();
    }
}

void TMainForm::CantNextGridExit()
{
    if (geo != geCantilever) return;
    const double lf = MainLoad::LengthFactor(CurrentModel());
    ResizeLayerArrays(schichten);
    for (int i = 0; i <= schichten; ++i) {
        if (Edited(CantNextGrid, i, 1)) {
            SetWideChars(Mat[i].Material, CellText(CantNextGrid, i, 1));
            SetWideChars(LastMat[i].Material, CellText(CantNextGrid, i, 1));
        }
        auto take = [&](int c, double& field, double& last, double div) {
            if (!Edited(CantNextGrid, i, c)) return;
            field = last = CellValue(CantNextGrid, i, c) / div;
            CantNextGrid->item(i, c)->setData(EditedRole, false);
        };
        take(2, Dicken[i], Lastdi[i], lf);
        take(3, Mat[i].E, LastMat[i].E, 1);
        take(4, Mat[i].rho, LastMat[i].rho, 1);
    }
    if (!Dicken.empty()) CantDicke = Dicken[0];
}

void TMainForm::CLengthRealEditExit()
{
    const double lf = MainLoad::LengthFactor(CurrentModel());
    if (CLengthRealEdit->isModified()) CantLaenge = CLengthRealEdit->Value() / lf;
    if (CWidthRealEdit->isModified()) CantBreite = CWidthRealEdit->Value() / lf;
    CLengthRealEdit->setModified(false);
    CWidthRealEdit->setModified(false);
}

// ---- Layers, order, immediate calculation ----

void TMainForm::NoneRadioButtonClick(int count)
{
    if (!AllowUpdate) return;
    ReadBackGrids();
    if (count == 1 && geo != geSphere && geo != gePunch) return;
    if (count == 1) spitze = geo == gePunch ? 2 : 1;
    if (count >= 2) spitze = 1;
    ConfigFilesUnit::SetFilmDimensions(count, schichten);
    schichten = std::uint8_t(count);
    {
        UpdateBlock block(*this);
        SetCells();
        GeometrySettings();
        SetButtonParams();
    }
    if (GraphForm && PromptCalc) NewCalculation();
}

void TMainForm::AccuracySpinEditChange(int value)
{
    if (!AllowUpdate) return;
    accuracy = std::uint8_t(value);
    if (GraphForm) NewCalculation();
}

void TMainForm::PromptCalcBoxClick(bool on)
{
    if (!AllowUpdate) return;
    CalculationButton->setVisible(!on);
    PromptCalc = on;
}

// ---- Load panel ----

void TMainForm::ContactRadiusCheck()
{
    if (ContactMode == cmPressure) return;
    std::uint8_t res = 0;
    Multilayer::CalcContactRadius(res);
    if (res == 1) Warn(R::Main_Warning1);
    if (res == 2) Warn(R::Main_Warning2);
}

void TMainForm::SpeedCheck()
{
    if (Mat.size() <= schichten) return;
    Materialtyp3& top = Mat[schichten];
    if (top.rho < 0.00001) top.rho = 2.5;
    if (Par.v > 0.8 * Calculations::SoundSpeed(top.E, top.n, top.rho)) Warn(R::Main_Warning3);
}

void TMainForm::LoadFieldExit(TRealEdit* edit)
{
    const bool guarded = edit == FnRealEdit || edit == FtRealEdit || edit == RadiusRealEdit;
    if ((guarded && !AllowUpdate) || !edit->isModified()) return;  // untouched: nothing changes
    edit->setModified(false);
    const Model& m = CurrentModel();
    const double value = edit->Value();
    const double ff = MainLoad::LoadFactor(m);
    const double lf = MainLoad::LengthFactor(m);
    if (edit == FnRealEdit) {
        if (value / ff == Par.Fn) return;
        Par.Fn = value / ff;
        if (Par.Fn > 0 && Par.Ft / Par.Fn > myRealEdit->MaxReal()) Par.my = myRealEdit->MaxReal();
        Par.Ft = Par.my * Par.Fn;
        ContactRadiusCheck();
    } else if (edit == FtRealEdit) {
        if (value / ff == Par.Ft) return;
        Par.Ft = value / ff;
        if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
    } else if (edit == myRealEdit) {
        if (value == Par.my) return;
        Par.my = value;
        Par.Ft = Par.my * Par.Fn;
    } else if (edit == RadiusRealEdit) {
        if (value / lf == Par.radius) return;
        Par.radius = value / lf;
        Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
        UpdateImpactEnergy(Par);
        akRealEdit->SetMaxReal(geo == geSphere ? Par.radius * lf * 0.8 : lf * 1000000);
        ContactRadiusCheck();
    } else if (edit == AngleRealEdit) {
        const double af = ConeAngleFak(BasicUnits.iAngle);
        if (value / af == Par.winkel) return;
        Par.winkel = value / af;
        if (ContactMode != cmPressure) {
            std::uint8_t res = 0;
            Multilayer::CalcContactRadius(res);
        }
    } else if (edit == MassRealEdit || edit == SpeedRealEdit) {
        if (edit == MassRealEdit) {
            Par.m = value / MainLoad::MassFactor(m);
        } else {
            // The field shows a fall height in that mode; the model keeps the speed.
            Par.v = ImpactFallHeight->isChecked() ? MainLoad::SpeedOfFallHeight(value) : value;
        }
        UpdateImpactEnergy(Par);
        SpeedCheck();
        if (ContactMode == cmImpact) {
            std::uint8_t res = 0;
            Multilayer::CalcContactRadius(res);
        }
    } else {
        return;
    }
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::akRealEditExit()
{
    if (!AllowUpdate || !akRealEdit->isModified()) return;
    akRealEdit->setModified(false);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    const double typed = akRealEdit->Value();
    if (std::abs(typed - Par.ak * lf) < 0.0001 || ContactMode == cmImpact) return;
    if (ContactMode == cmPressure) {
        Par.ak = typed / lf;
    } else if (geo == geSphere || geo == geCone) {
        const Model snapshot = CurrentModel();
        RunningInfo::Begin(this);
        searchRunning_ = true;
        const ForceSearch::Result r = ForceSearch::FindForce(snapshot, typed / lf, [] { return RunningInfo::Poll(); });
        searchRunning_ = false;
        RunningInfo::End();
        if (r.status.ok()) {
            Par.ak = r.ak;
            Par.Fn = r.Fn;
            Par.Ft = r.Fn * Par.my;
            akRealEdit->SetWert(r.ak * lf);
            if (geo == geSphere && r.ak > 0.3 * Par.radius) Warn(R::Main_Warning1);
        } else {
            SetParFields();  // the previous force and contact radius again
            if (r.status.code != Tensoria::StatusCode::Cancelled)
                ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_ForceSearchFailed, R::General_Error,
                                                             ConfigFilesUnit::MessageIcon::Error);
            if (closePending_) close();
            return;
        }
        if (closePending_) {
            close();
            return;
        }
    } else if (geo == gePunch) {
        // The flat punch's contact radius is its radius.
        Par.radius = typed / lf;
        Par.ak = Par.radius;
    }
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::ImpactRadioGroupClick(int item)
{
    findChild<QLabel*>(QStringLiteral("SpeedLabel"))
        ->setText(item == 0 ? R::AllResults_v + QStringLiteral(" (m/s)") : R::AllResults_FallHeight + QStringLiteral(" (m)"));
    UpdateImpactEnergy(Par);
    SpeedCheck();
    if (ContactMode == cmImpact) {
        std::uint8_t res = 0;
        Multilayer::CalcContactRadius(res);
    }
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::ForceUpClick(const QString& name)
{
    if (!AllowUpdate) return;
    const auto kind = MainLoad::StepKindOf(name);
    if (!kind) return;
    const Model& m = CurrentModel();
    const double ff = MainLoad::LoadFactor(m);
    const double lf = MainLoad::LengthFactor(m);
    bool changed = false;
    using K = MainLoad::StepKind;
    if (*kind == K::ForceUp || *kind == K::ForceDown) {
        const auto next = MainLoad::Step(*kind, FnRealEdit->Value(), FnRealEdit->Value(), FnRealEdit->MinReal(),
                                         FnRealEdit->MaxReal());
        if (next && *next / ff != Par.Fn) {
            Par.Fn = *next / ff;
            if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
            changed = true;
            ContactRadiusCheck();
        }
    } else if (*kind == K::LForceUp || *kind == K::LForceDown) {
        const auto next = MainLoad::Step(*kind, FtRealEdit->Value(), FnRealEdit->Value(), FtRealEdit->MinReal(),
                                         FtRealEdit->MaxReal());
        if (next && *next / ff != Par.Ft) {
            Par.Ft = *next / ff;
            if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
            changed = true;
        }
    } else {
        const auto next = MainLoad::Step(*kind, RadiusRealEdit->Value(), RadiusRealEdit->Value(),
                                         RadiusRealEdit->MinReal(), RadiusRealEdit->MaxReal());
        if (next) {
            Par.radius = *next / lf;
            Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
            UpdateImpactEnergy(Par);
            akRealEdit->SetMaxReal(geo == geSphere ? Par.radius * lf * 0.8 : lf * 1000000);
            changed = true;
            ContactRadiusCheck();
        }
    }
    SetParFields();
    if (PromptCalc && changed) NewCalculation();
}

void TMainForm::ContactModeClick(int tag)
{
    ReadBackGrids();
    ContactMode = TContactmode(tag);
    SetContactMode();
}

void TMainForm::SetContactMode()
{
    SetStressDefButtons();
    if (ContactMode == cmImpact) {
        Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
        UpdateImpactEnergy(Par);
        std::uint8_t res = 0;
        Multilayer::CalcContactRadius(res);
        SetParFields();
    }
    for (int p : {0, 2, 3}) PageControl2->setTabVisible(p, true);
    PageControl2->setTabVisible(4, false);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    const bool wasAllowed = AllowUpdate;
    {
        UpdateBlock block(*this);
        if (geo == geCantilever) SphereButtonClick(0);
        // A geometry whose button this mode hides falls back to the sphere.
        const bool hidden = ((geo == gePoint || geo == gePCrack) && ContactMode != cmPressure) ||
                            ((geo == gePunch || geo == geCone) && ContactMode == cmImpact);
        if (hidden) SphereButtonClick(0);
        GeometrySettings();
        SetButtonParams();
    }
    if (PromptCalc && wasAllowed) NewCalculation();
}

// ---- Geometry, quantity, coordinates ----

void TMainForm::SphereButtonClick(int tag)
{
    ReadBackGrids();
    const bool sphere = tag == 0;
    PageControl2->setTabVisible(0, true);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
    for (int p : {2, 3, 5}) PageControl2->setTabVisible(p, sphere);
    PageControl2->setTabVisible(6, tag < 4);
    PageControl2->setTabVisible(4, false);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    ConfigFilesUnit::SetFilmDimensions(0, schichten);
    schichten = 0;
    if (!DemoThickness.empty() && !Dicken.empty()) Dicken[0] = DemoThickness[0];
    if (tag >= 0 && tag <= 4) SetGeometry(TGeometrie(tag == 3 ? gePoint : tag == 4 ? gePCrack : tag));
    {
        UpdateBlock block(*this);
        SetCells();
        GeometrySettings();
        SetButtonParams();
    }
    AppNo = 0;
    ConfigFilesUnit::SetDefaultResultValues(0);
    if (PromptCalc) NewCalculation();
}

void TMainForm::CantileverButtonClick()
{
    ReadBackGrids();
    SetGeometry(geCantilever);
    PageControl3->setTabVisible(0, false);
    PageControl3->setTabVisible(1, true);
    PageControl3->setCurrentIndex(1);
    for (int p : {0, 2, 3, 5, 6}) PageControl2->setTabVisible(p, false);
    PageControl2->setTabVisible(4, true);
    PageControl2->setCurrentIndex(4);
    AppNo = 1;
    ConfigFilesUnit::SetDefaultResultValues(1);
    if (!Dicken.empty()) Dicken[0] = CantDicke;
    if (!hh.empty()) hh[0] = Dicken[0];
    FillFields();
    CantileverSetCells();
}

void TMainForm::GeometrySettings()
{
    const Model& mdl = CurrentModel();
    const double ff = MainLoad::LoadFactor(mdl), lf = MainLoad::LengthFactor(mdl), mf = MainLoad::MassFactor(mdl);
    const double af = ConeAngleFak(BasicUnits.iAngle);
    const bool impact = ContactMode == cmImpact, pressure = ContactMode == cmPressure;
    ImpactRadioGroup->setVisible(impact);
    FnRealEdit->setReadOnly(impact);
    for (const char* n : {"MassRealEdit", "SpeedRealEdit", "EnergyRealEdit", "MassLabel", "SpeedLabel", "EnergyLabel"})
        findChild<QWidget*>(QLatin1String(n))->setVisible(impact);
    if (impact) Par.my = Par.Ft = 0;

    auto limits = [](TRealEdit* e, double lo, double hi) {
        e->SetMinReal(lo);
        e->SetMaxReal(hi);
    };
    limits(FnRealEdit, 0.000001, 1000000);
    limits(FtRealEdit, 0, 1000000);
    limits(myRealEdit, -10, 100);
    limits(RadiusRealEdit, 0.000001, 1000000);
    limits(AngleRealEdit, 0.001, 89.999);
    limits(MassRealEdit, 1e-10, 1e8);
    limits(SpeedRealEdit, 0.001, 5000);
    limits(EnergyRealEdit, 1e-12, 1e12);
    auto outside = [](double v, double lo, double hi) { return !(v >= lo && v <= hi); };
    if (outside(Par.Fn * ff, 0.000001, 1000000)) Par.Fn = 50 / ff;
    if (outside(Par.Ft * ff, 0, 1000000)) Par.Ft = 0;
    if (outside(Par.my, -10, 100)) Par.my = 0;
    if (outside(Par.radius * lf, 0.000001, 1000000)) Par.radius = 10 / lf;
    if (outside(Par.winkel * af, 0.001, 89.999)) Par.winkel = 45;
    if (outside(Par.m * mf, 1e-10, 1e8)) Par.m = 0.1 / mf;
    if (outside(Par.v, 0.001, 5000)) Par.v = 0.1;
    if (geo == geSphere) akRealEdit->SetMaxReal(Par.radius * lf * 0.8);
    else if (geo == gePunch || geo == geCone) akRealEdit->SetMaxReal(lf * 1000000);
    if (outside(Par.ak * lf, 0, akRealEdit->MaxReal())) Par.ak = 2 / lf;
    UpdateImpactEnergy(Par);

    const QString fu = ForceUnit[BasicUnits.iForce], lu = LengthUnit[BasicUnits.iLength];
    auto label = [this](const char* n, const QString& t) { findChild<QLabel*>(QLatin1String(n))->setText(t); };
    label("ForceLabel", R::AllResults_Fn + QStringLiteral(" (") + fu + QStringLiteral(")"));
    label("FtLabel", R::AllResults_Fl + QStringLiteral(" (") + fu + QStringLiteral(")"));
    label("myLabel", R::AllResults_my_D);
    label("akLabel", R::AllResults_a + QStringLiteral(" (") + lu + QStringLiteral(")"));
    label("RadiusLabel", R::AllResults_R_D + QStringLiteral(" (") + lu + QStringLiteral(")"));
    label("MassLabel", R::AllResults_Ind + QStringLiteral(" ") + R::AllResults_m + QStringLiteral(" (") +
                           MassUnit[BasicUnits.iMass] + QStringLiteral(")"));

    auto show = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) findChild<QWidget*>(QLatin1String(n))->setVisible(on);
    };
    const auto lateral = {"FtLabel", "FtRealEdit", "LForceUp", "LForceDown", "myLabel", "myRealEdit"};
    const auto radius = {"RadiusLabel", "RadiusRealEdit", "RadiusUp", "RadiusDown", "RadiusCalcButton"};
    show(lateral, false);
    show(radius, false);
    show({"AngleLabel", "AngleRealEdit"}, false);
    for (int i = 1; i <= 3; ++i) layerGroup_->button(i)->setEnabled(false);

    auto dropCoatings = [this](int keep) {
        if (schichten > keep) {
            ConfigFilesUnit::SetFilmDimensions(keep, schichten);
            schichten = std::uint8_t(keep);
            SetCells();
        }
    };
    switch (geo) {
    case geSphere:
        show(radius, !pressure);
        show(lateral, !impact);
        for (int i = 1; i <= 3; ++i) layerGroup_->button(i)->setEnabled(true);
        break;
    case gePunch:
        show({"RadiusLabel", "RadiusRealEdit"}, !pressure);
        if (!pressure) dropCoatings(1);
        layerGroup_->button(schichten == 1 ? 1 : 0)->setChecked(true);
        layerGroup_->button(1)->setEnabled(true);
        break;
    case geCone:
        show({"AngleLabel", "AngleRealEdit"}, true);
        dropCoatings(0);
        break;
    case gePCrack:
        if (!impact) {
            show(lateral, true);
            if (Par.Fn > 5) Par.Fn = 0.5;
            if (Par.Ft > 1) Par.Ft = 0.1;
            const QString su = StressUnit[BasicUnits.iStress];
            label("ForceLabel", R::General_Normal + QStringLiteral(" ") + R::AllResults_Stress + QStringLiteral(" (") + su +
                                    QStringLiteral(")"));
            label("FtLabel", R::General_Lateral + QStringLiteral(" ") + R::AllResults_Stress + QStringLiteral(" (") +
                                 su + QStringLiteral(")"));
            label("myLabel", R::AllResults_Stress + QStringLiteral(" ") + R::Results_Ratio.trimmed());
            label("akLabel", R::Main_CrackLength + QStringLiteral(" (") + lu + QStringLiteral(")"));
            if (GraphForm) GraphForm->UpdateUnits();
            if (schichten != 1) {
                ConfigFilesUnit::SetFilmDimensions(1, schichten);
                schichten = 1;
                SetCells();
            }
        }
        break;
    default: break;
    }
    std::uint8_t res = 0;
    Multilayer::CalcContactRadius(res);
    SetParFields();
}

void TMainForm::SetButtonParams()
{
    auto button = [this](int tag) { return geometryGroup_->button(tag); };
    auto setButtonVisible = [&](int tag, bool on) {
        if (auto* a = qobject_cast<QAction*>(button(tag)->property("toolbarAction").value<QObject*>()))
            a->setVisible(on);
    };
    setButtonVisible(3, ContactMode == cmPressure);
    setButtonVisible(4, ContactMode == cmPressure);
    setButtonVisible(1, ContactMode != cmImpact);
    setButtonVisible(2, ContactMode != cmImpact);
    AccuracySpinEdit->setVisible(schichten > 0);
    findChild<QLabel*>(QStringLiteral("AccuracyLabel"))->setVisible(schichten > 0);
    if (geo != geCantilever) PageControl3->setCurrentIndex(0);
    if (button(geo)) button(geo)->setChecked(true);

    // The modulus ratios are checked first; the order then follows the verdict of this check.
    veryBadRatio_ = MainGeometry::HighModulusRatio(schichten, Mat);
    const auto order = MainGeometry::SeriesOrder(geo, schichten, Par.Ft, stress, accuracy, veryBadRatio_);
    if (order.spinMax) AccuracySpinEdit->setMaximum(order.spinMax);
    accuracy = std::uint8_t(order.accuracy);
    if (geo == geCone || geo == gePoint) layerGroup_->button(0)->setChecked(true);
    if (geo == gePCrack)
        for (std::size_t i = 0; i <= schichten && i < IntStress.size(); ++i)
            for (double* a : {IntStress[i].XX, IntStress[i].YY, IntStress[i].ZZ, IntStress[i].XY, IntStress[i].XZ,
                              IntStress[i].YZ})
                a[0] = a[1] = 0;
    if (geo == geCantilever) PageControl3->setCurrentIndex(1);
    if (veryBadRatio_) Warn(R::Main_HighRatio);
    SetArrangementString();
    QSignalBlocker b(AccuracySpinEdit);
    AccuracySpinEdit->setValue(accuracy);
}

void TMainForm::SetArrangementString()
{
    Arrangement = MainGeometry::ArrangementText(geo, schichten, ContactMode, Arrangement);
    statusArrangement_->setText(R::Arrangement0 + QStringLiteral(" ") + Arrangement);
}

void TMainForm::XXRadioButtonClick(int stressNo)
{
    if (!AllowUpdate) return;
    stress = std::uint8_t(stressNo);
    HydSubtractBox->setEnabled(MainGeometry::HydSubtractAllowed(stress));
    SetUnitFakAndString();
    if (GraphForm && MainGeometry::UntickLimits(stress)) GraphForm->ShowLimits->setChecked(false);
    if (geo == geSphere && schichten == 2) {
        accuracy = std::uint8_t(MainGeometry::TwoCoatingOrder(Par.Ft, stress));
        QSignalBlocker b(AccuracySpinEdit);
        AccuracySpinEdit->setValue(accuracy);
    }
    if (GraphForm) {
        if (PromptCalc) NewCalculation();
        GraphForm->EnableLimits();
    }
}

void TMainForm::SetStressButtonCaptions(TKoordinateType k)
{
    auto set = [this](const char* n, const QString& t) { findChild<QRadioButton*>(QLatin1String(n))->setText(t); };
    set("XXRadioButton", StressSymbol[1]);
    set("YYRadioButton", StressSymbol[2]);
    set("XYRadioButton", (QStringLiteral("Tau ") + StressSymbol[4]).left(14));
    set("XZRadioButton", (QStringLiteral("Tau ") + StressSymbol[5]).left(14));
    set("YZRadioButton", (QStringLiteral("Tau ") + StressSymbol[6]).left(14));
    set("exRadioButton", StressSymbol[18]);
    set("eyRadioButton", StressSymbol[19]);
    set("exyRadioButton", StressSymbol[21]);
    set("exzRadioButton", StressSymbol[22]);
    set("eyzRadioButton", StressSymbol[23]);
    const bool cyl = k == koZyl;
    set("URadioButton", QStringLiteral("U  (") + (cyl ? u'R' : u'X') + QStringLiteral(" ") + R::Cantilever_direction +
                            QStringLiteral(")"));
    set("VRadioButton", QStringLiteral("V  (") + (cyl ? u'F' : u'Y') + QStringLiteral(" ") + R::Cantilever_direction +
                            QStringLiteral(")"));
}

void TMainForm::SetStressDefButtons()
{
    ContactModeToolButton->setProperty("ImageIndex", ContactMode == cmPressure ? 9 : ContactMode == cmImpact ? 11 : 10);
    // The mode's menu item names the button (no images here).
    if (auto* a = ContactModeToolButton->menu()->actions().value(int(ContactMode))) ContactModeToolButton->setText(a->text());
    const bool deformation = findChild<QRadioButton*>(QStringLiteral("DeformationRadioButton"))->isChecked();
    for (int s : {7, 8, 9, 16}) quantityGroup_->button(s)->setVisible(deformation);
    for (int s = 18; s <= 24; ++s) quantityGroup_->button(s)->setVisible(!deformation);
}

void TMainForm::CartesianRadioButtonClick(bool cylindrical)
{
    if (!AllowUpdate) return;
    KoordinateType = cylindrical ? koZyl : koKart;
    MainGeometry::SwitchCoordinates(aPos, KoordinateType);
    if (AutoRange) Calculations::SetAutoRange();
    SetStressNameAndSybol(KoordinateType);
    SetStressButtonCaptions(KoordinateType);
    ConfigFilesUnit::SetDefaultResultValues(0);
    if (GraphForm) {
        GraphForm->UpdateUnits();
        if (PromptCalc) NewCalculation();
    }
}

void TMainForm::HydSubtractBoxClick(bool on)
{
    SubtractHyd = on;
    NewCalculation();
}

void TMainForm::LevelsSpinEditChange(int n)
{
    if (!AllowUpdate) return;
    ReadBackGrids();
    ConfigFilesUnit::SetFilmDimensions(n, schichten);
    schichten = std::uint8_t(n);
    CantileverSetCells();
}
