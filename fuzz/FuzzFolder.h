#pragma once

// A Qt application and a temporary folder that live as long as a fuzz target that reads files
// through Qt (databases, the Access tools' output).

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Fuzz {

/// The target's folder for the files it writes; the application object is made on first use.
inline QTemporaryDir& Folder(const char* programName)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static QCoreApplication app(argc, argv);
    // In memory where the system has a memory file system: an execution writes and reads its
    // files without a disk's metadata updates.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/") + QLatin1String(programName) + QStringLiteral("-XXXXXX")
                                 : QDir::tempPath() + u'/' + QLatin1String(programName) + QStringLiteral("-XXXXXX"));
    return dir;
}

}  // namespace Fuzz
