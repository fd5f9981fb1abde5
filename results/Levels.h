#pragma once

// Contour level values as the level dialog makes them: equal steps between two range values,
// optionally rounded to a step that suits the span, shown with 5 significant digits.

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace Results {

/// Rounding step of levels over a span (strict comparisons: a span of exactly 100 gives 0.1).
double RoundingStep(double span);

/// count levels from `from` to `to` in equal steps (count >= 2); with `round` each is rounded to
/// the nearest multiple of RoundingStep(to − from), ties to the even multiple.
std::vector<double> EquallySpacedLevels(double from, double to, int count, bool round);

/// A level as the dialog shows and files it: general format, 5 significant digits.
QString FormatLevel(double value, QChar decimalSeparator);

/// Checks a typed level text: the other separator becomes `decimalSeparator`; the text may hold
/// only digits, signs, separators and E/e, and must not start with E or the separator. Returns
/// the text to show, or nothing when refused.
std::optional<QString> CheckLevelText(const QString& text, QChar decimalSeparator);

}  // namespace Results
