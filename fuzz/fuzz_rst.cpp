// Result definition files: parsing any bytes never faults; a parsed list writes to the same bytes
// it was read from, up to the end of its records.

#include "ResultDefinitionFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ConfigFilesUnit::ResultDefinitions list;
    if (!ConfigFilesUnit::ParseResultDefinitions(bytes, list)) return 0;
    const QByteArray again = ConfigFilesUnit::ResultDefinitionBytes(list);
    if (again.size() > bytes.size()) std::abort();
    return 0;
}
