#pragma once

// The curve-fit window's data and calculation without the window: the data matrix, the column
// choice and transforms that build the data series, the fit (spline, mean or a formula of
// FitMath), residuals, the summary lines, the fit curve and the extrapolation to X = 0.

#include "FitMath.h"
#include "Parameter.h"
#include "Status.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace FitFormular {

/// Transform choices of the X and Y lists, in list order.
enum TMod { NoAction = 0, Square, SquareRoot, Reciprocal, Ln, StartAtZero };
/// Fit list: index 0 "Spline", 1 "Mean", 2 + k formula k + 1.
enum TFitChoice { ChoiceSpline = 0, ChoiceMean = 1, ChoiceFormula1 = 2 };

/// Points of one chart series, in the order they were added.
struct TSeries {
    std::vector<double> x, y;
    std::size_t size() const { return x.size(); }
    void clear() { x.clear(), y.clear(); }
    void add(double px, double py) { x.push_back(px), y.push_back(py); }
};

/// Transformed value of v (x0 the reference, factor F); `previous` serves "1 / X" near zero.
double TransformValue(int mod, double v, double factor, double x0, double previous);

class FitData {
public:
    // Controls of the data side (rebuild with BuildSeries after a change).
    int xColumn = 0, yColumn = 1;  ///< list positions (column 1 = 0)
    int xMod = NoAction, yMod = NoAction;
    double xFactor = 1, yFactor = 1;
    bool nullStart = false;  ///< "Start at (0,0)"
    bool showRangeOnly = false;
    // Controls of the calculation.
    int choice = ChoiceFormula1;  ///< FitComboBox index
    int fitPoints = 100;          ///< 10..10000
    int from = 1, to = 2;         ///< fit range, point numbers from 1

    /// A curve of another window: two columns X, Y; factors 1; range all points. Fewer than two
    /// points are refused (FitMath_NotEnoughData) and the previous data stay.
    Tensoria::Status AddSeries(const std::vector<double>& x, const std::vector<double>& y);
    /// A data file's matrix (rows of `cols` numbers): columns kept when they fit, transforms,
    /// factors and check boxes reset before the series are built. Fewer than two rows refused.
    Tensoria::Status LoadMatrix(std::vector<std::vector<double>> rows, int cols);
    /// Reads a data file (art 1 as aImport describes, 2 the instrument's text export) into the
    /// matrix; the reader shows its own messages. On failure dataRead is cleared, the series stay.
    Tensoria::Status ReadDataFile(const QString& fileName, std::uint8_t art, const Parameter::TImportStructure& aImport,
                                  QStringList& titles);
    /// Rebuilds the data series from the matrix with the current choice (nothing without data).
    void BuildSeries();
    /// The calculation; FitMath_NotEnoughData (BadInput) leaves fit, residuals and flags as they were.
    Tensoria::Status BerechneFit();
    /// Draws the fit curve over [x1, x2] (cleared with "Spline").
    void ShowFitCurve(double x1, double x2);
    /// The summary lines; clear gives "No calculation done". `sep` is the user's decimal separator.
    QStringList RefreshMemo(bool clear, QChar sep = u'.');
    /// Calculation, interval extended to 0 and the value at X = 0 of the chosen fit. A formula
    /// with no value at X = 0 (a 1/x term) gives none: FitForm_NoValueAtZero, the curve as the
    /// calculation drew it.
    std::optional<double> Extrapolate();
    /// The value at x of the chosen fit: mean, spline or formula (missing coefficients read as 0).
    double FitValue(double x) const;
    /// PointFromChange / PointToChange: the range end within its bounds, its marker on the point.
    void SetFrom(int value);
    void SetTo(int value);
    /// Double click on position p of the shown data: sets the left or the right end of the range;
    /// FitForm_TooClose (BadInput) when the ends would come too close, nothing changed.
    Tensoria::Status PickRangeEnd(int p, bool leftEnd);
    /// ShowRangeOnlyClick: "Start at (0,0)" is cleared with it, the shown data and fit curve follow.
    void SetShowRangeOnly(bool on);
    /// FitComboBoxChange: FitFunct follows the list (1 for "Spline" and "Mean").
    void SetChoice(int index);
    /// The window's start formula: formula 1 with the two coefficients 0 and 1 over 0..1. The fit
    /// drawn with the formula it replaces goes (curve, residuals, fitDone and fitRead); the data and
    /// the range stay.
    void ResetFormula();

    const std::vector<std::vector<double>>& Data() const { return data_; }
    int Rows() const { return int(data_.size()); }
    int Cols() const { return cols_; }

    // Series and results, read by the window.
    TSeries dataSeries, dataSeriesShow, fitSeriesShow, residualsSeries, rangeSeries;
    bool dataRead = false, fitRead = false, fitDone = false;
    int fitFunct = 1, params = 2;
    FitMath::TCoefficientArray c1{0, 1};
    FitMath::TTermArray term;
    FitMath::TMyDoubleArray yf;
    double mean = 0, meandiffA = 0, meandiffR = 0, maxdiff = 0, sigmaDiff = 0;
    int maxPoint = 0;
    double minfitdepth = 0, maxfitdepth = 1;
    QString lastMessage;  ///< name of the message string of the last refusal

private:
    void NewData();
    bool SplineSamples(std::vector<double>& sx, std::vector<double>& sy) const;
    std::vector<std::vector<double>> data_;
    int cols_ = 0;
};

}  // namespace FitFormular
