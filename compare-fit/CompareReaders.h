#pragma once

// Readers of the comparison window's files: line graphs (*.GRA), ASCII column files (*.TXT,
// *.ASC), the program's own ASCII matrix export and Vara Daziru parameter files (*.fdop). They
// return the curves and titles a file holds; the window adds them. Text is UTF-8 or Windows-1252
// with CR LF or LF line ends. Every count a file announces is checked against what it holds.

#include "Parameter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace Compare2D {

/// One curve read from a file.
struct TFileCurve {
    QString title;
    std::vector<double> x, y, error;  ///< error is empty without error bars
    int horizontalAxis = 1;           ///< 0 top, 1 bottom
    int verticalAxis = 0;             ///< 0 left, 1 right
};

/// Title and inversion of one axis as a file gives them.
struct TFileAxis {
    QString title;
    bool inverted = false;
    bool titleVisible = true;
};

enum TAxisSide { BottomAxis = 0, TopAxis = 1, LeftAxis = 2, RightAxis = 3 };

/// What one file gives. Titles apply only when the window had no curve before the file.
struct TFileCurves {
    std::vector<TFileCurve> curves;
    bool ok = true;             ///< false after an open or format failure
    bool hasErrorBars = false;  ///< the file's curves carry error bars
    bool setsTitle = false;     ///< titleLines replace the chart title (first curve of the window)
    QStringList titleLines;
    bool setsAxisTitles = false;    ///< bottom and left axis titles (and with axesFromFile all four)
    bool axesFromFile = false;      ///< own export: all four axes with inversion
    std::array<TFileAxis, 4> axes;  ///< by TAxisSide
    QString messageName;            ///< "General_ErrorReading", "General_InvalidFormat" or empty
    QString captionName;            ///< "General_Error" or "General_Information"
    QString messageFile;            ///< the name shown after the message (full or without folder)
};

/// Column choice for a file of `columns` columns; `choice` comes prepared by PrepareColumnChoice.
/// False when the user cancelled: nothing is taken from that file.
using TColumnChooser = std::function<bool(int columns, Parameter::TMatrixCol& choice)>;

/// The column dialog's preparation for a file of `columns` columns (curves offered, error box).
Parameter::TMatrixCol PrepareColumnChoice(int columns, bool* errorBoxEnabled = nullptr);
/// Curves offered when the error box is switched (columns div 3 checked, div 2 unchecked).
int ColumnSets(int columns, bool withError);

/// Line graph file; one without a single point gives the format warning.
TFileCurves GRAfilelesen(const QString& fileName);
TFileCurves ReadGra(const QByteArray& bytes, const QString& fileName);
/// ASCII column file; own exports (first line "Produced with") go to MatrixLesen2. A file that
/// does not exist gives no curve and no message.
TFileCurves MatrixLesen(const QString& fileName, const TColumnChooser& choose);
TFileCurves ReadMatrix(const QByteArray& bytes, const QString& fileName, const TColumnChooser& choose);
/// The program's own ASCII matrix export with header.
TFileCurves MatrixLesen2(const QString& fileName, const TColumnChooser& choose);
TFileCurves ReadMatrix2(const QByteArray& bytes, const QString& fileName, const TColumnChooser& choose);
/// Vara Daziru parameter file: the curve and, when present, the lateral curve.
TFileCurves FDOP_lesen(const QString& fileName);
TFileCurves ReadFdop(const QByteArray& bytes, const QString& fileName);

/// The file kind of a name by its extension under "All files": 1 column reader, 3 line graph,
/// 4 fdop, 0 passed over.
int FileKindOf(const QString& fileName);
/// FillSeries for one file: the reader of dialog entry fileArt (1, 2 column files, 3 line graphs,
/// 4 fdop, 5 by the file's extension); a file of another extension under 5 is passed over.
TFileCurves ReadCompareFile(int fileArt, const QString& fileName, const TColumnChooser& choose);
/// Shows the message of a result through the file routines' message interface (nothing when none).
void ShowReadMessage(const TFileCurves& result);

}  // namespace Compare2D
