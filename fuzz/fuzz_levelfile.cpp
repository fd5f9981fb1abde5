// Contour level files: reading any bytes never faults; a file read is refused whole or gives
// 5..50 finite levels, which write with "," and read back to the same count.

#include "LevelFile.h"

#include <QBuffer>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    std::vector<double> levels{1.0};
    if (!Results::LevelFile::Read(in, levels).ok()) {
        if (levels != std::vector<double>{1.0}) std::abort();
        return 0;
    }
    if (levels.size() < std::size_t(Results::LevelFile::kMinCount) ||
        levels.size() > std::size_t(Results::LevelFile::kMaxCount))
        std::abort();
    bool huge = false;
    for (double v : levels) {
        if (!std::isfinite(v)) std::abort();
        huge = huge || std::fabs(v) > 1e300;  // 5 digits may round past the largest double
    }
    if (huge) return 0;
    QByteArray again;
    QBuffer out(&again);
    out.open(QIODevice::WriteOnly);
    const QStringList texts = Results::LevelFile::Texts(levels, u',');
    out.write(QByteArray::number(texts.size()) + "\r\n" + texts.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    out.close();
    out.open(QIODevice::ReadOnly);
    std::vector<double> back;
    if (!Results::LevelFile::Read(out, back).ok() || back.size() != levels.size()) std::abort();
    return 0;
}
