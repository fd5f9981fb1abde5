/*
 * Handles the coefficient cells in two steps: CheckCell judges single characters, not number
 * syntax, so "1+-" passes it; ReadCells parses the cells and hands over the array only when all
 * are numbers.
 */
#include "CoeffData.h"

#include "NumberFormat.h"

namespace CoeffForm {

TCellCheck CheckCell(const QString& typed, QChar sep, const QString& stored)
{
    const QChar other = sep == u'.' ? u',' : u'.';
    TCellCheck r{true, typed};
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == other) {
            r.text = typed;
            r.text[i] = sep;
        }
        const bool allowed = c == u'+' || c == u',' || c == u'-' || c == u'.' || c.isDigit() || c == u'E';
        // isDigit also accepts digits of other scripts, so those beyond ASCII are refused here.
        if ((i == 0 && (c == u'E' || c == sep)) || !allowed || (c.isDigit() && c.unicode() > 127))
            return {false, stored};
    }
    return r;
}

int ReadCells(const QStringList& cells, QChar sep, FitMath::TCoefficientArray& c)
{
    FitMath::TCoefficientArray read(std::size_t(cells.size()));
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (!NumberFormat::TextToFloat(cells[i], sep, read[std::size_t(i)])) return int(i);
    c = std::move(read);
    return -1;
}

}  // namespace CoeffForm
