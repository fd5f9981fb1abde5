#pragma once

// The intrinsic-stress page: the top and bottom values of one stress component per material in a
// grid, the depth down to which the substrate carries stress, and the depth profile in a chart whose
// points can be dragged sideways. Writes straight into the current model (rules in IntStressLayers).

#include "ChartWindowFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TRealEdit;

class TIntStressForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "IntStress")
public:
    explicit TIntStressForm(QWidget* parent = nullptr);
    ~TIntStressForm() override;

    QComboBox* StressComboBox;
    QTableWidget* StressNextGrid;
    TRealEdit* MaxStressDepthRealEdit;
    QLabel *MaxStressDepthLabel, *AvStressesTitle, *AvStressesLabel;
    QPushButton *RemoveStressButton, *TopZeroButton, *BottomZeroButton;
    QCheckBox *ShowProfileCheckBox, *ResultsCheckBox, *PointMarks, *WithTitle;
    QToolButton *LeftSpeedButton, *RightSpeedButton, *UpSpeedButton, *DownSpeedButton;
    QToolButton *PrintGraphButton, *CopyCompareButton, *SaveGraphButton;
    QWidget* DirectionPanel;
    Results::ChartPlotView* Chart1;

    void UpdateUnits();
    /// Fills the grid from the model for the shown component.
    void SetStressGrid();
    /// Recomputes the stress range and the maximum stress depth, draws surface and interface lines.
    void ShowLayers();
    /// Draws the depth profile of the shown component.
    void ShowStresses();
    void CheckAvailableStresses();
    void ShowStressDirection();
    /// Takes the grid's values into the model (what leaving the grid does).
    void StressNextGridExit();
    Results::ChartDocument* chart() const { return chart_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Component() const;
    void StoreDraggedProfile();

    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_ = nullptr;
    bool filling_ = false;
    /// The maximum stress depth of the edit in µm (it shows the display length unit).
    double DepthEdit() const;
    void SetDepthEdit(double depth);
    double depthFactor_ = 1;  ///< display factor the depth edit shows its depth with
    int dragged_ = -1;
};

