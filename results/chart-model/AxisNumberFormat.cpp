/*
 * Derives the label format and step of each visible axis from the span it covers, and writes
 * values in such formats. SetAxisNumberFormat takes the span from the stored limits or, where an
 * end follows the data, from ShownRange, and passes it to ForSpan's table lookup. FormatForStep
 * and FormatLabel work on the format string alone: one fits its decimals to a tick step, the other
 * turns a value into text.
 */
#include "AxisNumberFormat.h"

#include <NumberFormat.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace AxisNumberFormat {

namespace {

struct Row {
    double below;
    const char16_t* format;
    double increment;
};

// The bounds must ascend, because ForSpan takes the first row that fits. A span of 1 passes 0.55,
// stops at 1.7 and gets one decimal with step 0.1.
constexpr std::array<Row, 16> Table = {{
    {1.7e-6, u"#,##0.0000000", 1e-7},
    {5.5e-6, u"#,##0.0000000", 5e-7},
    {1.7e-5, u"#,##0.000000", 1e-6},
    {5.5e-5, u"#,##0.000000", 5e-6},
    {1.7e-4, u"#,##0.00000", 1e-5},
    {5.5e-4, u"#,##0.00000", 5e-5},
    {0.0017, u"#,##0.0000", 1e-4},
    {0.0055, u"#,##0.0000", 5e-4},
    {0.017, u"#,##0.000", 0.001},
    {0.055, u"#,##0.000", 0.005},
    {0.17, u"#,##0.00", 0.01},
    {0.55, u"#,##0.00", 0.05},
    {1.7, u"#,##0.0", 0.1},
    {5.5, u"#,##0.0", 0.5},
    {17, u"#,##0.0", 1},
    {25, u"#,##0", 2},
}};

}  // namespace

Format ForSpan(double span)
{
    Format f{QStringLiteral("#,##0"), 0};
    // Negated so that a NaN span ends here too.
    if (!(span > 0)) return f;
    for (const Row& row : Table)
        if (span < row.below) return {QString::fromUtf16(row.format), row.increment};
    return f;
}

Results::ValueRange ShownRange(const Results::ChartModel& chart, Results::AxisId axis)
{
    using Results::SeriesKind;
    const bool horizontal = axis == Results::BottomAxis || axis == Results::TopAxis;
    // Starting inverted lets the first value set both ends, and leaves lo above hi when nothing is
    // taken, so that found becomes false. NaN fails both comparisons in take.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    auto take = [&lo, &hi](double low, double high) {
        if (low < lo) lo = low;
        if (high > hi) hi = high;
    };
    for (const Results::Series& s : chart.series) {
        if (!s.active || s.kind == SeriesKind::Surface) continue;
        // Axis choice as the views draw it: 0 top, else bottom; 1 right, 0 and 3 left; 2 both.
        const int side = horizontal ? s.horizontalAxis : s.verticalAxis;
        const bool on = axis == Results::TopAxis      ? side == 0 || side == 2
                        : axis == Results::BottomAxis ? side != 0
                        : axis == Results::RightAxis  ? side == 1 || side == 2
                        : axis == Results::LeftAxis   ? side != 1
                                                      : false;
        if (!on) continue;
        if (s.isMap()) {
            if (!s.grid.valid() || s.grid.empty()) continue;
            for (double v : horizontal ? s.grid.x : s.grid.z)
                if (std::isfinite(v)) take(v, v);
            continue;
        }
        const std::size_t n = std::min(s.x.size(), s.y.size());
        const bool errors = s.kind == SeriesKind::ErrorBar && !horizontal;
        // A bar reaches 0.15 to each side, so one at x = 2 covers 1.85 to 2.15.
        const double halfBar = s.kind == SeriesKind::Bar && horizontal ? 0.15 : 0;
        if (s.kind == SeriesKind::Bar && !horizontal && n > 0) take(0, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const double v = horizontal ? s.x[i] : s.y[i];
            if (!std::isfinite(v)) continue;  // a gap
            // An error bar without a stored error gets 0, as halfBar is 0 for it; abs keeps a
            // negative error from swapping the ends.
            const double e = errors && i < s.error.size() ? std::abs(s.error[i]) : halfBar;
            take(v - e, v + e);
        }
    }
    Results::ValueRange r;
    r.found = lo <= hi;
    if (r.found) r.minimum = lo, r.maximum = hi;
    return r;
}

void SetAxisNumberFormat(Results::ChartModel& chart)
{
    const std::array<Results::AxisId, 4> flat = {Results::LeftAxis, Results::TopAxis, Results::RightAxis,
                                                 Results::BottomAxis};
    const std::vector<Results::Axis*> axes = chart.axisList();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        Results::Axis* axis = axes[i];
        if (!axis->visible) continue;
        double span = axis->maximum - axis->minimum;
        const bool fixedMinimum = !axis->automatic && axis->maximumFollowsData && !axis->minimumFollowsData;
        const bool fixedMaximum = !axis->automatic && axis->minimumFollowsData && !axis->maximumFollowsData;
        // axisList puts the standard axes first, so the index doubles as the AxisId. Custom axes
        // and the depth axis keep the span of their stored limits.
        if ((axis->automatic || fixedMinimum || fixedMaximum) && i < Results::StandardAxisCount) {
            const auto id = Results::AxisId(i);
            if (std::find(flat.begin(), flat.end(), id) != flat.end()) {
                const Results::ValueRange shown = ShownRange(chart, id);
                // An end held fixed counts with the data that reach the other end.
                if (shown.found)
                    span = fixedMinimum   ? std::max(shown.maximum, axis->minimum) - axis->minimum
                           : fixedMaximum ? axis->maximum - std::min(shown.minimum, axis->maximum)
                                          : shown.maximum - shown.minimum;
            }
        }
        const Format f = ForSpan(span);
        axis->labelFormat = f.labelFormat;
        axis->increment = f.increment;
    }
}

QString FormatForStep(const QString& labelFormat, double step)
{
    constexpr int MostDecimals = 10;
    if (!(step > 0) || !std::isfinite(step)) return labelFormat;
    int needed = 0;
    // Multiplies by ten until the step is whole: 0.25 becomes 2.5, then 25, so two decimals are
    // needed. The relative tolerance absorbs floating-point noise.
    for (double scaled = step; needed < MostDecimals; ++needed, scaled *= 10)
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * scaled) break;
    const qsizetype point = labelFormat.indexOf(u'.');
    const QString whole = point < 0 ? labelFormat : labelFormat.left(point);
    QString places = point < 0 ? QString() : labelFormat.mid(point + 1);
    places = places.size() >= needed ? places.left(needed) : places + QString(needed - places.size(), u'0');
    return places.isEmpty() ? whole : whole + u'.' + places;
}

QString FormatLabel(double value, const QString& labelFormat, QChar decimalSeparator, QChar thousandSeparator)
{
    // After the point, "0" is a digit always shown and "#" one shown when not a trailing zero.
    const qsizetype point = labelFormat.indexOf(u'.');
    const QString places = point < 0 ? QString() : labelFormat.mid(point + 1);
    const int decimals = int(places.count(u'0') + places.count(u'#'));
    const int shown = int(places.count(u'0'));
    QString text = NumberFormat::FormatFixed(value, decimals, decimalSeparator);
    // Removes zeros only from "#" places: 1.5 in "#,##0.0##" starts as 1.500 and loses two.
    // Without decimals the loop never runs, so 100 keeps its zeros.
    for (int d = decimals; d > shown && text.endsWith(u'0'); --d) text.chop(1);
    if (text.endsWith(decimalSeparator)) text.chop(1);
    // Compares zeros plus separator with the length after the minus: "-0.00" has three zeros and
    // one separator, which makes 4 of 4.
    if (text.startsWith(u'-') && text.mid(1).count(u'0') + (text.contains(decimalSeparator) ? 1 : 0) == text.size() - 1)
        text.remove(0, 1);  // no "-0.00"
    if (!labelFormat.contains(u',') || !std::isfinite(value)) return text;
    return NumberFormat::GroupThousands(text, decimalSeparator, thousandSeparator);
}

}  // namespace AxisNumberFormat
