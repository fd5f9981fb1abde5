#pragma once

// Message strings: every text the program builds in code and shows to the user. Each
// variable holds its English default after SetDefaultResourceStrings and can be replaced by
// a translation addressed by the variable's exact name.

#include "Language_ResString_Defaults.h"

#include <QString>
#include <QStringView>

#include <span>

namespace RessourceStringUnit {

#define TENSORIA_RESSTRING_DECLARE(name, ...) extern QString name;
TENSORIA_RESSTRINGS(TENSORIA_RESSTRING_DECLARE)
#undef TENSORIA_RESSTRING_DECLARE

/// Number of message variables.
#define TENSORIA_RESSTRING_ONE(...) +1
inline constexpr int ResStringVariablesNumber = 0 TENSORIA_RESSTRINGS(TENSORIA_RESSTRING_ONE);
#undef TENSORIA_RESSTRING_ONE

/// One message variable: its name, the variable and its English default.
struct ResStringEntry {
    const char* name;
    QString* variable;
    const char16_t* defaultText;
};

/// All message variables in declaration order.
std::span<const ResStringEntry> ResStringTable();

/// With aSetDefaultLanguage first sets ProgramLanguage to 0 (built-in English); then gives
/// every message variable its English text.
void SetDefaultResourceStrings(bool aSetDefaultLanguage);

/// The variable of that exact (case-sensitive) name, or null.
QString* FindResString(QStringView name);
/// Assigns a text to the variable of that exact name; false when no variable has the name.
bool SetResString(QStringView name, const QString& text);

/// A file dialog's filter ("Text (*.x)|*.x|..." or "Text (*.x);;...") with every kind of file named
/// in the language in force: a description that is the English text of a Filter_ message (in any
/// case) takes that message's text; patterns and other descriptions stay as they are.
QString ShownFilter(const QString& filter);

/// The short name of geometry `geo` (a table's type cell) in the language in force; Parameter's
/// SGeoShort holds the English ones. Empty outside 0..8.
QString ShownGeoShort(long geo);

}  // namespace RessourceStringUnit
