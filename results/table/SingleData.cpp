/*
 * Runs the window that lists results calculated at single points and shows those points in a small
 * position chart. A calculation appends a row to the shared ResultArray, the grid model formats
 * cells from there on demand, and PosSeries keeps the matching markers. The grid must be defined
 * before rows are added, and it is rebuilt when TableApp or TableKoordinateType no longer fits the
 * model. Row1 to Row2 and Col1 to Col2 hold the selection in grid numbers: row 0 is the hidden ID
 * row, so grid row r shows array row r - 1.
 */
#include "SingleData.h"

#include "ChartRegistry.h"
#include "FileIo.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "NumberFormat.h"
#include "PageDock.h"
#include "PointResults.h"
#include "PositionChartView.h"
#include "PositionView.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"
#include "ResultsFile.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace SingleData {

TSingleDataForm* ShowTable()
{
    // The graph window and the cantilever window show the table the main window docks on its page.
    QPointer<TSingleDataForm> existing = PageDock::Find<TSingleDataForm>();
    TSingleDataForm* table =
        PageDock::ShowDocked(existing, QStringLiteral("DataPanel"), [] { return new TSingleDataForm(); });
    // Pending model changes are delivered before SetGrid, because following them can clear and
    // rebuild the table.
    if (auto* s = TModelSubscription::Of(table)) s->flush();
    // Does nothing when the grid already fits the application, so rows survive showing the window
    // again.
    table->SetGrid();
    return table;
}
}  // namespace SingleData

namespace {

using namespace Parameter;

const QColor kMoneyGreen(192, 220, 192);

// A definition colour as stored (blue·65536 + green·256 + red).
QColor DefinitionColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void ShowCoordinateTypeMessage()
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::SingleData_CoType, {},
                                                 ConfigFilesUnit::MessageIcon::Warning);
}

}  // namespace

namespace Results {

// The grid's contents, drawn from the results table on demand: row 0 holds each column's ID
// (hidden), rows 1.. the shown rows; column 0 the row numbers.
class SingleDataTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Has to stay as long as titles, since RemoveColumns erases the same range from both.
    std::vector<int> ids{0};  ///< ID per column, 0 for the row numbers
    QStringList titles{QStringLiteral("No.\n")};
    // Columns run along x and rows along y, both in grid numbers; an empty rectangle paints
    // nothing.
    QRect block;  ///< selected block painted money green
    QBrush window, button;
    // Gives the text for a definition index and a zero-based data row. It must be set before a
    // data cell is displayed, as calling an empty std::function throws.
    std::function<QString(int def, int row)> text;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(ids.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row(), c = index.column();
        // The ID row answers with the column's ID and has no colours or alignment, as the view
        // hides it.
        if (r == 0) return role == Qt::DisplayRole ? QVariant(QString::number(ids[std::size_t(c)])) : QVariant();
        if (c == 0) {
            if (role == Qt::DisplayRole) return QString::number(r);
            if (role == Qt::BackgroundRole) return button;
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
            return {};
        }
        // The column is resolved through its ID and not its position, so hidden or deleted columns
        // do not shift the values of the others. An unknown ID leaves the cell empty.
        const int def = DefinitionOf(ids[std::size_t(c)]);
        if (def < 0) return {};
        const Parameter::TResultHeader& h = Parameter::ResultHeader[std::size_t(def)];
        switch (role) {
        case Qt::DisplayRole: return text(def, r - 1);
        case Qt::ForegroundRole: return QBrush(DefinitionColor(h.color));
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::BackgroundRole: return block.contains(c, r) ? QBrush(kMoneyGreen) : window;
        case Qt::FontRole:
            if (h.bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The number column's title is shown in the current language (files keep "No.").
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section == 0 && !titles.isEmpty())
            return RessourceStringUnit::SingleData_No + u'\n';
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles.at(section);
        return {};
    }

    /// Definition index of an ID, or −1.
    int DefinitionOf(int id) const
    {
        // The answer is a position in ResultHeader as it was at the last IndexDefinitions, so
        // callers that use another list check the range.
        const auto it = byId_.find(id);
        return it == byId_.end() ? -1 : it.value();
    }
    /// New columns for the definitions (all rows but the ID row dropped).
    void Reset(std::vector<int> columnIds, QStringList columnTitles)
    {
        beginResetModel();
        ids = std::move(columnIds);
        titles = std::move(columnTitles);
        // The ID row alone remains; the caller adds data rows with SetRows.
        rows_ = 1;
        block = QRect();
        // The index is rebuilt inside the reset, so the view cannot ask for cells with new columns
        // and an old index.
        IndexDefinitions();
        endResetModel();
    }
    // Maps IDs to positions in ResultHeader. If an ID occurs twice, the first definition wins.
    void IndexDefinitions()
    {
        byId_.clear();
        for (std::size_t i = 0; i < Parameter::ResultHeader.size(); ++i)
            if (!byId_.contains(Parameter::ResultHeader[i].ID)) byId_.insert(Parameter::ResultHeader[i].ID, int(i));
    }
    // Sets the total row count, ID row included, and announces just the difference so that the
    // view keeps its state. Going from 3 to 5 inserts rows 3 and 4, going back removes them;
    // values below 1 count as 1 to keep the ID row.
    void SetRows(int n)
    {
        n = std::max(n, 1);
        if (n > rows_) {
            beginInsertRows({}, rows_, n - 1);
            rows_ = n;
            endInsertRows();
        } else if (n < rows_) {
            beginRemoveRows({}, n, rows_ - 1);
            rows_ = n;
            endRemoveRows();
        }
    }
    void RemoveRows(int first, int count)
    {
        // The count is cut to the rows present: with 6 rows, first 4 and count 5, rows 4 and 5 go.
        // A first row below 1 is refused, which protects the ID row.
        count = std::min(count, rows_ - first);
        if (first < 1 || count <= 0) return;
        beginRemoveRows({}, first, first + count - 1);
        rows_ -= count;
        endRemoveRows();
    }
    // Drops columns from the view while definitions and values stay as they are. Column 0 with the
    // row numbers cannot be removed.
    void RemoveColumns(int first, int count)
    {
        count = std::min(count, static_cast<int>(ids.size()) - first);
        if (first < 1 || count <= 0) return;
        beginRemoveColumns({}, first, first + count - 1);
        ids.erase(ids.begin() + first, ids.begin() + first + count);
        titles.erase(titles.begin() + first, titles.begin() + first + count);
        endRemoveColumns();
    }
    void Refresh(int firstRow, int lastRow)
    {
        // An empty table asks for rows 1 to 0, which must not be announced as changed.
        if (lastRow < firstRow) return;
        emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
    }

private:
    int rows_ = 1;
    QHash<int, int> byId_;
};

}  // namespace Results

TSingleDataForm::TSingleDataForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SingleDataForm"));
    // Closing the window destroys it, so other code has to look it up again instead of keeping a
    // plain pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The chart has to exist before BuildControls, which hands it to the view. The subscription
    // comes last because its callback works on the grid model made there.
    chart_ = new Results::ChartDocument(this);
    chart_->setModel(Results::NewPositionChart());
    BuildControls();
    // The table follows the model itself: a table built for another application or coordinate type
    // is built anew (its rows belong to the other list), the position view takes the range, the
    // units, the calculation's range and what a calculation found, and the cells and headers are
    // shown in the new units.
    using Parameter::Change;
    new TModelSubscription(this,
                           Change::Units | Change::Geometry | Change::Layers | Change::Coordinates | Change::PlotRange |
                               Change::ResultList | Change::Replaced | Change::Language | Change::SolverResult,
                           [this](Parameter::Changes what) {
                               if (what & Change::Language) RessourceStringUnit::SetLanguageDFM(this, ProgramLanguage);
                               if (what & Change::Coordinates && AppNo == 0 && GridDefined &&
                                   TableKoordinateType != KoordinateType) {
                                   // This empties the table, rebuilds its columns and calls
                                   // DefineRange, so the steps below are skipped.
                                   FollowCoordinateType();
                                   return;
                               }
                               // Comes before ShowUnits, since a change of application replaces
                               // the columns whose titles are written there.
                               if (what & (Change::Geometry | Change::Replaced | Change::ResultList)) FollowApplication();
                               if (what & (Change::Units | Change::ResultList | Change::Language)) ShowUnits();
                               // The region, and the line or plane of the calculation, as the
                               // model now has them.
                               FollowGraph();
                           });
}

void TSingleDataForm::ShowUnits()
{
    // The column titles name the definitions' units; the cells are drawn in them on demand.
    const TResultHeaderArray shown = ConfigFilesUnit::ShownResultTexts(ResultHeader, AppNo, ResultsLanguage, ProgramLanguage);
    for (int c = 1; c < int(table_->ids.size()); ++c) {
        // Titles are matched by ID because columns may have been hidden or deleted; columns
        // without a definition keep their title.
        const int def = table_->DefinitionOf(table_->ids[std::size_t(c)]);
        if (def < 0 || def >= int(shown.size())) continue;
        const TResultHeader& h = shown[std::size_t(def)];
        table_->titles[c] = WideCharsToString(h.symbol) + u'\n' + WideCharsToString(h.sUnit);
    }
    emit table_->headerDataChanged(Qt::Horizontal, 0, int(table_->ids.size()) - 1);
    // A new unit factor changes the shown numbers although the stored values stay the same, so the
    // cells are redrawn too.
    table_->Refresh(0, table_->rowCount() - 1);
}

void TSingleDataForm::ApplyModelChanges()
{
    // Delivers pending notifications at once, so that code about to add or show rows works with a
    // table that already follows the model.
    if (auto* s = TModelSubscription::Of(this)) s->flush();
}

TSingleDataForm::~TSingleDataForm()
{
    // The commander lets go of the position chart.
    TChartRegistry::Unregister(chart_);
}

void TSingleDataForm::BuildControls()
{
    auto* main = new QVBoxLayout(this);
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(panel1_);
    chartView_ = new Results::PositionChartView(panel1_);
    chartView_->setDocument(chart_);
    // The title is read at the moment of the click, so the chart is registered under the window's
    // current name.
    connect(chartView_, &Results::PositionChartView::clicked, this,
            [this] { TChartRegistry::Register(windowTitle(), chart_, chartView_); });
    top->addWidget(chartView_, 1);

    auto* controls = new QGridLayout;
    const auto label = [&](const char* name, bool bold = false) {
        auto* l = new QLabel(panel1_);
        l->setObjectName(QLatin1String(name));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    positionLabel_ = label("PositionLabel", true);
    label2_ = label("Label2", true);
    controls->addWidget(positionLabel_, 0, 0, 1, 3);
    controls->addWidget(label2_, 1, 0, 1, 3);
    const auto edit = [&](const char* name) {
        auto* e = new TRealEdit(panel1_);
        e->setObjectName(QLatin1String(name));
        e->SetWithLimit(true);
        e->SetDigits(4);
        e->SetValue(0);
        connect(e, &TRealEdit::Committed, this, &TSingleDataForm::XposRealEditExit);
        return e;
    };
    xEdit_ = edit("XposRealEdit");
    yEdit_ = edit("YposRealEdit");
    zEdit_ = edit("ZposRealEdit");
    controls->addWidget(xEdit_, 2, 0);
    controls->addWidget(yEdit_, 2, 1);
    controls->addWidget(zEdit_, 2, 2);
    const auto bar = [&](const char* name, Qt::Orientation o, int lo, int hi, int index) {
        auto* b = new QSlider(o, panel1_);
        b->setObjectName(QLatin1String(name));
        b->setRange(lo, hi);
        // Set before the connection is made, so building the window does not run TrackBarChange.
        b->setValue(0);
        connect(b, &QSlider::valueChanged, this, [this, index](int p) {
            // Moves made by the program under settingBars_ are ignored. The index tells the bars
            // apart: 0 for X, 1 for Y, 2 for Z.
            if (!settingBars_) TrackBarChange(index, p);
        });
        return b;
    };
    xBar_ = bar("XTrackBar", Qt::Horizontal, -25, 25, 0);
    yBar_ = bar("YTrackBar", Qt::Vertical, -25, 25, 1);
    zBar_ = bar("ZTrackBar", Qt::Vertical, 0, 50, 2);
    // Vertical bars count from the top.
    yBar_->setInvertedAppearance(true);
    zBar_->setInvertedAppearance(true);
    xMin_ = label("XminLabel");
    xMax_ = label("XmaxLabel");
    yMin_ = label("YminLabel");
    yMax_ = label("YmaxLabel");
    zMin_ = label("ZminLabel");
    zMax_ = label("ZmaxLabel");
    controls->addWidget(xMin_, 3, 0);
    controls->addWidget(xBar_, 3, 1);
    controls->addWidget(xMax_, 3, 2);
    // The maximum of Y stands above its bar, because the Y scale puts the high end at the lowest
    // bar position, which is at the top here. Depth grows downwards, so Z has its minimum on top.
    controls->addWidget(yMax_, 4, 0);
    controls->addWidget(zMin_, 4, 2);
    controls->addWidget(yBar_, 5, 0, Qt::AlignHCenter);
    controls->addWidget(zBar_, 5, 2, Qt::AlignHCenter);
    controls->addWidget(yMin_, 6, 0);
    controls->addWidget(zMax_, 6, 2);
    showCalcRange_ = new QCheckBox(QStringLiteral("Show calculation line or plane from curves page "), panel1_);
    showCalcRange_->setObjectName(QStringLiteral("ShowCalcRangeCheckBox"));
    connect(showCalcRange_, &QCheckBox::clicked, this, &TSingleDataForm::ShowCalcRangeCheckBoxClick);
    controls->addWidget(showCalcRange_, 7, 0, 1, 3);
    calcButton_ = new QPushButton(QStringLiteral("Calculation"), panel1_);
    calcButton_->setObjectName(QStringLiteral("CalculationButton"));
    connect(calcButton_, &QPushButton::clicked, this, &TSingleDataForm::CalculationButtonClick);
    controls->addWidget(calcButton_, 8, 0, 1, 3);
    top->addLayout(controls);
    main->addWidget(panel1_);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    openButton_ = button("OpenSpeedButton", QStringLiteral("Open"));
    openButton_->setToolTip(QStringLiteral("Open results file"));
    saveButton_ = button("SaveSpeedButton", QStringLiteral("Save"));
    saveButton_->setToolTip(QStringLiteral("Save table in different formats"));
    // Saving and moving need rows, and a new table has none.
    saveButton_->setEnabled(false);
    clearButton_ = button("ClearBitBtn", QStringLiteral("Clear"));
    upButton_ = button("UpBitBtn", QStringLiteral("Up"));
    downButton_ = button("DownBitBtn", QStringLiteral("Down"));
    upButton_->setEnabled(false);
    downButton_->setEnabled(false);
    connect(openButton_, &QPushButton::clicked, this, &TSingleDataForm::OpenSpeedButtonClick);
    connect(saveButton_, &QPushButton::clicked, this, &TSingleDataForm::SaveSpeedButtonClick);
    connect(clearButton_, &QPushButton::clicked, this, &TSingleDataForm::ClearBitBtnClick);
    connect(upButton_, &QPushButton::clicked, this, &TSingleDataForm::UpBitBtnClick);
    connect(downButton_, &QPushButton::clicked, this, &TSingleDataForm::DownBitBtnClick);
    rangeBox_ = new QCheckBox(QStringLiteral("Select range"), this);
    rangeBox_->setObjectName(QStringLiteral("RangeCheckBox"));
    connect(rangeBox_, &QCheckBox::clicked, this, &TSingleDataForm::RangeCheckBoxClick);
    buttons->addWidget(rangeBox_);
    const auto hint = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setProperty("staticText", true);
        l->setVisible(false);
        buttons->addWidget(l);
        return l;
    };
    hint1_ = hint("Label3", QStringLiteral("First click - select cell"));
    hint2_ = hint("Label4", QStringLiteral("Second click - select range"));
    hint3_ = hint("Label5", QStringLiteral("Right mouse button - copy range to clipboard"));
    buttons->addStretch(1);
    main->addLayout(buttons);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("NextGrid1"));
    table_ = new Results::SingleDataTableModel(grid_);
    table_->window = palette().base();
    table_->button = palette().button();
    // Cells are formatted when the view asks for them, so a changed value or unit needs a Refresh
    // and no copying of texts.
    table_->text = [this](int def, int row) { return CellText(def, row); };
    grid_->setModel(table_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setMinimumHeight(40);
    grid_->setRowHidden(0, true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click that ends while another mouse button is held leaves the selection as it is.
        if (QApplication::mouseButtons() & ~Qt::LeftButton) return;
        NextGrid1CellClick(index.column(), index.row());
    });
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    const auto action = [&](const char* name, const QString& text, void (TSingleDataForm::*slot)()) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    action("Deleteline1", QStringLiteral("Delete Rows"), &TSingleDataForm::Deleteline1Click);
    action("DeleteColumns1", QStringLiteral("Delete Columns"), &TSingleDataForm::DeleteColumns1Click);
    action("CopytoClipboard1", QStringLiteral("Copy to Clipboard"), &TSingleDataForm::CopytoClipboard1Click);
    connect(grid_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(grid_->viewport()->mapToGlobal(p)); });
    main->addWidget(grid_, 1);
    setWindowTitle(QStringLiteral("Single point results"));
}

// ---- Grid ----

void TSingleDataForm::SetGrid()
{
    // A grid of another application's list cannot show this one's rows: it is built anew.
    if (GridDefined && TableApp == AppNo) return;
    // Recorded here and not in BuildGrid, because the list read below belongs to this application.
    TableApp = AppNo;
    QString file =
        static_cast<std::size_t>(AppNo) < AppResultsFile.size() ? WideCharsToString(AppResultsFile[AppNo]) : QString();
    bool read = false;
    if (!file.isEmpty() && file != QLatin1String("Default")) {
        QString name = DatabasePath + file;
        read = ConfigFilesUnit::RSTFileLesen(AppNo, name, false);
    }
    // The built-in definitions serve when no file is named, when the name is "Default" and when
    // reading fails.
    if (!read) ConfigFilesUnit::SetDefaultResultValues(AppNo);
    // A new grid starts without rows, whichever list its columns come from.
    ResLines = 0;
    // One empty column per definition; a negative count is taken as zero.
    ResultArray.assign(static_cast<std::size_t>(std::max(MaxResultNo, 0)), {});
    BuildGrid(ResultHeader);
    TableKoordinateType = KoordinateType;
    GridDefined = true;
}

void TSingleDataForm::BuildGrid(const TResultHeaderArray& headers)
{
    // ids, titles and widths grow together, one entry per shown column, beginning with the row
    // numbers.
    std::vector<int> ids{0};
    QStringList titles{QStringLiteral("No.\n")};
    std::vector<int> widths{40};
    int wide = -1;
    // The built-in symbols in the language shown.
    const TResultHeaderArray shown = ConfigFilesUnit::ShownResultTexts(headers, AppNo, ResultsLanguage, ProgramLanguage);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TResultHeader& h = shown[i];
        // A hidden definition gets no column but keeps its place in ResultHeader and ResultArray,
        // which is why columns carry IDs.
        if (!h.show) continue;
        ids.push_back(h.ID);
        titles << WideCharsToString(h.symbol) + u'\n' + WideCharsToString(h.sUnit);
        // The second definition widens the first data column (the type column of the built-in list).
        if (i == 1) wide = 1;
        widths.push_back(i == 1 ? -1 : 60);
    }
    // Taken before the move below, which empties ids.
    MaxColumns = static_cast<int>(ids.size());
    table_->Reset(std::move(ids), std::move(titles));
    // The reset makes the header set up its rows anew, so the ID row has to be hidden again.
    grid_->setRowHidden(0, true);
    for (int c = 0; c < MaxColumns; ++c)
        if (widths[std::size_t(c)] > 0)
            grid_->setColumnWidth(c, widths[std::size_t(c)]);
        else
            grid_->setColumnWidth(c, grid_->horizontalHeader()->defaultSectionSize());
    if (wide > 0 && MaxColumns > 1) grid_->setColumnWidth(1, 150);
    // The old selection refers to columns and rows that are gone; row 0 stands for no selection.
    Row1 = Row2 = Col1 = Col2 = 0;
    FirstCellDefined = false;
}

int TSingleDataForm::ColumnId(int c) const
{
    // Outside the grid the answer is -1, which differs from the 0 of the row-number column.
    if (c < 0 || c >= static_cast<int>(table_->ids.size())) return -1;
    return table_->ids[std::size_t(c)];
}

QString TSingleDataForm::CellText(int def, int row) const
{
    // Both lists are checked because they are filled separately and may differ in length.
    if (def < 0 || def >= static_cast<int>(std::min(ResultHeader.size(), ResultArray.size()))) return {};
    const TResultHeader& h = ResultHeader[def];
    // A row without a stored value shows as zero.
    const double raw = row >= 0 && row < static_cast<int>(ResultArray[def].size()) ? ResultArray[def][row] : 0.0;
    if (h.ID == 1 && AppNo == 0) {
        // In application 0 the column with ID 1 holds a code stored as a double; it is rounded and
        // shown as a short text.
        return RessourceStringUnit::ShownGeoShort(std::lround(raw));
    }
    // Values are stored unscaled and multiplied for display: raw 0.00123 with a factor of 1000 and
    // two digits is shown as 1.23.
    const double v = raw * h.ufak;
    const QChar sep = LocalFormat.DecimalSeparator;
    // Huge or non-finite values would not fit a column in fixed notation, so from 1e8 on they use
    // the general format with 8 digits.
    if (!std::isfinite(v) || std::fabs(v) >= 1e8) return NumberFormat::FormatGeneral(v, 8, 0, sep);
    return NumberFormat::FormatFixed(v, std::clamp(h.Digits, 0, 18), sep);
}

// Shows grid row k after its values have been stored in ResultArray, and sets its marker. Pending
// changes come first because they may clear the table; k is therefore checked against the rows
// that exist afterwards.
void TSingleDataForm::SetResultCells(int k)
{
    ApplyModelChanges();
    if (AppNo == 0 && TableKoordinateType != KoordinateType) {
        ShowCoordinateTypeMessage();
        return;
    }
    if (k < 1) return;
    if (table_->rowCount() < ResLines + 1) table_->SetRows(ResLines + 1);
    if (k >= table_->rowCount()) return;
    table_->Refresh(k, k);
    SetMarker(k);
}

void TSingleDataForm::SetMarker(int k)
{
    // IDs 2, 3 and 4 are the coordinate columns x, y and depth. If one of them is missing from the
    // definitions, no marker can be placed.
    int ix = -1, iy = -1, iz = -1;
    const int rows = static_cast<int>(std::min(ResultHeader.size(), ResultArray.size()));
    for (int i = 1; i < rows; ++i) {
        if (ResultHeader[i].ID == 2) ix = i;
        if (ResultHeader[i].ID == 3) iy = i;
        if (ResultHeader[i].ID == 4) iz = i;
    }
    if (ix < 0 || iy < 0 || iz < 0) return;
    const auto at = [&](int i) {
        return k - 1 < static_cast<int>(ResultArray[i].size()) ? ResultArray[i][k - 1] : 0.0;
    };
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        const std::size_t n = static_cast<std::size_t>(k);
        // The marker list grows up to row k, and rows skipped on the way get zeros, so that marker
        // i belongs to array row i.
        if (pos->x.size() < n) {
            pos->x.resize(n);
            pos->y.resize(n);
            pos->z.resize(n);
        }
        pos->x[n - 1] = at(ix);
        // The chart takes points as (x, depth, y), so the depth goes into y and the model's y into
        // z.
        pos->y[n - 1] = at(iz);
        pos->z[n - 1] = at(iy);
        pos->active = true;
    });
}

void TSingleDataForm::ShowRows(int from)
{
    // The row count is settled before the refresh, which must name rows the model already has.
    table_->SetRows(ResLines + 1);
    table_->Refresh(std::max(from, 1), ResLines);
    RebuildMarkers();
}

void TSingleDataForm::RebuildMarkers()
{
    // Filled in chart order, so y receives the depth. One entry per row keeps marker and row
    // numbers equal, which SelectionChanged and DelTableRow count on.
    std::vector<double> x, y, z;
    int ix = -1, iy = -1, iz = -1;
    const int rows = static_cast<int>(std::min(ResultHeader.size(), ResultArray.size()));
    for (int i = 1; i < rows; ++i) {
        if (ResultHeader[i].ID == 2) ix = i;
        if (ResultHeader[i].ID == 3) iy = i;
        if (ResultHeader[i].ID == 4) iz = i;
    }
    if (ix >= 0 && iy >= 0 && iz >= 0) {
        const auto at = [&](int i, int k) {
            return k < static_cast<int>(ResultArray[i].size()) ? ResultArray[i][k] : 0.0;
        };
        for (int k = 0; k < ResLines; ++k) {
            x.push_back(at(ix, k));
            y.push_back(at(iz, k));
            z.push_back(at(iy, k));
        }
    }
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        // Without the coordinate columns the vectors are empty and the markers disappear.
        pos->clear();
        pos->x = std::move(x);
        pos->y = std::move(y);
        pos->z = std::move(z);
        pos->active = true;
    });
}

void TSingleDataForm::GetAllResults(double r, double z, double phi)
{
    // The row's contact and depths are the model's: announced as what a calculation writes back.
    Results::PointRow row;
    EditModel(Change::SolverResult, [&] { row = Results::ComputePointRow(CurrentModel(), r, z, phi); });
    // Writes into the last row, so the caller has to enlarge ResLines and the columns beforehand.
    Results::StorePointRow(row, ResultHeader, ResultArray, ResLines - 1);
}

bool TSingleDataForm::AddResultRow(double r, double z, double phi)
{
    // Pending changes and SetGrid can both drop the rows, so they run before the new row is
    // counted.
    ApplyModelChanges();
    SetGrid();
    if (AppNo == 0 && TableKoordinateType != KoordinateType) {
        ShowCoordinateTypeMessage();
        return false;
    }
    ++ResLines;
    ResultArray.resize(static_cast<std::size_t>(MaxResultNo));
    // The columns get their new entry as zero, so a definition that the calculation leaves unset
    // reads as 0.
    for (auto& column : ResultArray) column.resize(static_cast<std::size_t>(ResLines), 0.0);
    GetAllResults(r, z, phi);
    SetResultCells(ResLines);
    saveButton_->setEnabled(ResLines > 0);
    return true;
}

void TSingleDataForm::CalculationButtonClick() { AddResultRow(rc, zc, fc); }

void TSingleDataForm::FollowApplication()
{
    // Rows calculated for another application belong to other definitions and cannot be kept.
    if (TableApp != AppNo) ClearTable();
    panel1_->setVisible(AppNo != 1);
}

void TSingleDataForm::FollowCoordinateType()
{
    ChangeCoordinateSystem();
    // Rebuilding the grid here also records the new coordinate type, so the mismatch that led to
    // this call is gone afterwards.
    ClearTable();
}

void TSingleDataForm::ClearTable()
{
    ResLines = 0;
    ResultArray.assign(static_cast<std::size_t>(std::max(MaxResultNo, 0)), {});
    table_->SetRows(1);
    table_->block = QRect();
    Row1 = Row2 = Col1 = Col2 = 0;
    FirstCellDefined = false;
    // Forces SetGrid past its early return, so that the definitions are loaded again even for the
    // same application.
    GridDefined = false;
    SetGrid();
    saveButton_->setEnabled(false);
    upButton_->setEnabled(false);
    downButton_->setEnabled(false);
    chart_->update([](Results::ChartModel& m) {
        // This empties the whole chart, region included, so DefineRange has to follow.
        for (auto& s : m.series) s.clear();
    });
    DefineRange();
}

// ---- Selection and editing ----

void TSingleDataForm::PaintSelection()
{
    const QRect old = table_->block;
    table_->block = QRect();
    // A single cell is left to the view's own highlight. A larger block is clipped to data cells:
    // columns 0 to 3 and rows 2 to 9 with 5 result rows paint columns 1 to 3 and rows 2 to 5.
    if (Row2 > Row1 || Col2 > Col1)
        table_->block = QRect(QPoint(std::max(Col1, 1), std::max(Row1, 1)), QPoint(Col2, std::min(Row2, ResLines)));
    // The old block is redrawn as well, or its colour would remain; its end is clipped because
    // rows may have been removed since.
    for (const QRect& r : {old, table_->block})
        if (r.isValid()) table_->Refresh(r.top(), std::min(r.bottom(), table_->rowCount() - 1));
}

// Sets the move buttons for the selected rows and puts the ring on the marker of activeRow. A row
// without a marker, such as 0, hides the ring.
void TSingleDataForm::SelectionChanged(int activeRow)
{
    // Moving up needs a row above; Row1 can also lie past the last row after a deletion.
    upButton_->setEnabled(Row1 > 1 && Row1 <= ResLines);
    downButton_->setEnabled(Row2 < ResLines);
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* act = m.find(QStringLiteral("ActPosSeries"));
        const Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        act->clear();
        act->active = false;
        if (activeRow >= 1 && activeRow <= static_cast<int>(pos->x.size())) {
            const std::size_t i = static_cast<std::size_t>(activeRow - 1);
            act->x.push_back(pos->x[i]);
            act->y.push_back(pos->y[i]);
            act->z.push_back(pos->z[i]);
            act->active = true;
        }
    });
}

void TSingleDataForm::NextGrid1CellClick(int col, int row)
{
    // Without range mode a click counts as a first click and starts a new selection.
    if (!rangeBox_->isChecked()) FirstCellDefined = false;
    if (FirstCellDefined) {
        Col2 = col;
        Row2 = row;
        // The second click may lie above or left of the first: (column 5, row 4) and then (column
        // 2, row 7) give columns 2 to 5 and rows 4 to 7.
        if (Col1 > Col2) std::swap(Col1, Col2);
        if (Row1 > Row2) std::swap(Row1, Row2);
    } else {
        Col1 = Col2 = col;
        Row1 = Row2 = row;
    }
    PaintSelection();
    // Clicks alternate between start and end of a range, so a third click begins a new one.
    FirstCellDefined = !FirstCellDefined;
    // The ring follows the cell clicked last, which need not be Row1 after the swap.
    SelectionChanged(row);
}

void TSingleDataForm::SelectCells(int col1, int row1, int col2, int row2)
{
    const bool range = col1 != col2 || row1 != row2;
    // The box has to be set before the clicks are replayed, or the second would start a new
    // selection. setChecked does not emit clicked, so RangeCheckBoxClick does not run.
    rangeBox_->setChecked(range);
    FirstCellDefined = false;
    NextGrid1CellClick(col1, row1);
    if (range) NextGrid1CellClick(col2, row2);
}

void TSingleDataForm::RangeCheckBoxClick()
{
    const bool on = rangeBox_->isChecked();
    hint1_->setVisible(on);
    hint2_->setVisible(on);
    hint3_->setVisible(on);
    if (!on) {
        FirstCellDefined = false;
        // Leaving range mode shrinks the selection to its upper left cell.
        Row2 = Row1;
        Col2 = Col1;
        PaintSelection();
    }
}

void TSingleDataForm::DelTableRow()
{
    if (ResLines == 0 || Row1 < 1 || Row1 > ResLines) return;
    // The count ends at the last result row: Row1 = 3, Row2 = 9 and 5 rows give 5 - 3 + 1 = 3.
    const int count = Row2 > Row1 ? std::min(Row2, ResLines) - Row1 + 1 : 1;
    // The values go before the grid rows, because the view formats its cells from ResultArray as
    // soon as it redraws.
    Results::DeleteResultRows(ResultArray, Row1 - 1, count);
    ResLines -= count;
    table_->block = QRect();
    table_->RemoveRows(Row1, count);
    table_->SetRows(ResLines + 1);
    // The selection stays at the same row number, where the following row has moved up. After
    // deleting the end of the table it lies one past the last row.
    Row2 = Row1;
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        const auto first = static_cast<std::ptrdiff_t>(Row1 - 1);
        // The range is clipped because there may be fewer markers than rows; with fewer than Row1
        // markers nothing is erased.
        const auto last = std::min<std::ptrdiff_t>(first + count, static_cast<std::ptrdiff_t>(pos->x.size()));
        if (first < last) {
            pos->x.erase(pos->x.begin() + first, pos->x.begin() + last);
            pos->y.erase(pos->y.begin() + first, pos->y.begin() + last);
            pos->z.erase(pos->z.begin() + first, pos->z.begin() + last);
        }
    });
    saveButton_->setEnabled(ResLines > 0);
    SelectionChanged(0);
}

void TSingleDataForm::DelTableCol()
{
    // Refused for the row-number column and when a single data column is left.
    if (table_->columnCount() < 3 || Col1 < 1 || Col1 >= table_->columnCount()) return;
    const int count = Col2 > Col1 ? Col2 - Col1 + 1 : 1;
    table_->block = QRect();
    // The definitions and their values stay in ResultHeader and ResultArray; just the shown column
    // goes.
    table_->RemoveColumns(Col1, count);
    MaxColumns = table_->columnCount();
    Col2 = Col1;
}

void TSingleDataForm::UpBitBtnClick()
{
    if (Row1 < 2) {
        upButton_->setEnabled(false);
        return;
    }
    const int last = std::min(std::max(Row1, Row2), ResLines);
    // Array rows are one less than grid rows: a selection of rows 3 to 4 passes 2 and 3, and the
    // row above it ends up below the block.
    if (!Results::MoveResultRowsUp(ResultArray, Row1 - 1, last - 1)) return;
    // The first changed row is the one above the block, so the refresh starts there.
    ShowRows(Row1 - 1);
    --Row1;
    // The selection moves along with the rows, so pressing the button repeatedly carries the same
    // block upwards.
    Row2 = std::max(Row1, Row2 - 1);
    grid_->setCurrentIndex(table_->index(Row1, std::max(Col1, 0)));
    PaintSelection();
    SelectionChanged(Row1);
    downButton_->setEnabled(true);
}

void TSingleDataForm::DownBitBtnClick()
{
    const int last = std::max(Row1, Row2);
    // A block that touches the last row has nowhere to go, and without a selection Row1 is 0.
    if (last >= ResLines || Row1 < 1) {
        downButton_->setEnabled(false);
        return;
    }
    if (!Results::MoveResultRowsDown(ResultArray, Row1 - 1, last - 1)) return;
    // Here Row1 itself is the first changed row, as it receives the row from below the block.
    ShowRows(Row1);
    ++Row1;
    Row2 = last + 1;
    grid_->setCurrentIndex(table_->index(Row1, std::max(Col1, 0)));
    PaintSelection();
    SelectionChanged(Row1);
    upButton_->setEnabled(true);
}

QString TSingleDataForm::SelectionText() const
{
    // Reads through the model, so the copy has the same formatting and decimal separator as the
    // grid.
    const auto text = [&](int r, int c) { return table_->index(r, c).data().toString(); };
    QString out;
    if (Row1 >= Row2 && Col1 >= Col2) return text(Row1, Col1) + QStringLiteral("\r\n");
    for (int r = Row1; r <= Row2; ++r) {
        QStringList cells;
        // Cells are joined by tabs with none after the last, unlike the text matrix file.
        for (int c = Col1; c <= Col2; ++c) cells << text(r, c);
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void TSingleDataForm::CopytoClipboard1Click() { QGuiApplication::clipboard()->setText(SelectionText()); }

Results::ShownTable TSingleDataForm::ShownTable() const
{
    Results::ShownTable t;
    const int columns = table_->columnCount();
    // -1 marks columns without a definition, such as the row numbers; they get empty titles.
    std::vector<int> defs(std::size_t(columns), -1);
    for (int c = 1; c < columns; ++c) defs[std::size_t(c)] = table_->DefinitionOf(ColumnId(c));
    for (int c = 0; c < columns; ++c) {
        const int d = defs[std::size_t(c)];
        // Titles come from ResultHeader itself and not from the translated ones on screen, so the
        // program language does not change them in the file.
        t.symbols << (d >= 0 ? WideCharsToString(ResultHeader[std::size_t(d)].symbol) : QString());
        t.units << (d >= 0 ? WideCharsToString(ResultHeader[std::size_t(d)].sUnit) : QString());
    }
    t.rows.reserve(std::size_t(std::max(ResLines, 0)));
    for (int r = 1; r <= ResLines && r < table_->rowCount(); ++r) {
        QStringList row;
        row.reserve(columns);
        row << QString::number(r);
        for (int c = 1; c < columns; ++c)
            row << (defs[std::size_t(c)] >= 0 ? CellText(defs[std::size_t(c)], r - 1) : QString());
        t.rows.push_back(std::move(row));
    }
    return t;
}

// ---- Files ----

bool TSingleDataForm::OpenResults(const QString& fileName)
{
    // The file is read into local variables, so a failed read, a wrong coordinate type or a
    // declined question leaves the present table untouched.
    std::int32_t typeNo = 0, n = 0, lines = 0;
    std::uint8_t language = 0;
    TResultHeaderArray headers;
    TResultArray values;
    TKoordinateType type = koKart;
    QString name = fileName;
    if (!ConfigFilesUnit::RESFileLesen(typeNo, name, false, language, n, lines, headers, values, type)) return false;
    if (type != TableKoordinateType) {
        ShowCoordinateTypeMessage();
        return false;
    }
    // Asked after the file has proved usable, and just when there are rows to lose.
    if (ResLines > 0 && !ConfigFilesUnit::CurrentFileUi().Ask(RessourceStringUnit::Summary_ResultsLost,
                                                              RessourceStringUnit::General_PleaseConfirm))
        return false;
    MaxResultNo = n;
    ResLines = lines;
    ResultHeader = std::move(headers);
    ResultArray = std::move(values);
    ResultArray.resize(static_cast<std::size_t>(MaxResultNo));
    // Brings the columns to the same length; values missing from the file become zeros.
    for (auto& column : ResultArray) column.resize(static_cast<std::size_t>(ResLines), 0.0);
    // Drops the data rows of the grid, so ShowRows has to follow to add the loaded ones.
    BuildGrid(ResultHeader);
    TableKoordinateType = KoordinateType;
    TableApp = AppNo;
    ShowRows(1);
    // Together with TableApp this makes SetGrid accept the grid, so the loaded rows are not
    // replaced at the next call.
    GridDefined = true;
    saveButton_->setEnabled(ResLines > 0);
    return true;
}

bool TSingleDataForm::SaveTable(const QString& fileName, int filterIndex)
{
    using ConfigFilesUnit::MessageIcon;
    const auto writeError = [&] {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_ErrorWriting + fileName,
                                                     RessourceStringUnit::General_Error, MessageIcon::Error);
        return false;
    };
    // The index counts from 1 in the order of the filters offered by SaveSpeedButtonClick; other
    // values save nothing.
    switch (filterIndex) {
    case 1: {
        QString name = fileName;
        return ConfigFilesUnit::RESFileSchreiben(TableApp, TableKoordinateType, name, false);
    }
    case 2: return Results::SaveTextMatrix(ShownTable(), fileName) ? true : writeError();
    case 3: {
        // The fallback sheet name follows the language of the operating system and not that of the
        // program.
        const bool german = GetOSLanguageIDStr().toUpper().contains(QLatin1String("DEU"));
        return Results::SaveWorkbook(ShownTable(), fileName, LocalFormat.DecimalSeparator, german) ? true
                                                                                                   : writeError();
    }
    default: return false;
    }
}

void TSingleDataForm::OpenSpeedButtonClick()
{
    ConfigFilesUnit::FileDialogRequest request;
    request.filter = QStringLiteral("Tensoria results file (*.RES)|*.RES");
    request.defaultExtension = QStringLiteral("RES");
    request.initialDirectory = oldDataPath;
    request.fileName = QStringLiteral("Untitled.RES");
    const std::optional<QString> name = ConfigFilesUnit::CurrentFileUi().ChooseFile(request);
    // Covers both a cancelled dialog and an empty name.
    if (!name || name->isEmpty()) return;
    // The folder is remembered before reading, so it is kept even when the file is then refused.
    // The slash is added because absolutePath leaves it out.
    oldDataPath = QFileInfo(*name).absolutePath() + u'/';
    OpenResults(*name);
}

void TSingleDataForm::SaveSpeedButtonClick()
{
    // The type is the filter chosen; a name typed without extension gets that filter's.
    const auto chosen = ConfigFilesUnit::ChooseFileAndFilter(
        true,
        QStringLiteral("Tensoria results file (*.RES)|*.RES|ASCII text matrix (*.TXT)|*.TXT|"
                       "EXCEL file (*.XLSX)|*.XLSX"),
        QStringLiteral("RES"), oldDataPath, QString(), false);
    if (!chosen) return;
    oldDataPath = QFileInfo(chosen->name).absolutePath() + u'/';
    SaveChosen(chosen->name, chosen->filter);
}

bool TSingleDataForm::SaveChosen(const QString& fileName, int filterIndex)
{
    // Declining to overwrite returns false without touching the file, just like a failed save.
    if (QFileInfo::exists(fileName) && !ConfigFilesUnit::AskOverwrite(fileName)) return false;
    return SaveTable(fileName, filterIndex);
}

// ---- Window events ----

void TSingleDataForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Keeps the three resets from being taken for moves by the user; DefineRange then sets up the
    // view once.
    settingBars_ = true;
    xBar_->setValue(0);
    yBar_->setValue(0);
    zBar_->setValue(0);
    settingBars_ = false;
    DefineRange();
    // Builds the grid at the first show and leaves a fitting one with its rows alone later.
    SetGrid();
    panel1_->setVisible(AppNo != 1);
}

void TSingleDataForm::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter move on to the next control and are not passed to the base class.
        focusNextChild();
        return;
    }
    if (grid_->hasFocus() && grid_->currentIndex().isValid()) {
        // The table has moved its current cell on the key press, so the release finds the new row.
        // The selected columns stay as they were.
        Row1 = Row2 = grid_->currentIndex().row();
        SelectionChanged(Row1);
    }
    QWidget::keyReleaseEvent(event);
}

void TSingleDataForm::closeEvent(QCloseEvent* event) { QWidget::closeEvent(event); }
