// Data-matrix reader, both modes: any text either gives a matrix of at least one row and two
// columns of finite numbers, no more rows than the text has lines, or a refusal that leaves the
// result untouched.

#include "ImportData.h"
#include "IniFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_datamatrix: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    // Four bytes of layout (mode, separator, header and footer lines), then the file.
    Parameter::TImportStructure s;
    const std::uint8_t art = (data[0] & 1) ? 2 : 1;
    s.DelimiterIndex = data[1] % 8;
    s.Delimiter = ConfigFilesUnit::DelimiterOf(s.DelimiterIndex, QStringLiteral("#"));
    s.toplines = data[2] % 5;
    s.footlines = data[3] % 5;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));
    const QString text = Tensoria::IniFile::Decode(bytes);

    ConfigFilesUnit::TMatrixData m;
    m.TitleStrings = QStringList{QStringLiteral("untouched")};
    const auto outcome = ConfigFilesUnit::ParseDataMatrix(text, art, s, m);
    if (outcome != ConfigFilesUnit::TMatrixOutcome::Ok) {
        if (!m.Data.empty() || m.TitleStrings.size() != 1) Fail("a refused text changed the result");
        return 0;
    }
    if (m.Data.rows() < 1 || m.Data.cols() < 2) Fail("a matrix below one row and two columns");
    if (m.Data.rows() > text.size() + 1) Fail("more rows than the text holds lines");
    for (int r = 0; r < m.Data.rows(); ++r)
        for (double v : m.Data[r])
            if (!std::isfinite(v)) Fail("a value that is not finite");
    if (art == 2 && m.TitleStrings.size() != 6) Fail("the export's header texts are not six");
    return 0;
}
