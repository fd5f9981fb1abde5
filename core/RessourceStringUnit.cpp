#include "RessourceStringUnit.h"

#include <QHash>

namespace RessourceStringUnit {

// Every variable is empty until the English texts or a translation are assigned.
#define TENSORIA_RESSTRING_DEFINE(name, ...) QString name;
TENSORIA_RESSTRINGS(TENSORIA_RESSTRING_DEFINE)
#undef TENSORIA_RESSTRING_DEFINE

QString* FindResString(QStringView name)
{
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

}  // namespace RessourceStringUnit
