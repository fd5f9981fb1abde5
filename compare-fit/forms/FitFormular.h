#pragma once

// The curve-fit window: a curve of the comparison window or a data file, fitted with a spline, its
// mean or a formula over a chosen range, with residuals, summary and extrapolation to X = 0.

#include "ChartModel.h"
#include "FitData.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TRealEdit;
class TCoeffForm;
class TImportForm;
class TShowTerms;

namespace Results {
class ChartPlotView;
}
namespace Tools {
class ChartWindowFrame;
class RadioGroup;
}  // namespace Tools
class TGraphExportFrame;

class TFitForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "FitFormular")
public:
    explicit TFitForm(QWidget* parent = nullptr);
    ~TFitForm() override;

    /// Takes a curve of another window as the data; non-empty titles become the axis titles.
    void AddSeries(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                   const QString& yTitle);
    /// Reads a data file of type art (1 matrix as the import settings say, 2 the instrument's text
    /// export) as TXTButtonClick does after its dialog; false when the reader refused it.
    bool ReadFile(const QString& fileName, int art);
    void TXTButtonClick();
    void FormatButtonClick();
    /// Double click on point p of the shown data: the left or right range end.
    void DataSeriesShowDblClick(int p);
    void CalcButtonClick();
    void ExtrapolateButtonClick();
    void ModifyButtonClick();
    void SpeedButton8Click();
    void FitComboBoxChange();
    void XComboBoxExit();
    /// Derives the shown series and the enabled controls from the flags.
    void SetPresentation();
    /// What each showing sets: formula 1 chosen, its coefficients 0 and 1 over 0..1, no fit drawn,
    /// the fit curve titled "Fit", the presentation and the summary renewed; loaded data stay.
    void ResetFormula();

    FitFormular::FitData& data() { return fit_; }
    Parameter::TImportStructure aImport;  ///< the import settings of the data files
    Results::ChartDocument* chart() const { return chart_; }

    Results::ChartPlotView* Chart1;
    QComboBox *FitComboBox, *XComboBox, *YComboBox, *XModBox, *YModBox;
    QToolButton *SpeedButton8, *TXTButton, *FormatButton;
    QSpinBox *PointFrom, *PointTo, *FitPoints;
    Tools::RadioGroup* DefineRadioGroup;
    QPushButton *CalcButton, *ModifyButton, *ExtrapolateButton;
    TRealEdit *Yextrap, *XFactor, *YFactor;
    QPlainTextEdit* Memo1;
    QCheckBox *ShowData, *ShowDataMarks, *ShowFit, *ShowFitMarks, *ResidualsBox, *ShowResidualsMarks, *ShowRangeOnly,
        *NullStartBox;
    QLineEdit* Edit1;
    TGraphExportFrame* GraphExportFrame1;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowStatus(const Tensoria::Status& status);
    void ReadControls();
    void RefreshChart();
    void NewRange();
    /// Both factors back to 1, the value a refused factor returns to.
    void ResetFactors();

    FitFormular::FitData fit_;
    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
    bool updating_ = false;
    bool exporting_ = false;  ///< an export runs: the range markers are hidden
    int oldFilterIndex_ = 1;
    double factors_[2] = {1, 1};  ///< the factors last taken for X and Y
    // The dialogs this window opens, made on first use and owned by it.
    QPointer<TCoeffForm> coeffForm_;
    QPointer<TShowTerms> showTerms_;
    QPointer<TImportForm> importForm_;
};

