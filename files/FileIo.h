#pragma once

// Whole-file reading and atomic writing shared by the file routines, and their file dialogs.

#include "FileUi.h"

#include <QByteArray>
#include <QString>

namespace ConfigFilesUnit {

/// True when the name is an existing file (not a folder).
bool FileExists(const QString& fileName);
/// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& fileName, QByteArray& bytes);
/// Writes through a temporary file renamed over the old one: on failure the old file stays whole.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
/// The folder of a file name with a trailing '/'.
QString FolderOf(const QString& fileName);

/// Asks for a file name through CurrentFileUi(); nothing when cancelled.
std::optional<QString> ChooseFileName(bool save, const QString& filter, const QString& extension,
                                      const QString& initialDirectory, const QString& proposed);
/// Asks for a file name and a filter. A saved name carries the chosen filter's extension: with
/// `replaceOther` a name typed with another extension of the list has it replaced (else only a name
/// without extension gets one).
std::optional<ChosenFile> ChooseFileAndFilter(bool save, const QString& filter, const QString& extension,
                                              const QString& initialDirectory, const QString& proposed,
                                              bool replaceOther = true);

}  // namespace ConfigFilesUnit
