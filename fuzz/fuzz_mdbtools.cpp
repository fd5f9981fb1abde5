// What the Access tools print: any table list, schema and rows either convert into an SQLite
// database or are refused with a reason, leaving no file behind; the program neither crashes nor
// hangs. The input is the three outputs separated by form feeds.

#include "FuzzFolder.h"
#include "AccessImport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir& dir = Fuzz::Folder("fuzz_mdbtools");
    if (!dir.isValid()) return 0;
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f');
    const auto part = [&](qsizetype i) { return i < parts.size() ? QByteArray(parts[i]) : QByteArray(); };
    const QString target = dir.filePath(QStringLiteral("converted.sqlite"));
    const AccessImport::Result r = AccessImport::ConvertToolOutput(
        QStringLiteral("input.mdb"), target,
        [&](const QString& tool, const QStringList&, QByteArray& out, QString&) {
            out = part(tool == QStringLiteral("mdb-tables") ? 0 : tool == QStringLiteral("mdb-schema") ? 1 : 2);
            return true;
        });
    if (!r.ok && QFileInfo::exists(target)) {
        std::fprintf(stderr, "fuzz_mdbtools: a refused conversion left its file\n");
        std::abort();
    }
    if (r.ok && !QFile::remove(target)) std::abort();
    return 0;
}
