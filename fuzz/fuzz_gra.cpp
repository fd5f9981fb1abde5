// Line graph files: any bytes give consistent curves or the format message.

#include "CompareFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckFileCurves(Compare2D::ReadGra(FuzzBytes(data, size), QStringLiteral("/fuzz/input.gra")));
    return 0;
}
