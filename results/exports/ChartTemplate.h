#pragma once

// Chart templates: the look of a chart (titles, axes, legend, background, 3-D view and each
// series' look) without its data, kept as JSON in ".tee" files and, as first presentations,
// in ".tee1" files.

#include "ChartModel.h"

#include <Status.h>

#include <QByteArray>
#include <QString>

namespace ChartTemplate {

/// The largest template file read.
inline constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

/// The look of a chart as template text.
QByteArray ToJson(const Results::ChartModel& chart);
/// Reads template text into `look` (a chart without points); on failure `look` is unchanged.
Tensoria::Status FromJson(const QByteArray& json, Results::ChartModel& look);

/// Lays a template onto a chart when both agree in 3-D and back-wall visibility: titles (not the
/// sub-footer that names the chart), axes, legend, background, 3-D view and the look of each series
/// whose kind matches the template's series of the same index. False when nothing was applied.
bool Apply(const Results::ChartModel& look, Results::ChartModel& chart);

/// Writes a template file atomically; IoError when it cannot be written.
Tensoria::Status Save(const QString& fileName, const Results::ChartModel& chart);
/// Reads a template file; BadInput for a damaged or oversized file, IoError when unreadable.
Tensoria::Status Load(const QString& fileName, Results::ChartModel& look);

}  // namespace ChartTemplate
