#pragma once

// Reader of the instrument's binary test-data files (*.AVR, version 5000 or later).

#include "DataMatrix.h"
#include "InstrumentRecords.h"
#include "Parameter.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace ConfigFilesUnit {

/// The largest test-data file read (the instrument writes a few megabytes); a larger one is refused
/// with the reading error and the size, unread.
inline constexpr qint64 MaxTestDataFileBytes = qint64(64) << 20;
/// The most memory the records and matrices read from one file may take.
inline constexpr qint64 MaxTestDataMemoryBytes = 2 * MaxTestDataFileBytes;

/// Everything read from one test-data file.
struct TTestData5 {
    TTestInformation5 TestInfo;
    std::vector<TSequenz5> Asequenz, Bsequenz;  ///< normal and lateral force sequences
    std::vector<TStageSequenz> Ssequenz;        ///< stage sequences
    std::vector<TChannelProperties> fChannelProp, sChannelProp;
    std::vector<TCalcChannelProperties> cChannelProp;
    TDataMatrix fChannel, sChannel, cChannel;  ///< fast, slow and calculated values, row after row
    Parameter::TIndexType ID;                  ///< the column of each measured quantity
};

/// How reading a test-data file ended.
enum class TTestDataOutcome {
    Ok,
    Missing,           ///< no such file (no message)
    NoVersion,         ///< too short for its version (no message)
    WrongVersion,      ///< "Wrong file version!"
    WrongApplication,  ///< "Wrong application!"
    NotSpherical,      ///< "No spherical indenter used!"
    ReadError,         ///< damaged or truncated: General_ErrorReading and the name
    NoCorrection,      ///< "No zero point or drift correction done! --> Analysis not possible!"
    TooLarge,          ///< above MaxTestDataFileBytes: General_ErrorReading, the name and the size
};

/// Parses the image of a test-data file into out, corrected for the frame compliance. out is
/// changed only on Ok. Counts and sizes are checked against the bytes left before allocating, and
/// what is allocated against MaxTestDataMemoryBytes (a file that needs more is damaged).
TTestDataOutcome ParseTestData5(QByteArrayView bytes, TTestData5& out);
/// Reads and parses a file (Missing when it does not exist, TooLarge above the size limit).
TTestDataOutcome ReadTestData5(const QString& fileName, TTestData5& out);
/// The message shown for an outcome, empty for none.
QString TestDataMessage(TTestDataOutcome outcome, const QString& fileName);

/// Reads the file CDatei into the given variables and sets the global ID; shows the outcome's
/// message centred on the screen. True when the test can be analysed; on false nothing is changed.
bool Read_DAT5(const QString& CDatei, TTestInformation5& cTestInfo, std::vector<TSequenz5>& cAsequenz,
               std::vector<TSequenz5>& cBsequenz, std::vector<TStageSequenz>& cSsequenz,
               std::vector<TChannelProperties>& cfChannelProp, std::vector<TChannelProperties>& csChannelProp,
               std::vector<TCalcChannelProperties>& ccChannelProp, TDataMatrix& cfChannel, TDataMatrix& csChannel,
               TDataMatrix& ccChannel);

/// Column table of the channels: each channel's position under the field of its type, -1 for an
/// absent quantity. A slow channel does not take a field that a fast channel holds.
void GetIndices(Parameter::TIndexType& ID, int cFastChannels, int cSlowChannels, int cCalcChannels,
                const std::vector<TChannelProperties>& cfChannelProp,
                const std::vector<TChannelProperties>& csChannelProp,
                const std::vector<TCalcChannelProperties>& ccChannelProp);

}  // namespace ConfigFilesUnit
