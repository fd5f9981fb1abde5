/*
 * Manages a table of results computed at single points, together with a chart that marks their
 * positions. ResultHeader defines the quantities and ResultArray holds the raw values by
 * definition and row; the grid is a formatted view of both. Grid row 0 is hidden and carries the
 * definition IDs, so result k stands in grid row k and at index k - 1 of the arrays and of
 * PosSeries. SetGrid must have prepared definitions and columns before a row is added; then
 * ComputePointRow supplies the values and SetResultCells shows them. Changes of row order or
 * number must keep arrays, grid and markers in step.
 */
#include "SingleData.h"

#include "FileUi.h"
#include "FormTranslation.h"
#include "PointResults.h"
#include "PositionChartView.h"
#include "PositionView.h"
#include "RealEdit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"
#include "ResultsFile.h"
#include "RessourceStringUnit.h"
#include "NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace SingleData {
QPointer<TSingleDataForm> SingleDataForm;
}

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

TSingleDataForm::TSingleDataForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SingleDataForm"));
    // Closing destroys the window, so other code should reach it through the guarded pointer and
    // not keep a plain one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The chart must exist with its model before BuildControls, which hands it to the view.
    chart_ = new Results::ChartDocument(this);
    chart_->setModel(Results::NewPositionChart());
    BuildControls();
    SingleData::SingleDataForm = this;
}

TSingleDataForm::~TSingleDataForm()
{
    // The comparison keeps an old window from clearing the pointer when a newer one has already
    // taken its place.
    if (SingleData::SingleDataForm == this) SingleData::SingleDataForm = nullptr;
}

// Creates the widgets and their connections but leaves the grid without columns; SetGrid adds
// these once the result definitions are known.
void TSingleDataForm::BuildControls()
{
    auto* main = new QVBoxLayout(this);
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(panel1_);
    chartView_ = new Results::PositionChartView(panel1_);
    chartView_->setDocument(chart_);
    connect(chartView_, &Results::PositionChartView::clicked, this,
            [this] { emit chartActivated(windowTitle(), chart_); });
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
        // The three position edits share one handler, so leaving any of them takes the same path.
        connect(e, &TRealEdit::Exited, this, &TSingleDataForm::XposRealEditExit);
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
        b->setValue(0);
        // Connected after range and value are set, so creation triggers nothing. The index 0, 1 or
        // 2 tells TrackBarChange which of x, y and z moved; settingBars_ mutes the handler while
        // code positions the sliders.
        connect(b, &QSlider::valueChanged, this, [this, index](int p) {
            if (!settingBars_) TrackBarChange(index, p);
        });
        return b;
    };
    xBar_ = bar("XTrackBar", Qt::Horizontal, -25, 25, 0);
    yBar_ = bar("YTrackBar", Qt::Vertical, -25, 25, 1);
    zBar_ = bar("ZTrackBar", Qt::Vertical, 0, 50, 2);
    xMin_ = label("XminLabel");
    xMax_ = label("XmaxLabel");
    yMin_ = label("YminLabel");
    yMax_ = label("YmaxLabel");
    zMin_ = label("ZminLabel");
    zMax_ = label("ZmaxLabel");
    controls->addWidget(xMin_, 3, 0);
    controls->addWidget(xBar_, 3, 1);
    controls->addWidget(xMax_, 3, 2);
    // A vertical QSlider has its largest position at the top. The y labels follow that with the
    // maximum above, while the z labels are placed the other way round.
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
    saveButton_ = button("SaveSpeedButton", QStringLiteral("Save"));
    saveButton_->setToolTip(QStringLiteral("Save table in different formats"));
    saveButton_->setEnabled(false);
    clearButton_ = button("ClearBitBtn", QStringLiteral("Clear"));
    upButton_ = button("UpBitBtn", QStringLiteral("Up"));
    downButton_ = button("DownBitBtn", QStringLiteral("Down"));
    // Moving needs a selected row, so both buttons wait for SelectionChanged to enable them.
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

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("NextGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setMinimumHeight(40);
    // With this policy the grid emits customContextMenuRequested instead of handling the menu
    // itself.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (QApplication::mouseButtons() & ~Qt::LeftButton) return;
        // The signal delivers row before column, while the handler takes the column first.
        NextGrid1CellClick(col, row);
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
    connect(grid_, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(grid_->viewport()->mapToGlobal(p)); });
    main->addWidget(grid_, 1);
    setWindowTitle(QStringLiteral("Single point results"));
}

// ---- Grid ----

void TSingleDataForm::SetGrid()
{
    // Prepares the table once. Later calls return here until ClearTable resets GridDefined, so a
    // change of application or coordinate type does not disturb a table in use.
    if (GridDefined) return;
    TableApp = AppNo;
    // The bounds check covers an application without an entry; it then gets an empty name and the
    // default definitions.
    QString file = static_cast<std::size_t>(AppNo) < AppResultsFile.size() ? WideCharsToString(AppResultsFile[AppNo]) : QString();
    bool read = false;
    if (!file.isEmpty() && file != QLatin1String("Default")) {
        QString name = DatabasePath + file;
        read = ConfigFilesUnit::RSTFileLesen(AppNo, name, false);
    }
    // Reached for an empty name, for "Default" and for a file that could not be read, so the table
    // has definitions in all three cases.
    if (!read) ConfigFilesUnit::SetDefaultResultValues(AppNo);
    // Sized after the definitions are in place, with one column per result number; a negative line
    // count is taken as none.
    ResultArray.assign(static_cast<std::size_t>(MaxResultNo), std::vector<double>(std::max(ResLines, 0)));
    BuildGrid(ResultHeader);
    // Remembers the coordinate type of the rows, against which later additions and files are
    // compared.
    TableKoordinateType = KoordinateType;
    GridDefined = true;
}

// Lays out the number column and one column for each shown definition: five definitions with three
// shown give four columns. The result rows are dropped, so a caller that has results must call
// ShowRows afterwards.
void TSingleDataForm::BuildGrid(const TResultHeaderArray& headers)
{
    const int shown = static_cast<int>(std::count_if(headers.begin(), headers.end(), [](const auto& h) { return h.show; }));
    MaxColumns = 1 + shown;
    grid_->clear();
    grid_->setRowCount(1);
    grid_->setColumnCount(MaxColumns);
    grid_->setRowHidden(0, true);
    QStringList titles{QStringLiteral("No.\n")};
    grid_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
    grid_->setColumnWidth(0, 40);
    int k = 1;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const TResultHeader& h = headers[i];
        if (!h.show) continue;
        titles << WideCharsToString(h.symbol) + u'\n' + WideCharsToString(h.sUnit);
        // The ID ties the column to its definition. Columns can be deleted, so a column's position
        // alone does not tell what it shows.
        grid_->setItem(0, k, new QTableWidgetItem(QString::number(h.ID)));
        // The second definition widens the first data column (the type column of the built-in list).
        if (i == 1) grid_->setColumnWidth(1, 150);
        else grid_->setColumnWidth(k, 60);
        ++k;
    }
    grid_->setHorizontalHeaderLabels(titles);
    // The old selection would point at cells that no longer exist.
    Row1 = Row2 = Col1 = Col2 = 0;
    FirstCellDefined = false;
}

// Returns -1 for a column outside the grid or without an item. The number column holds "0", so
// callers that look for results start at column 1.
int TSingleDataForm::ColumnId(int c) const
{
    if (c < 0 || c >= grid_->columnCount()) return -1;
    const QTableWidgetItem* item = grid_->item(0, c);
    return item ? item->text().toInt() : -1;
}

// def must be a valid index into both ResultHeader and ResultArray; a row beyond the stored values
// reads as 0.
QString TSingleDataForm::CellText(int def, int row) const
{
    const TResultHeader& h = ResultHeader[def];
    const double raw = row < static_cast<int>(ResultArray[def].size()) ? ResultArray[def][row] : 0.0;
    if (h.ID == 1 && AppNo == 0) {
        // This value is an index into a list of names stored as a double, so it is rounded to a
        // whole number. An index outside the list gives an empty cell.
        const long idx = std::lround(raw);
        return idx >= 0 && idx < static_cast<long>(SGeoShort.size()) ? SGeoShort[idx] : QString();
    }
    const double v = raw * h.ufak;
    const QChar sep = LocalFormat.DecimalSeparator;
    // Very large values would make long fixed texts, and NaN or infinity have no fixed form, so
    // these take the general format. Others are scaled first: raw 0.5 with factor 1000 and 2
    // digits shows 500.00.
    if (!std::isfinite(v) || std::fabs(v) >= 1e8) return NumberFormat::FormatGeneral(v, 8, 0, sep);
    return NumberFormat::FormatFixed(v, std::clamp(h.Digits, 0, 18), sep);
}

// Writes grid row k from index k - 1 of the result arrays and sets the row's marker in the chart.
// Existing items are reused, so the method serves both for new rows and for refreshing old ones.
void TSingleDataForm::SetResultCells(int k)
{
    // In application 0, rows of two coordinate types must not be mixed in one table, so nothing is
    // written after a change of type.
    if (AppNo == 0 && TableKoordinateType != KoordinateType) {
        ShowCoordinateTypeMessage();
        return;
    }
    if (k < 1) return;
    // One row more than ResLines, because the hidden ID row takes index 0.
    if (grid_->rowCount() < ResLines + 1) grid_->setRowCount(ResLines + 1);
    if (k >= grid_->rowCount()) return;
    auto* number = grid_->item(k, 0);
    if (!number) grid_->setItem(k, 0, number = new QTableWidgetItem);
    number->setText(QString::number(k));
    number->setBackground(palette().button());
    number->setTextAlignment(Qt::AlignCenter);
    // Column of each ID from the hidden row.
    std::vector<int> columnOf(Results::kMaxPointId + 1, -1);
    // Pairs of definition ID and column as the grid stands now. A definition whose column was
    // deleted finds no pair and is skipped below.
    std::vector<std::pair<int, int>> byId;
    for (int c = 1; c < grid_->columnCount(); ++c) byId.emplace_back(ColumnId(c), c);
    const int rows = static_cast<int>(ResultHeader.size());
    for (int i = 0; i < rows && i < static_cast<int>(ResultArray.size()); ++i) {
        const TResultHeader& h = ResultHeader[i];
        if (!h.show) continue;
        const auto it = std::find_if(byId.begin(), byId.end(), [&](const auto& p) { return p.first == h.ID; });
        if (it == byId.end()) continue;
        auto* cell = grid_->item(k, it->second);
        if (!cell) {
            grid_->setItem(k, it->second, cell = new QTableWidgetItem);
            cell->setTextAlignment(Qt::AlignCenter);
        }
        cell->setText(CellText(i, k - 1));
        cell->setForeground(DefinitionColor(h.color));
        if (h.bold) {
            QFont f = grid_->font();
            f.setBold(true);
            cell->setFont(f);
        }
    }
    // Marker of the row.
    int ix = -1, iy = -1, iz = -1;
    // Looks in the definitions and not in the grid, so a marker survives the deletion of its
    // coordinate columns. The search starts at index 1, and if ID 2, 3 or 4 is not found the row
    // gets no marker.
    for (int i = 1; i < rows; ++i) {
        if (ResultHeader[i].ID == 2) ix = i;
        if (ResultHeader[i].ID == 3) iy = i;
        if (ResultHeader[i].ID == 4) iz = i;
    }
    if (ix < 0 || iy < 0 || iz < 0) return;
    const auto at = [&](int i) { return k - 1 < static_cast<int>(ResultArray[i].size()) ? ResultArray[i][k - 1] : 0.0; };
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        const std::size_t n = static_cast<std::size_t>(k);
        // The series grows to k points but does not shrink here; after a removal or a new load the
        // caller has to clear or cut it. PosSeries itself must exist in the model.
        if (pos->x.size() < n) {
            pos->x.resize(n);
            pos->y.resize(n);
            pos->z.resize(n);
        }
        pos->x[n - 1] = at(ix);
        // The chart's y takes the value with ID 4 and its z the one with ID 3, so the two are
        // exchanged against the table order.
        pos->y[n - 1] = at(iz);
        pos->z[n - 1] = at(iy);
        pos->active = true;
    });
}

void TSingleDataForm::ShowRows(int from)
{
    // Updates are held back so that the grid is painted once after the loop and not for single
    // cells.
    grid_->setUpdatesEnabled(false);
    // Row 0 holds the IDs and must not be overwritten, so a smaller start is raised to 1.
    for (int k = std::max(from, 1); k <= ResLines; ++k) SetResultCells(k);
    grid_->setUpdatesEnabled(true);
}

void TSingleDataForm::RebuildMarkers()
{
    // Cleared first because SetResultCells cannot remove surplus points; ShowRows then rebuilds
    // them from the arrays.
    chart_->update([](Results::ChartModel& m) { m.find(QStringLiteral("PosSeries"))->clear(); });
    ShowRows(1);
}

// Stores into the last row, index ResLines - 1, so ResLines and the arrays must have been enlarged
// before the call.
void TSingleDataForm::GetAllResults(double r, double z, double phi)
{
    const Results::PointRow row = Results::ComputePointRow(CurrentModel(), r, z, phi);
    Results::StorePointRow(row, ResultHeader, ResultArray, ResLines - 1);
}

// Appends one point, or returns false with the table unchanged when the coordinate type no longer
// fits. The order matters: with 3 rows present, ResLines becomes 4, the columns grow, the values
// go to index 3 and grid row 4 shows them.
bool TSingleDataForm::AddResultRow(double r, double z, double phi)
{
    SetGrid();
    if (AppNo == 0 && TableKoordinateType != KoordinateType) {
        ShowCoordinateTypeMessage();
        return false;
    }
    ++ResLines;
    ResultArray.resize(static_cast<std::size_t>(MaxResultNo));
    // resize keeps the existing values and sets the new row to 0, which remains for a result that
    // the calculation does not store.
    for (auto& column : ResultArray) column.resize(static_cast<std::size_t>(ResLines), 0.0);
    GetAllResults(r, z, phi);
    SetResultCells(ResLines);
    saveButton_->setEnabled(ResLines > 0);
    return true;
}

void TSingleDataForm::CalculationButtonClick() { AddResultRow(rc, zc, fc); }

// Empties the table and prepares it anew. Because GridDefined is reset, SetGrid reads the
// definitions again and takes over the present application and coordinate type; this is how rows
// of another type become possible.
void TSingleDataForm::ClearTable()
{
    ResLines = 0;
    ResultArray.assign(static_cast<std::size_t>(std::max(MaxResultNo, 0)), {});
    grid_->setRowCount(1);
    Row1 = Row2 = Col1 = Col2 = 0;
    FirstCellDefined = false;
    GridDefined = false;
    SetGrid();
    saveButton_->setEnabled(false);
    upButton_->setEnabled(false);
    downButton_->setEnabled(false);
    // Clears every series of the chart, including the marker of the active row.
    chart_->update([](Results::ChartModel& m) {
        for (auto& s : m.series) s.clear();
    });
    DefineRange();
}

// ---- Selection and editing ----

void TSingleDataForm::PaintSelection()
{
    // A single cell does not count as a range, so this call also removes the colour of an earlier
    // range. The number column and the hidden row are left out.
    const bool range = Row2 > Row1 || Col2 > Col1;
    for (int r = 1; r <= ResLines && r < grid_->rowCount(); ++r)
        for (int c = 1; c < grid_->columnCount(); ++c) {
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) continue;
            const bool inside = range && r >= Row1 && r <= Row2 && c >= Col1 && c <= Col2;
            item->setBackground(inside ? QBrush(kMoneyGreen) : palette().base());
        }
}

// Brings the buttons and the active marker in line with Row1 and Row2, which must be set
// beforehand. Passing 0 as activeRow removes the marker.
void TSingleDataForm::SelectionChanged(int activeRow)
{
    // Up needs a row above the selection, Down one below its end.
    upButton_->setEnabled(Row1 > 1 && Row1 <= ResLines);
    downButton_->setEnabled(Row2 < ResLines);
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* act = m.find(QStringLiteral("ActPosSeries"));
        const Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        act->clear();
        act->active = false;
        // Rows may lack a marker, so the row is checked against the length of the series and not
        // against ResLines.
        if (activeRow >= 1 && activeRow <= static_cast<int>(pos->x.size())) {
            const std::size_t i = static_cast<std::size_t>(activeRow - 1);
            act->x.push_back(pos->x[i]);
            act->y.push_back(pos->y[i]);
            act->z.push_back(pos->z[i]);
            act->active = true;
        }
    });
}

// In range mode clicks alternate between the two corners, with FirstCellDefined telling which is
// due. Clicks on column 3, row 5 and then column 1, row 2 give columns 1 to 3 and rows 2 to 5.
void TSingleDataForm::NextGrid1CellClick(int col, int row)
{
    // Without range mode each click counts as a first one and selects a single cell.
    if (!rangeBox_->isChecked()) FirstCellDefined = false;
    if (FirstCellDefined) {
        Col2 = col;
        Row2 = row;
        if (Col1 > Col2) std::swap(Col1, Col2);
        if (Row1 > Row2) std::swap(Row1, Row2);
    } else {
        Col1 = Col2 = col;
        Row1 = Row2 = row;
    }
    PaintSelection();
    FirstCellDefined = !FirstCellDefined;
    // The marker follows the row just clicked, which after a range need not be Row1.
    SelectionChanged(row);
}

// Selects by replaying one or two clicks, so colours, buttons and marker follow the same path as
// with the mouse. setChecked does not emit clicked, so the hint labels stay as they are.
void TSingleDataForm::SelectCells(int col1, int row1, int col2, int row2)
{
    const bool range = col1 != col2 || row1 != row2;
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
        // Leaving range mode reduces the selection to its upper left cell and forgets a first
        // click that is still waiting for its second.
        FirstCellDefined = false;
        Row2 = Row1;
        Col2 = Col1;
        PaintSelection();
    }
}

void TSingleDataForm::DelTableRow()
{
    if (ResLines == 0 || Row1 < 1 || Row1 > ResLines) return;
    // The end is cut to the last result. With rows 2 to 4 of 5 selected the count is 3, and 2 rows
    // remain.
    const int count = Row2 > Row1 ? std::min(Row2, ResLines) - Row1 + 1 : 1;
    Results::DeleteResultRows(ResultArray, Row1 - 1, count);
    ResLines -= count;
    grid_->setUpdatesEnabled(false);
    // The following rows move up after a removal, so the same index is removed count times.
    for (int i = 0; i < count && Row1 < grid_->rowCount(); ++i) grid_->removeRow(Row1);
    grid_->setRowCount(ResLines + 1);
    // The cells keep their texts when rows move up, so the numbers must be written again from Row1
    // on.
    for (int k = Row1; k <= ResLines; ++k)
        if (QTableWidgetItem* item = grid_->item(k, 0)) item->setText(QString::number(k));
    grid_->setUpdatesEnabled(true);
    Row2 = Row1;
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* pos = m.find(QStringLiteral("PosSeries"));
        const auto first = static_cast<std::ptrdiff_t>(Row1 - 1);
        // The series can be shorter than the table, so the end is limited to its size before
        // erasing.
        const auto last = std::min<std::ptrdiff_t>(first + count, static_cast<std::ptrdiff_t>(pos->x.size()));
        if (first < last) {
            pos->x.erase(pos->x.begin() + first, pos->x.begin() + last);
            pos->y.erase(pos->y.begin() + first, pos->y.begin() + last);
            pos->z.erase(pos->z.begin() + first, pos->z.begin() + last);
        }
    });
    saveButton_->setEnabled(ResLines > 0);
    PaintSelection();
    SelectionChanged(0);
}

// Removes columns from the view alone; definitions and values stay, and later rows skip the
// deleted columns. The number column is protected, and nothing happens when a single result column
// is left.
void TSingleDataForm::DelTableCol()
{
    if (grid_->columnCount() < 3 || Col1 < 1 || Col1 >= grid_->columnCount()) return;
    const int count = Col2 > Col1 ? Col2 - Col1 + 1 : 1;
    for (int i = 0; i < count && Col1 < grid_->columnCount() && grid_->columnCount() > 1; ++i) grid_->removeColumn(Col1);
    MaxColumns = grid_->columnCount();
    Col2 = Col1;
}

// Moves the selected block one row up in the arrays, then rewrites cells and markers from them.
// The selection travels along: rows 3 to 5 become 2 to 4, and a single row 3 becomes 2.
void TSingleDataForm::UpBitBtnClick()
{
    if (Row1 < 2) {
        upButton_->setEnabled(false);
        return;
    }
    const int last = std::min(std::max(Row1, Row2), ResLines);
    // The array routine counts rows from 0, hence the shift by one; if it refuses, grid and
    // selection stay untouched.
    if (!Results::MoveResultRowsUp(ResultArray, Row1 - 1, last - 1)) return;
    chart_->update([](Results::ChartModel& m) { m.find(QStringLiteral("PosSeries"))->clear(); });
    ShowRows(1);
    --Row1;
    Row2 = std::max(Row1, Row2 - 1);
    // Keeps the keyboard position on the moved row, because keyReleaseEvent takes the selection
    // from the current row.
    grid_->setCurrentCell(Row1, std::max(Col1, 0));
    PaintSelection();
    SelectionChanged(Row1);
    downButton_->setEnabled(true);
}

// The counterpart of UpBitBtnClick; with 5 results, rows 2 to 3 become 3 to 4.
void TSingleDataForm::DownBitBtnClick()
{
    const int last = std::max(Row1, Row2);
    // Refuses when the block already ends at the last result or when no result row is selected.
    if (last >= ResLines || Row1 < 1) {
        downButton_->setEnabled(false);
        return;
    }
    if (!Results::MoveResultRowsDown(ResultArray, Row1 - 1, last - 1)) return;
    chart_->update([](Results::ChartModel& m) { m.find(QStringLiteral("PosSeries"))->clear(); });
    ShowRows(1);
    ++Row1;
    Row2 = last + 1;
    grid_->setCurrentCell(Row1, std::max(Col1, 0));
    PaintSelection();
    SelectionChanged(Row1);
    upButton_->setEnabled(true);
}

// Gives the selection as shown, with units and rounding applied: tabs between cells, CR LF after
// each row, and an empty text for a cell without an item.
QString TSingleDataForm::SelectionText() const
{
    const auto text = [&](int r, int c) {
        const QTableWidgetItem* item = grid_->item(r, c);
        return item ? item->text() : QString();
    };
    QString out;
    if (Row1 >= Row2 && Col1 >= Col2) return text(Row1, Col1) + QStringLiteral("\r\n");
    for (int r = Row1; r <= Row2; ++r) {
        QStringList cells;
        for (int c = Col1; c <= Col2; ++c) cells << text(r, c);
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void TSingleDataForm::CopytoClipboard1Click() { QGuiApplication::clipboard()->setText(SelectionText()); }

// Collects the table for the text and workbook exports from the grid, so these contain the shown
// texts and leave out deleted columns.
Results::ShownTable TSingleDataForm::ShownTable() const
{
    Results::ShownTable t;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const int id = ColumnId(c);
        const auto it = std::find_if(ResultHeader.begin(), ResultHeader.end(), [&](const auto& h) { return h.ID == id; });
        // Column 0 is the row number and gets neither symbol nor unit, whatever definition might
        // match its ID.
        const bool named = c > 0 && it != ResultHeader.end();
        t.symbols << (named ? WideCharsToString(it->symbol) : QString());
        t.units << (named ? WideCharsToString(it->sUnit) : QString());
    }
    for (int r = 1; r <= ResLines && r < grid_->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            row << (item ? item->text() : QString());
        }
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
    // The question is asked only when there are rows to lose.
    if (ResLines > 0 &&
        !ConfigFilesUnit::CurrentFileUi().Ask(RessourceStringUnit::Summary_ResultsLost,
                                              RessourceStringUnit::General_PleaseConfirm))
        return false;
    MaxResultNo = n;
    ResLines = lines;
    ResultHeader = std::move(headers);
    ResultArray = std::move(values);
    ResultArray.resize(static_cast<std::size_t>(MaxResultNo));
    // Brings all columns to the same length, adding zeros to short ones, so that a row index below
    // ResLines is valid in every column.
    for (auto& column : ResultArray) column.resize(static_cast<std::size_t>(ResLines), 0.0);
    // The columns with their IDs must stand before ShowRows, which finds its cells through them.
    BuildGrid(ResultHeader);
    TableKoordinateType = KoordinateType;
    TableApp = AppNo;
    chart_->update([](Results::ChartModel& m) { m.find(QStringLiteral("PosSeries"))->clear(); });
    grid_->setRowCount(ResLines + 1);
    ShowRows(1);
    GridDefined = true;
    saveButton_->setEnabled(ResLines > 0);
    return true;
}

bool TSingleDataForm::SaveTable(const QString& fileName, int filterIndex)
{
    using ConfigFilesUnit::MessageIcon;
    // Shows the message and returns false, so a failed export can report and return in one
    // expression.
    const auto writeError = [&] {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_ErrorWriting + fileName,
                                                     RessourceStringUnit::General_Error, MessageIcon::Error);
        return false;
    };
    // The value counts from 1 in the order of the save dialog's filters; anything else returns
    // false without a message.
    switch (filterIndex) {
    case 1: {
        QString name = fileName;
        // Passes the application and coordinate type kept with the table, which can differ from
        // the present settings.
        return ConfigFilesUnit::RESFileSchreiben(TableApp, TableKoordinateType, name, false);
    }
    case 2:
        return Results::SaveTextMatrix(ShownTable(), fileName) ? true : writeError();
    case 3: {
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
    // No name or an empty one means that the choice was cancelled.
    if (!name || name->isEmpty()) return;
    // The folder is remembered before the file is read, so it is kept even if loading fails.
    oldDataPath = QFileInfo(*name).absolutePath() + u'/';
    OpenResults(*name);
}

void TSingleDataForm::SaveSpeedButtonClick()
{
    const QStringList filters{QStringLiteral("Tensoria results file (*.RES)"), QStringLiteral("ASCII text matrix (*.TXT)"),
                              QStringLiteral("EXCEL file (*.XLSX)")};
    QFileDialog dialog(this, QString(), oldDataPath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("RES"));
    // The overwrite question is asked once, below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString name = dialog.selectedFiles().constFirst();
    // An unknown filter gives index -1 and thus 0 here, which the call below raises to 1, the
    // results file.
    const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    oldDataPath = QFileInfo(name).absolutePath() + u'/';
    if (QFileInfo::exists(name) && !ConfigFilesUnit::AskOverwrite(name)) return;
    SaveTable(name, std::max(filterIndex, 1));
}

// ---- Window events ----

void TSingleDataForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RessourceStringUnit::SetLanguageDFM(this, ProgramLanguage);
    // Without the flag, setting the sliders back to 0 would run TrackBarChange as if the user had
    // moved them.
    settingBars_ = true;
    xBar_->setValue(0);
    yBar_->setValue(0);
    zBar_->setValue(0);
    settingBars_ = false;
    DefineRange();
    // Builds the table when the window is first shown; on later showings an existing table stays.
    SetGrid();
    panel1_->setVisible(AppNo != 1);
}

void TSingleDataForm::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // Moving through the grid by keyboard emits no cellClicked, so the selected row and its marker
    // are updated here. The columns of the selection are left as they were.
    if (grid_->hasFocus() && grid_->currentRow() >= 0) {
        Row1 = Row2 = grid_->currentRow();
        SelectionChanged(Row1);
    }
    QWidget::keyReleaseEvent(event);
}

void TSingleDataForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}
