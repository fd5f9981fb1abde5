#pragma once

// Whole-file reading and atomic writing shared by the file routines, and their file dialogs.

#include "FileUi.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace ConfigFilesUnit {

/// True when the name is an existing file (not a folder).
bool FileExists(const QString& fileName);
/// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& fileName, QByteArray& bytes);
/// The whole file when it holds at most maxBytes; false when it cannot be read or is larger
/// (tooLarge then tells which).
bool ReadWholeFile(const QString& fileName, QByteArray& bytes, qint64 maxBytes, bool* tooLarge = nullptr);
/// The line added to a reading error when a file exceeds the size a reader takes.
QString TooLargeText(qint64 maxBytes);
/// Writes through a temporary file renamed over the old one: on failure the old file stays whole
/// and no temporary file is left.
bool WriteFileAtomically(const QString& fileName, QByteArrayView bytes);
/// The folder of a file name with a trailing '/'.
QString FolderOf(const QString& fileName);

/// A file written in full before it replaces the file of its name. The data go into a file
/// without a name in the target's folder (or, where the file system has none, a hidden temporary
/// one, "." + name + "." + six letters or digits), every write and the final flush are checked,
/// and only a complete file is renamed over the target; the target keeps its permissions, a new
/// file gets those of any new file. A name that is a symbolic link (or a chain of them) saves into
/// the file it finally links to, which is replaced in its own folder, and stays a link; a link to
/// a missing file makes that file (the save fails when its folder is missing). A process killed
/// while writing leaves the target as it was and, on file systems with unnamed files, no
/// temporary file at all; elsewhere the next save of the same file removes the temporary files
/// left behind (those of its pattern that no running save holds). Nothing is replaced when the
/// object goes without Commit().
class AtomicSave {
public:
    explicit AtomicSave(const QString& fileName);
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    /// False when the temporary file could not be created (or the name is unusable: empty, a
    /// folder, a NUL in it).
    bool IsOpen() const { return fd_ >= 0; }
    /// Appends bytes; false (and the save failed) when any byte could not be written.
    bool Write(QByteArrayView bytes);
    /// A name under which a library can open the temporary file to write it itself (it must
    /// write it in full and close it before Commit).
    QString PathForWriting() const;
    /// Flushes to the disk and replaces the target; false, and the target unchanged, on failure.
    bool Commit();
    /// The reason of the last failure, for messages and logs.
    QString ErrorString() const { return error_; }

private:
    void Fail(const char* what, int err);
    void Discard();

    QByteArray target_, folder_, name_, named_;
    int fd_ = -1;
    int lock_ = -1;
    bool failed_ = false;
    QString error_;
};

/// Writes of the atomic saves go through this function (tests put a failing one in to act out
/// a full disk); null restores the system's write.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunction(WriteFunction f);
/// With false the atomic saves make named temporary files as on file systems without unnamed
/// ones (network shares); tests use it. True restores the default.
void SetUnnamedTemporaryFiles(bool allowed);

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
