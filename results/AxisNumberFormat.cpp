/*
 * Chooses number formats and label steps for chart axes from their span, and writes values in such
 * a format. ForSpan looks the span up in a table, SetAxisNumberFormat applies the result to an
 * axis list, and FormatLabel reads the decimals and grouping back out of the format string.
 */
#include "AxisNumberFormat.h"

#include <NumberFormat.h>

#include <array>
#include <cmath>

namespace AxisNumberFormat {

namespace {

struct Row {
    double below;
    const char16_t* format;
    double increment;
};

// Bounds must ascend, since the first one above the span wins: a span of 1 passes 0.55 and stops
// at 1.7, giving one decimal and steps of 0.1.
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
    // Written as a negation so that a NaN span leaves here too.
    if (!(span > 0)) return f;
    for (const Row& row : Table)
        if (span < row.below) return {QString::fromUtf16(row.format), row.increment};
    return f;
}

void SetAxisNumberFormat(Results::ChartModel& chart)
{
    for (Results::Axis* axis : chart.axisList()) {
        if (!axis->visible) continue;
        const Format f = ForSpan(axis->maximum - axis->minimum);
        axis->labelFormat = f.labelFormat;
        axis->increment = f.increment;
    }
}

QString FormatLabel(double value, const QString& labelFormat, QChar decimalSeparator, QChar thousandSeparator)
{
    // After the point, "0" is a digit always shown and "#" one shown when not a trailing zero.
    const qsizetype point = labelFormat.indexOf(u'.');
    const QString places = point < 0 ? QString() : labelFormat.mid(point + 1);
    const int decimals = int(places.count(u'0') + places.count(u'#'));
    const int shown = int(places.count(u'0'));
    QString text = NumberFormat::FormatFixed(value, decimals, decimalSeparator);
    // With "0.0##", 1.5 is first written "1.500" and trimmed to "1.5", the one place that must
    // stay.
    for (int d = decimals; d > shown && text.endsWith(u'0'); --d) text.chop(1);
    if (text.endsWith(decimalSeparator)) text.chop(1);
    if (text.startsWith(u'-') && text.mid(1).count(u'0') + (text.contains(decimalSeparator) ? 1 : 0) == text.size() - 1)
        text.remove(0, 1);  // no "-0.00"
    if (!labelFormat.contains(u',') || !std::isfinite(value)) return text;
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = text.indexOf(decimalSeparator);
    if (end < 0) end = text.size();
    // Going from right to left keeps the remaining positions valid; stopping at the sign prevents
    // "-,123".
    for (qsizetype i = end - 3; i > sign; i -= 3) text.insert(i, thousandSeparator);
    return text;
}

}  // namespace AxisNumberFormat
