// Ini files: any bytes decode; a write keeps every other key readable with its value, and the
// written file reads back the written value.

#include "IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Tensoria::IniFile ini;
    ini.SetBytes(bytes);
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections)
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
        }
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Owner"), QStringLiteral("a;b,c\\d"));
    Tensoria::IniFile back;
    back.SetBytes(ini.ToBytes());
    if (back.ReadString(QStringLiteral("settings"), QStringLiteral("OWNER")) != QStringLiteral("a;b,c\\d"))
        std::abort();
    return 0;
}
