#include "Main.h"
#include "MainWindowPrivate.h"

#include "AutoRange.h"
#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "MaterialRecord.h"
#include "MaterialsDB.h"
#include "ReferencesDB.h"
#include "SingleCrystalsDB.h"
#include "DatabaseDialogs.h"
#include "ForceSearch.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphWindow.h"
#include "InputRanges.h"
#include "JobManager.h"
#include "Language_ResString_LoadStrings.h"
#include "MainGeometry.h"
#include "MainInput.h"
#include "ModelWindow.h"
#include "MainLoad.h"
#include "MultilayerContact.h"
#include "PageDock.h"
#include "NumberFormat.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "RunningInfo.h"
#include "SingleData.h"
#include "SolverServices.h"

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
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Creation ----

TMainForm::TMainForm(QWidget* parent, const QString& programDir)
    : QMainWindow(parent), programDir_(ConfigFilesUnit::DeliveredFolder(programDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                         : programDir))
{
    setObjectName(QStringLiteral("MainForm"));
    SetProgramVersion();
    SetMainFormCaption();
    SetFormatSettings();
    Init_Parameter();
    R::SetDefaultResourceStrings(true);
    changingLanguage_ = false;

    ConfigFilesUnit::SetProgramPaths(programDir_);
    BuildForm();
    InstallToolPages();

    // The progress window follows the program's jobs (from the start's first: a conversion of the
    // user's Access file); while it shows for a run whose inputs wait, the model inputs and the
    // tool pages wait for it.
    RunningInfo::FollowJobs(this, [this](bool hold) {
        PageControl3->setEnabled(!hold);
        for (int i = 1; i < PageControl1->count(); ++i) PageControl1->widget(i)->setEnabled(!hold);
    });
    ConnectDatabases();
    TransferringData = false;
    QString error;
    if (!ConfigFilesUnit::ReadParamsFromIniFile(&error))  // reported; start-up goes on
        ConfigFilesUnit::CurrentFileUi().ShowMessage(error, R::General_Error, ConfigFilesUnit::MessageIcon::Error);
    languageOfSettings_ = ProgramLanguage;
    storedInput_ = ConfigFilesUnit::ReadInputWidth();
    FillLanguages();
    // The result lists' built-in texts in the language loaded, to be shown in another after a switch.
    ConfigFilesUnit::RememberResultTexts(ProgramLanguage);
    ContactModeToolButton->setProperty("ImageIndex", 10);
    ContactModeToolButton->setText(QStringLiteral("Contact"));
    ConfigFilesUnit::SetStandardParameter();
    ConnectHandlers();
    // The main window follows the model as every window does, and starts the calculation that
    // a change asks for once every window has heard it.
    ModelDocument& document = ModelDocument::Instance();
    connect(&document, &ModelDocument::changed, this, [this](Changes what, quint64) { FollowModel(what); });
    connect(&document, &ModelDocument::settled, this, &TMainForm::Recalculate);
    connect(&ApplicationState::Instance(), &ApplicationState::languageChanged, this, [this] {
        if (shown_) Retranslate();
    });
    // The first size leaves room for the input and a graph beside it, within the screen's free area
    // with room for the window's frame and title bar.
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1500, 900);
    const QSize first(std::min(1500, free.width() - 2 * FrameRoom), std::min(900, free.height() - TitleRoom));
    resize(first);
    move(free.topLeft() + QPoint((free.width() - first.width() - 2 * FrameRoom) / 2,
                                 (free.height() - first.height() - TitleRoom) / 2));
}

void TMainForm::FitCalculationSplit()
{
    // Every control of the input shows whole: it gets the width it needs, or the width the user
    // gave it by moving the divide (in this session, or in the last one while every control still
    // shows beside it); the chart beside it takes the rest. Only where the page is too narrow for
    // both does the input scroll, the results keeping a third of the page.
    if (!calcSplit_ || calcSplit_->count() < 2) return;
    const int total = calcSplit_->width() - calcSplit_->handleWidth() * (calcSplit_->count() - 1);
    if (total <= 0) return;
    int wanted = chosenInput_;
    if (wanted <= 0) {
        const int need = InputNeed();
        wanted = storedInput_ >= need ? storedInput_ : need;
    }
    const int input = std::clamp(wanted, 0, std::max(0, total - total / 3));
    if (std::abs(calcSplit_->sizes().value(0) - input) > 1) calcSplit_->setSizes({input, total - input});
}

void TMainForm::QueueCalculationSplit()
{
    if (fitQueued_) return;
    fitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        fitQueued_ = false;
        FitCalculationSplit();
    });
}

int TMainForm::InputNeed() const
{
    // The input page's content, the page's frame and tab around it, and a scroll bar where the
    // content is higher than the page.
    auto* scroll = PageControl3 ? PageControl3->findChild<QScrollArea*>(QStringLiteral("InputScrollArea")) : nullptr;
    if (!scroll || !scroll->widget()) return 0;
    const QSize content = scroll->widget()->sizeHint();
    const QMargins margins = scroll->widget()->layout()->contentsMargins();
    int inner = content.width();
    for (const QTableWidget* grid : {IndNextGrid, MatNextGrid})
        if (grid) inner = std::max(inner, grid->sizeHint().width() + margins.left() + margins.right());
    int need = inner + (PageControl3->width() - scroll->viewport()->width());
    if (scroll->verticalScrollBar()->isVisible()) need -= scroll->verticalScrollBar()->width();
    if (content.height() > scroll->height()) need += scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return need;
}

TMainForm::~TMainForm()
{
    // An editor still open in a grid commits when its focus goes as the window's widgets are
    // destroyed: by then there is no window to take the value in.
    for (TGridNumberDelegate* d : {indDelegate_, matDelegate_, cantDelegate_})
        if (d) d->edited = nullptr;
    Tensoria::JobManager::Instance().cancelAndWait(this);
    // The database windows read through the module's connection: they go before it.
    delete materialsForm_.data();
    delete referencesForm_.data();
    delete singleCrystalsForm_.data();
    databases_.reset();
}

QString TMainForm::MainFormCaption()
{
    return QStringLiteral("Korvan GmbH    Tensoria  ") + ProgramVersion + QStringLiteral("    [64 Bit]");
}

void TMainForm::SetMainFormCaption() { setWindowTitle(MainFormCaption()); }

void TMainForm::ConnectDatabases()
{
    if (!TDataModuleX::Current()) {
        databases_ = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(databases_.get());
        InstallDatabaseDialogs(*databases_);
    }
    TDataModuleX* databases = TDataModuleX::Current();
    QCoreApplication::processEvents();
    MaterialsDatabase_Available = false;
    // A missing materials database is made anew from the script built into the program.
    QString created;
    if (!MaterialsDatabase::EnsureMaterialsDatabase(DatabasePath, created))
        ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_MainDB + u"\n"_qs + created, R::General_Error,
                                                     ConfigFilesUnit::MessageIcon::Error);
    // A user's Access file newer than the database is converted as a job: the window is up at
    // once, the database as it was serves meanwhile and the converted one is taken when it is in
    // place; a failure is said then.
    TDBConnection& materials = databases->ADOConnection_MaterialsDB;
    // A failure is said as an error, a stop as a note.
    const auto sayEnd = [databases](const QString& text) {
        if (databases->LastConversionStopped)
            ConfigFilesUnit::CurrentFileUi().ShowMessage(text, R::General_Information,
                                                         ConfigFilesUnit::MessageIcon::Information);
        else
            ConfigFilesUnit::CurrentFileUi().ShowMessage(text, R::General_Error, ConfigFilesUnit::MessageIcon::Error);
    };
    const bool converting = databases->ConvertInBackground(materials, this, [databases, sayEnd](const QString& error) {
        MaterialsDatabase_Available = databases->ConnectToDB(databases->ADOConnection_MaterialsDB);
        if (!error.isEmpty()) sayEnd(error);
    });
    // The language database likewise (after the materials database where both are converted):
    // English or the database as it was serves meanwhile; then the languages are filled anew and
    // the language of the settings is taken if the converted database has it.
    databases->ConvertInBackground(databases->ADOConnection_LanguageDB, this, [this, sayEnd](const QString& error) {
        if (!error.isEmpty()) {
            sayEnd(error);
            return;
        }
        if (ProgramLanguage == 0) ProgramLanguage = languageOfSettings_;
        FillLanguages();
        ConfigFilesUnit::RememberResultTexts(ProgramLanguage);
        SetStressNameAndSybol(KoordinateType);
        ApplicationState::Instance().announceLanguage();
    });
    if (converting && !QFileInfo::exists(DatabasePath + TDataModuleX::MaterialsFileName())) {
        MaterialsDatabase_Available = true;  // the database windows wait for it
    } else if (QFileInfo::exists(DatabasePath + TDataModuleX::MaterialsFileName())) {
        try {
            MaterialsDatabase_Available = databases->ConnectToDB(databases->ADOConnection_MaterialsDB);
        } catch (const TDatabaseError&) {
            MaterialsDatabase_Available = false;
        }
        if (!MaterialsDatabase_Available)
            ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_MainDB + u"\n"_qs + databases->LastError,
                                                         R::General_Error, ConfigFilesUnit::MessageIcon::Error);
    }
    // A language database that is there but cannot be used (damaged, no database) is said as the
    // materials database's is; the program goes on in English and never writes the file. Without
    // one the program is in English without a word.
    TDBConnection& language = databases->ADOConnection_LanguageDB;
    if (!databases->Converting(language)) {
        databases->LastError.clear();
        bool open = false;
        try {
            open = databases->ConnectToDB(language);
        } catch (const TDatabaseError&) {
            open = false;
        }
        if (!open && !databases->LastError.isEmpty())
            ConfigFilesUnit::CurrentFileUi().ShowMessage(databases->LastError, R::General_Error,
                                                         ConfigFilesUnit::MessageIcon::Error);
    }
}

void TMainForm::FillLanguages()
{
    LanguageComboBox->clear();
    const QStringList names = R::LoadAvailableLanguagesFromDB(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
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

template <class W> W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* Label(const char* name, const QString& text, QWidget* parent) { return Named(new QLabel(text, parent), name); }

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

// A column header that breaks its caption onto two lines where that makes the column narrower
// ("E modulus" over "(GPa)"), so that the material grids fit beside the graph on a small screen.
class TwoLineHeader : public QHeaderView {
public:
    explicit TwoLineHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    }

protected:
    QSize sectionSizeFromContents(int logical) const override
    {
        // The base size allows for a caption in bold (a highlighted section); these headers never
        // highlight, so the room is that of the caption in the header's own font.
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        const QString text = model() ? model()->headerData(logical, orientation()).toString() : QString();
        const QFontMetrics fm(font());
        const auto width = [&fm](const QString& line) { return fm.size(Qt::TextSingleLine, line).width(); };
        QFont bold = font();
        bold.setBold(true);
        const int margins =
            std::max(size.width() - QFontMetrics(bold).size(Qt::TextSingleLine, text).width(),
                     2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2);
        const int whole = width(text);
        int best = whole;
        for (qsizetype i = text.indexOf(u' '); i > 0; i = text.indexOf(u' ', i + 1))
            best = std::min(best, std::max(width(text.left(i).trimmed()), width(text.mid(i + 1).trimmed())));
        size.setWidth(margins + best);
        size.setHeight(std::max(size.height(), 2 * fm.lineSpacing() + 6));
        return size;
    }
};

// A material grid that asks for the width its columns need: each as wide as its header (on two
// lines) or its widest cell, so the input page can be given room to show every column whole.
class WholeColumnsGrid : public QTableWidget {
public:
    WholeColumnsGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
    {
        // A new text in a cell or a header changes what the columns need.
        connect(model(), &QAbstractItemModel::dataChanged, this, [this] { updateGeometry(); });
        connect(model(), &QAbstractItemModel::headerDataChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override
    {
        QSize size = QTableWidget::sizeHint();
        int need = 2 * frameWidth();
        for (int c = 0; c < columnCount(); ++c)
            if (!isColumnHidden(c)) need += std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
        size.setWidth(need);
        return size;
    }
};

QTableWidget* Grid(const char* name, int rows, const QStringList& headers, const QStringList& columnNames,
                   QWidget* parent, QWidget* window)
{
    auto* g = Named(new WholeColumnsGrid(rows, int(headers.size()), parent), name);
    g->setHorizontalHeader(new TwoLineHeader(g));
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(25);
    g->horizontalHeader()->setMinimumHeight(40);
    g->horizontalHeader()->setSectionsClickable(false);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // No stretched last column: it would keep a width of its own beyond its texts' and push the
    // grid's columns behind its scroll bar.
    g->horizontalHeader()->setStretchLastSection(false);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column names for the translation tables, registered with the main window: the page is not
    // inside it yet while it is built.
    auto* reg = TextRegistryOf(window);
    for (int c = 0; c < columnNames.size(); ++c)
        reg->Add(columnNames[c], QStringLiteral("TNxNumberColumn"), QStringLiteral("Header.Caption"),
                 [g, c](const QString& t) { g->horizontalHeaderItem(c)->setText(t); });
    return g;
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
        const QString name =
            QFileDialog::getOpenFileName(this, QString(), oldDataPath, R::ShownFilter(QStringLiteral("Tensoria Project File (*.TPJ)")));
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
    geoBar->addWidget(Named(new QLabel(QStringLiteral("Language"), this), "LanguageLabel"));
    LanguageComboBox = Named(new QComboBox(this), "LanguageComboBox");
    // Filled again when a language database is converted after the start: as wide as its names.
    LanguageComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    geoBar->addWidget(LanguageComboBox);

    // Pages: the calculation page holds model input (left) and the result tools (right).
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    auto* calcPage = Named(new QWidget, "CalculationTabSheet");
    PageControl1->addTab(calcPage, QStringLiteral("Calculation"));
    auto* split = new QSplitter(calcPage);
    calcSplit_ = split;
    split->setChildrenCollapsible(false);
    split->installEventFilter(this);
    // A divide the user moved stays where it was put, whatever the window's size or language.
    connect(split, &QSplitter::splitterMoved, this, [this, split] { chosenInput_ = split->sizes().value(0); });
    auto* calcLayout = new QHBoxLayout(calcPage);
    calcLayout->setContentsMargins(2, 2, 2, 2);
    calcLayout->addWidget(split);

    PageControl3 = Named(new QTabWidget(split), "PageControl3");
    PageControl3->addTab(BuildInputPage(), QStringLiteral("Surface contact"));
    PageControl3->addTab(BuildCantileverPage(), QStringLiteral("Cantilever frequencies"));

    PageControl2 = Named(new QTabWidget(split), "PageControl2");
    // Each tool tab holds one panel into which its window is docked.
    const std::tuple<const char*, const char*, const char*> toolPages[] = {
        {"ProfileTabSheet", "Curves", "GraphPanel"},
        {"DataTabSheet", "Data", "DataPanel"},
        {"CapacityTabSheet", "Capacity", "CapacityPanel"},
        {"OptimizationTabSheet", "Optimization", "OptimizationPanel"},
        {"CCalcTabSheet", "Cantilever", "CantileverPanel"},
        {"SurfaceTabSheet", "Profile", "SurfacePanel"},
        {"IntStressTabSheet", "Internal stress", "IntStressPanel"}};
    for (const auto& [name, text, panelName] : toolPages) {
        auto* page = Named(new QWidget, name);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        auto* panel = Named(new QWidget(page), panelName);
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        l->addWidget(panel);
        PageDock::RegisterPanel(panel);
        PageControl2->addTab(page, QLatin1String(text));
    }
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    if (QSplitterHandle* divide = split->handle(1)) divide->installEventFilter(this);
    // The input keeps the width it needs; the results beside it take the rest.
    const int input = PageControl3->widget(0)->findChild<QScrollArea*>()->widget()->sizeHint().width() + 8;
    split->setSizes({input, std::max(660, 1500 - input)});
    setCentralWidget(PageControl1);

    auto* status = Named(new QStatusBar(this), "StatusBar1");
    statusArrangement_ = new QLabel(status);
    status->addWidget(statusArrangement_, 1);
    setStatusBar(status);
    BuildPages(tools);
}

QWidget* TMainForm::BuildInputPage()
{
    auto* page = Named(new QWidget, "SurfaceContactTabSheet");
    // Where the window is narrower or lower than the input, the input scrolls instead of being cut.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = Named(new QScrollArea(page), "InputScrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->installEventFilter(this);
    pageLayout->addWidget(scroll);
    auto* inner = new QWidget;
    inner->installEventFilter(this);
    auto* grid = new QGridLayout(inner);

    const QString thick = R::AllResults_d + QStringLiteral("   (µm)");
    IndNextGrid = Grid("IndNextGrid", 1,
                       {QString(), QStringLiteral("Material"), thick, QStringLiteral("E modulus (GPa)"),
                        QStringLiteral("Poisson's ratio"), QStringLiteral("Yield str. (MPa)"),
                        QStringLiteral("Tensile s. (MPa)"), QStringLiteral("Density (g/cm³)")},
                       {QStringLiteral("NxTextColumn65"), QStringLiteral("IndMaterialTextColumn"),
                        QStringLiteral("IndThicknessTextColumn"), QStringLiteral("IndModulusColumn"),
                        QStringLiteral("IndPoissonColumn"), QStringLiteral("IndYieldColumn"),
                        QStringLiteral("IndTensileColumn"), QStringLiteral("IndDensityColumn")},
                       page, this);
    MatNextGrid = Grid(
        "MatNextGrid", 4,
        {QStringLiteral("Position"), QStringLiteral("Material"), thick, QStringLiteral("E modulus (GPa)"),
         QStringLiteral("Poisson's ratio"), QStringLiteral("Yield str. (MPa)"), QStringLiteral("Tensile s. (MPa)"),
         QStringLiteral("Density (g/cm³)")},
        {QStringLiteral("NxTextColumn66"), QStringLiteral("MaterialTextColumn"), QStringLiteral("ThicknessTextColumn"),
         QStringLiteral("MatModulusColumn"), QStringLiteral("MatPoissonColumn"), QStringLiteral("MatYieldColumn"),
         QStringLiteral("MatTensileColumn"), QStringLiteral("MatDensityColumn")},
        page, this);
    indDelegate_ = new TGridNumberDelegate(this, MainInput::IndenterColumnLimits, MaterialFormat, 1);
    matDelegate_ = new TGridNumberDelegate(this, MainInput::SampleColumnLimits, MaterialFormat, 1);
    IndNextGrid->setItemDelegate(indDelegate_);
    MatNextGrid->setItemDelegate(matDelegate_);
    // Where the input is narrower than their columns need, the material grids scroll by themselves
    // (and are as much higher as their scroll bar).
    for (QTableWidget* g : {IndNextGrid, MatNextGrid}) {
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(g->horizontalScrollBar(), &QScrollBar::rangeChanged, g, [g] { FitGridHeight(g); });
    }
    grid->addWidget(IndNextGrid, 0, 0, 1, 2);
    grid->addWidget(MatNextGrid, 1, 0, 1, 2);

    // Layers, series order, immediate calculation, Min/Max help.
    auto* layers = Named(new QGroupBox(QStringLiteral("Layers"), page), "LayersGroupBox");
    layers->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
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
    AccuracySpinEdit->setToolTip(
        QStringLiteral("Kept for projects and files: no effect on results (coatings are calculated exactly)"));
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
    ol->setRowStretch(5, 1);

    // Quantity buttons, displacement/strain switch, coordinates, hydrostatic subtraction.
    auto* quantities = Named(new QGroupBox(QStringLiteral("Quantity"), page), "GroupBox1");
    auto* ql = new QGridLayout(quantities);
    quantityGroup_ = new QButtonGroup(this);
    const char* captions[26] = {"",
                                "XX",
                                "YY",
                                "ZZ",
                                "Tau XY",
                                "Tau XZ",
                                "Tau YZ",
                                "U  (X direction)",
                                "V  (Y direction)",
                                "W (Z direction)",
                                "S1",
                                "S2",
                                "S3",
                                "von Mises",
                                "Hydrostatic",
                                "Tau max",
                                "Absolute",
                                "Tresca",
                                "ex",
                                "ey",
                                "ez",
                                "exy",
                                "exz",
                                "eyz",
                                "Absolute",
                                "Energy density"};
    // The hints of the stresses and displacements (the other quantities have none).
    const char* const hints[16] = {
        "",
        "Normal stress X direction",
        "Normal stress Y direction",
        "Normal stress Z direction",
        "Shear stress",
        "Shear stress",
        "Shear stress",
        "Deformation in X direction",
        "Deformation in Y direction",
        "Deformation in Z direction",
        "Principal stress",
        "Principal stress",
        "Principal stress",
        "von Mises comparison stress (comparable with yield stress)",
        "Hydrostatic stress (no shear components)",
        "Maximum shear stress"};
    for (int s = 1; s <= 25; ++s) {
        auto* b = new QRadioButton(QLatin1String(captions[s]), quantities);
        b->setObjectName(MainGeometry::QuantityButtonName(s));
        if (s < 16) b->setToolTip(QLatin1String(hints[s]));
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
    // Two columns below the grids, as narrow as the grids or narrower: the layer and calculation
    // choices with the kind of quantity beside the quantity buttons; the load fields below them.
    auto* side = new QVBoxLayout;
    side->addWidget(layers);
    side->addWidget(options);
    side->addWidget(defBox);
    side->addWidget(coordBox);
    side->addWidget(HydSubtractBox);
    side->addWidget(Label("IntStressLabel", QStringLiteral("Internal stresses defined"), page));
    side->addStretch();
    grid->addLayout(side, 2, 0);
    grid->addWidget(quantities, 2, 1, Qt::AlignTop);
    grid->addWidget(BuildLoadPanel(), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    scroll->setWidget(inner);
    return page;
}

QWidget* TMainForm::BuildLoadPanel()
{
    auto* panel = Named(new QFrame, "Panel12");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    // One field a row: the panel is no wider than its longest label, a field and its buttons.
    int row = 0;
    auto addField = [&](const char* labelName, const QString& text, TRealEdit* edit,
                        std::initializer_list<QWidget*> extra = {}) {
        g->addWidget(Label(labelName, text, panel), row, 0);
        g->addWidget(edit, row, 1);
        int k = 2;
        for (QWidget* w : extra) g->addWidget(w, row, k++);
        ++row;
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
    rs->addStretch();
    addField("RadiusLabel", QStringLiteral("Indenter radius"), RadiusRealEdit, {radiusSteps});
    FnRealEdit = RealEdit("FnRealEdit", 5, panel);
    auto* fSteps = new QWidget(panel);
    auto* fs = new QHBoxLayout(fSteps);
    fs->setContentsMargins(0, 0, 0, 0);
    fs->addWidget(StepButton("ForceUp", QStringLiteral("▲"), panel));
    fs->addWidget(StepButton("ForceDown", QStringLiteral("▼"), panel));
    fs->addStretch();
    addField("ForceLabel", QStringLiteral("Normal force"), FnRealEdit, {fSteps});
    AngleRealEdit = RealEdit("AngleRealEdit", 5, panel);
    addField("AngleLabel", QStringLiteral("Indenter halfangle"), AngleRealEdit);
    FtRealEdit = RealEdit("FtRealEdit", 5, panel);
    auto* lSteps = new QWidget(panel);
    auto* ls = new QHBoxLayout(lSteps);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->addWidget(StepButton("LForceUp", QStringLiteral("▲"), panel));
    ls->addWidget(StepButton("LForceDown", QStringLiteral("▼"), panel));
    ls->addStretch();
    addField("FtLabel", QStringLiteral("Lateral force"), FtRealEdit, {lSteps});
    MassRealEdit = RealEdit("MassRealEdit", 5, panel);
    MassRealEdit->setMaxLength(11);  // what is typed; a value shown with a longer exponent stays whole
    addField("MassLabel", QStringLiteral("Indenter mass (g)"), MassRealEdit);
    myRealEdit = RealEdit("myRealEdit", 5, panel);
    addField("myLabel", QStringLiteral("Friction coefficient"), myRealEdit);
    SpeedRealEdit = RealEdit("SpeedRealEdit", 5, panel);
    addField("SpeedLabel", QStringLiteral("Velocity (m/s)"), SpeedRealEdit);
    akRealEdit = RealEdit("akRealEdit", 5, panel);
    addField("akLabel", QStringLiteral("Contact radius"), akRealEdit);
    EnergyRealEdit = RealEdit("EnergyRealEdit", 4, panel);
    EnergyRealEdit->SetDigits(2);
    EnergyRealEdit->setMaxLength(11);
    EnergyRealEdit->setReadOnly(true);
    addField("EnergyLabel", QStringLiteral("Impact energy (mJ)"), EnergyRealEdit);
    auto* impact = Named(new QGroupBox(QStringLiteral("Set for impact"), panel), "ImpactRadioGroup");
    impact->setProperty("radioGroup", true);
    auto* il = new QHBoxLayout(impact);
    ImpactVelocity = Named(new QRadioButton(QStringLiteral("Velocity"), impact), "VelocityRadioButton");
    ImpactFallHeight = Named(new QRadioButton(QStringLiteral("Fall height"), impact), "FallHeightRadioButton");
    ImpactVelocity->setChecked(true);
    il->addWidget(ImpactVelocity);
    il->addWidget(ImpactFallHeight);
    ImpactRadioGroup = impact;
    g->addWidget(impact, row, 0, 1, 3);
    g->setColumnStretch(3, 1);  // the fields keep their widths in a wider panel
    return panel;
}

QWidget* TMainForm::BuildCantileverPage()
{
    auto* page = Named(new QWidget, "CantileverTabSheet");
    auto* l = new QGridLayout(page);
    CantNextGrid =
        Grid("CantNextGrid", 8,
             {QStringLiteral("Position"), QStringLiteral("Material"), R::AllResults_d + QStringLiteral("   (µm)"),
              QStringLiteral("E modulus (GPa)"), QStringLiteral("Density (g/cm³)")},
             {QStringLiteral("NxTextColumn61"), QStringLiteral("CMaterialColumn"), QStringLiteral("CThicknessColumn"),
              QStringLiteral("CModulusColumn"), QStringLiteral("CDensityColumn")},
             page, this);
    cantDelegate_ = new TGridNumberDelegate(
        this, MainInput::CantileverColumnLimits,
        [](int) {
            return ColumnFormat{2, 2};
        },
        1);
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
    // One commit path per grid: whatever ends the editing of a cell (Enter, Tab, Shift+Tab, a
    // click into another cell, control or window) commits its value, and the grid is read back
    // into the model at once; the grid never shows a value the model does not hold.
    indDelegate_->edited = [this](int, int) { IndNextGridAfterEdit(); };
    matDelegate_->edited = [this](int, int) { MatNextGridExit(); };
    cantDelegate_->edited = [this](int, int) { CantNextGridExit(); };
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
    connect(findChild<QToolButton*>(QStringLiteral("RadiusCalcButton")), &QToolButton::clicked, this,
            &TMainForm::RadiusCalcButtonClick);
    for (const char* n : {"ForceUp", "ForceDown", "LForceUp", "LForceDown", "RadiusUp", "RadiusDown"})
        connect(findChild<QToolButton*>(QLatin1String(n)), &QToolButton::clicked, this,
                [this, n] { ForceUpClick(QLatin1String(n)); });
    for (TRealEdit* e : findChildren<TRealEdit*>()) {
        e->installEventFilter(this);
        if (e == akRealEdit)
            connect(e, &TRealEdit::Committed, this, &TMainForm::akRealEditExit);
        else if (e == CLengthRealEdit || e == CWidthRealEdit)
            connect(e, &TRealEdit::Committed, this, &TMainForm::CLengthRealEditExit);
        else if (e != EnergyRealEdit)
            connect(e, &TRealEdit::Committed, this, [this, e] { LoadFieldExit(e); });
    }
    for (QSpinBox* s : findChildren<QSpinBox*>()) s->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* o, QEvent* e)
{
    // The material grids are no wider than the input page shows: where the page is wider than its
    // view, its grids still show their columns from the first, and scroll by themselves.
    if (e->type() == QEvent::Resize && o->parent() && o->parent()->objectName() == QLatin1String("InputScrollArea")) {
        const auto* scroll = static_cast<QScrollArea*>(o->parent());
        if (scroll->widget() && scroll->widget()->layout()) {
            const QMargins m = scroll->widget()->layout()->contentsMargins();
            const int width = std::max(100, static_cast<QWidget*>(o)->width() - m.left() - m.right());
            for (QTableWidget* grid : {IndNextGrid, MatNextGrid})
                if (grid) grid->setMaximumWidth(width);
        }
        // A page that became higher or lower than its view gains or loses its vertical scroll bar,
        // which changes the width the input needs.
        QueueCalculationSplit();
    }
    if (o == calcSplit_ && e->type() == QEvent::Resize) FitCalculationSplit();
    // The divide where the user let go of it is kept for the next start.
    if (e->type() == QEvent::MouseButtonRelease && calcSplit_ && o == calcSplit_->handle(1) && chosenInput_ > 0 &&
        chosenInput_ != storedInput_) {
        storedInput_ = chosenInput_;
        ConfigFilesUnit::WriteInputWidth(chosenInput_);
    }
    // New texts (another language, units) or fields shown for another geometry change what the
    // input needs.
    if (e->type() == QEvent::LayoutRequest && o->parent() && o->parent()->parent() &&
        o->parent()->parent()->objectName() == QLatin1String("InputScrollArea"))
        QueueCalculationSplit();
    if (e->type() == QEvent::MouseButtonPress && o->property("comparisonChart").isValid())
        ChartClick(o->property("comparisonChart").toInt());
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
    return QMainWindow::eventFilter(o, e);
}

void TMainForm::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        focusNextChild();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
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

void TMainForm::ConnectGraphWindow()
{
    // The graph runs on a snapshot of the model: a request that arrives meanwhile waits, and one
    // recalculation follows the run. What a run finds reaches this window as a SolverResult.
}

void TMainForm::RunFormShow()
{
    const QScopedValueRollback<bool> showing(inFormShow_, true);
    std::optional<ForceNotice> notice(std::in_place, *this);
    // What the start sets is announced once, as a replaced model, before the first calculation.
    std::optional<ModelDocument::Edit> start(std::in_place, Change::Replaced);
    R::SetLanguageDFM(this, ProgramLanguage);
    FollowChartCaption();
    std::optional<UpdateBlock> filling(std::in_place, *this);
    SetStressNameAndSybol(KoordinateType);
    if (StartParamType == 0 && !changingLanguage_) ConfigFilesUnit::SetStandardParameter();
    ConfigFilesUnit::SetDefaultResultValues(0);
    if (!graphForm_) {
        graphForm_ = new TGraphForm(this);
        ConnectGraphWindow();
        ShowToolPage(0);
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
    filling.reset();
    start.reset();
    notice.reset();
    AllowUpdate = true;
    notReady_.reset();
    if (PromptCalc && !cantilever) NewCalculation();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    Tensoria::JobManager& jobs = Tensoria::JobManager::Instance();
    if (jobs.running(this)) {
        // Stop the running force search; the window closes when it has ended.
        jobs.cancel(this);
        closePending_ = true;
        e->ignore();
        return;
    }
    jobs.cancelAndWait(this);  // a search that waits for its turn is dropped
    ReadBackGrids();
    AllowUpdate = false;
    if (!notReady_) notReady_.emplace();
    if (StartParamType == 1) {
        QString name = DataPath + QStringLiteral("Last selection.TPJ");
        ConfigFilesUnit::WriteTProject(name, false);
        QCoreApplication::processEvents();
    }
    DemoMat.clear();
    DemoThickness.clear();
    e->accept();
}

void TMainForm::CloseFormsONWinControl(QWidget* panel)
{
    if (!panel) return;
    for (;;) {
        QWidget* docked = nullptr;
        for (QObject* o : panel->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !RessourceStringUnit::ModuleNameOf(w).isEmpty() && w->isVisible()) {
                docked = w;
                break;
            }
        }
        if (!docked) return;
        const bool closed = docked->close();
        QCoreApplication::processEvents();
        if (!closed) return;  // a window that keeps itself open ends the operation
        if (!docked->testAttribute(Qt::WA_DeleteOnClose)) docked->hide();
    }
}

void TMainForm::FollowModel(Changes what)
{
    if (!shown_) return;
    if (what & Change::Replaced && !inFormShow_) {
        BeginProject();
    } else if (what & Change::Units) {
        FillFields();  // every field and cell in the new units
    } else {
        // What another window changed, or what followed from an edit here.
        if (what & (Change::LoadCase | Change::SolverResult)) SetParFields();
        if (what & (MaterialChanges() | Change::Layers)) {
            if (geo == geCantilever)
                CantileverSetCells();
            else
                SetCells();
        }
    }
    if (what & (Change::SeriesOrder | Change::SolverResult | Change::Layers | Change::Geometry | Change::Replaced)) {
        const QSignalBlocker b(AccuracySpinEdit);  // shown, not a new request
        AccuracySpinEdit->setValue(accuracy);
    }
    if (what & (Change::IntStresses | Change::Replaced))
        findChild<QLabel*>(QStringLiteral("IntStressLabel"))->setVisible(InternalStressesDefined);
    SetStatusBar();
}

void TMainForm::Recalculate(Changes what)
{
    // Not while the window fills itself or starts the calculation it asked for (whose own
    // preparation is part of its snapshot), not without the graph, never for the cantilever.
    if (!shown_ || recalculating_ || !AllowUpdate || !graphForm_ || geo == geCantilever) return;
    // The intrinsic stresses are calculated when their page is left.
    const Changes shown = (SolverInputs() | Change::Units | Change::Coordinates | Change::Quantity | Change::PlotRange) &
                          ~Changes(Change::IntStresses);
    const Changes always = Changes(Change::Deviatoric);
    if (!(what & always) && !(PromptCalc && (what & shown))) return;
    const QScopedValueRollback<bool> starting(recalculating_, true);
    NewCalculation();
}

void TMainForm::NewCalculation()
{
    if (!AllowUpdate) return;
    // A modulus or ratio that no grid shows is refused with a word rather than computed as another.
    // Nor is an arrangement the solvers do not take (coatings under a cone or a point force).
    QString problem = InputRanges::ArrangementProblem(CurrentModel());
    if (problem.isEmpty()) problem = MainInput::ElasticProblem(CurrentModel());
    if (!problem.isEmpty()) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(problem, R::General_Error, ConfigFilesUnit::MessageIcon::Error);
        return;
    }
    ++calculations_;
    if (graphForm_) graphForm_->NewCalculation();
}

void TMainForm::BeginProject()
{
    if (!graphForm_) return;
    // A force the project held that its sphere cannot take is never changed in silence.
    const ForceNotice notice(*this);
    {
        // What the window corrects in the project read (layer stack, bounds of the load case) is
        // announced with it; the graph window sets its plane and mode itself, and the calculation
        // follows the announcement.
        const ModelDocument::Edit edit(LayoutChanges() | Change::ContactMode | Change::ResultList);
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
        }
    }
    CalculationButton->setVisible(!PromptCalc);
}

bool TMainForm::OpenProject(const QString& fileName)
{
    // What the grids still held and the project read are announced together, as a new model; a
    // force the window then halves is warned of once, after it.
    const ForceNotice notice(*this);
    const ModelDocument::Edit edit(Change::Replaced);
    ReadBackGrids();
    bool kept = false;
    const bool read = ConfigFilesUnit::ReadTProject(fileName, true, &kept);
    // A refused file leaves the open project and its name: a save never writes it over the file.
    if (kept) return false;
    LastFileRead = fileName;
    oldDataPath = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    findChild<QToolButton*>(QStringLiteral("SaveSpeedButton"))->setEnabled(true);
    return read;
}

void TMainForm::SaveProject()
{
    ReadBackGrids();
    ConfigFilesUnit::WriteTProject(LastFileRead, true);
}
