#pragma once

// The one number formatter of the program: the general and the fixed format, rounded half away
// from zero on the exact decimal value of the double, with a given decimal separator.

#include <QChar>
#include <QString>

namespace NumberFormat {

/// General format: `precision` significant digits (1..15); fixed notation without trailing zeros
/// when the decimal exponent e (1 for 1.5, 0 for 0.5, -2 for 0.001) satisfies -3 <= e <= precision,
/// else d.dddE[-]xxxx with the exponent padded to `digits` places when `digits` is at most 4.
QString FormatGeneral(double value, int precision, int digits, QChar decimalSeparator = u'.');

/// Fixed format: `decimals` places (0..30) after the separator, no thousands separator.
QString FormatFixed(double value, int decimals, QChar decimalSeparator = u'.');

/// Inserts the thousands separator into the integer part of a formatted number ("-1234567.5" ->
/// "-1,234,567.5"); an exponent form or a text without digits is returned as it is.
QString GroupThousands(QString text, QChar decimalSeparator, QChar thousandSeparator);

}  // namespace NumberFormat

namespace NumberFormat {

/// Reads a decimal number with the given separator ([+-]digits[sep digits][E[+-]digits], blanks
/// around it allowed); false for any other text, the empty text included.
bool TextToFloat(const QString& text, QChar decimalSeparator, double& value);

/// Reads an integer: blanks, an optional sign, decimal digits or a hexadecimal form with "$" or
/// "0x"; false when the text does not convert in full or lies outside 32 bits.
bool TextToInt(const QString& text, int& value);

}  // namespace NumberFormat
