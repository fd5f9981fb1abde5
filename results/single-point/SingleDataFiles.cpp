/*
 * Turns a table of already formatted cell texts into the bytes of a tab-separated text matrix or
 * into a workbook. Both savers take the same ShownTable and report a failed write as an IoError
 * status. The text path sends symbols, units and rows through one line writer and encodes the
 * whole text at the end. The workbook path reads the shown texts back into numbers where it can,
 * so the sheet holds values instead of strings. In both, the number of symbols decides the number
 * of columns, and cells beyond it are left out.
 */
#include "SingleDataFiles.h"

#include "FileIo.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "Workbook.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace Results {

namespace {

// The text with every character that Windows-1252 cannot hold replaced by '?'.
QString FitToCp1252(const QString& text)
{
    QString out = text;
    // Remembers the verdict per UTF-16 unit, so a repeated character is encoded for the test just
    // once.
    QHash<char16_t, bool> fits;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        auto it = fits.find(u);
        if (it == fits.end()) it = fits.insert(u, Tensoria::IniFile::Encode(QString(c)).size() == 1);
        if (!it.value()) c = u'?';
    }
    return out;
}

// A short row is padded with empty fields: one field "a" and three columns give "a" followed by
// three tabs and the line end.
void AppendLine(QString& text, const QStringList& fields, qsizetype columns)
{
    for (qsizetype i = 0; i < columns; ++i) {
        if (i < fields.size()) text += fields.at(i);
        text += u'\t';
    }
    text += QStringLiteral("\r\n");
}

}  // namespace

QByteArray TextMatrixBytes(const ShownTable& table)
{
    const qsizetype columns = table.symbols.size();
    QString text;
    // An estimate of 12 characters per field plus the line end, to avoid regrowing: 10 columns and
    // 98 rows reserve 100 * 122 = 12200. Longer text still fits, as the string grows.
    text.reserve(static_cast<qsizetype>((table.rows.size() + 2) * (columns * 12 + 2)));
    AppendLine(text, table.symbols, columns);
    AppendLine(text, table.units, columns);
    for (const QStringList& row : table.rows) AppendLine(text, row, columns);
    return Tensoria::IniFile::Encode(FitToCp1252(text));
}

Tensoria::Status SaveTextMatrix(const ShownTable& table, const QString& fileName)
{
    return ConfigFilesUnit::WriteFileAtomically(fileName, TextMatrixBytes(table))
               ? Tensoria::Status::Success()
               : Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
}

WorkbookCell WorkbookCellOf(const QString& shown, QChar decimalSeparator)
{
    WorkbookCell cell;
    QString t = shown.trimmed();
    // The leading apostrophe is dropped for the number test alone; a text cell keeps the shown
    // text unchanged.
    if (t.startsWith(u'\'')) t.remove(0, 1);
    double v = 0;
    if (!t.isEmpty() && NumberFormat::TextToFloat(t, decimalSeparator, v)) {
        cell.number = true;
        cell.value = v;
        const qsizetype sep = t.indexOf(decimalSeparator);
        // "12.50" with a point as separator has size 5 and the separator at 2, so 5 - 2 - 1 = 2
        // decimals and the format "#,##0.00".
        const qsizetype decimals = sep < 0 ? 0 : t.size() - sep - 1;
        cell.format = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
        return cell;
    }
    cell.text = shown;
    return cell;
}

QString SheetNameOf(const QString& fileName, bool german)
{
    return Workbook::SheetName(QFileInfo(fileName).fileName(),
                               german ? QStringLiteral("Tabelle1") : QStringLiteral("Sheet1"));
}

Tensoria::Status SaveWorkbook(const ShownTable& table, const QString& fileName, QChar decimalSeparator, bool german)
{
    Workbook book(SheetNameOf(fileName, german));
    book.setHeaderRows(2);
    book.setHeaderCentred(true);
    const int columns = static_cast<int>(table.symbols.size());
    for (int c = 1; c < columns; ++c) {
        if (!table.symbols.at(c).isEmpty()) book.setText(1, c + 1, table.symbols.at(c));
        if (c < table.units.size() && !table.units.at(c).isEmpty()) book.setText(2, c + 1, table.units.at(c));
    }
    // A column's shown decimals are its definition's, so the first number of a column sets its format.
    std::vector<QString> formats(static_cast<std::size_t>(columns));
    for (std::size_t j = 0; j < table.rows.size(); ++j) {
        const QStringList& row = table.rows[j];
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const WorkbookCell cell = WorkbookCellOf(row.at(c), decimalSeparator);
            // Sheet rows count from 1 and the first two hold symbols and units, so table row 0
            // goes to sheet row 3.
            const int sheetRow = static_cast<int>(j) + 3;
            if (cell.number) {
                book.setNumber(sheetRow, c + 1, cell.value);
                if (formats[std::size_t(c)].isEmpty()) formats[std::size_t(c)] = cell.format;
            } else if (!cell.text.isEmpty()) {
                book.setText(sheetRow, c + 1, cell.text);
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        if (!formats[std::size_t(c)].isEmpty()) book.setColumnFormat(c + 1, formats[std::size_t(c)]);
    return book.save(fileName) ? Tensoria::Status::Success() : Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
}

}  // namespace Results
