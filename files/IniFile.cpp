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

bool IsComment(QStringView trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// The section name of a header line, or nothing.
std::optional<QString> SectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
}

// The key of a "Key=Value" line, or nothing.
std::optional<QString> KeyOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || IsComment(t) || t.startsWith(u'[')) return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    return line.left(eq).trimmed().toString();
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
    SetText({});
    loaded_ = false;
    // Settings files hold a few hundred bytes; one of megabytes is no settings file.
    QByteArray bytes;
    if (fileName_.isEmpty() || !ConfigFilesUnit::ReadWholeFile(fileName_, bytes, MaxBytes)) return false;
    QString text = Decode(bytes);
    bytes = QByteArray();  // the file's bytes go before its lines are made
    SetText(std::move(text));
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
    // As Encode() of the lines joined, without the joined text in between: a file of many short
    // lines would take it twice over.
    bool cp1252 = true;
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines_.size() && cp1252; ++i) {
        for (const QChar c : Line(i))
            if (!ToCp1252(c.unicode())) cp1252 = false;
        size += lines_[i].size + 2;
    }
    QByteArray out;
    if (!cp1252) {
        out = "\xEF\xBB\xBF";
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            out += Line(i).toUtf8();
            out += "\r\n";
        }
        return out;
    }
    out.reserve(size);
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        for (const QChar c : Line(i)) out.append(*ToCp1252(c.unicode()));
        out.append("\r\n");
    }
    return out;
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
    if (auto name = SectionOf(Line(i))) {
        // Keys are only looked up under the first header of a section name: those under a
        // repeated header are not indexed.
        Name section{-1, std::move(*name)};
        header = names_.contains(section) ? -1 : i;
        if (header >= 0) names_.insert(std::move(section), i);
        return;
    }
    if (header < 0) return;
    if (auto key = KeyOf(Line(i))) add(Name{header, std::move(*key)});
}

void IniFile::SetBytes(const QByteArray& bytes) { SetText(Decode(bytes)); }

void IniFile::SetText(QString&& text)
{
    lines_ = {};
    text_ = std::move(text);
    dropped_ = 0;
    // Room for lines written later, as for the lines below: the text grown by one line would be
    // copied whole.
    text_.reserve(text_.size() + text_.size() / 32 + 256);
    // CR LF, LF or a lone CR end a line: the lines are counted first, so that their list takes
    // what they need.
    const QStringView t(text_);
    const auto split = [t](auto&& line) {
        const qsizetype n = t.size();
        qsizetype start = 0;
        while (start < n) {
            qsizetype end = start;
            while (end < n && t[end] != u'\n' && t[end] != u'\r') ++end;
            line(start, end);
            if (end < n && t[end] == u'\r' && end + 1 < n && t[end + 1] == u'\n') ++end;
            start = end + 1;
        }
    };
    // A little room is left for lines written later: a list grown by one line would take twice
    // its size.
    qsizetype count = 0;
    split([&](qsizetype, qsizetype) { ++count; });
    lines_.reserve(count + count / 32 + 16);
    split([&](qsizetype start, qsizetype end) { lines_.append(Span{qint32(start), qint32(end - start)}); });
    Reindex();
}

IniFile::Span IniFile::Append(const QString& line)
{
    // The dropped text goes once it outweighs the lines' own.
    if (dropped_ > 65536 && dropped_ > text_.size() - dropped_) {
        QString text;
        text.reserve(text_.size() - dropped_ + line.size());
        for (Span& s : lines_) {
            const qsizetype start = text.size();
            text += QStringView(text_).sliced(s.start, s.size);
            s.start = qint32(start);
        }
        text_ = std::move(text);
        dropped_ = 0;
    }
    const Span s{qint32(text_.size()), qint32(line.size())};
    text_ += line;
    return s;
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
    while (i < lines_.size() && !SectionOf(Line(i))) ++i;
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
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (const auto name = SectionOf(Line(i))) out.append(*name);
    return out;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList out;
    const int header = FindSection(section.trimmed());
    if (header < 0) return out;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (const auto name = KeyOf(Line(i))) out.append(*name);
    return out;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int i = FindKey(FindSection(section.trimmed()), key);
    if (i < 0) return def;
    const QStringView line = Line(i);
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed().toString();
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
        const QStringView line = Line(i);
        const QString changed = line.left(line.indexOf(u'=') + 1).toString() + v;
        dropped_ += lines_[i].size;
        lines_[i] = Span{};  // not copied should the text be built anew
        lines_[i] = Append(changed);
        return;
    }
    if (header < 0) {
        // At the end: the lines before keep their places, so the lookups only grow.
        lines_.append(Append(u'[' + sec + u']'));
        lines_.append(Append(k + u'=' + v));
        if (indexed_) {
            int last = -1;
            IndexLine(int(lines_.size()) - 2, last);
            IndexLine(int(lines_.size()) - 1, last);
        }
        return;
    }
    // Behind the section's last non-blank line.
    int at = SectionEnd(header);
    while (at > header + 1 && Line(at - 1).trimmed().isEmpty()) --at;
    lines_.insert(at, Append(k + u'=' + v));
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

}  // namespace Tensoria
