/*
 * Writes a shown table as tab-separated Windows-1252 text, and works out the cell, sheet name and
 * column width that a workbook would use for the same data. SaveTextMatrix gets its bytes from
 * TextMatrixBytes, which joins symbols, units and rows into one string, replaces what the code
 * page cannot hold and encodes the result.
 */
#include "SingleDataFiles.h"

#include "IniFile.h"
#include "NumberFormat.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace Results {

namespace {

// The text with every character that Windows-1252 cannot hold replaced by '?'.
QString FitToCp1252(const QString& text)
{
    QString out = text;
    QHash<char16_t, bool> fits;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        auto it = fits.find(u);
        // A character fits when it encodes to exactly one byte. The answer is kept, so a repeated
        // character is encoded once for this test.
        if (it == fits.end()) it = fits.insert(u, Tensoria::IniFile::Encode(QString(c)).size() == 1);
        if (!it.value()) c = u'?';
    }
    return out;
}

void AppendLine(QString& text, const QStringList& fields, qsizetype columns)
{
    // Each column ends in a tab, the last one too. Missing fields stay empty and surplus ones are
    // dropped: fields a, b in 3 columns give a, tab, b, tab, tab, CR LF.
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
    text.reserve(static_cast<qsizetype>((table.rows.size() + 2) * (columns * 12 + 2)));
    AppendLine(text, table.symbols, columns);
    AppendLine(text, table.units, columns);
    for (const QStringList& row : table.rows) AppendLine(text, row, columns);
    return Tensoria::IniFile::Encode(FitToCp1252(text));
}

Tensoria::Status SaveTextMatrix(const ShownTable& table, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    const QByteArray bytes = TextMatrixBytes(table);
    // QSaveFile replaces the target in commit(), so a failed write leaves an existing file as it
    // was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    }
    return Tensoria::Status::Success();
}

WorkbookCell WorkbookCellOf(const QString& shown, QChar decimalSeparator)
{
    WorkbookCell cell;
    QString t = shown.trimmed();
    // The apostrophe is dropped for the number test; a text cell keeps it through shown.
    if (t.startsWith(u'\'')) t.remove(0, 1);
    double v = 0;
    if (!t.isEmpty() && NumberFormat::TextToFloat(t, decimalSeparator, v)) {
        cell.number = true;
        cell.value = v;
        const qsizetype sep = t.indexOf(decimalSeparator);
        // For "12,50" with a comma, sep is 2 and the size 5, which leaves 2 decimals and the
        // format "#,##0.00".
        const qsizetype decimals = sep < 0 ? 0 : t.size() - sep - 1;
        cell.format = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
        return cell;
    }
    cell.text = shown;
    return cell;
}

QString SheetNameOf(const QString& fileName, bool german)
{
    QString name = QFileInfo(fileName).fileName();
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString clean;
    for (QChar c : name)
        if (!forbidden.contains(c)) clean += c;
    // Excel takes at most 31 characters. The cut comes before the apostrophes are trimmed because
    // it can leave one at the end.
    clean = clean.left(31);
    // A sheet name may not begin or end with an apostrophe.
    while (clean.startsWith(u'\'')) clean.remove(0, 1);
    while (clean.endsWith(u'\'')) clean.chop(1);
    if (clean.trimmed().isEmpty()) return german ? QStringLiteral("Tabelle1") : QStringLiteral("Sheet1");
    return clean;
}

double ColumnWidthOf(const QString& text) { return text.size() * 1.15; }

Tensoria::Status SaveWorkbook(const ShownTable&, const QString&, QChar, bool)
{
    // The program's one workbook writer is not part of this build yet.
    return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
}

}  // namespace Results
