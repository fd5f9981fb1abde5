/*
 * Keeps the raw points of each curve and computes the shown ones on request, from the curve's
 * scale factors and its shift. Add fixes the factors and the starting offset; SetScaleChoice and
 * SetOffset then change only state that ShownX, ShownY and ShownError apply. A curve's number,
 * from 1, sets its share of the offset, so Remove must store the shift before the numbers change.
 */
#include "CompareCurves.h"

#include <algorithm>
#include <utility>

namespace Compare2D {

namespace {

bool ScalesX(int item) { return item == ScaleX || item == ScaleBoth; }
bool ScalesY(int item) { return item == ScaleY || item == ScaleBoth; }

}  // namespace

// {-4, -2} gives 0.25 and shows as -1 and -0.5, so the sign stays; {-10, 2} gives 0.5, since a
// positive maximum goes first. Values all within 1e-7 of zero give 1, which avoids dividing by
// nearly nothing.
double ScaleFactor(const std::vector<double>& values)
{
    if (values.empty()) return 1;
    const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
    if (*mx > 1e-7) return 1 / *mx;
    if (*mn < -1e-7) return -1 / *mn;
    return 1;
}

void ScaledAxisTitles(int from, int to, const QString& prefix, QString& bottom, QString& left)
{
    // Only an axis whose state changes is touched: from ScaleX to ScaleBoth the left title alone
    // gets the prefix.
    const auto change = [&](bool before, bool after, QString& title) {
        if (after && !before)
            title = prefix + title;
        else if (before && !after && title.startsWith(prefix))
            title.remove(0, prefix.size());
    };
    change(ScalesX(from), ScalesX(to), bottom);
    change(ScalesY(from), ScalesY(to), left);
}

int CurveColourIndex(int k) { return (k - 1) % 12; }

int CurvePointStyle(int k)
{
    // Curve 9 gets style 10 and curve 10 starts again at 0; with 12 colours, the pairs of colour
    // and style repeat after 36 curves.
    static constexpr int styles[9] = {0, 1, 2, 3, 4, 5, 6, 7, 10};
    return styles[(k - 1) % 9];
}

std::vector<TCopiedCurve> CopiedCurves(const std::vector<TSeriesInfo>& series)
{
    std::vector<TCopiedCurve> curves;
    const std::size_t n = series.size();
    for (std::size_t i = 0; i < n;) {
        const TSeriesInfo& s = series[i];
        if (i + 1 < n && series[i + 1].errorBars && series[i + 1].active && series[i + 1].points >= 2) {
            // Both entries are used up even when the curve itself is inactive, so its error bars
            // do not turn into a curve of their own.
            if (s.active && s.points >= 1) curves.push_back({int(i), int(i + 1)});
            i += 2;
            continue;
        }
        if (s.active && s.points >= 1) curves.push_back({int(i), -1});
        ++i;
    }
    return curves;
}

bool CompareCurves::Add(TCompareCurve curve)
{
    if (Count() >= MaxCurves) {
        if (!maxMessageShown_) maxMessageDue_ = maxMessageShown_ = true;
        return false;
    }
    if (!curve.x.empty()) {
        curve.fx = ScaleFactor(curve.x);
        curve.fy = ScaleFactor(curve.y);
    }
    curve.scaleItem = ScaleNone;
    curve.shiftBase = 0;
    curve.offsetStart = lastOffset_;
    curves_.push_back(std::move(curve));
    ScaleCurve(Count() - 1, ScaleNone);
    return true;
}

bool CompareCurves::TakeMaxMessage() { return std::exchange(maxMessageDue_, false); }

void CompareCurves::Reset()
{
    curves_.clear();
    maxMessageShown_ = maxMessageDue_ = false;
}

void CompareCurves::ScaleCurve(int n, int aLastScaleItem)
{
    if (n < 0 || n >= Count() || aLastScaleItem == scaleChoice_) return;
    curves_[std::size_t(n)].scaleItem = scaleChoice_;
}

int CompareCurves::SetScaleChoice(int choice)
{
    const int last = scaleChoice_;
    if (choice == last || choice < ScaleNone || choice > ScaleBoth) return last;
    scaleChoice_ = choice;
    for (int n = 0; n < Count(); ++n) ScaleCurve(n, last);
    return last;
}

void CompareCurves::SetOffset(double offset) { lastOffset_ = offset; }

double CompareCurves::Shift(int k) const
{
    const TCompareCurve& c = Curve(k);
    // With the offset changed from 0 to 0.5, curve 3 moves by 2 * 2 * 0.5 = 2, while curve 1
    // stays.
    return c.shiftBase + 2.0 * double(k - 1) * (lastOffset_ - c.offsetStart);
}

void CompareCurves::SwapSides()
{
    for (TCompareCurve& c : curves_)
        if (c.verticalAxis == 0 || c.verticalAxis == 1) c.verticalAxis = 1 - c.verticalAxis;
}

bool CompareCurves::Remove(int k)
{
    if (k < 1 || k > Count()) return false;
    // The later curves keep the shift they have and take part in later changes by their new number.
    for (int j = k + 1; j <= Count(); ++j) {
        TCompareCurve& c = curves_[std::size_t(j - 1)];
        // Must come before offsetStart is renewed, since Shift reads it. A curve 3 shifted by 2
        // keeps the 2 as curve 2.
        c.shiftBase = Shift(j);
        c.offsetStart = lastOffset_;
    }
    curves_.erase(curves_.begin() + (k - 1));
    return true;
}

std::vector<double> CompareCurves::ShownX(int k) const
{
    const TCompareCurve& c = Curve(k);
    const double f = ScalesX(c.scaleItem) ? c.fx : 1.0;
    const double shift = Shift(k);
    std::vector<double> out(c.x.size());
    // The shift is added after scaling, so it is in shown units.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = c.x[i] * f + shift;
    return out;
}

std::vector<double> CompareCurves::ShownY(int k) const
{
    const TCompareCurve& c = Curve(k);
    const double f = ScalesY(c.scaleItem) ? c.fy : 1.0;
    std::vector<double> out(c.y.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = c.y[i] * f;
    return out;
}

std::vector<double> CompareCurves::ShownError(int k) const
{
    const TCompareCurve& c = Curve(k);
    // Errors take the Y factor, so the bars keep their proportion to the points.
    const double f = ScalesY(c.scaleItem) ? c.fy : 1.0;
    std::vector<double> out(c.error.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = c.error[i] * f;
    return out;
}

bool CompareCurves::AnyOnSide(int side) const
{
    return std::any_of(curves_.begin(), curves_.end(), [&](const TCompareCurve& c) { return c.verticalAxis == side; });
}

}  // namespace Compare2D
