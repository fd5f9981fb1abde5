/*
 * Turns the texts of the find fields into a WHERE part with placeholders. Each Add method skips
 * empty input, otherwise joins a condition and appends its values in the same step, which keeps
 * placeholders and parameters in the same order. Column names go into the SQL directly; only the
 * values are bound.
 */
#include "QuickFind.h"

#include "NumberFormat.h"

namespace QuickFind {

bool IsNoWord(const QString& text, const QString& none)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(none.trimmed(), Qt::CaseInsensitive) == 0;
}

QString EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The backslash is escaped too, as it is the escape character itself: "5%_a" becomes
        // "5\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

bool ReadBound(const QString& text, double& value)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    return !t.isEmpty() && NumberFormat::TextToFloat(t, u'.', value);
}

// The first condition opens with " where", later ones with " and"; condition must bring its own
// leading space.
void TWhereBuilder::Join(const QString& condition)
{
    where_.sql += (where_.sql.isEmpty() ? QStringLiteral(" where") : QStringLiteral(" and")) + condition;
}

void TWhereBuilder::AddWord(const QString& column, const QString& text)
{
    if (IsNoWord(text, none_)) return;
    Join(QStringLiteral(" lcase(") + column + QStringLiteral(") like ? escape '\\'"));
    where_.params << QVariant(QLatin1Char('%') + EscapeLike(text.trimmed().toLower()) + QLatin1Char('%'));
}

void TWhereBuilder::AddWordAsTyped(const QString& column, const QString& text)
{
    if (IsNoWord(text, none_)) return;
    Join(QLatin1Char(' ') + column + QStringLiteral(" like ? escape '\\'"));
    where_.params << QVariant(QLatin1Char('%') + EscapeLike(text.trimmed()) + QLatin1Char('%'));
}

// An unreadable bound counts as absent: "2,5" and "x" give ">= ?" with 2.5.
void TWhereBuilder::AddRange(const QString& column, const QString& minText, const QString& maxText)
{
    double a = 0, b = 0;
    const bool hasMin = ReadBound(minText, a), hasMax = ReadBound(maxText, b);
    if (hasMin && hasMax) {
        Join(QLatin1Char(' ') + column + QStringLiteral(" between ? and ?"));
        where_.params << a << b;
    } else if (hasMin) {
        Join(QLatin1Char(' ') + column + QStringLiteral(" >= ?"));
        where_.params << a;
    } else if (hasMax) {
        Join(QLatin1Char(' ') + column + QStringLiteral(" <= ?"));
        where_.params << b;
    }
}

}  // namespace QuickFind
