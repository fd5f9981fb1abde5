/*
 * Decides whether a model's tip and elastic constants can be calculated with and words the refusal
 * for the user. An empty QString means accepted; ElasticProblem builds its range message through
 * OutsideText.
 */
#include "InputRanges.h"

#include "NumberFormat.h"
#include "RessourceStringUnit.h"
#include "Selectors.h"

#include <cmath>

namespace InputRanges {

bool CoatedTipRefused(const Parameter::Model& m)
{
    using namespace Parameter;
    if (m.schichten < 1 || m.geo == gePCrack || m.geo == geCantilever) return false;
    const bool tip = m.spitze == Tensoria::Sphere || m.spitze == Tensoria::Punch;
    const bool geometry = m.geo == geSphere || m.geo == gePunch;
    // Under coatings both the tip and the geometry must be a sphere or a punch; one of the two
    // alone is refused.
    return !(tip && geometry);
}

QString ArrangementProblem(const Parameter::Model& m)
{
    return CoatedTipRefused(m) ? RessourceStringUnit::Arrangement_CoatedTip : QString();
}

QString OutsideText(const QString& what, double value, const Range& range)
{
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    return what + u": "_qs + NumberFormat::FormatGeneral(value, 15, 4, sep) + u"\nMin: "_qs +
           NumberFormat::FormatGeneral(range.lo, 15, 4, sep) + u"   Max: "_qs +
           NumberFormat::FormatGeneral(range.hi, 15, 4, sep);
}

QString ElasticProblem(const Parameter::Materialtyp3& m, const QString& where)
{
    namespace R = RessourceStringUnit;
    const auto problem = [&where](const QString& what, double value, const Range& range) -> QString {
        const QString named = what + R::General_von + where;
        // Comes before the range test, which 0, infinity and NaN would fail as well, so that they
        // are reported as undefined and not as out of range.
        if (value == 0 || !std::isfinite(value)) return named + u' ' + R::General_is + u' ' + R::General_undefined + u'!';
        return range.contains(value) ? QString() : OutsideText(named, value, range);
    };
    if (QString p = problem(R::AllResults_Es_D, m.E, Modulus); !p.isEmpty()) return p;
    return problem(R::AllResults_nys, m.n, Ratio);
}

}  // namespace InputRanges
