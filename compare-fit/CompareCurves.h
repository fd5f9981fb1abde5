#pragma once

// The comparison window's curves without the chart: raw values as read or copied, per-curve scale
// factors, the scale choice and the horizontal offset. Shown values are derived from the raw ones,
// so any sequence of scaling and offsets returns the raw values once both are undone.

#include <QString>

#include <vector>

namespace Compare2D {

/// Scale choices of "Scale to 1".
enum TScaleItem { ScaleNone = 0, ScaleX = 1, ScaleY = 2, ScaleBoth = 3 };

/// One curve: raw points, optional errors, side and the scale state it is shown in.
struct TCompareCurve {
    QString title;
    std::vector<double> x, y, error;  ///< raw values; error empty without error bars
    int horizontalAxis = 1;           ///< 0 top, 1 bottom
    int verticalAxis = 0;             ///< 0 left, 1 right, other values a custom axis
    double fx = 1, fy = 1;            ///< ScalingFactor: X and Y factor
    int scaleItem = ScaleNone;        ///< scale choice the curve is shown in
    double shiftBase = 0;             ///< X shift taken along from former positions
    double offsetStart = 0;           ///< the offset when the curve took its position
};

/// Scale factor of a set of values: 1/max when max > 1e-7, else -1/min when min < -1e-7, else 1.
double ScaleFactor(const std::vector<double>& values);

/// Axis titles after a change of the scale choice (prefix "Scaled " put in front or taken off).
void ScaledAxisTitles(int from, int to, const QString& prefix, QString& bottom, QString& left);

/// Colour index (0..11, the palette order) and pointer style (0..7, 10) of curve k (from 1).
int CurveColourIndex(int k);
int CurvePointStyle(int k);

/// What the copy of a chart needs to know of each series, in the chart's list order.
struct TSeriesInfo {
    bool errorBars = false;  ///< an error-bar series
    bool active = true;
    int points = 0;
};
/// A curve taken from a copied chart: its series and its error-bar series (-1 without).
struct TCopiedCurve {
    int series = 0;
    int errorSeries = -1;
};
/// CopyToCompareGraph's walk: a series followed by an active error-bar series of at least two
/// points is one curve with error bars (taken when both are active with points); otherwise an
/// active series with points is one curve alone.
std::vector<TCopiedCurve> CopiedCurves(const std::vector<TSeriesInfo>& series);

class CompareCurves {
public:
    static constexpr int MaxCurves = 2000;

    int Count() const { return int(curves_.size()); }
    const TCompareCurve& Curve(int k) const { return curves_[std::size_t(k - 1)]; }  ///< k from 1

    /// Adds a curve (factors computed, brought into the current scale choice); false beyond 2000
    /// curves. TakeMaxMessage is true once after the first refusal until Reset.
    bool Add(TCompareCurve curve);
    bool TakeMaxMessage();
    /// Empties the model (count 0, the max message armed again); offset and scale choice stay.
    void Reset();

    /// Moves curve n (from 0) from the scale choice aLastScaleItem to the current choice.
    void ScaleCurve(int n, int aLastScaleItem);
    /// The "Scale to 1" choice; every curve follows it. Returns the previous choice.
    int SetScaleChoice(int choice);
    int ScaleChoice() const { return scaleChoice_; }

    /// The offset edit's value: curve k moves by 2(k-1) times the change since the last value.
    void SetOffset(double offset);

    /// Moves every curve between the left (0) and the right (1) axis; other axes stay.
    void SwapSides();
    /// Removes curve k (from 1; nothing outside 1..Count); later curves move down unchanged.
    bool Remove(int k);

    /// Shown values of curve k (from 1): scaled by its choice, X shifted.
    std::vector<double> ShownX(int k) const;
    std::vector<double> ShownY(int k) const;
    std::vector<double> ShownError(int k) const;
    /// X shift of curve k by the offsets since it was added.
    double Shift(int k) const;
    /// Whether any curve lies on the vertical axis side (0 left, 1 right).
    bool AnyOnSide(int side) const;

private:
    std::vector<TCompareCurve> curves_;
    int scaleChoice_ = ScaleNone;
    double lastOffset_ = 0;
    bool maxMessageShown_ = false;
    bool maxMessageDue_ = false;
};

}  // namespace Compare2D
