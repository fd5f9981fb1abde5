// File images of the model records: sizes, field offsets, byte-exact round trips.

#include "ParameterRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace Parameter;

namespace {

// The eight bytes are copied out rather than read through a cast pointer, so no alignment of the
// buffer is needed. There is no range check: off + 8 must not exceed the image size.
double At(const QByteArray& b, int off)
{
    // Independent little-endian decode of a double (the test host is little-endian x86-64/ARM).
    double d;
    std::memcpy(&d, b.constData() + off, 8);
    return d;
}
// Bytes go through uint8_t first, because a plain char may be signed and 0xFF would then fill the
// higher bits with ones. The top byte is widened to 32 bits unsigned so that the shift by 24
// cannot run into the sign bit of an int. Example: F9 FF FF FF combines to 0xFFFFFFF9, which is
// -7.
std::int32_t IntAt(const QByteArray& b, int off)
{
    return std::int32_t(std::uint8_t(b[off]) | std::uint8_t(b[off + 1]) << 8 | std::uint8_t(b[off + 2]) << 16 |
                        std::uint32_t(std::uint8_t(b[off + 3])) << 24);
}
// Covers off up to, but not including, off + n. With n = 0 the result is true, which the field
// checks need when a field starts or ends the record.
bool ZeroBytes(const QByteArray& b, int off, int n)
{
    for (int i = off; i < off + n; ++i)
        if (b[i] != 0) return false;
    return true;
}

// Records filled so that every field differs from its neighbours.
Paramtyp SampleParam()
{
    // The values 1.5 to 24.5 have exact binary forms, so the tests can compare them with EXPECT_EQ
    // instead of a tolerance.
    double d[24];
    for (int i = 0; i < 24; ++i) d[i] = 1.5 + i;
    Paramtyp p;
    std::memcpy(&p, d, sizeof d);  // the in-memory layout equals the file layout
    return p;
}

// The name mixes both kinds of UTF-16 unit: the dash is U+2013 with a nonzero high byte, Ø is
// U+00D8 with a zero one. A writer that dropped high bytes would be noticed.
Materialtyp3 SampleMaterial()
{
    Materialtyp3 m;
    SetWideChars(m.Material, QStringLiteral("Stahl 1.4301 – Ø"));
    double d[14];
    for (int i = 0; i < 14; ++i) d[i] = 210.25 + i;
    // The doubles start at 104: 51 UTF-16 units take 102 bytes, and two pad bytes align the first
    // double. 14 values of 8 bytes then end at 216, the record size.
    std::memcpy(reinterpret_cast<char*>(&m) + 104, d, sizeof d);
    return m;
}

TResultHeader SampleHeader()
{
    TResultHeader h;
    // A negative number sets the upper bytes too, so a field written with fewer than four bytes
    // would show.
    h.ID = -7;
    SetWideChars(h.symbol, QStringLiteral("σ_vM"));
    SetWideChars(h.Description, QStringLiteral("von Mises stress"));
    SetWideChars(h.AxisTitle, QStringLiteral("Stress (GPa)"));
    h.UnitType = utEdensity;
    h.iUnit = 4;
    SetWideChars(h.sUnit, QStringLiteral("J/m³"));
    h.FixedUnit = true;
    h.Square = false;
    h.Cubic = true;
    h.ufak = 1e9;
    h.Digits = 3;
    h.MaxDigits = 12;
    h.color = 0x00FF8040;
    h.bold = true;
    h.show = false;
    h.print = true;
    h.UpperLimit = 4.5;
    h.LowerLimit = -4.5;
    h.withSigma = true;
    h.withError = true;
    h.Tag = 99;
    h.dfree1 = 0.25;
    h.dfree2 = 0.5;
    h.ifree1 = -1;
    h.ifree2 = 2;
    h.bfree1 = false;
    h.bfree2 = true;
    return h;
}

/// A record with one Double field set, the rest zero, shows that value at the field's offset
/// and zero bytes everywhere else.
template <class T, std::size_t N> void ExpectDoublesAtOffsets(const std::pair<double T::*, int> (&fields)[N], int size)
{
    for (const auto& [field, offset] : fields) {
        // The rest is zero only if T clears its own fields on default construction, so a record
        // passed here needs initialisers for its members.
        T one;
        one.*field = -7.25;
        const QByteArray image = RecordBytes(one);
        EXPECT_EQ(At(image, offset), -7.25) << "offset " << offset;
        // The two ranges leave out just the eight bytes of the field. For the last field of a
        // 192-byte record at offset 184 the second range has 192 - 184 - 8 = 0 bytes and passes.
        EXPECT_TRUE(ZeroBytes(image, 0, offset) && ZeroBytes(image, offset + 8, size - offset - 8)) << offset;
    }
}

// Comparing images instead of fields needs no operator== on the record and tells -0.0 from 0.0. It
// shows that reader and writer agree with each other; two fields swapped in both would still pass,
// which is why the offsets have tests of their own. A failed ASSERT leaves this helper, not the
// calling test.
template <class T> void ExpectByteExactRoundTrip(const T& r, int size)
{
    const QByteArray first = RecordBytes(r);
    ASSERT_EQ(first.size(), size);
    T back;
    ASSERT_TRUE(RecordFromBytes(first, back));
    EXPECT_EQ(RecordBytes(back), first);
}

}  // namespace

TEST(ParameterRecords, EveryRecordRoundTripsByteExactAtItsFileSize)
{
    ExpectByteExactRoundTrip(SampleParam(), 192);
    ExpectByteExactRoundTrip(SampleMaterial(), 216);
    TIntStresses s;
    // Ten arrays of five doubles make 10 · 5 · 8 = 400 bytes. Different fractions per array and
    // different whole parts per index make exchanged elements visible.
    for (int i = 0; i < 5; ++i) {
        s.XX[i] = i + 0.1;
        s.YY[i] = i + 0.2;
        s.ZZ[i] = i + 0.3;
        s.XY[i] = i + 0.4;
        s.XZ[i] = i + 0.5;
        s.YZ[i] = i + 0.6;
        s.free1[i] = -i;
        s.free2[i] = -2. * i;
        s.free3[i] = -3. * i;
        s.free4[i] = 1e300;
    }
    ExpectByteExactRoundTrip(s, 400);
    ExpectByteExactRoundTrip(TIntStress{1, 2, 3, 4, 5, 6}, 48);
    ExpectByteExactRoundTrip(TPosition{-1, 2, 3e-9, 4, 3.14159}, 40);
    ExpectByteExactRoundTrip(TPoints{11, -22, 33, 44, 55}, 20);
    ExpectByteExactRoundTrip(TDPoint{1.875, -0.0}, 16);
    // 255 in the last place needs the full range of an unsigned byte.
    ExpectByteExactRoundTrip(TUnitsRecord{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 255}, 17);
    ExpectByteExactRoundTrip(SampleHeader(), 400);
    ExpectByteExactRoundTrip(TMatrixCol{true, 3, 4, true}, 16);
    TIndexType id;
    std::int32_t f[72];
    // 72 integers of 4 bytes fill the 288 bytes. The copy below relies on the record holding
    // nothing but such integers, without gaps.
    for (int i = 0; i < 72; ++i) f[i] = i - 1;
    std::memcpy(&id, f, sizeof f);
    ExpectByteExactRoundTrip(id, 288);
    TWideStringFileName fn{};
    SetWideChars(fn, QStringLiteral("Default"));
    // 502 bytes are 251 UTF-16 units, of which the text uses seven.
    ExpectByteExactRoundTrip(fn, 502);
}

TEST(ParameterRecords, ParamtypHoldsTwentyFourDoublesInOrder)
{
    const QByteArray b = RecordBytes(SampleParam());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(At(b, 8 * i), 1.5 + i) << "field " << i;
    Paramtyp back;
    ASSERT_TRUE(RecordFromBytes(b, back));
    // Ui is the ninth double, index 8, so it sits at 8 · 8 = 64 and holds 9.5.
    EXPECT_EQ(back.Ui, 1.5 + 8);  // offset 64
    EXPECT_EQ(back.free10, 1.5 + 23);

    // Each field by name at its offset in the file layout (the fill above follows the
    // declaration order, so it alone would not notice two fields declared in the wrong order).
    const std::pair<double Paramtyp::*, int> fields[] = {
        {&Paramtyp::radius, 0}, {&Paramtyp::winkel, 8},   {&Paramtyp::Fn, 16},     {&Paramtyp::Ft, 24},
        {&Paramtyp::my, 32},    {&Paramtyp::ak, 40},      {&Paramtyp::m, 48},      {&Paramtyp::v, 56},
        {&Paramtyp::Ui, 64},    {&Paramtyp::pm, 72},      {&Paramtyp::pmax, 80},   {&Paramtyp::length, 88},
        {&Paramtyp::width, 96}, {&Paramtyp::height, 104}, {&Paramtyp::free1, 112}, {&Paramtyp::free10, 184}};
    // free1 at 112 and free10 at 184 are nine steps of 8 apart, which leaves exactly the room for
    // the eight doubles between them.
    ExpectDoublesAtOffsets(fields, 192);
}

TEST(ParameterRecords, MaterialNameIsUtf16LeWithTwoPadBytesBeforeE)
{
    const QByteArray b = RecordBytes(SampleMaterial());
    const QString name = QStringLiteral("Stahl 1.4301 – Ø");
    for (int i = 0; i < name.size(); ++i) {
        // The cast to uint8_t matters for Ø: its low byte 0xD8 would be negative as a signed char
        // and never equal the masked value.
        EXPECT_EQ(std::uint8_t(b[2 * i]), name[i].unicode() & 0xFF);
        EXPECT_EQ(std::uint8_t(b[2 * i + 1]), name[i].unicode() >> 8);
    }
    // The name has 16 characters and ends at byte 32. The count is 102 - 32 + 2 = 72, so bytes 32
    // to 103 are checked, up to the start of E.
    EXPECT_TRUE(ZeroBytes(b, 2 * int(name.size()), 102 - 2 * int(name.size()) + 2));  // terminator, unused, pad
    EXPECT_EQ(At(b, 104), 210.25);                                                    // E
    EXPECT_EQ(At(b, 176), 210.25 + 9);                                                // price
    EXPECT_EQ(At(b, 208), 210.25 + 13);                                               // free4
    Materialtyp3 back;
    ASSERT_TRUE(RecordFromBytes(b, back));
    EXPECT_EQ(WideCharsToString(back.Material), name);

    // Each Double by name at its offset in the file layout.
    const std::pair<double Materialtyp3::*, int> fields[] = {
        {&Materialtyp3::E, 104}, {&Materialtyp3::n, 112},     {&Materialtyp3::rho, 120},   {&Materialtyp3::Y, 128},
        {&Materialtyp3::T, 136}, {&Materialtyp3::KIc, 144},   {&Materialtyp3::Fat, 152},   {&Materialtyp3::al, 160},
        {&Materialtyp3::g, 168}, {&Materialtyp3::price, 176}, {&Materialtyp3::free1, 184}, {&Materialtyp3::free4, 208}};
    ExpectDoublesAtOffsets(fields, 216);
}

TEST(ParameterRecords, ResultHeaderFieldsSitAtTheirOffsetsAndPaddingIsZero)
{
    const QByteArray b = RecordBytes(SampleHeader());
    EXPECT_EQ(IntAt(b, 0), -7);
    // σ is U+03C3, so the low byte C3 comes first and 03 second.
    EXPECT_EQ(std::uint8_t(b[4]), u'σ' & 0xFF);
    EXPECT_EQ(std::uint8_t(b[5]), u'σ' >> 8);
    // The first letter of a text marks where its array starts: Description at 26, AxisTitle at
    // 226, sUnit at 288.
    EXPECT_EQ(b[26], 'v');
    EXPECT_EQ(b[226], 'S');
    EXPECT_EQ(b[286], char(utEdensity));
    EXPECT_EQ(b[287], 4);
    EXPECT_EQ(b[288], 'J');
    EXPECT_EQ(b[310], 1);
    EXPECT_EQ(b[311], 0);
    EXPECT_EQ(b[312], 1);
    EXPECT_EQ(At(b, 320), 1e9);
    EXPECT_EQ(IntAt(b, 328), 3);
    EXPECT_EQ(IntAt(b, 332), 12);
    EXPECT_EQ(IntAt(b, 336), 0x00FF8040);
    EXPECT_EQ(b[340], 1);
    EXPECT_EQ(b[342], 1);
    EXPECT_EQ(At(b, 344), 4.5);
    EXPECT_EQ(At(b, 352), -4.5);
    EXPECT_EQ(b[360], 1);
    EXPECT_EQ(b[361], 1);
    EXPECT_EQ(IntAt(b, 364), 99);
    EXPECT_EQ(At(b, 368), 0.25);
    EXPECT_EQ(At(b, 376), 0.5);
    EXPECT_EQ(IntAt(b, 384), -1);
    EXPECT_EQ(IntAt(b, 388), 2);
    EXPECT_EQ(b[393], 1);
    // The gaps come from alignment: 313 to 319 lead to the double at 320, 343 to the one at 344,
    // 362 and 363 to the integer at 364, and 394 to 399 round the record up to 400, a multiple of
    // 8.
    EXPECT_TRUE(ZeroBytes(b, 313, 7));
    EXPECT_TRUE(ZeroBytes(b, 343, 1));
    EXPECT_TRUE(ZeroBytes(b, 362, 2));
    EXPECT_TRUE(ZeroBytes(b, 394, 6));
}

TEST(ParameterRecords, SmallRecordsLayout)
{
    const QByteArray u = RecordBytes(TUnitsRecord{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    for (int i = 0; i < 17; ++i) EXPECT_EQ(u[i], i + 1);

    // Four different bytes in one integer make the byte order visible, which a small number would
    // not do in its upper bytes.
    const QByteArray m = RecordBytes(TMatrixCol{true, 0x01020304, -2, true});
    EXPECT_EQ(m[0], 1);
    EXPECT_TRUE(ZeroBytes(m, 1, 3));
    EXPECT_EQ(IntAt(m, 4), 0x01020304);
    EXPECT_EQ(m[4], 0x04);  // little-endian
    EXPECT_EQ(IntAt(m, 8), -2);
    EXPECT_EQ(m[12], 1);
    EXPECT_TRUE(ZeroBytes(m, 13, 3));

    TIntStresses s;
    s.YY[1] = -0.75;
    s.free4[4] = 8;
    const QByteArray sb = RecordBytes(s);
    // YY is the second array and starts after 5 · 8 = 40 bytes; element 1 is 8 further. Below,
    // free4 follows nine arrays, 9 · 40 = 360, and its element 4 is the last double of the record.
    EXPECT_EQ(At(sb, 40 + 8), -0.75);
    EXPECT_EQ(At(sb, 360 + 32), 8);

    TIndexType id;
    id.t = 5;
    id.sdT2 = 6;
    id.c5 = 7;
    const QByteArray ib = RecordBytes(id);
    EXPECT_EQ(IntAt(ib, 0), 5);
    EXPECT_EQ(IntAt(ib, 4 * 63), 6);  // sdT2 is the 64th channel
    EXPECT_EQ(IntAt(ib, 284), 7);
}

TEST(ParameterRecords, ReadingToleratesAnyNonzeroBooleanAndWritesPaddingAsZero)
{
    QByteArray b = RecordBytes(SampleHeader());
    // Square and show are false in the sample, so finding them true afterwards can only come from
    // these bytes.
    b[311] = char(0x7F);                                // Square: a nonzero byte other than 1
    b[341] = char(0xFF);                                // show
    for (int i = 313; i < 320; ++i) b[i] = char(0xAA);  // dirty padding
    b[394] = 'x';
    TResultHeader back;
    ASSERT_TRUE(RecordFromBytes(b, back));
    EXPECT_TRUE(back.Square);
    EXPECT_TRUE(back.show);
    // ufak follows the dirty padding directly; its correct value shows that the seven bytes were
    // skipped and not taken as data.
    EXPECT_EQ(back.ufak, 1e9);
    const QByteArray again = RecordBytes(back);
    // Any true value is written as 1, so an image holding other nonzero booleans does not come
    // back byte for byte.
    EXPECT_EQ(again[311], 1);
    EXPECT_EQ(again[341], 1);
    EXPECT_TRUE(ZeroBytes(again, 313, 7));
    EXPECT_TRUE(ZeroBytes(again, 394, 6));
}

TEST(ParameterRecords, TruncatedImageFailsAndLeavesTheRecordUnchanged)
{
    const QByteArray full = RecordBytes(SampleParam());
    Paramtyp target;
    target.radius = 42;
    // One byte short of 192. Fn lies complete in the shortened image with the value 3.5, yet the
    // target still holds 0: a failed read must not hand over the fields it already had.
    EXPECT_FALSE(RecordFromBytes(full.left(191), target));
    EXPECT_EQ(target.radius, 42);
    EXPECT_EQ(target.Fn, 0);

    // Reading two records from one stream: the second one is short.
    QByteArray two = RecordBytes(SampleMaterial()) + RecordBytes(SampleMaterial()).left(100);
    RecordReader rd(two);
    Materialtyp3 m1, m2;
    EXPECT_TRUE(ReadRecord(rd, m1));
    EXPECT_EQ(rd.pos(), 216);
    // 100 bytes remain, less than the 102 of the name alone. The failure stays readable in the
    // reader's ok().
    EXPECT_FALSE(ReadRecord(rd, m2));
    EXPECT_FALSE(rd.ok());
    EXPECT_EQ(m2.E, 0);
}

TEST(ParameterRecords, LongTextsAreCutToTheArrayWithTerminator)
{
    Materialtyp3 m;
    const QString longName(60, u'a');
    SetWideChars(m.Material, longName);
    // The array has 51 units, so 50 of the 60 letters fit and index 50 keeps the terminator.
    EXPECT_EQ(WideCharsToString(m.Material), longName.left(50));
    EXPECT_EQ(m.Material[50], u'\0');

    QByteArray b;
    RecordWriter w(b);
    w.ShortString(QStringLiteral("Stress XX and more than twenty"), 20);  // string[20]
    // One length byte plus room for 20 characters. The length byte holds the cut length 20, not
    // the 30 of the text passed in.
    ASSERT_EQ(b.size(), 21);
    EXPECT_EQ(b[0], 20);
    RecordReader rd(b);
    EXPECT_EQ(rd.ShortString(20), QStringLiteral("Stress XX and more t"));
    EXPECT_TRUE(rd.ok());
}
