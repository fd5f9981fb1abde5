#pragma once

// Result definition files (*.RST): a user's result list. Layout: IntVersion (int32), language
// (byte), N (int32), N records TResultHeader of 400 bytes; 9 + 400·N bytes.

#include "Parameter.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

namespace ConfigFilesUnit {

/// A result list as a file holds it.
struct ResultDefinitions {
    std::int32_t version = 0;
    std::uint8_t language = 0;
    Parameter::TResultHeaderArray headers;
};

/// The largest result definition file read (MaxFileDefinitions records fit); a larger one is
/// refused unread.
inline constexpr qint64 MaxDefinitionFileBytes = qint64(2) << 20;

/// The file image of a list.
QByteArray ResultDefinitionBytes(const ResultDefinitions& list);
/// Parses a file image; BadInput (list unchanged) for a short file, an impossible count, no
/// definitions, more than MaxFileDefinitions (ResultsFile.h) or bytes after the records.
Tensoria::Status ParseResultDefinitions(const QByteArray& bytes, ResultDefinitions& list);

/// Reads a list into ResultHeader for application AppNo (0 or 1), cut or padded to the built-in
/// count, factors derived anew. With withDialog or an empty name an open dialog chooses first.
/// False for a missing file (silent), a damaged one ("Error reading results format file" + name)
/// or another language (the conflict message once per run, then the built-in list).
bool RSTFileLesen(int AppNo, QString& MyFileName, bool withDialog);
/// Writes ResultHeader (MaxResultNo entries). With withDialog or an empty name a save dialog
/// chooses first (cancel: false; an existing file only after Yes to the overwrite question).
bool RSTFileSchreiben(int AppNo, QString& MyFileName, bool withDialog);

}  // namespace ConfigFilesUnit
