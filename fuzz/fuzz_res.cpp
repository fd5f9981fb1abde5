// Results files: parsing any bytes never faults, and a parsed table writes and parses again to
// the same table.

#include "ResultsFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ConfigFilesUnit::ResultsTable table;
    if (!ConfigFilesUnit::ParseResults(bytes, table)) return 0;
    const QByteArray again = ConfigFilesUnit::ResultsBytes(table);
    ConfigFilesUnit::ResultsTable second;
    if (!ConfigFilesUnit::ParseResults(again, second)) std::abort();
    if (ConfigFilesUnit::ResultsBytes(second) != again) std::abort();
    return 0;
}
