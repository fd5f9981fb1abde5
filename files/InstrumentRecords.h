#pragma once

// Records of the instrument's test-data files (*.AVR). Each record is kept as its raw little-endian
// byte image; the fields this program uses are read and written through typed accessors at their
// offsets, and every other byte stays as read, so a record written back is byte-identical.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ConfigFilesUnit {

/// Little-endian load of a trivially copyable value from p.
template <class T> T LoadLE(const std::uint8_t* p)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
        return *p != 0;
    } else {
        std::array<std::uint8_t, sizeof(T)> b;
        std::memcpy(b.data(), p, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        return std::bit_cast<T>(b);
    }
}

/// Little-endian store of v at p (a Boolean as 1 or 0).
template <class T> void StoreLE(std::uint8_t* p, T v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
        *p = v ? 1 : 0;
    } else {
        auto b = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(v);
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        std::memcpy(p, b.data(), sizeof(T));
    }
}

/// A record of N bytes held as its file image.
template <std::size_t N> struct TRawRecord {
    static constexpr std::size_t Size = N;
    std::array<std::uint8_t, N> bytes{};

    template <class T> T Load(std::size_t offset) const { return LoadLE<T>(bytes.data() + offset); }
    template <class T> void Store(std::size_t offset, T v) { StoreLE<T>(bytes.data() + offset, v); }
    /// Element i of an array of Count values at offset; 0 outside 0..Count-1.
    template <class T, int Count> T LoadAt(std::size_t offset, int i) const
    {
        return (i >= 0 && i < Count) ? Load<T>(offset + sizeof(T) * std::size_t(i)) : T{};
    }
    /// Sets element i of an array of Count values; ignored outside 0..Count-1.
    template <class T, int Count> void StoreAt(std::size_t offset, int i, T v)
    {
        if (i >= 0 && i < Count) Store<T>(offset + sizeof(T) * std::size_t(i), v);
    }
    /// Copies a nested record from its offset.
    template <class R> R Nested(std::size_t offset) const
    {
        static_assert(R::Size <= N);
        R r;
        std::memcpy(r.bytes.data(), bytes.data() + offset, R::Size);
        return r;
    }
    template <class R> void SetNested(std::size_t offset, const R& r)
    {
        std::memcpy(bytes.data() + offset, r.bytes.data(), R::Size);
    }

    friend bool operator==(const TRawRecord&, const TRawRecord&) = default;
};

// A field `Name` of type `Type` at `Offset`: Name() reads it, SetName(v) writes it.
#define TENSORIA_RAW_FIELD(Type, Name, Offset)                                                                         \
    static_assert((Offset) + sizeof(Type) <= Size, #Name " lies outside its record");                                  \
    Type Name() const { return Load<Type>(Offset); }                                                                   \
    void Set##Name(Type v) { Store<Type>(Offset, v); }

// An array field of Count values: Name(i) and SetName(i, v).
#define TENSORIA_RAW_ARRAY(Type, Name, Offset, Count)                                                                  \
    static_assert((Offset) + sizeof(Type) * (Count) <= Size, #Name " lies outside its record");                        \
    static constexpr int Name##Count = Count;                                                                          \
    Type Name(int i) const { return LoadAt<Type, Count>(Offset, i); }                                                  \
    void Set##Name(int i, Type v) { StoreAt<Type, Count>(Offset, i, v); }

/// Kind of data of a measurement sequence.
enum TDataType : std::uint8_t {
    daApproach = 0,
    daFirstHold,
    daSurface,
    daFirstLoad,
    daLoad,
    daCreep,
    daUnload,
    daTdrift,
    daFinalUnload,
    daFinalHold,
    daCycleEnd
};

/// Test modes of the instrument software; those this program reads.
enum TApplicationMode : std::uint8_t {
    amISOHardness = 0,
    amVarHardness = 1,
    amModulus = 2,
    amYield = 3,
    amFastHardness = 10
};

/// The measuring instrument and its frame calibrations (8176 bytes).
struct TInstrumentType5 : TRawRecord<8176> {
    TENSORIA_RAW_FIELD(double, Nstiffness, 80)      ///< normal frame stiffness mN/µm, or a compliance
    TENSORIA_RAW_FIELD(std::uint8_t, NCorType, 88)  ///< 0/10 single value, 1/11 fit, 2/12 spline
    TENSORIA_RAW_FIELD(bool, Ncompliance, 814)      ///< Nstiffness holds a compliance (nm/mN)
    TENSORIA_RAW_FIELD(std::uint8_t, Nformula, 815)
    TENSORIA_RAW_FIELD(float, Nstart, 816)  ///< force range of the fit
    TENSORIA_RAW_FIELD(float, Nend, 820)
    TENSORIA_RAW_ARRAY(double, cn, 824, 10)  ///< fit coefficients
    TENSORIA_RAW_FIELD(std::int32_t, PointsN, 904)
    TENSORIA_RAW_ARRAY(double, XdataN, 912, 200)  ///< spline points: force
    TENSORIA_RAW_ARRAY(double, YdataN, 2512, 200)
    TENSORIA_RAW_FIELD(double, Lstiffness, 4112)
    TENSORIA_RAW_FIELD(std::uint8_t, LCorType, 4120)
    TENSORIA_RAW_FIELD(bool, Lcompliance, 4846)
    TENSORIA_RAW_FIELD(std::uint8_t, Lformula, 4847)
    TENSORIA_RAW_FIELD(float, Lstart, 4848)
    TENSORIA_RAW_FIELD(float, Lend, 4852)
    TENSORIA_RAW_ARRAY(double, cl, 4856, 10)
    TENSORIA_RAW_FIELD(std::int32_t, PointsL, 4936)
    TENSORIA_RAW_ARRAY(double, XdataL, 4944, 200)
    TENSORIA_RAW_ARRAY(double, YdataL, 6544, 200)
};

/// The indenter with its radius calibration (4200 bytes).
struct TIndenterType5 : TRawRecord<4200> {
    TENSORIA_RAW_FIELD(std::uint8_t, typ, 0)  ///< 2 = spherical
    TENSORIA_RAW_FIELD(double, radius, 184)   ///< nominal radius, µm
    TENSORIA_RAW_FIELD(std::uint8_t, Fittype, 752)
    TENSORIA_RAW_FIELD(std::uint8_t, Formula1, 753)
    TENSORIA_RAW_FIELD(double, Start1, 760)  ///< depth range of the radius fit
    TENSORIA_RAW_FIELD(double, End1, 768)
    TENSORIA_RAW_ARRAY(double, c1, 776, 10)
    TENSORIA_RAW_FIELD(double, IstRadius, 4168)  ///< measured radius, µm
    TENSORIA_RAW_FIELD(bool, WithMartensCal, 4192)
};

/// Header of a test-data file (18112 bytes); nested fields carry their record's name.
struct TTestInformation5 : TRawRecord<18112> {
    static constexpr std::size_t InstrumentOffset = 560, IndenterOffset = 8736, HardwareOffset = 16196,
                                 AppSettingsOffset = 16272, AnalysisOffset = 16584;

    TENSORIA_RAW_FIELD(std::int32_t, intVersion, 0)
    TENSORIA_RAW_FIELD(double, TestDate, 536)
    TENSORIA_RAW_FIELD(double, AvrDate, 544)
    TENSORIA_RAW_FIELD(std::int32_t, AvrNumber, 552)
    TInstrumentType5 instrument() const { return Nested<TInstrumentType5>(InstrumentOffset); }
    void Setinstrument(const TInstrumentType5& r) { SetNested(InstrumentOffset, r); }
    TIndenterType5 indenter() const { return Nested<TIndenterType5>(IndenterOffset); }
    TENSORIA_RAW_FIELD(std::uint8_t, indenter_typ, IndenterOffset + 0)
    TENSORIA_RAW_FIELD(double, indenter_IstRadius, IndenterOffset + 4168)
    TENSORIA_RAW_FIELD(bool, indenter_WithMartensCal, IndenterOffset + 4192)
    TENSORIA_RAW_FIELD(bool, Hardware_withNFU, HardwareOffset + 0)
    TENSORIA_RAW_FIELD(bool, Hardware_withLFU, HardwareOffset + 1)
    TENSORIA_RAW_FIELD(bool, Hardware_withStages, HardwareOffset + 5)
    TENSORIA_RAW_FIELD(std::int32_t, FastChannels, 16232)
    TENSORIA_RAW_FIELD(std::int32_t, SlowChannels, 16236)
    TENSORIA_RAW_FIELD(std::int32_t, CalcChannels, 16240)
    TENSORIA_RAW_FIELD(std::int32_t, fCount, 16244)  ///< rows of the fast matrix
    TENSORIA_RAW_FIELD(std::int32_t, sCount, 16248)
    TENSORIA_RAW_FIELD(std::int32_t, cCount, 16252)
    TENSORIA_RAW_FIELD(std::int32_t, ZeroPointN, 16256)
    TENSORIA_RAW_FIELD(std::int32_t, ZeroPointL, 16260)
    TENSORIA_RAW_FIELD(std::uint8_t, ApplicationMode, 16264)
    TENSORIA_RAW_FIELD(std::int32_t, AppSettings_seqN, AppSettingsOffset + 4)
    TENSORIA_RAW_FIELD(std::int32_t, AppSettings_cyclesN, AppSettingsOffset + 12)
    TENSORIA_RAW_FIELD(bool, AppSettings_WithDriftSegmentN, AppSettingsOffset + 104)
    TENSORIA_RAW_FIELD(std::int32_t, AppSettings_seqL, AppSettingsOffset + 140)
    TENSORIA_RAW_FIELD(std::int32_t, AppSettings_seqS, AppSettingsOffset + 244)
    TENSORIA_RAW_FIELD(bool, Analysis_NStiffnessCorrected, AnalysisOffset + 0)
    TENSORIA_RAW_FIELD(bool, Analysis_ZeroCorrDone, AnalysisOffset + 8)
    TENSORIA_RAW_FIELD(bool, Analysis_DriftCorrDone, AnalysisOffset + 9)
    TENSORIA_RAW_FIELD(std::int32_t, AttachedImages, 18096)
};

/// One measurement sequence (184 bytes).
struct TSequenz5 : TRawRecord<184> {
    TENSORIA_RAW_FIELD(std::uint8_t, Dtype, 0)  ///< a TDataType
    TENSORIA_RAW_FIELD(std::int32_t, anz, 24)   ///< number of data points
    TENSORIA_RAW_FIELD(std::int32_t, cycle, 40)
    TENSORIA_RAW_FIELD(std::int32_t, ia, 100)  ///< first row
    TENSORIA_RAW_FIELD(std::int32_t, ie, 104)  ///< last row
    TENSORIA_RAW_FIELD(float, minDepth, 116)
    TENSORIA_RAW_FIELD(float, maxDepth, 120)
    TENSORIA_RAW_FIELD(float, minLoad, 124)
    TENSORIA_RAW_FIELD(float, maxLoad, 128)
    TENSORIA_RAW_FIELD(float, minTime, 132)
    TENSORIA_RAW_FIELD(float, maxTime, 136)
};

/// One stage sequence (172 bytes), kept as read.
struct TStageSequenz : TRawRecord<172> {};

/// A measured channel (512 bytes); cType is a channel type (0 fast time ... 36 second temperature).
struct TChannelProperties : TRawRecord<512> {
    TENSORIA_RAW_FIELD(std::uint8_t, cType, 0)
};

/// A calculated channel (456 bytes); cType 0..30.
struct TCalcChannelProperties : TRawRecord<456> {
    TENSORIA_RAW_FIELD(std::uint8_t, cType, 0)
};

static_assert(sizeof(TTestInformation5) == 18112 && sizeof(TInstrumentType5) == 8176 &&
              sizeof(TIndenterType5) == 4200 && sizeof(TSequenz5) == 184 && sizeof(TStageSequenz) == 172 &&
              sizeof(TChannelProperties) == 512 && sizeof(TCalcChannelProperties) == 456);

}  // namespace ConfigFilesUnit
