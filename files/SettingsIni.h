#pragma once

// The settings ini ("Tensoria.ini" in the database folder), the program's writable places and
// the start steps the main window runs.

#include <QString>

namespace ConfigFilesUnit {

/// Reads language, owner, start option and data folder from the settings ini (defaults when
/// missing), then makes sure the data and database folders exist. False with the error text
/// "<folder>not created" when a folder cannot be created; paths end with '/'.
bool ReadParamsFromIniFile(QString* errorText = nullptr);
/// Writes the five settings into the ini, every other line kept; false (and the writing error
/// message) when it cannot be written.
bool WriteParamsToIniFile();

/// The width in pixels of the calculation page's input where the user last put the divide beside
/// the results (0: never moved, or no sensible number in the ini).
int ReadInputWidth();
/// Keeps that width in the settings ini, every other line kept; false (and the writing error
/// message) when it cannot be written.
bool WriteInputWidth(int width);

/// The folder that holds the delivered Database/, Data/ and help/: executableDir itself when it
/// holds a Database/ folder (the build tree, a program copied as one folder), else the data folder
/// of an install (../share/tensoria beside bin/) when that holds one, else executableDir.
QString DeliveredFolder(const QString& executableDir);

/// ProgramPath := executableDir when writable, else fallbackDir (default: the XDG data folder
/// "Tensoria/"); a fallback gets Data/ and Database/ seeded once from installedDir's Data/ and
/// Database/ (never over an existing file). DatabasePath := ProgramPath + "Database/".
void SetProgramPaths(const QString& executableDir, const QString& installedDir = {}, const QString& fallbackDir = {});


}  // namespace ConfigFilesUnit
