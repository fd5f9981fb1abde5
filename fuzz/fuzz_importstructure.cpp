// Import-structure reader: any ini text gives a structure whose separator follows its index and
// whose extension has at most six characters, the same on every reading.

#include "ImportData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_importstructure: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Parameter::TImportStructure s = ConfigFilesUnit::ImportStructureFromIni(bytes);
    if (s.FileExtension.size() > 6) Fail("extension longer than six characters");
    const int i = s.DelimiterIndex;
    if (i != 6 && s.Delimiter != ConfigFilesUnit::DelimiterOf(i, {})) Fail("separator does not follow its index");
    const Parameter::TImportStructure again = ConfigFilesUnit::ImportStructureFromIni(bytes);
    if (again.Delimiter != s.Delimiter || again.toplines != s.toplines || again.footlines != s.footlines ||
        again.FileExtension != s.FileExtension || again.hColumn != s.hColumn || again.FColumn != s.FColumn ||
        again.hUnitIndex != s.hUnitIndex || again.FUnitIndex != s.FUnitIndex)
        Fail("two readings differ");
    return 0;
}
