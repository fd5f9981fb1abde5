#pragma once

// Label format and label step of chart axes chosen from the axis span, and the labels written
// in such a format with the user's separators.

#include "ChartModel.h"

#include <QChar>
#include <QString>

namespace AxisNumberFormat {

/// A label format ("#,##0.000") and the desired label increment (0: the chart chooses).
struct Format {
    QString labelFormat;
    double increment = 0;
};

/// The format for an axis span d = maximum − minimum: the first row whose bound exceeds d
/// (strictly), "#,##0" with the chart's step for d ≤ 0 and d ≥ 25.
Format ForSpan(double span);

/// The range a view shows on a standard 2-D axis (left, top, right, bottom) set to automatic: the
/// finite values of the active series drawn on it (curves and points, error bars with their errors,
/// contour grids, bars with their base); `found` false when none lies on it.
Results::ValueRange ShownRange(const Results::ChartModel& chart, Results::AxisId axis);

/// SetAxisNumberFormat: every visible axis of the chart's axis list gets the format of its span,
/// the shown range for an automatic 2-D axis with data, otherwise its minimum to maximum; hidden
/// axes keep theirs.
void SetAxisNumberFormat(Results::ChartModel& chart);

/// The label format for ticks `step` apart: the decimals the step needs, so that ticks a whole step
/// apart read as whole numbers ("#,##0.0" with step 1 gives "#,##0") and ticks of a finer step than
/// the format was chosen for (a range the chart widened) stay apart ("#,##0" with 0.2: "#,##0.0").
QString FormatForStep(const QString& labelFormat, double step);

/// A value written in a label format: the format's decimals, thousands grouped when the format
/// has ",", with the given separators.
QString FormatLabel(double value, const QString& labelFormat, QChar decimalSeparator, QChar thousandSeparator);

}  // namespace AxisNumberFormat
