// Instrument test-data reader: any bytes either give data whose matrices have the header's
// counts and whose depth and force columns are fast columns, or a refusal that changes nothing.

#include "InstrumentFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_testdata: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ConfigFilesUnit;
    TTestData5 d;
    // Two marks to be found again after a refusal. Without them, a reader that cleared these
    // fields before refusing would look like one that wrote nothing. Of the fill, only byte 0 is
    // compared.
    d.TestInfo.bytes.fill(0xA5);
    d.ID.hn = 12345;
    const auto outcome = ParseTestData5(QByteArrayView(data, qsizetype(size)), d);
    if (outcome != TTestDataOutcome::Ok) {
        if (d.TestInfo.bytes[0] != 0xA5 || d.ID.hn != 12345 || !d.fChannel.empty() || !d.Asequenz.empty())
            Fail("a refused file changed the result");
        return 0;
    }
    const TTestInformation5& t = d.TestInfo;
    if (d.fChannel.rows() != t.fCount() || d.fChannel.cols() != t.FastChannels()) Fail("fast matrix size");
    // The shape counts only when the header names at least one slow channel; with none, whatever
    // matrix the reader left is accepted.
    if (t.SlowChannels() >= 1 && (d.sChannel.rows() != t.sCount() || d.sChannel.cols() != t.SlowChannels()))
        Fail("slow matrix size");
    if (t.CalcChannels() >= 1 && (d.cChannel.rows() != t.cCount() || d.cChannel.cols() != t.CalcChannels()))
        Fail("calculated matrix size");
    // Both are column indices from 0: with 4 fast channels, 0 to 3 pass. A fast matrix without
    // columns fails here too, so accepted data has at least one.
    if (d.ID.hn < 0 || d.ID.hn >= d.fChannel.cols() || d.ID.Fn < 0 || d.ID.Fn >= d.fChannel.cols())
        Fail("depth or force outside the fast matrix");
    if (std::size_t(d.fChannelProp.size()) != std::size_t(t.FastChannels())) Fail("fast channel list");
    // This looks at the header's flag alone; the depth values are not recomputed.
    if (t.Hardware_withNFU() && !t.Analysis_NStiffnessCorrected()) Fail("depths left uncorrected");
    return 0;
}
