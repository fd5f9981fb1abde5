#include "Levels.h"

#include <cmath>

namespace Results {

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
    if (count < 2)
        count = 2;
    std::vector<double> levels(static_cast<std::size_t>(count));
    const double dL = (to - from) / double(count - 1);
    const double step = RoundingStep(to - from);
    for (int i = 0; i < count; ++i) {
        double v = from + i * dL;
        if (round)
            v = std::nearbyint(v / step) * step;  // the default rounding mode rounds ties to even
        levels[std::size_t(i)] = v;
    }
    return levels;
}

QString FormatGeneral(double value, int digits, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Exponent of the value after rounding to `digits` significant digits.
    QString e = QString::number(value, 'e', digits - 1);
    const qsizetype ePos = e.indexOf(u'e');
    const int exponent = e.mid(ePos + 1).toInt();
    QString text;
    if (exponent >= digits || std::fabs(value) < 1e-5) {
        QString mantissa = e.left(ePos);
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        text = mantissa + u'E' + QString::number(exponent);
    } else {
        text = QString::number(value, 'f', std::max(0, digits - 1 - exponent));
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
    }
    if (decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    return text;
}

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
