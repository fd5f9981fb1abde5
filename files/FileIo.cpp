#include "FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

std::atomic<bool> unnamedFilesAllowed{true};

int SyncFile(int fd)
{
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

// The file a name stands for: symbolic links followed, a chain of them too, relative ones from the
// folder of the link. A link to a file that does not exist stands for that file. False (errno
// ELOOP) for a loop or a chain longer than the system follows.
bool FollowLinksOfSave(QByteArray& path)
{
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st{};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        QByteArray to(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        if (n < 0 || n >= to.size()) return true;  // changed meanwhile: the opens below tell
        to.truncate(qsizetype(n));
        if (to.startsWith('/'))
            path = to;
        else
            path = path.left(path.lastIndexOf('/') + 1) + to;
    }
    errno = ELOOP;
    return false;
}

// The names of the save's temporary files: "." + the target's name + "." + six letters or digits.
constexpr char kSaveNameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kSaveNameTail = 6;

bool IsSaveNameOf(const char* entry, const QByteArray& target)
{
    const QByteArrayView e(entry);
    if (e.size() != target.size() + 2 + kSaveNameTail || e[0] != '.' || !e.sliced(1).startsWith(target) ||
        e[target.size() + 1] != '.')
        return false;
    for (const char c : e.last(kSaveNameTail))
        if (!std::strchr(kSaveNameLetters, c) || c == '\0') return false;
    return true;
}

// A temporary file no save is writing any more (its save was killed, or the machine went down)
// can be locked; every save holds its own file locked until it has been renamed. Where the file
// system has no locks, a file left untouched for ten minutes counts as left behind.
bool IsLeftBehind(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    struct stat st{};
    return ::fstat(fd, &st) == 0 && st.st_mtime + 600 < std::time(nullptr);
}

// Removes the temporary files earlier saves of this target left behind in its folder (on file
// systems without unnamed files a killed save leaves one); only names of the saves' own pattern
// for this target, only regular files, never one a running save holds.
void RemoveLeftTemporaryFiles(const QByteArray& folder, const QByteArray& target)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsSaveNameOf(entry->d_name, target)) continue;
        int fd = ::openat(dir, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held{}, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && IsLeftBehind(fd) &&
            ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

QByteArray NewSaveName(const QByteArray& folder, const QByteArray& target)
{
    QByteArray name = folder + "/." + target + '.';
    for (int i = 0; i < kSaveNameTail; ++i)
        name += kSaveNameLetters[QRandomGenerator::global()->bounded(int(sizeof kSaveNameLetters) - 1)];
    return name;
}

}  // namespace

void SetWriteFunction(WriteFunction f) { writeFunction.store(f); }

void SetUnnamedTemporaryFiles(bool allowed) { unnamedFilesAllowed.store(allowed); }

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
    // A name that is a symbolic link (a file kept in a synced folder, say) saves into the file it
    // links to, and stays a link: the temporary file goes beside that file and replaces it.
    target_ = QFile::encodeName(info.absoluteFilePath());
    if (!FollowLinksOfSave(target_)) {
        Fail("too many symbolic links", errno);
        return;
    }
    const qsizetype slash = target_.lastIndexOf('/');
    folder_ = slash > 0 ? target_.left(slash) : QByteArray("/");
    const QByteArray name = target_.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        Fail("a folder of that name exists", EISDIR);
        return;
    }
    RemoveLeftTemporaryFiles(folder_, name);
    // A new file gets the permissions of any file the program creates (0666 less the umask);
    // a file replaced keeps its own.
    mode_t mode = 0666;
    struct stat st{};
    const bool exists = ::stat(target_.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            Fail("a folder of that name exists", EISDIR);
            return;
        }
        mode = st.st_mode & 07777;
    }
#ifdef O_TMPFILE
    if (unnamedFilesAllowed.load()) fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) {
        // No unnamed files here: a hidden temporary file beside the target, locked so that the
        // next save does not take it for one left behind. Another save could lock it in the
        // moment between its creation and the lock: a file whose name went is made again.
        for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
            QByteArray pattern = folder_ + "/." + name + "." + QByteArray(kSaveNameTail, 'X');
            fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd_ < 0) {
                Fail("cannot create a file in the folder", errno);
                return;
            }
            struct stat held{}, named{};
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                ::close(fd_);
                fd_ = -1;
                continue;
            }
            if (::fstat(fd_, &held) != 0 || ::lstat(pattern.constData(), &named) != 0 ||
                held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
                ::close(fd_);
                fd_ = -1;
                continue;
            }
            named_ = pattern;
        }
        if (fd_ < 0) {
            Fail("cannot create a file in the folder", EEXIST);
            return;
        }
        if (!exists) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd_, mode) != 0) Fail("cannot set the permissions", errno);
    } else {
        ::flock(fd_, LOCK_EX | LOCK_NB);
        if (exists && ::fchmod(fd_, mode) != 0) Fail("cannot set the permissions", errno);
    }
    name_ = name;
}

AtomicSave::~AtomicSave() { Discard(); }

void AtomicSave::Fail(const char* what, int err)
{
    if (!failed_) error_ = QString::fromLatin1(what) + u": "_qs + QString::fromLocal8Bit(std::strerror(err));
    failed_ = true;
}

void AtomicSave::Discard()
{
    if (!named_.isEmpty()) ::unlink(named_.constData());
    named_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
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
        // Give the unnamed file a hidden name of the saves' pattern for the moment of the rename;
        // the name exists only between these two calls (and is removed by the next save of this
        // file should the program be killed between them).
        const QByteArray source = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; attempt < 100 && named_.isEmpty(); ++attempt) {
            const QByteArray name = NewSaveName(folder_, name_);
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
    // The file stays locked through a second descriptor until it has replaced the target.
    lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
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
    Discard();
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
