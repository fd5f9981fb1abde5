/*
 * Turns measured data in text files into a numeric matrix, keeps the import settings in an INI
 * section, and formats values with their units. ReadDataMatrix loads and decodes a file, and
 * ParseDataMatrix scans the text twice: once to count lines and find the pattern line that tells
 * which columns are numeric, once to read the rows against that pattern. Both passes use the same
 * line cursor, and field splitting and ReadNumber are shared by pattern and rows, so a column is
 * judged and read by the same number rules. DataMatrixLesen wraps this and turns outcomes into
 * messages.
 */
#include "ImportData.h"

#include "FileIo.h"
#include "FileUi.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace ConfigFilesUnit {

using Parameter::TImportStructure;
using Tensoria::IniFile;

namespace {

const QString Section = QStringLiteral("Import");

// The defaults for missing keys are repeated in ReadImportStructure for a missing file; change
// both together.
void FromIni(const IniFile& ini, TImportStructure& s)
{
    s.toplines = ini.ReadInteger(Section, QStringLiteral("Toplines"), 0);
    s.footlines = ini.ReadInteger(Section, QStringLiteral("Footlines"), 0);
    s.DelimiterIndex = ini.ReadInteger(Section, QStringLiteral("DelimiterIndex"), 0);
    const QString ownSign = ini.ReadString(Section, QStringLiteral("Delimiter"), QStringLiteral(";"));
    // The stored sign matters only at index 6: with DelimiterIndex=2 and Delimiter=; the result is
    // still a comma.
    s.Delimiter = DelimiterOf(s.DelimiterIndex, ownSign);
    s.FileExtension = ini.ReadString(Section, QStringLiteral("FileExtension"), QStringLiteral("TXT")).left(6);
    s.hColumn = ini.ReadInteger(Section, QStringLiteral("hColumn"), 1);
    s.FColumn = ini.ReadInteger(Section, QStringLiteral("FColumn"), 2);
    s.hUnitIndex = ini.ReadInteger(Section, QStringLiteral("hUnitIndex"), 2);
    s.FUnitIndex = ini.ReadInteger(Section, QStringLiteral("FUnitIndex"), 2);
}

// ---- Lines and fields ----

// The lines of a text one after the other, ended by LF, CR LF or CR; a final line end adds no
// empty line. Nothing is stored: a file of many short lines takes no memory per line.
class LineCursor {
public:
    // The cursor and the lines it hands out are views, so the text must outlive them.
    explicit LineCursor(QStringView text) : text_(text) {}
    bool Next(QStringView& line)
    {
        const qsizetype n = text_.size();
        // After a last line without a line end pos_ is n + 1, hence >= and not ==. At the end the
        // caller's line is left as it was.
        if (pos_ >= n) return false;
        const QChar* d = text_.data();
        qsizetype end = pos_;
        while (end < n && d[end] != u'\n' && d[end] != u'\r') ++end;
        line = text_.mid(pos_, end - pos_);
        // CR LF is passed over as one line end, so "a\r\nb\n" gives "a" and "b"; without this step
        // an empty line would appear between them.
        if (end + 1 < n && d[end] == u'\r' && d[end + 1] == u'\n') ++end;
        pos_ = end + 1;
        return true;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

using FieldBuffer = QVarLengthArray<QChar, 64>;

// Calls f(field) for each field of the line at separator sep (see SplitFields); stops when f
// returns false.
template <class F> void ForEachField(QStringView line, char16_t sep, F&& f)
{
    const qsizetype n = line.size();
    qsizetype p = 0;
    FieldBuffer field;
    while (p < n) {
        // With a blank as separator a run of blanks counts as one, so "1   2" has two fields; with
        // other separators "1;;2" keeps its empty middle field.
        if (sep == u' ')
            while (p < n && line[p] == u' ') ++p;
        if (p >= n) break;
        field.clear();
        while (p < n) {
            const QChar c = line[p++];
            // A separator at the very end closes its field and opens no further one: "a;" gives
            // only "a". Blanks inside a field are dropped, so "1 2; 3" at ';' gives "12" and "3".
            if (c == sep) break;
            if (p == n || c != u' ') field.append(c);  // the line's last character is always kept
        }
        // The view points into a buffer that the next field overwrites; f must copy what it wants
        // to keep.
        if (!f(QStringView(field.constData(), field.size()))) return;
    }
}

// The fields of a pattern line of the instrument's export: tab, blank or ';' separate, blanks at
// the start of a field are skipped.
template <class F> void ForEachExportField(QStringView line, F&& f)
{
    auto separates = [](QChar c) { return c == u'\t' || c == u' ' || c == u';'; };
    const qsizetype n = line.size();
    qsizetype p = 0;
    while (p < n) {
        while (p < n && line[p] == u' ') ++p;
        if (p >= n) break;
        const qsizetype start = p;
        while (p < n && !separates(line[p])) ++p;
        const QStringView field = line.mid(start, p - start);
        // Just one separator is consumed here, so "a;;b" gives an empty field in the middle, while
        // further blanks are skipped at the start of the next field.
        if (p < n) ++p;
        if (!f(field)) return;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number (blanks around it allowed).
bool ReadWholeNumber(QStringView text, std::int64_t& v)
{
    const QByteArray a = text.trimmed().toLatin1();
    const char* b = a.constData();
    const char* e = b + a.size();
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    const auto r = std::from_chars(b, e, v);
    // The whole text must be used up: "12a" fails, as does a number too large for 64 bits.
    return r.ec == std::errc() && r.ptr == e;
}

// The numeric flags of a pattern line.
template <class ForEach> std::vector<bool> Pattern(ForEach&& forEach, char16_t sep)
{
    // One flag per field in order: "1.5;abc;2" at ';' gives true, false, true. An empty field is
    // no number and gives false.
    std::vector<bool> numeric;
    forEach([&](QStringView f) {
        double v;
        numeric.push_back(ReadNumber(f, sep, v));
        return true;
    });
    return numeric;
}

// ---- GetFormatString ----

template <std::size_t N>
bool Unit(const std::array<QString, N>& names, const std::array<double, N>& factors, int i, double& z, QString& name)
{
    // An index outside the table leaves z and name untouched, so the caller shows the unscaled
    // number without a unit.
    if (i < 0 || std::size_t(i) >= N) return false;
    z *= factors[std::size_t(i)];
    name = names[std::size_t(i)];
    return true;
}

}  // namespace

// Index 0 and unknown indexes mean a tab. For index 6 only the first character of ownSign counts,
// and an empty one gives a blank.
char16_t DelimiterOf(int DelimiterIndex, const QString& ownSign)
{
    switch (DelimiterIndex) {
    case 1: return u';';
    case 2: return u',';
    case 3: return u' ';
    case 4: return u'/';
    case 5: return u'\\';
    case 6: return ownSign.isEmpty() ? u' ' : ownSign[0].unicode();
    default: return u'\t';
    }
}

TImportStructure ImportStructureFromIni(const QByteArray& iniBytes)
{
    IniFile ini;
    ini.SetBytes(iniBytes);
    TImportStructure s;
    FromIni(ini, s);
    return s;
}

void ReadImportStructure(const QString& FileName, TImportStructure& cImport)
{
    if (!QFileInfo(FileName).isFile()) {
        // After the message every field gets its default, so the caller goes on with a complete
        // structure and not with values left from an earlier import.
        CurrentFileUi().ShowMessage(FileName + u' ' + RessourceStringUnit::General_NotFound, {}, MessageIcon::Warning);
        cImport.toplines = 0;
        cImport.footlines = 0;
        cImport.DelimiterIndex = 0;
        cImport.Delimiter = u'\t';
        cImport.FileExtension = QStringLiteral("TXT");
        cImport.hColumn = 1;
        cImport.FColumn = 2;
        cImport.hUnitIndex = 2;
        cImport.FUnitIndex = 2;
        return;
    }
    FromIni(IniFile(FileName), cImport);
}

void WriteImportStructure(const QString& FileName, const TImportStructure& cImport)
{
    IniFile ini(FileName);
    ini.WriteInteger(Section, QStringLiteral("Toplines"), cImport.toplines);
    ini.WriteInteger(Section, QStringLiteral("Footlines"), cImport.footlines);
    ini.WriteInteger(Section, QStringLiteral("DelimiterIndex"), cImport.DelimiterIndex);
    // The sign in effect is written for every index, but on reading it counts only when the index
    // is 6.
    ini.WriteString(Section, QStringLiteral("Delimiter"), QString(QChar(cImport.Delimiter)));
    ini.WriteString(Section, QStringLiteral("FileExtension"), cImport.FileExtension);
    ini.WriteInteger(Section, QStringLiteral("hColumn"), cImport.hColumn);
    ini.WriteInteger(Section, QStringLiteral("FColumn"), cImport.FColumn);
    ini.WriteInteger(Section, QStringLiteral("hUnitIndex"), cImport.hUnitIndex);
    ini.WriteInteger(Section, QStringLiteral("FUnitIndex"), cImport.FUnitIndex);
    // The caller gets no result; a failed save is known only through this message.
    if (!ini.Save()) ShowFileError(RessourceStringUnit::General_ErrorWriting, FileName);
}

QStringList SplitFields(QStringView line, char16_t sep)
{
    QStringList fields;
    ForEachField(line, sep, [&](QStringView f) {
        fields.append(f.toString());
        return true;
    });
    return fields;
}

// Checks the form itself before std::from_chars converts, because that function would also take
// words such as "inf" and "nan". On failure value keeps its old content.
bool ReadNumber(QStringView field, char16_t sep, double& value)
{
    char buf[128];
    qsizetype b = 0, e = field.size();
    while (b < e && field[b] == u' ') ++b;
    while (e > b && field[e - 1] == u' ') --e;
    // Longer fields are refused, not cut, since a number missing its last digits would be silently
    // wrong.
    if (b == e || e - b >= qsizetype(sizeof buf)) return false;
    int n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = field[i].unicode();
        if (c >= 0x80) return false;
        // A comma is read as the decimal point unless it separates fields: "1,5" at ';' is 1.5.
        // "1,234.5" then has two points and is refused.
        buf[n++] = (c == u',' && sep != u',') ? '.' : char(c);
    }
    // Sign, digits with at most one point (at least one digit), then an optional exponent.
    int p = 0;
    if (buf[p] == '+' || buf[p] == '-') ++p;
    int digits = 0;
    while (p < n && IsDigit(buf[p])) ++p, ++digits;
    if (p < n && buf[p] == '.') {
        ++p;
        while (p < n && IsDigit(buf[p])) ++p, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    if (digits == 0) return false;
    if (p < n && (buf[p] == 'e' || buf[p] == 'E')) {
        ++p;
        if (p < n && (buf[p] == '+' || buf[p] == '-')) ++p;
        // An exponent mark needs digits behind it, so "1e" and "1e+" are refused.
        if (p >= n || !IsDigit(buf[p])) return false;
        while (p < n && IsDigit(buf[p])) ++p;
    }
    if (p != n) return false;
    const char* start = buf + (buf[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(start, buf + n, v);
    // Reached with a well-formed number that does not fit a double, such as "1e999".
    if (r.ec != std::errc() || r.ptr != buf + n) return false;
    value = v;
    return true;
}

// art 1 reads a plain table described by aImport, art 2 the instrument's export with its own
// header; other values are refused. The result goes into out only at the end, so a refused text
// leaves out unchanged.
TMatrixOutcome ParseDataMatrix(QStringView text, std::uint8_t art, const TImportStructure& aImport, TMatrixData& out)
{
    using O = TMatrixOutcome;
    // The header lines of the instrument's export that are read (line 19 + n at most, n < 10).
    constexpr qint64 KeptLines = 30;
    std::vector<QStringView> head;
    qint64 count = 0, nonEmpty = 0;
    // Widened before adding so that the largest int cannot overflow. For art 2 it is 0, which the
    // count of non-empty lines never equals after its increment.
    const qint64 patternNumber = art == 1 ? qint64(aImport.toplines) + 1 : 0;
    QStringView patternLine;
    {
        LineCursor lines(text);
        QStringView l;
        while (lines.Next(l)) {
            if (++count <= KeptLines) head.push_back(l);
            if (!l.isEmpty() && ++nonEmpty == patternNumber) patternLine = l;
        }
    }
    QStringList titles;
    char16_t sep = aImport.Delimiter;
    qint64 H = 0, rows = 0;
    std::vector<bool> numeric;

    if (art == 1) {
        if (aImport.toplines < 0 || aImport.footlines < 0) return O::IncorrectStructure;
        if (nonEmpty >= patternNumber) numeric = Pattern([&](auto&& f) { ForEachField(patternLine, sep, f); }, sep);
        rows = nonEmpty - aImport.toplines - aImport.footlines;
        H = aImport.toplines;
    } else if (art == 2) {
        // Line numbers count from 1. The highest one asked for is H + 1 = 20 + 9 = 29, which stays
        // within KeptLines; asking for later lines means raising that limit.
        auto line = [&](qint64 number) { return number <= count ? head[std::size_t(number - 1)] : QStringView(); };
        if (count < 11) return O::IncorrectStructure;
        for (int i = 2; i <= 5; ++i) titles.append(line(i).toString());
        for (int i : {7, 9}) {
            const QStringView l = line(i);
            // Skips three characters after a leading '-', else two, and takes the text up to the
            // next tab: "-12abc\tx" gives "abc". A line too short still adds an empty title, so
            // the six titles keep their positions.
            const qsizetype start = l.startsWith(u'-') ? 3 : 2;
            if (start >= l.size()) {
                titles.append(QString());
                continue;
            }
            const qsizetype tab = l.indexOf(u'\t', start);
            titles.append(l.mid(start, tab < 0 ? -1 : tab - start).toString());
        }
        const QStringView l11 = line(11);
        if (l11.isEmpty() || l11[0].unicode() < u'0' || l11[0].unicode() > u'9') return O::IncorrectStructure;
        const int n = l11[0].unicode() - u'0';
        std::int64_t stated = 0;
        if (12 + n > count || !ReadWholeNumber(line(12 + n), stated)) return O::IncorrectStructure;
        rows = stated;
        H = 19 + n;
        // Without a line after the header numeric stays empty, which makes cols 0 and leads to the
        // refusal below.
        if (H < count) numeric = Pattern([&](auto&& f) { ForEachExportField(line(H + 1), f); }, u'\t');
        sep = u'\t';
    } else {
        return O::IncorrectStructure;
    }

    const qint64 cols = std::count(numeric.begin(), numeric.end(), true);
    // Rows the file does not hold are never invented: a stated count beyond the lines is refused.
    if (rows < 1 || cols < 2 || rows > count - H) return O::IncorrectStructure;

    // Every value stored has at least one character of its own in the text, so the values never
    // take more than eight bytes per character, however wide the pattern line claims rows to be;
    // each row is checked as it is read.
    std::vector<double> values;
    // The smaller bound limits memory: a pattern of 1000 columns with 1000 rows in a text of 5000
    // characters reserves 5000 values, not a million.
    values.reserve(std::size_t(std::min<qint64>(rows * cols, text.size())));
    LineCursor lines(text);
    QStringView l;
    for (qint64 i = 0; i < H; ++i) lines.Next(l);
    for (qint64 r = 0; r < rows; ++r) {
        // The result needs no test, because H + rows was checked to be at most count.
        lines.Next(l);
        std::size_t k = 0;
        qint64 c = 0;
        bool ok = true;
        ForEachField(l, sep, [&](QStringView f) {
            if (k >= numeric.size()) return false;  // fields beyond the pattern line are ignored
            // k moves on with every field and c only with stored numbers, so text columns are
            // passed over without being parsed.
            if (numeric[k++]) {
                double v = 0;
                ok = c < cols && ReadNumber(f, sep, v);
                if (ok) values.push_back(v), ++c;
            }
            return ok;
        });
        // Catches both a bad number and a row that ends early; an empty line among the rows has no
        // fields and is refused here as well.
        if (!ok || c < cols) return O::IncorrectStructure;
    }
    // The values were appended row by row, cols to a row, so their number is exactly rows * cols.
    out.Data = TDataMatrix(std::move(values), std::size_t(rows), std::size_t(cols));
    out.TitleStrings = std::move(titles);
    return O::Ok;
}

TMatrixOutcome ReadDataMatrix(const QString& fileName, std::uint8_t art, const TImportStructure& aImport,
                              TMatrixData& out)
{
    if (!QFileInfo(fileName).isFile()) return TMatrixOutcome::Missing;
    QByteArray bytes;
    bool tooLarge = false;
    if (!ReadWholeFile(fileName, bytes, MaxDataFileBytes, &tooLarge))
        return tooLarge ? TMatrixOutcome::TooLarge : TMatrixOutcome::CannotOpen;
    // out holds no views into the decoded text, since titles are copied and numbers are values, so
    // that text may go when the call ends.
    return ParseDataMatrix(IniFile::Decode(bytes), art, aImport, out);
}

bool DataMatrixLesen(const QString& Datei, std::uint8_t art, const TImportStructure& aImport, TDataMatrix& Data,
                     int& rows, int& cols, QStringList& TitleStrings)
{
    using namespace RessourceStringUnit;
    TMatrixData m;
    const TMatrixOutcome outcome = ReadDataMatrix(Datei, art, aImport, m);
    // A missing file is left to the caller: no message is shown and no output changes. The other
    // failures clear TitleStrings but keep Data, rows and cols.
    if (outcome == TMatrixOutcome::Missing) return false;
    TitleStrings.clear();
    switch (outcome) {
    case TMatrixOutcome::Ok:
        Data = std::move(m.Data);
        // Taken from Data after the move, since m.Data has given up its content.
        rows = Data.rows();
        cols = Data.cols();
        TitleStrings = std::move(m.TitleStrings);
        return true;
    case TMatrixOutcome::CannotOpen:
        CurrentFileUi().ShowMessage(General_ErrorReading + Datei, General_Error, MessageIcon::Error);
        return false;
    case TMatrixOutcome::TooLarge:
        CurrentFileUi().ShowMessage(General_ErrorReading + Datei + u"\n"_qs + TooLargeText(MaxDataFileBytes),
                                    General_Error, MessageIcon::Error);
        return false;
    default:
        CurrentFileUi().ShowMessage(General_IncorrectStructure, General_Information, MessageIcon::Warning);
        return false;
    }
}

// Aims at precision significant digits: z = 123.4 with precision 5 has m = 3 digits before the
// point, leaving d = 2 decimals. z is a copy, so scaling it to the unit does not reach the caller.
QString GetFormatString(double z, std::uint8_t UnitNo, int precision, QChar FillChar)
{
    using namespace Parameter;
    const TUnitsRecord& u = BasicUnits;
    QString unit;
    bool withUnit = false;
    switch (UnitNo) {
    case 1: withUnit = Unit(LengthUnit, LengthFak, u.iLength, z, unit); break;
    case 2: withUnit = Unit(ForceUnit, ForceFak, u.iForce, z, unit); break;
    case 3: withUnit = Unit(StressUnit, StressFak, u.iStress, z, unit); break;
    case 4: withUnit = Unit(StrainUnit, StrainFak, u.iStrain, z, unit); break;
    case 5: withUnit = Unit(MassUnit, MassFak, u.iMass, z, unit); break;
    case 6: withUnit = Unit(AngleUnit, AngleFak, u.iAngle, z, unit); break;
    case 7: withUnit = Unit(EnergyUnit, EnergyFak, u.iEnergy, z, unit); break;
    default: break;
    }
    const double P = std::pow(10.0f, float(precision));
    const double a = std::fabs(z);
    QString number;
    int d = 1;
    const QChar decimal = Parameter::LocalFormat.DecimalSeparator;
    // Numbers with more integer digits than precision, very small ones including zero, and
    // infinities or NaN have no useful fixed form and go to the general format.
    if (a > P - 1e-10 || a * P < 0.001 || a > 1e10 || !std::isfinite(z)) {
        number = NumberFormat::FormatGeneral(z, precision, 2, decimal);
    } else {
        // w lifts values that rounding would carry to the next power of ten: with precision 3, w
        // is 0.009, so 9.995 counts as two integer digits and gets one decimal, not two.
        const double w = double(std::pow(10.0f, float(1 - precision))) - double(std::pow(10.0f, float(-precision)));
        static constexpr double Bounds[] = {999999999.99, 99999999.999, 9999999.9999, 999999.99999, 99999.999999,
                                            9999.9999999, 999.99999999, 99.999999999, 9.9999999999};
        int m = 1;
        for (int i = 0; i < 9; ++i)
            if (a + w > Bounds[i]) {
                m = 10 - i;
                break;
            }
        // The lift can make m exceed precision: 999.995 with precision 3 gives m = 4, and d must
        // not become -1.
        d = std::max(0, precision - m);
        number = NumberFormat::FormatFixed(z, d, decimal);
    }
    // The blank stands in the place of a minus sign, and the second one in that of the missing
    // decimal point, so fixed numbers of equal precision line up. d starts at 1, so the general
    // format gets no second blank.
    QString s = z >= 0 ? QStringLiteral(" ") : QString();
    if (d == 0) s += u' ';
    s += number;
    if (withUnit) s += FillChar + unit;
    return s;
}

}  // namespace ConfigFilesUnit
