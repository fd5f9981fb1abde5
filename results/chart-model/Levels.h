#pragma once

// Contour level values as the level dialog makes them: equal steps between two range values,
// optionally rounded to a step that suits the span, shown with 5 significant digits.

#include "Status.h"

#include <QChar>
#include <QString>
#include <QStringList>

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

/// The state of the level dialog without its widgets: count, range, rounding, the levels and
/// the texts of the grid's value column. Files change it only when read in full.
class LevelEditor {
public:
    static constexpr double kRangeLimit = 1e12;  ///< |from|, |to| at most
    static constexpr double kMinSpan = 1e-6;     ///< to stays this far above from

    /// count clamped to 5..50, range kept within its limits; regenerates the levels.
    LevelEditor(int count, double from, double to, bool round);

    int count() const { return count_; }
    double from() const { return from_; }
    double to() const { return to_; }
    bool round() const { return round_; }
    const std::vector<double>& levels() const { return levels_; }
    /// Texts of the value column: computed levels with 5 significant digits, or as typed.
    const QStringList& texts() const { return texts_; }

    void setCount(int count);
    void setRange(double from, double to);
    void setRound(bool round);
    /// A typed text for row i (0-based): kept in the texts when accepted (not in the levels),
    /// else the level's value is shown again. Returns whether it was accepted.
    bool editText(int row, const QString& text);
    /// Reads a level file: count and range from it, levels regenerated. Status as LevelFile::Read;
    /// nothing changes unless it succeeds.
    Tensoria::Status readFile(const QString& fileName);
    /// Saves the count and the texts (LevelFile::Write).
    Tensoria::Status saveFile(const QString& fileName) const;

    /// Decimal separator of computed texts and typed ones.
    QChar decimalSeparator = u'.';

private:
    void regenerate();

    int count_ = 30;
    double from_ = 0, to_ = 1;
    bool round_ = true;
    std::vector<double> levels_;
    QStringList texts_;
};

}  // namespace Results
