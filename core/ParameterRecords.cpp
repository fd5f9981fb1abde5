/*
 * Converts the model records to and from fixed-size byte images, one field at a time rather than
 * by copying memory. A WriteRecord or ReadRecord call goes through the Write or Read template,
 * which wraps the byte stream in Put or Get and hands it to the record's Fields overload. That
 * single field list serves both directions, so writing and reading cannot drift apart.
 * RecordReader keeps a sticky failure flag, which lets Read test once after the last field instead
 * of after each one.
 */
#include "ParameterRecords.h"

#include <bit>
#include <cstddef>
#include <type_traits>

namespace Parameter {

// ---- The in-memory records share size and offsets with their file images ----
static_assert(std::is_standard_layout_v<Paramtyp> && sizeof(Paramtyp) == ParamtypSize);
// The offsets follow from 8-byte doubles: Ui is the ninth field, so 8 * 8 = 64, and free10 is the
// 24th, so 23 * 8 = 184. These checks cover the layout in memory only; the order inside Fields has
// to be kept in step by hand.
static_assert(offsetof(Paramtyp, Ui) == 64 && offsetof(Paramtyp, pmax) == 80 && offsetof(Paramtyp, length) == 88 &&
              offsetof(Paramtyp, free1) == 112 && offsetof(Paramtyp, free10) == 184);
// The text array and two filler bytes take up the first 104 bytes; the 14 doubles after them give
// 104 + 14 * 8 = 216.
static_assert(sizeof(Materialtyp3) == Materialtyp3Size && offsetof(Materialtyp3, E) == 104 &&
              offsetof(Materialtyp3, price) == 176 && offsetof(Materialtyp3, free4) == 208);
static_assert(sizeof(TIntStresses) == TIntStressesSize && offsetof(TIntStresses, YY) == 40 &&
              offsetof(TIntStresses, free4) == 360);
static_assert(sizeof(TIntStress) == TIntStressSize && sizeof(TPosition) == TPositionSize &&
              sizeof(TPoints) == TPointsSize && sizeof(TDPoint) == TDPointSize);
static_assert(sizeof(TUnitsRecord) == TUnitsRecordSize && offsetof(TUnitsRecord, iFrequency) == 11 &&
              offsetof(TUnitsRecord, iFree5) == 16);
static_assert(sizeof(TResultHeader) == TResultHeaderSize);
static_assert(offsetof(TResultHeader, symbol) == 4 && offsetof(TResultHeader, Description) == 26 &&
              offsetof(TResultHeader, AxisTitle) == 226 && offsetof(TResultHeader, UnitType) == 286 &&
              offsetof(TResultHeader, iUnit) == 287 && offsetof(TResultHeader, sUnit) == 288 &&
              offsetof(TResultHeader, FixedUnit) == 310 && offsetof(TResultHeader, Cubic) == 312 &&
              offsetof(TResultHeader, ufak) == 320 && offsetof(TResultHeader, Digits) == 328 &&
              offsetof(TResultHeader, color) == 336 && offsetof(TResultHeader, bold) == 340 &&
              offsetof(TResultHeader, print) == 342 && offsetof(TResultHeader, UpperLimit) == 344 &&
              offsetof(TResultHeader, withSigma) == 360 && offsetof(TResultHeader, withError) == 361 &&
              offsetof(TResultHeader, Tag) == 364 && offsetof(TResultHeader, dfree1) == 368 &&
              offsetof(TResultHeader, ifree1) == 384 && offsetof(TResultHeader, bfree1) == 392 &&
              offsetof(TResultHeader, bfree2) == 393);
static_assert(sizeof(TMatrixCol) == TMatrixColSize && offsetof(TMatrixCol, gno) == 4 &&
              offsetof(TMatrixCol, withError) == 12);
static_assert(sizeof(TIndexType) == TIndexTypeSize && offsetof(TIndexType, c5) == 284);
static_assert(sizeof(TWideStringFileName) == TWideStringFileNameSize);
// Put and Get move Booleans and enumerations as single bytes, so a wider type here would no longer
// match the image.
static_assert(sizeof(bool) == 1 && sizeof(TUnitType) == 1 && sizeof(TGeometrie) == 1);

// ---- Byte access ----

void RecordWriter::Byte(std::uint8_t v) { out_.append(char(v)); }

void RecordWriter::Cardinal(std::uint32_t v)
{
    // Shifting makes the byte order independent of the host: 0x01020304 is appended as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) out_.append(char((v >> (8 * i)) & 0xFF));
}

void RecordWriter::Single(float v) { Cardinal(std::bit_cast<std::uint32_t>(v)); }

void RecordWriter::Double(double v)
{
    // The bit pattern is carried over unchanged, so negative zero and infinities survive a round
    // trip.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_.append(char((u >> (8 * i)) & 0xFF));
}

void RecordWriter::Pad(int n) { out_.append(qsizetype(n), '\0'); }

void RecordWriter::WideChars(const char16_t* s, std::size_t n)
{
    // Exactly n units are written, with no stop at a terminator. The low byte goes first, so
    // U+00B5 becomes B5 00.
    for (std::size_t i = 0; i < n; ++i) {
        out_.append(char(s[i] & 0xFF));
        out_.append(char(s[i] >> 8));
    }
}

// The field takes n + 1 bytes whatever the text: "abc" with n = 5 gives 03 61 62 63 00 00. Here n
// must not exceed 255, because the length has to fit into one byte.
void RecordWriter::ShortString(const QString& s, int n)
{
    // 8-bit text: characters outside Latin-1 become '?'.
    const QByteArray text = s.left(n).toLatin1();
    Byte(std::uint8_t(text.size()));
    out_.append(text);
    Pad(n - int(text.size()));
}

// Checks only; the callers advance pos_ themselves. Once ok_ is false every later read fails as
// well, even one that would fit.
bool RecordReader::Take(qsizetype n)
{
    // Comparing the remaining bytes with n avoids the overflow that computing pos_ + n could
    // cause.
    if (!ok_ || n < 0 || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t RecordReader::Byte()
{
    if (!Take(1)) return 0;
    return std::uint8_t(data_[pos_++]);
}

std::uint32_t RecordReader::Cardinal()
{
    // The full width is checked up front, so with only three bytes left nothing is consumed.
    if (!Take(4)) return 0;
    std::uint32_t v = 0;
    // The inner cast to uint8_t is needed because char may be signed: byte 0xFF would otherwise
    // widen to 0xFFFFFFFF and spoil the upper bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(data_[pos_++])) << (8 * i);
    return v;
}

float RecordReader::Single() { return std::bit_cast<float>(Cardinal()); }

double RecordReader::Double()
{
    if (!Take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(data_[pos_++])) << (8 * i);
    return std::bit_cast<double>(v);
}

void RecordReader::Skip(int n)
{
    if (Take(n)) pos_ += n;
}

void RecordReader::WideChars(char16_t* s, std::size_t n)
{
    if (!Take(qsizetype(2 * n))) {
        // The caller's array gets defined contents even when the read fails.
        std::fill(s, s + n, u'\0');
        return;
    }
    for (std::size_t i = 0; i < n; ++i, pos_ += 2)
        s[i] = char16_t(std::uint8_t(data_[pos_]) | (std::uint8_t(data_[pos_ + 1]) << 8));
}

QString RecordReader::ShortString(int n)
{
    // A stored length above n is cut to n, so 200 in a string[20] yields 20 characters and the
    // text stays inside its slot.
    const int len = std::min<int>(Byte(), n);
    if (!Take(n)) return {};
    const QString s = QString::fromLatin1(data_ + pos_, len);
    // Moves by the full slot width, not by len, so that the next field is found behind the filler.
    pos_ += n;
    return s;
}

// ---- One field list per record, used for writing and reading ----

namespace {

// Writing side of the field lists. Its method names must match those of Get, since Fields is
// compiled against both.
struct Put {
    RecordWriter& w;
    void f64(const double& x) { w.Double(x); }
    void i32(const std::int32_t& x) { w.Int(x); }
    void u8(const std::uint8_t& x) { w.Byte(x); }
    void b(const bool& x) { w.Bool(x); }
    template <class E> void en(const E& x) { w.Byte(std::uint8_t(x)); }
    void pad(int n) { w.Pad(n); }
    template <std::size_t N> void wide(const char16_t (&a)[N]) { w.WideChars(a, N); }
    // Second overload for text held in a std::array; the one above takes built-in arrays. Both
    // deduce N, so the whole array is stored.
    template <std::size_t N> void wide(const std::array<char16_t, N>& a) { w.WideChars(a.data(), N); }
    template <std::size_t N> void f64s(const double (&a)[N])
    {
        for (double x : a) w.Double(x);
    }
};

// Reading side of the field lists: the same calls as in Put, but they assign to the field, and pad
// skips bytes without looking at them.
struct Get {
    RecordReader& r;
    void f64(double& x) { x = r.Double(); }
    void i32(std::int32_t& x) { x = r.Int(); }
    void u8(std::uint8_t& x) { x = r.Byte(); }
    void b(bool& x) { x = r.Bool(); }
    template <class E> void en(E& x) { x = E(r.Byte()); }
    void pad(int n) { r.Skip(n); }
    template <std::size_t N> void wide(char16_t (&a)[N]) { r.WideChars(a, N); }
    template <std::size_t N> void wide(std::array<char16_t, N>& a) { r.WideChars(a.data(), N); }
    template <std::size_t N> void f64s(double (&a)[N])
    {
        for (double& x : a) x = r.Double();
    }
};

// R is deduced as const when writing and non-const when reading; remove_const lets one overload
// accept both, and the constraint selects it by record type.
template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, Paramtyp>
{
    // The sequence of this list is the sequence in the file. Swapping two entries still compiles
    // but changes the meaning of existing files.
    for (auto* p : {&r.radius, &r.winkel, &r.Fn,    &r.Ft,     &r.my,    &r.ak,     &r.m,     &r.v,
                    &r.Ui,     &r.pm,     &r.pmax,  &r.length, &r.width, &r.height, &r.free1, &r.free2,
                    &r.free3,  &r.free4,  &r.free5, &r.free6,  &r.free7, &r.free8,  &r.free9, &r.free10})
        io.f64(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, Materialtyp3>
{
    io.wide(r.Material);
    io.pad(2);
    for (auto* p : {&r.E, &r.n, &r.rho, &r.Y, &r.T, &r.KIc, &r.Fat, &r.al, &r.g, &r.price, &r.free1, &r.free2, &r.free3,
                    &r.free4})
        io.f64(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TIntStresses>
{
    io.f64s(r.XX);
    io.f64s(r.YY);
    io.f64s(r.ZZ);
    io.f64s(r.XY);
    io.f64s(r.XZ);
    io.f64s(r.YZ);
    io.f64s(r.free1);
    io.f64s(r.free2);
    io.f64s(r.free3);
    io.f64s(r.free4);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TIntStress>
{
    for (auto* p : {&r.XX, &r.YY, &r.ZZ, &r.XY, &r.XZ, &r.YZ}) io.f64(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TPosition>
{
    for (auto* p : {&r.X, &r.Y, &r.Z, &r.R, &r.F}) io.f64(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TPoints>
{
    for (auto* p : {&r.nX, &r.nY, &r.nZ, &r.nR, &r.nF}) io.i32(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TDPoint>
{
    io.f64(r.X);
    io.f64(r.Y);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TUnitsRecord>
{
    for (auto* p :
         {&r.iLength, &r.iForce, &r.iStress, &r.iStrain, &r.iMass, &r.iAngle, &r.iEnergy, &r.iSpeed, &r.iStiffness,
          &r.iCompliance, &r.iDensity, &r.iFrequency, &r.iFree1, &r.iFree2, &r.iFree3, &r.iFree4, &r.iFree5})
        io.u8(*p);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TResultHeader>
{
    io.i32(r.ID);
    io.wide(r.symbol);
    io.wide(r.Description);
    io.wide(r.AxisTitle);
    io.en(r.UnitType);
    io.u8(r.iUnit);
    io.wide(r.sUnit);
    io.b(r.FixedUnit);
    io.b(r.Square);
    io.b(r.Cubic);
    // Cubic sits at offset 312, so bytes 313 to 319 are filler before ufak at 320.
    io.pad(7);
    io.f64(r.ufak);
    io.i32(r.Digits);
    io.i32(r.MaxDigits);
    io.i32(r.color);
    io.b(r.bold);
    io.b(r.show);
    io.b(r.print);
    io.pad(1);
    io.f64(r.UpperLimit);
    io.f64(r.LowerLimit);
    io.b(r.withSigma);
    io.b(r.withError);
    // withError is at 361; two bytes bring Tag to 364.
    io.pad(2);
    io.i32(r.Tag);
    io.f64(r.dfree1);
    io.f64(r.dfree2);
    io.i32(r.ifree1);
    io.i32(r.ifree2);
    io.b(r.bfree1);
    io.b(r.bfree2);
    // bfree2 is at 393, and six more bytes complete the 400-byte image.
    io.pad(6);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TMatrixCol>
{
    io.b(r.all);
    io.pad(3);
    io.i32(r.gno);
    io.i32(r.sets);
    io.b(r.withError);
    io.pad(3);
}

template <class IO, class R> void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TIndexType>
{
    // 72 four-byte integers make up the 288 bytes.
    for (auto* p :
         {&r.t,    &r.tl,   &r.te,   &r.ts,    &r.hn,   &r.Fn,    &r.Sn3,  &r.Un,    &r.An2,  &r.hl,    &r.Fl,
          &r.Sl3,  &r.Ul,   &r.Al2,  &r.AmpFn, &r.PhFn, &r.Amphn, &r.Phhn, &r.AmpFl, &r.PhFl, &r.Amphl, &r.Phhl,
          &r.PosX, &r.PosY, &r.PosZ, &r.PosW,  &r.PosT, &r.Pos6,  &r.Pos7, &r.E1,    &r.E2,   &r.E3,    &r.E4,
          &r.E5,   &r.E6,   &r.E7,   &r.E8,    &r.T1,   &r.T2,    &r.sdt,  &r.sdhn,  &r.sdfn, &r.sdSn3, &r.Sn,
          &r.dPn,  &r.sdhl, &r.sdfl, &r.sdSl3, &r.Sl,   &r.dPl,   &r.sdSn, &r.sddPn, &r.sdSl, &r.sddPl, &r.sdE1,
          &r.sdE2, &r.sdE3, &r.sdE4, &r.sdE5,  &r.sdE6, &r.sdE7,  &r.sdE8, &r.sdT1,  &r.sdT2, &r.hlk,   &r.Flk,
          &r.my,   &r.c1,   &r.c2,   &r.c3,    &r.c4,   &r.c5})
        io.i32(*p);
}

template <class IO, class R>
void Fields(IO& io, R& r) requires std::is_same_v<std::remove_const_t<R>, TWideStringFileName>
{
    io.wide(r);
}

template <class T> void Write(RecordWriter& w, const T& r)
{
    Put io{w};
    Fields(io, r);
}

template <class T> bool Read(RecordReader& rd, T& r)
{
    // Decoding into a temporary keeps r unchanged when the data ends in the middle of the record.
    // The reader's position may still have advanced by then.
    T tmp{};
    Get io{rd};
    Fields(io, tmp);
    // The flag covers the reader's whole life, so a failure before this record also makes the call
    // return false.
    if (!rd.ok()) return false;
    r = tmp;
    return true;
}

}  // namespace

// The header uses this macro name for the declarations and undefines it; here it produces the
// matching definitions. A type added to TENSORIA_RECORD_TYPES also needs a Fields overload above,
// or this expansion does not compile.
#define TENSORIA_RECORD_IO(T)                                                                                          \
    void WriteRecord(RecordWriter& w, const T& r) { Write(w, r); }                                                     \
    bool ReadRecord(RecordReader& rd, T& r) { return Read(rd, r); }
TENSORIA_RECORD_TYPES(TENSORIA_RECORD_IO)
#undef TENSORIA_RECORD_IO

}  // namespace Parameter
