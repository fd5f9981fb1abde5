#pragma once

// Ini files in the Windows profile format: "[Section]" lines and "Key=Value" lines, CR LF line
// ends. Section and key names match without regard to case. Values are literal text: on reading
// the blanks around a value and one pair of enclosing quotes ('"' or '\'') are dropped; ';', ','
// and '\' are ordinary characters. Lines starting with ';' or '#' are comments.
//
// A write changes only the line of its key, or appends the key to its section (the section to
// the file) when missing; every other line stays as it was. Reading detects UTF-8 (with or
// without byte-order mark) and Windows-1252; saving writes Windows-1252 when every character
// fits, else UTF-8 with a byte-order mark. Numbers use Parameter::DefaultFormat ('.' decimal),
// whatever the user's locale. Qt Core only.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Tensoria {

class IniFile {
public:
    /// The largest file read; a larger one reads as missing.
    static constexpr qint64 MaxBytes = qint64(4) << 20;
    /// An empty ini that Save() writes to fileName.
    IniFile() = default;
    /// Loads fileName; a missing or unreadable file gives an empty ini (see Loaded()).
    explicit IniFile(const QString& fileName);

    /// Reads the file again; false (and an empty ini) when it cannot be read.
    bool Load();
    /// Writes the file atomically; on failure the old file stays whole and the result is false.
    bool Save() const;
    /// The lines as bytes in the file's encoding, each ended by CR LF.
    QByteArray ToBytes() const;
    /// Replaces the contents by the decoded lines of a file image.
    void SetBytes(const QByteArray& bytes);

    QString FileName() const { return fileName_; }
    /// The file existed and was read at construction or by the last Load().
    bool Loaded() const { return loaded_; }

    bool ValueExists(const QString& section, const QString& key) const;
    /// Section names in file order.
    QStringList ReadSections() const;
    /// Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;

    /// The value of the key, or def when the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
    /// Decimal (or "$"/"0x" hexadecimal) 32-bit integer; def when missing or not a number in range.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    /// Number in DefaultFormat; def when missing or not a number.
    double ReadFloat(const QString& section, const QString& key, double def) const;
    /// "1"/"0" (also "true"/"false"); def otherwise.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    /// Sets the key's value literally (line breaks become blanks).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    /// Up to 15 significant digits in DefaultFormat.
    void WriteFloat(const QString& section, const QString& key, double value);

    /// Decodes file bytes: UTF-8 when marked or valid, else Windows-1252.
    static QString Decode(const QByteArray& bytes);
    /// Encodes text: Windows-1252 when every character fits, else UTF-8 with byte-order mark.
    static QByteArray Encode(const QString& text);
    /// Number text in DefaultFormat (general format, 15 significant digits); the ini's float format.
    static QString FloatToText(double value);
    /// Parses a DefaultFormat number; false when the text is no number.
    static bool TextToFloat(const QString& text, double& value);

private:
    int FindSection(const QString& section) const;      // header line index or −1
    int SectionEnd(int header) const;                   // index after the section's last line
    int FindKey(int header, const QString& key) const;  // line index or −1
    void Reindex();                                     // the lookups stale: built anew at the next lookup
    void IndexLine(int i, int& header) const;           // one line into the lookups
    const auto& Names() const;                          // the lookups, built when stale
    void SetText(QString&& text);                       // the lines of a decoded file
    // A line is a piece of text_: a file's lines take the decoded file and two numbers each, so
    // that a file of many short (or empty) lines takes a small multiple of its size. A line
    // written is appended to text_ and the piece it had is dropped; text_ is built anew from the
    // lines once it holds more dropped text than lines.
    struct Span {
        qint32 start = 0, size = 0;
    };
    QStringView Line(qsizetype i) const { return QStringView(text_).sliced(lines_[i].start, lines_[i].size); }
    Span Append(const QString& line);
    QString fileName_;
    QString text_;
    QList<Span> lines_;
    qsizetype dropped_ = 0;  // characters of text_ no line uses
    // A section name (header −1) or a key of the section whose header line is `header`, hashed
    // and compared without regard to case.
    struct Name {
        int header = -1;
        QString text;
        friend bool operator==(const Name& a, const Name& b)
        {
            return a.header == b.header && a.text.compare(b.text, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const Name& n, size_t seed) { return FoldedHash(n.text, seed ^ size_t(n.header)); }
        static size_t FoldedHash(QStringView text, size_t seed);
    };
    // The first header of each section name and the first line of each key in it: a lookup does
    // not walk the lines, so a file is read in time linear in its size. Built at the first lookup
    // after a change of the lines, so loading or rewriting the lines costs no index of its own.
    mutable QHash<Name, int> names_;
    mutable bool indexed_ = false;
    bool loaded_ = false;
};

}  // namespace Tensoria
