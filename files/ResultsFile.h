#pragma once

// Results files (*.RES): the results table. Layout: IntVersion (int32), language (byte),
// application (int32), coordinate type (byte), N (int32), S (int32, 400), N definition records
// of S bytes, L (int32), then L rows of N doubles; 22 + 400·N + 8·N·L bytes.

#include "Parameter.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

namespace ConfigFilesUnit {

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
/// Parses a file image; BadInput (table unchanged) for a short file or an impossible count.
/// A record size S above 400 keeps the first 400 bytes of each record; below, the rest is zero.
Tensoria::Status ParseResults(const QByteArray& bytes, ResultsTable& table);

/// Writes ResultHeader/MaxResultNo, ResultArray/ResLines and ResultsLanguage with the given
/// application and coordinate type. False without a dialog for an empty table. With withDialog
/// or an empty name a save dialog chooses first (oldDataPath follows it).
bool RESFileSchreiben(int TypeNo, Parameter::TKoordinateType myKoordinateType, QString& MyFileName, bool withDialog);
/// Reads a file into the given variables (unchanged on failure); factors derived anew. False for a
/// missing file (silent) or a damaged one ("Error reading " + name).
bool RESFileLesen(std::int32_t& TypeNo, QString& MyFileName, bool withDialog, std::uint8_t& myLanguage,
                  std::int32_t& myMaxResultNo, std::int32_t& myResLines, Parameter::TResultHeaderArray& myResultHeader,
                  Parameter::TResultArray& myResultArray, Parameter::TKoordinateType& myKoordinateType);

}  // namespace ConfigFilesUnit
