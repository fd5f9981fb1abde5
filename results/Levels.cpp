/*
 * Computes contour levels and handles their text form; the functions keep no state, and
 * EquallySpacedLevels takes its rounding from RoundingStep.
 */
#include "Levels.h"

#include "NumberFormat.h"

#include <cmath>

namespace Results {

// The rows descend, so the first limit exceeded decides: a span of 250 passes 1000 and stops at
// 100, giving 1.
double RoundingStep(double span)
{
    static constexpr struct {
        double above, step;
    } kSteps[] = {{1e6, 1e4},  {1e5, 1000}, {1e4, 100},   {1000, 10},   {100, 1},     {10, 0.1},
                  {1, 0.01},   {0.1, 1e-3}, {0.01, 1e-4}, {1e-3, 1e-5}, {1e-4, 1e-6}};
    for (const auto& row : kSteps)
        if (span > row.above)
            return row.step;
    return 1e-7;
}

std::vector<double> EquallySpacedLevels(double from, double to, int count, bool round)
{
    // At least two levels keep the divisor count - 1 above zero.
    if (count < 2)
        count = 2;
    std::vector<double> levels(static_cast<std::size_t>(count));
    const double dL = (to - from) / double(count - 1);
    const double step = RoundingStep(to - from);
    for (int i = 0; i < count; ++i) {
        double v = from + i * dL;
        // From 0 to 200 with 4 levels the spacing is 66.67 and the step 1, which gives 0, 67, 133
        // and 200.
        if (round)
            v = std::nearbyint(v / step) * step;  // the default rounding mode rounds ties to even
        levels[std::size_t(i)] = v;
    }
    return levels;
}

QString FormatLevel(double value, QChar decimalSeparator)
{
    return NumberFormat::FormatGeneral(value, 5, 0, decimalSeparator);
}

// Checks characters, not number syntax: "1-2" passes, and so does an empty text.
std::optional<QString> CheckLevelText(const QString& text, QChar decimalSeparator)
{
    const QChar other = decimalSeparator == u'.' ? u',' : u'.';
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar ch = text[i];
        // The first character is judged as typed: ",5" passes and shows ".5", ".5" does not.
        if (i == 0 && (ch == u'E' || ch == decimalSeparator))
            return std::nullopt;
        if (ch == other)
            shown[i] = decimalSeparator;
        const bool accepted = (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == u',' || ch == u'.' ||
                              ch == u'E' || ch == u'e';
        if (!accepted)
            return std::nullopt;
    }
    return shown;
}

}  // namespace Results
