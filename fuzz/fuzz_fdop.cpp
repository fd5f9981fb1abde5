// Vara Daziru parameter files: any bytes give at most two consistent curves, never more points
// than the file has keys.

#include "CompareFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Compare2D::TFileCurves r = Compare2D::ReadFdop(FuzzBytes(data, size), QStringLiteral("/fuzz/input.fdop"));
    CheckFileCurves(r);
    if (r.curves.size() > 2) std::abort();
    for (const Compare2D::TFileCurve& c : r.curves)
        if (c.x.size() > std::size_t(size)) std::abort();
    return 0;
}
