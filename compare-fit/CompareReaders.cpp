#include "CompareReaders.h"

#include "FileUi.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <optional>

namespace Compare2D {

namespace {

constexpr qint64 MaxFileBytes = qint64(64) << 20;  // larger files are refused as unreadable

// The readers' own number characters; the lower-case exponent is read as well.
bool IsNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'E' || u == u'e';
}

bool IsColumnSeparator(QChar c) { return c == u'\t' || c == u' ' || c == u';'; }

bool ReadNumber(QStringView text, double& value)
{
    return !text.isEmpty() && NumberFormat::TextToFloat(text.toString(), u'.', value);
}

// The lines of a file image; CR LF or LF, a final line end adds no line. The text is held once
// and each line by its start (4 bytes a line), counted before they are stored: a file of empty
// lines takes some seven times its size, text and starts included.
class TextLines {
public:
    explicit TextLines(const QByteArray& bytes) : text_(Tensoria::IniFile::Decode(bytes))
    {
        const QStringView all(text_);
        // The readers take at most 64 MB, so every start fits 32 bits.
        const qsizetype ends = all.count(u'\n');
        const bool lastEnded = all.endsWith(u'\n');
        starts_.reserve(std::size_t(all.isEmpty() ? 0 : ends + (lastEnded ? 0 : 1)));
        if (all.isEmpty()) return;
        starts_.push_back(0);
        for (qsizetype at = all.indexOf(u'\n'); at >= 0 && at + 1 < all.size(); at = all.indexOf(u'\n', at + 1))
            starts_.push_back(std::uint32_t(at + 1));
    }
    qsizetype size() const { return qsizetype(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    QString operator[](qsizetype i) const { return view(i).toString(); }
    QStringView view(qsizetype i) const
    {
        const qsizetype start = starts_[std::size_t(i)];
        const qsizetype next = i + 1 < size() ? qsizetype(starts_[std::size_t(i + 1)]) : text_.size();
        QStringView line = QStringView(text_).sliced(start, next - start);
        if (line.endsWith(u'\n')) line.chop(1);
        if (line.endsWith(u'\r')) line.chop(1);
        return line;
    }
    QString value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : QString(); }

private:
    QString text_;
    std::vector<std::uint32_t> starts_;
};

// Lines after the last non-empty one are no data.
qsizetype ContentEnd(const TextLines& lines)
{
    qsizetype end = lines.size();
    while (end > 0 && lines.view(end - 1).trimmed().isEmpty()) --end;
    return end;
}

// Columns of a data line: blanks before a column are skipped; a column runs up to the next Tab,
// blank or ';'. A separator at the end of the line opens no further column.
std::vector<QStringView> SplitColumns(QStringView line)
{
    std::vector<QStringView> cols;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && line[i] == u' ') ++i;
        if (i >= n) break;
        const qsizetype start = i;
        while (i < n && !IsColumnSeparator(line[i])) ++i;
        cols.push_back(line.sliced(start, i - start));
        if (i < n) ++i;
    }
    return cols;
}

// A data line as it reads once every ',' is a '.' (the line itself is not copied).
bool IsDataLine(QStringView line)
{
    if (line.size() < 6) return false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (!IsNumberChar(line[i]) && !IsColumnSeparator(line[i]) && line[i] != u',') return false;
    return true;
}

QString WithDots(QString line)
{
    line.replace(u',', u'.');
    return line;
}

TFileCurves Failure(const char* message, const char* caption, const QString& shownName)
{
    TFileCurves r;
    r.ok = false;
    r.messageName = QString::fromLatin1(message);
    r.captionName = QString::fromLatin1(caption);
    r.messageFile = shownName;
    return r;
}

// A file passed over: no curve, no message.
TFileCurves NotRead()
{
    TFileCurves r;
    r.ok = false;
    return r;
}

TFileCurves InvalidFormat(const QString& shownName)
{
    return Failure("General_InvalidFormat", "General_Information", shownName);
}

enum class Opened { Read, Missing, Failed };

Opened ReadFile(const QString& fileName, QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.exists()) return Opened::Missing;
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileBytes) return Opened::Failed;
    bytes = f.read(MaxFileBytes + 1);
    return f.error() == QFileDevice::NoError && bytes.size() <= MaxFileBytes ? Opened::Read : Opened::Failed;
}

// One curve's columns (0-based); error -1 when the curve has none.
struct Grouping {
    int x, y, error;
    int index;  // the curve's number in the file, from 0
};

// Reads the data lines [first, first + rows) of a column file into the chosen curves. False when
// a line has another number of columns than `columns`.
bool ReadColumns(const TextLines& lines, qsizetype first, qsizetype rows, int columns,
                 const std::vector<Grouping>& groups, bool zeroErrors, std::vector<TFileCurve>& curves)
{
    curves.assign(groups.size(), {});
    std::vector<double> values(columns);
    std::vector<bool> numeric(columns);
    for (qsizetype l = first; l < first + rows; ++l) {
        const QString line = WithDots(lines[l]);
        const std::vector<QStringView> cols = SplitColumns(line);
        if (qsizetype(cols.size()) != columns) return false;
        for (int c = 0; c < columns; ++c) {
            double v = 0;
            numeric[c] = ReadNumber(cols[c], v);
            values[c] = numeric[c] ? v : 0.0;
        }
        for (std::size_t s = 0; s < groups.size(); ++s) {
            const Grouping& g = groups[s];
            if (!numeric[g.x] || !numeric[g.y] || (g.error >= 0 && !numeric[g.error])) continue;
            curves[s].x.push_back(values[g.x]);
            curves[s].y.push_back(values[g.y]);
            if (g.error >= 0)
                curves[s].error.push_back(values[g.error]);
            else if (zeroErrors)
                curves[s].error.push_back(0.0);
        }
    }
    return true;
}

// Fixed pairs or triples by a column choice; empty when the choice does not fit the file.
std::vector<Grouping> FixedGroups(const Parameter::TMatrixCol& choice, int columns)
{
    const int width = choice.withError ? 3 : 2;
    if (choice.sets < 1 || choice.sets * width > columns ||
        (!choice.all && (choice.gno < 1 || choice.gno > choice.sets)))
        return {};
    std::vector<Grouping> groups;
    for (int s = 1; s <= choice.sets; ++s)
        if (choice.all || s == choice.gno)
            groups.push_back(
                {width * (s - 1), width * (s - 1) + 1, choice.withError ? width * (s - 1) + 2 : -1, s - 1});
    return groups;
}

// The curves a column file offers: by the chooser for more than two columns. Nothing when cancelled.
std::optional<std::vector<Grouping>> ChooseGroups(int columns, const TColumnChooser& choose, bool& withError)
{
    Parameter::TMatrixCol choice{true, 1, 1, false};
    if (columns > 2) {
        choice = PrepareColumnChoice(columns);
        if (!choose || !choose(columns, choice)) return std::nullopt;
    }
    withError = choice.withError;
    std::vector<Grouping> groups = FixedGroups(choice, columns);
    if (groups.empty()) return std::nullopt;
    return groups;
}

bool AllNumeric(const std::vector<QStringView>& cols)
{
    for (QStringView c : cols) {
        double v;
        if (!ReadNumber(c, v)) return false;
    }
    return true;
}

// A whole number at the start of a line (blanks before it allowed); nothing without digits.
std::optional<qint64> LeadingInteger(QStringView line)
{
    line = line.trimmed();
    qsizetype i = 0;
    qint64 v = 0;
    while (i < line.size() && line[i].isDigit() && i < 12) v = v * 10 + line[i++].digitValue();
    if (i == 0 || (i < line.size() && line[i].isDigit())) return std::nullopt;
    return v;
}

}  // namespace

Parameter::TMatrixCol PrepareColumnChoice(int columns, bool* errorBoxEnabled)
{
    Parameter::TMatrixCol c{false, 1, 1, false};
    bool enabled = false;
    if (columns == 3) {
        enabled = true;
        c.withError = true;
    } else if (columns > 3 && columns % 3 != 0) {
        c.sets = columns / 2;
    } else if (columns > 3) {
        enabled = true;
        c.withError = columns % 2 == 1;
        c.sets = c.withError ? columns / 3 : columns / 2;
    }
    if (errorBoxEnabled) *errorBoxEnabled = enabled;
    return c;
}

int ColumnSets(int columns, bool withError) { return columns <= 2 ? 1 : (withError ? columns / 3 : columns / 2); }

TFileCurves GRAfilelesen(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QStringLiteral(" ")) return NotRead();
    QByteArray bytes;
    if (ReadFile(fileName, bytes) != Opened::Read) return Failure("General_ErrorReading", "General_Error", fileName);
    return ReadGra(bytes, fileName);
}

TFileCurves ReadGra(const QByteArray& bytes, const QString& fileName)
{
    const TextLines lines(bytes);
    const QFileInfo info(fileName);
    TFileCurves r;
    r.setsTitle = true;
    for (int i = 0; i < 2 && i < lines.size(); ++i)
        if (!lines[i].isEmpty() && lines[i] != QStringLiteral(" ")) r.titleLines << lines[i];
    r.setsAxisTitles = true;
    r.axes[BottomAxis].title = lines.value(5);
    r.axes[LeftAxis].title = lines.value(6);
    TFileCurve curve;
    curve.title = info.completeBaseName();
    // A format error keeps the titles and the new curve, emptied.
    const auto refuse = [&] {
        TFileCurves bad = InvalidFormat(info.fileName());
        bad.setsTitle = r.setsTitle;
        bad.titleLines = r.titleLines;
        bad.setsAxisTitles = true;
        bad.axes = r.axes;
        curve.x.clear();
        curve.y.clear();
        bad.curves.push_back(std::move(curve));
        return bad;
    };
    for (qsizetype l = 9; l < lines.size(); ++l) {
        const QStringView line = lines.view(l);
        // Numbers are the longest runs of number characters that hold a digit.
        QStringView numbers[2];
        int found = 0;
        qsizetype i = 0;
        while (i < line.size() && found < 2) {
            while (i < line.size() && !IsNumberChar(line[i])) ++i;
            const qsizetype start = i;
            bool digit = false;
            while (i < line.size() && IsNumberChar(line[i])) digit |= line[i++].isDigit();
            if (digit) numbers[found++] = line.sliced(start, i - start);
        }
        if (found == 0) continue;
        double x = 0, y = 0;
        if (found < 2 || !ReadNumber(numbers[0], x) || !ReadNumber(numbers[1], y)) return refuse();
        curve.x.push_back(x);
        curve.y.push_back(y);
    }
    // A file without a single point (empty, or only titles and blank lines) is no line graph.
    if (curve.x.empty()) return refuse();
    r.curves.push_back(std::move(curve));
    return r;
}

TFileCurves MatrixLesen(const QString& fileName, const TColumnChooser& choose)
{
    QByteArray bytes;
    switch (ReadFile(fileName, bytes)) {
    case Opened::Missing: return NotRead();
    case Opened::Failed: return Failure("General_ErrorReading", "General_Error", fileName);
    case Opened::Read: break;
    }
    return ReadMatrix(bytes, fileName, choose);
}

TFileCurves ReadMatrix(const QByteArray& bytes, const QString& fileName, const TColumnChooser& choose)
{
    const TextLines lines(bytes);
    if (!lines.isEmpty() && lines[0].contains(QStringLiteral("Produced with")))
        return ReadMatrix2(bytes, fileName, choose);
    const qsizetype end = ContentEnd(lines);
    qsizetype first = -1;
    for (qsizetype l = 0; l < end && first < 0; ++l)
        if (l != 4 && IsDataLine(lines.view(l))) first = l;
    if (first < 0 || first + 1 >= end) return InvalidFormat(fileName);
    const QString second = WithDots(lines[first + 1]);
    const std::vector<QStringView> cols = SplitColumns(second);
    const int columns = int(cols.size());
    if (columns < 2 || (columns % 2 != 0 && columns % 3 != 0) || !AllNumeric(cols)) return InvalidFormat(fileName);
    bool withError = false;
    const std::optional<std::vector<Grouping>> groups = ChooseGroups(columns, choose, withError);
    if (!groups) return TFileCurves{};

    TFileCurves r;
    r.setsTitle = true;
    r.setsAxisTitles = true;
    r.axes[BottomAxis].title = QStringLiteral("X axis");
    r.axes[LeftAxis].title = QStringLiteral("Y axis");
    if (first == 9) {
        if (!lines[0].trimmed().isEmpty()) r.titleLines << lines[0];
        double v;
        if (ReadNumber(QStringView(lines[4]).trimmed(), v)) {
            r.axes[BottomAxis].title = lines[5];
            r.axes[LeftAxis].title = lines[6];
        }
    }
    if (!ReadColumns(lines, first, end - first, columns, *groups, false, r.curves)) return InvalidFormat(fileName);
    r.hasErrorBars = withError;
    return r;
}

TFileCurves MatrixLesen2(const QString& fileName, const TColumnChooser& choose)
{
    QByteArray bytes;
    switch (ReadFile(fileName, bytes)) {
    case Opened::Missing: return NotRead();
    case Opened::Failed: return Failure("General_ErrorReading", "General_Error", fileName);
    case Opened::Read: break;
    }
    return ReadMatrix2(bytes, fileName, choose);
}

TFileCurves ReadMatrix2(const QByteArray& bytes, const QString& fileName, const TColumnChooser& choose)
{
    const TextLines lines(bytes);
    const qsizetype end = ContentEnd(lines);
    // Line 11 (index 10) holds the number of custom-axis lines, a whole number.
    const std::optional<qint64> custom = end > 10 ? LeadingInteger(lines[10]) : std::nullopt;
    if (!custom || *custom > end) return InvalidFormat(fileName);
    const qsizetype n = qsizetype(*custom);
    const qsizetype dataStart = 19 + n;
    if (dataStart >= end) return InvalidFormat(fileName);
    const std::optional<qint64> rows = LeadingInteger(lines[11 + n]);
    if (!rows || *rows <= 0 || *rows > end - dataStart) return InvalidFormat(fileName);
    const QString firstLine = WithDots(lines[dataStart]);
    const std::vector<QStringView> firstRow = SplitColumns(firstLine);
    const int columns = int(firstRow.size());
    if (columns < 2 || !AllNumeric(firstRow)) return InvalidFormat(fileName);

    // Column roles of the export ("X", "Y", "E" at every second character) or the column dialog.
    std::vector<Grouping> groups;
    bool withError = false;
    const QString& roles = lines[18 + n];
    if (columns > 2 && roles.startsWith(u'X')) {
        std::vector<QChar> role;
        for (qsizetype i = 0; i < roles.size() && int(role.size()) < columns; i += 2) role.push_back(roles[i]);
        for (std::size_t c = 0; c < role.size(); ++c) {
            withError |= role[c] == u'E';
            if (role[c] != u'X' || c + 1 >= role.size()) continue;
            const bool err = c + 2 < role.size() && role[c + 2] == u'E';
            groups.push_back({int(c), int(c + 1), err ? int(c + 2) : -1, int(groups.size())});
        }
        if (groups.empty()) return InvalidFormat(fileName);
    } else {
        const std::optional<std::vector<Grouping>> chosen = ChooseGroups(columns, choose, withError);
        if (!chosen) return TFileCurves{};
        groups = *chosen;
    }

    TFileCurves r;
    r.setsTitle = true;
    if (!lines[1].isEmpty()) {
        r.titleLines << lines[1];
        if (!lines[2].isEmpty()) r.titleLines << lines[2];
    }
    r.setsAxisTitles = true;
    r.axesFromFile = true;
    const TAxisSide order[4] = {BottomAxis, TopAxis, LeftAxis, RightAxis};
    for (int a = 0; a < 4; ++a) {
        const QString& line = lines[6 + a];
        const qsizetype flagLength = line.startsWith(u'-') ? 2 : 1;
        TFileAxis& axis = r.axes[order[a]];
        axis.inverted = line.left(flagLength) == QStringLiteral("-1");
        const qsizetype titleStart = flagLength + 1;
        const qsizetype titleEnd = line.indexOf(u'\t', titleStart);
        axis.title =
            titleStart < line.size() ? line.mid(titleStart, titleEnd < 0 ? -1 : titleEnd - titleStart) : QString();
        axis.titleVisible = axis.title != QStringLiteral(" ");
    }
    if (!ReadColumns(lines, dataStart, qsizetype(*rows), columns, groups, withError, r.curves))
        return InvalidFormat(fileName);

    // Curve titles: the k-th non-empty title belongs to curve k; leading blanks are skipped.
    QStringList titles;
    for (const QString& t : lines[14 + n].split(QRegularExpression(QStringLiteral("[\\t;]")))) {
        qsizetype i = 0;
        while (i < t.size() && t[i] == u' ') ++i;
        if (i < t.size()) titles << t.mid(i);
    }
    // Axis indices: digit runs of the horizontal line, the same positions of the vertical line.
    const QString& hLine = lines[15 + n];
    const QString& vLine = lines[16 + n];
    std::vector<std::pair<int, int>> indices;
    for (qsizetype i = 0; i < hLine.size();) {
        if (!hLine[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < hLine.size() && hLine[i].isDigit()) ++i;
        bool okH = false, okV = false;
        const int h = hLine.mid(start, i - start).toInt(&okH);
        const int v = vLine.mid(start, i - start).trimmed().toInt(&okV);
        if (!okH || h > 255 || (okV && v > 255)) return InvalidFormat(fileName);
        indices.emplace_back(h, okV ? v : 0);
    }
    // Horizontal 0 is the top axis, every other index the bottom axis; vertical 1 and 3 (a custom
    // axis) are the right axis, 0 and 2 (both) the left axis, as chart copies place them.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const int position = groups[k].index;
        TFileCurve& curve = r.curves[k];
        curve.title = titles.value(position);
        if (std::size_t(position) < indices.size()) {
            curve.horizontalAxis = indices[std::size_t(position)].first == 0 ? 0 : 1;
            const int v = indices[std::size_t(position)].second;
            curve.verticalAxis = (v == 1 || v == 3) ? 1 : 0;
        }
    }
    r.hasErrorBars = withError;
    return r;
}

TFileCurves FDOP_lesen(const QString& fileName)
{
    QByteArray bytes;
    if (ReadFile(fileName, bytes) != Opened::Read) return Failure("General_ErrorReading", "General_Error", fileName);
    return ReadFdop(bytes, fileName);
}

TFileCurves ReadFdop(const QByteArray& bytes, const QString& fileName)
{
    // The section "Curve" as a table of keys (lower case) and values.
    const TextLines lines(bytes);
    QHash<QString, QString> keys;
    bool inCurve = false;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString line = lines.view(l).trimmed().toString();
        if (line.startsWith(u'[')) {
            inCurve = line.compare(QStringLiteral("[Curve]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inCurve || eq <= 0 || line.startsWith(u';') || line.startsWith(u'#')) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const QString key = line.left(eq).trimmed().toLower();
        if (!keys.contains(key)) keys.insert(key, value);
    }
    const auto integer = [&](const char* key, int def) {
        int v = def;
        return NumberFormat::TextToInt(keys.value(QString::fromLatin1(key)), v) ? v : def;
    };
    const auto real = [&](const QString& key) {
        double v = 0;
        return Tensoria::IniFile::TextToFloat(keys.value(key), v) ? v : 0.0;
    };
    const int n = integer("point_count", 0);
    TFileCurves r;
    if (n <= 0) return r;
    // Every point needs a key of its own: a count beyond the keys the file holds is refused.
    if (qsizetype(n) > keys.size()) return InvalidFormat(fileName);
    const auto power = [](int e) { return double(std::pow(10.0f, float(e))); };
    const double loadFactor = power(integer("loadfactor", -3) + 3);
    const double depthFactor = power(integer("depthfactor", -6) + 6);
    const QString name = QFileInfo(fileName).fileName();
    TFileCurve curve;
    curve.title = name;
    curve.x.reserve(std::size_t(n));
    curve.y.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        curve.x.push_back(real(QStringLiteral("depth_%1").arg(i)) * depthFactor);
        curve.y.push_back(real(QStringLiteral("load_%1").arg(i)) * loadFactor);
    }
    r.curves.push_back(std::move(curve));
    if (std::fabs(real(QStringLiteral("load_l_5"))) > 0) {
        TFileCurve lateral;
        lateral.title = name + QStringLiteral("_lateral");
        for (int i = 0; i < n; ++i) {
            const double load = real(QStringLiteral("load_l_%1").arg(i)) * loadFactor;
            if (std::fabs(load) > 1e-8) {
                lateral.x.push_back(real(QStringLiteral("depth_l_%1").arg(i)) * depthFactor);
                lateral.y.push_back(load);
            }
        }
        r.curves.push_back(std::move(lateral));
    }
    return r;
}

int FileKindOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QStringLiteral("TXT") || ext == QStringLiteral("ASC")) return 1;
    if (ext == QStringLiteral("GRA")) return 3;
    if (ext == QStringLiteral("FDOP")) return 4;
    return 0;
}

TFileCurves ReadCompareFile(int fileArt, const QString& fileName, const TColumnChooser& choose)
{
    switch (fileArt == 5 ? FileKindOf(fileName) : fileArt) {
    case 1:
    case 2: return MatrixLesen(fileName, choose);
    case 3: return GRAfilelesen(fileName);
    case 4: return FDOP_lesen(fileName);
    default: return NotRead();
    }
}

void ShowReadMessage(const TFileCurves& result)
{
    if (result.messageName.isEmpty()) return;
    const QString* text = RessourceStringUnit::FindResString(result.messageName);
    const QString* caption = RessourceStringUnit::FindResString(result.captionName);
    const bool error = result.captionName == QStringLiteral("General_Error");
    ConfigFilesUnit::CurrentFileUi().ShowMessage(
        (text ? *text : QString()) + result.messageFile, caption ? *caption : QString(),
        error ? ConfigFilesUnit::MessageIcon::Error : ConfigFilesUnit::MessageIcon::Warning);
}

}  // namespace Compare2D
