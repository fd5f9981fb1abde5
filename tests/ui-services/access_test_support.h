#pragma once

// Stand-in Access tools: shell scripts named like the mdbtools programs that print recorded output.

#include <QDir>
#include <QFile>
#include <QString>

#include <map>

namespace AccessTestSupport {

inline void WriteFile(const QString& file, const QByteArray& content, bool executable = false)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(content);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

/// Writes mdb-tables, mdb-schema and mdb-json into `dir`: the tables' names, a schema text and per
/// table its recorded JSON lines. `jsonDelay` makes mdb-json sleep that many seconds first.
inline void WriteStandInTools(const QString& dir, const QByteArray& schema,
                              const std::map<QString, QByteArray>& rowsByTable, int jsonDelay = 0)
{
    QByteArray tables;
    for (const auto& [name, rows] : rowsByTable) {
        tables += name.toUtf8() + '\n';
        WriteFile(QDir(dir).filePath(QStringLiteral("rows_") + name + QStringLiteral(".json")), rows);
    }
    WriteFile(QDir(dir).filePath(QStringLiteral("tables.txt")), tables);
    WriteFile(QDir(dir).filePath(QStringLiteral("schema.txt")), schema);
    const QByteArray d = dir.toUtf8();
    WriteFile(QDir(dir).filePath(QStringLiteral("mdb-tables")), "#!/bin/sh\ncat '" + d + "/tables.txt'\n", true);
    WriteFile(QDir(dir).filePath(QStringLiteral("mdb-schema")), "#!/bin/sh\ncat '" + d + "/schema.txt'\n", true);
    WriteFile(QDir(dir).filePath(QStringLiteral("mdb-json")),
              "#!/bin/sh\n" + (jsonDelay > 0 ? "exec sleep " + QByteArray::number(jsonDelay) + "\n" : QByteArray()) +
                  "for a; do t=$a; done\ncat '" + d + "'/rows_\"$t\".json\n",
              true);
}

}  // namespace AccessTestSupport
