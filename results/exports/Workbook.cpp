/*
 * Collects cells in memory and writes them as a one-sheet workbook in a single pass. The setters
 * only fill maps keyed by row and column from 1, so they may be called in any order and a later
 * value replaces an earlier one. save() turns the maps into library calls with indices from 0,
 * measures the column widths on the way, closes the book and only then commits the temporary file.
 * Since save() is const, the same workbook can be written again.
 */
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <FileIo.h>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace Results {

Workbook::Workbook(const QString& sheetName) : sheet_(SheetName(sheetName)) {}

void Workbook::setText(int row, int column, const QString& text)
{
    // Creates the cell when it is new. An old number may remain in it, but isNumber hides it from
    // numberAt and save.
    Cell& c = cells_[{row, column}];
    c.isNumber = false;
    c.text = text;
}

void Workbook::setNumber(int row, int column, double value)
{
    Cell& c = cells_[{row, column}];
    c.isNumber = true;
    c.number = value;
    c.text.clear();
}

void Workbook::setColumnFormat(int column, const QString& format) { columnFormats_[column] = format; }

std::optional<double> Workbook::numberAt(int row, int column) const
{
    const auto it = cells_.find({row, column});
    if (it == cells_.end() || !it->second.isNumber) return std::nullopt;
    return it->second.number;
}

int Workbook::lastRow() const
{
    // Stays 0 for an empty workbook, which is below the first valid row.
    int r = 0;
    for (const auto& [key, cell] : cells_) r = std::max(r, key.first);
    return r;
}

int Workbook::lastColumn() const
{
    // The map is sorted by row first, so its last key need not hold the largest column; all keys
    // are scanned.
    int c = 0;
    for (const auto& [key, cell] : cells_) c = std::max(c, key.second);
    return c;
}

QString Workbook::SheetName(const QString& title, const QString& fallback)
{
    QString name;
    for (QChar ch : title) {
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            name.append(u' ');
        else if (!QStringLiteral("[]:*?/\\").contains(ch))
            name.append(ch);
    }
    while (name.startsWith(u'\'')) name.remove(0, 1);
    while (name.endsWith(u'\'')) name.chop(1);
    // The cut can leave an apostrophe at the new end, so the ending is trimmed once more after it.
    name = name.left(31);
    while (name.endsWith(u'\'')) name.chop(1);
    if (name.trimmed().isEmpty()) return fallback.isEmpty() ? QStringLiteral("Sheet1") : fallback;
    return name;
}

namespace {

// The shown width of a number in a "#,##0.00" format: digits, grouping and decimals.
int NumberWidth(double value, const QString& format)
{
    // For 1234.5 in "#,##0.00" the two decimals give "1234.50", 7 characters; 7 / 4 adds 1 for
    // grouping and 1 more is spare, so the width is 9.
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const QString text = QString::number(value, 'f', decimals);
    const int digits = int(text.size());
    return digits + digits / 4 + 1;
}

}  // namespace

bool Workbook::save(const QString& fileName, QString* error) const
{
    // The library writes the file by name: it writes the save's temporary file, which replaces
    // the target only when the whole workbook is on the disk.
    ConfigFilesUnit::AtomicSave target(fileName);
    if (!target.IsOpen()) {
        if (error) *error = target.ErrorString();
        return false;
    }
    const QByteArray tempName = QFile::encodeName(target.PathForWriting());

    lxw_workbook_options options{};
    // The blank header cells are written after the data rows. Constant-memory mode needs rows in
    // ascending order and would not take them.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        if (error) *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    const QByteArray sheetUtf8 = sheet_.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_font_color(header, LXW_COLOR_BLUE);
    if (headerCentred_) format_set_align(header, LXW_ALIGN_CENTER);

    // One format per column, shared by its cells. The library's workbook owns the formats and
    // frees them on closing, so the map only borrows the pointers.
    std::map<int, lxw_format*> formats;
    for (const auto& [column, text] : columnFormats_) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, text.toUtf8().constData());
        formats[column] = f;
    }

    std::map<int, int> widths;
    bool failed = !sheet;
    for (const auto& [key, cell] : cells_) {
        if (failed) break;
        const auto [row, column] = key;
        lxw_format* f = nullptr;
        // The header look wins over a column's number format, so a number in a header row is
        // written without that format.
        if (row <= headerRows_)
            f = header;
        else if (auto it = formats.find(column); it != formats.end())
            f = it->second;
        lxw_error e;
        int width;
        if (cell.isNumber) {
            e = worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), cell.number, f);
            const auto it = columnFormats_.find(column);
            width = it == columnFormats_.end() ? int(QString::number(cell.number, 'g', 15).size())
                                               : NumberWidth(cell.number, it->second);
        } else {
            e = worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), cell.text.toUtf8().constData(),
                                       f);
            width = int(cell.text.size());
        }
        // The first write error ends the loop at its next turn; the book must still be closed
        // below, so there is no return here.
        failed = e != LXW_NO_ERROR;
        widths[column] = std::max(widths[column], width);
    }
    // Header cells of columns without cells still get the header look.
    for (int row = 1; !failed && row <= headerRows_; ++row)
        for (int column = 1; column <= lastColumn(); ++column)
            if (!cells_.count({row, column}))
                worksheet_write_blank(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), header);
    // Ten characters give a width of 12.5; the factor and the extra 1 leave room around the text.
    for (const auto& [column, width] : widths)
        if (!failed)
            worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), 1.15 * width + 1, nullptr);

    // Closing writes the file and frees the book with its sheet and formats. It therefore runs
    // after a failed write too, and has to come before Commit, which needs the finished temporary
    // file.
    const lxw_error closed = workbook_close(book);
    if (failed || closed != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    if (!target.Commit()) {
        if (error) *error = target.ErrorString();
        return false;
    }
    return true;
}

}  // namespace Results
