#pragma once

// The breaking of a chart's titles and footers into lines no wider than the chart, shared by the
// 2-D chart and the 3-D view.

#include <QFontMetrics>
#include <QString>

namespace Results {

/// `text` in lines no wider than `width` pixels in `metrics`. A line that fits stays as written;
/// a longer one breaks between its items (parts set apart by three or more blanks, "Normal force:
/// 50 mN   Indenter radius: 10 µm") and, where an item alone is wider, between its words.
QString WrapChartText(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace Results
