/*
 * Turns a chart model into text tables, a workbook or a Gwyddion text file, and prepares the name
 * and filter offered for saving. WriteMatrix chooses by mode between MatrixText, written as a text
 * file, and WriteWorkbook; WriteGwyddion writes what GwyddionText builds. IsMap decides once for
 * the whole chart whether the table holds maps or curves, and Exported then picks the series that
 * fit that layout. Map points reach all the formats through SortedMapPoints, so they share one
 * order. The chart is only read; failures come back as a Status, and a file that cannot be written
 * is also reported to the user.
 */
#include "ChartExport.h"

#include "Workbook.h"

#include <FileIo.h>
#include <IniFile.h>
#include <NumberFormat.h>
#include <Parameter.h>
#include <ParameterUnits.h>
#include <RessourceStringUnit.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cmath>

namespace ChartExport {

using Results::Axis;
using Results::ChartModel;
using Results::Series;
using Results::SeriesKind;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Tells whether a series gets columns in the table. Inactive and empty series never do; with map
// set only maps pass, otherwise only curves and error bars, because the two layouts have different
// column counts. Every pass that writes headings or data must use this same test, or the columns
// shift against each other.
bool Exported(const Series& s, bool map)
{
    if (!s.active || s.count() == 0) return false;
    return map ? s.isMap() : (s.isCurve() || s.kind == SeriesKind::ErrorBar);
}

// A map counts only its finite grid values, since the other cells are holes that are not exported:
// a 3 by 2 grid with one NaN has 5 points.
std::size_t PointCount(const Series& s)
{
    if (!s.isMap()) return s.x.size();
    return std::size_t(std::count_if(s.grid.y.begin(), s.grid.y.end(), [](double v) { return std::isfinite(v); }));
}

// Largest point count of the active series of any kind.
std::size_t MaxPointCount(const ChartModel& chart)
{
    std::size_t n = 0;
    for (const Series& s : chart.series)
        if (s.active) n = std::max(n, PointCount(s));
    return n;
}

// Day numbers count from 30 December 1899, with the time as the fraction: 1.25 becomes 31 December
// 1899, 06:00. Rounding to whole milliseconds keeps a fraction such as 0.9999999999 from being cut
// down to the millisecond before.
QDateTime DateTimeOf(double days)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(std::llround(days * 86400000.0)));
}

// Uses the local date and time formats, with a fixed German-style date or 24-hour time in place of
// whichever one is empty.
QString DateTimeText(double days)
{
    const auto& f = Parameter::LocalFormat;
    const QString format = (f.ShortDateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : f.ShortDateFormat) + u' ' +
                           (f.LongTimeFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : f.LongTimeFormat);
    return DateTimeOf(days).toString(format);
}

// A hidden title yields an empty line instead of no line, so the header lines below it keep their
// positions.
QString TitleLine(const Results::ChartText& text, int line) { return text.visible ? text.line(line) : QString(); }

// One header line per axis: a flag (-1 inverted, 0 not), the title and a remark after the
// semicolon. For "left axis" the remark reads "; Left axis title", or "; No left axis" when the
// axis is hidden. The name must not be empty, because its first letter is read.
QString AxisLine(const Axis& axis, const QString& name)
{
    if (!axis.visible) return QStringLiteral("0\t \t; No ") + name;
    return (axis.inverted ? QStringLiteral("-1") : QStringLiteral("0")) + GraphCommander::delimiter + axis.title +
           GraphCommander::delimiter + QStringLiteral("; ") + QString(name).replace(0, 1, name.at(0).toUpper()) +
           QStringLiteral(" title");
}

void ShowError(const QString& fileName)
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_ErrorWriting + fileName,
                                                 RessourceStringUnit::General_Error,
                                                 ConfigFilesUnit::MessageIcon::Error);
}

// Writes text in the program's text-file encoding through a save file; false (after the message)
// when the file cannot be written.
bool WriteTextFile(const QString& fileName, const QString& text)
{
    if (!ConfigFilesUnit::WriteFileAtomically(fileName, Tensoria::IniFile::Encode(text))) {
        ShowError(fileName);
        return false;
    }
    return true;
}

// Removes binary noise beyond the twelfth decimal, so 0.30000000000000004 becomes 0.3. From 1e6
// upwards the value stays as it is: a double has no twelve reliable decimals there.
double Round12(double v) { return std::abs(v) < 1e6 ? std::round(v * 1e12) / 1e12 : v; }

// Decimals a number needs in the workbook: the digits after the point of its shortest text; for
// the exponent form the digits of the mantissa plus the negative exponent.
int DecimalsOf(double v)
{
    // Examples: 0.125 gives 3; 1.5E-7 gives 1 + 7 = 8; 1.25E20 gives 2 - 20, which the clamp
    // raises to 0. The upper limit of 30 bounds the length of the number format built from the
    // result.
    const QString text = NumberFormat::FormatGeneral(v, 15, 0, u'.');
    const qsizetype e = text.indexOf(u'E');
    const QString mantissa = e < 0 ? text : text.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    if (e >= 0) decimals -= text.mid(e + 1).toInt();
    return std::clamp(decimals, 0, 30);
}

// The workbook's data of a curve series: its value for row r through the 15-digit general text.
double Through(double v, int digits)
{
    // Going through text cuts the value to the wanted significant digits: with 6 digits 1.23456789
    // becomes 1.23457. Writing and reading must use the same decimal point, whatever the local
    // setting is.
    double out = v;
    NumberFormat::TextToFloat(NumberFormat::FormatGeneral(v, digits, 0, u'.'), u'.', out);
    return Round12(out);
}

// Translates the local formats from Qt's letters to the workbook's, where month and hour are lower
// case: "dd.MM.yyyy HH:mm:ss" becomes "dd.mm.yyyy hh:mm:ss".
QString ExcelDateTimeFormat()
{
    const auto& f = Parameter::LocalFormat;
    QString date = f.ShortDateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : f.ShortDateFormat;
    QString time = f.LongTimeFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : f.LongTimeFormat;
    return date.replace(u'M', u'm') + u' ' + time.replace(u'H', u'h');
}

// Tells whether another program seems to have the workbook open, trying three signs in turn: a
// lock file beside it, a flock lock and a POSIX record lock.
bool WorkbookLocked(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Office programs leave such a file beside an open document: for data.xlsx it is
    // .~lock.data.xlsx# in the same folder.
    const QString lock = info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
    if (QFileInfo::exists(lock)) return true;
    // Only a lock held by another program means "open": a file or folder without write rights
    // is a failed write, reported as such.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    // A file that does not exist yet also ends here and counts as not locked, so a first export
    // can go on.
    if (fd < 0) return false;
    // LOCK_NB makes the attempt return at once instead of waiting for the other program. Only
    // EWOULDBLOCK means that someone holds the lock; other errors do not count as locked.
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!locked) {
        ::flock(fd, LOCK_UN);
        // On Linux flock and fcntl locks do not see each other on local files, so the second kind
        // needs its own question. F_GETLK sets no lock: it reports a conflicting one, or F_UNLCK
        // when a write lock over the whole file would be possible.
        struct flock probe{};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

// Fills one sheet in three passes: headings in rows 1 and 2, numbers from row 3, then a number
// format per column. The first two passes must walk the series in the same order with the same
// column steps (3 for a map, 2 for a curve, 1 for an error bar), or numbers land under foreign
// headings.
Tensoria::Status WriteWorkbook(const QString& fileName, const ChartModel& chart)
{
    using namespace RessourceStringUnit;
    // Asked before anything is built, so that an open file brings the request to try again instead
    // of a plain writing error.
    if (WorkbookLocked(fileName)) {
        ConfigFilesUnit::CurrentFileUi().Beep();
        ConfigFilesUnit::CurrentFileUi().ShowMessage(General_File + QStringLiteral(": ") + fileName + General_IsOpen +
                                                         CrLf + General_TryAgain,
                                                     General_Information, ConfigFilesUnit::MessageIcon::Information);
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    }
    const bool map = IsMap(chart);
    const QString title = chart.title.lines.join(u'\n');
    const QString fallback = Parameter::GetOSLanguageIDStr().toUpper().contains(QStringLiteral("DEU"))
                                 ? QStringLiteral("Tabelle1")
                                 : QStringLiteral("Sheet1");
    Results::Workbook book(title.trimmed().isEmpty() ? fallback : Results::Workbook::SheetName(title, fallback));
    book.setHeaderRows(2);

    const Axis& depth = chart.axis(Results::DepthAxis);
    int c = 0;
    std::vector<bool> dateColumns(1, false);
    for (const Series& s : chart.series) {
        if (!Exported(s, map)) continue;
        if (s.kind == SeriesKind::ErrorBar) {
            ++c;
            book.setText(2, c, QStringLiteral("Error"));
            continue;
        }
        // Series on any axis other than top or right take the titles of the bottom and left axes,
        // custom axes included.
        const Axis& h = chart.axis(s.horizontalAxis == 0 ? Results::TopAxis : Results::BottomAxis);
        const Axis& v = chart.axis(s.verticalAxis == 1 ? Results::RightAxis : Results::LeftAxis);
        book.setText(1, c + 1, s.title);
        book.setText(2, c + 1, h.title);
        if (map) {
            // Columns x, z and the value: a 3-D map's plane coordinate is on the depth axis and its
            // value on the vertical axis; a flat map shows the plane coordinate vertically and
            // names the value by its series.
            const bool threeD = chart.view3D.enabled;
            book.setText(2, c + 2, threeD ? depth.title : v.title);
            book.setText(2, c + 3, threeD ? v.title : s.title);
            c += 3;
        } else {
            book.setText(2, c + 2, v.title);
            c += 2;
        }
    }

    // Indexed by the 1-based column number, so entry 0 stays unused; the size can only be set now
    // that the headings have counted the columns.
    dateColumns.assign(std::size_t(c) + 2, false);
    if (map) {
        int first = 1;
        for (const Series& s : chart.series) {
            if (!Exported(s, true)) continue;
            int row = 3;
            for (const MapPoint& p : SortedMapPoints(s)) {
                // Six significant digits are kept for maps, against 15 for curves. The order is x,
                // z, value, as in the headings.
                book.setNumber(row, first, Through(p.x, 6));
                book.setNumber(row, first + 1, Through(p.z, 6));
                book.setNumber(row, first + 2, Through(p.y, 6));
                ++row;
            }
            first += 3;
        }
    } else {
        int first = 1;
        for (const Series& s : chart.series) {
            if (!Exported(s, false)) continue;
            if (s.kind == SeriesKind::ErrorBar) {
                for (std::size_t r = 0; r < s.error.size(); ++r) book.setNumber(int(r) + 3, first, Round12(s.error[r]));
                first += 1;
                continue;
            }
            const std::size_t n = std::min(s.x.size(), s.y.size());
            for (std::size_t r = 0; r < n; ++r) {
                // Date values keep their raw day number; the column's date format set below makes
                // them readable as dates.
                book.setNumber(int(r) + 3, first, s.xDateTime ? s.x[r] : Through(s.x[r], 15));
                book.setNumber(int(r) + 3, first + 1, Through(s.y[r], 15));
            }
            if (s.xDateTime) dateColumns[std::size_t(first)] = true;
            first += 2;
        }
    }

    // Column pass: the decimals of the numbers decide the column's number format.
    const int lastRow = book.lastRow();
    for (int column = 1; column <= c; ++column) {
        if (dateColumns[std::size_t(column)]) {
            book.setColumnFormat(column, ExcelDateTimeFormat());
            continue;
        }
        // -1 means that the column holds no number, and it then gets no format. Otherwise the
        // number with the most decimals decides for all: 1.5 and 2.25 give d = 2 and "#,##0.00".
        int d = -1;
        for (int row = 3; row <= lastRow; ++row)
            if (auto v = book.numberAt(row, column)) d = std::max(d, DecimalsOf(*v));
        if (d == 0)
            book.setColumnFormat(column, QStringLiteral("#,##0"));
        else if (d > 0)
            book.setColumnFormat(column, QStringLiteral("#,##0.") + QString(d, u'0'));
    }

    QString error;
    if (!book.save(fileName, &error)) {
        ShowError(fileName);
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    }
    return Tensoria::Status::Success();
}

}  // namespace


// Lists the finite grid points by rising z and, within one z, by rising x: (x 1, z 0), (x 0, z 1),
// (x 0, z 0) come out as (0, 0), (1, 0), (0, 1). GwyddionText relies on this to find its rows. An
// invalid grid gives an empty list.
std::vector<MapPoint> SortedMapPoints(const Series& series)
{
    std::vector<MapPoint> points;
    const Results::MapGrid& g = series.grid;
    if (!g.valid()) return points;
    points.reserve(g.size());
    for (std::size_t ix = 0; ix < g.nx(); ++ix)
        for (std::size_t iz = 0; iz < g.nz(); ++iz)
            if (std::isfinite(g.at(ix, iz))) points.push_back({g.x[ix], g.z[iz], g.at(ix, iz)});
    std::stable_sort(points.begin(), points.end(),
                     [](const MapPoint& a, const MapPoint& b) { return a.z < b.z || (a.z == b.z && a.x < b.x); });
    return points;
}

// Without an active series the last one is returned although it is inactive, so callers that need
// an active series must test for it; null comes back only for a chart without series.
const Series* FirstActiveSeries(const ChartModel& chart)
{
    if (chart.series.empty()) return nullptr;
    for (const Series& s : chart.series)
        if (s.active) return &s;
    return &chart.series.back();
}

// A single active map with points makes the whole chart a map for the export, and its curves and
// error bars are then left out.
bool IsMap(const ChartModel& chart)
{
    return std::any_of(chart.series.begin(), chart.series.end(),
                       [](const Series& s) { return s.active && s.isMap() && s.count() > 0; });
}

// Gives five decimals, padded on the left to 10 characters: 1.5 becomes three blanks and 1.50000.
// Below 0.01 in size the exponent form keeps the digits that fixed decimals would lose, so
// 0.00001234 becomes 1.23400E-05; that is 11 characters and gets no padding.
QString MatrixNumber(double value)
{
    if (value == 0) value = 0;  // no "-0.00000"
    if (value != 0 && std::abs(value) < 0.01 && std::isfinite(value))
        return QString::number(value, 'E', 5).rightJustified(10);
    return NumberFormat::FormatFixed(value, 5, u'.').rightJustified(10);
}

// Drops the sign of a value that rounds to zero. In "-0.00" the text after the sign has 3 zeros
// and the whole has 5 characters, 5 - 2 = 3, so every digit is zero; "-0.01" has only 2 zeros and
// keeps its sign.
QString GwyddionNumber(double value)
{
    QString text = NumberFormat::FormatFixed(value, 2, u'.');
    if (text.startsWith(u'-') && text.mid(1).count(u'0') == text.size() - 2) text.remove(0, 1);
    return text;
}

// Builds the table in memory. Maps are written one below the other, a line per point, while curves
// and error bars stand side by side, a line per point index, with blanks where a series has run
// out.
QString MatrixText(const ChartModel& chart, const QString& caption, bool header)
{
    const QChar tab = GraphCommander::delimiter;
    const bool map = IsMap(chart);
    const std::size_t n = MaxPointCount(chart);
    QString out;
    if (header) {
        QStringList lines;
        lines << QStringLiteral("Produced with Tensoria version ") + QString::number(Parameter::IntVersion);
        lines << TitleLine(chart.title, 0) << TitleLine(chart.title, 1);
        lines << TitleLine(chart.foot, 0) << TitleLine(chart.foot, 1);
        lines << QStringLiteral("Export from ") + caption;
        lines << AxisLine(chart.axis(Results::BottomAxis), QStringLiteral("bottom axis"));
        lines << AxisLine(chart.axis(Results::TopAxis), QStringLiteral("top axis"));
        lines << AxisLine(chart.axis(Results::LeftAxis), QStringLiteral("left axis"));
        lines << AxisLine(chart.axis(Results::RightAxis), QStringLiteral("right axis"));
        const std::size_t m = chart.customAxes.size();
        // The count line comes before one line per custom axis, so a reader knows how many to
        // expect.
        lines << (m == 0 ? QStringLiteral("0\t \t; No additional axes") : QString::number(m));
        for (const Axis& a : chart.customAxes)
            lines << (a.inverted ? QStringLiteral("-1") : QStringLiteral("0")) + tab + a.title + tab +
                         QStringLiteral("; Custom axis title");
        lines << QString::number(n) << QString() << QString();
        QString titles, horizontal, vertical, labels;
        // Each gap is as wide as the columns of its series, which puts title and axis numbers
        // above the first of them. Error bars have one column and therefore add a single
        // delimiter.
        const QString gap = map ? QString(3, tab) : QString(2, tab);
        for (const Series& s : chart.series) {
            if (!Exported(s, map)) continue;
            if (s.kind == SeriesKind::ErrorBar) {
                titles += tab;
                horizontal += tab;
                vertical += tab;
                labels += QStringLiteral("E\t");
                continue;
            }
            titles += s.title + gap;
            horizontal += QString::number(s.horizontalAxis) + gap;
            vertical += QString::number(s.verticalAxis) + gap;
            labels += map ? QStringLiteral("X\tZ\tY\t") : QStringLiteral("X\tY\t");
        }
        lines << titles << horizontal << vertical << QString() << labels;
        out = lines.join(CrLf) + CrLf;
    }

    if (map) {
        for (const Series& s : chart.series) {
            if (!Exported(s, true)) continue;
            for (const MapPoint& p : SortedMapPoints(s))
                out += MatrixNumber(p.x) + tab + MatrixNumber(p.z) + tab + MatrixNumber(p.y) + tab + CrLf;
        }
        return out;
    }
    const QString blank = QStringLiteral(" ");
    // n covers the longest active series. Shorter ones must still write their blank cells in every
    // row, or the columns to their right would move left.
    for (std::size_t r = 0; r < n; ++r) {
        for (const Series& s : chart.series) {
            if (!Exported(s, false)) continue;
            if (s.kind == SeriesKind::ErrorBar) {
                out += (r < s.error.size() ? MatrixNumber(s.error[r]) : blank) + tab;
            } else if (r < s.x.size() && r < s.y.size()) {
                out += (s.xDateTime ? DateTimeText(s.x[r]) : MatrixNumber(s.x[r])) + tab + MatrixNumber(s.y[r]) + tab;
            } else {
                out += blank + tab + blank + tab;
            }
        }
        out += CrLf;
    }
    return out;
}

// Builds the pixel text for Gwyddion from the first active series, which must be a map. Status may
// be null; it starts as BadInput, so each early return reports failure with an empty text, and
// only the end sets success.
QString GwyddionText(const ChartModel& chart, const QString& fileName, double micrometresPerUnit,
                     Tensoria::Status* status)
{
    if (status) *status = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    const Series* s = FirstActiveSeries(chart);
    if (!s || !s->active || !s->isMap()) return QString();
    std::vector<MapPoint> points = SortedMapPoints(*s);
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones.
    if (points.empty() || !(micrometresPerUnit > 0)) return QString();
    for (MapPoint& p : points) {
        p.x *= micrometresPerUnit;
        p.z *= micrometresPerUnit;
    }

    // Holds the index where each row begins, plus the point count as an end mark: z values 0, 0,
    // 0, 1, 1, 1 give 0, 3, 6, hence width 3 and 2 rows. A new row starts when z differs from the
    // row's first point by more than 1e-8, which ignores rounding noise.
    std::vector<std::size_t> rowStarts;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (rowStarts.empty() || std::abs(points[i].z - points[rowStarts.back()].z) > 1e-8) rowStarts.push_back(i);
    rowStarts.push_back(points.size());
    const std::size_t width = rowStarts[1] - rowStarts[0];
    // The file states one pixel count for all rows, so a hole that makes a row shorter than the
    // others rejects the map.
    for (std::size_t r = 1; r + 1 < rowStarts.size(); ++r)
        if (rowStarts[r + 1] - rowStarts[r] != width) return QString();  // rows of unequal length
    const std::size_t rows = rowStarts.size() - 1;

    double xmin = points[0].x, xmax = xmin, zmin = points[0].z, zmax = zmin;
    for (const MapPoint& p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        zmin = std::min(zmin, p.z);
        zmax = std::max(zmax, p.z);
    }
    QString out;
    out.reserve(int(points.size() * 10 + 512));
    out += QStringLiteral("# File Format = ASCII") + CrLf;
    out += QStringLiteral("# Created by Tensoria ") + Parameter::ProgramVersion + CrLf;
    out += QStringLiteral("# Original file: ") + QFileInfo(fileName).absoluteFilePath() + CrLf;
    out += QStringLiteral("# x-pixels = ") + QString::number(width) + CrLf;
    out += QStringLiteral("# y-pixels = ") + QString::number(rows) + CrLf;
    // Lengths and offsets go out in nanometres, 1000 to the micrometre.
    out += QStringLiteral("# x-length = ") + GwyddionNumber((xmax - xmin) * 1000) + CrLf;
    out += QStringLiteral("# y-length = ") + GwyddionNumber((zmax - zmin) * 1000) + CrLf;
    out += QStringLiteral("# x-offset = ") + GwyddionNumber(xmin * 1000) + CrLf;
    out += QStringLiteral("# y-offset = ") + GwyddionNumber(zmin * 1000) + CrLf;
    out += QStringLiteral("# Bit2nm = 1.0") + CrLf;
    out += QStringLiteral("# Start of Data:") + CrLf;
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = rowStarts[r]; i < rowStarts[r + 1]; ++i) {
            if (i > rowStarts[r]) out += GraphCommander::delimiter;
            // The value is turned in sign and multiplied by 1000, so 0.5 becomes -500.00;
            // micrometresPerUnit applies to x and z only.
            out += GwyddionNumber(-points[i].y * 1000);
        }
        out += CrLf;
    }
    if (status) *status = Tensoria::Status::Success();
    return out;
}

// Writes the table in the format that mode names; an unknown mode returns BadInput before any file
// is touched. The caption appears only in the text header.
Tensoria::Status WriteMatrix(const QString& fileName, const ChartModel& chart, const QString& caption, int mode)
{
    if (mode == ExcelWorkbook) return WriteWorkbook(fileName, chart);
    if (mode != AsciiWithHeader && mode != AsciiWithoutHeader)
        return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    if (!WriteTextFile(fileName, MatrixText(chart, caption, mode == AsciiWithHeader)))
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    return Tensoria::Status::Success();
}

// A chart whose first active series is no map fails without a message; a map that GwyddionText
// refuses is reported to the user. In both cases no file is written.
Tensoria::Status WriteGwyddion(const QString& fileName, const ChartModel& chart, double micrometresPerUnit)
{
    const Series* s = FirstActiveSeries(chart);
    if (!s || !s->active || !s->isMap()) return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    Tensoria::Status status;
    const QString text = GwyddionText(chart, fileName, micrometresPerUnit, &status);
    if (!status) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::Profile_IncorrectDataStruc,
                                                     RessourceStringUnit::General_Error,
                                                     ConfigFilesUnit::MessageIcon::Error);
        return status;
    }
    if (!WriteTextFile(fileName, text)) return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    return Tensoria::Status::Success();
}

// Joins the last file's name, without its folder but with its extension, and the chart title:
// "run1.txt" and "Depth/Time" give "run1.txt_Depth_Time". Characters that file systems refuse
// become underscores, while line breaks and tabs become blanks that simplified() merges.
QString ProposedFileName(const QString& lastFileRead, const QString& chartTitle)
{
    QString title = chartTitle.trimmed();
    for (QChar& ch : title)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
        else if (QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = u'_';
    return QFileInfo(lastFileRead).fileName() + u'_' + title.simplified();
}

// Descriptions and patterns alternate between the bars. The Gwyddion entry comes last, so the
// first four keep their positions with and without a map; as *.ASC occurs twice then, the
// extension alone does not tell the format.
QString SaveFilter(bool map)
{
    QString filter = QStringLiteral("ASCII matrix with header(*.TXT)|*.TXT|ASCII matrix without header(*.ASC)|*.ASC|"
                                    "EXCEL File (*.XLSX)|*.xlsx|Scalable Vector Graphics (*.SVG)|*.SVG");
    if (map) filter += QStringLiteral("|Gwyddion SPIP ASCII (*.ASC)|*.ASC");
    return filter;
}

}  // namespace ChartExport
