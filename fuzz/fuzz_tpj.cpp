// Project files: parsing any bytes never faults, and a parsed project writes and parses again.

#include "ProjectFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ConfigFilesUnit::ProjectImage project;
    if (!ConfigFilesUnit::ParseProject(bytes, project)) return 0;
    const QByteArray again = ConfigFilesUnit::ProjectBytes(project.model, project.owner, project.version);
    ConfigFilesUnit::ProjectImage second;
    if (!ConfigFilesUnit::ParseProject(again, second)) std::abort();
    if (ConfigFilesUnit::ProjectBytes(second.model, second.owner, second.version) != again) std::abort();
    return 0;
}
