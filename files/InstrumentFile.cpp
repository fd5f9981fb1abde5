/*
 * Decodes a binary test-data file and prepares it for the analysis. ReadTestData5 maps the file
 * and ParseTestData5 walks it with a BlockReader that only moves forward, so the order of the
 * reads is the file layout; the header comes first because its flags and counts decide which
 * blocks follow. Once the matrices are read, GetIndices finds the column of each quantity, the
 * normal sequences are tidied and the depths are corrected for the frame compliance. All this
 * happens in a local TTestData5 that reaches the caller only on success. Read_DAT5 adds the
 * messages and publishes the column table as the global Parameter::ID.
 */
#include "InstrumentFile.h"

#include "FileIo.h"
#include "FileUi.h"
#include "InstrumentCalibration.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace ConfigFilesUnit {

namespace {

using Parameter::TIndexType;

constexpr std::int32_t FirstVersion = 5000;
// Lets a short list pass the ratio check in List whatever its element size, as long as its records
// total no more than 64 KiB.
constexpr qint64 MaxListSlack = 64 * 1024;

// Reads the blocks of a test-data file. Every read checks the bytes left; a failed check is a
// damaged file.
class BlockReader {
public:
    // The reader keeps a pointer into bytes and copies nothing here, so the image must outlive it.
    explicit BlockReader(QByteArrayView bytes)
        : p_(reinterpret_cast<const std::uint8_t*>(bytes.data())), n_(bytes.size())
    {}

    qint64 Remaining() const { return n_ - pos_; }
    // Another block follows: at least 4 bytes are left.
    bool BlockFollows() const { return Remaining() >= 4; }

    bool Int(std::int32_t& v)
    {
        if (Remaining() < 4) return false;
        v = LoadLE<std::int32_t>(p_ + pos_);
        pos_ += 4;
        return true;
    }
    bool Skip(qint64 k)
    {
        // Comparing k with the bytes left, rather than adding it to pos_ first, keeps a huge k
        // from overflowing the position.
        if (k < 0 || k > Remaining()) return false;
        pos_ += k;
        return true;
    }
    // The first min(k, size) bytes into dst (the rest of dst untouched), k bytes consumed.
    bool Bytes(std::uint8_t* dst, std::size_t size, qint64 k)
    {
        if (k < 0 || k > Remaining()) return false;
        // The test for k > 0 keeps memcpy away from an empty image, whose pointer may be null.
        if (k > 0) std::memcpy(dst, p_ + pos_, std::size_t(std::min<qint64>(k, qint64(size))));
        pos_ += k;
        return true;
    }
    // E, then count elements of E bytes each, each copied into the start of a zeroed record.
    template <class R> bool List(qint64 count, std::vector<R>& out)
    {
        std::int32_t E = 0;
        // The product is formed in 64 bits, and everything is checked before memory is taken.
        if (count < 0 || !Int(E) || E <= 0 || count * E > Remaining()) return false;
        // The records take at most eight times the bytes they are read from (plus a small
        // constant): a tiny element size cannot blow a small file up to a large allocation.
        if (count * qint64(R::Size) > 8 * count * E + MaxListSlack) return false;
        // The budget counts the records' size in memory, not their size in the file.
        if (!Take(count * qint64(sizeof(R)))) return false;
        out.assign(std::size_t(count), R{});
        // The results need no check, since count * E was compared with the bytes left above. An
        // element shorter than the record leaves its tail zero; the surplus of a longer one is
        // skipped.
        for (auto& r : out) Bytes(r.bytes.data(), R::Size, E);
        return true;
    }
    // A list that is read and not used: a count, E and count elements.
    bool SkipCountedList()
    {
        std::int32_t count = 0, E = 0;
        return Int(count) && Int(E) && count >= 0 && E > 0 && Skip(qint64(count) * E);
    }
    // E, then rows x cols values of E bytes, each into the start of a double.
    bool Values(qint64 rows, qint64 cols, TDataMatrix& m)
    {
        std::int32_t E = 0;
        if (rows < 0 || cols < 0 || !Int(E) || E <= 0) return false;
        const qint64 count = rows * cols;
        // Dividing the bytes left by E avoids an overflow of count * E and bounds count for the
        // product after it. The budget matters for small elements: 20 million values of 1 byte fit
        // into a 64 MiB file but would need 160 million bytes as doubles, above the 128 MiB
        // allowed.
        if (count > Remaining() / E || !Take(count * qint64(sizeof(double)))) return false;
        m = TDataMatrix(std::size_t(rows), std::size_t(cols));
        double* d = m.data();
        if (count == 0) return true;
        // Values already in the machine's own layout are copied in one piece; others go one by one
        // below.
        if (E == 8 && std::endian::native == std::endian::little) {
            std::memcpy(d, p_ + pos_, std::size_t(count) * 8);
            pos_ += count * 8;
            return true;
        }
        for (qint64 i = 0; i < count; ++i) {
            std::array<std::uint8_t, 8> b{};
            std::memcpy(b.data(), p_ + pos_, std::size_t(std::min(E, 8)));
            d[i] = LoadLE<double>(b.data());
            // The step is E, not 8, so the surplus bytes of a wider element are passed over.
            pos_ += E;
        }
        return true;
    }

private:
    // Counts an allocation of `bytes` against what one file may take in memory.
    bool Take(qint64 bytes)
    {
        // One budget serves all lists and matrices of a file and is never refilled, so many blocks
        // of moderate size cannot exceed the bound together. A refused request leaves it
        // unchanged.
        if (bytes > budget_) return false;
        budget_ -= bytes;
        return true;
    }

    const std::uint8_t* p_;
    qint64 n_;
    qint64 pos_ = 0;
    qint64 budget_ = MaxTestDataMemoryBytes;
};

bool AcceptedMode(std::uint8_t m)
{
    return m == amISOHardness || m == amVarHardness || m == amModulus || m == amYield || m == amFastHardness;
}

// Fields of the fast and slow channel types 2..36 (0 and 1 are the two time channels).
constexpr std::int32_t TIndexType::*ChannelField[] = {
    nullptr,
    nullptr,
    &TIndexType::hn,
    &TIndexType::Fn,
    &TIndexType::Sn3,
    &TIndexType::Un,
    &TIndexType::An2,
    &TIndexType::hl,
    &TIndexType::Fl,
    &TIndexType::Sl3,
    &TIndexType::Ul,
    &TIndexType::Al2,
    &TIndexType::Amphn,
    &TIndexType::AmpFn,
    &TIndexType::Phhn,
    &TIndexType::PhFn,
    &TIndexType::Amphl,
    &TIndexType::AmpFl,
    &TIndexType::Phhl,
    &TIndexType::PhFl,
    &TIndexType::PosX,
    &TIndexType::PosY,
    &TIndexType::PosZ,
    &TIndexType::PosW,
    &TIndexType::PosT,
    &TIndexType::Pos6,
    &TIndexType::Pos7,
    &TIndexType::E1,
    &TIndexType::E2,
    &TIndexType::E3,
    &TIndexType::E4,
    &TIndexType::E5,
    &TIndexType::E6,
    &TIndexType::E7,
    &TIndexType::E8,
    &TIndexType::T1,
    &TIndexType::T2,
};

// Fields of the calculated channel types 0..30.
constexpr std::int32_t TIndexType::*CalcField[] = {
    &TIndexType::sdt,   &TIndexType::sdhn, &TIndexType::sdfn,  &TIndexType::sdSn3, &TIndexType::Sn,   &TIndexType::dPn,
    &TIndexType::sdhl,  &TIndexType::sdfl, &TIndexType::sdSl3, &TIndexType::Sl,    &TIndexType::dPl,  &TIndexType::sdSn,
    &TIndexType::sddPn, &TIndexType::sdSl, &TIndexType::sddPl, &TIndexType::sdE1,  &TIndexType::sdE2, &TIndexType::sdE3,
    &TIndexType::sdE4,  &TIndexType::sdE5, &TIndexType::sdE6,  &TIndexType::sdE7,  &TIndexType::sdE8, &TIndexType::Flk,
    &TIndexType::hlk,   &TIndexType::my,   &TIndexType::c1,    &TIndexType::c2,    &TIndexType::c3,   &TIndexType::c4,
    &TIndexType::c5,
};

// A position in either table is the channel type itself, so an entry must stand at its type's
// place. The assertion below notices a missing or extra entry, but not two that are swapped.
constexpr int ChannelTypes = int(std::size(ChannelField));
constexpr int CalcTypes = int(std::size(CalcField));
static_assert(ChannelTypes == 37 && CalcTypes == 31);

void SetAll(TIndexType& ID, std::int32_t v)
{
    // The table is filled as a plain array of 72 integers. A field added to TIndexType stops the
    // build here until both numbers are adapted; otherwise the new field would miss its -1.
    static_assert(sizeof(TIndexType) == 72 * sizeof(std::int32_t));
    std::int32_t all[72];
    std::fill(std::begin(all), std::end(all), v);
    std::memcpy(&ID, all, sizeof all);
}

// Step 12: the normal sequences as the analysis expects them.
void TidySequences(TTestInformation5& info, std::vector<TSequenz5>& seq)
{
    // The header's count can exceed the list, which stays empty when the file ended before it.
    int seqN = std::min<qint64>(info.AppSettings_seqN(), qint64(seq.size()));
    if (seqN < 0) seqN = 0;
    // Only one trailing empty sequence is dropped, and only from the count: its record stays in
    // the vector. Later steps must therefore go by AppSettings_seqN, as CorrectCompliance does,
    // and not by the vector's size.
    if (seqN >= 1 && seq[seqN - 1].anz() == 0) {
        --seqN;
        info.SetAppSettings_seqN(seqN);
    }
    int cycles = 1;
    bool drift = false;
    for (int i = 0; i < seqN; ++i) {
        TSequenz5& s = seq[i];
        const auto type = s.Dtype();
        // A creep sequence belongs to a load cycle only directly after a load; any other keeps its
        // cycle number, even 0.
        const bool creepAfterLoad = type == daCreep && i >= 1 && seq[i - 1].Dtype() == daLoad;
        if (s.cycle() < 1 && (type == daLoad || type == daUnload || creepAfterLoad)) s.Setcycle(1);
        cycles = std::max(cycles, s.cycle());
        // A range whose end lies before its start shrinks to the single index ia.
        if (s.ie() < s.ia()) s.Setie(s.ia());
        // A hold counts as a drift segment with at least 5 points over a time span of at least 10:
        // 5 points from 100 to 110 qualify, 4 points from 100 to 200 do not.
        if ((type == daFirstHold || type == daFinalHold || type == daTdrift) && s.anz() >= 5 &&
            double(s.maxTime()) - double(s.minTime()) >= 10)
            drift = true;
    }
    info.SetAppSettings_cyclesN(cycles);
    info.SetAppSettings_WithDriftSegmentN(drift);
}

// Step 14: depths h - C(F) F of the fast rows and of the normal sequences' bounds.
void CorrectCompliance(TTestData5& d)
{
    // Built once for all rows, because the constructor may have to solve a spline.
    const TFrameCompliance C(d.TestInfo.instrument(), false);
    const int hn = d.ID.hn, Fn = d.ID.Fn;
    for (int r = 0; r < d.fChannel.rows(); ++r) {
        auto row = d.fChannel[r];
        // The column numbers are used unchecked; ParseTestData5 has made sure that both lie in the
        // fast matrix. With C = 0.0002 µm/mN and F = 500 mN, 0.1 µm is subtracted, so a depth of
        // 1.3 µm becomes 1.2 µm.
        const double F = row[Fn];
        row[hn] -= C(F) * F;
    }
    const int seqN = std::clamp<qint64>(d.TestInfo.AppSettings_seqN(), 0, qint64(d.Asequenz.size()));
    for (int i = 0; i < seqN; ++i) {
        TSequenz5& s = d.Asequenz[i];
        // Each depth bound is corrected with the compliance at its own load, since C may vary with
        // the force.
        const double minLoad = s.minLoad(), maxLoad = s.maxLoad();
        s.SetminDepth(float(double(s.minDepth()) - minLoad * C(minLoad)));
        s.SetmaxDepth(float(double(s.maxDepth()) - C(maxLoad) * maxLoad));
    }
    // ParseTestData5 tests this flag before correcting; without it the frame's share could be
    // subtracted a second time.
    d.TestInfo.SetAnalysis_NStiffnessCorrected(true);
}

}  // namespace

void GetIndices(TIndexType& ID, int cFastChannels, int cSlowChannels, int cCalcChannels,
                const std::vector<TChannelProperties>& cfChannelProp,
                const std::vector<TChannelProperties>& csChannelProp,
                const std::vector<TCalcChannelProperties>& ccChannelProp)
{
    // The order of the three passes matters: everything starts as absent, fast channels enter
    // first, and slow ones fill only what is left. When two channels of one list share a type, the
    // later one wins.
    SetAll(ID, -1);
    // Kept apart from ID so that a slow channel yields to a fast one but still replaces an earlier
    // slow one. With type 2 at fast position 3 and slow position 0, hn stays 3.
    TIndexType fromFast;  // fields a fast channel has set (-1 where none)
    SetAll(fromFast, -1);
    const int nf = std::clamp<qint64>(cFastChannels, 0, qint64(cfChannelProp.size()));
    for (int i = 0; i < nf; ++i) {
        const int type = cfChannelProp[i].cType();
        if (type == 0)
            ID.t = i;
        else if (type >= 2 && type < ChannelTypes)
            ID.*ChannelField[type] = fromFast.*ChannelField[type] = i;
    }
    const int ns = std::clamp<qint64>(cSlowChannels, 0, qint64(csChannelProp.size()));
    for (int i = 0; i < ns; ++i) {
        const int type = csChannelProp[i].cType();
        if (type == 1)
            ID.ts = i;
        else if (type >= 2 && type < ChannelTypes && fromFast.*ChannelField[type] < 0)
            ID.*ChannelField[type] = i;
    }
    const int nc = std::clamp<qint64>(cCalcChannels, 0, qint64(ccChannelProp.size()));
    for (int j = 0; j < nc; ++j) {
        const int type = ccChannelProp[j].cType();
        if (type < CalcTypes) ID.*CalcField[type] = j;
    }
}

TTestDataOutcome ParseTestData5(QByteArrayView bytes, TTestData5& out)
{
    using O = TTestDataOutcome;
    // From here on each read depends on the position the previous one left, so no block can be
    // moved or left out.
    BlockReader in(bytes);
    TTestData5 d;
    TTestInformation5& info = d.TestInfo;

    std::int32_t version = 0, N = 0;
    if (!in.Int(version)) return O::NoVersion;
    if (version < FirstVersion) return O::WrongVersion;
    // A longer header than ours: its first 18112 bytes, the rest skipped.
    if (!in.Int(N) || !in.Bytes(info.bytes.data(), info.bytes.size(), N)) return O::ReadError;
    // Mode and indenter are tested before the blocks, so a file made for another purpose gets its
    // own message even if its remaining data could not be read.
    if (!AcceptedMode(info.ApplicationMode())) return O::WrongApplication;
    if (info.indenter_typ() != 2) return O::NotSpherical;

    const bool withNFU = info.Hardware_withNFU(), withLFU = info.Hardware_withLFU(),
               withStages = info.Hardware_withStages();
    // Blocks 3 to 9; a file may end between blocks (at fewer than 4 bytes left).
    bool ended = false;
    // Returns false only for a damaged block. A block the header does not announce is passed over,
    // and once the file has ended every later block counts as absent, so its list stays empty.
    auto block = [&](bool present, auto&& read) {
        if (!present || ended) return true;
        if (!in.BlockFollows()) {
            ended = true;
            return true;
        }
        return read();
    };
    // The chain reads in file order and stops at the first damaged block. The three counted lists
    // are passed over only to reach what follows: 3 + 2 * 8 = 19 bytes, and 224 more with
    // indenter_WithMartensCal.
    const bool blocksOk =
        block(withNFU, [&] { return in.List(info.AppSettings_seqN(), d.Asequenz); }) &&
        block(withLFU, [&] { return in.List(info.AppSettings_seqL(), d.Bsequenz); }) &&
        block(withStages, [&] { return in.List(info.AppSettings_seqS(), d.Ssequenz); }) &&
        block(withNFU, [&] { return in.SkipCountedList(); }) && block(withLFU, [&] { return in.SkipCountedList(); }) &&
        block(withStages, [&] { return in.SkipCountedList(); }) &&
        block(true, [&] { return in.Skip(3 + 2 * 8) && (!info.indenter_WithMartensCal() || in.Skip(224)); }) &&
        block(true, [&] {
            // A count below 1 means that not even the element size is stored, so List must not be
            // called. The three lists form one block: the file may end before the first, but not
            // between them.
            return (info.FastChannels() < 1 || in.List(info.FastChannels(), d.fChannelProp)) &&
                   (info.SlowChannels() < 1 || in.List(info.SlowChannels(), d.sChannelProp)) &&
                   (info.CalcChannels() < 1 || in.List(info.CalcChannels(), d.cChannelProp));
        });
    if (!blocksOk) return O::ReadError;
    if (info.SlowChannels() < 1) info.SetsCount(0);
    if (info.CalcChannels() < 1) info.SetcCount(0);
    // Channel lists shorter than their counts (a file that ended before them) cannot be analysed.
    auto complete = [](std::int32_t count, std::size_t listed) { return count < 1 || std::size_t(count) == listed; };
    // Sequence lists may stay empty after an early end, channel lists may not: their positions are
    // the matrix columns.
    if (!complete(info.FastChannels(), d.fChannelProp.size()) ||
        !complete(info.SlowChannels(), d.sChannelProp.size()) || !complete(info.CalcChannels(), d.cChannelProp.size()))
        return O::ReadError;

    // Block 11: the three matrices; data ending before their declared rows is a damaged file.
    struct Part {
        std::int32_t channels, rows;
        TDataMatrix& m;
    } parts[] = {{info.FastChannels(), info.fCount(), d.fChannel},
                 {info.SlowChannels(), info.sCount(), d.sChannel},
                 {info.CalcChannels(), info.cCount(), d.cChannel}};
    // The matrices follow each other in the file in this order, and each is read straight into d
    // through the reference in its Part.
    for (Part& p : parts) {
        if (p.channels < 1) continue;
        if (p.rows < 0) return O::ReadError;
        // A file may end here only if no rows are missing: 6 channels with 0 rows give an empty
        // matrix of 6 columns, 6 channels with 100 rows a reading error.
        if (ended || !in.BlockFollows()) {
            if (p.rows > 0) return O::ReadError;
            ended = true;
            p.m = TDataMatrix(0, std::size_t(p.channels));
            continue;
        }
        if (!in.Values(p.rows, p.channels, p.m)) return O::ReadError;
    }
    // When the first sequence is no approach but the first fast row begins above 3.0, the whole
    // row is set to 0. This comes before the compliance correction, which then sees zero depth and
    // force for that row.
    if (withNFU && !d.Asequenz.empty() && d.Asequenz[0].Dtype() != daApproach && d.fChannel.rows() > 0 &&
        d.fChannel[0][0] > 3.0)
        std::fill(d.fChannel[0].begin(), d.fChannel[0].end(), 0.0);

    GetIndices(d.ID, info.FastChannels(), info.SlowChannels(), info.CalcChannels(), d.fChannelProp, d.sChannelProp,
               d.cChannelProp);
    // Depth and force are read from the fast matrix; a file without them cannot be shown.
    auto fastChannel = [&](std::int32_t column, int type) {
        return column >= 0 && std::size_t(column) < d.fChannelProp.size() && d.fChannelProp[column].cType() == type;
    };
    // A position in ID does not tell which matrix it belongs to. If only a slow channel holds the
    // depth, hn is a slow position, and using it on the fast matrix would read another quantity;
    // comparing the channel type at that position finds this out.
    if (!fastChannel(d.ID.hn, 2) || !fastChannel(d.ID.Fn, 3)) return O::ReadError;

    // Tidying must precede the correction, which takes its number of sequences from the count
    // adjusted here.
    if (withNFU) TidySequences(info, d.Asequenz);
    if (!info.Analysis_ZeroCorrDone() || !info.Analysis_DriftCorrDone()) return O::NoCorrection;
    if (withNFU && !info.Analysis_NStiffnessCorrected()) CorrectCompliance(d);

    // The only assignment to out, so every earlier return leaves the caller's data as it was.
    out = std::move(d);
    return O::Ok;
}

TTestDataOutcome ReadTestData5(const QString& fileName, TTestData5& out)
{
    QFile f(fileName);
    // Tested before opening, so that a missing file, or a directory of that name, ends without a
    // message.
    if (!QFileInfo(fileName).isFile()) return TTestDataOutcome::Missing;
    if (!f.open(QIODevice::ReadOnly)) return TTestDataOutcome::ReadError;
    if (f.size() == 0) return TTestDataOutcome::NoVersion;
    // The size is checked before anything is mapped or read.
    if (f.size() > MaxTestDataFileBytes) return TTestDataOutcome::TooLarge;
    // The checks before each allocation keep within the memory bound; should the system still
    // refuse memory, the file is reported and the program goes on.
    try {
        // The mapping lasts only as long as f, which is enough because the parser copies what it
        // keeps. When the file cannot be mapped, it is read into memory instead.
        if (const uchar* mapped = f.map(0, f.size())) return ParseTestData5(QByteArrayView(mapped, f.size()), out);
        QByteArray bytes;
        if (!ReadWholeFile(fileName, bytes, MaxTestDataFileBytes)) return TTestDataOutcome::ReadError;
        return ParseTestData5(bytes, out);
    } catch (const std::bad_alloc&) {
        return TTestDataOutcome::TooLarge;
    }
}

QString TestDataMessage(TTestDataOutcome outcome, const QString& fileName)
{
    switch (outcome) {
    case TTestDataOutcome::Ok:
    case TTestDataOutcome::Missing:
    case TTestDataOutcome::NoVersion: return {};
    case TTestDataOutcome::WrongVersion: return QStringLiteral("Wrong file version!");
    case TTestDataOutcome::WrongApplication: return QStringLiteral("Wrong application!");
    case TTestDataOutcome::NotSpherical: return QStringLiteral("No spherical indenter used!");
    case TTestDataOutcome::ReadError: return RessourceStringUnit::General_ErrorReading + fileName;
    case TTestDataOutcome::TooLarge:
        return RessourceStringUnit::General_ErrorReading + fileName + u'\n' + TooLargeText(MaxTestDataFileBytes);
    case TTestDataOutcome::NoCorrection:
        return QStringLiteral("No zero point or drift correction done! --> Analysis not possible!");
    }
    // Reached only by a value outside the enumeration, since every case above returns.
    return {};
}

bool Read_DAT5(const QString& CDatei, TTestInformation5& cTestInfo, std::vector<TSequenz5>& cAsequenz,
               std::vector<TSequenz5>& cBsequenz, std::vector<TStageSequenz>& cSsequenz,
               std::vector<TChannelProperties>& cfChannelProp, std::vector<TChannelProperties>& csChannelProp,
               std::vector<TCalcChannelProperties>& ccChannelProp, TDataMatrix& cfChannel, TDataMatrix& csChannel,
               TDataMatrix& ccChannel)
{
    TTestData5 d;
    const TTestDataOutcome outcome = ReadTestData5(CDatei, d);
    // A reading error goes through ShowFileError, so the text TestDataMessage has for it is not
    // used here.
    if (outcome == TTestDataOutcome::ReadError) {
        ShowFileError(RessourceStringUnit::General_ErrorReading, CDatei);
        return false;
    }
    if (const QString text = TestDataMessage(outcome, CDatei); !text.isEmpty())
        CurrentFileUi().ShowMessage(text, {}, MessageIcon::Warning);
    // Missing and NoVersion have no text and end here silently.
    if (outcome != TTestDataOutcome::Ok) return false;
    cTestInfo = d.TestInfo;
    cAsequenz = std::move(d.Asequenz);
    cBsequenz = std::move(d.Bsequenz);
    cSsequenz = std::move(d.Ssequenz);
    cfChannelProp = std::move(d.fChannelProp);
    csChannelProp = std::move(d.sChannelProp);
    ccChannelProp = std::move(d.cChannelProp);
    cfChannel = std::move(d.fChannel);
    csChannel = std::move(d.sChannel);
    ccChannel = std::move(d.cChannel);
    // The global column table changes together with the matrices it describes; it does not fit
    // matrices kept from an earlier file.
    Parameter::ID = d.ID;
    return true;
}

}  // namespace ConfigFilesUnit
