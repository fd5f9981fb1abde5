/*
 * Holds the program's message texts as global strings and finds them by name. A lookup table maps
 * each name to its variable, so a text assigned through SetResString is seen at once by the two
 * functions that put file filters and geometry names into the current language. Both read the
 * variables at call time and keep no copy.
 */
#include "RessourceStringUnit.h"

#include "ParameterUnits.h"

#include <QHash>
#include <QRegularExpression>

#include <iterator>

namespace RessourceStringUnit {

// Every variable is empty until the English texts or a translation are assigned.
#define TENSORIA_RESSTRING_DEFINE(name, ...) QString name;
TENSORIA_RESSTRINGS(TENSORIA_RESSTRING_DEFINE)
#undef TENSORIA_RESSTRING_DEFINE

QString* FindResString(QStringView name)
{
    // Built on the first call only; it stores pointers, so later text changes need no rebuild.
    static const QHash<QString, QString*> byName = [] {
        QHash<QString, QString*> h;
        h.reserve(ResStringVariablesNumber);
        for (const ResStringEntry& e : ResStringTable()) h.insert(QString::fromLatin1(e.name), e.variable);
        return h;
    }();
    const auto it = byName.constFind(name.toString());
    return it == byName.cend() ? nullptr : it.value();
}

bool SetResString(QStringView name, const QString& text)
{
    QString* v = FindResString(name);
    if (!v) return false;
    *v = text;
    return true;
}

QString ShownFilter(const QString& filter)
{
    // The description of a kind ends where its first pattern in brackets begins.
    static const QRegularExpression kind(QStringLiteral(R"(([^|;(]*?)\s*(\(\*[^)]*\)))"));
    // In "Text (*.x)|*.x" the match is "Text (*.x)"; the trailing "|*.x" lies outside it and is
    // copied unchanged.
    QString shown;
    qsizetype at = 0;
    for (auto it = kind.globalMatch(filter); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString description = m.captured(1).trimmed();
        const QString* text = nullptr;
        for (const ResStringEntry& e : ResStringTable())
            if (QLatin1String(e.name).startsWith(QLatin1String("Filter_")) &&
                description.compare(QString::fromUtf16(e.defaultText), Qt::CaseInsensitive) == 0)
                text = e.variable;
        shown += filter.mid(at, m.capturedStart() - at);
        // An unknown or equal description keeps the matched piece verbatim, with its own case and
        // spacing.
        const bool same = !text || text->compare(description, Qt::CaseInsensitive) == 0;
        shown += same ? m.captured() : *text + u' ' + m.captured(2);
        at = m.capturedEnd();
    }
    return shown + filter.mid(at);
}

QString ShownGeoShort(long geo)
{
    const QString* const names[] = {&GeoShort_Sphere, &GeoShort_Punch, &GeoShort_Cone,
                                    &GeoShort_PCrack, &GeoShort_Point, &GeoShort_Cantilever};
    // Checked before the cast, which would turn a negative value into a huge index.
    if (geo < 0 || geo >= long(Parameter::SGeoShort.size())) return {};
    return geo < long(std::size(names)) ? *names[geo] : Parameter::SGeoShort[std::size_t(geo)];
}

}  // namespace RessourceStringUnit
