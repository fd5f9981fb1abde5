#pragma once

// The cantilever page: the first seven resonance frequencies of the coated strip as a list and as a
// line of the results table, and three chosen resonances while the coatings grow.

#include "ChartWindowFrame.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace Tools {
class RadioGroup;
}

class TCantileverForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "Cantilever")
public:
    explicit TCantileverForm(QWidget* parent = nullptr);
    ~TCantileverForm() override;

    void CalcLoesungButtonClick();
    void AddSpeedButtonClick();
    void ShowThicknessResponseClick();
    void SetFooter();
    /// The thickness dependence is offered only with coatings (also called when their number changes).
    void UpdateLayers();
    Results::ChartDocument* chart() const { return chart_; }

    QPushButton *CalcLoesungButton, *ShowThicknessResponse;
    QPlainTextEdit* Memo1;
    QToolButton *AddSpeedButton, *SaveGraphButton, *PrintGraphButton, *CopyCompareButton, *SpeedButton1;
    Tools::RadioGroup* DirectionRadioGroup;
    QSpinBox *F1SpinEdit, *F2SpinEdit, *F3SpinEdit;
    QCheckBox *F1CheckBox, *F2CheckBox, *F3CheckBox, *PointMarks, *WithTitle, *WithFoot;
    QLabel* Image1;
    Results::ChartPlotView* Chart1;

private:
    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
};

