/*
 * Finds the program, database and data folders and keeps the user's settings in an ini file in the
 * database folder. SetProgramPaths has to run before ReadParamsFromIniFile, which looks for the
 * ini file under DatabasePath and builds its defaults from ProgramPath. The folders are shared as
 * global strings ending in a slash, so names are simply appended to them. The read functions
 * replace unusable values by defaults, and the write functions report a failed save in a dialog.
 */
#include "SettingsIni.h"

#include "FileUi.h"
#include "IniFile.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace ConfigFilesUnit {

using namespace Parameter;

namespace {

const QString IniName = u"Tensoria.ini"_qs;

QString WithSlash(QString dir)
{
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// Creates the folder when missing; false with "<folder>not created" when that fails.
bool EnsureFolder(const QString& folder, QString* errorText)
{
    if (QDir(folder).exists() || QDir().mkpath(folder)) return true;
    if (errorText) *errorText = folder + u"not created"_qs;
    return false;
}

// Copies the files below `from` into `to`, which must not exist yet.
void SeedFolder(const QString& from, const QString& to)
{
    if (from.isEmpty() || !QDir(from).exists() || QDir(to).exists()) return;
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFileInfo::exists(dst)) QFile::copy(src, dst);
    }
}

bool FolderWritable(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir() || !info.isWritable()) return false;
    // Permissions can lie (read-only mounts): try a file.
    QFile probe(WithSlash(dir) + u".tensoria-write-test"_qs);
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.close();
    probe.remove();
    return true;
}

}  // namespace

bool ReadParamsFromIniFile(QString* errorText)
{
    const Tensoria::IniFile ini(DatabasePath + IniName);
    const int language = ini.ReadInteger(u"Settings"_qs, u"ProgramLanguage"_qs, 0);
    // The range is tested before the cast: 300 becomes 0, where a plain cast to a byte would give
    // 44.
    ProgramLanguage = std::uint8_t(language >= 0 && language <= 255 ? language : 0);
    SetWideChars(ProgramOwner, ini.ReadString(u"Settings"_qs, u"Owner"_qs, u"User"_qs));
    const int start = ini.ReadInteger(u"Settings"_qs, u"StartParamType"_qs, 0);
    StartParamType = std::uint8_t(start == 1 ? 1 : 0);

    const QString defaultData = ProgramPath + u"Data/"_qs;
    QString data = ini.ReadString(u"Directories"_qs, u"Datapath"_qs, defaultData);
    if (data.trimmed().isEmpty()) data = defaultData;
    if (QDir::isRelativePath(data)) data = ProgramPath + data;  // the program folder is the start folder
    DataPath = WithSlash(data);
    // A data folder that no longer exists, such as one on a removed drive, is replaced by the
    // default folder, which is created if needed.
    if (!QDir(DataPath).exists()) {
        if (!EnsureFolder(defaultData, errorText)) return false;
        DataPath = QDir(defaultData).exists() ? defaultData : ProgramPath;
    }
    // The results dialogs start in oldDataPath, so it begins at the data folder and then follows
    // the user's choices.
    oldDataPath = DataPath;

    const QString database = ProgramPath + u"Database/"_qs;
    if (!EnsureFolder(database, errorText)) return false;
    // DatabasePath is set again after the ini file was read through its earlier value; the file
    // has to be opened first.
    DatabasePath = QDir(database).exists() ? database : ProgramPath;
    return true;
}

bool WriteParamsToIniFile()
{
    Tensoria::IniFile ini(DatabasePath + IniName);
    ini.WriteInteger(u"Settings"_qs, u"ProgramLanguage"_qs, ProgramLanguage);
    ini.WriteString(u"Settings"_qs, u"Owner"_qs, WideCharsToString(ProgramOwner));
    ini.WriteInteger(u"Settings"_qs, u"StartParamType"_qs, StartParamType);
    ini.WriteString(u"Directories"_qs, u"Datapath"_qs, DataPath);
    ini.WriteString(u"Directories"_qs, u"DBpath"_qs, DatabasePath);
    if (ini.Save()) return true;
    ShowFileError(RessourceStringUnit::General_ErrorWriting, ini.FileName());
    return false;
}

// Returns 0 for a width that is missing, not positive or above 100000, so callers must treat 0 as
// "no stored width". WriteInputWidth stores a negative width as 0, which reads back the same way.
int ReadInputWidth()
{
    const Tensoria::IniFile ini(DatabasePath + IniName);
    const int width = ini.ReadInteger(u"Window"_qs, u"InputWidth"_qs, 0);
    return width > 0 && width <= 100000 ? width : 0;
}

bool WriteInputWidth(int width)
{
    Tensoria::IniFile ini(DatabasePath + IniName);
    ini.WriteInteger(u"Window"_qs, u"InputWidth"_qs, std::max(0, width));
    if (ini.Save()) return true;
    ShowFileError(RessourceStringUnit::General_ErrorWriting, ini.FileName());
    return false;
}

// The presence of a "Database" folder decides. The program's own folder comes first, then the
// place given at build time relative to it; if neither has one, the program's folder is returned.
QString DeliveredFolder(const QString& executableDir)
{
    const QDir program(executableDir);
    if (program.exists(u"Database"_qs)) return program.absolutePath();
    const QDir installed(program.filePath(QStringLiteral(TENSORIA_DATA_FROM_PROGRAM)));
    // canonicalPath resolves links and ".." parts; the folder was just found to exist, which the
    // call needs to give a path.
    if (installed.exists(u"Database"_qs)) return installed.canonicalPath();
    return program.absolutePath();
}

void SetProgramPaths(const QString& executableDir, const QString& installedDir, const QString& fallbackDir)
{
    // A writable program folder is used as it is. Otherwise the program moves to fallbackDir, or
    // to the user's data location if that is empty, and the delivered files are copied there.
    if (FolderWritable(executableDir)) {
        ProgramPath = WithSlash(QDir(executableDir).absolutePath());
    } else {
        QString place = fallbackDir;
        if (place.isEmpty())
            place = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + u"Tensoria"_qs;
        ProgramPath = WithSlash(QDir(place).absolutePath());
        // The folder must exist before seeding, and ProgramPath must be set, since both targets
        // are built from it.
        QDir().mkpath(ProgramPath);
        // Without a separate installation folder the files are taken from beside the executable.
        const QString installed = installedDir.isEmpty() ? executableDir : installedDir;
        SeedFolder(WithSlash(installed) + u"Database/"_qs, ProgramPath + u"Database/"_qs);
        SeedFolder(WithSlash(installed) + u"Data/"_qs, ProgramPath + u"Data/"_qs);
    }
    DatabasePath = ProgramPath + u"Database/"_qs;
    DataPath = ProgramPath + u"Data/"_qs;
    oldDataPath = DataPath;
}

}  // namespace ConfigFilesUnit
