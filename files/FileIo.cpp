#include "FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ConfigFilesUnit {

namespace {

std::atomic<WriteFunction> writeFunction{nullptr};

ssize_t WriteSome(int fd, const void* data, size_t size)
{
    if (const WriteFunction f = writeFunction.load()) return f(fd, data, size);
    return ::write(fd, data, size);
}

int SyncFile(int fd)
{
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

void SetWriteFunction(WriteFunction f) { writeFunction.store(f); }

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

bool ReadWholeFile(const QString& fileName, QByteArray& bytes, qint64 maxBytes, bool* tooLarge)
{
    if (tooLarge) *tooLarge = false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The size is checked before and while reading: a file that grows is not read past the limit.
    if (f.size() > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    // Only what the file holds is allocated (a read of the limit would take the limit at once),
    // then what it may have grown by, in steps, up to one byte past the limit.
    QByteArray data = f.read(std::min(f.size(), maxBytes) + 1);
    while (f.error() == QFileDevice::NoError && data.size() <= maxBytes) {
        const QByteArray more = f.read(std::min<qint64>(qint64(1) << 20, maxBytes + 1 - data.size()));
        if (more.isEmpty()) break;
        data += more;
    }
    if (f.error() != QFileDevice::NoError) return false;
    if (data.size() > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    bytes = std::move(data);
    return true;
}

QString TooLargeText(qint64 maxBytes)
{
    return u"The file is larger than %1 MB."_qs.arg(maxBytes >> 20);
}

AtomicSave::AtomicSave(const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains(QChar(u'\0'))) {
        Fail("unusable file name", EINVAL);
        return;
    }
    const QFileInfo info(fileName);
    if (info.isDir()) {
        Fail("a folder of that name exists", EISDIR);
        return;
    }
    target_ = QFile::encodeName(info.absoluteFilePath());
    folder_ = QFile::encodeName(info.absolutePath());
    // A new file gets the permissions of any file the program creates (0666 less the umask);
    // a file replaced keeps its own.
    mode_t mode = 0666;
    struct stat st{};
    const bool exists = ::stat(target_.constData(), &st) == 0;
    if (exists) mode = st.st_mode & 07777;
#ifdef O_TMPFILE
    fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) {
        // No unnamed files here: a hidden temporary file beside the target.
        QByteArray pattern = folder_ + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            Fail("cannot create a file in the folder", errno);
            return;
        }
        named_ = pattern;
        if (!exists) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd_, mode) != 0) Fail("cannot set the permissions", errno);
    } else if (exists && ::fchmod(fd_, mode) != 0) {
        Fail("cannot set the permissions", errno);
    }
}

AtomicSave::~AtomicSave() { Discard(); }

void AtomicSave::Fail(const char* what, int err)
{
    if (!failed_) error_ = QString::fromLatin1(what) + u": "_qs + QString::fromLocal8Bit(std::strerror(err));
    failed_ = true;
}

void AtomicSave::Discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.isEmpty()) ::unlink(named_.constData());
    named_.clear();
}

bool AtomicSave::Write(QByteArrayView bytes)
{
    if (fd_ < 0 || failed_) return false;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = WriteSome(fd_, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("cannot write", n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

QString AtomicSave::PathForWriting() const
{
    if (fd_ < 0) return {};
    return named_.isEmpty() ? u"/proc/self/fd/"_qs + QString::number(fd_) : QFile::decodeName(named_);
}

bool AtomicSave::Commit()
{
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // A full disk may show only now: the data must be on the disk before the old file goes.
    if (SyncFile(fd_) != 0) {
        Fail("cannot flush", errno);
        Discard();
        return false;
    }
    if (named_.isEmpty()) {
        // Give the unnamed file a hidden name for the moment of the rename; the name exists only
        // between these two calls.
        const QByteArray source = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; attempt < 100 && named_.isEmpty(); ++attempt) {
            const QByteArray name = folder_ + "/.tensoria-save-" + QByteArray::number(::getpid()) + '-' +
                                    QByteArray::number(attempt);
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                named_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (named_.isEmpty()) {
            Fail("cannot name the new file", errno);
            Discard();
            return false;
        }
    }
    if (::close(fd_) != 0 && errno != EINTR) {
        fd_ = -1;
        Fail("cannot close", errno);
        Discard();
        return false;
    }
    fd_ = -1;
    if (::rename(named_.constData(), target_.constData()) != 0) {
        Fail("cannot replace the file", errno);
        Discard();
        return false;
    }
    named_.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileAtomically(const QString& fileName, QByteArrayView bytes)
{
    AtomicSave save(fileName);
    return save.Write(bytes) && save.Commit();
}

QString FolderOf(const QString& fileName)
{
    QString dir = QFileInfo(fileName).absolutePath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

namespace {

FileDialogRequest Request(bool save, const QString& filter, const QString& extension,
                          const QString& initialDirectory, const QString& proposed)
{
    FileDialogRequest request;
    request.save = save;
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = initialDirectory;
    request.fileName = proposed;
    return request;
}

}  // namespace

std::optional<QString> ChooseFileName(bool save, const QString& filter, const QString& extension,
                                      const QString& initialDirectory, const QString& proposed)
{
    auto chosen = CurrentFileUi().ChooseFile(Request(save, filter, extension, initialDirectory, proposed));
    if (chosen && chosen->isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<ChosenFile> ChooseFileAndFilter(bool save, const QString& filter, const QString& extension,
                                              const QString& initialDirectory, const QString& proposed,
                                              bool replaceOther)
{
    auto chosen = CurrentFileUi().ChooseFileAndFilter(Request(save, filter, extension, initialDirectory, proposed));
    if (!chosen || chosen->name.isEmpty()) return std::nullopt;
    if (save && (replaceOther || QFileInfo(chosen->name).suffix().isEmpty()))
        chosen->name = WithFilterExtension(chosen->name, filter, chosen->filter);
    return chosen;
}

}  // namespace ConfigFilesUnit
