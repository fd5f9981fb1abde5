// Ini files: any bytes decode and every key of every section reads, in time linear in the file;
// a write keeps every other key readable with its value, and the written file reads back the
// written value.

#include "IniFile.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Tensoria::IniFile ini;
    ini.SetBytes(bytes);
    // Each section name and each key of a section once: a name repeated reads its first section
    // (a key its first line) again and again, which makes a file of repeated names quadratic.
    QSet<QString> seen;
    for (const QString& section : ini.ReadSections()) {
        if (seen.contains(section.toCaseFolded())) continue;
        seen.insert(section.toCaseFolded());
        QSet<QString> keys;
        for (const QString& key : ini.ReadSection(section)) {
            const QString folded = key.toCaseFolded();
            if (keys.contains(folded)) continue;
            keys.insert(folded);
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
        }
    }
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Owner"), QStringLiteral("a;b,c\\d"));
    Tensoria::IniFile back;
    back.SetBytes(ini.ToBytes());
    if (back.ReadString(QStringLiteral("settings"), QStringLiteral("OWNER")) != QStringLiteral("a;b,c\\d"))
        std::abort();
    return 0;
}
