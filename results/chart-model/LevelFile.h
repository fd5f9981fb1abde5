#pragma once

// Contour level files (*.LEV): text, CR LF; the level count on the first line, then one value
// per line, lowest first, with "," or "." as decimal separator.

#include "Status.h"

#include <QChar>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace Results::LevelFile {

/// Level counts a file and the dialog hold: those of the graph window's count field.
inline constexpr int kMinCount = 5, kMaxCount = 50;

/// Reads the levels of a file. Ok: `levels` holds the file's values. BadInput: empty name or no
/// such file (nothing happens). IoError: unreadable or damaged file, or a count outside 5..50
/// (ReadMessage). `levels` changes only on success.
Tensoria::Status Read(const QString& fileName, std::vector<double>& levels);
/// Reads from an open device, as Read does from a file.
Tensoria::Status Read(QIODevice& in, std::vector<double>& levels);

/// Writes the count and the value texts atomically. IoError (WriteMessage) when the file cannot
/// be written, which leaves an existing file as it was; BadInput for a count outside 5..50.
Tensoria::Status Write(const QString& fileName, const QStringList& valueTexts);

/// Value texts of computed levels: general format, 5 significant digits.
QStringList Texts(std::span<const double> levels, QChar decimalSeparator);

/// The warnings: "Error reading " / "Error writing ", a blank and the file name.
QString ReadMessage(const QString& fileName);
QString WriteMessage(const QString& fileName);

}  // namespace Results::LevelFile
