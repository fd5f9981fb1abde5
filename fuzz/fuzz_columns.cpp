// ASCII column files: any bytes give consistent curves or the format message, whatever the column
// choice (all curves, one curve, or the dialog cancelled).

#include "CompareFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    for (int mode = 0; mode < 3; ++mode) {
        bool asked = false;
        const Compare2D::TColumnChooser choose = [mode, &asked](int, Parameter::TMatrixCol& c) {
            asked = true;
            c.all = mode == 0;
            c.gno = c.sets;
            return mode < 2;
        };
        CheckFileCurves(Compare2D::ReadMatrix(bytes, QStringLiteral("/fuzz/input.txt"), choose));
        // A file that asks for no choice reads the same whatever the choice would be.
        if (!asked) break;
    }
    return 0;
}
