#pragma once

// The texts of the graph window: the chart title, the footer (layer system, then load and
// indenter) and the extrema text beside the chart. Headless; the window shows them.

#include "Parameter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Results {

/// Title lines: the arrangement and the quantity's name (with the suffix of a normalised graph).
QStringList GraphTitleLines(const QString& arrangement, const QString& quantity, bool normalized);

/// Footer lines: the layer system and the load with the indenter, in the display units of m.
QStringList GraphFooterLines(const Parameter::Model& m);

/// What the extrema text shows of the last graph (internal units; positions as on the chart).
struct ExtremaValues {
    double smax = 0, smin = 0, average = 0;
    double posMax1 = 0, posMax2 = 0, posMin1 = 0, posMin2 = 0;
    double nfak = 1;          ///< divisor of normalised values
    bool normalized = false;  ///< values and lengths are normalised
    double unitFak = 1;       ///< display factor of values
    QString unit;             ///< display unit of values
};
/// One line of the extrema text; position lines are shown in blue.
struct ExtremaLine {
    QString text;
    bool position = false;
};
/// "Max.: ", its position, "Min.: ", its position and "Mean: " for graph mode `mode` (0 line,
/// 1 and 2 maps) in plane or along line `schnitt`. Empty when nfak is 0.
std::vector<ExtremaLine> ExtremaText(const ExtremaValues& v, int mode, Parameter::Tschnitt schnitt,
                                     const Parameter::TUnitsRecord& units, QChar decimalSeparator = u'.');

}  // namespace Results
