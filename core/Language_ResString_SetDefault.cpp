// The English defaults of the message strings.

#include "RessourceStringUnit.h"

#include "Parameter.h"

#include <array>

namespace RessourceStringUnit {

namespace {
#define TENSORIA_RESSTRING_ENTRY(name, text) ResStringEntry{#name, &name, text},
const std::array<ResStringEntry, ResStringVariablesNumber> Table{
    {TENSORIA_RESSTRINGS(TENSORIA_RESSTRING_ENTRY)}};
#undef TENSORIA_RESSTRING_ENTRY
}  // namespace

std::span<const ResStringEntry> ResStringTable() { return Table; }

void SetDefaultResourceStrings(bool aSetDefaultLanguage)
{
    if (aSetDefaultLanguage) Parameter::ProgramLanguage = 0;
    // Each variable gets its own copy, so a translation may change one of several equal texts; a
    // text that is English already is kept (no copy made again).
    for (const ResStringEntry& e : Table)
        if (*e.variable != QStringView(e.defaultText)) *e.variable = QString::fromUtf16(e.defaultText);
}

}  // namespace RessourceStringUnit
