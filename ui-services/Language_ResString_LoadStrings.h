#pragma once

// The language list and the message strings of a language, read from the language database.

#include <QString>

#include <cstdint>

namespace RessourceStringUnit {

/// One line per language in L_ID order (shown names, or column names without aShowName), each
/// ended by CR LF; "English" ("LT_EN") when the database offers no list.
QString LoadAvailableLanguagesFromDB(bool aShowName);

/// Loads the message strings of language aLanguage (0: the built-in English). False, with the
/// English texts and ProgramLanguage 0, when the language could not be read; never shows a message.
/// Qt's own texts (standard buttons, file and print dialogs) follow: Qt's translation of the
/// language (qtbase_xx for the column LT_XX) is installed when Qt has one, none for English.
bool LoadResourceStringsFromDB(std::uint8_t aLanguage);

}  // namespace RessourceStringUnit
