#pragma once

// The one workbook writer: a single sheet of text and number cells with a bold blue header
// band, per-column number formats and widths fitted to the contents, saved through a temporary
// file that replaces the old one only when complete.

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace Results {

class Workbook {
public:
    /// A sheet named `sheetName` (cleaned with SheetName's rules; empty gives "Sheet1").
    explicit Workbook(const QString& sheetName);

    /// Text into row, column (both from 1).
    void setText(int row, int column, const QString& text);
    /// Number into row, column (both from 1).
    void setNumber(int row, int column, double value);
    /// Rows 1..rows are header rows: bold, blue.
    void setHeaderRows(int rows) { headerRows_ = rows; }
    /// The header rows centred horizontally (left-aligned by default).
    void setHeaderCentred(bool centred) { headerCentred_ = centred; }
    /// Number format ("#,##0.00") of the data cells (below the header rows) of a column.
    void setColumnFormat(int column, const QString& format);

    /// Writes the file: a temporary beside it, renamed over the name when complete. On failure the
    /// old file stays and `error` (when given) says why.
    bool save(const QString& fileName, QString* error = nullptr) const;

    QString sheetName() const { return sheet_; }
    /// The number in a cell, or nothing for an empty or text cell.
    std::optional<double> numberAt(int row, int column) const;
    int lastRow() const;
    int lastColumn() const;

    /// A valid sheet name from a title: line breaks to blanks, []:*?/\ removed, leading and trailing
    /// apostrophes dropped, at most 31 characters; `fallback` when nothing is left.
    static QString SheetName(const QString& title, const QString& fallback = QStringLiteral("Sheet1"));

private:
    struct Cell {
        bool isNumber = false;
        double number = 0;
        QString text;
    };
    QString sheet_;
    int headerRows_ = 0;
    bool headerCentred_ = false;
    std::map<std::pair<int, int>, Cell> cells_;  // (row, column)
    std::map<int, QString> columnFormats_;
};

}  // namespace Results
