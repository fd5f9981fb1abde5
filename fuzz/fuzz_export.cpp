// The program's own ASCII matrix export read back: any bytes after its first line give consistent
// curves or the format message, and no announced count makes the reader allocate beyond the input.

#include "CompareFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const Compare2D::TColumnChooser all = [](int, Parameter::TMatrixCol& c) { return c.all = true; };
    const Compare2D::TFileCurves r = Compare2D::ReadMatrix2(bytes, QStringLiteral("/fuzz/input.txt"), all);
    CheckFileCurves(r);
    for (const Compare2D::TFileCurve& c : r.curves)
        if (c.x.size() > std::size_t(size)) std::abort();
    return 0;
}
