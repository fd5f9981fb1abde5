/*
 * Converts a result definition list to and from its *.RST byte image and connects that image with
 * the file dialogs and the current list in ResultHeader. Reading goes from the chosen name to the
 * bytes, a language check, a parsed list and then ResultHeader; writing takes the reverse path.
 * The two byte functions use no dialog and no shared state. A loaded list is fitted to
 * MaxResultNo, because ResultArray is laid out for that number of columns.
 */
#include "ResultDefinitionFile.h"

#include "FileIo.h"
#include "ModelDocument.h"
#include "ParameterRecords.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitions.h"
#include "ResultsFile.h"

namespace ConfigFilesUnit {

using namespace Parameter;
using Tensoria::Status;
using Tensoria::StatusCode;

namespace {
const QString RstFilter = u"Results format file (*.RST)|*.RST"_qs;
}

QByteArray ResultDefinitionBytes(const ResultDefinitions& list)
{
    QByteArray out;
    // The 9 is 4 bytes of version, 1 of language and 4 of count; 64 definitions take 9 + 64 · 400
    // = 25609 bytes.
    out.reserve(9 + qsizetype(list.headers.size()) * TResultHeaderSize);
    RecordWriter w(out);
    w.Int(list.version);
    w.Byte(list.language);
    w.Int(std::int32_t(list.headers.size()));
    for (const TResultHeader& h : list.headers) WriteRecord(w, h);
    return out;
}

Status ParseResultDefinitions(const QByteArray& bytes, ResultDefinitions& list)
{
    RecordReader r(bytes);
    ResultDefinitions tmp;
    tmp.version = r.Int();
    tmp.language = r.Byte();
    const std::int32_t n = r.Int();
    // The records fill the file exactly; a list without definitions is no list.
    if (!r.ok() || n < 1 || n > MaxFileDefinitions || std::int64_t(n) * TResultHeaderSize != r.remaining())
        return Status::Failure(StatusCode::BadInput);
    tmp.headers.resize(std::size_t(n));
    for (TResultHeader& h : tmp.headers) ReadRecord(r, h);
    if (!r.ok()) return Status::Failure(StatusCode::BadInput);
    list = std::move(tmp);
    return Status::Success();
}

bool RSTFileLesen(int AppNo, QString& MyFileName, bool withDialog)
{
    using namespace RessourceStringUnit;
    if (withDialog || MyFileName.isEmpty()) {
        if (auto chosen = ChooseFileName(false, RstFilter, u"RST"_qs, DatabasePath, MyFileName)) MyFileName = *chosen;
    }
    if (!FileExists(MyFileName)) return false;

    QByteArray bytes;
    bool tooLarge = false;
    const bool readOk = ReadWholeFile(MyFileName, bytes, MaxDefinitionFileBytes, &tooLarge);
    // Byte 4 follows the four version bytes and holds the language. It is tested before parsing,
    // so a list in another language gives the conflict message even when its records would not
    // parse.
    if (readOk && bytes.size() >= 5 && std::uint8_t(bytes[4]) != ProgramLanguage) {
        if (!LanguageConflictShown) {
            CurrentFileUi().ShowMessage(ConfigFiles_LanguageConflict + u" - "_qs + ConfigFiles_DefaultPar, {},
                                        MessageIcon::Warning);
            LanguageConflictShown = true;
        }
        ResultsLanguage = ProgramLanguage;
        SetDefaultResultValues(AppNo);
        return false;
    }
    ResultDefinitions list;
    if (!readOk || !ParseResultDefinitions(bytes, list)) {
        ShowFileError(ConfigFiles_RSTerror + u' ',
                      tooLarge ? MyFileName + u"\n"_qs + TooLargeText(MaxDefinitionFileBytes) : MyFileName);
        return false;
    }

    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    // The built-in list comes first: it sets MaxResultNo, which the count below reads, and empties
    // the results table.
    SetDefaultResultValues(AppNo);
    const std::size_t count = std::size_t(MaxResultNo);
    TResultHeaderArray headers = std::move(list.headers);
    const std::size_t stored = headers.size();
    headers.resize(count);
    // For application 0, a file with 60 definitions gets placeholders with the IDs 61 to 64, while
    // one with 70 has already lost its last six in the resize.
    for (std::size_t i = stored; i < count; ++i) {
        TResultHeader h;
        h.ID = std::int32_t(i + 1);
        SetWideChars(h.symbol, u"no"_qs);
        SetWideChars(h.Description, u"undefined"_qs);
        SetWideChars(h.AxisTitle, u"undefined"_qs);
        h.ufak = 1.0;
        h.Digits = 2;
        headers[i] = h;
    }
    // The factors stored in the file are overwritten; they follow from the kind, unit index and
    // flags of the record and from AppNo.
    for (TResultHeader& h : headers) h.ufak = DefinitionFactor(h, AppNo);
    ResultHeader = std::move(headers);
    ResultsLanguage = list.language;
    return true;
}

bool RSTFileSchreiben(int /*AppNo*/, QString& MyFileName, bool withDialog)
{
    if (withDialog || MyFileName.isEmpty()) {
        const auto chosen = ChooseFileName(true, RstFilter, u"RST"_qs, DatabasePath, MyFileName);
        if (!chosen) return false;
        MyFileName = *chosen;
        if (FileExists(MyFileName) && !AskOverwrite(MyFileName)) return false;
    }
    ResultDefinitions list;
    list.version = IntVersion;
    list.language = ProgramLanguage;
    // A negative MaxResultNo becomes 0 before the cast, which would otherwise turn it into a huge
    // count.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(MaxResultNo, 0)), ResultHeader.size());
    list.headers.assign(ResultHeader.begin(), ResultHeader.begin() + std::ptrdiff_t(n));
    if (!WriteFileAtomically(MyFileName, ResultDefinitionBytes(list))) {
        ShowFileError(RessourceStringUnit::General_ErrorWriting, MyFileName);
        return false;
    }
    return true;
}

}  // namespace ConfigFilesUnit
