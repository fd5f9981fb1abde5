/*
 * Converts a results table to and from its *.RES byte image and moves it between files and
 * variables. Values are held by column in memory but stored row by row, so writer and parser both
 * run over rows outside and columns inside. The parser checks the counts against the bytes left
 * before it sizes the lists, and hands over a table when the whole image fits. RESFileSchreiben
 * takes its data from the global list and results, while RESFileLesen fills the caller's variables
 * and leaves those globals alone.
 */
#include "ResultsFile.h"

#include "FileIo.h"
#include "ParameterRecords.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitions.h"

#include <bit>
#include <cstring>

namespace ConfigFilesUnit {

using namespace Parameter;
using Tensoria::Status;
using Tensoria::StatusCode;

namespace {

const QString ResFilter = u"Results file (*.RES)|*.RES"_qs;

// Stores the value with its lowest byte first on either kind of machine. memcpy is used because p
// need not be aligned for a double: the values start at offset 22 + 400·N.
void PutDouble(char* p, double v)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 8);
    } else {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) p[i] = char((u >> (8 * i)) & 0xFF);
    }
}

double GetDouble(const char* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    } else {
        std::uint64_t u = 0;
        // The step through uint8_t prevents sign extension: a byte 0x80 in a signed char would
        // otherwise set the bits above it as well.
        for (int i = 0; i < 8; ++i) u |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
        return std::bit_cast<double>(u);
    }
}

}  // namespace

QByteArray ResultsBytes(const ResultsTable& table)
{
    const std::size_t n = table.headers.size();
    const std::size_t rows = std::size_t(std::max(table.rows, 0));
    QByteArray out;
    // The 22 is the fixed part: version 4, language 1, application 4, coordinate type 1, N 4, S 4
    // and L 4 bytes. Two definitions with three rows take 22 + 800 + 48 = 870 bytes.
    out.reserve(qsizetype(22 + n * TResultHeaderSize + 8 * n * rows));
    RecordWriter w(out);
    w.Int(table.version);
    w.Byte(table.language);
    w.Int(table.TypeNo);
    w.Byte(std::uint8_t(table.koordinateType));
    w.Int(std::int32_t(n));
    w.Int(TResultHeaderSize);
    for (const TResultHeader& h : table.headers) WriteRecord(w, h);
    w.Int(std::int32_t(rows));
    const qsizetype start = out.size();
    out.resize(start + qsizetype(8 * n * rows));
    // The pointer is taken after the resize, which may move the buffer.
    char* p = out.data() + start;
    for (std::size_t j = 0; j < rows; ++j) {
        for (std::size_t i = 0; i < n; ++i, p += 8) {
            // A missing column or a column shorter than the row count yields 0.0, so the block
            // keeps its exact size of 8·N·L bytes.
            const bool present = i < table.values.size() && j < table.values[i].size();
            PutDouble(p, present ? table.values[i][j] : 0.0);
        }
    }
    return out;
}

Status ParseResults(const QByteArray& bytes, ResultsTable& table)
{
    const auto bad = Status::Failure(StatusCode::BadInput);
    RecordReader r(bytes);
    ResultsTable tmp;
    tmp.version = r.Int();
    tmp.language = r.Byte();
    tmp.TypeNo = r.Int();
    const std::uint8_t koord = r.Byte();
    const std::int32_t n = r.Int();
    // S is the record size in the file and may differ from 400. From S = 54 on, eight times S
    // covers 400 + 32, so the growth check below passes for any N; with S = 1 it passes up to N =
    // 154.
    const std::int32_t s = r.Int();
    // Counts are checked against the bytes left before anything is allocated.
    // A table has columns (the writer stores at least one definition), and no more than a list holds.
    if (!r.ok() || koord > koZyl || n < 1 || n > MaxFileDefinitions || s < 1 || std::int64_t(n) * s > r.remaining())
        return bad;
    // Headers shorter than ours are zero-filled to full size: they may take at most eight times the
    // bytes they are read from (plus a small constant), so tiny record sizes cannot blow a file up.
    if (std::int64_t(n) * (TResultHeaderSize + 32) > 8 * std::int64_t(n) * s + 64 * 1024) return bad;
    tmp.koordinateType = TKoordinateType(koord);
    tmp.headers.resize(std::size_t(n));
    // At most S bytes are taken, so a short record does not pick up bytes of the next one.
    const int taken = std::min(s, TResultHeaderSize);
    for (TResultHeader& h : tmp.headers) {
        // Short records fill the start of a zeroed record; long ones give their first 400 bytes.
        QByteArray image(bytes.constData() + r.pos(), taken);
        image.resize(TResultHeaderSize, '\0');
        RecordFromBytes(image, h);
        // The reader advances by S and not by the bytes taken, which keeps it on the record
        // borders when S is above 400.
        r.Skip(s);
    }
    tmp.rows = r.Int();
    // The values fill the rest of the file exactly: bytes left over mean a damaged file.
    if (!r.ok() || tmp.rows < 0 || std::int64_t(tmp.rows) > r.remaining() / (8 * std::int64_t(n)) ||
        8 * std::int64_t(n) * tmp.rows != r.remaining())
        return bad;
    tmp.values.resize(std::size_t(n));
    for (auto& column : tmp.values) column.resize(std::size_t(tmp.rows));
    const char* p = bytes.constData() + r.pos();
    for (std::size_t j = 0; j < std::size_t(tmp.rows); ++j)
        for (std::size_t i = 0; i < std::size_t(n); ++i, p += 8) tmp.values[i][j] = GetDouble(p);
    // The caller's table is touched here for the first time, after the last check.
    table = std::move(tmp);
    return Status::Success();
}

bool RESFileSchreiben(int TypeNo, TKoordinateType myKoordinateType, QString& MyFileName, bool withDialog)
{
    // ResultsBytes needs no rows to work, but an empty table is refused here before the user is
    // asked for a name.
    if (ResLines <= 0) return false;
    if (withDialog || MyFileName.isEmpty()) {
        const auto chosen = ChooseFileName(true, ResFilter, u"RES"_qs, oldDataPath, MyFileName);
        if (!chosen) return false;
        MyFileName = *chosen;
        oldDataPath = FolderOf(MyFileName);
        if (FileExists(MyFileName) && !AskOverwrite(MyFileName)) return false;
    }
    ResultsTable table;
    table.version = IntVersion;
    // This is the language the list was made in, which can differ from ProgramLanguage; a reader
    // needs it to translate the texts.
    table.language = ResultsLanguage;
    table.TypeNo = TypeNo;
    table.koordinateType = myKoordinateType;
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(MaxResultNo, 0)), ResultHeader.size());
    table.headers.assign(ResultHeader.begin(), ResultHeader.begin() + std::ptrdiff_t(n));
    table.rows = ResLines;
    // The values are lent to the writer instead of copied (the table may hold many megabytes).
    std::swap(table.values, ResultArray);
    // Between the two swaps ResultArray is empty. Nothing here may read it or return early, or the
    // results would be missing from the global table.
    const QByteArray bytes = ResultsBytes(table);
    std::swap(table.values, ResultArray);
    if (!WriteFileAtomically(MyFileName, bytes)) {
        ShowFileError(RessourceStringUnit::General_ErrorWriting, MyFileName);
        return false;
    }
    return true;
}

// Output variables are assigned at the end, once reading and parsing have succeeded. MyFileName
// and oldDataPath already follow the dialog by then, so they change even if the file turns out to
// be damaged.
bool RESFileLesen(std::int32_t& TypeNo, QString& MyFileName, bool withDialog, std::uint8_t& myLanguage,
                  std::int32_t& myMaxResultNo, std::int32_t& myResLines, TResultHeaderArray& myResultHeader,
                  TResultArray& myResultArray, TKoordinateType& myKoordinateType)
{
    if (withDialog || MyFileName.isEmpty()) {
        if (auto chosen = ChooseFileName(false, ResFilter, u"RES"_qs, oldDataPath, MyFileName)) {
            MyFileName = *chosen;
            oldDataPath = FolderOf(MyFileName);
        }
    }
    if (!FileExists(MyFileName)) return false;
    QByteArray bytes;
    ResultsTable table;
    bool tooLarge = false;
    if (!ReadWholeFile(MyFileName, bytes, MaxResultsFileBytes, &tooLarge) || !ParseResults(bytes, table)) {
        ShowFileError(RessourceStringUnit::General_ErrorReading,
                      tooLarge ? MyFileName + u"\n"_qs + TooLargeText(MaxResultsFileBytes) : MyFileName);
        return false;
    }
    // The factor depends on the application, so it is derived with the number from the file and
    // not with the caller's old TypeNo.
    for (TResultHeader& h : table.headers) h.ufak = DefinitionFactor(h, table.TypeNo);
    TypeNo = table.TypeNo;
    myLanguage = table.language;
    myKoordinateType = table.koordinateType;
    // The count must be read before the headers are moved out below.
    myMaxResultNo = std::int32_t(table.headers.size());
    myResLines = table.rows;
    myResultHeader = std::move(table.headers);
    myResultArray = std::move(table.values);
    return true;
}

}  // namespace ConfigFilesUnit
