/*
 * Puts a complete test-data file together in memory from plain fields that a test adjusts first.
 * Image starts with a filled header, one normal sequence, three fast channels and two rows of
 * values, and its Bytes method writes these out in block order. Flag bytes inside the header
 * decide which optional blocks appear, while the vectors supply most of the counts. Sizes and
 * counts can be made to disagree with the data on purpose, so that a reader can be given short,
 * long or inconsistent files.
 */
#pragma once

// Test-data file images put together byte by byte from the documented offsets (never through the
// reader's record accessors), so that a wrong offset in the reader shows.

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace AvrTest {

// Offsets in the 18112-byte header.
constexpr int HeaderSize = 18112;
// These are absolute positions in the header. The record offsets further down are relative and
// must be added to one of these, as in Instrument + Nstiffness = 560 + 80 = 640.
constexpr int Instrument = 560, Indenter = 8736, Hardware = 16196, AppSettings = 16272, Analysis = 16584;
constexpr int FastChannels = 16232, SlowChannels = 16236, CalcChannels = 16240;
constexpr int fCount = 16244, sCount = 16248, cCount = 16252, ApplicationMode = 16264;
constexpr int SeqN = AppSettings + 4, CyclesN = AppSettings + 12, DriftSegment = AppSettings + 104;
constexpr int SeqL = AppSettings + 140, SeqS = AppSettings + 244;
constexpr int NStiffnessCorrected = Analysis + 0, ZeroCorrDone = Analysis + 8, DriftCorrDone = Analysis + 9;
// Within the instrument record.
constexpr int Nstiffness = 80, NCorType = 88, Ncompliance = 814, Nformula = 815, Nstart = 816, Nend = 820, cn = 824,
              PointsN = 904, XdataN = 912, YdataN = 2512;
// Each of these lies 4032 bytes above its normal counterpart, for example 4112 = 80 + 4032 and
// 6544 = 2512 + 4032.
constexpr int Lstiffness = 4112, LCorType = 4120, Lcompliance = 4846, Lformula = 4847, Lstart = 4848, Lend = 4852,
              cl = 4856, PointsL = 4936, XdataL = 4944, YdataL = 6544;
// Within the indenter record.
constexpr int IndTyp = 0, IndRadius = 184, Fittype = 752, Formula1 = 753, Start1 = 760, End1 = 768, c1 = 776,
              IstRadius = 4168, WithMartensCal = 4192;
// Within a sequence (184 bytes).
constexpr int SeqSize = 184, SeqDtype = 0, SeqAnz = 24, SeqCycle = 40, SeqIa = 100, SeqIe = 104, SeqMinDepth = 116,
              SeqMaxDepth = 120, SeqMinLoad = 124, SeqMaxLoad = 128, SeqMinTime = 132, SeqMaxTime = 136;
constexpr int StageSize = 172, ChannelSize = 512, CalcChannelSize = 456;

// The type of v sets how many bytes are overwritten, so a plain int literal writes four. There is
// no bounds check: offset + sizeof v must not exceed the size of b.
template <class T> void Put(QByteArray& b, int offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);  // the test hosts are little-endian
}
// T appears only in the return type, so the caller has to name it, and it must match the stored
// width.
template <class T> T Get(const QByteArray& b, int offset)
{
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}
template <class T> void Append(QByteArray& b, T v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); }

/// One normal sequence.
struct Seq {
    std::uint8_t type = 4;  // daLoad
    std::int32_t anz = 10, cycle = 1, ia = 0, ie = 9;
    float minDepth = 0, maxDepth = 0, minLoad = 0, maxLoad = 0, minTime = 0, maxTime = 0;
};

// A size above 184 gives a longer record whose tail holds only the filler pattern; a smaller one
// gives no bytes at all.
inline QByteArray SeqBytes(const Seq& s, int size = SeqSize)
{
    if (size < SeqSize) return {};  // only the element size is written
    QByteArray b(size, '\0');
    // The pattern runs from 0x40 to 0x46 and repeats every seven bytes. It has to go in before the
    // fields, which then overwrite their own places and leave the gaps recognisable.
    for (int i = 0; i < size; ++i) b[i] = char(0x40 + i % 7);  // bytes the reader must keep
    Put(b, SeqDtype, s.type);
    Put(b, SeqAnz, s.anz);
    Put(b, SeqCycle, s.cycle);
    Put(b, SeqIa, s.ia);
    Put(b, SeqIe, s.ie);
    Put(b, SeqMinDepth, s.minDepth);
    Put(b, SeqMaxDepth, s.maxDepth);
    Put(b, SeqMinLoad, s.minLoad);
    Put(b, SeqMaxLoad, s.maxLoad);
    Put(b, SeqMinTime, s.minTime);
    Put(b, SeqMaxTime, s.maxTime);
    return b;
}

/// A test-data file: a header and the blocks, with every size and count adjustable.
struct Image {
    std::int32_t version = 5000;
    QByteArray header = DefaultHeader();
    // A smaller value cuts the header short and a larger one pads it, and the number written in
    // front of it follows either way.
    int headerN = HeaderSize;                                // N written before the header
    std::vector<Seq> seqs = {Seq{}};                         // normal sequences (block 3)
    std::vector<std::uint8_t> fast = {0, 2, 3}, slow, calc;  // channel types
    // A row holds one value for each channel of its kind, here three. Nothing enforces this, so a
    // test that changes the channel types must change the rows too.
    std::vector<std::vector<double>> fastRows = {{0.0, 0.5, 1.0}, {0.1, 0.8, 2.0}};
    std::vector<std::vector<double>> slowRows, calcRows;
    // Element sizes announced in front of the blocks. The records are built to the same size, so a
    // changed value still gives a consistent stream as long as it is large enough.
    int seqE = SeqSize, channelE = ChannelSize, calcE = CalcChannelSize, valueE = 8;

    static QByteArray DefaultHeader()
    {
        QByteArray h(HeaderSize, '\0');
        // The stray bytes fall on 0, 97, 194 and so on, but not on SeqN, SeqL or SeqS, which
        // therefore stay 0. The fields set below must come afterwards to win over them.
        for (int i = 0; i < HeaderSize; i += 97) h[i] = char(0x5A);  // stray bytes kept as read
        // The explicit one-byte type matters: a bare 2 would be written as an int and clear the
        // three bytes that follow.
        Put<std::uint8_t>(h, ApplicationMode, 2);
        Put<std::uint8_t>(h, Indenter + IndTyp, 2);
        Put<std::uint8_t>(h, Indenter + WithMartensCal, 0);
        Put<std::uint8_t>(h, Hardware + 0, 1);  // withNFU
        Put<std::uint8_t>(h, Hardware + 1, 0);
        Put<std::uint8_t>(h, Hardware + 5, 0);
        Put<std::uint8_t>(h, ZeroCorrDone, 1);
        Put<std::uint8_t>(h, DriftCorrDone, 1);
        Put<std::uint8_t>(h, NStiffnessCorrected, 0);
        Put<double>(h, Instrument + Nstiffness, 2.5);
        Put<std::uint8_t>(h, Instrument + NCorType, 0);
        Put<std::uint8_t>(h, Instrument + Ncompliance, 0);
        return h;
    }

    // The argument's type decides the width, so pass std::uint8_t(1) for a flag. Channel and row
    // counts set here are replaced in Bytes.
    void Set(int offset, auto v) { Put(header, offset, v); }

    QByteArray Bytes() const
    {
        // The counts go into a copy, so the image stays unchanged and can be adjusted and written
        // again.
        QByteArray h = header;
        // A count the test has already stored is kept, which allows a header that disagrees with
        // seqs. Only 0 is replaced by the real number.
        if (Get<std::int32_t>(h, SeqN) == 0) Put<std::int32_t>(h, SeqN, std::int32_t(seqs.size()));
        Put<std::int32_t>(h, FastChannels, std::int32_t(fast.size()));
        Put<std::int32_t>(h, SlowChannels, std::int32_t(slow.size()));
        Put<std::int32_t>(h, CalcChannels, std::int32_t(calc.size()));
        Put<std::int32_t>(h, fCount, std::int32_t(fastRows.size()));
        Put<std::int32_t>(h, sCount, std::int32_t(slowRows.size()));
        Put<std::int32_t>(h, cCount, std::int32_t(calcRows.size()));
        // The flags come from the full header, so the blocks still follow when headerN cuts it
        // short.
        const bool nfu = h[Hardware] != 0, lfu = h[Hardware + 1] != 0, stages = h[Hardware + 5] != 0;

        QByteArray b;
        Append(b, version);
        Append<std::int32_t>(b, headerN);
        b.append(h.left(headerN));
        if (headerN > HeaderSize) b.append(QByteArray(headerN - HeaderSize, char(0x77)));
        if (nfu) {  // block 3
            Append<std::int32_t>(b, seqE);
            for (const Seq& s : seqs) b.append(SeqBytes(s, seqE));
        }
        if (lfu) {  // block 4
            Append<std::int32_t>(b, SeqSize);
            // The number of lateral records comes from the header alone; with SeqL at 0 only the
            // element size is written.
            for (int i = 0; i < Get<std::int32_t>(h, SeqL); ++i) b.append(SeqBytes(Seq{}));
        }
        if (stages) {  // block 5
            Append<std::int32_t>(b, StageSize);
            b.append(QByteArray(StageSize * Get<std::int32_t>(h, SeqS), char(0x11)));
        }
        // Each set-point block carries its own count and size ahead of the filler. The normal one
        // has 8 + 2 * 184 = 376 bytes.
        auto setPoints = [&](int count, int size) {  // blocks 6 to 8
            Append<std::int32_t>(b, count);
            Append<std::int32_t>(b, size);
            b.append(QByteArray(count * size, char(0x22)));
        };
        if (nfu) setPoints(2, SeqSize);
        if (lfu) setPoints(1, SeqSize);
        if (stages) setPoints(1, StageSize);
        b.append(QByteArray(3 + 16, char(0x33)));  // block 9
        if (h[Indenter + WithMartensCal] != 0) b.append(QByteArray(224, char(0x44)));
        // A kind without channels leaves no trace here, not even its element size. Otherwise each
        // record has its type in the first byte and filler in the rest.
        auto channels = [&](const std::vector<std::uint8_t>& types, int E) {  // block 10
            if (types.empty()) return;
            Append<std::int32_t>(b, E);
            for (std::uint8_t t : types) {
                if (E < 1) break;  // only the element size is written
                QByteArray c(E, char(0x55));
                c[0] = char(t);
                b.append(c);
            }
        };
        channels(fast, channelE);
        channels(slow, channelE);
        channels(calc, calcE);
        auto values = [&](const std::vector<std::uint8_t>& types, const std::vector<std::vector<double>>& rows) {
            // The test is on the channel types, not on the rows: rows of a kind without channels
            // are left out, though the header still counts them.
            if (types.empty()) return;  // block 11
            Append<std::int32_t>(b, valueE);
            for (const auto& row : rows)
                for (double v : row) {
                    QByteArray e(std::max(valueE, 0), char(0x66));
                    // The clamp keeps the copy inside both the double and the element. A size of
                    // 10 gives the value and two filler bytes, a size of 4 only the first four
                    // bytes of the double, and 0 or less nothing.
                    std::memcpy(e.data(), &v, std::size_t(std::clamp(valueE, 0, 8)));
                    b.append(e);
                }
        };
        // All channel records come before the first value. With the defaults the whole image is
        // 20295 bytes long, the last 52 of them being the value size and 2 * 3 doubles.
        values(fast, fastRows);
        values(slow, slowRows);
        values(calc, calcRows);
        return b;
    }
};

}  // namespace AvrTest
