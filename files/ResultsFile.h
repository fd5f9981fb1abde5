#pragma once

// Results files (*.RES): the results table. Layout: IntVersion (int32), language (byte),
// application (int32), coordinate type (byte), N (int32), S (int32, 400), N definition records
// of S bytes, L (int32), then L rows of N doubles; 22 + 400·N + 8·N·L bytes.

#include "Parameter.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

namespace ConfigFilesUnit {

/// The most definitions (columns) a results or result definition file may hold: the built-in lists
/// have 64 and 41, and a table's columns are the definitions of the list it was made with.
inline constexpr std::int32_t MaxFileDefinitions = 4096;
/// The largest results file read (some 130 000 rows of 64 values); a larger one is refused unread.
inline constexpr qint64 MaxResultsFileBytes = qint64(64) << 20;

/// A results table as a file holds it; values[i][j] is definition i in row j.
struct ResultsTable {
    std::int32_t version = 0;
    std::uint8_t language = 0;
    std::int32_t TypeNo = 0;
    Parameter::TKoordinateType koordinateType = Parameter::koKart;
    Parameter::TResultHeaderArray headers;
    std::int32_t rows = 0;
    Parameter::TResultArray values;
};

/// The file image of a table (missing values written as 0).
QByteArray ResultsBytes(const ResultsTable& table);
/// Parses a file image; BadInput (table unchanged) for a short file, an impossible count, a table
/// without definitions, more than MaxFileDefinitions or bytes after the values.
/// A record size S above 400 keeps the first 400 bytes of each record; below, the rest is zero.
Tensoria::Status ParseResults(const QByteArray& bytes, ResultsTable& table);

/// Writes ResultHeader/MaxResultNo, ResultArray/ResLines and ResultsLanguage with the given
/// application and coordinate type. False without a dialog for an empty table. With withDialog
/// or an empty name a save dialog chooses first (oldDataPath follows it).
bool RESFileSchreiben(int TypeNo, Parameter::TKoordinateType myKoordinateType, QString& MyFileName, bool withDialog);
/// Reads a file into the given variables (unchanged on failure); factors derived anew. False for a
/// missing file (silent) or a damaged one ("Error reading " + name; a file above
/// MaxResultsFileBytes is not read, and the message says so).
bool RESFileLesen(std::int32_t& TypeNo, QString& MyFileName, bool withDialog, std::uint8_t& myLanguage,
                  std::int32_t& myMaxResultNo, std::int32_t& myResLines, Parameter::TResultHeaderArray& myResultHeader,
                  Parameter::TResultArray& myResultArray, Parameter::TKoordinateType& myKoordinateType);

}  // namespace ConfigFilesUnit
