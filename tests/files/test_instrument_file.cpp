// The instrument test-data reader: checks, blocks, sizes, channel table, sequences and the
// compliance correction, on file images built byte by byte from the documented offsets.

#include "FileUi.h"
#include "InstrumentFile.h"
#include "RessourceStringUnit.h"

#include "files/support/AvrImage.h"
#include "files/support/NaturalSpline.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ConfigFilesUnit;
using namespace AvrTest;
using O = TTestDataOutcome;

namespace {

// Runs the reader on bytes in memory, so the tests that use it need no file on disk and see the
// outcome code itself; messages and the global index table are left to the Read_DAT5 test near the
// end.
TTestDataOutcome Parse(const QByteArray& bytes, TTestData5& d) { return ParseTestData5(bytes, d); }

// A result that a failed read must leave untouched.
TTestData5 Sentinel()
{
    TTestData5 d;
    // These marks differ from what the default image yields, whose depth index is 1 and whose fast
    // table has two rows. Asequenz stays empty from construction, and IsSentinel counts on that.
    d.TestInfo.bytes.fill(0xEE);
    d.fChannel = TDataMatrix(1, 1);
    d.fChannel[0][0] = 42;
    d.ID.hn = 77;
    return d;
}

// Samples one header byte, the 1x1 matrix, one index and the sequence list; a change to one of
// them is enough for false. The row count is tested before the element is read, so an emptied
// matrix ends the chain instead of being indexed.
bool IsSentinel(const TTestData5& d)
{
    return d.TestInfo.bytes[100] == 0xEE && d.fChannel.rows() == 1 && d.fChannel[0][0] == 42 && d.ID.hn == 77 &&
           d.Asequenz.empty();
}

}  // namespace

TEST(InstrumentFile, ChecksOfVersionModeIndenterAndCorrections)
{
    struct Case {
        const char* what;
        std::function<void(Image&)> change;
        O expected;
    } cases[] = {
        {"version 5000", [](Image&) {}, O::Ok},
        {"version 4999", [](Image& m) { m.version = 4999; }, O::WrongVersion},
        {"fast hardness mode 10", [](Image& m) { m.Set<std::uint8_t>(ApplicationMode, 10); }, O::Ok},
        {"mode 4", [](Image& m) { m.Set<std::uint8_t>(ApplicationMode, 4); }, O::WrongApplication},
        {"mode 0", [](Image& m) { m.Set<std::uint8_t>(ApplicationMode, 0); }, O::Ok},
        {"conical indenter", [](Image& m) { m.Set<std::uint8_t>(Indenter + IndTyp, 1); }, O::NotSpherical},
        {"no zero point correction", [](Image& m) { m.Set<std::uint8_t>(ZeroCorrDone, 0); }, O::NoCorrection},
        {"no drift correction", [](Image& m) { m.Set<std::uint8_t>(DriftCorrDone, 0); }, O::NoCorrection},
        {"no fast depth channel",
         [](Image& m) {
             m.fast = {0, 3, 4};
         },
         O::ReadError},
        {"no fast force channel",
         [](Image& m) {
             m.fast = {0, 2};
             m.fastRows = {{0, 1}};
         },
         O::ReadError},
        {"depth only in a slow channel",
         [](Image& m) {
             // A slow channel of type 2 fills the depth index when no fast channel has it, so an
             // index other than -1 is not proof enough: the compliance correction works on the
             // fast rows and needs the depth there.
             m.fast = {0, 3, 4};
             m.slow = {1, 2};
             m.slowRows = {{0, 1}};
         },
         O::ReadError},
        {"no fast channels",
         [](Image& m) {
             m.fast = {};
             m.fastRows = {};
         },
         O::ReadError},
        {"Martens calibration block", [](Image& m) { m.Set<std::uint8_t>(Indenter + WithMartensCal, 1); }, O::Ok},
        {"lateral unit and stages",
         [](Image& m) {
             // Two hardware flags with counts of 2 and 3 add lateral and stage sequences. The
             // reader has to consume both blocks exactly, or what follows them would be read from
             // the wrong place.
             m.Set<std::uint8_t>(Hardware + 1, 1);
             m.Set<std::uint8_t>(Hardware + 5, 1);
             m.Set<std::int32_t>(SeqL, 2);
             m.Set<std::int32_t>(SeqS, 3);
         },
         O::Ok},
        {"no normal force unit", [](Image& m) { m.Set<std::uint8_t>(Hardware, 0); }, O::Ok},
        {"no fast rows", [](Image& m) { m.fastRows = {}; }, O::Ok},
        {"no normal sequences",
         [](Image& m) {
             // A first time of 9 lies above the limit of 3 for clearing the first fast row, a rule
             // that depends on the type of the first sequence. Here there is no first sequence,
             // and the file must still read.
             m.seqs = {};
             m.fastRows = {{9.0, 0.5, 1.0}};
         },
         O::Ok},
        {"shorter header record, the rest zero", [](Image& m) { m.headerN = 17000; }, O::Ok},
        {"header record of 100 bytes", [](Image& m) { m.headerN = 100; }, O::NotSpherical},
    };
    for (const Case& c : cases) {
        Image m;
        c.change(m);
        TTestData5 d = Sentinel();
        EXPECT_EQ(Parse(m.Bytes(), d), c.expected) << c.what;
        // Success must replace the sentinel and a refusal must leave it whole, so one comparison
        // covers both directions. In the last case the bytes past the 100 stored ones count as
        // zero, the indenter type among them, and 0 is not the spherical type.
        EXPECT_EQ(IsSentinel(d), c.expected != O::Ok) << c.what;
    }
    TTestData5 d = Sentinel();
    // The version is a four-byte integer, so zero or three bytes cannot hold it. That gives
    // NoVersion, an outcome apart from WrongVersion, which means a version that was read but is
    // too low.
    EXPECT_EQ(Parse(QByteArray(), d), O::NoVersion);
    EXPECT_EQ(Parse(QByteArray(3, '\x88'), d), O::NoVersion);
    EXPECT_TRUE(IsSentinel(d));
}

TEST(InstrumentFile, KeepsEveryByteOfTheRecordsAndReadsTheValues)
{
    Image m;
    m.Set<std::uint8_t>(Hardware + 1, 1);  // lateral sequences too
    m.Set<std::int32_t>(SeqL, 2);
    m.slow = {1, 8};
    m.slowRows = {{1.5, 2.5}, {3.5, 4.5}, {5.5, 6.5}};
    m.calc = {1, 2};
    m.calcRows = {{0.01, 0.02}};
    m.Set<std::uint8_t>(NStiffnessCorrected, 1);  // values as stored
    TTestData5 d;
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);

    // The header record starts at byte 8, behind the version and the record's own size, four bytes
    // each. The whole record is compared, so fields without an accessor are covered too.
    QByteArray h = m.Bytes().mid(8, HeaderSize);
    Put<std::int32_t>(h, CyclesN, 1);  // the two fields the reader recomputes
    Put<std::uint8_t>(h, DriftSegment, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d.TestInfo.bytes.data()), HeaderSize), h);
    ASSERT_EQ(d.Asequenz.size(), 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d.Asequenz[0].bytes.data()), SeqSize), SeqBytes(m.seqs[0]));
    EXPECT_EQ(d.Bsequenz.size(), 2u);
    ASSERT_EQ(d.fChannelProp.size(), 3u);
    EXPECT_EQ(d.fChannelProp[1].bytes[0], 2);
    EXPECT_EQ(d.fChannelProp[1].bytes[511], 0x55);
    EXPECT_EQ(d.cChannelProp.size(), 2u);
    ASSERT_EQ(d.fChannel.rows(), 2);
    ASSERT_EQ(d.fChannel.cols(), 3);
    ASSERT_EQ(d.sChannel.rows(), 3);
    ASSERT_EQ(d.cChannel.rows(), 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(d.fChannel[r][c], m.fastRows[r][c]);
    EXPECT_EQ(d.sChannel[2][1], 6.5);
    EXPECT_EQ(d.cChannel[0][1], 0.02);
    // An index is the column within its own table: type 8 is the second slow channel, so Fl is 1
    // although the fast table has three columns, and sdhn starts again at 0 for the first
    // calculated channel.
    EXPECT_EQ(d.ID.t, 0);
    EXPECT_EQ(d.ID.hn, 1);
    EXPECT_EQ(d.ID.Fn, 2);
    EXPECT_EQ(d.ID.ts, 0);
    EXPECT_EQ(d.ID.Fl, 1);
    EXPECT_EQ(d.ID.sdhn, 0);
    EXPECT_EQ(d.ID.sdfn, 1);
}

TEST(InstrumentFile, EveryTruncationIsARefusalThatChangesNothing)
{
    Image m;
    m.slow = {1};
    m.slowRows = {{7.0}};
    const QByteArray full = m.Bytes();
    TTestData5 d = Sentinel();
    ASSERT_EQ(Parse(full, d), O::Ok);
    for (qsizetype n = 0; n < full.size(); ++n) {
        TTestData5 t = Sentinel();
        const O o = Parse(full.left(n), t);
        // From byte 4 on the version is complete and the outcome turns to ReadError. A cut header
        // must not be judged by its content: a file cut at 100 bytes is a ReadError, while one
        // that declares a 100-byte header is refused as NotSpherical. Losing the last byte alone
        // counts as well.
        ASSERT_TRUE(n < 4 ? o == O::NoVersion : o == O::ReadError) << "cut at " << n << " gives " << int(o);
        ASSERT_TRUE(IsSentinel(t)) << "cut at " << n;
    }
}

TEST(InstrumentFile, SizesAndCountsAreCheckedBeforeAnythingIsAllocated)
{
    // Counts and element sizes are signed 32-bit values from the file. A size of 0 would let a
    // huge count pass a check against the bytes left, and a negative one would step backwards, so
    // both give ReadError.
    struct Case {
        const char* what;
        std::function<void(Image&)> change;
        O expected;
    } cases[] = {
        {"negative sequence count", [](Image& m) { m.Set<std::int32_t>(SeqN, -1); }, O::ReadError},
        {"huge sequence count", [](Image& m) { m.Set<std::int32_t>(SeqN, 0x7FFFFFFF); }, O::ReadError},
        {"sequence size 0", [](Image& m) { m.seqE = 0; }, O::ReadError},
        {"channel size -4", [](Image& m) { m.channelE = -4; }, O::ReadError},
        {"value size 0", [](Image& m) { m.valueE = 0; }, O::ReadError},
        {"negative header size", [](Image& m) { m.headerN = -8; }, O::ReadError},
    };
    for (const Case& c : cases) {
        Image m;
        c.change(m);
        TTestData5 d = Sentinel();
        EXPECT_EQ(Parse(m.Bytes(), d), c.expected) << c.what;
    }
    // Row and channel counts whose product overflows 32 bits, with no data behind them.
    Image m;
    QByteArray bytes = m.Bytes();
    // The count is patched in the finished bytes, so the data stays that of the small count. With
    // 8-byte values 2^30 elements take 2^33 bytes, which wraps to 0 in 32 bits and would seem to
    // fit; the size check therefore cannot rest on a 32-bit product.
    Put<std::int32_t>(bytes, 8 + fCount, 0x40000000);
    TTestData5 d = Sentinel();
    EXPECT_EQ(Parse(bytes, d), O::ReadError);
    Put<std::int32_t>(bytes, 8 + fCount, -2);
    EXPECT_EQ(Parse(bytes, d), O::ReadError);
    EXPECT_TRUE(IsSentinel(d));
}

TEST(InstrumentFile, SurplusBytesOfLargerRecordsAreSkipped)
{
    // A longer header, longer sequence and channel records and 12-byte values: our part of each
    // element is read, the surplus skipped, and the blocks after them stay in step.
    Image m;
    m.Set<std::uint8_t>(NStiffnessCorrected, 1);
    // The surpluses differ, 88, 16, 8 and 4 bytes, so skipping by another block's surplus puts the
    // later blocks out of step and the values below fail.
    m.headerN = HeaderSize + 88;
    m.seqE = SeqSize + 16;
    m.channelE = ChannelSize + 8;
    m.valueE = 12;
    m.seqs = {Seq{.type = 4, .anz = 7, .cycle = 2, .ia = 3, .ie = 9}};
    TTestData5 d;
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
    EXPECT_EQ(d.Asequenz[0].anz(), 7);
    EXPECT_EQ(d.Asequenz[0].cycle(), 2);
    EXPECT_EQ(d.fChannelProp[2].cType(), 3);
    EXPECT_EQ(d.ID.Fn, 2);
    EXPECT_EQ(d.fChannel[1][2], 2.0);
    EXPECT_EQ(d.fChannel[0][1], 0.5);

    // 4-byte values: the four bytes go to the start of each double.
    m.valueE = 4;
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
    const double v = 2.0;
    // In little-endian order the first four bytes of 2.0 are zero, so the expected value comes out
    // as 0.0. d still holds 2.0 there from the parse above, hence the comparison also shows that a
    // second parse replaces old values.
    std::uint8_t b[8] = {};
    std::memcpy(b, &v, 4);
    double expected;
    std::memcpy(&expected, b, 8);
    EXPECT_EQ(d.fChannel[1][2], expected);
}

TEST(InstrumentFile, ChannelTableFollowsTheTypes)
{
    using Parameter::TIndexType;
    // Every fast and slow channel type at its field, from the table of channel types.
    struct Field {
        int type;
        std::int32_t TIndexType::*field;
    };
    // Type 1 is left out because it is the slow time, which a fast channel must not set. From type
    // 2 on the position in this list is one below the type, so storing the type in place of the
    // column would show.
    const Field fast[] = {
        {0, &TIndexType::t},      {2, &TIndexType::hn},    {3, &TIndexType::Fn},    {4, &TIndexType::Sn3},
        {5, &TIndexType::Un},     {6, &TIndexType::An2},   {7, &TIndexType::hl},    {8, &TIndexType::Fl},
        {9, &TIndexType::Sl3},    {10, &TIndexType::Ul},   {11, &TIndexType::Al2},  {12, &TIndexType::Amphn},
        {13, &TIndexType::AmpFn}, {14, &TIndexType::Phhn}, {15, &TIndexType::PhFn}, {16, &TIndexType::Amphl},
        {17, &TIndexType::AmpFl}, {18, &TIndexType::Phhl}, {19, &TIndexType::PhFl}, {20, &TIndexType::PosX},
        {21, &TIndexType::PosY},  {22, &TIndexType::PosZ}, {23, &TIndexType::PosW}, {24, &TIndexType::PosT},
        {25, &TIndexType::Pos6},  {26, &TIndexType::Pos7}, {27, &TIndexType::E1},   {28, &TIndexType::E2},
        {29, &TIndexType::E3},    {30, &TIndexType::E4},   {31, &TIndexType::E5},   {32, &TIndexType::E6},
        {33, &TIndexType::E7},    {34, &TIndexType::E8},   {35, &TIndexType::T1},   {36, &TIndexType::T2},
    };
    const char* calcNames[] = {"sdt",   "sdhn", "sdfn", "sdSn3", "Sn",    "dPn",  "sdhl",  "sdfl",
                               "sdSl3", "Sl",   "dPl",  "sdSn",  "sddPn", "sdSl", "sddPl", "sdE1",
                               "sdE2",  "sdE3", "sdE4", "sdE5",  "sdE6",  "sdE7", "sdE8",  "Flk",
                               "hlk",   "my",   "c1",   "c2",    "c3",    "c4",   "c5"};
    const std::int32_t TIndexType::*calc[] = {
        &TIndexType::sdt,  &TIndexType::sdhn, &TIndexType::sdfn,  &TIndexType::sdSn3, &TIndexType::Sn,
        &TIndexType::dPn,  &TIndexType::sdhl, &TIndexType::sdfl,  &TIndexType::sdSl3, &TIndexType::Sl,
        &TIndexType::dPl,  &TIndexType::sdSn, &TIndexType::sddPn, &TIndexType::sdSl,  &TIndexType::sddPl,
        &TIndexType::sdE1, &TIndexType::sdE2, &TIndexType::sdE3,  &TIndexType::sdE4,  &TIndexType::sdE5,
        &TIndexType::sdE6, &TIndexType::sdE7, &TIndexType::sdE8,  &TIndexType::Flk,   &TIndexType::hlk,
        &TIndexType::my,   &TIndexType::c1,   &TIndexType::c2,    &TIndexType::c3,    &TIndexType::c4,
        &TIndexType::c5};

    auto channels = [](std::initializer_list<int> types) {
        std::vector<TChannelProperties> v;
        for (int t : types) {
            TChannelProperties p;
            p.bytes[0] = std::uint8_t(t);
            v.push_back(p);
        }
        return v;
    };
    // Views the structure as 72 consecutive 32-bit integers, so it must change when TIndexType
    // gains a field. It counts the fields that are not -1 and takes off the named ones that are
    // set. A named field still at -1 takes off nothing, so callers check the named values
    // themselves; naming a field twice would take it off twice.
    auto allMinusOneBut = [](const TIndexType& id, std::initializer_list<const std::int32_t TIndexType::*> set) {
        const auto* f = reinterpret_cast<const std::int32_t*>(&id);
        int others = 0;
        for (int i = 0; i < 72; ++i) others += f[i] != -1;
        for (auto m : set) others -= id.*m != -1;
        return others == 0;
    };

    TIndexType id;
    GetIndices(id, 3, 0, 0, channels({0, 2, 3}), {}, {});
    EXPECT_EQ(id.t, 0);
    EXPECT_EQ(id.hn, 1);
    EXPECT_EQ(id.Fn, 2);
    EXPECT_TRUE(allMinusOneBut(id, {&TIndexType::t, &TIndexType::hn, &TIndexType::Fn}));

    std::vector<TChannelProperties> all;
    for (const Field& f : fast) all.push_back(channels({f.type})[0]);
    GetIndices(id, int(all.size()), 0, 0, all, {}, {});
    for (std::size_t i = 0; i < std::size(fast); ++i) EXPECT_EQ(id.*fast[i].field, int(i)) << "type " << fast[i].type;
    EXPECT_EQ(id.tl, -1);
    EXPECT_EQ(id.te, -1);
    EXPECT_EQ(id.ts, -1);

    std::vector<TCalcChannelProperties> calcs(31);
    for (int j = 0; j < 31; ++j) calcs[j].bytes[0] = std::uint8_t(j);
    GetIndices(id, 0, 0, 31, {}, {}, calcs);
    for (int j = 0; j < 31; ++j) EXPECT_EQ(id.*calc[j], j) << calcNames[j];
    EXPECT_EQ(id.sdT1, -1);
    EXPECT_EQ(id.sdT2, -1);

    // A later fast channel of a type wins; a slow channel keeps off the fields of fast channels,
    // and takes the fields that no fast channel has.
    GetIndices(id, 4, 3, 0, channels({0, 2, 3, 2}), channels({1, 2, 8}), {});
    // Type 2 stands at fast columns 1 and 3, and the later one stays. The slow channel of type 2
    // at column 1 does not replace it, while type 8, absent from the fast list, gives Fl the slow
    // column 2.
    EXPECT_EQ(id.hn, 3);
    EXPECT_EQ(id.Fn, 2);
    EXPECT_EQ(id.ts, 0);
    EXPECT_EQ(id.Fl, 2);
    // Time types only in their own kind of channel; unknown types and counts beyond the lists ignored.
    GetIndices(id, 5, 2, 0, channels({1, 2, 3, 99}), channels({0, 200}), {});
    EXPECT_EQ(id.t, -1);
    EXPECT_EQ(id.ts, -1);
    EXPECT_EQ(id.hn, 1);
    // The same id held ts 0 and Fl 2 from the call before, so this also shows that a call sets the
    // fields back to -1.
    EXPECT_TRUE(allMinusOneBut(id, {&TIndexType::hn, &TIndexType::Fn}));
}

TEST(InstrumentFile, NormalSequencesAreTidied)
{
    struct Case {
        const char* what;
        std::vector<Seq> seqs;
        // seqN leaves out an empty last sequence, and cyclesN is the largest cycle of the counted
        // ones but at least 1: cycles 2, 3 and 1 give 3, a hold and creep of cycle 0 still give 1,
        // and the dropped sequence's 7 does not count.
        int seqN, cyclesN;
        // Load, creep and unload of cycle 0 move to cycle 1, whereas a hold and the creep after it
        // stay at 0.
        std::vector<int> cycles;
        // A first or final hold counts as a drift segment from 5 points and 10 s on: 5 points over
        // exactly 10 s pass, 9.9 s do not, and a thermal drift of 60 s fails on its 4 points.
        bool drift;
    } cases[] = {
        {"load, creep, unload of cycle 0",
         {{.type = daLoad, .cycle = 0}, {.type = daCreep, .cycle = 0}, {.type = daUnload, .cycle = 0}},
         3,
         1,
         {1, 1, 1},
         false},
        {"creep after a hold keeps cycle 0",
         {{.type = daFirstHold, .anz = 3, .cycle = 0}, {.type = daCreep, .cycle = 0}},
         2,
         1,
         {0, 0},
         false},
        {"largest cycle",
         {{.type = daLoad, .cycle = 2}, {.type = daUnload, .cycle = 3}, {.type = daLoad, .cycle = 1}},
         3,
         3,
         {2, 3, 1},
         false},
        {"empty last sequence dropped from the count",
         {{}, {}, {}, {}, {.anz = 0, .cycle = 7}},
         4,
         1,
         {1, 1, 1, 1, 7},
         false},
        {"final hold of 5 points over 10 s",
         {{.type = daFinalHold, .anz = 5, .cycle = 1, .minTime = 20, .maxTime = 30}},
         1,
         1,
         {1},
         true},
        {"final hold over 9.9 s",
         {{.type = daFinalHold, .anz = 5, .cycle = 1, .minTime = 20, .maxTime = 29.9f}},
         1,
         1,
         {1},
         false},
        {"thermal drift of 4 points",
         {{.type = daTdrift, .anz = 4, .cycle = 1, .minTime = 0, .maxTime = 60}},
         1,
         1,
         {1},
         false},
        {"first hold of 6 points over 12 s",
         {{.type = daFirstHold, .anz = 6, .cycle = 1, .minTime = 0, .maxTime = 12}},
         1,
         1,
         {1},
         true},
    };
    for (const Case& c : cases) {
        Image m;
        m.seqs = c.seqs;
        m.Set<std::uint8_t>(AppSettings + 104, 1);  // WithDriftSegmentN recomputed, not kept
        TTestData5 d;
        ASSERT_EQ(Parse(m.Bytes(), d), O::Ok) << c.what;
        EXPECT_EQ(d.TestInfo.AppSettings_seqN(), c.seqN) << c.what;
        EXPECT_EQ(d.TestInfo.AppSettings_cyclesN(), c.cyclesN) << c.what;
        EXPECT_EQ(d.TestInfo.AppSettings_WithDriftSegmentN(), c.drift) << c.what;
        ASSERT_EQ(d.Asequenz.size(), c.seqs.size()) << c.what;
        for (std::size_t i = 0; i < c.seqs.size(); ++i) EXPECT_EQ(d.Asequenz[i].cycle(), c.cycles[i]) << c.what;
    }
    Image m;
    // Here ie is 100 and lies below ia at 120; it is raised to ia, so their difference cannot be
    // negative.
    m.seqs = {Seq{.ia = 120, .ie = 100}};
    TTestData5 d;
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
    EXPECT_EQ(d.Asequenz[0].ie(), 120);
}

TEST(InstrumentFile, FirstFastRowIsClearedAfterAMissingApproach)
{
    struct Case {
        // The row is zeroed when its first column is above 3 and the test does not begin with an
        // approach: 3.5 and 10 clear it, 3.0 just stays, and 3.5 stays when an approach comes
        // first.
        std::uint8_t firstType;
        double firstValue;
        bool cleared;
    } cases[] = {{daLoad, 3.5, true}, {daLoad, 3.0, false}, {daApproach, 3.5, false}, {daFirstHold, 10, true}};
    for (const Case& c : cases) {
        Image m;
        m.Set<std::uint8_t>(NStiffnessCorrected, 1);
        m.seqs = {Seq{.type = c.firstType}};
        m.fastRows = {{c.firstValue, 0.5, 1.0}, {4.0, 0.8, 2.0}};
        TTestData5 d;
        ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
        const std::vector<double> first(d.fChannel[0].begin(), d.fChannel[0].end());
        if (c.cleared)
            EXPECT_EQ(first, std::vector<double>({0, 0, 0}));
        else
            EXPECT_EQ(first, m.fastRows[0]);
        EXPECT_EQ(d.fChannel[1][0], 4.0);
    }
}

TEST(InstrumentFile, DepthsAreCorrectedForTheFrameCompliance)
{
    // Depth column 1, force column 2; C = 1/2.5 = 0.4 µm/mN for the single stiffness value.
    Image m;
    m.fastRows = {{0.0, 0.5, 1.0}, {0.1, 0.8, 2.0}, {0.2, 3.0, -1.0}};
    // The limits in the sequence record are corrected with its own loads: 0.5 - 0.4 * 1 = 0.1 and
    // 3 - 0.4 * 4 = 1.4. They are stored as floats, hence the casts in the expectations.
    m.seqs = {Seq{.minDepth = 0.5f, .maxDepth = 3.0f, .minLoad = 1.0f, .maxLoad = 4.0f}};
    TTestData5 d;
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
    EXPECT_DOUBLE_EQ(d.fChannel[0][1], 0.5 - 0.4 * 1.0);
    EXPECT_DOUBLE_EQ(d.fChannel[1][1], 0.8 - 0.4 * 2.0);
    EXPECT_DOUBLE_EQ(d.fChannel[2][1], 3.0 + 0.4);
    EXPECT_EQ(d.fChannel[1][2], 2.0);  // forces unchanged
    EXPECT_EQ(d.Asequenz[0].minDepth(), float(0.5 - 0.4));
    EXPECT_EQ(d.Asequenz[0].maxDepth(), float(3.0 - 1.6));
    // The result is marked as corrected, with the same flag that makes the reader keep stored
    // depths below; without it a later pass could subtract the compliance twice.
    EXPECT_TRUE(d.TestInfo.Analysis_NStiffnessCorrected());

    // Already corrected: the depths as stored.
    m.Set<std::uint8_t>(NStiffnessCorrected, 1);
    ASSERT_EQ(Parse(m.Bytes(), d), O::Ok);
    EXPECT_EQ(d.fChannel[1][1], 0.8);
    EXPECT_EQ(d.Asequenz[0].maxDepth(), 3.0f);

    // A fit of the stiffness S(F) = 2 + 0.5 F + 0.25 F² (formula 2) over 0..10 mN: C = 1/S(F).
    Image f;
    f.fastRows = {{0.0, 1.0, 2.0}, {0.0, 2.0, 4.0}, {0.0, 3.0, 20.0}};
    // Type 1 selects the fit. At force 2 the stiffness is 2 + 1 + 1 = 4 and the depth falls from 1
    // to 0.5. At force 20 the stiffness is taken at the limit of 10, giving 32, but the full force
    // is divided by it, so 3 becomes 2.375.
    f.Set<std::uint8_t>(Instrument + NCorType, 1);
    f.Set<std::uint8_t>(Instrument + Nformula, 2);
    f.Set<float>(Instrument + Nstart, 0);
    f.Set<float>(Instrument + Nend, 10);
    const double c[10] = {2, 0.5, 0.25, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) f.Set<double>(Instrument + cn + 8 * i, c[i]);
    ASSERT_EQ(Parse(f.Bytes(), d), O::Ok);
    auto S = [](double F) { return 2 + 0.5 * F + 0.25 * F * F; };
    EXPECT_DOUBLE_EQ(d.fChannel[0][1], 1.0 - 2.0 / S(2.0));
    EXPECT_DOUBLE_EQ(d.fChannel[1][1], 2.0 - 4.0 / S(4.0));
    EXPECT_DOUBLE_EQ(d.fChannel[2][1], 3.0 - 20.0 / S(10.0));  // the fit held at its range's end

    // A stiffness spline through 5 points: C = 1/s(F), s the natural spline, beyond the points too.
    const std::vector<double> x = {0.5, 1, 3, 6, 12}, y = {1.1, 1.8, 2.9, 3.6, 4.0};
    const NaturalSpline s(x, y);
    Image g;
    g.fastRows = {{0.0, 1.0, 0.7}, {0.0, 2.0, 4.5}, {0.0, 3.0, 11.0}, {0.0, 4.0, 15.0}};
    g.Set<std::uint8_t>(Instrument + NCorType, 2);
    g.Set<std::int32_t>(Instrument + PointsN, 5);
    for (int i = 0; i < 5; ++i) {
        g.Set<double>(Instrument + XdataN + 8 * i, x[i]);
        g.Set<double>(Instrument + YdataN + 8 * i, y[i]);
    }
    ASSERT_EQ(Parse(g.Bytes(), d), O::Ok);
    for (int r = 0; r < 4; ++r) {
        const double F = g.fastRows[r][2];
        // The reference comes from the spline class of the test support, and two ways of solving
        // the same equations may round differently, so a small tolerance replaces the tighter
        // comparison.
        EXPECT_NEAR(d.fChannel[r][1], g.fastRows[r][1] - F / s(F), 1e-12) << "F " << F;
    }
}

TEST(InstrumentFile, ReadFromDiskShowsItsMessagesAndChangesNothingOnFailure)
{
    RessourceStringUnit::SetDefaultResourceStrings(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the path, so the table below can write a file where it names it. The file is closed
    // when f goes out of scope, before the reader opens it. ASSERT_TRUE returns without a value
    // and cannot be used in a lambda with a result, hence EXPECT_TRUE.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    Image good;
    Image oldVersion;
    oldVersion.version = 4999;
    Image uncorrected;
    uncorrected.Set<std::uint8_t>(DriftCorrDone, 0);
    const QByteArray damaged = good.Bytes().chopped(5);
    struct Case {
        QString path;
        bool ok;
        QString message;
    } cases[] = {
        {dir.filePath("missing.AVR"), false, {}},
        {write("empty.AVR", {}), false, {}},
        {write("old.AVR", oldVersion.Bytes()), false, "Wrong file version!"},
        {write("damaged.AVR", damaged), false, "Error reading " + dir.filePath("damaged.AVR")},
        {write("uncorrected.AVR", uncorrected.Bytes()), false,
         "No zero point or drift correction done! --> Analysis not possible!"},
        {write("good.AVR", good.Bytes()), true, {}},
    };
    for (const Case& c : cases) {
        auto& ui = DefaultFileUi();
        ui.Clear();
        TTestInformation5 info;
        info.bytes.fill(0xEE);
        std::vector<TSequenz5> a, b;
        std::vector<TStageSequenz> st;
        std::vector<TChannelProperties> fp, sp;
        std::vector<TCalcChannelProperties> cp;
        TDataMatrix fc(1, 1), sc, cc;
        // Read_DAT5 has no argument for the channel indices; it puts them in this global, which
        // therefore needs a mark of its own to show that a failure leaves it alone.
        Parameter::ID.hn = 77;
        EXPECT_EQ(Read_DAT5(c.path, info, a, b, st, fp, sp, cp, fc, sc, cc), c.ok) << c.path.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.path.toStdString();
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.path.toStdString();
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
        if (c.ok) {
            EXPECT_EQ(Parameter::ID.hn, 1);
            EXPECT_EQ(Parameter::ID.Fn, 2);
            EXPECT_EQ(fc.rows(), 2);
            EXPECT_DOUBLE_EQ(fc[1][1], 0.8 - 0.4 * 2.0);
            EXPECT_EQ(fp.size(), 3u);
        } else {
            EXPECT_EQ(Parameter::ID.hn, 77);
            EXPECT_EQ(info.bytes[0], 0xEE);
            EXPECT_EQ(fc.rows(), 1);
        }
    }
    DefaultFileUi().Clear();
}

TEST(InstrumentFile, AccessorsWriteAtTheDocumentedOffsets)
{
    // Nested fields sit at their record's offset plus their own.
    TTestInformation5 t;
    t.SetAppSettings_seqN(0x01020304);
    t.SetAnalysis_NStiffnessCorrected(true);
    t.Setindenter_IstRadius(48.25);
    TInstrumentType5 in;
    // Indices 0 and 199 are the ends of the array. The next eight bytes belong to YdataN, so a
    // write at 200 would change its first value.
    in.SetXdataN(0, -3.5);
    in.SetXdataN(199, 7.0);
    in.SetXdataN(200, 9.0);  // outside the array: ignored
    t.Setinstrument(in);
    const QByteArray b(reinterpret_cast<const char*>(t.bytes.data()), HeaderSize);
    EXPECT_EQ(Get<std::int32_t>(b, 16276), 0x01020304);
    EXPECT_EQ(b[16584], 1);
    EXPECT_EQ(Get<double>(b, 12904), 48.25);
    EXPECT_EQ(Get<double>(b, 1472), -3.5);
    EXPECT_EQ(Get<double>(b, 1472 + 199 * 8), 7.0);
    EXPECT_EQ(Get<double>(b, 1472 + 200 * 8), 0.0);  // YdataN[0] untouched
    EXPECT_EQ(t.indenter().IstRadius(), 48.25);
    EXPECT_EQ(t.instrument().XdataN(199), 7.0);
    int nonZero = 0;
    for (char c : b) nonZero += c != 0;
    // Four bytes for the count, one for the flag and eight for each of three doubles make 29. It
    // is a bound and not an equality, since doubles hold zero bytes: 7.0 has two that are not
    // zero.
    EXPECT_LE(nonZero, 4 + 1 + 8 + 8 + 8);  // nothing else written
}
