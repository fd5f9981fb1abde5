#pragma once

// Measured data in text files: the import structures ("Import.ini", "ImportLD.ini",
// "ImportProfile.ini"), the data-matrix reader for delimited files and for the instrument
// software's text export, and the number formatting of the same unit.

#include "DataMatrix.h"
#include "Parameter.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace ConfigFilesUnit {

/// Separator of a DelimiterIndex: tab, ';', ',', blank, '/', '\', the own sign (a blank when
/// empty) for 6, tab for any other index.
char16_t DelimiterOf(int DelimiterIndex, const QString& ownSign);

/// Fills cImport from the ini file FileName ("Import" section; tColumn and tUnitIndex kept). A missing
/// file shows "<name> not found!" and gives the built-in defaults.
void ReadImportStructure(const QString& FileName, Parameter::TImportStructure& cImport);
/// Writes the nine keys of cImport to FileName; other lines of the file stay.
void WriteImportStructure(const QString& FileName, const Parameter::TImportStructure& cImport);
/// The import structure held in an ini text (the reader without file and message).
Parameter::TImportStructure ImportStructureFromIni(const QByteArray& iniBytes);

/// How reading a data matrix ended.
enum class TMatrixOutcome { Ok, Missing, CannotOpen, IncorrectStructure, TooLarge };

/// The largest text data file read (a larger one is refused with a message before it is read).
inline constexpr qint64 MaxDataFileBytes = qint64(64) << 20;

/// A data matrix with the header texts of the instrument's text export.
struct TMatrixData {
    TDataMatrix Data;
    QStringList TitleStrings;
};

/// Splits a line into fields at sep: blanks are left out, runs of blanks separate when sep is a
/// blank, a separator at the line's end gives no empty field.
QStringList SplitFields(QStringView line, char16_t sep);
/// Reads a whole field as a decimal number (sign, digits, one point, exponent) without locale; a
/// comma counts as the point unless sep is a comma. Blanks around the number are allowed.
bool ReadNumber(QStringView field, char16_t sep, double& value);

/// Parses decoded text (art 1 delimited as aImport says, art 2 the instrument's text export);
/// out is changed only on Ok.
TMatrixOutcome ParseDataMatrix(QStringView text, std::uint8_t art, const Parameter::TImportStructure& aImport,
                               TMatrixData& out);
/// Reads a file as UTF-8 or Windows-1252 (detected) and parses it.
TMatrixOutcome ReadDataMatrix(const QString& fileName, std::uint8_t art, const Parameter::TImportStructure& aImport,
                              TMatrixData& out);

/// Reads the text file Datei into Data (rows x cols) and, for art 2, its header texts; shows
/// "Error reading" or "Incorrect file structure!" as the case may be. False (Data, rows, cols
/// unchanged) when the file is missing or unreadable.
bool DataMatrixLesen(const QString& Datei, std::uint8_t art, const Parameter::TImportStructure& aImport,
                     TDataMatrix& Data, int& rows, int& cols, QStringList& TitleStrings);

/// A value in internal units for display: converted to the chosen unit of kind UnitNo (1 length,
/// 2 force, 3 stress, 4 strain, 5 mass, 6 angle, 7 energy), precision digits, then FillChar and the unit.
QString GetFormatString(double z, std::uint8_t UnitNo, int precision, QChar FillChar);

}  // namespace ConfigFilesUnit
