#include "IniFile.h"

#include "FileIo.h"
#include "NumberFormat.h"
#include "Parameter.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace Tensoria {

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F; the five unassigned bytes map to the C1
// control of the same number, so every byte travels both ways.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> ToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == c) return char(0x80 + i);
    return std::nullopt;
}

bool IsComment(const QString& trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// The section name of a header line, or nothing.
std::optional<QString> SectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a "Key=Value" line, or nothing.
std::optional<QString> KeyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || IsComment(t) || t.startsWith(u'[')) return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    return line.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString OneLine(QString s)
{
    s.replace(u"\r\n"_qs, u" "_qs);
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) { Load(); }

bool IniFile::Load()
{
    lines_.clear();
    Reindex();
    loaded_ = false;
    // Settings files hold a few hundred bytes; one of megabytes is no settings file, and its
    // lines would take some thirty times its size.
    QByteArray bytes;
    if (fileName_.isEmpty() || !ConfigFilesUnit::ReadWholeFile(fileName_, bytes, MaxBytes)) return false;
    SetBytes(bytes);
    loaded_ = true;
    return loaded_;
}

bool IniFile::Save() const
{
    if (fileName_.isEmpty()) return false;
    return ConfigFilesUnit::WriteFileAtomically(fileName_, ToBytes());
}

QByteArray IniFile::ToBytes() const
{
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += u"\r\n";
    }
    return Encode(text);
}

size_t IniFile::Name::FoldedHash(QStringView text, size_t seed)
{
    // Code point by code point, folded as the case-insensitive comparison folds them: names that
    // compare equal hash alike.
    size_t h = seed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        h = h * 1000003u ^ size_t(QChar::toCaseFolded(c));
    }
    return h;
}

void IniFile::Reindex()
{
    names_.clear();
    indexed_ = false;
}

const auto& IniFile::Names() const
{
    if (!indexed_) {
        names_.clear();
        names_.reserve(lines_.size());
        int header = -1;
        for (int i = 0; i < lines_.size(); ++i) IndexLine(i, header);
        indexed_ = true;
    }
    return names_;
}

void IniFile::IndexLine(int i, int& header) const
{
    // Only the first header of a name and the first line of a key in it are ever found.
    const auto add = [this, i](Name&& n) {
        const auto at = names_.find(n);
        if (at == names_.end()) names_.insert(std::move(n), i);
    };
    if (auto name = SectionOf(lines_[i])) {
        header = i;
        add(Name{-1, std::move(*name)});
        return;
    }
    if (header < 0) return;
    if (auto key = KeyOf(lines_[i])) add(Name{header, std::move(*key)});
}

void IniFile::SetBytes(const QByteArray& bytes)
{
    lines_.clear();
    const QString text = Decode(bytes);
    lines_.reserve(text.count(u'\n') + text.count(u'\r') + 1);  // at most one line per line end
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        lines_.append(text.mid(start, end - start));
        // CR LF, LF or a lone CR end a line.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    Reindex();
}

QString IniFile::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    text.clear();
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = std::uint8_t(b);
        text.append(QChar(u >= 0x80 && u < 0xA0 ? Cp1252High[u - 0x80] : char16_t(u)));
    }
    return text;
}

QByteArray IniFile::Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const auto b = ToCp1252(c.unicode());
        if (!b) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        out.append(*b);
    }
    return out;
}

QString IniFile::FloatToText(double value)
{
    return NumberFormat::FormatGeneral(value, 15, 0, Parameter::DefaultFormat.DecimalSeparator);
}

bool IniFile::TextToFloat(const QString& text, double& value)
{
    return NumberFormat::TextToFloat(text, Parameter::DefaultFormat.DecimalSeparator, value);
}

int IniFile::FindSection(const QString& section) const { return Names().value(Name{-1, section}, -1); }

int IniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !SectionOf(lines_[i])) ++i;
    return i;
}

int IniFile::FindKey(int header, const QString& key) const
{
    if (header < 0) return -1;
    return Names().value(Name{header, key.trimmed()}, -1);
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindKey(FindSection(section.trimmed()), key) >= 0;
}

QStringList IniFile::ReadSections() const
{
    QStringList out;
    for (const QString& line : lines_)
        if (const auto name = SectionOf(line)) out.append(*name);
    return out;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList out;
    const int header = FindSection(section.trimmed());
    if (header < 0) return out;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (const auto name = KeyOf(lines_[i])) out.append(*name);
    return out;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int i = FindKey(FindSection(section.trimmed()), key);
    if (i < 0) return def;
    const QString& line = lines_[i];
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
    return v;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    int v = def;
    return NumberFormat::TextToInt(ReadString(section, key), v) ? v : def;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    double v = def;
    return TextToFloat(ReadString(section, key), v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString s = ReadString(section, key).trimmed();
    if (s == u"1" || SameName(s, u"true"_qs)) return true;
    if (s == u"0" || SameName(s, u"false"_qs)) return false;
    return def;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sec = OneLine(section.trimmed());
    const QString k = OneLine(key.trimmed());
    const QString v = OneLine(value);
    int header = FindSection(sec);
    const int i = FindKey(header, k);
    if (i >= 0) {
        // Keep the key as spelt in the file; only the value changes.
        QString& line = lines_[i];
        line = line.left(line.indexOf(u'=') + 1) + v;
        return;
    }
    if (header < 0) {
        // At the end: the lines before keep their places, so the lookups only grow.
        lines_.append(u'[' + sec + u']');
        lines_.append(k + u'=' + v);
        if (indexed_) {
            int last = -1;
            IndexLine(int(lines_.size()) - 2, last);
            IndexLine(int(lines_.size()) - 1, last);
        }
        return;
    }
    // Behind the section's last non-blank line.
    int at = SectionEnd(header);
    while (at > header + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
    lines_.insert(at, k + u'=' + v);
    Reindex();
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToText(value));
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const int i = FindKey(FindSection(section.trimmed()), key);
    if (i < 0) return;
    lines_.removeAt(i);
    Reindex();
}

void IniFile::EraseSection(const QString& section)
{
    const int header = FindSection(section.trimmed());
    if (header < 0) return;
    lines_.remove(header, SectionEnd(header) - header);
    Reindex();
}

}  // namespace Tensoria
