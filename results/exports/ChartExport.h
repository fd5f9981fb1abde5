#pragma once

// The data exports of a chart: the ASCII matrix with and without header, the workbook and the
// Gwyddion SPIP ASCII height map. Dialog-free: messages go through ConfigFilesUnit::FileUi.

#include "ChartModel.h"

#include <Status.h>

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace GraphCommander {
/// Column separator of the text exports.
inline constexpr QChar delimiter = u'\t';
}  // namespace GraphCommander

namespace ChartExport {

/// What WriteMatrix writes.
enum MatrixMode { AsciiWithHeader = 1, AsciiWithoutHeader = 2, ExcelWorkbook = 3 };

/// One map point as the exports take it: position x, depth z, value y.
struct MapPoint {
    double x, z, y;
};

/// The finite points of a map series sorted by z, then x (ascending).
std::vector<MapPoint> SortedMapPoints(const Results::Series& series);

/// The series the save action looks at: the first active one, else the last; null without series.
const Results::Series* FirstActiveSeries(const Results::ChartModel& chart);
/// True when an active map series with points makes the chart a map.
bool IsMap(const Results::ChartModel& chart);

/// A number of the text matrices: fixed, 5 decimals, right-aligned in 10 places; non-zero values
/// below 0.01 in magnitude as 6 significant digits in exponent form.
QString MatrixNumber(double value);
/// A number of the Gwyddion file: fixed, 2 decimals, "." and no "-0.00".
QString GwyddionNumber(double value);

/// The text of the ASCII matrix (lines end with CR LF).
QString MatrixText(const Results::ChartModel& chart, const QString& caption, bool header);
/// The Gwyddion file's text for a file name; empty with `status` BadInput when the first active
/// series is no map or its rows differ in length. `micrometresPerUnit` converts the positions.
QString GwyddionText(const Results::ChartModel& chart, const QString& fileName, double micrometresPerUnit,
                     Tensoria::Status* status = nullptr);

/// WriteMatrix: mode 1/2 text, 3 workbook. Shows the program's messages on failure.
Tensoria::Status WriteMatrix(const QString& fileName, const Results::ChartModel& chart, const QString& caption,
                             int mode);
/// WriteGwyddion: the height map of the first active series (a map); nothing for other series.
Tensoria::Status WriteGwyddion(const QString& fileName, const Results::ChartModel& chart,
                               double micrometresPerUnit = 1.0);

/// The proposed file name: the file part of `lastFileRead`, "_", the trimmed chart title, with
/// line breaks and characters not allowed in file names replaced.
QString ProposedFileName(const QString& lastFileRead, const QString& chartTitle);
/// Filter of the save dialog; the Gwyddion entry only for maps.
QString SaveFilter(bool map);

}  // namespace ChartExport
