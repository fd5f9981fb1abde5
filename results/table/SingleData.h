#pragma once

// The single-point table window: one row of every quantity per chosen point, the position view
// where the point is chosen, editing of rows and columns, and the table's files.

#include "ChartModel.h"
#include "Parameter.h"
#include "SingleDataFiles.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTableView;
class TRealEdit;

namespace Results {
class PositionChartView;
class SingleDataTableModel;
}  // namespace Results

class TSingleDataForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "SingleData")
public:
    explicit TSingleDataForm(QWidget* parent = nullptr);
    ~TSingleDataForm() override;

    std::uint8_t TableApp = 0;  ///< application the grid was built for

    /// Builds the grid for the current application and coordinate type unless it is built for
    /// the current application already.
    void SetGrid();
    /// After a choice of geometry: a table built for another application is emptied and built
    /// anew (its rows belong to the other list); the position view is shown for contact points only.
    void FollowApplication();
    /// After a switch of coordinate type: the position view follows and the table is emptied and
    /// built for the new type (its rows hold the other type's components).
    void FollowCoordinateType();
    /// Adds the row of every quantity at (r, z, phi) (µm, µm, rad); false, with the message and
    /// nothing changed, when the table holds another coordinate type.
    bool AddResultRow(double r, double z, double phi);
    /// Fills row ResLines − 1 of ResultArray with every quantity at (r, z, phi).
    void GetAllResults(double r, double z, double phi);
    /// Shows row k (from 1) of ResultArray and its marker in the position view.
    void SetResultCells(int k);
    void ClearTable();
    void ClearBitBtnClick() { ClearTable(); }
    /// Deletes the selected rows, or the selected columns (never the row-number column).
    void DelTableRow();
    void DelTableCol();

    void DefineRange();
    void CalculationRange();
    /// After a graph request: the calculation range where it is shown, then the table's range.
    void FollowGraph();
    void ChangeCoordinateSystem();
    void SetTrackBarPosition();

    /// Replaces the table by a results file; false (table unchanged) when refused or unreadable.
    bool OpenResults(const QString& fileName);
    /// Writes the table: 1 results file, 2 text matrix, 3 workbook. False after a shown error.
    bool SaveTable(const QString& fileName, int filterIndex);
    /// A name chosen in the save dialog: asks once whether an existing file may be replaced, then saves.
    bool SaveChosen(const QString& fileName, int filterIndex);

    /// Selects cells as the grid's clicks do (columns from 0, rows from 1; a range when given two corners).
    void SelectCells(int col1, int row1, int col2, int row2);
    /// The clipboard text of the selection (lines ended by CR LF, cells by tabs).
    QString SelectionText() const;
    /// The grid as shown: visible columns in their order.
    Results::ShownTable ShownTable() const;
    /// ID held by grid column c (0 for the row-number column, −1 outside).
    int ColumnId(int c) const;
    /// The position view's chart.
    Results::ChartDocument* PositionChart() const { return chart_; }
    /// The current point (µm, rad).
    double xc = 0, yc = 0, zc = 0, rc = 0, fc = 0;

public slots:
    void CalculationButtonClick();
    void UpBitBtnClick();
    void DownBitBtnClick();
    void RangeCheckBoxClick();
    void Deleteline1Click() { DelTableRow(); }
    void DeleteColumns1Click() { DelTableCol(); }
    void CopytoClipboard1Click();
    void OpenSpeedButtonClick();
    void SaveSpeedButtonClick();
    void XposRealEditExit();
    void ShowCalcRangeCheckBoxClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    /// Column titles and cells in the definitions' current units.
    void ShowUnits();
    /// Changes of the model that wait for the table to be shown are applied before rows are added.
    void ApplyModelChanges();
    void BuildGrid(const Parameter::TResultHeaderArray& headers);
    void NextGrid1CellClick(int col, int row);
    void SelectionChanged(int activeRow);
    void PaintSelection();
    void ShowRows(int from);
    void RebuildMarkers();
    void SetMarker(int k);
    void TrackBarChange(int bar, int position);
    void SetPointMarker();
    void SetBarRanges();
    double EditFactor(int edit) const;
    QString CellText(int def, int row) const;

    Results::ChartDocument* chart_ = nullptr;
    Results::PositionChartView* chartView_ = nullptr;
    QTableView* grid_ = nullptr;
    Results::SingleDataTableModel* table_ = nullptr;
    QMenu* popup_ = nullptr;
    QWidget* panel1_ = nullptr;
    TRealEdit *xEdit_ = nullptr, *yEdit_ = nullptr, *zEdit_ = nullptr;
    QSlider *xBar_ = nullptr, *yBar_ = nullptr, *zBar_ = nullptr;
    QLabel *positionLabel_ = nullptr, *label2_ = nullptr;
    QLabel *xMax_ = nullptr, *xMin_ = nullptr, *yMax_ = nullptr, *yMin_ = nullptr, *zMax_ = nullptr, *zMin_ = nullptr;
    QLabel *hint1_ = nullptr, *hint2_ = nullptr, *hint3_ = nullptr;
    QCheckBox *showCalcRange_ = nullptr, *rangeBox_ = nullptr;
    QPushButton *calcButton_ = nullptr, *openButton_ = nullptr, *saveButton_ = nullptr, *clearButton_ = nullptr;
    QPushButton *upButton_ = nullptr, *downButton_ = nullptr;

    int MaxColumns = 1;
    bool GridDefined = false;
    int Row1 = 0, Row2 = 0, Col1 = 0, Col2 = 0;
    bool FirstCellDefined = false;
    bool settingBars_ = false;
    Parameter::TKoordinateType TableKoordinateType = Parameter::koKart;
};

namespace SingleData {
/// The table, created when missing and shown on its page of the main window (a window of its own
/// without one), with its grid built for the current list: where the other windows add rows.
TSingleDataForm* ShowTable();
}  // namespace SingleData
