#pragma once

// The single-point table as shown, written as a text matrix (Windows-1252, CR LF, every field
// followed by a tab) or prepared for a workbook: header rows of symbols and units, shown numbers
// as numbers with the shown decimals, other texts as text.

#include "Status.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace Results {

/// The grid as shown: one entry per visible column (column 0 the row numbers, empty symbol and unit).
struct ShownTable {
    QStringList symbols, units;
    std::vector<QStringList> rows;  ///< cell texts of each data row, one per column
};

/// Text matrix bytes: symbols, units, then the rows; Windows-1252 ('?' for what it cannot hold).
QByteArray TextMatrixBytes(const ShownTable& table);
/// Writes the text matrix atomically; IoError when the file cannot be written (nothing replaced).
Tensoria::Status SaveTextMatrix(const ShownTable& table, const QString& fileName);

/// A workbook cell: a number with its format, or a text.
struct WorkbookCell {
    bool number = false;
    double value = 0;
    QString text;    ///< the text of a text cell
    QString format;  ///< "#,##0" or "#,##0." plus the shown decimals as zeros
};
/// Reads a cell text as the workbook keeps it: a number in the given decimal separator, or a text.
WorkbookCell WorkbookCellOf(const QString& shown, QChar decimalSeparator);

/// Sheet name from a file name: its name with extension, as the workbook writer cleans it;
/// "Tabelle1" (German) or "Sheet1" when nothing is left.
QString SheetNameOf(const QString& fileName, bool german);

/// Writes the workbook through the program's workbook writer (a temporary file renamed at the end):
/// symbols and units as bold blue header rows, shown numbers as numbers with the shown decimals.
Tensoria::Status SaveWorkbook(const ShownTable& table, const QString& fileName, QChar decimalSeparator, bool german);

}  // namespace Results
