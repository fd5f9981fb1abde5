#include "FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ConfigFilesUnit {

bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool ReadWholeFile(const QString& fileName, QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString FolderOf(const QString& fileName)
{
    QString dir = QFileInfo(fileName).absolutePath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

std::optional<QString> ChooseFileName(bool save, const QString& filter, const QString& extension,
                                      const QString& initialDirectory, const QString& proposed)
{
    FileDialogRequest request;
    request.save = save;
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = initialDirectory;
    request.fileName = proposed;
    auto chosen = CurrentFileUi().ChooseFile(request);
    if (chosen && chosen->isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<ChosenFile> ChooseFileAndFilter(bool save, const QString& filter, const QString& extension,
                                              const QString& initialDirectory, const QString& proposed,
                                              bool replaceOther)
{
    FileDialogRequest request;
    request.save = save;
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = initialDirectory;
    request.fileName = proposed;
    auto chosen = CurrentFileUi().ChooseFileAndFilter(request);
    if (!chosen || chosen->name.isEmpty()) return std::nullopt;
    if (save && (replaceOther || QFileInfo(chosen->name).suffix().isEmpty()))
        chosen->name = WithFilterExtension(chosen->name, filter, chosen->filter);
    return chosen;
}

}  // namespace ConfigFilesUnit
