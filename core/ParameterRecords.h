#pragma once

// Little-endian byte images of the model records as the project, result-definition and
// results files hold them: fields in order, fixed UTF-16LE character arrays, one-byte
// enumerations and Booleans (any nonzero byte reads as true), padding written as zero.

#include "Parameter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Parameter {

/// Appends little-endian values to a byte buffer.
class RecordWriter {
public:
    explicit RecordWriter(QByteArray& out) : out_(out) {}
    void Byte(std::uint8_t v);
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Int(std::int32_t v) { Cardinal(std::uint32_t(v)); }
    void Cardinal(std::uint32_t v);
    void Single(float v);
    void Double(double v);
    void Pad(int n);                                   ///< n zero bytes
    void WideChars(const char16_t* s, std::size_t n);  ///< n UTF-16LE code units
    void ShortString(const QString& s, int n);         ///< string[n]: length byte + n Latin-1 bytes
private:
    QByteArray& out_;
};

/// Reads little-endian values from a byte range; a read past the end yields zero and
/// clears ok() for good.
class RecordReader {
public:
    RecordReader(const char* data, qsizetype size) : data_(data), size_(size) {}
    explicit RecordReader(const QByteArray& bytes) : RecordReader(bytes.constData(), bytes.size()) {}
    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }
    qsizetype remaining() const { return size_ - pos_; }
    std::uint8_t Byte();
    bool Bool() { return Byte() != 0; }
    std::int32_t Int() { return std::int32_t(Cardinal()); }
    std::uint32_t Cardinal();
    float Single();
    double Double();
    void Skip(int n);
    void WideChars(char16_t* s, std::size_t n);
    QString ShortString(int n);

private:
    bool Take(qsizetype n);  // true when n bytes are left; else marks failure
    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Byte sizes of the file images.
inline constexpr int ParamtypSize = 192;
inline constexpr int Materialtyp3Size = 216;
inline constexpr int TIntStressesSize = 400;
inline constexpr int TIntStressSize = 48;
inline constexpr int TPositionSize = 40;
inline constexpr int TPointsSize = 20;
inline constexpr int TDPointSize = 16;
inline constexpr int TUnitsRecordSize = 17;
inline constexpr int TResultHeaderSize = 400;
inline constexpr int TMatrixColSize = 16;
inline constexpr int TIndexTypeSize = 288;
inline constexpr int TWideStringFileNameSize = 502;

// Writers append the record's image; readers fill the record only when the whole image was
// available and return false (record unchanged) otherwise.
#define TENSORIA_RECORD_TYPES(X)                                                                                       \
    X(Paramtyp)                                                                                                        \
    X(Materialtyp3) X(TIntStresses) X(TIntStress) X(TPosition) X(TPoints) X(TDPoint) X(TUnitsRecord) X(TResultHeader)  \
        X(TMatrixCol) X(TIndexType) X(TWideStringFileName)
#define TENSORIA_RECORD_IO(T)                                                                                          \
    void WriteRecord(RecordWriter& w, const T& r);                                                                     \
    bool ReadRecord(RecordReader& rd, T& r);
TENSORIA_RECORD_TYPES(TENSORIA_RECORD_IO)
#undef TENSORIA_RECORD_IO

/// The byte image of one record.
template <class T> QByteArray RecordBytes(const T& r)
{
    QByteArray out;
    RecordWriter w(out);
    WriteRecord(w, r);
    return out;
}

/// Reads one record from the start of a byte image; false when it is too short.
template <class T> bool RecordFromBytes(const QByteArray& bytes, T& r)
{
    RecordReader rd(bytes);
    return ReadRecord(rd, r);
}

}  // namespace Parameter
