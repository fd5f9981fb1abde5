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

/// SetAxisNumberFormat: every visible axis of the chart's axis list gets the format of its span;
/// hidden axes keep theirs.
void SetAxisNumberFormat(Results::ChartModel& chart);

/// A value written in a label format: the format's decimals, thousands grouped when the format
/// has ",", with the given separators.
QString FormatLabel(double value, const QString& labelFormat, QChar decimalSeparator, QChar thousandSeparator);

}  // namespace AxisNumberFormat
