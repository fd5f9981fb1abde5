#pragma once

// The coefficient dialog's cell rules without the dialog: the check of a typed cell and the
// reading of all cells on OK.

#include "FitMath.h"

#include <QString>
#include <QStringList>

namespace CoeffForm {

/// Result of checking a typed cell: the text the cell shows afterwards and whether it was accepted
/// (refused: the stored coefficient's text, with a beep).
struct TCellCheck {
    bool accepted = true;
    QString text;
};

/// Checks a typed cell text with the user's decimal separator `sep`: the other separator becomes
/// `sep`; the first character may be neither "E" nor `sep`; only + , - . digits and E are allowed.
/// `stored` is the text of the cell's stored coefficient (or "0").
TCellCheck CheckCell(const QString& typed, QChar sep, const QString& stored);

/// OK: reads every cell with `sep`. Returns -1 and fills c when all cells are numbers, else the
/// index of the first unreadable cell, with c unchanged (nothing is stored, the dialog stays open).
int ReadCells(const QStringList& cells, QChar sep, FitMath::TCoefficientArray& c);

}  // namespace CoeffForm
