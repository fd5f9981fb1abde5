#pragma once

// The built-in result lists (application 0: stresses, strains and deformations, 64 rows;
// application 1: cantilever resonance frequencies, 41 rows) and the unit of a definition.

#include "Parameter.h"

namespace ConfigFilesUnit {

/// Number of rows of the built-in list of an application (64 or 41; 0 for another number).
int DefaultResultCount(int AppNo);

/// Builds the built-in list of AppNo in ResultHeader/MaxResultNo in the current language and
/// units; ResultsLanguage := ProgramLanguage; empties the results table (ResLines 0).
void SetDefaultResultValues(int AppNo);

/// The texts (symbol, description, axis title) of the built-in list of AppNo in the language
/// loaded now; the other fields are not those of the list.
Parameter::TResultHeaderArray DefaultResultTexts(int AppNo);
/// Every row of `list` whose symbol and description are those of a row of `from` (the built-in
/// texts in one language) takes the texts of that row of `to` (the same list in another); rows the
/// user described himself keep their texts. Returns the number of rows translated.
int TranslateResultTexts(Parameter::TResultHeaderArray& list, const Parameter::TResultHeaderArray& from,
                         const Parameter::TResultHeaderArray& to);
/// Remembers the built-in texts of both applications as they are in the language loaded now,
/// `language`, so that a list made in that language can be shown in another (ShownResultTexts).
void RememberResultTexts(int language);
/// A copy of `list` (of application AppNo, made in `listLanguage`) whose built-in texts are those of
/// `shownLanguage` (TranslateResultTexts); where the texts of either language were not remembered,
/// `list` as it is. Only what is shown changes: the list and its language stay.
Parameter::TResultHeaderArray ShownResultTexts(const Parameter::TResultHeaderArray& list, int AppNo, int listLanguage,
                                               int shownLanguage);
/// Display factor of a definition from its kind, unit index and square/cube flags. The cone
/// angle (application 0, ID 9) is held in degrees and the impact energy (ID 13) in mJ.
double DefinitionFactor(const Parameter::TResultHeader& h, int AppNo);
/// Unit of a definition: iUnit from BasicUnits unless FixedUnit or a kind without a choice, then
/// sUnit (with "²"/"³") and ufak.
void ApplyDefinitionUnit(Parameter::TResultHeader& h, int AppNo);

}  // namespace ConfigFilesUnit
