// Record readers: any bytes either fill a record whose image reads back to itself, or leave
// the record untouched; the reader never reads past its data.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "ParameterRecords.h"

namespace {

template <class T> void CheckRecord(const QByteArray& bytes)
{
    T r{};
    const QByteArray before = Parameter::RecordBytes(r);
    Parameter::RecordReader rd(bytes);
    const bool read = Parameter::ReadRecord(rd, r);
    if (rd.pos() > bytes.size()) Fuzz::Fail("reader went past its data");
    const QByteArray image = Parameter::RecordBytes(r);
    if (!read) {
        if (image != before) Fuzz::Fail("a short image changed the record");
        return;
    }
    if (image.size() != rd.pos()) Fuzz::Fail("image size differs from the bytes read");
    T again{};
    if (!Parameter::RecordFromBytes(image, again) || Parameter::RecordBytes(again) != image)
        Fuzz::Fail("a record image does not read back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte picks the record; the rest is its image.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    using namespace Parameter;
    switch (data[0] % 12) {
    case 0: CheckRecord<Paramtyp>(bytes); break;
    case 1: CheckRecord<Materialtyp3>(bytes); break;
    case 2: CheckRecord<TIntStresses>(bytes); break;
    case 3: CheckRecord<TIntStress>(bytes); break;
    case 4: CheckRecord<TPosition>(bytes); break;
    case 5: CheckRecord<TPoints>(bytes); break;
    case 6: CheckRecord<TDPoint>(bytes); break;
    case 7: CheckRecord<TUnitsRecord>(bytes); break;
    case 8: CheckRecord<TResultHeader>(bytes); break;
    case 9: CheckRecord<TMatrixCol>(bytes); break;
    case 10: CheckRecord<TIndexType>(bytes); break;
    default: CheckRecord<TWideStringFileName>(bytes); break;
    }
    // Free reads of every kind, driven by the bytes.
    Fuzz::Input in(data, size);
    RecordReader rd(bytes);
    char16_t wide[64];
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.Byte() % 7) {
        case 0: rd.Byte(); break;
        case 1: rd.Cardinal(); break;
        case 2: rd.Double(); break;
        case 3: rd.Single(); break;
        case 4: rd.Skip(int(std::int8_t(in.Byte()))); break;
        case 5: rd.WideChars(wide, in.Byte() % 64); break;
        default: rd.ShortString(in.Byte()); break;
        }
        if (rd.pos() < 0 || rd.pos() > bytes.size()) Fuzz::Fail("reader position outside its data");
    }
    return 0;
}
